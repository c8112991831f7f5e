// The File menu's Open dialogs: the filter handed to the dialog, the folder
// it starts in, the filter index kept, and the files opened in order.
#include "ui/commands/FileCommands.h"
#include "appcore/QUOR32App.h"
#include "run/FileOpening.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "resources/CommandIds.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/RecordingFileOpenings.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

// A filter is a run of label and pattern fields divided by bars, with the patterns of one entry
// divided by semicolons.
TEST(FileCommands, FilterTextSplitsIntoLabelsAndPatterns)
{
    // The doubled bar in the middle leaves an empty field that must be skipped. Taken as a label,
    // it would make All Files the pattern of a fourth entry.
    const std::vector<FileFilterEntry> entries =
        ParseFileFilter("Reports (*.lst;*.txt)|*.lst;*.txt|Flowsheets (*.flo)|*.flo||All Files (*.*)|*.*||");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].label.str(), "Reports (*.lst;*.txt)");
    EXPECT_EQ(entries[0].patterns, (std::vector<CString>{"*.lst", "*.txt"}));
    EXPECT_EQ(entries[1].patterns, (std::vector<CString>{"*.flo"}));
    EXPECT_EQ(entries[2].patterns, (std::vector<CString>{"*.*"}));
    // The program's own filter: listings first, flowsheets fifth.
    const std::vector<FileFilterEntry> program = ParseFileFilter(OpenFileFilter());
    // Filter indexes passed to the dialog count from 1, so index 5 in the next test means element
    // 4 here.
    ASSERT_GE(program.size(), 5u);
    EXPECT_EQ(program[4].patterns, (std::vector<CString>{"*.flo"}));
    EXPECT_EQ(program[0].patterns.front().str(), "*.lst");
}

TEST(FileCommands, OpenDialogOpensTheChosenFilesInOrderAndKeepsTheFilterIndex)
{
    // Shows the input: FileOpenPosition
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("file-commands");
    testsupport::CRecordingFileOpenings windows;
    // The pointer refers to a local object, so it is taken back at the end of the test.
    SetFileOpeningWindows(&windows);
    GetProgramOptions().HomeDirectory = home.path().string().c_str();
    theApp.SetCurrentModelFolder(GetProgramOptions().HomeDirectory, "Refinery");

    std::vector<FileDialogRequest> requests;
    std::vector<CString> answer = {"/m/b.lst", "/m/a.htm", "/m/c.flo"};
    // The hook stands in for the dialog and holds requests and answer by reference, so changing
    // answer later changes what the next dialog returns.
    SetChooseFilesHook(
        [&](const FileDialogRequest& request, int& chosenIndex)
        {
            requests.push_back(request);
            // Differs from the 5 passed in, which shows that the returned and stored index is the
            // one chosen in the dialog.
            chosenIndex = 3;
            return answer;
        });

    EXPECT_EQ(OpenFileDialogInFolder(OpenFileFilter(), 5, "LocalA"), 3);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].filterIndex, 5);
    EXPECT_EQ(PathToUtf8(requests[0].folder), (home.path() / "LocalA").string())
        << "a named folder is in the home directory";
    // The order is that of the answer, not alphabetical, and the extension picks the kind of
    // window.
    EXPECT_EQ(windows.opened, (std::vector<std::string>{"text /m/b.lst", "report /m/a.htm", "flowsheet /m/c.flo"}));
    EXPECT_EQ(GetProgramOptions().FileOpenPosition, 3);

    // Open Report starts on the listings in the model folder; Cancel opens nothing.
    answer.clear();
    // The hook still reports 3 on Cancel, so an 8 that survives shows that an empty answer stores
    // nothing.
    GetProgramOptions().FileOpenPosition = 8;
    OnOpenReport();
    EXPECT_EQ(requests.back().filterIndex, 1);
    EXPECT_EQ(PathToUtf8(requests.back().folder), (home.path() / "Refinery").string());
    EXPECT_EQ(GetProgramOptions().FileOpenPosition, 8) << "a cancelled dialog keeps the index";
    // Unlike Open Report, which asked for filter 1 despite the stored 8, File Open starts from the
    // stored index.
    OnFileOpen();
    EXPECT_EQ(requests.back().filterIndex, 8);
    EXPECT_EQ(windows.opened.size(), 3u);

    // Both hooks refer to locals of this test and must be gone before those are destroyed.
    SetChooseFilesHook({});
    SetFileOpeningWindows(nullptr);
}

// The newest file comes first: Results.htm is added last and becomes entry 1. The ampersand makes
// the digit the entry's access key.
TEST(FileCommands, RecentListsGiveNumberedMenuEntries)
{
    testsupport::AppStateGuard guard;
    theApp.m_pRecentFileList =
        std::make_unique<CRecentFileList>(ID_FILE_MRU_FIRST, "Quor Recent File List", "File%d", 6, -1);
    theApp.m_pRecentFileList->Add("/models/Refinery/run/case1.lst");
    theApp.m_pRecentFileList->Add("/models/Refinery/Results.htm");
    const auto items = RecentFileMenuItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].first, ID_FILE_MRU_FIRST);
    EXPECT_EQ(items[0].second.str(), "&1 /models/Refinery/Results.htm");
    EXPECT_EQ(items[1].second.str(), "&2 /models/Refinery/run/case1.lst");
    // Recent models are a separate list, which files added above do not enter.
    EXPECT_TRUE(RecentModelMenuItems().empty());
}
