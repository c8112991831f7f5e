// Multiple Model Execution: the dialog's list and choices, and the loop over
// the stored folders with a run that records what it was given.
#include "ui/commands/MultipleModelExecution.h"

#include "appcore/QUOR32App.h"
#include "run/ModelExecutionList.h"
#include "management/CleanupFiles.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/ProgramSettings.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "platform/os/Path.h"
#include "util/ModelFolderFiles.h"

#include <gtest/gtest.h>

#include "tests/support/TestData.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The fixture redirects message boxes into a presenter that records them, and empties the
// program-wide folder list before and after a test. A test fills the list through theApp, calls
// RunMultipleModels with a lambda in place of a real run, then looks at the outcomes and at what
// the lambda saw.
class MultipleModelExecutionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The presenter in force is kept, because m_presenter is a member and goes away with the
        // fixture. TearDown has to hook the earlier one in again before that.
        m_previous = SetMessagePresenter(&m_presenter);
        theApp.m_multipleModelFolders.RemoveAll();
    }
    void TearDown() override
    {
        // List and both flags live in theApp and would otherwise carry over into the next test. A
        // leftover clean-up flag, for instance, would delete the work file that another test
        // expects to find.
        theApp.m_multipleModelFolders.RemoveAll();
        theApp.m_bMultipleRunCases = FALSE;
        theApp.m_bMultipleRunCleanup = FALSE;
        SetMessagePresenter(m_previous);
    }

    // A model folder with a model file of no tables and a work file a run leaves.
    CString Model(const std::string& name)
    {
        const fs::path folder = m_home.path() / name;
        fs::create_directories(folder);
        // The stream is a temporary, so it is flushed and closed at the end of the statement and
        // the file is complete before a run opens the folder.
        std::ofstream(folder / "QuorModel.qorx")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorConfiguration><Version>18.2.0</Version>"
               "<Tables/><Settings><Setting><Name>ModelType</Name><Value>0</Value></Setting></Settings>"
               "</QuorConfiguration>\n";
        // This file is the marker for clean-up: whether it still exists after a run tells if the
        // folder was cleaned.
        std::ofstream(folder / "config.lps") << "NAME\n";
        return CString(folder.string().c_str());
    }

    // Members are destroyed in reverse order, so the state guard outlives both the temporary
    // folder and the presenter.
    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"multirun"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};

TEST_F(MultipleModelExecutionTest, TheListIsSortedRefusesDuplicatesAndIsKeptUntilTheNextRun)
{
    CModelExecutionList list;
    list.Load(theApp);
    EXPECT_FALSE(list.CanRun());
    EXPECT_TRUE(list.Add("/home/models/Refinery"));
    EXPECT_TRUE(list.Add("/home/models/Global"));
    EXPECT_TRUE(list.Add("/home/models/legacy"));
    // Duplicates are found without regard to case, so this equals the stored
    // "/home/models/Global". The refusal posts one message, which quotes the path as it was given
    // and not as it is stored.
    EXPECT_FALSE(list.Add("/HOME/models/global")) << "the same folder in other letters";
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("Model /HOME/models/global has already been selected."), -1);
    // The order ignores case as well: Global, legacy, Refinery. A plain byte comparison would put
    // "Refinery" before "legacy", since capitals come first.
    EXPECT_EQ(list.Folders(),
              (std::vector<CString>{"/home/models/Global", "/home/models/legacy", "/home/models/Refinery"}));
    EXPECT_TRUE(list.CanRun());
    // The method is static, so its answer comes from the argument alone and not from the three
    // folders held here.
    EXPECT_FALSE(CModelExecutionList::CanRemove(0));

    list.m_bRunCases = true;
    // Store puts the folders and both choices into theApp, and Load on a second object reads them
    // from there. The cleanup choice was left off and has to come back off.
    list.Store(theApp);
    CModelExecutionList reopened;
    reopened.Load(theApp);
    EXPECT_EQ(reopened.Folders(), list.Folders());
    EXPECT_TRUE(reopened.m_bRunCases);
    EXPECT_FALSE(reopened.m_bRunCleanup);

    // The indexes refer to the sorted list as it stands: 2 is Refinery and 0 is Global, which
    // leaves legacy. Going from the highest index down keeps the lower one valid.
    reopened.Remove({2, 0});
    EXPECT_EQ(reopened.Folders(), (std::vector<CString>{"/home/models/legacy"}));
    reopened.Remove({0});
    EXPECT_FALSE(reopened.CanRun());
}

TEST_F(MultipleModelExecutionTest, EachFolderOpensAndRunsWithItsCaseChoiceAndMissingOnesAreSkipped)
{
    // Shows the input: CleanupOption
    const CString first = Model("Alpha");
    const CString second = Model("Beta");
    theApp.m_multipleModelFolders.Add(first);
    // This folder is never created. It sits between two good ones, so a loop that stopped at a
    // missing folder would show up as Beta not being run.
    theApp.m_multipleModelFolders.Add(JoinPath(CString(m_home.path().string().c_str()), "Gone"));
    theApp.m_multipleModelFolders.Add(second);

    // The values are copied while the run is in progress, because the case choice is in force just
    // for that time and the settings are back to the model's own afterwards.
    struct Seen
    {
        CString folder;
        int caseStackOn;
        CString caseStack;
    };
    const auto fileOf = [](const CString& folder)
    {
        // Binary mode makes the later comparison exact, so a changed line ending would count as a
        // change to the model file.
        std::ifstream in(fs::path(folder.str()) / "QuorModel.qorx", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string alphaFile = fileOf(first);
    // The ticked pass comes first, so a case stack left behind by it would be noticed in the clear
    // pass over the same folders.
    for (const bool runCases : {true, false})
    {
        theApp.m_bMultipleRunCases = runCases ? TRUE : FALSE;
        std::vector<Seen> seen;
        const std::vector<CMultipleModelOutcome> outcomes = RunMultipleModels(
            [&](CRunReport& report)
            {
                const CModelSettingValues& s = theApp.m_model->m_settings;
                seen.push_back({theApp.m_model->m_strModelName, s.m_CaseStackOn.GetValue(), s.m_CaseStack.GetValue()});
                report.completed = TRUE;
            });
        // A missing folder still gets an outcome in its own place, hence three outcomes but two
        // runs.
        ASSERT_EQ(outcomes.size(), 3u);
        EXPECT_EQ(outcomes[0].kind, CMultipleModelOutcome::Ran);
        EXPECT_EQ(outcomes[1].kind, CMultipleModelOutcome::Missing);
        EXPECT_EQ(outcomes[2].kind, CMultipleModelOutcome::Ran);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].folder, "Alpha");
        EXPECT_EQ(seen[1].folder, "Beta");
        for (const Seen& s : seen)
        {
            // Ticked, the run sees the case stack on with "001-999"; clear, it sees 0 and an empty
            // stack.
            EXPECT_EQ(s.caseStackOn, runCases ? 1 : 0);
            EXPECT_EQ(s.caseStack, runCases ? CString("001-999") : CString());
        }
        EXPECT_TRUE(theApp.m_strModelToOpen.IsEmpty());
        EXPECT_TRUE(m_presenter.GetMessages().empty()) << "skips say nothing in a box";
        // The chain's case choice is the tool's: each model has its own
        // settings back after its run, and its file stays as it was.
        ASSERT_TRUE(theApp.m_model);
        EXPECT_FALSE(theApp.m_model->HasUnsavedChanges());
        EXPECT_EQ(fileOf(first), alphaFile);
    }
    EXPECT_TRUE(fs::exists(fs::path(first.str()) / "config.lps")) << "no clean-up asked for";

    // With clean-up the work files go after each run; a stopped run ends the list.
    theApp.m_bMultipleRunCleanup = TRUE;
    // The flag asks for clean-up and this mask selects what is removed; under the default mask
    // config.lps is among the files that go.
    GetProgramOptions().CleanupOption = CleanupDefaultMask;
    int runs = 0;
    const std::vector<CMultipleModelOutcome> outcomes = RunMultipleModels(
        [&](CRunReport& report)
        {
            ++runs;
            report.userExit = TRUE;
        });
    EXPECT_EQ(runs, 1);
    // Three folders are still stored, but the user exit in Alpha ends the loop: Gone is not even
    // reported as missing and Beta keeps its work file. Alpha itself is cleaned although its run
    // was stopped.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].cleanedUp);
    EXPECT_FALSE(fs::exists(fs::path(first.str()) / "config.lps"));
    EXPECT_TRUE(fs::exists(fs::path(second.str()) / "config.lps"));
}

// "Run Cases" ticked runs every case of the model (001-999); clear, the
// model runs without its case stack: the base case alone.
TEST_F(MultipleModelExecutionTest, RunCasesRunsEveryCaseOrTheBaseCaseAlone)
{
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", m_home.path() / "Refinery"));
    GetProgramOptions().HomeDirectory = CString(m_home.path().string().c_str());
    theApp.m_multipleModelFolders.Add(CString((m_home.path() / "Refinery").string().c_str()));
    for (const bool runCases : {true, false})
    {
        SCOPED_TRACE(runCases);
        theApp.m_bMultipleRunCases = runCases ? TRUE : FALSE;
        CRunRequest request;
        RunMultipleModels(
            [&](CRunReport& report)
            {
                // The request has to be built inside the run, while the case choice is applied to
                // the open model. It is kept in the outer variable for the checks after the loop.
                request = ConfirmedExecutionRequest();
                report.completed = TRUE;
            });
        EXPECT_EQ(request.runCases, runCases);
        // The range 001-999 is narrowed to the cases the model has, here 1 to 6. With the choice
        // clear, runCases is false and the list of cases is empty.
        const std::vector<int> expected = runCases ? std::vector<int>{1, 2, 3, 4, 5, 6} : std::vector<int>{};
        EXPECT_EQ(request.cases, expected);
    }
    // An ordinary run afterwards runs the model's cases again.
    EXPECT_TRUE(ConfirmedExecutionRequest().runCases);
}

TEST_F(MultipleModelExecutionTest, AFailingModelShowsNoBoxTheListGoesOnAndTheSummaryNamesIt)
{
    const CString first = Model("Alpha");
    const CString second = Model("Beta");
    theApp.m_multipleModelFolders.Add(first);
    theApp.m_multipleModelFolders.Add(second);
    // The boxes are switched on first, so that an empty message list proves the loop silences them
    // and the later check proves it switches them on again.
    EnableMessageBoxes(TRUE);
    int runs = 0;
    const std::vector<CMultipleModelOutcome> outcomes = RunMultipleModels(
        [&](CRunReport& report)
        {
            ++runs;
            if (theApp.m_model->m_strModelName == "Alpha")
            {
                // What an aborted run says in the window.
                ShowWarning("Execution aborted: no plant serves the market");
                // The box text is suppressed, so the reason reaches the summary through this field
                // of the report.
                report.failure = "Execution aborted: no plant serves the market";
                return;
            }
            report.completed = TRUE;
        });
    EXPECT_EQ(runs, 2) << "the list goes on after the failed model";
    EXPECT_TRUE(m_presenter.GetMessages().empty()) << "no box waits for an answer";
    EXPECT_TRUE(AreMessageBoxesEnabled()) << "the boxes are on again after the list";
    // A failed model still counts as run, so the text says 2 of 2. Only the failing folder is
    // named, with its reason in brackets; Find gives -1 for Beta.
    const CString summary = MultipleModelSummary(outcomes, 2);
    EXPECT_NE(summary.Find("2 of 2 model(s) run"), -1) << summary.GetString();
    EXPECT_NE(summary.Find(first + " (Execution aborted: no plant serves the market)"), -1) << summary.GetString();
    EXPECT_EQ(summary.Find(second), -1) << summary.GetString();
}

} // namespace
