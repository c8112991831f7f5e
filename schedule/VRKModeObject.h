// A unit's operating mode (one submode of the unit's model description) with
// the objects around it: the scales that tie it to tanks through LP vectors,
// its fixed batches, and the changeover transitions between batches.
//
// Per-period members hold one slot per period plus slot 0 (not a period).
#pragma once

#include "schedule/VRKLevelObject.h"
#include "util/OwningContainers.h"

#include "platform/afx/PtrArray.h"
#include "platform/afx/PtrList.h"

#include <vector>

class CVRKMaterialObject;
class CVRKBatchObject;

// The link between a mode and one tank through one LP vector.
class CVRKScaleObject : public CObject
{
public:
    CVRKScaleObject() = default;
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    // The vector tag: characters 9 to 15 of the tag; empty for a tag of 8 or fewer.
    CString GetTagSuffix() const;

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    // Tank tag in characters 1-7, a blank, the vector tag in 9-15; or "(empty)".
    CString m_strTag;
    double m_dFactor = 0.0;
    double m_dSPG = 1.0;
    CVRKDoubleArray m_adValues;
    CVRKDoubleArray m_adPrimalValues;
    CVRKMaterialObject* m_pMaterialObject = nullptr; // not owned, not archived
};

// A batch fixed in advance.
class CVRKFixedBatchObject : public CObject
{
public:
    CVRKFixedBatchObject() = default;
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    // Ordered by text (case-sensitive).
    bool operator<(const CVRKFixedBatchObject& o) const { return m_strText.Compare(o.m_strText) < 0; }
    bool operator==(const CVRKFixedBatchObject& o) const { return m_strText.Compare(o.m_strText) == 0; }

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strText;
    int m_nNumber = 0;
    double m_dStartTime = 0.0;
    double m_dEndTime = 0.0;
    double m_dAmount = 0.0;
};

class CVRKModeObject : public CObject
{
public:
    // Receives a record: numbers at their defaults, arrays empty, no maps.
    CVRKModeObject() = default;
    // nSlots period slots in every per-period array, nSlots empty maps.
    explicit CVRKModeObject(int nSlots);
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    virtual void DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray* pPeriodLabels,
                            bool bRegions);
    // Ordered by mode code (case-sensitive).
    bool operator<(const CVRKModeObject& o) const { return m_strMode.Compare(o.m_strMode) < 0; }
    bool operator==(const CVRKModeObject& o) const { return m_strMode.Compare(o.m_strMode) == 0; }

    CString m_strMode;
    CString m_strSubMode;
    CString m_strSubModeText;
    CString m_strTimeSlice;
    int m_nSynchronize = -1;
    int m_nMode = -1;
    int m_nSubmode = -1;
    double m_dStart = 0.0; // not archived
    double m_dSubMinBatch = 1e30;
    CStringList m_lstThroughputTags;
    CDestructableTypedPtrList<CPtrList, CVRKScaleObject*> m_lstScales{TRUE};
    CAutoDestructList<CPtrList, CVRKLevelObject*> m_lstShutdowns;
    CVRKDoubleArray m_adThroughput;
    CVRKDoubleArray m_adTimeSlice;
    CVRKFlagArray m_abOverlapping;
    CVRKFlagArray m_abLastBatch;
    CVRKFlagArray m_abBatchBuilt;
    CAutoDestructArray<CPtrArray, CVRKFixedBatchObject*> m_arrFixedBatches; // not archived
    // Per period slot, the materials the mode affects (not owned); not archived.
    std::vector<CRBMap<CVRKMaterialObject*>> m_arrAffectedMaterials;
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
};

// The changeover between two consecutive batches of a unit.
class CVRKUnitModeTransition : public CObject
{
public:
    CVRKUnitModeTransition() = default;
    CVRKUnitModeTransition(CVRKBatchObject* pFromBatch, CVRKBatchObject* pToBatch, double dAvailableTime,
                           double dRequiredTime, double dShortfallAmount, double dSlackAmount)
        : m_pFromBatch(pFromBatch), m_pToBatch(pToBatch), m_dAvailableTime(dAvailableTime),
          m_dRequiredTime(dRequiredTime), m_dShortfallAmount(dShortfallAmount), m_dSlackAmount(dSlackAmount)
    {
    }
    void Serialize(CArchive& ar) override;
    // Ordered by the shortfall amount.
    bool operator<(const CVRKUnitModeTransition& o) const { return m_dShortfallAmount < o.m_dShortfallAmount; }
    bool operator==(const CVRKUnitModeTransition& o) const { return m_dShortfallAmount == o.m_dShortfallAmount; }

    CVRKBatchObject* m_pFromBatch = nullptr; // not owned, not archived
    CVRKBatchObject* m_pToBatch = nullptr;   // not owned, not archived
    double m_dAvailableTime = 0.0;
    double m_dRequiredTime = 0.0;
    double m_dShortfallAmount = 0.0;
    double m_dSlackAmount = 0.0;
};
