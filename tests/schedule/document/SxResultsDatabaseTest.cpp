// The SX result tables in a model's results database (SQLite), through the
// program's own results writer, read back with the sqlite3 program: the
// "Save Schedule to Database" command on a document opened from a .shd
// fixture, and a name the writer cannot make its table under (a view).
#include "tests/results/ResultsModel.h"
#include "tests/results/SqliteQuery.h"
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include "appcore/QUOR32App.h"
#include "appcore/ResultTableWriter.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "resources/CommandIds.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/RunRecords.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace schedtest;
using resultstest::Sqlite;

namespace
{
// Runs schedule saves against a SQLite file in a temporary folder and checks the outcome with SQL
// queries. SetUp installs the model, and OpenFixture loads the document that each test then
// writes. The run id in theApp is global state that tags the written rows, so a test sets it
// before writing and TearDown clears it. One test follows a save that replaces earlier rows, the
// other a save that stops partway.
class SxResultsDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CQuorModelFile& model = resultstest::InstallResultsModel("MAIN", m_home.File("MAIN"));
        model.m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1);
        theApp.m_nCurrentCaseNumber = 0;
        EnableMessageBoxes(TRUE);
    }
    void TearDown() override
    {
        // The document goes first and the databases are closed next, both before the members, and
        // with them the temporary folder, are destroyed.
        m_doc.reset();
        CloseOutputDatabases(theApp);
        theApp.m_runIdText.Empty();
    }
    std::string Db() const { return m_home.File("MAIN/Results.Mdb"); }
    CSchedDoc& OpenFixture()
    {
        m_doc = std::make_unique<CSchedDoc>(Settings(m_home.File("MAIN"), {1.0, 2.0}));
        EXPECT_TRUE(m_doc->OnOpenDocument(ShdFixture("full.shd").c_str()));
        // The fixture's two materials, with their level points, as tanks.
        for (auto& [name, material] : m_doc->m_mapMaterials)
            material->m_bIsTank = true;
        return *m_doc;
    }

    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"sxresults"};
    MessageRecorder m_messages;
    std::unique_ptr<CSchedDoc> m_doc;
};
} // namespace

TEST_F(SxResultsDatabase, SaveScheduleWritesUnderUserAfterDroppingTheEarlierRows)
{
    CSchedDoc& doc = OpenFixture();
    theApp.m_runIdText = "R1";
    ASSERT_TRUE(doc.WriteScheduleTables());
    // The rows are read by a separate sqlite3 process, so the writer's databases are closed before
    // the query.
    GetResultTableWriter().CloseDatabases();
    const std::string before = Sqlite(Db(), "SELECT COUNT(*) FROM SXTNKINV WHERE RUNID = 'R1'");
    // With no rows here, the later comparison of counts could pass without anything having been
    // saved.
    ASSERT_NE(before, "0\n");

    const CommandEntry* save = doc.FindCommandEntry(ID_SCHEDULE_SAVE_TO_DATABASE);
    ASSERT_TRUE(save && save->handler);
    // Calls the handler found in the document's own command table, so the lookup is tested along
    // with the save.
    save->handler(ID_SCHEDULE_SAVE_TO_DATABASE);
    EXPECT_EQ(theApp.m_runIdText, "USER");
    // A single distinct id shows that the R1 rows are gone, not merely joined by USER rows.
    EXPECT_EQ(Sqlite(Db(), "SELECT DISTINCT RUNID FROM SXTNKINV"), "USER\n");
    // The same count as the first write means that no row was lost or doubled.
    EXPECT_EQ(Sqlite(Db(), "SELECT COUNT(*) FROM SXTNKINV"), before);
    EXPECT_EQ(Sqlite(Db(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'SX%' ORDER BY name"),
              "SXDEBUG\nSXRECPTS\nSXRQREC\nSXRQRECT\nSXSKDOPS\nSXSKDYLD\nSXSKDYQL\nSXTKXFER\nSXTNKINV\nSXUNITFD\n"
              "SXUNITOP\n");
    // Each underscore in LIKE matches exactly one character, so "08:30:00" fits while "8:30:00"
    // would be counted.
    EXPECT_EQ(Sqlite(Db(), "SELECT COUNT(*) FROM SXTNKINV WHERE Time NOT LIKE '__:__:__'"), "0\n");
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(SxResultsDatabase, ATableThatCannotBeWrittenStopsTheSaveThere)
{
    CSchedDoc& doc = OpenFixture();
    // sqlite3 prints nothing on success, and 2>&1 brings error text into the output, so an empty
    // result proves the view was made.
    ASSERT_EQ(resultstest::RunCommand("sqlite3 '" + Db() + "' 'CREATE VIEW SXRQREC AS SELECT 1 AS RUNID' 2>&1"), "");
    theApp.m_runIdText = "R2";
    EXPECT_FALSE(doc.WriteScheduleTables());
    GetResultTableWriter().CloseDatabases();
    // SXTNKINV is written before the blocked table, and its rows remain after the failure.
    EXPECT_NE(Sqlite(Db(), "SELECT COUNT(*) FROM SXTNKINV WHERE RUNID = 'R2'"), "0\n");
    ASSERT_FALSE(m_messages.Messages().empty()) << "the writer's failure is shown";
    // Neither table may exist at all, which shows that the save did not skip the blocked one and
    // carry on.
    EXPECT_EQ(Sqlite(Db(), "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('SXRQRECT', 'SXUNITOP')"), "0\n");
}
