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
#include "run/CaseStackWorkers.h"
#include "appcore/EventPump.h"
#include "appcore/ParallelRoad.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "platform/os/Path.h"
#include "solvers/SolverChannel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace standardrun
{

bool NonlinearCaseSteps::NonlinearRoad() const
{
    return m_run.model.m_settings.m_UseQlavOn != 0;
}

bool NonlinearCaseSteps::NonlinearCases() const
{
    const CModelSettingValues& s = m_run.model.m_settings;
    return NonlinearRoad() && s.m_SolveOn != 0 && s.m_UseVenkMGOn == 0 && NonlinearRuns().IsAvailable();
}

void NonlinearCaseSteps::SolveNonlinearCase(CRunCaseOutcome& outcome)
{
    // The case's LP start is the engine's own run of the case to recursion
    // convergence, not a single LP of the case: the converged point carries
    // the qualities the recursion reached, a start the SLP improves on where
    // it would stall from the first LP's guessed qualities. The nonlinear
    // solution then replaces its objective and status.
    m_control.Step("solve");
    // The LP pass's end, which the nonlinear solve starts from.
    const bool lpSolved = outcome.statusCode == RUNSTATUS_OPTIMAL && outcome.objective < 1e29;
    const double lpObjective = outcome.objective;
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
            m_run.services.session.DropOutputTables(&m_run.model);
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
    AbortIfStopped(solved != FALSE);
    if (!solved)
    {
        CString why;
        why.Format("Execution aborted: the nonlinear solve of case %d did not finish", outcome.caseNumber);
        m_control.Abort(why);
    }
    TakeNonlinearStatus(outcome, objective, status);
    // A solve that failed (or was never run) leaves no solution to store:
    // the case is recorded as failed.
    if (status == NonlinearStatus::Failed || status == NonlinearStatus::None)
        outcome.notExported = true;
    if (lpSolved && outcome.statusCode == RUNSTATUS_OPTIMAL && NonlinearOptimumFarBelow(objective, lpObjective))
    {
        // The solve starts from the LP pass's point and improves on it; an
        // end far below it is most often a poor local optimum (a start the
        // solver's options did not give it), not the case's answer.
        CString line;
        line.Format("Case %d: the nonlinear solve ended at objective %.6f, far below the %.6f of the case's LP "
                    "pass: it may have stopped at a poor local optimum (the solver's options decide its start)",
                    outcome.caseNumber, objective, lpObjective);
        WriteRunMessage(line, RUNMSG_WARNING);
    }
}

bool NonlinearOptimumFarBelow(double nonlinear, double lp)
{
    // The case's objective is maximised: below by more than half the LP's.
    return std::isfinite(nonlinear) && std::isfinite(lp) && nonlinear < lp - 0.5 * std::max(std::fabs(lp), 1.0);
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
    m_handBackMessages = static_cast<int>(GetEngineMessages().GetSize());
    m_handBackFirst = true;
    std::error_code ec;
    const std::uintmax_t logSize = std::filesystem::file_size(PathToUtf8(m_run.report.runLogPath), ec);
    m_handBackLogOffset = ec ? 0 : logSize;

    // The later shares of the cases go to worker processes, which stack
    // them while this process stacks the first; their cases are then taken
    // in case order, as if stacked here.
    const std::vector<int> all = m_loop->Cases();
    std::vector<std::vector<int>> shares = WorkerShares();
    CaseStackWorkers workers(m_run.folder.Folder(), m_run.model.m_settings.m_DatabaseOutputFile.GetValue(),
                             &m_stackFolders);
    if (!shares.empty())
    {
        CString why;
        if (workers.Start(CaseStackWorkers::WorkerProgram(), shares, why))
        {
            std::size_t theirs = 0;
            for (const std::vector<int>& share : shares)
                theirs += share.size();
            m_loop->SetCases(std::vector<int>(all.begin(), all.end() - static_cast<std::ptrdiff_t>(theirs)));
        }
        else
        {
            WriteRunMessage("The cases are stacked by this process alone: " + why, RUNMSG_INFO);
            shares.clear();
        }
    }
    struct AllCases
    {
        CaseLoop& loop;
        const std::vector<int>& all;
        ~AllCases() { loop.SetCases(all); }
    } allCases{*m_loop, all};
    // The workers' cases are listed for the solver processes as each
    // worker hands one back (its problem file is whole by then), so that
    // they are solved while this process and the workers stack the rest;
    // they are taken in case order once the workers have ended, as before.
    struct WorkerWatch
    {
        std::atomic<bool> end{false};
        std::thread thread;
        ~WorkerWatch()
        {
            end = true;
            if (thread.joinable())
                thread.join();
        }
    } watch;
    if (!shares.empty())
    {
        std::vector<std::pair<int, CString>> awaited;
        for (const std::vector<int>& share : shares)
            if (const CaseStackWorkers::Worker* worker = workers.Of(share.front()))
                for (const int number : share)
                    awaited.emplace_back(number, worker->folder);
        watch.thread = std::thread(
            [this, awaited, &watch]() mutable
            {
                while (!watch.end && !awaited.empty())
                {
                    for (auto it = awaited.begin(); it != awaited.end();)
                    {
                        std::error_code ec;
                        if (!std::filesystem::exists(PathToUtf8(JoinPath(it->second, StackedCaseFileName(it->first))),
                                                     ec))
                        {
                            ++it;
                            continue;
                        }
                        MatrixGeneratorCaseEnd end;
                        end.caseNumber = it->first;
                        end.listOnly = true;
                        end.workerFolder = it->second;
                        if (!m_stackCase(end))
                            return; // nothing takes them early
                        it = awaited.erase(it);
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            });
    }
    m_loop->Run();
    if (shares.empty())
        return TRUE;
    // A stop may have ended this process's share already (its run status
    // says so then): the workers' cases are not waited for.
    const auto stopIfRequested = [this]
    {
        PumpMessages();
        AbortIfStopped(true);
    };
    stopIfRequested();
    workers.Wait(stopIfRequested);
    watch.end = true;
    if (watch.thread.joinable())
        watch.thread.join();
    for (const std::vector<int>& share : shares)
    {
        const CaseStackWorkers::Worker* worker = workers.Of(share.front());
        std::vector<CaseInfoLine> lines;
        CString error;
        if (worker->succeeded && !ReadCaseInfoFile(worker->folder, lines, error))
            lines.clear();
        for (const int number : share)
        {
            stopIfRequested();
            TakeWorkerCase(number, worker->folder, worker->succeeded ? CString() : worker->failure, lines);
            if (m_output.StopAfterCase())
                return TRUE;
        }
    }
    return TRUE;
}

void NonlinearCaseSteps::AbortIfStopped(bool userExitCounts)
{
    const IAppSession& session = m_run.services.session;
    if (session.StopRequested() || (userExitCounts && session.RunStatus() == "USER EXIT"))
    {
        m_run.services.interruption.Cancel();
        m_control.Abort("Execution interrupted by user");
    }
}

std::vector<std::vector<int>> NonlinearCaseSteps::WorkerShares() const
{
    // A case's LP start is the same in a worker only where it does not
    // build on the case before it (its basis, its scenario condition), the
    // run solves the stacked cases on the parallel road, and the settings
    // are those of the model file (not the penalty re-run's).
    const CModelSettingValues& s = m_run.model.m_settings;
    const CCaseState& state = m_run.services.Cases();
    const std::vector<int>& cases = m_loop->Cases();
    const int processors = s.m_VENK_CaseStackNumberOfProcessors.GetValue();
    if (m_run.request.stackWorker || !m_loop->RunCases() || cases.size() < 2 || processors < 2 || s.m_SolveOn == 0 ||
        s.m_GenerateOn == 0 || s.m_VENK_GO_ProveGlobalOptimalityOn != 0 || s.m_LoadPreviousCaseBasisOn != 0 ||
        m_run.services.session.AnalysisMode() > 0 || m_run.services.session.PenaltyRerun() || m_kind.Global() ||
        m_kind.Periodic() || m_kind.Schedules() || state.m_aScenarioLogic.GetSize() > 0 ||
        CaseStackWorkers::WorkerProgram().empty() ||
        !EstimateParallelRoadOfLoadedModel(cases.size(), processors).Wins())
        return {};
    // A basket reduction case takes its solves on the case before it.
    for (int i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
        if (const CAssembledCase* c = state.m_arrAssembledCases[i]; c != nullptr && c->m_bFbr != 0)
            return {};
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(processors), cases.size());
    std::vector<std::vector<int>> shares;
    std::size_t at = 0;
    for (std::size_t n = 0; n < count; ++n)
    {
        const std::size_t size = cases.size() / count + (n < cases.size() % count ? 1 : 0);
        if (n > 0)
            shares.emplace_back(cases.begin() + static_cast<std::ptrdiff_t>(at),
                                cases.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    return shares;
}

void NonlinearCaseSteps::BaseSolved()
{
    if (Stacking() && m_run.request.stackWorker)
    {
        m_handBackMessages = static_cast<int>(GetEngineMessages().GetSize());
        m_run.passes.clear(); // the base case's, no case's of the share
    }
}

namespace
{

// Adds a worker's run log text to this run's log, line by line as it stands.
void AppendWorkerLog(const std::string& text)
{
    IRunLog& runLog = Services::Get().runLog();
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        runLog.AppendLine(CString(text.substr(at, nl - at).c_str()), RUNMSG_INFO);
    if (at < text.size())
        runLog.AppendLine(CString(text.substr(at).c_str()), RUNMSG_INFO);
}

// A case's own part of a worker's run log: from its "CASE" line to the next.
std::string WorkerCaseLog(const CString& path, int caseNumber)
{
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    return StackedCaseLogPart(whole.str(), caseNumber);
}

} // namespace

void NonlinearCaseSteps::HandBackCase(const CRunCaseOutcome& outcome)
{
    StackedCaseHandBack handBack;
    handBack.outcome = outcome;
    if (outcome.statusCode == RUNSTATUS_ERROR && handBack.outcome.failure.IsEmpty())
        handBack.outcome.failure = LastSolveFailure();
    handBack.passes = std::move(m_run.passes);
    m_run.passes.clear();
    const CEngineMessageList& messages = GetEngineMessages();
    for (int i = m_handBackMessages; i < messages.GetSize(); ++i)
    {
        const CErrorMessage& m = messages.GetAt(i);
        HandedBackMessage said{m.m_strCode, m.m_strMessage, m.m_strRow, m.m_strColumn, m.m_strModel, {}};
        for (int t = 0; t < m.m_aTables.GetSize(); ++t)
            said.tables.push_back(m.m_aTables[t]);
        handBack.messages.push_back(std::move(said));
    }
    m_handBackMessages = messages.GetSize();
    // The run log's text since the last case handed back; the first case's
    // from its own first line on.
    std::ifstream log(PathToUtf8(m_run.report.runLogPath), std::ios::binary);
    log.seekg(static_cast<std::streamoff>(m_handBackLogOffset));
    std::ostringstream text;
    text << log.rdbuf();
    handBack.log = text.str();
    m_handBackLogOffset += handBack.log.size();
    if (m_handBackFirst)
    {
        const std::string line = "CASE " + std::to_string(outcome.caseNumber) + ": ";
        const std::size_t at = handBack.log.rfind("\n" + line);
        handBack.log = handBack.log.compare(0, line.size(), line) == 0 ? handBack.log
                       : at != std::string::npos                       ? handBack.log.substr(at + 1)
                                                                       : std::string();
        m_handBackFirst = false;
    }
    CString error;
    if (!WriteStackedCase(m_run.folder.Folder(), handBack, error))
        m_control.Abort("Execution aborted: " + error);
}

void NonlinearCaseSteps::HandBackFailedCase(const CRunCaseOutcome& outcome)
{
    if (Stacking() && m_run.request.stackWorker)
        HandBackCase(outcome);
}

void NonlinearCaseSteps::TakeWorkerCase(int caseNumber, const CString& workerFolder, const CString& failure,
                                        const std::vector<CaseInfoLine>& lines)
{
    CCaseState& state = m_run.services.Cases();
    const CAssembledCase* current =
        FindAssembledCase(state.m_arrAssembledCases, caseNumber, m_run.model.m_strModelName);
    StackedCaseHandBack handBack;
    CString error = failure;
    const CaseInfoLine* line = nullptr;
    for (const CaseInfoLine& l : lines)
        if (l.caseNumber == caseNumber)
            line = &l;
    bool taken = error.IsEmpty() && ReadStackedCase(workerFolder, caseNumber, handBack, error);
    // A case the worker ended before it made its problem (its tables hold
    // errors) comes back with what the worker said of it.
    const bool failedInWorker = taken && line == nullptr && handBack.outcome.statusCode == RUNSTATUS_ERROR;
    if (taken && line == nullptr)
    {
        if (!failedInWorker)
            error = "the worker process listed no problem for the case";
        taken = false;
    }
    taken = taken && MoveStackedCaseFiles(workerFolder, m_run.folder.Folder(), caseNumber, error);
    m_output.BeginCase(caseNumber);
    CRunCaseOutcome outcome = handBack.outcome;
    outcome.caseNumber = caseNumber;
    // The case's run log text, recursion passes and engine messages, as its
    // LP start here would have written them.
    const auto takeWhatTheWorkerSaid = [&]
    {
        AppendWorkerLog(handBack.log);
        if (m_run.request.observer != nullptr)
            for (const RunPassRecord& pass : handBack.passes)
                m_run.request.observer->OnPass(caseNumber, pass.pass, pass.objective, pass.itemsOutOfTolerance,
                                               pass.seconds);
        for (const HandedBackMessage& m : handBack.messages)
        {
            auto message = std::make_unique<CErrorMessage>();
            message->m_strCode = m.code;
            message->m_strMessage = m.message;
            message->m_strRow = m.row;
            message->m_strColumn = m.column;
            message->m_strModel = m.model;
            for (const CString& table : m.tables)
                message->m_aTables.Add(table);
            GetEngineMessages().Add(std::move(message));
        }
    };
    if (failedInWorker)
        takeWhatTheWorkerSaid();
    else if (taken)
    {
        takeWhatTheWorkerSaid();
        m_stackedOutcomes[caseNumber] = outcome;
        m_stackedMessageCounts[caseNumber] = static_cast<int>(GetEngineMessages().GetSize());
        MatrixGeneratorCaseEnd end;
        end.caseNumber = caseNumber;
        end.title = outcome.title;
        end.prebuilt = true;
        end.columns = line->columns;
        end.rows = line->rows;
        end.globalOptimalityProvable = line->globalOptimalityProvable;
        if (m_stackCase(end))
        {
            m_output.SetActiveCase(-1);
            return;
        }
        m_stackedOutcomes.erase(caseNumber);
    }
    else
    {
        // What the worker's run log says of the case tells why.
        if (failure.IsEmpty())
            AppendWorkerLog(WorkerCaseLog(
                JoinPath(workerFolder, m_run.model.m_settings.m_ExecutionLog.GetValue() + ".lst"), caseNumber));
        // Its problem file, where it was linked here for the solver processes
        // while the stacking went on, is no problem of this run's: it leaves
        // their list, and the file goes once no process can read a list that
        // names it (at once where none had it listed).
        MatrixGeneratorCaseEnd drop;
        drop.caseNumber = caseNumber;
        drop.dropListed = true;
        if (!m_stackCase(drop))
        {
            CString problem;
            problem.Format("MGCase%06d.qvt", caseNumber);
            m_run.folder.Remove(problem);
        }
        CString said;
        said.Format("*** Case %d: its LP start in a worker process failed: %s", caseNumber, error.GetString());
        WriteRunMessage(said, RUNMSG_ERROR);
        if (current != nullptr)
            outcome.title = current->m_strName;
    }
    // The case has no problem to solve: it ends here, as an error.
    outcome.statusCode = RUNSTATUS_ERROR;
    outcome.objective = 1e30;
    outcome.notExported = true;
    m_output.FinishCase(outcome, m_output.CaseStart());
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
    if (stacked && m_run.request.stackWorker)
        HandBackCase(outcome);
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
