#include "reports/generator/ReportQueries.h"

#include "appcore/CaseResultsExport.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "results/ResultsSchema.h"
#include "results/export/ReportViewTable.h"
#include "results/export/ResultsServices.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// A name as CompareNoCase compares it: up to its first NUL, ASCII letters in
// lower case.
std::string FoldedName(const std::string& name)
{
    std::string folded(name.c_str());
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// The stored query of a name, whatever the case of its letters (the first of
// two names that differ only so). A report's queries name several others and
// there are hundreds of stored queries: they are found by their folded names,
// and only the ones found have their texts made.
const CReportViewText* FindQuery(const CString& name)
{
    static const std::unordered_map<std::string, std::size_t> byName = []
    {
        std::unordered_map<std::string, std::size_t> index;
        const std::vector<CString>& names = GetStoredReportQueryNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            index.emplace(FoldedName(names[i].str()), i);
        return index;
    }();
    const auto found = byName.find(FoldedName(name.str()));
    return found != byName.end() ? &GetStoredReportQuery(found->second) : nullptr;
}

bool IsWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The stored queries that `sql` names as whole words.
std::vector<const CReportViewText*> NamedQueries(const CString& sql)
{
    std::vector<const CReportViewText*> named;
    const std::string text = sql.GetString();
    size_t at = 0;
    while (at < text.size())
    {
        if (!IsWordCharacter(text[at]))
        {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && IsWordCharacter(text[end]))
            ++end;
        const std::string word = text.substr(at, end - at);
        if (word.size() > 3 && word[2] == '_')
            if (const CReportViewText* q = FindQuery(word.c_str()))
                named.push_back(q);
        at = end;
    }
    return named;
}

// Appends the queries `q` reads, then `q`, each once, readers after what they read.
void AddInOrder(const CReportViewText* q, std::vector<const CReportViewText*>& order,
                std::set<const CReportViewText*>& seen)
{
    if (!seen.insert(q).second)
        return;
    for (const CReportViewText* dependency : NamedQueries(q->sql))
        if (dependency != q)
            AddInOrder(dependency, order, seen);
    order.push_back(q);
}

// Splits a query at its last top-level ORDER BY; the keys lose their table
// qualifiers, since they then name the columns of the outer selection.
void SplitOrder(const CString& sql, CString& body, CString& order)
{
    const std::string text = sql.GetString();
    int depth = 0;
    size_t found = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')')
            --depth;
        else if (depth == 0 && (i == 0 || !IsWordCharacter(text[i - 1])) &&
                 CString(text.substr(i, 9).c_str()).CompareNoCase("ORDER BY ") == 0)
            found = i;
    }
    if (found == std::string::npos)
    {
        body = sql;
        order.Empty();
        return;
    }
    body = CString(text.substr(0, found).c_str());
    std::string keys = text.substr(found + 9), plain;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        // "Table.Column" becomes "Column".
        size_t end = i;
        while (end < keys.size() && IsWordCharacter(keys[end]))
            ++end;
        if (end > i && end < keys.size() && keys[end] == '.')
        {
            i = end;
            continue;
        }
        plain += keys[i];
    }
    order = CString(plain.c_str());
    order.Trim();
}

bool IsResultsTableName(const CString& name)
{
    if (name.GetLength() < 3 || name.Left(2) != "Pr")
        return false;
    for (int i = 0; i < name.GetLength(); ++i)
        if (!IsWordCharacter(name[i]))
            return false;
    return true;
}

// The reports' own queries, for rows no stored report query reaches: the
// sales of depots and the inventories of plants and depots. Each gives its
// node as ModelID and its period as the report queries do, and takes the
// solution and the case as its two parameters.
struct COwnQuery
{
    const char* name;
    const char* sql;
};

const COwnQuery kOwnQueries[] = {
    {"DepotSales",
     "SELECT T.SolutionID, T.CaseID, T.NodeID AS ModelID, T.PeriodID, "
     "P.Tag AS PeriodTag, P.Description AS PeriodDescription, S.ReportTag AS StreamReportTag, "
     "S.Description AS StreamDescription, MK.Tag AS MarketTag, T.Activity, T.Price, T.MinValue, T.MaxValue, "
     "T.MarginalValue FROM PrSale AS T INNER JOIN PrDepot AS D ON D.SolutionID = T.SolutionID AND D.DepotID = "
     "T.NodeID LEFT JOIN PrPeriod AS P ON P.SolutionID = T.SolutionID AND P.CaseID = T.CaseID AND P.PeriodID = "
     "T.PeriodID LEFT JOIN PrStream AS S ON S.SolutionID = T.SolutionID AND S.CaseID = T.CaseID AND S.NodeID = "
     "T.NodeID AND S.StreamID = T.StreamID LEFT JOIN PrMarket AS MK ON MK.SolutionID = T.SolutionID AND "
     "MK.CaseID = T.CaseID AND MK.MarketID = T.MarketID WHERE T.SolutionID = ? AND T.CaseID = ? ORDER BY "
     "T.NodeID, T.PeriodID, T.ReportOrder, T.MarketID"},
    {"Inventories",
     "SELECT T.SolutionID, T.CaseID, T.NodeID AS ModelID, T.PeriodID, P.Tag AS PeriodTag, P.Description AS "
     "PeriodDescription, S.ReportTag AS StreamReportTag, S.Description AS StreamDescription, T.Opening, "
     "T.Closing, T.Target, T.MinValue, T.MaxValue, T.MarginalValue FROM PrInventory AS T LEFT JOIN PrPeriod AS P ON "
     "P.SolutionID = T.SolutionID AND P.CaseID = T.CaseID AND P.PeriodID = "
     "T.PeriodID LEFT JOIN PrStream AS S ON S.SolutionID = T.SolutionID AND S.CaseID = T.CaseID AND S.NodeID = "
     "T.NodeID AND S.StreamID = T.StreamID WHERE T.SolutionID = ? AND T.CaseID = ? ORDER BY T.NodeID, "
     "T.PeriodID, T.ReportOrder, T.StreamID"},
};

// Whether the results table declares the column (false for a table the
// schema does not know).
bool HasResultsColumn(const CString& table, const char* column)
{
    const CResultsTableDef* def = FindResultsTable(table);
    if (!def)
        return false;
    for (const CResultsColumnDef& c : def->columns)
        if (CString(c.name) == column)
            return true;
    return false;
}

// Whether `q` reads a results table keyed by solution and case first hand:
// its rows then carry the case of the table's rows.
bool ReadsCasesFirstHand(const CReportViewText& q)
{
    if (q.sourceTable.IsEmpty())
        return false;
    const CResultsTableDef* table = FindResultsTable(q.sourceTable);
    if (!table)
        return false;
    bool solution = false, caseId = false;
    for (const CResultsColumnDef& c : table->columns)
    {
        solution = solution || CString(c.name) == "SolutionID";
        caseId = caseId || CString(c.name) == "CaseID";
    }
    return solution && caseId;
}

} // namespace

std::unique_ptr<CDbRecordset> OpenResultsQuery(CDbConnection& db, const CString& sql,
                                               const std::vector<CDbValue>& values)
{
    return db.OpenRecordset(db.GetDialect().QuoteNamesOfQuery(sql), values);
}

CDbValue QueryResultsValue(CDbConnection& db, const CString& sql, const std::vector<CDbValue>& values)
{
    return db.QueryValue(db.GetDialect().QuoteNamesOfQuery(sql), values);
}

CCaseQuery BuildCaseReportQuery(const CString& name, const CString& orderColumn)
{
    for (const COwnQuery& own : kOwnQueries)
        if (name == own.name)
            return {own.sql, 1};
    const CReportViewText* query = FindQuery(name);
    if (!query)
    {
        if (!IsResultsTableName(name))
            return {};
        CString sql = "SELECT * FROM " + name + " WHERE SolutionID = ? AND CaseID = ?";
        // A table of periods is ordered by period first; the range tables
        // hold one solve's rows and have no period.
        if (!orderColumn.IsEmpty())
            sql += (HasResultsColumn(name, "PeriodID") ? " ORDER BY PeriodID, " : " ORDER BY ") + orderColumn;
        return {sql, 1};
    }
    std::vector<const CReportViewText*> order;
    std::set<const CReportViewText*> seen;
    for (const CReportViewText* dependency : NamedQueries(query->sql))
        if (dependency != query)
            AddInOrder(dependency, order, seen);
    CString body, keys;
    SplitOrder(query->sql, body, keys);
    // The queries read are defined over every case of the file; left so, a
    // query the planner cannot see through (a grouping, or one read twice)
    // reads every case's rows for each case. Each query that reads a results
    // table holding cases first hand keeps only the report's case: it takes
    // the solution and the case as two parameters of its own (see
    // CaseReportValues).
    const CString caseCondition = " WHERE SolutionID = ? AND CaseID = ?";
    CCaseQuery q{CString(), 1};
    CString& sql = q.sql;
    for (const CReportViewText* read : order)
    {
        sql += (sql.IsEmpty() ? "WITH " : ", ") + read->name + " AS (";
        if (ReadsCasesFirstHand(*read))
        {
            sql += "SELECT * FROM (" + read->sql + ") AS CaseRows" + caseCondition + ")";
            ++q.caseConditions;
        }
        else
            sql += read->sql + ")";
    }
    sql += (sql.IsEmpty() ? "" : " ") + CString("SELECT * FROM (") + body + ") AS ReportRows" + caseCondition;
    if (!keys.IsEmpty())
        sql += " ORDER BY " + keys;
    return q;
}

std::vector<CDbValue> CaseReportValues(const CCaseQuery& query, const std::vector<CDbValue>& key)
{
    std::vector<CDbValue> values;
    for (size_t i = 0; i < query.caseConditions; ++i)
        values.insert(values.end(), key.begin(), key.end());
    values.insert(values.end(), query.values.begin(), query.values.end());
    return values;
}

CCaseQuery BuildCaseSettingsQuery(const std::set<CString>& keywords)
{
    // The setting types of the keywords first, so that only their rows of
    // the case are read, through the index of the case's settings by type,
    // in the order a read of all the case's settings gives them.
    std::set<CString> upper;
    for (CString keyword : keywords)
        upper.insert(keyword.MakeUpper());
    CCaseQuery q{"SELECT PrSettingType.Keyword, PrSetting.TextValue, PrSetting.IntegerValue, PrSetting.DoubleValue "
                 "FROM PrSetting INNER JOIN PrSettingType ON PrSetting.SettingTypeID = PrSettingType.SettingTypeID "
                 "WHERE PrSetting.SolutionID = ? AND PrSetting.CaseID = ? AND PrSetting.SettingTypeID IN (SELECT "
                 "SettingTypeID FROM PrSettingType WHERE upper(Keyword) IN (",
                 1,
                 {}};
    for (const CString& keyword : upper)
    {
        q.sql += q.values.empty() ? "?" : ", ?";
        q.values.emplace_back(keyword);
    }
    if (q.values.empty())
        q.sql += "NULL";
    q.sql += "))";
    return q;
}

namespace
{

CString Trimmed(const CDbValue& value)
{
    CString text = value.IsNull() ? CString() : value.AsText();
    text.Trim();
    return text;
}

} // namespace

// Runs `read`; a results file without the table it reads (one written by
// an older program, say) gives nothing instead of failing its reports.
template <class Read>
void ReadIfPresent(Read read)
{
    try
    {
        read();
    }
    catch (CDbException* e)
    {
        e->Delete();
    }
}

CSolutionLayout QuerySolutionLayout(CDbConnection& db, long long solutionId)
{
    CSolutionLayout layout;
    const std::vector<CDbValue> solution{CDbValue(solutionId)};
    ReadIfPresent(
        [&]
        {
            auto models = OpenResultsQuery(
                db, "SELECT ModelID, ModelName, ModelTypeID FROM PrModel WHERE SolutionID = ?", solution);
            long long highest = 0;
            for (; !models->IsEOF(); models->MoveNext())
            {
                const long long kind = models->GetValue(2).AsInt();
                highest = std::max(highest, kind);
                layout.plants[models->GetValue(0).AsInt()] =
                    (kind == 2 || kind == 3 ? "Global model " : "Plant ") + Trimmed(models->GetValue(1));
                if (kind == 2 || kind == 3)
                    layout.globalModels.insert(models->GetValue(0).AsInt());
            }
            // A global model's own row carries the highest type (2, 3).
            layout.periodic = highest == 1 || highest == 3;
            layout.global = highest >= 2;
        });
    ReadIfPresent(
        [&]
        {
            auto depots = OpenResultsQuery(db, "SELECT DepotID, Tag FROM PrDepot WHERE SolutionID = ?", solution);
            for (; !depots->IsEOF(); depots->MoveNext())
                layout.plants[depots->GetValue(0).AsInt()] = "Depot " + Trimmed(depots->GetValue(1));
        });
    return layout;
}

std::map<long long, CString> QueryPeriodLabels(CDbConnection& db, long long solutionId, long long caseId)
{
    std::map<long long, CString> labels;
    ReadIfPresent(
        [&]
        {
            auto periods = OpenResultsQuery(
                db, "SELECT PeriodID, Tag, Description FROM PrPeriod WHERE SolutionID = ? AND CaseID = ?",
                {CDbValue(solutionId), CDbValue(caseId)});
            for (; !periods->IsEOF(); periods->MoveNext())
            {
                const CString text = "Period " + Trimmed(periods->GetValue(1));
                const CString more = Trimmed(periods->GetValue(2));
                labels[periods->GetValue(0).AsInt()] = more.IsEmpty() ? text : text + " " + more;
            }
        });
    return labels;
}

CString LabelOf(const std::map<long long, CString>& labels, long long key, const char* what)
{
    const auto it = labels.find(key);
    if (it != labels.end())
        return it->second;
    CString text;
    text.Format("%s %lld", what, key);
    return text;
}

std::vector<CString> QueryCaseEnding(CDbConnection& db, long long solutionId, long long caseId)
{
    std::vector<CString> lines;
    try
    {
        auto rows =
            OpenResultsQuery(db,
                             "SELECT MessageText FROM PrErrorMessage WHERE SolutionID = ? AND CaseID = ? AND "
                             "MessageID = ? ORDER BY ModelID, SequenceID",
                             {CDbValue(solutionId), CDbValue(caseId), CDbValue(CString(kCaseEndingMessageCode))});
        for (; !rows->IsEOF(); rows->MoveNext())
            lines.push_back(rows->GetValue(0).AsText());
    }
    catch (CDbException* e)
    {
        e->Delete(); // no message table: the status alone is told
    }
    return lines;
}

CString QueryCaseEndingWord(CDbConnection& db, long long solutionId, long long caseId)
{
    const CDbValue status =
        QueryResultsValue(db, "SELECT SolutionStatus FROM PrCase WHERE SolutionID = ? AND CaseID = ?",
                          {CDbValue(solutionId), CDbValue(caseId)});
    if (status.IsNull() || status.AsInt() == 0 || status.AsInt() == 1)
        return CString();
    // The run's first line on it: "Case 4 ended: Infeasible" or "Case 2
    // ended: Max passes, objective ...".
    const std::vector<CString> lines = QueryCaseEnding(db, solutionId, caseId);
    const int at = lines.empty() ? -1 : lines.front().Find("ended: ");
    if (at >= 0)
    {
        CString word = lines.front().Mid(at + 7);
        const int comma = word.Find(',');
        return comma >= 0 ? word.Left(comma) : word;
    }
    return RunStatusWordOfCode(static_cast<int>(status.AsInt()));
}
