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
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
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
// there are hundreds of stored queries: only the ones found have their texts
// made.
const CReportViewText* FindQuery(const CString& name)
{
    return FindStoredReportQuery(name);
}

// A letter or digit of ASCII (as isalnum in the program's "C" character
// locale) or '_', told without a call: the query texts are scanned a
// character at a time.
inline bool IsWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether `text` holds `word` at `at`, whatever the case of its ASCII
// letters (as CompareNoCase compares), without copying either: the query
// texts are scanned a character at a time.
bool WordAt(const std::string& text, size_t at, const char* word)
{
    const size_t length = std::char_traits<char>::length(word);
    if (at + length > text.size())
        return false;
    for (size_t k = 0; k < length; ++k)
    {
        const char a = text[at + k], b = word[k];
        const char la = a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a;
        const char lb = b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b;
        if (la != lb)
            return false;
    }
    return true;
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
        else if (depth == 0 && (i == 0 || !IsWordCharacter(text[i - 1])) && WordAt(text, i, "ORDER BY "))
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
    const char* source;
    const char* sql;
};

const COwnQuery kOwnQueries[] = {
    {"DepotSales", "PrSale",
     "SELECT T.SolutionID, T.CaseID, T.NodeID AS ModelID, T.PeriodID, "
     "P.Tag AS PeriodTag, P.Description AS PeriodDescription, S.ReportTag AS StreamReportTag, "
     "S.Description AS StreamDescription, MK.Tag AS MarketTag, T.Activity, T.Price, T.MinValue, T.MaxValue, "
     "T.MarginalValue FROM PrSale AS T INNER JOIN PrDepot AS D ON D.SolutionID = T.SolutionID AND D.DepotID = "
     "T.NodeID LEFT JOIN PrPeriod AS P ON P.SolutionID = T.SolutionID AND P.CaseID = T.CaseID AND P.PeriodID = "
     "T.PeriodID LEFT JOIN PrStream AS S ON S.SolutionID = T.SolutionID AND S.CaseID = T.CaseID AND S.NodeID = "
     "T.NodeID AND S.StreamID = T.StreamID LEFT JOIN PrMarket AS MK ON MK.SolutionID = T.SolutionID AND "
     "MK.CaseID = T.CaseID AND MK.MarketID = T.MarketID WHERE T.SolutionID = ? AND T.CaseID = ? ORDER BY "
     "T.NodeID, T.PeriodID, T.ReportOrder, T.MarketID"},
    {"Inventories", "PrInventory",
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

// The position of the first top-level occurrence of `word` (a keyword
// between spaces or brackets) in `text` at or after `from`, npos if none.
size_t FindTopLevelWord(const std::string& text, const char* word, size_t from)
{
    const size_t length = std::char_traits<char>::length(word);
    int depth = 0;
    bool quoted = false;
    for (size_t i = from; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\'')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0 && (i == 0 || !IsWordCharacter(text[i - 1])) && WordAt(text, i, word) &&
                 (i + length == text.size() || !IsWordCharacter(text[i + length])))
            return i;
    }
    return std::string::npos;
}

// Whether every row of `q` is one of its source table's (the solution and
// the case theirs) with columns of the rows it is joined to: a selection
// from the table whose other tables are joined to it inner or from the
// left, without a grouping, an aggregate or a union. The text is read as
// the stored queries write it.
bool DrivenBySource(const CReportViewText& q)
{
    if (!ReadsCasesFirstHand(q))
        return false;
    const std::string& text = q.sql.str();
    const std::string_view start = "SELECT T.SolutionID AS SolutionID, T.CaseID AS CaseID, ";
    if (text.compare(0, start.size(), start) != 0)
        return false;
    const std::string source = " " + q.sourceTable.str() + " AS T ";
    // Whether `word` is one of `names` (upper case), whatever the case of its letters.
    const auto is = [](std::string_view word, std::initializer_list<std::string_view> names)
    {
        for (const std::string_view name : names)
        {
            if (word.size() != name.size())
                continue;
            size_t k = 0;
            while (k < word.size() && (word[k] == name[k] || word[k] - 'a' + 'A' == name[k]))
                ++k;
            if (k == word.size())
                return true;
        }
        return false;
    };
    // One pass over the words: the selection's first top-level FROM names
    // the source table as T, no word refused at the top level, no aggregate
    // anywhere (a selection of one is one row whatever its rows), each JOIN
    // an inner or a left one, and no table listed by a comma.
    int depth = 0;
    bool quoted = false, tables = false, from = false;
    std::string_view previous;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\'')
            quoted = !quoted;
        if (quoted || c == '\'')
            continue;
        if (c == '(' || c == ')')
        {
            depth += c == '(' ? 1 : -1;
            continue;
        }
        if (depth == 0 && tables && c == ',')
            return false;
        if (!IsWordCharacter(c))
            continue;
        size_t end = i;
        while (end < text.size() && IsWordCharacter(text[end]))
            ++end;
        const std::string_view word(text.data() + i, end - i);
        if (word.size() >= 3 && word.size() <= 12)
        {
            size_t next = end;
            while (next < text.size() && text[next] == ' ')
                ++next;
            if (next < text.size() && text[next] == '(' &&
                is(word, {"SUM", "COUNT", "MIN", "MAX", "AVG", "TOTAL", "GROUP_CONCAT"}))
                return false;
            if (depth == 0)
            {
                if (is(word,
                       {"GROUP", "UNION", "DISTINCT", "HAVING", "RIGHT", "FULL", "CROSS", "OUTER", "WINDOW", "OVER"}))
                    return false;
                if (is(word, {"JOIN"}) && !is(previous, {"INNER", "LEFT"}))
                    return false;
                if (!from && is(word, {"FROM"}))
                {
                    if (text.compare(end, source.size(), source) != 0)
                        return false;
                    from = tables = true;
                }
                else if (is(word, {"WHERE", "ORDER"}))
                    tables = false;
            }
        }
        if (depth == 0)
            previous = word;
        i = end - 1;
    }
    return from;
}

// The items of a selection list, split at its top-level commas, trimmed.
std::vector<std::string> SelectionItems(const std::string& list)
{
    std::vector<std::string> items;
    int depth = 0;
    bool quoted = false;
    std::string item;
    for (const char c : list)
    {
        if (c == '\'')
            quoted = !quoted;
        if (!quoted && c == '(')
            ++depth;
        else if (!quoted && c == ')')
            --depth;
        if (!quoted && depth == 0 && c == ',')
        {
            items.push_back(item);
            item.clear();
            continue;
        }
        item += c;
    }
    items.push_back(item);
    for (std::string& i : items)
    {
        const size_t first = i.find_first_not_of(' ');
        const size_t last = i.find_last_not_of(' ');
        i = first == std::string::npos ? std::string() : i.substr(first, last - first + 1);
    }
    return items;
}

bool IsPlainName(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), IsWordCharacter) &&
           !std::isdigit(static_cast<unsigned char>(text[0]));
}

// The names of the columns a stored query or results table gives, in their
// order; false when its text is not of a form read here (the caller then
// reads every column).
bool ColumnsOf(const CString& name, std::vector<CString>& columns, int depth = 0);

bool SelectionColumns(const CString& sql, std::vector<CString>& columns, int depth)
{
    const std::string text = sql.GetString();
    if (depth > 8 || text.compare(0, 7, "SELECT ") != 0)
        return false;
    size_t start = 7;
    if (CString(text.substr(start, 9).c_str()).CompareNoCase("DISTINCT ") == 0)
        start += 9;
    const size_t from = FindTopLevelWord(text, "FROM", start);
    if (from == std::string::npos)
        return false;
    for (const std::string& item : SelectionItems(text.substr(start, from - start)))
    {
        // "Query.*" gives the columns of a query or table read.
        if (item.size() > 2 && item.compare(item.size() - 2, 2, ".*") == 0)
        {
            if (!ColumnsOf(item.substr(0, item.size() - 2).c_str(), columns, depth + 1))
                return false;
            continue;
        }
        const size_t as = FindTopLevelWord(item, "AS", 0);
        std::string column = as == std::string::npos ? item : item.substr(as + 3);
        if (as == std::string::npos)
        {
            // "T.Column" gives Column.
            const size_t dot = column.rfind('.');
            if (dot != std::string::npos && IsPlainName(column.substr(0, dot)))
                column = column.substr(dot + 1);
        }
        if (column.size() > 2 && column.front() == '"' && column.back() == '"')
            column = column.substr(1, column.size() - 2);
        if (!IsPlainName(column))
            return false;
        columns.emplace_back(column.c_str());
    }
    return true;
}

bool ColumnsOf(const CString& name, std::vector<CString>& columns, int depth)
{
    if (const CReportViewText* query = FindQuery(name))
        return SelectionColumns(query->sql, columns, depth);
    const CResultsTableDef* table = IsResultsTableName(name) ? FindResultsTable(name) : nullptr;
    if (!table)
        return false;
    for (const CResultsColumnDef& c : table->columns)
        columns.emplace_back(c.name);
    return true;
}

// The selection list of the columns of `given` that `wanted` names (whatever
// the case of their letters), in the order given; empty when the columns
// given are not known or none is wanted. `given` gets the columns given.
CString NarrowedSelection(const CString& name, const std::vector<CString>& wanted, std::vector<CString>& given)
{
    if (wanted.empty() || !ColumnsOf(name, given))
        return CString();
    CString list;
    std::set<std::string> taken;
    for (const CString& column : given)
    {
        if (!taken.insert(FoldedName(column.str())).second)
            continue;
        const bool read =
            std::any_of(wanted.begin(), wanted.end(), [&](const CString& w) { return w.CompareNoCase(column) == 0; });
        if (read)
            list += (list.IsEmpty() ? "" : ", ") + column;
    }
    return list;
}

// For a query of a stored query whose columns are `given`, narrowed to the
// columns `narrowed` and ordered by `keys` (`base` the query without its order,
// selecting "*" at `at`): the query without its order, selecting the keys
// too, and the keys, for a reader that orders the rows itself (a key that
// the case conditions fix, SolutionID or CaseID, is left out). Nothing
// when the keys are not plain names of the query's columns.
void OrderedHere(CCaseQuery& q, const std::vector<CString>& given, const CString& narrowed, const CString& base, int at,
                 const CString& keys, std::vector<CString>* selectedHere = nullptr)
{
    if (narrowed.IsEmpty() || keys.IsEmpty() || q.whole.IsEmpty())
        return;
    std::vector<CString> selected;
    for (int from = 0; from <= narrowed.GetLength();)
    {
        int comma = narrowed.Find(',', from);
        if (comma < 0)
            comma = narrowed.GetLength();
        CString column = narrowed.Mid(from, comma - from);
        column.Trim();
        selected.push_back(column);
        from = comma + 1;
    }
    const auto has = [](const std::vector<CString>& names, const CString& name)
    { return std::any_of(names.begin(), names.end(), [&](const CString& n) { return n.CompareNoCase(name) == 0; }); };
    std::vector<CString> order;
    CString list = narrowed;
    for (int from = 0; from <= keys.GetLength();)
    {
        int comma = keys.Find(',', from);
        if (comma < 0)
            comma = keys.GetLength();
        CString key = keys.Mid(from, comma - from);
        key.Trim();
        from = comma + 1;
        if (!IsPlainName(key.str()) || !has(given, key))
            return;
        if (key.CompareNoCase("SolutionID") == 0 || key.CompareNoCase("CaseID") == 0)
            continue;
        if (!has(selected, key))
        {
            list += ", " + key;
            selected.push_back(key);
        }
        order.push_back(key);
    }
    if (order.empty())
        return;
    q.unordered = base.Left(at) + "SELECT " + list + base.Mid(at + 8);
    q.order = order;
    if (selectedHere)
        *selectedHere = selected;
}

// A stored query that selects columns of its source table (T) and of tables
// joined to it by equal columns, as its text says: the tables' names in
// the query (T, then each joined table's), its columns, and where its
// tables and their joins stand in the text (from its FROM to its ORDER BY
// or its end), each a piece of the text.
struct CJoinedView
{
    struct CColumn
    {
        size_t alias = 0; // 0 for T, else the joined table's place after T
        std::string_view column;
        std::string_view name;
    };
    // A table joined to those before it: its clause in the text, and what
    // it is joined on.
    struct CJoin
    {
        std::string_view table;
        std::string_view clause;
        bool inner = false;
        // Its SolutionID equals T's, its CaseID equals T's.
        bool bySolution = false;
        bool byCase = false;
        // Its other columns joined on, each written first in its condition.
        std::vector<std::string_view> own;
        // Whether each condition names its own column first.
        bool ownFirst = true;
        // The tables its conditions name (their places in `aliases`).
        std::vector<size_t> others;
    };
    std::vector<std::string_view> aliases;
    std::vector<CColumn> columns;
    std::vector<CJoin> joins; // joins[k] is aliases[k + 1]'s
    std::string_view tables;
    // Its condition: one column (of the table `conditionAlias`) compared
    // with a number; empty for none.
    std::string_view condition;
    size_t conditionAlias = 0;
};

bool IsPlainWord(std::string_view word)
{
    if (word.empty() || (word[0] >= '0' && word[0] <= '9'))
        return false;
    for (const char c : word)
        if (!IsWordCharacter(c))
            return false;
    return true;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Most names compared are spelled alike.
    if (a == b)
        return true;
    for (size_t k = 0; k < a.size(); ++k)
    {
        const char la = a[k] >= 'A' && a[k] <= 'Z' ? static_cast<char>(a[k] - 'A' + 'a') : a[k];
        const char lb = b[k] >= 'A' && b[k] <= 'Z' ? static_cast<char>(b[k] - 'A' + 'a') : b[k];
        if (la != lb)
            return false;
    }
    return true;
}

// "A.b" as the table name A and the column b, both plain words.
bool Qualified(std::string_view word, std::string_view& alias, std::string_view& column)
{
    const size_t dot = word.find('.');
    if (dot == std::string_view::npos)
        return false;
    alias = word.substr(0, dot);
    column = word.substr(dot + 1);
    return IsPlainWord(alias) && IsPlainWord(column);
}

// The words of `text` between its spaces, as views into it.
std::vector<std::string_view> SpaceSeparatedWords(const std::string& text)
{
    std::vector<std::string_view> words;
    words.reserve(text.size() / 6);
    for (size_t at = 0; at < text.size();)
    {
        if (text[at] == ' ')
        {
            ++at;
            continue;
        }
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        words.emplace_back(text.data() + at, end - at);
        at = end;
    }
    return words;
}

// The view of a stored query's text written as the stored queries write a
// selection from a results table: "SELECT A.c AS Name, ... FROM Table AS T"
// then "INNER JOIN" or "LEFT JOIN" "Table AS A ON A.c = B.d AND ...", and
// an optional ORDER BY last. Nothing for any other text (a condition, an
// expression, a subquery, a grouping).
std::optional<CJoinedView> ParseJoinedView(const std::string& text)
{
    const std::vector<std::string_view> words = SpaceSeparatedWords(text);
    size_t i = 0;
    const auto is = [&](const char* word) { return i < words.size() && words[i] == word; };
    if (!is("SELECT"))
        return std::nullopt;
    ++i;
    struct CItem
    {
        std::string_view alias, column, name;
    };
    std::vector<CItem> items;
    for (;;)
    {
        if (i + 3 > words.size())
            return std::nullopt;
        CItem item;
        std::string_view name = words[i + 2];
        const bool more = !name.empty() && name.back() == ',';
        if (more)
            name.remove_suffix(1);
        if (!Qualified(words[i], item.alias, item.column) || words[i + 1] != "AS" || !IsPlainWord(name))
            return std::nullopt;
        item.name = name;
        items.push_back(item);
        i += 3;
        if (!more)
            break;
    }
    if (!is("FROM") || i + 4 > words.size() || !IsPlainWord(words[i + 1]) || words[i + 2] != "AS" ||
        words[i + 3] != "T")
        return std::nullopt;
    CJoinedView view;
    const size_t tablesFrom = static_cast<size_t>(words[i].data() - text.data());
    i += 4;
    std::vector<std::string_view>& aliases = view.aliases;
    aliases.push_back(words[i - 1]);
    const auto aliasOf = [&](std::string_view alias) -> size_t
    {
        for (size_t k = 0; k < aliases.size(); ++k)
            if (SameName(aliases[k], alias))
                return k;
        return aliases.size();
    };
    while (i < words.size() && !is("ORDER") && !is("WHERE"))
    {
        if (!is("INNER") && !is("LEFT"))
            return std::nullopt;
        ++i;
        if (!is("JOIN") || i + 5 > words.size() || !IsPlainWord(words[i + 1]) || words[i + 2] != "AS" ||
            !IsPlainWord(words[i + 3]) || aliasOf(words[i + 3]) < aliases.size() || words[i + 4] != "ON")
            return std::nullopt;
        const size_t self = aliases.size();
        CJoinedView::CJoin join;
        join.inner = words[i - 1] == "INNER";
        join.table = words[i + 1];
        const size_t clauseFrom = static_cast<size_t>(words[i - 1].data() - text.data());
        aliases.push_back(words[i + 3]);
        i += 5;
        // Each condition equals a column of the joined table and one of a
        // table before it.
        for (;;)
        {
            std::string_view a, ac, b, bc;
            if (i + 3 > words.size() || !Qualified(words[i], a, ac) || words[i + 1] != "=" ||
                !Qualified(words[i + 2], b, bc))
                return std::nullopt;
            i += 3;
            size_t own = aliasOf(a), other = aliasOf(b);
            if (own != self)
            {
                std::swap(own, other);
                std::swap(ac, bc);
                join.ownFirst = false;
            }
            if (own != self || other >= self)
                return std::nullopt;
            if (other == 0 && SameName(ac, "SolutionID") && SameName(bc, "SolutionID"))
                join.bySolution = true;
            else if (other == 0 && SameName(ac, "CaseID") && SameName(bc, "CaseID"))
                join.byCase = true;
            else
                join.own.push_back(ac);
            join.others.push_back(other);
            if (!is("AND"))
                break;
            ++i;
        }
        const size_t clauseTo = i < words.size() ? static_cast<size_t>(words[i].data() - text.data()) : text.size();
        join.clause = std::string_view(text).substr(clauseFrom, clauseTo - clauseFrom);
        while (!join.clause.empty() && join.clause.back() == ' ')
            join.clause.remove_suffix(1);
        view.joins.push_back(join);
    }
    const auto at = [&](size_t word)
    { return word < words.size() ? static_cast<size_t>(words[word].data() - text.data()) : text.size(); };
    const auto piece = [&](size_t from, size_t to)
    {
        std::string_view p = std::string_view(text).substr(from, to - from);
        while (!p.empty() && p.back() == ' ')
            p.remove_suffix(1);
        return p;
    };
    view.tables = piece(tablesFrom, at(i));
    if (is("WHERE"))
    {
        // "WHERE A.c <op> n", n a number's digits.
        std::string_view alias, column;
        const auto number = [](std::string_view n)
        {
            if (!n.empty() && n.front() == '-')
                n.remove_prefix(1);
            return !n.empty() && n.find_first_not_of("0123456789.") == std::string_view::npos &&
                   std::count(n.begin(), n.end(), '.') <= 1 && n.front() != '.' && n.back() != '.';
        };
        if (i + 4 > words.size() || !Qualified(words[i + 1], alias, column) || aliasOf(alias) >= aliases.size() ||
            !(words[i + 2] == "=" || words[i + 2] == "<>" || words[i + 2] == "<" || words[i + 2] == ">" ||
              words[i + 2] == "<=" || words[i + 2] == ">=") ||
            !number(words[i + 3]))
            return std::nullopt;
        view.condition = piece(at(i + 1), at(i + 4));
        view.conditionAlias = aliasOf(alias);
        i += 4;
    }
    if (i < words.size() && !is("ORDER"))
        return std::nullopt;
    // An ORDER BY of columns orders the rows alone (no LIMIT or OFFSET after it).
    if (is("ORDER"))
    {
        if (!(i + 1 < words.size() && words[i + 1] == "BY"))
            return std::nullopt;
        for (i += 2; i < words.size(); ++i)
        {
            std::string_view key = words[i];
            if (!key.empty() && key.back() == ',')
                key.remove_suffix(1);
            if (!IsPlainWord(key) || SameName(key, "LIMIT") || SameName(key, "OFFSET"))
                return std::nullopt;
        }
    }
    bool solution = false, caseId = false;
    for (const CItem& item : items)
    {
        const size_t alias = aliasOf(item.alias);
        if (alias >= aliases.size())
            return std::nullopt;
        // The case conditions name the view's SolutionID and CaseID: T's own.
        if (SameName(item.name, "SolutionID"))
            solution = alias == 0 && SameName(item.column, "SolutionID");
        if (SameName(item.name, "CaseID"))
            caseId = alias == 0 && SameName(item.column, "CaseID");
        if (std::any_of(view.columns.begin(), view.columns.end(),
                        [&](const CJoinedView::CColumn& c) { return SameName(c.name, item.name); }))
            return std::nullopt;
        view.columns.push_back({alias, item.column, item.name});
    }
    if (!solution || !caseId)
        return std::nullopt;
    return view;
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

namespace
{

// The rows of the stored query `view` that no row of a table is found for,
// as the stored queries write it: "SELECT V.* FROM V LEFT OUTER JOIN X ON
// X.a = V.b AND ... WHERE X.c IS NULL", each condition a column of X and
// one of V (either first), X's column tested one it is found on. Nothing
// for any other text.
std::optional<CAntiJoin> AntiJoinOf(const CString& body, const CString& view)
{
    const std::string& text = body.str();
    const std::vector<std::string_view> words = SpaceSeparatedWords(text);
    const std::string_view v = view.str();
    const std::string all = view.str() + ".*";
    size_t i = 0;
    const auto is = [&](std::string_view word) { return i < words.size() && words[i] == word; };
    if (!is("SELECT") || words.size() < 6 || words[1] != all || words[2] != "FROM" || words[3] != v)
        return std::nullopt;
    i = 4;
    if (!is("LEFT"))
        return std::nullopt;
    ++i;
    if (is("OUTER"))
        ++i;
    if (!is("JOIN") || i + 2 >= words.size() || !IsPlainWord(words[i + 1]) || words[i + 2] != "ON")
        return std::nullopt;
    CAntiJoin without;
    const std::string_view x = words[i + 1];
    without.table = CString(x);
    if (SameName(x, v))
        return std::nullopt;
    i += 3;
    std::vector<std::string_view> own;
    for (;;)
    {
        std::string_view a, ac, b, bc;
        if (i + 3 > words.size() || !Qualified(words[i], a, ac) || words[i + 1] != "=" ||
            !Qualified(words[i + 2], b, bc))
            return std::nullopt;
        if (SameName(a, v) && SameName(b, x))
        {
            std::swap(a, b);
            std::swap(ac, bc);
        }
        if (!SameName(a, x) || !SameName(b, v))
            return std::nullopt;
        without.on.emplace_back(CString(ac), CString(bc));
        own.push_back(ac);
        i += 3;
        if (!is("AND"))
            break;
        ++i;
    }
    std::string_view alias, column;
    if (!is("WHERE") || i + 4 != words.size() || !Qualified(words[i + 1], alias, column) || !SameName(alias, x) ||
        words[i + 2] != "IS" || words[i + 3] != "NULL" ||
        std::none_of(own.begin(), own.end(), [&](std::string_view c) { return SameName(c, column); }))
        return std::nullopt;
    without.nullColumn = CString(column);
    return without;
}

// `q`'s selection without its order taken from the tables of the stored
// query `view` as they stand, where it selects from them.
void Flatten(CCaseQuery& q, const CString& view, const std::vector<CString>& selected,
             const CAntiJoin* without = nullptr)
{
    CFlatCaseSelection flat = FlatCaseSelections(view, selected, without);
    if (flat.all.IsEmpty())
        return;
    // It takes the parameters of the text it stands for: the case's key once
    // for each of its case conditions.
    for (size_t more = 1; more < q.caseConditions; ++more)
    {
        flat.all += " AND T.SolutionID = ? AND T.CaseID = ?";
        if (!flat.narrow.IsEmpty())
            flat.narrow += " AND T.SolutionID = ? AND T.CaseID = ?";
    }
    q.unordered = flat.all;
    q.unorderedNarrow = flat.narrow;
    q.narrowCheck = flat.check;
}

// The place of the bracket that closes the one at `open` in text[open, end),
// or npos.
size_t ClosingBracket(const std::string& text, size_t open, size_t end = std::string::npos)
{
    int depth = 0;
    for (size_t i = open; i < std::min(end, text.size()); ++i)
    {
        depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
        if (depth == 0)
            return i;
    }
    return std::string::npos;
}

// Whether `text` groups the rows of the stored query `name` alone: "SELECT
// items FROM name GROUP BY keys", each item a key or an aggregate of the
// rows' values named ("SUM(...) AS Name"), the keys plain names; nothing
// else (no condition, join, subquery, order). `words` gets the words of its
// items, among them every column of `name` it reads.
bool GroupsRowsOf(const std::string& text, const std::string& name, std::set<std::string>& words)
{
    if (text.compare(0, 7, "SELECT ") != 0)
        return false;
    const size_t from = FindTopLevelWord(text, "FROM", 7);
    const std::string tail = " " + name + " GROUP BY ";
    if (from == std::string::npos || text.compare(from + 4, tail.size(), tail) != 0)
        return false;
    std::set<std::string> keys;
    for (const std::string& key : SelectionItems(text.substr(from + 4 + tail.size())))
    {
        if (!IsPlainName(key))
            return false;
        keys.insert(FoldedName(key));
    }
    for (const std::string& item : SelectionItems(text.substr(7, from - 7)))
    {
        if (IsPlainName(item))
        {
            // A value of the rows that is not a key would be some row's.
            if (!keys.count(FoldedName(item)))
                return false;
            words.insert(FoldedName(item));
            continue;
        }
        // One call, its closing bracket the last before the name.
        const size_t open = item.find('(');
        const size_t as = FindTopLevelWord(item, "AS", 0);
        if (open == std::string::npos || as == std::string::npos || as < open || as == 0 ||
            !IsPlainName(item.substr(as + 3)))
            return false;
        const size_t close = ClosingBracket(item, open, as);
        if (close == std::string::npos || item.find_last_not_of(' ', as - 1) != close)
            return false;
        std::string function = item.substr(0, open);
        while (!function.empty() && function.back() == ' ')
            function.pop_back();
        const std::string folded = FoldedName(function);
        if (folded != "sum" && folded != "total" && folded != "count" && folded != "min" && folded != "max" &&
            folded != "avg")
            return false;
        for (size_t i = open; i < as;)
        {
            if (!IsWordCharacter(item[i]))
            {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < as && IsWordCharacter(item[end]))
                ++end;
            const std::string word = FoldedName(item.substr(i, end - i));
            if (word == "select")
                return false;
            words.insert(word);
            i = end;
        }
    }
    return true;
}

// A query read as a common table expression that selects from its tables
// as they stand, read only by groupings of its rows: in `q`'s selection
// without its order, that expression is the selection from its tables, in
// the query's order (the sums take their rows in the same order), of the
// columns the groupings read; without the tables joined from the left none
// of whose columns they read where `narrowCheck` says so. The rows grouped
// are the same and go in the same order, through fewer look-ups of the
// tables joined and a selection fewer for SQLite to prepare.
void FlattenGroupedRead(CCaseQuery& q, const std::vector<const CReportViewText*>& order, const CString& body,
                        const CString& caseCondition)
{
    if (q.unordered.IsEmpty() || !q.unorderedNarrow.IsEmpty())
        return;
    const auto names = [](const CString& sql, const CReportViewText* read)
    {
        const std::vector<const CReportViewText*> named = NamedQueries(sql);
        return std::find(named.begin(), named.end(), read) != named.end();
    };
    for (const CReportViewText* read : order)
    {
        if (!DrivenBySource(*read) || names(body, read))
            continue;
        std::set<std::string> words;
        bool grouped = false, other = false;
        for (const CReportViewText* reader : order)
            if (reader != read && names(reader->sql, read))
            {
                grouped = true;
                other = other || !GroupsRowsOf(reader->sql.str(), read->name.str(), words);
            }
        std::vector<CString> columns, selected;
        if (!grouped || other || !ColumnsOf(read->name, columns))
            continue;
        for (const CString& column : columns)
            if (words.count(FoldedName(column.str())))
                selected.push_back(column);
        const CFlatCaseSelection flat = FlatCaseSelections(read->sql, selected, nullptr, true);
        const CString cte = read->name + " AS (SELECT * FROM (" + read->sql + ") AS CaseRows" + caseCondition + ")";
        const int at = q.unordered.Find(cte);
        if (flat.all.IsEmpty() || at < 0 || q.unordered.Find(cte, at + 1) >= 0)
            continue;
        const auto with = [&](const CString& selection) {
            return q.unordered.Left(at) + read->name + " AS (" + selection + ")" +
                   q.unordered.Mid(at + cte.GetLength());
        };
        if (!flat.narrow.IsEmpty())
        {
            q.unorderedNarrow = with(flat.narrow);
            q.narrowCheck = flat.check;
        }
        q.unordered = with(flat.all);
        return;
    }
}

} // namespace

CCaseQuery BuildCaseReportQuery(const CString& name, const CString& orderColumn, const std::vector<CString>& columns)
{
    for (const COwnQuery& own : kOwnQueries)
        if (name == own.name)
        {
            CCaseQuery q{own.sql, 1};
            q.source = own.source;
            return q;
        }
    // The columns the caller reads, when it names them and the query's are
    // known: fewer values to step through and copy, and no look at the rows
    // of a joined table none of whose columns is read. The whole selection
    // stays beside it for a results file that refuses the narrowed one (a
    // table of an older program that lacks a column).
    std::vector<CString> given;
    const CString narrowed = NarrowedSelection(name, columns, given);
    // `q` selects "*" from `at` on.
    const auto narrow = [&](CCaseQuery q, int at)
    {
        if (narrowed.IsEmpty())
            return q;
        q.whole = q.sql;
        q.sql = q.sql.Left(at) + "SELECT " + narrowed + q.sql.Mid(at + 8);
        return q;
    };
    const CReportViewText* query = FindQuery(name);
    if (!query)
    {
        if (!IsResultsTableName(name))
            return {};
        CString sql = "SELECT * FROM " + name + " WHERE SolutionID = ? AND CaseID = ?";
        CCaseQuery q{sql, 1};
        q.table = name;
        // A table of periods is ordered by period first; the range tables
        // hold one solve's rows and have no period.
        if (!orderColumn.IsEmpty())
        {
            if (HasResultsColumn(name, "PeriodID"))
                q.order.emplace_back("PeriodID");
            q.order.push_back(orderColumn);
            q.sql += (q.order.size() > 1 ? " ORDER BY PeriodID, " : " ORDER BY ") + orderColumn;
        }
        // No source is named: a table read as it stands is prepared for
        // about what a look at its rows costs.
        q = narrow(q, 0);
        const int ordered = q.sql.Find(" ORDER BY ");
        if (ordered >= 0)
            q.unordered = q.sql.Left(ordered);
        else
            q.order.clear();
        return q;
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
    // A query that is every row of one query reading a results table first
    // hand ("SELECT V.* FROM V") is that query's text narrowed to the case
    // once: the same rows in the same order, with two selections fewer for
    // the database to parse, resolve and flatten.
    if (order.size() == 1 && ReadsCasesFirstHand(*order.front()))
    {
        CString plain = body;
        plain.Trim();
        const CString& read = order.front()->name;
        if (plain == "SELECT " + read + ".* FROM " + read)
        {
            const CString base = "SELECT * FROM (" + order.front()->sql + ") AS ReportRows" + caseCondition;
            CCaseQuery q{base, 1};
            if (!keys.IsEmpty())
                q.sql += " ORDER BY " + keys;
            if (DrivenBySource(*order.front()))
                q.source = order.front()->sourceTable;
            q = narrow(q, 0);
            std::vector<CString> selected;
            OrderedHere(q, given, narrowed, base, 0, keys, &selected);
            // The rows a reader orders itself are selected from the query's
            // tables as they stand: the same rows without the query's order,
            // a selection and a sort fewer for SQLite to prepare and run.
            if (!q.unordered.IsEmpty() && !q.source.IsEmpty())
                Flatten(q, order.front()->sql, selected);
            return q;
        }
    }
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
    sql += sql.IsEmpty() ? "" : " ";
    const int outer = sql.GetLength();
    sql += "SELECT * FROM (" + body + ") AS ReportRows" + caseCondition;
    const CString base = sql;
    if (!keys.IsEmpty())
        sql += " ORDER BY " + keys;
    q = narrow(q, outer);
    std::vector<CString> selected;
    OrderedHere(q, given, narrowed, base, outer, keys, &selected);
    // A query that reads no other stored query, read without its order:
    // selected from its tables as they stand, where it selects from them.
    if (order.empty() && !q.unordered.IsEmpty())
        Flatten(q, query->sql, selected);
    // One that keeps the rows of one such query that no row of a table is
    // found for: the same, that table joined to the query's tables.
    if (order.size() == 1 && !q.unordered.IsEmpty() && DrivenBySource(*order.front()))
        if (const std::optional<CAntiJoin> without = AntiJoinOf(body, order.front()->name))
            Flatten(q, order.front()->sql, selected, &*without);
    // One whose queries group the rows of such a query: that query selected
    // from its tables.
    if (order.size() > 1)
        FlattenGroupedRead(q, order, body, caseCondition);
    return q;
}

CFlatCaseSelection FlatCaseSelections(const CString& view, const std::vector<CString>& columns,
                                      const CAntiJoin* without, bool ordered)
{
    CFlatCaseSelection flat;
    const std::string& text = view.str();
    const std::optional<CJoinedView> parsed = ParseJoinedView(text);
    if (!parsed || columns.empty())
        return flat;
    // The view's column of a name, the place of its table.
    const auto columnOf = [&](std::string_view name)
    {
        return std::find_if(parsed->columns.begin(), parsed->columns.end(),
                            [&](const CJoinedView::CColumn& column) { return SameName(column.name, name); });
    };
    // The tables read: T, the inner joins, those the columns selected and the
    // condition name, and those the joins of tables read are joined to.
    std::vector<bool> read(parsed->aliases.size(), false);
    read[0] = true;
    read[parsed->conditionAlias] = true;
    std::string list;
    for (const CString& name : columns)
    {
        const auto c = columnOf(name.str());
        if (c == parsed->columns.end())
            return flat;
        // Named as SQLite names a column of the view selected by its name:
        // as the view spells it.
        if (!list.empty())
            list += ", ";
        list.append(parsed->aliases[c->alias]).append(".").append(c->column).append(" AS ").append(c->name);
        read[c->alias] = true;
    }
    // The view's order, by the columns of the tables its keys are.
    std::string orderBy;
    if (ordered)
    {
        CString unused, keys;
        SplitOrder(view, unused, keys);
        for (const std::string& key : keys.IsEmpty() ? std::vector<std::string>() : SelectionItems(keys.str()))
        {
            const auto c = IsPlainName(key) ? columnOf(key) : parsed->columns.end();
            if (c == parsed->columns.end())
                return flat;
            orderBy.append(orderBy.empty() ? " ORDER BY " : ", ")
                .append(parsed->aliases[c->alias])
                .append(".")
                .append(c->column);
            read[c->alias] = true;
        }
    }
    // The table the rows are kept without (joined from the left, its rows
    // found on the view's columns, none found where its column is null),
    // joined after the view's tables by the columns of theirs the view's
    // columns are.
    std::string withoutClause, withoutCondition;
    if (without)
    {
        if (without->on.empty() ||
            std::any_of(parsed->aliases.begin(), parsed->aliases.end(),
                        [&](std::string_view alias) { return SameName(alias, without->table.str()); }))
            return flat;
        withoutClause = " LEFT OUTER JOIN " + without->table.str() + " ON ";
        for (size_t k = 0; k < without->on.size(); ++k)
        {
            const auto c = columnOf(without->on[k].second.str());
            if (c == parsed->columns.end())
                return flat;
            read[c->alias] = true;
            withoutClause.append(k ? " AND " : "")
                .append(without->table.str())
                .append(".")
                .append(without->on[k].first.str())
                .append(" = ")
                .append(parsed->aliases[c->alias])
                .append(".")
                .append(c->column);
        }
        withoutCondition = without->table.str() + "." + without->nullColumn.str() + " IS NULL AND ";
    }
    for (size_t k = parsed->joins.size(); k-- > 0;)
    {
        const CJoinedView::CJoin& join = parsed->joins[k];
        if (join.inner || !join.ownFirst)
            read[k + 1] = true;
        if (read[k + 1])
            for (const size_t other : join.others)
                read[other] = true;
    }
    std::string where = withoutClause + " WHERE " + withoutCondition;
    if (!parsed->condition.empty())
        where.append(parsed->condition).append(" AND ");
    where += "T.SolutionID = ? AND T.CaseID = ?";
    flat.all = CString("SELECT " + list + " " + std::string(parsed->tables) + where + orderBy);
    // A table joined from the left none of whose columns is read leaves the
    // rows as they are where no two of its rows are joined to one: the check
    // says whether two of its rows of the case have the same columns joined on.
    std::string_view source = parsed->tables;
    if (!parsed->joins.empty())
        source = source.substr(0, static_cast<size_t>(parsed->joins.front().clause.data() - source.data()));
    while (!source.empty() && source.back() == ' ')
        source.remove_suffix(1);
    std::string narrow = "SELECT " + list + " " + std::string(source);
    std::string check = "SELECT ?1 IS NULL OR ?2 IS NULL";
    bool dropped = false;
    for (size_t k = 0; k < parsed->joins.size(); ++k)
    {
        const CJoinedView::CJoin& join = parsed->joins[k];
        if (read[k + 1])
        {
            narrow.append(" ").append(join.clause);
            continue;
        }
        dropped = true;
        check.append(" OR EXISTS (SELECT 1 FROM ").append(join.table);
        check += join.bySolution ? " WHERE SolutionID = ?1" : " WHERE 1";
        if (join.byCase)
            check += " AND CaseID = ?2";
        if (!join.own.empty())
        {
            check += " GROUP BY ";
            for (size_t c = 0; c < join.own.size(); ++c)
                check.append(c ? ", " : "").append(join.own[c]);
        }
        check += " HAVING COUNT(*) > 1)";
    }
    if (dropped)
    {
        flat.narrow = CString(narrow + where + orderBy);
        flat.check = CString(check);
    }
    return flat;
}

CJointChecks JointNarrowChecks(const std::vector<CString>& checks)
{
    // A check: the key's nulls, then its tables' looks joined by OR.
    const std::string prefix = "SELECT ?1 IS NULL OR ?2 IS NULL";
    const std::string look = " OR EXISTS (";
    CJointChecks joint;
    std::vector<std::string> looks;
    for (const CString& check : checks)
    {
        const std::string& text = check.str();
        if (text.compare(0, prefix.size(), prefix) != 0 ||
            std::find(joint.checks.begin(), joint.checks.end(), check) != joint.checks.end())
            continue;
        std::vector<std::string> its;
        size_t at = prefix.size();
        while (at < text.size() && text.compare(at, look.size(), look) == 0)
        {
            // The look runs to its closing bracket.
            const size_t close = ClosingBracket(text, at + look.size() - 1);
            if (close == std::string::npos)
                break;
            its.push_back(text.substr(at + 4, close + 1 - at - 4));
            at = close + 1;
        }
        if (at != text.size() || its.empty())
            continue;
        std::vector<int> fields{0};
        for (const std::string& one : its)
        {
            const auto found = std::find(looks.begin(), looks.end(), one);
            fields.push_back(static_cast<int>(found - looks.begin()) + 1);
            if (found == looks.end())
                looks.push_back(one);
        }
        joint.checks.push_back(check);
        joint.fields.push_back(std::move(fields));
    }
    if (joint.checks.size() < 2)
        return {};
    std::string sql = prefix;
    for (const std::string& one : looks)
        sql += ", " + one;
    joint.sql = CString(sql);
    joint.fieldCount = static_cast<int>(looks.size()) + 1;
    return joint;
}

CString FlatCaseSelection(const CString& view, const std::vector<CString>& columns)
{
    return FlatCaseSelections(view, columns).all;
}

CString ResultsTableReadAsItStands(const CString& name)
{
    for (const COwnQuery& own : kOwnQueries)
        if (name == own.name)
            return CString();
    return !IsStoredReportQueryName(name) && IsResultsTableName(name) ? name : CString();
}

std::vector<CDbValue> CaseReportValues(const CCaseQuery& query, const std::vector<CDbValue>& key)
{
    std::vector<CDbValue> values;
    for (size_t i = 0; i < query.caseConditions; ++i)
        values.insert(values.end(), key.begin(), key.end());
    values.insert(values.end(), query.values.begin(), query.values.end());
    return values;
}

CCaseQuery BuildCaseSettingsQuery(const std::set<CString>& keywords, bool sqlite)
{
    // The setting types of the keywords first, so that only their rows of
    // the case are read, through the index of the case's settings by type,
    // in the order a read of all the case's settings gives them. The types'
    // hundreds of keywords are looked at for every case: SQLite compares
    // them without case through the collation, which folds the same ASCII
    // letters upper() does without making a folded copy of each.
    std::set<CString> upper;
    for (CString keyword : keywords)
        upper.insert(keyword.MakeUpper());
    CCaseQuery q{CString("SELECT PrSettingType.Keyword, PrSetting.TextValue, PrSetting.IntegerValue, "
                         "PrSetting.DoubleValue FROM PrSetting INNER JOIN PrSettingType ON PrSetting.SettingTypeID = "
                         "PrSettingType.SettingTypeID WHERE PrSetting.SolutionID = ? AND PrSetting.CaseID = ? AND "
                         "PrSetting.SettingTypeID IN (SELECT SettingTypeID FROM PrSettingType WHERE ") +
                     (sqlite ? "Keyword COLLATE NOCASE IN (" : "upper(Keyword) IN ("),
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
// Where the settings query's setting types are named: the types of its
// keywords, found in PrSettingType, from there to its closing bracket.
constexpr const char* kSettingTypesAt = "PrSetting.SettingTypeID IN (";
} // namespace

CCaseQuery SettingTypesQuery(const CCaseQuery& settings)
{
    const int at = settings.sql.Find(kSettingTypesAt);
    if (at < 0 || settings.sql.Right(1) != ")")
        return {};
    const int from = at + static_cast<int>(std::char_traits<char>::length(kSettingTypesAt));
    return {settings.sql.Mid(from, settings.sql.GetLength() - from - 1), 0, settings.values};
}

CCaseQuery SettingsOfTypesQuery(const CCaseQuery& settings, const std::vector<long long>& types)
{
    const int at = settings.sql.Find(kSettingTypesAt);
    if (at < 0)
        return {};
    CString list;
    for (const long long type : types)
        list += (list.IsEmpty() ? "" : ", ") + CString(std::to_string(type).c_str());
    return {settings.sql.Left(at) + kSettingTypesAt + (list.IsEmpty() ? CString("NULL") : list) + ")",
            settings.caseConditions};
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
