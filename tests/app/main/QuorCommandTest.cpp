// The console program as a user runs it: its commands, what it prints and
// its exit status, on copies of the example models.
#include "platform/workbook/XlsxEditor.h"
#include "tests/app/main/QuorProgram.h"
#include "tests/support/TestData.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WorkbookSheets.h"
#include "tests/lib/engine/WeightExpected.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <csignal>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using quortest::Outcome;
using quortest::Quor;

// The objective `quor run` printed for its optimal case; NaN (which no
// expected value is near) when it printed none.
double OptimalObjective(const std::string& output)
{
    const char* word = "Optimal      objective";
    const std::size_t at = output.find(word);
    return at == std::string::npos ? std::nan("") : std::strtod(output.c_str() + at + std::strlen(word), nullptr);
}

class QuorCommandTest : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directory(m_home.path() / "settings"); }
    fs::path Copy(const char* example)
    {
        EXPECT_TRUE(testsupport::CopyExampleModel(example, m_home.path() / example));
        return m_home.path() / example;
    }
    // A copy of one of the engine's test models (tests/data/engine/models).
    fs::path CopyEngineModel(const char* name)
    {
        const fs::path model = m_home.path() / name;
        fs::copy(testsupport::TestDataDir() / "engine" / "models" / name, model, fs::copy_options::recursive);
        return model;
    }
    Outcome Run(const std::string& arguments) { return Quor(arguments, m_home.path() / "settings"); }

    // Each case's objective as the run reports it equals the twin's (relative 1e-6).
    static void ExpectCaseObjectives(const std::string& output, const std::vector<weighttest::WeightCase>& twin)
    {
        for (std::size_t c = 0; c < twin.size(); ++c)
        {
            char head[40];
            std::snprintf(head, sizeof head, "case %3d  Optimal      objective", static_cast<int>(c + 1));
            const std::size_t at = output.find(head);
            ASSERT_NE(at, std::string::npos) << output;
            const double objective = std::strtod(output.c_str() + at + std::strlen(head), nullptr);
            EXPECT_NEAR(objective, twin[c].objective, 1e-6 * std::fabs(twin[c].objective)) << head;
        }
    }
    // Each case's purchases and sales as the results database holds them
    // equal the twin's PURC and SELL activities.
    void ExpectTransactions(const fs::path& model, const std::vector<weighttest::WeightCase>& twin)
    {
        ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
        std::string want;
        for (std::size_t c = 0; c < twin.size(); ++c)
            for (const auto& [name, value] : twin[c].activities)
                if (name.rfind("PURC", 0) == 0 || name.rfind("SELL", 0) == 0)
                {
                    char line[64];
                    std::snprintf(line, sizeof line, "%d|%s|%s|%.3f\n", static_cast<int>(c + 1),
                                  name.substr(0, 4).c_str(), name.substr(4).c_str(), value);
                    want += line;
                }
        EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                           "SELECT DISTINCT t.CaseID, t.Kind, s.Tag, printf('%.3f', t.Activity) FROM "
                                           "(SELECT CaseID, StreamID, Activity, 'PURC' AS Kind FROM PrPurchase UNION "
                                           "ALL SELECT CaseID, StreamID, Activity, 'SELL' FROM PrSale) t "
                                           "JOIN PrStream s ON s.StreamID = t.StreamID ORDER BY 1, 2, 3"),
                  want);
    }
    // Each case's use of capacity `tag` in the results database equals the
    // twin's `activity`.
    void ExpectCapacityUse(const fs::path& model, const std::vector<weighttest::WeightCase>& twin, const char* tag,
                           const char* activity)
    {
        std::string want;
        for (std::size_t c = 0; c < twin.size(); ++c)
        {
            char line[64];
            std::snprintf(line, sizeof line, "%d|%.3f\n", static_cast<int>(c + 1), twin[c].activities.at(activity));
            want += line;
        }
        EXPECT_EQ(
            testsupport::QuerySqlite(model / "Results.Mdb",
                                     "SELECT DISTINCT l.CaseID, printf('%.3f', l.Activity) FROM PrCapacityLimit l "
                                     "JOIN PrCapacity c ON c.CaseID = l.CaseID AND c.CapacityID = l.CapacityID "
                                     "WHERE c.Tag = '" +
                                         std::string(tag) + "' ORDER BY 1"),
            want)
            << tag;
    }
    // The periodic example (copied to `workbook`) kept in the database
    // tests/data/modeldb/periodic.sql, a file model.db in the model folder
    // `name`: its model file lists only the tables in `keep`.
    fs::path DatabaseModel(const fs::path& workbook, const char* name, const std::string& keep)
    {
        const fs::path model = m_home.path() / name;
        fs::create_directories(model);
        const fs::path data = testsupport::TestDataDir() / "modeldb";
        const std::string load = "sqlite3 '" + (model / "model.db").string() + "' < '" +
                                 (data / "schema.sql").string() + "' && sqlite3 '" + (model / "model.db").string() +
                                 "' < '" + (data / "periodic.sql").string() + "'";
        EXPECT_EQ(std::system(load.c_str()), 0) << load;
        std::ifstream in(workbook / "QuorModel.qorx");
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t tables = xml.find("<Tables>"), end = xml.find("</Tables>");
        EXPECT_TRUE(tables != std::string::npos && end != std::string::npos);
        xml.replace(tables, end + std::strlen("</Tables>") - tables, "<Tables>" + keep + "</Tables>");
        const std::size_t settings = xml.find("<Settings>");
        EXPECT_NE(settings, std::string::npos);
        xml.insert(settings + std::strlen("<Settings>"),
                   "<Setting><Name>DbInfoDatabaseType</Name><Value>1</Value></Setting>"
                   "<Setting><Name>DbInfoDataSource</Name><Value>model.db</Value></Setting>"
                   "<Setting><Name>DatabaseModelID</Name><Value>1</Value></Setting>");
        std::ofstream(model / "QuorModel.qorx", std::ios::binary) << xml;
        return model;
    }
    testsupport::TempFolder m_home{"quor-command"};
};

TEST_F(QuorCommandTest, RunsEveryCaseOfTheRefineryAndSaysWhereTheOutputIs)
{
    const fs::path model = Copy("Refinery");
    const Outcome o = Run("run '" + model.string() + "'");
    EXPECT_EQ(o.status, 0) << o.output;
    for (int c = 1; c <= 6; ++c)
        EXPECT_NE(o.output.find("case   " + std::to_string(c) + "  Optimal"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("case   1  pass  1 (LP)  objective       816.377"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("Run log:  " + (model / "ExecutionLog.lst").string()), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("Listing:  " + (model / "SummarySolution.lst").string()), std::string::npos);
    // The results database of the model and the run-log database of the home folder.
    EXPECT_NE(o.output.find("Results database: " + (model / "Results.Mdb").string()), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("Run-log database: " + (m_home.path() / "QRLOG11.Mdb").string()), std::string::npos)
        << o.output;
    EXPECT_TRUE(fs::exists(model / "Results.Mdb"));
    EXPECT_NE(o.output.find("6 cases solved"), std::string::npos);
}

// With QUOR_PROFILE=EXECUTION a run keeps its profile lines in the model
// folder's QuorProfile.csv, made anew; without it no such file remains.
// A run that stops before it stores leaves the earlier run's results in the
// folder: its last line and its run log say whose they are, and `quor report`
// names the run its reports are of.
TEST_F(QuorCommandTest, TheEarlierRunsResultsAreSaidToBeTheEarlierRuns)
{
    const fs::path model = Copy("Blending");
    const Outcome first = Run("run '" + model.string() + "'");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(Run("run '" + model.string() + "'").output.find("stored no results"), std::string::npos);
    // The folder's results are the second run's: it may have stored them a
    // second after the first run stored its own.
    const std::string stored =
        testsupport::QuerySqlite(model / "Results.Mdb", "SELECT DateTime || ' (solution ' || SolutionID || ')' FROM "
                                                        "PrSolution ORDER BY SolutionID DESC LIMIT 1");
    ASSERT_FALSE(stored.empty());
    const std::string run = stored.substr(0, stored.size() - 1); // without its line end
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((model / "Blending.xlsx").string().c_str())));
        ASSERT_TRUE(book.SetText(book.FindSheet("PBONUS"), 1, 2, "abc"));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    const Outcome failed = Run("run '" + model.string() + "'");
    EXPECT_EQ(failed.status, 1) << failed.output;
    const std::string said = "This run stored no results: the results in " + (model / "Results.Mdb").string() +
                             " and the reports beside it are those of the earlier run of ";
    const std::size_t lastLine = failed.output.rfind('\n', failed.output.size() - 2);
    EXPECT_EQ(failed.output.substr(lastLine + 1), "quor: " + said + run + "\n") << failed.output;
    std::ifstream in(model / "ExecutionLog.lst");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find(said + run), std::string::npos) << log;
    const Outcome report = Run("report '" + model.string() + "'");
    EXPECT_EQ(report.status, 0) << report.output;
    EXPECT_EQ(report.output.rfind("Results:  of the run of " + run + " in " + (model / "Results.Mdb").string(), 0), 0u)
        << report.output;
}

TEST_F(QuorCommandTest, TheRunsProfileIsKeptWhenProfilingOfExecutionsIsOn)
{
    const fs::path model = Copy("Blending");
    const fs::path csv = model / "QuorProfile.csv";
    std::ofstream(csv) << "1,1,from an earlier run,5\n";
    Outcome o = Quor("run '" + model.string() + "'", m_home.path() / "settings",
                     std::string("QUOR_PROFILE=EXECUTION '") + QUOR_PROGRAM_PATH + "'");
    EXPECT_EQ(o.status, 0) << o.output;
    std::ifstream in(csv);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("Order,Level,Profile Message-", 0), 0u) << text.substr(0, 200);
    EXPECT_EQ(text.find("from an earlier run"), std::string::npos);
    EXPECT_NE(text.find(",1,Read Table-> BUY,"), std::string::npos) << text.substr(0, 400);
    EXPECT_TRUE(std::regex_search(text, std::regex("\n[0-9]+,0,[^,\n]+,0\n$"))) << "the closing line";

    o = Run("run '" + model.string() + "'");
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_FALSE(fs::exists(csv));
}

// The older-layout example keeps its books by weight: it converts, generates
// its weight balances and solves every case of its CASE table to the optimum
// of its MathProg twin (tests/data/legacy: objective, purchases, sales and
// the crude unit's throughput of each case, the latter read back from the
// results database).
TEST_F(QuorCommandTest, RunsEveryCaseOfTheOlderWeightBasisModelToItsTwinsOptimum)
{
    const std::vector<weighttest::WeightCase> twin =
        weighttest::ReadWeightCases((testsupport::TestDataDir() / "legacy" / "expected.txt").string());
    ASSERT_EQ(twin.size(), 3u);
    const fs::path model = Copy("Legacy");
    const Outcome o = Run("run '" + model.string() + "'");
    EXPECT_EQ(o.status, 0) << o.output;
    ExpectCaseObjectives(o.output, twin);
    EXPECT_NE(o.output.find("3 cases solved"), std::string::npos) << o.output;
    EXPECT_TRUE(fs::exists(model / "MPSPROB.MPS"));
    // Its listings, as the other examples have theirs: one per case of its case stack.
    for (const char* listing : {"SummarySolution001.lst", "SummarySolution003.lst"})
        EXPECT_NE(o.output.find("Listing:  " + (model / listing).string()), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("Results database: " + (model / "Results.Mdb").string()), std::string::npos) << o.output;
    ExpectTransactions(model, twin);
    ExpectCapacityUse(model, twin, "CDU", "CCAPCDU");
}

// The blending example (tests/data/blending/README.md): each case's objective
// is the one its MathProg twin reached (tests/data/engine/blending-expected.txt,
// the base and one change of each of its tables, in the order of its CASE
// table, then blending-mip-expected.txt's integer case), and so are its
// purchases, sales, the reformer's throughput and the gasolines' octanes
// read back from the results database (the octanes computed from the twin's
// recipes and the statement's component octanes, butane counting its bonus
// in premium). The reformer is idle or runs at least 5 (its MIP table), so
// every case goes through the integer phase, named in the run log; in the
// integer case the relaxation runs the reformer below 5 and the integer
// solve stops it.
TEST_F(QuorCommandTest, RunsEveryCaseOfTheBlendingExampleToItsTwinsOptimum)
{
    std::vector<weighttest::WeightCase> twin =
        weighttest::ReadWeightCases((testsupport::TestDataDir() / "engine" / "blending-expected.txt").string());
    ASSERT_EQ(twin.size(), 7u);
    const std::vector<weighttest::WeightCase> integer =
        weighttest::ReadWeightCases((testsupport::TestDataDir() / "engine" / "blending-mip-expected.txt").string());
    ASSERT_EQ(integer.size(), 2u); // the base, then the integer case
    twin.push_back(integer[1]);
    const fs::path model = Copy("Blending");
    const Outcome o = Run("run '" + model.string() + "'");
    EXPECT_EQ(o.status, 0) << o.output;
    ExpectCaseObjectives(o.output, twin);
    EXPECT_NE(o.output.find("8 cases solved"), std::string::npos) << o.output;
    ExpectTransactions(model, twin);
    ExpectCapacityUse(model, twin, "RFM", "SRFMHN");
    std::ifstream in(model / "ExecutionLog.lst");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t last = log.find("CASE 8:"), m1 = log.find("M1: ", last), solve = log.find("MIPSOLVE: ", last),
                      m2 = log.find("M2: ", last);
    ASSERT_NE(last, std::string::npos) << log;
    EXPECT_TRUE(m1 < solve && solve < m2 && m2 != std::string::npos) << log;
    // The relaxed pass ran the reformer on what heavy naphtha there is; the
    // integer solve stopped it (the twin's 0 above).
    EXPECT_NE(o.output.find("case   8  pass  1 (LP)  objective       202.28"), std::string::npos) << o.output;
    twin.pop_back(); // no gasoline is made in the integer case: no octanes
    std::string want;
    for (std::size_t c = 0; c < twin.size(); ++c)
        for (const std::string blend : {"GSL", "PGS"})
        {
            const double bonus = blend == "PGS" ? (twin[c].parameter == "bonus_nc4" ? twin[c].parameterValue : 3) : 0;
            const std::pair<const char*, double> octanes[] = {{"LN", 70}, {"RFT", 98}, {"NC4", 93 + bonus}};
            double volume = 0, octane = 0;
            for (const auto& [component, ron] : octanes)
            {
                const double v = twin[c].activities.at("B" + std::string(component) + blend);
                volume += v;
                octane += ron * v;
            }
            char line[64];
            std::snprintf(line, sizeof line, "%d|%s|%.3f\n", static_cast<int>(c + 1), blend.c_str(), octane / volume);
            want += line;
        }
    EXPECT_EQ(
        testsupport::QuerySqlite(model / "Results.Mdb",
                                 "SELECT DISTINCT q.CaseID, s.Tag, printf('%.3f', q.Value) FROM PrBlendQuality q "
                                 "JOIN PrStream s ON s.StreamID = q.BlendID JOIN PrQuality k "
                                 "ON k.QualityID = q.QualityID WHERE k.Tag = 'RON' AND q.CaseID <= 7 ORDER BY 1, 2"),
        want);
}

// The periodic example stated in tests/data/periodic-example: every case
// reaches its twin's optimum (periodic.mod solved by glpsol, confirmed by
// cbc), and each case's purchases, sales, unit throughputs, opening and
// closing stocks of each period (diesel's tank in barrels on a balance in
// tons) and stock penalties are the twin's; the pool's viscosity the
// run converged to in each period, fixed in the pooling oracle, gives the
// same optimum and no nearby viscosities give a better one.
TEST_F(QuorCommandTest, RunsEveryCaseOfThePeriodicExampleToItsTwinsPlan)
{
    const std::vector<weighttest::WeightCase> twin =
        weighttest::ReadWeightCases((testsupport::TestDataDir() / "periodic-example" / "expected.txt").string());
    ASSERT_EQ(twin.size(), 5u);
    const fs::path model = Copy("Periodic");
    const Outcome o = Run("run '" + model.string() + "'");
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find("5 cases solved"), std::string::npos) << o.output;
    ExpectCaseObjectives(o.output, twin);

    std::string plan, stocks, penalties;
    for (std::size_t c = 0; c < twin.size(); ++c)
        for (int p = 0; p < 3; ++p)
        {
            const std::string code = std::to_string(p + 1);
            const std::map<std::string, double>& x = twin[c].activities;
            char line[96];
            // Diesel is balanced by the ton and its tank counted in barrels:
            // the shortfall below target is paid per ton.
            if (x.at("SHORTDSL" + code) > 1e-9)
            {
                std::snprintf(line, sizeof line, "%zu|%d|11|DSL|%.3f\n", c + 1, p, 40 * x.at("SHORTDSL" + code));
                penalties += line;
            }
            for (const char* column :
                 {"PURCANS", "PURCCUT", "SCDUANS", "SELLDSL", "SELLFOL", "SELLGSL", "SPOLRES", "SRFMHNA"})
            {
                std::snprintf(line, sizeof line, "%zu|%d|%s|%.3f\n", c + 1, p, column, std::fabs(x.at(column + code)));
                plan += line;
            }
            for (const char* stream : {"ANS", "DSL"})
            {
                std::snprintf(line, sizeof line, "%zu|%d|%s|%.3f|%.3f\n", c + 1, p, stream,
                              x.at("OPEN" + std::string(stream) + code), x.at("CLOS" + std::string(stream) + code));
                stocks += line;
            }
        }
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT CaseID, PeriodID, substr(ColumnName, 1, 7), printf('%.3f', "
                                       "abs(Activity)) FROM PrPrimalColumn WHERE substr(ColumnName, 1, 7) IN "
                                       "('PURCANS', 'PURCCUT', 'SCDUANS', 'SELLDSL', 'SELLFOL', 'SELLGSL', "
                                       "'SPOLRES', 'SRFMHNA') ORDER BY 1, 2, 3"),
              plan);
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT i.CaseID, i.PeriodID, s.Tag, printf('%.3f', i.Opening), "
                                       "printf('%.3f', i.Closing) FROM PrInventory i JOIN PrStream s ON "
                                       "s.CaseID = i.CaseID AND s.StreamID = i.StreamID ORDER BY 1, 2, 3"),
              stocks);
    ASSERT_FALSE(penalties.empty());
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT CaseID, PeriodID, PenaltyTypeID, Tag1, printf('%.3f', Activity) FROM "
                                       "PrPenalty ORDER BY 1, 2, 4"),
              penalties);
    // Purchases and sales carry the same activities as their columns.
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT count(*) FROM PrPurchase u JOIN PrPrimalColumn k ON k.CaseID = "
                                       "u.CaseID AND k.PeriodID = u.PeriodID AND k.ColumnName = 'PURC' || (SELECT "
                                       "Tag FROM PrStream s WHERE s.CaseID = u.CaseID AND s.StreamID = u.StreamID) "
                                       "|| (u.PeriodID + 1) AND abs(k.Activity - u.Activity) < 1e-4"),
              "30\n");

    for (std::size_t c = 0; c < twin.size(); ++c)
    {
        const std::string at = testsupport::QuerySqlite(
            model / "Results.Mdb",
            "SELECT group_concat('FPL' || (q.PeriodID + 1) || '=' || printf('%.9g', q.Value), ',') FROM "
            "(SELECT q.PeriodID, q.Value FROM PrStreamQuality q JOIN PrStream s ON s.CaseID = q.CaseID AND "
            "s.StreamID = q.StreamID JOIN PrQuality k ON k.CaseID = q.CaseID AND k.QualityID = q.QualityID "
            "WHERE q.CaseID = " +
                std::to_string(c + 1) + " AND s.Tag = 'FPL' AND k.Tag = 'VIS' ORDER BY q.PeriodID) q");
        ASSERT_EQ(std::count(at.begin(), at.end(), '='), 3) << at;
        for (int p = 0; p < 3; ++p)
        {
            const std::string item = "FPL" + std::to_string(p + 1) + "=";
            const double run = std::atof(at.c_str() + at.find(item) + item.size());
            EXPECT_NEAR(run, twin[c].activities.at("QVISFPL" + std::to_string(p + 1)), 1e-5) << c + 1 << " " << at;
        }
        int status = -1;
        const std::string oracle =
            testsupport::CommandOutput("python3 '" + testsupport::TestDataFile("engine/pooling_oracle.py").string() +
                                           "' periodic-example --case " + std::to_string(c + 1) +
                                           " --grid 0.5 1 --at " + at.substr(0, at.find('\n')) + " 2>&1",
                                       &status);
        ASSERT_EQ(status, 0) << oracle;
        double value = 0, best = 0;
        ASSERT_EQ(std::sscanf(oracle.c_str(), "value %lf best %lf", &value, &best), 2) << oracle;
        EXPECT_LE(std::fabs(value - twin[c].objective), 1e-6 * std::fabs(twin[c].objective)) << oracle;
        EXPECT_LE(best, value + 1e-6 * std::fabs(value)) << oracle;
    }
}

// With the recursion switched off the example's pool keeps its first
// viscosity estimate (35), which its flows do not bear out in any period:
// every case ends not recursed, counted as failed, in the console, the exit
// status and the results file, with its items out of tolerance.
// Faults that a hand edit leaves in the example's workbooks: each is named
// on the console with its workbook or table, row and column; a change to the
// answer the run makes (a row added, a row not read) is a warning there.
TEST_F(QuorCommandTest, WorkbookFaultsAreNamedOnTheConsole)
{
    const struct
    {
        const char* fixture;
        const char* replaces;
        bool fails; // the run ends with a failure status
        std::vector<std::string> shown;
    } rows[] = {
        {"Cases-nan.xlsx", "Cases.xlsx", true, {"Cases.xlsx", "sheet CASE", "cell B6"}},
        {"Cases-big.xlsx", "Cases.xlsx", true, {"range of the tables", "(table BUY, row HCR, column COST)"}},
        {"Refinery-minmax.xlsx",
         "Refinery.xlsx",
         true,
         {"the purchase's minimum lies above its maximum (table BUY, row HCR, column MIN)"}},
        // The case solves as the base case: the misspelt stream and the
        // matrix left as the base's are both named.
        {"Cases-nostream.xlsx",
         "Cases.xlsx",
         false,
         {"Case 2: table BUY has no row XYZ; the CASE change adds it.",
          "Warning: Case 2: its changes leave the matrix as the base case's: it solves as the base case (its "
          "changes: table BUY row XYZ column "}},
        {"Refinery-nokey.xlsx",
         "Refinery.xlsx",
         true, // without its heavy crude case 5 is infeasible
         {"Table BUY: row 3 of the sheet [BUY] of ", "Refinery.xlsx holds values but no row name"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.fixture);
        fs::remove_all(m_home.path() / "Refinery");
        const fs::path model = Copy("Refinery");
        fs::copy_file(testsupport::TestDataDir() / "app" / "main" / "workbook-faults" / row.fixture,
                      model / row.replaces, fs::copy_options::overwrite_existing);
        const Outcome o = Run("run '" + model.string() + "'");
        EXPECT_EQ(o.status != 0, row.fails) << o.output;
        for (const std::string& text : row.shown)
            EXPECT_NE(o.output.find(text), std::string::npos) << text << "\n" << o.output;
        EXPECT_EQ(o.output.find('\\'), std::string::npos) << o.output;
    }
}

// A case is solved and stored whatever its changes: one whose change only
// the results read (an opening cost) and one whose value equals the base's
// solve as the base case, on the LP road with a warning that says so and on
// the nonlinear road alike, and each is stored with its own rows.
TEST_F(QuorCommandTest, ACaseThatLeavesTheMatrixAsTheBaseIsSolvedAndStoredOnBothRoads)
{
    using testsupport::SheetRows;
    const auto text = [](const char* t) { return testsupport::SheetCell(std::string(t)); };
    const SheetRows cases = {
        {text("CASE 1"), text("Base")},
        {text("CASE 98"), text("Cutter stock at its base cost")},
        {text("TABLE"), text("BUY")},
        {text("ROWNAMES"), text("COST")},
        {text("CUT"), 52.0},
        {text("CASE 99"), text("An opening cost")},
        {text("TABLE"), text("PINV")},
        {text("ROWNAMES"), text("OCOST")},
        {text("DSL"), 1.0},
    };
    for (const bool nonlinear : {false, true})
    {
        SCOPED_TRACE(nonlinear ? "UseQlavOn 1" : "LP");
        fs::remove_all(m_home.path() / "Periodic");
        const fs::path model = Copy("Periodic");
        testsupport::WriteSheets(model / "Cases.xlsx", {{"CASE", cases}});
        std::ifstream in(model / "QuorModel.qorx");
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::string source = "<File>Periodic.xlsx[CASE]</File>";
        ASSERT_NE(xml.find(source), std::string::npos);
        xml.replace(xml.find(source), source.size(), "<File>Cases.xlsx[CASE]</File>");
        if (nonlinear)
            xml.insert(xml.find("  </Settings>"),
                       "    <Setting>\n      <Name>UseQlavOn</Name>\n      <Value>1</Value>\n    </Setting>\n");
        std::ofstream(model / "QuorModel.qorx", std::ios::binary | std::ios::trunc) << xml;

        const Outcome o = Run("run '" + model.string() + "'");
        ASSERT_EQ(o.status, 0) << o.output;
        EXPECT_NE(o.output.find("3 cases solved"), std::string::npos) << o.output;
        for (const char* said : {"Case 98: its changes leave the matrix as the base case's: it solves as the base case "
                                 "(its changes: table BUY row CUT column COST)",
                                 "Case 99: its changes leave the matrix as the base case's: it solves as the base case "
                                 "(its changes: table PINV row DSL column OCOST)"})
            EXPECT_EQ(o.output.find(said) != std::string::npos, !nonlinear) << said << "\n" << o.output;
        // Each case stored, at the base's objective, with rows of its own.
        EXPECT_EQ(testsupport::QuerySqlite(
                      model / "Results.Mdb",
                      "SELECT c.CaseID, c.SolutionStatus, abs(c.ObjectiveFunction - b.ObjectiveFunction) "
                      "< 1e-6 * abs(b.ObjectiveFunction), (SELECT count(*) FROM PrInventory i "
                      "WHERE i.CaseID = c.CaseID) FROM PrCase c, PrCase b WHERE b.CaseID = 1 "
                      "ORDER BY 1"),
                  "1|1|1|6\n98|1|1|6\n99|1|1|6\n");
        // The results read the opening cost from the case's own table.
        EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                           "SELECT i.CaseID, group_concat(i.OpeningCost, ' ') FROM PrInventory i JOIN "
                                           "PrStream s ON s.CaseID = i.CaseID AND s.StreamID = i.StreamID WHERE s.Tag "
                                           "= 'DSL' GROUP BY i.CaseID ORDER BY 1"),
                  "1|0.0 0.0 0.0\n98|0.0 0.0 0.0\n99|1.0 1.0 1.0\n");
    }
}

// The multistart's starts reach the results: one PrMSSolutions row per
// start (the problem's own start first), each with its objective, the best
// the case's; a case whose start has no solution has one row without an
// objective. The same whether the starts are solved here or by the solver
// processes.
TEST_F(QuorCommandTest, TheMultistartsStartsAreStoredOnePerStart)
{
    for (const bool processes : {false, true})
    {
        SCOPED_TRACE(processes ? "starts on the solver processes" : "starts in the run's process");
        fs::remove_all(m_home.path() / "PoolingAO");
        const fs::path model = Copy("PoolingAO");
        std::ifstream in(model / "QuorModel.qorx");
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        std::string settings;
        for (const auto& [name, value] :
             std::vector<std::pair<std::string, std::string>>{{"VENK_GO_ProveGlobalOptimalityOn", "1"},
                                                              {"VENK_MS_On", "1"},
                                                              {"VENK_MS_ShowPlot", "0"},
                                                              {"VENK_MS_MaxSolve", "3"},
                                                              {"VENK_GO_MultiProcess_On", processes ? "1" : "0"},
                                                              {"VENK_GO_NumberOfProcessors", "2"}})
            settings +=
                "    <Setting>\n      <Name>" + name + "</Name>\n      <Value>" + value + "</Value>\n    </Setting>\n";
        xml.insert(xml.find("  </Settings>"), settings);
        std::ofstream(model / "QuorModel.qorx", std::ios::binary | std::ios::trunc) << xml;

        const Outcome o = Run("run '" + model.string() + "'");
        ASSERT_EQ(o.status, 3) << o.output; // case 4 is infeasible on purpose
        std::ifstream log(model / "QLAV_Control.log");
        const std::string control((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_EQ(control.find("MPI Command Line: ") != std::string::npos, processes);
        // Per case: its starts, their solve numbers, the best of them against
        // the case's objective.
        EXPECT_EQ(testsupport::QuerySqlite(
                      model / "Results.Mdb",
                      "SELECT m.CaseID, count(*), group_concat(m.SolveID, ' '), count(m.ObjFn), CASE WHEN "
                      "count(m.ObjFn) = 0 THEN 'none' WHEN abs(max(m.ObjFn) - c.ObjectiveFunction) <= 1e-6 * "
                      "abs(c.ObjectiveFunction) THEN 'best' ELSE max(m.ObjFn) || ' vs ' || c.ObjectiveFunction END "
                      "FROM (SELECT * FROM PrMSSolutions ORDER BY CaseID, SolveID) m JOIN PrCase c ON c.CaseID = "
                      "m.CaseID GROUP BY m.CaseID ORDER BY 1"),
                  "1|4|0 1 2 3|4|best\n2|4|0 1 2 3|4|best\n3|4|0 1 2 3|4|best\n4|1|0|0|none\n5|4|0 1 2 3|4|best\n");
    }
}

// The period listings that a run's cases append to are started afresh by
// each run: a second run leaves one run's reports, not two.
TEST_F(QuorCommandTest, PeriodListingsHoldOneRunsReports)
{
    const fs::path model = Copy("Periodic");
    const auto reports = [&](const char* name, const std::string& heading)
    {
        std::ifstream in(model / name);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t n = 0;
        for (std::size_t at = text.find(heading); at != std::string::npos; at = text.find(heading, at + 1))
            ++n;
        return n;
    };
    std::size_t down = 0, across = 0;
    for (int run = 0; run < 2; ++run)
    {
        const Outcome o = Run("run '" + model.string() + "'");
        ASSERT_EQ(o.status, 0) << o.output;
        if (run == 0)
        {
            down = reports("Down.lst", "Period 3 (March)");
            across = reports("Across.lst", "CLOSING STOCK");
            ASSERT_GT(down, 0u);
            ASSERT_GT(across, 0u);
        }
    }
    EXPECT_EQ(reports("Down.lst", "Period 3 (March)"), down);
    EXPECT_EQ(reports("Across.lst", "CLOSING STOCK"), across);
}

TEST_F(QuorCommandTest, APeriodicRunWithTheRecursionSwitchedOffEndsItsCasesNotRecursed)
{
    const fs::path model = Copy("Periodic");
    std::ifstream in(model / "QuorModel.qorx");
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string recurse = "<Name>RECURSE</Name>";
    const std::size_t at = xml.find(recurse);
    ASSERT_NE(at, std::string::npos);
    const std::size_t value = xml.find("<Value>1</Value>", at);
    ASSERT_NE(value, std::string::npos);
    xml.replace(value, std::strlen("<Value>1</Value>"), "<Value>0</Value>");
    std::ofstream(model / "QuorModel.qorx", std::ios::binary) << xml;

    const Outcome o = Run("run '" + model.string() + "'");
    EXPECT_EQ(o.status, 3) << o.output;
    EXPECT_NE(o.output.find("5 of 5 cases failed"), std::string::npos) << o.output;
    for (int c = 1; c <= 5; ++c)
    {
        char line[64];
        std::snprintf(line, sizeof line, "case %3d  Not recursed", c);
        EXPECT_NE(o.output.find(line), std::string::npos) << line << "\n" << o.output;
    }
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT group_concat(SolutionStatus || '/' || (PropOutofTolerance > 0), ' ') "
                                       "FROM (SELECT * FROM PrCase ORDER BY CaseID)"),
              "6/1 6/1 6/1 6/1 6/1\n");
}

// The periodic refinery of tests/data/engine/README.md with its period
// listings runs through the periodic edition to the optimum of its MathProg
// twin (tests/data/engine/periodic-expected.txt, the base).
TEST_F(QuorCommandTest, RunsThePeriodicRefineryToItsTwinsOptimum)
{
    const std::vector<weighttest::WeightCase> twin =
        weighttest::ReadWeightCases((testsupport::TestDataDir() / "engine" / "periodic-expected.txt").string());
    ASSERT_FALSE(twin.empty());
    const fs::path model = CopyEngineModel("periodic-listed");
    const Outcome o = Run("run '" + model.string() + "'");
    EXPECT_EQ(o.status, 0) << o.output;
    const double objective = OptimalObjective(o.output);
    EXPECT_LE(std::fabs(objective - twin[0].objective), 1e-6 * std::fabs(twin[0].objective)) << o.output;
    EXPECT_TRUE(fs::exists(model / "MPSPROB.MPS"));
    EXPECT_NE(o.output.find("1 case solved"), std::string::npos) << o.output;

    // The results of each period: purchases and sales, and the inventories
    // opening where the last period closed, each closing at its target plus
    // the twin's excess less its deficit (targets of diesel 120, 120, 100;
    // crude 0), the diesel deficit's penalty (5 a unit).
    const std::map<std::string, double>& x = twin[0].activities;
    std::string transactions, stocks;
    const double targets[] = {120, 120, 100};
    double open[] = {100, 0};
    std::string penalties;
    for (int p = 0; p < 3; ++p)
    {
        const std::string code = std::to_string(p + 1);
        char line[96];
        for (const char* column : {"PURCANS", "SELLDSL", "SELLFOL", "SELLGSL"})
        {
            std::snprintf(line, sizeof line, "%d|%s|%.3f\n", p, column, x.at(column + code));
            transactions += line;
        }
        const double closing[] = {targets[p] + x.at("IEXCDSL" + code) - x.at("IDEFDSL" + code), x.at("IEXCANS" + code)};
        for (int k = 0; k < 2; ++k)
        {
            std::snprintf(line, sizeof line, "%d|%s|%.3f|%.3f\n", p, k == 0 ? "DSL" : "ANS", open[k], closing[k]);
            stocks += line;
            open[k] = closing[k];
        }
        if (x.at("IDEFDSL" + code) > 1e-9)
        {
            // The penalty as the period's money charges it, PCOST a unit of deficit.
            std::snprintf(line, sizeof line, "%d|11|DSL|%.3f\n", p, 5 * x.at("IDEFDSL" + code));
            penalties += line;
        }
    }
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT t.PeriodID, t.Kind || s.Tag, printf('%.3f', t.Activity) FROM "
                                       "(SELECT PeriodID, StreamID, Activity, 'PURC' AS Kind FROM PrPurchase UNION "
                                       "ALL SELECT PeriodID, StreamID, Activity, 'SELL' FROM PrSale) t "
                                       "JOIN PrStream s ON s.StreamID = t.StreamID ORDER BY 1, 2"),
              transactions);
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT i.PeriodID, s.Tag, printf('%.3f', i.Opening), printf('%.3f', i.Closing) "
                                       "FROM PrInventory i JOIN PrStream s ON s.StreamID = i.StreamID "
                                       "ORDER BY 1, s.Tag = 'ANS'"),
              stocks);
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT PeriodID, PenaltyTypeID, Tag1, printf('%.3f', Activity) FROM PrPenalty "
                                       "ORDER BY 1"),
              penalties);
    // The diesel balance's marginal value per day in each period: the
    // twin's marginal value of a unit of diesel in that period, in the sign
    // the solution file gives a balance row (minus what a unit more is worth).
    const std::vector<weighttest::WeightCase> duals =
        weighttest::ReadWeightCases((testsupport::TestDataDir() / "engine" / "periodic-duals-expected.txt").string());
    ASSERT_EQ(duals.size(), 1u);
    std::string marginals;
    for (int p = 0; p < 3; ++p)
    {
        char line[64];
        std::snprintf(line, sizeof line, "%d|%.3f\n", p, -duals[0].activities.at("DUALDSL" + std::to_string(p + 1)));
        marginals += line;
    }
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT i.PeriodID, printf('%.3f', i.MarginalValue) FROM PrInventory i "
                                       "JOIN PrStream s ON s.StreamID = i.StreamID WHERE s.Tag = 'DSL' ORDER BY 1"),
              marginals);
    // The streams BLNXXX lists take their user-defined report order from its
    // rows' order; every other stream has none.
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT Tag, ifnull(UserDefinedReportOrder, '-') FROM PrStream "
                                       "ORDER BY StreamID"),
              "...|-\nANS|-\nGSL|-\nDSL|4\nFOL|-\nLNA|1\nHNA|-\nRES|3\nRFT|2\n");

    // The period listings the example asks for: down the page and across.
    std::ifstream downFile(model / "Down.lst"), acrossFile(model / "Across.lst");
    const std::string down((std::istreambuf_iterator<char>(downFile)), std::istreambuf_iterator<char>());
    const std::string across((std::istreambuf_iterator<char>(acrossFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(down.find("Period 3 (March), 31.00 days"), std::string::npos) << down;
    EXPECT_NE(across.find("CLOSING STOCK"), std::string::npos) << across;
    // The economic summary of each period: the holding cost of the stocks
    // held (type 12, negative: the mean of opening and closing stock times
    // HCOST) and of the stocks aimed at (type 13, the mean of this and the
    // last target, the first against the opening stock).
    std::string economics;
    double opened[] = {100, 0}, aimed[] = {100, 0};
    const double holding[] = {0.2, 0.1};
    for (int p = 0; p < 3; ++p)
    {
        const std::string code = std::to_string(p + 1);
        const double closing[] = {targets[p] + x.at("IEXCDSL" + code) - x.at("IDEFDSL" + code), x.at("IEXCANS" + code)};
        const double target[] = {targets[p], 0};
        double held = 0, aim = 0;
        for (int k = 0; k < 2; ++k)
        {
            held -= (closing[k] + opened[k]) * holding[k] / 2;
            aim += (target[k] + aimed[k]) * holding[k] / 2;
            opened[k] = closing[k];
            aimed[k] = target[k];
        }
        char line[96];
        std::snprintf(line, sizeof line, "%d|12|%.3f\n%d|13|%.3f\n", p, held, p, aim);
        economics += line;
    }
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT PeriodID, EconomicSummaryTypeID, printf('%.3f', Activity) FROM "
                                       "PrEconomicSummary WHERE EconomicSummaryTypeID IN (12, 13) ORDER BY 1, 2"),
              economics);
}

// A gasoline specified over periods 1 and 2 together (the engine's
// periodic-span model) runs to its twin's optimum, and the results hold the
// span as a period-spanning group of the gasoline of both periods with its
// octane over the span at the limit it binds.
TEST_F(QuorCommandTest, RunsAPeriodicModelWithASpanSpecification)
{
    const std::vector<weighttest::WeightCase> twin =
        weighttest::ReadWeightCases((testsupport::TestDataDir() / "engine" / "periodic-span-expected.txt").string());
    ASSERT_EQ(twin.size(), 1u);
    const fs::path model = CopyEngineModel("periodic-span");
    const Outcome o = Run("run '" + model.string() + "'");
    EXPECT_EQ(o.status, 0) << o.output;
    const double objective = OptimalObjective(o.output);
    EXPECT_LE(std::fabs(objective - twin[0].objective), 1e-6 * std::fabs(twin[0].objective)) << o.output;
    EXPECT_EQ(
        testsupport::QuerySqlite(model / "Results.Mdb",
                                 "SELECT g.Tag, COUNT(m.MemberPeriodID) FROM PrGroup g JOIN PrGroupPeriodSpanning s "
                                 "ON s.GroupID = g.GroupID AND s.CaseID = g.CaseID LEFT JOIN PrGroupMember m "
                                 "ON m.GroupID = g.GroupID AND m.CaseID = g.CaseID GROUP BY g.Tag"),
        "G12|2\n");
    EXPECT_EQ(
        testsupport::QuerySqlite(model / "Results.Mdb",
                                 "SELECT p.Tag, printf('%.3f', q.MinValue), printf('%.3f', q.Value) FROM "
                                 "PrGroupQuality q JOIN PrGroup g ON g.GroupID = q.GroupID AND g.CaseID = q.CaseID "
                                 "JOIN PrPeriod p ON p.PeriodID = q.PeriodID AND p.CaseID = q.CaseID JOIN PrQuality k "
                                 "ON k.QualityID = q.QualityID WHERE g.Tag = 'G12' AND k.Tag = 'RON'"),
        ".|92.000|92.000\n");
}

// Light naphtha's share of gasoline held over periods 1 and 2 at a penalty
// that pays to break it in period 2 (the engine's periodic-recipe-cheap):
// the results hold the recipe as a general recursion item of each period
// the span covers, at the twin's share, and nothing in period 3.
TEST_F(QuorCommandTest, RunsAPeriodicModelWithASpanRecipeAndStoresItsShare)
{
    const std::vector<weighttest::WeightCase> twin = weighttest::ReadWeightCases(
        (testsupport::TestDataDir() / "engine" / "periodic-recipe-cheap-expected.txt").string());
    ASSERT_EQ(twin.size(), 1u);
    const fs::path model = CopyEngineModel("periodic-recipe-cheap");
    const Outcome o = Run("run '" + model.string() + "'");
    EXPECT_EQ(o.status, 0) << o.output;
    const double objective = OptimalObjective(o.output);
    EXPECT_LE(std::fabs(objective - twin[0].objective), 1e-6 * std::fabs(twin[0].objective)) << o.output;
    char want[128];
    std::snprintf(want, sizeof want, "0|YLNAGSL|BVBLGSL|%.4f\n1|YLNAGSL|BVBLGSL|%.4f\n",
                  twin[0].activities.at("SHARELNAGSL1"), twin[0].activities.at("SHARELNAGSL2"));
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT PeriodID, DependentVar, IndependentVar, printf('%.4f', "
                                       "CoefficientValue) FROM PrGeneralRecursion ORDER BY 1"),
              want);
}

// A pool recursed in period 1 and held at its estimate in period 2 (the
// engine's periodic-pool-held): each period's results hold that period's
// pool quality, the converged 3 (the pool fed by the high-sulphur crude
// alone, as the standard model ends) and the PGUESS estimate 2.5.
TEST_F(QuorCommandTest, RunsAPeriodicPoolModelAndStoresEachPeriodsPoolQuality)
{
    const fs::path model = CopyEngineModel("periodic-pool-held");
    const Outcome o = Run("run '" + model.string() + "'");
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT q.PeriodID, printf('%.3f', q.Value), q.OriginID FROM PrStreamQuality q "
                                       "JOIN PrStream s ON s.StreamID = q.StreamID WHERE s.Tag = 'POL' ORDER BY 1"),
              "0|3.000|2\n1|2.500|2\n");
}

// The periodic example kept in a model database (tests/data/modeldb/
// periodic.sql, written from its workbook and model file) runs as the
// workbook model does: each of its tables read from the database once, and
// for each case the objective and every column's and row's activity and
// marginal value of each period the same. The database keeps the cases as EE_CASES rows with
// the changes as rows of their CASEID; case 4 changes an inventory target,
// which the database keeps for every case alike, so it is left out there and
// the cases run from the model's CASE sheet as well.
TEST_F(QuorCommandTest, ThePeriodicExampleKeptInAModelDatabaseRunsEachCaseAsItsWorkbook)
{
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    const fs::path workbook = Copy("Periodic");
    const Outcome w = Run("run '" + workbook.string() + "'");
    ASSERT_EQ(w.status, 0) << w.output;

    const fs::path inDatabase = DatabaseModel(workbook, "InDatabase", "");
    const fs::path withSheet =
        DatabaseModel(workbook, "WithCaseSheet",
                      "<Table><Name>CASE</Name><File>Periodic.xlsx[CASE]</File><Enabled>1</Enabled>"
                      "<TableType>5</TableType></Table>");
    fs::copy_file(workbook / "Periodic.xlsx", withSheet / "Periodic.xlsx");

    // Each query of the cases listed in place of CASES.
    const char* const queries[] = {
        "SELECT CaseID, printf('%.6f', ObjectiveFunction), Passes FROM PrCase WHERE CaseID IN (CASES) ORDER BY 1",
        "SELECT CaseID, PeriodID, ColumnName, printf('%.6f|%.6f', Activity, MarginalValue) FROM PrPrimalColumn "
        "WHERE CaseID IN (CASES) ORDER BY 1, 2, 3",
        "SELECT CaseID, PeriodID, RowName, printf('%.6f|%.6f', Activity, MarginalValue) FROM PrPrimalRow "
        "WHERE CaseID IN (CASES) ORDER BY 1, 2, 3",
        "SELECT i.CaseID, i.PeriodID, s.Tag, printf('%.6f|%.6f', i.Opening, i.Closing) FROM PrInventory i "
        "JOIN PrStream s ON s.StreamID = i.StreamID AND s.CaseID = i.CaseID WHERE i.CaseID IN (CASES) "
        "ORDER BY 1, 2, 3"};
    for (const auto& [model, cases] : {std::pair{inDatabase, "1,2,3,5"}, std::pair{withSheet, "1,2,3,4,5"}})
    {
        SCOPED_TRACE(model.filename().string());
        const Outcome d = Run("run '" + model.string() + "'");
        ASSERT_EQ(d.status, 0) << d.output;
        std::ifstream logFile(model / "ExecutionLog.lst");
        const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
        // Each table read from the database once in the run.
        for (const char* table : {"PERIODS", "BUY", "SPOL", "BLNALL", "PINV", "PGUESS", "PBLNSPEC", "MIP"})
        {
            const std::string line = "Database Table: " + model.filename().string() + "." + table + "\n";
            const std::size_t at = log.find(line);
            EXPECT_NE(at, std::string::npos) << table << log;
            EXPECT_EQ(log.find(line, at + 1), std::string::npos) << table << log;
        }
        // BLNMIP, which the database does not keep, is named once.
        const char* const unsupported = "W900*** Unsupported input database table BLNMIP skipped.";
        const std::size_t warned = log.find(unsupported);
        EXPECT_NE(warned, std::string::npos) << log;
        EXPECT_EQ(log.find(unsupported, warned + 1), std::string::npos) << log;
        for (const char* query : queries)
        {
            std::string sql = query;
            sql.replace(sql.find("CASES"), 5, cases);
            SCOPED_TRACE(sql);
            const std::string fromWorkbook = testsupport::QuerySqlite(workbook / "Results.Mdb", sql);
            EXPECT_GT(std::count(fromWorkbook.begin(), fromWorkbook.end(), '\n'), 3);
            EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb", sql), fromWorkbook);
        }
    }
}

// Bad input of the database form stops the run, the table, row and column
// named as the workbook form names them: a missing EE_ table, a record of a
// period that EE_PERIODS does not hold (which the readers' joins would leave
// out unseen), and a period without its EE_PERIODCASES row, whose cells fall
// in a column of no period.
TEST_F(QuorCommandTest, BadInputOfAModelDatabaseIsNamedAndStopsTheRun)
{
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    const fs::path workbook = Copy("Periodic");
    const std::string cut = "(SELECT MATERIALID FROM EE_MATERIALS WHERE MATERIALTAG = 'CUT')";
    const struct
    {
        std::string sql;
        const char* record; // the run log's line on the record
        const char* named;  // the engine's error with table, row and column
    } rows[] = {
        {"DROP TABLE EE_UTILITYPURCHASES;", "no such table: EE_UTILITYPURCHASES",
         "a source of the table cannot be read (table UTILBUY)"},
        {"INSERT INTO EE_PURCHASES (MODELID, CASEID, MATERIALID, PERIODID, COSTVALUE) VALUES (1, 0, " + cut +
             ", 8, 43);",
         "a record of EE_PURCHASES for CUT names period 8, which EE_PERIODS does not hold",
         "(table BUY, row CUT, column PERIODID)"},
        {"INSERT INTO EE_PERIODS VALUES (1, 9, '9', 'Stray', 9); INSERT INTO EE_PURCHASES (MODELID, CASEID, "
         "MATERIALID, PERIODID, COSTVALUE) VALUES (1, 0, " +
             cut + ", 9, 44);",
         "", "the column names no period of table PERIODS (table BUY, column COST9)"},
        // A record whose id finds no partner, and a text in a number column.
        {"UPDATE EE_PURCHASES SET MATERIALID = 99 WHERE rowid = (SELECT MIN(rowid) FROM EE_PURCHASES);",
         "names MATERIALID 99, which no row of EE_MATERIALS holds: the record is not read (table EE_PURCHASES, row ?, "
         "column MATERIALID)",
         "a record of the model database names an id that no row of its partner table holds (table BUY, row ?, "
         "column MATERIAL)"},
        {"UPDATE EE_SALES SET PRICEVALUE = 'x9' WHERE rowid = (SELECT MIN(rowid) FROM EE_SALES);",
         "the record holds the text \"x9\" where a number belongs", "text where a number belongs (table SELL, row"},
    };
    int n = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.sql);
        const fs::path model = DatabaseModel(workbook, ("Bad" + std::to_string(++n)).c_str(), "");
        const std::string change = "sqlite3 '" + (model / "model.db").string() + "' \"" + row.sql + "\"";
        ASSERT_EQ(std::system(change.c_str()), 0) << change;
        const Outcome o = Run("run --cases 1 '" + model.string() + "'");
        EXPECT_EQ(o.status, 1) << o.output;
        EXPECT_EQ(o.output.find("Optimal"), std::string::npos) << o.output;
        EXPECT_NE(o.output.find(row.record), std::string::npos) << o.output;
        EXPECT_NE(o.output.find(row.named), std::string::npos) << o.output;
    }
}

// A material is reported by its three-character tag: a longer row name in a
// table of materials would be merged with another material in the results
// or lost there, so the run names it with its table and row and stops. A
// periodic model's purchase or sale row of a period (the tag and a period
// code) is one of the material's rows.
TEST_F(QuorCommandTest, AMaterialTagOfMoreThanThreeCharactersIsNamedAndStopsTheRun)
{
    const struct
    {
        const char* example;
        const char* sheet;
        int row; // the new row's, 0-based, in the sheet
        const char* tag;
        const char* named; // empty: the run goes on
    } rows[] = {
        {"Blending", "SELL", 6, "FOLX", "the material tag FOLX is longer than three characters (table SELL, row FOLX)"},
        {"Blending", "BUY", 3, "NC4X", "the material tag NC4X is longer than three characters (table BUY, row NC4X)"},
        {"Blending", "UTILBUY", 2, "POWER", "(table UTILBUY, row POWER)"},
        {"Blending", "BLENDS", 4, "GSLX", "(table BLENDS, row GSLX)"},
        {"Periodic", "SELL", 4, "GSL4", "(table SELL, row GSL4)"},
        {"Periodic", "SELL", 4, "GSL2", ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.example) + " " + row.sheet + " " + row.tag);
        const fs::path model = m_home.path() / (std::string(row.sheet) + row.tag);
        ASSERT_TRUE(testsupport::CopyExampleModel(row.example, model));
        {
            CXlsxEditor book;
            ASSERT_TRUE(book.Open(CString((model / (std::string(row.example) + ".xlsx")).string().c_str())));
            const int sheet = book.FindSheet(row.sheet);
            ASSERT_GE(sheet, 0);
            ASSERT_TRUE(book.SetText(sheet, row.row, 0, row.tag));
            ASSERT_TRUE(book.SetNumber(sheet, row.row, 2, 1));
            ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
        }
        const Outcome o = Run("run --cases 1 '" + model.string() + "'");
        if (*row.named == '\0')
        {
            EXPECT_EQ(o.status, 0) << o.output;
            EXPECT_EQ(o.output.find("longer than three characters"), std::string::npos) << o.output;
            continue;
        }
        EXPECT_EQ(o.status, 1) << o.output;
        EXPECT_EQ(o.output.find("Optimal"), std::string::npos) << o.output;
        EXPECT_NE(o.output.find(row.named), std::string::npos) << o.output;
    }
    // The same tag kept in the model database.
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    const fs::path model = DatabaseModel(Copy("Periodic"), "LongTag", "");
    const std::string change = "sqlite3 '" + (model / "model.db").string() +
                               "' \"UPDATE EE_MATERIALS SET MATERIALTAG = 'FOLX' WHERE MATERIALTAG = 'FOL';\"";
    ASSERT_EQ(std::system(change.c_str()), 0) << change;
    const Outcome o = Run("run --cases 1 '" + model.string() + "'");
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_NE(o.output.find("the material tag FOLX is longer than three characters (table SELL, row FOLX)"),
              std::string::npos)
        << o.output;
}

// The two tanks kept as one product group (the engine's periodic-group
// model) run to the twin's optimum; the results hold the group's inventory
// limit and target per period, and its deficit's penalty per day.
TEST_F(QuorCommandTest, RunsAPeriodicModelWithAGroupInventory)
{
    const std::vector<weighttest::WeightCase> twin =
        weighttest::ReadWeightCases((testsupport::TestDataDir() / "engine" / "periodic-group-expected.txt").string());
    ASSERT_EQ(twin.size(), 1u);
    const fs::path model = CopyEngineModel("periodic-group");
    const Outcome o = Run("run '" + model.string() + "'");
    EXPECT_EQ(o.status, 0) << o.output;
    const double objective = OptimalObjective(o.output);
    EXPECT_LE(std::fabs(objective - twin[0].objective), 1e-6 * std::fabs(twin[0].objective)) << o.output;
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT i.PeriodID, g.Tag, printf('%.3f', i.MaxValue), printf('%.3f', i.Target) "
                                       "FROM PrGroupInventory i JOIN PrGroup g ON g.GroupID = i.GroupID AND "
                                       "g.CaseID = i.CaseID ORDER BY 1"),
              "0|STK|450.000|300.000\n1|STK|450.000|300.000\n2|STK|450.000|200.000\n");
    std::string penalties;
    for (int p = 0; p < 3; ++p)
    {
        const double deficit = twin[0].activities.at("IDEFSTK" + std::to_string(p + 1));
        if (deficit <= 1e-9)
            continue;
        char line[64];
        std::snprintf(line, sizeof line, "%d|11|%.3f\n", p, 3 * deficit);
        penalties += line;
    }
    EXPECT_FALSE(penalties.empty());
    EXPECT_EQ(testsupport::QuerySqlite(model / "Results.Mdb",
                                       "SELECT PeriodID, PenaltyTypeID, printf('%.3f', Activity) FROM PrPenalty "
                                       "WHERE Tag1 = 'STK' ORDER BY 1"),
              penalties);
}

// A mixed-integer model (tests/data/engine/models/standard-mip) goes through
// the integer phase: relaxed passes, the integer solve, passes with the
// integers fixed, each step named in the run log, to the optimum of its
// MathProg twin (tests/data/engine/mip.mod: 252.125).
TEST_F(QuorCommandTest, RunsAMixedIntegerModelThroughItsIntegerPhase)
{
    const fs::path model = CopyEngineModel("standard-mip");
    const Outcome o = Run("run '" + model.string() + "'");
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find("case   0  Optimal      objective       252.125"), std::string::npos) << o.output;
    std::ifstream in(model / "ExecutionLog.lst");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t m1 = log.find("M1: "), solve = log.find("MIPSOLVE: "), m2 = log.find("M2: ");
    EXPECT_NE(m1, std::string::npos) << log;
    EXPECT_TRUE(m1 < solve && solve < m2 && m2 != std::string::npos) << log;
    EXPECT_TRUE(fs::exists(model / "MIPORD.DAT"));
}

TEST_F(QuorCommandTest, CommandLineAndInputErrorsExitNonZeroWithAMessage)
{
    const fs::path refinery = Copy("Refinery");
    const fs::path global = Copy("Global");
    fs::create_directory(m_home.path() / "Empty");
    struct Row
    {
        std::string arguments;
        int status;
        std::string message;
    };
    const Row rows[] = {
        {"--help", 0, "quor validate MODEL"},
        {"", 2, "Usage: quor run"},
        {"frobnicate x", 2, "unknown command 'frobnicate'"},
        {"run", 2, "give one model folder"},
        {"run --cases x '" + refinery.string() + "'", 2, "is not a list of case numbers"},
        {"run '" + (m_home.path() / "nowhere").string() + "'", 1, "is not a folder"},
        {"run '" + (m_home.path() / "Empty").string() + "'", 1, "no model file"},
        {"run --cases 1,99 '" + refinery.string() + "'", 1, "Case 99 is not among the model's cases"},
        {"run '" + global.string() + "'", 1, "does not exist"},
        {"info '" + refinery.string() + "'", 0, "Model type: 0 (standard)"},
        {"validate '" + (m_home.path() / "nowhere").string() + "'", 1, "is not a folder"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.arguments);
        const Outcome o = Run(row.arguments);
        EXPECT_EQ(o.status, row.status) << o.output;
        EXPECT_NE(o.output.find(row.message), std::string::npos) << o.output;
    }
    // Nothing was generated for the runs that did not start.
    for (const fs::path& folder : {refinery, global})
        EXPECT_FALSE(fs::exists(folder / "MPSPROB.MPS")) << folder;
    // A message that names the folder itself is not prefixed with it again.
    for (const fs::path& folder : {m_home.path() / "nowhere", m_home.path() / "Empty"})
    {
        const Outcome o = Run("run '" + folder.string() + "'");
        const size_t first = o.output.find(folder.string());
        ASSERT_NE(first, std::string::npos) << o.output;
        EXPECT_EQ(o.output.find(folder.string(), first + 1), std::string::npos) << o.output;
    }
    // A model of a type that does not exist says which type it holds.
    {
        const fs::path unknown = m_home.path() / "Unknown";
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", unknown));
        std::ifstream in(unknown / "QuorModel.qorx");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::string setting = "<Name>ModelType</Name>\n      <Value>0</Value>";
        const size_t at = text.find(setting);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, setting.size(), "<Name>ModelType</Name>\n      <Value>7</Value>");
        std::ofstream(unknown / "QuorModel.qorx") << text;
        const Outcome o = Run("run '" + unknown.string() + "'");
        EXPECT_EQ(o.status, 1) << o.output;
        EXPECT_NE(o.output.find("Model Type is 7, and no such model type exists"), std::string::npos) << o.output;
        EXPECT_FALSE(fs::exists(unknown / "MPSPROB.MPS"));
    }
    // A mistyped folder beside a model with external models: the look for a
    // global model neither reads the neighbour's blocks nor says anything of
    // the engine they need.
    {
        const fs::path blocks = m_home.path() / "Blocks";
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", blocks));
        std::ifstream in(blocks / "QuorModel.qorx");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const size_t end = text.rfind("</QuorConfiguration>");
        ASSERT_NE(end, std::string::npos);
        text.insert(end, "  <ExternalModels/>\n");
        std::ofstream(blocks / "QuorModel.qorx") << text;
        const Outcome o = Run("run '" + (m_home.path() / "Blocks2").string() + "'");
        EXPECT_EQ(o.status, 1) << o.output;
        EXPECT_EQ(o.output.find("equation-oriented engine"), std::string::npos) << o.output;
        // Nor does the run of a model that is there, beside the same neighbour.
        const Outcome run = Run("run --cases 1 '" + refinery.string() + "'");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("equation-oriented engine"), std::string::npos) << run.output;
    }
}

// A results file the run cannot store into: the error is printed, the run
// stops after the first case and ends with its own status; a results file
// that is a link is refused, never followed.
TEST_F(QuorCommandTest, ResultsThatCannotBeStoredEndTheRunWithStatusSix)
{
    const std::string other = "other model's results";
    for (const bool link : {false, true})
    {
        SCOPED_TRACE(link ? "a link" : "a folder");
        const fs::path model = Copy("Refinery");
        if (link)
        {
            std::ofstream(m_home.path() / "other.Mdb") << other;
            fs::create_symlink(m_home.path() / "other.Mdb", model / "Results.Mdb");
        }
        else
            fs::create_directory(model / "Results.Mdb");
        const Outcome o = Run("run '" + model.string() + "'");
        EXPECT_EQ(o.status, 6) << o.output;
        EXPECT_NE(o.output.find("quor: error: the results of case 1 were not stored (see the run log)"),
                  std::string::npos)
            << o.output;
        // The reason is said as the run log's error, not again on the last line.
        EXPECT_EQ(o.output.find("not stored: "), std::string::npos) << o.output;
        EXPECT_NE(o.output.find("Results.Mdb"), std::string::npos) << o.output;
        EXPECT_EQ(o.output.find("case   2  Optimal"), std::string::npos) << "the run stops after the case";
        if (link)
        {
            EXPECT_NE(o.output.find("symbolic link"), std::string::npos) << o.output;
            std::ifstream in(m_home.path() / "other.Mdb", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), other);
        }
        fs::remove_all(model);
    }
}

// A new results file is no more readable than the model file whose results it holds.
TEST_F(QuorCommandTest, TheResultsFileTakesTheModelFilesMode)
{
    const fs::path model = Copy("Refinery");
    fs::permissions(model / "QuorModel.qorx", fs::perms::owner_read | fs::perms::owner_write);
    const Outcome o = Run("run '" + model.string() + "'");
    EXPECT_EQ(o.status, 0) << o.output;
    ASSERT_TRUE(fs::exists(model / "Results.Mdb"));
    EXPECT_EQ(fs::status(model / "Results.Mdb").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A local model of the global example validated on its own names the global
// model to run instead (a run of it alone is refused: QuorConsoleOutputTest);
// a model that is no one's local model says nothing of it.
TEST_F(QuorCommandTest, ALocalModelValidatedOnItsOwnNamesItsGlobalModel)
{
    const fs::path global = Copy("Global");
    const fs::path north = Copy("NorthPlant");
    const fs::path refinery = Copy("Refinery");
    const Outcome local = Run("validate '" + north.string() + "'");
    EXPECT_NE(
        local.output.find("is a local model of the global model Global; it runs as part of that model: quor run '" +
                          global.string() + "'"),
        std::string::npos)
        << local.output;
    const Outcome o = Run("validate '" + refinery.string() + "'");
    EXPECT_EQ(o.output.find("local model"), std::string::npos) << o.output;
}

// Every term of the objective reaches the economic summary: in each case of
// the standard examples the model's summary lines add up to the case's
// objective (the blend targets' penalties and the penalties a case changes
// included); so do the global model's lines of the multi-plant example, the
// plants' own purchases and their sales to the network's markets included,
// and the periodic example's lines weighed by its periods' present-value
// factors (the inventory penalties, the holding cost of the stock and the
// target stock's share given back).
TEST_F(QuorCommandTest, TheEconomicSummaryOfEachExampleAddsUpToItsObjective)
{
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    for (const char* example : {"Refinery", "Blending", "Pooling", "Legacy", "Global", "Periodic"})
    {
        SCOPED_TRACE(example);
        const fs::path model = Copy(example);
        if (std::string(example) == "Global")
        {
            Copy("NorthPlant");
            Copy("SouthPlant");
        }
        const Outcome o = Run("run '" + model.string() + "'");
        ASSERT_EQ(o.status, 0) << o.output;
        // The model is tagged "."; the objective weighs each period's lines
        // by the period's present-value factor (1 in a model of one period).
        const std::string sums = testsupport::QuerySqlite(
            model / "Results.Mdb",
            "SELECT c.CaseID, printf('%.3f', c.ObjectiveFunction), printf('%.3f', (SELECT sum(e.Activity * "
            "p.PresentValueFactor) FROM PrEconomicSummary e JOIN PrModel m ON m.ModelID = e.ModelID JOIN PrPeriod p ON "
            "p.CaseID = e.CaseID AND p.PeriodID = e.PeriodID WHERE e.CaseID = c.CaseID AND m.Tag = '.')) FROM PrCase c "
            "ORDER BY 1");
        ASSERT_FALSE(sums.empty());
        std::istringstream lines(sums);
        for (std::string line; std::getline(lines, line);)
        {
            SCOPED_TRACE(line);
            const std::size_t bar = line.find('|'), second = line.rfind('|');
            ASSERT_NE(bar, second);
            const double objective = std::strtod(line.c_str() + bar + 1, nullptr);
            const double summed = std::strtod(line.c_str() + second + 1, nullptr);
            EXPECT_NEAR(summed, objective, 1e-3 + 1e-6 * std::fabs(objective));
        }
        if (std::string(example) == "Global")
        {
            std::ifstream log(model / "ExecutionLog.lst", std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(log)), {});
            EXPECT_EQ(text.find("is not in its"), std::string::npos) << text;
        }
    }
}

// The validation writes its listings into the model folder and says where;
// the options it ends with (the model it validated) are there at the next start.
TEST_F(QuorCommandTest, ValidateWritesTheListingsAndTheNextStartKnowsTheModel)
{
    const fs::path model = Copy("Refinery");
    const std::string modelFile = [&]
    {
        std::ifstream in(model / "QuorModel.qorx", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const Outcome o = Run("validate '" + model.string() + "'");
    EXPECT_EQ(o.status, 0) << o.output;
    for (const char* name : {"Validation.lst", "MatrixListingFileReport.lst", "CaseDocumentorReport.lst"})
    {
        EXPECT_TRUE(fs::exists(model / name)) << name;
        EXPECT_NE(o.output.find("Written:  " + (model / name).string()), std::string::npos) << o.output;
    }
    EXPECT_NE(o.output.find("Run log:  " + (model / "ExecutionLog.lst").string()), std::string::npos) << o.output;
    // The console program never writes the model file.
    std::ifstream in(model / "QuorModel.qorx", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), modelFile);
    // The settings file names the model and lists it among the recent models.
    std::string settings;
    for (const auto& entry : fs::directory_iterator(m_home.path() / "settings"))
    {
        std::ifstream f(entry.path());
        settings += std::string(std::istreambuf_iterator<char>(f), {});
    }
    EXPECT_NE(settings.find("\"Model\"=sz:\"Refinery\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("Quor Recent Model List"), std::string::npos) << settings;
}

// A model is opened for reading without writing: a folder that takes no files
// can be inspected, and what needs to write says which file and why.
TEST_F(QuorCommandTest, AReadOnlyModelFolderCanBeInspected)
{
    const fs::path model = Copy("Refinery");
    {
        SCOPED_TRACE("info writes nothing into the model folder");
        const auto listing = [&]
        {
            std::vector<std::string> entries;
            for (const auto& e : fs::recursive_directory_iterator(model))
                entries.push_back(e.path().string() + " " + std::to_string(e.is_regular_file() ? e.file_size() : 0) +
                                  " " + std::to_string(e.last_write_time().time_since_epoch().count()));
            std::sort(entries.begin(), entries.end());
            return entries;
        };
        const auto before = listing();
        const Outcome o = Run("info '" + model.string() + "'");
        EXPECT_EQ(o.status, 0) << o.output;
        EXPECT_EQ(listing(), before);
    }
    {
        SCOPED_TRACE("the saved copy of the model file cannot be written");
        fs::create_directory(model / "QuorModel.original");
        const Outcome o = Run("validate '" + model.string() + "'");
        EXPECT_EQ(o.status, 1) << o.output;
        EXPECT_NE(o.output.find((model / "QuorModel.original").string() + " could not be written: "), std::string::npos)
            << o.output;
        fs::remove(model / "QuorModel.original");
    }
    // Root writes into any folder: then the program runs as the user nobody,
    // from a copy that user can reach, beside files it may not write.
    std::string program = std::string("'") + QUOR_PROGRAM_PATH + "'";
    const fs::path settings = m_home.path() / "settings";
    if (::geteuid() == 0)
    {
        const fs::path bin = m_home.path() / "bin";
        fs::create_directory(bin);
        const fs::path built = fs::path(QUOR_PROGRAM_PATH).parent_path();
        for (const char* file : {"quor", "libquorengine.so"})
            fs::copy_file(built / file, bin / file);
        fs::permissions(m_home.path(), fs::perms::all, fs::perm_options::add);
        fs::permissions(settings, fs::perms::all, fs::perm_options::add);
        program = "setpriv --reuid=65534 --regid=65534 --clear-groups env HOME='" + settings.string() + "' '" +
                  (bin / "quor").string() + "'";
    }
    fs::permissions(model, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    struct Restore
    {
        fs::path folder;
        ~Restore() { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add); }
    } restore{model};
    auto run = [&](const std::string& command)
    { return Quor(command + " '" + model.string() + "'", settings, program); };
    const Outcome info = run("info");
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Model type: 0 (standard)"), std::string::npos) << info.output;
    EXPECT_FALSE(fs::exists(model / "QuorModel.original"));
    const Outcome validate = run("validate");
    EXPECT_EQ(validate.status, 1) << validate.output;
    EXPECT_NE(validate.output.find("The model folder " + model.string() + " cannot be written (Permission denied)"),
              std::string::npos)
        << validate.output;
    const Outcome ran = run("run");
    EXPECT_EQ(ran.status, 1) << ran.output;
    EXPECT_NE(ran.output.find("Cannot write the run log " + (model / "ExecutionLog.lst").string()), std::string::npos)
        << ran.output;
    EXPECT_NE(ran.output.find("Permission denied"), std::string::npos) << ran.output;
}

// The environment of a child quor with its own settings folder, made before
// the fork: only exec follows it there.
std::vector<std::string> ChildEnvironment(const fs::path& settings)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("QUOR_SETTINGS_DIR=", 0) != 0)
            environment.emplace_back(*e);
    environment.push_back("QUOR_SETTINGS_DIR=" + settings.string());
    return environment;
}

// An interrupt that comes before the program has set anything up (here one
// already pending as it starts, held back by its parent's signal mask) stops
// the run all the same: it ends as stopped, never as a whole clean run.
TEST_F(QuorCommandTest, AnInterruptPendingAtTheStartStopsTheRun)
{
    const fs::path model = Copy("Refinery");
    std::vector<std::string> environment = ChildEnvironment(m_home.path() / "settings");
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        sigprocmask(SIG_BLOCK, &interrupt, nullptr);
        ::raise(SIGINT);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execle(QUOR_PROGRAM_PATH, QUOR_PROGRAM_PATH, "run", model.c_str(), static_cast<char*>(nullptr), envp.data());
        ::_exit(127);
    }
    int raw = 0;
    ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
    EXPECT_EQ(WEXITSTATUS(raw), 4) << "the exit status of a stopped run";
}

// SIGTERM, as a service manager or kill sends it, stops a run as Ctrl-C does:
// the run ends with USER EXIT in its log and the exit status of a stopped run.
TEST_F(QuorCommandTest, SigtermStopsARunWithUserExit)
{
    const fs::path model = Copy("Refinery");
    const fs::path settings = m_home.path() / "settings";
    std::vector<std::string> environment = ChildEnvironment(settings);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execle(QUOR_PROGRAM_PATH, QUOR_PROGRAM_PATH, "run", model.c_str(), static_cast<char*>(nullptr), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // Sent once the run has begun: the signal handler is in place by then.
    std::string output;
    char buffer[256];
    bool signalled = false;
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    {
        output.append(buffer, static_cast<size_t>(n));
        if (!signalled && output.find("Running") != std::string::npos)
        {
            ::kill(pid, SIGTERM);
            signalled = true;
        }
    }
    ::close(out[0]);
    int raw = 0;
    ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
    ASSERT_TRUE(signalled) << output;
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal: " << output;
    EXPECT_EQ(WEXITSTATUS(raw), 4) << output;
    std::ifstream log(model / "ExecutionLog.lst");
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("USER EXIT"), std::string::npos) << text;
}

// Started with SIGINT ignored (a background job of a shell that is not
// interactive), the run keeps ignoring it from its first instant to its end,
// whenever it comes; SIGTERM still stops it.
TEST_F(QuorCommandTest, AnInheritedIgnoreOfSigintIsKeptAndSigtermStillStops)
{
    const fs::path settings = m_home.path() / "settings";
    std::vector<std::string> environment = ChildEnvironment(settings);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Runs the model with SIGINT ignored, sending SIGINT at once, every
    // millisecond of the start-up and once the run has begun; then `last`
    // when it is not 0. The exit status, or -1.
    const auto run = [&](const fs::path& model, int last)
    {
        int out[2];
        if (::pipe(out) != 0)
            return -1;
        // Ignored before the fork, so that no interrupt finds the child
        // before its ignore is in place.
        struct sigaction ignore
        {
        }, before{};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGINT, &ignore, &before);
        const pid_t pid = ::fork();
        if (pid != 0)
            ::sigaction(SIGINT, &before, nullptr);
        if (pid < 0)
            return -1;
        if (pid == 0)
        {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execle(QUOR_PROGRAM_PATH, QUOR_PROGRAM_PATH, "run", model.c_str(), static_cast<char*>(nullptr),
                     envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        for (int k = 0; k < 20; ++k)
        {
            ::kill(pid, SIGINT);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::string output;
        char buffer[256];
        bool begun = false;
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        {
            output.append(buffer, static_cast<size_t>(n));
            if (!begun && output.find("Running") != std::string::npos)
            {
                begun = true;
                ::kill(pid, SIGINT);
                if (last != 0)
                    ::kill(pid, last);
            }
        }
        ::close(out[0]);
        int raw = 0;
        if (::waitpid(pid, &raw, 0) != pid || !WIFEXITED(raw))
            return -1;
        return WEXITSTATUS(raw);
    };
    const fs::path ignored = Copy("Refinery");
    EXPECT_EQ(run(ignored, 0), 0) << "an ignored interrupt stopped the run";
    std::ifstream log(ignored / "ExecutionLog.lst");
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_EQ(text.find("USER EXIT"), std::string::npos) << text;
    fs::remove_all(ignored);
    EXPECT_EQ(run(Copy("Refinery"), SIGTERM), 4) << "SIGTERM did not stop the run";
}

} // namespace
