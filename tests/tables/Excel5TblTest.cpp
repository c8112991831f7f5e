#include "tables/Excel5Tbl.h"

#include "tables/IoCell.h"
#include "tables/IoRow.h"
#include "tables/TableReaderFactory.h"
#include "tables/worksheet/WksTbl.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
std::string DataPath(const char* name)
{
    return std::string(QUOR_TEST_DATA_DIR) + "/tables/" + name;
}

std::string Text(const CIoCell* cell)
{
    if (cell->IsNull())
        return "<null>";
    CString s;
    cell->FormatValue(s);
    return s.str();
}

struct Read
{
    CIOOptions options;
    std::ostringstream log;
    std::unique_ptr<CBaseTbl> table;
    BOOL opened = FALSE;
    CIoRowArray rows;
    CColumnArray keyColumns, dataColumns;

    Read(int kind, const char* file, const char* sheet)
    {
        InstallWorksheetTableReaders();
        InstallExcel5TableReader();
        SetTableReadOptions(options);
        options.showErrors = 0;
        table = CreateTableReader(kind, &options, &log);
        CIoTableDescription description;
        description.SetWksSource(DataPath(file).c_str(), sheet, "");
        if (auto* wks = dynamic_cast<CWksTbl*>(table.get()))
            wks->SetUseCache(FALSE);
        opened = table->Open(description);
    }
    BOOL Select(const char* keys) { return table->SelectRows(rows, keyColumns, dataColumns, keys, "*", "*", nullptr, 0); }
};

// Rows as texts: sheet row, key cells, data cells.
std::vector<std::string> RowTexts(const CIoRowArray& rows, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count && i < rows.GetSize(); ++i)
    {
        const CIoRow* row = rows.GetAt(i);
        std::string line = std::to_string(row->rowSheetRow);
        for (int k = 0; k < row->keyCells.GetSize(); ++k)
            line += "|" + Text(row->keyCells.GetAt(k));
        for (int d = 0; d < row->dataCells.GetSize(); ++d)
            line += "|" + Text(row->dataCells.GetAt(d));
        out.push_back(line);
    }
    return out;
}
} // namespace

TEST(Excel5TblTest, ReadsTheSameRowsAsTheWorksheetReaderUpToTheFirstEmptyFirstCell)
{
    for (const char* file : {"gnumeric.xlsx", "biff8.xls"})
    {
        SCOPED_TRACE(file);
        Read excel(SourceExcel5, file, "model"); // sheet names compared without regard to case
        ASSERT_TRUE(excel.opened) << excel.log.str();
        EXPECT_EQ(excel.table->GetSourceType(), 4);
        Read wks(SourceWks, file, "Model");
        ASSERT_TRUE(wks.opened) << wks.log.str();

        ASSERT_EQ(excel.table->GetColumnCount(), wks.table->GetColumnCount());
        for (int i = 0; i < excel.table->GetColumnCount(); ++i)
        {
            EXPECT_EQ(excel.table->GetTableColumns().GetAt(i)->columnName, wks.table->GetTableColumns().GetAt(i)->columnName);
        }
        ASSERT_TRUE(excel.Select("ROWNAMES")) << excel.log.str();
        ASSERT_TRUE(wks.Select("ROWNAMES")) << wks.log.str();
        // The worksheet reader passes over the blank row and reads ROW3 below
        // it; this source kind ends the table at the blank row.
        ASSERT_EQ(wks.rows.GetSize(), 3);
        ASSERT_EQ(excel.rows.GetSize(), 2) << excel.log.str();
        EXPECT_EQ(RowTexts(excel.rows, 2), RowTexts(wks.rows, 2));
        EXPECT_EQ(excel.log.str().find("empty key values skipped"), std::string::npos) << excel.log.str();
        EXPECT_TRUE(excel.table->Close(FALSE));
    }
}

TEST(Excel5TblTest, MissingSheetIsReportedByName)
{
    Read excel(SourceExcel5, "gnumeric.xlsx", "NoSuchSheet");
    EXPECT_FALSE(excel.opened);
    EXPECT_FALSE(excel.table->IsOpen());
    std::string log = excel.log.str();
    EXPECT_NE(log.find("Unable to find the specified worksheet name [NoSuchSheet]"), std::string::npos) << log;

    // A table read through the registry gives the open failure status.
    CIoTableDescription description;
    description.SetWksSource(DataPath("gnumeric.xlsx").c_str(), "NoSuchSheet", "");
    description.sourceType = SourceExcel5;
    std::unique_ptr<CBaseTbl> reader = CreateTableReader(SourceExcel5, &excel.options, &excel.log);
    CString format;
    CColumnArray k, d;
    CIoRowArray r;
    int readOnly = 0, formulas = 0, openFlag = 0;
    EXPECT_EQ(RunTableRead(*reader, description, FALSE, "ROWNAMES", "*", "*", format, k, d, r, readOnly, formulas,
                           openFlag),
              1);
}

TEST(Excel5TblTest, SelectSheetSwitchesToAnotherSheet)
{
    Read excel(SourceExcel5, "gnumeric.xlsx", "Model");
    ASSERT_TRUE(excel.opened) << excel.log.str();
    auto* reader = dynamic_cast<CExcel5Tbl*>(excel.table.get());
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->SelectSheet(""));
    ASSERT_TRUE(reader->SelectSheet("Values")) << excel.log.str();
    ASSERT_TRUE(excel.Select("NAME")) << excel.log.str();
    // CRUDE1, CRUDE2; the comment row is passed over and the table ends at the blank row.
    ASSERT_EQ(excel.rows.GetSize(), 2);
    EXPECT_EQ(Text(excel.rows.GetAt(1)->keyCells.GetAt(0)), "CRUDE2");
    EXPECT_FALSE(reader->SelectSheet("Nope"));
}
