// The queries of the reports: a report query of the results database (RN_,
// VN_, RW_ names) run as it is stored, with the queries it reads given as
// common table expressions, so the database needs none of them as a view;
// a results table (Pr names); or one of the reports' own queries, for rows
// no report query holds (depot sales, inventories). Every query is narrowed to one solution and
// one case.
#pragma once

#include "platform/afx/String.h"

#include "platform/db/DbValue.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CDbConnection;
class CDbRecordset;

// The reports' queries are written with bare names; these run one on the
// results database with its names written as its back end needs them (the
// server store's are quoted: its tables and columns are mixed case).
std::unique_ptr<CDbRecordset> OpenResultsQuery(CDbConnection& db, const CString& sql,
                                               const std::vector<CDbValue>& values = {});
CDbValue QueryResultsValue(CDbConnection& db, const CString& sql, const std::vector<CDbValue>& values = {});

// The SELECT for the rows of one case, and how many pairs of parameters it
// takes: the solution id and the case id, once for each query read that
// keeps only that case, then for the whole (CaseReportValues gives them).
struct CCaseQuery
{
    CString sql;
    size_t caseConditions = 0;
    // The values of the parameters after the case conditions' (none but
    // the settings query's keywords).
    std::vector<CDbValue> values;
    // When `sql` selects only some columns, the same query with all of
    // them (same parameters, same rows in the same order).
    CString whole;
    // The results table (keyed by SolutionID and CaseID) each row of the
    // query stands on a row of, of the same solution and case: a case
    // without rows there has none here. Named for a query over a view of
    // the table or for the reports' own queries; empty when the query's text
    // does not tell, and for a results table read as it stands.
    CString source;
    // For a results table read as it stands, and a report query narrowed to
    // some columns whose order names its own columns: the query without its
    // order (selecting the columns it orders by too; over a stored query
    // that selects from its tables as they stand, the selection from those
    // tables, FlatCaseSelection), and those columns (ascending; none the
    // case conditions fix), for a reader that can order the rows itself;
    // empty otherwise.
    CString unordered;
    std::vector<CString> order;
    // With `unordered` a selection from a stored query's tables: the same
    // without the tables joined from the left none of whose columns it reads,
    // the same rows where `narrowCheck` (its two parameters the solution and
    // the case) gives 0: no two rows of one of those tables are joined to the
    // same row. Empty when every table is read.
    CString unorderedNarrow;
    CString narrowCheck;
    // The results table read as it stands (SolutionID and CaseID its key);
    // empty for any other query.
    CString table;
};
// `orderColumn` orders a results table's rows. The text is empty when the
// name is neither a report query nor a results table name. Given `columns`,
// the rows hold only those of them the query gives (whatever the case of
// their letters), when the query's columns can be told from its text.
CCaseQuery BuildCaseReportQuery(const CString& name, const CString& orderColumn = CString(),
                                const std::vector<CString>& columns = {});
// For the text `view` of a stored query that selects columns of its source
// table (T) and of tables joined to it (inner or from the left) by equal
// columns, the selection of its columns `columns` of one case (the
// solution and the case its two parameters) straight from those tables:
// the rows "SELECT columns FROM (view) WHERE SolutionID = ? AND CaseID = ?"
// gives, each column named as there, without the view's order. Empty for
// any other text (a condition, a grouping, an expression, a subquery, a
// limit) or a column the view does not have.
CString FlatCaseSelection(const CString& view, const std::vector<CString>& columns);
// The same (`all`), and the same without the tables joined from the left none
// of whose columns are selected (`narrow`, empty when there is none) with the
// check that tells it gives the same rows: one value, 0 when no two rows of
// one of those tables of the case (?1 the solution, ?2 the case) have the
// same columns joined on.
struct CFlatCaseSelection
{
    CString all;
    CString narrow;
    CString check;
};
// With `without`, only the rows that no row of its table is found for
// (joined from the left on its columns equal to the view's columns named,
// its column `nullColumn`, one of those, null): its table is joined after
// the view's, on the columns of theirs the view's columns are.
struct CAntiJoin
{
    CString table;
    std::vector<std::pair<CString, CString>> on; // its column, the view's
    CString nullColumn;
};
// With `ordered`, each selection keeps the view's order (its keys plain
// names of its columns; nothing when they are not).
CFlatCaseSelection FlatCaseSelections(const CString& view, const std::vector<CString>& columns,
                                      const CAntiJoin* without = nullptr, bool ordered = false);
// Checks of narrowed selections (CFlatCaseSelection's `check`, ?1 the
// solution and ?2 the case) asked in one statement of one row, each table's
// look once: a check gives 0 where each of its `fields` does. Only the
// checks of the form FlatCaseSelections writes are joined; nothing (an
// empty `sql`) when fewer than two are.
struct CJointChecks
{
    CString sql;
    int fieldCount = 0;
    std::vector<CString> checks;
    std::vector<std::vector<int>> fields; // the fields of checks[k]
};
CJointChecks JointNarrowChecks(const std::vector<CString>& checks);
// The results table a case query of the name reads as it stands (the
// query's `table`), told without building the query; empty for any other.
CString ResultsTableReadAsItStands(const CString& name);
// The values of a case query's parameters: `key` (solution id, case id)
// once for each of its case conditions, then the query's own values.
std::vector<CDbValue> CaseReportValues(const CCaseQuery& query, const std::vector<CDbValue>& key);
// The settings of one case that a case's reports read: the rows of the
// given keywords (whatever the case of their letters) as Keyword, TextValue,
// IntegerValue, DoubleValue, in the order of the case's settings (by setting
// type); parameters as above. A case holds hundreds of settings and its
// reports read two or three of them. `sqlite`: for an SQLite results file
// (the server store's dialect has no NOCASE collation).
CCaseQuery BuildCaseSettingsQuery(const std::set<CString>& keywords, bool sqlite = false);
// The settings query's part that finds the setting types of its keywords
// (SettingTypeID rows, the keywords its parameters), and the settings query
// with setting types found so in place of its keywords: while PrSettingType
// holds the same rows, the same rows as the query in the same order (a case
// read by type need not look at the hundreds of types again). Empty texts
// for a query not made by BuildCaseSettingsQuery.
CCaseQuery SettingTypesQuery(const CCaseQuery& settings);
CCaseQuery SettingsOfTypesQuery(const CCaseQuery& settings, const std::vector<long long>& types);

// What a solution's reports are split by: the highest model type of its
// models (a global model's own row carries 2 or 3, a periodic model 1), the
// names of its plants and depots by node number ("Plant NorthPlant", "Global
// model Global", "Depot D"), and the names of a case's periods by number
// ("Period 1 January").
struct CSolutionLayout
{
    bool periodic = false;
    bool global = false;
    std::map<long long, CString> plants;
    std::set<long long> globalModels; // the global model's own node numbers
};
CSolutionLayout QuerySolutionLayout(CDbConnection& db, long long solutionId);
std::map<long long, CString> QueryPeriodLabels(CDbConnection& db, long long solutionId, long long caseId);
// The name of a node or period by its number, "Node 7" when none is known.
CString LabelOf(const std::map<long long, CString>& labels, long long key, const char* what);

// The run log's lines on how a case that did not end Optimal ended, as the
// run stored them with its results (PrErrorMessage); none when the results
// hold none (those of an older run).
std::vector<CString> QueryCaseEnding(CDbConnection& db, long long solutionId, long long caseId);
// How a stored case ended when it did not end Optimal, in a word or two
// ("Infeasible", "Max passes"): the run's own word when the results hold
// it; empty for an optimal case or one whose status the results lack.
CString QueryCaseEndingWord(CDbConnection& db, long long solutionId, long long caseId);
