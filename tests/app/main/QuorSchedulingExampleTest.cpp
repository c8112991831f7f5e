// The scheduling example run as a user runs it: every case is planned, its
// schedule built pass after pass and stored in the schedule tables, which
// tests/data/scheduling/check_example.py holds against the plan the same run
// stored and against the case's flow file. The same model without its
// schedule structure (the periodic twin) plans the same first plan. Its
// nonlinear copy alternates the nonlinear solves with the schedule passes.
#include "platform/workbook/XlsxEditor.h"
#include "tests/app/main/QuorProgram.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The objective `quor run` printed for the first pass of case 1.
double FirstPlanObjective(const std::string& output)
{
    const char* head = "case   1  pass  1 (LP)  objective";
    const std::size_t at = output.find(head);
    return at == std::string::npos ? std::nan("") : std::strtod(output.c_str() + at + std::strlen(head), nullptr);
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Adds the settings (name, value) to the model file of the model folder.
void AddSettings(const fs::path& model, const std::vector<std::pair<std::string, std::string>>& settings)
{
    std::string text = ReadText(model / "QuorModel.qorx");
    std::string added;
    for (const auto& [name, value] : settings)
        added += "    <Setting>\n      <Name>" + name + "</Name>\n      <Value>" + value + "</Value>\n    </Setting>\n";
    const std::size_t at = text.find("  </Settings>");
    ASSERT_NE(at, std::string::npos);
    text.insert(at, added);
    std::ofstream(model / "QuorModel.qorx", std::ios::binary | std::ios::trunc) << text;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// Each case's objective as `quor run` printed it (the last LP's or the
// nonlinear solve's).
std::vector<double> CaseObjectives(const std::string& output)
{
    std::vector<double> out;
    const std::string word = "Optimal      ", objective = "objective";
    for (std::size_t at = output.find(word); at != std::string::npos; at = output.find(word, at + 1))
    {
        const std::size_t value = output.find(objective, at);
        if (value != std::string::npos && value < output.find('\n', at))
            out.push_back(std::strtod(output.c_str() + value + objective.size(), nullptr));
    }
    return out;
}

std::string CheckTables(const fs::path& model, int& status)
{
    return testsupport::CommandOutput("python3 '" + testsupport::TestDataFile("scheduling/check_example.py").string() +
                                          "' '" + model.string() + "'",
                                      &status);
}
} // namespace

TEST(QuorSchedulingExample, SchedulesEveryCaseAndStoresTablesThatFollowThePlan)
{
    testsupport::TempFolder home("sched-example");
    fs::create_directory(home.path() / "settings");
    const fs::path model = home.path() / "Scheduling", twin = home.path() / "Twin";
    ASSERT_TRUE(testsupport::CopyExampleModel("Scheduling", model));
    ASSERT_TRUE(testsupport::CopyExampleModel("Scheduling", twin));
    fs::remove(twin / "MODEL.Txt");

    const quortest::Outcome run = quortest::Quor("run '" + model.string() + "'", home.path() / "settings");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("5 cases solved"), std::string::npos) << run.output;
    const quortest::Outcome plain = quortest::Quor("run '" + twin.string() + "'", home.path() / "settings");
    ASSERT_EQ(plain.status, 0) << plain.output;
    const double first = FirstPlanObjective(run.output);
    EXPECT_NEAR(first, FirstPlanObjective(plain.output), 1e-6 * std::fabs(first)) << run.output << plain.output;

    // The run log holds each pass's report: its messages, the diesel tank
    // under its minimum while the first lifting loads, the deviations.
    const std::string log = ReadText(model / "ExecutionLog.lst");
    for (const char* line :
         {"The scheduling batch library is not available on this platform: the built-in schedule build is used",
          "QUOR-SX Recursion Messages Pass 1",
          "Intraperiod Violations:", "DSL--Diesel               violates minimum inventory limit in period 2"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("Invalid"), std::string::npos) << log;

    ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
    int status = -1;
    const std::string findings = CheckTables(model, status);
    EXPECT_EQ(status, 0) << findings;
    EXPECT_EQ(findings, "");
}

// The exhaustive search over batch orders is a planner's choice the
// example takes: its shutdown of SRFM (a batch of the shutdown table, with
// no mode of its own) is passed over, and every case is scheduled.
TEST(QuorSchedulingExample, TheExhaustiveSearchSchedulesEveryCase)
{
    testsupport::TempFolder home("sched-exhaustive");
    fs::create_directory(home.path() / "settings");
    const fs::path model = home.path() / "Scheduling";
    ASSERT_TRUE(testsupport::CopyExampleModel("Scheduling", model));
    AddSettings(model, {{"ExhaustiveCombinatorialSearchOn", "1"}});
    const quortest::Outcome run = quortest::Quor("run '" + model.string() + "'", home.path() / "settings");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("5 cases solved"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(model / "QUORUnhandledExcp.log"));
}

// Damaged scheduling tables end the run with an error naming the workbook
// and sheet, or the table, row and column of the cell; none solves as if the
// table or cell were not there.
TEST(QuorSchedulingExample, DamagedSchedulingTablesAreNamed)
{
    struct Damage
    {
        const char* what;
        const char* sheet;
        int row, column; // zero-based; row -1: the sheet is renamed
        const char* text;
        double number; // written when text is null
        const char* named;
    };
    const Damage damages[] = {
        {"the RECEIVE sheet gone", "RECEIVE", -1, 0, "RECEIVED", 0, "Scheduling.xlsx holds no sheet"},
        {"a receipt amount that is text", "RECEIVE", 1, 2, "3600x", 0, "column Amount"},
        {"a later receipt amount that is text", "RECEIVE", 2, 2, "2880x", 0,
         "Table RECEIVE, row ANS (sheet row 3), column Amount of"},
        {"a negative receipt amount", "RECEIVE", 1, 2, nullptr, -3600, "cannot be negative"},
        {"a negative transition time", "TRNSTIME", 1, 3, nullptr, -4, "Table TRNSTIME"},
        {"a shutdown of a unit the model lacks", "SHUTDOWN", 1, 0, "XYZ", 0,
         "Table SHUTDOWN, row XYZ (sheet row 2), column Unit of"},
        {"a holiday that is no date", "HOLIDAYS", 1, 0, "soon", 0, "Table HOLIDAYS, sheet row 2, column Date of"},
        {"a receipt date that is no date", "RECEIVE", 1, 1, "soon", 0,
         "Table RECEIVE, row ANS (sheet row 2), column Date of"},
    };
    testsupport::TempFolder home("sched-damaged");
    fs::create_directory(home.path() / "settings");
    int n = 0;
    for (const Damage& d : damages)
    {
        SCOPED_TRACE(d.what);
        const fs::path model = home.path() / ("Scheduling" + std::to_string(++n));
        ASSERT_TRUE(testsupport::CopyExampleModel("Scheduling", model));
        CXlsxEditor book;
        ASSERT_TRUE(book.Open((model / "Scheduling.xlsx").string().c_str())) << book.GetErrorMessage().str();
        const int sheet = book.FindSheet(d.sheet);
        ASSERT_GE(sheet, 0);
        if (d.row < 0)
            ASSERT_TRUE(book.RenameSheet(sheet, d.text));
        else if (d.text != nullptr)
            ASSERT_TRUE(book.SetText(sheet, d.row, d.column, d.text));
        else
            ASSERT_TRUE(book.SetNumber(sheet, d.row, d.column, d.number));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
        const quortest::Outcome run = quortest::Quor("run '" + model.string() + "'", home.path() / "settings");
        const std::string said = run.output + ReadText(model / "ExecutionLog.lst");
        EXPECT_NE(run.status, 0) << said;
        EXPECT_NE(said.find(d.named), std::string::npos) << said;
    }
}

// A receipt dated after the schedule's horizon is not scheduled: the console
// says so as a warning naming the table, row and date (the run log says it
// in the pass report too), once a case, not once a pass.
TEST(QuorSchedulingExample, AReceiptAfterTheHorizonIsAWarningOnTheConsole)
{
    testsupport::TempFolder home("sched-horizon");
    fs::create_directory(home.path() / "settings");
    const fs::path model = home.path() / "Scheduling";
    ASSERT_TRUE(testsupport::CopyExampleModel("Scheduling", model));
    CXlsxEditor book;
    ASSERT_TRUE(book.Open((model / "Scheduling.xlsx").string().c_str())) << book.GetErrorMessage().str();
    const int sheet = book.FindSheet("RECEIVE");
    ASSERT_GE(sheet, 0);
    ASSERT_TRUE(book.SetNumber(sheet, 1, 1, 47119)); // 2029-01-01
    ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    const quortest::Outcome run = quortest::Quor("run '" + model.string() + "'", home.path() / "settings");
    const std::string said = "Table RECEIVE, row 1 (ANS): the movement of 2029-01-01 00:00 lies outside the "
                             "schedule's horizon";
    EXPECT_NE(run.output.find(said), std::string::npos) << run.output;
    // The console sums up a warning said more than once: the example's five cases.
    EXPECT_TRUE(std::regex_search(run.output, std::regex("and is not scheduled\\. \\[W[A-Z]{3}\\] \\(5 times\\)")))
        << run.output;
}

// With MaximumRecursionPasses 4 each case makes three schedule passes, each
// followed by a nonlinear solve of the case's own problem: the cases end
// where the same nonlinear model without a schedule ends. The pass reports
// go to the run log and the solve log, and the final schedule's tables
// follow the plan.
TEST(QuorSchedulingExample, NonlinearCopyAlternatesItsSolvesWithSchedulePasses)
{
    testsupport::TempFolder home("sched-nonlinear");
    fs::create_directory(home.path() / "settings");
    const fs::path model = home.path() / "Scheduling", twin = home.path() / "Twin";
    ASSERT_TRUE(testsupport::CopyExampleModel("Scheduling", model));
    ASSERT_TRUE(testsupport::CopyExampleModel("Scheduling", twin));
    fs::remove(twin / "MODEL.Txt");
    AddSettings(model, {{"UseQlavOn", "1"}});
    AddSettings(twin, {{"UseQlavOn", "1"}});

    const quortest::Outcome run = quortest::Quor("run '" + model.string() + "'", home.path() / "settings");
    ASSERT_EQ(run.status, 0) << run.output;
    const quortest::Outcome plain = quortest::Quor("run '" + twin.string() + "'", home.path() / "settings");
    ASSERT_EQ(plain.status, 0) << plain.output;
    const std::vector<double> objectives = CaseObjectives(run.output), expected = CaseObjectives(plain.output);
    ASSERT_EQ(objectives.size(), 5u) << run.output;
    ASSERT_EQ(expected.size(), 5u) << plain.output;
    for (std::size_t c = 0; c < objectives.size(); ++c)
        EXPECT_NEAR(objectives[c], expected[c], 1e-6 * std::fabs(expected[c])) << "case " << c + 1;

    for (const char* file : {"ExecutionLog.lst", "IterationLog.lst"})
    {
        const std::string log = ReadText(model / file);
        EXPECT_EQ(Count(log, "QUOR-SX Recursion Messages Pass 1\n"), 5u) << file;
        EXPECT_EQ(Count(log, "QUOR-SX Recursion Messages Pass 3\n"), 5u) << file;
        EXPECT_EQ(Count(log, "QUOR-SX Recursion Messages Pass 4"), 0u) << file;
        EXPECT_EQ(Count(log, "Intraperiod Violations:"), 15u) << file;
    }

    int status = -1;
    const std::string findings = CheckTables(model, status);
    EXPECT_EQ(status, 0) << findings;
    EXPECT_EQ(findings, "");
}

// A copy whose first diesel lifting loads two days before February ends
// (tests/data/scheduling/make_overflow_case.py): the diesel tank overflows
// inside the period. check_overflow.py scans the level points of the first
// pass's schedule (SX-Pass-001.shd) against the tanks' limits and holds the
// pass report's violation lines, their count and total against it, and the
// next plan's closing-stock room (SX-Pass-002.shd) against the first plan's
// less each overflow the scan found.
TEST(QuorSchedulingOverflow, PassReportFollowsTheLevelPointsAndTheNextPlanLeavesTheOverflowsRoom)
{
    ASSERT_TRUE(testsupport::HasProgram("/usr/bin/python3", "python3-openpyxl"));
    testsupport::TempFolder home("sched-overflow");
    fs::create_directory(home.path() / "settings");
    const fs::path model = home.path() / "Scheduling";
    ASSERT_TRUE(testsupport::CopyExampleModel("Scheduling", model));
    int status = -1;
    const std::string made = testsupport::CommandOutput(
        "/usr/bin/python3 '" + testsupport::TestDataFile("scheduling/make_overflow_case.py").string() + "' '" +
            model.string() + "'",
        &status);
    ASSERT_EQ(status, 0) << made;

    const quortest::Outcome run = quortest::Quor("run '" + model.string() + "'", home.path() / "settings");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(fs::exists(model / "SX-Pass-001.shd"));
    ASSERT_TRUE(fs::exists(model / "SX-Pass-002.shd"));
    const std::string log = ReadText(model / "ExecutionLog.lst");
    EXPECT_NE(log.find("DSL--Diesel               violates maximum inventory limit in period 2"), std::string::npos)
        << log;

    status = -1;
    const std::string findings = testsupport::CommandOutput(
        "/usr/bin/python3 '" + testsupport::TestDataFile("scheduling/check_overflow.py").string() + "' '" +
            model.string() + "'",
        &status);
    EXPECT_EQ(status, 0) << findings;
    EXPECT_EQ(findings, "");
}
