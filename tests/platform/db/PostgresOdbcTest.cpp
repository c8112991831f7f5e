/*
 * Drives CDbConnection against a live PostgreSQL server that exists for the length of one test.
 * The test body owns the server, builds the connection strings and turns a stray CDbException into
 * a readable failure, while RoundTrip does the database work on its own connection. The steps in
 * RoundTrip build on one another: the two rows inserted early are what the later query, count and
 * edit rely on.
 */
#include <gtest/gtest.h>

#include "platform/afx/OleDateTime.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "PostgresServer.h"

static void RoundTrip(const CString& strConnect);

// A PostgreSQL server started by the test on loopback, reached through
// unixODBC and the PostgreSQL ODBC driver: typed round trip with bound
// values, a hostile value, transactions, the catalogue, row edits by
// primary key, and a wrong password that fails clearly without showing it.
TEST(PostgresOdbc, ServerRoundTripAndWrongPassword)
{
    // Declared ahead of the connections so that it is destroyed after them; its destructor stops
    // the server and deletes the cluster.
    CPostgresServer server;
    if (!server.IsRunning())
        GTEST_SKIP() << "PostgreSQL or its ODBC driver is not available";
    auto connect = [&](const char* password)
    {
        // Values go through BuildConnectString because some hold characters with a meaning there,
        // such as the semicolon in the wrong password. ConnSettings carries SQL that the driver
        // runs on connecting.
        return BuildConnectString({{"DRIVER", "PostgreSQL ANSI"},
                                   {"SERVER", "127.0.0.1"},
                                   {"PORT", CString(std::to_string(server.GetPort()).c_str())},
                                   {"DATABASE", "postgres"},
                                   {"UID", "postgres"},
                                   {"PWD", password},
                                   {"ConnSettings", "SET client_encoding TO 'UTF8'"}});
    };

    CDbConnection bad;
    try
    {
        bad.OpenOdbc(connect("wrong;pw"));
        ADD_FAILURE() << "logged in with a wrong password";
    }
    catch (CDbException* e)
    {
        EXPECT_LT(e->m_strError.Find("wrong;pw"), 0);
        EXPECT_GE(e->m_strError.Find("*****"), 0); // the source is named with the password masked
        e->Delete();
    }

    // The exception is a pointer, which the test framework would report without its text, so it is
    // caught here and its message is added to the failure.
    try
    {
        RoundTrip(connect(CPostgresServer::kPassword));
    }
    catch (CDbException* e)
    {
        ADD_FAILURE() << e->m_strError.GetString();
        e->Delete();
    }
}

static void RoundTrip(const CString& strConnect)
{
    CDbConnection db;
    db.OpenOdbc(strConnect);
    EXPECT_EQ(CDbDialect::dialectPostgreSql, db.GetDialect().GetKind());
    CDbTableDefInfo t;
    t.m_strName = "Crude Assays";
    auto col = [](const char* n, short type, long size = 0)
    {
        CDbColumnInfo c;
        c.m_strName = n;
        c.m_nSqlType = type;
        c.m_lSize = size;
        return c;
    };
    t.m_columns = {col("Crude", DbSqlType::VarChar, 60), col("Sulfur", DbSqlType::Double),
                   col("Cuts", DbSqlType::Integer), col("Sampled", DbSqlType::Timestamp), col("Sweet", DbSqlType::Bit)};
    // Crude becomes the primary key below, and a key column cannot hold NULL.
    t.m_columns[0].m_bNullable = false;
    t.m_primaryKey = {"Crude"};
    db.CreateTable(t);
    // The name has a space and capitals. Unquoted, PostgreSQL would split it at the space and fold
    // it to lower case.
    const CString table = db.GetDialect().QuoteIdentifier(t.m_strName);
    const double sampled = static_cast<double>(COleDateTime(2019, 3, 4, 5, 6, 7));
    // Pasted into the statement, this text would close the literal and drop the table. Bound to a
    // marker it is plain data, and the lookup by the same value further down must return it
    // unchanged.
    const CString crude("Cr\xE8me'); DROP TABLE \"Crude Assays\"; --");
    db.Execute("INSERT INTO " + table + " VALUES (?, ?, ?, ?, ?)",
               {CDbValue(crude), CDbValue(0.125), CDbValue(12), CDbValue::FromDate(sampled), CDbValue(true)});
    // Only the key is given, so the other columns are NULL, among them Cuts, which the edit at the
    // end fills in.
    db.Execute("INSERT INTO " + table + " (\"Crude\") VALUES (?)", {CDbValue("Plain")});
    db.BeginTrans();
    db.Execute("DELETE FROM " + table);
    db.Rollback();

    auto rs = db.OpenRecordset("SELECT * FROM " + table + " WHERE \"Crude\" = ?", {CDbValue(crude)});
    ASSERT_EQ(1, rs->GetRecordCount());
    EXPECT_EQ(CDbValue(crude), rs->GetValue("Crude"));
    EXPECT_EQ(CDbValue(0.125), rs->GetValue("Sulfur"));
    EXPECT_EQ(12, rs->GetValue("Cuts").AsInt());
    EXPECT_EQ(CDbValue::FromDate(sampled), rs->GetValue("Sampled"));
    EXPECT_TRUE(rs->GetValue("Sweet").AsBool());
    // Two rows show both that the DELETE was rolled back and that the hostile value left the table
    // alone.
    EXPECT_EQ(2, db.QueryValue("SELECT COUNT(*) FROM " + table).AsInt());

    bool listed = false;
    for (const auto& info : db.ListTables())
        listed = listed || info.m_strName == t.m_strName;
    EXPECT_TRUE(listed);
    auto cols = db.ListColumns(t.m_strName);
    ASSERT_EQ(5u, cols.size());
    EXPECT_TRUE(cols[1].m_nSqlType == DbSqlType::Double || cols[1].m_nSqlType == DbSqlType::Float); // double precision
    // The identity is the declared primary key, the column that tells one row from another when a
    // row is edited.
    EXPECT_EQ(std::vector<CString>{"Crude"}, db.GetRowIdentity(t.m_strName));

    auto edit = db.OpenTable(t.m_strName);
    ASSERT_TRUE(edit->CanUpdate());
    // Walks the whole table but edits just the Plain row; the other keeps its Cuts value of 12.
    for (edit->MoveFirst(); !edit->IsEOF(); edit->MoveNext())
        if (edit->GetValue("Crude").AsText() == "Plain")
        {
            edit->Edit();
            edit->SetValue("Cuts", CDbValue(3));
            edit->Update();
        }
    // Asks the server again instead of the recordset, so the 3 must have reached the table.
    EXPECT_EQ(3, db.QueryValue("SELECT \"Cuts\" FROM " + table + " WHERE \"Crude\" = ?", {CDbValue("Plain")}).AsInt());
}
