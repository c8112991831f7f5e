// The status of the case being run: codes by status word, the record and the
// panes, the automation client's case status file, stop-request file and
// message feed, and the percent complete estimated from the recursion.
#include "appcore/CaseStatusReporting.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/RunRecords.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"

#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <fstream>
#include <sstream>

namespace
{

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class CaseStatusReportingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theApp.m_CaseResults.RemoveAll();
        theApp.m_nCurrentCaseNumber = 3;
        theApp.m_nSolutionId = 52;
        theApp.m_dtCaseStart = COleDateTime(2020, 5, 4, 10, 15, 0);
        theApp.m_dtCaseEnd = COleDateTime(2020, 5, 4, 10, 20, 0);
        theApp.m_dtRunEnd = COleDateTime(2020, 5, 4, 10, 30, 0);
    }
    void TearDown() override
    {
        theApp.m_CaseResults.RemoveAll();
        theApp.m_strCaseStatusFileFormat.Empty();
        theApp.m_strStopRequestFile.Empty();
        theApp.m_strMessageFeedFile.Empty();
        theApp.m_nMessageFeedCount = 0;
        theApp.m_bStopRequested = false;
        theApp.m_strRunStatus.Empty();
        theApp.m_nCurrentCaseNumber = 0;
    }
    CaseProgressState Pane(int number)
    {
        CaseProgressState state;
        auto* display = dynamic_cast<CHeadlessStatusDisplay*>(&Services::Get().status());
        EXPECT_NE(display, nullptr);
        if (display)
        {
            EXPECT_TRUE(display->GetCaseProgress(number, state));
        }
        return state;
    }

    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_folder{"case-status"};
};

TEST(SolutionStatusCodeTest, StatusWordsGiveTheirCodes)
{
    const struct
    {
        const char* word;
        int code;
    } rows[] = {
        {"ACTIVE PENALTIES", 10},
        {"CONVERGED SOLUTION", 1},
        {"FAILED TO INITIALIZE", 5},
        {"INFEASIBLE SOLUTN", 5},
        {"MAXIPASS EXCEEDED", 3},
        {"MAX TIME", 9},
        {"MAXPASS EXCEEDED", 2},
        {"MAX", 2},
        {"NON RECURSED MODEL", 6},
        {"SYSTEM ERROR", 8},
        {"UNBOUNDED SOLUTION", 4},
        {"USER EXIT", 7},
        {"U", 7},
        {"converged", 0},
        {"", 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(GetSolutionStatusCode(r.word), r.code) << r.word;
}

TEST_F(CaseStatusReportingTest, OneRecordPerCaseAndItsStatusFile)
{
    theApp.m_strCaseStatusFileFormat = CString((m_folder.path() / "status%d.xml").string().c_str());
    theApp.m_dObjective = 1523.25;
    WriteCaseStatusXml(theApp, FALSE, FALSE, 42.7);
    EXPECT_EQ(ReadFile(m_folder.path() / "status3.xml"),
              "<case id = \"3\"><solutionID> 52 </solutionID><startTime> 2020-05-04T10:15:00 </startTime>"
              "<objectiveFunction> 1523.250000 </objectiveFunction><solutionStatus> 0 </solutionStatus>"
              "<percentComplete> 42 </percentComplete></case>");
    EXPECT_EQ(Pane(3).percent, 42);

    // An unfinished case stays below 100; a second report updates the same record.
    theApp.m_dtCaseStart = COleDateTime(2020, 5, 4, 11, 0, 0);
    WriteCaseStatusXml(theApp, FALSE, FALSE, 120);
    ASSERT_EQ(theApp.m_CaseResults.GetSize(), 1);
    EXPECT_EQ(theApp.m_CaseResults[0]->m_dPercentComplete, 99);
    EXPECT_EQ(theApp.m_CaseResults[0]->m_dtStart.GetHour(), 10); // kept from its creation

    // A finished case: its code, its end; a stopped run ends at the run's end.
    theApp.m_strRunStatus = "CONVERGED SOLUTION";
    theApp.m_dObjective = 98765.4321;
    WriteCaseStatusXml(theApp, TRUE, FALSE, 100);
    std::string xml = ReadFile(m_folder.path() / "status3.xml");
    EXPECT_NE(xml.find("<endTime> 2020-05-04T10:20:00 </endTime>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<objectiveFunction> 98765.429688 </objectiveFunction>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<solutionStatus> 1 </solutionStatus><percentComplete> 100 </percentComplete>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(Pane(3).statusCode, 1);
    theApp.m_strRunStatus = "USER EXIT";
    WriteCaseStatusXml(theApp, TRUE, TRUE, -3);
    xml = ReadFile(m_folder.path() / "status3.xml");
    EXPECT_NE(xml.find("<endTime> 2020-05-04T10:30:00 </endTime>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<solutionStatus> 7 </solutionStatus><percentComplete> 0 </percentComplete>"), std::string::npos)
        << xml;

    // Without a current case the record and the file use case 0.
    theApp.m_nCurrentCaseNumber = 0;
    WriteCaseStatusXml(theApp, FALSE, FALSE, 5);
    EXPECT_EQ(theApp.m_CaseResults.GetSize(), 2);
    EXPECT_TRUE(fs::exists(m_folder.path() / "status0.xml"));
}

// A full run of cases 1-3, then an analysis that solves case 1 again: the
// panes keep cases 2 and 3 as the full run ended them and follow case 1 from
// its start; the next full run shows its own cases only.
TEST_F(CaseStatusReportingTest, AnAnalysisKeepsTheCasesItDoesNotSolveAgain)
{
    const auto finish = [](int number, double objective, const char* word)
    {
        theApp.m_nCurrentCaseNumber = number;
        theApp.m_dObjective = objective;
        theApp.m_strRunStatus = word;
        WriteCaseStatusXml(theApp, TRUE, FALSE, 100);
    };
    ResetCaseProgressForRun(FALSE, {1, 2, 3});
    finish(1, 100, "CONVERGED SOLUTION");
    finish(2, 200, "INFEASIBLE SOLUTN");
    finish(3, 300, "CONVERGED SOLUTION");

    ResetCaseProgressForRun(TRUE, {1});
    const CaseProgressState restarted = Pane(1);
    EXPECT_EQ(restarted.percent, 0);
    EXPECT_EQ(restarted.statusCode, 0);
    EXPECT_EQ(restarted.objective, 0);
    finish(1, 150, "CONVERGED SOLUTION");
    const struct
    {
        int number, percent, statusCode;
        double objective;
    } shown[] = {{1, 100, 1, 150}, {2, 100, 5, 200}, {3, 100, 1, 300}};
    for (const auto& c : shown)
    {
        SCOPED_TRACE(c.number);
        const CaseProgressState state = Pane(c.number);
        EXPECT_EQ(state.percent, c.percent);
        EXPECT_EQ(state.statusCode, c.statusCode);
        EXPECT_EQ(state.objective, c.objective);
    }

    ResetCaseProgressForRun(FALSE, {1});
    auto& display = dynamic_cast<CHeadlessStatusDisplay&>(Services::Get().status());
    CaseProgressState state;
    EXPECT_FALSE(display.GetCaseProgress(2, state));
}

TEST_F(CaseStatusReportingTest, AStopRequestFileStopsTheRunOnce)
{
    const fs::path stop = m_folder.path() / "stop.req";
    theApp.m_strStopRequestFile = CString(stop.string().c_str());
    WriteCaseStatusXml(theApp, FALSE, FALSE, 10);
    EXPECT_FALSE(theApp.m_bStopRequested); // not there yet
    std::ofstream(stop) << "stop";
    WriteCaseStatusXml(theApp, FALSE, FALSE, 20);
    EXPECT_TRUE(theApp.m_bStopRequested);
    EXPECT_FALSE(fs::exists(stop));
    EXPECT_TRUE(theApp.m_strStopRequestFile.IsEmpty());
}

// The feed follows the run log: a message written while no log is open is
// fed nowhere; the log's own lines are text, a warning's and an error's
// saying their level in words (once: a message that says it keeps its own).
TEST_F(CaseStatusReportingTest, RunMessagesReachAnExistingFeedFileWhileALogIsOpen)
{
    const fs::path feed = m_folder.path() / "feed.txt";
    const fs::path log = m_folder.path() / "ExecutionLog.lst";
    theApp.m_strMessageFeedFile = CString(feed.string().c_str());
    ASSERT_TRUE(Services::Get().runLog().Open(CString(log.string().c_str()), 3));
    WriteRunMessage(CString("not written: the file is not there"), RUNMSG_INFO);
    EXPECT_FALSE(fs::exists(feed));
    EXPECT_EQ(theApp.m_nMessageFeedCount, 0);
    std::ofstream(feed).close();
    WriteRunMessage(CString("a\r\nb"), RUNMSG_WARNING);
    WriteRunMessage(CString("next"), RUNMSG_ERROR);
    WriteRunMessage(CString("plain"), 7);
    WriteRunMessage(CString("*** Error: said"), RUNMSG_ERROR);
    WriteRunMessage(CString("*** WARNING. said"), RUNMSG_WARNING);
    Services::Get().runLog().Close();
    WriteRunMessage(CString("no log open"), RUNMSG_ERROR);
    // A warning ends with its message code.
    EXPECT_EQ(ReadFile(feed), "[0][1][ab]\r\n[1][2][next]\r\n[2][7][plain]\r\n[3][2][*** Error: said]\r\n[4][1][*** "
                              "WARNING. said [WAYV]]\r\n");
    EXPECT_EQ(theApp.m_nMessageFeedCount, 5);
    EXPECT_EQ(ReadFile(log), "not written: the file is not there\nWarning: a\r\nb\nError: next\nplain\n*** Error: "
                             "said\n*** WARNING. said [WAYV]\n");
    for (const auto& [line, level] : {std::pair<const char*, int>{"Warning: a", RUNMSG_WARNING},
                                      {"*** Error: said", RUNMSG_ERROR},
                                      {"*** WARNING. No coefficient in matrix", RUNMSG_WARNING},
                                      {"plain", RUNMSG_INFO},
                                      {"Warnings of the run: none", RUNMSG_INFO},
                                      {"Errors in case", RUNMSG_INFO}})
        EXPECT_EQ(RunLogLineSeverity(line), level) << line;
}

TEST_F(CaseStatusReportingTest, PercentCompleteFollowsTheConvergenceCount)
{
    theApp.m_dObjective = 10;
    theApp.m_nConvergenceCount = 100;
    UpdateRecursionProgress(theApp, 1);
    EXPECT_EQ(theApp.m_dCaseProgress, 15);
    EXPECT_EQ(theApp.m_CaseResults.GetSize(), 0); // the first pass reports nothing
    theApp.m_nConvergenceCount = 10;
    UpdateRecursionProgress(theApp, 2);
    EXPECT_DOUBLE_EQ(theApp.m_dCaseProgress, 72.5); // (90.5 + 52.5) / 2 + 1
    EXPECT_EQ(Pane(3).percent, 72);
    // More items out of tolerance never take the estimate back.
    theApp.m_nConvergenceCount = 50;
    UpdateRecursionProgress(theApp, 3);
    EXPECT_DOUBLE_EQ(theApp.m_dCaseProgress, 73.5);
    for (int pass = 4; pass < 40; ++pass)
    {
        theApp.m_nConvergenceCount = 0;
        UpdateRecursionProgress(theApp, pass);
    }
    EXPECT_EQ(theApp.m_dCaseProgress, 99);
    // Nothing out of tolerance at the first pass: the estimate stays in range.
    theApp.m_nConvergenceCount = 0;
    UpdateRecursionProgress(theApp, 1);
    UpdateRecursionProgress(theApp, 2);
    EXPECT_GE(theApp.m_dCaseProgress, 0);
    EXPECT_LE(theApp.m_dCaseProgress, 99);
}

} // namespace
