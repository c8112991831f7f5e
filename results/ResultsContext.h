// What the result objects, builders and writers of a run's results know of
// the run: its models and folders, the case, the run folder's reader and the
// results-table writer, the run and case values the records store, the
// export log and how failures are reported (message boxes for the
// application's export, the progress callback for the submodel
// calculator's). The per-case export sequence (QuorDbExport.h) builds on it.
#pragma once

#include <string_view>

#include "formats/NlpRecords.h"
#include "formats/TableCacheFile.h"
#include "platform/afx/Array.h"
#include "platform/afx/PtrArray.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "results/ResultsDatabaseFile.h"
#include "results/ResultsTableWriter.h"
#include "results/RunFolderReader.h"
#include "results/TableMapCache.h"
#include "util/OwningContainers.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CAssembledCase;
class CLocalModel;
class CScenarioExecutionLogic;
class CTagDictionary;
class CQuorModelFile;
class CTableFilTable;
class CQuorDbOutputContext;
class CModelSettingValues;
class CQuorPeriodList;
class CPerCase;
struct PeriodCaseChanges;
struct QuorEngineParameterBlock;
using CPerCaseList = CDestructableTypedPtrArray<CPtrArray, CPerCase*>;

using CAssembledCaseArray = CAutoDestructArray<CPtrArray, CAssembledCase*>;
using CScenarioLogicArray = CAutoDestructArray<CPtrArray, CScenarioExecutionLogic*>;
using CLocalModelArray = CDestructableTypedPtrArray<CPtrArray, CLocalModel*>;
using CLocalModelFileArray = CDestructableTypedPtrArray<CPtrArray, CQuorModelFile*>;

// Path helpers of the run files. A name with a drive ("C:...") or a UNC
// prefix is taken as it is; otherwise directory + '\' + name; then the
// extension, with a dot added unless it has one.
CString MakeFullPath(const CString& strDirectory, const CString& strFileName, LPCTSTR pszExtension);
CString MakeFullPathInDir(const CString& strBaseDirectory, const CString& strSubdirectory, const CString& strFileName,
                          LPCTSTR pszExtension);
CString BuildPathPair(const CString& strDirectory, const CString& strFileName);
// prefix + the number with at least six digits + suffix; no number when negative.
CString MakeNumberedFileName(const CString& strPrefix, int nNumber, const CString& strSuffix);

// What the results writer carries from one case of a run to the next.
struct CResultsWriteState
{
    // The PrSolution row is still to be written in this run (set when a run starts).
    bool writeSolutionRow = true;
    // What the report views of a database (by its name) were last made
    // against: its tables and the HTML report choice. Pending until the
    // case's transaction commits; a rollback forgets it.
    struct ReportViewBasis
    {
        std::set<CString> tables;
        bool newReportViews = false;
        // The file's schema version the tables were listed at: while it
        // stands, no table came or went and the list need not be read again.
        long long schemaVersion = -1;
        bool operator==(const ReportViewBasis& o) const
        {
            return tables == o.tables && newReportViews == o.newReportViews;
        }
    };
    std::map<CString, ReportViewBasis> reportViewsMade;
    std::map<CString, ReportViewBasis> reportViewsPending;
};

class CResultsContext : private IResultsTableOwner, private IRunFolderOwner
{
public:
    static constexpr ResultsExportKind EXPORT_RESULTS = ResultsExportKind::EXPORT_RESULTS;
    static constexpr ResultsExportKind EXPORT_SMC = ResultsExportKind::EXPORT_SMC;
    using ProgressCallback = std::function<void(const CString& strText)>;

    explicit CResultsContext(CQuorDbOutputContext* pOutputContext = nullptr);
    virtual ~CResultsContext();
    // The context of one case of a run: the run's values as they stand, the
    // run's table writer and write state, a run folder reader of its own.
    struct ForCase
    {
    };
    CResultsContext(const CResultsContext& run, ForCase);
    CResultsContext(const CResultsContext&) = delete;
    CResultsContext& operator=(const CResultsContext&) = delete;

    // --- The run folder's files: table cache, run files, a nonlinear case's matrix.

    CRunFolderReader& RunFolder() { return m_runFolder; }
    // Reports a solution file that cannot be read, naming it.
    BOOL ReportSolutionFileFailure(const CString& strPath, const CString& strDetail)
    {
        return m_runFolder.ReportFileFailure(strPath, strDetail);
    }

    // --- Periods of the case (ExportPeriods.cpp).

    // A periodic model's period list from the cached PERIODS table (LEN,
    // PVF, RECURSE, MIP, the start date); nothing for other model types.
    BOOL RefreshPeriodsFromTableCache();
    // The start date of the first PERIODS row; nStatus 0 when valid, 1 when not.
    double ReadFirstPeriodStartDate(CQuorModelFile* pModel, int& nStatus);
    // The per-case list from the cached PERCASE table of the main model (rows
    // with their texts, CASE truncated toward zero or -1, LEN or PERIODTIME,
    // a LEN of 0 or below read as 1), then the case's changes. TRUE, also
    // when the cache holds no PERCASE table (the list is then empty and the
    // changes are not applied).
    BOOL ReadPerCaseTable(const PeriodCaseChanges* pChanges);

    // --- Paths and state.

    CString GetRunDirectory() const;
    void MakeRunFilePath(CString& strPath, const CString& strFileName, LPCTSTR pszExtension) const;
    CQuorModelFile* FindModelFile(const CString& strName) const override;
    void ReportProgress(const CString& strText) const override;
    bool ShowsProgress() const override { return static_cast<bool>(m_pfnProgress); }
    void ResetCaseState();

    std::shared_ptr<CQuorPeriodList> m_ownPeriodList;
    std::shared_ptr<CPerCaseList> m_ownPerCases;
    CString m_strBaseDirectory;
    int m_nCase = 0;
    CQuorModelFile* m_pMainModel = nullptr;
    CQuorModelFile* m_pCurrentModel = nullptr;
    CAssembledCaseArray* m_pAssembledCases = nullptr;
    CLocalModelFileArray* m_pLocalModels = nullptr;
    CQuorDbOutputContext* m_pOutputContext = nullptr;
    // The names of the local models of a global model, in the order of
    // m_pLocalModels (the MODELS list's names).
    const CStringArray* m_pLocalModelNames = nullptr;
    // The run's period list and per-case list (the application's during a
    // run); while unset the export keeps lists of its own.
    CQuorPeriodList* m_pPeriodList = nullptr;
    CPerCaseList* m_pPerCases = nullptr;
    CQuorPeriodList& PeriodList();
    CPerCaseList& PerCases();
    // The engine parameter block of the run, when there is one (word 95 gets
    // the number of periods; word 420 tells that the case is limited by its
    // MIN and MAX bounds).
    QuorEngineParameterBlock* m_pEngineParameters = nullptr;
    int m_nExportKind = EXPORT_RESULTS;
    ProgressCallback m_pfnProgress;

    // --- Results tables: every record writes through the writer.

    CResultsTableWriter& Tables() { return m_tables; }
    // What the writer asks of this context.
    IResultsTableOwner& TableOwner() { return *this; }
    const CResultsTableWriter& Tables() const { return m_tables; }

    // --- The run's results databases, as the per-case sequence uses them.

    // A new run: tables are made anew where DatabasePurgeOn asks, the
    // PrSolution row is written once, and the solution id continues from the
    // highest stored.
    void BeginRun(double dRunStart);
    // Commits every open database (the end of a case); FALSE with the last
    // error when one commit failed.
    BOOL CommitResults();
    // Undoes everything written since the last commit in every database.
    void RollbackResults();
    // Commits and closes every database (the end of the run's output).
    BOOL CloseDatabases();
    // The settings of the main model (defaults when none is set); a case's
    // context answers with the copy taken when the case was filled.
    const CModelSettingValues& Settings() const;
    // The same for the main or a local model (null: the main model).
    const CModelSettingValues& SettingsOfModel(const CQuorModelFile* pModel) const { return SettingsOf(pModel); }
    // Keeps a copy of the main and local models' settings as they stand: the
    // writer goes by it while the run moves on to the next case. With
    // `pRun` (the run's context), the run's last copies serve again where the
    // settings still hold their values (a run's cases mostly change none),
    // and the copies taken are kept there for the next case.
    void TakeSettingsSnapshot(CResultsContext* pRun = nullptr);

    // What the writer keeps from case to case of the run, shared by the run's
    // context and the context of every case it writes.
    std::shared_ptr<CResultsWriteState> m_pWriteState = std::make_shared<CResultsWriteState>();
    // The run's solution id.
    long m_nRunSolutionId = 1;
    // The two output-database texts of the run; results are wanted when both are set.
    CString m_strOutputDatabaseTexts[2];
    // Results are wanted: both output-database texts are set, or the main
    // model asks for HTML or text reports (which read the results database).
    bool ResultsRequested() const;
    // The text of the current case (its description; empty: the model's titles).
    CString m_strCaseText;
    // The run and case the export stores (the run context).
    CString m_strSystemVersion = "1.0";
    CString m_strOptimizerVersion;
    CString m_strRunStatusWord;  // "CONVERGED SOLUTION", "INFEASIBLE SOLUTN", ...
    CString m_strRunDescription; // the second output-database text
    double m_dObjective = 1e30;
    int m_nPasses = 0;
    // A nonlinear case's multistart objectives, its own start first
    // (PrMSSolutions); empty without a multistart.
    std::vector<double> m_multiStartObjectives;
    double m_dRunStart = 0; // OLE dates
    double m_dCaseStart = 0;
    double m_dCaseEnd = 0;
    int m_nReportedPeriod = 0;
    bool m_bScenarioBatch = false;
    // The run's unified tags id (0: none); handed to the manager of each case.
    int m_nUnifiedTagsId = 0;
    // Failures to be shown, kept by a case's context until the run's thread
    // shows them (a case may be written on another thread).
    bool m_bDeferWarnings = false;
    std::vector<CString> m_deferredWarnings;
    // The export log of the case: the steps of the fill and the write.
    std::vector<CString> m_exportLog;
    void LogExport(const CString& strLine) { m_exportLog.push_back(strLine); }
    // The run identifier of the legacy result tables (QRLINKS.RUNID) and the
    // model's GUID text (PrModel.ModelGUID).
    CString m_strRunId;
    CString m_strModelGuid;
    // The sources of the run's input tables (PrSpreadsheetTables), read from
    // the open models when the run's first case is filled, one entry per
    // model in the order written.
    struct CTableSource
    {
        CString m_strTable;
        CString m_strWorkbook;
        CString m_strSheet;
        bool m_bEnabled = false;
    };
    struct CModelTableSources
    {
        CString m_strModelName;
        long m_nModelId = 0;
        std::vector<CTableSource> m_sources;
    };
    std::vector<CModelTableSources> m_tableSources;
    // The engine's messages of the run (PrErrorMessage), in the order reported.
    struct CEngineMessage
    {
        CString m_strCode;
        CString m_strText;
        CString m_strModel;
    };
    std::vector<CEngineMessage> m_engineMessages;
    // The run-message writer of the host (text, length, severity 0, 1 or 2);
    // SendHostMessage does nothing while none is set.
    std::function<void(const CString& strText, int nLength, int nSeverity)> m_pfnHostMessage;
    void SendHostMessage(const CString& strText, int nLength, int nSeverity) const
    {
        if (m_pfnHostMessage)
            m_pfnHostMessage(strText, nLength, nSeverity);
    }
    // The report section of an indicator anchor kind: 0 "Material_Purchases",
    // 1 "Material_Sales", 2 "Capacity_Utilization_Summary", 3
    // "Specification_Blend", 4 "Process_Submodel_Summary", others empty.
    static void GetKpiSectionName(int nKind, CString& strText);
    // Kind 3: "SpecBlend_" + name; kind 4: "Submodel_" + name; else the section name.
    static void GetKpiReportName(int nKind, const CString& strName, CString& strText);
    // A path's last component and its parent ('\'-separated; one trailing
    // backslash ignored; no backslash: the whole path and an empty parent).
    static CString GetPathLastComponent(const CString& strPath);
    static CString GetPathParent(const CString& strPath);
    // The run-log folder option; empty: the base directory.
    CString m_strLogDirectory;
    // The connection text of an ODBC results source; empty: SQLite files.
    CString m_strOutputConnection;

protected:
    // The last failure's text (also shown or reported as the kind asks).
    CString m_strLastError;

public:
    const CString& GetLastError() const override { return m_strLastError; }
    // The main model's name, empty before a model is set.
    CString MainModelName() const;
    // Keeps the reason a step outside the access layer failed (the case's
    // export reports it).
    void SetLastError(const CString& strError) override { m_strLastError = strError; }

private:
    // The writer's questions about the run.
    CQuorModelFile* MainModel() const override { return m_pMainModel; }
    const CString& ResultsBaseDirectory() const override { return m_strBaseDirectory; }
    const CString& ResultsLogDirectory() const override { return m_strLogDirectory; }
    const CString& ResultsConnection() const override { return m_strOutputConnection; }
    long RunSolutionId() const override { return m_nRunSolutionId; }
    int CurrentCase() const override { return m_nCase; }
    void ReportTableFailure(const CString& strText, bool bShow) override;
    // The reader's.
    CQuorModelFile* CurrentModel() const override { return m_pCurrentModel; }
    const CAssembledCaseArray* AssembledCases() const override { return m_pAssembledCases; }
    int ExportKind() const override { return m_nExportKind; }
    const CModelSettingValues& SettingsOf(const CQuorModelFile* pModel) const override;

    // The copies TakeSettingsSnapshot took, by model (null: none taken).
    std::shared_ptr<const CModelSettingValues> m_pSettingsSnapshot;
    std::map<const CQuorModelFile*, std::shared_ptr<const CModelSettingValues>> m_localSettingsSnapshots;
    // The last copies a case of the run took (on the run's context).
    std::shared_ptr<const CModelSettingValues> m_pLastCaseSettings;
    std::map<const CQuorModelFile*, std::shared_ptr<const CModelSettingValues>> m_lastCaseLocalSettings;

protected:
    // The run's results-table writer; the context of a case shares its run's.
    std::shared_ptr<CResultsTableWriter> m_pTableWriter = std::make_shared<CResultsTableWriter>(TableOwner());
    CResultsTableWriter& m_tables = *m_pTableWriter;
    CRunFolderReader m_runFolder{*this};
};
