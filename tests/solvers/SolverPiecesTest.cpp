// The smaller pieces of the solver library: receipt LPs, the column name
// index, the results database switch and stop requests during a solve.
#include "SolverTestSupport.h"

#include "tests/support/NetlibData.h"
#include "tests/support/RunForm.h"
#include "tests/support/TestData.h"
#include "appcore/QUOR32App.h"
#include "appcore/ResultsDatabase.h"
#include "appcore/Services.h"
#include "model/settings/ModelSettingValues.h"
#include "model/QuorModelFile.h"
#include "solvers/LPCol.h"
#include "solvers/ReceiptLp.h"
#include "solvers/RangeTables.h"
#include "solvers/SolveLp.h"
#include "solvers/SolverSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

using namespace solvertest;

namespace
{

// max 3 x + 2 y subject to x + y <= 4 (L), x - y = 1 (E): x = 2.5, y = 1.5.
struct ReceiptProblem
{
    double objective[2] = {3, 2};
    double row1[2] = {1, 1};
    double row2[2] = {1, -1};
    // The row pointers lead into this object's own arrays, so a copied ReceiptProblem would still
    // work on the original's rows. Each call is therefore given a freshly declared object.
    double* matrix[3] = {objective, row1, row2};
    char sense[3] = {'N', 'L', 'E'};
    double rhs[3] = {0, 4, 1};
    // Starting at -1, a value no solution here can have, shows that a later 0 was written by the
    // call and not just left in place.
    double solution[2] = {-1, -1};
};

TEST(ReceiptLp, BothClassesMaximiseTheDenseProblem)
{
    // Adding the two constraint rows gives 2x = 5, so x = 2.5 and y = 1.5, with an objective of 3
    // * 2.5 + 2 * 1.5 = 10.5.
    ReceiptProblem a;
    CCplexOptimizeReceipt first;
    ASSERT_TRUE(first.OptimizeReceipt(3, 2, 0, 0, a.sense, a.rhs, a.matrix, a.solution));
    EXPECT_NEAR(a.solution[0], 2.5, 1e-9);
    EXPECT_NEAR(a.solution[1], 1.5, 1e-9);
    // The first class turns the caller's objective row into an empty equality row.
    EXPECT_EQ(a.objective[0], 0);
    EXPECT_EQ(a.sense[0], 'E');
    // Four elements are the two constraint rows times two columns; the emptied objective row adds
    // none.
    EXPECT_EQ(first.m_elementRow.size(), 4u);

    // A second problem object is needed because the first call changed the objective row and the
    // sense of its own.
    ReceiptProblem b;
    CXpressOptimizeReceipt second;
    ASSERT_TRUE(second.OptimizeReceipt(3, 2, 0, 0, b.sense, b.rhs, b.matrix, b.solution));
    EXPECT_NEAR(b.solution[0], 2.5, 1e-9);
    EXPECT_NEAR(b.solution[1], 1.5, 1e-9);
    EXPECT_EQ(b.objective[0], 3);
    EXPECT_EQ(b.sense[0], 'N');
    // Here the objective row stays in the matrix, so three rows times two columns give six
    // elements.
    EXPECT_EQ(second.m_elementRow.size(), 6u);
    EXPECT_EQ(second.m_upper[0], 999999.0);
}

TEST(ReceiptLp, InfeasibleProblemFailsWithZeros)
{
    ReceiptProblem a;
    a.rhs[1] = -1; // x + y <= -1 with x, y >= 0
    // PrepareRun also empties the recorded messages, so the count of one at the end belongs to
    // this call alone.
    PrepareRun(SolverPath::First);
    CCplexOptimizeReceipt first;
    EXPECT_FALSE(first.OptimizeReceipt(3, 2, 0, 0, a.sense, a.rhs, a.matrix, a.solution));
    // Both entries started at -1: a failed call overwrites the caller's solution with zeros.
    EXPECT_EQ(a.solution[0], 0);
    EXPECT_EQ(a.solution[1], 0);
    EXPECT_EQ(ShownMessages().size(), 1u);
}

TEST(ColumnNameIndex, FindsByExactNameAndByPrefix)
{
    CLPColIndex index;
    // The first name carries a trailing blank, yet it is found without one below. Sorted, the
    // names run BVBLA, PURCCRD, SELLDSL, SELLGAS, which differs from the order in which they are
    // passed.
    index.Fill({CString("SELLGAS "), CString("PURCCRD"), CString("SELLDSL"), CString("BVBLA")});
    // Find returns the position in the list given to Fill, not the sorted position: SELLGAS sorts
    // last but gives 0.
    EXPECT_EQ(index.Find("SELLGAS"), 0);
    EXPECT_EQ(index.Find("PURCCRD"), 1);
    // A prefix alone is no exact match, so Find reports -1 where FindPrefix succeeds.
    EXPECT_EQ(index.Find("SELL"), -1);
    EXPECT_EQ(index.FindPrefix("SELL"), 2); // SELLDSL sorts before SELLGAS
    EXPECT_EQ(index.FindPrefix("XX"), -1);
    ASSERT_EQ(index.Items().size(), 4u);
    // Items holds the sorted order, so BVBLA comes first although it was passed last.
    EXPECT_EQ(index.Items()[0].name, "BVBLA");
    // The shared index gets an entry first; otherwise the check for emptiness after clearing could
    // pass without anything being cleared.
    ColumnNameIndex().Fill({CString("A")});
    ClearSolverIndexes();
    EXPECT_TRUE(ColumnNameIndex().IsEmpty());
}

TEST(ResultsDatabaseSwitch, TextsOrReportSettingsTurnItOn)
{
    // This must come before the settings are reached through m_model, since PrepareRun is what
    // calls CreateApplicationModel.
    PrepareRun(SolverPath::Second);
    CQUOR32App& app = theApp;
    CModelSettingValues& s = app.m_model->m_settings;
    // Either report setting is enough with both texts empty. The first text alone leaves the
    // database off, as the third case shows; with the second text filled as well, the fourth case
    // expects it on.
    struct Case
    {
        const char* first;
        const char* second;
        int html, txt;
        BOOL expected;
    } cases[] = {{"", "", 1, 0, TRUE},
                 {"", "", 0, 1, TRUE},
                 {"Results.mdb", "", 0, 0, FALSE},
                 {"Results.mdb", "x", 0, 0, TRUE},
                 {"", "", 0, 0, FALSE}};
    for (const Case& c : cases)
    {
        app.m_outputDatabaseTexts[0] = c.first;
        app.m_outputDatabaseTexts[1] = c.second;
        s.m_UseHtmlReportsOn.SetValue(c.html);
        s.m_UseTxtReportsOn.SetValue(c.txt);
        EXPECT_EQ(app.IsResultsDatabaseOn(), c.expected) << c.first << "|" << c.second << " " << c.html << c.txt;
    }
    // PrepareRun resets the model settings but not these two texts. Emptying them here keeps later
    // tests independent of whichever case the table ends with.
    app.m_outputDatabaseTexts[0].Empty();
    app.m_outputDatabaseTexts[1].Empty();
    s.m_UseHtmlReportsOn.SetValue(1);
    s.m_UseTxtReportsOn.SetValue(0);
}

TEST(SolveStop, StopRequestEndsTheStepWithoutASolution)
{
    for (SolverPath path : {SolverPath::First, SolverPath::Second})
    {
        SCOPED_TRACE(PathName(path));
        std::string error;
        const std::string source = lptest::NetlibFile("share2b", error);
        ASSERT_FALSE(source.empty()) << error;
        ModelFolder folder("stop");
        ASSERT_TRUE(lptest::WriteRunForm(source, folder.File("MPSPROB.MPS"), error)) << error;
        folder.WriteConfig();
        PrepareRun(path);
        // The LOAD step has to succeed before the stop is requested, so that the difference in the
        // next result comes from the request.
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
        // The file as LOAD leaves it is the reference: a stopped step must not replace it.
        const std::string nullSolution = folder.Read("SOLUTION.FIL");
        // The flag is already set when SolveLp starts, so the outcome does not depend on timing.
        theApp.m_bStopRequested = true;
        const int result = SolveLp(folder.Dir(), "nul", "", false);
        // The test clears the flag itself because the last solve of this pass runs without another
        // PrepareRun.
        theApp.m_bStopRequested = false;
        EXPECT_NE(result, SOLVELP_OPTIMAL);
        EXPECT_NE(result, SOLVELP_FAILED); // the case ends; the run sees its stop request itself
        EXPECT_EQ(folder.Read("SOLUTION.FIL"), nullSolution);
        // A stopped step leaves no basis file behind either.
        EXPECT_FALSE(folder.Exists("BASIS.DAT"));
        // The next step solves normally.
        EXPECT_EQ(SolveLp(folder.Dir(), "nul", "", false), SOLVELP_OPTIMAL);
    }
}

} // namespace

namespace
{

// A results database that keeps tables in memory. WriteTable forwards to AppendRows, so both ways
// of storing end in the same list in call order, while reading, listing and the maintenance calls
// report FALSE.
class RecordingResultsDb : public IResultsDatabase
{
public:
    // The list belongs to the test and is only borrowed here, so what was recorded survives the
    // destruction of this object. It must be set before the first table arrives and must outlive
    // the object's registration in Services.
    std::vector<std::pair<CString, CResultsTable>>* tables = nullptr;
    BOOL IsAvailable() override { return TRUE; }
    BOOL WriteTable(const CString& db, const CResultsTable& t, BOOL) override { return AppendRows(db, t); }
    BOOL AppendRows(const CString& db, const CResultsTable& t) override
    {
        tables->push_back({db, t});
        return TRUE;
    }
    BOOL ReadTable(const CString&, const CResultsQuery&, CResultsTable&) override { return FALSE; }
    BOOL ListTables(const CString&, std::vector<CString>&) override { return FALSE; }
    BOOL DropTables(const CString&, const std::vector<CString>&) override { return FALSE; }
    BOOL RenameTable(const CString&, const CString&, const CString&) override { return FALSE; }
    BOOL CompactDatabase(const CString&) override { return FALSE; }
    BOOL GetNextSolutionId(const CString&, long&) override { return FALSE; }
};

// Minimising X1 + 2 X2 with X1 + X2 <= 4 and X1 >= 1 gives X1 = 1 and X2 = 0, so LIM1 has activity
// 1 under its limit of 4. FREE is a second N row, which makes the two paths differ in the rows
// they report.
const char* const kRanged = "NAME          RANGED\nROWS\n N  COST\n L  LIM1\n G  LIM2\n N  FREE\nCOLUMNS\n"
                            "    X1        COST         1.0   LIM1         1.0\n"
                            "    X1        LIM2         1.0   FREE         1.0\n"
                            "    X2        COST         2.0   LIM1         1.0\n"
                            "RHS\n    RHS       LIM1         4.0   LIM2         1.0\nENDATA\n";

// Writes the matrix and CONFIG.LPS into the folder and prepares a run of the
// path with ranging on, its results database recording the tables it gets.
void PrepareRangingRun(const ModelFolder& folder, const std::string& matrix, SolverPath path,
                       std::vector<std::pair<CString, CResultsTable>>& tables)
{
    std::string error;
    // A fatal assertion needs a function returning void, so the recorded tables reach the caller
    // through the reference parameter.
    ASSERT_TRUE(folder.WriteMatrix(matrix, error)) << error;
    folder.WriteConfig();
    PrepareRun(path);
    // Ranging is turned on after PrepareRun, which would otherwise put the setting back to its
    // default.
    theApp.m_model->m_settings.m_RangeReportOn.SetValue(1);
    theApp.m_nSolutionId = 1; // the run's solution is recorded
    auto db = std::make_unique<RecordingResultsDb>();
    // The list is attached before the move, since db is null once Services has taken ownership.
    db->tables = &tables;
    Services::Get().SetResultsDb(std::move(db));
}

TEST(RangeTables, WindupStoresRowAndCostRangesInTheResultsDatabase)
{
    for (SolverPath path : {SolverPath::First, SolverPath::Second})
    {
        SCOPED_TRACE(PathName(path));
        ModelFolder folder("ranges");
        std::vector<std::pair<CString, CResultsTable>> tables;
        PrepareRangingRun(folder, kRanged, path, tables);
        CModelSettingValues& s = theApp.m_model->m_settings;
        EXPECT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
        EXPECT_EQ(SolveLp(folder.Dir(), "nul", "", false), SOLVELP_OPTIMAL);
        // Neither LOAD nor the ordinary step stores ranges; the tables appear with WINDUP.
        EXPECT_TRUE(tables.empty());
        EXPECT_EQ(SolveLp(folder.Dir(), "nul", "WINDUP", false), SOLVELP_OPTIMAL);
        // The recorder is removed and the shared state reset before the fatal assertions. A test
        // that ends early then leaves no recorder pointing at a destroyed list.
        Services::Get().SetResultsDb(nullptr);
        s.m_RangeReportOn.SetValue(0);
        theApp.m_nSolutionId = 0;
        ASSERT_EQ(tables.size(), 2u);
        const CResultsTable& rhs = tables[0].second;
        EXPECT_EQ(rhs.m_strName, "PrRangeRHS");
        EXPECT_NE(tables[0].first.Find("Results.Mdb"), -1);
        // First path: the constrained rows only; second path: every row.
        ASSERT_EQ(rhs.m_rows.size(), path == SolverPath::First ? 2u : 4u);
        // The second path lists COST ahead of LIM1, which moves LIM1 from index 0 to index 1.
        const auto& lim1 = rhs.m_rows[path == SolverPath::First ? 0 : 1];
        EXPECT_EQ(std::get<CString>(lim1[rhs.FindColumn("Name")]), "LIM1");
        EXPECT_EQ(std::get<double>(lim1[rhs.FindColumn("LoRHS")]), -1e20);
        EXPECT_EQ(std::get<double>(lim1[rhs.FindColumn("HiRHS")]), 4.0);
        const CResultsTable& cost = tables[1].second;
        EXPECT_EQ(cost.m_strName, "PrRangeCost");
        ASSERT_EQ(cost.m_rows.size(), 2u);
        // Columns are numbered on from the rows. The first path has LIM1 = 1 and LIM2 = 2, so X1
        // is 3; the second counts COST as 0 and FREE as 3, so X1 is 4.
        EXPECT_EQ(std::get<long long>(cost.m_rows[0][cost.FindColumn("SequenceID")]),
                  path == SolverPath::First ? 3 : 4);
        // X1 costs 1.0 in the matrix above and -1.0 in the run form, which is maximised.
        EXPECT_EQ(std::get<double>(cost.m_rows[0][cost.FindColumn("Cost")]), -1.0);
        EXPECT_FALSE(folder.Exists("RANGE.lst"));

        // The listing, without a results database: the same figures, paged.
        s.m_LstRangeReportOn.SetValue(1);
        s.m_UseLstReportsOn.SetValue(1);
        // Ranging into the database is off by now and no recorder is registered, so the listing
        // depends on its own settings.
        EXPECT_EQ(SolveLp(folder.Dir(), "nul", "WINDUP", false), SOLVELP_OPTIMAL);
        s.m_LstRangeReportOn.SetValue(0);
        const std::string listing = folder.Read("RANGE.lst");
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // listing opens with a form feed.
        EXPECT_EQ(listing.rfind("\f", 0), 0u) << listing;
        for (const char* line :
             {"                      Solution Range Report\n",
              "INDEX ROW.NAME   ACTIVITY    LO.RHS     UP.RHS   PI.VALUE   LO.RANGE   UP.RANGE\n",
              "    1 LIM1         1.0000      -INF     4.0000",
              "INDEX COL.NAME   ACTIVITY      COST     LO.BND     UP.BND         DJ    LO.COST    UP.COST\n"})
            EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
        EXPECT_NE(listing.find(path == SolverPath::First ? "    3 X1" : "    4 X1"), std::string::npos) << listing;
        EXPECT_NE(listing.find("Page  2"), std::string::npos) << "the column section starts a page";

        // Before the run's solution is recorded (the first case's closing
        // solve) the tables are held, then stored under it.
        tables.clear();
        PrepareRangingRun(folder, kRanged, path, tables);
        // This undoes the helper's solution number of 1; with 0 the WINDUP step holds its tables
        // back.
        theApp.m_nSolutionId = 0;
        EXPECT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
        EXPECT_EQ(SolveLp(folder.Dir(), "nul", "WINDUP", false), SOLVELP_OPTIMAL);
        EXPECT_TRUE(tables.empty());
        // A number other than the helper's 1 shows that the held rows take the number valid when
        // they are stored, not when the ranges were computed.
        theApp.m_nSolutionId = 7;
        StorePendingRangeOutput();
        Services::Get().SetResultsDb(nullptr);
        s.m_RangeReportOn.SetValue(0);
        theApp.m_nSolutionId = 0;
        ASSERT_EQ(tables.size(), 2u);
        EXPECT_EQ(std::get<long long>(tables[0].second.m_rows[0][tables[0].second.FindColumn("SolutionID")]), 7);
        EXPECT_EQ(std::get<long long>(tables[1].second.m_rows[0][tables[1].second.FindColumn("SolutionID")]), 7);
    }
}

// The WINDUP step's ranges equal what glpsol --ranges reports on the
// same matrix (tests/data/solvers/small-ranges.txt, its entries that are
// not degenerate, written by make_ranges_fixture.py): a right-hand side's
// range for every active row, an objective coefficient's for every column;
// the listing names them too.
TEST(RangeTables, WindupRangesEqualGlpsolsOnTheSameMatrix)
{
    std::ifstream mps(testsupport::TestDataFile("solvers/small.mps"));
    const std::string matrix((std::istreambuf_iterator<char>(mps)), std::istreambuf_iterator<char>());
    // One fixture line: the kind ROW is looked up in the first recorded table, another kind in the
    // second.
    struct Entry
    {
        std::string kind, name;
        double low, high;
    };
    std::vector<Entry> oracle;
    std::ifstream in(testsupport::TestDataFile("solvers/small-ranges.txt"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
        {
            std::istringstream words(line);
            Entry e;
            words >> e.kind >> e.name >> e.low >> e.high;
            oracle.push_back(e);
        }
    // The count also guards the fixture itself: with an unreadable file the list would be empty
    // and the comparison loop would check nothing.
    ASSERT_EQ(oracle.size(), 7u);
    for (SolverPath path : {SolverPath::First, SolverPath::Second})
    {
        SCOPED_TRACE(PathName(path));
        ModelFolder folder("glpsol-ranges");
        std::vector<std::pair<CString, CResultsTable>> tables;
        PrepareRangingRun(folder, matrix, path, tables);
        CModelSettingValues& s = theApp.m_model->m_settings;
        s.m_LstRangeReportOn.SetValue(1);
        s.m_UseLstReportsOn.SetValue(1);
        EXPECT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
        EXPECT_EQ(SolveLp(folder.Dir(), "nul", "", false), SOLVELP_OPTIMAL);
        EXPECT_EQ(SolveLp(folder.Dir(), "nul", "WINDUP", false), SOLVELP_OPTIMAL);
        Services::Get().SetResultsDb(nullptr);
        s.m_RangeReportOn.SetValue(0);
        s.m_LstRangeReportOn.SetValue(0);
        theApp.m_nSolutionId = 0;
        ASSERT_EQ(tables.size(), 2u);
        const std::string listing = folder.Read("RANGE.lst");
        for (const Entry& e : oracle)
        {
            SCOPED_TRACE(e.name);
            const CResultsTable& t = tables[e.kind == "ROW" ? 0 : 1].second;
            const int name = t.FindColumn("Name");
            const int low = t.FindColumn(e.kind == "ROW" ? "LoRange" : "LoCost");
            const int high = t.FindColumn(e.kind == "ROW" ? "HiRange" : "HiCost");
            // Rows are found by name because the two paths list different rows and so place the
            // same one at different indexes.
            const auto row = std::find_if(
                t.m_rows.begin(), t.m_rows.end(),
                [&](const auto& r) { return std::get<CString>(r[static_cast<std::size_t>(name)]) == e.name.c_str(); });
            ASSERT_NE(row, t.m_rows.end());
            auto near = [](double got, double want)
            {
                // Infinite limits need only agree in sign and reach 1e20, so 1e30 matches 1e20.
                // Finite ones get a relative tolerance with a floor: 0.002 for a wanted 200,
                // 0.00001 for anything up to 1.
                if (std::fabs(want) >= 1e20)
                    return got * want > 0 && std::fabs(got) >= 1e20;
                return std::fabs(got - want) <= 1e-5 * std::max(1.0, std::fabs(want));
            };
            // The run form of the matrix holds minus its objective row and
            // is maximised: its costs, and so their ranges, are glpsol's
            // negated.
            const double wantLow = e.kind == "ROW" ? e.low : -e.high, wantHigh = e.kind == "ROW" ? e.high : -e.low;
            // Negating swaps the ends as well as the signs: a glpsol cost range of 2 to 5 is
            // expected as -5 to -2.
            const double gotLow = std::get<double>((*row)[static_cast<std::size_t>(low)]);
            const double gotHigh = std::get<double>((*row)[static_cast<std::size_t>(high)]);
            EXPECT_TRUE(near(gotLow, wantLow)) << gotLow << " glpsol " << wantLow;
            EXPECT_TRUE(near(gotHigh, wantHigh)) << gotHigh << " glpsol " << wantHigh;
            // The blanks on both sides keep a name from matching inside a longer one.
            EXPECT_NE(listing.find(" " + e.name + " "), std::string::npos);
        }
    }
}

// Pages of 55 lines, a new page per section; limits beyond 1e20 read -INF
// and INF, large cost limits in exponent form.
TEST(RangeTables, TheListingIsPagedAndShowsInfiniteLimitsAsText)
{
    // One row more than a page holds, so the last one has to open a second page.
    std::vector<CRangeRow> rows(56);
    for (int i = 0; i < 56; ++i)
    {
        rows[static_cast<std::size_t>(i)].sequence = i + 1;
        rows[static_cast<std::size_t>(i)].name.Format("R%d", i + 1);
        rows[static_cast<std::size_t>(i)].upper = 1e30;
        // Exactly -1e20 already reads as -INF, and the column's upper bound of exactly 1e20 as
        // INF.
        rows[static_cast<std::size_t>(i)].lowRange = -1e20;
        rows[static_cast<std::size_t>(i)].highRange = 2.5;
    }
    std::vector<CRangeColumn> columns(1);
    columns[0].sequence = 57;
    columns[0].name = "X";
    columns[0].upper = 1e20;
    // This cost limit is finite but large, so it is printed as -2.50E+04, while 1e21 beside it
    // becomes INF.
    columns[0].lowCost = -25000;
    columns[0].highCost = 1e21;
    const std::string text = FormatRangeReport("Fri Dec 18 10:00:00 2026", "12.0", "/models/m", &rows, &columns);
    std::vector<std::string> lines;
    // The split relies on the text ending in a newline: end is then found each time, and at
    // finishes exactly on text.size().
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // Each page has five heading lines: 55 rows, then row 56 alone, then the column alone. Page 2
    // therefore starts at index 60 with its row at 65, and page 3 at 66 with its column at 71.
    ASSERT_EQ(lines.size(), 5u + 55u + 5u + 1u + 5u + 1u);
    EXPECT_EQ(lines[0], "\fFri Dec 18 10:00:00 2026             DEDADI Version 12.0                     Page  1");
    EXPECT_EQ(lines[2], "Model Name: /models/m");
    EXPECT_EQ(lines[5], "    1 R1           0.0000    0.0000        INF     0.0000       -INF     2.5000");
    EXPECT_EQ(lines[60].substr(0, 5), "\fFri ") << "row 56 starts page 2";
    EXPECT_EQ(lines[65].substr(0, 9), "   56 R56");
    EXPECT_NE(lines[66].find("Page  3"), std::string::npos);
    EXPECT_EQ(lines[71], "   57 X            0.0000    0.0000     0.0000        INF     0.0000  -2.50E+04        INF");
    // The number is padded to three digits, and 0 gives the name without a number.
    EXPECT_EQ(RangeReportFileName(7), "RANGE007.lst");
    EXPECT_EQ(RangeReportFileName(0), "RANGE.lst");
}

} // namespace
