// The scheduling material: a stream with an inventory (a tank, or a material
// balance of the scheduling matrix) and what the scheduler derives for it:
// the inventory curve, the time intervals with their movements, the limits,
// per-period violation statistics, cost rows and quality-tracking names.
//
// Per-period arrays hold one slot more than the schedule has periods: slot 0
// is the schedule start, slots 1 to N the periods. Its record is schema 1;
// schema-0 records (without the quality constraints) are read too.
#pragma once

#include "schedule/VRKContentObject.h"
#include "schedule/VRKIntervalObject.h"
#include "schedule/VRKLevelObject.h"
#include "schedule/VRKTextValueObject.h"
#include "util/OwningContainers.h"

#include "platform/afx/MapStringToOb.h"
#include "platform/afx/PtrArray.h"
#include "platform/afx/PtrList.h"

#include <vector>

class CVRKNODEObject;

class CVRKMaterialObject : public CObject
{
public:
    // Receives an archive record; SXMult2 is 1.0 until then.
    CVRKMaterialObject();
    // The schedule data loading's constructor: nSlots period slots (periods
    // plus one), the tolerance for the six SX tolerances, the relax mode and
    // the flow reduction factor.
    CVRKMaterialObject(int nSlots, double dTolerance, int nSXRelax, double dFlowReductionFactor);
    CVRKMaterialObject(const CVRKMaterialObject& other);
    CVRKMaterialObject& operator=(const CVRKMaterialObject&) = delete;
    ~CVRKMaterialObject() override;

    void Serialize(CArchive& ar) override;
    // Writes everything the material holds as text; nPeriods period slots
    // from 1 are shown, named by arrPeriodNames[1..nPeriods]. The three sums
    // are printed as SUM Running, SUM UnderflowAtHarbor and SUM MaxBatchSize.
    virtual void DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray& arrPeriodNames,
                            bool bRegions, double dSumRunning, double dSumUnderflowAtHarbor, double dSumMaxBatchSize);

    // Leaves m_arrVariants holding the single SXMult2 entry 1.0.
    void ClearGenericLists();
    double GetSXMult2() const;
    void SetSXMult2(double d);

    // Makes this material equal to the source (deep copies).
    void Assign(const CVRKMaterialObject& source);
    // The partial copy the scheduler uses between runs (contents untouched).
    void CopyWithoutContents(const CVRKMaterialObject& source);
    // Takes the node's SX parameters, the conflict weight and the flow
    // reduction factor (defined with the network node).
    CVRKMaterialObject& TakeNodeSXParameters(const CVRKNODEObject& node, double dRunningConflictWeight,
                                             double dFlowReductionFactor);

    // Distinct names of the interval members with a non-zero amount.
    int CountMovementSources() const;
    bool HasNegativeToleranceBand(int nPeriod, double d1, double d2) const;
    bool HasEmptyingConstraint(int nPeriod, double d1, double d2) const;
    double GetEmptyingShortfall(int nPeriod) const;
    // Deletes every content and empties the map.
    void DeleteContents();

    // Ordered by name (case-sensitive).
    bool operator<(const CVRKMaterialObject& o) const { return m_strName.Compare(o.m_strName) < 0; }
    bool operator==(const CVRKMaterialObject& o) const { return m_strName.Compare(o.m_strName) == 0; }

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;

    int m_nExtraA = 0;
    int m_nExtraB = 0;
    int m_nSXRelax = 0;
    bool m_bIsTank = true;
    bool m_bSXStatic = false;
    bool m_bIsHarborTank = false;
    bool m_bIsHarborSumTank = false;
    bool m_bContinuous = false;
    double m_dSXSettle = 0.0;
    double m_dTolerance = 1e30;
    double m_dRateMax = 0.0;
    double m_dExtra = 10000.0;
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    double m_dOpen = 0.0;
    double m_dSettleTime = 0.0;
    double m_dSXOverflowUnderflowTolerance = 0.0;
    double m_dSXOverflowUnderflowUpdateTolerance = 0.0;
    double m_dSXOverflowUnderflowConvergenceTolerance = 0.0;
    double m_dSXRunningTolerance = 0.0;
    double m_dSXRunningUpdateTolerance = 0.0;
    double m_dSXRunningConvergenceTolerance = 0.0;
    double m_dSXRunningConflictWeight = 1.0;
    double m_dSXMult = 1.0;
    double m_dMaximumHoldingDays = 42.0;
    double m_dUnderflowAtHarbor = 0.0;
    double m_dSXFlowReductionFactor = 0.0;
    CString m_strName;
    CString m_strDescription;
    CString m_strLocation;
    // Owned CVRKContentObject entries under their own names.
    CMapStringToOb m_mapContents;
    CAutoDestructArray<CPtrArray, CVRKIntervalObject*> m_arrIntervals;
    CAutoDestructArray<CPtrArray, CVRKLevelObject*> m_arrLevels;
    CAutoDestructList<CPtrList, CVRKLevelObject*> m_lstMinimum;
    CAutoDestructList<CPtrList, CVRKLevelObject*> m_lstMaximum;
    CVRKDoubleArray m_arrClose;
    CVRKDoubleArray m_arrTarget;
    CVRKDoubleArray m_arrMaxOverflow;
    CVRKDoubleArray m_arrMaxUnderflow;
    CVRKDoubleArray m_arrSumOverflow;
    CVRKDoubleArray m_arrSumUnderflow;
    CVRKDoubleArray m_arrHoldingConflict;
    CVRKDoubleArray m_arrSumHoldingConflict;
    CVRKDoubleArray m_arrAvailableOverflow;
    CVRKDoubleArray m_arrAvailableUnderflow;
    CVRKDoubleArray m_arrAvailableInFlow;
    CVRKDoubleArray m_arrAvailableOutFlow;
    CVRKDoubleArray m_arrTimeRunning;
    CVRKDoubleArray m_arrMaxRunning;
    CVRKDoubleArray m_arrMin;
    CVRKDoubleArray m_arrMax;
    CVRKIntArray m_arrRelaxTnvMin;
    CVRKIntArray m_arrRelaxTnvMax;
    CVRKIntArray m_arrRelaxFlo;
    CVRKIntArray m_arrRelaxTim;
    CVRKIntArray m_arrRelaxOther;
    CVRKDoubleArray m_arrExtra1;
    CVRKDoubleArray m_arrExtra2;
    CVRKDoubleArray m_arrExtra3;
    CVRKDoubleArray m_arrExtra4;
    CVRKDoubleArray m_arrExtra5;
    CVRKDoubleArray m_arrHCost;
    CVRKDoubleArray m_arrPCost;
    CVRKIntArray m_arrEpinCounter;
    CStringArray m_arrRecursedNames;
    CStringArray m_arrCutNames;
    CStringArray m_arrCutPropertyNames;
    // Quality-tracking tables, one number array per cut or cut property;
    // neither archived nor copied.
    std::vector<std::vector<double>> m_arrCutOfCrude;
    std::vector<std::vector<double>> m_arrCutPropertyOfCrude;
    CVRKDoubleArray m_arrExtra6;
    CVRKDoubleArray m_arrExtra7;
    CVRKDoubleArray m_arrExtra8;
    CVRKIntArray m_arrExtraCount1;
    CVRKIntArray m_arrExtraCount2;
    CVRKIntArray m_arrExtraCount3;
    int m_nExtra1 = 0;
    int m_nExtra2 = 0;
    int m_nExtra3 = 0;
    bool m_bExtra1 = false;
    bool m_bExtra2 = false;
    bool m_bExtra3 = false;
    CString m_strExtra1;
    CString m_strExtra2;
    CString m_strExtra3;
    CVRKDoubleArray m_arrExtra9;
    CVRKDoubleArray m_arrExtra10;
    CVRKDoubleArray m_arrExtra11;
    CVRKDoubleArray m_arrExtra12;
    CVRKDoubleArray m_arrExtra13;
    CVRKDoubleArray m_arrExtra14;
    CAutoDestructList<CPtrList, CVRKTextValueObject*> m_lstQualityConstraints;

    // Tells material objects apart in a dump ("Location: ... [id]").
    unsigned m_nObjectId;

private:
    // What Assign and CopyWithoutContents copy alike: the generic lists, the
    // scalars and texts, the curves, intervals and quality constraints.
    void CopyShared(const CVRKMaterialObject& source);
    void SerializeContents(CArchive& ar);
};
