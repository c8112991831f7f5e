#include "lib/engine/ExpertRules.h"

#include <algorithm>
#include <limits>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>

namespace qengine
{
namespace
{

constexpr int kNameWidth = 16;
constexpr int kTextWidth = 64;
constexpr int kTextCount = static_cast<int>(std::size(kExpertTextColumns));
constexpr int kNumberCount = static_cast<int>(std::size(kExpertNumberColumns));
constexpr int kMostRules = 1'000'000;
constexpr double kMissingValue = 1e30;
// A rule's number cell beyond the range a table number holds.
constexpr double kBeyondRange = std::numeric_limits<double>::infinity();

std::string Upper(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

std::string Trim(const char* field, std::size_t width)
{
    std::size_t n = strnlen(field, width);
    while (n > 0 && field[n - 1] == ' ')
        --n;
    std::size_t start = 0;
    while (start < n && field[start] == ' ')
        ++start;
    return std::string(field + start, n - start);
}

std::string PackedNames(const char* const* names, int count)
{
    std::string packed(static_cast<std::size_t>(count) * kNameWidth, ' ');
    for (int i = 0; i < count; ++i)
        packed.replace(static_cast<std::size_t>(i) * kNameWidth, std::strlen(names[i]), names[i]);
    return packed;
}

std::string Number(double value)
{
    std::ostringstream s;
    s.precision(9);
    s << value;
    return s.str();
}

// Where an entry of a rule is found in its table.
struct EntryPlace
{
    int row = -1, column = -1;
};

// The row and column of an entry: its own, or in a periodic model the
// entry of every period when the name, without its last character (the
// period), is one of the table's and its own is not.
bool Locate(const InputTable& t, const std::string& row, const std::string& column, bool periodic, EntryPlace& at)
{
    auto find = [&](const std::string& name, bool isRow)
    {
        int i = isRow ? t.FindRow(name) : t.FindColumn(name);
        if (i < 0 && periodic && name.size() > 1)
            i = isRow ? t.FindRow(name.substr(0, name.size() - 1)) : t.FindColumn(name.substr(0, name.size() - 1));
        return i;
    };
    at.row = find(row, true);
    at.column = at.row < 0 ? -1 : find(column, false);
    return at.row >= 0 && at.column >= 0;
}

std::string Entry(const std::string& table, const std::string& row, const std::string& column)
{
    return table + " " + row + " " + column;
}

std::mutex g_reportsLock;
std::set<std::string> g_reports;

} // namespace

std::string RunKey(const EngineHost& host)
{
    const QuorEngineParameterBlock& p = host.Parameters();
    return std::string(p.runIdPrefix, strnlen(p.runIdPrefix, sizeof p.runIdPrefix)) + '\n' + host.Folder() + '\n' +
           host.ModelName() + '\n';
}

void ForgetReportsOfRun(const EngineHost& host)
{
    const std::string prefix = RunKey(host);
    const std::lock_guard<std::mutex> lock(g_reportsLock);
    for (auto it = g_reports.lower_bound(prefix); it != g_reports.end() && it->rfind(prefix, 0) == 0;)
        it = g_reports.erase(it);
}

bool FirstReportOfRun(const std::string& key)
{
    const std::lock_guard<std::mutex> lock(g_reportsLock);
    if (g_reports.size() > 4096)
        g_reports.clear();
    return g_reports.insert(key).second;
}

bool ExpertRelationHolds(const std::string& relation, double value, double bound, bool& known)
{
    const std::string r = Upper(relation);
    known = true;
    // Table values are single precision: equal within the float's rounding.
    const bool equal = std::fabs(value - bound) <= 1e-6 * std::max(1.0, std::fabs(bound));
    if (r == "<" || r == "LT")
        return value < bound && !equal;
    if (r == "<=" || r == "=<" || r == "LE")
        return value < bound || equal;
    if (r == "=" || r == "==" || r == "EQ")
        return equal;
    if (r == ">=" || r == "=>" || r == "GE")
        return value > bound || equal;
    if (r == ">" || r == "GT")
        return value > bound && !equal;
    if (r == "<>" || r == "!=" || r == "NE")
        return !equal;
    known = false;
    return false;
}

std::string ExpertTableName(const std::string& table)
{
    const std::string name = Upper(table);
    return name == "BLNPROP" ? std::string("BLNALL") : name;
}

const ExpertChanges::Entries* ExpertChanges::For(const std::string& table) const
{
    const auto it = m_tables.find(table);
    return it == m_tables.end() ? nullptr : &it->second;
}

ExpertChanges ExpertChanges::None(int caseNumber, const std::string& model)
{
    ExpertChanges out;
    out.m_case = caseNumber;
    out.m_model = model;
    return out;
}

ExpertChanges ExpertChanges::Judge(int caseNumber, const std::string& model, bool periodic,
                                   const std::vector<ExpertRule>& rules, const TableReader& read,
                                   std::vector<EngineIssue>& issues, std::vector<std::string>& log)
{
    ExpertChanges out;
    const std::size_t issuesBefore = issues.size();
    out.m_case = caseNumber;
    out.m_model = model;
    std::map<std::string, InputTable> tables;
    std::map<std::string, bool> present;
    // The table of a rule's entry, null when the model has none.
    auto table = [&](const std::string& name) -> const InputTable*
    {
        const std::string engineName = ExpertTableName(name);
        if (const auto it = present.find(engineName); it != present.end())
            return it->second ? &tables[engineName] : nullptr;
        InputTable t;
        const bool ok = read(engineName, t);
        present[engineName] = ok;
        if (!ok)
            return nullptr;
        return &(tables[engineName] = std::move(t));
    };
    // Two rules of one number could not be told apart in the messages:
    // the later ones are named, and judged after the first as always.
    std::map<int, int> numbered;
    for (const ExpertRule& rule : rules)
        if (rule.badNumber.empty() && ++numbered[rule.number] == 2)
            issues.push_back({false,
                              "EXPERT: more than one rule has the RuleNumber " + std::to_string(rule.number) +
                                  ": each is judged in its order, a later one setting an entry over an earlier one",
                              "EXPERT", std::to_string(rule.number), "RuleNumber"});
    for (ExpertRule rule : rules)
    {
        // A name still ending in the period placeholder (a rule the table
        // service did not repeat per period: a model database's, or one of
        // a model without periods) addresses the entry of every period.
        for (std::string* name : {&rule.ifRow, &rule.ifColumn, &rule.setRow, &rule.setColumn})
            if (name->size() > 1 && name->back() == '.')
                name->pop_back();
        const std::string label = rule.badNumber.empty()
                                      ? "EXPERT rule " + std::to_string(rule.number)
                                      : "EXPERT rule " + std::to_string(rule.number) + " (its place)";
        // A rule that cannot be judged as written (a misnamed table, row or
        // column, no relation, no value) would leave the case solving
        // something other than what was asked: the case fails, naming it.
        auto warn = [&](const std::string& text, const std::string& t, const std::string& r, const std::string& c)
        {
            issues.push_back({true,
                              label + " " + text + ": the rule cannot be applied and case " +
                                  std::to_string(caseNumber) + " is not solved",
                              t, r, c});
            log.push_back(label + ": " + text + ", not applied");
        };
        if (!rule.badNumber.empty())
        {
            warn("has the RuleNumber " + rule.badNumber + ", not a whole number of at least 1", "EXPERT", "",
                 "RuleNumber");
            continue;
        }
        if (rule.ifTable.empty() || rule.ifRow.empty() || rule.ifColumn.empty())
        {
            warn("names no entry to test", rule.ifTable, rule.ifRow, rule.ifColumn);
            continue;
        }
        if (rule.setTable.empty() || rule.setRow.empty() || rule.setColumn.empty())
        {
            warn("names no entry to set", rule.setTable, rule.setRow, rule.setColumn);
            continue;
        }
        bool known = false;
        ExpertRelationHolds(rule.relation, 0, 0, known);
        if (!known)
        {
            warn("has the relation \"" + rule.relation + "\", not one of <, <=, =, >=, >, <> (LT, LE, EQ, GE, GT, NE)",
                 rule.ifTable, rule.ifRow, rule.ifColumn);
            continue;
        }
        if (std::isinf(rule.ifValue) || std::isinf(rule.setValue))
        {
            const bool tested = std::isinf(rule.ifValue);
            warn(std::string("has a ") + (tested ? "Value" : "SetValue") +
                     " beyond the range a table number holds (1e30 in absolute value)",
                 tested ? rule.ifTable : rule.setTable, tested ? rule.ifRow : rule.setRow,
                 tested ? rule.ifColumn : rule.setColumn);
            continue;
        }
        if (rule.ifValue >= kMissingValue)
        {
            warn("has no value to test against", rule.ifTable, rule.ifRow, rule.ifColumn);
            continue;
        }
        if (rule.setValue >= kMissingValue)
        {
            warn("has no value to set", rule.setTable, rule.setRow, rule.setColumn);
            continue;
        }
        // Both entries must be entries of their tables; in a periodic model
        // a period's entry ("MAX2", "LNA2") may stand for the entry of every
        // period ("MAX", "LNA") where the table has no column (row) of that
        // period: it reads that one, and is added when set.
        EntryPlace at[2];
        bool addressed = true;
        for (int k = 0; k < 2 && addressed; ++k)
        {
            const std::string& name = k == 0 ? rule.ifTable : rule.setTable;
            const std::string& row = k == 0 ? rule.ifRow : rule.setRow;
            const std::string& column = k == 0 ? rule.ifColumn : rule.setColumn;
            const InputTable* t = table(name);
            if (t == nullptr)
                warn("addresses no entry (the model has no table " + name + ")", name, row, column);
            else if (!Locate(*t, row, column, periodic, at[k]))
                warn("addresses no entry of table " + name + " (" +
                         (at[k].row < 0 ? "no row " + row : "no column " + column) + ")",
                     name, row, column);
            else
                continue;
            addressed = false;
        }
        if (!addressed)
            continue;
        const std::string ifName = ExpertTableName(rule.ifTable);
        const std::string setName = ExpertTableName(rule.setTable);
        const InputTable& ifTable = tables[ifName];
        double value = 0;
        bool has = false;
        if (const auto set = out.m_tables.find(ifName); set != out.m_tables.end())
            if (const auto cell = set->second.find({rule.ifRow, rule.ifColumn}); cell != set->second.end())
            {
                value = cell->second;
                has = true;
            }
        if (!has)
        {
            has = ifTable.Has(at[0].row, at[0].column);
            if (has)
                value = ifTable.Value(at[0].row, at[0].column);
        }
        const std::string tested = Entry(rule.ifTable, rule.ifRow, rule.ifColumn);
        const std::string condition = rule.relation + " " + Number(rule.ifValue);
        if (!has)
        {
            log.push_back(label + ": " + tested + " is empty, so " + condition + " does not hold: nothing set");
            continue;
        }
        const bool holds = ExpertRelationHolds(rule.relation, value, rule.ifValue, known);
        const std::string judged = label + ": " + tested + " = " + Number(value) + " " + condition;
        if (!holds)
        {
            log.push_back(judged + " does not hold: nothing set");
            continue;
        }
        out.m_tables[setName][{rule.setRow, rule.setColumn}] = static_cast<float>(rule.setValue);
        log.push_back(judged + " holds: " + Entry(rule.setTable, rule.setRow, rule.setColumn) + " set to " +
                      Number(rule.setValue));
    }
    for (std::size_t i = issuesBefore; i < issues.size(); ++i)
        if (issues[i].error)
            out.m_errors.push_back(issues[i]);
    return out;
}

bool ReadExpertRules(const EngineHost& host, std::vector<ExpertRule>& rules, bool& present, std::string& error)
{
    rules.clear();
    present = false;
    const QuorHostCallbackTable& cb = host.Callbacks();
    if (cb.HostReadBlendOptimizationTables == nullptr)
        return true;
    const std::string numberNames = PackedNames(kExpertNumberColumns, kNumberCount);
    const std::string textNames = PackedNames(kExpertTextColumns, kTextCount);
    // Only the rule number may be missing.
    const std::vector<int> numberOptional = {0, 0, 1};
    const std::vector<int> textOptional(static_cast<std::size_t>(kTextCount), 0);
    std::string tableField = "EXPERT";
    tableField.resize(8, ' ');
    std::string model = host.ModelName();
    model.resize(kModelNameWidth, ' ');
    for (int capacity = kTextCount * 1024;; capacity *= 8)
    {
        const int maxRows = capacity / kTextCount;
        std::vector<char> texts(static_cast<std::size_t>(maxRows) * kTextCount * kTextWidth, ' ');
        std::vector<float> values(static_cast<std::size_t>(capacity) * kNumberCount, InputTable::kMissing);
        int rows = 0;
        const int code =
            cb.HostReadBlendOptimizationTables(tableField.c_str(), model.c_str(), kNumberCount, kTextCount, kNameWidth,
                                               kTextWidth, capacity, numberNames.c_str(), textNames.c_str(), &rows,
                                               texts.data(), values.data(), numberOptional.data(), textOptional.data());
        if (code == 12 && maxRows < kMostRules)
            continue;
        if (code == 10 || code == 100)
            return true; // no table, or an empty sheet: no rule
        if (code == 5)
        {
            // The table service has named the cell; the rule is the one
            // after those it stored.
            error = "rule " + std::to_string(std::clamp(rows, 0, maxRows) + 1) +
                    " of the table EXPERT holds text in a number column (Value, SetValue or RuleNumber): the cell "
                    "is named above";
            return false;
        }
        if (code == 20 || code == 33)
        {
            // The table service has said what keeps it from the table (a
            // damaged sheet naming its cell, a missing workbook or database
            // column): the case fails on that one message.
            error.clear();
            return false;
        }
        if (code != 0 && code != 121)
        {
            error = "the table EXPERT could not be read (the table service answered " + std::to_string(code) + ")";
            return false;
        }
        present = true;
        rows = std::clamp(rows, 0, maxRows);
        for (int r = 0; r < rows; ++r)
        {
            auto text = [&](int i)
            {
                return Trim(texts.data() +
                                (static_cast<std::size_t>(r) * kTextCount + static_cast<std::size_t>(i)) * kTextWidth,
                            kTextWidth);
            };
            // A number beyond the tables' range (held as the largest float)
            // is kept apart from an empty cell (1e30).
            auto number = [&](int j)
            {
                const float v = values[static_cast<std::size_t>(r) * kNumberCount + static_cast<std::size_t>(j)];
                return v == InputTable::kMissing             ? kMissingValue
                       : std::fabs(v) > InputTable::kMissing ? kBeyondRange
                                                             : static_cast<double>(v);
            };
            ExpertRule rule;
            rule.ifTable = text(0);
            rule.ifRow = text(1);
            rule.ifColumn = text(2);
            rule.relation = text(3);
            rule.setTable = text(4);
            rule.setRow = text(5);
            rule.setColumn = text(6);
            rule.ifValue = number(0);
            rule.setValue = number(1);
            // A rule number names the rule in the messages: a whole number
            // of at least 1; another is named, and the rule known by its place.
            const double n = number(2);
            const bool numbered = std::fabs(n) < kMissingValue;
            rule.number = numbered && n >= 1 && n == std::trunc(n) && n <= kMostRules ? static_cast<int>(n) : r + 1;
            if (numbered && rule.number != n)
                rule.badNumber = Number(n);
            else if (std::isinf(n))
                rule.badNumber = "beyond the range a table number holds";
            rules.push_back(std::move(rule));
        }
        return true;
    }
}

} // namespace qengine
