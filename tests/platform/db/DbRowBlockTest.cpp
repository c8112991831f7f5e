#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/afx/OleDateTime.h"
#include "platform/db/DbBackend.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbRowBlock.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

namespace
{
CDbColumnInfo Column(const char* name, short type)
{
    CDbColumnInfo c;
    c.m_strName = name;
    c.m_nSqlType = type;
    return c;
}

// A table with a cell of every kind, texts repeated (short and long), nulls
// and byte strings that spell a text of the table.
void WriteTable(CDbConnection& db, int rows = 40)
{
    CDbTableDefInfo t;
    t.m_strName = "Cells";
    t.m_columns = {Column("Grp", DbSqlType::Integer),        Column("Name", DbSqlType::VarChar),
                   Column("Amount", DbSqlType::Double),      Column("Count", DbSqlType::Integer),
                   Column("Started", DbSqlType::Timestamp),  Column("Active", DbSqlType::Bit),
                   Column("Bytes", DbSqlType::LongVarBinary)};
    db.CreateTable(t);
    const CString longText("a material name longer than any short string buffer");
    const double started = static_cast<double>(COleDateTime(2026, 12, 29, 23, 30, 5));
    auto rs = db.OpenTable("Cells", true);
    for (int i = 0; i < rows; ++i)
    {
        rs->AddNew();
        rs->SetValue("Grp", CDbValue(i % 2));
        // Texts repeated, texts of their own row, and texts longer than a
        // block's first room for texts.
        CString name = i % 3 == 0 ? longText : CString(i % 3 == 1 ? "CRD" : "Br\xFBl\xE9");
        if (i % 6 == 0)
            name += CString(std::to_string(i).c_str());
        if (i % 11 == 5)
            name = CString(std::string(1000 + 10 * static_cast<size_t>(i), 'x'));
        if (i % 7 != 3)
            rs->SetValue("Name", CDbValue(name));
        rs->SetValue("Amount", CDbValue(i * 0.1 - 1.5));
        rs->SetValue("Count", CDbValue(static_cast<long long>(i) * 1000000007LL - 3));
        rs->SetValue("Started", CDbValue::FromDate(started + i));
        rs->SetValue("Active", CDbValue(i % 2 == 0));
        if (i % 5 == 0)
            rs->SetValue("Bytes", CDbValue::FromBinary({'C', 'R', 'D'}));
        rs->Update();
    }
}
} // namespace

// The packed rows answer what a snapshot of the same statement holds, cell for
// cell and kind for kind, each time the statement runs with other values; a
// block of more cells than one chunk holds them across its chunks.
TEST(DbRowBlock, HoldsWhatTheSnapshotHolds)
{
    for (const int rows : {40, 1500})
    {
        SCOPED_TRACE(rows);
        testsupport::TempFolder dir;
        CDbConnection db;
        db.OpenFile(CString(dir.File("cells.db").c_str()), false, true);
        WriteTable(db, rows);
        const CString sql = "SELECT * FROM Cells WHERE Grp = ? ORDER BY Count";
        auto statement = db.Prepare(sql);
        for (const int group : {0, 1, 7})
        {
            SCOPED_TRACE(group);
            auto snapshot = db.OpenRecordset(*statement, sql, {CDbValue(group)});
            CDbRowBlock block;
            block.Read(db, *statement, {CDbValue(group)});
            ASSERT_EQ(snapshot->GetRecordCount(), block.GetRecordCount());
            EXPECT_EQ(group == 7 ? 0 : rows / 2, block.GetRecordCount());
            ASSERT_EQ(7, block.GetFieldCount());
            std::vector<CDbValue> scratch(7);
            for (long r = 0; r < block.GetRecordCount(); ++r)
            {
                for (int f = 0; f < 7; ++f)
                {
                    const CDbValue& packed = block.GetValueAt(r, f, scratch[static_cast<size_t>(f)]);
                    const CDbValue& held = snapshot->GetValueAt(r, f);
                    EXPECT_EQ(held.GetKind(), packed.GetKind()) << r << "," << f;
                    EXPECT_TRUE(held == packed) << r << "," << f << ": " << held.AsText() << " / " << packed.AsText();
                    // The cell read in place holds the same.
                    const CDbRowBlock::CCell cell = block.CellAt(r, f);
                    EXPECT_EQ(held.GetKind(), cell.kind) << r << "," << f;
                    switch (cell.kind)
                    {
                    case CDbValue::kindBool:
                    case CDbValue::kindInt: EXPECT_EQ(held.AsInt(), cell.integer) << r << "," << f; break;
                    case CDbValue::kindDouble:
                    case CDbValue::kindDate: EXPECT_EQ(held.AsDouble(), cell.number) << r << "," << f; break;
                    case CDbValue::kindText:
                        EXPECT_EQ(std::string(held.TextRef().GetString(), held.TextRef().GetLength()),
                                  std::string(cell.text))
                            << r << "," << f;
                        break;
                    default: EXPECT_TRUE(cell.text.empty()); break;
                    }
                }
            }
        }
        CDbRowBlock block;
        block.Read(db, *statement, {CDbValue(0)});
        EXPECT_EQ(4, block.GetFieldIndex("started"));
        EXPECT_EQ(-1, block.GetFieldIndex("Missing"));
        // A byte string and the text of the same bytes stay values of their own kinds.
        EXPECT_EQ(CDbValue::kindBinary, block.ValueAt(0, 6).GetKind());
    }
}

// A row that fails part way through is thrown, and the statement runs again.
TEST(DbRowBlock, FailureThrowsAndStatementRunsAgain)
{
    testsupport::TempFolder dir;
    CDbConnection db;
    db.OpenFile(CString(dir.File("cells.db").c_str()), false, true);
    WriteTable(db);
    // abs() of the smallest integer overflows: only the rows that reach it fail.
    const CString sql = "SELECT Grp, CASE WHEN Count > ? THEN abs(-9223372036854775807 - Grp - 1) END FROM Cells";
    auto statement = db.Prepare(sql);
    CDbRowBlock block;
    bool thrown = false;
    try
    {
        block.Read(db, *statement, {CDbValue(0)});
    }
    catch (CDbException* e)
    {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    block.Read(db, *statement, {CDbValue(1LL << 62)});
    EXPECT_EQ(40, block.GetRecordCount());
    EXPECT_TRUE(block.ValueAt(0, 1).IsNull());
}

// Through an ODBC source, whose statement forgets its columns once reset, the
// block still knows its fields by name.
TEST(DbRowBlock, KnowsItsFieldsThroughOdbc)
{
    ASSERT_TRUE(testsupport::HasOdbcDriver("SQLite3", "libsqliteodbc"));
    testsupport::TempFolder dir;
    const CString file(dir.File("cells.db").c_str());
    {
        CDbConnection db;
        db.OpenFile(file, false, true);
        WriteTable(db);
    }
    CDbConnection odbc;
    odbc.OpenOdbc(BuildConnectString({{"DRIVER", "SQLite3"}, {"Database", file}}));
    auto statement = odbc.Prepare("SELECT Name, Amount FROM Cells WHERE Grp = ? ORDER BY Count");
    CDbRowBlock block;
    block.Read(odbc, *statement, {CDbValue(1)});
    ASSERT_EQ(20, block.GetRecordCount());
    ASSERT_EQ(1, block.GetFieldIndex("Amount"));
    EXPECT_EQ(CString("CRD"), block.ValueAt(0, block.GetFieldIndex("Name")).AsText());
    EXPECT_DOUBLE_EQ(-1.4, block.ValueAt(0, 1).AsDouble());
}

// Rows ordered in the block are in the order SQLite's ORDER BY gives, when
// the keys tell that order alone (whole numbers, ASCII texts, no two rows
// alike); otherwise the block says no and keeps its rows as read.
TEST(DbRowBlock, OrdersItsRowsOnlyWhenTheKeysTellTheOrder)
{
    testsupport::TempFolder dir;
    CDbConnection db;
    db.OpenFile(CString(dir.File("keys.db").c_str()), false, true);
    db.Execute("CREATE TABLE K (P INTEGER, N TEXT, D DOUBLE, Q INTEGER)");
    db.Execute("INSERT INTO K VALUES (2, 'b', 1.5, 1), (10, 'a', 0.5, 1), (1, 'z', 2.5, 2), (2, 'B', 3.5, 2), "
               "(1, 'a b', 4.5, 3), (-3, 'Z', 5.5, 3)");
    const auto rows = [&](const CDbRowBlock& block)
    {
        std::vector<std::string> out;
        for (long r = 0; r < block.GetRecordCount(); ++r)
        {
            std::string row;
            for (int f = 0; f < block.GetFieldCount(); ++f)
                row += std::string(block.ValueAt(r, f).IsNull() ? "-" : block.ValueAt(r, f).AsText().GetString()) + "|";
            out.push_back(row);
        }
        return out;
    };
    const struct
    {
        const char* table;
        std::vector<const char*> keys;
        bool ordered;
    } cases[] = {
        {"K", {"P", "N"}, true},
        {"K", {"N"}, true},
        {"K", {"Q", "P"}, true},
        {"K", {"P"}, false}, // two rows of each of 1 and 2
        {"K", {"Q"}, false}, // all alike in pairs
        {"K", {"D"}, false}, // not whole numbers
        {"K", {"P", "Missing"}, false},
        // Rows read in their order already: kept when no two are alike.
        {"(SELECT * FROM K ORDER BY P, N)", {"P", "N"}, true},
        {"(SELECT * FROM K ORDER BY P)", {"P"}, false},
        // Whole numbers of either sign, the largest and the smallest among them.
        {"(SELECT CASE P WHEN 10 THEN 9223372036854775807 WHEN 2 THEN -9223372036854775807 - 1 ELSE P END AS P, "
         "N FROM K)",
         {"P", "N"},
         true},
        // Rows of several chunks, moved in cycles of the order.
        {"(WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 3000) "
         "SELECT (k * 7919) % 3001 AS P, 'r' || k AS N, k * 0.5 AS D, k % 7 AS Q FROM n)",
         {"P"},
         true},
        {"(SELECT P, CASE WHEN P = 10 THEN NULL ELSE N END AS N FROM K)", {"N"}, false},
        {"(SELECT P, CASE WHEN P = 10 THEN 'caf\xC3\xA9' ELSE N END AS N FROM K)", {"N"}, false},
        {"(SELECT CASE WHEN P = 10 THEN '10' ELSE P END AS P, N FROM K)", {"P", "N"}, false}, // a text among numbers
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.table + std::string(" by ") + c.keys.front());
        CString keys;
        for (const char* key : c.keys)
            keys += (keys.IsEmpty() ? "" : ", ") + CString(key);
        CDbRowBlock unordered, block, sorted;
        auto plain = db.Prepare("SELECT * FROM " + CString(c.table));
        unordered.Read(db, *plain, {});
        block.Read(db, *plain, {});
        std::vector<int> fields;
        for (const char* key : c.keys)
            fields.push_back(block.GetFieldIndex(key));
        EXPECT_EQ(block.OrderBy(fields), c.ordered);
        if (c.ordered)
        {
            auto ordered = db.Prepare("SELECT * FROM " + CString(c.table) + " ORDER BY " + keys);
            sorted.Read(db, *ordered, {});
            EXPECT_EQ(rows(block), rows(sorted));
        }
        else
            EXPECT_EQ(rows(block), rows(unordered));
    }
}

// Rows a file was given, kept as an SQLite read of them gives them: each
// value as the column's declared type stores it and the read hands it back
// (a whole number given to a figure column reads as a figure), kind for kind
// and bit for bit, in the read's order of columns. A value the file may
// store otherwise than given is refused, the block left as it was.
TEST(DbRowBlock, KeepsStoredRowsAsTheFileReadsThemBack)
{
    testsupport::TempFolder dir;
    CDbConnection db;
    db.OpenFile(CString(dir.File("stored.db").c_str()), false, true);
    db.Execute("CREATE TABLE S (Id INTEGER, Name VARCHAR(20), Figure DOUBLE, Flag SMALLINT, Note TEXT, "
               "Started DATETIME)");
    const std::vector<std::vector<CDbValue>> given = {
        {CDbValue(1), CDbValue("CRD"), CDbValue(2.5), CDbValue(0), CDbValue(), CDbValue()},
        {CDbValue(2), CDbValue("a b"), CDbValue(7), CDbValue(1), CDbValue("note"), CDbValue()},
        {CDbValue(3), CDbValue(), CDbValue(), CDbValue(), CDbValue("12"), CDbValue()},
        {CDbValue(-4000000000LL), CDbValue(""), CDbValue(1e300), CDbValue(-1), CDbValue("x"), CDbValue()}};
    // The rows in two batches, as a writer inserts them.
    std::vector<std::vector<CDbValue>> values(2);
    for (size_t r = 0; r < given.size(); ++r)
    {
        db.Execute("INSERT INTO S VALUES (?, ?, ?, ?, ?, ?)", given[r]);
        values[r < 3 ? 0 : 1].insert(values[r < 3 ? 0 : 1].end(), given[r].begin(), given[r].end());
    }
    // The read names the columns in another order and leaves one out.
    auto statement = db.Prepare("SELECT Flag, Figure, Id, Note, Name FROM S");
    CDbRowBlock read;
    read.Read(db, *statement, {});
    const std::vector<size_t> from = {3, 2, 0, 4, 1};
    CDbRowBlock kept;
    ASSERT_TRUE(kept.ReadStoredRows(statement->GetColumns(), from, 6, values));
    ASSERT_EQ(read.GetRecordCount(), kept.GetRecordCount());
    ASSERT_EQ(read.GetFieldCount(), kept.GetFieldCount());
    for (long r = 0; r < read.GetRecordCount(); ++r)
        for (int f = 0; f < read.GetFieldCount(); ++f)
        {
            const CDbRowBlock::CCell a = read.CellAt(r, f), b = kept.CellAt(r, f);
            EXPECT_EQ(a.kind, b.kind) << r << "," << f;
            EXPECT_EQ(a.integer, b.integer) << r << "," << f;
            EXPECT_EQ(std::memcmp(&a.number, &b.number, sizeof a.number), 0) << r << "," << f;
            EXPECT_EQ(a.text, b.text) << r << "," << f;
        }
    EXPECT_EQ(kept.GetFieldIndex("note"), 3);
    EXPECT_EQ(kept.CellAt(1, 1).kind, CDbValue::kindDouble); // 7 given to a DOUBLE column

    // Values the file would store or read back otherwise.
    const struct
    {
        const char* what;
        size_t column; // its place in a row
        CDbValue value;
    } refused[] = {
        {"-0 as a figure", 2, CDbValue(-0.0)},
        {"a NaN", 2, CDbValue(std::nan(""))},
        {"a text in a figure column", 2, CDbValue("2.5")},
        {"a figure in a whole-number column", 0, CDbValue(2.0)},
        {"a text in a whole-number column", 3, CDbValue("1")},
        {"a number in a text column", 1, CDbValue(5)},
        {"a text beyond ASCII", 1, CDbValue("Br\xFBl\xE9")},
        {"a date", 4, CDbValue::FromDate(45000.5)},
    };
    for (const auto& r : refused)
    {
        std::vector<std::vector<CDbValue>> changed = values;
        changed[0][6 + r.column] = r.value;
        CDbValue::Kind before = kept.CellAt(1, 0).kind;
        EXPECT_FALSE(kept.ReadStoredRows(statement->GetColumns(), from, 6, changed)) << r.what;
        EXPECT_EQ(kept.GetRecordCount(), 4) << r.what; // as it was
        EXPECT_EQ(kept.CellAt(1, 0).kind, before) << r.what;
    }
    // A date column is read back through a value, even where it is null.
    auto withDate = db.Prepare("SELECT Id, Started FROM S");
    CDbRowBlock dates;
    dates.Read(db, *withDate, {});
    EXPECT_FALSE(dates.ReadStoredRows(withDate->GetColumns(), {0, 5}, 6, values));
    // A column whose declared type is not known, and rows that do not fit.
    auto expression = db.Prepare("SELECT Id + 1 AS Next FROM S");
    CDbRowBlock unused;
    unused.Read(db, *expression, {});
    EXPECT_FALSE(kept.ReadStoredRows(expression->GetColumns(), {0}, 6, values));
    std::vector<std::vector<CDbValue>> cut = values;
    cut[1].pop_back();
    EXPECT_FALSE(kept.ReadStoredRows(statement->GetColumns(), from, 6, cut));
}
