// The model database on a PostgreSQL server the test starts, reached through
// unixODBC by a DSN-less connection string and by a DSN of the test's own
// odbc.ini: every table the generic reader serves equals the same table from
// the SQLite copy of the fixture, settings saved there are what psql reads,
// and a refused login never shows its password.
#include "ModelDbFixture.h"
#include "PostgresModelDb.h"

#include "modeldb/GenericQueries.h"
#include "host/TableBufferFill.h"
#include "model/settings/SettingItem.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

class PostgresModelDatabase : public modeldbtest::ModelDbFixture
{
};

using modeldbtest::ExpectSameTables;

} // namespace

TEST_F(PostgresModelDatabase, TablesSettingsAndARefusedLogin)
{
    CPostgresServer server;
    if (!server.IsRunning())
        GTEST_SKIP() << "PostgreSQL or its ODBC driver is not available";
    ASSERT_TRUE(modeldbtest::LoadPostgres(server, true));

    KeepModelIn(MakeDatabase("model.db"), 1);
    const auto sqliteStandard = ReadAllTables(1, MODELTYPE_STANDARD);
    const auto sqliteGlobal = ReadAllTables(2, MODELTYPE_GLOBAL_PERIODIC);
    for (const char* table : {"BUY", "SREF", "ASSAYS", "CRDDISTL", "INDEX", "REPORT"})
        ASSERT_FALSE(sqliteStandard.at(table).m_rows.empty()) << table;

    // A DSN-less connection string.
    Model().m_dbConnection.SetDbSourceKind(DBSOURCE_QUOREE);
    Model().m_dbConnection.SetDbSourceName(modeldbtest::PostgresSource(server));
    ExpectSameTables(ReadAllTables(1, MODELTYPE_STANDARD), sqliteStandard);
    ExpectSameTables(ReadAllTables(2, MODELTYPE_GLOBAL_PERIODIC), sqliteGlobal);

    // A DSN of the test's own odbc.ini, with user and password of the model.
    const std::string ini = (m_dir / "odbc.ini").string();
    std::ofstream(ini) << "[QuorModelDb]\nDriver=PostgreSQL ANSI\nServername=127.0.0.1\nPort=" << server.GetPort()
                       << "\nDatabase=postgres\n";
    setenv("ODBCINI", ini.c_str(), 1);
    Model().m_dbConnection.SetDbSourceKind(DBSOURCE_USER_DSN);
    Model().m_dbConnection.SetDbSourceName("QuorModelDb");
    Model().m_dbConnection.m_strUserName = "postgres";
    Model().m_dbConnection.m_strPassword = CPostgresServer::kPassword;
    ExpectSameTables(ReadAllTables(1, MODELTYPE_STANDARD), sqliteStandard);

    // Settings saved on the server, checked with psql, and read back.
    Model().m_settings.m_DatabaseModelID.SetValue(1);
    CString error;
    ASSERT_TRUE(Db().OpenModelDatabase("TBLMODEL", error));
    ASSERT_TRUE(Db().ReadSettingsFromModelDatabase("TBLMODEL", 1, error)) << error.GetString();
    Model().m_settings.m_list.FindByName("TIME")->SetValueText("MONTH");
    Model().m_settings.m_list.FindByName("NALPHA")->SetValueText("1234.25");
    ASSERT_TRUE(Db().SaveSettingsToModelDatabase("TBLMODEL"));
    EXPECT_EQ(modeldbtest::PsqlQuery(server, "SELECT TEXTVAL FROM EE_SETTINGS WHERE MODELID=1 AND SETTINGNAME='TIME'"),
              "MONTH\n");
    EXPECT_EQ(
        modeldbtest::PsqlQuery(server, "SELECT DOUBLEVAL FROM EE_SETTINGS WHERE MODELID=1 AND SETTINGNAME='NALPHA'"),
        "1234.25\n");
    EXPECT_EQ(modeldbtest::PsqlQuery(server, "SELECT COUNT(*) FROM EE_PROPERTYFORMULAS WHERE MODELID=1"), "7\n");
    Model().m_settings.m_list.FindByName("TIME")->SetValueText("DAY");
    ASSERT_TRUE(Db().ReadSettingsFromModelDatabase("TBLMODEL", 1, error));
    EXPECT_STREQ(Model().m_settings.m_list.FindByName("TIME")->GetValueText(), "MONTH");
    Db().CloseModelDatabase("TBLMODEL");
    unsetenv("ODBCINI");

    // A refused login fails the read, and the password appears nowhere.
    Model().m_dbConnection.SetDbSourceKind(DBSOURCE_QUOREE);
    Model().m_dbConnection.SetDbSourceName(modeldbtest::PostgresSource(server, "Refused-Secret-77"));
    ClearLog();
    tablefixture::Buffers b;
    EXPECT_EQ(b.Read("BUY"), TABLE_FILE_ERROR);
    EXPECT_FALSE(Model().m_dbConnection.m_bConnectionUsable) << "a failed connection-string source is not retried";
    for (const std::string& line : m_log)
        EXPECT_EQ(line.find("Refused-Secret-77"), std::string::npos) << line;
}
