/*
 * Carries a solve step's texts to the iteration log, the warning file and the run messages, and
 * answers solver events with continue or stop. The handler leaves its verdict in two flags, which
 * the step reads once the solve returns. A step that must end on an error goes through
 * AbortSolveStep, which keeps the text per thread so that the reason can be asked for later.
 */
#include "solvers/SolverChannel.h"

#include "appcore/EventPump.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "platform/afx/Exception.h"
#include "platform/lp/LpDriver.h"
#include "util/MessageBoxes.h"
#include "platform/os/NoFollowFile.h"

#include <cstring>
#include <strings.h>

CSolverChannel::~CSolverChannel()
{
    Close();
}

BOOL CSolverChannel::Open(const CLpDriver& driver, const CString& listing, const char* warningFile, CString& error)
{
    // Closes the files of an earlier step first, so one channel can be opened again.
    Close();
    if (!listing.IsEmpty() && strcasecmp(listing, "nul") != 0)
    {
        const std::string path = CLpDriver::FsPath(driver.BuildPath(listing));
        m_log = OpenFileNoFollow(path.c_str(), true);
        if (!m_log)
        {
            error.Format("Error opening iteration log \"%s\"", (LPCTSTR)listing);
            return FALSE;
        }
    }
    if (warningFile && *warningFile)
    {
        const std::string path = CLpDriver::FsPath(driver.BuildPath(warningFile));
        m_warn = OpenFileNoFollow(path.c_str(), true);
        // On this failure the log, if opened above, stays open until Close.
        if (!m_warn)
        {
            error.Format("Error opening warning file \"%s\"", warningFile);
            return FALSE;
        }
    }
    return TRUE;
}

void CSolverChannel::Close()
{
    if (m_log)
        std::fclose(m_log);
    if (m_warn)
        std::fclose(m_warn);
    // Null pointers let Close run twice and turn the writers' file output off.
    m_log = m_warn = nullptr;
}

void CSolverChannel::LogLine(const char* text)
{
    if (m_log && text)
    {
        std::fputs(text, m_log);
        // Flushed at once, so the text has left the process even if it dies during the solve.
        std::fflush(m_log);
    }
}

void CSolverChannel::Warning(const char* text)
{
    if (!text)
        return;
    WriteRunMessage(text, static_cast<int>(std::strlen(text)), RUNMSG_INFO);
    LogLine(text);
}

void CSolverChannel::WarningFile(const char* text)
{
    if (m_warn && text)
    {
        std::fputs(text, m_warn);
        std::fflush(m_warn);
    }
    LogLine(text);
}

lp::LpSolver::EventHandler CSolverChannel::MakeEventHandler(bool clearIntegerRequest)
{
    // The flags restart for each solve. The handler holds `this`, so the channel must outlive it.
    m_stopRequested = false;
    m_stoppedAtInteger = false;
    m_lastPump = {};
    return [this, clearIntegerRequest](lp::LpEvent event)
    {
        // Pump at most every few milliseconds: a solve calls back at every iteration.
        const auto now = std::chrono::steady_clock::now();
        // After a pump at 0 ms, events at 5 and 15 ms skip it and one at 20 ms pumps; a new
        // integer solution pumps regardless.
        if (event == lp::LpEvent::IntegerSolution || now - m_lastPump >= std::chrono::milliseconds(20))
        {
            m_lastPump = now;
            PumpMessages();
        }
        IAppSession& session = AppSession();
        // Tested after the pump, so a stop requested by the events just handled ends the solve at
        // this callback. It also goes before the integer request, which stays set when both are
        // present.
        if (session.StopRequested())
        {
            m_stopRequested = true;
            return lp::LpAction::Stop;
        }
        if (event == lp::LpEvent::IntegerSolution && session.StopAtIntegerSolution())
        {
            if (clearIntegerRequest)
                session.SetStopAtIntegerSolution(false);
            m_stoppedAtInteger = true;
            return lp::LpAction::Stop;
        }
        return lp::LpAction::Continue;
    };
}

namespace
{
// Each thread's solve steps are its own (a case stacked in a worker thread).
thread_local CString t_lastSolveFailure;
} // namespace

CString LastSolveFailure()
{
    return t_lastSolveFailure;
}

void ForgetSolveFailure()
{
    t_lastSolveFailure.Empty();
}

void AbortSolveStep(const CString& message)
{
    // In the run log whether or not a box shows it: a case that ends on it
    // says why.
    t_lastSolveFailure = message;
    WriteRunMessage(message, RUNMSG_ERROR);
    ShowWarning(message);
    AfxThrowUserException();
}
