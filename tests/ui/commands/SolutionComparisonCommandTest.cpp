// Solution Comparison: the dialog seeded from the seven model settings, and
// after OK the choices stored in the model and in every local model; Cancel
// changes nothing.
#include "ui/commands/SolutionComparisonCommand.h"

#include "validation/SolutionComparisonChoices.h"
#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "tests/support/AppStateGuard.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

namespace
{

TEST(SolutionComparisonCommand, SeedsAndStoresTheSettings)
{
    testsupport::AppStateGuard guard;
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "M";
    auto* local = new CQuorModelFile;
    GetLocalModelLists(theApp).m_localModelFiles.Add(local);
    model.m_settings.m_SolCompRelativeTolerance.SetValue(0.25);
    model.m_settings.m_SolCompNameMask.SetValue("PUR*");

    CSolutionComparisonChoices seen;
    SetSolutionComparisonDialog(
        [&](CSolutionComparisonChoices& choices, const std::function<BOOL()>&)
        {
            seen = choices;
            return false;
        });
    EXPECT_FALSE(SolutionComparisonCommand());
    EXPECT_EQ(seen.toleranceText, "0.25");
    EXPECT_EQ(seen.nameMask, "PUR*");
    EXPECT_EQ(seen.outputFileName, "SolutionComparison");
    EXPECT_EQ(seen.onlyDifferences, 1);
    EXPECT_EQ(seen.createReport, 1);
    EXPECT_EQ(seen.createSpreadsheet, 0);
    EXPECT_TRUE(seen.stored.empty()) << "no results database: an empty list";

    SetSolutionComparisonDialog(
        [](CSolutionComparisonChoices& choices, const std::function<BOOL()>&)
        {
            choices.outputFileName = "Mine";
            choices.nameMask = "SC*";
            choices.toleranceText = "0.5";
            choices.createSpreadsheet = 1;
            return true;
        });
    EXPECT_TRUE(SolutionComparisonCommand());
    for (CQuorModelFile* m : {&model, local})
    {
        EXPECT_EQ(m->m_settings.m_SolutionComparisonReport.GetValue(), "Mine");
        EXPECT_EQ(m->m_settings.m_SolCompNameMask.GetValue(), "SC*");
        EXPECT_DOUBLE_EQ(m->m_settings.m_SolCompRelativeTolerance.GetValue(), 0.5);
        EXPECT_EQ(m->m_settings.m_SolCompCreateSpreadsheetOn.GetValue(), 1);
    }
    SetSolutionComparisonDialog(nullptr);
    GetLocalModelLists(theApp).m_localModelFiles.DeleteAll();
    theApp.m_model.reset();
    SetMessagePresenter(previous);
}

} // namespace
