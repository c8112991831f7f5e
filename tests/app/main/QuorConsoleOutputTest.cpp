// What the console tells a planner: the files a run wrote, the warnings of
// its run log, a mistyped table header, a model without cases, a local model
// run alone, a wrong command line, the form a model file is saved in, and the
// reports of cases the results no longer hold.
#include "tests/app/main/QuorProgram.h"
#include "tests/support/TestData.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace
{

using quortest::Outcome;
using quortest::Quor;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

class QuorConsoleOutputTest : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directory(m_home.path() / "settings"); }
    fs::path Copy(const char* example)
    {
        EXPECT_TRUE(testsupport::CopyExampleModel(example, m_home.path() / example));
        return m_home.path() / example;
    }
    Outcome Run(const std::string& arguments) { return Quor(arguments, m_home.path() / "settings"); }
    // Replaces the first shared string `from` of the workbook by `to`.
    static void ReplaceSharedString(const fs::path& workbook, const std::string& from, const std::string& to)
    {
        ReplaceInPart(workbook, "xl/sharedStrings.xml", ">" + from + "<", ">" + to + "<");
    }
    // Replaces the first `from` of one part of the workbook by `to`.
    static void ReplaceInPart(const fs::path& workbook, const std::string& part, const std::string& from,
                              const std::string& to)
    {
        ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
        const std::string script =
            "import shutil, sys, zipfile\n"
            "src, dst = sys.argv[1], sys.argv[1] + '.new'\n"
            "with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED) as zout:\n"
            "    for item in zin.infolist():\n"
            "        data = zin.read(item.filename)\n"
            "        if item.filename == sys.argv[4]:\n"
            "            data = data.replace(sys.argv[2].encode(), sys.argv[3].encode(), 1)\n"
            "        zout.writestr(item, data)\n"
            "shutil.move(dst, src)\n";
        const fs::path file = workbook.parent_path() / "edit.py";
        std::ofstream(file) << script;
        const std::string command =
            "python3 '" + file.string() + "' '" + workbook.string() + "' '" + from + "' '" + to + "' '" + part + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        fs::remove(file);
    }
    // Runs a copy of the refinery with one part of its workbook changed; the
    // run is expected to fail.
    Outcome RunChangedRefinery(const std::string& part, const std::string& from, const std::string& to,
                               const std::string& options = "")
    {
        m_model = Copy("Refinery");
        ReplaceInPart(m_model / "Refinery.xlsx", part, from, to);
        const Outcome o = Run("run " + options + "'" + m_model.string() + "'");
        EXPECT_NE(o.status, 0) << o.output;
        return o;
    }
    testsupport::TempFolder m_home{"quor-console"};
    fs::path m_model;
};

} // namespace

// The end of a run names the run log, the listings, the reports (how many,
// where, the first) and each database by what it is; a clean run has no
// warnings to count.
TEST_F(QuorConsoleOutputTest, TheRunNamesWhatItWrote)
{
    const fs::path model = Copy("Refinery");
    const Outcome o = Run("'" + model.string() + "'"); // a model folder alone is run
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find("Results database: " + (model / "Results.Mdb").string()), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("Run-log database: " + (m_home.path() / "QRLOG11.Mdb").string()), std::string::npos)
        << o.output;
    EXPECT_EQ(o.output.find("Results:  "), std::string::npos) << o.output;
    const std::size_t reports = o.output.find("Reports:  ");
    ASSERT_NE(reports, std::string::npos) << o.output;
    const std::size_t files = std::strtoul(o.output.c_str() + reports + 10, nullptr, 10);
    EXPECT_GT(files, 6u);
    EXPECT_NE(o.output.find(" files in " + model.string() + " (the first: ", reports), std::string::npos) << o.output;
    EXPECT_EQ(o.output.find("warning"), std::string::npos) << o.output;
    EXPECT_EQ(o.output.find("[dialog]"), std::string::npos) << o.output;
}

// A mistyped header of a purchase table is no longer dropped without a word:
// the run warns naming table and column, and the console counts the run
// log's warnings and shows the first of them.
TEST_F(QuorConsoleOutputTest, AMistypedHeaderIsAWarningTheConsoleCounts)
{
    const fs::path model = Copy("Refinery");
    ReplaceSharedString(model / "Refinery.xlsx", "COST", "COSTS");
    const Outcome o = Run("run '" + model.string() + "'");
    EXPECT_NE(o.output.find(" warning"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find(": see " + (model / "ExecutionLog.lst").string()), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("the column COSTS is not a column of this table"), std::string::npos) << o.output;
    const std::string log = ReadAll(model / "ExecutionLog.lst");
    EXPECT_NE(log.find("BUY"), std::string::npos);
    EXPECT_NE(log.find("COSTS"), std::string::npos) << log;
}

// Each line says whose figure it shows: the LP of a recursion pass, or the
// nonlinear solve a nonlinear case ends on; a recursion held back by an
// infeasible LP says so, not that items are out of tolerance.
TEST_F(QuorConsoleOutputTest, EachLineSaysWhatItReports)
{
    const fs::path model = Copy("PoolingAO");
    const Outcome o = Run("run '" + model.string() + "'");
    for (const char* line : {
             "case   1  pass  1 (LP)  objective        50.000000  out of tolerance 2",
             "case   1  Optimal      nonlinear solve objective       400.000000  3 LP passes",
             "case   4  Infeasible   (nonlinear solve)  Premium at least 150 at sulphur 0.9\n"
             "          outside their limits where the nonlinear solve ended: rows RSULPOL\n",
             "the recursion did not converge: the pass limit MAXPASS (10) is reached: the LP of pass 10 is "
             "infeasible [WNMW]\n",
         })
        EXPECT_NE(o.output.find(line), std::string::npos) << line << "\n" << o.output;
    EXPECT_EQ(o.output.find("items out of tolerance"), std::string::npos) << o.output;
    // Every case's recursion passes, in case order, those of the cases
    // that worker processes stacked too.
    std::size_t previous = 0;
    for (const char* first : {"case   1  pass  1 (LP)", "case   2  pass  1 (LP)", "case   3  pass  1 (LP)",
                              "case   4  pass  1 (LP)", "case   4  pass 10 (LP)", "case   5  pass  1 (LP)"})
    {
        const std::size_t at = o.output.find(first);
        ASSERT_NE(at, std::string::npos) << first << "\n" << o.output;
        EXPECT_GT(at, previous) << first << "\n" << o.output;
        previous = at;
    }
}

// On the table-load road a text in a number cell leaves the entry out of every
// case: the cases solve, but the run does not end as a clean one: its last
// line says how many entries were left out and names the first, and its exit
// status is 5. A case that fails as well keeps the status 3, and the last
// line says both.
TEST_F(QuorConsoleOutputTest, EntriesTheTableLoadLeftOutEndTheRunWithTheirCount)
{
    const fs::path model = Copy("PoolingAO");
    ReplaceInPart(model / "Pooling.xlsx", "xl/worksheets/sheet1.xml", "<c r=\"C2\" t=\"n\"><v>6</v></c>",
                  "<c r=\"C2\" t=\"inlineStr\"><is><t>6x</t></is></c>");
    const std::string entry = "1 table entry with invalid data, the first: Invalid data: workbook " +
                              (model / "Pooling.xlsx").string() +
                              ", sheet [BUY], table BUY, row HSA, column COST (C2): text where a number belongs "
                              "(\"6x\")\n";
    const struct
    {
        const char* cases; // --cases
        int status;
        std::string last;
    } runs[] = {
        {"--cases 1 ", 5, "quor: 1 case solved without " + entry},
        {"", 3, "quor: 1 of 5 cases failed, and the table load left out " + entry}, // case 4 is infeasible
    };
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.cases);
        const Outcome o = Run("run " + std::string(run.cases) + "'" + model.string() + "'");
        EXPECT_EQ(o.status, run.status) << o.output;
        ASSERT_GE(o.output.size(), run.last.size()) << o.output;
        EXPECT_EQ(o.output.substr(o.output.size() - run.last.size()), run.last) << o.output;
    }
}

// An error of a table is counted as an error, not as a warning, and shown
// first with its table, row and column. It is the planner's one fault: the
// lines that say the generation and the run stopped for it are not counted.
TEST_F(QuorConsoleOutputTest, ATableErrorIsCountedAsAnError)
{
    const Outcome o = RunChangedRefinery("xl/worksheets/sheet1.xml", "<c r=\"C2\">\n        <v>80</v>",
                                         "<c r=\"C2\" t=\"inlineStr\"><is><t>eighty</t></is>");
    const fs::path& model = m_model;
    EXPECT_EQ(o.output.find(" warning"), std::string::npos) << o.output;
    const std::size_t counted = o.output.find("\n1 error: see " + (model / "ExecutionLog.lst").string() + "\n");
    ASSERT_NE(counted, std::string::npos) << o.output;
    EXPECT_NE(o.output.find("\n  Error: text where a number belongs (table BUY, row LCR, column COST)\n", counted),
              std::string::npos)
        << o.output;
    EXPECT_NE(o.output.find("Matrix generation failed: 1 error in the tables"), std::string::npos) << o.output;
}

// An infeasible case names, beside the rows outside their limits, the table
// entry it cannot meet: regular gasoline sold at least 500 a day, far above
// what the refinery makes. Limits it can meet (the premium's MAX) are not
// named.
TEST_F(QuorConsoleOutputTest, AnInfeasibleCaseNamesTheTableLimitItCannotMeet)
{
    const Outcome o = RunChangedRefinery("xl/worksheets/sheet2.xml", "<c r=\"D9\">\n        <v>20</v>",
                                         "<c r=\"D9\">\n        <v>500</v>", "--cases 1 ");
    EXPECT_NE(o.output.find("case   1  Infeasible   Base\n          outside their limits: rows VBALRFL\n"
                            "          table limits it cannot meet: SELL RGS MIN 500\n"),
              std::string::npos)
        << o.output;
    EXPECT_EQ(o.output.find("PGS MAX"), std::string::npos) << o.output;
    EXPECT_NE(
        ReadAll(m_model / "ExecutionLog.lst")
            .find("Case 1 is infeasible: the table limits it cannot meet (without any one of them it can be met): "
                  "SELL RGS MIN 500 ["),
        std::string::npos);
    // Its reports say at their head that it is no solution, in the run log's words.
    for (const char* report : {"SummarySolution000001.htm", "FullSolution000001.htm"})
    {
        const std::string html = ReadAll(m_model / report);
        EXPECT_NE(html.find("This case did not end Optimal"), std::string::npos) << report;
        EXPECT_NE(html.find("Case 1 ended: Infeasible"), std::string::npos) << report;
        EXPECT_NE(html.find("SELL RGS MIN 500"), std::string::npos) << report;
        EXPECT_NE(html.find("Objective function where the solver stopped (not a solution)"), std::string::npos)
            << report;
    }
}

// Two slips that change the optimum, or nothing, without failing a table: a
// stream a submodel consumes that nothing supplies, and a capacity of a unit
// no submodel has. Each is a warning by table and row in the run log and in
// the validation summary.
TEST_F(QuorConsoleOutputTest, AStreamNothingSuppliesAndACapacityOfNoUnitAreWarned)
{
    const fs::path model = Copy("Refinery");
    ReplaceInPart(model / "Submodels.xlsx", "xl/worksheets/sheet1.xml", "</sheetData>",
                  "<row r=\"16\"><c r=\"A16\" t=\"inlineStr\"><is><t>VBALXYZ</t></is></c>"
                  "<c r=\"C16\"><v>0.05</v></c></row></sheetData>");
    ReplaceInPart(model / "Refinery.xlsx", "xl/worksheets/sheet5.xml", "</sheetData>",
                  "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>CHDS</t></is></c>"
                  "<c r=\"D5\"><v>40</v></c></row></sheetData>");
    const char* const warnings[] = {"Warning: nothing supplies the stream XYZ that the submodel consumes",
                                    "(table SCDU, row VBALXYZ, column LCR)", "Warning: no submodel has the unit HDS",
                                    "(table CAPS, row CHDS)"};
    Run("run --cases 1 '" + model.string() + "'");
    const std::string log = ReadAll(model / "ExecutionLog.lst");
    for (const char* words : warnings)
        EXPECT_NE(log.find(words), std::string::npos) << words << "\n" << log;
    const Outcome validated = Run("validate '" + model.string() + "'");
    const std::string summary = ReadAll(model / "Validation.lst");
    for (const char* words : warnings)
        EXPECT_NE(summary.find(std::string(words).substr(words[0] == 'W' ? 9 : 0)), std::string::npos)
            << words << "\n"
            << summary << validated.output;
}

// A local model of the global example run alone is refused before anything
// is written, naming the global model to run.
TEST_F(QuorConsoleOutputTest, ALocalModelRunAloneIsRefusedAndWritesNothing)
{
    const fs::path global = Copy("Global");
    const fs::path north = Copy("NorthPlant");
    std::vector<std::string> before;
    for (const fs::directory_entry& e : fs::directory_iterator(north))
        before.push_back(e.path().filename().string());
    const Outcome o = Run("run '" + north.string() + "'");
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_NE(o.output.find("is a local model of the global model Global and is not run on its own"), std::string::npos)
        << o.output;
    EXPECT_NE(o.output.find("quor run '" + global.string() + "'"), std::string::npos) << o.output;
    EXPECT_EQ(o.output.find("objective"), std::string::npos) << o.output;
    std::vector<std::string> after;
    for (const fs::directory_entry& e : fs::directory_iterator(north))
        after.push_back(e.path().filename().string());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

// A model without cases says that it runs and solved its base case.
TEST_F(QuorConsoleOutputTest, AModelWithoutCasesSaysItRunsTheBaseCase)
{
    const fs::path model = Copy("Pooling");
    const Outcome o = Run("run '" + model.string() + "'");
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find("Running the base case (the model has no cases)"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("1 case solved: the base case"), std::string::npos) << o.output;
    EXPECT_EQ(o.output.find("Running 0 cases"), std::string::npos) << o.output;
}

// A wrong command line is one line of what is wrong and where the help is;
// an error the run log has shown is not printed a second time.
TEST_F(QuorConsoleOutputTest, WrongInputIsSaidOnce)
{
    const fs::path model = Copy("Refinery");
    struct Row
    {
        std::string arguments;
        std::string message;
    };
    const Row rows[] = {
        {"frobnicate", "quor: unknown command 'frobnicate'\nTry 'quor --help' for the commands.\n"},
        {"run --fast '" + model.string() + "'", "quor: unknown option '--fast'\nTry 'quor --help' for the commands.\n"},
        {"info a b", "quor: give one model folder or file, not 2\nTry 'quor --help' for the commands.\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.arguments);
        const Outcome o = Run(row.arguments);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.output, row.message);
    }
    const Outcome o = Run("run --cases 1,99 '" + model.string() + "'");
    EXPECT_EQ(o.status, 1) << o.output;
    EXPECT_EQ(Count(o.output, "Case 99 is not among the model's cases (1, 2, 3, 4, 5, 6)"), 1u) << o.output;
    // The run did not start: the last run's log is not its log.
    EXPECT_EQ(o.output.find("Run log:"), std::string::npos) << o.output;
    EXPECT_EQ(Count(o.output, "quor: " + model.string() + ": the run could not start.\n"), 1u) << o.output;
}

// The conversion to the nonlinear input before any run names the matrix
// file a run writes and says to run the model first; after a run it
// converts that matrix.
TEST_F(QuorConsoleOutputTest, TheNlpConversionBeforeAnyRunSaysToRunTheModelFirst)
{
    const fs::path model = Copy("Refinery");
    const Outcome before = Run("nlp '" + model.string() + "'");
    EXPECT_EQ(before.status, 1) << before.output;
    EXPECT_EQ(before.output, "quor: " + model.string() +
                                 ": there is no matrix to convert yet: the model folder holds no MPSPROB.MPS, which "
                                 "a run of the model writes; run the model first (quor run " +
                                 model.string() + ")\n");
    ASSERT_EQ(Run("run '" + model.string() + "'").status, 0);
    const Outcome after = Run("nlp '" + model.string() + "'");
    EXPECT_EQ(after.status, 0) << after.output;
    EXPECT_NE(after.output.find("Written:"), std::string::npos) << after.output;
}

// A model file keeps the form it was read in: a plain file saved stays
// plain, whatever the key; protect seals it and says with which key, and
// unprotect makes it plain again.
TEST_F(QuorConsoleOutputTest, AModelFileIsProtectedOnlyWhenAsked)
{
    const fs::path model = Copy("Refinery");
    ASSERT_EQ(Run("run '" + model.string() + "'").status, 0);
    EXPECT_EQ(ReadAll(model / "QuorModel.qorx").rfind("<?xml", 0), 0u) << "a run keeps a plain model file plain";

    Outcome o = Run("protect '" + model.string() + "'");
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_EQ(ReadAll(model / "QuorModel.qorx").rfind("QPT1:", 0), 0u);
    EXPECT_NE(o.output.find("InstallationKey in section"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find((m_home.path() / "settings" / "HKEY_LOCAL_MACHINE.settings").string()), std::string::npos)
        << o.output;
    EXPECT_EQ(o.output.find("HKEY_LOCAL_MACHINE\\"), std::string::npos) << o.output;
    // Under another installation without the key the model is not opened,
    // and the reason is said once.
    fs::create_directory(m_home.path() / "other");
    const Outcome keyless = Quor("run '" + model.string() + "'", m_home.path() / "other");
    EXPECT_EQ(keyless.status, 1) << keyless.output;
    EXPECT_EQ(Count(keyless.output, "No text protection key is configured"), 1u) << keyless.output;
    EXPECT_NE(keyless.output.find("quor: " + model.string() + ": the model Refinery could not be opened."),
              std::string::npos)
        << keyless.output;
    // A run of the protected model keeps it protected.
    ASSERT_EQ(Run("run --cases 1 '" + model.string() + "'").status, 0);
    EXPECT_EQ(ReadAll(model / "QuorModel.qorx").rfind("QPT1:", 0), 0u);

    o = Run("unprotect '" + model.string() + "'");
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_EQ(ReadAll(model / "QuorModel.qorx").rfind("<?xml", 0), 0u);
}

// A secret the planner wrote in the clear into the model file (the server
// store's connection with its password, a server's password) is in no copy
// the program makes of the file: QuorModel.original and the backups of a
// save hold it sealed. Copies an earlier program left in the clear are
// sealed by protect, which names them.
TEST_F(QuorConsoleOutputTest, NoCopyOfTheModelFileHoldsASecretInTheClear)
{
    const fs::path model = Copy("Blending");
    const std::string secret = "SeCrEt99";
    {
        std::string text = ReadAll(model / "QuorModel.qorx");
        const std::size_t at = text.find("  </Settings>");
        ASSERT_NE(at, std::string::npos);
        text.insert(at, "    <Setting>\n      <Name>DatabaseOutputConnection</Name>\n      <Value>Driver=PostgreSQL "
                        "Unicode;Server=localhost;Database=quor;Uid=quor;Pwd=" +
                            secret + "</Value>\n    </Setting>\n");
        const std::size_t end = text.find("</QuorConfiguration>");
        ASSERT_NE(end, std::string::npos);
        text.insert(end, "  <Servers>\n    <Server>\n      <SpreadSheetFile>sim.xlsx</SpreadSheetFile>\n      "
                         "<ServerType>0</ServerType>\n      <User>u</User>\n      <Password>" +
                             secret + "</Password>\n      <Enabled>0</Enabled>\n    </Server>\n  </Servers>\n");
        std::ofstream(model / "QuorModel.qorx", std::ios::trunc) << text;
    }
    const auto holdsTheSecret = [&](const fs::path& file) { return ReadAll(file).find(secret) != std::string::npos; };
    ASSERT_EQ(Run("run --cases 1 '" + model.string() + "'").status, 0);
    ASSERT_TRUE(fs::exists(model / "QuorModel.original"));
    EXPECT_FALSE(holdsTheSecret(model / "QuorModel.original"));
    EXPECT_NE(ReadAll(model / "QuorModel.original").find("<Value>QPT1:"), std::string::npos) << "sealed, not left out";
    // A save keeps the file it replaces, which held the secret in the clear.
    const Outcome protect = Run("protect '" + model.string() + "'");
    ASSERT_EQ(protect.status, 0) << protect.output;
    std::vector<fs::path> backups;
    for (const auto& entry : fs::directory_iterator(model))
        if (entry.path().extension() == ".Bak")
            backups.push_back(entry.path());
    ASSERT_EQ(backups.size(), 2u) << "QuorModel.Bak and a dated copy";
    for (const fs::path& backup : backups)
        EXPECT_FALSE(holdsTheSecret(backup)) << backup;
    EXPECT_EQ(protect.output.find("earlier copies"), std::string::npos) << protect.output;
    // Copies an earlier program left in the clear.
    const fs::path dated = model / "QuorModel.2026.12.31.23.59.59.Bak";
    fs::remove(model / "QuorModel.original");
    ASSERT_TRUE(fs::copy_file(backups[0], dated));
    {
        std::string text = ReadAll(model / "QuorModel.Bak");
        const std::size_t at = text.find("<Value>QPT1:");
        ASSERT_NE(at, std::string::npos);
        text.replace(at + 7, text.find("</Value>", at) - at - 7, "Pwd=" + secret);
        std::ofstream(dated, std::ios::trunc) << text;
        std::ofstream(model / "QuorModel.original", std::ios::trunc) << text;
    }
    const Outcome again = Run("protect '" + model.string() + "'");
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("The earlier copies QuorModel.2026.12.31.23.59.59.Bak, QuorModel.original held a "
                                "secret in the clear: it is sealed in them now."),
              std::string::npos)
        << again.output;
    for (const auto& entry : fs::directory_iterator(model))
        EXPECT_FALSE(holdsTheSecret(entry.path())) << entry.path();
}

// A run of some cases leaves no report of a case its results no longer hold.
TEST_F(QuorConsoleOutputTest, ReportsOfCasesTheResultsNoLongerHoldAreRemoved)
{
    const fs::path model = Copy("Refinery");
    ASSERT_EQ(Run("run '" + model.string() + "'").status, 0);
    ASSERT_TRUE(fs::exists(model / "SummarySolution000001.htm"));
    const Outcome o = Run("run --cases 2,4 '" + model.string() + "'");
    ASSERT_EQ(o.status, 0) << o.output;
    for (const int number : {1, 3, 5, 6})
    {
        char name[40];
        std::snprintf(name, sizeof name, "SummarySolution%06d.htm", number);
        EXPECT_FALSE(fs::exists(model / name)) << name;
        std::snprintf(name, sizeof name, "PrimalDual%06d_menu.htm", number);
        EXPECT_FALSE(fs::exists(model / name)) << name;
    }
    EXPECT_TRUE(fs::exists(model / "SummarySolution000002.htm"));
    EXPECT_TRUE(fs::exists(model / "SummarySolution000004.htm"));
    EXPECT_NE(ReadAll(model / "ExecutionLog.lst").find("of cases the results no longer hold were removed"),
              std::string::npos);
}
