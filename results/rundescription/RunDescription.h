// The run description QuorDbExportData.xml: the export context of a run,
// carried to the processes that solve its nonlinear cases in parallel.
//
// A description belongs to one export context and must not outlive it. It
// writes the context's run (its models, cases, periods and run texts) and the
// items of its own (system texts, run flags, the application's lists); a load
// fills both. The context normally refers to the application's data; a load
// creates what it reads into a store the description owns until
// ReleaseLoadedRunData, and points the context at it.
#pragma once

#include "platform/afx/Array.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "results/NameModel.h"
#include "results/ResultsContext.h"

#include <memory>
#include <vector>

class CEngineMessageList;
class CExtendedTagProcessor;
class CLocalModel;
class CScenarioExecutionLogic;
class CXmlElement;
class ILogging;
struct CLoadedRunData;

class CRunDescription
{
public:
    static constexpr const char* kFileName = "QuorDbExportData.xml";

    explicit CRunDescription(CResultsContext& context);
    // The description a process loads: the directory becomes the context's
    // home directory and the model directory text. Load mode 2 opens the main
    // model from PaddedModel and ModelDirectory.
    CRunDescription(CResultsContext& context, const CString& strDirectory, int nLoadMode);
    // Frees what loads created; the context no longer refers to it.
    ~CRunDescription();
    CRunDescription(const CRunDescription&) = delete;
    CRunDescription& operator=(const CRunDescription&) = delete;

    CResultsContext& Context() { return m_context; }

    // Writes the file into the main model's folder (deleting the old one
    // first); FALSE, with the reason in the context's GetLastError, when it
    // was not written.
    bool Save();
    // Fills the context from the file (empty path: m_strFilePath) and rebuilds
    // the model-name list. The whole document is read and checked before any
    // member changes: a file that is missing, not XML or malformed changes
    // nothing and answers FALSE with a message naming the file.
    bool Load(const CString& strPath, bool bUseAliases);
    // Frees what loads created and clears the members (its own and the
    // context's) that referred to it; nothing when no data was loaded.
    void ReleaseLoadedRunData();
    // The model-name list (and the model files beside it) from the loaded
    // model file, local model files, local models and tag processor. FALSE,
    // with both lists left empty, when a global model has fewer local models
    // than local model files.
    bool RebuildNameModels(bool bUseAliases);

    // What the description carries beside the context's run, in document
    // order. The context gives HomeDirectory (m_strBaseDirectory),
    // OptimizerVersion, DatabaseDirectory and DatabaseDescription
    // (m_strOutputDatabaseTexts), RunID, InputDatabaseModelGuid, DatabaseLogDir,
    // SolutionID, ReportPeriod and DateRunStart.
    CString m_strFilePath = kFileName; // the full path after a save
    int m_nLoadMode = 1;
    ILogging* m_pLogger = nullptr; // the export log; the destructor writes to it
    BYTE m_bDataValidation = FALSE;
    CString m_strSystem;
    CString m_strCompanyName;
    CString m_strProgramVersion;
    CString m_strPaddedModel;
    CString m_strCalculateTableExt; // the model file path of the run
    CString m_strUserDomainName;
    CString m_strUserName;
    CString m_strMachineDomainName;
    CString m_strMachineName;
    CString m_strModelDirectory;
    // Run flags.
    BYTE m_bDeleteTables = FALSE;
    BYTE m_bErrorDetected = FALSE;
    BYTE m_bNoAddinsDuringExcelLaunch = FALSE;
    BYTE m_bNeedMultipleExecutions = FALSE;
    BOOL* m_pDoDbSolution = nullptr; // the application's flag; written as 0 while unset
    // The application's lists the document carries (a load makes its own when unset).
    CLocalModelArray* m_pLocalModelList = nullptr;
    CStringArray* m_pLocalModelCodes = nullptr;
    CStringArray* m_pLocalModelNameList = nullptr;
    CStringArray* m_pReportedLocalModelNames = nullptr;
    CArray<int, int>* m_pSelectedCases = nullptr;
    CScenarioLogicArray* m_pScenarioLogic = nullptr;
    CExtendedTagProcessor* m_pTagProcessor = nullptr;
    CEngineMessageList* m_pErrorMessages = nullptr;
    // The cases the parallel case solver is to solve; made by a load.
    CArray<int, int>* m_pCasesToBeSolved = nullptr;
    // Set by a load; cleared by ReleaseLoadedRunData.
    BYTE m_bLoaded = FALSE;
    // What loads created; freed by ReleaseLoadedRunData and the destructor.
    std::shared_ptr<CLoadedRunData> m_loadedRunData;
    // Rebuilt after a load: sorted by name for a global model; the model files
    // in the order the entries were made (not owned). Declared after the
    // store, so that they go first.
    std::vector<std::unique_ptr<CNameModel>> m_nameModels;
    std::vector<CQuorModelFile*> m_nameModelFiles;

private:
    // The store of what loads create, made on first use.
    CLoadedRunData& LoadedData();

    // Group writers, in the order of the document.
    void WriteSystemElements(CXmlElement& root);
    void WriteRunFlagElements(CXmlElement& root);
    void WriteModelFile(CXmlElement& parent, const CString& strModelFolder);
    void WriteModelFiles(CXmlElement& root, const CLocalModelFileArray* pFiles);
    void WriteLocalModels(CXmlElement& root);
    void WriteLocalModel(CXmlElement& parent, const CLocalModel& model);
    void WriteAssembledCases(CXmlElement& root, const CAssembledCaseArray* pCases);
    void WriteAssembledCase(CXmlElement& element, const CAssembledCase& assembled);
    void WriteCaseTable(CXmlElement& tables, const CCaseTable& table);
    void WriteCaseSetting(CXmlElement& settings, const CCaseSetting& setting);
    void WriteTableFile(CXmlElement& parent, const CTableFile& file);
    void WriteSelectedCases(CXmlElement& root, const CArray<int, int>* pCases);
    void WriteCasesToBeSolved(CXmlElement& root);
    void WriteScenarioExecutionLogics(CXmlElement& root, const CScenarioLogicArray* pLogics);
    void WriteScenarioExecutionLogic(CXmlElement& element, const CScenarioExecutionLogic& logic);
    void WriteExtendedTagProcessor(CXmlElement& parent, const CExtendedTagProcessor* pProcessor);
    void WriteModelPeriods(CXmlElement& parent, const CQuorPeriodList* pPeriods);
    void WritePerCases(CXmlElement& root, const CPerCaseList* pPerCases);
    void WriteErrorMessages(CXmlElement& root, const CEngineMessageList* pMessages);

    // Group readers: each takes its top-level element; lists it must create
    // are made in the store.
    bool ReadSystemOrFlagElement(const CXmlElement& element);
    void ReadModelFile(const CXmlElement& section);
    void ReadModelFiles(const CXmlElement& section);
    void ReadLocalModels(const CXmlElement& section);
    void ReadAssembledCases(const CXmlElement& section);
    void ReadSelectedCases(const CXmlElement& section);
    void ReadCasesToBeSolved(const CXmlElement& section);
    void ReadScenarioExecutionLogics(const CXmlElement& section);
    void ReadExtendedTagProcessor(const CXmlElement& section);
    void ReadModelPeriods(const CXmlElement& section);
    void ReadPerCases(const CXmlElement& section);
    void ReadErrorMessages(const CXmlElement& section);
    // Null when the element lacks Number or ModelName.
    CAssembledCase* ReadAssembledCase(const CXmlElement& element);
    CCaseTable* ReadCaseTable(const CXmlElement& element);
    CCaseSetting* ReadCaseSetting(const CXmlElement& element);
    const CTableFile* ReadTableFile(const CXmlElement& element);
    CScenarioExecutionLogic* ReadScenarioExecutionLogic(const CXmlElement& element);

    CResultsContext& m_context;
};
