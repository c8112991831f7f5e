// The small records of the crude-logistics network: receipts and shipments,
// unit shutdowns, crude allocation, cut, pool, tank and cut-group records,
// capacity limits, forward curve points, tabu entries, case records, and the
// crude blending constraints and special mixes of tanks, modes and pools.
//
// Each record carries the generic lists first, then its own fields; the
// unset value of the network is -9999.
#pragma once

#include "schedule/VRKTextValueObject.h"
#include "util/OwningContainers.h"

#include "platform/afx/PtrList.h"

typedef CAutoDestructList<CPtrList, CVRKTextValueObject*> CVRKTextValueList;

// One dated movement: a receipt or a shipment.
class CVRKReceiveObject : public CObject
{
public:
    CVRKReceiveObject() = default;
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CVRKReceiveObject& other);
    virtual void WriteText(FILE* pFile, CString strPrefix);
    VRK_ORDERED_BY_TEXT(CVRKReceiveObject, m_strCode)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strCode;
    double m_dAmount = 0.0;
    COleDateTime m_dtDate;
    double m_dFrom = 0.0;
    double m_dTo = 0.0;
    double m_dRate = 0.0;
    double m_dCost = 0.0;
    CString m_strText;
    bool m_bAux = false; // carried by CopyFrom only
    CStringList m_listEntries;
};

// One shutdown of a unit.
class CVRKShutdownObject : public CObject
{
public:
    CVRKShutdownObject() = default;
    void Serialize(CArchive& ar) override;
    virtual void WriteText(FILE* pFile, CString strPrefix);
    VRK_ORDERED_BY_TEXT(CVRKShutdownObject, m_strUnit)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strUnit;
    int m_nCounter = 0;
    COleDateTime m_dtStartOfShutdown = vrk::NullDate();
    double m_dDays = 0.0;
};

class CVRKCrdAllocObject : public CObject
{
public:
    CVRKCrdAllocObject() = default;
    CVRKCrdAllocObject(CString strTank, CString strMode) : m_strTank(strTank), m_strMode(strMode) {}
    void Serialize(CArchive& ar) override;
    virtual void WriteText(FILE* pFile, CString strPrefix);
    VRK_ORDERED_BY_TEXT(CVRKCrdAllocObject, m_strTank)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strTank;
    CString m_strMode;
};

class CVRKCrdCutsObject : public CObject
{
public:
    void Serialize(CArchive& ar) override;
    virtual void WriteText(FILE* pFile, CString strPrefix);
    VRK_ORDERED_BY_TEXT(CVRKCrdCutsObject, m_strTag)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strTag;
    CString m_strText;
    int m_nType = 0;
};

// A pool or a tank of the crude records: a tag, a text and named values.
class CVRKCrdPoolsObject : public CObject
{
public:
    void Serialize(CArchive& ar) override;
    virtual void WriteText(FILE* pFile, CString strPrefix);
    VRK_ORDERED_BY_TEXT(CVRKCrdPoolsObject, m_strTag)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strTag;
    CString m_strText;
    CVRKTextValueList m_listCrdPoolsEntries;
};

class CVRKCrdTanksObject : public CObject
{
public:
    void Serialize(CArchive& ar) override;
    virtual void WriteText(FILE* pFile, CString strPrefix);
    VRK_ORDERED_BY_TEXT(CVRKCrdTanksObject, m_strTag)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strTag;
    CString m_strText;
    CVRKTextValueList m_listCrdTanksEntries;
};

class CVRKCrdcutsGroupsObject : public CObject
{
public:
    // Limits of nPeriods + 1 unset entries.
    explicit CVRKCrdcutsGroupsObject(int nPeriods);
    void Serialize(CArchive& ar) override;
    virtual void WriteText(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames,
                           bool bRegions);
    VRK_ORDERED_BY_TEXT(CVRKCrdcutsGroupsObject, m_strGroup)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strGroup;
    CVRKDoubleArray m_adMin;
    CVRKDoubleArray m_adMax;
    CVRKTextValueList m_listGroupEntries;
};

// A capacity with its minimum and maximum for the horizon and per period.
class CVRKCAPSObject : public CObject
{
public:
    CVRKCAPSObject() = default;
    // Limits of nPeriods entries of 0.
    explicit CVRKCAPSObject(int nPeriods);
    void Serialize(CArchive& ar) override;
    virtual void WriteText(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames,
                           bool bRegions);
    VRK_ORDERED_BY_TEXT(CVRKCAPSObject, m_strCap)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strCap;
    CString m_strText;
    CVRKDoubleArray m_adMin;
    CVRKDoubleArray m_adMax;
};

// A point of the forward price curve.
class CVRKForwardCurveObject : public CObject
{
public:
    CVRKForwardCurveObject() { m_dtDate.SetDate(2000, 1, 1); }
    void Serialize(CArchive& ar) override;
    virtual void WriteText(FILE* pFile, CString strPrefix);
    VRK_ORDERED_BY_VALUE(CVRKForwardCurveObject, m_dtDate)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    int m_nValue1 = 0;
    int m_nValue2 = 0;
    COleDateTime m_dtDate;
    double m_dSurcharge = 0.0;
};

// An entry of a tabu list.
class CVRKTabuObject : public CObject
{
public:
    CVRKTabuObject(int nPeriods, double dValue);
    void Serialize(CArchive& ar) override;

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strText1;
    int m_nNumber = 0;
    CString m_strText2;
    CString m_strText3;
    CString m_strText4;
    COleDateTime m_dtDate = vrk::NullDate();
    double m_dValue1 = 0.0;
    double m_dValue2 = 1.0;
    double m_dValue3 = 0.0;
    double m_dValue4 = 0.0;
    CVRKDoubleArray m_adValues1;
    CVRKDoubleArray m_adValues2;
    CVRKDoubleArray m_adValues3;
    CVRKDoubleArray m_adValues4;
    CVRKIntArray m_anValues1;
    CVRKDoubleArray m_adValues5;
    CVRKIntArray m_anValues2;
};

// A numbered case with a text.
class CVRKCaseObject : public CObject
{
public:
    void Serialize(CArchive& ar) override;
    // Copies the number and the text; m_nValue stays.
    void CopyFrom(const CVRKCaseObject& other);

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    int m_nValue = 0;
    int m_nNumber = 0;
    CString m_strText;
};

// Crude blending constraints on one crude, one cut or one cut property.
class CVRKCrudeMix_CrudeObject : public CObject
{
public:
    explicit CVRKCrudeMix_CrudeObject(int nPeriods);
    void Serialize(CArchive& ar) override;
    // Everything but the text, which keeps its own value.
    void CopyFrom(const CVRKCrudeMix_CrudeObject& other);
    VRK_ORDERED_BY_TEXT(CVRKCrudeMix_CrudeObject, m_strKey1)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    CString m_strText;
    CString m_strKey1;
    CString m_strKey2;
    double m_dLBD = 0.0;
    double m_dUBD = 100.0;
    double m_dMin = 0.0;
    double m_dMax = 100.0;
    double m_dPen = 0.0;
    bool m_bLP = false;
    bool m_bReport = false;
    CVRKDoubleArray m_adMin;
    CVRKDoubleArray m_adMax;
};

class CVRKCrudeMix_CutObject : public CObject
{
public:
    explicit CVRKCrudeMix_CutObject(int nPeriods);
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CVRKCrudeMix_CutObject& other);
    VRK_ORDERED_BY_TEXT(CVRKCrudeMix_CutObject, m_strKey1)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    CString m_strText;
    CString m_strKey1;
    CString m_strKey2;
    double m_dMin = 0.0;
    double m_dMax = 1.0;
    double m_dPen = 0.0;
    bool m_bLP = false;
    bool m_bReport = false;
    CVRKDoubleArray m_adMin;
    CVRKDoubleArray m_adMax;
};

class CVRKCrudeMix_CutPropertyObject : public CObject
{
public:
    explicit CVRKCrudeMix_CutPropertyObject(int nPeriods);
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CVRKCrudeMix_CutPropertyObject& other);
    VRK_ORDERED_BY_TEXT(CVRKCrudeMix_CutPropertyObject, m_strKey1)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    CString m_strText;
    CString m_strKey1;
    CString m_strKey2;
    CString m_strKey3;
    double m_dMin = -10000.0;
    double m_dMax = 10000.0;
    double m_dPen = 0.0;
    bool m_bLP = false;
    bool m_bReport = false;
    CVRKDoubleArray m_adMin;
    CVRKDoubleArray m_adMax;
};

// A special mix: a pair of names with two values. It has no record of its
// own: an owner archives only the number of its mixes.
class CVRKMixObject : public CObject
{
public:
    CVRKMixObject() = default;
    CVRKMixObject(CString strFirst, CString strSecond, double dFrom, double dTo)
        : m_strFirst(strFirst), m_strSecond(strSecond), m_dFrom(dFrom), m_dTo(dTo)
    {
    }
    void CopyFrom(const CVRKMixObject& other);
    VRK_ORDERED_BY_TEXT(CVRKMixObject, m_strFirst)

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strFirst;
    CString m_strSecond;
    double m_dFrom = 0.0;
    double m_dTo = 0.0;
};

namespace vrk
{
// An owner's list of mixes: only the count is archived; reading makes that
// many empty mixes (a count the bytes left cannot hold is refused).
void SerializeMixCount(CArchive& ar, CAutoDestructList<CPtrList, CVRKMixObject*>& list);
} // namespace vrk
