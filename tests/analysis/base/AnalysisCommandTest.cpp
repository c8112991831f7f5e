// What an analysis command leaves of the model: the analysis's dialog may
// choose how its own run goes, but the model's generate, solve and case
// settings are its own again after the analysis, cancelled or run.
#include "analysis/base/AnalysisCommand.h"
#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

namespace
{
struct PerformProbe : CAnalysisCommandBase
{
    using CAnalysisCommandBase::PerformOn;
};

TEST(AnalysisCommand, TheModelsRunSettingsAreItsOwnAgainAfterTheAnalysis)
{
    testsupport::AppStateGuard guard;
    CModelSettingValues& s = CreateApplicationModel(theApp).m_settings;
    for (const bool chosen : {true, false})
    {
        SCOPED_TRACE(chosen ? "run" : "cancelled");
        s.m_GenerateOn.SetValue(1);
        s.m_SolveOn.SetValue(1);
        s.m_CaseFBR.SetValue(1);
        s.m_CaseStack.SetValue("001,003");
        s.m_CaseStackOn.SetValue(1);
        bool ran = false;
        PerformProbe::PerformOn(
            0,
            [&](CQuorModelFile& model)
            {
                // The dialog's choices for the analysis's own run.
                model.m_settings.m_GenerateOn.SetValue(0);
                model.m_settings.m_CaseStackOn.SetValue(0);
                return chosen;
            },
            [&](CQuorModelFile& model)
            {
                ran = true;
                EXPECT_EQ(model.m_settings.m_GenerateOn.GetValue(), 0) << "the analysis runs as chosen";
                EXPECT_EQ(model.m_settings.m_CaseFBR.GetValue(), 0);
                return TRUE;
            });
        EXPECT_EQ(ran, chosen);
        EXPECT_EQ(s.m_GenerateOn.GetValue(), 1);
        EXPECT_EQ(s.m_SolveOn.GetValue(), 1);
        EXPECT_EQ(s.m_CaseFBR.GetValue(), 1);
        EXPECT_EQ(s.m_CaseStack.GetValue(), "001,003");
        EXPECT_EQ(s.m_CaseStackOn.GetValue(), 1);
    }
}
} // namespace

namespace
{
// The choices an analysis's dialog makes are kept for the session's next
// analysis but are no change of the model: it holds no unsaved change, and
// a save for another change writes the file's own values for them.
TEST(AnalysisCommand, TheDialogsChoicesAreNoChangeOfTheModel)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("analysischoices");
    ASSERT_TRUE(testsupport::CopyExampleModel("PoolingAO", home.path() / "Plan"));
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_bUnattended = true;
    ASSERT_TRUE(model.Load("Plan", home.str().c_str(), "Xls", TRUE, FALSE)) << model.GetLastError().GetString();
    ASSERT_FALSE(model.HasUnsavedChanges());
    const CString column = model.m_settings.m_GP_SecondaryCol.GetValue();
    const int fixPrevious = model.m_settings.m_FixPreviousPeriodsOn.GetValue();
    const CString feedstocks = model.m_settings.m_SelectedFeedstocks.GetValue();
    for (const bool chosen : {true, false})
        PerformProbe::PerformOn(
            0,
            [&](CQuorModelFile& m)
            {
                m.m_settings.m_GP_SecondaryCol.SetValue("PURCHSA");
                m.m_settings.m_FixPreviousPeriodsOn.SetValue(fixPrevious != 0 ? 0 : 1);
                m.m_settings.m_SelectedFeedstocks.SetValue("\"A\",\"B\"");
                return chosen;
            },
            [](CQuorModelFile&) { return TRUE; });
    EXPECT_EQ(model.m_settings.m_GP_SecondaryCol.GetValue(), "PURCHSA") << "the session keeps the choice";
    EXPECT_FALSE(model.HasUnsavedChanges());
    // A change of the planner's is saved without the analysis's choices.
    model.m_settings.m_MAXPASS.SetValue(23);
    ASSERT_TRUE(model.HasUnsavedChanges());
    ASSERT_TRUE(model.Save("18.2.0", "", TRUE)) << model.GetLastError().GetString();
    CQuorModelFile reread;
    reread.m_bUnattended = true;
    ASSERT_TRUE(reread.Load("Plan", home.str().c_str(), "Xls", TRUE, FALSE)) << reread.GetLastError().GetString();
    EXPECT_EQ(reread.m_settings.m_MAXPASS.GetValue(), 23);
    EXPECT_EQ(reread.m_settings.m_GP_SecondaryCol.GetValue(), column);
    EXPECT_EQ(reread.m_settings.m_FixPreviousPeriodsOn.GetValue(), fixPrevious);
    EXPECT_EQ(reread.m_settings.m_SelectedFeedstocks.GetValue(), feedstocks);
}
} // namespace
