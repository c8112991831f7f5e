/*
 * Exercises CDbConnection over ODBC with the SQLite driver, and the error raised for an unknown
 * data source. The first two tests create a database file in a temporary folder, write to it
 * through ODBC and compare what Rows reads back as CDbValue cells. The first then opens the same
 * file natively, so each back end is a check on the other. The last test expects no connection and
 * looks only at the exception and the state left behind.
 */
#include <gtest/gtest.h>

#include "platform/afx/OleDateTime.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

namespace
{
::testing::AssertionResult HaveSqliteOdbc()
{
    return testsupport::HasOdbcDriver("SQLite3", "libsqliteodbc");
}

// Copies every cell out, so the result stays usable once the recordset is gone; callers pass the
// recordset straight from OpenRecordset and keep only the rows. The cursor is left at the end.
std::vector<std::vector<CDbValue>> Rows(CDbRecordset& rs)
{
    std::vector<std::vector<CDbValue>> out;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
    {
        out.emplace_back();
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            out.back().push_back(rs.GetValue(i));
    }
    return out;
}
} // namespace

// The same file written through the SQLite ODBC driver and read through both
// ODBC and the native back end gives the same typed rows.
TEST(OdbcConnection, SqliteDriverRoundTripMatchesNativeReader)
{
    ASSERT_TRUE(HaveSqliteOdbc());
    testsupport::TempFolder dir;
    CString file(dir.File("odbc test.db").c_str());
    const double when = static_cast<double>(COleDateTime(1999, 12, 31, 23, 59, 58));
    CDbConnection odbc;
    odbc.OpenOdbc(BuildConnectString({{"DRIVER", "SQLite3"}, {"Database", file}}));
    EXPECT_EQ(CDbDialect::dialectSqlite, odbc.GetDialect().GetKind());
    CDbTableDefInfo t;
    t.m_strName = "Prices";
    auto col = [](const char* n, short type)
    {
        CDbColumnInfo c;
        c.m_strName = n;
        c.m_nSqlType = type;
        c.m_lSize = 40;
        return c;
    };
    t.m_columns = {col("Name", DbSqlType::VarChar), col("Price", DbSqlType::Double), col("Qty", DbSqlType::Integer),
                   col("Day", DbSqlType::Timestamp)};
    odbc.CreateTable(t);
    // \xEF is a single byte, and the escape stops there because v is no hex digit. The quotes,
    // semicolon and brackets need no escaping since the value is bound to a ? marker.
    const CString name("Na\xEFve 'x'; [y]");
    odbc.Execute("INSERT INTO Prices VALUES (?, ?, ?, ?)",
                 {CDbValue(name), CDbValue(12.25), CDbValue(3), CDbValue::FromDate(when)});
    // A default CDbValue is NULL. This row sorts second: SQLite compares bytes by default, and the
    // N of the first name (0x4E) comes before n (0x6E).
    odbc.Execute("INSERT INTO Prices VALUES (?, ?, ?, ?)", {CDbValue("null row"), CDbValue(), CDbValue(), CDbValue()});
    // The two rows counted further down show that the rollback brought the deleted rows back.
    odbc.BeginTrans();
    odbc.Execute("DELETE FROM Prices");
    odbc.Rollback();

    auto viaOdbc = Rows(*odbc.OpenRecordset("SELECT * FROM Prices ORDER BY Name"));
    odbc.Close();
    CDbConnection native;
    native.OpenFile(file);
    auto viaNative = Rows(*native.OpenRecordset("SELECT * FROM Prices ORDER BY Name"));
    // Fatal on purpose, because the checks below index rows 0 and 1.
    ASSERT_EQ(2u, viaOdbc.size());
    EXPECT_EQ(viaNative, viaOdbc);
    EXPECT_EQ(CDbValue(name), viaOdbc[0][0]);
    EXPECT_EQ(CDbValue(12.25), viaOdbc[0][1]);
    EXPECT_EQ(CDbValue(3), viaOdbc[0][2]);
    EXPECT_EQ(CDbValue::FromDate(when), viaOdbc[0][3]);
    EXPECT_TRUE(viaOdbc[1][1].IsNull());
}

// A column the driver types as integer (SQLite's by its first row) keeps a
// later row's fraction instead of having it cut off.
TEST(OdbcConnection, AnIntegerTypedColumnKeepsAFraction)
{
    ASSERT_TRUE(HaveSqliteOdbc());
    testsupport::TempFolder dir;
    CDbConnection odbc;
    odbc.OpenOdbc(BuildConnectString({{"DRIVER", "SQLite3"}, {"Database", CString(dir.File("mixed.db").c_str())}}));
    odbc.Execute("CREATE TABLE T (K INTEGER, V INTEGER)");
    odbc.Execute("INSERT INTO T VALUES (1, 2), (2, NULL)");
    // The third row exists only in the query, so V yields 2, NULL and 0.3 in that order. Read as
    // an integer, the last would come back as 0.
    auto rows = Rows(*odbc.OpenRecordset("SELECT K, V FROM T UNION ALL SELECT 3, 0.3 ORDER BY 1"));
    ASSERT_EQ(3u, rows.size());
    EXPECT_EQ(CDbValue(2), rows[0][1]);
    EXPECT_TRUE(rows[1][1].IsNull());
    EXPECT_EQ(CDbValue(0.3), rows[2][1]);
    EXPECT_EQ(CDbValue(3), rows[2][0]);
}

TEST(OdbcConnection, MissingDataSourceIsClearAndHidesThePassword)
{
    CDbConnection db;
    try
    {
        // The semicolon would end an unquoted connection string value after s3cret, so the check
        // below searches for that first part alone.
        db.OpenDsn("NoSuchQuorSource", "planner", "s3cret;pwd");
        ADD_FAILURE() << "opened a missing data source";
    }
    catch (CDbException* e)
    {
        EXPECT_EQ(CDbException::errorNoDriver, e->m_nRetCode);
        // Find gives -1 when nothing matches: at least 0 means the text is present, below 0 that
        // it is absent.
        EXPECT_GE(e->m_strError.Find("NoSuchQuorSource"), 0);
        EXPECT_LT(e->m_strError.Find("s3cret"), 0);
        // The exception is thrown as a pointer, so the handler that ends its journey has to delete
        // it.
        e->Delete();
    }
    EXPECT_FALSE(db.IsOpen());
}
