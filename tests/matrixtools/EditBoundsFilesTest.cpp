// The Edit Bounds files: solved columns, the planner's list and its round trip.
#include "matrixtools/EditBoundsFiles.h"

#include "appcore/Services.h"
#include "formats/SolutionFile.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
// The file is read in binary mode, so line ends are compared byte for byte; a file that can't be
// opened gives an empty string, not an error.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ReadSolutionColumns is handed this rule to decide which columns have a period: CRDX1 and SCDUAB2
// pass, PURCAB does not.
bool IsPeriod(const CString& c)
{
    return c == "1" || c == "2";
}

class EditBoundsFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto presenter = std::make_unique<CHeadlessMessagePresenter>();
        presenter->SetLogSink({});
        presenter->SetHasActiveWindow(TRUE); // notices are shown only with a window
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty;
        // Services owns the presenter from then on.
        messages = presenter.get();
        Services::Get().SetMessages(std::move(presenter));
        // Rows OBJFN and R1, columns of period 1 and 2 and one without a period.
        SolutionHeader header;
        // The counts must agree with the WriteSoln calls below: two rows plus four columns make
        // six records.
        header.rowRecords = 2;
        header.totalRecords = 6;
        CSolutionFileWriter writer;
        writer.WriteSolutionHeader(header);
        writer.WriteSoln(1, "OBJFN", 1, 0, 0, 0, 0, 0, 0);
        writer.WriteSoln(2, "R1", 2, 0, 0, 0, 0, 0, 0);
        // The columns are written out of name order so that the sorting shows. For SCDUAB2 the
        // activity is 7 and the bounds are 1 and 9.
        writer.WriteSoln(3, "SCDUAB2", 2, 7, 0, 1, 9, 0, 0);
        writer.WriteSoln(4, "SCDUAB1", 2, 5e-8, 0, 0, 1e20, 0, 0);
        writer.WriteSoln(5, "PURCAB", 2, 3, 0, 0, 4, 0, 0);
        writer.WriteSoln(6, "CRDX1", 2, 2, 0, -1e20, 1e20, 0, 0);
        CString error;
        // A fatal failure here leaves SetUp, and the test body is then not run.
        ASSERT_TRUE(writer.Save((folder / "SOLUTION.FIL").c_str(), error)) << error.GetString();
        dir = folder.str().c_str();
    }
    // Services is shared by the tests of the process, so the presenter set in SetUp must not stay
    // in place for the next one.
    void TearDown() override { Services::Get().ResetToHeadless(); }

    testsupport::TempFolder folder{"editbounds"};
    CString dir;
    CHeadlessMessagePresenter* messages = nullptr;
};
} // namespace

TEST_F(EditBoundsFiles, SolvedColumnsAreThoseOfAPeriodSortedAndCleaned)
{
    std::vector<CSolCol> solved;
    ASSERT_TRUE(ReadSolutionColumns(dir, solved, IsPeriod));
    // Three of six records remain. PURCAB has no period, and R1 is left out as a row although its
    // name ends in 1.
    ASSERT_EQ(solved.size(), 3u);
    EXPECT_EQ(solved[0].name, "CRDX1");
    EXPECT_EQ(solved[1].name, "SCDUAB1");
    EXPECT_EQ(solved[1].activity, 0.0); // 5e-8 is read as 0
    EXPECT_EQ(solved[2].name, "SCDUAB2");
    EXPECT_EQ(solved[2].upper, 9.0);

    std::vector<CSolCol> none;
    EXPECT_FALSE(ReadSolutionColumns((folder / "missing").c_str(), none, IsPeriod));
    EXPECT_TRUE(none.empty());
    ASSERT_FALSE(messages->GetMessages().empty());
}

TEST_F(EditBoundsFiles, ListRoundTripsThroughTheTargetFiles)
{
    std::vector<CSolCol> solved;
    ASSERT_TRUE(ReadSolutionColumns(dir, solved, IsPeriod));
    std::vector<CEdtBndTblRow> rows;
    // NOSUCH1 has no solved column: it gets no row, is counted in the result of 1 and is listed in
    // MissingVar.txt.
    EXPECT_EQ(AddRowsFromSolution(dir, {{"SCDUAB2", "A text much longer than twenty"}, {"CRDX1", ""}, {"NOSUCH1", ""}},
                                  solved, rows),
              1);
    EXPECT_EQ(ReadAll(folder / "MissingVar.txt"), "NOSUCH1\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].marked);
    // This imitates an edit: the lower bound goes from 1 to 2, and the flag decides whether the
    // row reaches Target_Out.Txt.
    rows[0].lower = 2;
    rows[0].changed = 1;

    ASSERT_TRUE(WriteEditBoundsFiles(dir, rows));
    // A changed row gives a line for each bound, even though only the lower one was edited; the
    // unchanged CRDX1 is absent.
    EXPECT_EQ(ReadAll(folder / "Target_Out.Txt"), "LOBND     SCDUAB2      2.000000E+00\n"
                                                  "UPBND     SCDUAB2      9.000000E+00\n");
    // This file holds the unchanged row as well. An empty text is written as BLANK, the solution's
    // 1e20 appears as 1E+30, and no line end follows the last row.
    const std::string user = ReadAll(folder / "Target_user.old");
    EXPECT_EQ(user, "SCDUAB2   A text much longer t        2.000000E+00        9.000000E+00  1\n"
                    "CRDX1     BLANK                      -1.000000E+30        1.000000E+30  0");

    // Read back: the text cut to 20 characters does not shift the numbers.
    std::vector<CEdtBndTblRow> back;
    EXPECT_EQ(ReadTargetUserOld(dir, solved, back), 0);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].text, "A text much longer t");
    EXPECT_EQ(back[0].lower, 2.0);
    EXPECT_TRUE(back[0].changed);
    // The list file has no activity column, so the 7 comes from the solved columns passed in.
    EXPECT_EQ(back[0].activity, 7.0);
    EXPECT_EQ(back[1].text, "");
    EXPECT_EQ(back[1].lower, -1e30);

    // No changed row: Target_Out.Txt is removed, the list is still written.
    back[0].changed = 0;
    // The earlier write left a Target_Out.Txt with bounds 2 and 9, so merely not writing it would
    // leave those behind.
    ASSERT_TRUE(WriteEditBoundsFiles(dir, back));
    EXPECT_FALSE(std::filesystem::exists(folder / "Target_Out.Txt"));
    EXPECT_NE(ReadAll(folder / "Target_user.old").find("  0\nCRDX1"), std::string::npos);

    // A folder without the list gives -999, distinct from the 0 of a successful read.
    EXPECT_EQ(ReadTargetUserOld((folder / "nowhere").c_str(), solved, back), -999);
}

TEST_F(EditBoundsFiles, CrossedBoundsAreRefusedAndNamedNineToALine)
{
    std::vector<CEdtBndTblRow> rows(11);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        rows[i].name = CString(std::string("C") + std::to_string(i));
        rows[i].lower = 5;
        rows[i].upper = 4;
    }
    // Every row has minimum 5 above maximum 4. The write is refused before the list file is
    // created, and the offending rows are marked.
    EXPECT_FALSE(WriteEditBoundsFiles(dir, rows));
    EXPECT_FALSE(std::filesystem::exists(folder / "Target_user.old"));
    EXPECT_TRUE(rows.back().marked);
    ASSERT_FALSE(messages->GetMessages().empty());
    const MessageBoxRequest& box = messages->GetMessages().back();
    EXPECT_EQ(box.caption, "Minimum Values Greater Than Maximum");
    // Each line starts with a line break and each name with a space; eleven names split into nine
    // and two.
    EXPECT_EQ(box.text, "\n C0 C1 C2 C3 C4 C5 C6 C7 C8\n C9 C10");
}

TEST(EditBoundsNames, Wildcards)
{
    EXPECT_TRUE(HasWildcard("C*"));
    EXPECT_TRUE(HasWildcard("C?1"));
    EXPECT_FALSE(HasWildcard("CRDX1"));
}
