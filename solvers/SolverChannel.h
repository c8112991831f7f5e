// The reporting side of one solve step, shared by both solver classes: the
// iteration log (the run's listing), the path's warning file, the run
// messages, the abort that ends the step, and the event handler through which
// a running solve pumps the user interface's events and sees a stop request.
#pragma once

#include "platform/afx/String.h"
#include "platform/lp/LpSolver.h"

#include <chrono>
#include <cstdio>

class CLpDriver;

class CSolverChannel
{
public:
    CSolverChannel() = default;
    ~CSolverChannel();
    CSolverChannel(const CSolverChannel&) = delete;
    CSolverChannel& operator=(const CSolverChannel&) = delete;

    // Opens the listing of the model directory for appending as the iteration
    // log ("nul": none) and the warning file. FALSE with `error` on failure.
    BOOL Open(const CLpDriver& driver, const CString& listing, const char* warningFile, CString& error);
    void Close();
    bool HasIterationLog() const { return m_log != nullptr; }

    // A line to the iteration log only.
    void LogLine(const char* text);
    // A run message (severity 0) that also goes to the iteration log.
    void Warning(const char* text);
    // A text to the warning file (and the iteration log).
    void WarningFile(const char* text);

    // The event handler for the neutral solver. A stop request of the run
    // ends the solve (StopRequested tells it afterwards); the request to end
    // a MIP search at the next integer solution is taken (and cleared when
    // `clearIntegerRequest` is set; the second path leaves it for the user).
    lp::LpSolver::EventHandler MakeEventHandler(bool clearIntegerRequest = true);
    bool StopRequested() const { return m_stopRequested; }
    bool StoppedAtInteger() const { return m_stoppedAtInteger; }

private:
    std::FILE* m_log = nullptr;
    std::FILE* m_warn = nullptr;
    bool m_stopRequested = false;
    bool m_stoppedAtInteger = false;
    std::chrono::steady_clock::time_point m_lastPump{};
};

// Shows the message of an aborted step and throws the user exception that
// ends it; the solve sequence catches it.
[[noreturn]] void AbortSolveStep(const CString& message);
// The text the last solve step this thread ended with AbortSolveStep gave,
// until ForgetSolveFailure (a case's start): why the case failed.
CString LastSolveFailure();
void ForgetSolveFailure();
