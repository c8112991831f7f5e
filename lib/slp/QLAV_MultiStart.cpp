// The multistart of the control object: the solve from the
// problem's start, then the seeded starts, here or on the processes that
// solveStartsElsewhere hands them to; the best converged end is kept.
#include "lib/slp/QLAV_Control.h"

#include "lib/nlmodel/QvtText.h"
#include "lib/slp/QLAVParallelSolveData.h"
#include "lib/slp/MultiStartPoints.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace
{

// A sentinel that is assigned and compared exactly with == and !=, so it must not be rounded or
// computed. When maximizing, 1e30 would beat every real objective, which is why it is tested
// before any comparison with the best.
inline constexpr double kNoSolution = 1e30;

std::string Upper(std::string text)
{
    // std::toupper is undefined for a negative char other than EOF, hence the cast through
    // unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The multistart's events of OnMultiStartEvent.
enum MultiStartEventCode
{
    kMsEventEnd = -1,        // value: the best objective
    kMsEventSolved = 1,      // value: the start's objective, 1e30 without a solution
    kMsEventNewBest = 2,     // value: the new best objective
    kMsEventBegin = 3,       // value: the start's objective
    kMsEventStart = 4,       // value: the start's index
    kMsEventSerialSolve = 6, // the problem's own nonlinearities keep the starts in this process
};

} // namespace

int IQLAV_Control::SetMpiExecDirectory(const std::string& folder)
{
    m_strMpiExecDirectory = folder;
    return 0;
}

int IQLAV_Control::SetStartPointFlag(int)
{
    return 0;
}

int IQLAV_Control::SetMultiStartFlag(int)
{
    return 0;
}

int IQLAV_Control::SetPresolveProblem(IQVTMgr*, int, int)
{
    return 0;
}

int IQLAV_Control::GetMultiStartObjectives(int count, double* values) const
{
    // An empty list means no multistart has recorded its start yet. A null array is accepted when
    // count is 0.
    if (m_MultiStartObjectives.empty() || count < 0 || (count > 0 && values == nullptr))
        return 1;
    // With 3 objectives stored and a count of 5, values[0] to values[2] are copied and values[3]
    // and values[4] become 1e30.
    for (int k = 0; k < count; ++k)
        values[k] = static_cast<std::size_t>(k) < m_MultiStartObjectives.size()
                        ? m_MultiStartObjectives[static_cast<std::size_t>(k)]
                        : kNoSolution;
    return 0;
}

int IQLAV_Control::MultiStartEvent(int event, double value)
{
    // Without a callback the answer is 0, so the multistart runs on.
    if (!m_pCallBack)
        return 0;
    // Starting at 0 means that a callback which leaves the value unwritten lets the run continue.
    // The stop request is read from here, not from the callback's function result.
    int result = 0;
    m_pCallBack->OnMultiStartEvent(&result, event, value);
    return result;
}

// Returns the status of the solve and leaves the run in m_solver, replacing the previous one. A
// caller that still needs the earlier run must move it out first.
int IQLAV_Control::SolveSeededStart(int index, double& objective)
{
    // Set before the first check, so that each early return and each end that did not converge
    // reports no solution.
    objective = kNoSolution;
    if (!m_pProblem)
        return Fail(kSlpLibraryError, "no problem loaded");
    // Stays empty when index is 0 and there is no earlier solve to continue from.
    std::vector<double> start;
    if (index > 0)
    {
        std::string seedText;
        double seed = 0;
        // A missing option leaves the seed at 0, but text that is no number is refused: a silent
        // fallback would draw other points than the user asked for.
        if (GetOption("MS_RANDOMSEED", seedText) == 0 && !ParseQvtNumber(seedText, seed))
            return Fail(kSlpLibraryError, "option MS_RANDOMSEED: \"" + seedText + "\" is not a number");
        // The cast goes through a signed integer because converting a negative double straight to
        // an unsigned type is undefined. A seed of 7.9 becomes 7, and -1 becomes the largest
        // 64-bit value.
        start = MultiStartPoint(*m_pProblem, static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)), index);
    }
    else if (m_solver)
        start = m_solver->ColumnValues();
    // A seeded point is drawn at random within the columns' ranges: what the
    // solve notes of its start is said of that point, by its number.
    m_strStartName = index > 0 ? "The multistart's seeded start " + std::to_string(index) : std::string();
    // The flag and the start's name are members that apply to the next solve, so both are set
    // before SolveFrom and cleared right after it. Left set, they would give a later base run the
    // seeded time limit and a wrong name in its notes.
    m_bSeededStart = index > 0;
    // The warm basis is asked for with index 0 alone; a seeded point does not depend on what an
    // earlier solve left in the basis file.
    const int status = SolveFrom(kQlavStepSolve, start, index == 0);
    m_bSeededStart = false;
    m_strStartName.clear();
    m_nLastStatus = status;
    // A value of -1 minutes means the base run's limit was in force, and then this message would
    // name the wrong option.
    if (status == kSlpTimeLimit && index > 0 && m_dSeededStartMinutes > 0)
    {
        char minutes[32];
        std::snprintf(minutes, sizeof minutes, "%g", m_dSeededStartMinutes);
        ControlLog("Multistart start " + std::to_string(index) + ": ended by its own time limit of " + minutes +
                   " min (MAXTIMEMSVALUE) before it converged");
    }
    if (status == kSlpConverged)
        objective = m_solver->ObjectiveValue();
    return status;
}

// Solves the problem's own start, then walks the seeded starts in index order, taking each end
// from a local solve or from the batch solved elsewhere. The best run is held in bestSolver
// meanwhile and handed back to m_solver at the end.
int IQLAV_Control::RunMultiStart()
{
    if (!m_pProblem)
        return Fail(kSlpLibraryError, "no problem loaded");
    // Needed here for the direction of the objective, and later to build the solver that adopts an
    // end from another process. A bad option also ends the run before earlier result files are
    // deleted.
    SlpSettings settings;
    std::string error;
    if (!BuildSettings(settings, error))
        return Fail(kSlpLibraryError, error);
    // Unlike the seed, these limits fall back to their default both when the option is missing and
    // when it is no number. The value is set back after a failed parse, whatever the parse left in
    // it.
    auto number = [this](const char* keyword, double fallback)
    {
        std::string text;
        double v = fallback;
        if (GetOption(keyword, text) == 0 && !ParseQvtNumber(text, v))
            v = fallback;
        return v;
    };
    // A negative count becomes 0, which leaves just the solve from the problem's start.
    const int maxSolve = std::max(0, static_cast<int>(number("MS_MAXSOLVE", 20)));
    const double maxSeconds = number("MS_MAXTIME", 100000);
    // At least 1, because a limit of 0 would already be reached by the counter's initial 0 and end
    // the loop before the first seeded start.
    const int maxNoImprovement = std::max(1, static_cast<int>(number("MS_MAXSOLVENOIMP", 1000)));
    const double compareTol = std::max(0.0, number("MS_COMPARETOL", 0.001));
    const auto began = std::chrono::steady_clock::now();
    // Strict in both directions, so on a tie the earlier start stays the best.
    auto better = [&settings](double a, double b) { return settings.maximize ? a > b : a < b; };
    const std::string folder = m_strWorkDirectory;
    auto remove = [&folder](const char* name)
    {
        // The overload with an error code does not throw, so a file that is absent or locked does
        // not end the multistart. Without a work directory nothing is removed, since the path
        // would then point at the root.
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove(folder + "/" + name, ignored);
    };
    // An earlier multistart's best point must not be taken for this one's.
    for (const char* name : {"MS_Best.qvt", "MS_Best.qvttc", "MS_Best.dat"})
        remove(name);
    // From here entry k belongs to start k, with the problem's own start at 0. One value is
    // appended per start, also for one without a solution, to keep that match.
    m_MultiStartObjectives.clear();

    // The start: without a solution there is no multistart.
    double initial = kNoSolution;
    const int initialStatus = SolveSeededStart(0, initial);
    m_MultiStartObjectives.push_back(initial);
    if (initialStatus != kSlpConverged)
    {
        ControlLog("Multistart: the start has no solution (" + std::string(SlpStatusText(initialStatus)) + ")");
        WriteSolveFiles(initialStatus);
        return initialStatus;
    }
    // Moved out because the next SolveSeededStart replaces m_solver. Each exit below has to move
    // it back, or the control object would be left without its best solution.
    std::unique_ptr<CSlpSolver> bestSolver = std::move(m_solver);
    std::vector<double> bestX = bestSolver->ColumnValues();
    double best = initial;
    int bestIndex = 0;
    bool stopped = MultiStartEvent(kMsEventBegin, initial) == -1;

    // The seeded starts, here or elsewhere in batches of every start at once.
    std::string externalNls;
    GetOption("EXTERNALNLS", externalNls);
    // Both conditions are needed: multiprocessing switched on and more than one processor. By
    // default neither holds and the starts run here.
    const bool parallelAsked = number("MP_MULTIPROCESS", 0) > 0 && number("MP_NOOFPROCESSORS", 1) > 1;
    const bool external = Upper(externalNls) == "YES";
    if (parallelAsked && external && !stopped)
        stopped = MultiStartEvent(kMsEventSerialSolve, 0) == -1;
    // Whether this is empty tells the rest of the method where the starts were solved, so it must
    // stay empty in a serial run.
    std::vector<MultiStartEnd> elsewhere;
    if (!stopped && parallelAsked && !external && solveStartsElsewhere && maxSolve > 0)
    {
        std::vector<int> indices;
        for (int k = 1; k <= maxSolve; ++k)
            indices.push_back(k);
        // When the batch fails, the run from the problem's start is put back as the last solve
        // before the error is returned.
        if (!solveStartsElsewhere(indices, elsewhere, error))
        {
            m_solver = std::move(bestSolver);
            return Fail(kSlpLibraryError, "the multistart over parallel processes failed: " + error);
        }
        // A start no solver process answered for (its process fell silent)
        // is solved here, as it would have been without the processes.
        for (MultiStartEnd& end : elsewhere)
        {
            if (end.status != kParallelUnanswered || stopped)
                continue;
            const int index = end.index;
            ControlLog("Multistart start " + std::to_string(index) +
                       ": no solver process answered for it; it is solved in this process");
            // Clears whatever the unanswered entry held, so that no part of it mixes with the
            // local result. The index was saved above because the reset sets it to 0.
            end = MultiStartEnd();
            end.index = index;
            end.status = SolveSeededStart(index, end.objective);
            if (end.status == kSlpStopped)
                stopped = true;
            else if (end.status == kSlpConverged && m_solver)
            {
                // Copied at once, since the next start solved here replaces m_solver. The loop
                // below then treats this entry like one from another process.
                end.x = m_solver->ColumnValues();
                end.duals = m_solver->RowDuals();
                end.reducedCosts = m_solver->ReducedCosts();
                end.iterations = m_solver->Iterations();
                end.lpIterations = m_solver->LpIterations();
            }
        }
    }
    int withoutImprovement = 0;
    for (int k = 1; k <= maxSolve && !stopped; ++k)
    {
        // Measured from before the first solve, so the problem's own start and the parallel batch
        // count too. The test is made between starts and does not interrupt one that is running.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (seconds > maxSeconds || withoutImprovement >= maxNoImprovement)
        {
            ControlLog("Multistart ends after " + std::to_string(k - 1) + " seeded starts");
            break;
        }
        if (MultiStartEvent(kMsEventStart, k) == -1)
        {
            stopped = true;
            break;
        }
        double objective = kNoSolution;
        std::vector<double> x;
        if (!elsewhere.empty())
        {
            // An end that did not converge, or whose point has another number of columns, is
            // passed over and the start counts as having no solution.
            for (const MultiStartEnd& end : elsewhere)
                if (end.index == k && end.status == kSlpConverged && end.x.size() == bestX.size())
                {
                    objective = end.objective;
                    x = end.x;
                }
        }
        else
        {
            const int status = SolveSeededStart(k, objective);
            if (status == kSlpStopped)
                stopped = true;
            else if (status == kSlpConverged)
                x = m_solver->ColumnValues();
        }
        m_MultiStartObjectives.push_back(objective);
        ControlLog("Multistart start " + std::to_string(k) + ": " +
                   (objective == kNoSolution ? std::string("no solution") : FormatQvtNumber(objective)));
        // After a stopped solve the event is skipped, as the host has already asked to end.
        if (stopped || MultiStartEvent(kMsEventSolved, objective) == -1)
        {
            stopped = true;
            break;
        }
        // Counted up first and set back to 0 below when the start brings a distinct improvement.
        ++withoutImprovement;
        if (objective != kNoSolution && better(objective, best))
        {
            // Must be computed before best is overwritten. With a tolerance of 0.001 and a best of
            // 200 the threshold is 0.2: when maximizing, 200.1 becomes the new best, yet sends no
            // event and still counts as no improvement. Below a magnitude of 1 the threshold is
            // the tolerance itself.
            const bool distinct = std::fabs(objective - best) > compareTol * std::max(1.0, std::fabs(best));
            best = objective;
            bestX = x;
            bestIndex = k;
            // For starts solved elsewhere m_solver does not hold this end, so bestSolver keeps the
            // run of the problem's start and the end is rebuilt after the loop from bestIndex.
            if (elsewhere.empty())
                bestSolver = std::move(m_solver);
            if (distinct)
            {
                withoutImprovement = 0;
                if (MultiStartEvent(kMsEventNewBest, objective) == -1)
                    stopped = true;
            }
        }
    }
    // Sent after a stop as well. The answer is ignored because no starts are left to cancel.
    MultiStartEvent(kMsEventEnd, best);

    // The best end becomes the solution: solved here, it is that solve;
    // solved elsewhere, the solve from its point here gives its duals.
    m_solver = std::move(bestSolver);
    if (bestIndex > 0 && !elsewhere.empty())
    {
        // The end as the process that solved it left it: point, duals and
        // reduced costs.
        for (const MultiStartEnd& end : elsewhere)
            if (end.index == bestIndex)
            {
                // The solver moved back above is still the run of start 0, so a new one is built
                // to take over the winning end.
                m_solver = std::make_unique<CSlpSolver>(*m_pProblem, settings);
                std::vector<double> duals = end.duals, reducedCosts = end.reducedCosts;
                // Pads missing duals and reduced costs with 0, so that the arrays match the
                // problem's rows and the point's columns.
                duals.resize(m_pProblem->Rows().size(), 0.0);
                reducedCosts.resize(end.x.size(), 0.0);
                if (!m_solver->AdoptEnd(end.x, duals, reducedCosts, end.iterations, end.lpIterations))
                    return Fail(kSlpLibraryError, m_solver->LastError());
            }
    }
    // The last seeded start may have failed and left its own status here, while the solution now
    // held is a converged one.
    m_nLastStatus = kSlpConverged;
    ControlLog("Multistart best: start " + std::to_string(bestIndex) + ", objective " + FormatQvtNumber(best));
    WriteSolveFiles(kSlpConverged);
    if (stopped)
    {
        m_nLastStatus = kSlpStopped;
        return kSlpStopped;
    }
    // Has to come before the save, because MS_Best.qvt carries the best point as the problem's
    // start values.
    for (std::size_t j = 0; j < bestX.size() && j < m_pProblem->Columns().size(); ++j)
    {
        m_pProblem->Columns()[j].m_dValue = bestX[j];
        m_pProblem->Columns()[j].m_bHasValue = true;
    }
    if (!folder.empty())
    {
        if (!m_pProblem->SaveProblem(folder + "/MS_Best.qvt", error))
            return Fail(kSlpLibraryError, "MS_Best.qvt was not written: " + error);
        std::string trancol;
        GetOption("TRANCOLREPORT", trancol);
        // This reads the last solve, so m_solver must already be the best run. A failure here is
        // logged and does not fail the multistart, unlike a failure to save the problem itself.
        if (trancol == "1" && WriteTrancolReport("MS_Best.qvttc", "MS_Best.dat") != 0)
            ControlLog("The TRANCOL report of the best point was not written: " + m_strError);
    }
    return kSlpConverged;
}

// Reads everything through the getters of the last solve. The order matters: reduced costs and
// column names are fetched first because later steps index or size by them.
int IQLAV_Control::GetSolveData(CQLAVParallelSolveData& d) const
{
    if (!m_pProblem || !m_solver)
    {
        m_strError = "no solve to report";
        return 1;
    }
    d.m_nSolverStatus = m_nLastStatus;
    d.m_nStatus = static_cast<int>(NonlinearStatusOfSlp(m_nLastStatus));
    d.m_nIterations = m_solver->Iterations();
    d.m_nLpIterations = m_solver->LpIterations();
    d.m_nPasses = 1;
    // An end that did not converge sends 1e30 here, while the pass objective below carries the
    // solver's own value whatever the status.
    d.m_dObjective = m_nLastStatus == kSlpConverged ? m_solver->ObjectiveValue() : 1e30;
    GetColumnNames(d.m_ColumnNames);
    GetColumnValues(d.m_ColumnValues);
    GetReducedCosts(d.m_ReducedCosts);
    GetColumnBounds(d.m_LowerBounds, d.m_UpperBounds);
    GetStepBoundColumns(d.m_StepBoundColumns);
    d.m_StepBoundReducedCosts.clear();
    for (const std::string& name : d.m_StepBoundColumns)
    {
        const int j = m_pProblem->FindColumn(name);
        // Keeps this list parallel to the step bound names; a name that is not found gets 0 so
        // that later entries do not shift.
        d.m_StepBoundReducedCosts.push_back(j >= 0 ? d.m_ReducedCosts[static_cast<std::size_t>(j)] : 0.0);
    }
    d.m_PassObjectives = {m_solver->ObjectiveValue()};
    GetRowNames(d.m_RowNames);
    GetRowTypes(d.m_RowTypes);
    GetRowActivities(d.m_RowActivities);
    GetRowDuals(d.m_RowDuals);
    GetRowRhs(d.m_RowRhs);
    GetRowRanges(d.m_RowRanges);
    GetRowSlacks(d.m_RowSlacks);
    d.m_ObjectiveCoefficients.assign(d.m_ColumnNames.size(), 0.0);
    const int objective = m_pProblem->ObjectiveRow();
    // Linear terms on the same column are added up: coefficients 2 and 3 give 5. Nonlinear terms
    // of the objective row are left out, so their columns may show 0.
    for (const CQVTTerm& t : m_pProblem->Terms())
        if (t.m_nRow == objective && t.IsLinear())
            d.m_ObjectiveCoefficients[static_cast<std::size_t>(t.m_nColumn)] += t.m_dCoef;
    return 0;
}

int IQLAV_Control::AdoptSolveResult(const CQLAVParallelSolveData& data)
{
    // Keeps a copy, so the caller's data may go away before the next solve. A second call before
    // then replaces the first end.
    m_pAdopted = std::make_unique<CQLAVParallelSolveData>(data);
    return 0;
}

// Needs both a pending end and a problem, as neither pointer is checked here. Returns the sender's
// status when the end is adopted.
int IQLAV_Control::TakeAdopted()
{
    // Moved into a local so that the end is used up even when it is refused below; the following
    // solve then runs normally.
    const std::unique_ptr<CQLAVParallelSolveData> d = std::move(m_pAdopted);
    // The sizes must agree before any array is used, because values are matched to columns and
    // rows by position.
    if (d->m_ColumnNames.size() != m_pProblem->Columns().size() || d->m_RowNames.size() != m_pProblem->Rows().size())
    {
        m_nLastStatus = kSlpLibraryError;
        return Fail(kSlpLibraryError, "the end solved elsewhere is of another problem (" +
                                          std::to_string(d->m_ColumnNames.size()) + " columns, " +
                                          std::to_string(d->m_RowNames.size()) + " rows)");
    }
    if (d->m_nStatus == kParallelSolveFailed)
    {
        m_nLastStatus = kSlpLibraryError;
        return Fail(kSlpLibraryError, d->m_Messages.empty() ? "the solver process failed" : d->m_Messages.front());
    }
    SlpSettings settings;
    std::string error;
    if (!BuildSettings(settings, error))
        return Fail(kSlpLibraryError, error);
    m_solver = std::make_unique<CSlpSolver>(*m_pProblem, settings);
    std::vector<double> duals = d->m_RowDuals, reducedCosts = d->m_ReducedCosts;
    duals.resize(m_pProblem->Rows().size(), 0.0);
    reducedCosts.resize(d->m_ColumnValues.size(), 0.0);
    if (!m_solver->AdoptEnd(d->m_ColumnValues, duals, reducedCosts, d->m_nIterations, d->m_nLpIterations))
    {
        m_nLastStatus = kSlpLibraryError;
        return Fail(kSlpLibraryError, m_solver->LastError());
    }
    // AdoptEnd is given no step bounds, so their names are kept beside the solver.
    m_AdoptedStepBounds = d->m_StepBoundColumns;
    m_nLastStatus = d->m_nSolverStatus;
    // An adopted end may itself carry a library error. The sender's first message then becomes the
    // error text, as if the failure had happened here.
    if (d->m_nSolverStatus == kSlpLibraryError && !d->m_Messages.empty())
        m_strError = d->m_Messages.front();
    ControlLog("The solve was taken from another process: " + std::string(SlpStatusText(m_nLastStatus)));
    WriteSolveFiles(m_nLastStatus);
    return m_nLastStatus;
}
