// The calibration's ten PrScd tables written through the program's results
// writer into a throw-away PostgreSQL server on loopback (the server store,
// through unixODBC's PostgreSQL driver); psql gives back the rows written.
#include "tests/results/ResultsModel.h"
#include "tests/nonlinear/scd/ScdCalibrationFixture.h"
#include "tests/support/PostgresStore.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "results/QuorDbExport.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/RunRecords.h"

#include <gtest/gtest.h>

using namespace scdcal;

using PostgresScdTables = testsupport::PostgresStoreTest;

// Runs the calibration once and sends every writer call through a tee, so the same rows land in
// memory and in the PostgreSQL store. Each table is then read back with psql and compared with the
// rows kept. The script has to deliver its values first, because the fixture's TESTRUN table is
// made from them.
TEST_F(PostgresScdTables, TheServerStoreHoldsTheCalibrationsRows)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder temp("pg-scd");
    const std::string folder = temp.str();
    CCrudeDistMdl truth;
    BuildTruth(truth);
    const auto measured = RunScript(folder, truth);
    ASSERT_FALSE(measured.empty());
    Fixture f(measured);
    CQuorModelFile& model = resultstest::InstallResultsModel("SCDTEST", folder);

    CQuorDbExport toServer;
    toServer.m_strBaseDirectory = CString(folder.c_str());
    toServer.m_pMainModel = &model;
    toServer.m_strOutputConnection = StoreConnection();
    CDbExportTableWriter serverWriter(&toServer);
    CTableRows kept;
    CTeeTableWriter tee(kept, serverWriter);
    std::string message;
    std::vector<double> out[4];
    for (auto& o : out)
        o.assign(StreamTags().size(), -1);
    ASSERT_TRUE(CalibrateScdModel(f.Input(folder, &tee), message, kPropertyTags, StreamTags(), out)) << message;
    // The writer is closed before the query because psql reads through a session of its own, and
    // PostgreSQL shows a session only the rows others have committed.
    serverWriter.CloseDatabases();
    CloseOutputDatabases(theApp);

    ASSERT_EQ(kept.names.size(), 10u);
    for (const std::string& table : kept.names)
    {
        SCOPED_TRACE(table);
        // One column list serves the select and the kept lines, so cell n means the same column on
        // both sides.
        const auto columns = KeptColumns(kept, table);
        const std::string stored = Psql({"-A", "-t", "-F", "|", "-c", SelectColumns(table, columns)});
        EXPECT_EQ(DifferentLines(StoredLines(stored), KeptLines(kept, table, columns)), "");
    }
}
