/*
 * Checks that Access files opened through CDbConnection read as the mdbtools programs print them,
 * that column types and bound values hold, and that changes are refused. Each test first asserts
 * HaveMdbTools, so an absent file, program or driver ends it before a database is opened. The
 * comparison test builds one text from a piped command and one from a recordset walked row by row,
 * then compares them whole, so row order, separators and number format must agree on both sides.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "tests/support/TestData.h"

namespace
{
// File names are appended to this directly, so the trailing slash has to stay.
const CString kAccessDir = CString(testsupport::TestDataFile("access/").string());

// What mdb-export prints for a table: a header line and one line per row.
std::string MdbExport(const CString& file, const char* table)
{
    // The date format, empty quote and "|" delimiter match what Export writes. The single quotes
    // let a name such as Asset Items hold a space, but neither name may hold a single quote. A
    // failing command gives no output, which can't equal Export's text because that has at least
    // the header's line end.
    std::string cmd = "mdb-export -T '%Y-%m-%d %H:%M:%S' -q '' -d '|' '" + std::string(file.GetString()) + "' '" +
                      table + "' 2>/dev/null";
    // pclose runs as the deleter on return; it is not called when popen gave null, and the loop
    // then leaves the text empty.
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p.get())) > 0)
        out.append(buf, n);
    return out;
}

// The same lines made from what the connection reads.
std::string Export(CDbRecordset& rs)
{
    std::string out;
    for (int i = 0; i < rs.GetFieldCount(); ++i)
        out += (i ? "|" : "") + rs.GetFieldInfo(i).m_strName.str();
    out += "\n";
    // Rewinds first, so the result doesn't depend on where the caller left the recordset; it is at
    // its end afterwards.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
    {
        for (int i = 0; i < rs.GetFieldCount(); ++i)
        {
            const CDbValue& v = rs.GetValue(i);
            std::string text = v.AsText().str();
            // Applies to each double whatever its column: 1995.5 becomes "1995.5000". Other kinds
            // keep their AsText form.
            if (v.GetKind() == CDbValue::kindDouble)
            {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.4f", v.AsDouble()); // mdb-export shows currency with 4 decimals
                text = buf;
            }
            out += (i ? "|" : "") + text;
        }
        out += "\n";
    }
    return out;
}

std::string MdbTables(const CString& file)
{
    // The -1 option prints one name per line, the form in which the test joins the names from
    // ListTables.
    std::string cmd = "mdb-tables -1 '" + std::string(file.GetString()) + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p.get())) > 0)
        out.append(buf, n);
    return out;
}

// mdbtools (the reader and the reference) and the two Access files of tests/data.
::testing::AssertionResult HaveMdbTools()
{
    // The first failed check is returned as it is, so its own message appears in the caller's
    // failed assertion.
    for (const char* file : {"DateTestDatabase.mdb", "ASampleDatabase.accdb"})
        if (auto has = testsupport::HasTestData((kAccessDir + file).GetString()); !has)
            return has;
    if (auto has = testsupport::HasProgram("mdb-export", "mdbtools"); !has)
        return has;
    return testsupport::HasOdbcDriver("MDBTools", "odbc-mdbtools");
}
} // namespace

TEST(AccessInput, ReadsBothFilesLikeMdbExport)
{
    ASSERT_TRUE(HaveMdbTools());
    struct Case
    {
        const char* file;
        const char* table;
        int rows;
    };
    // A row count of 0 means the count is not checked for that file; its rows are still compared
    // through the export.
    for (const Case& c : {Case{"DateTestDatabase.mdb", "DateTest", 6}, Case{"ASampleDatabase.accdb", "Asset Items", 0}})
    {
        SCOPED_TRACE(c.file);
        CString path = kAccessDir + c.file;
        ASSERT_EQ(CDbConnection::fileAccess, CDbConnection::DetectFileKind(path));
        CDbConnection db;
        db.OpenFile(path);
        EXPECT_TRUE(db.IsReadOnly());
        EXPECT_TRUE(db.IsAccessInput());
        // The user tables are those mdb-tables lists; stored queries come as views.
        std::string names;
        for (const auto& t : db.ListTables())
            if (t.m_strType == "TABLE")
                names += t.m_strName.str() + "\n";
        EXPECT_EQ(MdbTables(path), names);
        // The quoting is needed for Asset Items, whose name holds a space.
        auto rs = db.OpenRecordset("SELECT * FROM " + db.GetDialect().QuoteIdentifier(c.table));
        if (c.rows)
        {
            EXPECT_EQ(c.rows, rs->GetRecordCount());
        }
        EXPECT_EQ(MdbExport(path, c.table), Export(*rs));
    }
}

TEST(AccessInput, TypedColumnsAndParameters)
{
    ASSERT_TRUE(HaveMdbTools());
    CDbConnection db;
    db.OpenFile(kAccessDir + "ASampleDatabase.accdb");
    auto cols = db.ListColumns("Asset Items");
    // Stops the test on a wrong count, since columns 7 and 9 are indexed below.
    ASSERT_EQ(13u, cols.size());
    EXPECT_EQ(CString("Acquired"), cols[7].m_strName);
    EXPECT_EQ(DbSqlType::Timestamp, cols[7].m_nSqlType);
    EXPECT_EQ(DbSqlType::Integer, cols[9].m_nSqlType);
    // A selection with bound values, also one that tries to break out of its quotes.
    auto rs = db.OpenRecordset("SELECT \"Asset No\", Cost FROM \"Asset Items\" WHERE Make = ? AND Warranty >= ?",
                               {CDbValue("GEO Rocket"), CDbValue(12)});
    EXPECT_EQ(6, rs->GetRecordCount());
    rs = db.OpenRecordset("SELECT \"Asset No\", Cost FROM \"Asset Items\" WHERE \"Asset No\" = ?", {CDbValue("30050")});
    ASSERT_EQ(1, rs->GetRecordCount());
    EXPECT_EQ(CString("30050"), rs->GetValue(0).AsText());
    EXPECT_DOUBLE_EQ(1995.5, rs->GetValue(1).AsDouble());
    // Bound as a value, the whole text is compared with Make and matches no row. Pasted between
    // quotes it would add a condition that is true for every row, and the count would not be 0.
    EXPECT_EQ(0,
              db.QueryValue("SELECT COUNT(*) FROM \"Asset Items\" WHERE Make = ?", {CDbValue("x' OR '1'='1")}).AsInt());
    auto dates = db.OpenRecordset("SELECT Acquired FROM \"Asset Items\" WHERE \"Asset No\" = ?", {CDbValue("30050")});
    ASSERT_EQ(1, dates->GetRecordCount());
    EXPECT_EQ(CDbValue::kindDate, dates->GetValue(0).GetKind());
    EXPECT_EQ(CString("1997-09-02 00:00:00"), dates->GetValue(0).AsText());
}

TEST(AccessInput, WritesAreRefusedWithAClearMessage)
{
    ASSERT_TRUE(HaveMdbTools());
    CDbConnection db;
    db.OpenFile(kAccessDir + "DateTestDatabase.mdb");
    // True only for a CDbException with both the read-only code and the wording; no exception
    // gives false. The exception is caught by pointer, so its members are read before Delete frees
    // it.
    auto refused = [&](auto fn)
    {
        try
        {
            fn();
        }
        catch (CDbException* e)
        {
            bool ok = e->m_nRetCode == CDbException::errorReadOnly && e->m_strError.Find("read-only") >= 0;
            e->Delete();
            return ok;
        }
        return false;
    };
    EXPECT_TRUE(refused([&] { db.Execute("DELETE FROM DateTest"); }));
    EXPECT_TRUE(refused([&] { db.Execute("INSERT INTO DateTest (IDCol) VALUES (?)", {CDbValue(9)}); }));
    // Neither this text nor the next is valid SQL, yet both must report read-only: one hides its
    // verb behind a space and a bracket, the other merely starts with the letters of SELECT.
    EXPECT_TRUE(refused([&] { db.Execute(" ( UPDATE DateTest SET IDCol = 1"); }));
    EXPECT_TRUE(refused([&] { db.Execute("SELECTED"); }));
    EXPECT_TRUE(refused([&] { db.OpenTable("DateTest", true); }));
    EXPECT_TRUE(refused(
        [&]
        {
            CDbTableDefInfo t;
            t.m_strName = "New";
            t.m_columns.resize(1);
            t.m_columns[0].m_strName = "A";
            t.m_columns[0].m_nSqlType = DbSqlType::Integer;
            db.CreateTable(t);
        }));
    // Without the second argument the table opens for reading, and the refusal comes at AddNew
    // instead of at the open.
    auto rs = db.OpenTable("DateTest");
    EXPECT_FALSE(rs->CanUpdate());
    EXPECT_TRUE(refused([&] { rs->AddNew(); }));
    // All six rows are still there after the refused DELETE and INSERT.
    EXPECT_EQ(6, db.QueryValue("SELECT COUNT(*) FROM DateTest").AsInt());
}
