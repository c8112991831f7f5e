/*
 * Turns rows of three result tables into one CScenarioCaseResult per case and decides scenario
 * conditions from such results. The source object reads a case on first request and keeps it in a
 * map keyed by case number alone, so changing the database or the solution empties that map.
 * EvaluateScenarioCondition works in a fixed order: compile the condition, collect the case
 * numbers its names read, fetch those cases and fill in the names, evaluate, then check that no
 * name was left without a value. An installed source takes the place of the database source in
 * GetScenarioResults.
 */
#include "cases/ResultsDbScenarioResults.h"

#include "appcore/NotAvailable.h"
#include "appcore/ResultsDatabase.h"
#include "appcore/Services.h"
#include "cases/ScenarioExecutionLogic.h"

#include <charconv>
#include <set>

namespace
{
// Text counts as a number only if the whole trimmed string parses: " 12.5 " gives 12.5, while
// "12abc" and an empty string give 0. std::from_chars ignores the locale, so the decimal sign is
// always a point, and it takes no leading plus, so "+5" gives 0 as well.
double ToDouble(const CResultsValue& v)
{
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* n = std::get_if<long long>(&v))
        return static_cast<double>(*n);
    if (const auto* s = std::get_if<CString>(&v))
    {
        CString t = *s;
        t.Trim();
        double d = 0.0;
        const char* b = t.GetString();
        const auto r = std::from_chars(b, b + t.GetLength(), d);
        if (r.ec == std::errc() && r.ptr == b + t.GetLength())
            return d;
    }
    return 0.0;
}

CString ToText(const CResultsValue& v)
{
    if (const auto* s = std::get_if<CString>(&v))
        return *s;
    if (const auto* n = std::get_if<long long>(&v))
    {
        CString t;
        t.Format("%lld", *n);
        return t;
    }
    if (const auto* d = std::get_if<double>(&v))
    {
        CString t;
        t.Format("%.15g", *d);
        return t;
    }
    return CString();
}

// A column that the table lacks, or a row too short to reach it, reads as 0 and raises no error.
double Cell(const CResultsTable& table, const std::vector<CResultsValue>& row, const char* column)
{
    const int i = table.FindColumn(column);
    return i >= 0 && i < static_cast<int>(row.size()) ? ToDouble(row[i]) : 0.0;
}

CString TextCell(const CResultsTable& table, const std::vector<CResultsValue>& row, const char* column)
{
    const int i = table.FindColumn(column);
    return i >= 0 && i < static_cast<int>(row.size()) ? ToText(row[i]) : CString();
}

// Rows restricted to the case even when the database ignored the query's case.
bool RowIsCase(const CResultsTable& table, const std::vector<CResultsValue>& row, int nCase)
{
    const int i = table.FindColumn("CaseID");
    return i < 0 || i >= static_cast<int>(row.size()) || ToDouble(row[i]) == nCase;
}

// Finds the period by exact name or appends it, so periods keep the order in which the rows first
// mention them. That order matters: a condition name without a period reads the first one.
CScenarioPeriodResult& Period(CScenarioNodeResult& node, const CString& name)
{
    for (CScenarioPeriodResult& p : node.m_periods)
        if (p.m_strName == name)
            return p;
    node.m_periods.emplace_back();
    node.m_periods.back().m_strName = name;
    return node.m_periods.back();
}

IScenarioResults* g_pInstalled = nullptr;
} // namespace

CResultsDbScenarioResults::CResultsDbScenarioResults(IResultsDatabase* pDb, const CString& strDatabase)
    : m_pDb(pDb), m_strDatabase(strDatabase)
{
}

void CResultsDbScenarioResults::SetDatabase(const CString& strDatabase)
{
    m_strDatabase = strDatabase;
    Reset();
}

void CResultsDbScenarioResults::SetSolutionId(long long nSolutionId)
{
    m_nSolutionId = nSolutionId;
    Reset();
}

void CResultsDbScenarioResults::Reset()
{
    // Pointers handed out by FindCaseResult point into this map and dangle from here on.
    m_cache.clear();
    m_strError.Empty();
}

IResultsDatabase& CResultsDbScenarioResults::Db() const
{
    return m_pDb ? *m_pDb : Services::Get().resultsDb();
}

// Failed reads are not cached, so the next request for the case goes to the database again. The
// returned pointer stays valid while further cases are added, since std::map does not move its
// elements. The error text is cleared first, so it describes the latest call and not an earlier
// one.
const CScenarioCaseResult* CResultsDbScenarioResults::FindCaseResult(int nCase) const
{
    m_strError.Empty();
    auto it = m_cache.find(nCase);
    if (it != m_cache.end())
        return &it->second;
    CScenarioCaseResult result;
    if (!Read(nCase, result))
        return nullptr;
    return &(m_cache[nCase] = std::move(result));
}

bool CResultsDbScenarioResults::Read(int nCase, CScenarioCaseResult& result) const
{
    IResultsDatabase& db = Db();
    CString what;
    what.Format("reading the stored results of case %d", nCase);
    if (!db.IsAvailable())
    {
        m_strError = FormatNotAvailable("The results database", what.GetString());
        return false;
    }
    auto read = [&](const char* table, std::initializer_list<const char*> columns, CResultsTable& out)
    {
        CResultsQuery query;
        query.table = table;
        for (const char* c : columns)
            query.columns.emplace_back(c);
        query.solutionId = m_nSolutionId;
        query.caseId = nCase;
        if (db.ReadTable(m_strDatabase, query, out))
            return true;
        m_strError.Format("The stored results of case %d could not be read from the results database (table %s).",
                          nCase, table);
        return false;
    };

    CResultsTable cases, columns, rows;
    if (!read("PrCase", {"CaseID", "SolutionStatus", "ObjectiveFunction"}, cases))
        return false;
    const std::vector<CResultsValue>* caseRow = nullptr;
    for (const auto& row : cases.m_rows)
        if (RowIsCase(cases, row, nCase))
            caseRow = &row; // the last stored solution of the case
    if (!caseRow)
    {
        m_strError.Format("The results database holds no stored results of case %d.", nCase);
        return false;
    }
    if (!read("PrPrimalColumn", {"CaseID", "PeriodID", "ColumnName", "Activity", "LoBound", "HiBound", "MarginalValue"},
              columns) ||
        !read("PrPrimalRow", {"CaseID", "PeriodID", "RowName", "Activity", "LoRHS", "HiRHS", "MarginalValue"}, rows))
        return false;

    // The result is filled only after all three tables were read, so a failed read leaves it
    // untouched.
    result.m_nCase = nCase;
    result.m_nSolutionStatus = static_cast<int>(Cell(cases, *caseRow, "SolutionStatus"));
    result.m_dObjective = Cell(cases, *caseRow, "ObjectiveFunction");
    CScenarioNodeResult node;
    for (const auto& row : columns.m_rows)
    {
        if (!RowIsCase(columns, row, nCase))
            continue;
        // If a period and column name occur twice for the case, the later row overwrites the
        // values of the earlier one.
        CScenarioVariableResult& v =
            Period(node, TextCell(columns, row, "PeriodID")).m_columns[TextCell(columns, row, "ColumnName")];
        v.m_dActivity = Cell(columns, row, "Activity");
        v.m_dLower = Cell(columns, row, "LoBound");
        v.m_dUpper = Cell(columns, row, "HiBound");
        v.m_dMarginal = Cell(columns, row, "MarginalValue");
    }
    for (const auto& row : rows.m_rows)
    {
        if (!RowIsCase(rows, row, nCase))
            continue;
        CScenarioVariableResult& v =
            Period(node, TextCell(rows, row, "PeriodID")).m_rows[TextCell(rows, row, "RowName")];
        v.m_dActivity = Cell(rows, row, "Activity");
        v.m_dLower = Cell(rows, row, "LoRHS");
        v.m_dUpper = Cell(rows, row, "HiRHS");
        v.m_dMarginal = Cell(rows, row, "MarginalValue");
    }
    // The node keeps its empty name on purpose of lookup: OwnNode, used when names are resolved,
    // picks the node whose name is empty.
    result.m_nodes.push_back(std::move(node));
    return true;
}

CResultsDbScenarioResults& GetResultsDbScenarioResults()
{
    static CResultsDbScenarioResults results;
    return results;
}

IScenarioResults& GetScenarioResults()
{
    return g_pInstalled ? *g_pInstalled : GetResultsDbScenarioResults();
}

void SetScenarioResults(IScenarioResults* pResults)
{
    // The pointer is stored and never deleted here, so the caller must keep the object alive until
    // another source or null is installed.
    g_pInstalled = pResults;
}

BOOL EvaluateScenarioCondition(CScenarioExecutionLogic& logic, const IScenarioResults& results, bool& bMet,
                               CString& strError)
{
    bMet = false;
    strError.Empty();
    int nPos = 0;
    if (!logic.Compile(nPos))
    {
        strError.Format("Scenario condition of case %d: %s", logic.GetAssembledCase(),
                        logic.GetCompileErrorText().GetString());
        return FALSE;
    }
    // The cases the names read: their own case, the parent or the base case.
    std::set<int> needed;
    for (const CScenarioReference& ref : logic.GetReferences())
    {
        CScenarioReference parsed;
        // The strict parse refuses a repeated "Parent:" prefix that Compile lets through. Such a
        // name adds no case here, ResolveVariables stops at it, and its value stays 1e30, so the
        // check at the end reports it.
        if (!ref.m_pVariable || CScenarioExecutionLogic::ParseName(ref.m_pVariable->m_strName, parsed, true) != 0)
            continue; // Compile has refused faulty names already
        // ParseName leaves a prefix code in m_nCase, not a case number: 1 for Base, 2 for Parent,
        // 0 for the condition's own case.
        const int nCase = parsed.m_nCase == 1   ? logic.GetBaseCase()
                          : parsed.m_nCase == 2 ? logic.GetParentCase()
                                                : logic.GetCaseNumber();
        if (nCase < 0)
        {
            strError.Format("Scenario condition of case %d: %s reads a case that the case tree does not give.",
                            logic.GetAssembledCase(), ref.m_pVariable->m_strName.GetString());
            return FALSE;
        }
        needed.insert(nCase);
    }
    for (int nCase : needed)
    {
        const CScenarioCaseResult* result = results.FindCaseResult(nCase);
        if (!result)
        {
            CString reason = results.GetLastError();
            if (reason.IsEmpty())
                reason.Format("There are no stored results of case %d.", nCase);
            strError.Format("Scenario condition of case %d cannot be evaluated: %s", logic.GetAssembledCase(),
                            reason.GetString());
            return FALSE;
        }
        logic.ResolveVariables(*result, nCase);
    }
    const int code = logic.IsConditionMet(bMet);
    if (code != 0)
    {
        strError.Format("Scenario condition of case %d could not be evaluated (error %d).", logic.GetAssembledCase(),
                        code);
        bMet = false;
        return FALSE;
    }
    // IsConditionMet returns 0 with bMet false both for a condition that is not met and for one
    // with unfilled names. This pass tells the two apart by looking for the 1e30 that Compile put
    // into every variable.
    for (const CScenarioReference& ref : logic.GetReferences())
        if (ref.m_pVariable && ref.m_pVariable->m_dValue == 1e30)
        {
            strError.Format("Scenario condition of case %d: the stored results hold no value for %s.",
                            logic.GetAssembledCase(), ref.m_pVariable->m_strName.GetString());
            bMet = false;
            return FALSE;
        }
    return TRUE;
}
