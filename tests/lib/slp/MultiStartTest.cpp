// The multistart of the control object: seeded points within the sampling
// ranges, the events a host sees, the best end kept and saved as
// MS_Best.qvt, and the published pooling instances reached from twenty
// seeded starts, their best end a KKT point under IPOPT's own derivatives.
#include "lib/nlmodel/QVT_Exception.h"
#include "lib/slp/MultiStartPoints.h"
#include "lib/slp/QLAVParallelSolveData.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/lib/slp/IpoptOracle.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

std::string PoolingFixture(const std::string& name)
{
    return (testsupport::TestDataDir() / "slp" / "pooling" / (name + ".nexf")).string();
}

// Records the multistart's events; stops at a chosen event if asked.
struct EventLog : IQLAV_ControlCallBack
{
    std::vector<std::pair<int, double>> events;
    int stopAtEvent = 0;
    double stopAtValue = 0;
    int OnMultiStartEvent(int* result, int event, double value) override
    {
        // The event is recorded before the stop is decided, so the event that asks for the stop is
        // in the log too. The request travels through `result`; the return value is 0 either way.
        events.emplace_back(event, value);
        *result = event == stopAtEvent && value == stopAtValue ? -1 : 0;
        return 0;
    }
};

} // namespace

TEST(MultiStartPoints, RangesFollowSamplingBoundsThenColumnBounds)
{
    struct Case
    {
        const char* what;
        double lower, upper, sampleLower, sampleUpper;
        double lo, hi;
    };
    // A column open on one side gets a window of kMultiStartSpan that begins at its finite bound,
    // and a free column gets one centred on zero. A sampling range wider than the column is cut on
    // each side by itself: -5 to 50 on a column of 0 to 10 gives 0 to 10.
    const double inf = kQvtInfinity;
    const Case cases[] = {
        {"sampling bounds inside", 0, 10, 2, 3, 2, 3},
        {"sampling bounds cut to the column's", 0, 10, -5, 50, 0, 10},
        {"column bounds only", 1, 4, -inf, inf, 1, 4},
        {"open above", 5, inf, -inf, inf, 5, 5 + kMultiStartSpan},
        {"open below", -inf, 7, -inf, inf, 7 - kMultiStartSpan, 7},
        {"free", -inf, inf, -inf, inf, -kMultiStartSpan / 2, kMultiStartSpan / 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CQVTColumn column;
        column.m_dLower = c.lower;
        column.m_dUpper = c.upper;
        column.m_dSampleLower = c.sampleLower;
        column.m_dSampleUpper = c.sampleUpper;
        const auto [lo, hi] = MultiStartRange(column);
        EXPECT_DOUBLE_EQ(lo, c.lo);
        EXPECT_DOUBLE_EQ(hi, c.hi);
    }
}

TEST(MultiStartPoints, AStartIsTheSameWhateverIsDrawnBeforeItAndStaysInItsRange)
{
    IQVTMgr store;
    std::string error;
    ASSERT_TRUE(store.LoadNexf(PoolingFixture("adhya1"), error)) << error;
    // An integer column lets the loop below check rounding. Its upper bound of 3 is itself whole,
    // so a draw rounded to the nearest integer cannot pass it.
    store.Columns()[0].m_cKind = 'I';
    store.Columns()[0].m_dUpper = 3;
    const std::vector<double> third = MultiStartPoint(store, 7, 3);
    // These draws are thrown away. If the points came from a generator with state carried from
    // call to call, start 3 would come out different afterwards.
    for (int k = 1; k <= 5; ++k)
        MultiStartPoint(store, 7, k);
    EXPECT_EQ(MultiStartPoint(store, 7, 3), third);
    // Both the start's index and the seed must enter the draw: changing either one alone moves the
    // point.
    EXPECT_NE(MultiStartPoint(store, 7, 4), third);
    EXPECT_NE(MultiStartPoint(store, 8, 3), third);
    for (int k = 1; k <= 20; ++k)
    {
        const std::vector<double> x = MultiStartPoint(store, 7, k);
        ASSERT_EQ(x.size(), store.Columns().size());
        EXPECT_EQ(x[0], std::round(x[0]));
        for (std::size_t j = 0; j < x.size(); ++j)
        {
            const auto [lo, hi] = MultiStartRange(store.Columns()[j]);
            EXPECT_GE(x[j], lo);
            EXPECT_LE(x[j], hi);
        }
    }
}

// Twenty seeded starts on each published instance: the best reaches the
// best-known profit, is no worse than any start, is a feasible KKT point,
// and MS_Best.qvt holds it.
TEST(MultiStart, TwentySeededStartsReachTheBestKnownProfitOfThePublishedPoolingInstances)
{
    const std::pair<const char*, double> instances[] = {
        {"bental4", 450.0},    {"bental5", 3500.0},   {"adhya1", 549.80305}, {"adhya2", 549.80305},
        {"adhya3", 561.04469}, {"adhya4", 877.64574}, {"foulds2", 1100.0},
    };
    // What the best end's solve says of its start names the point it
    // measured: a seeded start's random point, not the problem's own start.
    int seededNotes = 0;
    for (const auto& [name, bestKnown] : instances)
    {
        SCOPED_TRACE(name);
        // Declared before the control so that it is destroyed after it: the folder outlives the
        // object that writes into it. A new folder and control for each instance keep one
        // instance's best file from passing for another's.
        testsupport::TempFolder folder("multistart");
        IQLAV_Control control;
        control.InitializeServer("", folder.str(), 0);
        EventLog log;
        control.RegisterCallBack(&log);
        ASSERT_EQ(control.LoadProblem(PoolingFixture(name)), 0);
        IQVTMgr* store = nullptr;
        control.AttachToProblem(store);
        control.SetOption("MS_MAXSOLVE", "20");
        control.SetOption("MS_RANDOMSEED", "20261229");
        // Run as a step of its own here, though the multistart step does not depend on it: other
        // tests below go straight to that step.
        ASSERT_EQ(control.RunStep(kQlavStepLpInit), kSlpConverged);
        ASSERT_EQ(control.RunStep(kQlavStepMultiStartMpi), kSlpConverged);

        double best = 0;
        control.GetObjectiveValue(best);
        // The tolerance is relative: for bental4 a best of 450 may be off by 0.045.
        EXPECT_NEAR(best, bestKnown, 1e-4 * bestKnown);
        if (const std::string& note = control.Solver()->StartNote();
            note.find("does not meet the rows") != std::string::npos)
        {
            // A search from the back limited to position 0 is a test for a prefix. The check runs
            // only for notes with the wording above, so the count kept next to it shows that it
            // ran at all.
            EXPECT_EQ(note.rfind("The multistart's seeded start ", 0), 0u) << note;
            ++seededNotes;
        }
        // Slot 0 is the problem's own start, slots 1 to 20 the seeded ones.
        std::vector<double> objectives(21);
        ASSERT_EQ(control.GetMultiStartObjectives(21, objectives.data()), 0);
        for (double v : objectives)
        {
            // 1e30 marks a start that ended without a solution. In a maximisation it would beat
            // every real objective, so it has to be left out of the comparison.
            if (v != 1e30)
            {
                EXPECT_LE(v, best + 1e-9 * std::fabs(best));
            }
        }
        // Begin with the start's objective, a start and a result per seed,
        // the end with the best.
        ASSERT_EQ(log.events.size(),
                  2u + 40u +
                      std::count_if(log.events.begin(), log.events.end(), [](const auto& e) { return e.first == 2; }));
        // The size checked above is 1 + 20 × 2 + 1 = 42 plus the events of code 2, whose number is
        // taken from the log itself because it is not fixed. The values here are compared exactly,
        // as they must be the very numbers the control reports.
        EXPECT_EQ(log.events.front(), std::make_pair(3, objectives[0]));
        EXPECT_EQ(log.events.back(), std::make_pair(-1, best));

        std::vector<double> x, duals;
        control.GetColumnValues(x);
        control.GetRowDuals(duals);
        // The oracle keeps a reference to the control's store, so it must not outlive the control.
        // The duals passed to it are read as d objective / d limit; the opposite sign would show
        // as a large residual.
        const CNlpOracle oracle(*store, true);
        std::string where;
        EXPECT_LE(oracle.MaxViolation(x, &where), 1e-6) << where;
        EXPECT_LE(oracle.KktResidual(x, duals, &where), 1e-5) << where;

        IQVTMgr saved;
        saved.RestoreProblem(folder.str() + "/MS_Best.qvt");
        ASSERT_EQ(saved.Columns().size(), x.size());
        for (std::size_t j = 0; j < x.size(); ++j)
        {
            // Compared without a tolerance: the file has to give back the same double for each
            // column, matched by position.
            EXPECT_EQ(saved.Columns()[j].m_dValue, x[j]) << saved.Columns()[j].m_strName;
        }
    }
    // Without this the prefix check in the loop could pass by never being reached.
    EXPECT_GT(seededNotes, 0);
}

TEST(MultiStart, AStopEndsTheStartsAndLeavesNoBestFile)
{
    testsupport::TempFolder folder("multistart-stop");
    IQLAV_Control control;
    control.InitializeServer("", folder.str(), 0);
    EventLog log;
    // Event 4 carries the index of a seeded start and comes before that start is solved. Stopping
    // at value 2 therefore leaves start 1 finished and start 2 without a solution.
    log.stopAtEvent = 4;
    log.stopAtValue = 2;
    control.RegisterCallBack(&log);
    ASSERT_EQ(control.LoadProblem(PoolingFixture("bental4")), 0);
    control.SetOption("MS_MAXSOLVE", "20");
    ASSERT_EQ(control.RunStep(kQlavStepLpInit), kSlpConverged);
    EXPECT_EQ(control.RunStep(kQlavStepMultiStartMpi), kSlpStopped);
    // The closing event is sent after a stop as well, so a host can rely on it to end its display.
    EXPECT_EQ(log.events.back().first, -1);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "MS_Best.qvt"));
    // One seeded start ran: the start's objective and its own.
    std::vector<double> objectives(3);
    ASSERT_EQ(control.GetMultiStartObjectives(3, objectives.data()), 0);
    EXPECT_NE(objectives[1], 1e30);
    EXPECT_EQ(objectives[2], 1e30);
}

TEST(MultiStart, AStartWithoutSolutionBeginsNoMultistart)
{
    testsupport::TempFolder folder("multistart-infeasible");
    // The block closes the stream, which puts the text on disk before the control loads it. The
    // problem has no solution because X + Y must reach 5 while both are at most 1, so their sum is
    // at most 2.
    const std::string nexf = folder.str() + "/infeasible.nexf";
    {
        std::ofstream out(nexf);
        out << "NAME      INF\nXTNDFMT\nXLINEAR\n N  OBJ  1  X\n N  OBJ  1  Y\n G  R1  1  X  Y\n"
               " L  R2  1  X\nRHS\n    RHS  R1  5\n    RHS  R2  1\nBOUNDS\n UP BND  X  1\n UP BND  Y  1\nENDATA\n";
    }
    IQLAV_Control control;
    control.InitializeServer("", folder.str(), 0);
    EventLog log;
    control.RegisterCallBack(&log);
    ASSERT_EQ(control.LoadProblem(nexf), 0);
    control.SetOption("FEASREDUCTION", "NO");
    const int status = control.RunStep(kQlavStepMultiStartMpi);
    EXPECT_NE(status, kSlpConverged);
    // Not even the opening event with the start's objective is sent when the problem's own start
    // fails.
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "MS_Best.qvt"));
}

TEST(MultiStart, ADamagedBestFileThrows)
{
    testsupport::TempFolder folder("multistart-damaged");
    IQLAV_Control control;
    control.InitializeServer("", folder.str(), 0);
    ASSERT_EQ(control.LoadProblem(PoolingFixture("bental4")), 0);
    control.SetOption("MS_MAXSOLVE", "2");
    ASSERT_EQ(control.RunStep(kQlavStepMultiStartMpi), kSlpConverged);
    const std::filesystem::path best = folder.path() / "MS_Best.qvt";
    // Only the tail is cut, so the file still begins like a whole one and the loss has to be
    // noticed while reading.
    std::filesystem::resize_file(best, std::filesystem::file_size(best) - 9);
    IQVTMgr restored;
    EXPECT_THROW(restored.RestoreProblem(best.string()), QVT_Exception);
}

// Starts handed to other processes: one that no process answered for is
// solved in this process, to the end it has in a multistart solved here
// alone, while one whose process failed keeps no solution.
TEST(MultiStart, AStartNoProcessAnsweredForIsSolvedHere)
{
    // Both runs share the same options and differ only in whether the hook is set, so their
    // objectives can be compared directly.
    const auto multistart = [](bool elsewhere, std::vector<double>& objectives, std::string& log)
    {
        testsupport::TempFolder folder("multistart-unanswered");
        IQLAV_Control control;
        control.InitializeServer("", folder.str(), 0);
        ASSERT_EQ(control.LoadProblem(PoolingFixture("bental4")), 0);
        control.SetOption("MS_MAXSOLVE", "2");
        control.SetOption("MP_MULTIPROCESS", "1");
        control.SetOption("MP_NOOFPROCESSORS", "2");
        if (elsewhere)
            control.solveStartsElsewhere =
                [](const std::vector<int>& indices, std::vector<IQLAV_Control::MultiStartEnd>& ends, std::string&)
            {
                // An ASSERT would not compile here, since it returns without a value and this
                // lambda returns bool. The problem's own start, index 0, is not handed out.
                EXPECT_EQ(indices, (std::vector<int>{1, 2}));
                ends.resize(2);
                ends[0].index = 1;
                ends[0].status = kParallelUnanswered;
                ends[1].index = 2;
                ends[1].status = kSlpLibraryError;
                return true;
            };
        // One failed start does not fail the multistart.
        ASSERT_EQ(control.RunStep(kQlavStepMultiStartMpi), kSlpConverged);
        objectives.resize(3);
        ASSERT_EQ(control.GetMultiStartObjectives(3, objectives.data()), 0);
        // The control is still alive at this point, so its lines must already have reached the
        // file.
        std::ifstream in(folder.path() / "QLAV_Control.log");
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::vector<double> here, farmed;
    std::string hereLog, farmedLog;
    multistart(false, here, hereLog);
    multistart(true, farmed, farmedLog);
    // Guards the comparison below: two starts without a solution would both hold 1e30 and count as
    // equal.
    ASSERT_NE(here[1], 1e30);
    EXPECT_EQ(farmed[1], here[1]) << "solved here as a multistart here alone solves it";
    EXPECT_EQ(farmed[2], 1e30) << "a failed start keeps no solution";
    EXPECT_NE(farmedLog.find("Multistart start 1: no solver process answered for it; it is solved in this process"),
              std::string::npos)
        << farmedLog;
}
