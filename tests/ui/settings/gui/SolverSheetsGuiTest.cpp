// The L.P. and QLAV sheets in the window, opened from the trees' settings
// items: a CPLEX option typed by the planner reaches the solver's option
// file CONFIG.LPS, where the solver reads it; the QLAV sheet's epsilon is
// corrected when its box is left.
#include "appcore/QUOR32App.h"
#include "app/gui/MainFrame.h"
#include "run/ConfigLpsWriter.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/lp/PlexLP.h"
#include "solvers/SolverSupport.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "tests/ui/settings/gui/SettingsGuiSupport.h"
#include "ui/tree/SettingsCommands.h"
#include "ui/tree/TreeKinds.h"

using namespace settingsgui;

namespace
{
// The fixture owns one main window per test, opened on the test's own folder. A failed ASSERT in
// SetUp keeps the test body from running, so the bodies use the model without checking it again.
class SolverSheetsGuiTest : public RefineryGuiTest
{
protected:
    void SetUp() override
    {
        RefineryGuiTest::SetUp();
        m_frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_TRUE(m_frame);
        ASSERT_TRUE(theApp.m_model);
        // The program options outlive a single test, so both start pages are put back to 0. The
        // CPLEX test relies on this: the 1 it expects afterwards can then only have been written
        // while its sheet was open.
        GetProgramOptions().CplexStartPage = 0;
        GetProgramOptions().QLAV_SettingsStartPage = 0;
    }
    void TearDown() override
    {
        // Tear-down mirrors SetUp in reverse: the frame is destroyed first, then the window system
        // shuts down, and the base class cleans up last.
        m_frame.reset();
        ShutDownWindow();
        RefineryGuiTest::TearDown();
    }
    CModelSettingValues& S() { return theApp.m_model->m_settings; }

    std::unique_ptr<CMainFrame> m_frame;
};
} // namespace

TEST_F(SolverSheetsGuiTest, ACplexOptionReachesTheSolversOptionFile)
{
    S().m_UseCplex.SetValue(1);
    // The driver has to exist before RunSettingsPage, because its callback does the typing while
    // the dialog is open inside that call.
    ModalDriver driver("id15211",
                       [](QDialog& dialog)
                       {
                           CPropertySheet& sheet = Sheet(dialog);
                           Type(On<QLineEdit>(sheet, "MIP Limits", 16232), QStringLiteral("0.0025"));
                           Type(On<QLineEdit>(sheet, "Tolerances", 16212), QStringLiteral("3e-7"));
                           ClickOk(dialog);
                       });
    RunSettingsPage(*theApp.m_model, TreeString(97));
    // Without this check a dialog that never opened would show up below only as wrong option
    // values.
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(GetProgramOptions().CplexStartPage, 1u);

    WriteConfigLps(*theApp.m_model);
    CPlexLP solver;
    // The reader is pointed at the folder the model was opened from, so it picks up the file just
    // written.
    solver.m_modelDirectory = CString(Folder().string().c_str());
    CString error;
    ASSERT_TRUE(ReadOptionFile(
        solver, true, [](const CString&) {}, error))
        << error.str();
    EXPECT_DOUBLE_EQ(solver.m_options.EPSGAP, 0.0025);
    EXPECT_DOUBLE_EQ(solver.m_options.EPSOPT, 3e-7);
}

TEST_F(SolverSheetsGuiTest, QlavEpsilonIsCorrectedWhenItsBoxIsLeft)
{
    S().m_ZTOLZE.SetValue(1e-6);
    S().m_QLAV_ImposeNonzeroPoolFlows.SetValue(1);
    QString shown;
    ModalDriver driver("id810",
                       [&](QDialog& dialog)
                       {
                           CPropertySheet& sheet = Sheet(dialog);
                           auto* epsilon = On<QLineEdit>(sheet, "Advanced 1", 1870);
                           Type(epsilon, QStringLiteral("5000"));
                           // Leaving the box (a focus change is not reliable offscreen).
                           Q_EMIT epsilon->editingFinished();
                           // The text is captured before OK is clicked, so it shows the correction
                           // made on leaving the box and not one made while closing the sheet.
                           shown = epsilon->text();
                           ClickOk(dialog);
                       });
    RunSettingsPage(*theApp.m_model, TreeString(868));
    ASSERT_TRUE(driver.Done());
    EXPECT_EQ(shown, QStringLiteral("1000"));
    // Exactly one message means the 5000 is reported once, and that OK then accepts the corrected
    // 1000 without a second warning.
    ASSERT_EQ(driver.messages.size(), 1);
    EXPECT_TRUE(driver.messages[0].startsWith(QStringLiteral("Please use a positive value for Epsilon")));
    EXPECT_EQ(S().m_QLAV_MinimumPoolFlow.GetValue(), 1000);
}
