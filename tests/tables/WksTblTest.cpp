/*
 * Opens worksheet tables, reads or changes them and compares layout, column types, rows and log
 * text with expected values. Small sheets are described as cells, written to a temporary BIFF2
 * file and opened through a helper that fixes the options and collects the messages; larger
 * workbooks come from the test data folder. Tests that change a sheet close the table and then
 * read the file anew, so they check what was saved and not what is in memory. Tests that use an
 * xlsx workbook or ReadWorksheetTablePart install the worksheet readers first.
 */
#include "tables/WksData.h"
#include "tables/WksTbl.h"
#include "tables/worksheet/WksRecords.h"

#include "tables/IoCell.h"
#include "tables/IoRow.h"
#include "tables/TableReaderFactory.h"
#include "util/MessageBoxes.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace WksRec;

namespace
{
std::string DataPath(const char* name)
{
    return std::string(QUOR_TEST_DATA_DIR) + "/tables/" + name;
}

// Number formats of the sheets built below, by index.
enum
{
    FmtGeneral,
    FmtDate,
    FmtTime,
    FmtDateTime
};

// The type of the third argument decides the kind of cell: a string makes a label, a double a
// number with an optional format. Rows and columns count from 0, while the row numbers in the log
// count from 1, so the cell at row 2 is reported as row 3.
struct SheetCell
{
    SheetCell(int r, int c, std::string t) : row(r), column(c), isText(true), text(std::move(t)) {}
    SheetCell(int r, int c, double n, int f = FmtGeneral) : row(r), column(c), number(n), format(f) {}
    int row, column;
    bool isText = false;
    std::string text;
    double number = 0;
    int format = FmtGeneral;
};

// Writes a small BIFF2 worksheet with the given cells.
class SheetFile
{
public:
    explicit SheetFile(const std::vector<SheetCell>& cells)
    {
        // The process id keeps test processes that run side by side apart, and the running count
        // does so for several sheets of one process.
        m_path = (fs::temp_directory_path() /
                  ("quor-wkstbl-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count) + ".xls"))
                     .string();
        std::vector<unsigned char> out;
        auto add = [&](uint16_t type, const std::vector<unsigned char>& body)
        {
            auto rec = MakeRecord(type, body.data(), body.size());
            out.insert(out.end(), rec.begin(), rec.end());
        };
        // The last two bytes, 0x0010 in little-endian order, mark the stream as a worksheet.
        add(Bof2, {0, 0, 0x10, 0});
        // These records carry no number of their own and a cell refers to them by position, so the
        // order must stay that of the Fmt values: FmtTime is 2 and picks "h:mm".
        for (const char* f : {"General", "d-mmm-yy", "h:mm", "m/d/yy h:mm"})
        {
            std::vector<unsigned char> body = {static_cast<unsigned char>(std::strlen(f))};
            body.insert(body.end(), f, f + std::strlen(f));
            add(Format2, body);
        }
        for (const auto& c : cells)
        {
            // A cell record starts with seven bytes: two for the row, two for the column and three
            // of attributes. The second attribute byte, at offset 5, has the format index in its
            // low six bits, which is ample for indexes up to 3.
            std::vector<unsigned char> body(7);
            PutU16(body.data(), static_cast<uint16_t>(c.row));
            PutU16(body.data() + 2, static_cast<uint16_t>(c.column));
            body[5] = static_cast<unsigned char>(c.format);
            if (c.isText)
            {
                // The length takes a single byte, so a label must not be longer than 255
                // characters.
                body.push_back(static_cast<unsigned char>(c.text.size()));
                body.insert(body.end(), c.text.begin(), c.text.end());
                add(Label2, body);
            }
            else
            {
                // Seven bytes of header and eight of the double make 15; the value starts at
                // offset 7.
                body.resize(15);
                PutF64(body.data() + 7, c.number);
                add(Number2, body);
            }
        }
        add(Eof, {});
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a table opens it.
        std::ofstream(m_path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), out.size());
    }
    // The file lives as long as this object. Tests declare the sheet before its Reader, so the
    // Reader is destroyed first.
    ~SheetFile() { fs::remove(m_path); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    static inline int s_count = 0;
};

// Cells of rows given as texts: "" empty, "#n" a number n, anything else a label.
std::vector<SheetCell> Rows(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<SheetCell> cells;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
        {
            const std::string& t = rows[r][c];
            // An empty text writes no record at all, which leaves a gap in the row: {"", "X"}
            // gives one cell, in column 1.
            if (t.empty())
                continue;
            // The text after "#" must start with a number, as std::stod throws otherwise; "#43831"
            // becomes the number 43831.
            if (t[0] == '#')
                cells.emplace_back(static_cast<int>(r), static_cast<int>(c), std::stod(t.substr(1)));
            else
                cells.emplace_back(static_cast<int>(r), static_cast<int>(c), t);
        }
    return cells;
}

// Opens one table on construction and keeps the result in opened, which tests check before they
// use the table. The table works through pointers to options and log, so both are declared before
// it and outlive it. A test can therefore change an option after opening, as the merge test does,
// or read the log at any time.
struct Reader
{
    CIOOptions options;
    std::ostringstream log;
    std::unique_ptr<CWksTbl> table;

    explicit Reader(const std::string& path, const char* sheet = "", bool region = false, const char* begin = "",
                    const char* end = "")
    {
        SetTableReadOptions(options);
        // Set after SetTableReadOptions, so that filling the options cannot replace it.
        options.showErrors = 0;
        // A region table is found by its begin and end markers; an ordinary table finds its own
        // header row.
        if (region)
            table = std::make_unique<CWksData>(&log, &options, begin, end);
        else
            table = std::make_unique<CWksTbl>(&log, &options);
        // The sheet is to come from the file itself, which matters when a test reads a path again
        // after saving to it.
        table->SetUseCache(FALSE);
        CIoTableDescription description;
        description.SetWksSource(path.c_str(), sheet, "");
        opened = table->Open(description);
    }
    BOOL opened = FALSE;

    std::vector<std::string> Columns() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < table->GetTableColumns().GetSize(); ++i)
            names.push_back(table->GetTableColumns().GetAt(i)->columnName.str());
        return names;
    }
    // An unknown column gives -99, so the comparison in the test fails and GetAt is not called
    // with a negative index.
    short Type(const char* name) const
    {
        int i = table->FindColumn(name);
        return i < 0 ? -99 : table->GetTableColumns().GetAt(i)->sqlType;
    }
};

// Formatted text makes cells of any type comparable as strings: a double shows six decimals, as in
// "9.500000", and a date reads "2020-01-01".
std::string Text(const CIoCell* cell)
{
    CString s;
    cell->FormatValue(s);
    return s.str();
}
} // namespace

class WksTblTest : public ::testing::Test
{
protected:
    void SetUp() override { EnableMessageBoxes(FALSE); }

    // As a member the guard is built before SetUp turns the message boxes off and is destroyed
    // after the test has ended.
    testsupport::AppStateGuard m_state;
};

TEST_F(WksTblTest, HeaderRowOfEachLayout)
{
    // Expected rows count from 0. In the first case the marker is found in lower case, rows 1 and
    // 2 are passed over as starred, row 3 is the header, and starred row 4 moves the first data
    // row to 5. In the second case the header is row 2, and its empty first cell gets the name
    // ROWNAMES. In the third the "X" of row 2 is not taken as a header, because the sheet has just
    // two columns.
    struct Case
    {
        const char* what;
        std::vector<std::vector<std::string>> rows;
        int layout, header, firstData;
        std::vector<std::string> columns;
    } cases[] = {
        {"TABLE marker and starred rows",
         {{"table"}, {"*a"}, {"*b"}, {"ROWNAMES", "X"}, {"*c"}, {"R1", "#1"}},
         2,
         3,
         5,
         {"ROWNAMES", "X"}},
        {"empty first rows, name in B3",
         {{"", "", "", "zz"}, {}, {"", "X", "Y"}, {"R1", "#1", "#2"}},
         1,
         2,
         3,
         {"ROWNAMES", "X", "Y"}},
        {"two columns: the first row is the header", {{"", ""}, {}, {"", "X"}, {"R1", "#1"}}, 1, 0, 1, {"ROWNAMES"}},
        {"plain header",
         {{"ROWNAMES", "TEXT", "DATE", "*notes", "X"}, {"R1", "t", "#43831", "n", "#1"}},
         0,
         0,
         1,
         {"ROWNAMES", "TEXT", "DATE"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SheetFile sheet(Rows(c.rows));
        Reader reader(sheet.Path());
        ASSERT_TRUE(reader.opened) << reader.log.str();
        EXPECT_EQ(reader.table->GetLayout(), c.layout);
        EXPECT_EQ(reader.table->GetHeaderRow(), c.header);
        EXPECT_EQ(reader.table->GetFirstDataRow(), c.firstData);
        EXPECT_EQ(reader.Columns(), c.columns);
    }
    // A sheet without cells: one row and one column, no rows read, no failure.
    {
        SheetFile empty({});
        // Opened directly as well, to see the sheet's own counts beside what the table makes of
        // them.
        auto file = OpenWksFile(empty.Path().c_str(), "");
        ASSERT_EQ(file->error, 0);
        EXPECT_EQ(file->WksGetRowCount(), 1);
        EXPECT_EQ(file->WksGetColumnCount(), 1);
        Reader reader(empty.Path());
        ASSERT_TRUE(reader.opened);
        CIoRowArray rows;
        CColumnArray keyColumns, dataColumns;
        EXPECT_TRUE(reader.table->SelectRows(rows, keyColumns, dataColumns, "ROWNAMES", "*", "*", nullptr, 0));
        EXPECT_EQ(rows.GetSize(), 0);
    }
    // The starred header stops the column list and marks the first comment column.
    SheetFile sheet(Rows(cases[3].rows));
    Reader reader(sheet.Path());
    EXPECT_EQ(reader.table->GetFirstCommentColumn(), 3);
}

TEST_F(WksTblTest, ColumnTypes)
{
    // The cells of PRICE and TEXT point the other way: the first data row has a text under PRICE
    // and a number under TEXT. The name must win over the cells for the expected types to come
    // out.
    std::vector<SheetCell> cells = Rows({{"ROWNAMES", "PRICE", "StartDate", "STAMP", "N", "T", "TEXT", "E"},
                                         {"*skip", "#1", "", "", "abc", "#5", "#7"},
                                         {"R1", "cheap", "", "", "", "", "#3"},
                                         {"R2", "#2", "", "", "#4", "*x", ""},
                                         {"R3", "", "", "", "", "word", ""}});
    // Fills the STAMP cell that row R1 left empty. The value is 4 March 2021, 06:00, but it is
    // stored as a plain number; its format is what makes the column a timestamp.
    cells.emplace_back(2, 3, 44259.25, FmtDateTime);
    SheetFile sheet(cells);
    Reader reader(sheet.Path());
    ASSERT_TRUE(reader.opened) << reader.log.str();
    EXPECT_EQ(reader.Type("PRICE"), IOSQL_DECIMAL);   // by name, whatever the cells hold
    EXPECT_EQ(reader.Type("StartDate"), IOSQL_DATE);  // by name, any case
    EXPECT_EQ(reader.Type("STAMP"), IOSQL_TIMESTAMP); // date and time format
    EXPECT_EQ(reader.Type("N"), IOSQL_DOUBLE);        // the comment row's "abc" does not decide
    EXPECT_EQ(reader.Type("T"), IOSQL_CHAR);          // "*x" passed over, "word" decides
    EXPECT_EQ(reader.Type("TEXT"), IOSQL_CHAR);       // by name
    EXPECT_EQ(reader.Type("E"), IOSQL_DOUBLE);        // nothing decides
}

TEST_F(WksTblTest, ModelTableRowsFromEveryWorkbookFormat)
{
    InstallWorksheetTableReaders();
    // The same expectations hold for the three files, except for the format name, where the xlsx
    // workbook reports the same as the BIFF8 one.
    for (const char* file : {"biff5.xls", "biff8.xls", "gnumeric.xlsx"})
    {
        SCOPED_TRACE(file);
        Reader reader(DataPath(file), "Model");
        ASSERT_TRUE(reader.opened) << reader.log.str();
        EXPECT_EQ(reader.table->GetLayout(), 1);
        EXPECT_EQ(reader.Columns(), (std::vector<std::string>{"ROWNAMES", "TEXT", "COL1", "COL2"}));
        // Columns count from 0, so 4 is the one right after the four columns read.
        EXPECT_EQ(reader.table->GetFirstCommentColumn(), 4);
        EXPECT_STREQ(reader.table->GetFormatName(), std::string(file) == "biff5.xls" ? "Excel5" : "Excel8Actual");

        CIoRowArray rows;
        CColumnArray keyColumns, dataColumns;
        ASSERT_TRUE(reader.table->SelectRows(rows, keyColumns, dataColumns, "ROWNAMES", "*", "*", nullptr, 0));
        // The comment row is skipped, the blank row is passed over with a warning.
        ASSERT_EQ(rows.GetSize(), 3);
        EXPECT_NE(reader.log.str().find("Row 5 with all empty key values skipped."), std::string::npos)
            << reader.log.str();
        const CIoRow* row2 = rows.GetAt(1);
        // The row keeps its place in the sheet, counted from 0, and not its place in the result,
        // where it is at index 1.
        EXPECT_EQ(row2->rowSheetRow, 3);
        EXPECT_EQ(Text(row2->keyCells.GetAt(0)), "ROW2");
        // The "*" for the data columns takes in the key column too, so ROWNAMES is data cell 0 and
        // COL1 is data cell 2.
        ASSERT_EQ(row2->dataCells.GetSize(), 4);
        EXPECT_EQ(Text(row2->dataCells.GetAt(1)), "second");
        EXPECT_DOUBLE_EQ(row2->dataCells.GetAt(2)->GetDouble(), 3);
        // An empty cell still gets an object, marked as null, so the positions in dataCells keep
        // matching the columns.
        EXPECT_TRUE(row2->dataCells.GetAt(3)->IsNull()); // COL2 empty
        EXPECT_EQ(row2->dataCells.GetAt(2)->sheetColumn, 2);
        EXPECT_EQ(row2->dataCells.GetAt(2)->sheetRow, 3);
        EXPECT_TRUE(reader.table->Close(TRUE));
    }
}

TEST_F(WksTblTest, KeysWithoutASingleByteFormAreRefused)
{
    InstallWorksheetTableReaders();
    Reader reader(DataPath("unicode.xlsx"), "Model");
    ASSERT_TRUE(reader.opened) << reader.log.str();
    CIoRowArray rows;
    CColumnArray keyColumns, dataColumns;
    // A key is used to find rows, so one that cannot be represented fails the selection, whereas a
    // descriptive text costs just a warning.
    EXPECT_FALSE(reader.table->SelectRows(rows, keyColumns, dataColumns, "ROWNAMES", "*", "*", nullptr, 0));
    std::string log = reader.log.str();
    EXPECT_NE(log.find("row 3, column 1 has a character that has no single-byte form"), std::string::npos) << log;
    EXPECT_NE(log.find("unicode.xlsx"), std::string::npos) << log;
    // The descriptive text of the row before is kept with a warning.
    EXPECT_NE(log.find("row 2, column 2 has characters that have no single-byte form"), std::string::npos) << log;

    CIoTableDescription description;
    description.SetWksSource(DataPath("unicode.xlsx").c_str(), "Model", "");
    CString format;
    CColumnArray k, d;
    CIoRowArray r, s, c;
    int readOnly, formulas, openFlag;
    // Status 2 tells a table that opened but could not be read from one that did not open, which
    // gives 1 in ReadInOneGoWithStatus.
    EXPECT_EQ(ReadWorksheetTablePart(description, 0, "ROWNAMES", "*", "*", format, k, d, r, s, c, readOnly, formulas,
                                     openFlag, FALSE),
              2);
    // Lets go of workbooks that the call above may have kept, so that later tests do not start
    // with them.
    ReleaseWksFileCache(TRUE);
}

// A number cell holding NaN, an infinity or a number beyond single precision
// (a BIFF record may hold any double) fails the table, naming its source, row
// and column, instead of reaching a model as a number.
TEST_F(WksTblTest, NumbersNoTableCanHoldAreRefused)
{
    InstallWorksheetTableReaders();
    // 1e308 is a finite double, so a test for NaN and infinity alone would let it through; it has
    // to be compared with the single-precision limit, about 3.4e38.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(), 1e308})
    {
        SCOPED_TRACE(bad);
        // The good row ANS comes first, so the message has to name the row of the bad number:
        // index 2 is logged as row 3.
        SheetFile file({SheetCell(0, 0, "ROWNAMES"), SheetCell(0, 1, "COST"), SheetCell(1, 0, "ANS"),
                        SheetCell(1, 1, 20.0), SheetCell(2, 0, "NSF"), SheetCell(2, 1, bad)});
        Reader reader(file.Path());
        ASSERT_TRUE(reader.opened) << reader.log.str();
        CIoRowArray rows;
        CColumnArray keyColumns, dataColumns;
        EXPECT_FALSE(reader.table->SelectRows(rows, keyColumns, dataColumns, "ROWNAMES", "*", "*", nullptr, 0));
        const std::string log = reader.log.str();
        // The search ends at "holds", which leaves open how the number itself is written.
        EXPECT_NE(log.find(file.Path() + ", row 3, column COST holds"), std::string::npos) << log;
    }
    // The largest single-precision number is a number like any other.
    SheetFile file(
        {SheetCell(0, 0, "ROWNAMES"), SheetCell(0, 1, "COST"), SheetCell(1, 0, "ANS"), SheetCell(1, 1, 3.4e38)});
    // 3.4e38 lies just under the limit of about 3.4028e38, so this case pins the accepted side and
    // 1e308 above the refused one.
    Reader reader(file.Path());
    CIoRowArray rows;
    CColumnArray keyColumns, dataColumns;
    EXPECT_TRUE(reader.table->SelectRows(rows, keyColumns, dataColumns, "ROWNAMES", "*", "*", nullptr, 0))
        << reader.log.str();
}

// The selection into sheet rows and typed cells takes the rows, columns,
// warnings and refusals of the selection into cells, and each typed cell
// answers as the built cell does: a table of every kind of cell, keys
// without a single-byte form, a number no table can hold.
TEST_F(WksTblTest, SheetRowPositionsTakeTheRowsAndCellsOfTheSelection)
{
    InstallWorksheetTableReaders();
    // Row 3 has no key, the key "R3  " and the text "word  " end in blanks, "soon" stands in a
    // date column and "x" in a number column. These are places where two ways of reading could
    // come apart.
    std::vector<SheetCell> mixed = Rows({{"ROWNAMES", "PRICE", "StartDate", "STAMP", "N", "T", "TEXT", "E"},
                                         {"*skip", "#1", "", "", "abc", "#5", "#7"},
                                         {"R1", "cheap", "", "", "", "", "#3", "#2"},
                                         {"", "#9", "", "", "#1", "a", "b"},
                                         {"R2", "#2", "", "", "#4", "*x", "", "x"},
                                         {"R3  ", "", "soon", "", "", "word  ", "", ""}});
    // Adds numbers with date and time formats to R1, R2 and R3. Row 4, column 5 already holds
    // "*x", so the file has two records for that cell; both tables read the same file and must
    // agree on the outcome.
    mixed.emplace_back(2, 3, 44259.25, FmtDateTime);
    mixed.emplace_back(4, 2, 44260, FmtDate);
    mixed.emplace_back(4, 5, 44261.5, FmtDateTime);
    mixed.emplace_back(5, 3, 0.75, FmtTime);
    SheetFile mixedFile(mixed);
    SheetFile badNumber({SheetCell(0, 0, "ROWNAMES"), SheetCell(0, 1, "COST"), SheetCell(1, 0, "ANS"),
                         SheetCell(1, 1, 20.0), SheetCell(2, 0, "NSF"), SheetCell(2, 1, 1e308)});
    // The field read tells whether the selection is expected to succeed. Where it is not, both
    // ways must fail with the same log, and there are no cells to compare.
    struct Case
    {
        std::string path;
        const char* sheet;
        bool read;
    };
    for (const Case& c : {Case{mixedFile.Path(), "", true}, Case{DataPath("unicode.xlsx"), "Model", false},
                          Case{badNumber.Path(), "", false}})
    {
        SCOPED_TRACE(c.path);
        // Two tables on the same path keep the messages of the two selections in separate logs,
        // which can then be compared as whole texts.
        Reader built(c.path, c.sheet), typed(c.path, c.sheet);
        ASSERT_TRUE(built.opened && typed.opened);
        CIoRowArray rows;
        CColumnArray keys, columns, typedKeys, typedColumns;
        std::vector<int> sheetRows;
        WksTypedRows cells;
        EXPECT_EQ(built.table->SelectRows(rows, keys, columns, "ROWNAMES", "*", "*", nullptr, 0), c.read);
        EXPECT_EQ(typed.table->SelectRowPositions(sheetRows, typedKeys, typedColumns, "ROWNAMES", "*", "*", &cells),
                  c.read);
        EXPECT_EQ(typed.log.str(), built.log.str());
        if (!c.read)
            continue;
        ASSERT_EQ(typedColumns.GetSize(), columns.GetSize());
        ASSERT_EQ(sheetRows.size(), static_cast<std::size_t>(rows.GetSize()));
        // The typed cells form one flat array with a place for each selected row and column, null
        // cells included.
        ASSERT_EQ(cells.cells.size(), sheetRows.size() * static_cast<std::size_t>(columns.GetSize()));
        for (int r = 0; r < rows.GetSize(); ++r)
        {
            EXPECT_EQ(sheetRows[static_cast<std::size_t>(r)], rows.GetAt(r)->rowSheetRow);
            for (int k = 0; k < columns.GetSize(); ++k)
            {
                SCOPED_TRACE("row " + std::to_string(r) + " column " + columns.GetAt(k)->columnName.str());
                const CIoCell& cell = *rows.GetAt(r)->dataCells.GetAt(k);
                // Cells lie row by row, so with 8 columns row 1, column 2 is at index 10.
                const WksTypedCell& held = cells.cells[static_cast<std::size_t>(r * columns.GetSize() + k)];
                WksTypedCell read;
                char text[256] = {};
                // The second way to a typed cell: one cell is read by its sheet row and column,
                // and its text goes into the caller's buffer. It must agree with the cell that the
                // selection stored.
                typed.table->ReadTypedCell(sheetRows[static_cast<std::size_t>(r)], *typedColumns.GetAt(k), read, text,
                                           sizeof text);
                // The braced list below needs two pointers of one type. &read is a pointer to
                // non-const, and the list's type could not be deduced from it together with &held.
                const WksTypedCell* readOne = &read;
                for (const WksTypedCell* t : {&held, readOne})
                {
                    // Comparing with FALSE first makes any two nonzero values count as equal.
                    EXPECT_EQ(t->null != FALSE, cell.IsNull() != FALSE);
                    EXPECT_EQ(t->sqlType, cell.GetSqlType());
                    // The type decides which field is compared. The text of a stored cell is found
                    // by its offset in the shared cells.texts, that of a single read in the local
                    // buffer. What is neither text nor double is compared as a date, with a null
                    // cell counted as day 0.
                    if (t->sqlType == IOSQL_CHAR)
                        EXPECT_STREQ(t == &held ? cells.texts.c_str() + held.text : text, cell.GetValueText());
                    else if (t->sqlType == IOSQL_DOUBLE)
                        EXPECT_EQ(t->number, cell.GetAsDouble());
                    else
                        EXPECT_EQ(static_cast<double>(COleDateTime(t->null ? 0.0 : t->dayCount)),
                                  static_cast<double>(cell.GetDateTimeValue()));
                }
            }
        }
    }
    ReleaseWksFileCache(TRUE);
}

TEST_F(WksTblTest, DatesAndKeyFilters)
{
    std::vector<SheetCell> cells =
        Rows({{"ROWNAMES", "DATE", "V"}, {"A1", "", "#1"}, {"B1", "", "#2"}, {"A2", "txt", "x"}});
    // 43831 is 1 January 2020, and 43832.5 below is noon of the day after.
    cells.emplace_back(1, 1, 43831.0, FmtDate);
    cells.emplace_back(2, 1, 43832.5, FmtDateTime);
    SheetFile sheet(cells);
    Reader reader(sheet.Path());
    ASSERT_TRUE(reader.opened);
    CIoRowArray rows;
    CColumnArray keyColumns, dataColumns;
    ASSERT_TRUE(reader.table->SelectRows(rows, keyColumns, dataColumns, "ROWNAMES", "A*", "DATE,V", nullptr, 0));
    // The filter "A*" leaves out B1, so result row 1 is A2, whose cells hold texts in both
    // columns.
    ASSERT_EQ(rows.GetSize(), 2);
    EXPECT_EQ(Text(rows.GetAt(0)->dataCells.GetAt(0)), "2020-01-01");
    EXPECT_TRUE(rows.GetAt(1)->dataCells.GetAt(0)->IsNull()); // a text in a date column
    EXPECT_TRUE(rows.GetAt(1)->dataCells.GetAt(1)->IsNull()); // a text in a number column
    // A date key compared through its formatted value.
    CIoRowArray byDate;
    CColumnArray k2, d2;
    // The key is matched as text, and the star admits whatever the formatted value has after the
    // day. B1 alone has that day, hence the value 2.
    ASSERT_TRUE(reader.table->SelectRows(byDate, k2, d2, "DATE", "2020-01-02*", "V", nullptr, 0));
    ASSERT_EQ(byDate.GetSize(), 1);
    EXPECT_DOUBLE_EQ(byDate.GetAt(0)->dataCells.GetAt(0)->GetDouble(), 2);
    // Mismatched counts of key fields and values.
    CIoRowArray none;
    CColumnArray k3, d3;
    // Two key fields with one value cannot be paired, so the selection is refused.
    EXPECT_FALSE(reader.table->SelectRows(none, k3, d3, "ROWNAMES,V", "A1", "V", nullptr, 0));
}

TEST_F(WksTblTest, CommentAndSpecialRows)
{
    SheetFile sheet(Rows(
        {{"ROWNAMES", "X"}, {"*CRUDE", "#1"}, {"*ABCCRD", "#2"}, {"*IFVT1", "#3"}, {"*ifbpLONG", "#4"}, {"R1", "#5"}}));
    Reader reader(sheet.Path());
    ASSERT_TRUE(reader.opened);
    // The four starred rows are divided between the two calls, one comment and three special rows,
    // and R1 belongs to neither. "*ifbpLONG" shows that a special name is recognised in lower case
    // as well.
    CIoRowArray comments, specials;
    ASSERT_TRUE(reader.table->ReadCommentRows(comments, "*", 0));
    ASSERT_TRUE(reader.table->ReadSpecialRows(specials, "*", 0));
    ASSERT_EQ(comments.GetSize(), 1);
    EXPECT_EQ(comments.GetAt(0)->rowSheetRow, 1);
    ASSERT_EQ(specials.GetSize(), 3);
    EXPECT_EQ(Text(specials.GetAt(0)->keyCells.GetAt(0)), "*ABCCRD");
    EXPECT_EQ(specials.GetAt(2)->rowSheetRow, 4);
}

TEST_F(WksTblTest, ReadInOneGoWithStatus)
{
    InstallWorksheetTableReaders();
    CIoTableDescription description;
    description.SetWksSource(DataPath("biff5.xls").c_str(), "Model", "");
    CString format;
    CColumnArray keyColumns, dataColumns;
    CIoRowArray rows, specials, comments;
    // The start value -1 lets the check of openFlag see that the call has written it.
    int readOnly = -1, formulas = -1, openFlag = -1;
    int status = ReadWorksheetTablePart(description, 1, "ROWNAMES", "*", "*", format, keyColumns, dataColumns, rows,
                                        specials, comments, readOnly, formulas, openFlag, TRUE);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(format, "Excel5");
    EXPECT_EQ(rows.GetSize(), 3);
    EXPECT_EQ(comments.GetSize(), 1);
    // The call also reports back through the description where it found the table. The header is
    // row 0, and endColumn is 4, one past the last of the columns 0 to 3.
    EXPECT_EQ(description.headerRow, 0);
    EXPECT_EQ(description.keyColumnIndex, 0);
    EXPECT_EQ(description.endColumn, 4);
    EXPECT_EQ(description.rowsRead, 3);
    EXPECT_EQ(openFlag, 1);
    ReleaseWksFileCache(TRUE);

    // A missing sheet and a damaged file: status 1, nothing read.
    for (auto [file, sheet] : {std::pair{"biff5.xls", "Nowhere"}, std::pair{"biff2-truncated.xls", "Sheet1"}})
    {
        CIoTableDescription bad;
        bad.SetWksSource(DataPath(file).c_str(), sheet, "");
        CIoRowArray r, s, c;
        CColumnArray k, d;
        // Both a missing sheet and a damaged file fail at opening and give 1; the empty row array
        // shows that no partial result is left.
        EXPECT_EQ(ReadWorksheetTablePart(bad, 0, "ROWNAMES", "*", "*", format, k, d, r, s, c, readOnly, formulas,
                                         openFlag, FALSE),
                  1)
            << file;
        EXPECT_EQ(r.GetSize(), 0);
    }
    ReleaseWksFileCache(TRUE);
}

TEST_F(WksTblTest, OpenFailureNamesFileAndSheet)
{
    Reader reader(DataPath("biff5.xls"), "Nowhere");
    EXPECT_FALSE(reader.opened);
    std::string log = reader.log.str();
    // The message is looked for in pieces, so the wording between its opening, the sheet and the
    // file name may change.
    EXPECT_NE(log.find("Unable to open table ["), std::string::npos) << log;
    EXPECT_NE(log.find("Nowhere"), std::string::npos) << log;
    EXPECT_NE(log.find("biff5.xls"), std::string::npos) << log;
}

TEST_F(WksTblTest, DataRegions)
{
    // With "END" as the end marker the region stops before that row. Without an end marker the
    // same row is ordinary data, and reading goes on to R9.
    struct Case
    {
        const char* begin;
        const char* end;
        bool opens;
        std::vector<std::string> keys;
    } cases[] = {
        {"DATA", "END", true, {"R1", "*total"}}, // a lone "*" is a comment, "*total" is data
        {"DATA", "", true, {"R1", "*total", "END", "R9"}},
        {"data", "", false, {}}, // markers are matched in upper case only
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.begin) + "/" + c.end);
        Reader reader(DataPath("biff5.xls"), "Region", true, c.begin, c.end);
        ASSERT_EQ(static_cast<bool>(reader.opened), c.opens) << reader.log.str();
        if (!c.opens)
        {
            // A region that is not found fails the opening itself, so the case ends here without a
            // selection.
            EXPECT_NE(reader.log.str().find("Unable to find first data row in table."), std::string::npos);
            continue;
        }
        EXPECT_EQ(reader.table->GetLayout(), 3);
        EXPECT_EQ(reader.Columns(), (std::vector<std::string>{"ROWNAMES", "TEXT", "P1", "P2"}));
        CIoRowArray rows;
        CColumnArray keyColumns, dataColumns;
        ASSERT_TRUE(reader.table->SelectRows(rows, keyColumns, dataColumns, "ROWNAMES", "*", "*", nullptr, -1));
        std::vector<std::string> keys;
        for (int i = 0; i < rows.GetSize(); ++i)
            keys.push_back(Text(rows.GetAt(i)->keyCells.GetAt(0)));
        EXPECT_EQ(keys, c.keys);
    }
}

namespace
{
// Reads the saved table with a new Reader, with no key filter and all columns, and gives null
// cells as "". A failed open or selection gives an empty result, so callers check the number of
// rows before they look into one.
std::vector<std::vector<std::string>> ReadBack(const std::string& path)
{
    Reader reader(path);
    std::vector<std::vector<std::string>> out;
    CIoRowArray rows;
    CColumnArray keyColumns, dataColumns;
    if (!reader.opened || !reader.table->SelectRows(rows, keyColumns, dataColumns, "", "", "*", nullptr, 0))
        return out;
    for (int r = 0; r < rows.GetSize(); ++r)
    {
        std::vector<std::string> cells;
        for (int c = 0; c < rows.GetAt(r)->dataCells.GetSize(); ++c)
        {
            const CIoCell* cell = rows.GetAt(r)->dataCells.GetAt(c);
            cells.push_back(cell->IsNull() ? "" : Text(cell));
        }
        out.push_back(cells);
    }
    return out;
}
} // namespace

TEST_F(WksTblTest, UpdateAndDeleteRowsAreSaved)
{
    SheetFile sheet(Rows({{"ROWNAMES", "X", "NAME"}, {"A1", "#1", "a"}, {"B1", "#2", "b"}, {"A2", "#3", "c"}}));
    {
        // The inner block closes and destroys the table before ReadBack opens the same file.
        Reader reader(sheet.Path());
        ASSERT_TRUE(reader.opened);
        UINT id = 0;
        // The one cell is written to column X of the rows that match "A*", so A1 and A2 both
        // become 9.5 and B1 keeps its 2.
        ASSERT_TRUE(reader.table->UpdateRows("ROWNAMES", "A*", "X", CIoDoubleCell(9.5, FALSE, FALSE), id));
        // Deleting empties the named columns and does not remove the row: B1 is still there
        // afterwards with its X, but without a NAME.
        ASSERT_TRUE(reader.table->DeleteRows("ROWNAMES", "B1", "NAME"));
        // Nothing matches: a warning, no failure.
        ASSERT_TRUE(reader.table->DeleteRows("ROWNAMES", "Z*", "NAME"));
        EXPECT_NE(reader.log.str().find("No Matching Values Found For Deletion"), std::string::npos);
        ASSERT_TRUE(reader.table->Close(TRUE));
    }
    auto rows = ReadBack(sheet.Path());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"A1", "9.500000", "a"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"B1", "2.000000", ""}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"A2", "9.500000", "c"}));

    // Deleting the row-name column of a table found after a marker writes "*",
    // which turns the row into a comment row.
    SheetFile marked(Rows({{"TABLE"}, {"ROWNAMES", "X"}, {"A1", "#1"}, {"B1", "#2"}}));
    {
        Reader reader(marked.Path());
        ASSERT_TRUE(reader.opened);
        // Makes sure that the table was found through the marker, as the writing of "*" depends on
        // it.
        ASSERT_EQ(reader.table->GetLayout(), 2);
        ASSERT_TRUE(reader.table->DeleteRows("ROWNAMES", "A1", "ROWNAMES,X"));
        ASSERT_TRUE(reader.table->Close(TRUE));
    }
    rows = ReadBack(marked.Path());
    // A1 still stands in the sheet, but as a comment row it is no longer selected, which leaves
    // B1.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "B1");
}

TEST_F(WksTblTest, MergeSourceRowsIntoTheSheet)
{
    SheetFile sheet(Rows({{"ROWNAMES", "X"}, {"A1", "#1"}, {"B1", "#2"}}));
    Reader reader(sheet.Path());
    ASSERT_TRUE(reader.opened);
    // Source rows: A1 (updates the sheet row), C1 (added), with a new column Y.
    CIoRowArray source;
    for (auto [key, x, y] : {std::tuple{"A1", 10.0, 100.0}, std::tuple{"C1", 30.0, 300.0}})
    {
        auto* row = new CIoRow(-1);
        // Key and data cells are handed to the row and the row to the array; nothing is deleted
        // here. The data cells must be added in the order of the extract columns set up below, X
        // and then Y.
        row->AppendKeyCell(new CIoStrCell(key, FALSE, FALSE));
        row->AppendDataCell(new CIoDoubleCell(x, FALSE, FALSE));
        row->AppendDataCell(new CIoDoubleCell(y, FALSE, FALSE));
        source.Add(row);
    }
    CColumnArray extract;
    extract.AddDoubleColumn("X");
    extract.AddDoubleColumn("Y");
    CStringArray sourceSelections, sourceValues;
    // A "*" on the source side and on the sheet side carries a key over as it is, so "C1" stays
    // "C1".
    sourceSelections.Add("*");
    sourceValues.Add("*");
    UINT id = 0;
    ASSERT_TRUE(
        reader.table->ReadUpdateRows(source, sourceSelections, sourceValues, extract, "ROWNAMES", "*", "X,Y", 0, id))
        << reader.log.str() << " message " << id;
    // The sheet has rows 0 to 2, so the added row gets index 3, which the log counts as 4.
    EXPECT_NE(reader.log.str().find("Row 4 Key Value added: [C1]"), std::string::npos) << reader.log.str();
    ASSERT_TRUE(reader.table->Close(TRUE));

    auto rows = ReadBack(sheet.Path());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"A1", "10.000000", "100.000000"}));
    // B1 has no source row: its X stays as it was, and the new column Y is empty for it.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"B1", "2.000000", ""}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"C1", "30.000000", "300.000000"}));

    // Without row additions the unplaced row fails the merge with its message id.
    SheetFile other(Rows({{"ROWNAMES", "X"}, {"A1", "#1"}}));
    Reader strict(other.Path());
    ASSERT_TRUE(strict.opened);
    // Takes effect after the opening because the table reads the options through its pointer.
    strict.options.allowRowAdditions = 0;
    // The source rows serve a second merge, so the key cells get CellChanged set whatever state
    // the first merge left them in.
    for (int i = 0; i < source.GetSize(); ++i)
        for (int k = 0; k < source.GetAt(i)->keyCells.GetSize(); ++k)
            source.GetAt(i)->keyCells.GetAt(k)->cellFlags |= CellChanged;
    CColumnArray extractX;
    extractX.AddDoubleColumn("X");
    // A1 finds its row, but C1 has none and may not be added. The extract names just X, which the
    // sheet already has, so the missing row and not a new column is what fails the merge.
    EXPECT_FALSE(
        strict.table->ReadUpdateRows(source, sourceSelections, sourceValues, extractX, "ROWNAMES", "*", "X", 0, id));
    EXPECT_EQ(id, 10267u);
}
