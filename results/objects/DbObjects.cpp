/*
 * Stores a solved run in the result tables, walking the result tree from the solution down to
 * single rows, and holds the name look-ups that walk relies on. CDbSolution::WriteToDatabase
 * drives it: the solution row and the tables first, then the front case, then the primal rows and
 * columns, and the collected data last. CDbCase::Write stores its own row, then its markets,
 * modes, nodes, periods, recursion log and settings. A typical writer opens a record with
 * StartRow, sets columns in one && chain and ends with Store, so the first refused value leaves
 * the record unstored. All of them reach the tables through the shared m_pExport. Period lists and
 * primal rows are freed once stored, so later steps must not read them.
 */
#include "results/objects/DbObjects.h"

#include "cases/AssembledCase.h"

#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/ResultsSchema.h"
#include "results/schema/ResultTables.h"
#include "model/settings/SecretSettings.h"
#include "model/settings/SettingItem.h"
#include "platform/afx/Exception.h"
#include "platform/os/MemoryArena.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <functional>
#include <string_view>

// The sign is dropped first, so both infinities count. The second test catches values just under
// 1e30: the single-precision 1e30 is about 1.000000015e30, and the 1e23 margin around it reaches
// down to roughly 1e30 minus 8.5e22.
bool IsUnsetResultValue(double value)
{
    const double a = std::fabs(value);
    return a >= 1e30 || std::fabs(a - static_cast<double>(static_cast<float>(1e30))) < 1e23;
}

// Narrower than IsUnsetResultValue, because only 1e30 itself and values rounding to the same
// single count. 1e31 gives 0 here, yet it is unset there.
int CDbObject::IsInfinite(double x)
{
    constexpr float kUnsetSingle = static_cast<float>(1e30);
    if (x == 1e30)
        return 1;
    if (x == -1e30)
        return -1;
    // Catches a 1e30 that was once kept as a float: widened back to double it no longer equals
    // 1e30, but rounded again it equals kUnsetSingle.
    const float rounded = static_cast<float>(x);
    if (rounded == kUnsetSingle)
        return 1;
    if (rounded == -kUnsetSingle)
        return -1;
    return 0;
}

// ---------------------------------------------------------------------------
// Row helpers

COpenResultsTable* CDbObject::StartRow(const char* pszTable)
{
    // Without an export object there is no table to reach. The writers test the null and answer
    // FALSE, which also keeps them from the setters below, where m_pExport is used unchecked.
    if (!m_pExport)
        return nullptr;
    COpenResultsTable* t = m_pExport->Tables().OpenModelTable(pszTable, m_pExport->m_pMainModel);
    if (!t || !m_pExport->Tables().CAddNewRecord(t))
        return nullptr;
    return t;
}

// Begins no record, unlike StartRow, so the caller has to begin each row itself.
COpenResultsTable* CDbObject::OpenRowTable(const char* pszTable)
{
    return m_pExport ? m_pExport->Tables().OpenModelTable(pszTable, m_pExport->m_pMainModel) : nullptr;
}

BOOL CDbObject::SetLong(COpenResultsTable* t, const char* col, long v)
{
    return m_pExport->Tables().CSetIntegerValue(t, col, v);
}

// The value is narrowed to 16 bits, so callers must stay within -32768 to 32767; 40000 would be
// stored as -25536.
BOOL CDbObject::SetShort(COpenResultsTable* t, const char* col, int v)
{
    return m_pExport->Tables().CSetShortIntegerValue(t, col, static_cast<short>(v));
}

BOOL CDbObject::SetDouble(COpenResultsTable* t, const char* col, double v)
{
    return m_pExport->Tables().CSetDoubleValue(t, col, v);
}

BOOL CDbObject::SetFinite(COpenResultsTable* t, const char* col, double v)
{
    // An unset value answers TRUE without touching the column, so the caller's && chain goes on
    // and the row is still stored.
    return IsUnsetResultValue(v) ? TRUE : m_pExport->Tables().CSetDoubleValue(t, col, v);
}

BOOL CDbObject::SetText(COpenResultsTable* t, const char* col, const CString& v, int nMax)
{
    // An nMax of 0, the default, means no cut; a positive one keeps that many leading characters.
    return m_pExport->Tables().CSetTextValue(t, col, nMax > 0 ? v.Left(nMax) : v);
}

BOOL CDbObject::SetDate(COpenResultsTable* t, const char* col, double oleDate)
{
    return m_pExport->Tables().CSetDateTimeValue(t, col, oleDate);
}

BOOL CDbObject::Store(COpenResultsTable* t)
{
    return m_pExport->Tables().CUpdateRecord(t);
}

// m_at stays null without an export object or when ColumnPlaces answers null, and each setter then
// goes by column name. Only the pointer to the name list is kept, so the list must outlive the row
// object.
CDbObject::CPlacedRow::CPlacedRow(CDbObject& owner, COpenResultsTable* t, const char* const* names, std::size_t count)
    : m_owner(owner), m_pTable(t), m_names(names),
      m_at(owner.m_pExport ? owner.m_pExport->Tables().ColumnPlaces(t, names, count) : nullptr)
{
}

// c is an index into the name list given to the constructor, not a table column number; m_at turns
// it into the table's place. A negative place means the table lacks the column, and the set by
// name takes over.
BOOL CDbObject::CPlacedRow::Long(int c, long v)
{
    return m_at && m_at[c] >= 0 ? m_owner.m_pExport->Tables().CSetIntegerValueAt(m_pTable, m_at[c], v)
                                : m_owner.SetLong(m_pTable, m_names[c], v);
}

BOOL CDbObject::CPlacedRow::Short(int c, int v)
{
    return m_at && m_at[c] >= 0
               ? m_owner.m_pExport->Tables().CSetShortIntegerValueAt(m_pTable, m_at[c], static_cast<short>(v))
               : m_owner.SetShort(m_pTable, m_names[c], v);
}

BOOL CDbObject::CPlacedRow::Double(int c, double v)
{
    return m_at && m_at[c] >= 0 ? m_owner.m_pExport->Tables().CSetDoubleValueAt(m_pTable, m_at[c], v)
                                : m_owner.SetDouble(m_pTable, m_names[c], v);
}

// Shares the rule of SetFinite: an unset value is skipped and reported as success.
BOOL CDbObject::CPlacedRow::Finite(int c, double v)
{
    return IsUnsetResultValue(v) ? TRUE : Double(c, v);
}

// The cut to nMax has to be made on both paths, since SetText applies it only when the column is
// set by name.
BOOL CDbObject::CPlacedRow::Text(int c, const CString& v, int nMax)
{
    if (!m_at || m_at[c] < 0)
        return m_owner.SetText(m_pTable, m_names[c], v, nMax);
    return m_owner.m_pExport->Tables().CSetTextValueAt(m_pTable, m_at[c], nMax > 0 ? v.Left(nMax) : v);
}

// Opens a record and fills its five key columns, then hands it back still open: the caller adds
// its own values and must call Store. Null means that no record could be begun or that a key was
// refused.
COpenResultsTable* CDbDataObject::StartPeriodRow(const char* pszTable, long nSolutionId, long nCaseId, long nPeriodId,
                                                 const char* pszOwnerColumn, const char* pszIdColumn)
{
    static const char* const kKeys[] = {"SolutionID", "CaseID", "PeriodID"};
    COpenResultsTable* t = StartRow(pszTable);
    if (!t)
        return nullptr;
    // The three keys shared by the period tables are set by place. The owner and id columns differ
    // from table to table, so they are set by the names passed in.
    CPlacedRow row(*this, t, kKeys);
    if (!row.Long(0, nSolutionId) || !row.Long(1, nCaseId) || !row.Long(2, nPeriodId) ||
        !SetLong(t, pszOwnerColumn, m_nOwnerId) || !SetLong(t, pszIdColumn, m_nId))
        return nullptr;
    return t;
}

// ---------------------------------------------------------------------------
// Primal results

CDbPrimalPeriod* CDbPrimalNode::FindPeriod(const CString& strName) const
{
    for (const auto& p : m_periods)
        if (p->m_strName == strName)
            return p.get();
    return nullptr;
}

// No check for an existing name is made: a second period of the same name would be kept but never
// found by FindPeriod. The returned pointer stays valid as the vector grows, because the vector
// holds owning pointers rather than the periods themselves.
CDbPrimalPeriod* CDbPrimalNode::AddPeriod(const CString& strName, long nId)
{
    auto p = std::make_unique<CDbPrimalPeriod>();
    p->m_strName = strName;
    p->m_nId = nId;
    m_periods.push_back(std::move(p));
    return m_periods.back().get();
}

void CDbPrimalNode::ReleaseRowsAndColumns()
{
    for (const auto& period : m_periods)
    {
        // The name indexes hold positions in the lists emptied below, so they go first; a stale
        // index would point past the end of an empty list.
        period->ResetIndex();
        // Swapping with an empty temporary gives the memory back, which clear() need not do. The
        // active columns are plain pointers, so they are dropped before the lists that own the
        // records.
        std::vector<CDbPrimal*>().swap(period->m_activeColumns);
        std::vector<std::unique_ptr<CDbPrimal>>().swap(period->m_rows);
        std::vector<std::unique_ptr<CDbPrimal>>().swap(period->m_columns);
    }
}

// Maps a name to its record through an index built on the first look-up. The index stores
// positions, so whoever sorts, replaces or shortens the list must reset it first, or a look-up
// reads the wrong record.
CDbPrimal* CPrimalNameIndex::Find(const std::vector<std::unique_ptr<CDbPrimal>>& list, const CString& strName)
{
    if (list.empty())
        return nullptr;
    // The index is given this callback to read the name at a position, so names are compared
    // against the list itself at each look-up.
    const auto nameAt = [&](uint32_t at) -> std::string_view { return list[at]->m_strBaseName.str(); };
    if (m_index.Empty())
    {
        m_index.Reserve(list.size());
        // The first of equal names wins, as a search in file order finds it.
        for (size_t i = 0; i < list.size(); ++i)
            m_index.Add(list[i]->m_strBaseName.str(), static_cast<uint32_t>(i), nameAt);
    }
    const uint32_t at = m_index.Find(strName.str(), nameAt);
    return at == CNameIndex::npos ? nullptr : list[at].get();
}

// Sorts by name in byte order, with equal names left in their earlier order. Most comparisons can
// be settled on one integer per name, without following the pointers to the strings. Positions
// change, so a name index built earlier over the list no longer fits.
void SortPrimalsByName(std::vector<std::unique_ptr<CDbPrimal>>& list)
{
    struct Key
    {
        uint64_t prefix; // the first eight bytes, the first in the highest
        uint32_t at;
        bool longer; // more than eight bytes before a NUL
    };
    std::vector<Key> keys(list.size());
    for (size_t i = 0; i < list.size(); ++i)
    {
        const char* name = list[i]->m_strBaseName.GetString();
        // Looking at nine bytes at most is enough to tell whether a name goes beyond the eight
        // that the prefix can hold.
        const size_t length = strnlen(name, 9);
        uint64_t prefix = 0;
        // The first byte ends up highest, so comparing two integers orders names as comparing
        // their bytes would. "AB" becomes 0x4142000000000000. Missing bytes count as zero, which
        // puts "AB" before "ABC".
        for (size_t k = 0; k < 8; ++k)
            prefix = (prefix << 8) | (k < length ? static_cast<unsigned char>(name[k]) : 0u);
        keys[i] = {prefix, static_cast<uint32_t>(i), length > 8};
    }
    std::sort(keys.begin(), keys.end(),
              [&](const Key& a, const Key& b)
              {
                  if (a.prefix != b.prefix)
                      return a.prefix < b.prefix;
                  // With equal prefixes, two names of at most eight bytes are the same name, so
                  // the full comparison is needed only when one is longer. "ABCDEFGH" and
                  // "ABCDEFGHI" share a prefix, and this step puts the shorter first.
                  if (a.longer || b.longer)
                      if (const int c = list[a.at]->m_strBaseName.Compare(list[b.at]->m_strBaseName); c != 0)
                          return c < 0;
                  // std::sort is not stable, so the old position decides between equal names.
                  // CPrimalNameIndex::Find depends on this order, as it answers the first of them.
                  return a.at < b.at;
              });
    // The records are moved only after the sort, since the comparison reads names through list;
    // each entry of list is null once it has been moved from.
    std::vector<std::unique_ptr<CDbPrimal>> sorted;
    sorted.reserve(list.size());
    for (const Key& k : keys)
        sorted.push_back(std::move(list[k.at]));
    list.swap(sorted);
}

// Although const, the first call fills the row index; later calls reuse it until ResetIndex.
CDbPrimal* CDbPrimalPeriod::FindRow(const CString& strName) const
{
    return m_rowIndex.Find(m_rows, strName);
}

CDbPrimal* CDbPrimalPeriod::FindColumn(const CString& strName) const
{
    return m_columnIndex.Find(m_columns, strName);
}

// Stores this node's rows and columns for each period, along with the matching report rows and the
// three marginal-value KPIs. It must run after the tree has its node and period ids, and before
// ReleaseRowsAndColumns. The first refused row ends it with FALSE.
BOOL CDbPrimalNode::Write(long nSolutionId, const CDbCase& dbCase)
{
    const CString model = m_pExport->MainModelName();
    COpenResultsTable* rows = m_pExport->Tables().OpenTable("PrPrimalRow", model);
    COpenResultsTable* cols = m_pExport->Tables().OpenTable("PrPrimalColumn", model);
    if (!rows || !cols)
        return FALSE;
    const CDbNode* node = dbCase.FindNode(m_strName);
    // A primal node without a counterpart in the case is still stored, under node id -1.
    const long nodeId = node ? node->m_nId : -1;
    // The two tables' columns in the order they are set, the second column
    // of values a row's slack and a column's cost.
    enum Column
    {
        kSolution,
        kCase,
        kPeriod,
        kNode,
        kSequence,
        kName,
        kStatus,
        kActivity,
        kCost,
        kLow,
        kHigh,
        kMarginal,
        kConverted
    };
    // The order must match enum Column, whose values serve as indexes into this list and the next.
    static const char* const kRowColumns[] = {"SolutionID", "CaseID",        "PeriodID",        "NodeID", "SequenceID",
                                              "RowName",    "Status",        "Activity",        "Slack",  "LoRHS",
                                              "HiRHS",      "MarginalValue", "VWBasisConverted"};
    // One name shorter than the row list: kConverted has no place here and may be set only on
    // rows.
    static const char* const kColumnColumns[] = {"SolutionID", "CaseID",     "PeriodID", "NodeID",
                                                 "SequenceID", "ColumnName", "Status",   "Activity",
                                                 "Cost",       "LoBound",    "HiBound",  "MarginalValue"};
    // Each table's rows built whole.
    CWholeRows rowRows(m_pExport->Tables(), rows, kRowColumns);
    CWholeRows colRows(m_pExport->Tables(), cols, kColumnColumns);
    // The largest absolute marginal values: overall, of rows, of columns.
    double maxAll = 0;
    double maxRow = 0;
    double maxColumn = 0;
    for (const auto& period : m_periods)
    {
        // Matched by name. A primal period unknown to the case is stored under period id -999, and
        // gets neither report rows nor KPI values.
        CDbPeriod* casePeriod = dbCase.FindPeriod(period->m_strName);
        const long periodId = casePeriod ? casePeriod->m_nId : -999;
        // A row's or a column's values up to its marginal value, begun whole.
        const auto common = [&](CWholeRows& into, const auto& item)
        {
            // m_values holds activity, slack or cost, low bound, high bound and marginal value, in
            // that order. An unset bound is skipped and its column left without a value, while the
            // other three are stored as they are.
            return into.Begin() && into.Long(kSolution, nSolutionId) && into.Long(kCase, dbCase.m_nId) &&
                   into.Long(kPeriod, periodId) && into.Long(kNode, nodeId) && into.Long(kSequence, item.m_nSequence) &&
                   into.Text(kName, item.m_strReportedName, 128) && into.Text(kStatus, item.m_strStatus) &&
                   into.Double(kActivity, item.m_values[0]) && into.Double(kCost, item.m_values[1]) &&
                   (IsUnsetResultValue(item.m_values[2]) || into.Double(kLow, item.m_values[2])) &&
                   (IsUnsetResultValue(item.m_values[3]) || into.Double(kHigh, item.m_values[3])) &&
                   into.Double(kMarginal, item.m_values[4]);
        };
        // Starts the maxima afresh, so each KPI value covers one period and not the whole run.
        if (casePeriod)
            maxAll = maxRow = maxColumn = 0;
        for (const auto& r : period->m_rows)
        {
            if (casePeriod)
            {
                // Absolute values are compared, so the sign is lost: rows at -4 and 2 with a
                // column at 3 give 4 overall, 4 for rows and 3 for columns.
                maxAll = std::max(maxAll, std::fabs(r->m_values[4]));
                maxRow = std::max(maxRow, std::fabs(r->m_values[4]));
            }
            // Any m_bConverted other than 1 is stored as 0.
            if (!common(rowRows, *r) || !rowRows.Short(kConverted, r->m_bConverted == 1 ? 1 : 0) || !rowRows.End())
                return FALSE;
        }
        // A second pass, so all of the period's primal rows are handed over before its first
        // PrReportRow record is begun.
        if (casePeriod)
            for (const auto& r : period->m_rows)
                if (!casePeriod->WriteReportRows(nSolutionId, dbCase.m_nId, nodeId, *r))
                    return FALSE;
        for (const auto& c : period->m_columns)
        {
            if (casePeriod)
            {
                maxAll = std::max(maxAll, std::fabs(c->m_values[4]));
                maxColumn = std::max(maxColumn, std::fabs(c->m_values[4]));
            }
            if (!common(colRows, *c) || !colRows.End())
                return FALSE;
        }
        if (casePeriod)
        {
            const std::pair<long, double> indicators[] = {
                {m_nMargValKpiId, maxAll}, {m_nDjKpiId, maxColumn}, {m_nPiKpiId, maxRow}};
            for (const auto& [kpi, value] : indicators)
            {
                // A negative id means that the KPI is not defined, so no value is stored for it.
                if (kpi < 0)
                    continue;
                CDbKpiValue v(kpi, nodeId, m_pExport);
                v.m_dValue = value;
                v.m_dSecondValue = 0;
                // The result is not looked at: a refused KPI value does not end the write, unlike
                // a refused row or column.
                v.Write(nSolutionId, dbCase.m_nId, periodId);
            }
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Case level

BOOL CDbNode::WriteToDatabase(long nSolutionId, const CDbCase& dbCase, bool bFirstCase)
{
    // PrNode has no case column, so its row belongs to the whole solution; writing it for later
    // cases would repeat it.
    if (bFirstCase)
    {
        COpenResultsTable* t = StartRow("PrNode");
        if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "NodeID", m_nId) ||
            !SetShort(t, "VWBasisID", m_nVWBasis) || !SetShort(t, "DummyFlag", m_bDummy) || !Store(t))
            return FALSE;
    }
    if (m_pExport)
        m_pExport->LogExport("Write depot data to database\n");
    // Null entries are skipped. Results of depots and models are not passed on, so after its own
    // row the node answers TRUE.
    for (CDbDepot* d : m_depots)
        if (d)
            d->Write(nSolutionId, dbCase.m_nId, bFirstCase);
    if (m_pExport)
        m_pExport->LogExport("Write model data to database\n");
    for (CDbModel* m : m_models)
        if (m)
            m->WriteToDatabase(nSolutionId, dbCase, bFirstCase);
    return TRUE;
}

// The argument is matched against the model's tag, not against its m_strModelName.
CDbModel* CDbNode::FindModel(const CString& strName) const
{
    for (CDbModel* m : m_models)
        if (m && m->m_strTag == strName)
            return m;
    return nullptr;
}

CDbDepot* CDbNode::FindDepot(const CString& strName) const
{
    for (CDbDepot* d : m_depots)
        if (d && d->m_strTag == strName)
            return d;
    return nullptr;
}

// The main model's node is the one with an empty name, and it must also hold a model with an empty
// tag; an empty name alone is not enough.
bool CDbNode::IsGlobalNode() const
{
    return m_strName.IsEmpty() && FindModel(m_strName) != nullptr;
}

// A depot node is recognised by holding a depot tagged with the node's own name.
bool CDbNode::IsDepotNode() const
{
    return FindDepot(m_strName) != nullptr;
}

BOOL CDbMarket::Write(long nSolutionId, long nCaseId)
{
    COpenResultsTable* t = StartRow("PrMarket");
    // && stops at the first refusal, so Store is reached only when each column was accepted. A
    // null record gives FALSE at once.
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "MarketID", m_nId) && SetText(t, "Tag", m_strTag) &&
           SetText(t, "Description", m_strDescription, 20) && SetShort(t, "DummyFlag", m_bDummy) && Store(t);
}

BOOL CDbMode::Write(long nSolutionId, long nCaseId)
{
    COpenResultsTable* t = StartRow("PrMode");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) && SetLong(t, "ModeID", m_nId) &&
           SetText(t, "Tag", m_strTag) && SetText(t, "Description", m_strDescription, 20) &&
           SetShort(t, "DummyFlag", m_bDummy) && Store(t);
}

// Adding 1000 or 100 and then dropping the first digit pads with zeros: case 7 and period 3 give
// "1007" and "103", hence "007-03". The digits are unambiguous for cases 0 to 999 and periods 0 to
// 99.
CString MakeRWCasePeriod(long nCaseId, long nPeriodId)
{
    CString casePart;
    casePart.Format("%ld", nCaseId + 1000);
    CString periodPart;
    if (nPeriodId >= 0)
        periodPart.Format("%ld", nPeriodId + 100);
    else
        periodPart.Format("%ld", -nPeriodId);
    return casePart.Mid(1) + "-" + periodPart.Mid(1);
}

// The period's own row decides the result; once it is stored the answer is TRUE, whatever happens
// to the rows below it. With bReleaseRows the period's lists are empty afterwards.
BOOL CDbPeriod::Write(long nSolutionId, long nCaseId, bool bReleaseRows)
{
    COpenResultsTable* t = StartRow("PrPeriod");
    if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "CaseID", nCaseId) ||
        !SetLong(t, "PeriodID", m_nId) || !SetText(t, "Tag", m_strTag) ||
        !SetText(t, "Description", m_strDescription, 20) || !SetDouble(t, "Days", m_dDays) ||
        !SetDate(t, "StartDateTime", m_dStart) || !SetDate(t, "StopDateTime", m_dStop) ||
        !SetDouble(t, "PresentValueFactor", m_dPresentValueFactor) || !SetShort(t, "RecurseFlag", m_bRecurse) ||
        !SetShort(t, "MIPFlag", m_bMip) || !SetShort(t, "ReportFlag", m_bReport) ||
        !SetText(t, "RWCasePeriod", MakeRWCasePeriod(nCaseId, m_nId)) || !Store(t))
        return FALSE;
    WriteRows(nSolutionId, nCaseId, m_nModelType, bReleaseRows);
    return TRUE;
}

CDbPenalty* CDbPeriod::AddPenalty(std::unique_ptr<CDbPenalty> penalty)
{
    // The total is updated before the move, because penalty is null after it.
    m_dPenaltyTotal += penalty->m_dActivity;
    return m_penalties.Add(std::move(penalty));
}

// Stores the period's lists one after another. A list is released right after its last use, so
// anything that reads its elements, nested records included, must come before its done(). With
// bReleaseRows false the tree is left intact for further use.
void CDbPeriod::WriteRows(long sol, long cs, long nModelType, bool bReleaseRows)
{
    const long per = m_nId;
    auto each = [](const auto& array, auto&& write)
    {
        for (auto* p : array)
            if (p)
                write(*p);
    };
    // A list whose rows (and its elements' own rows) are all stored. The
    // tree's blocks go back to the system as they empty; the free pages of
    // blocks still partly held go back here, while the rest of the case is
    // written.
    auto done = [&](auto&... arrays)
    {
        // Skips the release when the rows are to be kept, or when all the lists given are empty,
        // so periods with many empty lists do not ask for free pages again and again.
        if (!bReleaseRows || (arrays.IsEmpty() && ...))
            return;
        (arrays.Release(), ...);
        MemoryArenas::ReleaseFreePages();
    };
    // The five kinds of group transaction share one record type, and the kind tells Write which of
    // them it is storing. The list is released here, so callers need no done() of their own.
    auto group = [&](CDbArray<CDbGroupTransaction>& array, int kind)
    {
        each(array, [&](CDbGroupTransaction& r) { r.Write(sol, cs, per, kind); });
        done(array);
    };
    // Unlike group, this does not release the list: the blender limits are walked a second time
    // below for their blend quantities.
    auto limits = [&](const CDbArray<CDbCapacityLimit>& array, int kind)
    { each(array, [&](CDbCapacityLimit& r) { r.Write(sol, cs, per, kind); }); };
    each(m_purchases, [&](CDbTransaction& r) { r.Write(sol, cs, per); });
    done(m_purchases);
    group(m_groupPurchases, CDbGroupTransaction::KIND_PURCHASE);
    group(m_groupUtilityPurchases, CDbGroupTransaction::KIND_UTILITY_PURCHASE);
    each(m_sales, [&](CDbSale& r) { r.Write(sol, cs, per); });
    done(m_sales);
    group(m_groupSales, CDbGroupTransaction::KIND_SALE);
    group(m_groupUtilitySales, CDbGroupTransaction::KIND_UTILITY_SALE);
    each(m_transfers, [&](CDbTransfer& r) { r.Write(sol, cs, per); });
    done(m_transfers);
    each(m_localCostPrices, [&](CDbLocalCostPrice& r) { r.Write(sol, cs, per); });
    done(m_localCostPrices);
    // The flag tells material balances (true) from the utility balances (false) at the end, which
    // use the same record type.
    each(m_materialBalances, [&](CDbMaterialBalance& r) { r.Write(sol, cs, per, true); });
    done(m_materialBalances);
    each(m_inventories, [&](CDbInventory& r) { r.Write(sol, cs, per); });
    done(m_inventories);
    group(m_groupInventories, CDbGroupTransaction::KIND_INVENTORY);
    each(m_groupInventoryQuantities, [&](CDbGroupInventoryQuantity& r) { r.Write(sol, cs, per); });
    done(m_groupInventoryQuantities);
    // No row is written for the group period itself; its owner id and id go into the rows of its
    // members.
    each(m_groupMembers, [&](CDbGroupPeriod& g)
         { each(g.m_members, [&](CDbGroupMember& m) { m.Write(sol, cs, per, g.m_nOwnerId, g.m_nId); }); });
    done(m_groupMembers);
    each(m_utilityPurchases, [&](CDbUtilityTransaction& r) { r.Write(sol, cs, per, false); });
    done(m_utilityPurchases);
    each(m_utilitySales, [&](CDbUtilityTransaction& r) { r.Write(sol, cs, per, true); });
    done(m_utilitySales);
    limits(m_processCapacityLimits, CDbCapacityLimit::KIND_PROCESS_CAPACITY);
    done(m_processCapacityLimits);
    limits(m_capacityLimits, CDbCapacityLimit::KIND_CAPACITY);
    done(m_capacityLimits);
    limits(m_blenderCapacityLimits, CDbCapacityLimit::KIND_BLENDER_CAPACITY);
    // Each quantity is tied to its capacity through the limit's id, so this pass needs the limits
    // still in place.
    each(m_blenderCapacityLimits, [&](CDbCapacityLimit& l)
         { each(l.m_blendQuantities, [&](CDbBlenderBlendQuantity& q) { q.Write(sol, cs, per, l.m_nId); }); });
    done(m_blenderCapacityLimits);
    limits(m_pumpCapacityLimits, CDbCapacityLimit::KIND_PUMP_CAPACITY);
    done(m_pumpCapacityLimits);
    each(m_blendQualities, [&](CDbBlendQuality& r) { r.Write(sol, cs, per); });
    each(m_blendQualities,
         [&](CDbBlendQuality& q)
         {
             // Where the quality's id is a stream offset id, the 10000 is taken off for the
             // interaction rows: 10023 is stored as 23. Other ids pass unchanged.
             const long blend = IsStreamOffsetId(m_pExport, q.m_nId) ? q.m_nId - 10000 : q.m_nId;
             each(q.m_bonusInteractions,
                  [&](CDbBonusInteraction& b) { b.Write(sol, cs, per, q.m_nOwnerId, blend, q.m_nQualityID); });
         });
    done(m_blendQualities);
    each(m_streamQualities, [&](CDbStreamQuality& r) { r.Write(sol, cs, per); });
    done(m_streamQualities);
    each(m_groupQualities, [&](CDbGroupQuality& r) { r.Write(sol, cs, per); });
    done(m_groupQualities);
    each(m_blendQuantities, [&](CDbBlendQuantity& r) { r.Write(sol, cs, per); });
    // The recipes belong to the quantity records and take their id, so they are stored before the
    // quantities are released.
    each(m_blendQuantities,
         [&](CDbBlendQuantity& q) { each(q.m_recipes, [&](CDbBlendRecipe& r) { r.Write(sol, cs, per, q.m_nId); }); });
    done(m_blendQuantities);
    // The three single-unit lists are written alike, with the flag false; the group operations
    // follow with it true.
    for (const CDbArray<CDbUnitOp>* ops : {&m_unitOpsMaterial, &m_unitOpsCapacity, &m_unitOpsUtility})
        each(*ops, [&](CDbUnitOp& r) { r.Write(sol, cs, per, false); });
    each(m_groupUnitOps, [&](CDbUnitOp& r) { r.Write(sol, cs, per, true); });
    // Cleared before the unit-operation lists are released, so it cannot be left pointing at a
    // freed record.
    if (bReleaseRows)
        m_pCurrentOperation = nullptr;
    done(m_unitOpsMaterial, m_unitOpsCapacity, m_unitOpsUtility, m_groupUnitOps);
    each(m_susceptibilities, [&](CDbSusceptibility& r) { r.Write(sol, cs, per); });
    done(m_susceptibilities);
    each(m_generalRecursions, [&](CDbGeneralRecursion& r) { r.Write(sol, cs, per); });
    done(m_generalRecursions);
    each(m_pRows, [&](CDbPRow& r) { r.Write(sol, cs, per); });
    done(m_pRows);
    each(m_vtws, [&](CDbVTW& r) { r.Write(sol, cs, per, false); });
    done(m_vtws);
    each(m_economicSummary, [&](CDbEcoSum& r) { r.Write(sol, cs, per); });
    done(m_economicSummary);
    each(m_penalties, [&](CDbPenalty& r) { r.Write(sol, cs, per); });
    done(m_penalties);
    each(m_bounds, [&](CDbBound& r) { r.Write(sol, cs, per); });
    done(m_bounds);
    each(m_rwUnitOps, [&](CDbUnitOp& r) { r.WriteReportWriter(sol, cs, per); });
    done(m_rwUnitOps);
    each(m_rwBlendQuantities, [&](CDbBlendQuantity& r) { r.WriteReportWriter(sol, cs, per); });
    done(m_rwBlendQuantities);
    each(m_rwVtws, [&](CDbVTW& r) { r.Write(sol, cs, per, true); });
    done(m_rwVtws);
    each(m_updatedPGuesses, [&](CDbStreamQuality& r) { r.WriteUpdatedPGuess(sol, cs, per); });
    done(m_updatedPGuesses);
    each(m_updatedPDists, [&](CDbTransfer& r) { r.WriteUpdatedPDist(sol, cs, per); });
    done(m_updatedPDists);
    each(m_updatedQualities, [&](CDbStreamQuality& r) { r.WriteUpdatedQuality(sol, cs, per); });
    done(m_updatedQualities);
    // A periodic model's links are stored under the period's name, those of other models under
    // "0".
    const CString linkPeriod = IsPeriodicModelType(nModelType) ? m_strName : CString("0");
    each(m_links,
         [&](CDbLinkData& r)
         {
             // Each stream link gives two records, the current form and the legacy one; utility
             // links below give just the first.
             r.Write(sol, cs, per, true);
             r.WriteLegacyLink(sol, cs, linkPeriod);
         });
    done(m_links);
    each(m_utilityLinks, [&](CDbLinkData& r) { r.Write(sol, cs, per, false); });
    done(m_utilityLinks);
    each(m_kpiValues, [&](CDbKpiValue& r) { r.Write(sol, cs, per); });
    done(m_kpiValues);
    each(m_utilityBalances, [&](CDbMaterialBalance& r) { r.Write(sol, cs, per, false); });
    done(m_utilityBalances);
}

// Stores one PrReportRow record for each definition that matches the row's reported name, so a
// single row may give several. No match is a success; a refused record ends the search with FALSE.
BOOL CDbPeriod::WriteReportRows(long nSolutionId, long nCaseId, long nNodeId, const CDbPrimal& row)
{
    for (const CDbRwUnit* d : m_reportRows)
    {
        if (!d || !d->MatchesReportRow(row.m_strReportedName))
            continue;
        COpenResultsTable* t = StartRow("PrReportRow");
        if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "CaseID", nCaseId) ||
            !SetLong(t, "PeriodID", m_nId) || !SetLong(t, "ModelID", nNodeId) ||
            !SetLong(t, "SequenceID", row.m_nSequence) || !SetText(t, "Description", d->m_strDescription, 20) ||
            !SetShort(t, "ReportOrder", d->m_nReportOrder) || !Store(t))
            return FALSE;
    }
    return TRUE;
}

// A linear scan by exact name; the empty name finds the main model's node.
CDbNode* CDbCase::FindNode(const CString& strName) const
{
    for (const auto& n : m_nodes)
        if (n->m_strName == strName)
            return n.get();
    return nullptr;
}

// A binary search, so m_periods must be sorted by name through SortPeriods first. On an unsorted
// list it can miss a period that is there, and CDbPrimalNode::Write would then store its rows
// under -999.
CDbPeriod* CDbCase::FindPeriod(const CString& strName) const
{
    auto it = std::lower_bound(m_periods.begin(), m_periods.end(), strName,
                               [](const std::unique_ptr<CDbPeriod>& p, const CString& n) { return p->m_strName < n; });
    return it != m_periods.end() && (*it)->m_strName == strName ? it->get() : nullptr;
}

// Names are compared as text, so "10" comes before "2". Periods with the same name keep their
// order.
void CDbCase::SortPeriods()
{
    std::stable_sort(m_periods.begin(), m_periods.end(),
                     [](const std::unique_ptr<CDbPeriod>& a, const std::unique_ptr<CDbPeriod>& b)
                     { return a->m_strName < b->m_strName; });
}

namespace
{
// The status of a case that ended without a solution (aborted before or in
// its solve): it has no objective, and none is stored.
constexpr int kSystemErrorStatus = 8;
} // namespace

// Stores the case row, then everything under it. Only the case row, the settings and the
// multistart rows can turn the result to FALSE; other failures are passed over. With
// bReleasePeriodRows the periods' lists are gone on return.
BOOL CDbCase::Write(long nSolutionId, bool bFirstCase, bool bReleasePeriodRows)
{
    // The case row takes its objective, status and tolerance counts from the front state, so a
    // case without a state, or whose front state has no tolerance entry, is refused before a
    // record is begun.
    if (m_states.empty() || m_states.front()->m_outOfTol.empty())
        return FALSE;
    const CDbSolutionState& first = *m_states.front();
    COpenResultsTable* t = StartRow("PrCase");
    // Continues as one chain through the notes and the last columns: after a refusal the loop does
    // not run and Store is not reached.
    BOOL ok = t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", m_nId) &&
              SetText(t, "Description", m_strDescription, 72) &&
              (first.m_nStatus == kSystemErrorStatus || SetDouble(t, "ObjectiveFunction", first.m_dObjective)) &&
              SetShort(t, "SolutionStatus", first.m_nStatus) && SetShort(t, "Passes", first.m_nPasses) &&
              SetLong(t, "PropOutofTolerance", first.m_outOfTol.front().m_nProperties) &&
              SetLong(t, "DistrOutofTolerance", first.m_outOfTol.front().m_nDistributions) &&
              SetLong(t, "SolveTime", m_nSolveTime) && SetLong(t, "TotalTime", m_nTotalTime) &&
              SetText(t, "Optimizer", m_strOptimizer) && SetText(t, "OptimizerVersion", m_strOptimizerVersion);
    for (int i = 0; ok && i < 20; ++i)
    {
        CString col;
        // The columns count from one: index 0 goes to NOTE01, index 19 to NOTE20.
        col.Format("NOTE%02d", i + 1);
        ok = SetText(t, col, m_notes[i]);
    }
    ok = ok && (m_strModifies.IsEmpty() || SetText(t, "MODIFIES", m_strModifies)) &&
         SetShort(t, "LimitedByMinMax", m_bLimitedByMinMax) && Store(t);
    if (!ok)
        return FALSE;
    CResultsContext& e = *m_pExport;
    const CModelSettingValues& s = e.Settings();
    // Failures below are reported by the access layer and do not stop the case.
    e.LogExport("Write market data to database\n");
    // Markets and modes come before the nodes, and the nodes before the periods.
    for (const auto& m : m_markets)
        m->Write(nSolutionId, m_nId);
    e.LogExport("Write mode data to database\n");
    for (const auto& m : m_modes)
        m->Write(nSolutionId, m_nId);
    e.LogExport("Write node data to database\n");
    for (const auto& n : m_nodes)
        n->WriteToDatabase(nSolutionId, *this, bFirstCase);
    e.LogExport("Write period data to database\n");
    for (const auto& p : m_periods)
        p->Write(nSolutionId, m_nId, bReleasePeriodRows);

    e.LogExport("Write recurion log data to database\n");
    const bool qlav = s.m_UseQlavOn.GetValue() != 0;
    // The front state is left out of the loop. It is written after the others, and only with
    // m_UseQlavOn set.
    for (size_t i = 1; i < m_states.size(); ++i)
        m_states[i]->Write(nSolutionId, m_nId, e.m_nPasses);
    if (qlav)
        m_states.front()->Write(nSolutionId, m_nId, e.m_nPasses);
    auto writeModels = [&](const CDbSolutionState& state)
    {
        // Entry 0 of m_outOfTol holds the state's totals, which CDbSolutionState::Write stores, so
        // the per-model rows begin at entry 1.
        for (size_t k = 1; state.m_outOfTol.size() > 1 && k < state.m_outOfTol.size(); ++k)
            const_cast<CDbSolutionState&>(state).WriteOutOfTol(nSolutionId, m_nId, state.m_outOfTol[k]);
    };
    for (size_t i = 1; i < m_states.size(); ++i)
        writeModels(*m_states[i]);
    if (qlav)
        writeModels(*m_states.front());

    e.LogExport("Write case set data to database\n");
    for (const auto& c : m_caseSets)
        c->Write(nSolutionId);

    // The main model's node is made by the collector; without it (no
    // collector installed) the case is kept and no settings are written.
    const CDbNode* mainNode = FindNode(CString());
    if (!mainNode)
    {
        e.LogExport("No node of the main model: settings not written\n");
        return TRUE;
    }
    e.LogExport("Write setting data to database\n");
    if (!WriteSettings(s, nSolutionId, mainNode->m_nId))
        return FALSE;
    // The starts of the case's multistart, as the run handed them over.
    if (qlav && s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 && s.m_VENK_MS_On.GetValue() != 0 &&
        !WriteMultiStartSolutions(e.m_multiStartObjectives, nSolutionId, mainNode->m_nId))
        return FALSE;
    // Without local models the case is complete here.
    if (!e.m_pLocalModels)
        return TRUE;
    e.LogExport("Write local model data to database\n");
    for (int i = 0; i < e.m_pLocalModels->GetSize(); ++i)
    {
        const CQuorModelFile* local = e.m_pLocalModels->GetAt(i);
        if (!local)
            continue;
        // A local model is tied to its node by model name. One without a node in this case is
        // skipped, as its settings would have no id to go under.
        const CDbNode* node = FindNode(local->m_strModelName);
        if (node && !WriteSettings(e.SettingsOfModel(local), nSolutionId, node->m_nId))
            return FALSE;
    }
    e.LogExport("Done writing local model data to database\n");
    return TRUE;
}

CDbNode* CDbCase::FindNodeById(long nNodeId) const
{
    for (const auto& n : m_nodes)
        if (n->m_nId == nNodeId)
            return n.get();
    return nullptr;
}

// Finds the node by id, then the model tagged with that node's name. Null when there is no such
// node or it holds no such model, as a node with only a depot would.
CDbModel* CDbCase::FindNodeModel(long nNodeId) const
{
    const CDbNode* node = FindNodeById(nNodeId);
    return node ? node->FindModel(node->m_strName) : nullptr;
}

// Gives each period from index m_nMultiPeriod on its 17 summary lines. With m_nMultiPeriod 1 and
// three periods, the last two get 34 records together. A negative value counts as 0, and one
// beyond the last period adds nothing. The index refers to the sorted list, so the periods must be
// in order first.
void CDbCase::CreateEcoSums(long nModelId)
{
    for (size_t i = static_cast<size_t>(std::max(0, m_nMultiPeriod)); i < m_periods.size(); ++i)
    {
        CDbPeriod& p = *m_periods[i];
        for (long type = 1; type <= 17; ++type)
            p.m_economicSummary.Add(std::make_unique<CDbEcoSum>(type, nModelId, m_pExport));
        p.m_economicSummary.Sort();
    }
}

namespace
{
// A text setting's value as PrSetting stores it: a secret (a password, the
// output connection text) masked, trailing blanks dropped.
CString StoredSettingText(const CSettingItem* item)
{
    // Masking comes before any trimming or cutting, so the later steps see only the masked text.
    CString text = MaskedSettingValue(item->GetName(), static_cast<const CSettingStr*>(item)->GetValue());
    text.TrimRight(" ");
    // A text ending in exactly three to five hash signs gets three more: "AB###" becomes
    // "AB######". Trailing blanks had to go first, or they would hide the ending.
    if (text.Right(3) == "###" && text.Right(6) != "######")
        text += "###";
    return text;
}

// The setting's value as PrSetting stores it, the column it goes in
// (TextValue 0, IntegerValue 1, DoubleValue 2, DateValue 3) set; a null
// (and -1) for a setting that stores none.
CDbValue StoredSettingValue(const CSettingItem* item, int& column)
{
    column = -1;
    // A null item takes the default branch through -1, so it stores no value but still has its
    // row.
    switch (item ? item->GetValueType() : -1)
    {
    case SETTING_TYPE_STRING:
    {
        column = 0;
        return CDbValue(StoredSettingText(item).Left(254));
    }
    case SETTING_TYPE_INT:
        column = 1;
        return CDbValue(static_cast<long>(static_cast<const CSettingInt*>(item)->GetValue()));
    case SETTING_TYPE_DOUBLE:
    {
        const double v = static_cast<const CSettingDouble*>(item)->GetValue();
        // 1e30 stands for a setting without a value. The column stays at -1, so the row is stored
        // with its keys alone.
        if (v == 1e30)
            return CDbValue();
        column = 2;
        return CDbValue(v);
    }
    case SETTING_TYPE_DATETIME:
    {
        const COleDateTime& d = static_cast<const CSettingDateTime*>(item)->GetValue();
        // An invalid date or one equal to 0.0 stores no value.
        if (d.GetStatus() != COleDateTime::valid || static_cast<double>(d) == 0.0)
            return CDbValue();
        column = 3;
        return CDbValue::FromDate(static_cast<double>(d));
    }
    default: return CDbValue();
    }
}

// The keys shared by all rows of one StoreSettingRows call.
struct SettingRowKeys
{
    long solution;
    long caseId;
    long model;
};

// The settings' rows, each setting's in the table's column order, handed
// to the writer a few dozen at a time: no row is built value by value
// through the setters. `at` holds the places of SolutionID, CaseID,
// ModelID, SettingTypeID, TextValue, IntegerValue, DoubleValue and DateValue.
BOOL StoreSettingRows(CResultsTableWriter& w, COpenResultsTable* t, const CModelSettingValues& settings,
                      const std::array<int, 8>& at, SettingRowKeys keys)
{
    // Rows are gathered in one flat vector of width times 64 values. The 757 rows of a case make
    // eleven full batches and a last one of 53.
    constexpr std::size_t kRowsAtOnce = 64;
    const std::size_t width = t->m_columns.size();
    std::vector<CDbValue> rows;
    rows.reserve(width * kRowsAtOnce);
    long type = 0;
    for (POSITION pos = settings.m_list.GetHeadPosition(); pos;)
    {
        const CSettingItem* item = settings.m_list.GetNext(pos);
        const std::size_t first = rows.size();
        // Appends one row of empty values, so columns not assigned below stay null. The row
        // pointer is taken after the resize, which could otherwise move the storage under it.
        rows.resize(first + width);
        CDbValue* row = rows.data() + first;
        row[at[0]] = CDbValue(keys.solution);
        row[at[1]] = CDbValue(keys.caseId);
        row[at[2]] = CDbValue(keys.model);
        // The type id is the setting's place in the list, counted from 1, with null items counted
        // too. Inserting or reordering settings therefore changes the ids of those after them.
        row[at[3]] = CDbValue(++type);
        int column = -1;
        CDbValue value = StoredSettingValue(item, column);
        // Places 4 to 7 of `at` are the value columns in the order StoredSettingValue numbers
        // them, so a double, column 2, goes to at[6].
        if (column >= 0)
            row[at[4 + static_cast<std::size_t>(column)]] = std::move(value);
        // The loop counts on CStoreRows leaving rows empty; the next row would otherwise be
        // appended behind those already stored.
        if (rows.size() == width * kRowsAtOnce && !w.CStoreRows(t, rows))
            return FALSE;
    }
    // Hands over the rows of the last, partly filled batch.
    return w.CStoreRows(t, rows);
}
} // namespace

// Stores one set of settings under the given model id. CDbCase::Write calls it for the main model
// and again for each local model with a node. Whole rows are used when all eight columns are
// found, otherwise the setters by name.
BOOL CDbCase::WriteSettings(const CModelSettingValues& settings, long nSolutionId, long nModelId)
{
    // One row for each setting, all of them into the one table opened here.
    CResultsTableWriter& w = m_pExport->Tables();
    COpenResultsTable* t = w.OpenTable("PrSetting", m_pExport->MainModelName());
    if (!t)
        return FALSE;
    // The columns looked up once for the case's 757 rows; a table without
    // one of them is written by name, which names the missing column.
    enum Column
    {
        kSolution,
        kCase,
        kModel,
        kType,
        kText,
        kInteger,
        kDouble,
        kDate
    };
    // The order must follow enum Column and the order StoreSettingRows expects of its places.
    const char* const kNames[] = {"SolutionID", "CaseID",       "ModelID",     "SettingTypeID",
                                  "TextValue",  "IntegerValue", "DoubleValue", "DateValue"};
    std::array<int, 8> at{};
    bool placed = true;
    // The search stops at the first missing column. The places after it keep their 0, which does
    // no harm because `at` is then not used.
    for (std::size_t c = 0; c < at.size(); ++c)
        placed = placed && (at[c] = w.ColumnIndex(t, kNames[c])) >= 0;
    if (placed)
        return StoreSettingRows(w, t, settings, at, {nSolutionId, m_nId, nModelId});
    const auto setLong = [&](Column c, long v) { return SetLong(t, kNames[c], v); };
    int i = 0;
    // i moves on with each item, null ones included, so both paths give a setting the same type
    // id.
    for (POSITION pos = settings.m_list.GetHeadPosition(); pos; ++i)
    {
        const CSettingItem* item = settings.m_list.GetNext(pos);
        if (!w.CAddNewRecord(t) || !setLong(kSolution, nSolutionId) || !setLong(kCase, m_nId) ||
            !setLong(kModel, nModelId) || !setLong(kType, i + 1))
            return FALSE;
        BOOL ok = TRUE;
        switch (item ? item->GetValueType() : -1)
        {
        case SETTING_TYPE_STRING:
        {
            ok = SetText(t, kNames[kText], StoredSettingText(item), 254);
            break;
        }
        case SETTING_TYPE_INT: ok = setLong(kInteger, static_cast<const CSettingInt*>(item)->GetValue()); break;
        case SETTING_TYPE_DOUBLE:
        {
            const double v = static_cast<const CSettingDouble*>(item)->GetValue();
            // A value of 1e30 counts as success without setting the column, matching the null that
            // StoredSettingValue gives.
            ok = v == 1e30 || SetDouble(t, kNames[kDouble], v);
            break;
        }
        case SETTING_TYPE_DATETIME:
        {
            const COleDateTime& d = static_cast<const CSettingDateTime*>(item)->GetValue();
            ok = d.GetStatus() != COleDateTime::valid || SetDate(t, kNames[kDate], static_cast<double>(d));
            break;
        }
        default: break;
        }
        if (!ok || !Store(t))
            return FALSE;
    }
    return TRUE;
}

BOOL CDbCase::WriteMultiStartSolutions(const std::vector<double>& values, long nSolutionId, long nNodeId)
{
    // Opened ahead of the loop so that a table which cannot be opened gives FALSE even when there
    // are no values.
    if (!m_pExport->Tables().OpenTable("PrMSSolutions", m_pExport->MainModelName()))
        return FALSE;
    for (size_t i = 0; i < values.size(); ++i)
    {
        COpenResultsTable* t = StartRow("PrMSSolutions");
        // SolveID is the start's index from 0, unlike the setting type ids, which count from 1.
        if (!t || !SetLong(t, "SolutionID", nSolutionId) || !SetLong(t, "CaseID", m_nId) ||
            !SetLong(t, "NodeID", nNodeId) || !SetLong(t, "SolveID", static_cast<long>(i)) ||
            !SetFinite(t, "ObjFn", values[i]) || !Store(t)) // a start without a solution has no objective
            return FALSE;
    }
    return TRUE;
}

// Stores one line of the recursion log. A state with id 0 is the closing line: it takes the number
// after the last pass, recursion type 1 and no iterations, so after 6 passes it becomes sequence
// 7. Other states use their own id and values.
BOOL CDbSolutionState::Write(long nSolutionId, long nCaseId, long nCurrentPass)
{
    const bool closing = m_nId == 0;
    // A state without tolerance entries is logged with the counts of a default record.
    const CDbOutofTol totals = m_outOfTol.empty() ? CDbOutofTol() : m_outOfTol.front();
    COpenResultsTable* t = StartRow("PrRecursionLog");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "SequenceID", closing ? nCurrentPass + 1 : m_nId) &&
           (m_nStatus == kSystemErrorStatus || SetDouble(t, "ObjectiveFunction", m_dObjective)) &&
           SetShort(t, "SolutionStatus", m_nStatus) && SetShort(t, "RecursionTypeID", closing ? 1 : m_nRecursionType) &&
           SetShort(t, "LPIterations", closing ? 0 : m_nPasses) &&
           SetLong(t, "PropOutofTolerance", totals.m_nProperties) &&
           SetLong(t, "DistrOutofTolerance", totals.m_nDistributions) && Store(t);
}

// Stores one model's counts for this state; the caller passes the entries after the first, which
// holds the totals.
BOOL CDbSolutionState::WriteOutOfTol(long nSolutionId, long nCaseId, const CDbOutofTol& entry)
{
    COpenResultsTable* t = StartRow("PrRecursionLogModel");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", nCaseId) &&
           SetLong(t, "ModelID", entry.m_nModelId) && SetLong(t, "SequenceID", m_nId) &&
           SetLong(t, "PropOutofTolerance", entry.m_nProperties) &&
           SetLong(t, "DistrOutofTolerance", entry.m_nDistributions) && Store(t);
}

// Takes the case id from the set itself, not from the case being written. The export object is
// tested up front because the memo setters use it directly.
BOOL CDbCaseSet::Write(long nSolutionId)
{
    if (!m_pExport)
        return FALSE;
    COpenResultsTable* t = StartRow("PrCaseSet");
    return t && SetLong(t, "SolutionID", nSolutionId) && SetLong(t, "CaseID", m_nCaseId) &&
           SetText(t, "Description", m_strDescription, 72) &&
           m_pExport->Tables().CSetMemoValue(t, "SelFormula", m_strSelFormula) &&
           m_pExport->Tables().CSetMemoValue(t, "SelModifiedFormula", m_strSelModifiedFormula) &&
           SetShort(t, "SetParentCase", static_cast<short>(m_nSetParentCase)) &&
           SetShort(t, "Truncated", m_bTruncated) && Store(t);
}

void CDbCaseSet::SetFromAssembledCase(const CAssembledCase* pCase)
{
    // A null case leaves the fields as they were.
    if (!pCase)
        return;
    m_strDescription = pCase->m_strName;
    m_strSelFormula = pCase->m_strText3;
    m_strSelModifiedFormula = pCase->m_strText4;
    m_nSetParentCase = pCase->m_nReserved1;
    // The condition's decision: 1 when it held and the case was truncated.
    m_bTruncated = pCase->m_nReserved3 == 1 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Solution

CDbCase& CDbSolution::FirstCase() const
{
    // Throws rather than answering null, since it returns a reference; callers that may meet an
    // empty solution must test m_cases first.
    if (m_cases.empty())
        AfxThrowInvalidArgException();
    return *m_cases.front();
}

// An exact, unsorted search; the tag must match in full.
bool CDbSolution::IsWeightBasisQuality(const CString& strTag) const
{
    return std::find(m_weightBasisQualities.begin(), m_weightBasisQualities.end(), strTag) !=
           m_weightBasisQualities.end();
}

CDbPrimalNode* CDbSolution::FindPrimalNode(const CString& strName) const
{
    for (const auto& n : m_primalNodes)
        if (n->m_strName == strName)
            return n.get();
    return nullptr;
}

void CDbSolution::PostStatusText(const CString& strText) const
{
    if (m_pExport)
        m_pExport->ReportProgress(strText);
}

// Writes the front case of the solution, and may be called once per case. The solution row and the
// tables come first, then the case, whose node and period ids the primal rows need, and the
// collected data last. FALSE means that a step was refused; what was stored before it is not taken
// back here.
BOOL CDbSolution::WriteToDatabase(bool bFirstCase, bool bScenarioBatch)
{
    CResultsContext& e = *m_pExport;
    const CString model = e.MainModelName();
    const CModelSettingValues& s = e.Settings();
    // When set, the tables' fields have to be defined from here before any record is added;
    // otherwise the tables are used as they stand.
    const bool access = ResultsFileTablesDeclared(s);
    if (s.m_VOLBASIS.GetValue() == 0 && s.m_VolumeConversionSectionOn.GetValue() == 1)
        m_bVolumeConversion = 1;

    if (bFirstCase && !bScenarioBatch && access)
    {
        // PrSolutionID holds exactly the run's solution id: dropped and made anew.
        e.Tables().DeleteTableForRewrite("PrSolutionID");
        COpenResultsTable* t = e.Tables().OpenTable("PrSolutionID", model);
        // A failure in this chain does not stop the write; the solution row below goes ahead
        // regardless.
        if (t && e.Tables().CDefineLongIntegerField(t, "SolutionID") && e.Tables().CEndDefineFields(t) &&
            e.Tables().CAddNewRecord(t) && e.Tables().CSetIntegerValue(t, "SolutionID", m_nId))
            e.Tables().CUpdateRecord(t);
    }

    // The flag lives in the shared write state, so the row is stored once however many cases
    // follow. It is cleared only after Store succeeds, so a failed attempt leaves it set.
    if (e.m_pWriteState->writeSolutionRow)
    {
        COpenResultsTable* t = e.Tables().OpenTable("PrSolution", model);
        if (!t)
            return FALSE;
        // Defining the fields must be finished with CEndDefineFields before CAddNewRecord can
        // begin the row.
        if (access &&
            !(e.Tables().CDefineLongIntegerField(t, "SolutionID") &&
              e.Tables().CDefineTextField(t, "SystemVersion", 20) && e.Tables().CDefineDateField(t, "DateTime") &&
              e.Tables().CDefineTextField(t, "Description", 50) && e.Tables().CDefineLongIntegerField(t, "ModelID") &&
              e.Tables().CDefineTextField(t, "CompanyName", 50) &&
              e.Tables().CDefineTextField(t, "UserName", 255, FALSE) &&
              e.Tables().CDefineTextField(t, "MachineName", 255, FALSE) && e.Tables().CEndDefineFields(t)))
            return FALSE;
        if (!e.Tables().CAddNewRecord(t) || !SetLong(t, "SolutionID", m_nId) ||
            !SetText(t, "SystemVersion", m_strSystemVersion) || !SetDate(t, "DateTime", m_dRunStart) ||
            !SetText(t, "Description", m_strDescription) || !SetLong(t, "ModelID", m_nModelId) ||
            !SetText(t, "CompanyName", m_strCompanyName) || !SetText(t, "UserName", m_strUserName) ||
            !SetText(t, "MachineName", m_strMachineName) || !Store(t))
            return FALSE;
        e.m_pWriteState->writeSolutionRow = false;
    }

    // The tables must exist before the case opens its first record.
    if (access && !CreateResultTables(e))
        return FALSE;
    // The case's period rows and the primal rows are let go as they are
    // stored: the write's later steps read neither, and the next case's
    // solve runs beside them.
    if (m_cases.empty() || !m_cases.front()->Write(m_nId, bFirstCase, true))
        return FALSE;
    for (const auto& n : m_primalNodes)
    {
        // Reads the case's nodes and periods after their row lists were released. That works
        // because the period objects stay, and m_reportRows, which WriteReportRows matches
        // against, is not among the lists WriteRows lets go.
        if (!n->Write(m_nId, *m_cases.front()))
            return FALSE;
        // Done node by node, so the memory of one node's rows is given back before the next node
        // is stored.
        n->ReleaseRowsAndColumns();
    }
    // Without collected data the write is complete; otherwise the result is that of its own Write.
    return !m_pCollected || m_pCollected->Write(*this, bFirstCase);
}
