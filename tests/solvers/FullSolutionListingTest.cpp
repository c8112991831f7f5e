// The full primal/dual listing, read from the solution file a solve step left.
#include "SolverTestSupport.h"

#include "appcore/QUOR32App.h"
#include "formats/SolutionFile.h"
#include "model/QuorModelFile.h"
#include "solvers/FullSolutionListing.h"
#include "solvers/SolveLp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace solvertest;

namespace
{

TEST(FullSolutionListing, NumbersAndCaseNames)
{
    // Each text is 12 characters wide. Decimals shrink as the value grows (1.5000, then 9999.950),
    // 100000 goes over to an exponent, and a negative that rounds to zero loses its sign.
    struct NumberCase
    {
        double value;
        const char* text;
    } numbers[] = {{1.5, "      1.5000"},
                   {9999.95, "    9999.950"},
                   {100000, "  1.0000E+05"},
                   {-0.00001, "      0.0000"},
                   {-2.25, "     -2.2500"}};
    for (const NumberCase& c : numbers)
        EXPECT_EQ(FormatListingNumber(c.value), CString(c.text)) << c.value;
    // The case number is padded to three digits and goes before the extension, or in place of a
    // '#'. A folder in the name survives only when the '#' is there.
    EXPECT_EQ(MakeCaseListingFileName("Full.lst", 5), "Full005.lst");
    EXPECT_EQ(MakeCaseListingFileName("Full#.lst", 5), "Full005.lst");
    EXPECT_EQ(MakeCaseListingFileName("out/Full.lst", 5), "Full005.lst");
    EXPECT_EQ(MakeCaseListingFileName("out/Full#.lst", 5), "out/Full005.lst");
}

// Four rows and three columns, so the listing numbers rows 1 to 4 and X1 is record 5. With X3 = 7
// + X2 the cost comes to X1 + X2 - 7, least at X1 = 1, X2 = -1, X3 = 6, where it is -7.
const char* const kTiny =
    "NAME          TINY\nROWS\n N  COST\n L  LIM1\n G  LIM2\n E  MYEQN\nCOLUMNS\n"
    "    X1        COST         1.0   LIM1         1.0\n"
    "    X1        LIM2         1.0\n"
    "    X2        COST         2.0   LIM1         1.0\n"
    "    X2        MYEQN       -1.0\n"
    "    X3        COST        -1.0   MYEQN        1.0\n"
    "RHS\n    RHS       LIM1         4.0   LIM2         1.0\n    RHS       MYEQN        7.0\n"
    "BOUNDS\n UP BND       X1           4.0\n LO BND       X2          -1.0\n UP BND       X2           1.0\n"
    "ENDATA\n";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        // The listing ends its lines with CR LF; without this strip every whole-line comparison
        // would fail on the trailing CR.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

TEST(FullSolutionListing, ListsRowsThenColumnsOfTheSolvedStep)
{
    // Shows the input: TextLinesPerPage
    for (SolverPath path : {SolverPath::First, SolverPath::Second})
    {
        SCOPED_TRACE(PathName(path));
        ModelFolder folder("listing");
        std::string error;
        ASSERT_TRUE(folder.WriteMatrix(kTiny, error)) << error;
        folder.WriteConfig();
        PrepareRun(path);
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
        // The listing is made from the file the solve leaves, so both steps must have ended
        // optimal before it is written.
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "", false), SOLVELP_OPTIMAL);
        CQuorModelFile& model = *theApp.m_model;
        model.SetModelDirectory(folder.Dir());
        model.m_strModelName = "TINY";
        ASSERT_EQ(WriteFullSolutionListing(model, "Full.lst"), 0);
        const std::string text = folder.Read("Full.lst");
        EXPECT_NE(text.find("\r\n"), std::string::npos);
        const std::vector<std::string> lines = Lines(text);
        ASSERT_GT(lines.size(), 20u);
        // A page opens with a form feed, which is what the page counts at the end rely on.
        EXPECT_EQ(lines[0].substr(0, 2), "\f ");
        EXPECT_NE(lines[0].find("QUOR PRIMAL/DUAL SOLUTION REPORT          PAGE   1"), std::string::npos);
        EXPECT_EQ(lines[3], " MODEL NAME: TINY");
        // The least cost is -7 and the listing shows it with its sign turned, as 7.
        EXPECT_EQ(lines[4], " FUNCTION VALUE:      7.0000     STATUS: OPTIMAL Basic Solution");
        EXPECT_EQ(lines[7], "   INDEX ROW.NAME  ST    ACTIVITY   ROW.SLACK     LO.RHS      UP.RHS    PI.VALUE");
        // The objective record, then LIM1: an L row without a lower limit.
        EXPECT_EQ(lines[9].substr(0, 21), "       1 OBJFN     FR");
        // The record is as wide as the heading above it; offset 45 is where LO.RHS starts.
        EXPECT_EQ(lines[10].size(), 80u);
        EXPECT_EQ(lines[10].substr(3, 17), "    2 LIM1      B");
        EXPECT_EQ(lines[10].substr(45, 11), "       -INF");
        // The column part starts on page 2.
        size_t columns = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find("COL.NAME") != std::string::npos)
                columns = i;
        ASSERT_GT(columns, 10u);
        EXPECT_NE(lines[columns - 7].find("PAGE   2"), std::string::npos);
        // The first record is two lines below the heading, and its number carries on from the four
        // rows.
        EXPECT_EQ(lines[columns + 2].substr(3, 14), "    5 X1      ");
        // Three column records end the listing; nothing follows them.
        EXPECT_EQ(lines.size(), columns + 2 + 3);

        // TextLinesPerPage, less the page's head, is the lines a page holds:
        // two lines a page put each part on pages of its own.
        const int perPage = model.m_settings.m_TextLinesPerPage.GetValue();
        model.m_settings.m_TextLinesPerPage.SetValue(18);
        ASSERT_EQ(WriteFullSolutionListing(model, "Short.lst"), 0);
        // Put back at once, because the setting belongs to the application's model and not to this
        // test.
        model.m_settings.m_TextLinesPerPage.SetValue(perPage);
        const std::string shortText = folder.Read("Short.lst");
        EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2);
        // At two lines a page, four rows take two pages and three columns two more, so at least
        // four form feeds.
        EXPECT_GT(std::count(shortText.begin(), shortText.end(), '\f'), 3) << shortText;
    }
}

// Only an optimal solve's objective is shown as the function value; any
// other end gives the value where the solver stopped, said to be no solution.
TEST(FullSolutionListing, AnObjectiveThatIsNoSolutionIsSaidToBeNone)
{
    // Both cases carry the same objective, 12.5, so the status alone decides the wording.
    const struct
    {
        SolutionProblemStatus status;
        const char* line;
    } cases[] = {
        {SolutionProblemStatus::Optimal, " FUNCTION VALUE:     12.5000     STATUS: OPTIMAL Basic Solution"},
        {SolutionProblemStatus::Infeasible,
         " FUNCTION VALUE WHERE THE SOLVER STOPPED (NOT A SOLUTION):     12.5000     STATUS: INFEASIBLE Solution"},
    };
    for (const auto& c : cases)
    {
        ModelFolder folder("nosolution");
        PrepareRun(SolverPath::First);
        CQuorModelFile& model = *theApp.m_model;
        model.SetModelDirectory(folder.Dir());
        model.m_strModelName = "TINY";
        SolutionHeader header;
        header.SetProblemStatus(c.status);
        header.objective = 12.5;
        // The counts must match the names written below: COST and LIM1 are the two row records,
        // and X1 brings the total to three.
        header.rowRecords = 2;
        header.totalRecords = 3;
        CString error;
        // No solver runs here; the file is put where the listing looks for it, in the model
        // directory.
        ASSERT_TRUE(WriteNullSolutionFile((std::string(folder.Dir()) + "/SOLUTION.FIL").c_str(), header,
                                          {"COST", "LIM1"}, {"X1"}, error))
            << error.str();
        ASSERT_EQ(WriteFullSolutionListing(model, "Full.lst"), 0);
        const std::vector<std::string> lines = Lines(folder.Read("Full.lst"));
        ASSERT_GT(lines.size(), 4u);
        EXPECT_EQ(lines[4], c.line);
    }
}

TEST(FullSolutionListing, MissingOrDamagedSolutionFileIsReported)
{
    ModelFolder folder("nolisting");
    PrepareRun(SolverPath::First);
    CQuorModelFile& model = *theApp.m_model;
    model.SetModelDirectory(folder.Dir());
    EXPECT_EQ(WriteFullSolutionListing(model, "Full.lst"), 1);
    // Fifty bytes of filler are there to be found but can't be read as a solution, so the result
    // is the same 1 as for no file.
    folder.Write("SOLUTION.FIL", std::string(50, '\x7f'));
    EXPECT_EQ(WriteFullSolutionListing(model, "Full.lst"), 1);
    // Neither failure leaves a listing behind, not even an empty one.
    EXPECT_FALSE(folder.Exists("Full.lst"));
}

} // namespace
