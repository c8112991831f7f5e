// The parts of a network node: crude tanks, unit modes, units, pools,
// pipelines with their linefill entries and crude mixes, and ship arrivals.
// Each part creates its own parts while it reads its record.
#pragma once

#include "schedule/VRKTankObject.h"
#include "schedule/network/VRKNetworkRecords.h"

class CVRKMaterialObject;

namespace vrk
{
// A period count from a file, bounded by the bytes left (the parts made with
// it read their per-period arrays from the record anyway).
int BoundedPeriods(CArchive& ar, int nPeriods);
} // namespace vrk

typedef CAutoDestructList<CPtrList, CVRKCrudeMix_CrudeObject*> CVRKCrudeConstraintList;
typedef CAutoDestructList<CPtrList, CVRKCrudeMix_CutObject*> CVRKCutConstraintList;
typedef CAutoDestructList<CPtrList, CVRKCrudeMix_CutPropertyObject*> CVRKCutPropertyConstraintList;
typedef CAutoDestructList<CPtrList, CVRKMixObject*> CVRKMixList;

class CVRKNODECrudeTankObject : public CObject
{
public:
    CVRKNODECrudeTankObject() = default;
    CVRKNODECrudeTankObject(CString strID, CString strText, CString strIDForExcel, int nMaxMixComponents,
                            double dMinCompSize, double dFixBatchSize, double dMinBatchSize, double dMaxBatchSize,
                            double dMaxETADifference);
    void Serialize(CArchive& ar) override;
    // Appends the source's constraints, mixes, names and crudes to this tank's.
    void CopyFrom(const CVRKNODECrudeTankObject& other);
    virtual void WriteText(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames,
                           bool bRegions);
    VRK_ORDERED_BY_TEXT(CVRKNODECrudeTankObject, m_strID)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    CString m_strID;
    CString m_strText;
    CString m_strIDForExcel;
    int m_nMaxMixComponents = -9999;
    double m_dMinCompSize = 9999.0;
    double m_dFixBatchSize = 9999.0;
    double m_dMinBatchSize = 9999.0;
    double m_dMaxBatchSize = 9999.0;
    int m_nAux1 = 0;                      // not archived
    double m_dMaxETADifference = -9999.0; // not archived
    int m_nReserved3 = 0;
    int m_nReserved4 = 0;
    int m_nReserved5 = 0;
    int m_nReserved6 = 0;
    CVRKCrudeConstraintList m_listCrudeConstraints;
    CVRKCutConstraintList m_listCutConstraints;
    CVRKCutPropertyConstraintList m_listCutPropertyConstraints;
    CVRKMixList m_listSpecialMixes; // only the count is archived
    CStringList m_listSpikeCrudes;
    // Not archived.
    CStringArray m_astrSpecialMixInfeas;
    CStringArray m_astrSpecialMixFeas;
    CRBMap<CString> m_mapCrudes;
    CVRKMaterialObject* m_pMaterialObject = nullptr;
    int m_nAux2 = 0;
    int m_nAux3 = 0;
    int m_nAux4 = 0;
    int m_nAux5 = 0;
    int m_nAux6 = 0;
    int m_nAux7 = 0;
};

typedef CAutoDestructList<CPtrList, CVRKNODECrudeTankObject*> CVRKCrudeTankList;

// An operating mode of a network unit. Its record is version 1; version 0
// records (without the Crdcuts groups) are read too.
class CVRKNODEModeObject : public CObject
{
public:
    CVRKNODEModeObject() = default;
    CVRKNODEModeObject(CString strID, CString strText, CString strUnit, CString strPipeline, double dStart,
                       double dMinBatch, CString strIDForExcel);
    void Serialize(CArchive& ar) override;
    virtual void WriteText(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames,
                           bool bRegions);
    VRK_ORDERED_BY_TEXT(CVRKNODEModeObject, m_strID)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strID;
    CString m_strText;
    CString m_strUnit;
    CString m_strPipeline;
    double m_dStart = 0.0;
    double m_dMinBatch = 0.0;
    CString m_strIDForExcel;
    CVRKCrudeConstraintList m_listCrudeConstraints;
    CVRKCutConstraintList m_listCutConstraints;
    CVRKCutPropertyConstraintList m_listCutPropertyConstraints;
    CVRKMixList m_listSpecialMixes; // only the count is archived
    CVRKTextValueList m_listCrdcutsDestinations;
    CAutoDestructList<CPtrList, CVRKCrdcutsGroupsObject*> m_listCrdcutsGroups;
    CStringArray m_astrSpecialMixInfeas;
    CStringArray m_astrSpecialMixFeas;
    CVRKTextValueList m_listModeEntries; // not archived
    CVRKCrudeTankList m_listSourceTanks;
    CVRKCrudeTankList m_listDestinationTanks;
    CVRKTextValueList m_listThroughputVectors;
    // The set of crudes: every value equals its key.
    CRBMap<CString> m_mapCrudes;
};

class CVRKNODEUnitObject : public CObject
{
public:
    CVRKNODEUnitObject() = default;
    // Rate arrays of nPeriods + 1 unset entries.
    explicit CVRKNODEUnitObject(int nPeriods);
    void Serialize(CArchive& ar) override;
    virtual void WriteText(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames,
                           bool bRegions);
    VRK_ORDERED_BY_TEXT(CVRKNODEUnitObject, m_strID)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strID;
    CString m_strText;
    CString m_strIDForExcel;
    double m_dMinBatch = 0.0;
    double m_dMinBatchIdle = 0.0;
    CVRKDoubleArray m_adMinRate;
    CVRKDoubleArray m_adMaxRate;
    CString m_strType;
    bool m_bEqualRates = false;
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nTop = 0;
    int m_nBottom = 0;
    CVRKCrudeTankList m_listSourceTanks;
    CVRKCrudeTankList m_listDestinationTanks;
    CAutoDestructList<CPtrList, CVRKNODEModeObject*> m_listModes;
    char m_cCode = 'A';
    void* m_hTreeItem = nullptr;
    void* m_hTreeItem2 = nullptr;
    void* m_hTreeItem3 = nullptr;
};

// A pool of the node; its constraint lists are not archived.
class CVRKNODEPoolObject : public CObject
{
public:
    void Serialize(CArchive& ar) override;
    virtual void WriteText(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames,
                           bool bRegions);

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strPool;
    CString m_strAssays;
    CVRKCutConstraintList m_listCutConstraints;
    CVRKCutPropertyConstraintList m_listCutPropertyConstraints;
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
};

// A crude mix of a pipeline.
class CVRKMischungObject : public CObject
{
public:
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CVRKMischungObject& other);
    VRK_ORDERED_BY_TEXT(CVRKMischungObject, m_strID)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strID;
    int m_nMX = -1;
    CStringArray m_astrCrudes;
};

// One batch of crude in a pipeline. Its one default variant is the LP flag.
class CVRKLinefillObject : public CObject
{
public:
    CVRKLinefillObject();
    // Copies everything but the destination tanks.
    CVRKLinefillObject(const CVRKLinefillObject& other);
    void Serialize(CArchive& ar) override;
    void ClearVariantsAndObjects();
    // The linefill table's heading (three lines) and this entry's row.
    virtual void WriteTableHeader(FILE* pFile);
    virtual void WriteTableRow(FILE* pFile);
    VRK_ORDERED_BY_TEXT(CVRKLinefillObject, m_strID)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strTag;
    CString m_strID;
    CString m_strText;
    CString m_strCrude;
    CString m_strShip;
    CString m_strSourceTank;
    COleDateTime m_dtFrom;
    COleDateTime m_dtTo;
    COleDateTime m_dtETA;
    double m_dAmount = 0.0;
    double m_dCost = 0.0;
    CAutoDestructArray<CPtrArray, CVRKTextValueObject*> m_aDestinationTanks;
};

// A ship arrival. Its default variants: five 16-bit integers (the first the
// priority), the earliest-ETA relax weight, FixedToRef, the latest-ETA relax weight.
class CVRKShipObject : public CObject
{
public:
    explicit CVRKShipObject(int nPeriods);
    void Serialize(CArchive& ar) override;
    void ClearVariantsAndObjects();
    // The ship table's heading and this ship's row with its destination
    // refineries and tanks; periods 1 to nPeriods, named by pPeriodNames.
    virtual void WriteTableHeader(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames);
    virtual void WriteTableRow(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames,
                               bool bRegions);
    // The settings kept in the variant list, with their defaults.
    int GetPri() const;
    double GetEarliestETARelaxWeight() const;
    int GetFixedToRef() const;
    double GetLatestETARelaxWeight() const;
    VRK_ORDERED_BY_TEXT(CVRKShipObject, m_strID)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    int m_nObject = 0;
    int m_nParent = 0;
    CString m_strTag;
    CString m_strID;
    int m_lID = 0;
    CString m_strCrude;
    double m_dAmount = 0.0;
    COleDateTime m_dtEarliestETA = vrk::NullDate();
    COleDateTime m_dtLatestETA = vrk::NullDate();
    COleDateTime m_dtETA = vrk::NullDate();
    COleDateTime m_dtCalculatedETA = vrk::NullDate();
    COleDateTime m_dtChangedETA = vrk::NullDate();
    COleDateTime m_dtAux1;
    COleDateTime m_dtAux2;
    COleDateTime m_dtAux3;
    CString m_strShip;
    CVRKDoubleArray m_adCost;
    bool m_bOpt = false;
    bool m_bLong = false;
    int m_nGroup = 0;
    double m_dUnloadingRate = 0.0;
    bool m_bAux = false;
    CAutoDestructArray<CPtrArray, CVRKTextValueObject*> m_aDestinationTanks;
    CDestructableTypedPtrArray<CPtrArray, CVRKDestinationRefineryObject*> m_aDestinationRefineries{TRUE};
    CVRKDoubleArray m_adPurc;
};

// A pipeline of the node. Its one default variant is the PSPAN value.
class CVRKNODEPipelineObject : public CObject
{
public:
    CVRKNODEPipelineObject() { ClearVariantsAndObjects(); }
    // Rate arrays of nPeriods + 1 unset entries.
    explicit CVRKNODEPipelineObject(int nPeriods);
    void Serialize(CArchive& ar) override;
    void ClearVariantsAndObjects();
    int GetPSPAN() const;
    virtual void WriteText(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames,
                           bool bRegions);
    VRK_ORDERED_BY_TEXT(CVRKNODEPipelineObject, m_strID)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strID;
    CString m_strText;
    CString m_strFrom;
    CString m_strTo;
    int m_nNumberOfModes = 0;
    int m_nPipelineType = 0;
    double m_dMinBatch = 0.0;
    double m_dMinBatchIdle = 0.0;
    CVRKDoubleArray m_adMinRate;
    CVRKDoubleArray m_adMaxRate;
    CString m_strType;
    bool m_bStartsAtHarbor = false;
    bool m_bEqualRates = false;
    int m_nVol = 0;
    int m_nMaxCrudeTypes = 0;
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nTop = 0;
    int m_nBottom = 0;
    double m_dPipelineTime = 0.0;
    CAutoDestructList<CPtrList, CVRKLinefillObject*> m_listLinefill;
    CAutoDestructList<CPtrList, CVRKMischungObject*> m_listCrudeMixes;
    CAutoDestructList<CPtrList, CVRKNODEUnitObject*> m_listUnits;
    void* m_hTreeItem = nullptr;
};
