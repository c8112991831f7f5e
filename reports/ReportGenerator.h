// The reporting component: writes the HTML, text and spreadsheet reports of
// cases from the results database. The run and the case comparison drive it
// with the same calls, in this order: the results database (file and, for a
// server store, its connection), whether case numbers are unique, the
// solution check, the cases, the report selection file, then BeginReports,
// the volume basis and unit texts, GenerateReports and, always last,
// EndReports. Progress reaches the sink given to it.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <memory>
#include <vector>

// The progress events of the component: 0 a status text, 1 finished, 2
// stopped by the user, 3 failed, 99 a run-log line, 101 the path of a
// spreadsheet data file to be turned into a workbook.
class IReportProgressSink
{
public:
    virtual ~IReportProgressSink() = default;
    virtual void NotifyReportProgress(int code, const CString& text) = 0;
};

enum ReportProgressCode
{
    REPORT_PROGRESS_STATUS = 0,
    REPORT_PROGRESS_FINISHED = 1,
    REPORT_PROGRESS_STOPPED = 2,
    REPORT_PROGRESS_FAILED = 3,
    REPORT_PROGRESS_LOG = 99,
    REPORT_PROGRESS_DATA_FILE = 101,
};

// The solution check's answers.
constexpr int kReportSolutionAvailable = 0;
constexpr int kReportSolutionMissing = 5;

// The model whose newest solution a check without a solution id finds: its
// name, the folder holding its folder and, in a server store, who stored
// the run (as the maintenance plan names them).
struct CReportedModel
{
    CString name;
    CString homeDirectory;
    CString userName;
    CString machineName;
};

class IReportGenerator
{
public:
    virtual ~IReportGenerator() = default;
    virtual void SetResultsDatabasePath(const CString& path) = 0;
    virtual void SetResultsConnection(const CString& connection) = 0;
    virtual void SetUniqueCases(bool unique) = 0;
    // Whose solution a check without a solution id reports (set before it).
    virtual void SetReportedModel(const CReportedModel& model) { (void)model; }
    // 0: go on; above 0: stop (5: the solution is not in the database). A
    // results database that cannot be read stops with its reason in `error`.
    // Without a solution id: the newest solution of the reported model.
    virtual int CheckSolution(long long solutionId, int reserved, CString& error) = 0;
    // The cases of the checked solution, in order; FALSE with the reason.
    virtual BOOL ListStoredCases(std::vector<int>& cases, CString& error) = 0;
    virtual void AddCaseToReport(int caseNumber) = 0;
    virtual void SetReportSelectionFile(const CString& path) = 0;
    virtual void BeginReports() = 0;
    virtual void SetVolumeBasis(bool volume) = 0;
    virtual void SetUnitText(const CString& text) = 0;
    virtual void SetGlobalVolumeText(const CString& text) = 0;
    // Writes the reports; FALSE with the reason in `error` when it failed.
    virtual BOOL GenerateReports(long long solutionId, CString& error) = 0;
    virtual void EndReports() = 0;
    // The sink for progress events (null: none); not owned.
    virtual void SetProgressSink(IReportProgressSink* sink) = 0;
    // The files GenerateReports wrote, in order.
    virtual const std::vector<CString>& GetWrittenFiles() const = 0;

    // Reports written ahead while a run goes on. Set up as for GenerateReports
    // (results file, selection file in a folder of its own), then HoldReports
    // once the run's solution is stored and WriteCaseAhead for each case as
    // soon as its results are. Those reports are written into the selection
    // file's folder and kept there; `folder` is where GenerateReports later
    // puts them. A later GenerateReports on the same generator takes each
    // held case whose reports were written from what it reads itself (same
    // selection, solution and case), moving its files into place and showing
    // what they would have shown in turn, and writes the others as it always
    // does. What is not taken is removed with the held folder when the
    // generator goes. FALSE when this component does not write ahead.
    virtual BOOL HoldReports(long long solutionId, const CString& folder)
    {
        (void)solutionId;
        (void)folder;
        return FALSE;
    }
    // The case's results are stored: its reports are written ahead. A case
    // stored again after that is written again by GenerateReports.
    virtual void WriteCaseAhead(int caseNumber) { (void)caseNumber; }
    // Every case of the run is stored or on its way to the writer: the
    // reports written ahead no longer share the process with the next
    // cases' collection and may take more of it.
    virtual void EndCasesAhead() {}

    // The case comparison. The cases the results database (set as above)
    // holds for the model of a folder: "case:solution;" entries, ascending;
    // empty when there are none, with the reason in `error` when the database
    // cannot be read.
    virtual CString GetCaseSolutionList(const CString& modelFolder, CString& error)
    {
        (void)modelFolder;
        error = "This reporting component writes no case comparison.";
        return CString();
    }
    // Writes the comparison reports the configuration file (given as the
    // report selection file) asks for. `connectionAndCases` is the results
    // connection text, "^" and the selected cases ("2:18;5:21;"). FALSE with
    // the reason.
    virtual BOOL GenerateCaseComparison(const CString& connectionAndCases, CString& error)
    {
        (void)connectionAndCases;
        error = "This reporting component writes no case comparison.";
        return FALSE;
    }
};

using ReportGeneratorFactory = std::function<std::unique_ptr<IReportGenerator>()>;
void SetReportGeneratorFactory(ReportGeneratorFactory factory);
// Null when no component is installed.
std::unique_ptr<IReportGenerator> CreateReportGenerator();
