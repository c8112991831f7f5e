// The base of every solution analysis: the identity of the analysed solution
// (solution, case, model, descriptions), one CAnalysisInfo per solve in the
// order the analysis made them, and the writers of the analysis tables of
// the current model's results database: PrSolutionAnalysis, the analysis's
// own table (m_strAnalysisTable), PrAnalysis, PrAnalysisVariable,
// PrAnalysisVariableResult, PrAnalysisVariableIndex (range type above 0),
// PrDisplay and PrAnalysisDisplayResult.
//
// Each table is written whole and committed on its own: a table the
// database refuses is rolled back (no half-written table), named on the run
// log, and ends the writing with FALSE; the tables written before it stay.
#pragma once

#include "analysis/records/AnalysisRecords.h"

#include <functional>
#include <memory>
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
};

// Where the writers store a table; the default goes through the results
// table writer of the current model and commits each table. FALSE with the
// reason when the table could not be stored (nothing of it stays).
using AnalysisTableStore = std::function<BOOL(const AnalysisTableRows& rows, CString& error)>;
BOOL StoreAnalysisTableInResults(const AnalysisTableRows& rows, CString& error);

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

    // Tests and the benchmarks store elsewhere; empty: the results database.
    AnalysisTableStore m_store;

protected:
    BOOL Store(const AnalysisTableRows& rows);
};
