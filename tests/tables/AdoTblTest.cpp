/*
 * Checks the ADO reader against a small price table by comparing its rows with those of the ODBC
 * and dBase readers. Rows from different readers are flattened to strings, so they can be compared
 * whole without matching cell types. The other tests cover the edges: prices too large or
 * otherwise refused, a table that does not exist, and a description with no source. Each read
 * returns a status, with 0 for success, which is checked before the rows are used.
 */
#include "tables/AdoTbl.h"

#include "DbTestFile.h"
#include "platform/db/AdoConnection.h"
#include "tables/DbfTbl.h"
#include "tables/NewIoTbl.h"

#include <gtest/gtest.h>

namespace
{

// The text form of every cell, row by row, for comparing readers.
std::vector<std::string> Texts(const CIoRowArray& rows)
{
    std::vector<std::string> out;
    for (int r = 0; r < rows.GetSize(); ++r)
    {
        std::string line;
        const CIoRow& row = *rows.At(r);
        // Key cells come before data cells, so a reader that returns the same values in another
        // column order yields a different line.
        for (const CIoCellArray* cells : {&row.keyCells, &row.dataCells})
            for (int c = 0; c < cells->GetSize(); ++c)
            {
                const CIoCell* cell = cells->At(c);
                char buf[64];
                // Null is tested before the type, so a null number becomes "<null>|" and stays
                // distinct from a zero, which becomes "0|".
                if (cell->IsNull())
                    line += "<null>|";
                else if (cell->GetSqlType() == IOSQL_CHAR)
                    line += std::string(cell->GetStr()) + "|";
                else
                {
                    // %g prints an integer 5 and a double 5.0 both as "5|", so readers may type a
                    // column differently and still match. It keeps six significant digits, so
                    // smaller differences go unnoticed.
                    std::snprintf(buf, sizeof buf, "%g|", cell->GetAsDouble());
                    line += buf;
                }
            }
        out.push_back(line);
    }
    return out;
}

} // namespace

TEST(AdoTbl, ReadsTheSameRowsAsTheOtherReaders)
{
    CDbTestFile file;
    CAdoConnection* connection = CAdoConnection::Create();
    CIoTableDescription ado;
    ado.sourceType = SourceAdo;
    ado.sourceText = file.Path();
    ado.tableName = "Crude Prices";
    ado.SetAdoConnection(connection);
    // This drops only the test's own reference. The GetState call further down relies on the one
    // held by the description, so ado must outlive it.
    connection->Release();

    CColumnArray keys, data;
    CIoRowArray adoRows;
    ASSERT_EQ(0, ReadTableAdo(ado, "ROWNAMES", "*", "PRICE,QTY", keys, data, adoRows));
    // The reader opened the closed connection and leaves it open for its holder.
    EXPECT_EQ(adStateOpen, connection->GetState());
    ASSERT_EQ(3, adoRows.GetSize());
    EXPECT_EQ(IOSQL_DOUBLE, data.At(0)->sqlType);

    CIoTableDescription mfc;
    mfc.sourceType = SourceDao;
    mfc.sourceText = file.Path();
    mfc.tableName = "Crude Prices";
    CColumnArray mk, md;
    CIoRowArray mfcRows;
    int ro, f, o;
    ASSERT_EQ(0, ReadTableMfcOdbc(mfc, "ROWNAMES", "*", "PRICE,QTY", mk, md, mfcRows, ro, f, o));
    EXPECT_EQ(Texts(mfcRows), Texts(adoRows));

    // The same rows written to a dBase file read back the same.
    const CString dbf = file.Other("same.dbf");
    {
        // The inner scope ends the writer's life before the file is read back.
        CNewIoDbfTbl t(nullptr, dbf);
        t.AddCharColumn("ROWNAMES", 12);
        t.AddDoubleColumn("PRICE", 10, 2);
        t.AddIntegerColumn("QTY", 6);
        ASSERT_TRUE(t.Create());
        for (int r = 0; r < mfcRows.GetSize(); ++r)
        {
            const CIoRow& row = *mfcRows.At(r);
            // Field numbers follow the order of the Add calls above: 0 is ROWNAMES, 1 is PRICE, 2
            // is QTY.
            t.PutText(0, row.keyCells.At(0)->GetStr());
            // A null cell is never put, and the comparison below expects the untouched field to
            // read back as null.
            if (!row.dataCells.At(0)->IsNull())
                t.PutDouble(1, row.dataCells.At(0)->GetAsDouble());
            if (!row.dataCells.At(1)->IsNull())
                t.PutInteger(2, row.dataCells.At(1)->GetAsLong());
            ASSERT_TRUE(t.AppendRecord());
        }
        ASSERT_TRUE(t.Close());
    }
    CIoTableDescription dd;
    dd.SetDbfSource(dbf, CString());
    CColumnArray dk, ddata;
    CIoRowArray dbfRows;
    ASSERT_EQ(0, ReadDbfTable(dd, "ROWNAMES", "*", "PRICE,QTY", dk, ddata, dbfRows, ro, f, o));
    EXPECT_EQ(Texts(mfcRows), Texts(dbfRows));
}

// A number no table can hold fails the read; the largest one a table can hold
// is read like any other.
TEST(AdoTbl, NumbersNoTableCanHoldAreRefused)
{
    // Every call builds its own file with one extra row, so prices from earlier calls cannot
    // affect the result. The rows outlive both file and connection.
    auto read = [](double price, const char* keyValues, CIoRowArray& rows)
    {
        CDbTestFile file;
        file.AddPrice("P9", price);
        CAdoConnection* connection = CAdoConnection::Create();
        CIoTableDescription ado;
        ado.sourceType = SourceAdo;
        ado.sourceText = file.Path();
        ado.tableName = "Crude Prices";
        ado.SetAdoConnection(connection);
        connection->Release();
        CColumnArray keys, data;
        return ReadTableAdo(ado, "ROWNAMES", keyValues, "PRICE", keys, data, rows);
    };
    for (double bad : CDbTestFile::kBadPrices)
    {
        CIoRowArray rows;
        // "*" selects all keys, so the read has to meet the added row.
        EXPECT_NE(0, read(bad, "*", rows)) << bad;
    }
    CIoRowArray rows;
    // Selecting only "P9" leaves exactly the added row, so At(0) is the one under test.
    ASSERT_EQ(0, read(CDbTestFile::kLargestPrice, "P9", rows));
    ASSERT_EQ(1, rows.GetSize());
    EXPECT_DOUBLE_EQ(CDbTestFile::kLargestPrice, rows.At(0)->dataCells.At(0)->GetAsDouble());
}

TEST(AdoTbl, FailsWithoutATable)
{
    CDbTestFile file;
    CAdoConnection* connection = CAdoConnection::Create();
    CIoTableDescription d;
    d.sourceText = file.Path();
    d.tableName = "Missing";
    d.SetAdoConnection(connection);
    connection->Release();
    CColumnArray keys, data;
    CIoRowArray rows;
    EXPECT_EQ(1, ReadTableAdo(d, "ROWNAMES", "*", "PRICE", keys, data, rows));
    // This description has neither a path nor a connection, so the failure cannot come from the
    // table name.
    CIoTableDescription none;
    none.tableName = "Crude Prices";
    EXPECT_EQ(1, ReadTableAdo(none, "ROWNAMES", "*", "PRICE", keys, data, rows));
}
