// Solution Tracking: each check refuses with its message and the component
// is never created; with every check passed the missing component is named
// in the run log and message 706 is shown.
#include "ui/commands/SolutionTrackingCommand.h"

#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/AppRunServices.h"
#include "model/ApplicationModel.h"
#include "platform/os/Path.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

// The steps build on each other: after each refusal the test changes just the setting or file that
// lets the next call reach the next check.
TEST(SolutionTrackingCommand, ChecksThenTheMissingComponent)
{
    testsupport::AppStateGuard guard;
    CHeadlessMessagePresenter presenter;
    // The presenter is a local object, so the one it replaces is kept and put back before the test
    // returns.
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    testsupport::TempFolder home("solution-tracking");
    std::filesystem::create_directories(home.path() / "M");
    theApp.SetCurrentModelFolder(home.path().string().c_str(), "M");
    GetProgramOptions().HomeDirectory = home.path().string().c_str();
    GetProgramOptions().Model = "M";
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "M";
    model.SetModelDirectory((home.path() / "M").string().c_str());
    CModelSettingValues& s = model.m_settings;
    // Reads the newest message at each call. The list must not be empty, so it is used only after
    // a call that should have shown one.
    const auto last = [&]() { return presenter.GetMessages().back().text; };

    EXPECT_FALSE(SolutionTrackingCommand());
    // Find giving 0 means that the message starts with this text; what follows it is not compared.
    EXPECT_EQ(last().Find("In order to be able to use the Solution Tracking Data Assistant"), 0);
    s.m_SolutionTrackingDatabaseTables.SetValue(1);
    s.m_DatabaseOutputFormat.SetValue("SQL Server");
    EXPECT_FALSE(SolutionTrackingCommand());
    EXPECT_EQ(last(), "SQL Server is not supported for this option.");
    s.m_DatabaseOutputFormat.SetValue("Access");
    EXPECT_FALSE(SolutionTrackingCommand());
    EXPECT_EQ(last().Find("Database Results.mdb is missing."), 0);
    {
        // One byte is enough for the file check. The unnamed stream closes at the end of the
        // statement, so the file is complete before the command looks for it.
        std::ofstream(PathToUtf8(GetResultsDatabasePath(theApp, "M"))) << "x";
    }
    EXPECT_FALSE(SolutionTrackingCommand());
    EXPECT_EQ(last().Find("Unable to Launch Solution Tracking Component."), 0);
    SetMessagePresenter(previous);
    theApp.m_model.reset();
}

} // namespace
