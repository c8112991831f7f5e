#include "tables/excel/InvertPdist.h"

#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/excel/WksWriter.h"
#include "tables/worksheet/WksFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

struct TempDir
{
    fs::path path;
    TempDir()
    {
        path = fs::temp_directory_path() / ("quor-invdist-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    CString File(const char* name) const { return CString((path / name).string()); }
};

// A data row above the header, the header, and three columns: all positive,
// mixed, a single value; empty cells stay empty.
CString MakeInput(const TempDir& dir)
{
    CXlsxEditor ed;
    EXPECT_TRUE(ed.CreateNew("PDIST"));
    ed.SetText(0, 0, 0, "pre");
    ed.SetNumber(0, 0, 1, 9);
    ed.SetText(0, 1, 0, "ROWNAMES");
    ed.SetText(0, 1, 1, "C1");
    ed.SetText(0, 1, 2, "C2");
    ed.SetText(0, 1, 3, "C3");
    const double values[3][3] = {{0.2, 0, 5}, {0.3, 2, -1}, {0.5, -1, -1}};
    for (int r = 0; r < 3; ++r)
    {
        ed.SetText(0, 2 + r, 0, CString("x") + CString(char('1' + r)));
        for (int c = 0; c < 3; ++c)
            if (values[r][c] != -1)
                ed.SetNumber(0, 2 + r, 1 + c, values[r][c]);
    }
    CString path = dir.File("pdist.xlsx");
    EXPECT_TRUE(ed.SaveAs(path));
    return path;
}

TEST(InvertPdist, ColumnsInvertedIntoBiffOrWorkbook)
{
    TempDir dir;
    CString input = MakeInput(dir);
    // The model's workbooks are .xls: a BIFF2 file, even under an .xlsx name.
    CString output = dir.File("out.xlsx");
    ASSERT_TRUE(InvertPdistWorkbook(input, output, "Xls"));
    EXPECT_EQ(WksDetectFormat(output), WksFormatExcel2);
    auto file = OpenWksFile(output, "");
    ASSERT_EQ(file->error, 0);
    const double expected[3][3] = {{0.4, 2, 5}, {0.35, 2, -1}, {0.25, -1, -1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            double v = 0;
            int flags = file->WksGetCellNumber(2 + r, 1 + c, v);
            if (expected[r][c] == -1)
                EXPECT_EQ(flags & 0xC0, 0) << r << "," << c;
            else
                EXPECT_NEAR(v, expected[r][c], 1e-12) << r << "," << c;
        }
    CString text;
    file->WksGetCellString(0, 0, text);
    EXPECT_EQ(text, CString("pre"));
    double v;
    EXPECT_EQ(file->WksGetCellNumber(0, 1, v) & 0xC0, 0); // only the name of a row above the header
    file->WksGetCellString(1, 2, text);
    EXPECT_EQ(text, CString("C2"));
    file.reset();

    CString workbook = dir.File("out2.xlsx");
    ASSERT_TRUE(InvertPdistWorkbook(input, workbook, "Xlsx"));
    CWorkbook wb;
    ASSERT_TRUE(wb.Open(workbook));
    EXPECT_NEAR(wb.GetSheet(0)->GetCell(3, 1)->m_dValue, 0.35, 1e-12);
}

TEST(InvertPdist, FailuresLeaveFilesAlone)
{
    TempDir dir;
    EXPECT_FALSE(InvertPdistWorkbook(dir.File("missing.xls"), dir.File("out.xls"), "Xls"));
    EXPECT_FALSE(fs::exists(dir.path / "out.xls"));
    CString input = MakeInput(dir);
    EXPECT_FALSE(InvertPdistWorkbook(input, dir.File("no/folder/out.xls"), "Xls"));
    std::ofstream(dir.path / ".~lock.busy.xlsx#") << "x";
    std::ofstream(dir.path / "busy.xlsx") << "old";
    EXPECT_FALSE(InvertPdistWorkbook(input, dir.File("busy.xlsx"), "Xlsx"));
    std::ifstream in(dir.path / "busy.xlsx");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "old");
}
} // namespace
