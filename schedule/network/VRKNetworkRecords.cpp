#include "schedule/network/VRKNetworkRecords.h"

#include <limits>

using namespace vrk;

namespace vrk
{
void SerializeMixCount(CArchive& ar, CAutoDestructList<CPtrList, CVRKMixObject*>& list)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(list.GetCount());
        return;
    }
    list.DeleteAll();
    // A mix holds no bytes of its own; a count larger than the rest of the
    // file is refused all the same, so a damaged count cannot make billions.
    const int n = ReadCount(ar, 1);
    for (int i = 0; i < n; ++i)
        list.AddTail(new CVRKMixObject);
}
} // namespace vrk

namespace
{
// What the three constraint records share: the head of their records and
// most of their copies.
template <class T>
void IoConstraintHead(CArchive& ar, T& c)
{
    Io(ar, c.m_nReserved1);
    Io(ar, c.m_nReserved2);
    Io(ar, c.m_strText);
    Io(ar, c.m_strKey1);
    Io(ar, c.m_strKey2);
}

template <class T>
void IoConstraintLimits(CArchive& ar, T& c)
{
    Io(ar, c.m_dMin);
    Io(ar, c.m_dMax);
    Io(ar, c.m_dPen);
    IoByteFlag(ar, c.m_bLP);
    IoByteFlag(ar, c.m_bReport);
}

// Everything but the text, which keeps its own value.
template <class T>
void CopyConstraint(T& to, const T& from)
{
    CopyVariants(to.m_arrVariants, from.m_arrVariants);
    to.m_nReserved1 = from.m_nReserved1;
    to.m_nReserved2 = from.m_nReserved2;
    to.m_strKey1 = from.m_strKey1;
    to.m_strKey2 = from.m_strKey2;
    to.m_dMin = from.m_dMin;
    to.m_dMax = from.m_dMax;
    to.m_dPen = from.m_dPen;
    to.m_bLP = from.m_bLP;
    to.m_bReport = from.m_bReport;
    CopyValues(to.m_adMin, from.m_adMin);
    CopyValues(to.m_adMax, from.m_adMax);
}
} // namespace

void CVRKReceiveObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strCode);
    Io(ar, m_listEntries);
    Io(ar, m_dAmount);
    Io(ar, m_dtDate);
    Io(ar, m_dFrom);
    Io(ar, m_dTo);
    Io(ar, m_dRate);
    Io(ar, m_dCost);
    Io(ar, m_strText);
    CheckSchema(ar, nVersion, 0, "CVRKReceiveObject");
}

void CVRKReceiveObject::CopyFrom(const CVRKReceiveObject& s)
{
    CopyVariants(m_arrVariants, s.m_arrVariants);
    m_strCode = s.m_strCode;
    m_dAmount = s.m_dAmount;
    m_dtDate = s.m_dtDate;
    m_dFrom = s.m_dFrom;
    m_dTo = s.m_dTo;
    m_dRate = s.m_dRate;
    m_dCost = s.m_dCost;
    m_strText = s.m_strText;
    m_bAux = s.m_bAux;
    m_listEntries.RemoveAll();
    for (POSITION pos = s.m_listEntries.GetHeadPosition(); pos;)
        m_listEntries.AddTail(s.m_listEntries.GetNext(pos));
}

void CVRKShutdownObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strUnit);
    Io(ar, m_nCounter);
    Io(ar, m_dtStartOfShutdown);
    Io(ar, m_dDays);
    CheckSchema(ar, nVersion, 0, "CVRKShutdownObject");
}

void CVRKCrdAllocObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strTank);
    Io(ar, m_strMode);
    CheckSchema(ar, nVersion, 0, "CVRKCrdAllocObject");
}

void CVRKCrdCutsObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strTag);
    Io(ar, m_strText);
    Io(ar, m_nType);
    CheckSchema(ar, nVersion, 0, "CVRKCrdCutsObject");
}

void CVRKCrdPoolsObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strTag);
    Io(ar, m_strText);
    SerializeOwnedList<CVRKTextValueObject>(ar, m_listCrdPoolsEntries);
    CheckSchema(ar, nVersion, 0, "CVRKCrdPoolsObject");
}

void CVRKCrdTanksObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strTag);
    Io(ar, m_strText);
    SerializeOwnedList<CVRKTextValueObject>(ar, m_listCrdTanksEntries);
    CheckSchema(ar, nVersion, 0, "CVRKCrdTanksObject");
}

CVRKCrdcutsGroupsObject::CVRKCrdcutsGroupsObject(int nPeriods)
{
    SizeUnsetLimits(m_adMin, m_adMax, nPeriods);
}

void CVRKCrdcutsGroupsObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strGroup);
    Io(ar, m_adMin);
    Io(ar, m_adMax);
    SerializeOwnedList<CVRKTextValueObject>(ar, m_listGroupEntries);
    CheckSchema(ar, nVersion, 0, "CVRKCrdcutsGroupsObject");
}

CVRKCAPSObject::CVRKCAPSObject(int nPeriods)
{
    m_adMin.SetSize(std::max(nPeriods, 0));
    m_adMax.SetSize(std::max(nPeriods, 0));
}

void CVRKCAPSObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strCap);
    Io(ar, m_strText);
    Io(ar, m_adMin);
    Io(ar, m_adMax);
    CheckSchema(ar, nVersion, 0, "CVRKCAPSObject");
}

void CVRKForwardCurveObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_nValue1);
    Io(ar, m_nValue2);
    Io(ar, m_dtDate);
    Io(ar, m_dSurcharge);
    CheckSchema(ar, nVersion, 0, "CVRKForwardCurveObject");
}

CVRKTabuObject::CVRKTabuObject(int nPeriods, double dValue) : m_dValue3(dValue), m_dValue4(dValue)
{
    const int n = std::max(nPeriods, 0);
    for (CVRKDoubleArray* a : {&m_adValues1, &m_adValues2, &m_adValues3, &m_adValues4, &m_adValues5})
        a->SetSize(n);
    m_anValues1.SetSize(n);
    m_anValues2.SetSize(n);
}

void CVRKTabuObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strText1);
    Io(ar, m_nNumber);
    Io(ar, m_strText2);
    Io(ar, m_strText3);
    Io(ar, m_strText4);
    Io(ar, m_dtDate);
    for (double* d : {&m_dValue1, &m_dValue2, &m_dValue3, &m_dValue4})
        Io(ar, *d);
    for (CVRKDoubleArray* a : {&m_adValues1, &m_adValues2, &m_adValues3, &m_adValues4})
        Io(ar, *a);
    Io(ar, m_anValues1);
    Io(ar, m_adValues5);
    Io(ar, m_anValues2);
    CheckSchema(ar, nVersion, 0, "CVRKTabuObject");
}

void CVRKCaseObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_nValue);
    Io(ar, m_nNumber);
    Io(ar, m_strText);
    // A negative version has always been read without the message.
    if (nVersion > 0)
        UnknownVersion(ar, "CVRKCaseObject");
}

void CVRKCaseObject::CopyFrom(const CVRKCaseObject& s)
{
    CopyVariants(m_arrVariants, s.m_arrVariants);
    m_nNumber = s.m_nNumber;
    m_strText = s.m_strText;
}

CVRKCrudeMix_CrudeObject::CVRKCrudeMix_CrudeObject(int nPeriods)
{
    SizeUnsetLimits(m_adMin, m_adMax, nPeriods);
}

void CVRKCrudeMix_CrudeObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    IoConstraintHead(ar, *this);
    IoConstraintLimits(ar, *this);
    // The bounds follow the flags in this record.
    Io(ar, m_dLBD);
    Io(ar, m_dUBD);
    Io(ar, m_adMin);
    Io(ar, m_adMax);
    CheckSchema(ar, nVersion, 0, "CVRKCrudeMix_CrudeObject");
}

void CVRKCrudeMix_CrudeObject::CopyFrom(const CVRKCrudeMix_CrudeObject& s)
{
    CopyConstraint(*this, s);
    m_dLBD = s.m_dLBD;
    m_dUBD = s.m_dUBD;
}

CVRKCrudeMix_CutObject::CVRKCrudeMix_CutObject(int nPeriods)
{
    SizeUnsetLimits(m_adMin, m_adMax, nPeriods);
}

void CVRKCrudeMix_CutObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    IoConstraintHead(ar, *this);
    IoConstraintLimits(ar, *this);
    Io(ar, m_adMin);
    Io(ar, m_adMax);
    CheckSchema(ar, nVersion, 0, "CVRKCrudeMix_CutObject");
}

void CVRKCrudeMix_CutObject::CopyFrom(const CVRKCrudeMix_CutObject& s)
{
    CopyConstraint(*this, s);
}

CVRKCrudeMix_CutPropertyObject::CVRKCrudeMix_CutPropertyObject(int nPeriods)
{
    SizeUnsetLimits(m_adMin, m_adMax, nPeriods);
}

void CVRKCrudeMix_CutPropertyObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    IoConstraintHead(ar, *this);
    Io(ar, m_strKey3);
    IoConstraintLimits(ar, *this);
    Io(ar, m_adMin);
    Io(ar, m_adMax);
    CheckSchema(ar, nVersion, 0, "CVRKCrudeMix_CutPropertyObject");
}

void CVRKCrudeMix_CutPropertyObject::CopyFrom(const CVRKCrudeMix_CutPropertyObject& s)
{
    CopyConstraint(*this, s);
    m_strKey3 = s.m_strKey3;
}

void CVRKMixObject::CopyFrom(const CVRKMixObject& s)
{
    CopyVariants(m_arrVariants, s.m_arrVariants);
    m_strFirst = s.m_strFirst;
    m_strSecond = s.m_strSecond;
    m_dFrom = s.m_dFrom;
    m_dTo = s.m_dTo;
}
