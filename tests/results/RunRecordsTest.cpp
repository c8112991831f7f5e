// The Db entries over the application's export object, the output-database
// lifecycle (drops, closing, compaction), the run log and the end-of-run tables,
// checked with the sqlite3 program against what the entries were given.
#include "appcore/QUOR32App.h"
#include "appcore/ResultTableWriter.h"
#include "appcore/Services.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/QuorPeriod.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/RunRecords.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "solvers/tags/ProcessorTagLookup.h"
#include "tests/results/ResultsModel.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "util/RegistryHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using resultstest::Sqlite;

namespace
{

class RunRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_presenter.SetLogSink({});
        m_previous = SetMessagePresenter(&m_presenter);
        resultstest::InstallResultsModel("MAIN", m_home.File("MAIN"));
        GetRunLogState() = CRunLogState();
    }
    void TearDown() override
    {
        CloseOutputDatabases(theApp);
        SetMessagePresenter(m_previous);
    }
    CResultsContext& Export() { return *GetApplicationExport(); }
    std::string ResultsFile() const { return m_home.File("MAIN/Results.Mdb"); }
    std::string LogFile() const { return m_home.File("QRLOG11.Mdb"); }
    bool Warned(const char* text) const
    {
        for (const auto& m : m_presenter.GetMessages())
            if (m.text.Find(text) >= 0)
                return true;
        return false;
    }

    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"runrecords"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};

} // namespace

TEST_F(RunRecordsTest, EntriesWriteRowsIntoTheModelsResultsDatabase)
{
    IResultTableWriter& w = GetResultTableWriter();
    int wasOpen = -1;
    // The model name is compared ignoring case.
    const ResultTableHandle h = w.OpenTable("QRCASE", "main", 0, &wasOpen);
    ASSERT_NE(h, 0);
    EXPECT_EQ(wasOpen, 0);
    EXPECT_EQ(w.GetHandleField(h), -1);
    w.SetHandleField(h, 7);
    EXPECT_EQ(w.GetHandleField(h), 7);
    EXPECT_TRUE(w.DefineField(h, "RUNID", ResultFieldKind::Text, 4, FALSE));
    EXPECT_TRUE(w.DefineField(h, "CASE", ResultFieldKind::ShortInteger, 0, FALSE));
    EXPECT_TRUE(w.DefineField(h, "TITLE", ResultFieldKind::Text, 10, FALSE));
    EXPECT_TRUE(w.DefineField(h, "OBJ", ResultFieldKind::Double, 0, TRUE));
    EXPECT_TRUE(w.DefineField(h, "RUNDATE", ResultFieldKind::Date, 0, FALSE));
    EXPECT_TRUE(w.EndDefineFields(h, TRUE));

    // A second open answers the same handle and the flag 1.
    EXPECT_EQ(w.OpenTable("QRCASE", "MAIN", 0, &wasOpen), h);
    EXPECT_EQ(wasOpen, 1);

    ASSERT_TRUE(w.AddNewRecord(h));
    EXPECT_TRUE(w.SetText(h, "RUNID", "R1234567"));       // cut to the column's four characters
    EXPECT_TRUE(w.SetShortInteger(h, "CASE", 65536 + 3)); // the low 16 bits
    EXPECT_TRUE(w.SetText(h, "TITLE", "      "));         // empty after trimming: stays null
    EXPECT_TRUE(w.SetDouble(h, "OBJ", 1e30));
    EXPECT_TRUE(w.SetDateTime(h, "RUNDATE", 0.0)); // no date: null
    EXPECT_TRUE(w.UpdateRecord(h));
    EXPECT_FALSE(w.SetDouble(h, "NOSUCH", 1.0));

    // An unknown model name writes into the run-log database.
    const ResultTableHandle log = w.OpenTable("QRLOG11", "NOPE", 0, &wasOpen);
    ASSERT_NE(log, 0);
    EXPECT_TRUE(w.DefineField(log, "RUNID", ResultFieldKind::Text, 4, FALSE));
    EXPECT_TRUE(w.EndDefineFields(log, TRUE));
    EXPECT_TRUE(w.AddNewRecord(log) && w.SetText(log, "RUNID", "R1") && w.UpdateRecord(log));

    // Open mode 1 opens nothing and leaves the flag alone.
    wasOpen = 5;
    EXPECT_EQ(w.OpenTable("QRBUY", "MAIN", 1, &wasOpen), 0);
    EXPECT_EQ(wasOpen, 5);
    const auto& exportLog = Export().m_exportLog;
    ASSERT_FALSE(exportLog.empty());
    EXPECT_EQ(exportLog.back(), "Failed to open table: QRBUY\n");

    EXPECT_TRUE(CloseOutputFiles(theApp));
    EXPECT_EQ(Sqlite(ResultsFile(), "SELECT RUNID, \"CASE\", TITLE IS NULL, OBJ, RUNDATE IS NULL FROM QRCASE"),
              "R123|3|1|1.0e+30|1\n");
    EXPECT_EQ(Sqlite(LogFile(), "SELECT RUNID FROM QRLOG11"), "R1\n");

    // The handles died with their databases.
    EXPECT_FALSE(w.AddNewRecord(h));
    EXPECT_EQ(w.GetHandleField(h), -1);
    EXPECT_TRUE(w.DefineField(h, "X", ResultFieldKind::Double, 0, TRUE)); // a null handle declares nothing
    // Closing wrote the model's DatabaseDirectory into the program's options.
    DWORD kind = 99;
    EXPECT_TRUE(ReadUserRegistryDword(kind, "QuorWin", "Options", "DatabaseDirectory", 0));
    EXPECT_EQ(kind, 1u);
}

TEST_F(RunRecordsTest, EditRecordRewritesOnlyTheLastStoredRow)
{
    IResultTableWriter& w = GetResultTableWriter();
    const ResultTableHandle h = w.OpenTable("QRLOG11", "");
    ASSERT_NE(h, 0);
    w.DefineField(h, "RUNID", ResultFieldKind::Text, 4, FALSE);
    w.DefineField(h, "TOTAL", ResultFieldKind::Double, 0, FALSE);
    ASSERT_TRUE(w.EndDefineFields(h, TRUE));
    for (const char* run : {"A", "B"})
        ASSERT_TRUE(w.AddNewRecord(h) && w.SetText(h, "RUNID", run) && w.SetDouble(h, "TOTAL", 1.0) &&
                    w.UpdateRecord(h));
    ASSERT_TRUE(w.EditRecord(h));
    EXPECT_TRUE(w.SetDouble(h, "TOTAL", 2.5));
    EXPECT_TRUE(w.UpdateRecord(h));
    // Rows added after an edit are new rows again.
    EXPECT_TRUE(w.AddNewRecord(h) && w.SetText(h, "RUNID", "C") && w.UpdateRecord(h));
    CloseOutputFiles(theApp);
    EXPECT_EQ(Sqlite(LogFile(), "SELECT RUNID, TOTAL FROM QRLOG11 ORDER BY rowid"), "A|1.0\nB|2.5\nC|\n");
}

TEST_F(RunRecordsTest, TableCataloguesFollowTheMainModelsSettings)
{
    CStringArray names;
    GetOutputTableNames(theApp, names);
    ASSERT_EQ(names.GetSize(), 136);
    EXPECT_EQ(names[0], "PrSolution");
    EXPECT_EQ(names[135], "PrModel");

    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_UseExtendedTagsOn.SetValue(1);
    s.m_OutputMpsDatabaseTables.SetValue(1);
    s.m_SolutionTrackingDatabaseTables.SetValue(1);
    GetOutputTableNames(theApp, names);
    EXPECT_EQ(names.GetSize(), 136 + 10 + 7 + 5);
    int guesses = 0;
    for (int i = 0; i < names.GetSize(); ++i)
        guesses += names[i] == "PrUpdatedPGuess";
    EXPECT_EQ(guesses, 2);

    GetAnalysisTableNames(theApp, names);
    EXPECT_EQ(names.GetSize(), 17);
    GetCrudeModelTableNames(theApp, names);
    EXPECT_EQ(names.GetSize(), 10);
}

TEST_F(RunRecordsTest, DropOutputTablesRemovesTheFamiliesAndNothingElse)
{
    theApp.m_model->m_settings.m_OutputMpsDatabaseTables.SetValue(1); // two names twice: harmless
    fs::create_directories(m_home.path() / "MAIN");
    Sqlite(ResultsFile(), "CREATE TABLE QRBUY(a); CREATE TABLE PrCase(a); CREATE TABLE SXDEBUG(a); "
                          "CREATE TABLE QRDEMAND(a); CREATE TABLE PrUpdatedPGuess(a); CREATE TABLE QRMODELS(a); "
                          "CREATE TABLE MyOwnTable(a); CREATE TABLE PrScd(a); INSERT INTO QRMODELS VALUES (1);");
    EXPECT_TRUE(DropOutputTables(theApp, nullptr));
    EXPECT_EQ(Sqlite(ResultsFile(), "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"),
              "MyOwnTable\nPrScd\nQRMODELS\n");
    EXPECT_EQ(Sqlite(ResultsFile(), "SELECT a FROM QRMODELS"), "1\n");
    EXPECT_TRUE(DropCrudeModelTables(theApp, nullptr));
    EXPECT_EQ(Sqlite(ResultsFile(), "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"),
              "MyOwnTable\nQRMODELS\n");
}

TEST_F(RunRecordsTest, CompactionReplacesTheDatabaseOnlyWithAWholeCopy)
{
    // Shows the input: CompactDatabase
    CModelSettingValues& s = theApp.m_model->m_settings;
    Sqlite(ResultsFile(), "CREATE TABLE Big(t); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n "
                          "WHERE i < 2000) INSERT INTO Big SELECT hex(randomblob(200)) FROM n; "
                          "CREATE TABLE Kept(v); INSERT INTO Kept VALUES ('x'); DELETE FROM Big;");
    const auto before = fs::file_size(ResultsFile());

    // Off, or outside a run (idle flag raised): nothing is compacted.
    theApp.SetIdle(FALSE);
    EXPECT_TRUE(CompactOutputDatabase(theApp));
    EXPECT_EQ(fs::file_size(ResultsFile()), before);
    s.m_CompactDatabase.SetValue(1);
    theApp.SetIdle(TRUE);
    EXPECT_TRUE(CompactOutputDatabase(theApp));
    EXPECT_EQ(fs::file_size(ResultsFile()), before);

    // A leftover copy that cannot be removed makes the compaction fail: the
    // database stays as it was and the failure is reported.
    fs::create_directories(m_home.path() / "MAIN" / "Temp_xyz.mdb" / "inside");
    theApp.SetIdle(FALSE);
    EXPECT_TRUE(CompactOutputDatabase(theApp));
    EXPECT_TRUE(Warned("Error compacting database"));
    EXPECT_EQ(fs::file_size(ResultsFile()), before);
    fs::remove_all(m_home.path() / "MAIN" / "Temp_xyz.mdb");

    // A leftover file is replaced; the database shrinks and keeps its rows.
    std::ofstream(m_home.File("MAIN/Temp_xyz.mdb")) << "stale";
    m_presenter.Clear();
    EXPECT_TRUE(CompactOutputDatabase(theApp));
    EXPECT_FALSE(Warned("Error compacting database"));
    EXPECT_LT(fs::file_size(ResultsFile()), before);
    EXPECT_FALSE(fs::exists(m_home.File("MAIN/Temp_xyz.mdb")));
    EXPECT_EQ(Sqlite(ResultsFile(), "SELECT v FROM Kept"), "x\n");
}

TEST_F(RunRecordsTest, RunLogRecordsEachCaseAndTheRunsTotalTime)
{
    CQUOR32App& app = theApp;
    GetProgramOptions().CreateLogDatabase = 1;
    CModelSettingValues& s = app.m_model->m_settings;
    s.m_SolveOn.SetValue(1);
    s.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    app.m_outputDatabaseTexts[0] = "Results";
    app.m_outputDatabaseTexts[1] = "Winter run";
    app.m_nSolutionId = 4;
    app.m_runIdText = "R007";
    app.m_dtRunStart = COleDateTime(2026, 1, 5, 8, 0, 0);
    app.m_dtRunEnd = COleDateTime(); // never set: the total time runs up to now
    GetRunLogState().solveStart = COleDateTime(2026, 1, 5, 8, 0, 10);
    GetRunLogState().solveEnd = COleDateTime(2026, 1, 5, 9, 2, 13);
    GetRunLogState().systemCode = "?"; // not four letters: replaced by the model's type in PrLog only
    app.m_strVersion = "12.34.56789-extra";
    app.m_nCurrentCaseNumber = 2;
    app.m_nStatusPassCount = 5;
    app.m_dObjective = 1180.5;
    app.m_strRunStatus.Empty();
    app.m_firstConditionNumber = 1e30;
    app.m_lastConditionNumber = 7.5;
    app.m_optimizerVersionText = "Optimizer 1.17.9 build 2024";

    ASSERT_TRUE(WriteCaseRunRecords(app));
    CloseOutputFiles(app);
    // The solution header is stored with the case; the run-log records wait
    // for the run's end, which writes them all at once.
    EXPECT_EQ(Sqlite(ResultsFile(), "SELECT RUNID, MODEL, OPT, OPT_VER FROM QRSOLUTN"),
              "R007|MAIN|XPRESS|Optimizer 1.17.\n");
    EXPECT_FALSE(fs::exists(LogFile()));
    // A second case, whose run state the run took meanwhile.
    app.m_nCurrentCaseNumber = 3;
    app.m_dObjective = 990.25;
    ASSERT_TRUE(WriteCaseRunRecords(app));

    // The end of the run: a run of 26 hours keeps its hours in the last record.
    app.m_dtRunEnd = COleDateTime(2026, 1, 6, 10, 0, 0);
    EXPECT_TRUE(UpdateRunLogTotalTime(app));
    EXPECT_EQ(Sqlite(LogFile(), "SELECT SolutionID, Time, System, Version, Model, \"Case\", Passes, ObjFn, "
                                "Status IS NULL, SolveTime, InitCond IS NULL, FinalCond FROM PrLog ORDER BY rowid"),
              "4|08:00:00|QUOZ|12.34.56789|MAIN|2|5|1180.5|1|01:02:03|1|7.5\n"
              "4|08:00:00|QUOZ|12.34.56789|MAIN|3|5|990.25|1|01:02:03|1|7.5\n");
    // Each case's record keeps the time up to its case's end (the clock's now: over 99 hours here).
    EXPECT_EQ(Sqlite(LogFile(), "SELECT TotalTime FROM PrLog ORDER BY rowid"), "99:59:59\n26:00:00\n");
    // QRLOG11 came first and has the system code as it stood.
    EXPECT_EQ(
        Sqlite(LogFile(), "SELECT RUNID, \"CASE\", SYSTEM, STATUS IS NULL, SOLVETIME FROM QRLOG11 ORDER BY rowid"),
        "R007|2|?|1|01:02:03\nR007|3|QUOZ|1|01:02:03\n");

    // The records are written once: the end of another run without cases leaves them.
    app.m_nSolutionId = 5;
    app.m_dtRunEnd = COleDateTime(2026, 1, 5, 9, 0, 0);
    EXPECT_TRUE(UpdateRunLogTotalTime(app));
    EXPECT_EQ(Sqlite(LogFile(), "SELECT TotalTime FROM PrLog ORDER BY rowid"), "99:59:59\n26:00:00\n");

    // Without SolveOn nothing is written.
    s.m_SolveOn.SetValue(0);
    EXPECT_TRUE(WriteCaseRunRecords(app));
    EXPECT_TRUE(UpdateRunLogTotalTime(app));
    EXPECT_EQ(Sqlite(LogFile(), "SELECT COUNT(*) FROM PrLog"), "2\n");
}

TEST_F(RunRecordsTest, GlobalRunEndMergesAndCompletesTheOlderTables)
{
    // Shows the input: CreateQRDAYDEM, CreateQRDAYSUP, DownReportOn
    CQUOR32App& app = theApp;
    CQuorModelFile& main = *app.m_model;
    CModelSettingValues& s = main.m_settings;
    s.m_ModelType.SetValue(MODELTYPE_GLOBAL_PERIODIC); // global periodic
    s.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    s.m_DownReportOn.SetValue(1);
    s.m_CreateQRDAYDEM.SetValue(1);
    s.m_CommonStartDate.SetValue(COleDateTime(2026, 1, 1, 0, 0, 0));
    app.m_outputDatabaseTexts[0] = "Results";
    app.m_outputDatabaseTexts[1] = "Run";
    app.m_runIdText = "R1";

    // Three local models: LOC2 is not reported on, LOC3 has DownReportOn off.
    CLocalModelLists& lists = GetLocalModelLists(app);
    for (const char* name : {"LOC1", "LOC2", "LOC3"})
    {
        auto* local = new CQuorModelFile;
        local->m_strModelName = name;
        local->SetModelDirectory(CString(m_home.File(name).c_str()));
        local->m_settings.m_DownReportOn.SetValue(std::string(name) == "LOC3" ? 0 : 1);
        lists.m_localModelFiles.Add(local);
        lists.m_localModelCodes.Add(CString(name).Right(1) == "1" ? "A" : CString(name).Right(1) == "2" ? "B" : "C");
        if (std::string(name) != "LOC2")
            lists.m_reportedLocalModelNames.Add(name);
        fs::create_directories(m_home.path() / name);
        Sqlite(m_home.File(std::string(name) + "/Results.Mdb"),
               "CREATE TABLE QRCAPID(RUNID, \"CASE\", CAPID, DESC, UOM, ROWORDER); "
               "INSERT INTO QRCAPID VALUES ('R1', 1, 'CAT', 'Cat cracker', 'KBD', 3), "
               "('R0', 1, 'OLD', 'Older run', 'KBD', 1);");
    }
    CQuorPeriodList& periods = GetPeriodList(app);
    for (auto [code, length] : {std::pair<const char*, double>{"1", 7.0}, {"2", 2.5}})
    {
        auto* p = new CQuorPeriod(code);
        p->length = length;
        periods.m_periods.Add(p);
    }
    Sqlite(ResultsFile(),
           "CREATE TABLE QRDEMAND(RUNID, \"CASE\", MARKETID, PERIOD, STRMID, MODELID, PRICE, MIN, MAX, "
           "MARVALUE, UPRICE, ACTIVITY); "
           "INSERT INTO QRDEMAND VALUES ('R1', 1, 'M', '2', 'GAS', NULL, 10, 1, 9, 3, 0, 0.5), "
           "('R1', 1, 'M', '2', 'GAS', 'A', 2, 0, 0, 0, 0, 0.25); "
           "CREATE TABLE QRSTRMID(STRMID, VTWSORT); INSERT INTO QRSTRMID VALUES ('S1', 5), ('S1', 7), ('S2', 1); "
           "CREATE TABLE QRVTWSRT(STRMID, VTWSORT); "
           "CREATE TABLE qrbuy(RUNID, \"CASE\", PERIOD, STRMID); CREATE TABLE QRCASE(RUNID, \"CASE\");");

    EXPECT_TRUE(MergeQrCapIdTable(app));
    EXPECT_TRUE(WriteQrDayDemandTable(app));
    EXPECT_TRUE(WriteQrDaySupplyTable(app)); // CreateQRDAYSUP off: nothing
    EXPECT_TRUE(CompleteLegacyTables(app, &main));
    EXPECT_TRUE(CompleteLegacyTables(app, &main)); // merged rows are not merged again
    CloseOutputFiles(app);

    const std::string db = ResultsFile();
    EXPECT_EQ(Sqlite(db, "SELECT RUNID, \"CASE\", MODELID, CAPID, DESC, UOM, ROWORDER FROM QRCAPID"),
              "R1|1|A|CAT|Cat cracker|KBD|3\n");
    // Two global rows of the global demand, each spread over the 2.5 days of period 2 (8 to 10 January).
    EXPECT_EQ(Sqlite(db, "SELECT MODELID IS NULL, PERIOD, date(DATE), ACTIVITY, PRICE, \"INDEX\" FROM QRDAYDEM "
                         "ORDER BY \"INDEX\""),
              "1|2|2026-01-08|500.0|10.0|1\n1|2|2026-01-09|500.0|10.0|2\n1|2|2026-01-10|500.0|10.0|3\n"
              "0|2|2026-01-08|250.0|2.0|4\n0|2|2026-01-09|250.0|2.0|5\n0|2|2026-01-10|250.0|2.0|6\n");
    EXPECT_EQ(Sqlite(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'QRDAYSUP'"), "0\n");
    EXPECT_EQ(Sqlite(db, "SELECT PRICE, MIN, MAX, MARVALUE, UPRICE FROM QRDEMAND WHERE MODELID = 'A'"), "12|1|9|3|1\n");
    EXPECT_EQ(Sqlite(db, "SELECT STRMID, VTWSORT FROM QRVTWSRT ORDER BY STRMID"), "S1|5\nS1|5\nS2|1\nS2|1\n");
    EXPECT_EQ(Sqlite(db, "SELECT DISTINCT VTWSORT FROM QRSTRMID WHERE STRMID = 'S1'"), "5\n");
    // Indexes: on the older tables that can have one; a lower-case name is not one of them.
    EXPECT_EQ(Sqlite(db, "SELECT tbl_name FROM sqlite_master WHERE type = 'index' ORDER BY tbl_name"),
              "QRCAPID\nQRCASE\n");
    EXPECT_TRUE(Warned("QRSTRMID")); // lacks its key columns: reported, skipped
}

// With the report-writer queries on, the run's end gives every stream the
// first sort order QRSTRMID holds for it (through QRVTWSRT); with them off
// both tables stay as the cases wrote them.
TEST_F(RunRecordsTest, RunEndSortsTheStreamsOnlyForTheReportWriterQueries)
{
    // Shows the input: CreateReportWriterQueriesOn
    CQuorModelFile& main = *theApp.m_model;
    CModelSettingValues& s = main.m_settings;
    s.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    s.m_DownReportOn.SetValue(1);
    theApp.m_outputDatabaseTexts[0] = "Results";
    theApp.m_outputDatabaseTexts[1] = "Run";
    for (const int queries : {1, 0})
    {
        SCOPED_TRACE(queries);
        s.m_CreateReportWriterQueriesOn.SetValue(queries);
        CloseOutputDatabases(theApp);
        fs::remove(ResultsFile());
        Sqlite(ResultsFile(), "CREATE TABLE QRSTRMID(STRMID, VTWSORT); "
                              "INSERT INTO QRSTRMID VALUES ('S1', 5), ('S1', 7), ('S2', 1); "
                              "CREATE TABLE QRVTWSRT(STRMID, VTWSORT);");
        EXPECT_TRUE(CompleteLegacyTables(theApp, &main));
        CloseOutputFiles(theApp);
        EXPECT_EQ(Sqlite(ResultsFile(), "SELECT STRMID, VTWSORT FROM QRVTWSRT ORDER BY STRMID"),
                  queries != 0 ? "S1|5\nS2|1\n" : "");
        EXPECT_EQ(Sqlite(ResultsFile(), "SELECT STRMID, VTWSORT FROM QRSTRMID ORDER BY rowid"),
                  queries != 0 ? "S1|5\nS1|5\nS2|1\n" : "S1|5\nS1|7\nS2|1\n");
    }
}

TEST_F(RunRecordsTest, TagMappingTablesCopyTheDictionaries)
{
    CQuorModelFile& main = *theApp.m_model;
    EXPECT_TRUE(WriteTagMappingTables(theApp, &main)); // extended tags off: nothing
    EXPECT_FALSE(fs::exists(ResultsFile()));

    main.m_settings.m_UseExtendedTagsOn.SetValue(1);
    theApp.m_nSolutionId = 3;
    theApp.m_nCurrentCaseNumber = 0;
    CExtendedTagProcessor& tags = GetTagProcessor(theApp);
    tags.Modes.RemoveAll();
    tags.Plants.RemoveAll();
    tags.Modes.Insert("Summer operating mode A", "M1");
    tags.Modes.Insert("Base", "M2");
    EXPECT_TRUE(WriteTagMappingTables(theApp, &main));
    CloseOutputFiles(theApp);
    EXPECT_EQ(Sqlite(ResultsFile(), "SELECT SolutionID, \"CASE\", ShortTag, ExtendedTag FROM PrTagMappingModes"),
              "3|0|M2|Base\n3|0|M1|Summer operating mod\n");
    EXPECT_EQ(Sqlite(ResultsFile(), "SELECT COUNT(*) FROM PrTagMappingPlants"), "0\n");
    // The dictionary keeps the whole tag.
    EXPECT_EQ(tags.Modes.GetAt(1).ExtendedTag, "Summer operating mode A");
    tags.Modes.RemoveAll();
}
