// The row-by-row workbook writer: what it writes reads back through the
// program's own workbook reader cell for cell, texts stay text whatever they
// look like, cells out of order are refused, and a failed save leaves no file.
#include "platform/workbook/XlsxSheetWriter.h"

#include "platform/workbook/Workbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

struct TempDir
{
    fs::path path;
    TempDir()
    {
        path = fs::temp_directory_path() / ("quor-sheetwriter-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

} // namespace

TEST(XlsxSheetWriter, CellsReadBackAsWritten)
{
    TempDir dir;
    const CString path((dir.path / "out.xlsx").string());
    CXlsxSheetWriter writer;
    ASSERT_TRUE(writer.SetColumnWidth(0, 11));
    ASSERT_TRUE(writer.SetColumnWidth(1, 21));
    struct TextCase
    {
        int row, column;
        std::string utf8;
        const char* cp1252; // as the reader gives it
    };
    const TextCase texts[] = {
        {0, 0, "Primal <&> \"Dual\"", "Primal <&> \"Dual\""},
        {0, 2, "  padded  ", "  padded  "},
        {1, 0, "=SUM(A1:A3)", "=SUM(A1:A3)"}, // never a formula
        {1, 1, "12.5", "12.5"},               // never a number
        {2, 0, "Caf\xC3\xA9 \xE2\x82\xAC", "Caf\xE9 \x80"},
        {2, 1, "_x0041_ kept", "_x0041_ kept"}, // a literal that would read as an escape
        {3, 27, "bell\x07", "bell\x07"},        // column AB, a control character
    };
    for (const TextCase& t : texts)
        ASSERT_TRUE(writer.AddText(t.row, t.column, t.utf8, WorkbookAlign::Left)) << t.utf8;
    ASSERT_TRUE(writer.AddNumber(4, 0, 1234.5));
    ASSERT_TRUE(writer.AddNumber(4, 1, -1e-12));
    ASSERT_TRUE(writer.AddNumber(4, 2, 1e300));
    ASSERT_TRUE(writer.AddNumber(4, 3, std::nan("")));
    ASSERT_TRUE(writer.AddNumber(9, 0, 0.1 + 0.2));
    EXPECT_EQ(writer.GetLastRow(), 9);
    CString error;
    ASSERT_TRUE(writer.Save(path, error)) << error.GetString();

    CWorkbook wb;
    ASSERT_TRUE(wb.Open(path)) << wb.GetErrorMessage().GetString();
    const CSheetCells* sheet = wb.GetSheet(0);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetName().str(), "Sheet1");
    for (const TextCase& t : texts)
    {
        const CWorkbookCell* cell = sheet->GetCell(t.row, t.column);
        ASSERT_NE(cell, nullptr) << t.utf8;
        EXPECT_EQ(cell->m_type, WorkbookCellType::Text) << t.utf8;
        EXPECT_FALSE(cell->m_bFormula) << t.utf8;
        EXPECT_EQ(cell->m_strText.str(), t.cp1252);
    }
    const struct
    {
        int column;
        double value;
    } numbers[] = {{0, 1234.5}, {1, -1e-12}, {2, 1e300}};
    for (const auto& n : numbers)
    {
        const CWorkbookCell* cell = sheet->GetCell(4, n.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->m_type, WorkbookCellType::Number);
        EXPECT_EQ(cell->m_dValue, n.value);
    }
    ASSERT_NE(sheet->GetCell(4, 3), nullptr);
    EXPECT_EQ(sheet->GetCell(4, 3)->m_type, WorkbookCellType::Error);
    EXPECT_EQ(sheet->GetCell(9, 0)->m_dValue, 0.1 + 0.2); // every bit of the double
    EXPECT_EQ(sheet->GetCell(5, 0), nullptr);
    EXPECT_DOUBLE_EQ(sheet->GetColumnWidth(1), 21);
}

TEST(XlsxSheetWriter, RefusesCellsOutOfOrderAndLateWidths)
{
    CXlsxSheetWriter writer;
    ASSERT_TRUE(writer.AddNumber(2, 3, 1));
    EXPECT_FALSE(writer.AddNumber(2, 3, 2)); // the same place
    EXPECT_FALSE(writer.AddNumber(2, 1, 2)); // an earlier column of the row
    EXPECT_FALSE(writer.AddText(1, 5, "x")); // an earlier row
    EXPECT_FALSE(writer.AddNumber(-1, 0, 1));
    EXPECT_FALSE(writer.AddNumber(3, 16384, 1)); // beyond the last column
    EXPECT_FALSE(writer.SetColumnWidth(0, 10));  // after the first cell
    EXPECT_FALSE(writer.GetError().IsEmpty());
    EXPECT_TRUE(writer.AddNumber(2, 4, 1));
    EXPECT_TRUE(writer.AddNumber(3, 0, 1));
}

TEST(XlsxSheetWriter, EmptySheetAndFailedSave)
{
    TempDir dir;
    CXlsxSheetWriter empty;
    CString error;
    const CString path((dir.path / "empty.xlsx").string());
    ASSERT_TRUE(empty.Save(path, error)) << error.GetString();
    CWorkbook wb;
    ASSERT_TRUE(wb.Open(path)) << wb.GetErrorMessage().GetString();
    ASSERT_NE(wb.GetSheet(0), nullptr);
    EXPECT_EQ(wb.GetSheet(0)->GetCell(0, 0), nullptr);

    const fs::path missing = dir.path / "no-such-folder" / "out.xlsx";
    EXPECT_FALSE(empty.Save(CString(missing.string()), error));
    EXPECT_NE(error.Find("out.xlsx"), -1);
    EXPECT_FALSE(fs::exists(missing));
}
