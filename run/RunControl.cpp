// The run's solve step and its control: the steps between which a stop is
// taken, the solver's solves, and the end of a run that cannot go on.
#include "run/StandardRunSteps.h"

#include "appcore/EventPump.h"
#include "appcore/RunLog.h"
#include "run/RunMessages.h"
#include "run/StandardEngineCalls.h"
#include "run/UserExitPrograms.h"
#include "formats/engine/EngineContract.h"
#include "model/QuorModelFile.h"
#include "solvers/SolveLp.h"

namespace standardrun
{

// The observer is told first, then waiting messages are pumped, and only then is the stop request
// read, so a stop that arrives during the pumping ends the run before the caller starts the step's
// work.
void RunControl::Step(const char* step)
{
    m_step = step != nullptr ? step : "";
    if (m_run.request.observer != nullptr)
        m_run.request.observer->OnStep(step);
    PumpMessages();
    StopIfRequested();
}

void RunControl::StopIfRequested()
{
    if (m_run.services.session.StopRequested())
    {
        // This has to come before Abort, which throws: nothing after that call would run.
        m_run.services.interruption.Cancel();
        Abort("Execution interrupted by user");
    }
}

// Never returns: the reason goes into the report and the log, then RunAborted unwinds to whoever
// catches it, so callers need no return after it.
void RunControl::Abort(const CString& why)
{
    m_run.report.failure = why;
    WriteRunMessage(why, RUNMSG_ERROR);
    throw RunAborted{};
}

void RunControl::CheckEngine(const EngineCallResult& r, const char* entry)
{
    // A stop asked for while the engine worked is taken first, so the run ends with the
    // interruption text and not with an engine failure.
    StopIfRequested();
    if (r.aborted)
        Abort(CString("Execution aborted: ") + entry + (r.failure.IsEmpty() ? CString() : ": " + r.failure));
    CString text;
    if (r.result == qengine::ENGINE_INPUT_ERROR)
        text = "Execution aborted: the model's tables hold errors (listed in the run log with their table, row and "
               "column)";
    else
        text.Format("Execution aborted: %s answered %d", entry, r.result);
    Abort(text);
}

// The solver's answer is stored and shown to the observer before the stop is checked, so an
// interrupted run still has its last solve on record.
int RunControl::Solve(const char* keyword)
{
    m_lastSolve = SolveLp(m_run.folder.Folder().GetString(), m_listing.c_str(), keyword, m_mipSolved, m_lastObjective);
    if (m_run.request.observer != nullptr)
        m_run.request.observer->OnSolve(keyword, m_lastSolve);
    StopIfRequested();
    return m_lastSolve;
}

// With optional set, a failed copy is ignored and its error text dropped.
void RunControl::CopyOrAbort(const char* from, const char* to, bool optional)
{
    CString error;
    if (!m_run.folder.Copy(from, to, error) && !optional)
        Abort(CString("Execution aborted: ") + error);
}

// Any answer outside the three named ones counts as an error.
int StatusOfSolve(int r)
{
    switch (r)
    {
    case SOLVELP_OPTIMAL: return RUNSTATUS_OPTIMAL;
    case SOLVELP_INFEASIBLE: return RUNSTATUS_INFEASIBLE;
    case SOLVELP_UNBOUNDED: return RUNSTATUS_UNBOUNDED;
    default: return RUNSTATUS_ERROR;
    }
}

// Only UserExitFailed ends the run; it goes on after every other answer.
void RunControl::RunUserExit(const char* name)
{
    CString error;
    if (RunUserExitProgram(m_run.folder.Folder(), m_run.model.m_strModelName, name, error) == UserExitFailed)
        Abort("Execution aborted: " + error);
}

} // namespace standardrun
