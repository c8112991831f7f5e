// The matrix-file tools of the trees around their work: the case a label
// names, the name dialog and its settings, the failure message of the
// recursion validation and the tree filled again after a tool.
#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "resources/CommandIds.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "ui/tree/MatrixTools.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/TreeCommands.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

TEST(MatrixToolsTest, TheCaseOfAMatrixFileComesFromItsLabel)
{
    const struct
    {
        const char* label;
        int caseNumber;
    } cases[] = {
        {"MpsProb003.mps", 3},  {"MpsProb012.Mps", 12}, {"MpsProb.Mps", 0}, // 11 characters: "b.M" at 6-8
        {"MPSPROB001.MPS", 0},                                              // not "MpsProb" in exact case: "B00" at 6-8
        {"ABCDEF004.MPS", 4},                                               // 6-8 of any other label
        {"XMpsProb003.mps", 0}, {"Mps1.mps", 0},                            // too short
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatrixFileCaseNumber(c.label), c.caseNumber) << c.label;
}

TEST(MatrixToolsTest, CancelKeepsTheSettingsAndAFailedValidationNamesBothFiles)
{
    testsupport::AppStateGuard guard;
    GetProgramOptions().Load();
    testsupport::TempFolder temp("matrix-tools");
    std::filesystem::create_directory(temp / "Model");
    std::ofstream(temp / "Model/MpsProb.Mps") << "NAME broken\n";
    CQuorModelFile model;
    model.m_strModelName = "Model";
    model.SetModelDirectory(CString((temp / "Model").c_str()));
    model.m_settings.m_RecursionValidationReport.SetValue("Before");
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    IMessagePresenter* previous = SetMessagePresenter(&presenter);

    int refills = 0;
    MatrixToolHooks hooks;
    hooks.refill = [&]() { ++refills; };
    hooks.nameDialog = [](const CString&, CString& name, BOOL&)
    {
        name = "Changed";
        return false;
    };
    EXPECT_FALSE(RunRecursionValidationTool(model, "MpsProb.Mps", hooks));
    EXPECT_EQ(model.m_settings.m_RecursionValidationReport.GetValue(), "Before");
    EXPECT_TRUE(presenter.GetMessages().empty());

    // A name with a folder part is taken against the model folder.
    hooks.nameDialog = [](const CString&, CString& name, BOOL& open)
    {
        name = "../Reports";
        open = TRUE;
        return true;
    };
    EXPECT_FALSE(RunRecursionValidationTool(model, "MpsProb.Mps", hooks));
    EXPECT_EQ(model.m_settings.m_RecursionValidationReport.GetValue(), "../Reports");
    EXPECT_EQ(model.m_settings.m_OpenRecursionValidationReportOn.GetValue(), 1);
    ASSERT_EQ(presenter.GetMessages().size(), 1u);
    const CString& text = presenter.GetMessages()[0].text;
    EXPECT_EQ(text.Find("Unable to create the Recursion Validation Report"), 0) << text.str();
    EXPECT_GE(text.Find("Reports.lst"), 0) << text.str();
    EXPECT_GE(text.Find((temp / "Model/MpsProb.Mps").c_str()), 0) << text.str();
    EXPECT_EQ(refills, 0);
    EXPECT_TRUE(theApp.m_bIdle);
    SetMessagePresenter(previous);
}

TEST(MatrixToolsTest, TheToolsRunOnlyOnMatrixFileItems)
{
    testsupport::AppStateGuard guard;
    GetProgramOptions().Load();
    CQuorModelFile model;
    model.m_strModelName = "Model";
    model.SetModelDirectory(CString((testsupport::TestDataDir() / "trees" / "Model").c_str()));
    CQuorTreeViewBase view(ExplorerTreeKind::Solution);
    view.SetModelFile(&model);
    TreeFillContext context;
    context.currentModelDirectory = model.GetModelDirectory();
    context.currentModelName = "Model";
    view.SetContextSource([context]() { return context; });
    view.InitTree();
    int beeps = 0;
    int dialogs = 0;
    TreeCommandUi ui;
    ui.beep = [&]() { ++beeps; };
    ui.reportNameDialog = [&](const CString&, CString&, BOOL&)
    {
        ++dialogs;
        return false;
    };
    CTreeCommands commands(view, ui, AppSession());
    view.Tree().SetCurrent(view.Tree().Root().FindByLabel("SDMAP.Xls"));
    for (UINT id : {ID_RECURSION_VALIDATION, ID_TREE_NLP_EXPORT, ID_SIMPLIFY_MPS})
        EXPECT_TRUE(commands.Execute(id));
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(dialogs, 0);
    CTreeNode* matrix = view.Tree().Root().FindByLabel("MpsProb.Mps");
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->Image(), IMG_MATRIX_FILE);
    view.Tree().SetCurrent(matrix);
    for (UINT id : {ID_RECURSION_VALIDATION, ID_TREE_NLP_EXPORT, ID_SIMPLIFY_MPS})
        commands.Execute(id);
    EXPECT_EQ(dialogs, 3);
}

// A tool that completes beeps when the program option Beep is on, and is
// silent when it is off.
TEST(MatrixToolsTest, ACompletedToolBeepsOnlyWithTheBeepOption)
{
    // Shows the input: Beep
    testsupport::AppStateGuard guard;
    GetProgramOptions().Load();
    testsupport::TempFolder temp("matrix-tools-beep");
    std::filesystem::create_directory(temp / "Model");
    std::ofstream(temp / "Model/MpsProb.Mps") << "NAME broken\n";
    CQuorModelFile model;
    model.m_strModelName = "Model";
    model.SetModelDirectory(CString((temp / "Model").c_str()));
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    MatrixToolHooks hooks;
    int refills = 0;
    hooks.refill = [&]() { ++refills; };
    hooks.nameDialog = [](const CString&, CString& name, BOOL& open)
    {
        name = "Simplified";
        open = FALSE;
        return true;
    };
    for (const int beep : {0, 1})
    {
        SCOPED_TRACE(beep);
        GetProgramOptions().Beep = beep;
        const std::size_t before = presenter.GetBeeps().size();
        const int refilled = refills;
        // The simplification completes even when the matrix does not read.
        RunSimplifyMpsTool(model, "MpsProb.Mps", hooks);
        EXPECT_EQ(refills, refilled + 1);
        EXPECT_EQ(presenter.GetBeeps().size(), before + (beep != 0 ? 1u : 0u));
    }
    SetMessagePresenter(previous);
}
