// The table request: workbook sources of a small model made at test time,
// read sheet by sheet into the caller's buffers, merged, and overlaid with
// the current case's values.
#include "ModelTableFixture.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/InputImage.h"
#include "appcore/ModelDatabase.h"
#include "appcore/QUOR32App.h"
#include "host/ModelTableBuffers.h"
#include "host/ModelTableReader.h"
#include "host/PseudoTables.h"
#include "host/RunSourceStamps.h"
#include "host/TableBufferFill.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "tests/support/TestData.h"
#include "util/ModelFolderFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

using tablefixture::Buffers;
using tablefixture::Padded;
using tablefixture::Sheet;

namespace
{

// Adds nothing to the fixture; it gives these tests their own suite name, with SetUp and TearDown
// inherited.
class ModelTableReaderTest : public tablefixture::ModelTableFixture
{
};

} // namespace

// The header is found in the third row, below a comment row and an empty one. Rows with a starred
// key or a number as key are passed over, and nothing after #QUOREND is read.
TEST_F(ModelTableReaderTest, DeliversKeysTextsAndValuesWithTheCommentRules)
{
    // Shows the input: PrintFileNamesToLog
    AddTable("BUY", {{"tables.xlsx", "BUY"}},
             {{"BUY",
               {{"* Purchases of the fixture model"},
                {},
                {"ROWNAMES", "TEXT", "COST", "MIN", "!note", "MAX", "*", "IGNORED"},
                {"ANS", "Alaska North Slope", "20", "0", "cheap", "100", "", "7"},
                {"* XX", "commented out", "1"},
                {"NSF", "North Sea Forties", "22.5", "", "", "80"},
                {"123", "a number key is no row", "1"},
                {"#QUOREND"},
                {"AFTER", "after the end", "1"}}}});
    // The option belongs to the whole program, so it is switched on for this one read and off
    // again before the checks.
    GetProgramOptions().PrintFileNamesToLog = 1;
    Buffers b;
    ASSERT_EQ(b.Read("BUY"), TABLE_OK);
    GetProgramOptions().PrintFileNamesToLog = 0;
    EXPECT_TRUE(LogHas("BUY     : ")) << "the source is named in the run log";
    // ANS and NSF are left of the five rows that follow the header before the end mark and after
    // it.
    ASSERT_EQ(b.rows, 2);
    // Of the eight header cells COST, MIN and MAX remain: ROWNAMES and TEXT are no value columns,
    // !note is skipped, and neither the starred column nor IGNORED behind it is delivered.
    ASSERT_EQ(b.columns, 3);
    EXPECT_EQ(b.textColumns, 1);
    EXPECT_EQ(b.ColumnKey(0), Padded("COST", 8));
    EXPECT_EQ(b.ColumnKey(1), Padded("MIN", 8));
    EXPECT_EQ(b.ColumnKey(2), Padded("MAX", 8));
    EXPECT_EQ(b.RowKey(0), Padded("ANS", 8));
    EXPECT_EQ(b.RowKey(1), Padded("NSF", 8));
    EXPECT_EQ(b.Text(0), Padded("Alaska North Slope", 24));
    EXPECT_FLOAT_EQ(b.Value(0, 0), 20.0f);
    EXPECT_FLOAT_EQ(b.Value(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(b.Value(0, 2), 100.0f);
    EXPECT_FLOAT_EQ(b.Value(1, 0), 22.5f);
    // 1e30 is the mark of a missing value, which differs from the real 0 that ANS has for MIN. The
    // comparison is exact because the mark is stored, not calculated.
    EXPECT_EQ(b.Value(1, 1), 1e30f) << "an empty cell stays missing";
    // Two rows of three columns use values[0] to values[5], so index 6 is the first one unused.
    EXPECT_EQ(b.values[6], -1.0f) << "past the table the value buffer is left as it came";
    EXPECT_TRUE(b.GuardsIntact());
}

// Each entry is a small sheet with one flaw, the capacities to read it with, and the code and
// error fields the read must give.
TEST_F(ModelTableReaderTest, ResultCodesOfABadSheet)
{
    struct Case
    {
        const char* name;
        Sheet sheet;
        int maxRows, maxColumns, valueCapacity;
        int result;
        const char* errorKey;
        const char* errorColumn;
    };
    // A capacity error gives the limit as its key, right-aligned: "  1" for rows and columns, "
    // 3" for values. Keys are compared after the cut, so LONGKEY1AB and LONGKEY1XY clash as
    // LONGKEY1. 2e30 fits single precision but lies beyond the missing-value mark, while 1e308 and
    // -3.5e38 do not fit a float at all, which gives a different code.
    const Case cases[] = {
        {"not ROWNAMES", {{"PLANT", "X"}}, 10, 10, 100, TABLE_NOT_ROWNAMES, "", ""},
        {"no header", {{"*a", "b"}}, 10, 10, 100, TABLE_NO_HEADER, "", ""},
        {"no header, one column", {{"*a"}}, 10, 10, 100, TABLE_EMPTY_SHEET, "", ""},
        {"header formula", {{"ROWNAMES", "=\"A\""}}, 10, 10, 100, TABLE_HEADER_FORMULA, "", ""},
        {"two TEXT columns", {{"ROWNAMES", "TEXT", "TEXT"}}, 10, 10, 100, TABLE_SECOND_TEXT_COLUMN, "", ""},
        {"TEXT formula",
         {{"ROWNAMES", "TEXT", "A"}, {"R1", "=\"t\"", "1"}},
         10,
         10,
         100,
         TABLE_TEXT_FORMULA,
         "R1",
         "TEXT"},
        {"text value", {{"ROWNAMES", "A"}, {"R1", "abc"}}, 10, 10, 100, TABLE_VALUE_IS_TEXT, "R1", "A"},
        {"row-key formula", {{"ROWNAMES", "A"}, {"=\"R1\"", "1"}}, 10, 10, 100, TABLE_ROWKEY_FORMULA, "=\"R1\"", ""},
        {"too many rows", {{"ROWNAMES", "A"}, {"R1", "1"}, {"R2", "2"}}, 1, 10, 100, TABLE_TOO_MANY_ROWS, "  1", ""},
        {"too many columns", {{"ROWNAMES", "A", "B"}, {"R1", "1", "2"}}, 10, 1, 100, TABLE_TOO_MANY_COLUMNS, "  1", ""},
        {"values full",
         {{"ROWNAMES", "A", "B"}, {"R1", "1", "2"}, {"R2", "3", "4"}},
         10,
         10,
         3,
         TABLE_VALUES_FULL,
         "       3",
         ""},
        {"duplicate column", {{"ROWNAMES", "A", "A"}}, 10, 10, 100, TABLE_DUPLICATE_COLUMN, "A", ""},
        {"duplicate row", {{"ROWNAMES", "A"}, {"R1", "1"}, {"R1", "2"}}, 10, 10, 100, TABLE_DUPLICATE_ROW, "R1", ""},
        {"duplicate after cut",
         {{"ROWNAMES", "A"}, {"LONGKEY1AB", "1"}, {"LONGKEY1XY", "2"}},
         10,
         10,
         100,
         TABLE_DUPLICATE_ROW,
         "LONGKEY1",
         ""},
        {"blank row key", {{"ROWNAMES", "A"}, {" R1", "1"}}, 10, 10, 100, TABLE_BLANK_ROW_KEY, " R1", ""},
        {"blank column key", {{"ROWNAMES", " A"}}, 10, 10, 100, TABLE_BLANK_COLUMN_KEY, " A", ""},
        {"column key of blanks only",
         {{"ROWNAMES", "A", "   ", "B"}, {"R1", "1", "", "2"}},
         10,
         10,
         100,
         TABLE_BLANK_COLUMN_KEY,
         "",
         ""},
        {"value beyond 1e30", {{"ROWNAMES", "A"}, {"R1", "2e30"}}, 10, 10, 100, TABLE_VALUE_OUT_OF_RANGE, "R1", "A"},
        {"value beyond single precision",
         {{"ROWNAMES", "A", "B"}, {"R1", "1", "1e308"}},
         10,
         10,
         100,
         TABLE_VALUE_NOT_A_NUMBER,
         "R1",
         "B"},
        {"negative value beyond single precision",
         {{"ROWNAMES", "A"}, {"R0", "1"}, {"R1", "-3.5e38"}},
         10,
         10,
         100,
         TABLE_VALUE_NOT_A_NUMBER,
         "R1",
         "A"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every entry gets its own table and file, such as T0 with bad0.xlsx, so no read can meet
        // the workbook of an earlier entry.
        const CString table = "T" + CString(std::to_string(n).c_str());
        // The counter goes up here, after the table name was made, so table and file carry the
        // same number.
        const CString file = "bad" + CString(std::to_string(n++).c_str()) + ".xlsx";
        AddTable(table, {{file, "S"}}, {{"S", c.sheet}});
        // The widths stay at their defaults of 8, 8 and 24; only the capacities vary.
        Buffers b(c.maxRows, c.maxColumns, c.valueCapacity);
        EXPECT_EQ(b.Read(table), c.result);
        EXPECT_EQ(b.ErrorKey(), Padded(c.errorKey, 8));
        EXPECT_EQ(b.ErrorColumn(), Padded(c.errorColumn, 8));
        // A refused sheet must respect the capacities too, as part of it may have been delivered
        // before the flaw was met.
        EXPECT_TRUE(b.GuardsIntact());
    }
}

// A number cell holding a spreadsheet error value (a workbook's cached
// #DIV/0!) is an input error, never an empty cell: the table is not delivered,
// and the run log names the workbook, the sheet and the cell.
TEST_F(ModelTableReaderTest, AnErrorValueInANumberCellIsAnInputErrorNamingTheCell)
{
    // The workbook comes from the test data because the fixture's cells can only be formulas,
    // numbers or texts, not a stored error value.
    std::ifstream in(testsupport::TestDataDir() / "engine" / "error-values" / "error-values.xlsx", std::ios::binary);
    ASSERT_TRUE(in.good());
    WriteFile("error-values.xlsx", std::string(std::istreambuf_iterator<char>(in), {}));
    // No sheets are given, so AddTable leaves the file just copied as it is.
    AddTable("BUY", {{"error-values.xlsx", "BUY"}}, {});
    Buffers b;
    ClearLog();
    EXPECT_EQ(b.Read("BUY"), TABLE_VALUE_IS_ERROR);
    // The error fields name the cell by its keys, the log line below by its sheet address: C3 is
    // where row ANS meets column COST.
    EXPECT_EQ(b.ErrorKey(), Padded("ANS", 8));
    EXPECT_EQ(b.ErrorColumn(), Padded("COST", 8));
    EXPECT_TRUE(LogHas("the cell C3 of the sheet [BUY] of ")) << (m_log.empty() ? "" : m_log.back());
    EXPECT_TRUE(LogHas("error-values.xlsx holds the error value #DIV/0! where a number belongs"));
    EXPECT_TRUE(b.GuardsIntact());
}

TEST_F(ModelTableReaderTest, MissingTablesFilesAndModels)
{
    // Without sheets no workbook is written, so the source names a file that does not exist.
    AddTable("GONE", {{"missing.xlsx", "S"}}, {});
    // Here the workbook and its sheet S exist but hold no cells, which must give another code than
    // a missing file.
    AddTable("EMPTY", {{"empty.xlsx", "S"}}, {{"S", {}}});
    AddTable("UNLISTED", {}, {});
    Buffers b;
    EXPECT_EQ(b.Read("NOSUCH"), TABLE_NOT_FOUND) << "a table the model does not list";
    EXPECT_EQ(b.Read("UNLISTED"), TABLE_NOT_FOUND) << "a table without a source that no case changes";
    EXPECT_EQ(b.Read("BUY", "OTHERMODEL"), TABLE_NOT_FOUND);
    // Cleared so that the line checked next can only come from the read of GONE.
    ClearLog();
    EXPECT_EQ(b.Read("GONE"), TABLE_FILE_ERROR);
    EXPECT_TRUE(LogHas("missing.xlsx")) << "message 2510 names the missing file";
    EXPECT_EQ(b.Read("EMPTY"), TABLE_EMPTY_SHEET);

    // A file that is no workbook.
    WriteFile("broken.xlsx", "this is not a workbook");
    AddTable("BROKEN", {{"broken.xlsx", "S"}}, {});
    // The earlier reads have logged lines of their own; only those of the broken file count here.
    ClearLog();
    EXPECT_EQ(b.Read("BROKEN"), TABLE_FILE_ERROR);
    EXPECT_TRUE(LogHas("broken.xlsx"));
    EXPECT_TRUE(b.GuardsIntact());
}

// The reader has to check the numbers before it uses them as sizes or offsets. Each entry spoils
// one argument and leaves the others usable.
TEST_F(ModelTableReaderTest, ImpossibleCapacitiesAreRefusedWithoutAWrite)
{
    AddTable("BUY", {{"tables.xlsx", "BUY"}}, {{"BUY", {{"ROWNAMES", "A"}, {"R1", "1"}}}});
    struct Case
    {
        const char* name;
        int maxRows, maxColumns, valueCapacity, rowKeyWidth, columnKeyWidth, textWidth;
    };
    const Case cases[] = {
        {"negative rows", -1, 10, 100, 8, 8, 24},       {"negative values", 10, 10, -5, 8, 8, 24},
        {"zero row-key width", 10, 10, 100, 0, 8, 24},  {"negative column-key width", 10, 10, 100, 8, -8, 24},
        {"negative text width", 10, 10, 100, 8, 8, -1}, {"width above 255", 10, 10, 100, 300, 8, 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The buffers are real and of ordinary size, and the bad numbers go to the reader alone,
        // since Buffers could not be built with a negative capacity.
        Buffers b(10, 10, 100);
        // -7 differs from the usual start value of -1 and from 0, so a reader that resets the
        // counts before it refuses would be noticed.
        b.rows = b.columns = b.textColumns = -7;
        ClearLog();
        // Called without Buffers::Read, which would pass on its own capacities; the name is
        // therefore filled to 8 characters by hand.
        const int result = ReadModelTable("BUY     ", "", c.maxRows, c.maxColumns, c.valueCapacity, c.rowKeyWidth,
                                          c.columnKeyWidth, c.textWidth, &b.rows, &b.columns, &b.textColumns,
                                          b.RowKeys(), b.ColumnKeys(), b.Texts(), b.Values(), b.error1, b.error2, 0);
        EXPECT_EQ(result, TABLE_BAD_REQUEST);
        EXPECT_EQ(b.rows, -7) << "not even the out-cells are touched";
        EXPECT_EQ(b.values[0], -1.0f);
        EXPECT_TRUE(b.Untouched());
        EXPECT_TRUE(LogHas("BUY"));
    }
    // Missing buffers behind positive capacities.
    int rows = 0, columns = 0, textColumns = 0;
    EXPECT_EQ(ReadModelTable("BUY     ", "", 10, 10, 100, 8, 8, 24, &rows, &columns, &textColumns, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, 0),
              TABLE_BAD_REQUEST);
}

TEST_F(ModelTableReaderTest, KeysAndTextsAreCutToTheCallersWidths)
{
    AddTable("BUY", {{"tables.xlsx", "BUY"}},
             {{"BUY", {{"ROWNAMES", "TEXT", "LONGCOLUMN"}, {"LONGKEY1", "Alaska crude", "1.5"}, {"AB", "x", "2"}}}});
    // Two rows, one column and two values are just what the table needs, so each buffer is filled
    // to its last element and a write one too far lands in a guard.
    Buffers b(2, 1, 2, /*rowKeyWidth*/ 4, /*columnKeyWidth*/ 3, /*textWidth*/ 5);
    ASSERT_EQ(b.Read("BUY"), TABLE_OK);
    // LONGKEY1 keeps its first four characters; AB, shorter than the width, is filled with two
    // blanks.
    EXPECT_EQ(b.RowKey(0), "LONG");
    EXPECT_EQ(b.RowKey(1), "AB  ");
    EXPECT_EQ(b.ColumnKey(0), "LON");
    EXPECT_EQ(b.Text(0), "Alask");
    EXPECT_EQ(b.Text(1), "x    ");
    EXPECT_FLOAT_EQ(b.Value(1, 0), 2.0f);
    EXPECT_TRUE(b.GuardsIntact()) << "entries of exactly the width have no NUL after them";
}

// The second source has its rows and columns in another order, so values can only land rightly
// when they are matched by key.
TEST_F(ModelTableReaderTest, TwoSourcesMergeByKey)
{
    AddTable("BUY", {{"a.xlsx", "BUY"}, {"b.xlsx", "BUY"}},
             {{"BUY", {{"ROWNAMES", "TEXT", "COST", "MIN"}, {"ANS", "Alaska", "20", "1"}, {"NSF", "Forties", "22"}}}});
    // AddTable writes only the first source's workbook, so the second is written here before the
    // read.
    WriteWorkbook(
        "b.xlsx",
        {{"BUY", {{"ROWNAMES", "MAX", "COST"}, {"NSF", "80", "22.0000001"}, {"BRT", "50"}, {"ANS", "", "20"}}}});
    Buffers b;
    ASSERT_EQ(b.Read("BUY"), TABLE_OK);
    // ANS and NSF keep their places from the first source; BRT, known only to the second, comes
    // after them.
    ASSERT_EQ(b.rows, 3);
    ASSERT_EQ(b.columns, 3);
    EXPECT_EQ(b.ColumnKey(2), Padded("MAX", 8)) << "a column of the second source is added";
    EXPECT_EQ(b.RowKey(2), Padded("BRT", 8));
    EXPECT_EQ(b.Text(0), Padded("", 24)) << "a source without TEXT blanks the texts of the rows it holds";
    EXPECT_EQ(b.Text(1), Padded("", 24));
    EXPECT_EQ(b.Text(2), Padded("", 24));
    EXPECT_FLOAT_EQ(b.Value(0, 0), 20.0f);
    EXPECT_FLOAT_EQ(b.Value(0, 1), 1.0f);
    // The second source lists ANS but leaves its MAX cell empty, so the value stays missing.
    EXPECT_EQ(b.Value(0, 2), 1e30f);
    // 22 and 22.0000001 differ by 1e-7, which counts as agreement and not as a conflict.
    EXPECT_FLOAT_EQ(b.Value(1, 0), 22.0f) << "a value within 1e-6 keeps the first";
    EXPECT_FLOAT_EQ(b.Value(1, 2), 80.0f);
    EXPECT_FLOAT_EQ(b.Value(2, 2), 50.0f);
    // BRT has a MAX but no COST in either source, so the new row starts out with missing values.
    EXPECT_EQ(b.Value(2, 0), 1e30f);

    // A conflicting value fails the merge, except in the tables that keep the first.
    for (const char* table : {"BUY2", "PGUESS"})
    {
        SCOPED_TRACE(table);
        const CString first = CString(table) + "a.xlsx";
        // File names start with the table's name, which keeps the workbooks of the two passes
        // apart.
        const CString second = CString(table) + "b.xlsx";
        AddTable(table, {{first, "S"}, {second, "S"}}, {{"S", {{"ROWNAMES", "C"}, {"R1", "1.0"}}}});
        WriteWorkbook(second, {{"S", {{"ROWNAMES", "C"}, {"R1", "1.1"}}}});
        Buffers m;
        if (CString(table) == "PGUESS")
        {
            EXPECT_EQ(m.Read(table), TABLE_OK);
            // The value of the first source stands; 1.1 is dropped without an error.
            EXPECT_FLOAT_EQ(m.Value(0, 0), 1.0f);
        }
        else
        {
            EXPECT_EQ(m.Read(table), TABLE_MERGE_CONFLICT);
            EXPECT_EQ(m.ErrorKey(), Padded("R1", 8));
            EXPECT_EQ(m.ErrorColumn(), Padded("C", 8));
        }
    }
}

// In other tables a repeated row key is TABLE_DUPLICATE_ROW. Here the second W100 overwrites value
// and text of the first and adds no row.
TEST_F(ModelTableReaderTest, MsgsupMayRepeatARowAndTheLaterValuesWin)
{
    AddTable("MSGSUP", {{"m.xlsx", "MSGSUP"}},
             {{"MSGSUP", {{"ROWNAMES", "TEXT", "ON"}, {"W100", "first", "1"}, {"W100", "again", "0"}}}});
    Buffers b;
    ASSERT_EQ(b.Read("MSGSUP"), TABLE_OK);
    EXPECT_EQ(b.rows, 1);
    EXPECT_FLOAT_EQ(b.Value(0, 0), 0.0f);
    EXPECT_EQ(b.Text(0), Padded("again", 24));
}

// The reader wants a free row before it takes any further one, even when the key is already there.
// The three tables reach that rule by a repeated row, a second source and a case value.
TEST_F(ModelTableReaderTest, AFullTableTakesNoFurtherRowEvenOneItHolds)
{
    // A sheet that repeats a row of MSGSUP (which may repeat rows), and a
    // second source and a case that change a row already delivered.
    AddTable("MSGSUP", {{"m.xlsx", "MSGSUP"}}, {{"MSGSUP", {{"ROWNAMES", "ON"}, {"W100", "1"}, {"W100", "0"}}}});
    AddTable("BUY", {{"a.xlsx", "S"}, {"b.xlsx", "S"}}, {{"S", {{"ROWNAMES", "COST"}, {"ANS", "20"}}}});
    WriteWorkbook("b.xlsx", {{"S", {{"ROWNAMES", "MAX"}, {"ANS", "80"}}}});
    AddTable("SELL", {{"s.xlsx", "S"}}, {{"S", {{"ROWNAMES", "PRICE"}, {"LPG", "300"}}}});
    // The current case touches only SELL, so MSGSUP and BUY are read from their sources alone.
    CAssembledCase& c = SetCurrentCase(2);
    AddCaseValue(AddCaseTable(c, "SELL"), "LPG", "PRICE", 310);
    for (const char* table : {"MSGSUP", "BUY", "SELL"})
    {
        SCOPED_TRACE(table);
        // One row would be enough for the result, yet the read stops at the second arrival of that
        // row and gives the capacity as "  1".
        Buffers full(1, 10, 100);
        EXPECT_EQ(full.Read(table), TABLE_TOO_MANY_ROWS);
        EXPECT_EQ(full.ErrorKey(), Padded("  1", 8));
        // The row taken before the refusal stays delivered and counted.
        EXPECT_EQ(full.rows, 1);
        EXPECT_TRUE(full.GuardsIntact());
        // With one spare row the same table is read, and the count is still 1 because the later
        // row merges into the first.
        Buffers room(2, 10, 100);
        EXPECT_EQ(room.Read(table), TABLE_OK);
        EXPECT_EQ(room.rows, 1);
    }
}

// The order is sources first, then the case: its values replace those of the sheet, and unknown
// rows and columns are added at the end.
TEST_F(ModelTableReaderTest, TheCurrentCaseIsLaidOverTheSources)
{
    AddTable(
        "BUY", {{"tables.xlsx", "BUY"}},
        {{"BUY", {{"ROWNAMES", "TEXT", "COST", "MAX"}, {"ANS", "Alaska", "20", "100"}, {"NSF", "Forties", "22"}}}});
    CAssembledCase& c = SetCurrentCase(2);
    CCaseTable& t = AddCaseTable(c, "BUY");
    AddCaseValue(t, "ANS", "COST", 30);
    AddCaseValue(t, "NSF", "MAX", 1e30); // EMPTY clears a value
    AddCaseValue(t, "BRT", "FIX", 7);    // a new row and a new column
    AddCaseValue(t, "DUM", "DUMMY", 0);  // a row only
    AddCaseText(t, "BRT", "Brent blend");
    ClearLog();
    Buffers b;
    ASSERT_EQ(b.Read("BUY"), TABLE_OK);
    EXPECT_TRUE(LogHas("Merging case values for table: BUY"));
    // ANS and NSF come from the sheet, BRT and DUM from the case.
    ASSERT_EQ(b.rows, 4);
    // FIX joins COST and MAX. DUMMY adds no column; it only brings the row DUM into being.
    ASSERT_EQ(b.columns, 3);
    EXPECT_EQ(b.ColumnKey(2), Padded("FIX", 8));
    EXPECT_FLOAT_EQ(b.Value(0, 0), 30.0f);
    EXPECT_FLOAT_EQ(b.Value(0, 1), 100.0f);
    EXPECT_EQ(b.Value(0, 2), 1e30f) << "the added column is missing in the sheet's rows";
    // The case's 1e30 is written as the missing mark. NSF had no MAX in the sheet either, so the
    // value is missing both before and after.
    EXPECT_EQ(b.Value(1, 1), 1e30f);
    EXPECT_EQ(b.RowKey(2), Padded("BRT", 8));
    EXPECT_EQ(b.Text(2), Padded("Brent blend", 24));
    EXPECT_FLOAT_EQ(b.Value(2, 2), 7.0f);
    EXPECT_EQ(b.RowKey(3), Padded("DUM", 8));
    EXPECT_EQ(b.Value(3, 0), 1e30f);
    EXPECT_EQ(b.Text(3), Padded("", 24));

    // REPLACE: only the case's rows and values.
    t.m_bReplace = 1;
    ASSERT_EQ(b.Read("BUY"), TABLE_OK);
    // All four rows are named by the case itself, so the count does not change although the
    // sheet's rows are dropped.
    EXPECT_EQ(b.rows, 4);
    EXPECT_EQ(b.RowKey(0), Padded("ANS", 8));
    EXPECT_EQ(b.ColumnKey(0), Padded("COST", 8));
    // COST, MAX and FIX all appear among the case's values; MAX is there through the cleared value
    // of NSF.
    EXPECT_EQ(b.columns, 3);
    EXPECT_EQ(b.Value(0, 1), 1e30f) << "the sheet's MAX of ANS is gone";

    // A table without a source is delivered from the case alone; without
    // the case it is not found.
    AddTable("CAPS", {}, {});
    // Added to the case that is still current, which makes the table readable without a workbook.
    CCaseTable& caps = AddCaseTable(c, "CAPS");
    AddCaseValue(caps, "CDU", "MAX", 120);
    ASSERT_EQ(b.Read("CAPS"), TABLE_OK);
    EXPECT_EQ(b.rows, 1);
    EXPECT_FLOAT_EQ(b.Value(0, 0), 120.0f);
    // The case stays in the array; only the pointer to the current one is cleared.
    ClearCurrentCase();
    EXPECT_EQ(b.Read("CAPS"), TABLE_NOT_FOUND);

    // A case that adds more rows than the caller can take.
    CAssembledCase& big = SetCurrentCase(3);
    CCaseTable& more = AddCaseTable(big, "BUY");
    AddCaseValue(more, "X1", "COST", 1);
    AddCaseValue(more, "X2", "COST", 1);
    // ANS, NSF and X1 fill the three rows, and X2 finds no room, hence the key "  3".
    Buffers small(3, 10, 100);
    EXPECT_EQ(small.Read("BUY"), TABLE_TOO_MANY_ROWS);
    EXPECT_EQ(small.ErrorKey(), Padded("  3", 8));
    EXPECT_TRUE(small.GuardsIntact());
}

// The model lists no table BLNALL. The request is answered from the workbook of BLNPROP, whose own
// name gives a built table instead, as PseudoTablesAreBuiltWithoutOpeningAWorkbook shows.
TEST_F(ModelTableReaderTest, BlnallIsReadFromTheSourcesOfBlnprop)
{
    AddTable("BLNPROP", {{"blend.xlsx", "BLNPROP"}},
             {{"BLNPROP", {{"ROWNAMES", "TEXT", "SPG"}, {"LSR", "Light naphtha", "0.66"}}}});
    Buffers b;
    ASSERT_EQ(b.Read("BLNALL"), TABLE_OK);
    ASSERT_EQ(b.rows, 1);
    EXPECT_FLOAT_EQ(b.Value(0, 0), 0.66f);
}

TEST_F(ModelTableReaderTest, AModelKeptInADatabaseAsksTheModelDatabase)
{
    // Headless, the model database is not available: the request fails with
    // its code instead of delivering an empty table.
    Model().m_dbConnection.SetDbSourceKind(DBSOURCE_ACCESS);
    // Without a source of its own the table can only come from the model database.
    AddTable("CAPS", {}, {});
    Buffers b;
    // Cleared so that the message checked below belongs to this read.
    ClearLog();
    EXPECT_EQ(b.Read("CAPS"), TABLE_NOT_FOUND);
    EXPECT_TRUE(LogHas("not available"));
    // A table with a workbook source of its own is read from the workbook.
    AddTable("BUY", {{"tables.xlsx", "BUY"}}, {{"BUY", {{"ROWNAMES", "COST"}, {"ANS", "20"}}}});
    EXPECT_EQ(b.Read("BUY"), TABLE_OK);
    // The source kind goes back to none before the fixture takes the model down.
    Model().m_dbConnection.SetDbSourceKind(DBSOURCE_NOT);
}

TEST_F(ModelTableReaderTest, ACaseValueThatIsNoTableNumberIsRefusedWithItsRowAndColumn)
{
    AddTable("SELL", {{"s.xlsx", "S"}}, {{"S", {{"ROWNAMES", "PRICE"}, {"LPG", "300"}}}});
    // The first two are no finite numbers. The third is a finite double but far beyond single
    // precision, the type the values are delivered in.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e308};
    for (double value : bad)
    {
        SCOPED_TRACE(value);
        // Each pass adds another case with number 2 and makes it current, so the bad values of
        // earlier passes are not read again.
        CAssembledCase& c = SetCurrentCase(2);
        AddCaseValue(AddCaseTable(c, "SELL"), "LPG", "PRICE", value);
        Buffers b;
        EXPECT_EQ(b.Read("SELL"), TABLE_VALUE_NOT_A_NUMBER);
        // The refusal names the place of the value in the table, the same way a bad workbook cell
        // is named.
        EXPECT_EQ(b.ErrorKey(), Padded("LPG", 8));
        EXPECT_EQ(b.ErrorColumn(), Padded("PRICE", 8));
        EXPECT_TRUE(b.GuardsIntact());
    }
}

// The stamps remember the state of each source a case has read. A warning needs both a changed
// file and a change of case.
TEST_F(ModelTableReaderTest, ASourceWrittenAgainBetweenTwoCasesIsNamed)
{
    AddTable("BUY", {{"tables.xlsx", "BUY"}}, {{"BUY", {{"ROWNAMES", "COST"}, {"ANS", "20"}}}});
    // The stamps are one object for the whole program, so what earlier tests left there is cleared
    // first.
    CRunSourceStamps::Get().Clear();
    // The case number matters, as the warning names the cases before and after the change.
    SetCurrentCase(1);
    Buffers b;
    ASSERT_EQ(b.Read("BUY"), TABLE_OK);
    // Written again within the case (a server's workbook may be): no word.
    WriteWorkbook("tables.xlsx", {{"BUY", {{"ROWNAMES", "COST"}, {"ANS", "25"}}}});
    // Cleared after the rewrite and before the read, so the absence of the message is judged for
    // this read alone.
    ClearLog();
    ASSERT_EQ(b.Read("BUY"), TABLE_OK);
    EXPECT_FALSE(LogHas("changed on disk"));
    // Written again before the next case: the case reads other input, and says so.
    WriteWorkbook("tables.xlsx", {{"BUY", {{"ROWNAMES", "COST"}, {"ANS", "30"}}}});
    // The file is written before the case changes, which puts the rewrite between the last read of
    // case 1 and the first of case 2.
    SetCurrentCase(2);
    ClearLog();
    ASSERT_EQ(b.Read("BUY"), TABLE_OK);
    // The new contents are delivered; the change is reported but does not stop the read.
    EXPECT_FLOAT_EQ(b.Value(0, 0), 30.0f);
    EXPECT_TRUE(LogHas("tables.xlsx of table BUY changed on disk during the run, after case 1 and before case 2"));
    // Same case and same file as in the read before, so the message must not come a second time.
    ClearLog();
    ASSERT_EQ(b.Read("BUY"), TABLE_OK);
    EXPECT_FALSE(LogHas("changed on disk")) << "one warning per change";
}

TEST(FindFixedLengthKey, FindsTheFirstExactEntry)
{
    // Three entries of four bytes each, starting at bytes 0, 4 and 8, with no separator between
    // them.
    const char buffer[] = "AB  CD  AB  ";
    // The result is the number of the entry, not a byte offset, and the earlier of two equal
    // entries wins.
    EXPECT_EQ(FindFixedLengthKey("AB  ", buffer, 3, 4), 0);
    // Entry 1 lies at byte 4, which shows that the search moves on by whole widths.
    EXPECT_EQ(FindFixedLengthKey("CD  ", buffer, 3, 4), 1);
    // CD is in the buffer, but with a count of 1 only the first entry may be looked at.
    EXPECT_EQ(FindFixedLengthKey("CD  ", buffer, 1, 4), -1) << "only the first count entries";
    EXPECT_EQ(FindFixedLengthKey("ab  ", buffer, 3, 4), -1) << "byte for byte";
}

// A missing workbook makes the difference visible: had the request opened it, the result would be
// TABLE_FILE_ERROR, as it is for BLNALL below.
TEST_F(ModelTableReaderTest, PseudoTablesAreBuiltWithoutOpeningAWorkbook)
{
    // BLNPROP's source is missing: the request never opens it.
    AddTable("BLNPROP", {{"missing.xlsx", "BLNPROP"}}, {});
    Buffers b;
    ASSERT_EQ(b.Read("BLNPROP"), TABLE_OK);
    // The built table holds the single row BLNALL, which points to the name under which the real
    // sources are read.
    ASSERT_EQ(b.rows, 1);
    EXPECT_EQ(b.RowKey(0), Padded("BLNALL", 8));
    EXPECT_EQ(b.Read("BLNALL"), TABLE_FILE_ERROR) << "BLNALL reads BLNPROP's sources";
    // More room than the default 20 rows; 1000 values cover 100 rows of 10 columns.
    Buffers setup(100, 10, 1000);
    ASSERT_EQ(setup.Read("SETUP"), TABLE_OK);
    // Only some content is asked for, so the test does not depend on how many rows the built table
    // has.
    EXPECT_GT(setup.rows, 0);
}

namespace
{

// An input image that records the tables it is given, or refuses them.
class RecordingInputImage : public IInputImage
{
public:
    // The vector is borrowed and must outlive the image; the flag decides what WriteTable answers.
    RecordingInputImage(std::vector<CResultsTable>* tables, BOOL accept) : m_tables(tables), m_accept(accept) {}
    BOOL IsAvailable() override { return TRUE; }
    BOOL WriteTable(const CString&, const CString&, int, const CResultsTable& table) override
    {
        // The table is copied into the list before the answer, so a refused table is recorded as
        // well.
        m_tables->push_back(table);
        return m_accept;
    }
    BOOL Finish(const CString&) override { return TRUE; }

private:
    std::vector<CResultsTable>* m_tables;
    BOOL m_accept;
};

} // namespace

TEST_F(ModelTableReaderTest, TheFinishedTableGoesToTheInputImage)
{
    AddTable("BUY", {{"tables.xlsx", "BUY"}},
             {{"BUY", {{"ROWNAMES", "TEXT", "COST"}, {"ANS", "Alaska", "20"}, {"NSF", "Forties"}}}});
    std::vector<CResultsTable> tables;
    // The services take over the image, while the list it writes to stays with the test.
    Services::Get().SetInputImage(std::make_unique<RecordingInputImage>(&tables, TRUE));
    Buffers b;
    // Without the model's setting no image is asked for.
    EXPECT_EQ(b.Read("BUY"), TABLE_OK);
    // An installed image is not enough; the model's setting has to be on as well.
    EXPECT_TRUE(tables.empty());
    Model().m_settings.m_SaveInputToSpreadsheetsOn.SetValue(1);
    EXPECT_EQ(b.Read("BUY"), TABLE_OK);
    // One table after two reads, because the first read came before the setting was switched on.
    ASSERT_EQ(tables.size(), 1u);
    const CResultsTable& t = tables[0];
    EXPECT_EQ(t.m_strName, "BUY");
    // Row keys, TEXT and COST: in the image the keys are a column of their own at index 0, so COST
    // is at index 2.
    ASSERT_EQ(t.m_columns.size(), 3u);
    EXPECT_EQ(t.m_columns[1].name, "TEXT");
    EXPECT_EQ(t.m_columns[2].name, "COST");
    ASSERT_EQ(t.m_rows.size(), 2u);
    EXPECT_EQ(std::get<CString>(t.m_rows[0][0]), "ANS");
    // Numbers arrive as doubles and keys as strings, so asking for the wrong type would throw
    // here.
    EXPECT_EQ(std::get<double>(t.m_rows[0][2]), 20.0);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(t.m_rows[1][2])) << "a missing value is an empty cell";

    // Takes the place of the accepting image; the list now gets a second table, although the read
    // fails.
    Services::Get().SetInputImage(std::make_unique<RecordingInputImage>(&tables, FALSE));
    EXPECT_EQ(b.Read("BUY"), TABLE_FILE_ERROR) << "a table the input image could not take";
    // Removed while the list still exists, as the image keeps a pointer to it.
    Services::Get().SetInputImage(nullptr);
}

// Both models have a table BUY with a different COST, so the value read, 20 or 25, tells which
// model was used.
TEST_F(ModelTableReaderTest, AModelComparisonReadsTheSelectedModel)
{
    AddTable("BUY", {{"tables.xlsx", "BUY"}}, {{"BUY", {{"ROWNAMES", "COST"}, {"ANS", "20"}}}});
    CQuorModelFile other;
    other.m_strModelName = "OTHER";
    other.SetModelDirectory(m_dir.string().c_str());
    // The table is made by hand because AddTable works on the fixture's own model only.
    other.m_tables.Add(new CQuorModelFileTable("BUY", "other.xlsx[BUY]", true, 0, COleDateTime()));
    WriteWorkbook("other.xlsx", {{"BUY", {{"ROWNAMES", "COST"}, {"ANS", "25"}}}});
    theApp.m_pCompareModel1 = &Model();
    theApp.m_pCompareModel2 = &other;

    Buffers b;
    theApp.m_nCompareModelSelector = 1;
    // The name is given in lower case and still matches TBLMODEL.
    EXPECT_EQ(b.Read("BUY", "tblmodel"), TABLE_OK);
    EXPECT_FLOAT_EQ(b.Value(0, 0), 20.0f);
    EXPECT_EQ(b.Read("BUY", "OTHER"), TABLE_NOT_FOUND) << "the other model is not selected";
    // Only the selector changes, and OTHER, refused a moment ago, is now the model that is read.
    theApp.m_nCompareModelSelector = 2;
    EXPECT_EQ(b.Read("BUY", "OTHER"), TABLE_OK);
    EXPECT_FLOAT_EQ(b.Value(0, 0), 25.0f);

    // The second pointer refers to a local object, so the pointers and the selector are reset
    // before it goes out of scope.
    theApp.m_pCompareModel1 = nullptr;
    theApp.m_pCompareModel2 = nullptr;
    theApp.m_nCompareModelSelector = 0;
}

// The reader tries to build the receipts workbook anew. When that fails, sources naming that
// workbook are taken off the table, so old contents are not read as current ones.
TEST_F(ModelTableReaderTest, APeriodicModelDropsABuyWorkbookThatCouldNotBeWritten)
{
    // The generated workbooks are written into the model's folder under the home directory.
    const CString home = GetHomeDirectory();
    // Parent folder and folder name are set apart, as home directory and model name, so that
    // together they lead to the test's own folder.
    theApp.SetCurrentModelFolder(m_dir.parent_path().string().c_str(), GetCurrentModelName());
    Model().m_strModelName = m_dir.filename().string().c_str();
    Model().m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    Model().m_strWorkbookExt = "xlsx";
    AddTable("BUY", {{"tables.xlsx", "BUY"}}, {{"BUY", {{"ROWNAMES", "COST"}, {"ANS", "20"}}}});
    // Headless there are no receipts: the generated workbook is not written.
    const GeneratedTableWorkbook generated = BuildBuyFromReceiptsPseudoTable(Model());
    ASSERT_FALSE(generated.success);
    ASSERT_FALSE(generated.path.IsEmpty());
    // Splits off the extension, so that the same name can be given the other workbook format
    // below.
    const int dot = generated.path.ReverseFind('.');
    ASSERT_GT(dot, 0);
    // The pointer is kept across the read, to see how the table's source list has changed.
    CQuorModelFileTable* buy = Model().FindTable("BUY");
    const CString folder = Model().GetModelDirectory();
    buy->AddSource(generated.path, CString(), folder, true, COleDateTime());                       // stale
    buy->AddSource(generated.path.Left(dot + 1) + "xls", CString(), folder, true, COleDateTime()); // other format
    // The test's own tables.xlsx and the two generated names.
    ASSERT_EQ(buy->GetSourceCount(), 3);

    Buffers b;
    ASSERT_EQ(b.Read("BUY"), TABLE_OK) << "read from the remaining source";
    // Both formats of the generated name are gone, and tables.xlsx is left.
    EXPECT_EQ(buy->GetSourceCount(), 1);
    EXPECT_FLOAT_EQ(b.Value(0, 0), 20.0f);
    theApp.SetCurrentModelFolder(home, GetCurrentModelName());
}

namespace
{

// Extended tags that mark what they expanded.
class MarkingTagLookup : public CIdentityTagLookup
{
public:
    // Points to the test's counter, which must live as long as the lookup is installed.
    int* vpoolCalls;
    // Takes the counter's address, so the calls can still be read after the lookup itself is
    // handed to the services.
    explicit MarkingTagLookup(int* calls) : vpoolCalls(calls) {}
    using CIdentityTagLookup::ExpandTableEntry;
    // SGAS is the only name that changes; any other comes back as it is, so those tables are found
    // under the name asked for.
    CString ExpandSellTag(const CString& name) override { return name == "SGAS" ? CString("SGASOLIN") : name; }
    CString ExpandBoundsTableEntry(const CString& key, const CString&, BOOL, int, BOOL, BOOL) override
    {
        // The letter c marks names that went this way, in these tests the column keys: A becomes
        // cA.
        return "c" + key;
    }
    CString ExpandTableEntry(const CString& key, const CString&, BOOL, int, BOOL, BOOL, BOOL) override
    {
        // The letter r marks row keys and, in some tables, texts: K becomes rK.
        return "r" + key;
    }
    void AddVpoolAliases(BOOL) override { ++*vpoolCalls; }
};

} // namespace

// Four tables share one sheet, so differences in the marks can only come from the rules for each
// table's name.
TEST_F(ModelTableReaderTest, ExtendedTagsExpandNamesAsTheTableAsks)
{
    int vpoolCalls = 0;
    // The lookup is moved into the services, and only the counter stays within reach of the test.
    Services::Get().SetTags(std::make_unique<MarkingTagLookup>(&vpoolCalls));
    Model().m_settings.m_UseExtendedTagsOn.SetValue(1);
    // One row, one value column and one text are enough to see which of the three kinds of names
    // gets a mark.
    const Sheet sheet = {{"ROWNAMES", "TEXT", "A"}, {"K", "text", "1"}};
    AddTable("SGASOLIN", {{"sales.xlsx", "S"}}, {{"S", sheet}});
    AddTable("ALTTAGS", {{"alt.xlsx", "S"}}, {{"S", sheet}});
    AddTable("RFG", {{"rfg.xlsx", "S"}}, {{"S", sheet}});
    AddTable("VPOOL", {{"vpool.xlsx", "S"}}, {{"S", sheet}});
    Buffers b;
    // SGAS is turned into SGASOLIN before the table is looked up; the model lists only the long
    // name.
    ASSERT_EQ(b.Read("SGAS"), TABLE_OK) << "a sales table is read under its extended name";
    EXPECT_EQ(b.RowKey(0), Padded("rK", 8));
    EXPECT_EQ(b.ColumnKey(0), Padded("cA", 8));
    EXPECT_EQ(b.Text(0), Padded("text", 24)) << "texts of most tables stay as they are";
    ASSERT_EQ(b.Read("ALTTAGS"), TABLE_OK);
    // ALTTAGS is one of the tables whose texts are expanded like row keys.
    EXPECT_EQ(b.Text(0), Padded("rtext", 24));
    ASSERT_EQ(b.Read("RFG"), TABLE_OK);
    EXPECT_EQ(b.RowKey(0), Padded("K", 8)) << "RFG row keys are not expanded";
    EXPECT_EQ(b.Text(0), Padded("rtext", 24));
    // The three reads so far did not ask for the aliases; the read of VPOOL does so once.
    EXPECT_EQ(vpoolCalls, 0);
    ASSERT_EQ(b.Read("VPOOL"), TABLE_OK);
    EXPECT_EQ(vpoolCalls, 1);
    // Taken out while the counter it points to still exists.
    Services::Get().SetTags(nullptr);
}

// A model kept in the model database looks its tables up in the model file
// under the names the reader reads them by: a sales table with a workbook
// source of its own is read from the workbook, not from the database.
TEST_F(ModelTableReaderTest, ADatabaseModelReadsASalesTableFromItsWorkbookUnderItsExtendedName)
{
    int vpoolCalls = 0;
    Services::Get().SetTags(std::make_unique<MarkingTagLookup>(&vpoolCalls));
    Model().m_settings.m_UseExtendedTagsOn.SetValue(1);
    // With this kind set, a table not recognised as having its own workbook would go to the
    // database, which has nothing to give here.
    Model().m_dbConnection.SetDbSourceKind(DBSOURCE_ACCESS);
    AddTable("SGASOLIN", {{"sales.xlsx", "S"}}, {{"S", {{"ROWNAMES", "A"}, {"K", "1"}}}});
    Buffers b;
    EXPECT_EQ(b.Read("SGAS"), TABLE_OK) << "the unavailable model database is not asked";
    // The row comes from sales.xlsx, so the extended name was used for the check of the sources
    // too.
    EXPECT_EQ(b.rows, 1);
    Model().m_dbConnection.SetDbSourceKind(DBSOURCE_NOT);
    Services::Get().SetTags(nullptr);
}

namespace
{

// A model database that delivers one row of BUY: ANS with COST 20.
class OneRowModelDatabase : public CUnavailableModelDatabase
{
public:
    // Plays the database's part by filling the caller's request directly, in the same layout the
    // reader uses for sheets.
    int ReadTableIntoRequest(const CString&, const CString& tableName, const EngineTableRequest& req) override
    {
        // Any other table, or a request without room for one row and column, is answered as not
        // found before anything is written.
        if (tableName != "BUY" || req.maxRows < 1 || req.maxColumns < 1)
            return TABLE_NOT_FOUND;
        std::memcpy(req.rowKeys, "ANS     ", 8);
        std::memcpy(req.columnKeys, "COST    ", 8);
        // The field is blanked first, so the 17 characters copied next are followed by blanks and
        // not by old marks.
        std::memset(req.texts, ' ', 24);
        std::memcpy(req.texts, "from the database", 17);
        req.values[0] = 20.0f;
        *req.rows = 1;
        *req.columns = 1;
        *req.textColumns = 1;
        return TABLE_OK;
    }
};

} // namespace

// The database's row comes first and the workbook is merged into it by key. Its COST of 20 for ANS
// agrees with the delivered one, so there is no conflict.
TEST_F(ModelTableReaderTest, AWorkbookIsMergedIntoWhatTheModelDatabaseDelivered)
{
    Services::Get().SetModelDb(std::make_unique<OneRowModelDatabase>());
    Model().m_dbConnection.SetDbSourceKind(DBSOURCE_ACCESS);
    // The receipts workbook is the table's only source: the database is asked first.
    AddTable("BUY", {{"receive_buy.xlsx", "S"}},
             {{"S", {{"ROWNAMES", "MAX", "COST"}, {"NSF", "80", "22"}, {"ANS", "100", "20"}}}});
    Buffers b;
    ASSERT_EQ(b.Read("BUY"), TABLE_OK);
    // ANS keeps row 0 from the database although the workbook lists it second; NSF is added behind
    // it.
    ASSERT_EQ(b.rows, 2);
    // COST was delivered by the database and MAX is added, in spite of the opposite order in the
    // sheet.
    ASSERT_EQ(b.columns, 2);
    EXPECT_EQ(b.ColumnKey(1), Padded("MAX", 8));
    EXPECT_EQ(b.RowKey(1), Padded("NSF", 8));
    EXPECT_FLOAT_EQ(b.Value(0, 0), 20.0f);
    EXPECT_FLOAT_EQ(b.Value(0, 1), 100.0f);
    EXPECT_FLOAT_EQ(b.Value(1, 0), 22.0f);
    EXPECT_FLOAT_EQ(b.Value(1, 1), 80.0f);
    Model().m_dbConnection.SetDbSourceKind(DBSOURCE_NOT);
    Services::Get().SetModelDb(nullptr);
}

// Two ways lead to a local model's case: by the number of the current case, or, without a current
// case, by the model's entry in the MODELS case list.
TEST_F(ModelTableReaderTest, TheCaseOfALocalModel)
{
    CCaseState& state = GetCaseState(theApp);
    // Adds a case with its number, model and assembled flag, and makes none of them current.
    auto add = [&](int number, const char* model, BYTE built)
    {
        auto* c = new CAssembledCase(number, model);
        c->m_bFlagB = built;
        state.m_arrAssembledCases.Add(c);
        return c;
    };
    // Four cases, two of them alike in number and model but for the flag, and one under number 5
    // for the second way.
    CAssembledCase* mainCase = add(2, "TBLMODEL", 1);
    add(2, "LOCAL1", 0);
    CAssembledCase* local2 = add(2, "LOCAL1", 1);
    CAssembledCase* local5 = add(5, "LOCAL1", 0);

    // With a current case: the same number, the local model's name, assembled.
    state.m_pCurrentCase = mainCase;
    // For the main model the current case itself is the answer.
    EXPECT_EQ(FindCaseForTable("TBLMODEL", TRUE), mainCase);
    // The first LOCAL1 case with number 2 is passed over because its flag is 0.
    EXPECT_EQ(FindCaseForTable("LOCAL1", FALSE), local2);
    // No case carries this model name, and the result is null rather than the main model's case.
    EXPECT_EQ(FindCaseForTable("LOCAL2", FALSE), nullptr);

    // Without one: the local model's own case number from the MODELS case list.
    state.m_pCurrentCase = nullptr;
    // The list is still empty, so there is no number to look for, although cases of LOCAL1 exist.
    EXPECT_EQ(FindCaseForTable("LOCAL1", FALSE), nullptr);
    // Name and number are kept in two lists side by side; both are added together so that they
    // stand at the same position.
    state.m_lstModelsCaseModels.AddTail("LOCAL1");
    state.m_pnModelsCases.Add(5);
    // Case 5 is found with its flag at 0, so this way does not ask for an assembled case.
    EXPECT_EQ(FindCaseForTable("LOCAL1", FALSE), local5);
    state.m_lstModelsCaseModels.RemoveAll();
    state.m_pnModelsCases.RemoveAll();
}

namespace
{

// A model database that delivers BUY with the row key ANS twice (COST 20,
// then 30) and a row LONGKEY1 (COST 5).
class RepeatedRowModelDatabase : public CUnavailableModelDatabase
{
public:
    int ReadTableIntoRequest(const CString&, const CString& tableName, const EngineTableRequest& req) override
    {
        // The three rows are written without further checks, so the room for them is made sure of
        // first.
        if (tableName != "BUY" || req.maxRows < 3 || req.maxColumns < 1)
            return TABLE_NOT_FOUND;
        // Three keys of 8 bytes make up the 24 copied; LONGKEY1 fills its width with no blank
        // behind it.
        std::memcpy(req.rowKeys, "ANS     ANS     LONGKEY1", 24);
        std::memcpy(req.columnKeys, "COST    ", 8);
        std::memset(req.texts, ' ', 3 * 24);
        // With a single column the value of row r is values[r], so 20 and 30 belong to the two ANS
        // rows.
        req.values[0] = 20.0f;
        req.values[1] = 30.0f;
        req.values[2] = 5.0f;
        *req.rows = 3;
        *req.columns = 1;
        *req.textColumns = 0;
        return TABLE_OK;
    }
};

} // namespace

// A key that occurs twice in what the database gave stands for its first row, both when the
// workbook is merged and when the case is laid over it.
TEST_F(ModelTableReaderTest, RowsMergeIntoTheFirstDeliveredRowOfTheirKeyCutToTheWidth)
{
    Services::Get().SetModelDb(std::make_unique<RepeatedRowModelDatabase>());
    Model().m_dbConnection.SetDbSourceKind(DBSOURCE_ACCESS);
    // The workbook's ANS has COST 20, equal to the first ANS and unequal to the second, so a merge
    // into the wrong row would end in a conflict.
    AddTable("BUY", {{"receive_buy.xlsx", "S"}},
             {{"S", {{"ROWNAMES", "COST", "MAX"}, {"ANS", "20", "100"}, {"LONGKEY1XY", "5", "7"}}}});
    CAssembledCase& c = SetCurrentCase(1);
    CCaseTable& t = AddCaseTable(c, "BUY");
    AddCaseValue(t, "ANS", "MAX", 110);
    // ZZ in place of the workbook's XY: both are cut to LONGKEY1 and meet in the database's third
    // row.
    AddCaseValue(t, "LONGKEY1ZZ", "MAX", 8);
    Buffers b;
    ASSERT_EQ(b.Read("BUY"), TABLE_OK) << "ANS of the workbook agrees with the first ANS, not the second";
    // Neither the workbook nor the case adds a row, since each of their keys is found among the
    // delivered ones.
    ASSERT_EQ(b.rows, 3);
    ASSERT_EQ(b.columns, 2);
    // The workbook set MAX to 100 and the case raised it to 110 afterwards.
    EXPECT_FLOAT_EQ(b.Value(0, 1), 110.0f);
    EXPECT_EQ(b.Value(1, 1), 1e30f) << "the repeated row is left alone";
    // The second ANS keeps its own COST, as the merge did not reach it.
    EXPECT_FLOAT_EQ(b.Value(1, 0), 30.0f);
    // The workbook's 7 was replaced by the case's 8 in the same row.
    EXPECT_FLOAT_EQ(b.Value(2, 1), 8.0f) << "keys that differ after the width are one row";

    // A workbook value that disagrees with the first row of its key.
    WriteWorkbook("receive_buy.xlsx", {{"S", {{"ROWNAMES", "COST"}, {"ANS", "30"}}}});
    // The workbook was read a moment ago; letting the cache go makes the next read take the
    // rewritten file.
    ReleaseWksFileCache(TRUE);
    EXPECT_EQ(b.Read("BUY"), TABLE_MERGE_CONFLICT);
    EXPECT_EQ(b.ErrorKey(), Padded("ANS", 8));
    Model().m_dbConnection.SetDbSourceKind(DBSOURCE_NOT);
    Services::Get().SetModelDb(nullptr);
}

// One set of buffers serves an export's reads one after another: each read
// gives its own table's keys, texts and values, whatever an earlier, larger
// table left in the buffers; a table the buffers cannot hold is delivered as
// far as they hold it and said not to fit.
TEST_F(ModelTableReaderTest, OneSetOfBuffersServesReadAfterRead)
{
    // Shows the input: TableRows
    AddTable("BUY", {{"b.xlsx", "S"}},
             {{"S",
               {{"ROWNAMES", "TEXT", "COST", "MAX"},
                {"ANS", "Alaska North Slope", "20", "80"},
                {"NSF", "North Sea Forties", "22", ""},
                {"WTI", "West Texas", "25", "90"}}}});
    AddTable("SELL", {{"s.xlsx", "S"}}, {{"S", {{"ROWNAMES", "PRICE"}, {"LPG", "300"}}}});
    // Room for two rows, one fewer than BUY has.
    CModelTableBuffers buffers(2, 4, 8, 8);

    // The result tells that the table did not fit, yet the first two rows can be read, as the
    // checks below do.
    EXPECT_EQ(buffers.Read("BUY", "", false), TABLE_TOO_MANY_ROWS);
    ASSERT_EQ(buffers.Rows(), 2);
    ASSERT_EQ(buffers.Columns(), 2);
    // Unlike Buffers::RowKey, this gives a C string without the blanks that fill the field.
    EXPECT_STREQ(buffers.RowKey(1), "NSF");
    EXPECT_STREQ(buffers.RowText(1), "North Sea Forties");
    EXPECT_STREQ(buffers.ColumnKey(1), "MAX");

    // The smaller table follows in the same buffers, where keys, texts and values of BUY still
    // lie.
    EXPECT_EQ(buffers.Read("SELL", "", false), TABLE_OK);
    EXPECT_TRUE(buffers.CountsFit());
    ASSERT_EQ(buffers.Rows(), 1);
    // BUY had two value columns; a count left over from it would show here.
    ASSERT_EQ(buffers.Columns(), 1);
    // SELL has no TEXT column, so the 1 that BUY would give must not remain.
    EXPECT_EQ(buffers.TextColumns(), 0);
    EXPECT_STREQ(buffers.RowKey(0), "LPG");
    EXPECT_STREQ(buffers.ColumnKey(0), "PRICE");
    EXPECT_FLOAT_EQ(buffers.Values()[0], 300.0f);

    // Buffers in the model's sizes hold TableRows rows.
    CModelSettingValues& settings = Model().m_settings;
    // Each of these reads uses a temporary set of buffers, so the sizes are taken from the
    // settings as they are at that moment.
    EXPECT_EQ(CModelTableBuffers(settings, 8).Read("BUY", "", false), TABLE_OK);
    // Two rows are too few for the three of BUY, so the same read that just succeeded now has to
    // fail.
    settings.m_TableRows.SetValue(2);
    EXPECT_EQ(CModelTableBuffers(settings, 8).Read("BUY", "", false), TABLE_TOO_MANY_ROWS);
}
