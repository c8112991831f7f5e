#include "tables/OdbcTbl.h"

#include "DbTestFile.h"
#include "tables/MfcOdbcTbl.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace
{

::testing::AssertionResult HaveSqliteOdbc()
{
    return testsupport::HasOdbcDriver("SQLite3", "libsqliteodbc");
}

// A user data source on the test file, through the SQLite ODBC driver, in an
// odbc.ini of the test's own (the user's is left alone). The driver manager
// keeps what it read of data sources for a while: each source has a new name.
class OdbcSource
{
public:
    explicit OdbcSource(const CDbTestFile& file)
    {
        static int count = 0;
        m_name.Format("QuorTables%d", ++count);
        const CString ini = file.Other("odbc.ini");
        std::ofstream(ini.GetString()) << "[" << m_name.GetString()
                                       << "]\nDriver=SQLite3\nDatabase=" << file.Path().GetString() << "\n";
        const char* old = std::getenv("ODBCINI");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("ODBCINI", ini.GetString(), 1);
    }
    ~OdbcSource()
    {
        if (m_had)
            setenv("ODBCINI", m_old.c_str(), 1);
        else
            unsetenv("ODBCINI");
    }

    const CString& Name() const { return m_name; }

private:
    bool m_had = false;
    std::string m_old;
    CString m_name;
};

CIoTableDescription* DsnTable(const CString& dsn, const CString& table)
{
    auto* d = new CIoTableDescription;
    d->sourceType = SourceOdbc;
    d->dataSourceName = dsn;
    d->userName = "planner";
    d->passwordText = "s3cret";
    d->tableName = table;
    return d;
}

} // namespace

TEST(OdbcTbl, ReadsTypedRowsThroughTheDriverManager)
{
    ASSERT_TRUE(HaveSqliteOdbc());
    CDbTestFile file;
    OdbcSource source(file);
    std::unique_ptr<CIoTableDescription> d(DsnTable(source.Name(), "Crude Prices"));
    CColumnArray keys, data;
    CIoRowArray rows;
    ASSERT_EQ(0, ReadTableOdbc(*d, "ROWNAMES", "P*", "PRICE,QTY,DAY,R", keys, data, rows));
    ASSERT_EQ(2, rows.GetSize());
    EXPECT_EQ(IOSQL_DOUBLE, data.At(0)->sqlType);
    EXPECT_EQ(IOSQL_INTEGER, data.At(1)->sqlType);
    EXPECT_EQ(IOSQL_TIMESTAMP, data.At(2)->sqlType);
    const CIoRow& p1 = *rows.At(0);
    EXPECT_STREQ("P1", p1.keyCells.At(0)->GetStr());
    EXPECT_DOUBLE_EQ(12.5, p1.dataCells.At(0)->GetDouble());
    EXPECT_EQ(3, p1.dataCells.At(1)->GetLong());
    CString day;
    p1.dataCells.At(2)->FormatValue(day);
    EXPECT_STREQ("2024-02-29 10:30:00", day);
    EXPECT_FLOAT_EQ(2.0f, static_cast<float>(p1.dataCells.At(3)->GetAsDouble()));
    const CIoRow& p2 = *rows.At(1);
    EXPECT_TRUE(p2.dataCells.At(0)->IsNull());
    EXPECT_TRUE(p2.dataCells.At(2)->IsNull());

    // A value with quotes, brackets and semicolons selects its own row.
    ASSERT_EQ(0, ReadTableOdbc(*d, "ROWNAMES", CDbTestFile::Hostile(), "PRICE", keys, data, rows));
    ASSERT_EQ(1, rows.GetSize());
    EXPECT_STREQ(CDbTestFile::Hostile(), rows.At(0)->keyCells.At(0)->GetStr());

    // Missing data source and missing table: the open fails.
    std::unique_ptr<CIoTableDescription> noDsn(DsnTable("NoSuchQuorDsn", "Crude Prices"));
    EXPECT_EQ(1, ReadTableOdbc(*noDsn, "ROWNAMES", "*", "PRICE", keys, data, rows));
    std::unique_ptr<CIoTableDescription> noTable(DsnTable(source.Name(), "Nope"));
    EXPECT_EQ(1, ReadTableOdbc(*noTable, "ROWNAMES", "*", "PRICE", keys, data, rows));

    CColumnArray listed;
    EXPECT_EQ(0, ListOdbcTableColumns("Crude Prices", source.Name(), "", "", listed));
    EXPECT_EQ(6, listed.GetSize());
    CStringArray names, descriptions;
    EXPECT_TRUE(ListOdbcDataSources(names, descriptions, FALSE));
    bool found = false;
    for (int i = 0; i < names.GetSize(); ++i)
        found = found || names.GetAt(i) == source.Name();
    EXPECT_TRUE(found);
}

// A number no table can hold fails the read through the driver manager; the
// largest one a table can hold is read like any other.
TEST(OdbcTbl, NumbersNoTableCanHoldAreRefused)
{
    ASSERT_TRUE(HaveSqliteOdbc());
    auto read = [](double price, const char* keyValues, CIoRowArray& rows)
    {
        CDbTestFile file;
        file.AddPrice("P9", price);
        OdbcSource source(file);
        std::unique_ptr<CIoTableDescription> d(DsnTable(source.Name(), "Crude Prices"));
        CColumnArray keys, data;
        return ReadTableOdbc(*d, "ROWNAMES", keyValues, "PRICE", keys, data, rows);
    };
    for (double bad : CDbTestFile::kBadPrices)
    {
        CIoRowArray rows;
        EXPECT_NE(0, read(bad, "*", rows)) << bad;
    }
    CIoRowArray rows;
    ASSERT_EQ(0, read(CDbTestFile::kLargestPrice, "P9", rows));
    ASSERT_EQ(1, rows.GetSize());
    EXPECT_DOUBLE_EQ(CDbTestFile::kLargestPrice, rows.At(0)->dataCells.At(0)->GetAsDouble());
}

TEST(OdbcTbl, WritesThroughBoundStatements)
{
    ASSERT_TRUE(HaveSqliteOdbc());
    CDbTestFile file;
    OdbcSource source(file);
    CIOOptions options;
    options.showErrors = 0;
    std::unique_ptr<CIoTableDescription> d(DsnTable(source.Name(), "Crude Prices"));
    {
        CODBCTbl t(nullptr, &options);
        ASSERT_TRUE(t.Open(*d));
        EXPECT_STREQ("\"", t.GetIdentifierQuote());
        EXPECT_FALSE(t.GetSqlTypeName(IOSQL_INTEGER).IsEmpty());
        UINT id = 0;
        EXPECT_TRUE(t.UpdateRows("ROWNAMES", "P1", "PRICE", CIoDoubleCell(99.0, FALSE, FALSE), id));
        EXPECT_TRUE(t.DeleteRows("ROWNAMES", CDbTestFile::Hostile(), "*"));
        // A key field that names no column cannot select rows to change.
        EXPECT_FALSE(t.DeleteRows("NOPE", "P2", "*"));
        t.Close(TRUE);
    }
    CColumnArray keys, data;
    CIoRowArray rows;
    ASSERT_EQ(0, ReadTableOdbc(*d, "ROWNAMES", "*", "PRICE", keys, data, rows));
    ASSERT_EQ(2, rows.GetSize());
    EXPECT_DOUBLE_EQ(99.0, rows.At(0)->dataCells.At(0)->GetDouble());

    // A new table with a hostile name and value.
    {
        CODBCTbl t(nullptr, &options);
        ASSERT_TRUE(t.Open(*d));
        t.SetTableName("New \"Table\"; x");
        CColumnArray k, v;
        k.AddCharColumn("ROWNAMES", 0);
        v.AddDoubleColumn("V");
        CIoRowArray newRows;
        auto* row = new CIoRow;
        row->AppendKeyCell(new CIoStrCell(CDbTestFile::Hostile(), FALSE, FALSE));
        row->AppendDataCell(new CIoDoubleCell(2.5, FALSE, FALSE));
        newRows.Add(row);
        ASSERT_TRUE(t.CreateTable(newRows, k, v, CString()));
        t.Close(TRUE);
    }
    std::unique_ptr<CIoTableDescription> n(DsnTable(source.Name(), "New \"Table\"; x"));
    ASSERT_EQ(0, ReadTableOdbc(*n, "ROWNAMES", "*", "V", keys, data, rows));
    ASSERT_EQ(1, rows.GetSize());
    EXPECT_STREQ(CDbTestFile::Hostile(), rows.At(0)->keyCells.At(0)->GetStr());
    EXPECT_DOUBLE_EQ(2.5, rows.At(0)->dataCells.At(0)->GetDouble());
}

TEST(OdbcTbl, TypeInformationSubstitutes)
{
    // No INTEGER in the catalogue: REAL stands in for it.
    class Catalogue : public CODBCTbl
    {
    public:
        Catalogue() : CODBCTbl(nullptr, &m_options) {}
        void Add(const char* name, short type)
        {
            auto* info = new CIoSqlTypeInfo;
            std::strcpy(info->typeName.data(), name);
            info->dataType = type;
            const_cast<CIoSqlTypeInfoArray&>(GetTypeInfo()).Add(info);
        }
        CIOOptions m_options;
    } t;
    EXPECT_TRUE(t.GetSqlTypeName(IOSQL_INTEGER).IsEmpty());
    t.Add("VARCHAR", IOSQL_VARCHAR);
    t.Add("REAL", IOSQL_REAL);
    t.Add("DOUBLE", IOSQL_DOUBLE);
    EXPECT_STREQ("REAL", t.GetSqlTypeName(IOSQL_INTEGER));
    EXPECT_STREQ("DOUBLE", t.GetSqlTypeName(IOSQL_FLOAT));
    EXPECT_STREQ("VARCHAR", t.GetSqlTypeName(IOSQL_CHAR));
    EXPECT_STREQ("VARCHAR", t.GetSqlTypeName(IOSQL_TIMESTAMP));
    EXPECT_STREQ("{ts '2024-02-29 10:30:00'}", t.FormatLiteral("2024-02-29 10:30:00", IOSQL_TIMESTAMP));
    EXPECT_STREQ("{d '2024-02-29'}", t.FormatLiteral("2024-02-29", IOSQL_TIMESTAMP));
}

TEST(OdbcTbl, MergesSourceRowsIntoTheTable)
{
    ASSERT_TRUE(HaveSqliteOdbc());
    CDbTestFile file;
    OdbcSource source(file);
    CIOOptions options;
    options.showErrors = 0;
    std::unique_ptr<CIoTableDescription> d(DsnTable(source.Name(), "Crude Prices"));
    {
        CODBCTbl t(nullptr, &options);
        ASSERT_TRUE(t.Open(*d));
        CIoRowArray rows;
        for (const char* name : {"P1", "P9"})
        {
            auto* row = new CIoRow;
            row->AppendKeyCell(new CIoStrCell(name, FALSE, FALSE));
            row->AppendDataCell(new CIoDoubleCell(50.0, FALSE, FALSE));
            rows.Add(row);
        }
        CStringArray selections, values;
        selections.Add("*");
        values.Add("*");
        CColumnArray extract;
        extract.AddDoubleColumn("PRICE");
        UINT id = 0;
        ASSERT_TRUE(t.ReadUpdateRows(rows, selections, values, extract, "ROWNAMES", "*", "PRICE", 0, id));
        t.Close(TRUE);
    }
    CColumnArray keys, data;
    CIoRowArray rows;
    ASSERT_EQ(0, ReadTableOdbc(*d, "ROWNAMES", "P*", "PRICE", keys, data, rows));
    ASSERT_EQ(3, rows.GetSize());
    for (int i = 0; i < rows.GetSize(); ++i)
    {
        if (CString(rows.At(i)->keyCells.At(0)->GetStr()) != "P2")
        {
            EXPECT_DOUBLE_EQ(50.0, rows.At(i)->dataCells.At(0)->GetAsDouble()) << rows.At(i)->keyCells.At(0)->GetStr();
        }
    }
}
