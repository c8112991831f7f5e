// A sheet's table read as its own cells, with the workbook opened ahead of the
// read (on another thread, while the program does other work).
#include "tables/WksSheetTable.h"

#include "platform/workbook/XlsxEditor.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{

// A workbook of one sheet BUY: ROWNAMES and COST, row AAA at `cost`.
void WriteBuy(const std::string& path, double cost)
{
    CXlsxEditor x;
    ASSERT_TRUE(x.CreateNew("BUY"));
    x.SetText(0, 0, 0, "ROWNAMES");
    x.SetText(0, 0, 1, "COST");
    x.SetText(0, 1, 0, "AAA");
    x.SetNumber(0, 1, 1, cost);
    ASSERT_TRUE(x.SaveAs(path.c_str()));
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

// The workbook as it was opened ahead is read only while the file still
// stands as it was then: one written again since, renamed over or in place,
// is read as it is now.
TEST(WksSheetTable, AWorkbookOpenedAheadIsTakenOnlyWhileTheFileIsUnchanged)
{
    testsupport::AppStateGuard state;
    EnableMessageBoxes(FALSE);
    InstallWorksheetTableReaders();
    testsupport::TempFolder folder("wks-sheet-ahead");
    const std::string path = folder / "Tables.xlsx";
    const std::string other = folder / "Other.xlsx";
    enum Change
    {
        Unchanged,
        RenamedOver,
        WrittenInPlace
    };
    const struct
    {
        const char* name;
        Change change;
        double expected;
    } cases[] = {
        {"unchanged", Unchanged, 10},
        {"written again and renamed over it", RenamedOver, 12345.625},
        {"written again in place", WrittenInPlace, 12345.625},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBuy(path, 10);
        std::unique_ptr<WksFile> ahead = CWksSheetTable::OpenAhead(path.c_str(), "BUY");
        ASSERT_NE(ahead, nullptr);
        ASSERT_EQ(ahead->error, 0) << ahead->GetErrorText().str();
        if (c.change == RenamedOver)
            WriteBuy(path, 12345.625);
        else if (c.change == WrittenInPlace)
        {
            WriteBuy(other, 12345.625);
            const std::string bytes = ReadBytes(other);
            std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc) << bytes;
        }
        CWksSheetTable sheet;
        ASSERT_EQ(sheet.Read(path.c_str(), "BUY", "ROWNAMES", std::move(ahead)), 0);
        ASSERT_EQ(sheet.GetRowCount(), 1);
        const int cost = sheet.FindColumn("COST");
        ASSERT_GE(cost, 0);
        EXPECT_EQ(sheet.Cell(0, cost).number, c.expected);
    }
}
