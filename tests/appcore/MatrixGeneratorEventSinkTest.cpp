/*
 * Drives an event sink the way a matrix generator would and checks where each event ends up: the
 * headless run log, the status bar, a recorder function or the application's stop state. The
 * fixture installs its log and display in the global services before a test body runs, so the sink
 * and the assertions share them, along with the flags in theApp. Tests of the sink's "2" methods
 * also follow the cancel flag handed back to the caller.
 */
#include "appcore/MatrixGenerator.h"

#include "appcore/EventPump.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

// The run log and the status bar the sink writes to, as the headless
// services keep them.
struct SinkFixture : ::testing::Test
{
    void SetUp() override
    {
        // The services take ownership by move, so the raw pointer has to be fetched first; it
        // stays valid until another log is installed.
        auto log = std::make_unique<CHeadlessRunLog>();
        runLog = log.get();
        Services::Get().SetRunLog(std::move(log));
        auto display = std::make_unique<CHeadlessStatusDisplay>();
        status = display.get();
        Services::Get().SetStatus(std::move(display));
        theApp.m_bStopRequested = false;
        theApp.m_bIdle = FALSE; // a run is under way
    }

    // Declared first, so it is constructed before the sink and destroyed after it.
    testsupport::AppStateGuard guard;
    CHeadlessRunLog* runLog = nullptr;
    CHeadlessStatusDisplay* status = nullptr;
    CNewMGEventSink sink;
};

// A pump that dispatches the Stop command on its first call.
class StopOncePump : public IEventPump
{
public:
    void DispatchPendingEvents() override
    {
        // The post-increment lets just the first call through, so later pumps cannot raise a
        // second stop.
        if (m_calls++ == 0)
            theApp.RequestStop();
    }
    int m_calls = 0;
};

struct Recorded
{
    CString code, text, lines, row, column, name;
    int lineCount = 0, kind = 0;
};
// The recorder is a plain function without a context argument, so what it receives has to be kept
// in a global.
Recorded g_recorded;

void Record(const CString& code, const CString& text, int lineCount, const CString& lines, const CString& row,
            const CString& column, const CString& name, int kind)
{
    // Aggregate initialization follows the member order of Recorded, not the parameter order:
    // lineCount comes after the strings here.
    g_recorded = {code, text, lines, row, column, name, lineCount, kind};
}

} // namespace

TEST_F(SinkFixture, MessagesReachTheRunLogOrTheStatusBarByTheirCode)
{
    // A non-zero start value shows that the sink's messages set the code back to 0.
    theApp.m_nEngineStopCode = 1;
    sink.NotifyMessage(999, "The generator failed   ");
    sink.NotifyMessage(-99, "never shown");
    sink.NotifyMessage(1, "a warning");
    sink.NotifyMessage(3, "Loading tables ...");
    sink.AddNewLine();
    const auto lines = runLog->GetLines();
    // Five calls give three lines: 999 as an error, 1 as a warning and the new line as an empty
    // text. Code -99 is dropped and code 3 goes to the status bar.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "The generator failed");
    EXPECT_EQ(lines[0].severity, RUNMSG_ERROR);
    EXPECT_EQ(lines[1].severity, RUNMSG_WARNING);
    EXPECT_EQ(lines[2].text, "");
    EXPECT_TRUE(sink.m_bErrorReported);
    EXPECT_EQ(theApp.m_nEngineStopCode, 0);
    EXPECT_EQ(status->GetStatusText(), "Loading tables ...");
    // While a cancel is under way status texts are not shown.
    theApp.m_bStopRequested = true;
    sink.NotifyMessage(5, "Loaded table BUY");
    EXPECT_EQ(status->GetStatusText(), "Loading tables ...");
}

TEST_F(SinkFixture, ErrorListEntriesLoseTheirDefaultFieldsAndAreCut)
{
    CNewMGEventSink::SetErrorRecorder(&Record);
    const std::string longCode(40, 'C');
    sink.NotifyErrorAssistant(longCode.c_str(), "Bad value", 2, "DEFAULT", "DEFAULT", "COST", "Pooling", 7);
    // The recorder is set on the class, not on this sink, so it would otherwise stay in place for
    // later tests.
    CNewMGEventSink::SetErrorRecorder(nullptr);
    EXPECT_EQ(g_recorded.code.GetLength(), 9); // 10 bytes with the terminating zero
    EXPECT_EQ(g_recorded.lines, "");
    EXPECT_EQ(g_recorded.row, "");
    EXPECT_EQ(g_recorded.column, "COST");
    EXPECT_EQ(g_recorded.kind, 7);
    EXPECT_EQ(g_recorded.lineCount, 2);
}

TEST_F(SinkFixture, AStopIsPassedOnOnceByThePumpThatDispatchesIt)
{
    auto pump = std::make_unique<StopOncePump>();
    Services::Get().SetEvents(std::move(pump));
    BOOL cancel = FALSE;
    sink.NotifyMessage2(3, "Stacking case 1", &cancel);
    EXPECT_TRUE(cancel);
    EXPECT_TRUE(theApp.m_bStopRequested);
    EXPECT_EQ(status->GetStatusText(), "Cancel in progress ...");
    for (int k = 0; k < 3; ++k)
    {
        // Starts as TRUE so that the FALSE below must have been written by the sink.
        cancel = TRUE;
        sink.AddNewLine2(&cancel);
        EXPECT_FALSE(cancel);
    }
    // A stop already under way before the event is not passed on.
    theApp.m_bStopRequested = true;
    cancel = TRUE;
    sink.NotifyErrorAssistant2("E", "x", 0, "", "", "", "", 0, &cancel);
    EXPECT_FALSE(cancel);
}

TEST_F(SinkFixture, TextsFromAnotherThreadWaitForTheSinksThread)
{
    std::thread other([this] { sink.NotifyMessage(0, "from the generator's thread"); });
    other.join();
    // The other thread has been joined, so the empty log is no matter of timing: the text is
    // queued until DeliverPending runs here.
    EXPECT_TRUE(runLog->GetLines().empty());
    sink.DeliverPending();
    ASSERT_EQ(runLog->GetLines().size(), 1u);
    EXPECT_EQ(runLog->GetLines()[0].text, "from the generator's thread");
}

TEST(TableNameOfTreeItem, TheNameBeforeTheDashes)
{
    EXPECT_EQ(TableNameOfTreeItem("BUY -- Purchases"), "BUY");
    EXPECT_EQ(TableNameOfTreeItem("BUY"), "BUY");
    // With nothing before the dashes there is no name to cut out, and the text comes back whole.
    EXPECT_EQ(TableNameOfTreeItem("-- Purchases"), "-- Purchases");
}
