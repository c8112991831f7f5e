// The standard model run over the example refinery and small variations of
// it: host, engine library and solver together, as `quor run` drives them.
#include "appcore/EventPump.h"
#include "formats/engine/WarningCode.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "host/EngineLibraries.h"
#include "cases/ResultsDbScenarioResults.h"
#include "cases/ScenarioResults.h"
#include "run/CaseComparisonRun.h"
#include "run/CaseScenarios.h"
#include "run/FileOpening.h"
#include "reports/CaseComparison.h"
#include "run/ConfigLpsWriter.h"
#include "run/DataValidationRun.h"
#include "run/MipDetection.h"
#include "run/RunCommands.h"
#include "run/RunLogLines.h"
#include "run/RunReports.h"
#include "run/ScenarioToolBridge.h"
#include "run/ScenarioCallback.h"
#include "run/ScenarioTableDocuments.h"
#include "run/ServiceInstallation.h"
#include "run/SimulationServers.h"
#include "model/Server.h"
#include "run/StandardModelRun.h"
#include "platform/afx/Exception.h"
#include "model/PeriodicScheduling.h"
#include "run/WorkbookLockChecks.h"
#include "run/SchedulerExport.h"
#include "appcore/SchedulingProduct.h"
#include "formats/FixedFields.h"
#include "formats/FlowsheetFile.h"
#include "formats/SolutionFile.h"
#include "tests/support/PeerRun.h"
#include "model/ModelSummary.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "platform/workbook/XlsxEditor.h"
#include "platform/lp/PlexLP.h"
#include "solvers/SolverSupport.h"
#include "tables/worksheet/WksFile.h"
#include "run/RunMessages.h"
#include "appcore/CaseResultsExport.h"
#include "run/RunOutput.h"
#include "results/export/ExportHooks.h"
#include "results/sqlstore/SqlStoreService.h"
#include "tests/host/RefineryExpected.h"
#include "tests/run/RefineryRunFixture.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/RecordingFileOpenings.h"
#include "tests/support/TempFolder.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace refinerytest;

namespace
{

class StandardModelRunTest : public RefineryRunFixture
{
protected:
    // Sets a number of the CASE sheet (zero-based row and column).
    void SetCaseCell(int row, int column, double value)
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Cases.xlsx").string().c_str())));
        ASSERT_TRUE(book.SetNumber(0, row, column, value));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }

    // Adds a sheet of cells to Refinery.xlsx (a cell that reads as a number
    // is stored as one, an empty cell is left out) and its table to the model file.
    void AddTable(const char* name, const std::vector<std::vector<std::string>>& cells)
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Refinery.xlsx").string().c_str())));
        const int sheet = book.AddSheet(name);
        for (std::size_t r = 0; r < cells.size(); ++r)
            for (std::size_t c = 0; c < cells[r].size(); ++c)
            {
                const std::string& text = cells[r][c];
                if (text.empty())
                    continue;
                char* end = nullptr;
                const double number = std::strtod(text.c_str(), &end);
                const int row = static_cast<int>(r), column = static_cast<int>(c);
                ASSERT_TRUE(*end == '\0' ? book.SetNumber(sheet, row, column, number)
                                         : book.SetText(sheet, row, column, text.c_str()));
            }
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
        std::string qorx = Read("QuorModel.qorx");
        const std::string tables = "  <Tables>\n";
        const std::size_t at = qorx.find(tables);
        ASSERT_NE(at, std::string::npos);
        qorx.insert(at + tables.size(), std::string("    <Table><Name>") + name + "</Name><File>Refinery.xlsx[" + name +
                                            "]</File><Enabled>1</Enabled><TableType>9</TableType></Table>\n");
        std::ofstream(Folder() / "QuorModel.qorx", std::ios::binary | std::ios::trunc) << qorx;
    }
};

bool Near(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
}

// Case 5 as a scenario case of case 4 whose condition holds once case 4 has
// a result: case 4's result stored for the condition, and the scenario made
// when the run has assembled its cases (`cases`: the run's cases).
void StoreCaseFourResult(CInMemoryScenarioResults& results)
{
    CScenarioCaseResult parent;
    parent.m_nCase = 4;
    parent.m_dObjective = 500;
    parent.m_nodes.resize(1);
    parent.m_nodes[0].m_periods.resize(1);
    results.Store(parent);
}
void MakeCaseFiveAScenarioOfFour(const std::vector<int>& cases)
{
    CCaseState& state = GetCaseState(theApp);
    CAssembledCase* c = FindAssembledCase(state.m_arrAssembledCases, 5, theApp.m_model->m_strModelName);
    c->m_strText1 = "ScenarioNode";
    c->m_nReserved1 = 4;
    c->m_strText3 = "OBJFN > 100";
    AddCaseScenario(state, *c, cases);
}

TEST_F(StandardModelRunTest, EveryCaseReachesTheMathProgTwinsObjectiveWithListingAndRunLog)
{
    std::vector<ExpectedCase> expected;
    std::string error;
    ASSERT_TRUE(ReadExpectedCases(RefineryDataDir() + "/expected.txt", expected, error)) << error;
    Open();
    theApp.m_model->m_settings.m_UseLstReportsOn.SetValue(1); // as quor run asks
    const CString before = theApp.m_model->m_settings.m_IterationLog.GetValue();
    CRunReport report;
    ASSERT_TRUE(Run(report)) << report.failure.str();
    EXPECT_FALSE(report.userExit);
    ASSERT_EQ(report.cases.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE("case " + std::to_string(expected[i].number));
        EXPECT_EQ(report.cases[i].caseNumber, expected[i].number);
        EXPECT_EQ(report.cases[i].statusCode, RUNSTATUS_OPTIMAL);
        EXPECT_TRUE(Near(report.cases[i].objective, expected[i].objective))
            << report.cases[i].objective << " vs " << expected[i].objective;
        EXPECT_EQ(report.cases[i].passes, 1);
    }
    EXPECT_EQ(report.FailedCases(), 0);

    // The summary listing holds one report per case; the run log is in the model folder.
    ASSERT_EQ(report.listings.size(), 1u);
    EXPECT_EQ(fs::path(report.listings[0].str()), Folder() / "SummarySolution.lst");
    const std::string listing = Read("SummarySolution.lst");
    for (const ExpectedCase& x : expected)
        EXPECT_NE(listing.find("Model Refinery   Case " + std::to_string(x.number) + "\n"), std::string::npos);
    // Its figures are the solver's, as the console and the results show
    // them: the objective rounded to the listing's four decimals (a float
    // would be off by a few units of the last one).
    for (const CRunCaseOutcome& c : report.cases)
    {
        SCOPED_TRACE("listing of case " + std::to_string(c.caseNumber));
        const std::size_t at = listing.find("Model Refinery   Case " + std::to_string(c.caseNumber) + "\n");
        const std::size_t line = listing.find("Objective function value", at);
        ASSERT_NE(line, std::string::npos);
        EXPECT_NEAR(std::stod(listing.substr(line + 24, 18)), c.objective, 0.5e-4 + 1e-9);
    }
    EXPECT_EQ(fs::path(report.runLogPath.str()), Folder() / "ExecutionLog.lst");
    EXPECT_NE(Read("ExecutionLog.lst").find("Run End :"), std::string::npos);
    EXPECT_EQ(theApp.m_model->m_settings.m_IterationLog.GetValue(), before);
}

// The run log of a run of two cases, line by line, with dates, times and the
// solver's version masked.
TEST_F(StandardModelRunTest, RunLogLinesOfTwoCases)
{
    Open();
    CRunReport report;
    ASSERT_TRUE(Run(report, {1, 2})) << report.failure.str();
    std::istringstream in(Read("ExecutionLog.lst"));
    std::vector<std::string> lines;
    const std::regex date(R"([A-Z][a-z]+day, [A-Z][a-z]+ \d\d, \d{4},? \d\d:\d\d:\d\d)");
    const std::regex elapsed(R"(Run Time: \d\d:\d\d:\d\d)");
    const std::regex version(R"(CLP [0-9.]+)");
    for (std::string line; std::getline(in, line);)
    {
        line = std::regex_replace(line, date, "<time>");
        line = std::regex_replace(line, elapsed, "Run Time: <elapsed>");
        line = std::regex_replace(line, version, "CLP <version>");
        // Blank lines and the solver's choice of method are left out.
        if (line.find_first_not_of(' ') != std::string::npos && line.rfind("Using ", 0) != 0)
            lines.push_back(line);
    }
    const std::vector<std::string> want = {
        "Run Start: <time>",
        "Matrix generation of Refinery",
        "Matrix generated: 41 rows, 43 columns, 198 coefficients",
        "QUOR solves with COIN-OR CLP <version>",
        "Selected objective sense: MAXIMIZE",
        "CASE 1: Base",
        "Case 1: 0 modifications",
        "Commence Updating Matrix        --> <time>",
        "        Start optimization      --> <time>",
        "        End optimization        --> <time>",
        "Case 1 ended: Optimal, objective 816.377139, 1 pass(es)",
        "CASE 2: Heavy crude at 76 $/bbl",
        "Merging case values for table: BUY",
        "Case 2: 1 modifications",
        "Commence Updating Matrix        --> <time>",
        "        Start optimization      --> <time>",
        "        End optimization        --> <time>",
        "Merging case values for table: BUY",
        // Once more for the summary listing.
        "Merging case values for table: BUY",
        "Case 2 ended: Optimal, objective 333.208611, 1 pass(es)",
        "Run End : <time>",
        "Run Time: <elapsed>",
    };
    EXPECT_EQ(lines, want);

    // Each case's results went into the model's results database.
    CDbConnection results;
    results.OpenFile(CString((Folder() / "Results.Mdb").string().c_str()));
    auto cases = results.OpenRecordset("SELECT CaseID, ObjectiveFunction FROM PrCase ORDER BY CaseID");
    std::vector<std::pair<long long, double>> stored;
    for (; !cases->IsEOF(); cases->MoveNext())
        stored.emplace_back(cases->GetValue(0).AsInt(), cases->GetValue(1).AsDouble());
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].first, 1);
    EXPECT_NEAR(stored[0].second, 816.377139, 1e-6);
    EXPECT_EQ(stored[1].first, 2);
    EXPECT_NEAR(stored[1].second, 333.208611, 1e-6);
}

// The lines that bracket a log: a nonlinear run starts with the version
// line, a table load always does; the load time drops whole days, the run
// time shows them; the AlternateFileDialogs option gives the short date form.
TEST_F(StandardModelRunTest, RunAndLoadLogLines)
{
    // Shows the input: UseVenkMGOn, VENK_UseLinearInitialization
    Open();
    CModelSettingValues& s = theApp.m_model->m_settings;
    const CString version = theApp.m_strVersion;
    theApp.m_strVersion = "12.0.1";
    const auto lines = [&](const char* name)
    {
        std::istringstream in(Read(name));
        const std::regex longDate(R"([A-Z][a-z]+day, [A-Z][a-z]+ \d\d, \d{4} \d\d:\d\d:\d\d)");
        const std::regex shortDate(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ \d]\d \d\d:\d\d:\d\d \d{4})");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(std::regex_replace(std::regex_replace(line, longDate, "<long>"), shortDate, "<short>"));
        return out;
    };
    const auto ago = [](int hours, int seconds)
    { return std::chrono::system_clock::now() - std::chrono::hours(hours) - std::chrono::seconds(seconds); };
    const CString log = CString((Folder() / "Log.lst").string().c_str());
    struct Row
    {
        int qlav, venk, linearInit;
        std::vector<std::string> start; // the lines before "Run Start"
    } rows[] = {
        {0, 1, 0, {}}, // not a nonlinear run
        {1, 0, 1, {}}, // linear initialisation of a plain model
        {1, 1, 1, {"QUOR version 12.0.1", ""}},
        {1, 0, 0, {"QUOR version 12.0.1", ""}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.qlav * 100 + r.venk * 10 + r.linearInit);
        s.m_UseQlavOn.SetValue(r.qlav);
        s.m_UseVenkMGOn.SetValue(r.venk);
        s.m_VENK_UseLinearInitialization.SetValue(r.linearInit);
        ASSERT_TRUE(OpenRunLog(log));
        CloseRunLog(ago(25, 0));
        std::vector<std::string> want = r.start;
        for (const char* line : {"Run Start: <long>", "Run End : <long>", "Run Time: 1:01:00:00"})
            want.push_back(line);
        EXPECT_EQ(lines("Log.lst"), want);
    }
    s.m_UseQlavOn.SetValue(0);
    s.m_UseVenkMGOn.SetValue(0);
    s.m_VENK_UseLinearInitialization.SetValue(1);

    GetProgramOptions().AlternateFileDialogs = 1;
    ASSERT_TRUE(OpenRunLog(log));
    LogLoadStart();
    LogLoadEnd(ago(25, 0));
    CloseRunLog(ago(23, 3599));
    GetProgramOptions().AlternateFileDialogs = 0;
    theApp.m_strVersion = version;
    const std::vector<std::string> want = {
        "Run Start: <short>",  "QUOR version 12.0.1", "",
        "Load Start: <short>", "Load End: <short>",   "Load Time: 01:00:00",
        "Run End : <short>",   "Run Time: 23:59:59",
    };
    EXPECT_EQ(lines("Log.lst"), want);
}

// A stop asked between two steps ends the run with USER EXIT: the case being
// run is not finished, no file is left half written, the settings are back.
TEST_F(StandardModelRunTest, StopBetweenStepsEndsWithUserExit)
{
    struct StopAtSecondCase : IRunObserver
    {
        int cases = 0;
        fs::path solutionFile;
        std::string firstSolution;
        void OnCaseEnd(const CRunCaseOutcome&) override
        {
            ++cases;
            firstSolution = ReadAsTheRun(solutionFile);
        }
        void OnStep(const char* step) override
        {
            if (cases == 1 && std::string(step) == "solve")
                theApp.RequestStop();
        }
    } stop;
    stop.solutionFile = Folder() / "SOLUTION.FIL";
    Open();
    const std::string modelFile = Read("QuorModel.qorx");
    CRunReport report;
    EXPECT_FALSE(Run(report, {}, &stop));
    EXPECT_TRUE(report.userExit);
    EXPECT_EQ(report.runStatus.str(), "USER EXIT");
    ASSERT_EQ(report.cases.size(), 1u); // the second case was not finished
    const std::string log = Read("ExecutionLog.lst");
    EXPECT_NE(log.find("USER EXIT"), std::string::npos);
    EXPECT_NE(log.find("Run End :"), std::string::npos);
    EXPECT_EQ(log.find("CASE 3"), std::string::npos);
    for (const auto& entry : fs::directory_iterator(Folder()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    EXPECT_EQ(Read("QuorModel.qorx"), modelFile);
    EXPECT_FALSE(theApp.m_bIdle == FALSE); // the run state is released
    // The unfinished case leaves the finished one's solution, not the base case's.
    EXPECT_TRUE(Read("SOLUTION.FIL") == stop.firstSolution);
}

// A failure no step catches (an exception of the code below the run) ends
// the run as aborted instead of the process: the run log and the report
// name the step, the case and the exception's type and text, and the
// finished case's solution is left.
TEST_F(StandardModelRunTest, AnExceptionInAStepAbortsTheRunNamingTheStep)
{
    struct FailAtSecondCase : IRunObserver
    {
        bool framework = true;
        int cases = 0;
        void OnCaseEnd(const CRunCaseOutcome&) override { ++cases; }
        void OnStep(const char* step) override
        {
            if (cases != 1 || std::string(step) != "solve")
                return;
            if (framework)
                AfxThrowInvalidArgException();
            throw std::runtime_error("the solver's state is lost");
        }
    };
    for (const bool framework : {true, false})
    {
        SCOPED_TRACE(framework ? "framework" : "standard");
        FailAtSecondCase fail;
        fail.framework = framework;
        Open();
        CRunReport report;
        EXPECT_FALSE(Run(report, {}, &fail));
        EXPECT_FALSE(report.userExit);
        ASSERT_EQ(report.cases.size(), 1u);
        const std::string what = framework ? "CInvalidArgException: Encountered an improper argument."
                                           : "std::runtime_error: the solver's state is lost";
        const std::string said = "Execution aborted: the step \"solve\" of case ";
        EXPECT_NE(report.failure.str().find(said), std::string::npos) << report.failure.str();
        EXPECT_NE(report.failure.str().find(what), std::string::npos) << report.failure.str();
        EXPECT_NE(Read("ExecutionLog.lst").find(report.failure.str()), std::string::npos);
        EXPECT_NE(Read("ExecutionLog.lst").find("Run End :"), std::string::npos);
    }
}

// The reports of the cases stored before a stop were being written ahead:
// a stopped run leaves none of them, and nothing of the folder they were
// held in; a completed run leaves every case's.
TEST_F(StandardModelRunTest, AStoppedRunLeavesNoReportsOfItsStoredCases)
{
    struct StopAtFourthCase : IRunObserver
    {
        int cases = 0;
        void OnCaseEnd(const CRunCaseOutcome&) override { ++cases; }
        void OnStep(const char* step) override
        {
            if (cases == 3 && std::string(step) == "solve")
                theApp.RequestStop();
        }
    } stop;
    const std::regex reportFile(R"(.*[0-9]{6}(\.htm|_menu\.htm|_frame\.html|\.txt|\.xlsx))");
    const auto reports = [&]
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder()))
            if (std::regex_match(entry.path().filename().string(), reportFile))
                names.insert(entry.path().filename().string());
        return names;
    };
    Open();
    CRunReport report;
    EXPECT_FALSE(Run(report, {}, &stop));
    EXPECT_TRUE(report.userExit);
    ASSERT_EQ(report.cases.size(), 3u);
    EXPECT_EQ(reports(), std::set<std::string>());
    EXPECT_FALSE(fs::exists(Folder() / kHeldReportsFolder));

    CRunReport completed;
    EXPECT_TRUE(Run(completed));
    const std::set<std::string> written = reports();
    for (const char* name : {"SummarySolution000001.htm", "FullSolution000002_menu.htm", "Across000006.htm"})
        EXPECT_EQ(written.count(name), 1u) << name;
    EXPECT_FALSE(fs::exists(Folder() / kHeldReportsFolder));
}

// However the stop comes (before the run's first step, from outside as a
// signal handler asks; or after its last step), the run ends as stopped and
// the run log's last message is USER EXIT.
TEST_F(StandardModelRunTest, AStopAtAnyMomentOfTheRunEndsWithUserExit)
{
    struct StopAfterLastCase : IRunObserver
    {
        void OnCaseEnd(const CRunCaseOutcome& c) override
        {
            if (c.caseNumber == 2)
                theApp.RequestStop();
        }
    };
    struct Row
    {
        const char* name;
        bool fromOutsideFirst;
        bool afterLastCase;
    };
    for (const Row& row :
         {Row{"interrupt while the model opened", true, false}, Row{"interrupt after the last case", false, true}})
    {
        SCOPED_TRACE(row.name);
        Open();
        if (row.fromOutsideFirst)
            CHeadlessEventPump::RequestStopFromOutside();
        StopAfterLastCase stop;
        CRunReport report;
        Run(report, {1, 2}, row.afterLastCase ? &stop : nullptr);
        EXPECT_TRUE(report.userExit);
        EXPECT_EQ(report.runStatus.str(), "USER EXIT");
        EXPECT_EQ(report.cases.size(), row.afterLastCase ? 2u : 0u);
        const std::string log = Read("ExecutionLog.lst");
        const size_t userExit = log.rfind("USER EXIT");
        ASSERT_NE(userExit, std::string::npos) << log;
        // Only the closing lines follow it.
        EXPECT_EQ(log.find("ended", userExit), std::string::npos) << log;
        EXPECT_NE(log.find("Run End :", userExit), std::string::npos) << log;
    }
    // The stop was used up: the next run runs.
    Open();
    CRunReport report;
    EXPECT_TRUE(Run(report, {1})) << report.failure.str();
    EXPECT_FALSE(report.userExit);
}

// The run log belongs to the last run: a start that fails, a validation and
// a run without its engine add to it or leave it, and never pass off an
// earlier run's log as their own.
TEST_F(StandardModelRunTest, TheLastRunsLogSurvivesAFailedStartAndAValidation)
{
    Open();
    CRunReport report;
    ASSERT_TRUE(Run(report, {1})) << report.failure.str();
    const fs::path log = Folder() / "ExecutionLog.lst";
    EXPECT_EQ(report.runLogPath.str(), log.string());
    const std::string afterRun = Read("ExecutionLog.lst");
    ASSERT_NE(afterRun.find("Case 1 ended"), std::string::npos) << afterRun;

    // A case list naming a missing case: the failed start is a dated section after the run's log.
    Open();
    EXPECT_FALSE(Run(report, {1, 42}));
    EXPECT_EQ(report.runLogPath.str(), log.string());
    std::string text = Read("ExecutionLog.lst");
    EXPECT_EQ(text.rfind(afterRun, 0), 0u) << text;
    EXPECT_NE(text.find("Case 42 is not among the model's cases", afterRun.size()), std::string::npos) << text;
    EXPECT_NE(text.find("Run Start:", afterRun.size()), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(StartingRunLogPath(CString(log.string().c_str())).str()));

    // The validation adds its own section.
    const std::string beforeValidation = text;
    CValidationReport validation;
    ASSERT_TRUE(RunDataValidation(validation)) << validation.failure.str();
    EXPECT_EQ(validation.runLogPath.str(), log.string());
    text = Read("ExecutionLog.lst");
    EXPECT_EQ(text.rfind(beforeValidation, 0), 0u) << text;
    EXPECT_NE(text.find("Run End :", beforeValidation.size()), std::string::npos) << text;

    // Without its engine the run writes no log and names none.
    GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
    ::setenv("QUOR_ENGINE_LIBRARY", (m_home.path() / "missing" / "libquorengine.so").c_str(), 1);
    EXPECT_FALSE(Run(report));
    EXPECT_TRUE(report.runLogPath.IsEmpty()) << report.runLogPath.str();
    EXPECT_EQ(Read("ExecutionLog.lst"), text);
}

// A case whose problem is infeasible is reported as such and the next case runs.
TEST_F(StandardModelRunTest, InfeasibleCaseFailsAndTheNextCaseRuns)
{
    SetCaseCell(9, 1, -5); // case 3: reformer capacity at most -5
    Open();
    CRunReport report;
    ASSERT_TRUE(Run(report, {2, 3, 4})) << report.failure.str();
    ASSERT_EQ(report.cases.size(), 3u);
    EXPECT_EQ(report.cases[0].statusCode, RUNSTATUS_OPTIMAL);
    EXPECT_EQ(report.cases[1].caseNumber, 3);
    EXPECT_EQ(report.cases[1].statusCode, RUNSTATUS_INFEASIBLE);
    EXPECT_TRUE(report.cases[1].Failed());
    EXPECT_EQ(report.cases[2].caseNumber, 4);
    EXPECT_EQ(report.cases[2].statusCode, RUNSTATUS_OPTIMAL);
    EXPECT_EQ(report.FailedCases(), 1);

    // The infeasible case is said to be infeasible: the listing beside the
    // value the solver ended at, the run log with no objective; the results
    // database keeps that value in its objective column.
    const double objective = report.cases[1].objective;
    EXPECT_NE(objective, 1e30);
    const std::string listing = Read("SummarySolution.lst");
    // No objective is printed as if it were a plan's: the value is where
    // the solver stopped, said to be no solution; the optimal cases' lines
    // give theirs as the plan's.
    const std::regex header("Case 3\n(?:[^\n]*\n)*?Objective function where the solver stopped \\(not a "
                            "solution\\) +([-0-9.]+) +INFEASIBLE Solution");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(listing, m, header)) << listing;
    EXPECT_NEAR(std::stod(m[1].str()), objective, 1e-4 * std::max(1.0, std::fabs(objective)));
    EXPECT_TRUE(std::regex_search(listing, std::regex("Case 4\n(?:[^\n]*\n)*?Objective function value +[-0-9.]+ "
                                                      "+OPTIMAL Basic Solution")))
        << listing;
    EXPECT_NE(Read("ExecutionLog.lst").find("Case 3 ended: Infeasible [W"), std::string::npos)
        << Read("ExecutionLog.lst");
    // The rows the solution marks outside their limits are named.
    EXPECT_FALSE(report.cases[1].infeasibleRows.IsEmpty());
    EXPECT_NE(Read("ExecutionLog.lst")
                  .find("Case 3 is infeasible: outside their limits where the solver ended: " +
                        report.cases[1].infeasibleRows.str()),
              std::string::npos)
        << Read("ExecutionLog.lst");
    const std::string stored = resultstest::Sqlite((Folder() / "Results.Mdb").string(),
                                                   "SELECT ObjectiveFunction FROM PrCase WHERE CaseID = 3");
    ASSERT_FALSE(stored.empty());
    EXPECT_NEAR(std::stod(stored), objective, 1e-6 * std::max(1.0, std::fabs(objective))) << stored;

    // The results keep the run log's lines on how it ended, and every report
    // of the case says at its head that it is no solution, in those words;
    // the optimal cases' reports do not.
    const std::string ending = "Case 3 ended: Infeasible\nCase 3 is infeasible: outside their limits where the "
                               "solver ended: " +
                               report.cases[1].infeasibleRows.str() +
                               "\nCase 3 is infeasible: the table limits it cannot meet (without any one of them it "
                               "can be met): " +
                               report.cases[1].unmetLimits.str() + "\n";
    EXPECT_EQ(resultstest::Sqlite((Folder() / "Results.Mdb").string(),
                                  "SELECT MessageText FROM PrErrorMessage WHERE CaseID = 3 AND MessageID = 'CASE' "
                                  "ORDER BY SequenceID"),
              ending);
    EXPECT_EQ(resultstest::Sqlite((Folder() / "Results.Mdb").string(),
                                  "SELECT COUNT(*) FROM PrErrorMessage WHERE CaseID <> 3 AND MessageID = 'CASE'"),
              "0\n");
    for (const char* file : {"SummarySolution000003.htm", "FullSolution000003.htm", "PrimalDual000003.htm"})
    {
        const std::string html = Read(file);
        EXPECT_NE(html.find("This case did not end Optimal"), std::string::npos) << file;
        EXPECT_NE(html.find("Case 3 is infeasible: outside their limits where the solver ended: " +
                            report.cases[1].infeasibleRows.str()),
                  std::string::npos)
            << file;
        EXPECT_NE(html.find("Objective function where the solver stopped (not a solution)"), std::string::npos) << file;
    }
    for (const char* file : {"SummarySolution000002.htm", "SummarySolution000004.htm"})
        EXPECT_EQ(Read(file).find("did not end Optimal"), std::string::npos) << file;
}

// A number within the tables' range that the solver cannot use (a butane
// bonus of -1e30 makes a coefficient of 1e29): each case the solve fails says
// why, with the solver's status and the coefficient out of scale, its row and
// column and the input cell it was made from, in the run log; the matrix
// check's warnings name the cell too.
TEST_F(StandardModelRunTest, ACaseTheSolveFailsSaysWhy)
{
    const fs::path blending = m_home.path() / "Blending";
    ASSERT_TRUE(testsupport::CopyExampleModel("Blending", blending));
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((blending / "Blending.xlsx").string().c_str())));
        const int sheet = book.FindSheet("PBONUS");
        ASSERT_GE(sheet, 0);
        ASSERT_TRUE(book.SetNumber(sheet, 1, 2, -1e30)); // NC4PGS RON
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    OpenFolder(blending);
    CRunReport report;
    Run(report, {1});
    ASSERT_EQ(report.cases.size(), 1u) << report.failure.str();
    EXPECT_TRUE(report.cases[0].Failed());
    const std::string log = ReadFile(blending / "ExecutionLog.lst");
    const std::size_t said = log.find("The solve ended on an error: the LP solver stopped without a solution (its "
                                      "status 4, secondary status 8: the matrix holds an entry it cannot use); the "
                                      "matrix coefficient 1e+29 (row NRONPGS, column BNC4PGS), from the input -1e+30 "
                                      "(table PBONUS, row NC4PGS, column RON), is out of scale");
    EXPECT_NE(said, std::string::npos) << log;
    EXPECT_LT(said, log.find("Case 1 ended: Error")) << log;
    EXPECT_NE(log.find("the largest matrix coefficient, 1e+29 (row NRONPGS, column BNC4PGS), is made from the input "
                       "-1e+30 (table PBONUS, row NC4PGS, column RON)"),
              std::string::npos)
        << log;
}

// A recursion that reaches its pass limit without converging ends its case as
// MAXPASS EXCEEDED: in the run state, the run log and the case's outcome; one
// switched off (RECURSE 0) with items out of tolerance after its one pass as
// NON RECURSED MODEL, not as an optimum. The same pooling model with its
// settings left alone converges.
TEST_F(StandardModelRunTest, ARecursionStoppedByMaxpassIsReportedAsMaxpassExceeded)
{
    const fs::path pool = m_home.path() / "pool-classic";
    fs::copy(testsupport::TestDataFile("engine/models/pool-classic"), pool, fs::copy_options::recursive);
    struct Variant
    {
        int maxpass;  // 0: as the model has it
        bool recurse; // false: RECURSE 0
        int status;
        const char* word;
        const char* ended; // the run log's word
    };
    for (const Variant v : {Variant{1, true, RUNSTATUS_MAX_PASSES, "MAXPASS EXCEEDED", "MAXPASS EXCEEDED"},
                            Variant{0, false, RUNSTATUS_NOT_RECURSED, "NON RECURSED MODEL", "Not recursed"},
                            Variant{0, true, RUNSTATUS_OPTIMAL, "CONVERGED SOLUTION", "Optimal"}})
    {
        SCOPED_TRACE(v.word);
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString(pool.string().c_str()), error)) << error.str();
        if (v.maxpass > 0)
            theApp.m_model->m_settings.m_MAXPASS.SetValue(v.maxpass);
        if (!v.recurse)
            theApp.m_model->m_settings.m_RECURSE.SetValue(0);
        CRunReport report;
        ASSERT_TRUE(Run(report)) << report.failure.str();
        ASSERT_EQ(report.cases.size(), 1u);
        EXPECT_EQ(report.cases[0].statusCode, v.status);
        EXPECT_EQ(report.runStatus.str(), std::string(v.word));
        EXPECT_EQ(report.cases[0].Failed(), v.status != RUNSTATUS_OPTIMAL);
        if (v.maxpass > 0 || !v.recurse)
        {
            EXPECT_EQ(report.cases[0].passes, std::max(v.maxpass, 1));
            EXPECT_GT(report.cases[0].itemsOutOfTolerance, 0);
        }
        else
        {
            EXPECT_GT(report.cases[0].passes, 1);
        }
        std::ifstream in(report.runLogPath.str());
        std::ostringstream log;
        log << in.rdbuf();
        EXPECT_NE(log.str().find(std::string("Case 0 ended: ") + v.ended), std::string::npos) << log.str();
    }
}

// A pooling model whose outside-program server answers every pass with a
// bound on the sales of GS1 and a return code: the solves after the passes
// take the answers into the problem, and the case's last pass writes them,
// as the servers gave them, into the model folder's SI_Updates_Out.txt. A
// run that follows starts from an empty update list.
TEST_F(StandardModelRunTest, TheServersAnswersOfARunReachTheSimulationUpdatesFile)
{
    const fs::path pool = m_home.path() / "pool-server";
    fs::copy(testsupport::TestDataFile("engine/models/pool-server"), pool, fs::copy_options::recursive);
    std::ofstream(pool / "poolsrv.sh") << "#!/bin/sh\nprintf 'UPBND     SELLGS1   +5.000000e+01\\n"
                                          "RETURN    CODE      0\\n' > POOLSRV_Input_Out.txt\n";
    fs::permissions(pool / "poolsrv.sh", fs::perms::owner_all);
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(pool.string().c_str()), error)) << error.str();
    theApp.m_model->m_settings.m_DTOL.SetValue(-1.0); // never within tolerance: the passes go on
    theApp.m_model->m_settings.m_MAXPASS.SetValue(3);
    auto* server = new CServer("POOLSRV.xlsx[Input]");
    server->m_nServerType = 1;
    server->m_strProgram = "poolsrv.sh";
    theApp.m_model->m_servers.Add(server);
    CRunReport report;
    ASSERT_TRUE(Run(report)) << report.failure.str();
    ASSERT_EQ(report.cases.size(), 1u);
    EXPECT_GT(report.cases[0].passes, 1);
    const std::string updates = ReadFile(pool / "SI_Updates_Out.txt");
    EXPECT_NE(updates.find("UPBND     SELLGS1"), std::string::npos) << updates;
    EXPECT_NE(updates.find("RETURN    CODE"), std::string::npos) << updates;
    std::istringstream lines(updates);
    std::string row, column;
    double value = 0;
    std::map<std::string, double> written;
    while (lines >> row >> column >> value)
        written[row + " " + column] = value;
    EXPECT_EQ(written, (std::map<std::string, double>{{"RETURN CODE", 0.0}, {"UPBND SELLGS1", 50.0}})) << updates;

    // With its server switched off the model's next run has no updates: no
    // file.
    server->m_nEnabled = 0;
    CRunReport again;
    ASSERT_TRUE(Run(again)) << again.failure.str();
    EXPECT_FALSE(fs::exists(pool / "SI_Updates_Out.txt"));
}

// The product side of the scheduler export: the tables it was handed, in order.
class CRecordingSchedulingProduct : public ISchedulingProduct
{
public:
    struct Written
    {
        std::string process, table;
        SchedulingProductTable records;
    };
    explicit CRecordingSchedulingProduct(std::vector<Written>& written) : m_written(written) {}
    SchedulingProductStep ReadTable(const CString&, const CString&, SchedulingProductTable&, CString&) override
    {
        return SchedulingProductStep::Table;
    }
    SchedulingProductStep WriteTable(const CString& process, const CString& table,
                                     const SchedulingProductTable& records, CString&) override
    {
        m_written.push_back({process.str(), table.str(), records});
        return SchedulingProductStep::Done;
    }

private:
    std::vector<Written>& m_written;
};

// Every solved case leaves its matrix dump, which another solver solves to the
// case's objective, and its matrix in the results tables; its solution goes
// to the scheduling product as ROWX and COLX.
TEST_F(StandardModelRunTest, EachCaseLeavesItsMatrixDumpMatrixTablesAndSchedulerTables)
{
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    Open();
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_CreateMPSBCDOn.SetValue(1);
    s.m_OutputMpsDatabaseTables.SetValue(1);
    s.m_OutputResultsToTiboOn.SetValue(1);
    GetProgramOptions().TiboProcName = "PLANT";
    std::vector<CRecordingSchedulingProduct::Written> written;
    SetSchedulingProduct(std::make_unique<CRecordingSchedulingProduct>(written));
    // The solution file as each case ended (the run restores the base case's afterwards).
    struct KeepSolution : IRunObserver
    {
        fs::path folder;
        std::vector<SolutionFileData> solutions;
        void OnCaseEnd(const CRunCaseOutcome&) override
        {
            CString error;
            // A copy for Python's struct reading below.
            std::ofstream(folder / ("SOLUTION_" + std::to_string(solutions.size()) + ".FIL"),
                          std::ios::binary | std::ios::trunc)
                << ReadAsTheRun(folder / "SOLUTION.FIL");
            solutions.emplace_back();
            EXPECT_TRUE(ReadSolutionFile(CString((folder / "SOLUTION.FIL").string().c_str()), solutions.back(), error));
        }
    } keep;
    keep.folder = Folder();
    CRunReport report;
    ASSERT_TRUE(Run(report, {1, 2}, &keep)) << report.failure.str();
    ASSERT_EQ(report.cases.size(), 2u);
    for (const CRunCaseOutcome& c : report.cases)
    {
        const std::string dump = "MPSBCD00" + std::to_string(c.caseNumber) + ".MPS";
        ASSERT_TRUE(fs::exists(Folder() / dump)) << dump;
        std::string error;
        const std::string out =
            lptest::RunPeer("glpsol", {"--freemps", dump, "--max", "-w", dump + ".sol"}, Folder().string(), error);
        double objective = NAN;
        std::string status;
        ASSERT_TRUE(lptest::GlpsolObjective((Folder() / (dump + ".sol")).string(), objective, status)) << out << error;
        EXPECT_TRUE(Near(objective, c.objective)) << dump << ": " << objective << " against " << c.objective;
    }
    EXPECT_FALSE(fs::exists(Folder() / "MPSBCD.MPS"));
    EXPECT_EQ(
        resultstest::Sqlite((Folder() / "Results.Mdb").string(), "SELECT DISTINCT CaseID FROM PrMpsRows ORDER BY 1"),
        "1\n2\n");

    // ROWX and COLX once per case, from the case's solution file.
    ASSERT_EQ(written.size(), 4u);
    ASSERT_EQ(keep.solutions.size(), 2u);
    const SolutionFileData& last = keep.solutions[1];
    const std::vector<std::string> order = {"ROWX", "COLX", "ROWX", "COLX"};
    for (std::size_t i = 0; i < written.size(); ++i)
    {
        EXPECT_EQ(written[i].table, order[i]);
        EXPECT_EQ(written[i].process, "PLANT");
    }
    const SchedulingProductTable& rows = written[2].records;
    const SchedulingProductTable& columns = written[3].records;
    ASSERT_EQ(static_cast<int>(rows.rowNames.size()), last.RowCount());
    ASSERT_EQ(static_cast<int>(columns.rowNames.size()), last.ColumnCount());
    for (int j = 0; j < last.ColumnCount(); ++j)
    {
        const SolutionRecord& r = last.records[static_cast<std::size_t>(last.RowCount() + j)];
        CString activity, price;
        activity.Format("%g", r.values[0]);
        price.Format("%g", r.values[1]);
        EXPECT_EQ(columns.rowNames[static_cast<std::size_t>(j)], r.name);
        ASSERT_EQ(columns.cells[static_cast<std::size_t>(j)].size(), 3u);
        EXPECT_EQ(columns.cells[static_cast<std::size_t>(j)][0], activity);
        EXPECT_EQ(columns.cells[static_cast<std::size_t>(j)][2], price);
    }
    // The same columns and activities as Python's struct reads the case's solution file.
    int status = 0;
    const std::string python =
        testsupport::CommandOutput("/usr/bin/python3 -c 'import struct, sys\n"
                                   "data = open(sys.argv[1], \"rb\").read()\n"
                                   "rows, total = struct.unpack_from(\"<ii\", data, 0)\n"
                                   "for k in range(rows, total):\n"
                                   "    at = 104 + 41 * k\n"
                                   "    name = data[at + 4:at + 13].decode(\"latin-1\").rstrip(\" \\0\")\n"
                                   "    print(\"%s %g\" % (name, struct.unpack_from(\"<f\", data, at + 17)[0]))' '" +
                                       (Folder() / "SOLUTION_1.FIL").string() + "' 2>&1",
                                   &status);
    ASSERT_EQ(status, 0) << python;
    std::string handed;
    for (std::size_t j = 0; j < columns.rowNames.size(); ++j)
        handed += columns.rowNames[j].str() + " " + columns.cells[j][0].str() + "\n";
    EXPECT_EQ(handed, python);
}

// A model of more tables than its table capacity (setting ModelTables, 500
// for every model opened) runs: the table cache gets a slot per table, and
// the results export reads it back with the same capacity.
TEST_F(StandardModelRunTest, AModelOfMoreTablesThanItsCapacityRuns)
{
    using resultstest::Sqlite;
    Open();
    theApp.m_model->m_settings.m_ModelTables.SetValue(3);
    CRunReport report;
    ASSERT_TRUE(Run(report, {1, 2})) << report.failure.str();
    EXPECT_EQ(report.FailedCases(), 0);
    const std::string map = Read("tables.map");
    ASSERT_GE(map.size(), 4u);
    EXPECT_GT(formats::ReadInt32LE(map.data()), 3);
    EXPECT_EQ(Sqlite((Folder() / "Results.Mdb").string(), "SELECT CaseID FROM PrCase ORDER BY CaseID"), "1\n2\n");
}

// After a run the model folder's SOLUTION.FIL is the solution of the last
// case that was solved, as that case left it, not the base case's file the
// run put back for the next case; a case cut short by its scenario condition
// after it does not replace it. A case cut short leaves the base case's
// MODIFY.DAT and table cache, and the run ends with the base's table cache.
TEST_F(StandardModelRunTest, TheRunLeavesTheLastSolvedCasesSolution)
{
    struct KeepSolution : IRunObserver
    {
        fs::path file;
        std::string last;
        bool truncatedLeftTheBase = false;
        static std::string Bytes(const fs::path& p) { return ReadAsTheRun(p); }
        void OnCaseEnd(const CRunCaseOutcome& outcome) override
        {
            const fs::path folder = file.parent_path();
            if (outcome.truncated)
                truncatedLeftTheBase = Bytes(folder / "MODIFY.DAT") == Bytes(folder / "modify00.dat") &&
                                       Bytes(folder / "tables.fil") == Bytes(folder / "tables.sfl") &&
                                       Bytes(folder / "tables.map") == Bytes(folder / "tables.smp");
            if (outcome.truncated || outcome.skipped)
                return;
            last = ReadAsTheRun(file);
        }
    };
    CInMemoryScenarioResults results;
    StoreCaseFourResult(results);
    struct Scenario : KeepSolution
    {
        void OnRunStart(int) override { MakeCaseFiveAScenarioOfFour({4, 5}); }
    };
    for (const bool truncatedLast : {false, true})
    {
        SCOPED_TRACE(truncatedLast ? "cases 4 and 5, 5 truncated" : "cases 1 and 2");
        Open();
        KeepSolution plain;
        Scenario scenario;
        KeepSolution& keep = truncatedLast ? scenario : plain;
        keep.file = Folder() / "SOLUTION.FIL";
        SetScenarioResults(truncatedLast ? &results : nullptr);
        CRunReport report;
        const BOOL ran = Run(report, truncatedLast ? std::vector<int>{4, 5} : std::vector<int>{1, 2}, &keep);
        SetScenarioResults(nullptr);
        ASSERT_TRUE(ran) << report.failure.str();
        ASSERT_EQ(report.cases.size(), 2u);
        EXPECT_EQ(report.cases[1].truncated, truncatedLast);
        const std::string after = Read("SOLUTION.FIL");
        ASSERT_FALSE(keep.last.empty());
        EXPECT_TRUE(after == keep.last);
        EXPECT_FALSE(after == Read("solution.tmp"));
        SolutionFileData solution;
        CString error;
        ASSERT_TRUE(ReadSolutionFile(CString(keep.file.string().c_str()), solution, error)) << error.str();
        const double objective = report.cases[truncatedLast ? 0 : 1].objective;
        EXPECT_NEAR(solution.header.objective, objective, 1e-5 * std::fabs(objective));
        EXPECT_FALSE(fs::exists(Folder() / "solution.last"));
        EXPECT_EQ(keep.truncatedLeftTheBase, truncatedLast);
        EXPECT_TRUE(Read("tables.fil") == Read("tables.sfl"));
        EXPECT_TRUE(Read("tables.map") == Read("tables.smp"));
        EXPECT_FALSE(fs::exists(Folder() / "MODIFY.DAT"));
    }
}

// A second run in the same folder, after a setting that changes the matrix
// (BLDSLACK), solves the new matrix: its solution holds the slack columns
// the first run's did not, and nothing of the first run's saved problem.
TEST_F(StandardModelRunTest, ASecondRunSolvesTheMatrixItGenerated)
{
    Open();
    const auto columns = [this]
    {
        SolutionFileData solution;
        CString error;
        EXPECT_TRUE(ReadSolutionFile(CString((Folder() / "SOLUTION.FIL").string().c_str()), solution, error))
            << error.str();
        std::set<std::string> names;
        for (std::size_t i = static_cast<std::size_t>(solution.RowCount()); i < solution.records.size(); ++i)
            names.insert(solution.records[i].name.str());
        return names;
    };
    std::set<std::string> first;
    for (const int slack : {0, 1})
    {
        SCOPED_TRACE(slack);
        theApp.m_model->m_settings.m_BLDSLACK.SetValue(slack);
        CRunReport report;
        ASSERT_TRUE(Run(report, {1})) << report.failure.str();
        ASSERT_EQ(report.cases.size(), 1u);
        if (slack == 0)
        {
            first = columns();
            continue;
        }
        std::set<std::string> added;
        for (const std::string& name : columns())
            if (first.count(name) == 0)
                added.insert(name);
        EXPECT_FALSE(added.empty());
        for (const std::string& name : added)
            EXPECT_EQ(name[0], 's') << name;
    }
}

// The engine adds each case's report to the full listing: a run's listing
// holds its cases' reports, and a second run starts the listing afresh;
// with a case stack each case's own listing does.
TEST_F(StandardModelRunTest, ASecondRunsListingReplacesTheFirstRunsListing)
{
    struct Listing
    {
        const char* name;
        int caseStack;
        const char* file;
        int reports;
    };
    // A '#' in the name is the case number's place, taken out without a case stack.
    for (const Listing& l :
         {Listing{"Full", 0, "Full.lst", 2}, Listing{"Full#", 0, "Full.lst", 2}, Listing{"Full", 1, "Full001.lst", 1}})
    {
        SCOPED_TRACE(std::string(l.name) + " " + l.file);
        Open();
        CModelSettingValues& s = theApp.m_model->m_settings;
        s.m_FullSolutionReportOn.SetValue(1);
        s.m_FullSolutionReport.SetValue(l.name);
        s.m_CaseStackOn.SetValue(l.caseStack);
        for (int run = 1; run <= 2; ++run)
        {
            SCOPED_TRACE(run);
            CRunReport report;
            ASSERT_TRUE(Run(report, {1, 2})) << report.failure.str();
            const std::string text = Read(l.file);
            int reports = 0;
            for (std::size_t at = text.find("FULL REPORT   Model"); at != std::string::npos;
                 at = text.find("FULL REPORT   Model", at + 1))
                ++reports;
            EXPECT_EQ(reports, l.reports) << text;
        }
    }
}

// The scheduler export on its own: nothing while the model does not ask for
// it; a missing process name, an unreadable solution file, a product that is
// not available and a results database without blend recipes are each said
// in the run log. A missing dual goes as 0, a missing recipe value as 0.
TEST_F(StandardModelRunTest, SchedulerExportSaysWhyNothingWasHandedOver)
{
    Open();
    SolutionHeader header;
    header.rowRecords = 1;
    header.totalRecords = 2;
    CSolutionFileWriter w;
    w.WriteSolutionHeader(header);
    w.WriteSoln(1, "OBJFN", SOLSTAT_FREE, 0.5, 0, -1e20, 1e20, 1e30, 0);
    w.WriteSoln(2, "BUYHVY", SOLSTAT_BASIC, 1234567, 16, 0, 1e20, 1e30, 0);
    CString error;
    ASSERT_TRUE(w.Save(CString((Folder() / "SOLUTION.FIL").string().c_str()), error)) << error.str();
    auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(log, nullptr);
    std::vector<CRecordingSchedulingProduct::Written> written;
    struct Variant
    {
        const char* what;
        int on;
        const char* process;
        bool recording;
        bool damaged;
        const char* message; // expected in the run log; nullptr: none
    };
    const Variant variants[] = {
        {"off", 0, "PLANT", true, false, nullptr},
        {"no process name", 1, "", true, false, "A valid TIBO Process Name is required to access TIBO tables."},
        {"not available", 1, "PLANT", false, false, "not available"},
        {"damaged solution file", 1, "PLANT", true, true, "SOLUTION.FIL"},
        {"no blend recipes table", 1, "PLANT", true, false, "QRRECIPE"},
        {"handed over", 1, "PLANT", true, false, nullptr},
    };
    for (const Variant& v : variants)
    {
        SCOPED_TRACE(v.what);
        written.clear();
        log->ClearLines();
        theApp.m_model->m_settings.m_OutputResultsToTiboOn.SetValue(v.on);
        GetProgramOptions().TiboProcName = v.process;
        if (v.recording)
            SetSchedulingProduct(std::make_unique<CRecordingSchedulingProduct>(written));
        else
            SetSchedulingProduct(nullptr);
        if (std::string(v.what) == "handed over")
        {
            CDbConnection results;
            results.OpenFile(CString((Folder() / "Results.Mdb").string().c_str()), false, true);
            results.Execute("CREATE TABLE QRRECIPE (RUNID TEXT, \"CASE\" INTEGER, PERIOD TEXT, PRODUCT TEXT, "
                            "BLENDSTOCK TEXT, WGTRECIPE REAL, MARVALUE REAL)");
            results.Execute("INSERT INTO QRRECIPE VALUES ('R1', 1, 'P1', 'URG', 'LCN', 0.25, NULL), "
                            "('R2', 2, 'P1', 'URG', 'LCN', NULL, -3.5)");
        }
        const std::string good = Read("SOLUTION.FIL");
        if (v.damaged)
            std::ofstream(Folder() / "SOLUTION.FIL", std::ios::binary) << good.substr(0, good.size() - 7);
        const bool done = ExportSolutionToScheduler(*theApp.m_model);
        if (v.damaged)
            std::ofstream(Folder() / "SOLUTION.FIL", std::ios::binary) << good;
        std::string messages;
        for (const RunLogLine& line : log->GetLines())
            messages += line.text.str() + std::string("\n");
        EXPECT_EQ(done, v.message == nullptr && v.on != 0);
        if (v.message != nullptr)
        {
            EXPECT_NE(messages.find(v.message), std::string::npos) << messages;
        }
        else
        {
            EXPECT_EQ(messages, "");
        }
        if (!done && std::string(v.what) != "no blend recipes table")
        {
            EXPECT_TRUE(written.empty());
        }
    }
    // ROWX, COLX, then the recipes in the table's order, two runs under one name.
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[2].table, "BLNDW");
    EXPECT_EQ(written[2].records.rowNames, (std::vector<CString>{"BLCNURGP1", "BLCNURGP1"}));
    EXPECT_EQ(written[2].records.cells, (std::vector<std::vector<CString>>{{"0.25", "0"}, {"0", "-3.5"}}));
    // The same rows as sqlite3 reads QRRECIPE: name, weight recipe and marginal value.
    std::string handed;
    for (std::size_t i = 0; i < written[2].records.rowNames.size(); ++i)
        handed += written[2].records.rowNames[i].str() + "|" + written[2].records.cells[i][0].str() + "|" +
                  written[2].records.cells[i][1].str() + "\n";
    EXPECT_EQ(handed, resultstest::Sqlite((Folder() / "Results.Mdb").string(),
                                          "SELECT 'B' || BLENDSTOCK || PRODUCT || PERIOD, printf('%g', "
                                          "COALESCE(WGTRECIPE, 0)), printf('%g', COALESCE(MARVALUE, 0)) "
                                          "FROM QRRECIPE ORDER BY rowid"));
    EXPECT_EQ(written[0].records.cells, (std::vector<std::vector<CString>>{{"0.5", "0"}}));
    EXPECT_EQ(written[1].records.cells, (std::vector<std::vector<CString>>{{"1.23457e+06", "0", "16"}}));
    EXPECT_EQ(written[1].records.rowNames, std::vector<CString>{"BUYHVY"});
}

// With the older tables the report writer's component crosstabs show the
// run's recipes: each component of the gasolines and the diesel with its
// barrels a day (the product's blending times its share) and, a column per
// quality the products' specifications limit, its qualities as the model's
// BLNPROP gives them (sulphur blended by weight too).
TEST_F(StandardModelRunTest, TheComponentCrosstabsShowTheRecipesAndTheComponentsQualities)
{
    using resultstest::Sqlite;
    Open();
    theApp.m_model->m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    CRunReport report;
    ASSERT_TRUE(Run(report, {1})) << report.failure.str();
    const std::string db = (Folder() / "Results.Mdb").string();
    const std::string blended = "\"Crosstab - Specification Component Blended\"";
    const std::string excluded = "\"Crosstab - Specification Component Excluded\"";
    EXPECT_EQ(Sqlite(db, "SELECT group_concat(name, ',') FROM pragma_table_info('Crosstab - Specification Component "
                         "Blended')"),
              "CASE,PERIOD,Product,Comp,Description,BBLS/Day,Vol %,CET,RON,RVP,SPG,SUL\n");
    EXPECT_EQ(Sqlite(db, "SELECT Description, RON, RVP, SUL, CET FROM " + blended +
                             " WHERE Product = 'RGS' AND Comp = 'LNA'"),
              "Light naphtha|68.0|12.0|60.0|\n");
    EXPECT_EQ(
        Sqlite(db, "SELECT CET, round(SPG, 6), SUL, RON FROM " + blended + " WHERE Product = 'DSL' AND Comp = 'LCO'"),
        "24.0|0.93|6000.0|\n");
    // The components of a blend make up the whole of it: its volume on the
    // recipe, in barrels a day.
    EXPECT_EQ(
        Sqlite(db, "SELECT round(sum(C.\"Vol %\"), 6), round(sum(C.\"BBLS/Day\") - 1000 * (SELECT max(VOLBLEND) FROM "
                   "QRRECIPE WHERE PRODUCT = 'RGS'), 6) FROM " +
                       blended + " AS C WHERE C.Product = 'RGS'"),
        "100.0|0.0\n");
    EXPECT_EQ(Sqlite(db, "SELECT group_concat(name, ',') FROM pragma_table_info('Crosstab - Specification Component "
                         "Excluded')"),
              "CASE,PERIOD,Product,Comp,Description,RON,RVP,SUL\n");
    EXPECT_EQ(Sqlite(db, "SELECT RON, RVP, SUL FROM " + excluded + " WHERE Product = 'PGS' AND Comp = 'LNA'"),
              "68.0|12.0|60.0\n");
}

// A run that solves gets a run id of its own; one that does not solve keeps
// the model's last run id from the run-log database.
TEST_F(StandardModelRunTest, ARunThatDoesNotSolveKeepsTheLastRunId)
{
    using resultstest::Sqlite;
    Open();
    theApp.m_model->m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1); // QRLOG11 keeps the run ids
    GetProgramOptions().CreateLogDatabase = 1;
    CRunReport report;
    ASSERT_TRUE(Run(report, {1})) << report.failure.str();
    const std::string stored =
        Sqlite((m_home.path() / "QRLOG11.Mdb").string(), "SELECT RUNID FROM QRLOG11 ORDER BY rowid DESC LIMIT 1");
    ASSERT_EQ(stored, theApp.m_runIdText.str() + std::string("\n"));
    // A later time gives another id to a run that solves.
    const COleDateTime later(2031, 5, 4, 10, 15, 0);
    EXPECT_EQ(GetRunIdText(true, later), MakeTimeRunId(later));
    EXPECT_NE(MakeTimeRunId(later), theApp.m_runIdText);
    EXPECT_EQ(GetRunIdText(false, later), theApp.m_runIdText);
    // Without the run-log database the time gives the id.
    GetProgramOptions().CreateLogDatabase = 0;
    EXPECT_EQ(GetRunIdText(false, later), MakeTimeRunId(later));
    GetProgramOptions().CreateLogDatabase = 1;
    // A periodic model that schedules has the one id SXID, solving or not.
    theApp.m_model->m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    SetPeriodicSchedulingFlag(TRUE);
    EXPECT_EQ(GetRunIdText(true, later), "SXID");
    EXPECT_EQ(GetRunIdText(false, later), "SXID");
    SetPeriodicSchedulingFlag(FALSE);
    theApp.m_model->m_settings.m_ModelType.SetValue(MODELTYPE_STANDARD);

    // A run with SolveOn off generates the matrix and keeps the id.
    const CString id = theApp.m_runIdText;
    theApp.m_runIdText.Empty();
    theApp.m_model->m_settings.m_SolveOn.SetValue(0);
    ASSERT_TRUE(Run(report, {1})) << report.failure.str();
    EXPECT_EQ(theApp.m_runIdText, id);
    // The folder's solution is finished as the run's one case, without listings.
    ASSERT_EQ(report.cases.size(), 1u);
    EXPECT_TRUE(report.cases[0].fromSolutionFile);
    EXPECT_TRUE(report.listings.empty());
}

// The run leaves its records in the results databases: one run-log record
// per case that ran (PrLog and QRLOG11 of the run-log database, QRSOLUTN of
// the model's), the cases with their status, the case cut short by its
// scenario condition as truncated, and the older tables completed with their
// key indexes. The infeasible case is recorded as failed, not as converged.
TEST_F(StandardModelRunTest, RunRecordsListEveryCaseAsItEnded)
{
    // Shows the input: CreateIndexes
    using resultstest::Sqlite;
    SetCaseCell(9, 1, -5); // case 3: reformer capacity at most -5
    Open();
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    s.m_CreateIndexes.SetValue(1);
    GetProgramOptions().CreateLogDatabase = 1;
    // Case 5 is a scenario case of case 4 whose condition holds once case 4 has a result.
    CInMemoryScenarioResults results;
    StoreCaseFourResult(results);
    SetScenarioResults(&results);
    struct MakeScenarioCase : IRunObserver
    {
        void OnRunStart(int) override { MakeCaseFiveAScenarioOfFour({2, 3, 4, 5}); }
    } scenario;
    CRunReport report;
    const BOOL ran = Run(report, {2, 3, 4, 5}, &scenario);
    SetScenarioResults(nullptr);
    ASSERT_TRUE(ran) << report.failure.str();
    ASSERT_EQ(report.cases.size(), 4u);
    EXPECT_TRUE(report.cases[3].truncated);

    const std::string log = (m_home.path() / "QRLOG11.Mdb").string();
    const std::string results_db = (Folder() / "Results.Mdb").string();
    EXPECT_EQ(Sqlite(log, "SELECT \"Case\", Status, SolutionID, System, length(TotalTime) FROM PrLog ORDER BY rowid"),
              "2|CONVERGED SOLUTION|1|QUOZ|8\n3|INFEASIBLE SOLUTN|1|QUOZ|8\n4|CONVERGED SOLUTION|1|QUOZ|8\n");
    EXPECT_EQ(Sqlite(log, "SELECT \"CASE\", STATUS, length(RUNID), MODEL FROM QRLOG11 ORDER BY rowid"),
              "2|CONVERGED SOLUTION|4|Refinery\n3|INFEASIBLE SOLUTN|4|Refinery\n4|CONVERGED SOLUTION|4|Refinery\n");
    EXPECT_EQ(Sqlite(results_db, "SELECT \"CASE\", STATUS FROM QRSOLUTN ORDER BY rowid"),
              "2|CONVERGED SOLUTION\n3|INFEASIBLE SOLUTN\n4|CONVERGED SOLUTION\n");
    EXPECT_EQ(Sqlite(results_db, "SELECT CaseID, SolutionStatus FROM PrCase ORDER BY CaseID"), "2|1\n3|5\n4|1\n");
    EXPECT_EQ(Sqlite(results_db, "SELECT SolutionID, CaseID, Description, SelFormula, SetParentCase, Truncated "
                                 "FROM PrCaseSet"),
              "1|5|" + std::string(report.cases[3].title.str()) + "|OBJFN > 100|4|1\n");
    // The older tables of each case, completed with their key indexes.
    EXPECT_EQ(Sqlite(results_db, "SELECT DISTINCT \"CASE\" FROM QRCASE ORDER BY 1"), "2\n3\n4\n");
    EXPECT_NE(Sqlite(results_db, "SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'QRCASE key'"), "");
}

// The case panes after a run of cases 1 and 2 and then an analysis run of
// case 1: case 2 still shows how the first run ended it.
TEST_F(StandardModelRunTest, AnAnalysisRunLeavesTheOtherCasesInThePanes)
{
    Open();
    auto& display = dynamic_cast<CHeadlessStatusDisplay&>(Services::Get().status());
    CRunReport report;
    ASSERT_TRUE(Run(report, {1, 2})) << report.failure.str();
    CaseProgressState second;
    ASSERT_TRUE(display.GetCaseProgress(2, second));
    EXPECT_EQ(second.percent, 100);
    EXPECT_EQ(second.statusCode, RUNSTATUS_OPTIMAL);

    const int mode = theApp.m_nAnalysisMode;
    theApp.m_nAnalysisMode = 4;
    CRunReport again;
    const BOOL ran = Run(again, {1});
    theApp.m_nAnalysisMode = mode;
    ASSERT_TRUE(ran) << again.failure.str();
    CaseProgressState kept, first;
    ASSERT_TRUE(display.GetCaseProgress(2, kept));
    EXPECT_EQ(kept.percent, 100);
    EXPECT_EQ(kept.statusCode, RUNSTATUS_OPTIMAL);
    EXPECT_EQ(kept.objective, second.objective);
    ASSERT_TRUE(display.GetCaseProgress(1, first));
    EXPECT_EQ(first.percent, 100);
    EXPECT_EQ(first.statusCode, RUNSTATUS_OPTIMAL);
}

// A case that ended before any solve (the engine skipped it) has no solution
// to store: it is listed as a case-set row and its run-log record says
// SYSTEM ERROR; no solution of another case is stored under its number.
TEST_F(StandardModelRunTest, ACaseWithoutASolutionIsRecordedAsFailed)
{
    using resultstest::Sqlite;
    Open();
    GetProgramOptions().CreateLogDatabase = 1;
    BeginRunOutput(COleDateTime::GetCurrentTime());
    CRunOutputContext context;
    context.modelName = theApp.m_model->m_strModelName;
    context.modelDirectory = theApp.m_model->GetModelDirectory();
    context.caseNumber = 3;
    CString message;
    ASSERT_TRUE(RecordCaseForResults(context, GetCaseState(theApp), nullptr, false, message)) << message.str();
    CRunCaseOutcome outcome;
    outcome.caseNumber = 3;
    outcome.skipped = true;
    EXPECT_TRUE(CompleteCaseOutput(outcome));
    CloseRunOutput(*theApp.m_model, {3}, false, false);
    EXPECT_EQ(Sqlite((m_home.path() / "QRLOG11.Mdb").string(), "SELECT \"Case\", Status FROM PrLog"),
              "3|SYSTEM ERROR\n");
    const std::string results = (Folder() / "Results.Mdb").string();
    EXPECT_EQ(Sqlite(results, "SELECT CaseID, Truncated FROM PrCaseSet"), "3|0\n");
    // The file holds its (empty) results tables from its start.
    EXPECT_EQ(Sqlite(results, "SELECT count(*) FROM PrCase"), "0\n");
}

// Input a run cannot take: each ends before the engine runs, with a message.
TEST_F(StandardModelRunTest, BadInputEndsWithAClearMessage)
{
    {
        SCOPED_TRACE("an input database whose connection failed");
        Open();
        theApp.m_model->m_dbConnection.SetDbSourceKind(7);
        theApp.m_model->m_dbConnection.m_bConnectionUsable = false;
        theApp.m_bRunFailed = true;
        CRunReport report;
        EXPECT_FALSE(StartModelExecution(CRunRequest(), report));
        EXPECT_NE(report.failure.Find("The Input Database connection failed"), -1) << report.failure.str();
        EXPECT_TRUE(theApp.m_bRunFailed); // the run state is left as it was
        EXPECT_FALSE(fs::exists(Folder() / "ExecutionLog.lst"));
        theApp.m_model->m_dbConnection.SetDbSourceKind(0);
        theApp.m_model->m_dbConnection.m_bConnectionUsable = true;
        theApp.m_bRunFailed = false;
    }
    {
        SCOPED_TRACE("a case list naming a missing case");
        Open();
        CRunReport report;
        EXPECT_FALSE(Run(report, {1, 42}));
        EXPECT_NE(report.failure.Find("Case 42"), -1) << report.failure.str();
        EXPECT_FALSE(fs::exists(Folder() / "MPSPROB.MPS"));
    }
    {
        SCOPED_TRACE("a case changing a table the model does not have");
        {
            CXlsxEditor book;
            ASSERT_TRUE(book.Open(CString((Folder() / "Cases.xlsx").string().c_str())));
            ASSERT_TRUE(book.SetText(0, 19, 1, "SXYZ")); // case 6: TABLE SFCC
            ASSERT_TRUE(book.Save());
        }
        Open();
        CRunReport report;
        EXPECT_FALSE(Run(report));
        EXPECT_NE(report.failure.Find("case tables could not be read"), -1) << report.failure.str();
        // The run log says why, though no box is shown.
        EXPECT_NE(Read("ExecutionLog.lst").find("SXYZ"), std::string::npos) << Read("ExecutionLog.lst");
    }
    {
        SCOPED_TRACE("no engine library");
        GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
        ::setenv("QUOR_ENGINE_LIBRARY", (m_home.path() / "missing" / "libquorengine.so").c_str(), 1);
        CRunReport report;
        EXPECT_FALSE(Run(report));
        EXPECT_NE(report.failure.Find("libquorengine.so"), -1) << report.failure.str();
        EXPECT_TRUE(report.cases.empty());
    }
    {
        SCOPED_TRACE("folders that are not models");
        CString error;
        EXPECT_FALSE(OpenApplicationModel(CString((m_home.path() / "nowhere").string().c_str()), error));
        EXPECT_NE(error.Find("is not a folder"), -1) << error.str();
        fs::create_directory(m_home.path() / "Empty");
        EXPECT_FALSE(OpenApplicationModel(CString((m_home.path() / "Empty").string().c_str()), error));
        EXPECT_NE(error.Find("no model file"), -1) << error.str();
    }
}

// CONFIG.LPS as the run writes it is read back by the solver path with the
// options the settings hold.
TEST_F(StandardModelRunTest, ConfigLpsReadBackBySolverPath)
{
    Open();
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_IMETHOD.SetValue(2);
    s.m_EPSOPT.SetValue(2.5e-7);
    s.m_BasisIn.SetValue(7);
    s.m_TRNCLXLS.SetValue(1);
    EXPECT_EQ(WriteConfigLps(*theApp.m_model), 1);
    const std::string text = Read("config.lps");
    EXPECT_EQ(text.rfind("PROBLEM       =MPSPROB.MPS\r\nSOLUTION      =SOLUTION.FIL\r\nMIN-MAX       =MAX\r\n"
                         "ADVANCED BASIS=basis.007\r\nILAST = 4\r\nIFLOG = 2\r\nIMETHOD = 2\r\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("* ICMAX = 1e+30\r\nEPSOPT = 2.5e-07\r\n"), std::string::npos);
    EXPECT_NE(text.find("CMASK = PURC**** SELL****\r\nRMASK = PURC**** SELL****\r\n"), std::string::npos);
    CPlexLP driver;
    driver.m_modelDirectory = CString(Folder().string().c_str());
    CString error;
    ASSERT_TRUE(ReadOptionFile(
        driver, true, [](const CString&) {}, error))
        << error.str();
    EXPECT_EQ(driver.m_options.IMETHOD, 2);
    EXPECT_EQ(driver.m_options.IFLOG, 2);
    EXPECT_EQ(driver.m_options.ILAST, 4);
    EXPECT_DOUBLE_EQ(driver.m_options.EPSOPT, 2.5e-7);
    EXPECT_DOUBLE_EQ(driver.m_options.EPSGAP, 1e-4);
    EXPECT_EQ(driver.m_advancedBasisName.str(), "basis.007");
    s.m_TRNCLXLS.SetValue(0);
    EXPECT_EQ(WriteConfigLps(*theApp.m_model), 0);
}

// The user exits of the model folder: UserCase before every case after the
// first, UserMod after every recursion pass; one that cannot be started ends
// the run.
TEST_F(StandardModelRunTest, UserExitProgramsRunBetweenCasesAndPasses)
{
    const auto script = [&](const char* name, const char* word)
    {
        const fs::path path = Folder() / name;
        std::ofstream(path) << "#!/bin/sh\necho " << word << " \"$1\" >> exits.txt\n";
        fs::permissions(path, fs::perms::owner_all);
    };
    script("UserCase.bat", "case");
    script("UserMod.bat", "mod");
    Open();
    CRunReport report;
    ASSERT_TRUE(Run(report, {1, 2})) << report.failure.str();
    EXPECT_EQ(Read("exits.txt"), "mod Refinery\ncase Refinery\nmod Refinery\n");

    fs::permissions(Folder() / "UserCase.bat", fs::perms::owner_read | fs::perms::owner_write);
    CRunReport stopped;
    EXPECT_FALSE(Run(stopped, {1, 2}));
    EXPECT_NE(stopped.failure.Find("UserCase.bat failed to execute"), -1) << stopped.failure.str();
    EXPECT_NE(stopped.failure.Find("not executable"), -1) << stopped.failure.str();
    EXPECT_EQ(stopped.cases.size(), 1u);
}

// Whether a case is a MIP: the model's own tables, then a case that gives a
// purchase or sale a branching priority.
TEST_F(StandardModelRunTest, MipUseFollowsTheCasesPriorities)
{
    Open();
    CQuorModelFile& model = *theApp.m_model;
    CCaseState& state = GetCaseState(theApp);
    state.m_arrAssembledCases.DeleteAll();
    EXPECT_EQ(DetermineMipUse(model, state, 0), 0);
    struct Row
    {
        int number;
        const char* column;
        double value;
        int mip;
    };
    const Row rows[] = {{901, "PRIORITY2", 5, 1}, {902, "PRIORITY", 0, 0}, {903, "PRICE", 5, 0}};
    for (const Row& r : rows)
    {
        auto* c = new CAssembledCase(r.number, r.number, model.m_strModelName, "priority");
        c->m_bFlagB = 1; // its modifications are the ones below
        CCaseTable* table = FindOrAddCaseTable(c->m_arrTables, "SELL", 1);
        table->m_arrValues.Add(new CCaseValue("SLPG", r.column, r.value, nullptr, 1));
        state.m_arrAssembledCases.Add(c);
        EXPECT_EQ(DetermineMipUse(model, state, r.number), r.mip) << r.number;
        EXPECT_EQ(theApp.m_bMipModel, r.mip);
    }
    state.m_arrAssembledCases.DeleteAll();
    theApp.m_bMipModel = 0;
}

// The workbooks' side of the check is kept between cases while the
// workbooks stay as they were; a workbook written during the run is read
// again.
TEST_F(StandardModelRunTest, MipUseFollowsAWorkbookWrittenDuringTheRun)
{
    const fs::path workbook = Folder() / "Refinery.xlsx";
    fs::last_write_time(workbook, fs::last_write_time(workbook) - std::chrono::hours(1));
    Open();
    CQuorModelFile& model = *theApp.m_model;
    CCaseState& state = GetCaseState(theApp);
    state.m_arrAssembledCases.DeleteAll();
    EXPECT_EQ(DetermineMipUse(model, state, 0), 0);
    EXPECT_EQ(DetermineMipUse(model, state, 0), 0) << "asked again of the same workbooks";
    {
        CXlsxEditor book; // SELL, its first free column
        ASSERT_TRUE(book.Open(CString(workbook.string().c_str())));
        ASSERT_TRUE(book.SetText(1, 0, 5, "PRIORITY"));
        ASSERT_TRUE(book.SetNumber(1, 1, 5, 3));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    // Dated back too: only the other stamp tells the new workbook apart.
    fs::last_write_time(workbook, fs::last_write_time(workbook) - std::chrono::hours(1));
    EXPECT_EQ(DetermineMipUse(model, state, 0), 1) << "the sale priority written after the first answer";
    theApp.m_bMipModel = 0;
}

// The data validation run: the validation summary, the matrix listing (the
// matrix made for it when the model was never generated) and the case
// documentor; a second validation replaces the listings.
TEST_F(StandardModelRunTest, DataValidationWritesSummaryListingAndCaseDocumentor)
{
    // Shows the input: CaseDocumentorOn
    Open();
    theApp.m_model->m_settings.m_CaseDocumentorOn.SetValue(1);
    for (int round = 0; round < 2; ++round)
    {
        CValidationReport report;
        ASSERT_TRUE(RunDataValidation(report)) << report.failure.str();
        EXPECT_FALSE(theApp.m_bRunFailed);
        ASSERT_EQ(report.written.size(), 3u);
        const std::string summary = Read("Validation.lst");
        EXPECT_NE(summary.find("VALIDATION SUMMARY   Model Refinery"), std::string::npos) << summary;
        EXPECT_NE(summary.find("errors 0"), std::string::npos) << summary;
        const std::string listing = Read("MatrixListingFileReport.lst");
        EXPECT_EQ(listing.find("MATRIX LISTING"), listing.rfind("MATRIX LISTING")) << "listed once";
        EXPECT_NE(listing.find("41 rows, 43 columns"), std::string::npos) << listing;
        EXPECT_NE(Read("CaseDocumentorReport.lst").find("Heavy crude"), std::string::npos);
    }
    EXPECT_NE(Read("ExecutionLog.lst").find("Run End :"), std::string::npos);
}

// The validation's settings choose what it writes and under which names:
// the summary, the matrix listing (its order, and the name of the listing of
// the matrix's own or its BCD copy's source) and the model documentor in its
// two forms.
TEST_F(StandardModelRunTest, DataValidationWritesWhatItsSettingsChoose)
{
    // Shows the input: HtmDocumentorOn, ValidationSummaryOn, ModelDocumentorOn, MatrixListingSource
    // Shows the input: MatrixListingSequence, MatrixListingFile, MatrixBCDListing, ModelDocumentorReport
    // Shows the input: LstDocumentorOn, Validation, CaseDocumentorReport
    Open();
    CModelSettingValues& s = theApp.m_model->m_settings;
    struct Choice
    {
        const char* what;
        std::function<void()> set;
        std::set<std::string> written;
    };
    const std::vector<Choice> choices = {
        {"defaults", [] {}, {"Validation.lst", "MatrixListingFileReport.lst"}},
        {"ValidationSummaryOn 0", [&] { s.m_ValidationSummaryOn.SetValue(0); }, {"MatrixListingFileReport.lst"}},
        {"MatrixListingFile",
         [&] { s.m_MatrixListingFile.SetValue("OwnListing"); },
         {"Validation.lst", "OwnListing.lst"}},
        {"MatrixListingSource 1",
         [&]
         {
             s.m_MatrixListingSource.SetValue(1);
             s.m_MatrixBCDListing.SetValue("OwnBcdListing");
         },
         {"Validation.lst", "OwnBcdListing.lst"}},
        {"MatrixListingSequence 1",
         [&] { s.m_MatrixListingSequence.SetValue(1); },
         {"Validation.lst", "MatrixListingFileReport.lst"}},
        {"ModelDocumentorOn 1",
         [&] { s.m_ModelDocumentorOn.SetValue(1); },
         {"Validation.lst", "MatrixListingFileReport.lst", "ModelDocumentorReport.htm"}},
        {"ModelDocumentorReport, HtmDocumentorOn 0",
         [&]
         {
             s.m_ModelDocumentorOn.SetValue(1);
             s.m_ModelDocumentorReport.SetValue("OwnDocumentor");
             s.m_HtmDocumentorOn.SetValue(0);
             s.m_LstDocumentorOn.SetValue(1);
         },
         {"Validation.lst", "MatrixListingFileReport.lst", "OwnDocumentor.lst"}},
        {"Validation",
         [&] { s.m_Validation.SetValue("OwnSummary"); },
         {"OwnSummary.lst", "MatrixListingFileReport.lst"}},
        {"CaseDocumentorReport",
         [&]
         {
             s.m_CaseDocumentorOn.SetValue(1);
             s.m_CaseDocumentorReport.SetValue("OwnCases");
         },
         {"Validation.lst", "MatrixListingFileReport.lst", "OwnCases.lst"}},
    };
    std::map<std::string, std::string> listings;
    for (const Choice& c : choices)
    {
        SCOPED_TRACE(c.what);
        s.m_ValidationSummaryOn.SetValue(1);
        s.m_MatrixListingOn.SetValue(1);
        s.m_CaseDocumentorOn.SetValue(0);
        s.m_Validation.SetValue("Validation");
        s.m_CaseDocumentorReport.SetValue("CaseDocumentorReport");
        s.m_MatrixListingFile.SetValue("MatrixListingFileReport");
        s.m_MatrixListingSource.SetValue(0);
        s.m_MatrixBCDListing.SetValue("MatrixBCDListing");
        s.m_MatrixListingSequence.SetValue(0);
        s.m_ModelDocumentorOn.SetValue(0);
        s.m_ModelDocumentorReport.SetValue("ModelDocumentorReport");
        s.m_HtmDocumentorOn.SetValue(1);
        s.m_LstDocumentorOn.SetValue(0);
        c.set();
        CValidationReport report;
        ASSERT_TRUE(RunDataValidation(report)) << report.failure.str();
        std::set<std::string> written;
        for (const CString& path : report.written)
        {
            const fs::path file = PathToUtf8(path);
            EXPECT_TRUE(fs::exists(file)) << file;
            written.insert(file.filename().string());
            if (file.extension() == ".lst" && file.stem() != "Validation" && file.stem() != "OwnSummary")
                listings[c.what] = ReadFile(file);
            fs::remove(file);
        }
        EXPECT_EQ(written, c.written);
    }
    // The listing in the matrix's own order lists the same rows in another order.
    const std::string& alphabetic = listings["defaults"];
    const std::string& natural = listings["MatrixListingSequence 1"];
    EXPECT_TRUE(alphabetic != natural) << "the same order with MatrixListingSequence 1";
    EXPECT_EQ(alphabetic.size(), natural.size());
}

// The case comparison writes the formats its settings choose (a call of the
// automation: CaseComparisonReportTextFmt, HTML when none is chosen) and
// opens, after the dialog, the reports whose open boxes were checked
// (CaseComparisonReportHtmlRptOpen, CaseComparisonReportXlsRptOpen,
// CaseComparisonReportTextRptOpen).
TEST_F(StandardModelRunTest, CaseComparisonWritesAndOpensTheReportsItsSettingsAsk)
{
    // Shows the input: CaseComparisonReportTextFmt, CaseComparisonReportHtmlRptOpen, CaseComparisonReportTextRptOpen
    // Shows the input: CaseComparisonReportXlsRptOpen
    // Shows the input: CaseComparisonCaseStack
    Open();
    CRunReport run;
    ASSERT_TRUE(Run(run, {1, 2})) << run.failure.str();
    CQuorModelFile& model = *theApp.m_model;
    CModelSettingValues& s = model.m_settings;
    const CString home = m_home.path().string().c_str();
    testsupport::CRecordingFileOpenings windows;
    SetFileOpeningWindows(&windows);
    const auto written = [&]
    {
        std::set<std::string> out;
        for (const char* file : {"Compared.htm", "Compared.txt", "Compared.xlsx"})
            if (fs::exists(Folder() / file))
            {
                out.insert(file);
                fs::remove(Folder() / file);
            }
        return out;
    };
    s.m_CaseComparison.SetValue("Compared");
    s.m_CaseComparisonReportHtmlFmt.SetValue(0);
    s.m_CaseComparisonReportXlsFmt.SetValue(0);
    s.m_CaseComparisonReportTextFmt.SetValue(1);
    EXPECT_EQ(RunCaseComparison(model, home, 1, 2), 1);
    EXPECT_EQ(written(), (std::set<std::string>{"Compared.txt"}));
    s.m_CaseComparisonReportTextFmt.SetValue(0);
    EXPECT_EQ(RunCaseComparison(model, home, 1, 2), 1);
    EXPECT_EQ(written(), (std::set<std::string>{"Compared.htm"}));
    EXPECT_TRUE(windows.opened.empty()) << "an automation call opens nothing";

    struct Opening
    {
        bool html, text, workbook;
        std::vector<std::string> opened;
    };
    for (const Opening& o :
         {Opening{true, false, false, {"report Compared.htm"}}, Opening{false, true, false, {"text Compared.txt"}},
          Opening{false, false, true, {"other Compared.xlsx"}}, Opening{false, false, false, {}}})
    {
        SCOPED_TRACE(std::to_string(o.html) + std::to_string(o.text) + std::to_string(o.workbook));
        SetCaseComparisonDialog(
            [&](CCaseComparisonRequest& r)
            {
                r.choices.html = r.choices.text = true;
                r.choices.workbook = o.workbook;
                r.choices.openHtml = o.html;
                r.choices.openText = o.text;
                r.choices.openWorkbook = o.workbook;
                r.choices.ApplyCaseRangeText("1-2");
                return r.confirm(r);
            });
        windows.opened.clear();
        EXPECT_EQ(RunCaseComparison(model, home), 1);
        EXPECT_EQ(s.m_CaseComparisonReportHtmlRptOpen.GetValue(), o.html ? 1 : 0);
        EXPECT_EQ(s.m_CaseComparisonReportTextRptOpen.GetValue(), o.text ? 1 : 0);
        EXPECT_EQ(s.m_CaseComparisonReportXlsRptOpen.GetValue(), o.workbook ? 1 : 0);
        std::set<std::string> wanted{"Compared.htm", "Compared.txt"};
        if (o.workbook)
            wanted.insert("Compared.xlsx");
        EXPECT_EQ(written(), wanted);
        EXPECT_EQ(windows.Names(), o.opened);
    }
    // CaseComparisonCaseStack is the cases the dialog offers; the planner's
    // choice is kept there.
    s.m_CaseComparisonCaseStack.SetValue("2");
    CString offered;
    SetCaseComparisonDialog(
        [&](CCaseComparisonRequest& r)
        {
            offered = r.choices.GetCaseRangeText();
            r.choices.ApplyCaseRangeText("1-2");
            return r.confirm(r);
        });
    EXPECT_EQ(RunCaseComparison(model, home), 1);
    EXPECT_EQ(offered, "000002");
    EXPECT_EQ(s.m_CaseComparisonCaseStack.GetValue(), "000001-000002");
    SetCaseComparisonDialog(nullptr);
    SetFileOpeningWindows(nullptr);
}

// A model with extended tags is validated under the codes of its long names
// and listed as HTML from the extended-tag copy of its matrix: rows and
// columns under the planner's long names.
TEST_F(StandardModelRunTest, ValidationListsAnExtendedTagModelAsHtml)
{
    const fs::path folder = m_home.path() / "RefineryLong";
    fs::copy(fs::path(QUOR_SOURCE_DIR) / "tests" / "data" / "extended-tags" / "Refinery", folder,
             fs::copy_options::recursive);
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(folder.string().c_str()), error)) << error.str();
    ASSERT_NE(theApp.m_model->m_settings.m_UseExtendedTagsOn.GetValue(), 0);
    CValidationChoices choices = ValidationChoicesFromSettings(theApp.m_model->m_settings);
    choices.summary = true;
    choices.caseDocumentor = false;
    choices.modelDocumentor = false;
    choices.matrixListing = true;
    choices.bcdSource = false;
    CValidationReport report;
    const BOOL validated = ValidateAndListModel(choices, report);
    if (!validated)
        if (auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog()))
            for (const RunLogLine& line : log->GetLines())
                ADD_FAILURE() << line.text.str();
    ASSERT_TRUE(validated) << report.failure.str();
    ASSERT_EQ(report.written.size(), 2u);
    {
        std::ifstream in(PathToUtf8(report.written[0]), std::ios::binary);
        std::ostringstream summary;
        summary << in.rdbuf();
        EXPECT_NE(summary.str().find("errors 0, warnings 0"), std::string::npos) << summary.str();
    }
    const std::string path = PathToUtf8(report.written[1]);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string html = text.str();
    EXPECT_NE(html.find("<p class=bl>Name: "), std::string::npos);
    EXPECT_NE(html.find("Type: FR"), std::string::npos) << "the objective row is listed";
    // Rows and their coefficients' columns under the long names.
    for (const char* name : {"VBAL:LIGHT NAPHTHA", "S:CRUDE UNIT:LIGHT SWEET CRUDE", "L:ALL CRUDES:MIX LIMIT",
                             "X:RVP:REGULAR GASOLINE", "BVBL:DIESEL"})
        EXPECT_NE(html.find(name), std::string::npos) << name;
    EXPECT_FALSE(std::regex_search(html, std::regex("VBAL[A-Z]{3}(<|&)"))) << "no balance row under its code";
    EXPECT_NE(html.find("<td class=lg>S:CAT CRACKER:DISTILLATE MODE</td><td class=lg>UP</td><td>12.00000</td>"),
              std::string::npos);
    // Names with blanks are read whole: the refinery's rows give no sign warning.
    EXPECT_EQ(html.find("has no"), std::string::npos);
    ASSERT_TRUE(testsupport::HasProgram("xmllint", "libxml2-utils"));
    EXPECT_EQ(std::system(("xmllint --html --noout '" + path + "'").c_str()), 0);
}

// The refinery with long names runs every case of its CASE table (written
// under the long names) to the optimum of the original, and leaves beside
// each case's matrix files their copies under the long names.
TEST_F(StandardModelRunTest, ExtendedTagModelRunsEveryCaseToTheOriginalsObjective)
{
    std::vector<ExpectedCase> expected;
    std::string error;
    ASSERT_TRUE(ReadExpectedCases(RefineryDataDir() + "/expected.txt", expected, error)) << error;
    const fs::path folder = m_home.path() / "RefineryLong";
    fs::copy(fs::path(QUOR_SOURCE_DIR) / "tests" / "data" / "extended-tags" / "Refinery", folder,
             fs::copy_options::recursive);
    CString openError;
    ASSERT_TRUE(OpenApplicationModel(CString(folder.string().c_str()), openError)) << openError.str();
    ASSERT_NE(theApp.m_model->m_settings.m_UseExtendedTagsOn.GetValue(), 0);
    theApp.m_model->m_settings.m_CreateMPSBCDOn.SetValue(1);
    // The matrix file and its copy as each case ended (the run puts the base
    // matrix back afterwards), and each case's dump and its copy.
    struct KeepMatrixFiles : IRunObserver
    {
        fs::path folder;
        std::vector<std::pair<std::string, std::string>> files; // source, copy
        static std::string Text(const fs::path& file) { return ReadAsTheRun(file); }
        void OnCaseEnd(const CRunCaseOutcome& c) override
        {
            char number[8];
            std::snprintf(number, sizeof number, "%03d", c.caseNumber);
            EXPECT_TRUE(fs::exists(folder / "ExtendedTagMpsProb.Mps"));
            EXPECT_TRUE(fs::exists(folder / (std::string("ExtendedTagMpsBcd") + number + ".Mps")));
            files.emplace_back(Text(folder / "MPSPROB.MPS"), Text(folder / "ExtendedTagMpsProb.Mps"));
            files.emplace_back(Text(folder / (std::string("MPSBCD") + number + ".MPS")),
                               Text(folder / (std::string("ExtendedTagMpsBcd") + number + ".Mps")));
            flowsheets.push_back(Text(folder / (std::string("Resul") + number + ".flo")));
        }
        std::vector<std::string> flowsheets;
    } keep;
    keep.folder = folder;
    CRunReport report;
    const BOOL ran = Run(report, {}, &keep);
    if (!ran)
        if (auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog()))
            for (const RunLogLine& line : log->GetLines())
                ADD_FAILURE() << line.text.str();
    ASSERT_TRUE(ran) << report.failure.str();
    ASSERT_EQ(report.cases.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE("case " + std::to_string(expected[i].number));
        EXPECT_EQ(report.cases[i].statusCode, RUNSTATUS_OPTIMAL);
        EXPECT_TRUE(Near(report.cases[i].objective, expected[i].objective))
            << report.cases[i].objective << " vs " << expected[i].objective;
    }

    // The extended-tag copies of the matrix and of each case's dump: the
    // source's lines with the names replaced, every value kept.
    auto lines = [](const std::string& text)
    {
        std::istringstream in(text);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    };
    // A line's value (its last field), or a ROWS line's type.
    auto valueOf = [](const std::string& line)
    {
        std::istringstream fields(line);
        std::vector<std::string> f{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
        if (f.empty())
            return std::string();
        char* end = nullptr;
        std::strtod(f.back().c_str(), &end);
        return *end == '\0' ? f.back() : f.front();
    };
    ASSERT_EQ(keep.files.size(), 2 * expected.size());
    for (std::size_t k = 0; k < keep.files.size(); ++k)
    {
        SCOPED_TRACE(k % 2 == 0 ? "matrix of case " + std::to_string(k / 2 + 1)
                                : "dump of case " + std::to_string(k / 2 + 1));
        const std::vector<std::string> a = lines(keep.files[k].first), b = lines(keep.files[k].second);
        ASSERT_EQ(a.size(), b.size());
        std::size_t renamed = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            if (a[i] == b[i])
                continue;
            ++renamed;
            EXPECT_EQ(valueOf(a[i]), valueOf(b[i])) << a[i] << " / " << b[i];
        }
        EXPECT_GT(renamed, a.size() / 2);
        for (const char* name : {"VBAL:LIGHT NAPHTHA", "S:CRUDE UNIT:LIGHT SWEET CRUDE", "CCAP:REFORMER CAPACITY",
                                 "N:RESEARCH OCTANE:PREMIUM GASOLINE", "PURC:HEAVY SOUR CRUDE"})
            EXPECT_NE(keep.files[k].second.find(name), std::string::npos) << name;
    }

    // Each case's flowsheet is in the extended-name form the window opens a
    // long-name model's files with: its links join the units and streams it
    // lists, under their long names.
    ASSERT_EQ(keep.flowsheets.size(), expected.size());
    for (std::size_t k = 0; k < keep.flowsheets.size(); ++k)
    {
        SCOPED_TRACE("flowsheet of case " + std::to_string(k + 1));
        formats::FlowsheetFileContents c;
        ASSERT_EQ(formats::ParseFlowsheetText(keep.flowsheets[k], formats::FlowsheetLayout::Extended, ' ', c.header, c),
                  formats::FlowsheetReadStatus::Ok);
        const formats::FlowsheetData d = formats::FlowsheetDataOf(c, formats::FlowsheetLayout::Extended);
        std::set<std::string> nodes, streams;
        for (const formats::FlowsheetNode& n : d.nodes)
            nodes.insert(n.tag);
        for (const auto* list : {&d.streams, &d.utilities})
            for (const formats::FlowsheetStream& s : *list)
                streams.insert(s.tag);
        for (const char* node : {"BUY", "SELL", "CRUDE UNIT", "CAT CRACKER", "REFORMER", "B:REGULAR GASOLINE"})
            EXPECT_TRUE(nodes.count(node)) << node;
        for (const char* stream : {"LIGHT SWEET CRUDE", "LIGHT NAPHTHA", "REGULAR GASOLINE"})
            EXPECT_TRUE(streams.count(stream)) << stream;
        ASSERT_GT(d.links.size(), 10u);
        for (const formats::FlowsheetLink& l : d.links)
            EXPECT_TRUE(nodes.count(l.from) && nodes.count(l.to) && streams.count(l.stream))
                << l.from << " " << l.to << " " << l.stream;
    }
}

// The scenario tool bridge: without the tool the cases are read as usual;
// with one, its cases and its workbooks are taken over, and the batch puts
// the database maintenance settings back however it ends.
TEST_F(StandardModelRunTest, ScenarioToolCasesAndItsWorkbooks)
{
    // Shows the input: RECEIVE, SHIP, DatabasePurgeOn, DatabaseDeleteOn, SetFile
    EXPECT_EQ(ScenarioEditionWord(1), CString("PQUOR"));
    EXPECT_EQ(ScenarioEditionWord(3), CString("XQUOR"));
    Open();
    CQuorModelFile& model = *theApp.m_model;
    CModelSettingValues& s = model.m_settings;
    const CString home = GetProgramOptions().HomeDirectory;
    const CString stack = s.m_CaseStack.GetValue();
    EXPECT_FALSE(GenerateScenarioCases(model, home)); // no SetFile
    s.m_SetFile.SetValue("Plan.set");
    EXPECT_FALSE(GenerateScenarioCases(model, home)); // no tool
    EXPECT_EQ(s.m_CaseStack.GetValue(), stack);

    struct Tool : IScenarioTool
    {
        fs::path folder;
        CString generated;
        BOOL SetConnectionString(const CString&) override { return TRUE; }
        BOOL SetEdition(const CString&) override { return TRUE; }
        BOOL OpenConfiguration(const CString&) override { return TRUE; }
        BOOL ShowTool() override { return TRUE; }
        BOOL GenerateCases(const CString& path) override
        {
            generated = path;
            std::ofstream(folder / "SET_BUY_ALTTAGS.xlsx") << "workbook";
            return TRUE;
        }
        BOOL EvaluateResults(const CString&, const CString&) override { return TRUE; }
    };
    const fs::path folder = Folder();
    CString generated;
    SetScenarioToolFactory(
        [&]() -> std::unique_ptr<IScenarioTool>
        {
            auto tool = std::make_unique<Tool>();
            tool->folder = folder;
            return tool;
        });
    GetScenarioToolRequest().buySellAltTagsSheet = "Alt";
    const int buySources = model.FindTable("BUY")->GetSourceCount();
    ASSERT_TRUE(GenerateScenarioCases(model, home));
    EXPECT_EQ(s.m_GenerateOn.GetValue(), 1);
    EXPECT_EQ(s.m_CaseStack.GetValue(), CString("001-999"));
    ASSERT_EQ(model.FindTable("BUY")->GetSourceCount(), buySources + 1);
    EXPECT_EQ(model.FindTable("BUY")->GetSourceBracketPart(buySources).CompareNoCase("Alt"), 0);
    RemoveSetCreatedTablesFromModelTree(model);
    EXPECT_EQ(model.FindTable("BUY")->GetSourceCount(), buySources);

    s.m_DatabaseDeleteOn.SetValue(1);
    s.m_DatabasePurgeOn.SetValue(1);
    theApp.m_bShowRunDialogs = true;
    bool sawBatch = false;
    EXPECT_FALSE(RunScenarioEvaluationCases(model, home,
                                            [&]() -> BOOL
                                            {
                                                sawBatch = theApp.m_bScenarioBatchRunning &&
                                                           !theApp.m_bShowRunDialogs &&
                                                           s.m_OnlyUniqueCasesInTablesOn.GetValue() == 1 &&
                                                           s.m_DatabaseDeleteOn.GetValue() == 0;
                                                throw std::runtime_error("the run failed");
                                            }));
    EXPECT_TRUE(sawBatch);
    EXPECT_FALSE(theApp.m_bScenarioBatchRunning);
    EXPECT_TRUE(theApp.m_bShowRunDialogs);
    EXPECT_EQ(s.m_DatabaseDeleteOn.GetValue(), 1);
    EXPECT_EQ(s.m_DatabasePurgeOn.GetValue(), 1);
    EXPECT_EQ(s.m_OnlyUniqueCasesInTablesOn.GetValue(), 0);
    EXPECT_EQ(model.FindTable("BUY")->GetSourceCount(), buySources);
    EXPECT_EQ(s.m_CaseStack.GetValue().Left(4), CString("1,2,"));

    // The planner in the tool: told connection, edition and configuration;
    // a run asked for takes the executable cases with the tool's workbook.
    struct ShownTool : Tool
    {
        std::vector<std::string>* calls = nullptr;
        BOOL answer = FALSE;
        BOOL SetEdition(const CString& word) override
        {
            calls->push_back("edition " + word.str());
            return TRUE;
        }
        BOOL OpenConfiguration(const CString& path) override
        {
            const std::string text = path.str(); // in the model folder
            calls->push_back("open " + text.substr(text.find_last_of("\\/") + 1));
            return TRUE;
        }
        BOOL ShowTool() override
        {
            calls->push_back("show");
            return answer;
        }
    };
    std::vector<std::string> calls;
    BOOL answer = FALSE;
    SetScenarioToolFactory(
        [&]() -> std::unique_ptr<IScenarioTool>
        {
            auto tool = std::make_unique<ShownTool>();
            tool->calls = &calls;
            tool->answer = answer;
            return tool;
        });
    s.m_CaseStack.SetValue("1");
    int runs = 0;
    const auto run = [&]() -> BOOL
    {
        ++runs;
        EXPECT_EQ(model.FindTable("BUY")->GetSourceCount(), buySources + 1); // the tool's workbook
        return TRUE;
    };
    EXPECT_FALSE(RunScenarioEvaluationTool(model, home, run)); // the planner asked for no run
    EXPECT_EQ(calls, (std::vector<std::string>{"edition QUOR", "open Plan.set", "show"}));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(s.m_CaseStack.GetValue(), CString("1"));
    answer = TRUE;
    EXPECT_TRUE(RunScenarioEvaluationTool(model, home, run));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(s.m_CaseStack.GetValue().Left(4), CString("1,2,"));
    EXPECT_EQ(model.FindTable("BUY")->GetSourceCount(), buySources);
    SetScenarioToolFactory(nullptr);
    ClearScenarioToolRequest();

    // A periodic model whose matrix the outside generator builds loses the
    // receipt and shipment workbooks as sources too, once it has RECEIVE and
    // SHIP (tables with a source).
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    const CString dir = model.GetModelDirectory();
    const CString ext = "." + model.GetWorkbookExtension();
    const int sellSources = model.FindTable("SELL")->GetSourceCount();
    model.FindTable("BUY")->AddSource(JoinPath(dir, "receive_buy" + ext), "Sheet1", dir, true, none);
    model.FindTable("SELL")->AddSource(JoinPath(dir, "SHIP_SELL" + ext), "Sheet1", dir, true, none);
    s.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    RemoveSetCreatedTablesFromModelTree(model);
    EXPECT_EQ(model.FindTable("BUY")->GetSourceCount(), buySources + 1); // not nonlinear: kept
    s.m_UseVenkMGOn.SetValue(1);
    RemoveSetCreatedTablesFromModelTree(model);
    EXPECT_EQ(model.FindTable("BUY")->GetSourceCount(), buySources + 1); // no RECEIVE table: kept
    for (const char* table : {"RECEIVE", "SHIP"})
    {
        model.AddTableIfMissing(table, 0);
        model.FindTable(table)->AddSource(JoinPath(dir, "Refinery.xlsx"), table, dir, true, none);
    }
    RemoveSetCreatedTablesFromModelTree(model);
    EXPECT_EQ(model.FindTable("BUY")->GetSourceCount(), buySources);
    EXPECT_EQ(model.FindTable("SELL")->GetSourceCount(), sellSources);
    s.m_ModelType.SetValue(MODELTYPE_STANDARD);
    s.m_UseVenkMGOn.SetValue(0);
}

// The primal/dual listing of every case, beside the summary listing.
TEST_F(StandardModelRunTest, TheRunBuildsItsWarningSuppressionsFromMsgsupAndReport)
{
    // Shows the input: MSGSUP, REPORT
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Refinery.xlsx").string().c_str())));
        const int msgsup = book.AddSheet("MSGSUP");
        const char* rows[][2] = {{"ROWNAMES", "TEXT"}, {" W1.20 ", "@Column@  of the table"}, {"W007", ""}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                if (*rows[r][c])
                {
                    ASSERT_TRUE(book.SetText(msgsup, r, c, rows[r][c]));
                }
        const int report = book.AddSheet("REPORT");
        const char* header[] = {"ROWNAMES", "TEXT", "DELETE", "SUP"};
        for (int c = 0; c < 4; ++c)
            ASSERT_TRUE(book.SetText(report, 0, c, header[c]));
        // W300 deleted, W301 in the second list, W3000 too long, X301 not a warning, W302 blank cells.
        ASSERT_TRUE(book.SetText(report, 1, 0, "W300"));
        ASSERT_TRUE(book.SetNumber(report, 1, 2, 1));
        ASSERT_TRUE(book.SetText(report, 2, 0, "W301"));
        ASSERT_TRUE(book.SetText(report, 2, 3, "x"));
        ASSERT_TRUE(book.SetText(report, 3, 0, "W3000"));
        ASSERT_TRUE(book.SetNumber(report, 3, 2, 1));
        ASSERT_TRUE(book.SetText(report, 4, 0, "X301"));
        ASSERT_TRUE(book.SetNumber(report, 4, 2, 1));
        ASSERT_TRUE(book.SetText(report, 5, 0, "W302"));
        ASSERT_TRUE(book.SetText(report, 5, 2, "  "));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    std::string qorx = Read("QuorModel.qorx");
    const std::string tables = "  <Tables>\n";
    const std::size_t at = qorx.find(tables);
    ASSERT_NE(at, std::string::npos);
    qorx.insert(at + tables.size(),
                "    <Table><Name>MSGSUP</Name><File>Refinery.xlsx[MSGSUP]</File><Enabled>1</Enabled>"
                "<TableType>9</TableType></Table>\n"
                "    <Table><Name>REPORT</Name><File>Refinery.xlsx[REPORT]</File><Enabled>1</Enabled>"
                "<TableType>9</TableType></Table>\n");
    std::ofstream(Folder() / "QuorModel.qorx", std::ios::binary | std::ios::trunc) << qorx;
    Open();
    CRunReport report;
    ASSERT_TRUE(Run(report, {1})) << report.failure.str();

    auto keys = [](const CAutoDestructArray<CPtrArray, CWarningMsg*>& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.GetSize(); ++i)
            out.push_back(list[i]->m_strKey.str() + "|" + list[i]->m_strText.str());
        return out;
    };
    EXPECT_EQ(keys(theApp.m_aSuppressedWarnings),
              (std::vector<std::string>{"Refinery:W007|", "Refinery:W120|Column  of the table", "Refinery:W300|"}));
    EXPECT_EQ(keys(theApp.m_aSuppressedWarnings2), (std::vector<std::string>{"Refinery:W301|"}));
    EXPECT_FALSE(IsWarningAllowed("Refinery", "W120", "Column  of the table X"));
    EXPECT_TRUE(IsWarningAllowed("Refinery", "W120", "Row"));
    EXPECT_FALSE(IsWarningAllowed("Refinery", "W301", "anything"));
    EXPECT_TRUE(IsWarningAllowed("Refinery", "W302", ""));
}

// The engine's messages of the run go into the results with each case.
TEST_F(StandardModelRunTest, TheEnginesMessagesAreStoredWithTheCase)
{
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Refinery.xlsx").string().c_str())));
        const int submods = book.FindSheet("SUBMODS");
        ASSERT_GE(submods, 0);
        // A reserved submodel name: the engine warns and skips the row.
        ASSERT_TRUE(book.SetText(submods, 4, 0, "Szzz"));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    Open();
    CRunReport report;
    ASSERT_TRUE(Run(report, {1})) << report.failure.str();
    // Each reading of SUBMODS (the generation, the case's tables) says it once.
    const std::string results = (Folder() / "Results.Mdb").string();
    EXPECT_EQ(resultstest::Sqlite(results, "SELECT DISTINCT m.CaseID, m.MessageID, m.MessageText, d.ModelName "
                                           "FROM PrErrorMessage m JOIN PrModel d ON d.ModelID = m.ModelID"),
              "1|" + MadeWarningCode("the submodel name Szzz is reserved; the row is skipped") +
                  "|the submodel name Szzz is reserved; the row is skipped|Refinery\n");
    EXPECT_EQ(resultstest::Sqlite(results, "SELECT count(*) = count(DISTINCT SequenceID), min(SequenceID) "
                                           "FROM PrErrorMessage"),
              "1|0\n");
}

TEST_F(StandardModelRunTest, PrimalDualListingIsWrittenWhenAskedFor)
{
    Open();
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_UseLstReportsOn.SetValue(1);
    s.m_PrimalDualReportOn.SetValue(1);
    s.m_PrimalDualReport.SetValue("PrimalDual");
    CRunReport report;
    ASSERT_TRUE(Run(report, {1, 2})) << report.failure.str();
    ASSERT_EQ(report.listings.size(), 2u);
    EXPECT_EQ(fs::path(report.listings[1].str()), Folder() / "PrimalDual.lst");
    EXPECT_GT(fs::file_size(Folder() / "PrimalDual.lst"), 0u);
    EXPECT_EQ(s.m_PrimalDualReportOn.GetValue(), 1); // the settings are as they were
}

// A workbook the run writes that is open in another program (its lock file is
// present) is found by its own naming rule, whatever the case of its name.
TEST_F(StandardModelRunTest, WorkbookLockChecksFollowTheNamesOfTheRun)
{
    Open();
    CModelSettingValues& s = theApp.m_model->m_settings;
    EnableMessageBoxes(TRUE);
    struct Row
    {
        const char* what;
        std::vector<std::string> open; // workbooks open elsewhere
        bool nonlinear;
        int guessWarnings; // warnings of the initial-guess check
        int imageWarnings;
        const char* workbookExtension = "Xls";
    };
    const Row rows[] = {
        {"nothing open", {}, false, 0, 0},
        {"a per-case guess", {"!PGUESS007.xls"}, false, 1, 0},
        {"a per-case and the fixed guess", {"!PGUESS007.xls", "!pguess.XLS"}, false, 2, 0},
        {"linear names in a nonlinear run", {"!PGUESS007.xls", "!PGUESS.xls"}, true, 0, 0},
        {"a nonlinear per-case guess", {"!PGUESS_AO000007.xls"}, true, 1, 0},
        {"a nonlinear guess in a linear run", {"!PGUESS_AO000007.xls", "!PGUESS_AO.xls"}, false, 0, 0},
        {"a nonlinear per-case guess of a keyed-table model", {"!PGUESS_AO000003.xlsx"}, true, 1, 0, "Xlsx"},
        {"the nonlinear guess of a keyed-table model", {"!PGUESS_AO.xlsx"}, true, 1, 0, "Xlsx"},
        {"a keyed-table model's nonlinear guess of another extension", {"!PGUESS_AO000003.xls"}, true, 0, 0, "Xlsx"},
        {"a case not in the run", {"!PGUESS005.xls", "QuorInputImage-005.xls"}, false, 0, 0},
        {"a per-case input image", {"QuorInputImage-003.xls", "QuorInputImage.xls"}, false, 0, 1},
        {"the input image", {"QuorInputImage.xls"}, false, 0, 1},
        {"a keyed-table input image", {"QuorInputImage.xlsx"}, false, 0, 0},
    };
    const CString extension = theApp.m_model->m_strWorkbookExt;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        for (const std::string& name : row.open)
        {
            std::ofstream(Folder() / name) << "workbook";
            std::ofstream(Folder() / (".~lock." + name + "#")) << "someone";
        }
        s.m_UseQlavOn.SetValue(row.nonlinear ? 1 : 0);
        s.m_SolveOn.SetValue(1);
        theApp.m_model->m_strWorkbookExt = row.workbookExtension;
        const std::size_t before = m_presenter.GetMessages().size();
        std::vector<CString> locked;
        theApp.SetIdle(FALSE);
        EXPECT_EQ(CheckPguessWorkbooksUnlocked(*theApp.m_model, {3, 7}, &locked) != FALSE, row.guessWarnings == 0);
        EXPECT_EQ(static_cast<int>(locked.size()), row.guessWarnings);
        EXPECT_EQ(CheckInputImageWorkbooksUnlocked(*theApp.m_model, {3, 7}, &locked) != FALSE, row.imageWarnings == 0);
        const int warnings = row.guessWarnings + row.imageWarnings;
        ASSERT_EQ(static_cast<int>(locked.size()), warnings);
        EXPECT_EQ(theApp.m_bIdle != FALSE, warnings > 0); // the idle flag stops the run
        ASSERT_EQ(m_presenter.GetMessages().size(), before + static_cast<std::size_t>(warnings));
        for (int i = 0; i < warnings; ++i)
        {
            const CString& text = m_presenter.GetMessages()[before + static_cast<std::size_t>(i)].text;
            EXPECT_EQ(text.str(), ("File sharing violation with " + locked[static_cast<std::size_t>(i)]).str())
                << m_presenter.GetMessages()[before + static_cast<std::size_t>(i)].caption.str();
            EXPECT_TRUE(fs::exists(PathToUtf8(locked[static_cast<std::size_t>(i)])));
        }
        for (const std::string& name : row.open)
        {
            fs::remove(Folder() / name);
            fs::remove(Folder() / (".~lock." + name + "#"));
        }
    }
    theApp.m_model->m_strWorkbookExt = extension;
    s.m_UseQlavOn.SetValue(0);
    // A file no other program holds is free; one that cannot be opened is not.
    std::ofstream(Folder() / "!PGUESS.xls") << "workbook";
    EXPECT_EQ(IsFileLocked(CString((Folder() / "!PGUESS.xls").string().c_str())), 0);
    EXPECT_EQ(IsFileLocked(CString((Folder() / "absent.xls").string().c_str())), 1);
}

// The run stops before generation with "Execution aborted" when one is open.
TEST_F(StandardModelRunTest, LockedWorkbookStopsTheRunBeforeAnythingIsWritten)
{
    std::ofstream(Folder() / "!PGUESS.xls") << "workbook";
    std::ofstream(Folder() / ".~lock.!PGUESS.xls#") << "someone";
    Open();
    EnableMessageBoxes(TRUE);
    const std::string modelFile = Read("QuorModel.qorx");
    CRunReport report;
    EXPECT_FALSE(Run(report));
    EXPECT_NE(report.failure.Find("Execution aborted: file sharing violation with"), -1) << report.failure.str();
    EXPECT_NE(report.failure.Find("!PGUESS.xls"), -1) << report.failure.str();
    EXPECT_TRUE(report.cases.empty());
    EXPECT_FALSE(fs::exists(Folder() / "MPSPROB.MPS"));
    EXPECT_EQ(Read("!PGUESS.xls"), "workbook");
    EXPECT_EQ(Read("QuorModel.qorx"), modelFile);
    EXPECT_NE(Read("ExecutionLog.lst").find("Execution aborted"), std::string::npos);
    bool informed = false;
    for (const MessageBoxRequest& m : m_presenter.GetMessages())
        informed = informed || m.text == "Execution aborted";
    EXPECT_TRUE(informed);
    // Closed in the other program, the model runs.
    fs::remove(Folder() / ".~lock.!PGUESS.xls#");
    ASSERT_TRUE(Run(report, {1})) << report.failure.str();
}

// The model's cases, read and assembled as a run reads them.
void ReadModelCases()
{
    CCaseState& state = GetCaseState(theApp);
    state.m_arrAssembledCases.DeleteAll();
    ASSERT_TRUE(ReadRawCases(state, *theApp.m_model, state.m_arrRawCases, state.m_arrLocalRawCases));
    AssembleCases(state, *theApp.m_model, state.m_arrRawCases, state.m_arrLocalRawCases, state.m_arrAssembledCases);
}

bool Contains(const CString& text, const char* part)
{
    return text.Find(part) >= 0;
}

// What the scenario tool reads: the tables by kind, as the case it selects
// changes them, the case list and the formula check.
TEST_F(StandardModelRunTest, ScenarioToolReadsTablesAsItsCaseChangesThem)
{
    // Shows the input: PROCLIM
    Open();
    ReadModelCases();
    CSetCallbackCmdTarget& target = GetSetCallbackTarget();
    CCaseState& state = GetCaseState(theApp);
    CString doc;
    target.GetData("BUY", 0, doc);
    EXPECT_EQ(doc.str(),
              "<Table Name=\"BUY\">\n<Columns>\n"
              "\t<Column Name=\"Tag\" Type=\"Text\"/>\n\t<Column Name=\"Text\" Type=\"Text\"/>\n"
              "\t<Column Name=\"Period\" Type=\"Text\"/>\n\t<Column Name=\"Cost\" Type=\"Currency\" />\n"
              "\t<Column Name=\"Min\" Type=\"Value\" />\n\t<Column Name=\"Max\" Type=\"Value\" />\n"
              "\t<Column Name=\"Disable\" Type=\"Bool\" />\n</Columns>\n<Rows>\n"
              "\t<Row Tag=\"LCR\" Text=\"Light sweet crude\" Period=\"*\" Cost=\"80\" Max=\"90\"/>\n"
              "\t<Row Tag=\"HCR\" Text=\"Heavy sour crude\" Period=\"*\" Cost=\"70\" Min=\"20\" Max=\"100\"/>\n"
              "</Rows>\n</Table>\n");
    // Case 2 prices the heavy crude at 76 and stays current afterwards.
    target.GetData("BUY", 2, doc);
    EXPECT_TRUE(Contains(doc, "Tag=\"HCR\" Text=\"Heavy sour crude\" Period=\"*\" Cost=\"76\"")) << doc.str();
    ASSERT_NE(state.m_pCurrentCase, nullptr);
    EXPECT_EQ(state.m_pCurrentCase->m_nCase, 2);
    // A case that does not exist leaves the document and the current case.
    doc = "as before";
    target.GetData("BUY", 42, doc);
    EXPECT_EQ(doc, CString("as before"));
    EXPECT_EQ(state.m_pCurrentCase->m_nCase, 2);
    target.GetData("BLNSPEC", 4, doc);
    EXPECT_TRUE(Contains(doc, "\t<Row Tag=\"DSL\" Quality=\"SUL\" Period=\"*\" Max=\"3000\"/>\n")) << doc.str();
    target.GetData("BLNSPEC", 0, doc);
    EXPECT_EQ(state.m_pCurrentCase, nullptr);
    EXPECT_TRUE(Contains(doc, "\t<Row Tag=\"DSL\" Quality=\"SUL\" Period=\"*\" Max=\"3500\"/>\n")) << doc.str();
    EXPECT_TRUE(Contains(doc, "\t<Row Tag=\"PGS\" Quality=\"RON\" Period=\"*\" Min=\"95\"/>\n")) << doc.str();

    const CString tagAndText =
        "<Columns>\n\t<Column Name=\"Tag\" Type=\"Text\"/>\n\t<Column Name=\"Text\" Type=\"Text\"/>\n";
    struct Case
    {
        const char* request;
        CString expected; // whole document, or a line it holds
        bool whole;
    };
    const Case cases[] = {
        {"PERIODS",
         "<Table Name=\"PERIODS\">\n" + tagAndText +
             "</Columns>\n<Rows>\n\t<Row Tag=\"*\" Text=\"Default\"/>\n</Rows>\n</Table>\n",
         true},
        {"CRUDES", "<Table Name=\"CRUDES\">\n" + tagAndText + "</Columns>\n<Rows/>\n</Table>\n", true},
        {"PROCLIM",
         "<Table Name=\"PROCLIM\">\n" + tagAndText +
             "\t<Column Name=\"Min\" Type=\"Value\"/>\n\t<Column Name=\"Max\" Type=\"Value\"/>\n"
             "\t<Column Name=\"Period\" Type=\"Text\"/>\n</Columns>\n<Rows/>\n</Table>\n",
         true},
        {"BLNPROP", "\t<Row Tag=\"RFL\" Text=\"Reformate, low severity\" Period=\"*\" Quality=\"RON\" Value=\"92\"/>\n",
         false},
        {"CAPS", "\t<Row Tag=\"CRFM\" Text=\"Reformer\" Period=\"*\" Max=\"18\"/>\n", false},
        {"Properties", "\t<Row Tag=\"LNA\" Quality=\"SPG\" Period=\"*\" Value=\"0.66\"/>\n", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.request);
        target.GetData(c.request, 0, doc);
        if (c.whole)
            EXPECT_EQ(doc.str(), c.expected.str());
        else
            EXPECT_TRUE(Contains(doc, c.expected)) << doc.str();
    }
    theApp.m_model->m_settings.m_SetFile.SetValue("Plan.set");
    target.GetData("FileName", 0, doc);
    EXPECT_EQ(PathToUtf8(doc), PathToUtf8(JoinPath(theApp.m_model->GetModelDirectory(), "Plan.set")));
    theApp.m_model->m_settings.m_SetFile.SetValue("");
    target.GetData("FileName", 0, doc);
    EXPECT_TRUE(doc.IsEmpty());

    FindAssembledCase(state.m_arrAssembledCases, 2, theApp.m_model->m_strModelName)->m_strName =
        "Heavy \"sour\" & <cheap>";
    target.GetCases(doc);
    EXPECT_TRUE(Contains(doc, "<Cases>\n\t<Case Number=\"1\" Description=\"Base\"/>\n")) << doc.str();
    EXPECT_TRUE(Contains(doc, "\t<Case Number=\"2\" Description=\"Heavy &quot;sour&quot; &amp; &lt;cheap>\"/>\n"))
        << doc.str();

    target.CheckFormula("OBJFN > 10", doc);
    EXPECT_EQ(doc, CString("The formula is valid."));
    target.CheckFormula("OBJFN > (", doc);
    EXPECT_TRUE(Contains(doc, "Error at position")) << doc.str();
    // BUY and SELL have no VOL column.
    EXPECT_TRUE(target.CollectVolumeTags());
    EXPECT_FALSE(target.HasVolumeTag("LCR"));
}

// A scenario tree as the tool sends it: nodes become cases over their chain
// of parents, the first over the model's base case.
const char* const kScenarioMessage = R"(<Scenario FileName="C:\Plans\Plan A.set" NeedMultipleExecutions="True">
  <Node NodeType="SelectionNode" ID="1" Description="Trial" ModelParent="2">
    <Changes>
      <Table Name="BUY"><Row Tag="LCR" Max="50"/><Row Tag="HCR" Min=""/><Row Tag="NOTE1" Text="a note"/></Table>
      <Table Value=""><Row Tag="LOST" Max="1"/></Table>
    </Changes>
  </Node>
  <Node ID="2" Description="Trial" Parent="1">
    <Changes>
      <Table Name="BUY"><Row Tag="HCR" Period="*" Min="10"/><Row Tag="LCR" Fix="5"/></Table>
      <Table Name="BLNSPEC"><Row Quality="SUL" Component="DSL" Period="2" Max="0.5"/></Table>
    </Changes>
    <ExecuteLogic Formula="OBJFN &gt; 10" FormulaTolerance="0.1"/>
  </Node>
  <Node NodeType="ParametricNode" ID="3" Description="Tighter" Parent="2" Execute="False">
    <Siblings><Sibling ID="2"/></Siblings>
    <Changes>
      <Table Name="CAPS"><Row Tag="CRFM" Max="20"/></Table>
      <Table Name="ALTTAGS"><Row Tag="LCR" Text="Light crude B"/></Table>
      <Table Name="BUY"><Row Tag="LCR" Text="Light crude B"/></Table>
    </Changes>
  </Node>
</Scenario>)";

TEST_F(StandardModelRunTest, ScenarioToolCasesReplaceTheRunsCasesOrAreTraced)
{
    Open();
    theApp.m_bUnattended = true;
    EnableMessageBoxes(TRUE);
    ReadModelCases();
    CSetCallbackCmdTarget& target = GetSetCallbackTarget();
    CCaseState& state = GetCaseState(theApp);
    const int modelCases = state.m_arrAssembledCases.GetSize();
    const CString model = theApp.m_model->m_strModelName;

    // A command the tool does not have changes nothing.
    target.SendData("run", kScenarioMessage);
    ASSERT_FALSE(m_presenter.GetMessages().empty());
    EXPECT_EQ(m_presenter.GetMessages().back().text, CString("Unrecognized command: run"));
    EXPECT_EQ(state.m_arrAssembledCases.GetSize(), modelCases);

    // Generate: a trace and workbooks; the run's cases stay.
    target.SendData("Generate", kScenarioMessage);
    EXPECT_EQ(state.m_arrAssembledCases.GetSize(), modelCases);
    const std::string trace = Read("RawSetCaseChanges.txt");
    for (const char* line :
         {"\r\nCase: 1 [Trial(LCR,HCR] Base Model Case: 2\r\n", "\r\nCase: 2 [Trial(HCR,LCR,XSUL2)] Modifies: 1\r\n",
          "\tRow: XSUL2\tCol: DSL\tValue: 0.5\r\n", "\r\n\r\nAssembled Cases\r\n",
          "\r\nCase: 3 [Tighter(CRFM MAX=20,LCR)]\r\nNodeType = ParametricNode Parent = 2 Modifies: 2\r\n"
          "Sibling = 2 \r\n",
          "\r\nBUY Table -- Assembled Cases\r\n\r\nCase Modifies "})
        EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace;
    for (const char* book : {"SET RAW CASES - Plan A.xlsx", "SET ASSEMBLED CASES - Plan A.xlsx", "SET_ALTTAGS.xlsx",
                             "SET_BUY_ALTTAGS.xlsx", "SET_SELL_ALTTAGS.xlsx", "SET - Plan A.xml"})
        EXPECT_TRUE(fs::exists(Folder() / book)) << book;

    // Run: the generated cases become the run's cases.
    fs::remove(Folder() / "SET RAW CASES - Plan A.xlsx");
    target.SendData("Run", kScenarioMessage);
    const CScenarioToolRequest& request = GetScenarioToolRequest();
    EXPECT_EQ(request.scenarioFile, CString("C:\\Plans\\Plan A.set"));
    EXPECT_TRUE(request.runAgain);
    EXPECT_TRUE(fs::exists(PathToUtf8(request.rawCaseWorkbook)));
    EXPECT_FALSE(request.altTagsSheet.IsEmpty());
    EXPECT_EQ(state.m_pCurrentCase, nullptr);
    ASSERT_EQ(state.m_arrAssembledCases.GetSize(), 3);
    const CAssembledCase& first = *FindAssembledCase(state.m_arrAssembledCases, 1, model);
    const CAssembledCase& second = *FindAssembledCase(state.m_arrAssembledCases, 2, model);
    const CAssembledCase& third = *FindAssembledCase(state.m_arrAssembledCases, 3, model);
    EXPECT_EQ(first.m_strName, CString("Trial(LCR,HCR")); // the first case is not closed
    auto value = [](const CAssembledCase& c, const char* table, const char* row, const char* column)
    {
        const CCaseTable* t = FindCaseTable(c.m_arrTables, table);
        const CCaseValue* v = t ? t->FindValue(row, column) : nullptr;
        return v ? v->m_dValue : -1.0;
    };
    EXPECT_EQ(value(first, "BUY", "HCR", "COST"), 76); // from the model's case 2
    EXPECT_EQ(value(first, "BUY", "HCR", "MIN"), kCaseNoValue);
    EXPECT_EQ(value(first, "BUY", "LCR", "MAX"), 50);
    EXPECT_EQ(second.m_nModifies, 1);
    EXPECT_EQ(second.m_nReserved1, 1);
    EXPECT_EQ(second.m_strText3, CString("OBJFN > 10"));
    EXPECT_EQ(second.m_strText2, CString("0.1"));
    EXPECT_EQ(value(second, "BUY", "HCR", "COST"), 76);
    EXPECT_EQ(value(second, "BUY", "HCR", "MIN"), 10);
    EXPECT_EQ(value(second, "BUY", "LCR", "MIN"), 5);
    EXPECT_EQ(value(second, "BUY", "LCR", "MAX"), 5);
    EXPECT_EQ(value(second, "BLNSPEC", "XSUL2", "DSL"), 0.5);
    EXPECT_EQ(third.m_strText1, CString("ParametricNode"));
    EXPECT_TRUE(third.m_bIgnore);
    EXPECT_EQ(third.m_nReserved1, 2);
    ASSERT_EQ(third.m_arrInts1.GetSize(), 2);
    EXPECT_EQ(third.m_arrInts1[0], 2);
    EXPECT_EQ(third.m_arrInts1[1], 1);
    EXPECT_EQ(value(third, "CAPS", "CRFM", "MAX"), 20);
    EXPECT_EQ(FindCaseTable(third.m_arrTables, "ALTTAGS"), nullptr); // alternative tags go to the workbooks
    EXPECT_EQ(FindCaseTable(third.m_arrTables, "BUY")->FindText("LCR")->m_strText, CString("Light crude B"));
    EXPECT_TRUE(first.m_bFlagB && second.m_bFlagB && third.m_bFlagB);
    for (int i = 0; i + 1 < state.m_arrAssembledCases.GetSize(); ++i)
        EXPECT_LT(state.m_arrAssembledCases[i]->m_nCase, state.m_arrAssembledCases[i + 1]->m_nCase);
    ClearScenarioToolRequest();
}

// More than 999 nodes give 999 cases.
TEST_F(StandardModelRunTest, ScenarioToolCasesStopAt999)
{
    Open();
    theApp.m_bUnattended = true;
    EnableMessageBoxes(TRUE);
    std::string xml = "<Scenario FileName=\"Big.set\">";
    for (int n = 1; n <= 1000; ++n)
        xml += "<Node ID=\"" + std::to_string(n) + "\" Description=\"N\" Parent=\"" + std::to_string(n - 1) + "\"/>";
    xml += "</Scenario>";
    GetSetCallbackTarget().SendData("Run", xml.c_str());
    const CCaseState& state = GetCaseState(theApp);
    ASSERT_EQ(state.m_arrAssembledCases.GetSize(), 999);
    EXPECT_EQ(state.m_arrAssembledCases[998]->m_nCase, 999);
    // Node 1 with Parent 0 reads as its own parent: the walk stops.
    EXPECT_EQ(state.m_arrAssembledCases[0]->m_nModifies, 1);
    EXPECT_EQ(state.m_arrAssembledCases[0]->m_arrInts1.GetSize(), 1);
    ClearScenarioToolRequest();
}

// A model with an outside-program server: each case gets its SI warnings
// listing. The servers run inside the recursion passes (the host's server
// pass), never a second time from the run loop.
TEST_F(StandardModelRunTest, EachCaseOfAModelWithServersGetsItsSiWarningsListing)
{
    const fs::path script = Folder() / "server.sh";
    std::ofstream(script) << "#!/bin/sh\necho \"$1|$2\" >> served.txt\n";
    fs::permissions(script, fs::perms::owner_all);
    Open();
    CQuorModelFile& model = *theApp.m_model;
    auto* server = new CServer("si.xls");
    server->m_strProgram = "server.sh";
    server->m_strParameters = "--fast mode";
    server->m_nServerType = 1;
    model.m_servers.Add(server);
    // The output files of the enabled servers are removed before each case:
    // a server that fails leaves no earlier results behind; a disabled
    // server's file, or one its name would place outside the folder, stays.
    auto* disabled = new CServer("off.xls");
    disabled->m_nEnabled = 0;
    model.m_servers.Add(disabled);
    auto* outside = new CServer("out.xls[../escape]");
    outside->m_nServerType = 1;
    outside->m_strProgram = "server.sh";
    model.m_servers.Add(outside);
    for (const char* file : {"si_Out.txt", "off_Out.txt"})
        std::ofstream(Folder() / file) << "old results";
    std::ofstream(Folder().parent_path() / "escape_Out.txt") << "not the model's";
    CRunReport report;
    ASSERT_TRUE(Run(report, {1})) << report.failure.str();
    const std::string listing = Read("QUOR-SI-Warnings001.lst");
    EXPECT_NE(listing.find(model.GetModelDirectory().GetString()), std::string::npos) << listing;
    EXPECT_FALSE(fs::exists(Folder() / "served.txt")); // the recursion converged in its first pass
    EXPECT_FALSE(fs::exists(Folder() / "si_Out.txt"));
    EXPECT_TRUE(fs::exists(Folder() / "off_Out.txt"));
    EXPECT_TRUE(fs::exists(Folder().parent_path() / "escape_Out.txt"));
}

// A nonlinear model is handed to the nonlinear runs, never solved as an LP
// in their place: until they are built they say they are not available and
// the run ends aborted, before the generation (with the equation-oriented
// generator) or after it.
TEST_F(StandardModelRunTest, ANonlinearModelIsHandedOffAndTheRunEndsWhereThatIsNotAvailable)
{
    Open();
    EnableMessageBoxes(TRUE);
    CModelSettingValues& s = theApp.m_model->m_settings;
    struct Row
    {
        int venk;
        const char* operation;
        bool generated;
    } rows[] = {{1, "the nonlinear run with the table load", false}, {0, "the nonlinear solve session", true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.operation);
        s.m_UseQlavOn.SetValue(1);
        s.m_UseVenkMGOn.SetValue(row.venk);
        fs::remove(Folder() / "MPSPROB.MPS");
        fs::remove(Folder() / "SOLUTION.FIL");
        const std::size_t before = m_presenter.GetMessages().size();
        CRunReport report;
        EXPECT_FALSE(Run(report, {1}));
        EXPECT_TRUE(report.cases.empty());
        EXPECT_EQ(fs::exists(Folder() / "MPSPROB.MPS"), row.generated);
        EXPECT_FALSE(fs::exists(Folder() / "SOLUTION.FIL"));
        const std::string log = Read("ExecutionLog.lst");
        EXPECT_NE(log.find(std::string("is not available on this platform; ") + row.operation), std::string::npos)
            << log;
        ASSERT_GT(m_presenter.GetMessages().size(), before);
        EXPECT_EQ(m_presenter.GetMessages().back().text.str(), "Execution aborted");
    }
    s.m_UseQlavOn.SetValue(0);
    s.m_UseVenkMGOn.SetValue(0);
}

} // namespace

namespace
{
// The solves of a run in order, each as its keyword ("" for a recursion
// pass), and a stop request at a chosen step.
struct SolveTrace : IRunObserver
{
    std::vector<std::string> keywords;
    std::vector<int> caseEnds;
    void OnSolve(const char* keyword, int) override { keywords.emplace_back(keyword); }
    void OnCaseEnd(const CRunCaseOutcome& c) override
    {
        caseEnds.push_back(c.caseNumber);
        keywords.emplace_back("|");
    }
    std::string Joined() const
    {
        std::string text;
        for (const std::string& k : keywords)
            text += (text.empty() ? "" : " ") + (k.empty() ? std::string("-") : k);
        return text;
    }
};
} // namespace

// Before each case the run puts the base case's files back; the matrix and
// its index stay the files they are while no case generated them again
// (cases 2 and 3 change a price and a capacity), and hold the base's bytes
// again after case 4 generated its own.
TEST_F(StandardModelRunTest, TheBaseMatrixIsCopiedBackOnlyAfterACaseGeneratedItsOwn)
{
    Open();
    struct MatrixFiles : IRunObserver
    {
        fs::path folder;
        struct Seen
        {
            std::uintmax_t matrixInode = 0, indexInode = 0;
            std::string matrix;
        };
        std::vector<Seen> seen;
        // The file the name stands for: its bytes in the run's memory while
        // it is held there, else its inode in the folder.
        static std::uintmax_t Identity(const fs::path& p)
        {
            if (const std::shared_ptr<const std::string> held = heldfiles::Read(p.string()))
                return reinterpret_cast<std::uintmax_t>(held.get());
            struct stat st
            {
            };
            return ::stat(p.c_str(), &st) == 0 ? static_cast<std::uintmax_t>(st.st_ino) : 0;
        }
        void OnCaseEnd(const CRunCaseOutcome&) override
        {
            const fs::path matrix = folder / "MPSPROB.MPS";
            std::string bytes;
            if (const std::shared_ptr<const std::string> held = heldfiles::Read(matrix.string()))
                bytes = *held;
            else
            {
                std::ifstream in(matrix, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), {});
            }
            seen.push_back({Identity(matrix), Identity(folder / "Vtworg.dat"), bytes});
        }
    } files;
    files.folder = Folder();
    CRunReport report;
    ASSERT_TRUE(Run(report, {1, 2, 3, 4, 5}, &files)) << report.failure.str();
    ASSERT_EQ(files.seen.size(), 5u);
    for (std::size_t k : {1u, 2u})
    {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(files.seen[k].matrixInode, files.seen[0].matrixInode);
        EXPECT_EQ(files.seen[k].indexInode, files.seen[0].indexInode);
    }
    EXPECT_NE(files.seen[3].matrixInode, files.seen[0].matrixInode);
    EXPECT_EQ(files.seen[4].matrix, files.seen[0].matrix);
    EXPECT_NE(files.seen[4].matrix.substr(80), files.seen[3].matrix.substr(80)); // past the generation stamps
}

// The closing WINDUP solve follows the ranging and TRANCOL report settings:
// none without them; the listings are written either way (every run sets
// the listing reports switch).
TEST_F(StandardModelRunTest, ListingsAndTheClosingSolveFollowTheirSettings)
{
    Open();
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_UseLstReportsOn.SetValue(0);
    {
        SolveTrace trace;
        CRunReport report;
        ASSERT_TRUE(Run(report, {1, 2}, &trace)) << report.failure.str();
        EXPECT_EQ(trace.Joined(), "LOAD - | - |");
    }
    s.m_UseLstReportsOn.SetValue(1);
    s.m_RangeReportOn.SetValue(1);
    {
        SolveTrace trace;
        CRunReport report;
        ASSERT_TRUE(Run(report, {1, 2}, &trace)) << report.failure.str();
        EXPECT_EQ(report.listings.size(), 1u);
        EXPECT_TRUE(fs::exists(Folder() / "SummarySolution.lst"));
        EXPECT_EQ(trace.Joined(), "LOAD - WINDUP | - WINDUP |");
    }
}

// Each case's closing solve leaves its TRANCOL listing and workbook, the
// older table QRTRNCOL and the rows of PrTrancolBasis and PrTrancolNonBasis:
// the same figures in each, the reduced costs first.
TEST_F(StandardModelRunTest, EachCaseLeavesItsTrancolReports)
{
    Open();
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_UseLstReportsOn.SetValue(1);
    s.m_LstTranColReportOn.SetValue(1);
    s.m_TranColReportOn.SetValue(1);
    s.m_TRNCLXLS.SetValue(1);
    s.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    CRunReport report;
    ASSERT_TRUE(Run(report, {1, 2})) << report.failure.str();
    for (const char* name : {"TRANCOL001.lst", "TRANCOL002.lst"})
    {
        SCOPED_TRACE(name);
        std::ifstream in(Folder() / name);
        ASSERT_TRUE(in.good());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("Solution TRANCOL Report"), std::string::npos);
        EXPECT_NE(text.find("\nDJ "), std::string::npos);
    }
    const bool xlsx = theApp.m_model->GetWorkbookExtension() == "Xlsx";
    EXPECT_TRUE(fs::exists(Folder() / (xlsx ? "TRANCOL001.xlsx" : "TRANCOL001.xls")));
    const std::string db = (Folder() / "Results.Mdb").string();
    // Every report row of a case in both tables, "DJ" first.
    EXPECT_EQ(resultstest::Sqlite(db, "SELECT BAS_VAR FROM QRTRNCOL WHERE [CASE] = 1 LIMIT 1"), "DJ\n");
    EXPECT_EQ(resultstest::Sqlite(db, "SELECT BasisName FROM PrTrancolBasis WHERE CaseID = 1 AND SequenceID = 0"),
              "DJ\n");
    EXPECT_EQ(resultstest::Sqlite(db, "SELECT COUNT(*) = (SELECT COUNT(*) FROM PrTrancolNonBasis) FROM QRTRNCOL"),
              "1\n");
    EXPECT_EQ(resultstest::Sqlite(db, "SELECT COUNT(*) FROM QRTRNCOL q JOIN PrTrancolNonBasis p ON p.CaseID = q.[CASE] "
                                      "AND p.NonBasisName = q.NONBAS_VAR JOIN PrTrancolBasis b ON b.CaseID = p.CaseID "
                                      "AND b.SequenceID = p.SequenceID AND b.BasisName = q.BAS_VAR "
                                      "WHERE abs(q.COEFF - p.Value) > 1e-9"),
              "0\n");
    EXPECT_NE(resultstest::Sqlite(db, "SELECT COUNT(DISTINCT [CASE]) FROM QRTRNCOL"), "0\n");
}

// The first case clears what the run makes again: the ".flx" flowsheets of
// the model folder and its sub-folders (not deeper), and the solution
// tracking tables of the results database.
TEST_F(StandardModelRunTest, TheFirstCaseRemovesOldFlowsheetsAndSolutionTrackingTables)
{
    // Shows the input: SolutionTrackingDatabaseTables, CreateResultFlowsheetsOn
    Open();
    CRunReport first;
    ASSERT_TRUE(Run(first, {1})) << first.failure.str();
    const std::string db = (Folder() / "Results.Mdb").string();
    ASSERT_EQ(resultstest::Sqlite(db, "CREATE TABLE PrStCaseInfo (CaseID INTEGER); CREATE TABLE PrStQuality "
                                      "(CaseID INTEGER); SELECT COUNT(*) FROM PrStCaseInfo"),
              "0\n");
    fs::create_directories(Folder() / "sheets" / "deeper");
    for (const char* name :
         {"old.flx", "OLD2.FLX", "kept.flo", "sheets/sub.flx", "sheets/sub.FLO", "sheets/deeper/deep.flx"})
        std::ofstream(Folder() / name) << "flowsheet\n";
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_CreateResultFlowsheetsOn.SetValue(1);
    s.m_SolutionTrackingDatabaseTables.SetValue(1);
    CRunReport second;
    ASSERT_TRUE(Run(second, {1})) << second.failure.str();
    const struct
    {
        const char* name;
        bool kept;
    } files[] = {{"old.flx", false},        {"OLD2.FLX", false},      {"kept.flo", true},
                 {"sheets/sub.flx", false}, {"sheets/sub.FLO", true}, {"sheets/deeper/deep.flx", true}};
    for (const auto& f : files)
        EXPECT_EQ(fs::exists(Folder() / f.name), f.kept) << f.name;
    EXPECT_EQ(
        resultstest::Sqlite(db, "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('PrStCaseInfo', 'PrStQuality')"),
        "0\n");
    EXPECT_EQ(resultstest::Sqlite(db, "SELECT COUNT(*) > 0 FROM PrCase"), "1\n");
}

// With the older output format each case leaves the engine's own QR*
// tables; read through the report queries that join them (R_QRBUY,
// R_QRSELL, R_QRQUALTY, R_QRUNITOP) they give the figures of the
// collector's tables of the same case.
TEST_F(StandardModelRunTest, TheEnginesOlderTablesAgreeWithTheCollectorsTables)
{
    {
        // A total row of the crude unit (P, a name of three letters, T and
        // the unit): half a unit a barrel of light crude and two of heavy.
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Submodels.xlsx").string().c_str())));
        const int scdu = book.FindSheet("SCDU");
        ASSERT_GE(scdu, 0);
        ASSERT_TRUE(book.SetText(scdu, 15, 0, "PXYZTCD"));
        ASSERT_TRUE(book.SetText(scdu, 15, 1, "Crude units"));
        ASSERT_TRUE(book.SetNumber(scdu, 15, 2, 0.5));
        ASSERT_TRUE(book.SetNumber(scdu, 15, 3, 2));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    Open();
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    s.m_CreateQRPERIOD.SetValue(1);
    CRunReport report;
    ASSERT_TRUE(Run(report, {1, 2})) << report.failure.str();
    const std::string db = (Folder() / "Results.Mdb").string();
    struct Check
    {
        const char* what;
        const char* query;    // the rows of the R_ query
        const char* agreeing; // those that agree with the collector's
    };
    const Check checks[] = {
        {"purchases", "SELECT COUNT(*) FROM R_QRBUY",
         "SELECT COUNT(*) FROM R_QRBUY q JOIN RW_Purchases p ON p.CaseID = q.[CASE] AND p.StreamTag = q.STRMID "
         "WHERE abs(q.ACTIVITY - p.VolActivity) < 1e-6 AND abs(q.COST - p.VolCost) < 1e-6 AND "
         "abs(q.MARVALUE - p.VolMarginalValue) < 1e-6 AND abs(q.MIN - p.VolMin) < 1e-6 AND "
         "abs(q.MAX - p.VolMax) < 1e-6"},
        {"sales", "SELECT COUNT(*) FROM R_QRSELL",
         "SELECT COUNT(*) FROM R_QRSELL q JOIN RW_Sales p ON p.CaseID = q.[CASE] AND p.StreamTag = q.STRMID "
         "WHERE abs(q.ACTIVITY - p.VolActivity) < 1e-6 AND abs(q.PRICE - p.VolPrice) < 1e-6"},
        // The blends' lines (their components' lines have no specification).
        {"blend qualities", "SELECT COUNT(*) FROM R_QRQUALTY WHERE MINSPEC IS NOT NULL OR MAXSPEC IS NOT NULL",
         "SELECT COUNT(*) FROM R_QRQUALTY q JOIN RW_BlendQualities b ON b.CaseID = q.[CASE] AND "
         "b.BlendTag = q.STRMID AND b.QualityTag = q.QUALID WHERE abs(q.VALUE - b.Value) < 1e-6 AND "
         "abs(q.MARVALUE - b.MarginalValue) < 1e-6"},
        {"unit operations", "SELECT COUNT(*) FROM R_QRUNITOP WHERE TYPE = 'M'",
         "SELECT COUNT(*) FROM R_QRUNITOP q JOIN PrUnit u ON u.CaseID = q.[CASE] AND u.Tag = q.UNITID "
         "JOIN PrStream s ON s.CaseID = q.[CASE] AND s.Tag = q.TAG JOIN PrUnitOperationMaterial m ON "
         "m.CaseID = q.[CASE] AND m.UnitID = u.UnitID AND m.StreamID = s.StreamID "
         "WHERE abs(q.RATE - m.Activity * (CASE WHEN m.FeedFlag = 1 THEN 1 ELSE -1 END)) < 1e-6"},
        {"capacities", "SELECT COUNT(*) FROM QRCAPS",
         "SELECT COUNT(*) FROM QRCAPS q JOIN PrCapacity c ON c.CaseID = q.[CASE] AND c.Tag = q.CAPID "
         "JOIN PrCapacityLimit l ON l.CaseID = c.CaseID AND l.ModelID = c.ModelID AND l.CapacityID = c.CapacityID "
         "WHERE abs(q.ACTIVITY - l.Activity) < 1e-6 AND abs(q.MARVALUE - l.MarginalValue) < 1e-6"},
        {"utility purchases", "SELECT COUNT(*) FROM QRUTLBUY",
         "SELECT COUNT(*) FROM QRUTLBUY q JOIN PrUtility u ON u.CaseID = q.[CASE] AND u.Tag = q.UTILID "
         "JOIN PrUtilityPurchase p ON p.CaseID = u.CaseID AND p.UtilityID = u.UtilityID "
         "WHERE abs(q.ACTIVITY - p.Activity) < 1e-6 AND abs(q.COST - p.Cost) < 1e-6 AND "
         "abs(q.MARVALUE - p.MarginalValue) < 1e-6"},
        {"utilities", "SELECT COUNT(*) FROM QRUTILID",
         "SELECT COUNT(*) FROM QRUTILID q JOIN PrUtility u ON u.CaseID = q.[CASE] AND u.Tag = q.UTILID "
         "WHERE substr(q.[DESC], 1, 20) = u.Description"},
        {"specified qualities", "SELECT COUNT(*) FROM QRQUALID",
         "SELECT COUNT(*) FROM QRQUALID q JOIN PrQuality p ON p.CaseID = q.[CASE] AND p.Tag = q.QUALID "
         "WHERE q.QUALID IN (SELECT QUALID FROM QRQUALTY r WHERE r.[CASE] = q.[CASE])"},
        // A total row's value in thousands, as the results give it.
        {"report rows", "SELECT COUNT(*) FROM QRPROWS",
         "SELECT COUNT(*) FROM QRPROWS q JOIN PrUnit u ON u.CaseID = q.[CASE] AND u.Tag = q.SUBMODEL "
         "JOIN PrPRow p ON p.CaseID = u.CaseID AND p.ModelID = u.ModelID AND p.UnitID = u.UnitID AND "
         "p.Tag = q.PROW WHERE abs(1000 * q.VALUE - p.Activity) < 1e-6 * max(1, abs(p.Activity))"},
        // The engine's categories against the collector's: sales (8),
        // purchases (7), utility sales (10) and purchases (9), the units'
        // operating costs (14); the objective is the case's (which the
        // results hold in single precision).
        {"economic summary", "SELECT COUNT(*) FROM QRECOSUM WHERE CATEGORY <> 6",
         "SELECT COUNT(*) FROM QRECOSUM q WHERE abs(q.ACTIVITY - (CASE q.CATEGORY WHEN 15 THEN (SELECT "
         "ObjectiveFunction FROM PrCase c WHERE c.CaseID = q.[CASE]) ELSE (SELECT sum(e.Activity) FROM "
         "PrEconomicSummary e WHERE e.CaseID = q.[CASE] AND e.EconomicSummaryTypeID = (CASE q.CATEGORY WHEN 1 "
         "THEN 8 WHEN 2 THEN 7 WHEN 3 THEN 10 WHEN 4 THEN 9 WHEN 5 THEN 14 END)) END)) < 1e-6 * max(1, "
         "abs(q.ACTIVITY))"},
    };
    for (const Check& c : checks)
    {
        SCOPED_TRACE(c.what);
        const std::string rows = resultstest::Sqlite(db, c.query);
        EXPECT_NE(rows, "0\n");
        EXPECT_EQ(resultstest::Sqlite(db, c.agreeing), rows);
    }
    // The streams' units as the model names them.
    EXPECT_EQ(resultstest::Sqlite(db, "SELECT COUNT(*) FROM QRSTRMID q JOIN RW_MaterialBalance b ON b.CaseID = "
                                      "q.[CASE] AND b.StreamTag = q.STRMID WHERE q.UOM <> b.UOMDescription"),
              "0\n");
    // Both cases; each stream's balance row taken apart adds up.
    EXPECT_EQ(resultstest::Sqlite(db, "SELECT DISTINCT [CASE] FROM QRSDSUM ORDER BY 1"), "1\n2\n");
    EXPECT_EQ(resultstest::Sqlite(db, "SELECT COUNT(*) FROM QRSDSUM WHERE "
                                      "abs(PURCHASE + SUBMOD + BLENDING + SALE - BALANCE) > 1e-6"),
              "0\n");
}

// A model with an integer sale is solved as a MIP: the base problem is
// loaded as one, the recursion passes solve the relaxation, the integer
// phase solves the MIP once and the passes go on with the integers fixed.
TEST_F(StandardModelRunTest, AModelWithIntegersRunsItsIntegerPhase)
{
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Refinery.xlsx").string().c_str())));
        const int sell = book.FindSheet("SELL");
        ASSERT_GE(sell, 0);
        ASSERT_TRUE(book.SetText(sell, 0, 5, "PRIORITY"));
        ASSERT_TRUE(book.SetNumber(sell, 1, 5, 1));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    Open();
    SolveTrace trace;
    CRunReport report;
    ASSERT_TRUE(Run(report, {1}, &trace)) << report.failure.str();
    EXPECT_EQ(trace.Joined(), "MIPLOAD MIPMODEL MIPSOLVE MIPMODEL |");
}

// Every case after the first starts from the solved base problem: its
// working files are the saved copies again when the engine takes the case.
TEST_F(StandardModelRunTest, ALaterCaseStartsFromTheBaseSolution)
{
    struct AtCaseStep : IRunObserver
    {
        std::function<std::string(const std::string&)> read;
        int ended = 0;
        std::vector<std::string> differences;
        void OnCaseEnd(const CRunCaseOutcome&) override
        {
            // The first case's own solution is not the base one it started from.
            if (ended++ == 0)
                firstDiffers = read("SOLUTION.FIL") != read("solution.tmp");
        }
        void OnStep(const char* step) override
        {
            if (ended != 1 || std::string(step) != "case" || !differences.empty() || checked)
                return;
            checked = true;
            for (const auto& [working, saved] : {std::pair{"SOLUTION.FIL", "solution.tmp"},
                                                 {"MPSPROB.MPS", "mpsprob.tps"},
                                                 {"tables.fil", "tables.sfl"},
                                                 {"tables.map", "tables.smp"}})
                if (read(working) != read(saved))
                    differences.push_back(working);
        }
        bool checked = false;
        bool firstDiffers = false;
    } probe;
    probe.read = [this](const std::string& name) { return ReadAsTheRun(Folder() / name); };
    Open();
    CRunReport report;
    ASSERT_TRUE(Run(report, {1, 2}, &probe)) << report.failure.str();
    EXPECT_TRUE(probe.firstDiffers);
    EXPECT_TRUE(probe.checked);
    EXPECT_TRUE(probe.differences.empty()) << probe.differences.front();
}

// PRESVMOD keeps each case's matrix and each recursion pass's MODIFY.DAT
// under their numbered names.
TEST_F(StandardModelRunTest, PresvmodKeepsTheCaseMatrixAndEachPassModifyFile)
{
    Open();
    theApp.m_model->m_settings.m_PRESVMOD.SetValue(1);
    CRunReport report;
    ASSERT_TRUE(Run(report, {2, 3})) << report.failure.str();
    EXPECT_TRUE(fs::exists(Folder() / "MpsProb002.Mps"));
    EXPECT_TRUE(fs::exists(Folder() / "MpsProb003.Mps"));
    EXPECT_EQ(Read("MpsProb003.Mps"), Read("MPSPROB.MPS"));
    for (const auto& entry : fs::directory_iterator(Folder()))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("modify", 0) == 0 && name != "modify.dat" && name != "modify00.dat")
        {
            EXPECT_TRUE(std::regex_match(name, std::regex("modify00[23]0[0-9][0-9]\\.dat"))) << name;
        }
    }
}

// A run that does not solve finishes the solution the model folder holds:
// the Reports command's run lists it again; without a solution it says so.
TEST_F(StandardModelRunTest, ARunWithoutSolvingReportsTheFoldersSolution)
{
    Open();
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_UseLstReportsOn.SetValue(1);
    CRunReport report;
    {
        SCOPED_TRACE("no solution yet");
        s.m_GenerateOn.SetValue(0);
        s.m_SolveOn.SetValue(0);
        EXPECT_FALSE(Run(report, {1}));
        EXPECT_NE(report.failure.Find("holds no solution"), -1) << report.failure.str();
        s.m_GenerateOn.SetValue(1);
        s.m_SolveOn.SetValue(1);
    }
    // The solution of case 3 is the one the folder holds for the reports.
    struct KeepSolution : IRunObserver
    {
        std::function<void()> keep;
        void OnCaseEnd(const CRunCaseOutcome&) override { keep(); }
    } solved;
    solved.keep = [this]()
    {
        std::ofstream(Folder() / "case3.fil", std::ios::binary | std::ios::trunc)
            << ReadAsTheRun(Folder() / "SOLUTION.FIL");
    };
    ASSERT_TRUE(Run(report, {3}, &solved)) << report.failure.str();
    const double objective = report.cases.back().objective;
    fs::copy_file(Folder() / "case3.fil", Folder() / "SOLUTION.FIL", fs::copy_options::overwrite_existing);
    fs::remove(Folder() / "SummarySolution.lst");
    s.m_GenerateOn.SetValue(0);
    s.m_SolveOn.SetValue(0);
    SolveTrace trace;
    ASSERT_TRUE(Run(report, {3}, &trace)) << report.failure.str();
    EXPECT_TRUE(trace.keywords == std::vector<std::string>{"|"}) << trace.Joined();
    ASSERT_EQ(report.cases.size(), 1u);
    EXPECT_TRUE(report.cases[0].fromSolutionFile);
    EXPECT_EQ(report.cases[0].caseNumber, 0);
    EXPECT_EQ(report.cases[0].statusCode, RUNSTATUS_OPTIMAL);
    EXPECT_NEAR(report.cases[0].objective, objective, 1e-3 * std::max(1.0, std::fabs(objective)));
    EXPECT_TRUE(fs::exists(Folder() / "SummarySolution.lst"));
}

// A stopped run shows the case it stopped in as stopped by the user.
TEST_F(StandardModelRunTest, TheStoppedCaseIsShownAsStopped)
{
    struct StopInSecondCase : IRunObserver
    {
        int cases = 0;
        void OnCaseEnd(const CRunCaseOutcome&) override { ++cases; }
        void OnStep(const char* step) override
        {
            if (cases == 1 && std::string(step) == "recurse")
                theApp.RequestStop();
        }
    } stop;
    Open();
    CRunReport report;
    EXPECT_FALSE(Run(report, {1, 2}, &stop));
    auto* display = dynamic_cast<CHeadlessStatusDisplay*>(&Services::Get().status());
    ASSERT_NE(display, nullptr);
    CaseProgressState first, second;
    ASSERT_TRUE(display->GetCaseProgress(1, first));
    ASSERT_TRUE(display->GetCaseProgress(2, second));
    EXPECT_EQ(first.statusCode, RUNSTATUS_OPTIMAL);
    EXPECT_EQ(second.statusCode, RUNSTATUS_USER_STOP);
}

// ILAST of the option file: 4 with a case stack, else 0; 1 when an optimal
// basis is kept after the last pass (LASTPASS), which the nonlinear solve
// never does. The masks take the TEXT of REPORT's rows TCMASK, TCMASK1 ..
// TCMASK9 and TRMASK ... TRMASK9, each with one blank.
TEST_F(StandardModelRunTest, ConfigLpsIlastAndTheMaskRowsOfReport)
{
    std::vector<std::vector<std::string>> report = {{"ROWNAMES", "TEXT"}};
    for (int i = 0; i <= 9; ++i)
        report.push_back({i == 0 ? "TCMASK" : "TCMASK" + std::to_string(i), "C" + std::to_string(i) + "****"});
    report.push_back({"TRMASK9", "R9****"});
    AddTable("REPORT", report);
    Open();
    CModelSettingValues& s = theApp.m_model->m_settings;
    struct Case
    {
        const char* caseStack;
        int basisOut;
        int lastPass;
        int qlav;
        int ilast;
    };
    const Case cases[] = {
        {"", 0, 1, 0, 0}, {"001-999", 0, 1, 0, 4}, {"", 3, 1, 0, 1}, {"001-999", 3, 0, 0, 4}, {"001-999", 3, 1, 1, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.caseStack) + " basis " + std::to_string(c.basisOut) + " lastpass " +
                     std::to_string(c.lastPass) + " qlav " + std::to_string(c.qlav));
        s.m_CaseStack.SetValue(c.caseStack);
        s.m_BasisOut.SetValue(c.basisOut);
        s.m_LASTPASS.SetValue(c.lastPass);
        s.m_UseQlavOn.SetValue(c.qlav);
        bool windup = true;
        const std::string text = BuildConfigLpsText(*theApp.m_model, windup).str();
        EXPECT_NE(text.find("\r\nILAST = " + std::to_string(c.ilast) + "\r\n"), std::string::npos) << text;
        EXPECT_FALSE(windup);
        EXPECT_NE(text.find("CMASK = C0**** C1**** C2**** C3**** C4**** C5**** C6**** C7**** C8**** C9**** \r\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("RMASK = R9**** \r\n"), std::string::npos) << text;
    }
}

// LASTPASS has the solver keep the optimal basis after each pass: with
// BasisOut and no case stack, basis.003 is saved (and the run log says so)
// only with LASTPASS on.
TEST_F(StandardModelRunTest, LastpassKeepsTheOptimalBasisOfEachPass)
{
    // Shows the input: LASTPASS
    for (const int lastPass : {0, 1})
    {
        SCOPED_TRACE(lastPass);
        fs::remove(Folder() / "basis.003");
        Open();
        CModelSettingValues& s = theApp.m_model->m_settings;
        s.m_CaseStack.SetValue("");
        s.m_BasisOut.SetValue(3);
        s.m_LASTPASS.SetValue(lastPass);
        CRunReport report;
        ASSERT_TRUE(Run(report)) << report.failure.str();
        EXPECT_EQ(fs::exists(Folder() / "basis.003"), lastPass == 1);
        const std::string log = Read("ExecutionLog.lst");
        EXPECT_EQ(log.find("basis.003 saved") != std::string::npos, lastPass == 1) << log;
        // The log names the file by a path the planner can open here.
        EXPECT_EQ(log.find("\\basis.003"), std::string::npos) << log;
    }
}

// A case's results are written while the next case runs: a write that fails
// fails its own case and the run's exit status, the run stops, and the
// results file holds every case whose write succeeded and nothing of the
// failed one.
TEST_F(StandardModelRunTest, AFailedResultsWriteFailsItsCaseAndStopsTheRun)
{
    // Shows the input: CreateAccessDbAlso
    // A results store beside the file that refuses case 3.
    class RefusingStore : public IDbSqlSvrStore
    {
    public:
        BOOL Connect(const CString&, int nCase, CString&) override
        {
            m_nCase = nCase;
            return TRUE;
        }
        BOOL Flush(CString& strWhy) override
        {
            if (m_nCase != 3)
                return TRUE;
            strWhy = "the store refused case 3";
            return FALSE;
        }
        int m_nCase = 0;
    };
    SetSqlServerStore(std::make_unique<RefusingStore>());
    struct RestoreStore
    {
        ~RestoreStore() { InstallSqlServerStore(); }
    } restore;
    Open();
    GetProgramOptions().CreateLogDatabase = 1;
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_DatabaseOutputFormat.SetValue("SQL Server");
    s.m_CreateAccessDbAlso.SetValue(1);
    CRunReport report;
    Run(report);
    EXPECT_EQ(report.resultsFailureCase, 3);
    EXPECT_NE(report.resultsFailure.Find("the store refused case 3"), -1) << report.resultsFailure.str();
    ASSERT_GE(report.cases.size(), 3u);
    EXPECT_LT(report.cases.size(), 6u) << "the run stops after a failed write";
    EXPECT_TRUE(report.cases[2].resultsNotStored);
    EXPECT_FALSE(report.cases[1].resultsNotStored);
    const std::string results = (Folder() / "Results.Mdb").string();
    std::string stored = "1\n2\n";
    for (std::size_t i = 3; i < report.cases.size(); ++i)
        stored += std::to_string(report.cases[i].caseNumber) + "\n";
    EXPECT_EQ(resultstest::Sqlite(results, "SELECT CaseID FROM PrCase ORDER BY CaseID"), stored);
    EXPECT_EQ(resultstest::Sqlite(results, "PRAGMA integrity_check"), "ok\n");
    // The run log names the case the run stops after: the last one solved.
    std::ifstream in(report.runLogPath.str());
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string after = report.cases.size() == 3u
                                  ? std::string("The run stops after this case.")
                                  : "The run stops after case " + std::to_string(report.cases.back().caseNumber) +
                                        ", which was solved meanwhile.";
    EXPECT_NE(log.find("Case 3: its results were not stored"), std::string::npos) << log;
    EXPECT_NE(log.find(after), std::string::npos) << log;
    // The run log records every case that ran, the one whose write failed too.
    std::string ran;
    for (const CRunCaseOutcome& c : report.cases)
        ran += std::to_string(c.caseNumber) + "\n";
    EXPECT_EQ(
        resultstest::Sqlite((m_home.path() / "QRLOG11.Mdb").string(), "SELECT \"Case\" FROM PrLog ORDER BY rowid"),
        ran);
}
