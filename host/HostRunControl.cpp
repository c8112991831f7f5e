/*
 * Callbacks through which the engine writes messages, asks the user, sorts records, reports
 * progress and stops a run, together with the wrapper that runs an engine entry. HostAbortRun
 * stores its stop code in the session and throws; CallEngineEntry catches that exception and turns
 * the stored code into an EngineCallResult. The beep switch, the record size of the current sort
 * and the call serial are plain file-level variables without locks, shared by all calls in the
 * process.
 */
#include "host/HostRunControl.h"

#include "appcore/AppSession.h"
#include "appcore/EventPump.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "host/HostFileServices.h"
#include "host/KeptTableCells.h"
#include "host/TableReadCache.h"
#include "platform/afx/Exception.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <cstdlib>
#include <cstring>
#include <exception>

namespace
{

bool g_beepEnabled = false;
// The record size the byte comparison of slot 76 reads while it sorts.
std::size_t g_sortRecordSize = 0;

int CompareRecords(const void* a, const void* b)
{
    // Compares raw bytes from the first one on, so numbers inside a record sort by their stored
    // bytes and not by value: on a little-endian machine 256 (bytes 00 01) comes before 1 (bytes
    // 01 00).
    return std::memcmp(a, b, g_sortRecordSize);
}

// The text of message 51; the text itself when the string table lacks it.
CString WaitForOkText()
{
    CString text = LoadResourceString(51);
    return text.IsEmpty() ? CString("Click on OK to continue") : text;
}

} // namespace

void SetHostBeepEnabled(bool enabled)
{
    g_beepEnabled = enabled;
}

extern "C"
{
    void HostWriteRunMessage(const char* text, int length, int severity)
    {
        WriteRunMessage(text != nullptr && length > 0 ? text : "", length > 0 ? length : 0, severity);
    }

    void HostShowStatusText(const char* text, int length)
    {
        Services::Get().status().SetStatusText(engtext::FromField(text, length));
    }

    void HostBeep(int flag)
    {
        if (g_beepEnabled && flag == 0)
            Services::Get().messages().Beep(MB_ICONEXCLAMATION);
    }

    void HostAskYesNo(const char* question, int width, char* answer)
    {
        // No stays the answer when message boxes are disabled or the user picks anything but Yes.
        char reply = 'N';
        if (AreMessageBoxesEnabled() && AskYesNo(engtext::FromField(question, width)) == IDYES)
            reply = 'Y';
        if (answer != nullptr)
            *answer = reply;
    }

    int HostWaitForOk()
    {
        ShowInformation(WaitForOkText());
        return 0;
    }

    void HostAbortRun(int code)
    {
        // The code has to be stored before the throw, because CallEngineEntry reads it from the
        // session and not from the exception.
        AppSession().SetEngineStopCode(code);
        AfxThrowUserException();
    }

    int HostPumpMessages()
    {
        return PumpMessages() ? 1 : 0;
    }

    void HostCheckNonlinearSolve(int* status)
    {
        if (status != nullptr)
            *status = AppSession().NonlinearSolveRunning() ? 0 : 279;
    }

    void HostShowMessage(const char* text, int width)
    {
        if (AreMessageBoxesEnabled())
            ShowInformation(engtext::FromField(text, width));
    }

    void HostSortArray(void* items, int count, int itemSize)
    {
        if (items == nullptr || count <= 0 || itemSize <= 0)
            return;
        // qsort gives its comparison no extra argument, so the size travels through the file-level
        // variable and must be set before the sort starts.
        g_sortRecordSize = static_cast<std::size_t>(itemSize);
        std::qsort(items, static_cast<std::size_t>(count), g_sortRecordSize, CompareRecords);
    }

    void HostReportRunStatus(int caseNumber, int passCount, int itemsOutOfTolerance, int counter1, int counter2,
                             int counter3, int counter4, int, float objective, const char* statusText, int width)
    {
        IAppSession& session = AppSession();
        session.SetCurrentCaseNumber(caseNumber);
        session.SetStatusPassCount(passCount);
        if (passCount != 0)
        {
            session.SetStatusItemsOutOfTolerance(itemsOutOfTolerance);
            session.SetStatusCounters(counter1, counter2, counter3, counter4);
            session.SetObjective(objective);
        }
        else
        {
            // Before the first pass the items and counters are zeroed whatever the engine handed
            // over; the objective keeps its last value.
            session.SetStatusItemsOutOfTolerance(0);
            session.SetStatusCounters(0, 0, 0, 0);
        }
        session.SetRunStatus(engtext::FromField(statusText, width));
    }

} // extern "C"

namespace
{
std::uint64_t g_engineCallSerial = 0;
} // namespace

std::uint64_t EngineCallSerial()
{
    return g_engineCallSerial;
}

EngineCallResult CallEngineEntry(const std::function<int()>& call)
{
    // Counts on entry and again on leaving, by whichever path: the first call runs with serial 1
    // and leaves 2 behind.
    struct Serial
    {
        Serial() { ++g_engineCallSerial; }
        ~Serial()
        {
            // The tables first read in this call are kept for the next
            // process; a failure only leaves them to be read again.
            try
            {
                CKeptTableCells::Get().Save(CTableReadCache::Get());
            }
            catch (...)
            {
            }
            ++g_engineCallSerial;
        }
    } serial;
    EngineCallResult outcome;
    try
    {
        outcome.result = call();
        return outcome;
    }
    catch (CUserException* e)
    {
        // This handler has to stand before the one for CException, the base class, which would
        // otherwise take the user abort and lose its stop code.
        e->Delete();
        outcome.abortCode = AppSession().EngineStopCode();
        outcome.failure = "USER EXIT";
    }
    catch (CException* e)
    {
        char text[512] = "";
        // The message is copied out first, since the exception object is gone after Delete.
        e->GetErrorMessage(text, sizeof(text));
        e->Delete();
        outcome.failure = text;
    }
    catch (const std::exception& e)
    {
        outcome.failure = e.what();
    }
    catch (...)
    {
        outcome.failure = "unknown exception from the engine";
    }
    // Reached only from the handlers; a normal return has already left with aborted still FALSE.
    outcome.aborted = TRUE;
    CloseAllHostFileHandles();
    return outcome;
}
