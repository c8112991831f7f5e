// What the two solve steps (CPlexSolver, CXpressSolver) do the same way around
// their own optimizer calls: the step's set-up and channel, its messages and
// abort, the clean-up on every way out of a step (a scope guard), the stop
// check after a solve, the files written from the matrix, the last-basis
// option and the comparison of a periodic model's integer solution with the
// previous pass.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "solvers/SolverChannel.h"
#include "solvers/SolverSupport.h"

#include <cstdarg>
#include <vector>

class CLpDriver;
struct MatrixView;

// The text of a printf-style format and its arguments.
CString FormatArgs(const char* format, va_list args);

class CSolveStepSupport
{
public:
    explicit CSolveStepSupport(CLpDriver& driver) : m_driver(driver) {}
    CSolveStepSupport(const CSolveStepSupport&) = delete;
    CSolveStepSupport& operator=(const CSolveStepSupport&) = delete;

    CSolverChannel& Channel() { return m_channel; }

    // Takes the model directory and the step keyword, clears the per-step
    // state (update count, basis names) and opens the listing and the path's
    // warning file; an open failure aborts the step.
    SolveStep Begin(const char* modelDirectory, const char* listing, const char* keyword, const char* warningFile);
    // Shuts the driver down, closes the channel, shows `text` and ends the
    // step with the user exception.
    [[noreturn]] void Abort(const CString& text);
    // The text of an optimization that ended on an error: the solver's reason
    // (its status, and the matrix's part where the matrix shows one).
    CString FailedSolveText() const;
    // The step's end on every way out: the driver shut down, the channel closed.
    void End();

    // Ends the step at the end of the scope that holds it, however it is left.
    class CEndOfStep
    {
    public:
        explicit CEndOfStep(CSolveStepSupport& support) : m_support(support) {}
        ~CEndOfStep() { m_support.End(); }
        CEndOfStep(const CEndOfStep&) = delete;
        CEndOfStep& operator=(const CEndOfStep&) = delete;

    private:
        CSolveStepSupport& m_support;
    };

    void Warning(const CString& text) { m_channel.Warning(text); }
    void LogLine(const CString& text) { m_channel.LogLine(text); }
    // "        <text> --> <date and time>" as a run message.
    void PrintStepTime(const char* text);
    // The name of the optimization method, once per run.
    void PrintOptimizationMethod(const char* text);
    // Installs the channel's event handler for the next solve.
    void WatchSolve(bool clearIntegerRequest);
    // After a solve: a stop request of the run shuts the driver down and ends
    // the step with the user exception.
    void EndIfStopRequested();

    // penalty.dat and VRK_MPSPROB.MPS of the model directory from the matrix;
    // a write failure aborts the step.
    void WritePenaltyFile(const MatrixView& matrix);
    void WriteVrkMpsProb(const MatrixView& matrix);

    // The last-basis option of the step: 2 becomes 0, then anything above 1
    // is lowered by one.
    void AdjustLastBasisOption();

    // Periodic scheduling models: compares the integer columns' new values
    // with those of the previous pass (a difference above `tolerance` is
    // reported and restarts the count of unchanged passes, none raises it),
    // then keeps `columns` with their new values, `type` and bounds for the
    // next pass. Other models leave the list alone.
    void RememberIntegerSolution(const std::vector<double>& x, const std::vector<int>& columns,
                                 const std::vector<char>& types, const std::vector<double>& lower,
                                 const std::vector<double>& upper, double tolerance);

private:
    CLpDriver& m_driver;
    CSolverChannel m_channel;
};
