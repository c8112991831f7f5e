// The application object: the program's working state, held once as theApp.
#pragma once

#include "appcore/RecentFileList.h"
#include "appcore/RunRecords.h"
#include "appcore/UserToolList.h"
#include "platform/afx/Array.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/PtrArray.h"
#include "platform/afx/PtrList.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/StringList.h"
#include "platform/afx/Types.h"
#include "util/Logging.h"
#include "util/OwningContainers.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CQuorModelFile;
class CQuorWinGlobalOptions;
class CLPColIndex;
class CLPRowColIndex;
class CFixedMipVariableList;
class CCaseState;
class CQuorPeriodList;
class CLocalModelLists;
struct QuorEngineHostArea;
class CEngineLibraries;
class CEngineMessageList;
class CCrdAllocList;
class CExtendedTagProcessor;

// CQUOR32App holds the state that documents, views, runs and automation share.
// It owns no window: the GUI's main frame is a separate object. This library
// defines only its constructor, destructor and small state services; the
// subsystems that specify its other member functions define them in their own
// libraries. Members whose types live above this library are held through
// smart pointers to forward-declared types.
class CQUOR32App
{
public:
    CQUOR32App();
    ~CQUOR32App();
    CQUOR32App(const CQUOR32App&) = delete;
    CQUOR32App& operator=(const CQUOR32App&) = delete;

    // ---- Small state services ----

    // Sets the run state: FALSE while a run, load or analysis is active.
    void SetIdle(BOOL bIdle);
    // A data assistant may open: a model is open, nothing runs and no
    // assistant document is open (at most one is open at a time).
    BOOL CanOpenDataAssistant() const { return m_model != nullptr && m_bIdle && m_nOpenAssistantDocuments == 0; }
    // The effect of the Stop command: the idle flag, which the engine's message
    // pump reports as a stop request, and the stop request of the run loops.
    void RequestStop();
    // FALSE when more than one process of this program is running; TRUE
    // otherwise, also when the processes cannot be counted.
    BOOL IsOnlyInstance() const;
    // TRUE when c occurs in the zero-terminated text; FALSE for a null text.
    static bool ContainsChar(const char* text, char c);

    // The numbers of m_strVersion (appcore/ProgramVersion.h).
    int GetVersionMajor() const;
    int GetVersionMinor() const;
    int GetVersionBuild() const;

    // Makes the folder of the model that is current the home directory joined
    // with the model name; the one writer of what GetHomeDirectory and
    // GetCurrentModelName (util/ModelFolderFiles.h) answer.
    void SetCurrentModelFolder(const CString& strHomeDirectory, const CString& strModelName);

    // Model tree forwarders (to the main frame through the frame notifications).
    BOOL IsModelTreeLoaded();
    void NotifyModelTrees(int hint);
    void UpdateModelTreeView(BOOL bResetAll, BOOL bClearCombo);
    void RefreshModelTree();
    // Rebuilds the titles of every open document's windows.
    void RefreshDocumentTitles();

    // ---- Framework members the program sets or relies on ----
    CString m_lpCmdLine;       // the command line after the program name
    int m_nCmdShow = 1;        // show command of the main window
    CString m_pszHelpFilePath; // full path of the help file

    // ---- Members in declaration order ----
    DWORD m_dwMatrixGeneratorCookie = 0;
    // Names cached from the matrix generator component.
    CStringList m_materialNames{10};
    CStringList m_utilityNames{10};
    CStringList m_capacityNames{10};
    CStringList m_qualityNames{10};
    bool m_bScenarioBatchRunning = false;
    bool m_bRunCancelled = false;
    bool m_bAutomated = false;
    BOOL m_bIdle = TRUE;
    // The data-assistant documents open now (the windows count them).
    int m_nOpenAssistantDocuments = 0;
    BOOL m_bRecursionAutomatic = TRUE;
    bool m_bSyncScrollTextWindows = false;
    bool m_bSeveralTextWindows = false;
    bool m_bSettingsReady = false;
    bool m_bWindowClassRegistered = false;
    int m_nTreeLayoutState = -1;
    bool m_bPenaltyRerun = false;
    bool m_bSaveModelSuppressed = false;
    bool m_bSaveModelAfterLoad = false;
    bool m_bModelFromArchive = false;
    bool m_bOpenFromFile = false;
    bool m_bGenerationDone = false;
    bool m_bMatrixGeneratorModelLoaded = false;
    bool m_bCloseModelRequested = false;
    // The analysis under way (AnalysisMode of appcore/SolutionAnalyses.h):
    // 0 none, 1 parametric, 2 goal programming, 3 ranging, 4 basket reduction.
    int m_nAnalysisMode = 0;
    // The analysis maps, from a name to a value (1e30: no value): the ranging
    // bounds by feedstock, product and capacity, and the bounds by model
    // column (or row) that the nonlinear solve applies before it solves and
    // then empties (ClearAnalysisMaps).
    std::map<CString, double> m_FeedstockMinMap;
    std::map<CString, double> m_FeedstockMaxMap;
    std::map<CString, double> m_ProductMinMap;
    std::map<CString, double> m_ProductMaxMap;
    std::map<CString, double> m_CapacityMinMap;
    std::map<CString, double> m_CapacityMaxMap;
    std::map<CString, double> m_ColumnMinMap;
    std::map<CString, double> m_ColumnMaxMap;
    void ClearAnalysisMaps();
    CAutoDestructList<CPtrList, CInternalTable*> m_aInternalTables;
    CArray<int, int> m_aErrorNumbers;
    int m_nEngineStopCode = 0;
    int m_nRunKind = 0; // 0 standard, 1 periodic, 2 global, 3 global periodic
    double m_dBestObjective = 1e30;
    double m_dBestObjective2 = 1e30;
    bool m_bListReport = false;
    int m_nGenEps = 2;
    int m_nCurrentCaseNumber = 0;
    int m_nConvergenceCount = 0;
    double m_dObjective = 0.0;
    int m_nFirstPassCount = 0;
    double m_dCaseProgress = 0.0;
    CString m_strRunStatus;
    int m_bMipModel = 0;
    int m_nSolutionId = 0;
    BOOL m_bCases = FALSE;
    CString m_strModelToOpen;
    CArray<int, int> m_aSelectedCases;
    bool m_bShowRunDialogs = true;
    bool m_bRunFailed = false;
    // Set by an automation member for the duration of a run it starts (and
    // restored afterwards): the run asks no question.
    BYTE m_bAutomationCall = 0;
    // 0: the next run's execution dialog confirms itself at once, as if OK
    // were pressed; 1 (normally): it is shown and waits for the user.
    BYTE m_bShowExecutionDialog = 1;
    Logging m_logging; // usage logging; its level comes from the "Logging" switch
    CString m_strSelectedCases;
    CString m_strLegalNotice;
    CString m_strProductGroup;
    CString m_strVersion;
    CString m_strOptionsKey;
    CStringList m_localModelFolders;
    // Warnings suppressed by the MSGSUP and REPORT tables.
    CAutoDestructArray<CPtrArray, CWarningMsg*> m_aSuppressedWarnings;
    CAutoDestructArray<CPtrArray, CWarningMsg*> m_aSuppressedWarnings2;
    bool m_bArchiveResult = false;
    bool m_bStopRequested = false;
    bool m_bSaveModelFileOn = true;
    bool m_bDataValidationRunning = false;
    bool m_bStartCommandDone = true;
    CString m_strOptionsKeyCopy;
    int m_bAddOnLibraryPresent = 0;
    CString m_strOpenFileFilter;
    COleDateTime m_dtRunStart; // start and end of the last run or load
    COleDateTime m_dtRunEnd;
    COleDateTime m_dtCaseStart; // start and end of the current case
    COleDateTime m_dtCaseEnd;
    CAutoDestructArray<CPtrArray, CCaseResultData*> m_CaseResults; // one per case number
    CString m_strSelectedModel;
    // The assay basis of an assay exchange: 999 not yet known, 1 after a
    // volume row, 0 after a weight row of the assays read.
    int m_nAssayBasis = 999;
    // The model uses the shortcut distillation crude model (its micro-cut
    // assays are in MICROCUT).
    bool m_bShortcutDistillation = false;
    // The shortcut distillation calibration runs (command Perform); the
    // quality variables the crude model's builds made.
    bool m_bScdCalibrationRun = false;
    std::vector<std::string> m_scdQualityVariables;
    bool m_bTableLoadErrors = false;
    bool m_bTableGridLoaded = false;
    bool m_bTableGridConnected = false;
    int m_bSuppressUserInterface = 0;
    int m_nAoToggleMemory = 0;
    CString m_strCaseStatusFileFormat;
    CString m_strMessageFeedFile;
    CString m_strStopRequestFile;
    CString m_strUserNameOverride;
    CString m_strMachineNameOverride;
    CString m_strUserDomainOverride;
    CString m_strMachineDomainOverride;
    int m_nMessageFeedCount = 0;
    int m_nHardwareThreads = 0;
    // Run switch without a menu entry: Ctrl+I (a periodic run with
    // scheduling stops at each scheduling step). Ctrl+M's request is
    // m_bStopAtIntegerSolution; both are cleared when a run starts.
    bool m_bInteractiveSchedule = false;

    // ---- Program options, recent lists, user tools ----
    // The program options, made by the model library (GetProgramOptions),
    // which supplies the deleter; null until then.
    std::unique_ptr<CQuorWinGlobalOptions, void (*)(CQuorWinGlobalOptions*)> m_options{nullptr, nullptr};
    // The model file of the current model, made by the model library
    // (CreateApplicationModel), which supplies the deleter; null until then.
    std::unique_ptr<CQuorModelFile, void (*)(CQuorModelFile*)> m_model{nullptr, nullptr};
    // The recent file and recent model lists; null until LoadSettings has run.
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::unique_ptr<CRecentFileList> m_pRecentModelList;
    int m_nNumPreviewPages = 0; // print-preview page count ("PreviewPages")
    CUserToolList m_userTools;
    CString m_strShareDirectory; // the shared data folder, handed to child processes as SHAREDIR

    // ---- Run control of the solve steps ----
    // Held here for the solve steps of a run; written by the run routines and
    // the solver library, which also defines GetCurrentCaseInfo.
    CString m_modelDirectory;      // the model directory text handed to the solve steps
    int m_solveCount = -1;         // raised before each optimization; -1 at each case start
    int m_unchangedMipPasses = 0;  // consecutive MIP solves without a change of the integers
    double m_mipObjective = 0.0;   // objective of the last successful global search
    size_t m_matrixEntryLimit = 0; // upper limit of the matrix entry estimate (0: none)
    double m_firstConditionNumber = 1e30;
    double m_lastConditionNumber = 1e30;
    CString m_optimizerVersionText;        // the run's optimizer version
    CString m_programVersionText;          // copied into every solver object
    BOOL m_bRecursionPassDone = FALSE;     // a recursion pass of the case has run
    int m_recursionPass = -1;              // current recursion pass of the case, from 0
    BOOL m_bStopAtIntegerSolution = FALSE; // end the MIP search at the next integer solution (Ctrl+M)
    CString m_runIdText;                   // RUNID of the older result tables
    // The schedule checks of a periodic run: MIP switched on by active
    // schedule penalties (cleared at the start of each infeasibility report),
    // the value matrix handed to the engine's schedule entry (made by the
    // first hand-over, kept until the program ends) and the base name of the
    // listing that entry writes (empty: no listing).
    bool m_bMipActivated = false;
    // A scheduling run's review mode: each pass shows its schedule and waits
    // (chosen in the continuation dialog that Ctrl+I opens; off at a run's start).
    bool m_bScheduleReviewMode = false;
    std::vector<float> m_pfScheduleConflicts;
    CString m_strListingBaseName;
    CString m_strCurrentCaseDescription;
    // The column name index and the element index of the solver problem, and
    // the integer columns fixed by the last MIP solve; made by the solver
    // library, which supplies the deleters; null until first used.
    std::unique_ptr<CLPColIndex, void (*)(CLPColIndex*)> m_columnNameIndex{nullptr, nullptr};
    std::unique_ptr<CLPRowColIndex, void (*)(CLPRowColIndex*)> m_elementIndex{nullptr, nullptr};
    std::unique_ptr<CFixedMipVariableList, void (*)(CFixedMipVariableList*)> m_fixedMipVariables{nullptr, nullptr};
    // The number and description of the case being run; 0 and an empty text
    // when none is current (defined in the solver library).
    void GetCurrentCaseInfo(int& nCaseNumber, CString& strDescription) const;
    // The two output-database texts of the run.
    CString m_outputDatabaseTexts[2];
    // TRUE when the run writes a results database: both output-database texts
    // set, or HTML or text reports on in the current model (defined in the
    // solver library).
    BOOL IsResultsDatabaseOn() const;

    // ---- Case definitions and scenario logic ----
    // The case working state: the raw and assembled case lists
    // (m_arrRawCases, m_arrLocalRawCases, m_arrAssembledCases), the current
    // case (m_pCurrentCase) and the scenario conditions (m_aScenarioLogic).
    // Made by the case library (GetCaseState in cases/CaseState.h), which
    // supplies the deleter; null until first used.
    std::unique_ptr<CCaseState, void (*)(CCaseState*)> m_caseState{nullptr, nullptr};

    // ---- Opening a model (defined in the model library) ----
    // The periods of the current model, and the local models of a global
    // model with their model files, the submodel texts and the conversion
    // file list; made by the model library (GetPeriodList,
    // GetLocalModelLists), which supplies the deleters; null until then.
    std::unique_ptr<CQuorPeriodList, void (*)(CQuorPeriodList*)> m_periods{nullptr, nullptr};
    std::unique_ptr<CLocalModelLists, void (*)(CLocalModelLists*)> m_localModels{nullptr, nullptr};
    // The crude units of CRDALLOC with their crudes (GetCrudeAllocations).
    std::unique_ptr<CCrdAllocList, void (*)(CCrdAllocList*)> m_crudeAllocations{nullptr, nullptr};
    bool m_bUnattended = false;         // no question is ever asked
    bool m_bModelReadOnly = false;      // the user refused the conversion
    bool m_bConversionAccepted = false; // an earlier version's model file may be read
    bool m_bArchiveBeforeConversion = false;
    bool m_bOpenedFromArchive = false;
    bool m_bModelFileSavingEnabled = true;
    // Saving the open model's file is allowed (on at start; an automation
    // client may turn it off): Save of the model trees is enabled only while
    // it is on.
    bool m_bModelSaveAllowed = true;
    // The next run loads the model into the matrix generator again (drops
    // the kept generation and the tables read before), set when a setting
    // that changes how tables load was turned on.
    bool m_bReloadMatrixGenerator = false;
    int m_nNonlinearMode = 0; // 2 UseVenkMGOn, 1 UseQlavOn, else 0

    // ---- Settings sheets (defined in the settings library) ----
    // Set by the execution dialogs' Settings button while it runs the model
    // settings sheet: the sheet then shows the output database and the
    // advanced-optimization choice without letting them change.
    bool m_bSettingsFromExecutionDialog = false;
    // The next run of a global model generates every local model again.
    bool m_bGenerateLocalModels = false;
    // Set when the model settings sheet switched advanced optimization on;
    // the model trees rearrange their panes when they find it set.
    bool m_bAdvancedOptimizationSwitchedOn = false;
    // The nonlinear mode before an edit: 2 when UseVenkMGOn was set, else 1
    // when UseQlavOn was set, else 0 (into m_nNonlinearMode).
    void RecordPreviousNonlinearMode(BOOL bQlavWasOn, BOOL bVenkMGWasOn);
    // Saves the model file (and every local model file of a global model);
    // when UseVenkMGOn changed, switches the matrix generator's table grid on
    // (UseQlavOn set) or off. FALSE when a file could not be saved (the
    // message names it).
    BOOL ApplyNonlinearModeChange(CQuorModelFile& model, BOOL bOldVenkMG, BOOL bNewVenkMG, BOOL bNewQlav);

    // Makes the model named by the options HomeDirectory and Model current.
    BOOL LoadModel();
    CString GetTableLibraryExtension();
    CString GetProfitLabel();
    void ClearTableMapCaches();
    void LoadLocalModels();
    BOOL ReadLocalModelList(CQuorModelFile& mainModel);
    BOOL LoadLocalModelFiles();
    void UpdateGlobalRecurseSetting();
    void InitRecursionMode();
    void CheckLocalModelCapsRowNames();
    BOOL ReadPeriodsTable();
    int FindPeriod(const CString& strName);
    int GetPeriodIndex(const CString& strName);
    CString GetPeriodNameList();
    void ReadSubmodelTexts();
    BOOL HasSubmodel(const CString& strModel, const CString& strTag);
    // Conversion of a model of the older layout into the given model file.
    BOOL ConvertLegacyModel(const CString& strModelName, CQuorModelFile& model, CQuorWinGlobalOptions& options);
    void CopySolverOptionsToModel(CQuorModelFile& model, const CQuorWinGlobalOptions& options);
    BOOL ImportReportFormatTable(CQuorModelFile& model, BOOL bShowMessage);
    // Model type changes of the current model: set, save, open again.
    void ConvertToGlobalPeriodicModel();
    void ConvertToGlobalModel();
    void ConvertToPeriodicModel();
    void ConvertToStandardModel();
    // Saves the main and every local model file while model-file saving is enabled.
    BOOL SaveAllModelFiles();

    // Settings at start-up and exit (defined in the model library).
    // Loads the program options, the recent lists, the preview page count and the user tools.
    void LoadSettings();
    // Writes them back and, when a model is open, saves its model files.
    void SaveSettings(bool backupModelFiles);
    // Sets HOMEDIR, MODEL and SHAREDIR in the process environment.
    void SetModelEnvironmentVariables();
    // Adds the path, made absolute, to the recent model list when it exists.
    void AddToRecentFileList(LPCTSTR lpszPathName);
    // TRUE when the options' home directory and current model folder both
    // exist. A missing home directory empties both option values, a missing
    // model folder empties the model name; with showMessages the notices 723
    // and 724 say which. An empty home directory or model name is FALSE and
    // clears nothing.
    BOOL ValidateHomeAndModel(bool showMessages);

    // ---- Engine host services (defined in the engine library) ----
    // The host callback table with the engine parameter block behind it, the
    // loaded engine libraries and the engine's messages of the run; made by
    // the engine library (GetHostArea, GetEngineLibraries,
    // GetEngineMessages), which supplies the deleters; null until first used.
    std::unique_ptr<QuorEngineHostArea, void (*)(QuorEngineHostArea*)> m_hostCallbacks{nullptr, nullptr};
    std::unique_ptr<CEngineLibraries, void (*)(CEngineLibraries*)> m_hEngineLibraries{nullptr, nullptr};
    std::unique_ptr<CEngineMessageList, void (*)(CEngineMessageList*)> m_engineMessages{nullptr, nullptr};
    // The extended-tag processor: made on first use by GetTagProcessor (solvers/tags).
    std::unique_ptr<CExtendedTagProcessor, void (*)(CExtendedTagProcessor*)> m_tagProcessor{nullptr, nullptr};
    bool m_bNonlinearSolveRunning = false; // set while a nonlinear solve runs
    // Run status the engine reports (with m_nCurrentCaseNumber, m_dObjective
    // and m_strRunStatus): recursion pass count, items out of tolerance and
    // the engine's four progress counters.
    int m_nStatusPassCount = 0;
    int m_nStatusItemsOutOfTolerance = 0;
    int m_aStatusCounters[4] = {0, 0, 0, 0};
    // The model title kept when a run is prepared (TITLE1 to TITLE3 joined);
    // the SETUP table writes it back into the current model's settings.
    CString m_strModelTitle;
    // Ignores an empty title or one longer than 72 characters (FALSE);
    // otherwise removes trailing blanks and stores characters 1-24, 25-48 and
    // 49-72 in TITLE1, TITLE2 and TITLE3 of the current model (a part the
    // title does not reach becomes empty). Defined in the engine library.
    BOOL SetModelTitle(const CString& title);

    // ---- Table requests (defined in the engine library) ----
    // The two models of an open model comparison and the one (1 or 2) whose
    // tables are being read; both null outside a comparison. Not owned: the
    // comparison command owns them while the comparison is open.
    CQuorModelFile* m_pCompareModel1 = nullptr;
    CQuorModelFile* m_pCompareModel2 = nullptr;
    int m_nCompareModelSelector = 0;
    // Non-zero when the numbers of the model comparison report use "e" formats.
    int m_nCompareScientificNotation = 0;
    // The model comparison run over the two compare models: the report (a
    // name in the current model folder) with its header, the matrix and the
    // keyed table passes, the settings and the case sections. FALSE only when
    // the report could not be written (the old file is kept and the reason
    // shown). Defined in the analysis library.
    BOOL CompareModels(const CString& model1Name, const CString& model2Name, const CString& reportFileName,
                       const CStringArray& tableNames, double tolerance);
    // Set while the model's tables are exported to the extended-tag workbook.
    bool m_bInputImageExportRunning = false;
    // TRUE when the model is standard or periodic and the table name is one
    // of the model file's table names (exact, case-sensitive).
    BOOL IsTableInSettingsList(const CString& tableName, const CQuorModelFile& model) const;

    // ---- Model management (defined in the management library) ----
    // Writes the eight AUTO_GLOBAL_* workbooks of the open global model from
    // its local models' tables (with the current case, when one is set).
    // FALSE when UseExtendedTagsOn is on (nothing done) or when a workbook
    // could not be created (message 733 shown; the earlier ones stay).
    BOOL GenerateGlobalModelTables();

    // ---- Multiple model execution (defined in ui/commands) ----
    // What the dialog "Multiple Model Execution" chose last, kept for the
    // life of the process: the model folders in list order, "Run Cases" and
    // "Run Cleanup after each model has finished executing".
    CStringArray m_multipleModelFolders;
    BOOL m_bMultipleRunCases = FALSE;
    BOOL m_bMultipleRunCleanup = FALSE;

    // ---- The older period and link tables (defined in results/runrecords) ----
    // Written for one model outside the per-case export: the run's current
    // state goes to the application's results export first. The export's
    // result; 0 when there is no model or export.
    int WriteQrPeriodTable(CQuorModelFile* model);
    // bUtility TRUE: the utility link table QRULINKS, else QRLINKS.
    int WriteQrLinksTables(CQuorModelFile* model, BOOL bUtility);

    // ---- Nonlinear model generation (defined in nonlinear/generation) ----
    // Writes the NEXF file of the model (one per local model of a global
    // model) from its matrix file; the names are relative to each model's
    // folder and the suffix is appended to the NEXF path. FALSE when a model
    // failed (message 593 shown) or the generation was stopped.
    BOOL GenerateNexfModel(CQuorModelFile* model, const CString& mpsFile, const CString& nexfFile,
                           const CString& suffix);
    // One model: the matrix, NEXF and conversion-log paths; the model's
    // position in the generated list, the run's model type and the local
    // model's name (empty outside a global model).
    BOOL GenerateLocalNexf(CQuorModelFile* model, const CString& mpsPath, const CString& nexfPath,
                           const CString& logPath, int modelIndex, int modelType, const CString& localModel);
    // The NEXF file written last.
    CString m_strNexfPath;
    // The first stored-solution read of a generation notes its file in the run log.
    bool m_bReportSolutionFile = false;
    // Set by the nonlinear run: start from the previous nonlinear solution, or
    // from the stored solution of this case number (0: none).
    bool m_bUsePreviousVenkSolution = false;
    int m_nStartSolutionCase = 0;

    // ---- Submodel calculator ----
    CStringList m_lstCalcSubmodels; // the submodels chosen for the next calculator window
    int m_nSubmodelCalcCase = -1;   // their case (0 the base model, -1 none chosen)
    CString m_strPendingSmcPath;    // the .smc file the next calculator window loads
    bool m_bKeepThreeLetterAliases = false;
    // The evaluation's changes, in the caller's order, and its three result lists.
    std::vector<std::unique_ptr<CRowColValue>> m_calcInputs;
    std::vector<std::unique_ptr<CSmcRowInfo>> m_calcRowInfo;
    std::vector<std::unique_ptr<CRowColValue>> m_calcValues;
    std::vector<std::unique_ptr<CRowColValue>> m_calcPoolProperties; // sorted by row, then column
};

// The program's one application object, made on first use.
CQUOR32App& QuorApp();
#define theApp (::QuorApp())

// The legal notice the program shows and records with its runs.
extern const char* const kQuorLegalNotice;

// Counts the running processes whose program file name is the given name
// (compared ignoring case); FALSE when the processes cannot be listed.
BOOL CountProgramProcesses(const char* exeName, int& count);
