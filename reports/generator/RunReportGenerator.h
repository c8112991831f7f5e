// Our reporting component: the reports of a run's cases, read from the
// results database (an SQLite file or the server store) and written into the
// model folder as HTML (pages, contents, menu and frame files), paged text
// and workbooks (through the event sink's data-file conversion). Which
// reports and sections are written comes from the run's report selection
// file; files are named by the report's name setting and the case "%06d".
#pragma once

#include "platform/db/DbValue.h"
#include "reports/ReportGenerator.h"

#include <functional>
#include <memory>

class CDbConnection;
struct CHeldReports;
struct CReportPlan;

class CRunReportGenerator : public IReportGenerator
{
public:
    CRunReportGenerator();
    ~CRunReportGenerator() override;

    void SetResultsDatabasePath(const CString& path) override { m_path = path; }
    void SetResultsConnection(const CString& connection) override { m_connection = connection; }
    void SetUniqueCases(bool unique) override { m_uniqueCases = unique; }
    void SetReportedModel(const CReportedModel& model) override { m_reportedModel = model; }
    int CheckSolution(long long solutionId, int reserved, CString& error) override;
    BOOL ListStoredCases(std::vector<int>& cases, CString& error) override;
    void AddCaseToReport(int caseNumber) override { m_cases.push_back(caseNumber); }
    void SetReportSelectionFile(const CString& path) override { m_selectionFile = path; }
    void BeginReports() override;
    void SetVolumeBasis(bool volume) override { m_volumeBasis = volume; }
    void SetUnitText(const CString& text) override { m_unitText = text; }
    void SetGlobalVolumeText(const CString& text) override { m_globalVolumeText = text; }
    BOOL GenerateReports(long long solutionId, CString& error) override;
    void EndReports() override;
    void SetProgressSink(IReportProgressSink* sink) override { m_sink = sink; }
    const std::vector<CString>& GetWrittenFiles() const override { return m_written; }
    BOOL HoldReports(long long solutionId, const CString& folder) override;
    void WriteCaseAhead(int caseNumber) override;
    void EndCasesAhead() override;
    CString GetCaseSolutionList(const CString& modelFolder, CString& error) override;
    BOOL GenerateCaseComparison(const CString& connectionAndCases, CString& error) override;

    // The folder reports are written to (by default the selection file's).
    void SetOutputFolder(const CString& folder) { m_folder = folder; }

private:
    bool Open(CString& error);
    // Closes the generator's connection (another file or store is named).
    void DropConnection();
    // The newest solution of the reported model (of the database without one).
    CDbValue NewestSolutionOfModel(CDbConnection& db);
    // Runs `read` on the results: on the run's writer's connection while
    // the generator reads through it, else on the generator's own (opened
    // when the writer no longer holds the file). Throws CDbException*.
    void OnResults(const std::function<void(CDbConnection&)>& read);
    // The generator's own connection in place of the writer's.
    void OwnConnection();
    // Whether cases are written on report workers (the held reports too).
    bool WritesOnWorkers() const;
    // Another read-only connection to the results file Open opened.
    std::unique_ptr<CDbConnection> OpenFileConnection() const;
    // The cases' reports written by worker threads, a connection each, while
    // this thread runs the program's events and shows their progress in the
    // order of the cases.
    BOOL WriteCasesSideBySide(const CReportPlan& plan, CString& error);
    // The end of a generation: finished, or failed (`error` says why).
    BOOL Finished(bool failed, CString& error);
    // The results file's path or the store's database and server, for messages.
    CString SourceName() const;
    void Notify(int code, const CString& text);

    CString m_path;
    CString m_connection;
    CReportedModel m_reportedModel;
    bool m_uniqueCases = false;
    std::vector<int> m_cases;
    CString m_selectionFile;
    CString m_folder;
    bool m_volumeBasis = true;
    CString m_unitText;
    CString m_globalVolumeText;
    IReportProgressSink* m_sink = nullptr;
    std::vector<CString> m_written;
    std::unique_ptr<CDbConnection> m_db;
    // The generator reads through the run's writer's connection (m_db is none).
    bool m_onWriter = false;
    long long m_solutionId = 0;
    // The reports written ahead (HoldReports), until they are taken.
    std::unique_ptr<CHeldReports> m_held;
};

// Installs CRunReportGenerator as the program's reporting component.
void InstallRunReportGenerator();
