/*
 * Checks the application object from outside: its state after construction, the logging switch it
 * takes from the registry, the stop request, the process count, the calls it passes on to the
 * frame and the lookup of suppressed warnings. Tests that build a CQUOR32App create an
 * AppStateGuard before it, so the app is destroyed while the guard still stands. The frame test
 * swaps its own frame into the shared Services object, and the app reaches that frame without
 * being told of it.
 */
#include "app/core/FrameNotifications.h"
#include "app/core/QUOR32App.h"
#include "app/core/Services.h"
#include "util/RegistryHelpers.h"

#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

TEST(QUOR32App, ConstructorSetsDefaults)
{
    testsupport::AppStateGuard settings;
    CQUOR32App app;
    EXPECT_TRUE(app.m_bIdle);
    EXPECT_TRUE(app.m_bRecursionAutomatic);
    EXPECT_EQ(app.m_nTreeLayoutState, -1);
    EXPECT_EQ(app.m_nGenEps, 2);
    EXPECT_EQ(app.m_nAnalysisKind, 0);
    EXPECT_EQ(app.m_nSolutionId, 0);
    EXPECT_EQ(app.m_dwMatrixGeneratorCookie, 0u);
    EXPECT_TRUE(app.m_bShowRunDialogs);
    EXPECT_TRUE(app.m_bSaveModelFileOn);
    EXPECT_TRUE(app.m_bStartCommandDone);
    EXPECT_FALSE(app.m_bRunFailed);
    EXPECT_FALSE(app.m_bRunCancelled);
    EXPECT_FALSE(app.m_bStopRequested);
    EXPECT_FALSE(app.m_bSettingsReady);
    EXPECT_FALSE(app.m_bListReport);
    EXPECT_FALSE(app.m_bDataValidationRunning);
    EXPECT_EQ(app.m_bSuppressUserInterface, 0);
    EXPECT_EQ(app.m_nAoToggleMemory, 0);
    // Values the run start sets are unset (1e30) rather than garbage.
    EXPECT_EQ(app.m_dBestObjective, 1e30);
    EXPECT_EQ(app.m_dBestObjective2, 1e30);
    EXPECT_TRUE(app.m_strModelToOpen.IsEmpty());
    EXPECT_TRUE(app.m_strVersion.IsEmpty());
    EXPECT_TRUE(app.m_strOptionsKey.IsEmpty());
    EXPECT_FALSE(app.m_strLegalNotice.IsEmpty());
    EXPECT_TRUE(app.m_materialNames.IsEmpty());
    EXPECT_EQ(app.m_aSelectedCases.GetSize(), 0);
    EXPECT_EQ(app.m_aSuppressedWarnings.GetSize(), 0);
    EXPECT_EQ(app.m_CaseResults.GetSize(), 0);
    EXPECT_TRUE(app.m_aInternalTables.IsEmpty());
    // An unset date is 0.0 with status valid, so the status alone doesn't tell whether a run or
    // case has started.
    for (const COleDateTime* dt : {&app.m_dtRunStart, &app.m_dtRunEnd, &app.m_dtCaseStart, &app.m_dtCaseEnd})
    {
        EXPECT_EQ(static_cast<double>(*dt), 0.0);
        EXPECT_EQ(dt->GetStatus(), COleDateTime::valid);
    }
}

TEST(QUOR32App, LoggingSwitchFromRegistry)
{
    struct Case
    {
        const char* value; // null: no value stored
        BOOL expected;
    };
    // A missing value leaves logging off, but a stored empty string turns it on: among the stored
    // values here, only the spellings of "false" switch it off.
    const Case cases[] = {
        {nullptr, FALSE}, {"False", FALSE}, {"false", FALSE}, {"FALSE", FALSE},
        {"TRUE", TRUE},   {"1", TRUE},      {"yes", TRUE},    {"", TRUE},
    };
    for (const Case& c : cases)
    {
        testsupport::AppStateGuard settings;
        // The value must be stored before the app is constructed, since the switch is checked
        // right after construction with no reload between.
        if (c.value)
        {
            ASSERT_TRUE(WriteUserRegistryString(c.value, "QuorWin", "Adapter", "Logging"));
        }
        CQUOR32App app;
        EXPECT_EQ(app.m_logging.IsEnabled(), c.expected == TRUE) << (c.value ? c.value : "(missing)");
    }
}

TEST(QUOR32App, StopAndIdle)
{
    testsupport::AppStateGuard settings;
    CQUOR32App app;
    // The app starts idle, so the flag is cleared first. Otherwise the idle check after
    // RequestStop would pass even if RequestStop left the flag alone.
    app.SetIdle(FALSE);
    EXPECT_FALSE(app.m_bIdle);
    app.RequestStop();
    EXPECT_TRUE(app.m_bIdle);
    EXPECT_TRUE(app.m_bStopRequested);
}

TEST(QUOR32App, ContainsChar)
{
    EXPECT_FALSE(CQUOR32App::ContainsChar(nullptr, 'a'));
    EXPECT_FALSE(CQUOR32App::ContainsChar("", 'a'));
    // The terminating null doesn't count as a character of the text, unlike with strchr, which
    // would find it.
    EXPECT_FALSE(CQUOR32App::ContainsChar("", '\0'));
    EXPECT_TRUE(CQUOR32App::ContainsChar("a,b", ','));
    EXPECT_FALSE(CQUOR32App::ContainsChar("abc", 'd'));
}

TEST(QUOR32App, CountsProcessesOfAProgram)
{
    // This test program itself runs exactly once.
    std::error_code ec;
    // On Linux this link leads to the running executable, so the name is right whatever the test
    // binary is called.
    std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    ASSERT_FALSE(ec);
    int count = 0;
    ASSERT_TRUE(CountProgramProcesses(self.c_str(), count));
    // A lower bound still holds when a second copy of the test program runs at the same time.
    EXPECT_GE(count, 1);
    // No match is a success with count 0, and count must be overwritten, as it held at least 1
    // before. An empty name is a failure instead.
    ASSERT_TRUE(CountProgramProcesses("no-such-program-here", count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(CountProgramProcesses("", count));

    testsupport::AppStateGuard settings;
    CQUOR32App app;
    EXPECT_TRUE(app.IsOnlyInstance()); // no program process runs during the tests
}

namespace
{
// Claims that a tree is loaded and keeps the arguments of each forwarded call in order, so the
// test can compare them.
class RecordingFrame : public CHeadlessFrameNotifications
{
public:
    BOOL IsModelTreeLoaded() override { return TRUE; }
    void NotifyModelTrees(int hint) override { hints.push_back(hint); }
    void RefreshModelTree(int mode, int hint) override { refreshes.push_back({mode, hint}); }
    std::vector<int> hints;
    std::vector<std::pair<int, int>> refreshes;
};
} // namespace

TEST(QUOR32App, ModelTreeForwarders)
{
    testsupport::AppStateGuard settings;
    CQUOR32App app;
    EXPECT_FALSE(app.IsModelTreeLoaded()); // headless: no tree

    auto frame = std::make_unique<RecordingFrame>();
    // Ownership moves to Services on the next line, so this plain pointer is good only while
    // Services keeps the frame.
    RecordingFrame* recorder = frame.get();
    Services::Get().SetFrame(std::move(frame));
    EXPECT_TRUE(app.IsModelTreeLoaded());
    app.NotifyModelTrees(TREEHINT_MODEL_FILE_CHANGED);
    app.RefreshModelTree();
    // The braces make a list of one element, 11, not eleven elements: one notification arrived,
    // with the hint's number unchanged.
    EXPECT_EQ(recorder->hints, std::vector<int>{11});
    ASSERT_EQ(recorder->refreshes.size(), 1u);
    // Called without arguments, RefreshModelTree reaches the frame as mode 0 and hint 67.
    EXPECT_EQ(recorder->refreshes[0], std::make_pair(0, 67));
}

TEST(QUOR32App, WarningFilterListFindsByKeyAndLeadingText)
{
    testsupport::AppStateGuard settings;
    CQUOR32App app;
    app.m_aSuppressedWarnings.AddSorted(new CWarningMsg("M1:W120", "Column"), &ElementCompare<CWarningMsg>);
    app.m_aSuppressedWarnings.AddSorted(new CWarningMsg("M1:W007", ""), &ElementCompare<CWarningMsg>);
    // The stored text has to be the start of the warning's text. "Column" begins "Column ABC is
    // free", and the empty text stored for M1:W007 begins any text. "Col" is shorter than
    // "Column", so it isn't found although its key matches.
    CWarningMsg hit("M1:W120", "Column ABC is free");
    CWarningMsg any("M1:W007", "whatever");
    CWarningMsg miss("M1:W120", "Col");
    EXPECT_NE(app.m_aSuppressedWarnings.Find(&hit), nullptr);
    EXPECT_NE(app.m_aSuppressedWarnings.Find(&any), nullptr);
    EXPECT_EQ(app.m_aSuppressedWarnings.Find(&miss), nullptr);
}
