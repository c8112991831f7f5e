// The bound wizard's dialog without its window, on a small results
// database: opening, the default bounds, OK, Cancel's three answers, the
// close box, scrolling the outliers with their used bounds, the statistics
// switch and the alternate solution files.
#include "model/settings/ModelSettingValues.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/settings/BoundWizardStore.h"
#include "tests/ui/settings/SettingsTestSupport.h"
#include "ui/settings/BoundWizardDialog.h"
#include "ui/settings/BoundWizardImport.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

class BoundWizardDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnableMessageBoxes(TRUE);
        path = (folder / "Results.Mdb").c_str();
        MakeBoundWizardStore(path);
        settings.m_VENK_GO_UpperBound.SetValue(100);
        settings.m_VENK_GO_LowerBound.SetValue(0);
        settings.m_UseQlavOn.SetValue(1);
    }

    CVenkBoundWizardDlgModel::Services Services(bool choose = true)
    {
        CVenkBoundWizardDlgModel::Services services;
        services.openDatabase = [this](CString& error) { return OpenBoundWizardResults(settings, path, error); };
        services.chooseSolution = [this, choose](CVenkBoundWizImportDlgModel& choice)
        {
            ++choices;
            return choose && choice.IsOkEnabled() ? TRUE : FALSE;
        };
        return services;
    }

    std::unique_ptr<CVenkBoundWizardDlgModel> Open()
    {
        auto model = std::make_unique<CVenkBoundWizardDlgModel>(settings, Services());
        model->m_strModelFolder = folder.str().c_str();
        EXPECT_TRUE(model->OnInitDialog());
        return model;
    }

    testsupport::TempFolder folder{"bound-wizard-dialog"};
    CString path;
    CModelSettingValues settings;
    int choices = 0;
};

} // namespace

TEST_F(BoundWizardDialogTest, OpeningNeedsTheDatabaseAndAChosenSolution)
{
    settingstest::RecordingPresenter presenter;
    CVenkBoundWizardDlgModel cancelled(settings, Services(false));
    EXPECT_FALSE(cancelled.OnInitDialog());
    EXPECT_EQ(choices, 1);
    EXPECT_TRUE(presenter.texts.empty());

    path = (folder / "none.Mdb").c_str();
    CVenkBoundWizardDlgModel missing(settings, Services());
    EXPECT_FALSE(missing.OnInitDialog());
    ASSERT_EQ(presenter.texts.size(), 1u);
    EXPECT_NE(presenter.texts[0].Find("none.Mdb"), -1);
    EXPECT_EQ(choices, 1); // no choice without a database
}

TEST_F(BoundWizardDialogTest, OpensOnTheChosenSolution)
{
    auto model = Open();
    EXPECT_EQ(model->SolutionId(), 1);
    EXPECT_EQ(model->UpperText(), "100.00");
    EXPECT_EQ(model->LowerText(), "0.00");
    EXPECT_FALSE(model->UpperChanged());
    const auto stats = model->StatsRows();
    ASSERT_EQ(stats.size(), 13u);
    EXPECT_EQ(stats[0].label, "Total Number of Unbounded Variables");
    EXPECT_EQ(stats[0].value, "10");
    EXPECT_EQ(stats[12].label, "Number of Outliers");
    EXPECT_EQ(stats[12].value, "10");
    EXPECT_EQ(model->OutlierCount(), 10);
    EXPECT_EQ(model->Visible(), 7);
    EXPECT_EQ(model->LargestFirst(), 3);
    const auto rows = model->OutlierRows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].name, "X01");
    EXPECT_TRUE(rows[0].upperSide);
    EXPECT_FALSE(rows[0].changed);
}

TEST_F(BoundWizardDialogTest, DefaultBoundsAreCheckedAndAppliedAtOnce)
{
    struct Case
    {
        const char *upper, *lower;
        const char* message; // null: accepted
        const char *upperAfter, *lowerAfter;
        double upperSetting, lowerSetting;
    } cases[] = {
        {"0", "-5", nullptr, "0.00", "-5.00", 0, -5},
        {"50", "50", "must be greater than the proposed lower bound", "100.00", "0.00", 100, 0},
        {"-1", "-5", "must be nonnegative", "100.00", "-5", 100, 0},
        {"abc", "0", "upper bound must be a number", "100.00", "0", 100, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.upper);
        settingstest::RecordingPresenter presenter;
        settings.m_VENK_GO_UpperBound.SetValue(100);
        settings.m_VENK_GO_LowerBound.SetValue(0);
        auto model = Open();
        model->ApplyDefaultBounds(c.upper, c.lower);
        if (c.message)
        {
            ASSERT_FALSE(presenter.texts.empty());
            EXPECT_NE(presenter.texts.back().Find(c.message), -1) << presenter.texts.back().str();
        }
        else
        {
            EXPECT_TRUE(presenter.texts.empty());
        }
        EXPECT_EQ(model->UpperText(), c.upperAfter);
        if (!c.message)
        {
            EXPECT_EQ(model->LowerText(), c.lowerAfter);
        }
        EXPECT_EQ(settings.m_VENK_GO_UpperBound.GetValue(), c.upperSetting);
        EXPECT_EQ(settings.m_VENK_GO_LowerBound.GetValue(), c.lowerSetting);
    }
}

TEST_F(BoundWizardDialogTest, NewUpperDefaultRecomputesAndCancelAnswers)
{
    struct Case
    {
        int answer;
        bool closes;
        double upperSetting;
    } cases[] = {{IDYES, true, 500}, {IDNO, true, 100}, {IDCANCEL, false, 500}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        settings.m_VENK_GO_UpperBound.SetValue(100);
        auto model = Open();
        model->ApplyDefaultBounds("500", "0");
        EXPECT_EQ(settings.m_VENK_GO_UpperBound.GetValue(), 500);
        EXPECT_TRUE(model->UpperChanged());
        EXPECT_EQ(model->OutlierCount(), 6); // 550 to 1050
        settingstest::RecordingPresenter presenter(c.answer);
        EXPECT_EQ(model->OnCancel() != FALSE, c.closes);
        ASSERT_EQ(presenter.texts.size(), 1u);
        EXPECT_EQ(presenter.texts[0], "Do You Want to Save Changes?");
        EXPECT_EQ(settings.m_VENK_GO_UpperBound.GetValue(), c.upperSetting);
    }
    // OK keeps what was applied.
    settings.m_VENK_GO_UpperBound.SetValue(100);
    auto model = Open();
    model->ApplyDefaultBounds("700", "0");
    model->OnOk();
    EXPECT_EQ(settings.m_VENK_GO_UpperBound.GetValue(), 700);
}

TEST_F(BoundWizardDialogTest, UsedBoundsSurviveScrolling)
{
    auto model = Open();
    const double proposed = model->OutlierRows()[0].proposed;
    model->SetUsedBound(0, 12345);
    EXPECT_TRUE(model->OutlierRows()[0].changed);
    model->ScrollTo(99);
    EXPECT_EQ(model->First(), 3);
    EXPECT_EQ(model->OutlierRows().back().name, "X10");
    model->SetUsedBound(6, 5);
    model->ScrollTo(-4);
    EXPECT_EQ(model->First(), 0);
    EXPECT_EQ(model->OutlierRows()[0].used, 12345);
    model->ScrollTo(3);
    EXPECT_EQ(model->OutlierRows()[6].used, 5);
    model->ScrollTo(0);
    // Typed back to the proposal it no longer counts as changed.
    model->SetUsedBound(0, proposed);
    EXPECT_FALSE(model->OutlierRows()[0].changed);
}

TEST_F(BoundWizardDialogTest, UnboundedOnlyChangesTheStatisticsAlone)
{
    auto model = Open();
    model->OnUnboundedOnlyClicked(false);
    const auto stats = model->StatsRows();
    EXPECT_EQ(stats[0].label, "Total Number of All Variables");
    EXPECT_EQ(stats[0].value, "11");
    EXPECT_EQ(stats[12].value, "10");
    EXPECT_EQ(model->OutlierCount(), 10);
}

TEST_F(BoundWizardDialogTest, AlternateSolutionFiles)
{
    for (const char* name :
         {"VENK_Solution.010", "VENK_Solution.002", "VENK_Solution.000", "VENK_Solution.abc", "basis.003"})
        std::ofstream(folder / name) << "h\nh\nh\nX01 20000\n";
    auto model = Open();
    ASSERT_EQ(model->AlternateList().size(), 3u);
    EXPECT_EQ(model->AlternateList()[0], "<None>");
    EXPECT_EQ(model->AlternateList()[1], "2");
    EXPECT_EQ(model->AlternateList()[2], "10");

    model->OnAlternateSolutionChanged("2");
    EXPECT_EQ(model->OutlierRows()[0].name, "X02");
    model->ScrollTo(3);
    EXPECT_EQ(model->OutlierRows().back().name, "X01"); // 20000 now the largest
    EXPECT_EQ(choices, 1);
    // A damaged file is named and changes nothing.
    settingstest::RecordingPresenter presenter;
    std::ofstream(folder / "VENK_Solution.010") << "h\nh\nh\nX02 lots\n";
    model->OnAlternateSolutionChanged("10");
    ASSERT_EQ(presenter.texts.size(), 1u);
    EXPECT_NE(presenter.texts[0].Find("VENK_Solution.010, line 4"), -1) << presenter.texts[0].str();
    model->ScrollTo(3);
    EXPECT_EQ(model->OutlierRows().back().name, "X01");
    // Back to none: the stored solution is asked for again.
    model->OnAlternateSolutionChanged("<None>");
    EXPECT_EQ(choices, 2);
    EXPECT_EQ(model->OutlierRows()[0].name, "X01");
}
