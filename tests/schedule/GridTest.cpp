// The spreadsheet grid: cell references, setters, and the BIFF2 sheet
// series, read back by python3-xlrd and by the program's own BIFF2 reader.
#include "schedule/grid/VRKExcelObject.h"
#include "formats/engine/WarningCode.h"
#include "tests/schedule/GridFixture.h"
#include "tests/schedule/ScheduleTestSupport.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "tables/worksheet/Excel2WksIO.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace scheduletest;
namespace fs = std::filesystem;

namespace
{
TEST(Grid, CellReferences)
{
    struct Case
    {
        // Rows count from 0 and references from 1. Column 25 is Z, 26 starts the double letters at
        // AA, and 255 is IV, the last of 256 columns. Column -1 gives '@', the character just
        // before 'A', so row 4 there is "@5".
        int row, column;
        const char* ref;
    } cases[] = {{0, 0, "A1"}, {0, 25, "Z1"}, {0, 26, "AA1"}, {0, 255, "IV1"}, {4, -1, "@5"}, {11, 27, "AB12"}};
    for (const Case& c : cases)
        EXPECT_EQ(CVRKExcelObject::MakeCellReference(c.row, c.column), c.ref) << c.row << "," << c.column;
    // Column 256, the first past IV, starts again at A in this form.
    EXPECT_EQ(CVRKExcelCellObject::FormatReference(0, 256), "A1");
    EXPECT_EQ(CVRKExcelObject::SheetFileName("/x/plan.xls", 2), "/x/plan-002.XLS");
    // The last four characters of the name are replaced, whatever they are, and the number is
    // padded to three digits. "ab" is shorter than four, so nothing of it remains.
    EXPECT_EQ(CVRKExcelObject::SheetFileName("ab", 1), "-001.XLS");
}

TEST(Grid, SettersFindOrAppendNamesAndUpdateByMode)
{
    CVRKExcelObject grid("MIP");
    grid.AddRowName("*");
    grid.AddRowName("*");
    grid.AddRowName("R");
    grid.AddRowName("R");
    // A "*" row is appended at every call, while a repeated "R" is found again: 2 + 1 = 3 rows.
    EXPECT_EQ(grid.m_astrRowNames.GetSize(), 3);

    CVRKExcelObject values("V");
    // Because "*" never matches an existing row, the second call fills A2 and does not overwrite
    // A1.
    values.SetValue("*", "C", 1.0, ' ');
    values.SetValue("*", "C", 2.0, ' ');
    ASSERT_NE(values.FindCell("A1"), nullptr);
    ASSERT_NE(values.FindCell("A2"), nullptr);
    EXPECT_EQ(values.FindCell("A2")->m_varValue.dblVal, 2.0);

    // "R" becomes the third row after the two "*" rows and "D" the second column, hence B3. The
    // first value of a new cell is stored as it is, whatever the mode.
    values.SetValue("R", "D", 4.0, '/');
    CVRKExcelCellObject* cell = values.FindCell("B3");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_varValue.dblVal, 4.0);
    // The same cell pointer is read throughout, so updates happen in place. 4 / 2 gives 2, a zero
    // divisor leaves 2, '+' makes 2 + 3 = 5, and an unknown mode changes nothing.
    values.SetValue("R", "D", 2.0, '/');
    EXPECT_EQ(cell->m_varValue.dblVal, 2.0);
    values.SetValue("R", "D", 0.0, '/');
    EXPECT_EQ(cell->m_varValue.dblVal, 2.0);
    values.SetValue("R", "D", 3.0, '+');
    EXPECT_EQ(cell->m_varValue.dblVal, 5.0);
    values.SetValue("R", "D", 9.0, '?');
    EXPECT_EQ(cell->m_varValue.dblVal, 5.0);

    CVRKExcelObject texts("T");
    texts.m_astrColumnNames.Add("TEXT");
    // A text for "TEXT" goes to column -1 and not to the column of that name at index 0, so its
    // reference is "@1" and no column is added.
    texts.SetText("R", "TEXT", "note");
    ASSERT_NE(texts.FindCell("@1"), nullptr);
    EXPECT_EQ(texts.FindCell("@1")->m_nColumn, -1);
    EXPECT_EQ(texts.m_astrColumnNames.GetSize(), 1);
    texts.m_astrColumnNames.Add("B");
    // "TEXT" and "B" hold indexes 0 and 1, so the appended "NEW" is index 2, which is C.
    texts.SetRowText(0, "NEW", "x");
    ASSERT_NE(texts.FindCell("C1"), nullptr);
    EXPECT_EQ(CStringFromBstr(texts.FindCell("C1")->m_varValue.bstrVal), "x");
    // A text over a number cell makes it a text cell; a number over a text a number.
    texts.SetRowValue(0, "NEW", 1.5, ' ');
    EXPECT_EQ(texts.FindCell("C1")->m_varValue.vt, VT_R8);
    texts.SetRowText(0, "NEW", "y");
    EXPECT_EQ(texts.FindCell("C1")->m_varValue.vt, VT_BSTR);
}

TEST(Grid, RecordsOfAnOlderCellVersionReadWithoutReference)
{
    CVRKExcelCellObject cell;
    Load(cell, ReadBytes(testsupport::TestDataFile("schedule/records/CVRKExcelCellObject.v0.bin")));
    EXPECT_EQ(cell.m_strReference, "");
    EXPECT_EQ(cell.m_wAttr5, 0);
    EXPECT_EQ(cell.m_wAttr1, 0xEFDD);

    CVRKExcelObject grid;
    // The grid already holds a row before the read, so the count of 1 covers loading into a used
    // object.
    grid.m_listRows.AddTail(new CVRKRowObject);
    Load(grid, ReadBytes(testsupport::TestDataFile("schedule/records/CVRKExcelObject.bin")));
    EXPECT_EQ(grid.m_listRows.GetCount(), 1);
    ASSERT_NE(grid.FindCell("AA2"), nullptr);
    EXPECT_EQ(grid.FindCell("AA2")->m_varValue.vt, VT_DATE);
}

// ---- sheet files ----

std::string Utf8(const char* cp1252)
{
    std::string out;
    // The bytes are read as unsigned: where char is signed, 0xE9 would be negative and pass the
    // test for plain ASCII.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(cp1252); *p; ++p)
    {
        if (*p < 0x80)
            out.push_back(static_cast<char>(*p));
        else
        {
            // The high two bits go into the lead byte and the low six into the next: 0xE9 becomes
            // 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (*p >> 6)));
            out.push_back(static_cast<char>(0x80 | (*p & 0x3F)));
        }
    }
    return out;
}

// The expectations of one sheet: each cell where it must stand.
struct Expected
{
    // Positions in the written sheet, counted from 0, not in the grid.
    int row, column;
    const char* text; // null for a number
    double number;
};

// Reads one sheet with two independent readers and compares the listed cells in both. Cells not
// listed are not noticed, so absence has to be checked separately. A failed ASSERT leaves this
// function alone; the calling test goes on.
void CheckSheet(const std::string& path, const std::vector<Expected>& cells, const std::string& dumpPath)
{
    SCOPED_TRACE(path);
    const Sheet sheet = ReadWithXlrd(path, dumpPath);
    std::ifstream in(path, std::ios::binary);
    excel2WksIO own(&in, path.c_str());
    ASSERT_FALSE(own.Failed());
    own.BeginRead();
    own.ReadAllRecords();
    ASSERT_FALSE(own.Failed());
    for (const Expected& e : cells)
    {
        SCOPED_TRACE(testing::Message() << e.row << "," << e.column);
        const auto it = sheet.find({e.row, e.column});
        ASSERT_NE(it, sheet.end());
        double value = 0.0;
        char buffer[300];
        const int flags = own.GetNumber(e.row, e.column, value);
        if (e.text)
        {
            EXPECT_EQ(it->second.kind, "text");
            // xlrd's dump is UTF-8 while the program's reader returns the Windows-1252 bytes, so
            // the expected text is converted here and compared raw below.
            EXPECT_EQ(it->second.text, Utf8(e.text));
            EXPECT_TRUE(flags & WksFlags::Text);
            own.GetCellText(e.row, e.column, buffer, sizeof buffer, FALSE);
            EXPECT_STREQ(buffer, e.text);
        }
        else
        {
            EXPECT_EQ(it->second.kind, "number");
            EXPECT_EQ(it->second.number, e.number);
            EXPECT_TRUE(flags & WksFlags::Number);
            EXPECT_EQ(value, e.number);
        }
    }
}

TEST(GridSheets, WriteSheetsPutsEveryCellWhereItBelongs)
{
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    testsupport::TempFolder folder;
    const std::string file = folder / "plan.xls";
    // Stale sheets 3 to 5 of an earlier run: 3 and 4 go, a gap at 6 stops nothing further.
    for (int k : {3, 4, 5, 7})
        std::ofstream(CVRKExcelObject::SheetFileName(file.c_str(), k).GetString()) << "old";
    auto grid = scheduletest::BigGrid();
    EXPECT_EQ(grid->GetSheetCount(), 2);
    ASSERT_TRUE(grid->WriteSheets(file.c_str(), TRUE, 0.0));
    for (int k : {3, 4, 5})
        EXPECT_FALSE(fs::exists(CVRKExcelObject::SheetFileName(file.c_str(), k).GetString())) << k;
    // Number 7 lies past the gap at 6 and is still there, though 3 to 5 are gone.
    EXPECT_TRUE(fs::exists(CVRKExcelObject::SheetFileName(file.c_str(), 7).GetString()));
    // A successful write empties the cells but keeps the names, which the second write below
    // relies on.
    EXPECT_TRUE(grid->m_mapCells.empty());
    EXPECT_EQ(grid->m_astrColumnNames.GetSize(), 300);

    // Column names stand in sheet row 1, "*" in row 2, and grid row r in row r + 3. Row names take
    // column 0 and the row texts column 1, so grid column c is at c + 2. That leaves 254 grid
    // columns a sheet: C253 ends at 255. The value at grid (1, 3) is therefore at (4, 5).
    CheckSheet(folder / "plan-001.XLS",
               {{1, 1, "TEXT", 0},
                {1, 2, "C0", 0},
                {1, 255, "C253", 0},
                {2, 0, "*", 0},
                {3, 0, "ROW0", 0},
                {4, 0,
                 "ROW\xE9"
                 "1",
                 0},
                {3, 1, "row note", 0},
                {3, 3, "caf\xE9", 0},
                {4, 2, "first", 0},
                {4, 5, nullptr, 0.0}, // -2.5 raised to the minimum
                {4, 4, nullptr, 45000.5}},
               folder / "dump1.txt");
    // The second sheet starts at C254, so column 260 is at 260 - 254 + 2 = 8 and C299 at 47. Row
    // names and row texts are repeated.
    CheckSheet(folder / "plan-002.XLS",
               {{1, 2, "C254", 0}, {1, 47, "C299", 0}, {3, 0, "ROW0", 0}, {3, 1, "row note", 0}, {3, 8, nullptr, 42.5}},
               folder / "dump2.txt");

    // Written again, the grid has its names only.
    ASSERT_TRUE(grid->WriteSheets(file.c_str(), FALSE, 0.0));
    const Sheet again = ReadWithXlrd(folder / "plan-001.XLS", folder / "dump3.txt");
    EXPECT_EQ(again.count({4, 5}), 0u);
    EXPECT_EQ(again.count({1, 2}), 1u);
}

TEST(GridSheets, WriteCellSheetsWritesNumbersAndTextsAlone)
{
    testsupport::TempFolder folder;
    const std::string file = folder / "cells.xls";
    auto grid = scheduletest::BigGrid();
    ASSERT_TRUE(grid->WriteCellSheets(file.c_str(), FALSE, 0.0));
    // No columns are set aside here, so grid (1, 3) is at (4, 3), and with FALSE the -2.5 is not
    // raised to the minimum.
    CheckSheet(folder / "cells-001.XLS",
               {{1, 0, "C0", 0}, {2, 0, "*", 0}, {3, 1, "caf\xE9", 0}, {4, 0, "first", 0}, {4, 3, nullptr, -2.5}},
               folder / "dump1.txt");
    // A sheet still takes 254 grid columns in this layout: 260 - 254 = 6.
    CheckSheet(folder / "cells-002.XLS", {{3, 6, nullptr, 42.5}}, folder / "dump2.txt");
    const Sheet first = ReadWithXlrd(folder / "cells-001.XLS", folder / "dump3.txt");
    // Sheet (4, 2) is grid (1, 2), the date. Grid (0, 0) holds no cell, so a row name would show
    // at (3, 0).
    EXPECT_EQ(first.count({4, 2}), 0u) << "no date cells";
    EXPECT_EQ(first.count({3, 0}), 0u) << "no row names";
}

TEST(GridSheets, FailuresLeaveTheCellsAndEarlierSheets)
{
    testsupport::AppStateGuard guard;
    EnableMessageBoxes(FALSE);
    auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(log, nullptr);
    testsupport::TempFolder folder;

    // The second sheet's name is taken by a folder: the first sheet is whole.
    const std::string file = folder / "plan.xls";
    // A folder cannot be opened as a file for writing, so the failure comes after the first sheet
    // is done.
    fs::create_directory(folder / "plan-002.XLS");
    auto grid = scheduletest::BigGrid();
    log->ClearLines();
    EXPECT_FALSE(grid->WriteSheets(file.c_str(), FALSE, 0.0));
    ASSERT_EQ(log->GetLines().size(), 1u);
    const std::string said = "Cannot open " + (folder / "plan-002.XLS") + " for writing !\n\nErrorCode: 188934";
    EXPECT_EQ(log->GetLines()[0].text, CString((said + " [" + MadeWarningCode(said) + "]").c_str()));
    // All six cells that BigGrid sets are still there: cells are dropped when the whole series is
    // written, not sheet by sheet.
    EXPECT_EQ(grid->m_mapCells.size(), 6u);
    EXPECT_EQ(ReadWithXlrd(folder / "plan-001.XLS", folder / "dump.txt").count({1, 2}), 1u);

    // A text over 255 bytes is cut with a warning.
    CVRKExcelObject texts("LONG");
    texts.SetRowText(0, "C", CString('x', 300));
    log->ClearLines();
    ASSERT_TRUE(texts.WriteCellSheets((folder / "long.xls").c_str(), FALSE, 0.0));
    ASSERT_EQ(log->GetLines().size(), 1u);
    EXPECT_NE(log->GetLines()[0].text.Find("LONG"), -1);
    const Sheet sheet = ReadWithXlrd(folder / "long-001.XLS", folder / "dump2.txt");
    ASSERT_EQ(sheet.count({3, 0}), 1u);
    // 255 is the longest length one byte can hold. The write still returns true, so the log line
    // is the sign that text was lost.
    EXPECT_EQ(sheet.at({3, 0}).text, std::string(255, 'x'));

    // A row past the last sheet row is refused before anything is written.
    CVRKExcelObject tall("TALL");
    // Row 65533 would land on sheet row 65533 + 3 = 65536, one more than 16 bits can hold; 65532
    // would still fit. The message names the grid row, not the sheet row.
    tall.SetCellNumber(65533, 0, 1.0, 0, 0, 0, 3, 0, 0, 0, 0);
    log->ClearLines();
    EXPECT_FALSE(tall.WriteCellSheets((folder / "tall.xls").c_str(), FALSE, 0.0));
    ASSERT_EQ(log->GetLines().size(), 1u);
    EXPECT_NE(log->GetLines()[0].text.Find("TALL"), -1);
    EXPECT_NE(log->GetLines()[0].text.Find("65533"), -1);
    EXPECT_FALSE(fs::exists(folder / "tall-001.XLS"));
    EXPECT_EQ(tall.m_mapCells.size(), 1u);
}
} // namespace
