// The ErrorLog export into the server store: a PostgreSQL server the test
// starts on loopback takes the rows through the program's results writer
// (the store's ODBC connection); psql reads them back as sqlite3 reads the
// same export from the model's results file.
#include "analysis/diagnostics/ErrorAssistant.h"

#include "appcore/QUOR32App.h"
#include "appcore/ResultTableWriter.h"
#include "model/ApplicationModel.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "results/QuorDbExport.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/RunRecords.h"
#include "tests/results/ResultsModel.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/PostgresStore.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
// Puts a message at ROWA and COLB into the program's shared list; the assistant pads its tables
// later.
void Add(const char* code, const char* text, std::vector<const char*> tables)
{
    auto m = std::make_unique<CErrorMessage>();
    m->m_strCode = code;
    m->m_strMessage = text;
    m->m_strRow = "ROWA";
    m->m_strColumn = "COLB";
    for (const char* t : tables)
        m->m_aTables.Add(t);
    GetEngineMessages().Add(std::move(m));
}
} // namespace

using PostgresErrorLog = testsupport::PostgresStoreTest;

TEST_F(PostgresErrorLog, TheStoreHoldsTheRowsOfTheResultsFile)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("pg-errorlog");
    std::filesystem::create_directories(home.path() / "MAIN");
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    CQuorModelFile& model = resultstest::InstallResultsModel("MAIN", home.File("MAIN"));
    GetProgramOptions().Model = "MAIN";
    GetEngineMessages().RemoveAll();
    Add("W20", "*** W20. Cost missing", {"BUY", "", "CAPS"});
    Add("E10", "Bound crossed", {});

    CErrorAssistant assistant(theApp, GetEngineMessages());
    assistant.Initialize();
    assistant.FillRows();
    // The first export runs before the writer is exchanged and fills the model's results file, the
    // reference for the comparison.
    ASSERT_TRUE(assistant.ExportErrorLog());

    CQuorDbExport toServer;
    toServer.m_strBaseDirectory = CString(home.str().c_str());
    toServer.m_pMainModel = &model;
    toServer.m_strOutputConnection = StoreConnection();
    // The writer works on the address of the export object above, so it has to be removed before
    // that object goes out of scope; the reset after the second export does this.
    SetResultTableWriter(std::make_unique<CDbExportTableWriter>(&toServer));
    // The closer now has to act on the server's writer, so that the rows are complete before psql
    // reads them through a connection of its own.
    assistant.SetOutputCloser(
        []
        {
            GetResultTableWriter().CloseDatabases();
            return TRUE;
        });
    ASSERT_TRUE(assistant.ExportErrorLog());
    SetResultTableWriter(nullptr);
    // Closes the results file too before sqlite3 opens it.
    CloseOutputDatabases(theApp);
    GetEngineMessages().RemoveAll();
    SetMessagePresenter(previous);

    // PostgreSQL folds unquoted names to lower case, so the mixed-case names need quotes; SQLite
    // accepts the same text, and one query serves both.
    const std::string select = "SELECT \"Code\", \"Message\", \"Row\", \"Column\", \"Table1\", \"Table2\", "
                               "\"Table3\", \"Table4\" FROM \"ErrorLog\"";
    // Unaligned output without headings, with a bar between fields, matches the form expected from
    // the file. Ordering by code makes the result independent of how each store keeps its rows.
    const std::string fromServer = Psql({"-A", "-t", "-F", "|", "-c", select + " ORDER BY \"Code\""});
    const std::string fromFile = resultstest::Sqlite(home.File("MAIN/Results.Mdb"), select + " ORDER BY \"Code\"");
    // The file is checked against the literal text first, so two stores that agree on wrong rows
    // cannot pass.
    EXPECT_EQ(fromFile, "E10|Bound crossed|ROWA|COLB||||\nW20| Cost missing|ROWA|COLB|BUY||CAPS|\n");
    EXPECT_EQ(fromServer, fromFile);
}
