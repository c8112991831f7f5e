// The bound wizard's choice of a stored solution on a small results
// database: the lists, their cascade, the presets and the OK rule.
#include "platform/db/DbConnection.h"
#include "platform/db/DbValue.h"
#include "tests/support/TempFolder.h"
#include "ui/settings/BoundWizardImport.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

namespace
{

class BoundWizardImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        presenter.SetLogSink({});
        SetMessagePresenter(&presenter);
        EnableMessageBoxes(TRUE);
        db.OpenFile((folder / "Results.Mdb").c_str(), false, true);
        model.m_pConnection = &db;
    }
    void TearDown() override { SetMessagePresenter(nullptr); }

    void Tables()
    {
        db.Execute("CREATE TABLE PrSolution (SolutionID INTEGER, ModelID INTEGER, DateTime TEXT, Description TEXT)");
        db.Execute("CREATE TABLE PrCase (SolutionID INTEGER, CaseID INTEGER, Description TEXT, ObjectiveFunction "
                   "DOUBLE)");
        db.Execute("CREATE TABLE PrPeriod (SolutionID INTEGER, CaseID INTEGER, Description TEXT, Days DOUBLE, "
                   "ReportFlag INTEGER, PeriodID INTEGER, Tag TEXT)");
    }
    void Solutions()
    {
        Tables();
        // Twelve solutions, inserted out of order; solution 12 has no cases.
        for (int s : {10, 2, 1, 12, 3, 4, 5, 6, 7, 8, 9, 11})
            db.Execute("INSERT INTO PrSolution VALUES (?, 1, '2026-12-0" + CString(std::to_string(s % 9 + 1).c_str()) +
                           " 10:00:00', ?)",
                       {CDbValue(static_cast<long long>(s)), CDbValue(CString(("run " + std::to_string(s)).c_str()))});
        for (int s = 1; s <= 11; ++s)
            for (int c : {1, 2})
            {
                db.Execute("INSERT INTO PrCase VALUES (?, ?, ?, 0)",
                           {CDbValue(static_cast<long long>(s)), CDbValue(static_cast<long long>(c)),
                            CDbValue(CString(("case " + std::to_string(c)).c_str()))});
                for (int p : {1, 2, 3})
                    db.Execute("INSERT INTO PrPeriod VALUES (?, ?, 'period', 30, ?, ?, ?)",
                               {CDbValue(static_cast<long long>(s)), CDbValue(static_cast<long long>(c)),
                                CDbValue(static_cast<long long>(p == 3 ? 0 : 1)), CDbValue(static_cast<long long>(p)),
                                CDbValue(CString(("P" + std::to_string(p)).c_str()))});
            }
    }

    testsupport::TempFolder folder{"bound-wizard-import"};
    CHeadlessMessagePresenter presenter;
    CDbConnection db;
    CVenkBoundWizImportDlgModel model;
    using L = CVenkBoundWizImportDlgModel;
};

} // namespace

TEST_F(BoundWizardImport, NoTableOrNoRowsListNothing)
{
    EXPECT_FALSE(model.OnInitDialog(true));
    ASSERT_FALSE(presenter.GetMessages().empty());
    EXPECT_NE(presenter.GetMessages().back().text.Find("Database table PrSolution is missing from Results.mdb"), -1);
    EXPECT_FALSE(model.IsOkEnabled());

    Tables();
    EXPECT_TRUE(model.OnInitDialog(true));
    EXPECT_TRUE(model.List(L::kSolutions).rows.empty());
    EXPECT_FALSE(model.IsOkEnabled());

    CVenkBoundWizImportDlgModel unconnected;
    EXPECT_FALSE(unconnected.OnInitDialog(true));
}

TEST_F(BoundWizardImport, TheListsCascadeFromThePresetsOrTheirFirstRows)
{
    Solutions();
    model.m_nSolutionID = 3;
    model.m_nCaseID = 2;
    model.m_nPeriodID = 99; // not stored: the first period
    ASSERT_TRUE(model.OnInitDialog(false));
    const StoredSolutionList& solutions = model.List(L::kSolutions);
    ASSERT_EQ(solutions.rows.size(), 12u);
    for (int k = 0; k < 12; ++k)
    {
        EXPECT_EQ(solutions.rows[static_cast<std::size_t>(k)].id, k + 1);
        EXPECT_EQ(solutions.rows[static_cast<std::size_t>(k)].texts.at(1),
                  CString(("run " + std::to_string(k + 1)).c_str()));
    }
    EXPECT_EQ(solutions.focused, 2);
    EXPECT_EQ(model.m_nCaseID, 2);
    EXPECT_EQ(model.m_nPeriodID, 1);
    EXPECT_EQ(model.List(L::kPeriods).rows.size(), 2u); // reported periods only
    EXPECT_EQ(model.List(L::kPeriods).rows[0].texts.at(0), "P1");
    // Not periodic: the period list is off, yet chooses, so OK is on.
    EXPECT_FALSE(model.List(L::kPeriods).enabled);
    EXPECT_TRUE(model.IsOkEnabled());

    // A solution without cases empties the case list only; the choices stay.
    model.OnListFocusChanged(L::kSolutions, 11);
    EXPECT_EQ(model.m_nSolutionID, 12);
    EXPECT_TRUE(model.List(L::kCases).rows.empty());
    EXPECT_EQ(model.List(L::kPeriods).rows.size(), 2u);
    EXPECT_EQ(model.m_nCaseID, 2);
    EXPECT_TRUE(model.IsOkEnabled());

    // A case table gone: said, and the lists keep what they had.
    db.Execute("DROP TABLE PrCase");
    model.OnListFocusChanged(L::kSolutions, 0);
    EXPECT_NE(presenter.GetMessages().back().text.Find("Database table PrCase is missing"), -1);
    EXPECT_EQ(model.List(L::kPeriods).rows.size(), 2u);
}
