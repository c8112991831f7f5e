// The bound wizard's core on a small results database: the columns of a
// solution (periods merged), a solution file over them, the statistics and
// the outliers with their power-of-ten proposals.
#include "platform/db/DbConnection.h"
#include "platform/db/DbValue.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookCell.h"
#include "tests/support/TempFolder.h"
#include "ui/settings/BoundWizard.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>

namespace
{

struct Row
{
    int period;
    const char* column;
    std::optional<double> activity, lower, upper;
};

class BoundWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.OpenFile((folder / "Results.Mdb").c_str(), false, true);
        db.Execute("CREATE TABLE PrPrimalColumn (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, NodeID "
                   "INTEGER, ColumnName TEXT, Activity DOUBLE, LoBound DOUBLE, HiBound DOUBLE)");
        wizard.m_strModelFolder = folder.str().c_str();
    }

    void Add(const std::vector<Row>& rows, int solution = 1, int caseId = 1)
    {
        auto value = [](const std::optional<double>& v) { return v ? CDbValue(*v) : CDbValue(); };
        for (const Row& r : rows)
            db.Execute("INSERT INTO PrPrimalColumn VALUES (?, ?, ?, 0, ?, ?, ?, ?)",
                       {CDbValue(static_cast<long long>(solution)), CDbValue(static_cast<long long>(caseId)),
                        CDbValue(static_cast<long long>(r.period)), CDbValue(CString(r.column)), value(r.activity),
                        value(r.lower), value(r.upper)});
    }

    const CBoundWizData* Find(const char* name) const
    {
        for (const auto& r : variables)
            if (r->m_strName == name)
                return r.get();
        return nullptr;
    }

    testsupport::TempFolder folder{"bound-wizard"};
    CDbConnection db;
    CVenkBoundWizard wizard;
    CBoundWizDataArray variables, outliers;
};

constexpr double kNone = kBoundWizNone;

} // namespace

TEST(BoundWizardNames, BaseNamesByModelType)
{
    EXPECT_EQ(CVenkBoundWizard::BaseName("SCRDABCP1", false, false), "SCRDABCP1");
    EXPECT_EQ(CVenkBoundWizard::BaseName("SCRDABCP1", false, true), "SCRDABCP1");
    EXPECT_EQ(CVenkBoundWizard::BaseName("SCRDABCP1", true, false), "SCRDABC");
    EXPECT_EQ(CVenkBoundWizard::BaseName("SCRDABCP", true, true), "SCRDABC");    // 8: the first 7
    EXPECT_EQ(CVenkBoundWizard::BaseName("SCRDABCPA", true, true), "SCRDABCA");  // 9: the 8th dropped
    EXPECT_EQ(CVenkBoundWizard::BaseName("SCRDABCPAZ", true, true), "SCRDABCA"); // 10: the 8th and 10th dropped
}

TEST_F(BoundWizardTest, PeriodsOfAColumnMergeIntoOneRecord)
{
    Add({
        {1, "AZEROAA1", 0.0, {}, {}},
        {2, "AZEROAA2", 500.0, {}, {}}, // a stored 0 is kept
        {1, "BGROWAA1", 300.0, {}, {}},
        {2, "BGROWAA2", 500.0, {}, {}}, // the larger positive
        {1, "CNEGAAA1", -300.0, {}, {}},
        {2, "CNEGAAA2", -500.0, {}, {}}, // the smaller negative
        {1, "DLOWERA1", 1.0, {}, {}},
        {2, "DLOWERA2", 1.0, 10.0, {}}, // no lower bound first: none
        {1, "ELOWERA1", 1.0, 10.0, 50.0},
        {2, "ELOWERA2", 1.0, {}, 80.0}, // 10 first: kept; the larger upper
        {1, "FNOVALA1", {}, 0.0, 1.0},  // no activity: skipped
        {1, "GOTHERA1", 1.0, {}, {}},
    });
    Add({{1, "HOTHERA1", 1.0, {}, {}}}, 2); // another solution
    wizard.m_bPeriodic = true;
    // Each name is its first 7 characters and its period's.
    ASSERT_TRUE(wizard.LoadPrimalColumns(&db, 1, 1, 1, variables)) << wizard.m_strError.str();
    EXPECT_EQ(variables.size(), 6u);
    EXPECT_EQ(Find("AZEROAA")->m_dActivity, 0);
    EXPECT_EQ(Find("BGROWAA")->m_dActivity, 500);
    EXPECT_EQ(Find("CNEGAAA")->m_dActivity, -500);
    EXPECT_EQ(Find("DLOWERA")->m_dLower, -kNone);
    EXPECT_EQ(Find("ELOWERA")->m_dLower, 10);
    EXPECT_EQ(Find("ELOWERA")->m_dUpper, 80);
    EXPECT_EQ(Find("FNOVALA"), nullptr);

    // Not periodic: one period only, every row its own record.
    CVenkBoundWizard single;
    CBoundWizDataArray one;
    ASSERT_TRUE(single.LoadPrimalColumns(&db, 1, 1, 2, one));
    EXPECT_EQ(one.size(), 5u);
}

TEST_F(BoundWizardTest, AResultsFileWithoutTheTableFailsTheLoad)
{
    db.Execute("DROP TABLE PrPrimalColumn");
    EXPECT_FALSE(wizard.LoadPrimalColumns(&db, 1, 1, 1, variables));
    EXPECT_FALSE(wizard.m_strError.IsEmpty());
    EXPECT_FALSE(wizard.LoadPrimalColumns(nullptr, 1, 1, 1, variables));
}

TEST_F(BoundWizardTest, StatisticsAreThoseOfThePopulation)
{
    // mean and population deviation as python3's statistics.mean and pstdev
    // give them for these seven activities.
    Add({{1, "A", -250000.0, {}, {}},
         {1, "B", 0.03, {}, {}},
         {1, "C", 0.0, {}, {}},
         {1, "D", 40000.0, {}, {}},
         {1, "E", 250000.0, {}, {}},
         {1, "F", 500.0, 0.0, {}}, // one bound: counted, not free
         {1, "G", 12.0, {}, 20.0},
         {1, "H", 7.0, 0.0, 9.0}}); // both bounds: left out while only unbounded ones count
    ASSERT_TRUE(wizard.LoadPrimalColumns(&db, 1, 1, 1, variables));
    wizard.ComputeStatistics(variables);
    EXPECT_EQ(wizard.m_dTotal, 7);
    EXPECT_EQ(wizard.m_dFree, 5);
    EXPECT_NEAR(wizard.m_dMean, 5787.432857142857, 1e-9);
    EXPECT_NEAR(wizard.m_dDeviation, 134358.6827916068, 1e-6);
    EXPECT_EQ(wizard.m_dMinimum, -250000);
    EXPECT_EQ(wizard.m_dMaximum, 250000);
    const double histogram[5] = {1, 3, 1, 0, 2};
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ(wizard.m_dHistogram[k], histogram[k]) << k;
    }
    wizard.m_bUnboundedOnly = false;
    wizard.ComputeStatistics(variables);
    EXPECT_EQ(wizard.m_dTotal, 8);

    // All positive: the minimum shown is 0; nothing counted: all 0.
    CBoundWizDataArray positive;
    positive.push_back(std::make_unique<CBoundWizData>("P"));
    positive.back()->m_dActivity = 5;
    wizard.ComputeStatistics(positive);
    EXPECT_EQ(wizard.m_dMinimum, 0);
    EXPECT_EQ(wizard.m_dDeviation, 0);
    wizard.ComputeStatistics({});
    EXPECT_EQ(wizard.m_dTotal, 0);
    EXPECT_EQ(wizard.m_dMean, 0);
}

TEST(BoundWizardProposals, PowersOfTenBeyondTheDefaults)
{
    struct Case
    {
        double activity, lowerDefault, upperDefault, lower, upper;
    };
    for (const Case& c : {
             Case{250000, -100000, 100000, -kNone, 1000000},
             Case{-250000, -100000, 100000, -1000000, kNone},
             Case{500, -100000, 100, -kNone, 1000}, // 2 x 500 is a power of ten itself
             Case{0.03, 0.5, 100000, 0.01, kNone},
             Case{0, 0.5, 100000, 0, kNone},
             Case{40000, -100000, 100000, -kNone, kNone},
         })
    {
        double lower = 0, upper = 0;
        CVenkBoundWizard::ProposeBounds(c.activity, c.lowerDefault, c.upperDefault, lower, upper);
        EXPECT_EQ(lower, c.lower) << c.activity;
        EXPECT_EQ(upper, c.upper) << c.activity;
    }
}

TEST_F(BoundWizardTest, OutliersAreActivitiesBeyondTheDefaultsOnAnUnboundedSide)
{
    Add({{1, "BIG", 250000.0, {}, {}},
         {1, "CAPPED", 250000.0, {}, 300000.0}, // bounded above: no outlier
         {1, "EDGE", 100000.0, {}, {}},         // at the threshold: no outlier
         {1, "DEEP", -250000.0, {}, {}},
         {1, "MID", 40000.0, {}, {}}});
    ASSERT_TRUE(wizard.LoadPrimalColumns(&db, 1, 1, 1, variables));
    wizard.FindOutliers(variables, outliers, -100000, 100000);
    EXPECT_EQ(wizard.m_dOutliers, 2);
    ASSERT_EQ(outliers.size(), 2u);
    EXPECT_EQ(outliers[0]->m_strName, "BIG");
    EXPECT_EQ(outliers[0]->m_dUsedUpper, 1000000);
    EXPECT_EQ(outliers[1]->m_strName, "DEEP");
    EXPECT_EQ(outliers[1]->m_dProposedLower, -1000000);
    EXPECT_EQ(Find("BIG")->m_nOutlier, 1);
    EXPECT_EQ(Find("MID")->m_nOutlier, 0);
    // A second search starts afresh.
    wizard.FindOutliers(variables, outliers, -1e6, 1e6);
    EXPECT_TRUE(outliers.empty());
    EXPECT_EQ(Find("BIG")->m_nOutlier, 0);
}

TEST_F(BoundWizardTest, ASolutionFileOverTheDatabaseActivities)
{
    Add({{1, "A", 1.0, {}, {}}, {1, "B", 1.0, {}, {}}, {1, "C", 1.0, {}, {}}});
    ASSERT_TRUE(wizard.LoadPrimalColumns(&db, 1, 1, 1, variables));
    int reloads = 0;
    wizard.m_reload = [&](CBoundWizDataArray& into)
    {
        ++reloads;
        return wizard.LoadPrimalColumns(&db, 1, 1, 1, into);
    };
    // Number 0 before any file: nothing to reload.
    EXPECT_TRUE(wizard.ApplyAlternateSolution(0, variables));
    EXPECT_EQ(reloads, 0);
    EXPECT_FALSE(wizard.ApplyAlternateSolution(7, variables)); // no VENK_Solution.007
    std::ofstream(folder / "VENK_Solution.007") << "head 1\nhead 2\nhead 3\n* comment\nA 5\nA 7\nB 7\nB 5\n"
                                                   "NOSUCH 9\nnoblank\n";
    ASSERT_TRUE(wizard.ApplyAlternateSolution(7, variables)) << wizard.m_strError.str();
    EXPECT_EQ(Find("A")->m_dActivity, 7);
    EXPECT_EQ(Find("B")->m_dActivity, 7);
    EXPECT_EQ(Find("C")->m_dActivity, 1); // not named: as it was

    // A damaged line: named, nothing applied.
    std::ofstream(folder / "VENK_Solution.008") << "h\nh\nh\nC 4\nA lots\n";
    EXPECT_FALSE(wizard.ApplyAlternateSolution(8, variables));
    EXPECT_NE(wizard.m_strError.Find("VENK_Solution.008, line 5"), -1) << wizard.m_strError.str();
    EXPECT_EQ(Find("C")->m_dActivity, 1);

    // Back to the stored solution.
    EXPECT_TRUE(wizard.ApplyAlternateSolution(0, variables));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(Find("A")->m_dActivity, 1);
}

TEST_F(BoundWizardTest, TheBoundTableHoldsTheDefaultsAndTheAcceptedBounds)
{
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink({});
    SetMessagePresenter(&presenter);
    EnableMessageBoxes(TRUE);
    Add({{1, "BIG", 250000.0, {}, {}}, {1, "DEEP", -250000.0, {}, {}}});
    ASSERT_TRUE(wizard.LoadPrimalColumns(&db, 1, 1, 1, variables));
    wizard.FindOutliers(variables, outliers, -100000, 100000);
    outliers[1]->m_dUsedLower = -2000000; // changed by the planner
    const CString path = CVenkBoundWizard::BuildBoundTablePath(folder.str().c_str(), "Xlsx");
    ASSERT_TRUE(wizard.WriteBoundTable(path, outliers, 4, 2, "Results.Mdb", 7));
    ASSERT_FALSE(presenter.GetMessages().empty());
    EXPECT_NE(presenter.GetMessages().back().text.Find("The Bounds table !GOBounds.Xlsx was written to"), -1);

    CWorkbook book;
    ASSERT_TRUE(book.Open(path)) << book.GetErrorMessage().str();
    const CSheetCells* sheet = book.GetSheet(0);
    ASSERT_NE(sheet, nullptr);
    auto text = [&](int r, int c)
    {
        const CWorkbookCell* cell = sheet->GetCell(r, c);
        return cell != nullptr ? cell->m_strText.str() : std::string();
    };
    auto number = [&](int r, int c)
    {
        const CWorkbookCell* cell = sheet->GetCell(r, c);
        return cell != nullptr && cell->IsNumeric() ? cell->m_dValue : -1.0;
    };
    EXPECT_EQ(text(0, 0), "* TABLE !GOBOUNDS");
    EXPECT_EQ(text(1, 0).rfind("* EXPORTED FROM SOLUTION: 4, CASE: 2 AT ", 0), 0u) << text(1, 0);
    EXPECT_EQ(text(3, 0), "*   USING SOLUTION FILENAME: VENK_Solution.007"); // the rest one row down
    EXPECT_EQ(text(5, 2), "MIN");
    EXPECT_EQ(text(7, 0), "DEFAULT");
    EXPECT_EQ(number(7, 2), -100000);
    EXPECT_EQ(number(7, 3), 100000);
    EXPECT_EQ(text(9, 0), "BIG");
    EXPECT_EQ(sheet->GetCell(9, 2) == nullptr || sheet->GetCell(9, 2)->IsEmpty(), true); // no lower proposed
    EXPECT_EQ(number(9, 3), 1000000);
    EXPECT_EQ(text(10, 0), "DEEP");
    EXPECT_EQ(number(10, 2), -2000000);

    // A folder that cannot take it: message 733 with the path.
    const CString blocked = CVenkBoundWizard::BuildBoundTablePath((folder / "missing").c_str(), "Xls");
    EXPECT_FALSE(wizard.WriteBoundTable(blocked, outliers, 4, 2, "Results.Mdb", 0));
    EXPECT_NE(presenter.GetMessages().back().text.Find("Unable to create table"), -1);
    SetMessagePresenter(nullptr);
}
