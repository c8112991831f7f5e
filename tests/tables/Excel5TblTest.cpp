/*
 * Tests the SourceExcel5 table, CExcel5Tbl, on copies of fixture workbooks and on new files. A
 * test usually opens a table through Read or Writer, changes it and calls Close, which is what
 * writes the file; a fresh Read, or the cells seen through CWorkbook or CXlsxEditor, then shows
 * what reached the disk. The worksheet reader serves as a second view of the same sheet: it reads
 * on past a blank row, where this kind ends the table, so rows below the table show up only there.
 */
#include "tables/Excel5Tbl.h"

#include "platform/os/AtomicFile.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/XlsxEditor.h"

#include "tables/IoCell.h"
#include "tables/IoRow.h"
#include "tables/TableReaderFactory.h"
#include "tables/WksTbl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace
{
std::string DataPath(const char* name)
{
    return std::string(QUOR_TEST_DATA_DIR) + "/tables/" + name;
}

std::string Text(const CIoCell* cell)
{
    // A null cell gets a text of its own, so that it cannot be taken for a cell with an empty
    // string.
    if (cell->IsNull())
        return "<null>";
    CString s;
    cell->FormatValue(s);
    return s.str();
}

struct Read
{
    // The options and the log come before the table because it is created with their addresses;
    // being declared first, they are also destroyed after it.
    CIOOptions options;
    std::ostringstream log;
    std::unique_ptr<CBaseTbl> table;
    BOOL opened = FALSE;
    CIoRowArray rows;
    CColumnArray keyColumns, dataColumns;

    Read(int kind, const std::string& file, const char* sheet)
    {
        // The reader kinds must be installed before CreateTableReader is asked for one. This runs
        // for every Read, so installing has to bear repetition.
        InstallWorksheetTableReaders();
        InstallExcel5TableReader();
        SetTableReadOptions(options);
        // Set after SetTableReadOptions, so that the call cannot undo it.
        options.showErrors = 0;
        table = CreateTableReader(kind, &options, &log);
        CIoTableDescription description;
        // A bare file name is looked up among the test data, while a name with a slash is taken as
        // a path, such as that of a temporary copy.
        description.SetWksSource((file.find('/') == std::string::npos ? DataPath(file.c_str()) : file).c_str(), sheet,
                                 "");
        // Tests rewrite a workbook and open the same path again, so the cache is turned off before
        // Open. CExcel5Tbl is a CWksTbl too, so this covers both kinds.
        if (auto* wks = dynamic_cast<CWksTbl*>(table.get()))
            wks->SetUseCache(FALSE);
        opened = table->Open(description);
    }
    BOOL Select(const char* keys)
    {
        // Selects all key values and all data columns. The key column is thus also read as data,
        // which is why its text appears twice in each line of RowTexts.
        return table->SelectRows(rows, keyColumns, dataColumns, keys, "*", "*", nullptr, 0);
    }
};

// Rows as texts: sheet row, key cells, data cells.
std::vector<std::string> RowTexts(const CIoRowArray& rows, int count)
{
    std::vector<std::string> out;
    // The count is an upper limit: with fewer rows the result is shorter and the comparison fails,
    // instead of reading past the end. The sheet row counts from zero, so under a header in the
    // first row the data starts at 1.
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
            EXPECT_EQ(excel.table->GetTableColumns().GetAt(i)->columnName,
                      wks.table->GetTableColumns().GetAt(i)->columnName);
        }
        ASSERT_TRUE(excel.Select("ROWNAMES")) << excel.log.str();
        ASSERT_TRUE(wks.Select("ROWNAMES")) << wks.log.str();
        // The worksheet reader passes over the blank row and reads ROW3 below
        // it; this source kind ends the table at the blank row.
        ASSERT_EQ(wks.rows.GetSize(), 3);
        ASSERT_EQ(excel.rows.GetSize(), 2) << excel.log.str();
        EXPECT_EQ(RowTexts(excel.rows, 2), RowTexts(wks.rows, 2));
        // The blank row ends the table quietly; it is not reported as a skipped empty key.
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
    EXPECT_EQ(
        RunTableRead(*reader, description, FALSE, "ROWNAMES", "*", "*", format, k, d, r, readOnly, formulas, openFlag),
        1);
}

TEST(Excel5TblTest, SelectSheetSwitchesToAnotherSheet)
{
    Read excel(SourceExcel5, "gnumeric.xlsx", "Model");
    ASSERT_TRUE(excel.opened) << excel.log.str();
    auto* reader = dynamic_cast<CExcel5Tbl*>(excel.table.get());
    ASSERT_NE(reader, nullptr);
    // An empty sheet name is refused without harm to the open table, as the switch that follows
    // shows.
    EXPECT_FALSE(reader->SelectSheet(""));
    // After the switch the same reader works with the columns of the new sheet, so the key is now
    // NAME instead of ROWNAMES.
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
        // The process id keeps test programs running side by side apart. Two copies in one process
        // would share this folder, and the first to go would remove it for both, so a test holds
        // only one.
        dir = std::filesystem::temp_directory_path() / ("quor-excel5-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / file).string();
        // Overwriting lets a file left by an earlier process with the same id be replaced.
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
    // A failed open is recorded above, and a failed selection gives the same empty result as a
    // table without rows, so callers check the size they expect.
    if (!read.opened || !read.Select("ROWNAMES"))
        return {};
    return RowTexts(read.rows, read.rows.GetSize());
}
} // namespace

TEST(Excel5TblTest, UpdatedRowsAreWrittenAndReadBack)
{
    WorkbookCopy copy("gnumeric.xlsx");
    // Taken with the worksheet reader, so that ROW3 below the blank row is included.
    const std::vector<std::string> before = ReadAll(SourceWks, copy.path);
    ASSERT_EQ(before.size(), 3u);
    {
        Read excel(SourceExcel5, copy.path.c_str(), "Model");
        ASSERT_TRUE(excel.opened) << excel.log.str();
        ASSERT_TRUE(excel.Select("ROWNAMES"));
        ASSERT_EQ(excel.dataColumns.GetSize(), 4); // ROWNAMES, TEXT, COL1, COL2
        // Data column 0 is ROWNAMES itself, so index 2 is COL1.
        excel.rows.GetAt(0)->dataCells.GetAt(2)->SetNumber(42);
        // A row with -1 has no place in the sheet yet and is appended, while the rows that were
        // read are written back where they stand. It needs no key cell here: its data cells follow
        // dataColumns, the first being the row name.
        auto* added = new CIoRow(-1);
        added->AppendDataCell(new CIoStrCell("NEW", FALSE, FALSE));
        // Text made of digits has to stay text; as a number it would come back as 7.
        added->AppendDataCell(new CIoStrCell("007", FALSE, FALSE));
        added->AppendDataCell(new CIoDoubleCell(1.5, FALSE, FALSE));
        // The second argument marks the cell as null, whatever the value.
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
    // The search starts behind "4|", so the cut falls after the first key text. The new row takes
    // sheet row 4, where the blank row was.
    EXPECT_EQ(after[2].substr(0, after[2].find('|', 2)), "4|NEW");
    EXPECT_NE(after[2].find("|007|1.5"), std::string::npos) << after[2];
    const std::vector<std::string> all = ReadAll(SourceWks, copy.path);
    ASSERT_EQ(all.size(), 4u);
    // Compared from the first bar on, because ROW3 now has another sheet row, 6 instead of 5,
    // while its cells must be unchanged.
    EXPECT_EQ(all[3].substr(all[3].find('|')), before[2].substr(before[2].find('|')));

    // Without the save flag nothing is written.
    {
        Read excel(SourceExcel5, copy.path.c_str(), "Model");
        ASSERT_TRUE(excel.Select("ROWNAMES"));
        excel.rows.GetAt(0)->dataCells.GetAt(2)->SetNumber(7);
        ASSERT_TRUE(excel.table->UpdateAllRows(excel.rows, excel.keyColumns, excel.dataColumns));
        ASSERT_TRUE(excel.table->Close(FALSE));
    }
    // The changed row existed in memory only: Close with FALSE drops it, although UpdateAllRows
    // had succeeded.
    EXPECT_EQ(ReadAll(SourceExcel5, copy.path), after);
}

TEST(Excel5TblTest, RemovedRowsAreCommentedOutOrDeleted)
{
    WorkbookCopy copy("gnumeric.xlsx");
    // Opens the table anew for each removal, since row numbers are only good for the sheet as it
    // was read. It returns the result of RemoveRows and checks Close by itself, so a refused
    // removal still has to close properly.
    auto remove = [&](int sheetRow, int mode)
    {
        Read excel(SourceExcel5, copy.path.c_str(), "Model");
        EXPECT_TRUE(excel.opened) << excel.log.str();
        CIoRowArray listed;
        // The row is named by its sheet row alone and carries no cells.
        listed.Add(new CIoRow(sheetRow));
        BOOL ok = excel.table->RemoveRows(listed, mode);
        EXPECT_TRUE(excel.table->Close(TRUE)) << excel.log.str();
        return ok;
    };
    EXPECT_FALSE(remove(1, 3)); // no such mode
    ASSERT_TRUE(remove(3, 0));  // ROW2 becomes *ROW2 and is passed over
    std::vector<std::string> rows = ReadAll(SourceExcel5, copy.path);
    // Only ROW1 is left: the starred row counts as a comment, and the blank row after it ends the
    // table.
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
    // Above the blank row only comment rows remain, so this kind finds no rows. The worksheet
    // reader goes on to ROW3, now at sheet row 4 instead of 5.
    EXPECT_TRUE(ReadAll(SourceExcel5, copy.path).empty());
    rows = ReadAll(SourceWks, copy.path);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 7), "4|ROW3|");
}

TEST(Excel5TblTest, TrueCellsReadAsOne)
{
    const std::string path = std::string(QUOR_TEST_DATA_DIR) + "/workbook/lo-master.xlsx";
    auto flags = [&](int kind)
    {
        Read read(kind, path, "Data");
        EXPECT_TRUE(read.opened) << read.log.str();
        std::vector<double> out;
        // The rows are selected only from a table that did open; otherwise the list stays empty
        // and the comparison fails.
        if (read.opened &&
            read.table->SelectRows(read.rows, read.keyColumns, read.dataColumns, "Value", "*", "Flag", nullptr, 0))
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
        // The sheet gets a header cell and nothing else; the arguments are sheet, row and column
        // from zero. A table without rows is a successful read, not an error.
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
        // An unknown result column is refused and named in the log, and the table stays usable for
        // the call after it.
        EXPECT_FALSE(excel.table->UpdateRows("ROWNAMES", "ROW2", "NOPE", value, id));
        EXPECT_NE(excel.log.str().find("NOPE"), std::string::npos) << excel.log.str();
        ASSERT_TRUE(excel.table->UpdateRows("ROWNAMES", "ROW2", "COL2", value, id)) << excel.log.str() << id;
        ASSERT_TRUE(excel.table->Close(TRUE)) << excel.log.str();
    }
    const std::vector<std::string> rows = ReadAll(SourceWks, copy.path);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[1].find("|8.5"), std::string::npos) << rows[1];
    // The value must reach ROW2 alone, so the row beside it is checked as well.
    EXPECT_EQ(rows[0].find("|8.5"), std::string::npos) << rows[0];
}

TEST(Excel5TblTest, MergedSourceRowsUpdateAndAppend)
{
    WorkbookCopy copy("gnumeric.xlsx");
    {
        Read excel(SourceExcel5, copy.path.c_str(), "Model");
        ASSERT_TRUE(excel.opened);
        CIoRowArray source;
        // ROW1 is in the sheet and gets a new value; ROW9 is not and has to be appended.
        for (auto [key, x] : {std::pair{"ROW1", 11.0}, std::pair{"ROW9", 99.0}})
        {
            auto* row = new CIoRow(-1);
            row->AppendKeyCell(new CIoStrCell(key, FALSE, FALSE));
            // One data cell for the one column of the extract list below; the two go by the same
            // order.
            row->AppendDataCell(new CIoDoubleCell(x, FALSE, FALSE));
            source.Add(row);
        }
        CColumnArray extract;
        extract.AddDoubleColumn("COL1");
        CStringArray selections, values;
        // A star on both sides takes the source keys over unchanged.
        selections.Add("*");
        values.Add("*");
        UINT id = 0;
        ASSERT_TRUE(excel.table->ReadUpdateRows(source, selections, values, extract, "ROWNAMES", "*", "COL1", 0, id))
            << excel.log.str() << " message " << id;
        // The message counts sheet rows from one, while rowSheetRow counts from zero: row 5 here
        // is the "4|ROW9|" found below.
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
        // The last argument lists the fields to clear. ROWNAMES and COL1 are in it and TEXT is
        // not, so TEXT keeps its value in the deleted row.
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
    // The name is cleared and a star put in its place, which makes the row a comment. RemoveRows
    // with mode 0 keeps the name behind the star instead.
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
        // The new name consists of digits only, so reading the file again also shows that such a
        // header is still found as a column name.
        ASSERT_TRUE(excel.table->RenameColumn("COL1", "2024")) << excel.log.str();
        // The open table knows the new name at once, at the same index, before anything is saved.
        EXPECT_EQ(excel.table->FindColumn("2024"), 2);
        ASSERT_TRUE(excel.table->Close(TRUE));
    }
    Read again(SourceExcel5, copy.path, "Model");
    ASSERT_TRUE(again.opened) << again.log.str();
    EXPECT_EQ(again.table->FindColumn("2024"), 2);
    EXPECT_EQ(again.table->FindColumn("COL1"), -1);
}

namespace
{
// Key column ROWNAMES and data columns TEXT, X, DAY; two rows.
struct NewTableData
{
    CIoRowArray rows;
    CColumnArray keys, data;
    NewTableData()
    {
        // The column lists fix the order of the cells: each row below has one key cell and then
        // one data cell for TEXT, X and DAY in turn.
        keys.AddCharColumn("ROWNAMES", 8);
        data.AddCharColumn("TEXT", 8);
        data.AddDoubleColumn("X");
        data.AddDateColumn("DAY");
        const char* names[] = {"R1", "R2"};
        for (int i = 0; i < 2; ++i)
        {
            auto* row = new CIoRow(-1);
            row->AppendKeyCell(new CIoStrCell(names[i], FALSE, FALSE));
            row->AppendDataCell(new CIoStrCell(i == 0 ? "007" : "b", FALSE, FALSE));
            row->AppendDataCell(new CIoDoubleCell(1.5 + i, i == 1, FALSE)); // R2's X is null
            COleDateTime day(2024, 3, 1 + i, 0, 0, 0);
            row->AppendDataCell(new CIoDateCell(day, FALSE, FALSE));
            // The array takes the row over, so nothing here deletes it.
            rows.Add(row);
        }
    }
};

struct Writer
{
    // Declared before the table, whose initializer takes the addresses of both.
    CIOOptions options;
    std::ostringstream log;
    CExcel5Tbl table{&log, &options};
    Writer()
    {
        SetTableReadOptions(options);
        options.showErrors = 0;
        // The tests compare title cells as exact texts, so no time stamp may be written into the
        // sheet.
        options.writeTimeStamp = 0;
    }
};

std::string CellText(const CSheetCells* sheet, int row, int column)
{
    // A null sheet, an absent cell and a cell with empty text all give an empty string, so an
    // empty result says only that no text is there.
    const CWorkbookCell* cell = sheet ? sheet->GetCell(row, column) : nullptr;
    return cell ? cell->m_strText.str() : std::string();
}
} // namespace

TEST(Excel5TblTest, NewTableInANewWorkbookReadsBackInEachLayout)
{
    WorkbookCopy dir("gnumeric.xlsx");
    // layout, rows above the names row, first title cell
    const std::tuple<int, int, const char*> layouts[] = {{0, 0, "ROWNAMES"}, {1, 2, "* *TABLE"}, {2, 3, "*TABLE"}};
    for (auto [layout, above, first] : layouts)
    {
        SCOPED_TRACE(layout);
        const std::string path = (dir.dir / ("new" + std::to_string(layout) + ".xlsx")).string();
        {
            NewTableData in;
            Writer w;
            ASSERT_TRUE(w.table.OpenTable(path.c_str(), "OLE2(Excel5,Excel5)", "Prices", layout)) << w.log.str();
            ASSERT_TRUE(w.table.CreateTable(in.rows, in.keys, in.data, "My title")) << w.log.str();
            EXPECT_FALSE(std::filesystem::exists(path)); // written by Close
            ASSERT_TRUE(w.table.Close(FALSE)) << w.log.str();
            EXPECT_NE(w.log.str().find("Table created: " + path + "[Prices]"), std::string::npos) << w.log.str();
        }
        // Looks at the raw cells without a table reader, so a slip in writing cannot be hidden by
        // a matching one in reading.
        CWorkbook book;
        ASSERT_TRUE(book.Open(path.c_str())) << book.GetErrorMessage().str();
        const CSheetCells* sheet = book.GetSheet("Prices");
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(CellText(sheet, 0, 0), first);
        if (layout == 1)
        {
            EXPECT_EQ(CellText(sheet, 0, 1), "Prices");
            EXPECT_EQ(CellText(sheet, 0, 2), "My title");
            EXPECT_EQ(CellText(sheet, 1, 0), "*");
            EXPECT_EQ(CellText(sheet, above, 0), ""); // the row-name column has no name
        }
        if (layout == 2)
        {
            EXPECT_EQ(CellText(sheet, 1, 0), "* My title");
        }

        Read back(SourceExcel5, path, "Prices");
        ASSERT_TRUE(back.opened) << back.log.str();
        // Read passes no layout, so the reader has recognised it from the cells of the sheet.
        EXPECT_EQ(static_cast<CWksTbl*>(back.table.get())->GetLayout(), layout);
        ASSERT_TRUE(back.Select("ROWNAMES")) << back.log.str();
        // The data starts one row below the names row. In layout 2, with three rows above the
        // names, R1 is at sheet row 4 and R2 at 5.
        EXPECT_EQ(RowTexts(back.rows, 2),
                  (std::vector<std::string>{std::to_string(above + 1) + "|R1|R1|007|1.500000|2024-03-01 00:00:00",
                                            std::to_string(above + 2) + "|R2|R2|b|<null>|2024-03-02 00:00:00"}))
            << back.log.str();
    }
}

// The assistants write a row's old name in the key column and its new name in
// a data column of the same name: a new table has one row-name column, holding
// the new name where a row has one, and the engine's reader sees no second one.
TEST(Excel5TblTest, ANewTableHasOneRowNameColumnWhenADataColumnRenamesTheKey)
{
    WorkbookCopy dir("gnumeric.xlsx");
    for (int layout : {0, 1})
    {
        SCOPED_TRACE(layout);
        const std::string path = (dir.dir / ("renamed" + std::to_string(layout) + ".xlsx")).string();
        {
            CIoRowArray rows;
            CColumnArray keys, data;
            keys.AddCharColumn("ROWNAMES", 8);
            data.AddCharColumn("ROWNAMES", 8);
            data.AddCharColumn("TEXT", 8);
            data.AddDoubleColumn("X");
            // Each pair holds the key and the new name. R1 is renamed to N1; R2 has no new name.
            const char* names[][2] = {{"R1", "N1"}, {"R2", ""}};
            for (int i = 0; i < 2; ++i)
            {
                auto* row = new CIoRow(-1);
                row->AppendKeyCell(new CIoStrCell(names[i][0], FALSE, FALSE));
                // An empty new name becomes a null cell, so the writer falls back on the key and
                // R2 keeps its name.
                row->AppendDataCell(new CIoStrCell(names[i][1], *names[i][1] == 0, FALSE));
                row->AppendDataCell(new CIoStrCell(i == 0 ? "one" : "two", FALSE, FALSE));
                row->AppendDataCell(new CIoDoubleCell(1.5 + i, FALSE, FALSE));
                rows.Add(row);
            }
            Writer w;
            ASSERT_TRUE(w.table.OpenTable(path.c_str(), "OLE2(Excel5,Excel5)", "Pool", layout)) << w.log.str();
            ASSERT_TRUE(w.table.CreateTable(rows, keys, data, "")) << w.log.str();
            ASSERT_TRUE(w.table.Close(FALSE)) << w.log.str();
        }
        CWorkbook book;
        ASSERT_TRUE(book.Open(path.c_str())) << book.GetErrorMessage().str();
        const CSheetCells* sheet = book.GetSheet("Pool");
        // The names row is the third row in layout 1 and the first in layout 0.
        const int names = layout == 1 ? 2 : 0;
        EXPECT_EQ(CellText(sheet, names, 1), "TEXT");
        EXPECT_EQ(CellText(sheet, names, 2), "X");
        // The name column and two data columns fill columns 0 to 2. A cell here would mean that
        // the second ROWNAMES had been written as a column of its own.
        EXPECT_EQ(CellText(sheet, names, 3), "");
        EXPECT_EQ(CellText(sheet, names + 1, 0), "N1");

        Read back(SourceExcel5, path, "Pool");
        ASSERT_TRUE(back.opened) << back.log.str();
        ASSERT_TRUE(back.Select("ROWNAMES")) << back.log.str();
        EXPECT_EQ(RowTexts(back.rows, 2), (std::vector<std::string>{std::to_string(names + 1) + "|N1|N1|one|1.500000",
                                                                    std::to_string(names + 2) + "|R2|R2|two|2.500000"}))
            << back.log.str();
    }
}

TEST(Excel5TblTest, NewTableInANewSheetKeepsTheOtherSheets)
{
    WorkbookCopy copy("gnumeric.xlsx");
    // Without a table layout a missing sheet is an error, with one it is created.
    Read unset(SourceExcel5, copy.path, "Prices");
    EXPECT_FALSE(unset.opened);
    {
        NewTableData in;
        Writer w;
        CIoTableDescription description;
        description.SetWksSource(copy.path.c_str(), "Prices", "");
        // With a layout set, Open accepts a sheet that does not exist and leaves its creation to
        // the first write.
        description.tableLayout = 1;
        ASSERT_TRUE(w.table.Open(description)) << w.log.str();
        CIoRowArray none;
        CColumnArray k, d;
        // There is nothing to select from yet, so the read is refused, but the table can still be
        // written.
        EXPECT_FALSE(w.table.SelectRows(none, k, d, "ROWNAMES", "*", "*", nullptr, 0));
        // Creates the table from the given columns. Layout 1 puts the names in sheet row 2, so the
        // first data row read back is 3.
        ASSERT_TRUE(w.table.UpdateAllRows(in.rows, in.keys, in.data)) << w.log.str();
        ASSERT_TRUE(w.table.Close(TRUE)) << w.log.str();
    }
    Read back(SourceExcel5, copy.path, "prices");
    ASSERT_TRUE(back.opened) << back.log.str();
    ASSERT_TRUE(back.Select("ROWNAMES"));
    ASSERT_EQ(back.rows.GetSize(), 2);
    EXPECT_EQ(RowTexts(back.rows, 1)[0], "3|R1|R1|007|1.500000|2024-03-01 00:00:00");
    EXPECT_EQ(ReadAll(SourceExcel5, copy.path).size(), 2u); // the Model sheet as it was
}

TEST(Excel5TblTest, MergeIntoAMissingSheetCreatesIt)
{
    WorkbookCopy copy("gnumeric.xlsx");
    {
        Writer w;
        CIoTableDescription description;
        description.SetWksSource(copy.path.c_str(), "Merged", "");
        description.tableLayout = 0;
        ASSERT_TRUE(w.table.Open(description)) << w.log.str();
        CIoRowArray source;
        for (auto [key, x] : {std::pair{"A1", 1.0}, std::pair{"A2", 2.0}})
        {
            auto* row = new CIoRow(-1);
            row->AppendKeyCell(new CIoStrCell(key, FALSE, FALSE));
            row->AppendDataCell(new CIoDoubleCell(x, FALSE, FALSE));
            source.Add(row);
        }
        CColumnArray extract;
        extract.AddDoubleColumn("X");
        // Both lists stay empty, so no selection limits or translates the source keys: A1 and A2
        // arrive as they are.
        CStringArray selections, values;
        UINT id = 0;
        ASSERT_TRUE(w.table.ReadUpdateRows(source, selections, values, extract, "NAME", "*", "X", 0, id))
            << w.log.str();
        ASSERT_TRUE(w.table.Close(TRUE)) << w.log.str();
    }
    Read back(SourceExcel5, copy.path, "Merged");
    ASSERT_TRUE(back.opened) << back.log.str();
    ASSERT_TRUE(back.Select("NAME"));
    // Three rows are asked for although two are expected, so an extra row would make the
    // comparison fail.
    EXPECT_EQ(RowTexts(back.rows, 3), (std::vector<std::string>{"1|A1|A1|1.000000", "2|A2|A2|2.000000"}));
}

TEST(Excel5TblTest, NewWorkbookSaveFailureOrLockKeepsTheOldFile)
{
    WorkbookCopy copy("gnumeric.xlsx");
    // Reads the whole file in binary, so that even a rewrite with equal contents but other bytes
    // would be noticed.
    auto bytes = [&]
    {
        std::ifstream in(copy.path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string original = bytes();
    {
        NewTableData in;
        Writer w;
        // OpenTable starts a new workbook even though the path exists; it would replace the old
        // file at Close, which is where the failure is set off.
        ASSERT_TRUE(w.table.OpenTable(copy.path.c_str(), "OLE2(Excel5,Excel5)", "Prices", 0));
        ASSERT_TRUE(w.table.CreateTable(in.rows, in.keys, in.data, ""));
        // The switch acts on the whole process, so it is on for the one call only and off again
        // before the result is checked.
        SetAtomicWriteFailureForTesting(true);
        BOOL closed = w.table.Close(TRUE);
        SetAtomicWriteFailureForTesting(false);
        EXPECT_FALSE(closed);
        EXPECT_NE(w.log.str().find("An error occurred while trying to save the workbook."), std::string::npos)
            << w.log.str();
    }
    EXPECT_EQ(bytes(), original);
    {
        // A save format that is not a workbook is refused, the file kept.
        NewTableData in;
        Writer w;
        ASSERT_TRUE(w.table.OpenTable(copy.path.c_str(), "OLE2(Excel5,CSV)", "Prices", 0));
        EXPECT_FALSE(w.table.CreateTable(in.rows, in.keys, in.data, ""));
        EXPECT_NE(w.log.str().find("save format 6 is not a workbook format"), std::string::npos) << w.log.str();
        // After the refused CreateTable there is nothing to save, so Close succeeds and leaves the
        // file alone.
        EXPECT_TRUE(w.table.Close(TRUE));
    }
    EXPECT_EQ(bytes(), original);
    // Open in another program: refused before anything is written.
    const std::filesystem::path lock =
        copy.dir / (".~lock." + std::filesystem::path(copy.path).filename().string() + "#");
    // LibreOffice marks an open document with a file of this name beside it, built from the
    // document's name between ".~lock." and "#".
    std::ofstream(lock) << "someone";
    // Both ways to a new table have to respect the lock: -1 stands for a new workbook through
    // OpenTable, 1 for a new sheet in the existing one through Open with that layout.
    for (int layout : {-1, 1})
    {
        NewTableData in;
        Writer w;
        BOOL created;
        if (layout < 0)
        {
            ASSERT_TRUE(w.table.OpenTable(copy.path.c_str(), "OLE2(Excel5,Excel5)", "Prices", 0));
            created = w.table.CreateTable(in.rows, in.keys, in.data, "");
        }
        else
        {
            CIoTableDescription description;
            description.SetWksSource(copy.path.c_str(), "Prices", "");
            description.tableLayout = layout;
            ASSERT_TRUE(w.table.Open(description)) << w.log.str();
            created = w.table.CreateTable(in.rows, in.keys, in.data, "");
        }
        EXPECT_FALSE(created);
        EXPECT_NE(w.log.str().find(".~lock."), std::string::npos) << w.log.str();
        // The result is ignored; what counts is that a Close asked to save leaves the bytes as
        // they were.
        w.table.Close(TRUE);
    }
    EXPECT_EQ(bytes(), original);
}

TEST(Excel5TblTest, NewSheetInAnXlsWithoutLibreOfficeIsRefused)
{
    WorkbookCopy copy("biff8.xls");
    // A path with no program behind it makes LibreOffice unavailable, whatever is installed on the
    // machine.
    CXlsxEditor::SetOfficeProgramForTesting("/nonexistent/soffice");
    NewTableData in;
    Writer w;
    CIoTableDescription description;
    description.SetWksSource(copy.path.c_str(), "Prices", "");
    description.tableLayout = 0;
    // Either step may refuse, and CreateTable runs only on a table that opened.
    BOOL created = w.table.Open(description) && w.table.CreateTable(in.rows, in.keys, in.data, "");
    // The setting is static, so it is put back before the checks and later tests do not inherit
    // it.
    CXlsxEditor::SetOfficeProgramForTesting("");
    EXPECT_FALSE(created);
    EXPECT_NE(w.log.str().find("LibreOffice"), std::string::npos) << w.log.str();
    w.table.Close(TRUE);
}

namespace
{
// Sheet "T" (normal layout): KEY, A, B in columns A:C over rows 1-5, a note
// in E beside the table (D empty), and formulas in G referring to the cells.
std::string MakeFormulaTable(const std::filesystem::path& dir)
{
    const std::string path = (dir / "formulas.xlsx").string();
    CXlsxEditor ed;
    EXPECT_TRUE(ed.CreateNew("T"));
    // The index is the sheet row, with the header at 0. A holds ten times and B a hundred times
    // the row, so K3 has 30 and 300 and a shifted value shows where it came from.
    const char* keys[] = {"KEY", "K1", "K2", "K3", "K4"};
    for (int r = 0; r < 5; ++r)
    {
        ed.SetText(0, r, 0, keys[r]);
        if (r == 0)
        {
            ed.SetText(0, 0, 1, "A");
            ed.SetText(0, 0, 2, "B");
        }
        else
        {
            ed.SetNumber(0, r, 1, r * 10);
            ed.SetNumber(0, r, 2, r * 100);
        }
        // The notes carry the key of their row, so they show whether the column beside the table
        // has moved.
        ed.SetText(0, r, 4, CString("note") + keys[r]);
    }
    ed.SetFormula(0, 0, 6, "B5");         // K4's A
    ed.SetFormula(0, 1, 6, "SUM(B2:C5)"); // the whole data block
    ed.SetFormula(0, 2, 6, "E5");         // beside the table: stays
    ed.SetFormula(0, 3, 6, "B3");         // K2's A
    EXPECT_TRUE(ed.SaveAs(path.c_str())) << ed.GetErrorMessage().str();
    return path;
}
} // namespace

TEST(Excel5TblTest, TableCellsDeletedWithReferencesShifted)
{
    WorkbookCopy dir("gnumeric.xlsx");
    const std::string path = MakeFormulaTable(dir.dir);
    // mode 1 removal of K2 (sheet row 2), then DeleteRowList of K3 by its key (mode 1 as well).
    {
        Read t(SourceExcel5, path, "T");
        ASSERT_TRUE(t.opened) << t.log.str();
        auto* reader = static_cast<CExcel5Tbl*>(t.table.get());
        CIoRowArray listed;
        listed.Add(new CIoRow(2));
        // Mode 1 takes out the cells of the table only and moves those below up. The cells beside
        // the table stay, so from here on K3 stands next to the note of K2.
        ASSERT_TRUE(reader->RemoveRows(listed, 1)) << t.log.str();
        // The rows read at Open no longer match the sheet: a further row change is refused.
        EXPECT_FALSE(reader->RemoveRows(listed, 0));
        EXPECT_NE(t.log.str().find("open it again"), std::string::npos) << t.log.str();
        ASSERT_TRUE(reader->Close(TRUE)) << t.log.str();
    }
    {
        Read t(SourceExcel5, path, "T");
        ASSERT_TRUE(t.opened) << t.log.str();
        auto* reader = static_cast<CExcel5Tbl*>(t.table.get());
        CIoRowArray given;
        // K3 is in the table and K9 is not; a key that is not found does not fail the call, and
        // its changed mark stays set.
        for (const char* key : {"K3", "K9"})
        {
            auto* row = new CIoRow(-1);
            row->AppendKeyCell(new CIoStrCell(key, FALSE, FALSE));
            given.Add(row);
        }
        ASSERT_TRUE(reader->DeleteRowList(given, "KEY", "*", 1)) << t.log.str();
        EXPECT_FALSE(given.GetAt(0)->HasChangedKeyCell()); // K3 found
        EXPECT_TRUE(given.GetAt(1)->HasChangedKeyCell());  // K9 is not there
        ASSERT_TRUE(reader->Close(TRUE)) << t.log.str();
    }
    Read t(SourceExcel5, path, "T");
    ASSERT_TRUE(t.opened);
    ASSERT_TRUE(t.Select("KEY"));
    // K1 and K4 are left. K4 has moved from sheet row 4 to 2, once for each deletion.
    EXPECT_EQ(RowTexts(t.rows, 5),
              (std::vector<std::string>{"1|K1|K1|10.000000|100.000000", "2|K4|K4|40.000000|400.000000"}));
    CXlsxEditor ed;
    ASSERT_TRUE(ed.Open(path.c_str()));
    // Each deletion above K4 moves the reference up by one: B5, then B4, then B3. The range
    // shrinks in the same way, from C5 to C3.
    EXPECT_EQ(ed.GetFormula(0, 0, 6), CString("B3"));
    EXPECT_EQ(ed.GetFormula(0, 1, 6), CString("SUM(B2:C3)"));
    EXPECT_EQ(ed.GetFormula(0, 2, 6), CString("E5"));
    // This formula pointed at K2's own cell, which the first removal took away, so nothing is left
    // to refer to.
    EXPECT_EQ(ed.GetFormula(0, 3, 6), CString("#REF!"));
    CWorkbook book;
    ASSERT_TRUE(book.Open(path.c_str()));
    const CSheetCells* sheet = book.GetSheet("T");
    EXPECT_EQ(CellText(sheet, 2, 4), "noteK2"); // the column beside the table kept its rows
    EXPECT_EQ(CellText(sheet, 4, 4), "noteK4");
}

TEST(Excel5TblTest, DeleteRowListModesAndKeyRules)
{
    WorkbookCopy dir("gnumeric.xlsx");
    const std::string path = MakeFormulaTable(dir.dir);
    {
        Read t(SourceExcel5, path, "T");
        auto* reader = static_cast<CExcel5Tbl*>(t.table.get());
        CIoRowArray given;
        for (const char* key : {"K1", "K4"})
        {
            auto* row = new CIoRow(-1);
            row->AppendKeyCell(new CIoStrCell(key, FALSE, FALSE));
            given.Add(row);
        }
        // An unknown key column refuses the call before any row is touched.
        EXPECT_FALSE(reader->DeleteRowList(given, "NOPE", "*", 2));
        EXPECT_TRUE(reader->DeleteRowList(given, "KEY", "NULL", 2)); // admits no filled key: nothing deleted
        EXPECT_NE(t.log.str().find("No Matching Values Found For Deletion"), std::string::npos) << t.log.str();
        // The same rows with a selection that admits filled keys. The call before it deleted
        // nothing, so the table still matches the sheet and can be changed.
        ASSERT_TRUE(reader->DeleteRowList(given, "KEY", "NOT NULL", 0)) << t.log.str();
        ASSERT_TRUE(reader->Close(TRUE)) << t.log.str();
    }
    CWorkbook book;
    ASSERT_TRUE(book.Open(path.c_str()));
    const CSheetCells* sheet = book.GetSheet("T");
    // Mode 0 of a normal table clears the key cells and keeps the rest.
    EXPECT_EQ(CellText(sheet, 1, 0), "");
    EXPECT_EQ(CellText(sheet, 4, 0), "");
    EXPECT_EQ(CellText(sheet, 2, 0), "K2");
    ASSERT_NE(sheet->GetCell(1, 1), nullptr);
    // K1 has lost its name but keeps its A value of 10 in the same row.
    EXPECT_DOUBLE_EQ(sheet->GetCell(1, 1)->m_dValue, 10);
}

TEST(Excel5TblTest, AddedColumnGoesRightOfTheTable)
{
    WorkbookCopy dir("gnumeric.xlsx");
    const std::string path = MakeFormulaTable(dir.dir);
    {
        Read t(SourceExcel5, path, "T");
        ASSERT_TRUE(t.opened);
        CColumn column("NEWCOL", IOSQL_DOUBLE, 14, 0, 1, 0);
        // Returns the index of the new column, 3, right after KEY, A and B. In the sheet this is
        // column D, the empty one between the table and the notes.
        int index = t.table->AddColumn(column);
        ASSERT_EQ(index, 3) << t.log.str();
        EXPECT_NE(t.log.str().find("[NEWCOL] column added to Target Table."), std::string::npos);
        EXPECT_EQ(t.table->GetTableColumns().GetAt(index)->columnPosition, 3);
        UINT id = 0;
        // The new column can be filled before the table is saved and opened again.
        ASSERT_TRUE(t.table->UpdateRows("KEY", "K2", "NEWCOL", CIoDoubleCell(5, FALSE, FALSE), id)) << t.log.str();
        ASSERT_TRUE(t.table->Close(TRUE)) << t.log.str();
    }
    Read t(SourceExcel5, path, "T");
    ASSERT_TRUE(t.opened);
    ASSERT_EQ(t.table->FindColumn("NEWCOL"), 3);
    ASSERT_TRUE(t.Select("KEY"));
    EXPECT_EQ(RowTexts(t.rows, 2)[1], "2|K2|K2|20.000000|200.000000|5.000000");
    CXlsxEditor ed;
    ASSERT_TRUE(ed.Open(path.c_str()));
    // The cells from D on have moved one column to the right: the formulas from G to H and the
    // notes from E to F, so E5 has become F5.
    EXPECT_EQ(ed.GetFormula(0, 2, 7), CString("F5")); // formulas moved right with their references
    // B5 lies left of the new column, so this reference stays as it was.
    EXPECT_EQ(ed.GetFormula(0, 0, 7), CString("B5"));
}
