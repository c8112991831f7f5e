/*
 * Holds the process-wide slots through which the application reaches the matrix generator, and
 * turns the component's events into application output. The slots for the maker, the operations
 * and the find dialog are filled by setters, and operations that report themselves as not
 * available stand in that slot until others are installed. The event sink writes directly on the
 * thread that made it and queues texts from other threads under a lock. Its events with a cancel
 * pointer first deliver their content, then pump messages to learn whether the user asked to stop.
 * Run hooks are published only while a scope object lives.
 */
#include "appcore/MatrixGenerator.h"

#include "appcore/AppSession.h"
#include "appcore/EventPump.h"
#include "appcore/NotAvailable.h"
#include "appcore/RunLog.h"
#include "appcore/StatusDisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

const char kService[] = "The matrix generator";

// Null until a maker is installed, which CreateMatrixGenerator reports instead of calling it.
MatrixGeneratorMaker g_maker = nullptr;
const CTableLoadRunHooks* g_hooks = nullptr;

// A text cut to a buffer of `size` bytes (its terminating zero included).
CString Cut(const char* text, std::size_t size)
{
    if (text == nullptr)
        return CString();
    // One place is kept for the terminating zero, so a size of 10 lets at most 9 characters
    // through. The size must be at least 1, since size - 1 is unsigned.
    const std::size_t length = std::min(std::strlen(text), size - 1);
    return CString(std::string(text, length).c_str());
}

// Loads, validation, stacking and connecting the grid report what could not be done; the queries,
// refreshes and closing calls give FALSE or do nothing without a message.
class CUnavailableMatrixGeneratorOperations : public IMatrixGeneratorOperations
{
public:
    BOOL IsAvailable() const override { return FALSE; }
    void LoadModelIntoMatrixGenerator(BOOL) override { Say("the table load"); }
    void ResetModelData() override { Say("the table load"); }
    void LoadCasesForMatrixGenerator(BOOL) override { Say("the case load"); }
    void ValidateModelData(BOOL, BOOL) override { Say("the validation"); }
    BOOL StackCasesInMatrixGenerator(const CStringArray&, int) override
    {
        Say("the case stacking");
        return FALSE;
    }
    void EndMatrixGeneration() override {}
    void TerminateMatrixGenerator() override {}
    BOOL IsMaterial(const CString&) override { return FALSE; }
    BOOL IsUtility(const CString&) override { return FALSE; }
    void RefreshMatrixGeneratorList() override {}
    void ReleaseMatrixGenerator() override {}
    BOOL ConnectTableGrid() override
    {
        Say("the table grid");
        return FALSE;
    }
    BOOL NotifyTableGrid() override { return FALSE; }
    void ReloadTableGrid() override {}
    void SendTextToTableGrid(const CString&) override {}
    void ShowTableInGrid(const CString&) override {}
    void CloseTableGridView() override {}

private:
    static void Say(const char* operation) { ReportNotAvailable(kService, operation); }
};

std::unique_ptr<IMatrixGeneratorOperations>& InstalledOperations()
{
    // Built at the first call, so the slot holds an object whichever caller comes first.
    static std::unique_ptr<IMatrixGeneratorOperations> ops = std::make_unique<CUnavailableMatrixGeneratorOperations>();
    return ops;
}

} // namespace

void SetMatrixGeneratorMaker(MatrixGeneratorMaker maker)
{
    g_maker = maker;
}

std::unique_ptr<IMatrixGenerator> CreateMatrixGenerator()
{
    if (g_maker == nullptr)
    {
        ReportNotAvailable(kService, "the table load");
        return nullptr;
    }
    return g_maker();
}

IMatrixGeneratorOperations& MatrixGeneratorOperations()
{
    return *InstalledOperations();
}

void SetMatrixGeneratorOperations(std::unique_ptr<IMatrixGeneratorOperations> impl)
{
    // Null is replaced here, which keeps the dereference in MatrixGeneratorOperations valid. The
    // former object is destroyed, so a reference taken before this call must not be used after it.
    InstalledOperations() = impl ? std::move(impl) : std::make_unique<CUnavailableMatrixGeneratorOperations>();
}

CString TableNameOfTreeItem(const CString& itemText)
{
    const int p = itemText.Find("--");
    // Covers both "not found" (-1) and dashes at the start (0). For "BUY -- Purchases" p is 4, and
    // Left(3) leaves "BUY".
    if (p <= 0)
        return itemText;
    return itemText.Left(p - 1);
}

namespace
{

TableGridFindDialog& FindDialogSlot()
{
    static TableGridFindDialog dialog;
    return dialog;
}

} // namespace

void SetTableGridFindDialog(TableGridFindDialog dialog)
{
    FindDialogSlot() = std::move(dialog);
}

// Gives the slot itself, not a copy. It may hold an empty function, and calling that throws, so
// test it first.
const TableGridFindDialog& GetTableGridFindDialog()
{
    return FindDialogSlot();
}

bool AcceptTableGridFind(std::vector<CString>& history, const CString& typed, CString& searchText)
{
    CString text = typed;
    text.Trim();
    if (text.IsEmpty())
        return false;
    searchText = text;
    // A text the history already holds keeps its place and is not moved to the front.
    if (std::find(history.begin(), history.end(), text) == history.end())
    {
        // Shortens to 19 entries before the insertion, so the history ends with at most 20.
        while (history.size() >= 20)
            history.pop_back();
        history.insert(history.begin(), text);
    }
    return true;
}

CMatrixGeneratorHold& MatrixGeneratorHold()
{
    // The first call constructs the event sink too, and the thread making that call becomes the
    // sink's own thread. It should therefore be the thread that owns the window.
    static CMatrixGeneratorHold hold;
    return hold;
}

const CTableLoadRunHooks* CurrentTableLoadRunHooks()
{
    return g_hooks;
}

// Scopes may nest: each remembers the hooks it displaced and puts them back, so they must end in
// reverse order. Only the address is kept, so the hooks must outlive the scope.
CTableLoadRunScope::CTableLoadRunScope(const CTableLoadRunHooks& hooks) : m_previous(g_hooks)
{
    g_hooks = &hooks;
}

CTableLoadRunScope::~CTableLoadRunScope()
{
    g_hooks = m_previous;
}

// ---- The event sink ----

namespace
{
CNewMGEventSink::ErrorRecorder g_recorder = nullptr;
} // namespace

void CNewMGEventSink::SetErrorRecorder(ErrorRecorder recorder)
{
    g_recorder = recorder;
}

CNewMGEventSink::CNewMGEventSink() : m_owner(std::this_thread::get_id()) {}

void CNewMGEventSink::RunMessage(int severity, const CString& text)
{
    if (OnOwnThread())
    {
        // Texts queued earlier by other threads are written first, so they don't appear after this
        // newer one.
        DeliverPending();
        WriteRunMessage(text, severity);
        return;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_pending.push_back({false, severity, text});
}

void CNewMGEventSink::StatusText(const CString& text)
{
    if (OnOwnThread())
    {
        DeliverPending();
        SetStatusBarText(text);
        return;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_pending.push_back({true, 0, text});
}

void CNewMGEventSink::DeliverPending()
{
    if (!OnOwnThread())
        return;
    std::vector<Pending> pending;
    {
        // The queue is emptied under the lock but written after its release: other threads can go
        // on queuing, and an event raised while writing can take the lock again.
        std::lock_guard<std::mutex> hold(m_lock);
        pending.swap(m_pending);
    }
    for (const Pending& p : pending)
        if (p.status)
            SetStatusBarText(p.text);
        else
            WriteRunMessage(p.text, p.severity);
}

// Sorts by code: -99 is dropped, other codes below 3 become run messages with the code as
// severity, and the rest are status texts. Code 999 is turned into 2 before these tests; otherwise
// it would end up in the status bar instead of being recorded as an error.
void CNewMGEventSink::NotifyMessage(long code, const char* text)
{
    CString message(text != nullptr ? text : "");
    message.TrimRight();
    if (code == 999)
    {
        // The component's own failure: an error, and the run was not
        // interrupted by the user.
        AppSession().SetEngineStopCode(0);
        code = 2;
    }
    if (code == -99)
        return;
    if (code < 3)
    {
        if (code == 2)
            m_bErrorReported = true;
        RunMessage(static_cast<int>(code), message);
        return;
    }
    // While a stop is under way, status texts are dropped, so they don't overwrite the cancel
    // notice.
    if (!AppSession().StopRequested())
        StatusText(message);
}

void CNewMGEventSink::NotifyErrorAssistant(const char* code, const char* text, long lineCount, const char* lines,
                                           const char* row, const char* column, const char* name, long kind)
{
    const CString codeText = Cut(code, 10), message = Cut(text, 255), nameText = Cut(name, 255);
    CString linesText = Cut(lines, 1000), rowText = Cut(row, 50), columnText = Cut(column, 50);
    // An exact "DEFAULT" in these three fields is passed on as an empty text; the other fields go
    // through as cut.
    for (CString* field : {&linesText, &rowText, &columnText})
        if (*field == "DEFAULT")
            field->Empty();
    // Called at once on the thread that raised the event; entries are not queued as texts are.
    if (g_recorder != nullptr)
        g_recorder(codeText, message, static_cast<int>(lineCount), linesText, rowText, columnText, nameText,
                   static_cast<int>(kind));
}

void CNewMGEventSink::AddNewLine()
{
    RunMessage(0, CString());
}

BOOL CNewMGEventSink::CancelAnswer()
{
    // A stop already under way is passed on once only: by the pump that
    // dispatches it.
    if (AppSession().StopRequested())
        return FALSE;
    // The thread test comes first, so messages are pumped only on the sink's own thread; other
    // threads get FALSE. A nonzero answer from the pump counts as the request to stop.
    if (!OnOwnThread() || !PumpMessages())
        return FALSE;
    SetStatusBarText("Cancel in progress ...");
    AppSession().SetStopRequested(true);
    std::fputs("NewMGEventSink returning bCancel = TRUE\n", stderr);
    return TRUE;
}

void CNewMGEventSink::NotifyMessage2(long code, const char* text, BOOL* cancel)
{
    NotifyMessage(code, text);
    // Asked even when cancel is null, so messages are still pumped and a stop is still recorded.
    const BOOL answer = CancelAnswer();
    if (cancel != nullptr)
        *cancel = answer;
}

void CNewMGEventSink::NotifyErrorAssistant2(const char* code, const char* text, long lineCount, const char* lines,
                                            const char* row, const char* column, const char* name, long kind,
                                            BOOL* cancel)
{
    NotifyErrorAssistant(code, text, lineCount, lines, row, column, name, kind);
    const BOOL answer = CancelAnswer();
    if (cancel != nullptr)
        *cancel = answer;
}

void CNewMGEventSink::AddNewLine2(BOOL* cancel)
{
    AddNewLine();
    const BOOL answer = CancelAnswer();
    if (cancel != nullptr)
        *cancel = answer;
}
