// Generate Text Report without a window: the RVQ file chosen in the Open
// dialog becomes the text report named after the model; a damaged file gives
// the warning and no report.
#include "ui/commands/AoReportCommands.h"
#include "ui/commands/FileCommands.h"
#include "appcore/QUOR32App.h"
#include "lib/slp/RvqFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(AoReportCommands, BaseAndReportNames)
{
    struct Case
    {
        const char* chosen;
        const char* model;
        const char* base;
        const char* report;
    };
    // A chosen name loses .rvq in either case to give the base, and a name with another extension
    // is kept whole, so report.txt ends as report.txt.log. The report name then replaces the model
    // name: Crude_case1.log becomes AO Execution Report_case1.log.
    const Case cases[] = {
        {"C:\\M\\Crude\\Crude_case1.RVQ", "Crude", "C:\\M\\Crude\\Crude_case1",
         "C:\\M\\Crude\\AO Execution Report_case1.log"},
        {"/m/Crude/Crude_case1.rvq", "Crude", "/m/Crude/Crude_case1", "/m/Crude/AO Execution Report_case1.log"},
        // The model name in the folders only: the library's name stays.
        {"/m/Crude/Other_case2.rvq", "Crude", "/m/Crude/Other_case2", "/m/Crude/Other_case2.log"},
        // The last occurrence in the file name counts.
        {"/m/Crude/Crude_Crude_case3.rvq", "Crude", "/m/Crude/Crude_Crude_case3",
         "/m/Crude/AO Execution Report_case3.log"},
        {"/m/Crude/report.txt", "Crude", "/m/Crude/report.txt", "/m/Crude/report.txt.log"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        const CString base = AoReportBaseName(c.chosen);
        EXPECT_EQ(base, c.base);
        // Whatever precedes the last model name in the file name goes too: Crude_Crude_case3.log
        // gives AO Execution Report_case3.log, with no Crude_ left in front.
        EXPECT_EQ(AoReportFinalName(base + ".log", c.model), c.report);
    }
}

TEST(AoReportCommands, TheChosenFileBecomesTheModelsReport)
{
    testsupport::AppStateGuard guard;
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    EnableMessageBoxes(TRUE);
    testsupport::TempFolder home("aoreport");
    std::filesystem::create_directories(home.path() / "Crude");
    theApp.SetCurrentModelFolder(CString(home.str().c_str()), "Crude");
    CRvqData d;
    d.caseName = "000001";
    d.violations.push_back({"ROWA", 2, 0, 1, 1});
    std::string error;
    ASSERT_TRUE(WriteRvqFile(home.File("Crude/Crude_case1.rvq"), d, error)) << error;
    // An older report already has the target name, so the first line read later shows that it was
    // replaced.
    std::ofstream(home.File("Crude/AO Execution Report_case1.log")) << "an older report\n";
    // "lots" stands where the objective's number belongs, which makes this file unusable.
    std::ofstream(home.File("Crude/Crude_case2.rvq")) << "RVQ\t1\nOBJECTIVE\tlots\n";

    CString chosen;
    FileDialogRequest asked;
    // The hook refers to the local variables, so each step below steers the dialog by changing
    // chosen alone; an empty name returns no files, which is Cancel.
    SetChooseFilesHook(
        [&](const FileDialogRequest& request, int& index)
        {
            asked = request;
            index = 1;
            return chosen.IsEmpty() ? std::vector<CString>() : std::vector<CString>{chosen};
        });
    // The file's extension in capitals, as a planner's folder may have it.
    std::filesystem::rename(home.path() / "Crude/Crude_case1.rvq", home.path() / "Crude/Crude_case1.RVQ");
    chosen = home.File("Crude/Crude_case1.RVQ").c_str();
    OnGenerateAoReport();
    EXPECT_EQ(asked.filter, "AO Execution Report Files (*.rvq)|*.rvq|");
    EXPECT_NE(asked.folder.Find("Crude"), -1);
    EXPECT_TRUE(presenter.GetMessages().empty());
    // The base name with .log must not remain beside the report under its final name.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "Crude/Crude_case1.log"));
    std::ifstream report(home.File("Crude/AO Execution Report_case1.log"));
    std::string first;
    std::getline(report, first);
    EXPECT_EQ(first, "AO Execution Report");

    // A damaged file: the warning, nothing written.
    chosen = home.File("Crude/Crude_case2.rvq").c_str();
    OnGenerateAoReport();
    ASSERT_EQ(presenter.GetMessages().size(), 1u);
    EXPECT_EQ(presenter.GetMessages()[0].text, "The RVQ file is not found or it does not contain any usable data.");
    // Both possible names are checked, the one from the base and the final one, so no partial
    // report can go unnoticed.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "Crude/Crude_case2.log"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "Crude/AO Execution Report_case2.log"));

    // Cancel: nothing happens.
    chosen.Empty();
    OnGenerateAoReport();
    // The one message is still the damaged file's warning; Cancel adds none.
    EXPECT_EQ(presenter.GetMessages().size(), 1u);
    // The hook refers to locals and the presenter is itself a local, so both are taken out before
    // the test returns.
    SetChooseFilesHook(nullptr);
    SetMessagePresenter(previous);
}
