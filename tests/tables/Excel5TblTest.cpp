#include "tables/Excel5Tbl.h"

#include "platform/workbook/XlsxEditor.h"

#include "tables/IoCell.h"
#include "tables/IoRow.h"
#include "tables/TableReaderFactory.h"
#include "tables/worksheet/WksTbl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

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

    Read(int kind, const std::string& file, const char* sheet)
    {
        InstallWorksheetTableReaders();
        InstallExcel5TableReader();
        SetTableReadOptions(options);
        options.showErrors = 0;
        table = CreateTableReader(kind, &options, &log);
        CIoTableDescription description;
        description.SetWksSource((file.find('/') == std::string::npos ? DataPath(file.c_str()) : file).c_str(), sheet, "");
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

namespace
{
// A copy of a fixture workbook under the temp folder, removed at the end.
struct WorkbookCopy
{
    std::filesystem::path dir;
    std::string path;
    explicit WorkbookCopy(const char* file)
    {
        dir = std::filesystem::temp_directory_path() / ("quor-excel5-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / file).string();
        std::filesystem::copy_file(DataPath(file), path, std::filesystem::copy_options::overwrite_existing);
    }
    ~WorkbookCopy()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

std::vector<std::string> ReadAll(int kind, const std::string& path)
{
    Read read(kind, path.c_str(), "Model");
    EXPECT_TRUE(read.opened) << read.log.str();
    if (!read.opened || !read.Select("ROWNAMES"))
        return {};
    return RowTexts(read.rows, read.rows.GetSize());
}
} // namespace

TEST(Excel5TblTest, UpdatedRowsAreWrittenAndReadBack)
{
    WorkbookCopy copy("gnumeric.xlsx");
    const std::vector<std::string> before = ReadAll(SourceWks, copy.path);
    ASSERT_EQ(before.size(), 3u);
    {
        Read excel(SourceExcel5, copy.path.c_str(), "Model");
        ASSERT_TRUE(excel.opened) << excel.log.str();
        ASSERT_TRUE(excel.Select("ROWNAMES"));
        ASSERT_EQ(excel.dataColumns.GetSize(), 4); // ROWNAMES, TEXT, COL1, COL2
        excel.rows.GetAt(0)->dataCells.GetAt(2)->SetNumber(42);
        auto* added = new CIoRow(-1);
        added->AppendDataCell(new CIoStrCell("NEW", FALSE, FALSE));
        added->AppendDataCell(new CIoStrCell("007", FALSE, FALSE));
        added->AppendDataCell(new CIoDoubleCell(1.5, FALSE, FALSE));
        added->AppendDataCell(new CIoDoubleCell(0, TRUE, FALSE));
        excel.rows.Add(added);
        ASSERT_TRUE(excel.table->UpdateAllRows(excel.rows, excel.keyColumns, excel.dataColumns)) << excel.log.str();
        ASSERT_TRUE(excel.table->Close(TRUE)) << excel.log.str();
    }
    // The new row goes after the table's last row; ROW3 below the blank row moves down, kept.
    const std::vector<std::string> after = ReadAll(SourceExcel5, copy.path);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_NE(after[0].find("|42"), std::string::npos) << after[0];
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2].substr(0, after[2].find('|', 2)), "4|NEW");
    EXPECT_NE(after[2].find("|007|1.5"), std::string::npos) << after[2];
    const std::vector<std::string> all = ReadAll(SourceWks, copy.path);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3].substr(all[3].find('|')), before[2].substr(before[2].find('|')));

    // Without the save flag nothing is written.
    {
        Read excel(SourceExcel5, copy.path.c_str(), "Model");
        ASSERT_TRUE(excel.Select("ROWNAMES"));
        excel.rows.GetAt(0)->dataCells.GetAt(2)->SetNumber(7);
        ASSERT_TRUE(excel.table->UpdateAllRows(excel.rows, excel.keyColumns, excel.dataColumns));
        ASSERT_TRUE(excel.table->Close(FALSE));
    }
    EXPECT_EQ(ReadAll(SourceExcel5, copy.path), after);
}

TEST(Excel5TblTest, RemovedRowsAreCommentedOutOrDeleted)
{
    WorkbookCopy copy("gnumeric.xlsx");
    auto remove = [&](int sheetRow, int mode) {
        Read excel(SourceExcel5, copy.path.c_str(), "Model");
        EXPECT_TRUE(excel.opened) << excel.log.str();
        CIoRowArray listed;
        listed.Add(new CIoRow(sheetRow));
        BOOL ok = excel.table->RemoveRows(listed, mode);
        EXPECT_TRUE(excel.table->Close(TRUE)) << excel.log.str();
        return ok;
    };
    EXPECT_FALSE(remove(1, 1)); // moving table cells up is not available
    ASSERT_TRUE(remove(3, 0));  // ROW2 becomes *ROW2 and is passed over
    std::vector<std::string> rows = ReadAll(SourceExcel5, copy.path);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 7), "1|ROW1|");
    {
        Read wks(SourceWks, copy.path.c_str(), "Model");
        char text[32];
        ASSERT_TRUE(wks.opened);
        static_cast<CWksTbl*>(wks.table.get())->GetCellText(3, 0, text, sizeof text);
        EXPECT_STREQ(text, "*ROW2");
    }
    ASSERT_TRUE(remove(1, 2)); // the sheet row of ROW1 goes; ROW3 moves up with the rest
    EXPECT_TRUE(ReadAll(SourceExcel5, copy.path).empty());
    rows = ReadAll(SourceWks, copy.path);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 7), "4|ROW3|");
}

TEST(Excel5TblTest, TrueCellsReadAsOne)
{
    const std::string path = std::string(QUOR_TEST_DATA_DIR) + "/workbook/lo-master.xlsx";
    auto flags = [&](int kind) {
        Read read(kind, path, "Data");
        EXPECT_TRUE(read.opened) << read.log.str();
        std::vector<double> out;
        if (read.opened && read.table->SelectRows(read.rows, read.keyColumns, read.dataColumns, "Value", "*", "Flag",
                                                  nullptr, 0))
        {
            for (int i = 0; i < read.rows.GetSize(); ++i)
                out.push_back(read.rows.GetAt(i)->dataCells.GetAt(0)->GetAsDouble());
        }
        return out;
    };
    EXPECT_EQ(flags(SourceExcel5), (std::vector<double>{1, 0, 1, 0, 1, 0}));
    // The worksheet reader keeps its own reading of TRUE.
    EXPECT_EQ(flags(SourceWks).front(), -1);
}

TEST(Excel5TblTest, OneCellSheetIsAnEmptyTable)
{
    WorkbookCopy copy("gnumeric.xlsx");
    const std::string path = (copy.dir / "one-cell.xlsx").string();
    {
        CXlsxEditor editor;
        ASSERT_TRUE(editor.CreateNew("Only"));
        ASSERT_TRUE(editor.SetText(0, 0, 0, "NAME"));
        ASSERT_TRUE(editor.SaveAs(path.c_str())) << editor.GetErrorMessage().str();
    }
    Read excel(SourceExcel5, path, "Only");
    ASSERT_TRUE(excel.opened) << excel.log.str();
    ASSERT_EQ(excel.table->GetColumnCount(), 1);
    EXPECT_TRUE(excel.Select("NAME")) << excel.log.str();
    EXPECT_EQ(excel.rows.GetSize(), 0);
    EXPECT_TRUE(excel.table->Close(FALSE));
}

TEST(Excel5TblTest, OneValueIntoTheMatchingRows)
{
    WorkbookCopy copy("gnumeric.xlsx");
    {
        Read excel(SourceExcel5, copy.path.c_str(), "Model");
        ASSERT_TRUE(excel.opened);
        UINT id = 0;
        CIoDoubleCell value(8.5, FALSE, FALSE);
        EXPECT_FALSE(excel.table->UpdateRows("ROWNAMES", "ROW2", "NOPE", value, id));
        EXPECT_NE(excel.log.str().find("NOPE"), std::string::npos) << excel.log.str();
        ASSERT_TRUE(excel.table->UpdateRows("ROWNAMES", "ROW2", "COL2", value, id)) << excel.log.str() << id;
        ASSERT_TRUE(excel.table->Close(TRUE)) << excel.log.str();
    }
    const std::vector<std::string> rows = ReadAll(SourceWks, copy.path);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[1].find("|8.5"), std::string::npos) << rows[1];
    EXPECT_EQ(rows[0].find("|8.5"), std::string::npos) << rows[0];
}

TEST(Excel5TblTest, MergedSourceRowsUpdateAndAppend)
{
    WorkbookCopy copy("gnumeric.xlsx");
    {
        Read excel(SourceExcel5, copy.path.c_str(), "Model");
        ASSERT_TRUE(excel.opened);
        CIoRowArray source;
        for (auto [key, x] : {std::pair{"ROW1", 11.0}, std::pair{"ROW9", 99.0}})
        {
            auto* row = new CIoRow(-1);
            row->AppendKeyCell(new CIoStrCell(key, FALSE, FALSE));
            row->AppendDataCell(new CIoDoubleCell(x, FALSE, FALSE));
            source.Add(row);
        }
        CColumnArray extract;
        extract.AddDoubleColumn("COL1");
        CStringArray selections, values;
        selections.Add("*");
        values.Add("*");
        UINT id = 0;
        ASSERT_TRUE(excel.table->ReadUpdateRows(source, selections, values, extract, "ROWNAMES", "*", "COL1", 0, id))
            << excel.log.str() << " message " << id;
        EXPECT_NE(excel.log.str().find("Row 5 Key Value added: [ROW9]"), std::string::npos) << excel.log.str();
        ASSERT_TRUE(excel.table->Close(TRUE)) << excel.log.str();
    }
    const std::vector<std::string> rows = ReadAll(SourceWks, copy.path);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].substr(0, 7), "1|ROW1|");
    EXPECT_NE(rows[0].find("|11"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[2].substr(0, 7), "4|ROW9|");
    EXPECT_NE(rows[2].find("|99"), std::string::npos) << rows[2];
    EXPECT_EQ(rows[3].substr(0, 7), "6|ROW3|"); // moved down, not overwritten
}

TEST(Excel5TblTest, DeletedRowsAreBlankedAndStarred)
{
    WorkbookCopy copy("gnumeric.xlsx");
    {
        Read excel(SourceExcel5, copy.path.c_str(), "Model");
        ASSERT_TRUE(excel.opened);
        ASSERT_TRUE(excel.table->DeleteRows("ROWNAMES", "ROW2", "ROWNAMES,COL1")) << excel.log.str();
        ASSERT_TRUE(excel.table->Close(TRUE)) << excel.log.str();
    }
    const std::vector<std::string> rows = ReadAll(SourceExcel5, copy.path);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 7), "1|ROW1|");
    Read wks(SourceWks, copy.path.c_str(), "Model");
    ASSERT_TRUE(wks.opened);
    auto* table = static_cast<CWksTbl*>(wks.table.get());
    char text[32];
    table->GetCellText(3, 0, text, sizeof text);
    EXPECT_STREQ(text, "*");
    EXPECT_TRUE(table->IsCellEmpty(3, 2)); // COL1 cleared
    table->GetCellText(3, 1, text, sizeof text);
    EXPECT_STREQ(text, "second"); // not a result field
}

TEST(Excel5TblTest, RenamedColumnIsWrittenToItsHeaderCell)
{
    WorkbookCopy copy("gnumeric.xlsx");
    {
        Read excel(SourceExcel5, copy.path.c_str(), "Model");
        ASSERT_TRUE(excel.opened);
        EXPECT_FALSE(excel.table->RenameColumn("NOPE", "X"));
        EXPECT_NE(excel.log.str().find("Unable to locate specified column [NOPE]"), std::string::npos)
            << excel.log.str();
        ASSERT_TRUE(excel.table->RenameColumn("COL1", "2024")) << excel.log.str();
        EXPECT_EQ(excel.table->FindColumn("2024"), 2);
        ASSERT_TRUE(excel.table->Close(TRUE));
    }
    Read again(SourceExcel5, copy.path, "Model");
    ASSERT_TRUE(again.opened) << again.log.str();
    EXPECT_EQ(again.table->FindColumn("2024"), 2);
    EXPECT_EQ(again.table->FindColumn("COL1"), -1);
}
