// The nonlinear solves of a run's cases: a case's solve after its LP start
// (with the scheduling passes of a scheduling model between the solves), and
// the cases stacked for the nonlinear matrix generator's table-load run.
#include "run/StandardRunSteps.h"

#include "appcore/SolutionAnalyses.h"
#include "cases/CaseState.h"
#include "host/EngineMessages.h"
#include "run/FileOpening.h"
#include "run/SxLog.h"
#include "run/SxPassDialogs.h"
#include "model/QuorModelFile.h"
#include "results/runrecords/RunRecords.h"

#include <algorithm>

namespace standardrun
{

bool NonlinearCaseSteps::NonlinearCases() const
{
    const CModelSettingValues& s = m_run.model.m_settings;
    return s.m_UseQlavOn != 0 && s.m_SolveOn != 0 && s.m_UseVenkMGOn == 0 && NonlinearRuns().IsAvailable();
}

void NonlinearCaseSteps::SolveNonlinearCase(CRunCaseOutcome& outcome)
{
    // The case's LP start is the engine's own run of the case to recursion
    // convergence, not a single LP of the case: the converged point carries
    // the qualities the recursion reached, a start the SLP improves on where
    // it would stall from the first LP's guessed qualities. The nonlinear
    // solution then replaces its objective and status.
    m_control.Step("solve");
    double objective = 1e30;
    NonlinearStatus status = NonlinearStatus::None;
    NonlinearCaseSolve request;
    request.caseNumber = outcome.caseNumber;
    request.firstCase = m_firstCaseSolved;
    request.regenerated = m_loop->CaseRegenerated();
    m_firstCaseSolved = false;
    // A scheduling model's solves alternate with schedule passes, which take
    // these steps of the run.
    NonlinearSchedulePasses passes;
    if (m_kind.Schedules())
    {
        passes.finishCase = [this, &outcome](double value, NonlinearStatus solved)
        {
            TakeNonlinearStatus(outcome, value, solved);
            m_run.services.schedule.WritePeriodTable(m_run.model);
            m_output.FinishCase(outcome, m_output.CaseStart(), false);
            return true;
        };
        passes.askContinue = [this](int infeasible, int pass)
        {
            const SxContinueChoice choice = AskSxContinue({infeasible, pass});
            m_run.services.schedule.SetReviewMode(choice == SxContinueChoice::ViewGraphics);
            return static_cast<int>(choice);
        };
        passes.review = [this]
        {
            WaitForScheduleReview();
            m_run.services.schedule.SetReviewMode(false);
            return AskSxContinueAfterReview(m_schedules.CaseMipSolved(), m_schedules.MipAllowed());
        };
        passes.afterPass = [this]
        {
            DropOutputTables(m_run.services.app, &m_run.model);
            m_output.OutputTablesDropped();
        };
        passes.writeScheduleLog = [this]
        {
            std::vector<CString> lines;
            FormatSxLog(m_run.folder.Folder(), m_run.model.m_settings.m_UseQuorSxDllOn.GetValue() != 0, lines);
        };
        passes.showSchedule = [](const CString& path) { OpenProducedSchedule(path); };
        request.schedule = &passes;
    }
    // An analysis of the case may store its further solves as cases of the run.
    AnalysisSolveStore lent;
    lent.store = [this, &outcome](int number, const CString& title, double value, CString& message)
    { return m_output.StoreAnalysisSolve(outcome, number, title, value, message); };
    lent.titleCase = [&outcome](const CString& title) { outcome.title = title; };
    const CAnalysisSolveStoreScope store(std::move(lent));
    const BOOL solved = NonlinearRuns().SolveCase(m_run.model, request, objective, status);
    // A stop during the solve ends the run, as does a solve that ended
    // before its passes: the case leaves no solution file behind.
    IRunInterruption& interruption = m_run.services.interruption;
    if (interruption.StopRequested() || (solved && interruption.RunStatus() == "USER EXIT"))
    {
        interruption.Cancel();
        m_control.Abort("Execution interrupted by user");
    }
    if (!solved)
    {
        CString why;
        why.Format("Execution aborted: the nonlinear solve of case %d did not finish", outcome.caseNumber);
        m_control.Abort(why);
    }
    TakeNonlinearStatus(outcome, objective, status);
}

void TakeNonlinearStatus(CRunCaseOutcome& outcome, double objective, NonlinearStatus status)
{
    outcome.objective = objective;
    outcome.nonlinear = true;
    switch (status)
    {
    case NonlinearStatus::Converged: outcome.statusCode = RUNSTATUS_OPTIMAL; break;
    case NonlinearStatus::Unbounded: outcome.statusCode = RUNSTATUS_UNBOUNDED; break;
    case NonlinearStatus::Infeasible: outcome.statusCode = RUNSTATUS_INFEASIBLE; break;
    case NonlinearStatus::IterationLimit:
    case NonlinearStatus::TimeLimit: outcome.statusCode = RUNSTATUS_MAX_PASSES; break;
    case NonlinearStatus::ActivePenalties:
        // Converged with penalty columns still active: the case is listed
        // in the results without a solution.
        outcome.statusCode = RUNSTATUS_INFEASIBLE;
        outcome.notExported = true;
        break;
    default:
        outcome.statusCode = RUNSTATUS_ERROR;
        outcome.objective = 1e30;
        break;
    }
}

BOOL NonlinearCaseSteps::StackCases(const std::vector<int>& cases,
                                    const std::function<bool(const MatrixGeneratorCaseEnd&)>& caseEnd)
{
    // A case list of its own (the penalty re-run's) replaces the run's.
    if (!cases.empty())
        m_loop->SetCases(cases);
    m_stackedOutcomes.clear();
    m_stackedMessageCounts.clear();
    m_firstCaseSolved = true;
    struct Stacking
    {
        NonlinearCaseSteps& steps;
        ~Stacking() { steps.m_stackCase = nullptr; }
    } stacking{*this};
    m_stackCase = caseEnd;
    if (m_run.model.m_settings.m_GenerateOn != 0)
    {
        m_run.folder.Remove(runfiles::kMatrix);
        m_loop->GenerateMatrix();
    }
    m_loop->Run();
    return TRUE;
}

void NonlinearCaseSteps::StackCase(CRunCaseOutcome& outcome)
{
    m_control.Step("stack");
    MatrixGeneratorCaseEnd end;
    end.caseNumber = outcome.caseNumber;
    end.title = outcome.title;
    end.firstCase = m_firstCaseSolved;
    end.regenerated = m_loop->CaseRegenerated();
    m_firstCaseSolved = false;
    outcome.seconds = SecondsSince(m_output.CaseStart());
    m_stackedOutcomes[outcome.caseNumber] = outcome;
    m_stackedMessageCounts[outcome.caseNumber] = static_cast<int>(GetEngineMessages().GetSize());
    const bool stacked = m_stackCase(end);
    m_control.StopIfRequested();
    if (!stacked)
    {
        // The case has no problem to solve: it ends here, as an error.
        m_stackedOutcomes.erase(outcome.caseNumber);
        outcome.statusCode = RUNSTATUS_ERROR;
        outcome.objective = 1e30;
        outcome.notExported = true;
        m_output.FinishCase(outcome, m_output.CaseStart());
        return;
    }
    m_output.SetActiveCase(-1);
}

BOOL NonlinearCaseSteps::FinishStackedCase(const NonlinearCaseResult& result)
{
    CRunCaseOutcome outcome;
    const auto found = m_stackedOutcomes.find(result.caseNumber);
    if (found != m_stackedOutcomes.end())
        outcome = found->second;
    outcome.caseNumber = result.caseNumber;
    TakeNonlinearStatus(outcome, result.objective, result.status);
    // A case whose problem could not be solved has no solution to store.
    if (result.status == NonlinearStatus::Failed || result.status == NonlinearStatus::None)
        outcome.notExported = true;
    m_output.SetActiveCase(result.caseNumber);
    CCaseState& state = m_run.services.Cases();
    state.m_pCurrentCase =
        m_loop->RunCases() ? FindAssembledCase(state.m_arrAssembledCases, result.caseNumber, m_run.model.m_strModelName)
                           : nullptr;
    m_run.services.progress.SetCurrentCase(result.caseNumber, outcome.title);
    const double solveSeconds = std::max(0.0, result.seconds);
    const Clock::time_point start = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(outcome.seconds + solveSeconds));
    // The stacking ran the engine's own road of the case: its exchange files
    // are the engine's (the table cache, the recursion and weight files of
    // the case), and the case is finished as that road finishes it.
    CSettingInt& generator = m_run.model.m_settings.m_UseVenkMGOn;
    const int generatorOn = generator.GetValue();
    generator.SetValue(0);
    struct PutBack
    {
        CSettingInt& setting;
        int value;
        ~PutBack() { setting.SetValue(value); }
    } putBack{generator, generatorOn};
    const auto messages = m_stackedMessageCounts.find(result.caseNumber);
    m_output.SetEngineMessageLimit(messages != m_stackedMessageCounts.end() ? messages->second : -1);
    m_output.FinishCase(outcome, start);
    m_output.SetEngineMessageLimit(-1);
    return m_output.StopAfterCase() ? FALSE : TRUE;
}

} // namespace standardrun
