// The ODBC table reader against a PostgreSQL server that the test starts on
// loopback (and stops again), through PostgreSQL's ODBC driver.
#include "tables/OdbcTbl.h"

#include "platform/db/DbConnectString.h"
#include "platform/db/DbConnection.h"
#include "tests/platform/db/PostgresServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Fills a table through a direct driver connection, then reads it back through a named data
// source, first whole, then by one key.
TEST(OdbcTblPostgres, ReadsTypedRowsAndRefusesAWrongPassword)
{
    CPostgresServer server;
    if (!server.IsRunning())
        GTEST_SKIP() << "PostgreSQL or its ODBC driver is not available";
    const CString port(std::to_string(server.GetPort()).c_str());
    {
        // The block ends the filling connection before the reader opens its own.
        CDbConnection db;
        db.OpenOdbc(BuildConnectString({{"DRIVER", "PostgreSQL ANSI"},
                                        {"SERVER", "127.0.0.1"},
                                        {"PORT", port},
                                        {"DATABASE", "postgres"},
                                        {"UID", "postgres"},
                                        {"PWD", CPostgresServer::kPassword},
                                        {"ConnSettings", "SET client_encoding TO 'UTF8'"}}));
        // PostgreSQL folds unquoted names to lower case, so this table is found only under its
        // quoted name, capitals and space included.
        db.Execute("CREATE TABLE \"Crude Prices\" (\"ROWNAMES\" VARCHAR(20), \"PRICE\" DOUBLE PRECISION, "
                   "\"QTY\" INTEGER, \"DAY\" TIMESTAMP, \"RATE\" REAL)");
        // A price a single-precision read would round.
        db.Execute(
            "INSERT INTO \"Crude Prices\" VALUES (?,?,?,?,?)",
            {CDbValue("P1"), CDbValue(816.37713907022), CDbValue(3), CDbValue::FromDate(45351.4375), CDbValue(0.25)});
        // The key holds the characters SQL dialects quote with, and the null cells check that a
        // null arrives as null.
        db.Execute("INSERT INTO \"Crude Prices\" VALUES (?,?,?,?,?)",
                   {CDbValue("Q'; [x]\"`"), CDbValue(), CDbValue(), CDbValue(), CDbValue()});
    }
    const std::string ini = (std::filesystem::temp_directory_path() / ("quor-pg-odbc-" + port.str() + ".ini")).string();
    std::ofstream(ini) << "[QuorPostgres]\nDriver=PostgreSQL ANSI\nServername=127.0.0.1\nPort=" << port.GetString()
                       << "\nDatabase=postgres\nConnSettings=SET client_encoding TO 'UTF8'\n";
    // The driver manager looks up data source names in the file ODBCINI names, so this must come
    // before the first read.
    setenv("ODBCINI", ini.c_str(), 1);

    CIoTableDescription d;
    d.sourceType = SourceOdbc;
    d.dataSourceName = "QuorPostgres";
    d.userName = "postgres";
    d.passwordText = CPostgresServer::kPassword;
    d.tableName = "Crude Prices";
    CColumnArray keys, data;
    CIoRowArray rows;
    ASSERT_EQ(0, ReadTableOdbc(d, "ROWNAMES", "*", "PRICE,QTY,DAY,RATE", keys, data, rows));
    ASSERT_EQ(2, rows.GetSize());
    EXPECT_STREQ("P1", rows.At(0)->keyCells.At(0)->GetStr());
    EXPECT_DOUBLE_EQ(816.37713907022, rows.At(0)->dataCells.At(0)->GetDouble());
    // 0.25 is a power of two, so the REAL column holds it exactly and the comparison needs no
    // allowance for rounding.
    EXPECT_DOUBLE_EQ(0.25, rows.At(0)->dataCells.At(3)->GetAsDouble());
    EXPECT_EQ(3, rows.At(0)->dataCells.At(1)->GetLong());
    CString day;
    // Day 45351 is 2024-02-29 and .4375 of a day is 10.5 hours, hence 10:30:00.
    rows.At(0)->dataCells.At(2)->FormatValue(day);
    EXPECT_STREQ("2024-02-29 10:30:00", day);
    EXPECT_TRUE(rows.At(1)->dataCells.At(0)->IsNull());

    // The arrays still hold the first read's two rows; a count of one shows that the read replaces
    // them and that the key matched literally.
    ASSERT_EQ(0, ReadTableOdbc(d, "ROWNAMES", "Q'; [x]\"`", "PRICE", keys, data, rows));
    EXPECT_EQ(1, rows.GetSize());

    // A wrong password: the open fails and no report shows the password.
    d.passwordText = "not-the-password";
    CIOOptions options;
    options.showErrors = 0;
    std::ostringstream log;
    CODBCTbl reader(&log, &options);
    EXPECT_FALSE(reader.Open(d));
    EXPECT_EQ(std::string::npos, log.str().find("not-the-password"));
    // Finding the source's name proves the failure was logged, so the password check above did not
    // pass on an empty log.
    EXPECT_NE(std::string::npos, log.str().find("QuorPostgres"));

    // The variable holds for the whole process, and later tests must not be pointed at the file
    // removed next.
    unsetenv("ODBCINI");
    std::filesystem::remove(ini);
}
