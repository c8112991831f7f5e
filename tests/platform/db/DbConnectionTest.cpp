#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/afx/OleDateTime.h"
#include "platform/db/DbBackend.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/os/SmallBlocks.h"
#include "tests/support/TempFolder.h"

namespace
{
// Runs fn and answers the return code of the CDbException it throws (0 when none).
template <class F>
int ThrownCode(F fn, CString* pText = nullptr)
{
    try
    {
        fn();
    }
    catch (CDbException* e)
    {
        int code = e->m_nRetCode;
        if (pText)
            *pText = e->m_strError;
        e->Delete();
        return code;
    }
    return 0;
}

CDbTableDefInfo UnitTable()
{
    CDbTableDefInfo t;
    t.m_strName = "Units";
    auto col = [](const char* name, short type, long size = 0)
    {
        CDbColumnInfo c;
        c.m_strName = name;
        c.m_nSqlType = type;
        c.m_lSize = size;
        return c;
    };
    t.m_columns = {col("Name", DbSqlType::VarChar, 20), col("Capacity", DbSqlType::Double),
                   col("Count", DbSqlType::Integer),    col("Started", DbSqlType::Timestamp),
                   col("Active", DbSqlType::Bit),       col("Notes", DbSqlType::LongVarChar)};
    return t;
}
// A new file with the unit table and three units: a1 and a2 of count 1, b1
// of count 2.
struct UnitsFile
{
    UnitsFile()
    {
        db.OpenFile(path, false, true);
        db.CreateTable(UnitTable());
        for (const char* name : {"a1", "a2", "b1"})
            db.Execute("INSERT INTO Units (Name, Count) VALUES (?, ?)",
                       {CDbValue(name), CDbValue(name[0] == 'a' ? 1 : 2)});
    }
    testsupport::TempFolder dir;
    const CString path{dir.File("t.db").c_str()};
    CDbConnection db;
};
} // namespace

TEST(DbConnection, SqliteRoundTripOfEveryValueKind)
{
    testsupport::TempFolder dir;
    CString path(dir.File("results.mdb").c_str());
    const double started = static_cast<double>(COleDateTime(2021, 12, 2, 13, 45, 10));
    const CString accented("Br\xFBl\xE9 \x80 caf\xE9"); // Windows-1252 bytes above 0x7F
    {
        CDbConnection db;
        db.OpenFile(path, false, true);
        db.CreateTable(UnitTable());
        auto rs = db.OpenTable("Units", true);
        rs->AddNew();
        rs->SetValue("Name", CDbValue(accented));
        rs->SetValue("Capacity", CDbValue(0.1 + 0.2));
        rs->SetValue("Count", CDbValue(-7));
        rs->SetValue("Started", CDbValue::FromDate(started));
        rs->SetValue("Active", CDbValue(true));
        rs->Update(); // Notes left unset: stays null
    }
    // The file is a real SQLite file and the text is UTF-8 in it.
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(path.GetString(), &raw, SQLITE_OPEN_READONLY, nullptr));
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(raw, "SELECT Name, Started FROM Units", -1, &st, nullptr));
        ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
        EXPECT_STREQ("Br\xC3\xBBl\xC3\xA9 \xE2\x82\xAC caf\xC3\xA9",
                     reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        EXPECT_STREQ("2021-12-02 13:45:10", reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
        sqlite3_close(raw);
    }
    CDbConnection db;
    db.OpenFile(path);
    auto rs = db.OpenRecordset("SELECT * FROM Units");
    ASSERT_EQ(1, rs->GetRecordCount());
    EXPECT_EQ(accented, rs->GetValue("Name").AsText());
    EXPECT_EQ(CDbValue::kindDouble, rs->GetValue("Capacity").GetKind());
    EXPECT_EQ(0.1 + 0.2, rs->GetValue("Capacity").AsDouble());
    EXPECT_EQ(CDbValue(-7), rs->GetValue("count")); // names without regard to case
    EXPECT_EQ(CDbValue::kindDate, rs->GetValue("Started").GetKind());
    EXPECT_EQ(started, rs->GetValue("Started").AsDate());
    EXPECT_EQ(CDbValue(true), rs->GetValue(4));
    EXPECT_TRUE(rs->GetValue("Notes").IsNull());
    // Column types come back as the ODBC codes they were declared with.
    EXPECT_EQ(DbSqlType::VarChar, rs->GetFieldInfo(0).m_nSqlType);
    EXPECT_EQ(20, rs->GetFieldInfo(0).m_lSize);
    EXPECT_EQ(DbSqlType::Double, rs->GetFieldInfo(1).m_nSqlType);
    EXPECT_EQ(DbSqlType::Integer, rs->GetFieldInfo(2).m_nSqlType);
    EXPECT_EQ(DbSqlType::Timestamp, rs->GetFieldInfo(3).m_nSqlType);
    EXPECT_EQ(DbSqlType::Bit, rs->GetFieldInfo(4).m_nSqlType);
    EXPECT_EQ(DbSqlType::LongVarChar, rs->GetFieldInfo(5).m_nSqlType);
}

// The library's memory is the threads' kept small blocks: what a statement's
// parse and run freed waits for the next statements.
TEST(DbConnection, SqliteMemoryIsTheThreadsKeptBlocks)
{
    if (!SmallBlocks::Keeping())
        GTEST_SKIP() << "this build goes to the C library on every call";
    UnitsFile f;
    SmallBlocks::ReleaseThreadBlocks();
    f.db.Execute("UPDATE Units SET Capacity = Count * 2.5 WHERE Name LIKE 'a%'");
    {
        auto rs = f.db.OpenRecordset("SELECT Name, Capacity FROM Units WHERE Capacity > 1 ORDER BY Name DESC");
        EXPECT_EQ(2, rs->GetRecordCount());
        EXPECT_EQ(CString("a2"), rs->GetValue("Name").AsText());
    }
    EXPECT_GT(SmallBlocks::ThreadKeptBytes(), 0U);
}

TEST(DbConnection, EditUpdateDeleteThroughTableRecordset)
{
    testsupport::TempFolder dir;
    CDbConnection db;
    db.OpenFile(CString(dir.File("r.db").c_str()), false, true);
    db.CreateTable(UnitTable());
    for (int i = 1; i <= 3; ++i)
        db.Execute("INSERT INTO Units (Name, Count) VALUES (?, ?)",
                   {CDbValue(CString("U") + char('0' + i)), CDbValue(i)});

    auto rs = db.OpenTable("Units");
    ASSERT_TRUE(rs->CanUpdate());
    rs->MoveNext(); // U2
    rs->Edit();
    rs->SetValue("Count", CDbValue(20));
    rs->Update();
    EXPECT_EQ(20, rs->GetValue("Count").AsInt());
    rs->MoveFirst();
    rs->Delete(); // U1
    rs->AddNew();
    rs->SetValue("Name", CDbValue("U4"));
    rs->Update();
    // The added row can be edited through the same recordset.
    rs->MoveLast();
    rs->Edit();
    rs->SetValue("Count", CDbValue(40));
    rs->Update();

    auto check = db.OpenRecordset("SELECT Name, Count FROM Units ORDER BY Name");
    std::vector<std::pair<CString, long long>> got;
    for (; !check->IsEOF(); check->MoveNext())
        got.emplace_back(check->GetValue(0).AsText(), check->GetValue(1).AsInt());
    std::vector<std::pair<CString, long long>> want{{"U2", 20}, {"U3", 3}, {"U4", 40}};
    EXPECT_EQ(want, got);

    // Jet's row limit reads as SQLite's; TOP as a name is left alone.
    EXPECT_EQ(1, db.OpenRecordset("SELECT TOP 1 Name FROM Units ORDER BY Name DESC")->GetRecordCount());
    EXPECT_EQ(CDbValue("U4"), db.QueryValue("select distinct top 2 Name from Units order by Name desc;"));
    EXPECT_EQ(2, db.OpenRecordset("SELECT DISTINCT TOP 2 Name FROM Units")->GetRecordCount());
    EXPECT_EQ(CDbValue(5), db.QueryValue("SELECT TOP FROM (SELECT 5 AS TOP)"));

    // A query's rows cannot be changed; a missing field is a clear error.
    EXPECT_EQ(CDbException::errorNotUpdatable, ThrownCode([&] { check->AddNew(); }));
    EXPECT_EQ(CDbException::errorBadField, ThrownCode([&] { check->GetValue("Nope"); }));
    check->MoveLast();
    check->MoveNext();
    EXPECT_EQ(CDbException::errorNoCurrentRecord, ThrownCode([&] { check->GetValue(0); }));
}

TEST(DbConnection, TransactionRollbackKeepsOldRows)
{
    testsupport::TempFolder dir;
    CDbConnection db;
    db.OpenFile(CString(dir.File("t.db").c_str()), false, true);
    db.CreateTable(UnitTable());
    db.Execute("INSERT INTO Units (Name) VALUES (?)", {CDbValue("kept")});
    db.BeginTrans();
    db.Execute("INSERT INTO Units (Name) VALUES (?)", {CDbValue("dropped")});
    db.Execute("DELETE FROM Units WHERE Name = ?", {CDbValue("kept")});
    db.Rollback();
    EXPECT_EQ(CDbValue("kept"), db.QueryValue("SELECT Name FROM Units"));
    EXPECT_EQ(1, db.QueryValue("SELECT COUNT(*) FROM Units").AsInt());
    db.BeginTrans();
    db.Execute("INSERT INTO Units (Name) VALUES (?)", {CDbValue("committed")});
    db.CommitTrans();
    EXPECT_EQ(2, db.QueryValue("SELECT COUNT(*) FROM Units").AsInt());
}

// A prepared query run again gives the rows of its new values and of rows
// added since; between runs it holds no read that would keep another
// connection of the same file from writing, even after a run cut short.
TEST(DbConnection, PreparedQueryRunsAgainWithOtherValues)
{
    UnitsFile units;
    CDbConnection& db = units.db;
    const CString& path = units.path;
    const CString sql = "SELECT Name FROM Units WHERE Count = ? ORDER BY Name";
    auto statement = db.Prepare(sql);
    auto names = [&](long long count, long maxRows = 0)
    {
        auto rs = db.OpenRecordset(*statement, sql, {CDbValue(count)}, maxRows);
        CString all;
        for (; !rs->IsEOF(); rs->MoveNext())
            all += rs->GetValue(0).AsText() + " ";
        return all;
    };
    EXPECT_EQ(CString("a1 a2 "), names(1));
    EXPECT_EQ(CString("a1 "), names(1, 1));

    CDbConnection other;
    other.OpenFile(path);
    EXPECT_EQ(0, ThrownCode([&] { other.Execute("INSERT INTO Units (Name, Count) VALUES ('b2', 2)"); }));
    other.Close();
    EXPECT_EQ(CString("b1 b2 "), names(2));
}

// A prepared insert run again binds only the markers whose value changed: a
// null or number like the one the marker holds is kept. Each run stores its
// own values whatever the marker held before (a number of the other kind
// with the same bits, -0.0 after 0.0, a null or a text after a number).
TEST(DbConnection, PreparedInsertRunAgainStoresEachRunsValues)
{
    testsupport::TempFolder dir;
    CDbConnection db;
    db.OpenFile(CString(dir.File("t.db").c_str()), false, true);
    db.Execute("CREATE TABLE T (Run INTEGER, V)");
    const double one = 1.0;
    long long oneBits = 0;
    std::memcpy(&oneBits, &one, sizeof one);
    const std::vector<CDbValue> values = {CDbValue(7),       CDbValue(7),    CDbValue(),        CDbValue(),
                                          CDbValue(7),       CDbValue(true), CDbValue(oneBits), CDbValue(1.0),
                                          CDbValue(0.0),     CDbValue(-0.0), CDbValue("seven"), CDbValue(7),
                                          CDbValue("seven"), CDbValue(),     CDbValue(2.5),     CDbValue(2.5)};
    {
        // Two rows a run, the value in both: each marker sees the sequence.
        auto insert = db.Prepare("INSERT INTO T (Run, V) VALUES (?, ?), (?, ?)");
        for (std::size_t run = 0; run < values.size(); ++run)
            insert->Execute({CDbValue(static_cast<long long>(run)), values[run], CDbValue(static_cast<long long>(run)),
                             values[run]});
    }
    auto rs = db.OpenRecordset("SELECT Run, V, typeof(V) FROM T ORDER BY rowid");
    for (std::size_t run = 0; run < values.size(); ++run)
        for (int copy = 0; copy < 2; ++copy)
        {
            SCOPED_TRACE(testing::Message() << "run " << run);
            ASSERT_FALSE(rs->IsEOF());
            EXPECT_EQ(static_cast<long long>(run), rs->GetValue(0).AsInt());
            const CDbValue& want = values[run];
            const CDbValue got = rs->GetValue(1);
            switch (want.GetKind())
            {
            case CDbValue::kindNull: EXPECT_TRUE(got.IsNull()); break;
            case CDbValue::kindDouble:
            {
                EXPECT_EQ(CString("real"), rs->GetValue(2).AsText());
                const double d = got.AsDouble();
                EXPECT_EQ(want.AsDouble(), d);
                EXPECT_EQ(std::signbit(want.AsDouble()), std::signbit(d));
                break;
            }
            case CDbValue::kindText: EXPECT_EQ(want.AsText(), got.AsText()); break;
            default:
                EXPECT_EQ(CString("integer"), rs->GetValue(2).AsText());
                EXPECT_EQ(want.AsInt(), got.AsInt());
                break;
            }
            rs->MoveNext();
        }
    EXPECT_TRUE(rs->IsEOF());
}

// A connection keeps the statements it prepared for the next preparation of
// the same text. What comes back is as new: no rows or values of its last
// use, the table's current columns, no hold on the file; and a refused text
// is refused every time.
TEST(DbConnection, StatementsPreparedAgainActAsNew)
{
    UnitsFile units;
    CDbConnection& db = units.db;
    const CString& path = units.path;
    const CString sql = "SELECT * FROM Units WHERE Count = ? ORDER BY Name";
    {
        // Ended after its first row: the rest of the rows are dropped.
        auto statement = db.Prepare(sql);
        statement->Execute({CDbValue(1)});
        std::vector<CDbValue> row;
        ASSERT_TRUE(statement->Fetch(row));
    }
    CDbConnection other;
    other.OpenFile(path);
    other.Execute("PRAGMA busy_timeout = 0");
    EXPECT_EQ(0, ThrownCode([&] { other.Execute("ALTER TABLE Units ADD COLUMN Added INTEGER DEFAULT 7"); }));
    other.Close();
    {
        auto rs = db.OpenRecordset(sql, {CDbValue(2)});
        ASSERT_FALSE(rs->IsEOF());
        EXPECT_EQ(rs->GetValue(0).AsText(), CString("b1"));
        EXPECT_EQ(rs->GetValue("Added").AsInt(), 7);
        rs->MoveNext();
        EXPECT_TRUE(rs->IsEOF());
    }

    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(CDbException::errorBadArgument, ThrownCode([&] { db.Execute("SELECT 1; DELETE FROM Units"); }));
    EXPECT_EQ(db.QueryValue("SELECT count(*) FROM Units").AsInt(), 3);

    // A statement still in use when its connection closes ends after it.
    auto statement = db.Prepare("SELECT Name FROM Units ORDER BY Name");
    db.Close();
    statement.reset();
}

TEST(DbConnection, HostileValuesAndNamesStayData)
{
    testsupport::TempFolder dir;
    CDbConnection db;
    db.OpenFile(CString(dir.File("i.db").c_str()), false, true);
    // A table and column whose names hold quotes, brackets and semicolons.
    CDbTableDefInfo t;
    t.m_strName = "Odd \"Name\"; [x]";
    CDbColumnInfo c;
    c.m_strName = "Key'; DROP TABLE x;--";
    c.m_nSqlType = DbSqlType::VarChar;
    c.m_lSize = 80;
    t.m_columns = {c};
    db.CreateTable(t);
    const CString q = db.GetDialect().QuoteIdentifier(t.m_strName);
    const CString k = db.GetDialect().QuoteIdentifier(c.m_strName);
    const CString hostile[] = {"x'); DROP TABLE Units; --", "a\" OR \"1\"=\"1", "[b]; DELETE FROM x", "' OR 1=1 --"};
    for (const auto& v : hostile)
        EXPECT_EQ(1, db.Execute("INSERT INTO " + q + " (" + k + ") VALUES (?)", {CDbValue(v)}));
    for (const auto& v : hostile)
        EXPECT_EQ(1, db.QueryValue("SELECT COUNT(*) FROM " + q + " WHERE " + k + " = ?", {CDbValue(v)}).AsInt());
    EXPECT_EQ(0,
              db.QueryValue("SELECT COUNT(*) FROM " + q + " WHERE " + k + " = ?", {CDbValue("' OR '1'='1")}).AsInt());
    auto tables = db.ListTables();
    ASSERT_EQ(1u, tables.size());
    EXPECT_EQ(t.m_strName, tables[0].m_strName);
    EXPECT_EQ(c.m_strName, db.ListColumns(t.m_strName)[0].m_strName);
    // A second statement after ";" is refused, not run.
    EXPECT_EQ(CDbException::errorBadArgument, ThrownCode([&] { db.Execute("SELECT 1; DROP TABLE " + q); }));
    EXPECT_TRUE(db.TableExists(t.m_strName));
    // The number of values must match the markers.
    EXPECT_EQ(CDbException::errorBadArgument, ThrownCode([&] { db.Execute("SELECT ?", {}); }));
}

TEST(DbConnection, CatalogueTablesColumnsAndIndexes)
{
    testsupport::TempFolder dir;
    CDbConnection db;
    db.OpenFile(CString(dir.File("c.db").c_str()), false, true);
    CDbTableDefInfo t = UnitTable();
    t.m_columns[0].m_bNullable = false;
    t.m_primaryKey = {"Name"};
    db.CreateTable(t);
    CDbIndexInfo idx;
    idx.m_strName = "Units";
    idx.m_fields = {"Count", "Started"};
    idx.m_descending = {false, true};
    db.CreateIndex("Units", idx);
    CDbColumnInfo added;
    added.m_strName = "Extra";
    added.m_nSqlType = DbSqlType::SmallInt;
    db.AddColumn("Units", added);
    db.CreateView("BigUnits", "SELECT Name FROM Units WHERE Capacity > 100");

    auto tables = db.ListTables();
    ASSERT_EQ(2u, tables.size());
    EXPECT_EQ(CString("TABLE"), tables[0].m_strType);
    EXPECT_EQ(CString("VIEW"), tables[1].m_strType);
    EXPECT_TRUE(db.TableExists("units"));
    EXPECT_FALSE(db.TableExists("Missing"));
    auto cols = db.ListColumns("Units");
    ASSERT_EQ(7u, cols.size());
    EXPECT_FALSE(cols[0].m_bNullable);
    EXPECT_EQ(DbSqlType::SmallInt, cols[6].m_nSqlType);
    auto indexes = db.ListIndexes("Units");
    ASSERT_EQ(2u, indexes.size());
    EXPECT_TRUE(indexes[0].m_bPrimary);
    EXPECT_EQ(std::vector<CString>{"Name"}, indexes[0].m_fields);
    EXPECT_EQ(CString("Units index"), indexes[1].m_strName); // named after the table
    EXPECT_EQ((std::vector<CString>{"Count", "Started"}), indexes[1].m_fields);
    EXPECT_EQ((std::vector<bool>{false, true}), indexes[1].m_descending);
    db.DropView("BigUnits");
    db.DropTable("Units");
    db.DropTable("Units", true); // already gone: nothing to do
    EXPECT_TRUE(db.ListTables().empty());
    EXPECT_NE(0, ThrownCode([&] { db.ListColumns("Units"); }));
}

TEST(DbConnection, OpenFailuresAreClear)
{
    testsupport::TempFolder dir;
    CDbConnection db;
    CString text;
    EXPECT_EQ(CDbException::errorGeneric,
              ThrownCode([&] { db.OpenFile(CString(dir.File("none.db").c_str())); }, &text));
    EXPECT_GE(text.Find("does not exist"), 0);
    {
        FILE* f = std::fopen(dir.File("junk.db").c_str(), "wb");
        std::fputs("this is not a database file at all", f);
        std::fclose(f);
    }
    EXPECT_NE(0, ThrownCode([&] { db.OpenFile(CString(dir.File("junk.db").c_str())); }));
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(CDbException::errorNotOpen, ThrownCode([&] { db.Execute("SELECT 1"); }));

    // A file opened read-only refuses changes with its own code.
    {
        CDbConnection w;
        w.OpenFile(CString(dir.File("ro.db").c_str()), false, true);
        w.CreateTable(UnitTable());
    }
    db.OpenFile(CString(dir.File("ro.db").c_str()), true);
    EXPECT_TRUE(db.IsReadOnly());
    EXPECT_EQ(CDbException::errorReadOnly, ThrownCode([&] { db.Execute("DELETE FROM Units"); }));
    EXPECT_EQ(CDbException::errorReadOnly, ThrownCode([&] { db.OpenTable("Units", true); }));
}

// Rows added through recordsets are grouped into transactions for speed;
// another connection on the same file still sees every row at once, and
// closing the writing connection keeps them.
TEST(DbConnection, GroupedWritesAreVisibleAndKept)
{
    testsupport::TempFolder dir;
    CString path(dir.File("grouped.db").c_str());
    CDbConnection writer;
    writer.OpenFile(path, false, true);
    writer.CreateTable(UnitTable());
    auto rs = writer.OpenTable("Units", true);
    for (int i = 0; i < 2500; ++i)
    {
        rs->AddNew();
        rs->SetValue("Count", CDbValue(i));
        rs->Update();
    }
    CDbConnection reader;
    reader.OpenFile(path, true);
    EXPECT_EQ(2500, reader.QueryValue("SELECT COUNT(*) FROM Units").AsInt());
    rs->AddNew();
    rs->SetValue("Count", CDbValue(-1));
    rs->Update();
    EXPECT_EQ(2501, reader.QueryValue("SELECT COUNT(*) FROM Units").AsInt());
    // An explicit transaction keeps its own meaning after grouped rows.
    rs->AddNew();
    rs->Update();
    writer.BeginTrans();
    writer.Execute("DELETE FROM Units");
    writer.Rollback();
    writer.Close();
    // The recordset outlives its connection without harm.
    CString text;
    EXPECT_EQ(CDbException::errorNotOpen, ThrownCode([&] { rs->AddNew(); }, &text));
    rs.reset();
    EXPECT_EQ(2502, reader.QueryValue("SELECT COUNT(*) FROM Units").AsInt());
}

// The transaction statements and the reads of the file's versions are kept
// by the connection and run again: each run answers the file as it is then
// and begins, commits or rolls back anew, as a statement prepared for it
// would. The wait for another connection's lock is the one last set.
TEST(DbConnection, KeptTransactionAndVersionStatementsActAtEveryRun)
{
    UnitsFile units;
    CDbConnection& db = units.db;
    CDbConnection other;
    other.OpenFile(units.path);
    const auto count = [&] { return other.QueryValue("SELECT count(*) FROM Units").AsInt(); };
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        const long long data = db.QueryValue("PRAGMA data_version").AsInt();
        EXPECT_EQ(db.QueryValue("PRAGMA data_version").AsInt(), data);
        other.Execute("INSERT INTO Units (Name) VALUES ('other')");
        EXPECT_NE(db.QueryValue("PRAGMA data_version").AsInt(), data);
        const long long schema = db.QueryValue("PRAGMA schema_version").AsInt();
        other.Execute(("CREATE TABLE Added" + std::to_string(round) + " (A INTEGER)").c_str());
        EXPECT_GT(db.QueryValue("PRAGMA schema_version").AsInt(), schema);

        const long long before = count();
        db.Execute("BEGIN IMMEDIATE");
        db.Execute("INSERT INTO Units (Name) VALUES ('kept')");
        db.Execute("COMMIT");
        EXPECT_EQ(count(), before + 1);
        db.Execute("BEGIN");
        db.Execute("INSERT INTO Units (Name) VALUES ('dropped')");
        db.Execute("ROLLBACK");
        EXPECT_EQ(count(), before + 1);
    }

    // Held by the other connection: refused at once (the connection's own
    // wait is five seconds); the hold ended, taken.
    other.Execute("BEGIN IMMEDIATE");
    db.SetLockWait(0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NE(0, ThrownCode([&] { db.Execute("BEGIN IMMEDIATE"); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    other.Execute("COMMIT");
    db.SetLockWait(60000);
    EXPECT_EQ(0, ThrownCode([&] { db.Execute("BEGIN IMMEDIATE"); }));
    db.Execute("COMMIT");
}

// A FIFO or a folder in place of a database file is refused by name without
// being opened (opening a FIFO would wait for a writer).
TEST(DbConnection, WhatIsNotARegularFileIsRefused)
{
    testsupport::TempFolder dir("db-not-a-file");
    const std::string fifo = dir.File("Results.Mdb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.File("Model.db");
    std::filesystem::create_directory(folder);
    for (const std::string& path : {fifo, folder})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(CDbConnection::DetectFileKind(CString(path.c_str())), CDbConnection::fileOther);
        CString text;
        CDbConnection db;
        EXPECT_NE(ThrownCode([&] { db.OpenFile(CString(path.c_str()), true, false); }, &text), 0);
        EXPECT_GE(text.Find(path.c_str()), 0) << text.GetString();
        EXPECT_GE(text.Find("not a regular file"), 0) << text.GetString();
    }
}

namespace
{
// Counts SQLite's looks for a database's journal and write-ahead log while it
// lives: the default file system of SQLite is wrapped by one that counts.
class CJournalLookCounter
{
public:
    CJournalLookCounter()
    {
        s_real = sqlite3_vfs_find(nullptr);
        m_counting = *s_real;
        m_counting.zName = "counting-journal-looks";
        m_counting.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out)
        {
            const std::string_view text(name ? name : "");
            for (std::string_view tail : {"-journal", "-wal"})
                if (text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail)
                    ++s_looks;
            return s_real->xAccess(s_real, name, flags, out);
        };
        s_looks = 0;
        sqlite3_vfs_register(&m_counting, 1);
    }
    ~CJournalLookCounter()
    {
        sqlite3_vfs_register(s_real, 1);
        sqlite3_vfs_unregister(&m_counting);
    }
    CJournalLookCounter(const CJournalLookCounter&) = delete;
    CJournalLookCounter& operator=(const CJournalLookCounter&) = delete;
    static int Looks() { return s_looks; }

private:
    sqlite3_vfs m_counting{};
    static inline sqlite3_vfs* s_real = nullptr;
    static inline int s_looks = 0;
};
} // namespace

// Opening a file reads its schema and catalogue in one read transaction: one
// look for the journal and one for the write-ahead log, not one of each per
// read; a file that is not a database is still refused as it opens.
TEST(DbConnection, OpeningReadsTheCatalogueInOneTransaction)
{
    UnitsFile file;
    file.db.Close();
    {
        CJournalLookCounter counter;
        CDbConnection db;
        db.OpenFile(file.path, true, false);
        EXPECT_EQ(CJournalLookCounter::Looks(), 2);
        EXPECT_TRUE(db.TableExists("Units"));
    }
    const std::string other = file.dir.File("other.db");
    {
        std::ofstream out(other, std::ios::binary);
        out << std::string(4096, 'x');
    }
    CDbConnection db;
    EXPECT_NE(ThrownCode([&] { db.OpenFile(CString(other.c_str()), true, false); }), 0);
}
