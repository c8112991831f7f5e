// What an analysis command leaves of the model: the analysis's dialog may
// choose how its own run goes, but the model's generate, solve and case
// settings are its own again after the analysis, cancelled or run.
#include "analysis/base/AnalysisCommand.h"
#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "tests/support/AppStateGuard.h"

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
