/*
 * Exercises the global registry of services and the headless implementations it falls back on. A
 * test reaches a service either through the registry or through free functions such as
 * WriteRunMessage and PumpMessages, then reads the outcome from the concrete headless object it
 * installed. Covered are the run log with its file and terminal echo, services that are not
 * available, the status display, the event pump, tag lookup and the message presenter. The
 * services and theApp are shared by the whole process, hence the guard in the fixture and the
 * explicit resetting of flags between steps.
 */
#include "appcore/CrudeDistillationModel.h"
#include "appcore/EventPump.h"
#include "appcore/ExtendedTagLookup.h"
#include "appcore/ExternalModels.h"
#include "appcore/InputImage.h"
#include "appcore/ModelDatabase.h"
#include "appcore/QUOR32App.h"
#include "appcore/ResultsDatabase.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "util/HeadlessMessagePresenter.h"

#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace
{
// Installs a fresh headless run log and gives access to what it kept; the
// guard makes every service headless before and after.
class ServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto log = std::make_unique<CHeadlessRunLog>();
        // Taken before the move, because the registry owns the log afterwards and hands it out
        // through its interface.
        m_log = log.get();
        Services::Get().SetRunLog(std::move(log));
    }

    // Returns a copy, so lines fetched earlier stay as they were when the log is cleared or
    // written again.
    std::deque<RunLogLine> Lines() const { return m_log->GetLines(); }

    testsupport::AppStateGuard m_state;
    CHeadlessRunLog* m_log = nullptr;
};

// Binary mode keeps the line ends as they are in the file, so texts can be compared byte for byte.
std::string ReadFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST_F(ServicesTest, RunMessagesAreCutAtNulAndLengthAndLoseTrailingBlanks)
{
    testsupport::TempFolder dir;
    const auto path = dir.path() / "run.log";
    // The temporary stream is closed at the end of the statement, so this line is on disk before
    // the log opens the file. Opening must add to it, not empty it.
    std::ofstream(path) << "written by the engine\n";
    ASSERT_TRUE(m_log->Open(path.string().c_str(), 1));
    EXPECT_TRUE(m_log->IsOpen());

    const char fixed[] = "FIXED FIELD     ";
    // One is taken off sizeof to leave out the terminating zero, as for a fixed-width field that
    // has none.
    WriteRunMessage(fixed, static_cast<int>(sizeof fixed - 1), RUNMSG_INFO);
    const char withNul[] = "before\0after";
    // The length covers all 12 characters, yet the text ends at the embedded zero: "before" is
    // what is left.
    WriteRunMessage(withNul, static_cast<int>(sizeof withNul - 1), RUNMSG_WARNING);
    WriteRunMessage("ABCDEF", 3, RUNMSG_ERROR);
    WriteRunMessage(CString(""), RUNMSG_INFO); // an empty text writes an empty line
    // A null text is taken as empty whatever its length says, and gives the second of the two
    // empty lines at the end of the file.
    WriteRunMessage(nullptr, 5, RUNMSG_INFO);
    m_log->Close();
    EXPECT_FALSE(m_log->IsOpen());

    // Warning and error lines start with the word of their level; a warning
    // ends with its message code.
    EXPECT_EQ(ReadFile(path), "written by the engine\nFIXED FIELD\nWarning: before [WUNY]\nError: ABC\n\n\n");
    auto lines = Lines();
    // The five messages are kept in memory too; the engine's line was in the file already and is
    // not among them.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].severity, RUNMSG_WARNING);
    EXPECT_EQ(lines[2].severity, RUNMSG_ERROR);
}

TEST_F(ServicesTest, RunLogKeepsMessagesWithoutAFileAndRefusesABadPath)
{
    WriteRunMessage(CString("no log open"), RUNMSG_WARNING);
    ASSERT_EQ(Lines().size(), 1u);
    // The message code is added to the kept text even though no file is open.
    EXPECT_EQ(Lines()[0].text, "no log open [WKHB]");

    EXPECT_FALSE(m_log->Open("/nonexistent-folder/x/run.log", 1));
    EXPECT_FALSE(m_log->Open("", 1));
    EXPECT_FALSE(m_log->IsOpen());
}

TEST_F(ServicesTest, RunLogKeepsABoundedNumberOfLines)
{
    // Writes five lines more than the limit; the number kept must stop at the limit.
    for (size_t i = 0; i < CHeadlessRunLog::kMaxKeptLines + 5; ++i)
        WriteRunMessage(CString("x"), RUNMSG_INFO);
    EXPECT_EQ(Lines().size(), CHeadlessRunLog::kMaxKeptLines);
}

// Each generation writes the matrix's warnings again: the terminal shows a
// warning once and counts the rest, while the log keeps every line; errors
// are never held back.
TEST_F(ServicesTest, TheEchoShowsARepeatedWarningOnceAndCountsIt)
{
    // A temporary file plays the terminal; it vanishes when it is closed.
    std::FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    m_log->SetEcho(terminal, RUNMSG_WARNING);
    for (int generation = 0; generation < 3; ++generation)
    {
        WriteRunMessage(CString("the stream FPL has no specific gravity"), RUNMSG_WARNING);
        WriteRunMessage(CString("the case failed"), RUNMSG_ERROR);
    }
    WriteRunMessage(CString("another warning"), RUNMSG_WARNING);
    // A stream that was written to must be repositioned before it can be read.
    std::rewind(terminal);
    std::string echoed(4096, '\0');
    // Cuts the buffer down to the bytes that were read, or the comparison would include the zeros
    // behind them.
    echoed.resize(std::fread(echoed.data(), 1, echoed.size(), terminal));
    std::fclose(terminal);
    // Detaches the stream, which is closed by now, so that later messages are not echoed to it.
    m_log->SetEcho(nullptr, RUNMSG_WARNING);
    EXPECT_EQ(echoed, "Warning: the stream FPL has no specific gravity [WXKF]\nError: the case failed\n"
                      "Error: the case failed\nError: the case failed\nWarning: another warning [WWXV]\n");
    // Three rounds of two messages and one more warning: the repeats missing from the echo are
    // still in the log.
    EXPECT_EQ(Lines().size(), 7u);
}

TEST_F(ServicesTest, NotAvailableServicesFailAndSaySo)
{
    Services& s = Services::Get();
    CResultsTable table;
    table.m_strName = "PrCase";
    table.m_columns.push_back({"SolutionID", ColumnType::Integer, 0});
    table.AddRow()[0] = 1LL;
    CResultsTable out;
    // The output arguments start with stale contents, so that finding them empty at the end shows
    // the failing calls cleared them.
    out.m_columns.push_back({"stale", ColumnType::Text, 0});
    std::vector<CString> names{"stale"};
    long id = 7;
    CString error;
    // One old value where two output tags are asked for later: the failing call has to resize the
    // vector as well as overwrite it.
    std::vector<double> outputs{5.0};
    std::vector<double> calibration[4];
    std::vector<ModelDbLocalModel> localModels(1);
    CString guid = "stale";
    ModelDbCrudePools pools;
    pools.crudes = {"stale"};
    std::vector<CString> unitTags{"stale"};
    std::vector<ModelDbPeriod> periods(1);

    // Each call must fail, and each must leave exactly one error in the run log
    // that names the service.
    const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
        {"results database", [&] { return s.resultsDb().WriteTable("r.db", table, TRUE); }},
        {"results database", [&] { return s.resultsDb().AppendRows("r.db", table); }},
        {"results database", [&] { return s.resultsDb().ReadTable("r.db", CResultsQuery{"PrCase"}, out); }},
        {"results database", [&] { return s.resultsDb().ListTables("r.db", names); }},
        {"results database", [&] { return s.resultsDb().DropTables("r.db", {"PrCase"}); }},
        {"results database", [&] { return s.resultsDb().RenameTable("r.db", "A", "B"); }},
        {"results database", [&] { return s.resultsDb().CompactDatabase("r.db"); }},
        {"results database", [&] { return s.resultsDb().GetNextSolutionId("r.db", id); }},
        {"model database", [&] { return s.modelDb().OpenModelDatabase("M1", error); }},
        {"model database", [&] { return s.modelDb().CloseModelDatabase("M1"); }},
        {"model database", [&] { return s.modelDb().ReadTable("M1", "BUY", out, error); }},
        {"model database", [&] { return s.modelDb().SaveSettingsToModelDatabase("M1"); }},
        {"model database", [&] { return s.modelDb().ReadModelsList("M1", 7, localModels, error); }},
        {"model database", [&] { return s.modelDb().ReadModelGuid("M1", 7, guid, error); }},
        {"model database", [&] { return s.modelDb().ReadCrudePools("M1", 7, FALSE, pools, error); }},
        {"model database", [&] { return s.modelDb().ReadCrudeUnitTags("M1", 7, unitTags, error); }},
        {"model database", [&] { return s.modelDb().ReadPeriods("M1", 7, periods, error); }},
        {"input image", [&] { return s.inputImage().WriteTable("M1", "/m/M1", 1, table); }},
        {"input image", [&] { return s.inputImage().Finish("M1"); }},
        {"external model",
         [&] { return s.externalModels().StartEngine(0, 2, 0, "1e-6", "/m/M1") == IExternalModels::StartOk; }},
        {"external model", [&] { return s.externalModels().RunSimulation(TRUE); }},
        {"external model", [&] { return s.externalModels().EvaluateForSolver(nullptr, 0, nullptr, 0, nullptr, 0); }},
        {"crude distillation",
         [&] {
             // The comparison turns the result code into the same answer as the other calls, where
             // false means the service refused.
             return s.crudeModel().RunForTags("M1", {"IN"}, {1.0}, {"A", "B"}, outputs) != CRUDEMODEL_NOT_AVAILABLE;
         }},
        {"crude distillation",
         [&] { return s.crudeModel().RunCalibration("M1", {}, {}, calibration) != CRUDEMODEL_NOT_AVAILABLE; }},
    };
    for (size_t i = 0; i < calls.size(); ++i)
    {
        // Cleared before each call, so the single line counted below belongs to that call.
        m_log->ClearLines();
        EXPECT_FALSE(calls[i].second()) << "call " << i;
        auto lines = Lines();
        ASSERT_EQ(lines.size(), 1u) << "call " << i;
        EXPECT_EQ(lines[0].severity, RUNMSG_ERROR);
        // Lower-cased because the table above spells the service names in small letters, whatever
        // capitals the message has.
        CString text = lines[0].text;
        text.MakeLower();
        EXPECT_NE(text.Find(calls[i].first), -1) << "call " << i << ": " << lines[0].text.GetString();
        EXPECT_NE(text.Find("not available"), -1);
    }
    EXPECT_FALSE(s.resultsDb().IsAvailable());
    EXPECT_FALSE(s.modelDb().IsAvailable());
    EXPECT_FALSE(s.modelDb().IsModelDatabaseOpen("M1"));
    EXPECT_FALSE(s.inputImage().IsAvailable());
    EXPECT_FALSE(s.externalModels().IsAvailable());
    EXPECT_FALSE(s.crudeModel().IsAvailable());

    // Outputs hold no stale or invented values.
    EXPECT_TRUE(out.m_columns.empty());
    EXPECT_TRUE(out.m_rows.empty());
    EXPECT_TRUE(names.empty());
    EXPECT_TRUE(localModels.empty());
    EXPECT_TRUE(guid.IsEmpty());
    EXPECT_TRUE(pools.crudes.empty());
    EXPECT_TRUE(unitTags.empty());
    EXPECT_TRUE(periods.empty());
    // The id goes from 7 to 0, so a caller cannot mistake the old number for a new solution.
    EXPECT_EQ(id, 0);
    EXPECT_FALSE(error.IsEmpty());
    // One entry for each of the tags A and B, both set to 1e30 in place of the old 5.0.
    EXPECT_EQ(outputs, (std::vector<double>{1e30, 1e30}));
}

TEST_F(ServicesTest, StatusTextAndProgress)
{
    auto status = std::make_unique<CHeadlessStatusDisplay>();
    CHeadlessStatusDisplay* display = status.get();
    Services::Get().SetStatus(std::move(status));

    SetStatusBarText("Optimizing ...");
    EXPECT_EQ(display->GetStatusText(), "Optimizing ...");
    SetStatusBarProgress(150, 100); // clamped to the maximum
    EXPECT_EQ(display->GetProgressPosition(), 100);
    EXPECT_EQ(display->GetProgressMaximum(), 100);
    // A negative position is raised to 0, the counterpart of the upper limit above.
    SetStatusBarProgress(-3, 100);
    EXPECT_EQ(display->GetProgressPosition(), 0);
    ResetStatusBarProgress();
    EXPECT_EQ(display->GetProgressMaximum(), 0);
    // The reset clears the text together with the bar.
    EXPECT_TRUE(display->GetStatusText().IsEmpty());

    CaseProgressState state;
    // A case that has reported nothing has no progress entry, and the call says so instead of
    // giving zeros.
    EXPECT_FALSE(display->GetCaseProgress(3, state));
    display->SetCaseStatus(3, 5);
    display->SetCasePercent(3, 40);
    ASSERT_TRUE(display->GetCaseProgress(3, state));
    EXPECT_EQ(state.statusCode, 5);
    EXPECT_EQ(state.percent, 40);
    // Status and percent were set, the objective was not, so it still holds 1e30.
    EXPECT_EQ(state.objective, 1e30);
    display->ResetCaseProgress();
    EXPECT_FALSE(display->GetCaseProgress(3, state));
}

TEST_F(ServicesTest, PumpAnswersTheIdleFlagAndTakesAnOutsideStop)
{
    theApp.m_bStopRequested = false;
    theApp.SetIdle(FALSE); // a run is active
    // The pump returns the idle flag: FALSE lets a run go on, TRUE tells its loop to leave.
    EXPECT_FALSE(PumpMessages());
    CHeadlessEventPump::RequestStopFromOutside();
    // The request is taken up inside the pump, which stops the application; that sets the idle
    // flag, and so the answer changes.
    EXPECT_TRUE(PumpMessages());
    EXPECT_TRUE(theApp.m_bStopRequested);
    // A pump before the run took the request (opening the model pumps), and
    // the run's start reset its state: the next pump raises the stop again.
    theApp.m_bStopRequested = false;
    // Puts back the state of a run that has just started while the outside request is still
    // pending.
    theApp.SetIdle(FALSE);
    EXPECT_TRUE(PumpMessages());
    EXPECT_TRUE(theApp.m_bStopRequested);
    // The end of the run clears it.
    CHeadlessEventPump::ClearOutsideStopRequest();
    theApp.m_bStopRequested = false;
    theApp.SetIdle(FALSE);
    // With the request cleared, the same starting state no longer leads to a stop.
    EXPECT_FALSE(PumpMessages());
    // Leaves the global application idle, as no run is active after the test.
    theApp.SetIdle(TRUE);
}

TEST_F(ServicesTest, TagLookupIsIdentityUntilInstalled)
{
    IExtendedTagLookup& tags = Services::Get().tags();
    EXPECT_FALSE(tags.IsActive());
    EXPECT_EQ(tags.ExpandRowTag(0, "EBALABC"), "EBALABC");
    EXPECT_EQ(tags.ExpandColumnTag(2, "SCRDA1"), "SCRDA1");
    // Set to TRUE before each lookup, so the FALSE that follows must come from the lookup. The tag
    // itself comes back unchanged, and a caller can use it without checking the flag.
    BOOL found = TRUE;
    EXPECT_EQ(tags.ExpandSubmodelTableEntry("ABC", "BUY", 0, found), "ABC");
    EXPECT_FALSE(found);
    found = TRUE;
    EXPECT_EQ(tags.FindExtendedTag(TagKind::Stream, "AB1", found), "AB1");
    EXPECT_FALSE(found);
    found = TRUE;
    EXPECT_EQ(tags.FindShortTag(TagKind::Plant, "Refinery", found), "Refinery");
    EXPECT_FALSE(found);
}

TEST_F(ServicesTest, MessagePresenterIsInstalledAndReset)
{
    // Kept to compare addresses later: the reset must bring back this very object, not a new one
    // of the same kind.
    IMessagePresenter& builtIn = Services::Get().messages();
    auto presenter = std::make_unique<CHeadlessMessagePresenter>();
    CHeadlessMessagePresenter* installed = presenter.get();
    Services::Get().SetMessages(std::move(presenter));
    EXPECT_EQ(&Services::Get().messages(), installed);
    // Installing through the services also changes the presenter that code in util gets, so both
    // routes lead to one object.
    EXPECT_EQ(&GetMessagePresenter(), installed);
    Services::Get().ResetToHeadless();
    EXPECT_EQ(&Services::Get().messages(), &builtIn);
}

TEST_F(ServicesTest, NullInstallsTheHeadlessImplementation)
{
    // Null does not leave a gap in the registry: the accessors return references and need an
    // object behind them.
    Services::Get().SetResultsDb(nullptr);
    Services::Get().SetStatus(nullptr);
    EXPECT_FALSE(Services::Get().resultsDb().IsAvailable());
    // The cast to a pointer yields null for another type, so this checks which implementation was
    // put in.
    EXPECT_NE(dynamic_cast<CHeadlessStatusDisplay*>(&Services::Get().status()), nullptr);
}
