// Matrix Comparison with a script registered as the comparison program: the
// argument vector, the folder it runs in, the answer taken from the
// clipboard and the comparison it wrote opened; an unknown answer opens
// nothing.
#include "ui/commands/MatrixComparisonCommand.h"

#include "appcore/ClipboardText.h"
#include "appcore/QUOR32App.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "util/RegistryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

TEST(MatrixComparisonCommand, AScriptAnswersAndItsComparisonOpens)
{
    testsupport::AppStateGuard guard;
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    testsupport::TempFolder home("matrix-comparison");
    const std::filesystem::path folder = home.path() / "My Model";
    std::filesystem::create_directories(folder);
    theApp.SetCurrentModelFolder(home.path().string().c_str(), "My Model");
    EXPECT_FALSE(CanRunMatrixComparison());

    // The program writes its arguments and the comparison into the folder it runs in.
    const std::filesystem::path script = home.path() / "compare.sh";
    {
        std::ofstream(script)
            << "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\necho '<html></html>' > MatrixComparison.htm\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* clsid = "{0D2E6F51-3C1B-4E0A-9C1D-7A1B2C3D4E5F}";
    ASSERT_TRUE(
        WriteRegistryString(clsid, "SOFTWARE\\Classes\\QuorMatrixCompare.Document\\CLSID", "", HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(WriteRegistryString(("\"" + script.string() + "\"").c_str(),
                                    CString("SOFTWARE\\Classes\\CLSID\\") + clsid + "\\LocalServer32", "",
                                    HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(CanRunMatrixComparison());

    std::vector<CString> opened;
    const DesktopOpener open = [&](const CString& target, CString&)
    {
        opened.push_back(target);
        return TRUE;
    };
    GetClipboardText().SetText("quor::ok");
    ASSERT_TRUE(MatrixComparisonCommand("Quor Main", open));
    std::ifstream in(folder / "args.txt");
    std::stringstream args;
    args << in.rdbuf();
    EXPECT_EQ(args.str(), "quor@Quor::::::Main\n" + (home.path() / "My#Model").string() + "\n");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].Find("MatrixComparison.htm"), -1);
    EXPECT_EQ(GetClipboardText().GetText(), "") << "the answer is taken once";

    // The text answer selects the text file, which is not there; any other answer does nothing.
    GetClipboardText().SetText("quor::ok::text");
    EXPECT_FALSE(MatrixComparisonAnswered(open));
    GetClipboardText().SetText("something else");
    EXPECT_FALSE(MatrixComparisonAnswered(open));
    EXPECT_EQ(opened.size(), 1u);
    SetMessagePresenter(previous);
}

} // namespace
