// The shortcut distillation commands without a window: the SCD file
// dialog's list, the visualisation launch, and the calibration view without
// a results database.
#include "ui/commands/ScdCommands.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "platform/os/AppProfile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "util/RegistryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(ScdCommands, FileDialogListsThePlanFilesOfItsMode)
{
    testsupport::AppStateGuard guard;
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    // Boxes have to be on for the "No SCD files" warning at the end to reach the recording
    // presenter.
    EnableMessageBoxes(TRUE);
    testsupport::TempFolder folder("scdfiles");
    // Two names fit the final mode and one the initial mode. The name with a leading dot and the
    // .txt file are near misses that must stay out.
    for (const char* name : {"SCDConfigPlanFinal000002.scd", "SCDConfigPlanFinal.scd", "SCDConfigPlanInitial.scd",
                             ".SCDConfigPlanFinal9.scd", "SCDConfigPlanFinal.txt"})
        std::ofstream(folder / name) << "x\n";
    // A directory whose name fits the pattern is no plan file and must not be listed.
    std::filesystem::create_directory(std::string(folder / "SCDConfigPlanFinalOld.scd"));

    // The mode is not set here: a new dialog lists the final files, and m_bFinal is turned off for
    // the initial ones.
    CSCDFileDlg final;
    ASSERT_TRUE(final.OnInitDialog(folder.str().c_str()));
    // The list is sorted by name: the dot after "Final" comes before the digit 0. The first entry
    // is preselected.
    EXPECT_EQ(final.m_Files, (std::vector<CString>{"SCDConfigPlanFinal.scd", "SCDConfigPlanFinal000002.scd"}));
    EXPECT_EQ(final.m_nSelected, 0);
    final.OnOK("typed.scd"); // a typed name is what OK gives
    EXPECT_EQ(final.m_strFile, "typed.scd");

    CSCDFileDlg initial;
    initial.m_bFinal = FALSE;
    ASSERT_TRUE(initial.OnInitDialog(folder.str().c_str()));
    EXPECT_EQ(initial.m_Files, (std::vector<CString>{"SCDConfigPlanInitial.scd"}));

    // None: the warning, and the dialog ends as cancelled.
    testsupport::TempFolder empty("scdnone");
    CSCDFileDlg none;
    EXPECT_FALSE(none.OnInitDialog(empty.str().c_str()));
    // The presenter has been recording since the start, so a count of one also shows that the two
    // earlier dialogs raised no message.
    ASSERT_EQ(presenter.GetMessages().size(), 1u);
    EXPECT_EQ(presenter.GetMessages()[0].text, "No SCD files were found.");
    SetMessagePresenter(previous);
}

TEST(ScdCommands, VisualisationNeedsItsProgram)
{
    testsupport::AppStateGuard guard;
    std::vector<CString> started;
    // The launcher is a recorder that starts nothing. It notes the program first and its arguments
    // behind it, in one flat list.
    auto start = [&](const CString& program, const std::vector<CString>& args, const CString&, CString&) -> BOOL
    {
        started.push_back(program);
        started.insert(started.end(), args.begin(), args.end());
        return TRUE;
    };
    CAppProfile profile = ProgramProfile();
    // With no program configured the launch has to fail before the launcher is called, which the
    // empty list confirms.
    profile.WriteProfileString("Options", "ScdVisualizationProgram", nullptr);
    CString message;
    EXPECT_FALSE(LaunchDistillationVisualization("SCDConfigCalibrationFinal.scd", start, message));
    EXPECT_EQ(message, "The SCD visualisation program is not available on this platform");
    EXPECT_TRUE(started.empty());
    // No program is configured here either, so the empty file name is checked first and gives its
    // own message.
    EXPECT_FALSE(LaunchDistillationVisualization("", start, message));
    EXPECT_EQ(message, "No SCD files were found.");

    // With a program: started with the file of the model folder.
    testsupport::TempFolder folder("scdprogram");
    const std::string program = folder / "viewer";
    // The content does not matter, as the recorder never executes it; the file gives the setting a
    // path that exists.
    std::ofstream(program) << "#!/bin/sh\n";
    profile.WriteProfileString("Options", "ScdVisualizationProgram", program.c_str());
    EXPECT_TRUE(LaunchDistillationVisualization("SCDConfigPlanFinal.scd", start, message)) << message.str();
    // Two entries mean the program plus a single argument, and that argument contains the SCD file
    // name.
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], program.c_str());
    EXPECT_NE(started[1].Find("SCDConfigPlanFinal.scd"), -1);
    // The setting is written to the program's profile and not to a local object, so it is taken
    // out again here.
    profile.WriteProfileString("Options", "ScdVisualizationProgram", nullptr);
}

TEST(ScdCommands, CalibrationViewWithoutResultsDatabaseSaysSo)
{
    testsupport::AppStateGuard guard;
    std::vector<CScdCalibrationTable> tables;
    CString error;
    EXPECT_FALSE(ReadScdCalibrationTables("/nonexistent/Results.mdb", tables, error));
    EXPECT_NE(error.Find("is missing. Please update the database or rerun the model."), -1) << error.str();
    bool shown = false;
    // The window callback is replaced by one that just notes the call: without a database the
    // command must report the error and open no tables.
    GetScdCommandWindows().showTables = [&](const CString&, const std::vector<CScdCalibrationTable>&) { shown = true; };
    CString reported;
    OnScdCalibrationView([&](const CString& text, bool) { reported = text; });
    EXPECT_FALSE(shown);
    EXPECT_NE(reported.Find("Please update the database or rerun the model."), -1) << reported.str();
    // The callback holds a reference to the local variable shown, so it has to be removed before
    // the test returns.
    GetScdCommandWindows().showTables = nullptr;
}
