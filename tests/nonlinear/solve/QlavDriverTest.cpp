// The options a nonlinear solve hands the SLP solver (QLAV_Options.dat) and
// the iteration table its callback writes to the run log.
#include "cases/AssembledCase.h"
#include "model/settings/ModelSettingValues.h"
#include "model/settings/SettingItem.h"
#include "nonlinear/solve/QlavControlCallBack.h"
#include "nonlinear/solve/QlavOptionsFile.h"
#include "nonlinear/solve/VenkSolutionNumbers.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{

// Reads an options file back as keyword and value pairs in the order of its lines, duplicates
// included, so that the tests can check positions as well as values. A file that can't be opened
// gives an empty list, which the callers notice through a size check or a keyword that isn't
// found.
std::vector<std::pair<std::string, std::string>> OptionsFile(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::pair<std::string, std::string>> out;
    std::string line;
    while (std::getline(in, line))
    {
        // Only the first blank splits, so a value may hold blanks itself: "MS_MAXSOLVE 20" gives
        // MS_MAXSOLVE and 20. Without a blank, find returns npos, substr takes the whole line as
        // the keyword and the value stays empty.
        const auto blank = line.find(' ');
        out.emplace_back(line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1));
    }
    return out;
}

// Takes the first line with the keyword. "(none)" stands for a keyword that was not written, which
// an empty string could not do, since a keyword without a value reads back as empty.
std::string Value(const std::vector<std::pair<std::string, std::string>>& options, const std::string& key)
{
    for (const auto& [k, v] : options)
        if (k == key)
            return v;
    return "(none)";
}

} // namespace

// Checks the defaults once by position and text, then changes the settings case by case and looks
// at the one keyword each case should move.
TEST(QlavOptionsFile, DefaultsInTheirOrderAndTheSwitchesThatChangeThem)
{
    // Shows the input: QLAV_InfeasibilityBreakersOption
    testsupport::TempFolder folder("qlav");
    {
        CModelSettingValues settings;
        IQLAV_Control control;
        control.InitializeServer("", folder.str(), 0);
        QlavRunFacts facts;
        // Comes back as the value of the third line, options[2].
        facts.periodTags = "1:2";
        WriteQlavOptionsFile(control, settings, facts);
        const auto options = OptionsFile(folder / "QLAV_Options.dat");
        // Must stop the test on failure, because the next lines index into the list.
        ASSERT_GE(options.size(), 60u);
        EXPECT_EQ(options[0], (std::pair<std::string, std::string>{"OPTDIRECTION", "MAXIMIZE"}));
        EXPECT_EQ(options[1].second, "OBJFN");
        EXPECT_EQ(options[2].second, "1:2");
        EXPECT_EQ(options[3].second, "Empty");
        EXPECT_EQ(Value(options, "FEASREDUCTION"), "10"); // AUTOFEAS: the solver reads back "10"
        EXPECT_EQ(Value(options, "TRUSTMODE"), "GLOBAL");
        EXPECT_EQ(Value(options, "TRUSTALG"), "AGGRESSIVE");
        // Values are compared as text, so the number format counts too: 1000000000000 would not
        // match.
        EXPECT_EQ(Value(options, "VARCNVGTOL"), "1e+12");
        EXPECT_EQ(Value(options, "RESCNVGTOL"), "1e-05");
        EXPECT_EQ(Value(options, "RESCNVGTOLABS"), "1e+08");
        EXPECT_EQ(Value(options, "SOLVER"), "QLAV_XPRESS");
        EXPECT_EQ(Value(options, "GENEPSILON"), "2");
        EXPECT_EQ(Value(options, "TRANCOLREPORT"), "0");
        EXPECT_EQ(Value(options, "MP_MULTIPROCESS"), "(none)");
        // The multistart's group follows the soft bounds' mode.
        const auto soft =
            std::find_if(options.begin(), options.end(), [](const auto& o) { return o.first == "SOFTBNDMODE"; });
        ASSERT_NE(soft, options.end());
        // The offsets below reach 21 lines past SOFTBNDMODE, so the list has to go on that far
        // before they are read.
        ASSERT_LT(soft + 21, options.end());
        EXPECT_EQ(*(soft + 1), (std::pair<std::string, std::string>{"MS_MAXSOLVE", "20"}));
        EXPECT_EQ(*(soft + 7), (std::pair<std::string, std::string>{"MS_RANDOMSEED", "0"}));
        EXPECT_EQ(*(soft + 21), (std::pair<std::string, std::string>{"MS_COMPARETOL", "0.001"}));
        EXPECT_EQ(options.back().first, "AUTOMATICPENALTIESMODE");
        // Every value the driver sets is one the solver takes.
        SlpSettings slp;
        std::string error;
        // Runs the options just written through the solver's own conversion. The MAXIMIZE of the
        // first line arrives there as maximize being true.
        EXPECT_TRUE(control.BuildSettings(slp, error)) << error;
        EXPECT_TRUE(slp.maximize);
    }
    struct Case
    {
        const char* name;
        // Receives settings freshly built for the case, so a change made here can't carry over to
        // the next one.
        std::function<void(CModelSettingValues&)> set;
        const char* keyword;
        const char* value;
    } cases[] = {
        {"breakers off", [](CModelSettingValues& s) { s.m_QLAV_IncludeInfeasibilityBreakers.SetValue(0); },
         "FEASREDUCTION", "NO"},
        {"an unknown breaker option", [](CModelSettingValues& s) { s.m_QLAV_InfeasibilityBreakersOption.SetValue(7); },
         "FEASREDUCTION", "YES"},
        {"the crude model's breakers", [](CModelSettingValues& s) { s.m_VENK_ShortcutDistlOn.SetValue(1); },
         "FEASREDUCTION", "NO"},
        {"CONOPT", [](CModelSettingValues& s) { s.m_VENK_Solver.SetValue(1); }, "SOLVER", "CONOPT"},
        {"solver 5 with CPLEX on",
         [](CModelSettingValues& s)
         {
             // Both settings are given because solver 5 has to win: UseCplex alone yields
             // QLAV_CPLEX in the next case, but together with 5 the result is QLAV_XPRESS.
             s.m_VENK_Solver.SetValue(5);
             s.m_UseCplex.SetValue(1);
         },
         "SOLVER", "QLAV_XPRESS"},
        {"CPLEX", [](CModelSettingValues& s) { s.m_UseCplex.SetValue(1); }, "SOLVER", "QLAV_CPLEX"},
        {"a TRANCOL workbook", [](CModelSettingValues& s) { s.m_TRNCLXLS.SetValue(1); }, "TRANCOLREPORT", "1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CModelSettingValues settings;
        c.set(settings);
        IQLAV_Control control;
        control.InitializeServer("", folder.str(), 0);
        IQVTMgr* problem = nullptr;
        // Attached here because switching the breakers off also leaves an option on the problem
        // itself, which the end of the loop reads.
        control.AttachToProblem(problem);
        WriteQlavOptionsFile(control, settings, QlavRunFacts{});
        // The cases share one folder, and Value returns the first match. The check therefore
        // relies on the file being written anew: appended lines would leave the first case's
        // values in front.
        const auto options = OptionsFile(folder / "QLAV_Options.dat");
        EXPECT_EQ(Value(options, c.keyword), c.value);
        // Holds for the first case alone. The crude model's case also writes FEASREDUCTION NO, but
        // it leaves this setting as it was, so nothing is claimed there about the problem's
        // options.
        if (settings.m_QLAV_IncludeInfeasibilityBreakers.GetValue() == 0)
        {
            ASSERT_EQ(problem->Options().size(), 1u);
            EXPECT_EQ(problem->Options()[0], (std::pair<std::string, std::string>{"MININFTR", "NONE"}));
        }
    }
}

// The LP sub-solver's group: the Xpress settings by default, the CPLEX ones
// with UseCplex; each setting its keyword, and the limits, gaps and
// tolerances of the branch and bound reach the solver's LP options.
TEST(QlavOptionsFile, TheSubSolversGroupFollowsTheSettings)
{
    // Shows the input: GUBCOVERS, IMPLBD, IHEURFREQ, BTTOL, CRASH, IPHSF, ITRLOG, NDSEL2, PARALLElMIP, XWRITE, ZTOLPV
    // Shows the input: ZTETA, ZTOLRI, PresolveOptions, QLAV_AutoVariableScaling, MAXSCALEFACTOR, MIPWARMSTART
    testsupport::TempFolder folder("qlavgroup");
    // Each row names one keyword and the text expected for it. Some values change on the way:
    // MAXLPITER 2500.7 is cut to 2500, XWRITE 2 becomes 1, and a PresolveOptions of 9 gives the
    // same 511 as the default. A value of 1e30 leaves ZTOLIS and BTTOL out of the file, while
    // ZTOLPV is written even then.
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> settings; // by name
        const char* keyword;
        const char* value; // "(none)": not written
    } cases[] = {
        // The Xpress group (UseCplex 0): its defaults first.
        {{}, "XPRESS.ITRLOG", "100"},
        {{}, "XPRESS.MAXLPITER", "100000"}, // 5 x LPMatrixRows 16000, at least 100000
        {{}, "XPRESS.MIPLOG", "-100"},      // GPRINT 4: minus PrintNthNode
        {{}, "CPLEX.HEURFREQ", "(none)"},
        {{{"ITRLOG", "50"}}, "XPRESS.ITRLOG", "50"},
        {{{"CRASH", "0"}}, "XPRESS.ICRASH", "0"},
        {{{"IPHSF", "1"}}, "XPRESS.DEVEX", "1"},
        {{{"ZTOLIS", "0.001"}}, "XPRESS.ZTOLIS", "0.001"},
        {{{"ZTOLIS", "1e30"}}, "XPRESS.ZTOLIS", "(none)"},
        {{{"ZTETA", "1e-12"}}, "XPRESS.ZTETA", "1e-12"},
        {{{"N_OPTCR", "0.01"}}, "XPRESS.OPTCR", "0.01"},
        {{{"N_OPTCA", "5"}}, "XPRESS.OPTCA", "5"},
        {{{"ZTOLPV", "1e30"}}, "XPRESS.ZTOLPV", "1e+30"}, // always written
        {{{"ZTOLRI", "0.5"}}, "XPRESS.ZTOLRI", "0.5"},
        {{{"MAXNOD", "7"}}, "XPRESS.MAXNODE", "7"},
        {{{"MAXNOD", "-1000000"}}, "XPRESS.MAXNODE", "(none)"},
        {{{"MAXLPITER", "2500.7"}}, "XPRESS.MAXLPITER", "2500"},
        {{{"LPMatrixRows", "30000"}}, "XPRESS.MAXLPITER", "150000"},
        {{{"MAXSCALEFACTOR", "20"}}, "XPRESS.MAXSCALEFACTOR", "20"},
        {{{"MAXSOL", "3"}}, "XPRESS.MAXMIPSOL", "3"},
        {{{"NDSEL1", "3"}}, "XPRESS.NODESELECTION", "3"},
        {{{"NDSEL2", "1"}}, "XPRESS.BACKTRACK", "1"},
        {{{"GPRINT", "3"}}, "XPRESS.MIPLOG", "3"},
        {{{"CUTSTRAT", "2"}}, "XPRESS.CUTSTRATEGY", "2"},
        {{{"PARALLElMIP", "1"}}, "XPRESS.PARALLELMIP", "1"},
        {{{"IFPRES", "0"}}, "XPRESS.IFPRES", "0"},
        {{}, "XPRESS.IVSCAL", "1"},
        {{{"QLAV_AutoVariableScaling", "0"}}, "XPRESS.IVSCAL", "0"},
        {{{"XWRITE", "2"}}, "XPRESS.XWRITE", "1"},
        {{}, "XPRESS.PRESALG", "511"},
        {{{"PresolveOptions", "1"}}, "XPRESS.PRESALG", "511"},
        {{{"PresolveOptions", "2"}}, "XPRESS.PRESALG", "375"},
        {{{"PresolveOptions", "3"}}, "XPRESS.PRESALG", "371"},
        {{{"PresolveOptions", "9"}}, "XPRESS.PRESALG", "511"},
        {{}, "XPRESS.MIPWARMSTART", "0"},
        {{{"MIPWARMSTART", "1"}}, "XPRESS.MIPWARMSTART", "1"}, // no basis read in
        // The CPLEX group.
        {{{"UseCplex", "1"}}, "XPRESS.ITRLOG", "(none)"},
        {{{"UseCplex", "1"}}, "CPLEX.HEURFREQ", "0"},
        {{{"UseCplex", "1"}, {"HEURFREQ", "-1"}}, "CPLEX.HEURFREQ", "-1"},
        {{{"UseCplex", "1"}, {"HEURFREQ", "1"}, {"IHEURFREQ", "25"}}, "CPLEX.HEURFREQ", "25"},
        {{{"UseCplex", "1"}, {"IHEURFREQ", "25"}}, "CPLEX.HEURFREQ", "0"}, // IHEURFREQ only with HEURFREQ above 0
        {{{"UseCplex", "1"}, {"FLOWCOVERS", "2"}}, "CPLEX.FLOWCOVERS", "2"},
        {{{"UseCplex", "1"}, {"GUBCOVERS", "-1"}}, "CPLEX.GUBCOVERS", "-1"},
        {{{"UseCplex", "1"}, {"IMPLBD", "1"}}, "CPLEX.IMPLBD", "1"},
        {{{"UseCplex", "1"}, {"PROBE", "2"}}, "CPLEX.PROBE", "2"},
        {{{"UseCplex", "1"}, {"BTTOL", "0.2"}}, "CPLEX.BTTOL", "0.2"},
        {{{"UseCplex", "1"}, {"BTTOL", "1e30"}}, "CPLEX.BTTOL", "(none)"},
        {{{"UseCplex", "1"}, {"IFLOG", "1"}}, "CPLEX.ITRLOG", "2"},
        {{{"UseCplex", "1"}, {"IFLOG", "5"}}, "CPLEX.ITRLOG", "0"},
        {{{"UseCplex", "1"}, {"ICRASH", "2"}}, "CPLEX.ICRASH", "(none)"},
        {{{"UseCplex", "1"}, {"IMETHOD", "4"}}, "CPLEX.IALG", "4"},
        {{{"UseCplex", "1"}, {"ICMAX", "3000"}}, "CPLEX.ITLIM", "3000"},
        {{{"UseCplex", "1"}, {"QLAV_AutoVariableScaling", "0"}}, "CPLEX.IVSCAL", "0"},
        // CONOPT has no group.
        {{{"VENK_Solver", "1"}}, "XPRESS.ITRLOG", "(none)"},
    };
    for (const Case& c : cases)
    {
        // Names the last setting of the row, because UseCplex comes first in the CPLEX rows and
        // would not tell them apart.
        SCOPED_TRACE(c.keyword + std::string(c.settings.empty() ? "" : " with ") +
                     (c.settings.empty() ? "" : c.settings.back().first));
        CModelSettingValues settings;
        for (const auto& [name, value] : c.settings)
        {
            CSettingItem* item = settings.m_list.FindByName(name);
            // The names are plain text, so a wrong one shows up only here, and the test has to end
            // before the null item is used.
            ASSERT_NE(item, nullptr) << name;
            // Set as text, so that a value such as "2500.7" goes through the setting's own
            // conversion first.
            item->SetValueText(value);
        }
        IQLAV_Control control;
        control.InitializeServer("", folder.str(), 0);
        WriteQlavOptionsFile(control, settings, QlavRunFacts{});
        const auto options = OptionsFile(folder / "QLAV_Options.dat");
        EXPECT_EQ(Value(options, c.keyword), c.value);
        // The group comes just before SOLVER and the solver takes it.
        const auto solver =
            std::find_if(options.begin(), options.end(), [](const auto& o) { return o.first == "SOLVER"; });
        ASSERT_NE(solver, options.end());
        if (solver->second != "CONOPT")
        {
            ASSERT_NE(solver, options.begin());
            // REPORT closes either group, so the line before SOLVER shows which group was written.
            // CONOPT is skipped because it has none.
            EXPECT_EQ((solver - 1)->first, solver->second == "QLAV_CPLEX" ? "CPLEX.REPORT" : "XPRESS.REPORT");
        }
        SlpSettings slp;
        std::string error;
        // Asked for each row, so the less usual values in the table must be acceptable to the
        // solver too, not merely written.
        EXPECT_TRUE(control.BuildSettings(slp, error)) << error;
    }

    // The branch and bound of the MIP steps takes the limits, gaps and the
    // integer tolerance; a heuristic frequency of -1 turns the heuristics
    // off, Xpress's cut strategy 0 the cuts, CPLEX's -1 flow covers and
    // probing; Xpress's node selection 3 searches depth first.
    struct Limits
    {
        std::vector<std::pair<const char*, const char*>> settings;
        int nodes, solutions, iterations;
        // With the Xpress group the gaps come from N_OPTCR and N_OPTCA and the integer tolerance
        // from ZTOLIS. With CPLEX the relative gap comes from EPSGAP, and the default integer
        // tolerance is 1e-5 instead of 0.0005.
        double relative, absolute, integer;
        // CUTSTRAT 0 clears the cuts flag only with the Xpress group: the second row expects
        // false, while the last one, with UseCplex on, expects true.
        bool heuristics, cuts, flowCovers, probing;
        // Rows that end before this member get Automatic, so only the depth-first row has to name
        // a selection.
        lp::NodeSelection nodeSelection = lp::NodeSelection::Automatic;
    } limits[] = {
        {{}, 100000000, 100000000, 100000, 0.0001, 0, 0.0005, true, true, true, true},
        {{{"MAXNOD", "12"},
          {"MAXSOL", "2"},
          {"N_OPTCR", "0.05"},
          {"N_OPTCA", "3"},
          {"ZTOLIS", "0.01"},
          {"CUTSTRAT", "0"},
          {"NDSEL1", "3"}},
         12,
         2,
         100000,
         0.05,
         3,
         0.01,
         true,
         false,
         true,
         true,
         lp::NodeSelection::DepthFirst},
        {{{"UseCplex", "1"},
          {"INODEMAX", "40"},
          {"ISOLMAX", "4"},
          {"EPSGAP", "0.02"},
          {"HEURFREQ", "-1"},
          {"FLOWCOVERS", "-1"},
          {"PROBE", "-1"}},
         40,
         4,
         100000,
         0.02,
         0,
         1e-5,
         false,
         true,
         false,
         false},
        {{{"UseCplex", "1"}, {"ICLIQUE", "0"}, {"CUTSTRAT", "0"}},
         200000,
         10000,
         100000,
         0.0001,
         0,
         1e-5,
         true,
         true,
         true,
         true}, // CPLEX's CUTSTRATEGY holds the clique cuts
    };
    for (const Limits& l : limits)
    {
        // The node limit differs from row to row, so it is enough to identify a failing one.
        SCOPED_TRACE(l.nodes);
        CModelSettingValues settings;
        for (const auto& [name, value] : l.settings)
            settings.m_list.FindByName(name)->SetValueText(value);
        IQLAV_Control control;
        control.InitializeServer("", folder.str(), 0);
        WriteQlavOptionsFile(control, settings, QlavRunFacts{});
        SlpSettings slp;
        std::string error;
        // Ends the test on failure, since the fields compared below are meaningful only after a
        // successful build.
        ASSERT_TRUE(control.BuildSettings(slp, error)) << error;
        EXPECT_EQ(slp.lpOptions.nodeLimit, l.nodes);
        EXPECT_EQ(slp.lpOptions.solutionLimit, l.solutions);
        EXPECT_EQ(slp.lpOptions.iterationLimit, l.iterations);
        EXPECT_DOUBLE_EQ(slp.lpOptions.relativeGap, l.relative);
        EXPECT_DOUBLE_EQ(slp.lpOptions.absoluteGap, l.absolute);
        EXPECT_DOUBLE_EQ(slp.lpOptions.integerTolerance, l.integer);
        EXPECT_EQ(slp.lpOptions.heuristics, l.heuristics);
        EXPECT_EQ(slp.lpOptions.cuts, l.cuts);
        EXPECT_EQ(slp.lpOptions.flowCovers, l.flowCovers);
        EXPECT_EQ(slp.lpOptions.probing, l.probing);
        EXPECT_EQ(slp.lpOptions.nodeSelection, l.nodeSelection);
    }
}

namespace
{

// Stands in for the solver as the receiver of options: it keeps each call as "key=value" in order
// of arrival, so a test can compare the whole sequence or just the latest entry.
class Target : public IQLAV_OptionTarget
{
public:
    int SetOption(const std::string& k, const std::string& v) override
    {
        set.push_back(k + "=" + v);
        return 0;
    }
    std::vector<std::string> set;
};

} // namespace

// One callback object lives through the whole table, so its count and its stop state carry over
// from event to event, and the checks after the loop build on what the table left behind.
TEST(QlavControlCallBack, MultistartEventsWriteTheirRunLogLines)
{
    CModelSettingValues settings;
    settings.m_VENK_MS_ShowPlot.SetValue(0);
    QUOR_QLAV_ControlCallBack cb(settings);
    std::vector<std::pair<std::string, int>> lines;
    // Captures lines by reference, so clearing the vector between cases is enough and the function
    // can be handed to a second callback later.
    cb.writeLine = [&](const CString& t, int severity) { lines.emplace_back(t.str(), severity); };
    bool stop = false;
    // Reads the flag at the time of the call, which lets the test raise and withdraw the stop
    // between events.
    cb.stopRequested = [&] { return stop; };
    struct Case
    {
        int event;
        // Its meaning depends on the event: an objective for 3, 2 and -1, the number of the solve
        // for 4, a percentage for 5. For event 1, 1e30 marks a failure. Numbers shown as integers
        // lose their fraction, so 12.9 prints as 12.
        double value;
        std::vector<std::pair<std::string, int>> expected;
    };
    const Case cases[] = {
        {3, 400, {{"\n Beginning Multi Start with initial Obj Fn =   4.000000e+02", 0}}},
        {4, 12.9, {{"\n Multi Start Solve: 12", 0}}},
        {1, 350, {{"\n Successful Solution.", 0}}},
        {1, 1e30, {{"\n Failed to find solution.", 2}}},
        {2, 750, {{"\n Found a new solution with Obj Fn =  7.500000e+02", 0}}},
        {5, 42.5, {{"\n Generating Points: 42% Complete.", 0}}},
        {7, 0, {}},
        {-1, 750, {{"\n Terminating Multi Start with best Obj Fn =   7.500000e+02", 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.event);
        lines.clear();
        // Starts at 1, so the 0 expected afterwards must have been written by the callback.
        int result = 1;
        cb.OnMultiStartEvent(&result, c.event, c.value);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(lines, c.expected);
    }
    // Still set although the last event of the table, -1, has ended the multistart.
    EXPECT_TRUE(cb.m_bMultiStartBegun);
    // Event 1 counts the starts; -1 resets the count.
    int result = 0;
    cb.OnMultiStartEvent(&result, 3, 1);
    // The table sent event 1 twice before its closing -1. Had the count simply run on, these two
    // calls would bring it to 4 rather than 2.
    cb.OnMultiStartEvent(&result, 1, 1);
    cb.OnMultiStartEvent(&result, 1, 1);
    EXPECT_EQ(cb.m_nMultiStartCounter, 2);
    // A stop sticks and resets the count.
    stop = true;
    cb.OnMultiStartEvent(&result, 4, 3);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(cb.m_nMultiStartCounter, 0);
    stop = false;
    lines.clear();
    // The request has been withdrawn, yet the result stays -1, and the line that event 4 printed
    // earlier no longer appears.
    cb.OnMultiStartEvent(&result, 4, 4);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(lines.empty());

    // The indexed twin takes the index, writes a failure with severity 0
    // and no line for a start.
    QUOR_QLAV_ControlCallBack at(settings);
    // A second callback is needed because cb stays stopped. The copied function still writes to
    // the same vector.
    at.writeLine = cb.writeLine;
    at.stopRequested = [] { return false; };
    lines.clear();
    at.OnMultiStartEventAt(&result, 1, 7, 1e30, 0);
    at.OnMultiStartEventAt(&result, 4, 8, 8, 0);
    at.OnMultiStartEventAt(&result, 6, 9, 0, 0);
    // The counter takes over the index of each call, here 7, 8 and then 9. Counting event 1 as the
    // other method does would give 1.
    EXPECT_EQ(at.m_nMultiStartCounter, 9);
    const std::vector<std::pair<std::string, int>> expected = {
        {"\n Failed to find solution.", 0}, {"\n", 0}, {"Error: Failed to solve given initial point ", 2}};
    EXPECT_EQ(lines, expected);
}

// Follows one solve through its start, two printed rows, a stop and a call with the display off.
// The rows are compared in full, so column widths and number formats are part of what is checked.
TEST(QlavControlCallBack, IterationTableAndStop)
{
    // Shows the input: MAXBAR
    CModelSettingValues settings;
    settings.m_NIALG.SetValue(4);
    settings.m_UseCplex.SetValue(1);
    settings.m_IMETHOD.SetValue(4);
    // Limits how long the barrier method chosen by IMETHOD 4 is kept: .IALG=4 is sent at the start
    // and .IALG=0 once this many iterations are reached.
    settings.m_MAXBAR.SetValue(3);
    QUOR_QLAV_ControlCallBack cb(settings);
    std::vector<std::string> lines;
    cb.writeLine = [&](const CString& t, int severity)
    {
        EXPECT_EQ(severity, 0);
        lines.push_back(t.str());
    };
    // A constant time makes the printed rows the same on each run, so they can be compared as
    // whole strings.
    cb.timeOfDay = [] { return CString("10:11:12"); };
    bool stop = false;
    cb.stopRequested = [&] { return stop; };
    Target target;
    IterationData d;
    int result = 1;
    // An iteration of -1 comes before the first real one: it prints the five heading lines and
    // sends the starting method to the target.
    d.m_nIteration = -1;
    cb.OnIteration(&result, d, &target);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], " ");
    EXPECT_EQ(lines[4].substr(0, 12), " =========  ");
    EXPECT_EQ(target.set, std::vector<std::string>{".IALG=4"});

    // 1e-05 against a total infeasibility of 0: short; of exactly 1e-05: long.
    d.m_nIteration = 0;
    d.m_dVariableConvergence = 0.5;
    d.m_dResidualConvergence = 2e-6;
    d.m_dObjectiveConvergence = 1e-3;
    d.m_dObjective = 400;
    d.m_dNonLinearityRatio = 0.75;
    d.m_dTotalInfeasibility = 0;
    // Given before the first row although that row must not show it: the name and the
    // infeasibility belong to the long form alone.
    d.m_strMostInfeasibleRow = "RSULPOL";
    cb.OnIteration(&result, d, &target);
    EXPECT_EQ(lines.back(),
              "       0      5.0000e-01    2.0000e-06    1.0000e-03        400.0000        0.75      10:11:12");
    // Iteration 1 is left out. Numbering starts at 0, so 2 counts as the third iteration and 2 + 1
    // meets the limit of 3.
    d.m_nIteration = 2;
    d.m_dTotalInfeasibility = 1e-5;
    cb.OnIteration(&result, d, &target);
    EXPECT_EQ(lines.back(), "       2      5.0000e-01    2.0000e-06    1.0000e-03        400.0000        0.75      "
                            "10:11:12   RSULPOL           1e-05");
    // The third iteration reaches MAXBAR with barrier on: back to the default method.
    EXPECT_EQ(target.set.back(), ".IALG=0");
    // The history is indexed by the iteration's own number, so the objective 400 lies at 2 even
    // though 1 was never reported.
    EXPECT_EQ(cb.m_ObjectiveHistory[2], 400);

    // A stop sticks; with the display off nothing is printed and nothing stops.
    stop = true;
    cb.OnIteration(&result, d, &target);
    EXPECT_EQ(result, -1);
    stop = false;
    cb.OnIteration(&result, d, &target);
    EXPECT_EQ(result, -1);
    // Taken after the stopped calls, so that the comparison below covers only the call with the
    // display off.
    const std::size_t printed = lines.size();
    cb.m_bDisplayIterations = false;
    d.m_nIteration = 1000; // beyond the history: kept nowhere, no failure
    cb.OnIteration(&result, d, &target);
    // The stop from before is still held, but with the display off it isn't consulted and the
    // result returns from -1 to 0.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(lines.size(), printed);
    // Derived from the number passed in, 1000 + 1, even though the history has no place for that
    // entry.
    EXPECT_EQ(cb.m_nIterations, 1001);
}

// Starting needs both a number in the case and its file on disk, while saving goes by the numbers
// alone, so the second half of the test creates no files.
TEST(VenkSolutionNumbers, ACaseStartsFromItsSavedSolutionOnlyWhenTheFileIsThere)
{
    testsupport::TempFolder folder("venk-numbers");
    const CString path = CString(folder.str().c_str());
    // The number is padded to three digits as the extension.
    EXPECT_EQ(VenkSolutionFileName(7), "VENK_Solution.007");
    CAssembledCase current(1, "MODEL");
    current.m_nLoadSol = 7;
    bool fromCase = false;
    // LOADSOL 7 without its file: the run's basis-in number.
    EXPECT_EQ(GetStartSolutionNumber(&current, 3, path, &fromCase), 3);
    EXPECT_FALSE(fromCase);
    // With the file (found whatever its case): 7, from the case.
    std::ofstream(folder / "venk_solution.007") << "*\n*\n";
    // The stream above is a temporary that closes at the end of its statement, so the file is
    // already on disk here. Its name is in lower case, unlike the one VenkSolutionFileName builds,
    // and must still be found.
    EXPECT_EQ(GetStartSolutionNumber(&current, 3, path, &fromCase), 7);
    EXPECT_TRUE(fromCase);
    // Without a case the run's number 3 is used, although the file for 7 is there. The last
    // argument may be left out.
    EXPECT_EQ(GetStartSolutionNumber(nullptr, 3, path), 3);

    struct Case
    {
        // A saveSol of -1 hands the choice to basisOut, which may itself be -1. Zero is a value in
        // its own right and not a missing one: 0 with a basisOut of 4 gives 0.
        int saveSol, basisOut, expected;
    } cases[] = {{-1, 4, 4}, {0, 4, 0}, {-1, -1, -1}, {12, -1, 12}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.saveSol);
        current.m_nSaveSol = c.saveSol;
        EXPECT_EQ(GetSaveSolutionNumber(&current, c.basisOut), c.expected);
    }
}
