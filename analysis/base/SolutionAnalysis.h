// The base of every solution analysis: the identity of the analysed solution
// (solution, case, model, descriptions), one CAnalysisInfo per solve in the
// order the analysis made them, and the writers of the analysis tables of
// the current model's results database: PrSolutionAnalysis, the analysis's
// own table (m_strAnalysisTable), PrAnalysis, PrAnalysisVariable,
// PrAnalysisVariableResult, PrAnalysisVariableIndex (range type above 0),
// PrDisplay and PrAnalysisDisplayResult.
//
// The tables of one analysis are written in one transaction of the results
// database (CAnalysisTablesTransaction): a table the database refuses is
// named on the run log and ends the writing with FALSE, and nothing of the
// analysis stays (no half-written table, no analysis without its rows).
#pragma once

#include "analysis/base/SolveCases.h"
#include "analysis/records/AnalysisRecords.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <iosfwd>
#include <memory>
#include <type_traits>
#include <vector>

// One table's rows as the writers build them before they store them.
struct AnalysisTableRows
{
    struct Field
    {
        const char* name;
        int kind; // 0 long, 1 text, 2 double
        int size; // text width
    };
    struct Value
    {
        long integer = 0;
        CString text;
        double number = 0;
    };
    CString table;
    std::vector<Field> fields;
    std::vector<std::vector<Value>> rows;

    std::vector<Value>& AddRow() { return rows.emplace_back(fields.size()); }
    // A row of the values in field order: whole numbers to long fields,
    // floating numbers to double fields, anything else to text fields; no
    // more values than the table has fields.
    template <class... Values>
    std::vector<Value>& Add(const Values&... values)
    {
        assert(sizeof...(values) <= fields.size());
        std::vector<Value>& row = AddRow();
        std::size_t at = 0;
        (Put(row[at++], values), ...);
        return row;
    }

private:
    template <class T>
    static void Put(Value& value, const T& x)
    {
        if constexpr (std::is_integral_v<T>)
            value.integer = static_cast<long>(x);
        else if constexpr (std::is_floating_point_v<T>)
            value.number = x;
        else
            value.text = x;
    }
};

// Where the writers store a table; the default goes through the results
// table writer of the current model. FALSE with the reason when the table
// could not be stored.
using AnalysisTableStore = std::function<BOOL(const AnalysisTableRows& rows, CString& error)>;
BOOL StoreAnalysisTableInResults(const AnalysisTableRows& rows, CString& error);

// The transaction of an analysis's tables in the results database: begun
// after what the run wrote before is committed; Commit stores them, and
// without it (a refused table) the destructor rolls them back.
class CAnalysisTablesTransaction
{
public:
    CAnalysisTablesTransaction();
    ~CAnalysisTablesTransaction();
    CAnalysisTablesTransaction(const CAnalysisTablesTransaction&) = delete;
    CAnalysisTablesTransaction& operator=(const CAnalysisTablesTransaction&) = delete;
    // FALSE (said on the run log) when the database did not take them.
    BOOL Commit();

private:
    bool m_bDone = false;
};

class CQlav;
class IQLAV_Control;

// Pumps the events; true when the user asked the run to stop.
bool AnalysisStopAsked();

// Writes the lines, one a line, to the listing file; FALSE with the reason
// when it was not written.
BOOL WriteAnalysisListing(const CString& path, const std::vector<CString>& lines, CString& error);

// Inserts the record where it belongs in the sorted records; -1 (nothing
// inserted) when an equal one is there, else 0.
template <class Record, class Before, class Same>
int InsertSortedRecord(std::vector<Record>& records, const Record& record, Before before, Same same)
{
    const auto at = std::lower_bound(records.begin(), records.end(), record, before);
    if (at != records.end() && same(*at, record))
        return -1;
    records.insert(at, record);
    return 0;
}

// How one solve of an analysis ended.
enum class AnalysisSolveResult
{
    Solved,       // converged (active penalties count as converged)
    NotConverged, // the solve ran and did not converge
    NotStarted,   // the solver could not be initialised for it
};

class CSolutionAnalysis
{
public:
    CSolutionAnalysis();
    virtual ~CSolutionAnalysis();
    CSolutionAnalysis(const CSolutionAnalysis&) = delete;
    CSolutionAnalysis& operator=(const CSolutionAnalysis&) = delete;

    virtual BOOL Run() { return TRUE; }
    // The two header rows, then the variables and the displays; TRUE when
    // all three were stored.
    virtual BOOL WriteAnalysisHeader();
    virtual BOOL WriteVariables();
    virtual BOOL WriteDisplays();

    // The next solve's record, appended (its id is its position).
    CAnalysisInfo& AddAnalysisInfo();

    int m_nSolutionID = 0;
    int m_nCaseID = 0;
    int m_nRangeTypeID = 0;
    CString m_strModelName;
    CString m_strCaseDescription;
    CString m_strDescription;
    CString m_strAnalysisTable;
    std::vector<std::unique_ptr<CAnalysisInfo>> m_analyses;

    // Seconds of the analysis's solves and of all its own work (its
    // Execute and its table writes): the benchmarks read them from the listing.
    double m_dSolverSeconds = 0;
    double m_dWorkSeconds = 0;
    double m_dTableSeconds = 0;
    double m_dExportSeconds = 0; // the final solution's files, which the case would write anyway
    CString TimesLine() const;

    // The analysis's listing, one entry a line.
    std::vector<CString> m_Lines;

    // Tests and the benchmarks store elsewhere; empty: the results database.
    AnalysisTableStore m_store;
    // Each solve as a case of its own (WriteDatabase): begun by the command.
    CAnalysisSolveCases m_solveCases;

protected:
    // The analysis of the block's solution and case, with its descriptions,
    // that stores its own record in `table`.
    template <class Block>
    CSolutionAnalysis(const Block& block, const char* table)
        : m_nSolutionID(block.m_nSolutionID), m_nCaseID(block.m_nCaseID),
          m_strCaseDescription(block.m_strCaseDescription), m_strDescription(block.m_strDescription),
          m_strAnalysisTable(table)
    {
    }
    BOOL Store(const AnalysisTableRows& rows);
    // The line on the run log with the severity (0: RUNMSG_INFO) and in the listing.
    void Line(const CString& text, int severity = 0);
    // The solver holds a problem and its control; otherwise two error lines
    // say so.
    bool SolverHoldsProblem(const CQlav& qlav);
    // The case's files in the folder hold the solver's final solution (its
    // solution file, the recursion files where the run writes them, and
    // VENK_Solution.dat); a line tells what was not written. The time counts
    // as the export's.
    void ExportFinalSolution(IQLAV_Control& control, const CString& folder);
    // The rows of the solves' items (their variables or displays) that are
    // kept: each item's own row (`define`) from the first solve, and its
    // activity in every solve into `results`.
    void AddItemRows(std::vector<std::unique_ptr<CAnalysisObj>> CAnalysisInfo::*items,
                     const std::function<bool(const CAnalysisObj&)>& kept,
                     const std::function<void(const CAnalysisObj&)>& define, AnalysisTableRows& results) const;
    // One solve of the problem the SLP control of `qlav` holds, named
    // `caseName`, from the columns' levels (no warm start), its time added to
    // m_dSolverSeconds, its iteration log to `log`. A failure is told by two
    // lines: initialisation always as an error, a solve that does not
    // converge with `severity`.
    AnalysisSolveResult SolveStep(CQlav& qlav, std::ostream& log, const CString& caseName, const CString& title,
                                  int severity);
};
