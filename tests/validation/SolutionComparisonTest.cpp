// The solution comparison over the results of a run of examples/Refinery:
// the listing and the workbook of cases 1, 3 and 5 checked against sqlite3
// queries applying the relative rule (tests/data/analysis/
// solution_comparison_check.py, openpyxl for the workbook), the dialog's
// rules, and the failures that keep the dialog open.
#include "validation/SolutionComparison.h"
#include "validation/SolutionComparisonChoices.h"

#include "platform/os/AtomicFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Makes the path a single word for the shell, even when it contains blanks.
std::string Quoted(const std::filesystem::path& p)
{
    return "'" + p.string() + "'";
}

CString Path(const std::filesystem::path& p)
{
    return CString(p.string().c_str());
}

// Runs the example model once for the suite and gives each test its own message presenter. The
// tests share the model's folder, so they write under different names, SolComp and Kept, and do
// not depend on each other's output.
class SolutionComparisonRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_home = new testsupport::TempFolder("solution-comparison");
        ASSERT_TRUE(
            testsupport::RunExampleModel("Refinery", s_home->path(), QUOR_PROGRAM_PATH, QUOR_ENGINE_LIBRARY_PATH));
    }
    static void TearDownTestSuite()
    {
        delete s_home;
        s_home = nullptr;
    }
    void SetUp() override { m_previous = SetMessagePresenter(&m_presenter); }
    // The former presenter is put back here, before the fixture's own one is destroyed with the
    // test object.
    void TearDown() override { SetMessagePresenter(m_previous); }

    static std::filesystem::path Folder() { return s_home->path() / "Refinery"; }
    // Takes the first entry whose name starts with "Results.", since the extension is not fixed.
    // If there is none, the default name is returned and opening it is left to fail in the test.
    static std::filesystem::path Database()
    {
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            if (entry.path().filename().string().rfind("Results.", 0) == 0)
                return entry.path();
        return Folder() / "Results.Mdb";
    }

    // The stored solutions of the cases, in PrCase order.
    std::vector<CStoredSolution> Stored(CSolutionResults& results)
    {
        std::vector<CStoredSolution> cases;
        EXPECT_EQ(results.ReadCases(cases), CSolutionResults::Read);
        return cases;
    }

    // Gives an empty text when nothing was presented, so a check on the message fails normally
    // instead of reading the last element of an empty list.
    CString LastMessage() const
    {
        return m_presenter.GetMessages().empty() ? CString() : m_presenter.GetMessages().back().text;
    }

    // Static because googletest makes a new fixture object for each test, while the folder must
    // outlive them all.
    static testsupport::TempFolder* s_home;
    testsupport::AppStateGuard m_state;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};
testsupport::TempFolder* SolutionComparisonRun::s_home = nullptr;

TEST_F(SolutionComparisonRun, ListingAndWorkbookEqualTheQueries)
{
    CSolutionResults results;
    ASSERT_TRUE(results.OpenFile(Path(Database()))) << results.GetLastError().GetString();
    CSolutionComparisonChoices choices;
    choices.SetStoredSolutions(Stored(results));
    ASSERT_GE(choices.EntryCount(), 5);
    // The position of the case number equals the length of the solution ID, so the ID comes first
    // and unpadded. With ID "1" the text starts "1  001: " and the position is 1.
    EXPECT_EQ(choices.EntryText(0).Find("  001: "), choices.stored[0].solutionId.GetLength());
    struct Case
    {
        const char* mask;
        bool onlyDifferences;
    };
    for (const Case& c : {Case{"*", false}, Case{"*", true}, Case{"PUR*", false}, Case{"PUR*, SC?U*", true}})
    {
        SCOPED_TRACE(std::string(c.mask) + (c.onlyDifferences ? " differences" : " full"));
        // The same choices object serves all four passes, so ticks of the previous pass are
        // cleared first.
        choices.DeselectAll();
        std::string solutions;
        for (int i = 0; i < choices.EntryCount(); ++i)
        {
            const CStoredSolution& s = choices.stored[static_cast<std::size_t>(choices.order[i])];
            if (s.caseNumber == 1 || s.caseNumber == 3 || s.caseNumber == 5)
                choices.checked[static_cast<std::size_t>(i)] = true;
        }
        // The script gets the solutions as ID:case pairs in stored order, not in the order of the
        // displayed list. With solution ID 1 the argument is "1:1,1:3,1:5".
        for (const CStoredSolution& s : choices.stored)
            if (s.caseNumber == 1 || s.caseNumber == 3 || s.caseNumber == 5)
                solutions += (solutions.empty() ? "" : ",") + s.solutionId.str() + ":" + std::to_string(s.caseNumber);
        ASSERT_TRUE(choices.CanAccept());
        choices.outputFileName = "SolComp";
        choices.nameMask = c.mask;
        choices.onlyDifferences = c.onlyDifferences ? 1 : 0;
        choices.toleranceText = "0.001";
        choices.createReport = choices.createSpreadsheet = 1;
        const std::filesystem::path listing = Folder() / "SolComp.lst", workbook = Folder() / "SolComp.xlsx";
        ASSERT_TRUE(choices.Accept(results, "Refinery", Path(listing), Path(workbook), true))
            << LastMessage().GetString();
        // Three on each pass shows that Accept builds the selection anew and does not add to that
        // of the pass before.
        ASSERT_EQ(choices.solutions.size(), 3u);
        int status = 0;
        // The single quotes around the mask keep the shell from expanding its * and ? against file
        // names. Standard error is joined to the output so that a Python traceback shows in the
        // failure message.
        const std::string output = testsupport::CommandOutput(
            "/usr/bin/python3 -W ignore " + Quoted(testsupport::TestDataFile("analysis/solution_comparison_check.py")) +
                " " + Quoted(Database()) + " " + Quoted(listing) + " " + Quoted(workbook) + " Refinery '" + solutions +
                "' '" + c.mask + "' " + (c.onlyDifferences ? "diff" : "full") + " 0.001 2>&1",
            &status);
        EXPECT_EQ(status, 0) << output;
    }
}

// The steps build on each other: the first leaves a listing behind, the second puts known text in
// its place, and the last goes through the blank texts with the workbook already switched off.
TEST_F(SolutionComparisonRun, FailuresKeepTheDialogOpenAndTheOldFiles)
{
    CSolutionResults results;
    ASSERT_TRUE(results.OpenFile(Path(Database())));
    CSolutionComparisonChoices choices;
    choices.SetStoredSolutions(Stored(results));
    choices.SelectAll();
    choices.outputFileName = "Kept";
    choices.nameMask = "*";
    choices.toleranceText = "0.001";
    choices.onlyDifferences = 1;
    choices.createReport = choices.createSpreadsheet = 1;
    const std::filesystem::path listing = Folder() / "Kept.lst";
    // A workbook that cannot be made: warning 733, the listing stays written.
    const std::filesystem::path blocked = Folder() / "Blocked.xlsx";
    // A directory standing at the workbook's path makes it impossible to create a file there.
    std::filesystem::create_directories(blocked);
    EXPECT_FALSE(choices.Accept(results, "Refinery", Path(listing), Path(blocked), true));
    EXPECT_NE(LastMessage().Find("Unable to create table"), -1) << LastMessage().GetString();
    EXPECT_TRUE(std::filesystem::exists(listing));

    // A listing that cannot be written keeps the old one.
    {
        // The unnamed stream is closed at the end of the statement, so the old text is on disk
        // before Accept tries to replace it.
        std::ofstream(listing) << "old\n";
    }
    // The forced failure covers just this one call and is switched off straight after it, before
    // any later write.
    SetAtomicWriteFailureForTesting(true);
    // With the workbook off, the listing is the one output left, so the refusal below comes from
    // the listing.
    choices.createSpreadsheet = 0;
    EXPECT_FALSE(choices.Accept(results, "Refinery", Path(listing), Path(blocked), true));
    SetAtomicWriteFailureForTesting(false);
    std::ifstream in(listing);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "old");

    // Blank texts.
    struct Blank
    {
        const char* output;
        const char* mask;
        const char* tolerance;
        const char* message;
    };
    // Each row blanks one text and keeps the other two valid, so the message shows which check
    // refused. Blanks alone count as blank, and a position of 0 means the message starts with the
    // expected words.
    for (const Blank& b :
         {Blank{"  ", "*", "1", "A non-blank output file"}, Blank{"X", " ", "1", "A non-blank name mask"},
          Blank{"X", "*", "  ", "A relative tolerance must"}})
    {
        choices.outputFileName = b.output;
        choices.nameMask = b.mask;
        choices.toleranceText = b.tolerance;
        EXPECT_FALSE(choices.Accept(results, "Refinery", Path(listing), Path(blocked), true));
        EXPECT_EQ(LastMessage().Find(b.message), 0) << LastMessage().GetString();
    }
}

TEST_F(SolutionComparisonRun, MissingResultsAndTables)
{
    CSolutionResults results;
    EXPECT_FALSE(results.OpenFile(Path(Folder() / "None.Mdb")));

    // A results file without the tables.
    testsupport::TempFolder empty("solution-comparison-empty");
    // The query creates a valid database with an unrelated table. Opening it therefore succeeds,
    // and the lack of PrCase shows up when the cases are read.
    const std::filesystem::path db = empty.path() / "Empty.db";
    testsupport::QuerySqlite(db, "CREATE TABLE Other (x INTEGER)");
    ASSERT_TRUE(results.OpenFile(Path(db))) << results.GetLastError().GetString();
    std::vector<CStoredSolution> cases;
    EXPECT_EQ(results.ReadCases(cases), CSolutionResults::CannotOpen);
    // ReadCases hands back a status, and the test turns it into a message with this call.
    // CompareSolutions below presents its own message, which is why no such call follows it.
    ReportTableReadStatus(CSolutionResults::CannotOpen, "PrCase");
    EXPECT_EQ(LastMessage(), "Unable to open table PrCase");
    std::vector<CSelectedSolution> solutions{{"1", 1}, {"1", 2}};
    EXPECT_FALSE(CompareSolutions(results, solutions, "*", true, 0.001));
    EXPECT_EQ(LastMessage(), "Unable to open table PrPrimalColumn");
}

TEST(SolutionComparisonChoices, TheListAndItsButtons)
{
    CSolutionComparisonChoices choices;
    std::vector<CStoredSolution> cases;
    // Cases 1 to 300 of solution 7 and one of solution 10 make 301 entries. In text order "10"
    // comes before "7", so the case added last becomes entry 0 and the others take entries 1 to
    // 300.
    for (int i = 0; i < 300; ++i)
        cases.push_back(CStoredSolution{CString("7"), i + 1, CString("Case")});
    cases.push_back(CStoredSolution{CString("10"), 0, CString("Base")});
    choices.SetStoredSolutions(cases);
    EXPECT_EQ(choices.EntryText(0), "10  000: Base") << "the entries are in text order";
    EXPECT_FALSE(choices.CanAccept());
    // Entry 300 lies beyond the 254 that Select All reaches. Its tick must survive, which gives
    // 254 + 1 = 255 ticks.
    choices.checked[300] = true;
    choices.SelectAll();
    EXPECT_EQ(std::count(choices.checked.begin(), choices.checked.end(), true), 255)
        << "Select All ticks the first 254 entries and leaves the others";
    EXPECT_TRUE(choices.CanAccept());
    choices.DeselectAll();
    EXPECT_FALSE(choices.CanAccept());

    choices.openReport = 1;
    // Turning Create Report off also clears Open Report, as there would be no report to open. The
    // clearing is one-way, which the second call checks.
    choices.SetCreateReport(false);
    EXPECT_EQ(choices.openReport, 0);
    EXPECT_FALSE(choices.OpenReportEnabled());
    choices.SetCreateReport(true);
    EXPECT_EQ(choices.openReport, 0) << "ticking Create Report again does not tick Open Report";

    // Text that does not start with a number reads as 0, and characters after the number are
    // ignored.
    EXPECT_DOUBLE_EQ(ReadLeadingNumber("abc"), 0);
    EXPECT_DOUBLE_EQ(ReadLeadingNumber("0.05x"), 0.05);
}

TEST(SolutionComparison, TheRelativeRuleAndTheBase)
{
    // Compare two in-memory lists through the listing text.
    std::vector<CSelectedSolution> s{{"1", 1}, {"1", 2}};
    // The first solution is the base. A is in the base alone, so the second column repeats the
    // base's 100 and the row has no mark. B and C are in the second list with other values and get
    // an asterisk. The 1e30 of C is printed as an empty column.
    s[0].m_activities = {{"A", 100}, {"B", 0}, {"C", 1e30}};
    s[1].m_activities = {{"B", 1e-12}, {"C", 4}};
    const std::string text = ComparisonListingText(s, false, "M");
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Five heading lines, indexes 0 to 4, come before the three rows.
    ASSERT_EQ(lines.size(), 8u);
    // Names padded to 10, each value "%14.6e" and two blanks, 16 blanks for none.
    EXPECT_EQ(lines[5], "  A           1.000000e+02    1.000000e+02  ");
    EXPECT_EQ(lines[6], "* B           0.000000e+00    1.000000e-12  ");
    EXPECT_EQ(lines[7], "* C                           4.000000e+00  ");
    // The headings use the same columns as the rows: 2 for the mark and 10 for the name, then 16
    // per solution. The solution IDs and the three-digit case numbers therefore start at offsets
    // 12 and 28.
    EXPECT_EQ(lines[2], "            1               1               ");
    EXPECT_EQ(lines[3], "  NAME      001             002             ");
}

} // namespace
