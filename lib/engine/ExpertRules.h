// The rules of the model's EXPERT table for a case that asks for them: each
// rule tests one entry of an input table (table, row, column) against a
// value and, when the test holds, sets another entry to its own value. The
// rules are read through the host's slot 49 (which repeats a rule over the
// periods where its names end in the period placeholder) and judged once per
// case, in their order, each test seeing the values the rules before it set;
// the entries they set then replace those of every table the engine reads.
#pragma once

#include "lib/engine/EngineHost.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qengine
{

// The columns the engine asks the EXPERT table for, in this order.
inline constexpr const char* kExpertTextColumns[] = {"IfTable",  "Row",    "Column",   "Relation",
                                                     "SetTable", "SetRow", "SetColumn"};
inline constexpr const char* kExpertNumberColumns[] = {"Value", "SetValue", "RuleNumber"};

// One rule as delivered.
struct ExpertRule
{
    int number = 0; // RuleNumber, else its place (1 first)
    // A RuleNumber that is not a whole number of at least 1, as written
    // (`number` is then the rule's place); empty for one that is.
    std::string badNumber;
    std::string ifTable, ifRow, ifColumn, relation;
    double ifValue = 1e30;
    std::string setTable, setRow, setColumn;
    double setValue = 1e30;
};

// Whether `value` stands in `relation` to `bound` ("<", "<=", "=", ">=",
// ">", "<>" and their letter forms LT, LE, EQ, GE, GT, NE); false in
// `known` for a relation of another spelling.
bool ExpertRelationHolds(const std::string& relation, double value, double bound, bool& known);

// The name under which the engine reads a table a rule names (BLNPROP is
// read as BLNALL).
std::string ExpertTableName(const std::string& table);

// The entries the rules of one case set, by table, then (row, column).
class ExpertChanges
{
public:
    using Entries = std::map<std::pair<std::string, std::string>, float>;

    int CaseNumber() const { return m_case; }
    const std::string& ModelName() const { return m_model; }
    bool Empty() const { return m_tables.empty(); }
    // The errors of the rules that could not be judged: the case fails.
    const std::vector<EngineIssue>& Errors() const { return m_errors; }
    // The entries set in a table, null when none is.
    const Entries* For(const std::string& table) const;

    // Judges the rules of a case in their order, reading the tables they
    // name through `read` (as delivered, without the rules; false for a
    // table the model lacks): a rule that cannot be judged (an entry the
    // table does not have, no relation, no value) is an error in `issues`
    // naming its rule, table, row and column, and every rule's outcome is
    // a line of `log`; a rule whose test does not hold sets nothing. In a periodic model (`periodic`) an entry of a
    // period the table has no column or row of (MAX2 beside MAX, LNA2
    // beside LNA) reads the entry of every period, and setting it adds it;
    // a name that still ends in the period placeholder "." (not repeated
    // per period by the host) is the entry of every period.
    using TableReader = std::function<bool(const std::string& name, InputTable& table)>;
    // No entry set for the case (its rules could not be read): the case is
    // not judged again.
    static ExpertChanges None(int caseNumber, const std::string& model);
    static ExpertChanges Judge(int caseNumber, const std::string& model, bool periodic,
                               const std::vector<ExpertRule>& rules, const TableReader& read,
                               std::vector<EngineIssue>& issues, std::vector<std::string>& log);

private:
    int m_case = -1;
    std::string m_model;
    std::map<std::string, Entries> m_tables;
    std::vector<EngineIssue> m_errors;
};

// The rules of the EXPERT table of the host's model through slot 49: false
// with an error text when the host's answer is not a table (a missing
// table is an empty list and true, with `present` false).
bool ReadExpertRules(const EngineHost& host, std::vector<ExpertRule>& rules, bool& present, std::string& error);

// A key of the run, model folder and model of the host: a line reported
// under it (and what follows) is reported once in the run.
std::string RunKey(const EngineHost& host);
// True the first time `key` is asked for.
bool FirstReportOfRun(const std::string& key);
// Forgets what was reported under the host's run key: a generation without
// a current case starts a run, which reports again (a run id may repeat
// for runs started close together).
void ForgetReportsOfRun(const EngineHost& host);

} // namespace qengine
