// The settings commands of the trees around their sheets: which section a
// page lists, when a sheet's changes rebuild the trees, and the reload of
// the matrix generator after a stricter table load was turned on.
#include "appcore/QUOR32App.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "tests/support/AppStateGuard.h"
#include "ui/tree/SettingsCommands.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

TEST(SettingsCommandsTest, TheSectionOfAPage)
{
    const struct
    {
        const char* label;
        bool cplex;
        const char* section;
    } cases[] = {
        {"General", false, "General"},
        {"Recursion", false, "Recursion"},
        {"Non-linear Model (VENK)", false, "VENK"},
        {"Non-linear Solver (QLAV)", false, "QLAV"},
        {"L.P.", true, "CPLEX L.P."},
        {"L.P.", false, "Xpress L.P."},
        {"Reporting", false, "Reporting"},
        {"Non-linear Solver (CONOPT)", false, ""},
        {"general", false, ""}, // labels compare exactly
    };
    for (const auto& c : cases)
        EXPECT_EQ(NonDefaultSettingsSection(c.label, c.cplex), c.section) << c.label;
}

TEST(SettingsCommandsTest, ASheetRebuildsTheTreesOnlyWhenAWatchedValueChanged)
{
    // Shows the input: AO_DisableSolveIfTableLoadHasErrors
    testsupport::AppStateGuard guard;
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    SettingsSheetRunners saved = TreeSettingsSheets();
    CQuorModelFile model;
    model.m_strModelName = "Model";

    // No sheet installed: said, nothing rebuilt.
    TreeSettingsSheets() = SettingsSheetRunners();
    EXPECT_FALSE(RunSettingsPage(model, "General"));
    ASSERT_EQ(presenter.GetMessages().size(), 1u);
    EXPECT_GE(presenter.GetMessages()[0].text.Find("not available"), 0);

    int change = 0;
    TreeSettingsSheets().general = [&](CQuorModelFile& m, BOOL)
    {
        if (change == 1)
            m.m_settings.m_UseQlavOn.SetValue(1);
        if (change == 2)
            m.m_settings.m_TITLE1.SetValue("Another title");
        return TRUE;
    };
    change = 2; // a value the trees do not show
    EXPECT_FALSE(RunSettingsPage(model, "General"));
    change = 1;
    EXPECT_TRUE(RunSettingsPage(model, "General"));

    // The nonlinear model page: the solver rebuilds the trees; turning the
    // stricter table load on makes the next run load the model again.
    int venk = 0;
    TreeSettingsSheets().venk = [&](CQuorModelFile& m)
    {
        if (venk == 1)
            m.m_settings.m_AO_DisableSolveIfTableLoadHasErrors.SetValue(1);
        if (venk == 2)
            m.m_settings.m_VENK_Solver.SetValue(m.m_settings.m_VENK_Solver.GetValue() + 1);
        return TRUE;
    };
    theApp.m_bReloadMatrixGenerator = false;
    venk = 1;
    EXPECT_FALSE(RunSettingsPage(model, "Non-linear Model (VENK)"));
    EXPECT_TRUE(theApp.m_bReloadMatrixGenerator);
    theApp.m_bReloadMatrixGenerator = false;
    venk = 2;
    EXPECT_TRUE(RunSettingsPage(model, "Non-linear Model (VENK)"));
    EXPECT_FALSE(theApp.m_bReloadMatrixGenerator);

    TreeSettingsSheets() = saved;
    SetMessagePresenter(previous);
}
