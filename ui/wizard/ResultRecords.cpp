/*
 * Searches and orders a run's result records in memory; both sorts are stable, so records that
 * compare equal keep their earlier order.
 */
#include "ui/wizard/ResultRecords.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CPrPeriod, CObject)
IMPLEMENT_DYNAMIC(CPrSolutionStatus, CObject)

BOOL CQuorMsgArray::Contains(int nCase, int nPass, const char* pszText) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CQuorMsg* p = GetAt(i);
        if (p->m_nCase == nCase && p->m_nPass == nPass && p->m_text == pszText)
            return TRUE;
    }
    return FALSE;
}

void CPrimalArray::SortByMarginal()
{
    // The sign is dropped for the comparison only: marginals 3, -5 and 4 come out as -5, 4, 3.
    StableSort([](const CPrimal& a, const CPrimal& b) { return std::fabs(a.m_dMarginal) > std::fabs(b.m_dMarginal); });
}

void CPrimalArray::SortByName()
{
    StableSort([](const CPrimal& a, const CPrimal& b) { return a.m_name < b.m_name; });
}

bool CPrPeriod::operator<(const CPrPeriod& other) const
{
    if (m_nPeriodId != other.m_nPeriodId)
        return m_nPeriodId < other.m_nPeriodId;
    return m_nCaseId < other.m_nCaseId;
}
