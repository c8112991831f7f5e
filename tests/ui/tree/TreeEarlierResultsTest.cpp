// A run in the window that stores no results beside the results an earlier
// run left: the warning says whose they are, and the Reports and Solution
// Files trees mark the folder's results as that run's until a run stores
// its own.
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "model/ModelSummary.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/uicore/CommandRouter.h"
#include "platform/workbook/XlsxEditor.h"
#include "resources/CommandIds.h"
#include "run/ServiceInstallation.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "ui/commands/AppCommands.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class TreeEarlierResultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetProgramOptions().Load();
        m_previous = SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(TRUE);
        Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
        m_router.SetChainProvider([]() { return std::vector<ICommandTarget*>{&AppCommands()}; });
        m_saved = AppCommands().Hooks();
        AppCommands().Hooks().chooseRun = [](CRunRequest&) { return true; };
        InstallServiceImplementations();
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
    }
    void TearDown() override
    {
        GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
        AppCommands().Hooks() = m_saved;
        SetMessagePresenter(m_previous);
        Services::Get().ResetToHeadless();
    }

    // The PBONUS sheet's first value (NC4PGS RON, 3 in the example): text
    // where the number belongs, or the number back.
    static void SetFirstBonus(const std::filesystem::path& model, const char* text)
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((model / "Blending.xlsx").string().c_str())));
        const int sheet = book.FindSheet("PBONUS");
        ASSERT_TRUE(text != nullptr ? book.SetText(sheet, 1, 2, text) : book.SetNumber(sheet, 1, 2, 3));
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }

    // The notes the two trees show about the folder's results: the last item
    // of the Reports tree's "Solution" group, the first of Solution Files.
    static std::string Marks(CQuorModelFile& model)
    {
        std::string out;
        for (const ExplorerTreeKind kind : {ExplorerTreeKind::Reports, ExplorerTreeKind::Solution})
        {
            CQuorTreeViewBase view(kind);
            view.SetModelFile(&model);
            view.InitTree();
            CTreeNode* top = view.Tree().Root().Child(0);
            CTreeNode* group = kind == ExplorerTreeKind::Reports ? top->FindByLabel("Solution") : top;
            if (group == nullptr || group->ChildCount() == 0)
                return "no group";
            const CTreeNode* mark =
                kind == ExplorerTreeKind::Reports ? group->Child(group->ChildCount() - 1) : group->Child(0);
            out += mark->Label().Find("earlier run") >= 0 ? mark->Label().str() + "\n" : "-\n";
        }
        return out;
    }

    testsupport::AppStateGuard m_guard;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CCommandRouter m_router;
    AppCommandHooks m_saved;
};

TEST_F(TreeEarlierResultsTest, ARunThatStoresNothingMarksTheFoldersResultsAsTheEarlierRuns)
{
    testsupport::TempFolder home("tree-earlier-results");
    const std::filesystem::path model = home.path() / "Blending";
    ASSERT_TRUE(testsupport::CopyExampleModel("Blending", model));
    CString error;
    ASSERT_TRUE(OpenApplicationModel(model.string().c_str(), error)) << error.str();
    theApp.m_bShowRunDialogs = true;
    theApp.m_bShowExecutionDialog = 1;
    const CString folder = theApp.m_model->GetModelDirectory();

    EXPECT_EQ(m_router.Execute(ID_RUN_START), RouteResult::Executed);
    EXPECT_TRUE(AppCommands().EarlierResultsNote(folder).IsEmpty());
    EXPECT_EQ(Marks(*theApp.m_model), "-\n-\n");

    // A table the run cannot read: the run stops before it stores.
    SetFirstBonus(model, "abc");
    EXPECT_EQ(m_router.Execute(ID_RUN_START), RouteResult::Executed);
    // The run's warning box says it after the failure.
    const CString box = AppCommands().LastReport();
    EXPECT_EQ(box.Find("Start Model Execution: Execution aborted"), 0) << box.str();
    EXPECT_NE(box.Find("\nThis run stored no results: the results in "), -1) << box.str();
    const CString note = AppCommands().EarlierResultsNote(folder);
    ASSERT_EQ(note.Find("Of the earlier run of "), 0) << note.str();
    EXPECT_NE(note.Find("the last run stored no results"), -1) << note.str();
    EXPECT_EQ(Marks(*theApp.m_model), note.str() + "\n" + note.str() + "\n");

    // A run that stores its own results takes the mark away.
    SetFirstBonus(model, nullptr);
    EXPECT_EQ(m_router.Execute(ID_RUN_START), RouteResult::Executed);
    EXPECT_TRUE(AppCommands().EarlierResultsNote(folder).IsEmpty());
    EXPECT_EQ(Marks(*theApp.m_model), "-\n-\n");
}
} // namespace
