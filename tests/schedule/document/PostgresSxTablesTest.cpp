// The SX result tables of one schedule written twice through the program's
// results writer: into the model's SQLite results file and into a
// throw-away PostgreSQL server on loopback (the server store, through
// unixODBC's PostgreSQL driver); psql gives the SQLite file's rows back.
#include "tests/results/ResultsModel.h"
#include "tests/support/PostgresStore.h"
#include "tests/results/SqliteQuery.h"
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include "appcore/QUOR32App.h"
#include "appcore/ResultTableWriter.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "results/QuorDbExport.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/RunRecords.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace schedtest;

using PostgresSxTables = testsupport::PostgresStoreTest;

TEST_F(PostgresSxTables, TheServerStoreHoldsTheSqliteFilesRows)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("pg-sxtables");
    std::filesystem::create_directories(home.path() / "MAIN");
    MessageRecorder messages;
    CQuorModelFile& model = resultstest::InstallResultsModel("MAIN", home.File("MAIN"));
    model.m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    theApp.m_nCurrentCaseNumber = 0;
    theApp.m_runIdText = "PG1";
    CSchedDoc doc(Settings(home.File("MAIN"), {1.0, 2.0}));
    ASSERT_TRUE(doc.OnOpenDocument(ShdFixture("full.shd").c_str()));
    for (auto& [name, material] : doc.m_mapMaterials)
        material->m_bIsTank = true;
    ASSERT_TRUE(doc.WriteScheduleTables());
    GetResultTableWriter().CloseDatabases();

    CQuorDbExport toServer;
    toServer.m_strBaseDirectory = CString(home.str().c_str());
    toServer.m_pMainModel = &model;
    toServer.m_strOutputConnection = StoreConnection();
    SetResultTableWriter(std::make_unique<CDbExportTableWriter>(&toServer));
    ASSERT_TRUE(doc.WriteScheduleTables());
    GetResultTableWriter().CloseDatabases();
    SetResultTableWriter(nullptr);
    CloseOutputDatabases(theApp);

    const std::string file = home.File("MAIN/Results.Mdb");
    const auto psql = [&](const std::string& sql) { return Psql({"--csv", "-t", "-c", sql}); };
    // Whole numbers as psql prints them (sqlite3 adds ".0" to a real).
    const auto sqlite = [&](const std::string& sql)
    {
        const std::string out = resultstest::RunCommand("sqlite3 -csv '" + file + "' '" + sql + "' 2>&1");
        return std::regex_replace(out, std::regex("\\.0(?=[,\\n])"), "");
    };
    EXPECT_NE(sqlite("SELECT COUNT(*) FROM SXTNKINV"), "0\n");
    // Every table whole: each row's every column, the rows in any order (the
    // two programs sort texts differently), numbers to 12 digits (they print
    // doubles to different digits).
    const auto rows = [](const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
        {
            std::string row, field;
            std::istringstream fields(line + ",");
            while (std::getline(fields, field, ','))
            {
                // sqlite3 quotes a field with a space in it.
                if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
                    field = field.substr(1, field.size() - 2);
                char* end = nullptr;
                const double d = std::strtod(field.c_str(), &end);
                if (!field.empty() && end == field.c_str() + field.size())
                {
                    char buf[32];
                    std::snprintf(buf, sizeof buf, "%.12g", d);
                    field = buf;
                }
                row += field + "|";
            }
            lines.push_back(row);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    size_t stored = 0;
    for (const char* table : {"SXTNKINV", "SXDEBUG", "SXRQREC", "SXRQRECT", "SXRECPTS", "SXLINKS", "SXSKDYLD",
                              "SXSKDYQL", "SXSKDOPS", "SXUNITFD", "SXUNITOP", "SXTKXFER"})
    {
        SCOPED_TRACE(table);
        std::istringstream names(psql("SELECT column_name FROM information_schema.columns WHERE table_name = $$" +
                                      std::string(table) + "$$ ORDER BY ordinal_position"));
        std::string columns;
        for (std::string name; std::getline(names, name);)
            columns += (columns.empty() ? "\"" : ", \"") + name + "\"";
        if (columns.empty())
        {
            // A table the schedule has no rows for is made in neither store.
            EXPECT_NE(sqlite("SELECT COUNT(*) FROM " + std::string(table)).find("no such table"), std::string::npos);
            continue;
        }
        const std::string sql = "SELECT " + columns + " FROM \"" + std::string(table) + "\"";
        const std::vector<std::string> fromServer = rows(psql(sql)), local = rows(sqlite(sql));
        EXPECT_EQ(fromServer, local);
        stored += local.size();
    }
    EXPECT_GT(stored, 10u);
}

// Rows go to the server many to a statement: a table of more rows than one
// statement carries, with a date column (whose markers the driver handles
// worst), arrives whole, value for value, through full statements and the
// shorter last one.
TEST_F(PostgresSxTables, ManyRowsWithDatesArriveWhole)
{
    // The writer's own connection (the driver puts the values in the
    // statement's text, batches of up to 9999 values) and one whose server
    // prepares each statement (batches under 1000 markers).
    const struct
    {
        const char* table;
        const char* prepare;
    } connections[] = {{"MANYROWS", nullptr}, {"MANYROWSP", "1"}};
    for (const auto& c : connections)
    {
        SCOPED_TRACE(c.table);
        testsupport::AppStateGuard guard;
        testsupport::TempFolder home("pg-manyrows");
        std::filesystem::create_directories(home.path() / "MAIN");
        MessageRecorder messages;
        CQuorModelFile& model = resultstest::InstallResultsModel("MAIN", home.File("MAIN"));
        CQuorDbExport toServer;
        toServer.m_strBaseDirectory = CString(home.str().c_str());
        toServer.m_pMainModel = &model;
        CDbConnectParts parts = StoreConnectionParts();
        if (c.prepare != nullptr)
            parts.emplace_back("UseServerSidePrepare", c.prepare);
        toServer.m_strOutputConnection = BuildConnectString(parts);
        SetResultTableWriter(std::make_unique<CDbExportTableWriter>(&toServer));
        IResultTableWriter& w = GetResultTableWriter();
        const ResultTableHandle t = w.OpenTable(c.table, "MAIN");
        ASSERT_NE(t, 0);
        ASSERT_TRUE(w.DefineField(t, "Tank", ResultFieldKind::Text, 8, TRUE));
        ASSERT_TRUE(w.DefineField(t, "Date", ResultFieldKind::Date, 0, TRUE));
        ASSERT_TRUE(w.DefineField(t, "Time", ResultFieldKind::Text, 8, TRUE));
        ASSERT_TRUE(w.DefineField(t, "Amount", ResultFieldKind::Double, 0, TRUE));
        ASSERT_TRUE(w.EndDefineFields(t, TRUE));
        const int rows = 1203;
        const double first = 46023.0; // 2026-01-01
        for (int i = 0; i < rows; ++i)
        {
            ASSERT_TRUE(w.AddNewRecord(t));
            // A quote and a backslash in every name: the values arrive as written.
            CString tank;
            tank.Format("T'\\%03d", i % 500);
            ASSERT_TRUE(w.SetText(t, "Tank", tank));
            ASSERT_TRUE(w.SetDateTime(t, "Date", first + i / 24.0));
            ASSERT_TRUE(w.SetText(t, "Time", i % 2 ? "12:00:00" : "00:00:00"));
            ASSERT_TRUE(w.SetDouble(t, "Amount", i * 0.5));
            ASSERT_TRUE(w.UpdateRecord(t));
        }
        w.CloseDatabases();
        SetResultTableWriter(nullptr);
        EXPECT_TRUE(messages.Messages().empty());
        const std::string answer =
            Psql({"--csv", "-t", "-c",
                  "SELECT COUNT(*), COUNT(DISTINCT \"Date\"), MIN(\"Date\"), MAX(\"Date\"), SUM(\"Amount\"), "
                  "COUNT(DISTINCT \"Tank\"), MAX(\"Tank\") FROM \"" +
                      std::string(c.table) + "\""});
        // 1203 hours from the first of January 2026: the last at 02:00 on 20 February.
        EXPECT_EQ(answer, "1203,1203,2026-01-01 00:00:00,2026-02-20 02:00:00,361501.5,500,T'\\499\n");
    }
}
