#include "tables/MfcOdbcTbl.h"

#include "DbTestFile.h"
#include "platform/db/Database.h"
#include "platform/db/DbRecordset.h"
#include "tables/IoTable.h"
#include "tables/TableReaderFactory.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>

namespace
{

struct Read
{
    int status = -1;
    CIoRowArray rows;
    CColumnArray keyColumns, dataColumns;
    Read(CIoTableDescription& d, const char* keyFields, const char* keyValues, const char* extract)
    {
        int ro = 0, formulas = 0, flag = 0;
        status = ReadTableMfcOdbc(d, keyFields, keyValues, extract, keyColumns, dataColumns, rows, ro, formulas, flag);
    }
};

CIoTableDescription* FileTable(const CString& path, const CString& table)
{
    auto* d = new CIoTableDescription;
    d->sourceType = SourceDao;
    d->sourceText = path;
    d->tableName = table;
    return d;
}

const CString kAccessDir = CString(testsupport::TestDataFile("access/").string());

int CountExportRows(const CString& file, const char* table)
{
    std::string cmd = "mdb-export '" + file.str() + "' '" + table + "' 2>/dev/null | wc -l";
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    int n = 0;
    if (!p || std::fscanf(p.get(), "%d", &n) != 1)
        return -1;
    return n - 1;
}

} // namespace

TEST(MfcOdbcTbl, ReadsTypedRowsOfAnSqliteFile)
{
    CDbTestFile file;
    std::unique_ptr<CIoTableDescription> d(FileTable(file.Path(), "Crude Prices"));
    Read r(*d, "ROWNAMES", "P*", "PRICE,QTY,DAY,FLAG");
    ASSERT_EQ(0, r.status);
    ASSERT_EQ(2, r.rows.GetSize());
    ASSERT_EQ(4, r.dataColumns.GetSize());
    EXPECT_EQ(IOSQL_DOUBLE, r.dataColumns.At(0)->sqlType);
    EXPECT_EQ(IOSQL_INTEGER, r.dataColumns.At(1)->sqlType);
    EXPECT_EQ(IOSQL_TIMESTAMP, r.dataColumns.At(2)->sqlType);
    EXPECT_EQ(IOSQL_BIT, r.dataColumns.At(3)->sqlType);

    const CIoRow& p1 = *r.rows.At(0);
    EXPECT_STREQ("P1", p1.keyCells.At(0)->GetStr());
    EXPECT_DOUBLE_EQ(12.5, p1.dataCells.At(0)->GetDouble());
    EXPECT_EQ(3, p1.dataCells.At(1)->GetLong());
    CString day;
    p1.dataCells.At(2)->FormatValue(day);
    EXPECT_STREQ("2024-02-29 10:30:00", day);
    EXPECT_EQ(1, p1.dataCells.At(3)->GetShort()); // bit columns arrive as short cells

    const CIoRow& p2 = *r.rows.At(1); // NULLs give empty cells of the column's class
    EXPECT_TRUE(p2.dataCells.At(0)->IsNull());
    EXPECT_EQ(IOSQL_DOUBLE, p2.dataCells.At(0)->GetSqlType());
    EXPECT_TRUE(p2.dataCells.At(1)->IsNull());
    EXPECT_EQ(IOSQL_INTEGER, p2.dataCells.At(1)->GetSqlType());

    // The REAL column is not a column of the table.
    Read real(*d, "ROWNAMES", "*", "R");
    EXPECT_EQ(2, real.status);

    // A value with quotes, brackets and semicolons selects its own row.
    Read hostile(*d, "ROWNAMES", CDbTestFile::Hostile(), "PRICE");
    ASSERT_EQ(0, hostile.status);
    ASSERT_EQ(1, hostile.rows.GetSize());
    EXPECT_STREQ(CDbTestFile::Hostile(), hostile.rows.At(0)->keyCells.At(0)->GetStr());

    // No match: no rows, still read.
    Read none(*d, "ROWNAMES", "Z*", "PRICE");
    EXPECT_EQ(0, none.status);
    EXPECT_EQ(0, none.rows.GetSize());

    // A stored query by "Query::" and its name.
    std::unique_ptr<CIoTableDescription> q(FileTable(file.Path(), "Query::Cheap"));
    Read cheap(*q, "ROWNAMES", "*", "PRICE");
    ASSERT_EQ(0, cheap.status);
    EXPECT_EQ(1, cheap.rows.GetSize());
}

// A number no table can hold fails the read; the largest one a table can hold
// is read like any other.
TEST(MfcOdbcTbl, NumbersNoTableCanHoldAreRefused)
{
    for (double bad : CDbTestFile::kBadPrices)
    {
        SCOPED_TRACE(bad);
        CDbTestFile file;
        file.AddPrice("P9", bad);
        std::unique_ptr<CIoTableDescription> d(FileTable(file.Path(), "Crude Prices"));
        Read r(*d, "ROWNAMES", "*", "PRICE");
        EXPECT_NE(0, r.status);
    }
    CDbTestFile file;
    file.AddPrice("P9", CDbTestFile::kLargestPrice);
    std::unique_ptr<CIoTableDescription> d(FileTable(file.Path(), "Crude Prices"));
    Read r(*d, "ROWNAMES", "P9", "PRICE");
    ASSERT_EQ(0, r.status);
    ASSERT_EQ(1, r.rows.GetSize());
    EXPECT_DOUBLE_EQ(CDbTestFile::kLargestPrice, r.rows.At(0)->dataCells.At(0)->GetAsDouble());
}

TEST(MfcOdbcTbl, MissingSourcesFailToOpen)
{
    CDbTestFile file;
    const struct
    {
        CString path;
        const char* table;
        const char* dsn;
    } cases[] = {{file.Path(), "No Such Table", ""},
                 {file.Other("missing.mdb"), "Crude Prices", ""},
                 {CString(), "Crude Prices", "NoSuchQuorDsn"}};
    for (const auto& c : cases)
    {
        std::unique_ptr<CIoTableDescription> d(FileTable(c.path, c.table));
        d->dataSourceName = c.dsn;
        d->passwordText = "s3cret";
        Read r(*d, "ROWNAMES", "*", "PRICE");
        EXPECT_EQ(1, r.status) << c.table << c.dsn;
    }
}

TEST(MfcOdbcTbl, DeletesSelectedRowsThroughAHeldDatabase)
{
    CDbTestFile file;
    CDatabase db;
    db.OpenEx(BuildAccessDriverConnectString(file.Path()).Mid(5));
    std::unique_ptr<CIoTableDescription> d(FileTable(CString(), "Crude Prices"));
    d->mfcDatabase = &db;
    EXPECT_EQ(0, DeleteRowsMfcOdbc(*d, "ROWNAMES", CDbTestFile::Hostile()));
    EXPECT_EQ(25, DeleteRowsMfcOdbc(*d, "NOPE", "P1"));
    EXPECT_TRUE(db.IsOpen()); // a borrowed database stays open
    auto rs = db.GetConnection().OpenRecordset("SELECT ROWNAMES FROM \"Crude Prices\" ORDER BY ROWNAMES");
    EXPECT_EQ(2, rs->GetRecordCount());
}

// A column the driver describes as FLOAT (as the server store's driver does
// its double-precision columns) is read in double precision, not narrowed.
TEST(MfcOdbcTbl, FloatColumnsKeepDoublePrecision)
{
    CDbTestFile file;
    {
        CDbConnection db;
        db.OpenFile(file.Path(), false, false);
        db.Execute("CREATE TABLE Objectives (ROWNAMES VARCHAR(12), OBJ FLOAT)");
        db.Execute("INSERT INTO Objectives VALUES (?,?)", {CDbValue("C1"), CDbValue(816.37713907022)});
    }
    std::unique_ptr<CIoTableDescription> d(FileTable(file.Path(), "Objectives"));
    Read r(*d, "ROWNAMES", "*", "OBJ");
    ASSERT_EQ(0, r.status);
    ASSERT_EQ(1, r.rows.GetSize());
    EXPECT_EQ(IOSQL_DOUBLE, r.dataColumns.At(0)->sqlType);
    EXPECT_DOUBLE_EQ(816.37713907022, r.rows.At(0)->dataCells.At(0)->GetAsDouble());
}

TEST(MfcOdbcTbl, WritesThroughBoundStatements)
{
    CDbTestFile file;
    CIOOptions options;
    options.showErrors = 0;
    CMfcOdbcTbl t(nullptr, &options);
    std::unique_ptr<CIoTableDescription> d(FileTable(file.Path(), "Crude Prices"));
    ASSERT_TRUE(t.Open(*d));
    UINT id = 0;
    EXPECT_TRUE(t.UpdateRows("ROWNAMES", "P1", "PRICE", CIoDoubleCell(99.0, FALSE, FALSE), id));
    // A key field that names no column would widen the update to other rows.
    EXPECT_FALSE(t.UpdateRows("NOPE", "P1", "PRICE", CIoDoubleCell(1.0, FALSE, FALSE), id));
    EXPECT_EQ(5, t.AddColumn(CColumn("NOTE", IOSQL_CHAR, 0, 0, 1, 0))); // after the five supported columns
    ASSERT_TRUE(t.Close(TRUE));

    Read r(*d, "ROWNAMES", "P1", "PRICE,NOTE");
    ASSERT_EQ(0, r.status);
    ASSERT_EQ(1, r.rows.GetSize());
    EXPECT_DOUBLE_EQ(99.0, r.rows.At(0)->dataCells.At(0)->GetDouble());

    // A new table with its rows.
    CMfcOdbcTbl w(nullptr, &options);
    ASSERT_TRUE(w.Open(*d));
    w.SetTableName("New [Table]");
    CColumnArray keys, data;
    keys.AddCharColumn("ROWNAMES", 0);
    data.AddDoubleColumn("V");
    CIoRowArray rows;
    auto* row = new CIoRow;
    row->AppendKeyCell(new CIoStrCell(CDbTestFile::Hostile(), FALSE, FALSE));
    row->AppendDataCell(new CIoDoubleCell(2.5, FALSE, FALSE));
    rows.Add(row);
    ASSERT_TRUE(w.CreateTable(rows, keys, data, CString()));
    w.Close(TRUE);
    std::unique_ptr<CIoTableDescription> n(FileTable(file.Path(), "New [Table]"));
    Read back(*n, "ROWNAMES", "*", "V");
    ASSERT_EQ(0, back.status);
    ASSERT_EQ(1, back.rows.GetSize());
    EXPECT_STREQ(CDbTestFile::Hostile(), back.rows.At(0)->keyCells.At(0)->GetStr());
}

// A planner's Access input, read-only through mdbtools, as mdb-export sees it.
TEST(MfcOdbcTbl, ReadsAccessInputFiles)
{
    const CString accdb = kAccessDir + "ASampleDatabase.accdb";
    ASSERT_TRUE(testsupport::HasTestData(accdb.GetString()));
    ASSERT_TRUE(testsupport::HasProgram("mdb-export", "mdbtools"));
    ASSERT_TRUE(testsupport::HasOdbcDriver("MDBTools", "odbc-mdbtools"));
    ASSERT_GE(CountExportRows(accdb, "Asset Items"), 0) << "mdb-export cannot read " << accdb;
    std::unique_ptr<CIoTableDescription> d(FileTable(accdb, "Asset Items"));
    Read r(*d, "Asset No", "*", "Make,Warranty");
    ASSERT_EQ(0, r.status);
    EXPECT_EQ(CountExportRows(accdb, "Asset Items"), r.rows.GetSize());
    ASSERT_GT(r.rows.GetSize(), 0);
    EXPECT_STREQ("GEO Rocket", r.rows.At(0)->dataCells.At(0)->GetStr());
    EXPECT_EQ(12, r.rows.At(0)->dataCells.At(1)->GetAsLong());
    EXPECT_STREQ("30050", r.rows.At(0)->keyCells.At(0)->GetStr());

    // Writes are refused with a message, nothing changed.
    CIOOptions options;
    options.showErrors = 0;
    CMfcOdbcTbl t(nullptr, &options);
    ASSERT_TRUE(t.Open(*d));
    EXPECT_FALSE(t.DeleteRows("Asset No", "30050", "*"));
    t.Close(TRUE);
    EXPECT_EQ(CountExportRows(accdb, "Asset Items"), r.rows.GetSize());
}

TEST(MfcOdbcTbl, MergesSourceRowsIntoTheTable)
{
    CDbTestFile file;
    CIOOptions options;
    options.showErrors = 0;
    CMfcOdbcTbl t(nullptr, &options);
    std::unique_ptr<CIoTableDescription> d(FileTable(file.Path(), "Crude Prices"));
    ASSERT_TRUE(t.Open(*d));
    CIoRowArray source;
    for (const char* name : {"P1", "P9"})
    {
        auto* row = new CIoRow;
        row->AppendKeyCell(new CIoStrCell(name, FALSE, FALSE));
        row->AppendDataCell(new CIoDoubleCell(50.0, FALSE, FALSE));
        source.Add(row);
    }
    CStringArray selections, values;
    selections.Add("*");
    values.Add("*");
    CColumnArray extract;
    extract.AddDoubleColumn("PRICE");
    UINT id = 0;
    ASSERT_TRUE(t.ReadUpdateRows(source, selections, values, extract, "ROWNAMES", "*", "PRICE", 0, id));
    t.Close(TRUE);

    Read r(*d, "ROWNAMES", "P*", "PRICE");
    ASSERT_EQ(0, r.status);
    ASSERT_EQ(3, r.rows.GetSize());
    std::map<std::string, double> prices;
    for (int i = 0; i < r.rows.GetSize(); ++i)
        prices[r.rows.At(i)->keyCells.At(0)->GetStr()] = r.rows.At(i)->dataCells.At(0)->GetAsDouble();
    EXPECT_DOUBLE_EQ(50.0, prices["P1"]);
    EXPECT_DOUBLE_EQ(50.0, prices["P9"]);
    EXPECT_TRUE(prices.count("P2"));
}
