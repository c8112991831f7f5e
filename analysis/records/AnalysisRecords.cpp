/*
 * Orders and stores the records of an analysis. Solve entries are appended in call order, while
 * basket values go through a binary search that keeps them sorted and turns repeats away. That
 * search holds only while IsLess and IsEqual judge the same three key fields.
 */
#include "analysis/records/AnalysisRecords.h"

#include <algorithm>

namespace
{
int Sign(int compare)
{
    return compare < 0 ? -1 : compare > 0 ? 1 : 0;
}
} // namespace

int CompareAnalysisObj(const CAnalysisObj& a, const CAnalysisObj& b)
{
    return Sign(a.m_strName.Compare(b.m_strName));
}

int CompareAnalysisInfos(const CAnalysisInfo& a, const CAnalysisInfo& b)
{
    // Comparing instead of subtracting keeps ids that lie far apart from overflowing.
    return a.m_nAnalysisID < b.m_nAnalysisID ? -1 : a.m_nAnalysisID == b.m_nAnalysisID ? 0 : 1;
}

CAnalysisObj& CAnalysisInfo::AddVariable(const CString& name, int id, double activity)
{
    auto entry = std::make_unique<CAnalysisObj>(name);
    entry->m_nID = id;
    entry->m_dActivity = activity;
    m_arrVariables.push_back(std::move(entry));
    // The entry lives on the heap, so this reference survives later growth of the vector; repeated
    // names are not checked.
    return *m_arrVariables.back();
}

CAnalysisObj& CAnalysisInfo::AddDisplay(const CString& name, int id, double activity)
{
    auto entry = std::make_unique<CAnalysisObj>(name);
    entry->m_nID = id;
    entry->m_dActivity = activity;
    m_arrDisplays.push_back(std::move(entry));
    return *m_arrDisplays.back();
}

BOOL CFeedstockBasketInfo::IsEqual(const CFeedstockBasketInfo& other) const
{
    return m_nSolutionID == other.m_nSolutionID && m_strSolve.Compare(other.m_strSolve) == 0 &&
                   m_strFeedstock.Compare(other.m_strFeedstock) == 0
               ? TRUE
               : FALSE;
}

BOOL CFeedstockBasketInfo::IsLess(const CFeedstockBasketInfo& other) const
{
    if (m_nSolutionID != other.m_nSolutionID)
        return m_nSolutionID < other.m_nSolutionID ? TRUE : FALSE;
    // Solve labels decide only within one solution: "!Base" sorts before "Min Feeds" because '!'
    // precedes 'M'.
    if (const int c = m_strSolve.Compare(other.m_strSolve); c != 0)
        return c < 0 ? TRUE : FALSE;
    return m_strFeedstock.Compare(other.m_strFeedstock) < 0 ? TRUE : FALSE;
}

int CompareFeedstockBasketInfo(const CFeedstockBasketInfo& a, const CFeedstockBasketInfo& b)
{
    return a.IsLess(b) ? -1 : a.IsEqual(b) ? 0 : 1;
}

int CFeedstockBasketInfoDataBlock::AddBasketInfo(const CString& solve, const CString& feedstock, double value,
                                                 double objective)
{
    // The key takes the block's current solution id, so that id must be set before adding.
    const CFeedstockBasketInfo key(m_nSolutionID, solve, feedstock);
    const auto at = std::lower_bound(m_arrInfo.begin(), m_arrInfo.end(), key,
                                     [](const std::unique_ptr<CFeedstockBasketInfo>& e, const CFeedstockBasketInfo& k)
                                     { return e->IsLess(k) != FALSE; });
    // The search gives the first entry not less than the key, so a duplicate can only sit here.
    if (at != m_arrInfo.end() && (*at)->IsEqual(key))
        return -1;
    auto info = std::make_unique<CFeedstockBasketInfo>(key);
    info->m_nCaseID = m_nCaseID;
    info->m_strDescription = m_strDescription;
    info->m_strCaseDescription = m_strCaseDescription;
    info->m_dValue = value;
    info->m_dObjective = objective;
    m_arrInfo.insert(at, std::move(info));
    return 0;
}
