// The crude-logistics network around the refineries: harbors, refineries and
// depots as sites, pipelines between sites, crude units of a refinery, the
// operating modes of units and pipelines, and crude tanks. Data holders with
// their records and text dumps; -9999 marks an unset limit (the crude tank's
// sizes use +9999.0).
#pragma once

#include "schedule/VRKTextValueObject.h"
#include "util/OwningContainers.h"

#include "platform/afx/PtrList.h"

// Objects with public fields that refer to one another by text rather than by pointer: a unit
// names its refinery, a pipeline its two ends, a mode its unit and pipeline, a crude tank its
// refinery and depot. The harbor's material is the one pointer to another network object, and the
// forward declaration here is enough for it. Each class carries two generic lists beside its typed
// fields, and pipelines and tanks keep one value in the first variant, read through a getter.
// Serialize and DumpToFile are virtual, with the same arguments in each class, so callers can
// treat the objects alike.
class CVRKMaterialObject;

class CVRKGLOBALHarborObject : public CObject
{
public:
    explicit CVRKGLOBALHarborObject(int nSlots);
    CVRKGLOBALHarborObject(CString strID, CString strText, bool bEnabled, bool bSumUpTanks, int nSlots);
    void Serialize(CArchive& ar) override;
    // The vrk:: qualifier is needed: inside the class the plain name finds this member, which
    // takes no arguments, and the call would not compile.
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    virtual void DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray* pPeriodLabels,
                            bool bRegions);

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strID;
    CString m_strText;
    bool m_bEnabled = false;
    bool m_bSumUpTanks = false;
    CVRKDoubleArray m_adMin;
    CVRKDoubleArray m_adMax;
    CVRKDoubleArray m_adTarget;
    // Starts as null and loading does not set it, so code that has just read a harbor must link
    // the material again before following the pointer.
    CVRKMaterialObject* m_pMaterialObject = nullptr; // not owned, not archived
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nTop = 0;
    int m_nBottom = 0;
};

// A refinery or a depot: a site of the network. The two classes share one
// layout; the name is the one their unknown-version message gives.
template <const char* CLASS_NAME>
class CVRKGLOBALSite : public CObject
{
public:
    CVRKGLOBALSite() = default;
    // The first three arguments are all CString, so a swapped pair still compiles. The order is
    // ID, text, Excel ID, whereas the fields are declared, and therefore initialized, with the
    // Excel ID before the text.
    CVRKGLOBALSite(CString strID, CString strText, CString strIDForExcel, bool bEnabled)
        : m_strID(strID), m_strIDForExcel(strIDForExcel), m_strText(strText), m_bEnabled(bEnabled)
    {
    }
    // The body is not in the class, so a site type with a third CLASS_NAME also needs an
    // instantiation where the body is defined; otherwise it fails to link.
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    virtual void DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray* pPeriodLabels,
                            bool bRegions);

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strID;
    CString m_strIDForExcel;
    CString m_strText;
    bool m_bEnabled = false;
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nTop = 0;
    int m_nBottom = 0;
};

// A string literal cannot be a template argument, so each name is a named array. It is inline so
// that it has one address in the whole program; a plain constexpr array would be a separate object
// in each source file, and the site types built on it would differ from file to file.
inline constexpr char kVRKGLOBALRefineryObject[] = "CVRKGLOBALRefineryObject";
inline constexpr char kVRKGLOBALDepotObject[] = "CVRKGLOBALDepotObject";
// The two names have different addresses, so these are unrelated types, and a refinery pointer
// does not convert to a depot pointer. Being typedefs, they cannot be forward-declared with the
// class keyword.
typedef CVRKGLOBALSite<kVRKGLOBALRefineryObject> CVRKGLOBALRefineryObject;
typedef CVRKGLOBALSite<kVRKGLOBALDepotObject> CVRKGLOBALDepotObject;

class CVRKGLOBALPipelineObject : public CObject
{
public:
    // PSPAN 0; the record sets the rest.
    CVRKGLOBALPipelineObject();
    // Rate arrays of nPeriods + 1 unset slots.
    explicit CVRKGLOBALPipelineObject(int nPeriods);
    CVRKGLOBALPipelineObject(CString strID, CString strText, CString strFrom, CString strTo, CString strIDForExcel,
                             int nPipelineType, double dPipelineTime, double dMinBatch, double dMinBatchIdle,
                             const CVRKDoubleArray& adMinRate, const CVRKDoubleArray& adMaxRate, CString strType,
                             bool bEnabled, bool bEqualRates, int nVol, int nMaxCrudeTypes, short nPSPAN);
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    virtual void DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray* pPeriodLabels,
                            bool bRegions);
    // The first variant as a 16-bit integer; -9999 when it is missing or of another type.
    int GetPSPAN() const;

    // PSPAN has no field of its own: GetPSPAN takes it from entry 0 of this list. Inserting
    // another variant in front, or emptying the list, changes what it returns.
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strID;
    CString m_strText;
    CString m_strFrom;
    CString m_strTo;
    CString m_strIDForExcel;
    int m_nPipelineType = 0;
    bool m_bEnabled = false;
    bool m_bEqualRates = false;
    double m_dPipelineTime = 0.0;
    double m_dMinBatch = 0.0;
    double m_dMinBatchIdle = 0.0;
    // Indexed by period, with slot 0 in front: for 12 periods the nPeriods constructor makes 13
    // slots, 0 to 12.
    CVRKDoubleArray m_adMinRate;
    CVRKDoubleArray m_adMaxRate;
    CString m_strType;
    int m_nVol = 0;
    int m_nMaxCrudeTypes = -9999;
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nTop = 0;
    int m_nBottom = 0;
};

class CVRKGLOBALUnitObject : public CObject
{
public:
    CVRKGLOBALUnitObject() = default;
    explicit CVRKGLOBALUnitObject(int nPeriods);
    CVRKGLOBALUnitObject(CString strID, CString strText, CString strRefinery, CString strIDForExcel, double dMinBatch,
                         double dMinBatchIdle, const CVRKDoubleArray& adMinRate, const CVRKDoubleArray& adMaxRate,
                         CString strType, bool bEnabled, bool bEqualRates);
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    virtual void DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray* pPeriodLabels,
                            bool bRegions);

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strID;
    CString m_strText;
    CString m_strRefinery;
    CString m_strIDForExcel;
    bool m_bEnabled = false;
    bool m_bEqualRates = false;
    double m_dMinBatch = 0.0;
    double m_dMinBatchIdle = 0.0;
    CVRKDoubleArray m_adMinRate;
    CVRKDoubleArray m_adMaxRate;
    CString m_strType;
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nTop = 0;
    int m_nBottom = 0;
};

class CVRKGLOBALModeObject : public CObject
{
public:
    CVRKGLOBALModeObject() = default;
    // Here the Excel ID comes before the text, the reverse of the site constructor. All five
    // leading arguments are CString, so the compiler does not notice a mix-up.
    CVRKGLOBALModeObject(CString strID, CString strIDForExcel, CString strText, CString strUnit, CString strPipeline,
                         double dStart, double dMinBatch);
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    virtual void DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray* pPeriodLabels,
                            bool bRegions);

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strID;
    CString m_strIDForExcel;
    CString m_strText;
    CString m_strUnit;
    CString m_strPipeline;
    double m_dStart = 0.0;
    double m_dMinBatch = 0.0;
    // This list and the next own their entries, so one CVRKTextValueObject must not be put in
    // both; it would be deleted twice.
    CAutoDestructList<CPtrList, CVRKTextValueObject*> m_lstGLOBALModeEntries;
    CAutoDestructList<CPtrList, CVRKTextValueObject*> m_lstModelTxtColumns;
};

class CVRKGLOBALCrudeTankObject : public CObject
{
public:
    CVRKGLOBALCrudeTankObject();
    CVRKGLOBALCrudeTankObject(CString strID, CString strText, CString strRefinery, CString strDepot,
                              int nMaxMixComponents, double dMinCompSize, double dFixBatchSize, double dMinBatchSize,
                              double dMaxBatchSize, CString strIDForExcel, double dMaxETADifference);
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    virtual void DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray* pPeriodLabels,
                            bool bRegions);
    // The first variant as a 16-bit integer; -9999 when it is missing or of another type.
    int GetBGColor() const;

    // Entry 0 is the background color that GetBGColor returns. A stored value of -9999 cannot be
    // told from a missing one.
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strID;
    CString m_strText;
    CString m_strRefinery;
    CString m_strDepot;
    int m_nMaxMixComponents = -9999;
    // A test for -9999 does not recognize an unset size: these four start at +9999.0, while the
    // component count and the ETA difference start at -9999.
    double m_dMinCompSize = 9999.0;
    double m_dFixBatchSize = 9999.0;
    double m_dMinBatchSize = 9999.0;
    double m_dMaxBatchSize = 9999.0;
    CString m_strIDForExcel;
    double m_dMaxETADifference = -9999.0;
};

namespace vrk
{
// The first variant as a 16-bit integer widened, or -9999.
int FirstShortVariant(const CVRKVariantArray& variants);
} // namespace vrk
