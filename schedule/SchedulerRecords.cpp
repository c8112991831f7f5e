/*
 * Stores and loads the scheduler's small records field by field, with no schema number in front.
 * The two records that hold lists read their own counts, since they accept a negative count as an
 * empty list.
 */
#include "schedule/SchedulerRecords.h"

using namespace vrk;

void CRecipeStruct::Serialize(CArchive& ar)
{
    Io(ar, m_nPeriod);
    Io(ar, m_dVolumeFraction);
    Io(ar, m_dWeightFraction);
    Io(ar, m_strProduct);
    Io(ar, m_strComponent);
}

void CPeriodMinMaxCount::Serialize(CArchive& ar)
{
    Io(ar, m_nPeriod);
    Io(ar, m_nMinCount);
    Io(ar, m_nMaxCount);
}

void CTankRelaxCount::Serialize(CArchive& ar)
{
    Io(ar, m_nTank);
    if (ar.IsStoring())
    {
        SerializeOwnedArray<CPeriodMinMaxCount>(ar, m_aPeriodCounts);
        return;
    }
    // Frees the counters of an earlier load, so reading replaces them.
    m_aPeriodCounts.DeleteAll();
    // A negative count reads no counters.
    int n = 0;
    ar >> n;
    // Each counter record is three 4-byte integers, so a count of 5 needs 60 bytes left. The
    // product is formed in 64 bits to keep a large count from overflowing.
    if (n > 0 && static_cast<ULONGLONG>(n) * 12 > ar.GetBytesLeft())
        ar.ThrowError(CArchiveException::badIndex);
    for (int i = 0; i < n; ++i)
    {
        auto p = std::make_unique<CPeriodMinMaxCount>();
        p->Serialize(ar);
        m_aPeriodCounts.Add(p.release());
    }
}

CQrQuality::CQrQuality(LPCTSTR pszName, int nCount) : m_strName(pszName)
{
    SizeUnset(m_adValues, nCount);
    // Replaces the -9999 that SizeUnset fills in with this record's own unset value. A negative
    // count gives an empty list.
    for (int i = 0; i < m_adValues.GetSize(); ++i)
        m_adValues[i] = 1e30;
}

void CQrQuality::Serialize(CArchive& ar)
{
    Io(ar, m_strName);
    if (ar.IsStoring())
    {
        Io(ar, m_adValues);
        return;
    }
    // A negative count reads no values.
    int n = 0;
    ar >> n;
    if (n > 0 && static_cast<ULONGLONG>(n) * kDoubleBytes > ar.GetBytesLeft())
        ar.ThrowError(CArchiveException::badIndex);
    m_adValues.RemoveAll();
    for (int i = 0; i < n; ++i)
    {
        double d = 0.0;
        ar >> d;
        m_adValues.Add(d);
    }
}
