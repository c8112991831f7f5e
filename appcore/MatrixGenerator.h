// The matrix generator component: it loads a model's input tables once and
// keeps them between runs, loads the model's cases, validates the data and
// stacks the selected cases into nonlinear problems, one QVT file per case
// listed in "MPI_CASE_INFO.DAT". The application drives it through the
// operations below, in the argument order of the component's dispatch
// interface (out arguments by reference), and hears from it through its
// events, which `CNewMGEventSink` turns into run messages, error-list
// entries and status texts. The table grid (`ITableGrid`) is a second
// interface of the same component.
//
// The component is installed by the programs at start-up; until then (and
// in the libraries below it) the application's operations answer that the
// matrix generator is not available. The application's operations on the
// component (`IMatrixGeneratorOperations`) live with the component, and the
// lower folders reach them through this header.
#pragma once

#include "formats/NonlinearStatus.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/Types.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct CMatrixGeneratorListArrays;
class CQuorModelFile;

// The component's dispatch ids, one per operation.
enum MatrixGeneratorDispatchId : long
{
    MGDISPID_INITIALIZE = 0x60020000,
    MGDISPID_LOADMODEL = 0x60020002,
    MGDISPID_TERMINATE = 0x60020003,
    MGDISPID_LOADTABLES = 0x60020004,
    MGDISPID_LOADCASES = 0x60020005,
    MGDISPID_GETCASELIST = 0x60020006,
    MGDISPID_VALIDATEMODEL = 0x60020007,
    MGDISPID_STACKCASES = 0x60020009,
    MGDISPID_GETNAMES = 0x6002000b,
    MGDISPID_ENDGENERATION = 0x6002000c,
};

// The events of the component (dispatch ids 1 to 6 of its event interface).
// The forms with a cancel pointer answer whether the user asked to stop.
class IMatrixGeneratorEvents
{
public:
    virtual ~IMatrixGeneratorEvents() = default;
    virtual void NotifyMessage(long code, const char* text) = 0;
    virtual void NotifyErrorAssistant(const char* code, const char* text, long lineCount, const char* lines,
                                      const char* row, const char* column, const char* name, long kind) = 0;
    virtual void AddNewLine() = 0;
    virtual void NotifyMessage2(long code, const char* text, BOOL* cancel) = 0;
    virtual void NotifyErrorAssistant2(const char* code, const char* text, long lineCount, const char* lines,
                                       const char* row, const char* column, const char* name, long kind,
                                       BOOL* cancel) = 0;
    virtual void AddNewLine2(BOOL* cancel) = 0;
};

// The table grid of the component. Every method answers an HRESULT (S_OK, or
// a failure the caller raises as the interface's COM error).
class ITableGrid
{
public:
    virtual ~ITableGrid() = default;
    virtual HRESULT Reload() = 0;
    virtual HRESULT Close() = 0;
    // `host` is the host view's window handle; `grid` gets the grid's window.
    virtual HRESULT Attach(std::intptr_t host, std::intptr_t& grid) = 0;
    virtual HRESULT SelectModel(const CString& modelName) = 0;
    virtual HRESULT ShowTable(const CString& tableName) = 0;
    virtual HRESULT Print(const CString& unused) = 0;
    virtual HRESULT PrintPreview(const CString& unused) = 0;
    virtual HRESULT PrintSetup() = 0;
    virtual HRESULT ShowMaterials() = 0;
    virtual HRESULT ShowSubmodels() = 0;
    virtual HRESULT ShowQualities() = 0;
    virtual HRESULT ShowUtilities() = 0;
    virtual HRESULT ShowCapacities() = 0;
    virtual HRESULT Find(const CString& text, int matchCase) = 0;
    virtual HRESULT SetOption(int option) = 0;
};

// A loaded input table as the component keeps it: row names with their
// texts, column names, and the values row by row (1e30: no value).
struct CMatrixGeneratorTable
{
    CString name;
    CString description;
    std::vector<CString> rows;
    std::vector<CString> texts;
    std::vector<CString> columns;
    std::vector<double> values;
};

class IMatrixGenerator
{
public:
    virtual ~IMatrixGenerator() = default;

    // The event connection (null disconnects).
    virtual void Advise(IMatrixGeneratorEvents* sink) = 0;

    virtual HRESULT Initialize(BOOL automated) = 0;
    // `modelFolder` ends with a backslash; `reserved` is 0.
    virtual HRESULT LoadModel(const CString& modelName, const CString& modelFolder, long reserved) = 0;
    virtual HRESULT Terminate() = 0;
    // Error numbers end at their end or at the first 0.
    virtual HRESULT LoadTables(std::vector<long>& errorNumbers, BOOL& invalidData, BOOL flag) = 0;
    virtual HRESULT LoadCases(BOOL stopFlag, BOOL markDuplicates, const CString& caseName,
                              const std::vector<CString>& workbooks, const std::vector<CString>& sheets,
                              std::vector<long>& errorNumbers, BOOL& invalidData) = 0;
    virtual HRESULT GetCaseList(CString& text, CMatrixGeneratorListArrays& arrays) = 0;
    virtual HRESULT ValidateModel(BOOL first, BOOL second, const CString& path, BOOL& failed,
                                  std::vector<CString>& texts) = 0;
    virtual HRESULT StackCases(const std::vector<long>& caseNumbers, const std::vector<CString>& names, long value,
                               BOOL runFlag, BOOL generateOn, BOOL solveOn, BOOL applyPenalties, BOOL& failed,
                               std::vector<CString>& texts, std::vector<long>& caseNumbersOut) = 0;
    virtual HRESULT GetNames(const CString& category, std::vector<CString>& names) = 0;
    virtual HRESULT EndGeneration() = 0;

    // The table grid interface, or null when the component offers none.
    virtual ITableGrid* QueryTableGrid() { return nullptr; }
    // The tables loaded last (the grid's content); empty before a load.
    virtual const std::vector<CMatrixGeneratorTable>& LoadedTables() const = 0;
};

// The component's maker; the programs install it at start-up.
using MatrixGeneratorMaker = std::unique_ptr<IMatrixGenerator> (*)();
void SetMatrixGeneratorMaker(MatrixGeneratorMaker maker);
// A new component, or null (said as not available) when none is installed.
std::unique_ptr<IMatrixGenerator> CreateMatrixGenerator();

// The event sink of the application. Texts that arrive on another thread
// than the one that made the sink are kept and written by that thread at its
// next event or `DeliverPending` (a window touched only by its own thread).
class CNewMGEventSink : public IMatrixGeneratorEvents
{
public:
    CNewMGEventSink();

    void NotifyMessage(long code, const char* text) override;
    void NotifyErrorAssistant(const char* code, const char* text, long lineCount, const char* lines, const char* row,
                              const char* column, const char* name, long kind) override;
    void AddNewLine() override;
    void NotifyMessage2(long code, const char* text, BOOL* cancel) override;
    void NotifyErrorAssistant2(const char* code, const char* text, long lineCount, const char* lines, const char* row,
                               const char* column, const char* name, long kind, BOOL* cancel) override;
    void AddNewLine2(BOOL* cancel) override;

    // Writes the texts other threads left (on the sink's own thread only).
    void DeliverPending();

    // The recorder of error-list entries (the engine's messages), installed
    // by the engine host; none: the entries are dropped.
    using ErrorRecorder = void (*)(const CString& code, const CString& text, int lineCount, const CString& lines,
                                   const CString& row, const CString& column, const CString& name, int kind);
    static void SetErrorRecorder(ErrorRecorder recorder);

    // Set by an error message (code 2 or 999); cleared at a run's start.
    bool m_bErrorReported = false;

private:
    struct Pending
    {
        bool status = false; // a status text, else a run message
        int severity = 0;
        CString text;
    };
    void RunMessage(int severity, const CString& text);
    void StatusText(const CString& text);
    BOOL CancelAnswer();
    bool OnOwnThread() const { return std::this_thread::get_id() == m_owner; }

    std::thread::id m_owner;
    std::mutex m_lock;
    std::vector<Pending> m_pending;
};

class CTableGridHostView;

// The application's hold on the component: the one reference to it (made by
// the first model load, released when a model is opened or closed and at
// exit), the event sink that lives as long as the application, and the view
// the table grid was last attached to (not owned; null before). Kept beside
// the application object, which every subsystem reaches as theApp.
struct CMatrixGeneratorHold
{
    std::unique_ptr<IMatrixGenerator> m_pMatrixGenerator;
    CNewMGEventSink m_mgEventSink;
    CTableGridHostView* m_pTableGridView = nullptr;
    // Whether the component's last validation of the model failed (or did not run).
    bool m_bValidationFailed = false;
    // The table grid find dialog's history, most recent first (kept while
    // the program runs).
    std::vector<CString> m_strFindHistory;
};
CMatrixGeneratorHold& MatrixGeneratorHold();

// The application's operations on the component (the names of the
// application object's members). Installed with the component; the headless
// implementation answers "not available" and does nothing.
class IMatrixGeneratorOperations
{
public:
    virtual ~IMatrixGeneratorOperations() = default;
    virtual BOOL IsAvailable() const = 0;
    virtual void LoadModelIntoMatrixGenerator(BOOL noRedraw) = 0;
    virtual void ResetModelData() = 0;
    virtual void LoadCasesForMatrixGenerator(BOOL writeLoadEndLines) = 0;
    virtual void ValidateModelData(BOOL first, BOOL second) = 0;
    virtual BOOL StackCasesInMatrixGenerator(const CStringArray& names, int value) = 0;
    virtual void EndMatrixGeneration() = 0;
    virtual void TerminateMatrixGenerator() = 0;
    virtual BOOL IsMaterial(const CString& name) = 0;
    virtual BOOL IsUtility(const CString& name) = 0;
    virtual void RefreshMatrixGeneratorList() = 0;
    virtual void ReleaseMatrixGenerator() = 0;
    // The table grid.
    virtual BOOL ConnectTableGrid() = 0;
    virtual BOOL NotifyTableGrid() = 0;
    virtual void ReloadTableGrid() = 0;
    virtual void SendTextToTableGrid(const CString& modelName) = 0;
    virtual void ShowTableInGrid(const CString& itemText) = 0;
    virtual void CloseTableGridView() = 0;

    // The grid's commands. Each forwarder does nothing unless the component
    // exists and the grid has loaded.
    virtual BOOL HasComponent() const { return FALSE; }
    virtual void PrintTableGrid() {}
    virtual void PreviewTableGrid() {}
    virtual void PrintSetupTableGrid() {}
    // The find dialog (SetTableGridFindDialog), then the grid's search.
    virtual void FindInTableGrid() {}
    virtual void SetTableGridOption(int) {}
    // Commands 33322 to 33327: the grid's lists.
    virtual void OnShowMaterials() {}
    virtual void OnShowSubmodels() {}
    virtual void OnShowQualities() {}
    virtual void OnShowUtilities() {}
    virtual void OnShowCapacities() {}
    // Reload Table Grid (33329): the model file saved, the tables loaded
    // again into the component, the grid reloaded on the selected model.
    virtual void ReloadTableGridCommand() {}
};

// The table grid's Find dialog: the history (most recent first) to offer,
// the chosen text and match-case answer; false on Cancel. Installed by the
// window program; none: nothing is searched.
using TableGridFindDialog = std::function<bool(const std::vector<CString>& history, CString& text, BOOL& matchCase)>;
void SetTableGridFindDialog(TableGridFindDialog dialog);
const TableGridFindDialog& GetTableGridFindDialog();
// The dialog's OK: the typed text trimmed; a text that is not empty becomes
// the search text and, when the history does not hold it, goes to the
// history's front (the last of 20 entries dropped first). False for an empty
// or blank text (history and search text unchanged).
bool AcceptTableGridFind(std::vector<CString>& history, const CString& typed, CString& searchText);

IMatrixGeneratorOperations& MatrixGeneratorOperations();
// Installs the operations; null puts the headless ones back.
void SetMatrixGeneratorOperations(std::unique_ptr<IMatrixGeneratorOperations> impl);

// The table name of a model tree item: "BUY -- Purchases" gives "BUY" (the
// blank before the dashes goes too); an item without "--", or one that
// begins with it, is the name as it stands.
CString TableNameOfTreeItem(const CString& itemText);

// The engine's side of case stacking, which the run under way offers while
// it hands its model to the table-load run: the component asks it to run the
// LP road of the given cases (the matrix, each case's entry and recursion)
// and is called at each case's end to generate the case's problem.
struct MatrixGeneratorCaseEnd
{
    int caseNumber = 0;
    CString title;
    bool firstCase = false;   // the first case of the stacking
    bool regenerated = false; // the case's matrix was generated again
    bool failed = false;      // the case's LP road ended in an error
    // Stacked by a worker process, whose problem file and kept exchange
    // files are in the model folder already: the case is only listed.
    bool prebuilt = false;
    // A worker's problem file just linked into the model folder, while the
    // stacking goes on: the case is only listed for the solver processes
    // started ahead (from the watch's own thread), and taken later.
    bool listOnly = false;
    CString workerFolder; // where the worker's problem file is
    // A worker's case listed so (`listOnly`) that the run does not take
    // after all: it leaves the solver processes' list; false when it was
    // never listed, and its problem file is the caller's to remove.
    bool dropListed = false;
    int columns = 0, rows = 0;
    bool globalOptimalityProvable = false;
};
struct NonlinearCaseResult
{
    int caseNumber = 0;
    double objective = 1e30;
    NonlinearStatus status = NonlinearStatus::None;
    double seconds = 0; // the solve's time
};
struct CTableLoadRunHooks
{
    // Runs the LP road of `cases` (empty: the run without cases) and calls
    // `caseEnd` at the end of each; FALSE when the road could not run.
    std::function<BOOL(const std::vector<int>& cases,
                       const std::function<bool(const MatrixGeneratorCaseEnd&)>& caseEnd)>
        stackCases;
    // Finishes a solved case as the run finishes its cases (results, listings,
    // case status); FALSE when its results could not be finished.
    std::function<BOOL(const NonlinearCaseResult&)> finishCase;
    // The road of a run that neither generates nor solves.
    std::function<BOOL()> finishWithoutSolving;
    // Writes a setting's value (as text) into the settings the run puts back
    // at its end, so that the value outlasts the run.
    std::function<void(const char* name, const CString& value)> setSavedSetting;
};
// The hooks of the run under way, or null outside one.
const CTableLoadRunHooks* CurrentTableLoadRunHooks();
// Makes `hooks` current for its own life.
class CTableLoadRunScope
{
public:
    explicit CTableLoadRunScope(const CTableLoadRunHooks& hooks);
    ~CTableLoadRunScope();
    CTableLoadRunScope(const CTableLoadRunScope&) = delete;
    CTableLoadRunScope& operator=(const CTableLoadRunScope&) = delete;

private:
    const CTableLoadRunHooks* m_previous;
};
