// Model > Compare Models: the dialog filled from the remembered options, the
// choices stored back, and the report of the two chosen models written in
// the current model's folder.
#include "ui/commands/ModelComparisonCommand.h"

#include "validation/CompareModelsChoices.h"
#include "appcore/QUOR32App.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "tables/WksTbl.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

TEST(ModelComparisonCommand, TheChoicesAreRememberedAndTheReportWritten)
{
    // Shows the input: CompareModel1, CompareModel12, CompareFileName, CompareDelta
    testsupport::AppStateGuard guard;
    InstallWorksheetTableReaders();
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    testsupport::TempFolder home("compare-models-command");
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", home.path() / "Refinery"));
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", home.path() / "Copy"));
    theApp.SetCurrentModelFolder(home.path().string().c_str(), "Refinery");
    CQuorWinGlobalOptions& options = GetProgramOptions();
    options.CompareModel1 = "/x/QuorModel.qorx";
    options.CompareModel12 = "/y/QuorModel.qorx";
    options.CompareFileName = "Compared.lst";
    options.CompareDelta = 0.5;

    // Cancel changes nothing.
    SetCompareModelsDialog([](CCompareModelsChoices&) { return false; });
    EXPECT_FALSE(CompareModelsCommand());
    EXPECT_EQ(options.CompareFileName, "Compared.lst");

    const CString copy = (home.path() / "Copy").string().c_str();
    CCompareModelsChoices seen;
    SetCompareModelsDialog(
        [&](CCompareModelsChoices& choices)
        {
            seen = choices;
            choices.InitLists();
            choices.list1.text = choices.CurrentModelPath();
            choices.list2.text = copy;
            choices.reportFileName = "Models.lst";
            choices.tolerance = 0.01;
            choices.scientific = 0;
            return choices.Accept() != FALSE;
        });
    ASSERT_TRUE(CompareModelsCommand());
    SetCompareModelsDialog(nullptr);
    SetMessagePresenter(previous);

    EXPECT_EQ(seen.history1, (std::vector<CString>{"/x/QuorModel.qorx", "/y/QuorModel.qorx"}));
    EXPECT_EQ(seen.reportFileName, "Compared.lst");
    EXPECT_DOUBLE_EQ(seen.tolerance, 0.5);
    EXPECT_EQ(options.CompareModel2, copy);
    EXPECT_EQ(options.CompareFileName, "Models.lst");
    EXPECT_DOUBLE_EQ(options.CompareDelta, 0.01);
    EXPECT_EQ(options.UseScientificNotation, 0);
    EXPECT_EQ(options.ModelCompPreModel, "Refinery");
    EXPECT_EQ(theApp.m_pCompareModel1, nullptr);

    std::ifstream in(home.path() / "Refinery" / "Models.lst");
    std::stringstream report;
    report << in.rdbuf();
    EXPECT_NE(report.str().find("Model 2: " + (home.path() / "Copy").string() + "\n"), std::string::npos);
    EXPECT_EQ(report.str().find("Model Settings"), std::string::npos) << "a model and its copy differ in no setting";
    EXPECT_EQ(report.str().find("Table: BUY"), std::string::npos) << report.str();
}

} // namespace

// The dialog offers each list's remembered models, the first and the four
// after it with empty ones left out, the previous model's folder from the
// comparison's own home directory and model, and the choice to open the
// report as last left.
TEST(ModelComparisonCommand, TheDialogOffersTheRememberedModelsAndThePreviousFolder)
{
    // Shows the input: OpenCompareModelReport, ModelCompPreHomeDirectory, CompareModel11, CompareModel13
    // Shows the input: CompareModel14, CompareModel21, CompareModel22, CompareModel23, CompareModel24
    // Shows the input: ModelCompPreModel, CompareModel2
    testsupport::AppStateGuard guard;
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    CQuorWinGlobalOptions& options = GetProgramOptions();
    options.CompareModel1 = "a1";
    options.CompareModel11 = "a2";
    options.CompareModel12 = "";
    options.CompareModel13 = "a4";
    options.CompareModel14 = "a5";
    options.CompareModel2 = "b1";
    options.CompareModel21 = "b2";
    options.CompareModel22 = "b3";
    options.CompareModel23 = "b4";
    options.CompareModel24 = "";
    options.ModelCompPreHomeDirectory = "/plans";
    options.ModelCompPreModel = "Winter";
    options.OpenCompareModelReport = 1;
    CCompareModelsChoices seen;
    SetCompareModelsDialog(
        [&](CCompareModelsChoices& choices)
        {
            seen = choices;
            return false;
        });
    EXPECT_FALSE(CompareModelsCommand());
    SetCompareModelsDialog(nullptr);
    SetMessagePresenter(previous);
    EXPECT_EQ(seen.history1, (std::vector<CString>{"a1", "a2", "a4", "a5"}));
    EXPECT_EQ(seen.history2, (std::vector<CString>{"b1", "b2", "b3", "b4"}));
    EXPECT_EQ(seen.previousModelFolder, JoinPath("/plans", "Winter"));
    EXPECT_EQ(seen.openReport, 1);
}
