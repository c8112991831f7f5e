#include "FakeTableReader.h"

#include "tables/IoTable.h"

#include <gtest/gtest.h>

namespace
{
struct IoTableTest : ::testing::Test
{
    CFakeReaderScope fakes;
    void SetUp() override
    {
        AddFakeSheet("C:\\m\\a.xls", "BOUNDS",
                     {{"ROWNAMES", "TEXT", "MIN", "MAX", "*notes"},
                      {"R1", "first", "1", "10", "x"},
                      {"*comment", "", "", "", ""},
                      {"R1", "again", "2", "", ""},
                      {"R2", "", "3", "30", ""}});
    }
};
} // namespace

TEST_F(IoTableTest, WorksheetReadKeysAndColumns)
{
    CIoTable table("C:\\m\\a.xls", "BOUNDS", "ROWNAMES", "*", "*", SourceWks);
    ASSERT_EQ(table.readStatus, 0);
    EXPECT_EQ(table.formatName, "Fake");
    EXPECT_EQ(table.GetColumnCount(), 4); // ROWNAMES, TEXT, MIN, MAX: the starred header ends the columns
    EXPECT_EQ(table.GetRowCount(), 3);    // the comment row is not a data row
    EXPECT_EQ(table.GetStarRowCount() + table.GetCommentRowCount(), 0);
    int names = table.FindColumn("ROWNAMES");
    ASSERT_GE(names, 0);
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        CString key, text;
        table.GetKeyText(key, r, 0);
        table.GetText(text, r, names);
        EXPECT_EQ(key, text);
    }
    EXPECT_EQ(table.tableDescription.endColumn, 4);
    EXPECT_EQ(table.tableDescription.keyColumnIndex, 0);
    EXPECT_EQ(table.tableDescription.rowsRead, 3);
    EXPECT_EQ(table.tableDescription.lastColumnPosition, 3);

    EXPECT_EQ(table.FindRow("R1", names), 0);
    EXPECT_EQ(table.FindRow("r1", names), -1);
    EXPECT_EQ(table.FindRowByKey("R2", 0), 2);
    EXPECT_TRUE(table.IsNull(1, table.FindColumn("MAX")));
    EXPECT_EQ(table.GetSheetRowByName("R2", "MAX"), 4);
    EXPECT_EQ(table.GetSheetRowByName("R2", "NOPE"), -1);
    EXPECT_TRUE(ThrowsInvalidArg([&] { table.GetCellSheetRow(0, -1); }));
    // A plain single-source table: cells carry no source position.
    CString workbook;
    EXPECT_TRUE(ThrowsInvalidArg([&] { table.GetCellWorkbook(workbook, 0, 0); }));

    CString source;
    table.GetSourceText(source);
    EXPECT_EQ(source, "C:\\m\\a.xls[BOUNDS]");
    CString number;
    table.GetRowNumberText(number, 2);
    EXPECT_EQ(number, "5");
}

TEST_F(IoTableTest, KeySelectionAndSetters)
{
    CIoTable table("C:\\m\\a.xls", "BOUNDS", "ROWNAMES", "R1", "MIN,MAX", SourceWks);
    ASSERT_EQ(table.readStatus, 0);
    ASSERT_EQ(table.GetRowCount(), 2);
    EXPECT_DOUBLE_EQ(table.GetDouble(1, 0), 2.0);
    // A null number cell takes a value but stays null until the caller clears the flag.
    table.SetDouble(1, 1, 20.0);
    EXPECT_TRUE(table.IsNull(1, 1));
    EXPECT_DOUBLE_EQ(table.GetDouble(1, 1), 20.0);
    table.SetNull(1, 1, FALSE);
    EXPECT_FALSE(table.IsNull(1, 1));
}

TEST_F(IoTableTest, FailedReadsGiveTheirStatus)
{
    CIoTable excel("C:\\m\\a.xls", "BOUNDS", "ROWNAMES", "*", "*", SourceExcel8);
    EXPECT_EQ(excel.readStatus, 1);
    EXPECT_EQ(excel.GetRowCount(), 0);
    CIoTable missing("C:\\m\\a.xls", "NOSHEET", "ROWNAMES", "*", "*", SourceWks);
    EXPECT_EQ(missing.readStatus, 1);
    CIoTable badColumn("C:\\m\\a.xls", "BOUNDS", "ROWNAMES", "*", "MIN,XX", SourceWks);
    EXPECT_EQ(badColumn.readStatus, 2);
    CIoTable odbc("ODBC(a,b,c)", "T", "K", "*", "*", SourceOdbc); // no database reader installed here
    EXPECT_EQ(odbc.readStatus, 1);
    CIoTable empty;
    EXPECT_EQ(empty.readStatus, -1);
}

#include "tables/AnyDataTable.h"

namespace
{
CString g_begin, g_end;

std::unique_ptr<CBaseTbl> MakeRegionReader(CIOOptions* pOptions, std::ostream* pLog, const CString& strBegin,
                                           const CString& strEnd)
{
    g_begin = strBegin;
    g_end = strEnd;
    return std::make_unique<CFakeGridTbl>(pOptions, pLog);
}
} // namespace

TEST_F(IoTableTest, DataRegionTableReadsEverythingBetweenItsMarkers)
{
    DataRegionReaderFactory old = SetDataRegionReaderFactory(MakeRegionReader);
    {
        CAnyDataTable region("C:\\m\\a.xls", "BOUNDS", "BEGINMATRIX", "ENDMATRIX", "X", "Y", "Z");
        EXPECT_EQ(region.readStatus, 0);
        EXPECT_EQ(g_begin, "BEGINMATRIX");
        EXPECT_EQ(g_end, "ENDMATRIX");
        EXPECT_EQ(region.GetRowCount(), 3); // the selection texts are not used: every row
        EXPECT_EQ(region.GetHeaderRow(), 0);
        CAnyDataTable missing("C:\\m\\a.xls", "NOSHEET", "", "", "");
        EXPECT_EQ(missing.readStatus, 1);
    }
    SetDataRegionReaderFactory(old);
}
