// The stored results of the solution analyses, read back from the results
// database for the results view and its spreadsheet reports: the solves of
// one analysis (PrAnalysis) with every variable's activity in each
// (PrAnalysisVariable, PrAnalysisVariableResult) and, for goal programming,
// the goal rows (PrGoalProgramming).
#pragma once

#include "platform/afx/String.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/afx/Types.h"

#include <vector>

enum class AnalysisKind
{
    BasketReduction, // the analyses of PrRangeAnalysis with range type 4
    GoalProgramming, // those of PrGoalAnalysis
    Ranging,         // those of PrRangeAnalysis with range types 1 to 3
    Parametric,      // those of PrParametricAnalysis: a solve per step, the parameters' values then the displays'
};

struct AnalysisSolve
{
    int id = 0;
    CString name;
    CString text;
    double value = 0;
    std::vector<double> activities; // by variable, as AnalysisResults::variables
    double objective = 0;           // the OBJFN display of the solve
};

struct AnalysisGoalRow
{
    CString goalCase;
    CString variable;
    double value = 0;
    double objective = 0;
};

struct AnalysisResults
{
    int solutionId = 0;
    int caseId = 0;
    CString description;
    CString caseDescription;
    std::vector<CString> variables;
    std::vector<AnalysisSolve> solves;
    std::vector<AnalysisGoalRow> goals;
};

// The analyses of the kind stored in the database file, latest first.
// FALSE with the reason when the file or its tables cannot be read.
BOOL ReadAnalysisResults(const CString& databasePath, AnalysisKind kind, std::vector<AnalysisResults>& results,
                         CString& error);
// The report workbook of one analysis, `path` ending in .xlsx or .xls: the
// identity of the analysis, then a row per solve with its name, text, value,
// objective and every variable's activity, then the goal rows.
BOOL WriteAnalysisReport(const AnalysisResults& results, AnalysisKind kind, const CString& path, CString& error);
// The report of the stored analysis of the solution and case in the model's
// results database, at AnalysisReportPath (the model's workbook kind).
class CQuorModelFile;
BOOL CreateAnalysisReports(CQuorModelFile& model, AnalysisKind kind, int solutionId, int caseId, CString& path,
                           CString& error);
// After a run of an analysis: its report workbook for the solution and case,
// and a run-log line naming the workbook or saying why it was not written
// (`what`: the analysis's name in the line, "Goal programming", ...).
void WriteAnalysisReportAfterRun(CQuorModelFile& model, AnalysisKind kind, int solutionId, int caseId,
                                 const CString& what);

// The settings as they were when it was made, put back when it goes.
class CSettingsPutBack
{
public:
    explicit CSettingsPutBack(CModelSettingValues& settings) : m_settings(settings), m_saved(settings) {}
    ~CSettingsPutBack() { m_settings = m_saved; }
    CSettingsPutBack(const CSettingsPutBack&) = delete;
    CSettingsPutBack& operator=(const CSettingsPutBack&) = delete;

private:
    CModelSettingValues& m_settings;
    const CModelSettingValues m_saved;
};
// "<FeedstockBasketReduction|GoalProgramming|Ranging|ParametricAnalysis>Report.<extension>" in the model folder.
CString AnalysisReportPath(const CString& modelFolder, AnalysisKind kind, const CString& extension);
