// The LP recursion of a case: its passes with the engine's recursion between
// the solves, and a MIP's integer solve between its two phases.
#include "run/StandardRunSteps.h"

#include "appcore/CaseStatusReporting.h"
#include "appcore/RunLog.h"
#include "run/RunMessages.h"
#include "run/SimulationServers.h"
#include "run/StandardEngineCalls.h"
#include "formats/RunFiles.h"
#include "model/QuorModelFile.h"
#include "solvers/SolveLp.h"

#include <cstring>

namespace standardrun
{

bool RecursionStep::RecursionPasses(CRunCaseOutcome& outcome, Clock::time_point start, const char* keyword,
                                    const char* passCode)
{
    for (int pass = 1;; ++pass)
    {
        m_control.Step("solve");
        const int r = m_control.Solve(keyword);
        if (r < 0 || r > 3)
        {
            outcome.statusCode = RUNSTATUS_ERROR;
            return false;
        }
        if (r == SOLVELP_FAILED)
            m_control.Abort("Execution aborted: the solver failed");
        outcome.statusCode = StatusOfSolve(r);
        // An infeasible solve still ends at a solution, whose objective the
        // listing prints beside its status: the case carries that one value
        // to the terminal, the run log and the results database.
        outcome.objective = r == SOLVELP_OPTIMAL || r == SOLVELP_INFEASIBLE ? m_control.LastObjective() : 1e30;
        ++outcome.passes;
        m_control.Step("recurse");
        const EngineCallResult rec = runengine::Recurse(m_run.name, m_control.Listing(), passCode);
        outcome.itemsOutOfTolerance = m_run.services.session.StatusItemsOutOfTolerance();
        // The items out of tolerance fall as the recursion converges.
        m_run.services.progress.SetConvergenceCount(outcome.itemsOutOfTolerance);
        m_run.services.session.UpdateRecursionProgress(outcome.passes);
        if (m_run.request.observer != nullptr)
            m_run.request.observer->OnPass(outcome.caseNumber, outcome.passes, outcome.objective,
                                           outcome.itemsOutOfTolerance, SecondsSince(start));
        if (m_run.request.stackWorker)
            m_run.passes.push_back(
                {outcome.passes, outcome.objective, outcome.itemsOutOfTolerance, SecondsSince(start)});
        if (rec.aborted || (rec.result != 0 && rec.result != 1))
            m_control.CheckEngine(rec, runengine::EntryName("REC1").c_str());
        if (rec.result == 1)
            return false;
        m_control.RunUserExit("UserMod");
        if (!m_run.folder.Exists(runfiles::kRecurse))
        {
            if (outcome.statusCode == RUNSTATUS_OPTIMAL)
                outcome.statusCode = StatusOfUnconvergedEnd(pass, passCode);
            return true;
        }
        if (m_run.model.m_settings.m_PRESVMOD != 0)
        {
            CString copy;
            copy.Format("modify%03d%03d.dat", outcome.caseNumber, m_run.services.session.SolveCount() + 1);
            m_control.CopyOrAbort(runfiles::kModify, copy.GetString());
        }
    }
}

int RecursionStep::StatusOfUnconvergedEnd(int pass, const char* passCode) const
{
    // The engine's last word on the pass says whether the recursion converged.
    if (m_run.services.session.RunStatus().Find("Not converged") != 0)
        return RUNSTATUS_OPTIMAL;
    // With the recursion switched off the solution stands on estimates that
    // the pools' flows do not bear out: not an optimum of the model.
    if (m_run.model.m_settings.m_RECURSE.GetValue() == 0)
        return RUNSTATUS_NOT_RECURSED;
    const bool firstMipPhase = std::strncmp(passCode, "M1", 2) == 0;
    const int limit =
        firstMipPhase ? m_run.model.m_settings.m_MAXPASS1.GetValue() : m_run.model.m_settings.m_MAXPASS.GetValue();
    return pass >= limit ? RUNSTATUS_MAX_PASSES : RUNSTATUS_OPTIMAL;
}

void RecursionStep::Recursion(CRunCaseOutcome& outcome, Clock::time_point start, bool runCases)
{
    const bool mip = m_run.services.session.MipModel();
    if (!OpenSiWarningsListing(m_run.model, outcome.caseNumber))
        m_control.Abort("Execution aborted: the SI warnings listing could not be written in " + m_run.folder.Folder());
    if (mip)
        WriteRunMessage("M1: recursion passes with the integer columns relaxed", RUNMSG_INFO);
    if (!RecursionPasses(outcome, start, mip ? "MIPMODEL" : "", mip ? "M1  " : "    "))
        return;
    // The integer phase: the MIP is solved once the LP passes have converged
    // to an optimum, then the passes go on with the integers fixed.
    if (!mip || m_control.LastSolve() != SOLVELP_OPTIMAL)
        return;
    if (m_kind.Schedules())
        m_schedules.ScheduleMipOrder(false);
    m_control.Step("solve");
    WriteRunMessage("MIPSOLVE: the integer solve", RUNMSG_INFO);
    const int r = m_control.Solve("MIPSOLVE");
    m_control.SetMipSolved();
    m_schedules.NoteMipSolve();
    if (r < 0 || r > 3 || (r == SOLVELP_FAILED && runCases))
    {
        outcome.statusCode = RUNSTATUS_ERROR;
        outcome.objective = 1e30;
        return;
    }
    if (r == SOLVELP_FAILED)
        m_control.Abort("Execution aborted: the integer solve failed");
    WriteRunMessage("M2: recursion passes with the integer columns fixed", RUNMSG_INFO);
    RecursionPasses(outcome, start, "MIPMODEL", "M2  ");
}

} // namespace standardrun
