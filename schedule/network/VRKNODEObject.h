// One node of the crude-logistics network and the owner of its parts: ship
// arrivals, pipelines, crude tanks, units, pools, crude records, capacity and
// inventory limits, the forward curve, receipts, shipments, shutdowns and the
// assay data. The node makes its parts itself while it reads its record
// (version 1; version 0 records, without the PGUESS entries, are read too).
#pragma once

#include "schedule/VRKMaterialObject.h"
#include "schedule/grid/VRKExcelObject.h"
#include "schedule/network/VRKNODEParts.h"

#include <memory>

class CVRKNODEObject : public CObject
{
public:
    CVRKNODEObject();
    CVRKNODEObject(int nPeriods, int nNodeType, CString strID, CString strText, bool bEnabled, bool bSumUpTanks);
    ~CVRKNODEObject() override;
    void Serialize(CArchive& ar) override;
    // Two variants: SeparateCrudesPerDestination (VT_BOOL 1) and SXMult2 (1.0).
    void ClearVariantsAndObjects();
    int GetSeparateCrudesPerDestination() const;
    double GetSXMult2() const;
    void SetSXMult2(double d);
    // The text dump of the node and all its parts; periods 0 to nPeriods.
    virtual void WriteText(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames,
                           bool bRegions);

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    int m_nObjectID = 0;
    int m_nPeriods = 0;
    int m_nNodeType = -1;
    CString m_strID;
    CString m_strText;
    bool m_bEnabled = false;
    bool m_bSumUpTanks = false;
    double m_dOverflowUnderflowTolerance = 0.01;
    double m_dOverflowUnderflowUpdateTolerance = 0.01;
    double m_dOverflowUnderflowConvergenceTolerance = 0.1;
    double m_dRunningTolerance = 0.01;
    double m_dRunningUpdateTolerance = 0.01;
    double m_dRunningConvergenceTolerance = 0.1;
    double m_dFactorLargestShip = 3.0;
    double m_dSXMult = 1.0;
    double m_dMaxETADifferenceForCrudeMixing = 35.0;
    bool m_bNeedToCalcMaxBatchSize = false;
    COLORREF m_crInventoryColor = 0x00663300; // red 0, green 51, blue 102
    double m_dMaximumHoldingDays = 1000.0;
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nTop = 0;
    int m_nBottom = 0;
    CAutoDestructList<CPtrList, CVRKShipObject*> m_listShipArrivals;
    CAutoDestructList<CPtrList, CVRKShipObject*> m_listShipArrivalsSortedByOptETADay;
    CAutoDestructList<CPtrList, CVRKNODEPipelineObject*> m_listPipelines;
    CVRKCrudeTankList m_listCrudeTanks;
    CAutoDestructList<CPtrList, CVRKNODEUnitObject*> m_listUnits;
    // Owned pools under their names.
    CRBOwningMap<CVRKNODEPoolObject> m_mapPools;
    CAutoDestructList<CPtrList, CVRKCrdAllocObject*> m_listCrdAlloc;
    CAutoDestructList<CPtrList, CVRKCrdCutsObject*> m_listCrdCuts;
    CAutoDestructList<CPtrList, CVRKCrdPoolsObject*> m_listCrdPools;
    CAutoDestructList<CPtrList, CVRKCrdTanksObject*> m_listCrdTanks;
    CAutoDestructList<CPtrList, CVRKCAPSObject*> m_listCAPS;
    CAutoDestructList<CPtrList, CVRKForwardCurveObject*> m_listForwardCurve;
    CAutoDestructList<CPtrList, CVRKMaterialObject*> m_listPINV;
    CAutoDestructList<CPtrList, CVRKReceiveObject*> m_listReceipts;
    CAutoDestructList<CPtrList, CVRKReceiveObject*> m_listShipments;
    CAutoDestructList<CPtrList, CVRKShutdownObject*> m_listShutdowns;
    CVRKTextValueList m_listAssayLib;
    CVRKTextValueList m_listDedicatedCrudes;
    CVRKTextValueList m_listPGuess;
    // Owned assay entries under their first text.
    CRBOwningMap<CVRKTextValueObject> m_mapAssays;
    // Neither archived nor owned by the record.
    CStringArray m_astrCrudesInAssays;
    CRBMap<CString> m_mapCrudesInMultipleAssays;
    CVRKMaterialObject* m_pMaterialObject = nullptr; // not owned
    std::unique_ptr<CVRKExcelObject> m_pGridMIP;
    std::unique_ptr<CVRKExcelObject> m_pGridPINV;
    std::unique_ptr<CVRKExcelObject> m_pGridCAPS;

private:
    void DeletePools();
    void DeleteAssays();
};
