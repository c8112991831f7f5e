// The worksheet output writer and the spreadsheet writers: BIFF2 files read
// back by the worksheet readers, .xlsx workbooks read back by the workbook
// reader, report tables, and failures that leave existing files alone.
#include "tables/excel/Excel2Writer.h"
#include "tables/excel/OleExcelWriter.h"
#include "tables/excel/WksWriter.h"

#include "platform/afx/Exception.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/excel/TableData.h"
#include "tables/worksheet/WksFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
namespace fs = std::filesystem;

struct TempDir
{
    fs::path path;
    TempDir()
    {
        path = fs::temp_directory_path() / ("quor-wkswriter-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    CString File(const char* name) const { return CString((path / name).string()); }
};

std::string ReadAll(const CString& path)
{
    std::ifstream in(path.str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(WksWriter, Biff2FileReadBack)
{
    TempDir dir;
    const CString path = dir.File("out.xls");
    WksWriter w(WksWriter::FileMode);
    ASSERT_EQ(w.WksWriterCreate(path), 0);
    int columns[] = {0, 1, 2};
    int widths[] = {14, 10, 10};
    w.WksWriterWriteHeader(columns, widths, 3);
    EXPECT_TRUE(w.WksWriterWriteText(0, 0, "Name", TRUE));
    EXPECT_TRUE(w.WksWriterWriteText(0, 1, "Value", FALSE));
    EXPECT_TRUE(w.WksWriterWriteText(0, 2, "", FALSE)); // nothing written
    EXPECT_TRUE(w.WksWriterWriteNumber(1, 1, 3.14159, 2));
    EXPECT_TRUE(w.WksWriterWriteNumber(2, 1, 2.5, -1));
    EXPECT_FALSE(w.WksWriterWriteText(3, 0, nullptr, TRUE));
    EXPECT_EQ(w.GetError(), 1); // the error stays visible
    w.WksWriterClose();

    std::string bytes = ReadAll(path);
    // BOF, three COLWIDTH, FORMATCOUNT, six FORMAT, DIMENSIONS, two labels,
    // two numbers and EOF.
    const size_t header = 8 + 3 * 8 + 6 + (4 + 8) + (4 + 2) + (4 + 4) + (4 + 5) + (4 + 6) + (4 + 7) + 12;
    ASSERT_EQ(bytes.size(), header + (12 + 4) + (12 + 5) + 19 + 19 + 4);
    // The NUMBER record of 3.14159 with 2 decimals refers to format 3 ("0.00").
    const unsigned char* number = reinterpret_cast<const unsigned char*>(bytes.data()) + header + 16 + 17;
    EXPECT_EQ(number[0], 0x03);
    EXPECT_EQ(number[9], 3);
    // The right-aligned LABEL names no XF record (the file has none): its
    // first attribute byte is 0, the alignment in the third.
    const unsigned char* label = reinterpret_cast<const unsigned char*>(bytes.data()) + header + 16;
    EXPECT_EQ(label[0], 0x04);
    EXPECT_EQ(label[8] & 0x3F, 0);
    EXPECT_EQ(label[10] & 7, 3);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x0A\x00\x00\x00", 4));

    auto file = OpenWksFile(path, "");
    ASSERT_EQ(file->error, 0) << file->GetErrorText().str();
    CString text;
    file->WksGetCellString(0, 0, text);
    EXPECT_EQ(text, CString("Name"));
    double value = 0;
    EXPECT_NE(file->WksGetCellNumber(1, 1, value) & 0x80, 0);
    EXPECT_DOUBLE_EQ(value, 3.14159);
    char buffer[32];
    file->WksGetCellDisplayText(1, 1, buffer, sizeof buffer, FALSE);
    EXPECT_STREQ(buffer, "3.14");
    EXPECT_EQ(file->WksGetCellNumber(0, 1, value) & 7, 3); // right-aligned label
    EXPECT_EQ(file->WksGetColumnWidth(0), 14);
}

TEST(WksWriter, EmptyWorksheetAndFailedCreate)
{
    TempDir dir;
    WksWriter w(WksWriter::FileMode);
    ASSERT_EQ(w.WksWriterCreate(dir.File("empty.xls")), 0);
    w.WksWriterWriteHeader(nullptr, nullptr, 0);
    EXPECT_EQ(w.WksWriterClose(), 0);
    auto file = OpenWksFile(dir.File("empty.xls"), "");
    EXPECT_EQ(file->error, 0);

    WksWriter bad(WksWriter::FileMode);
    EXPECT_NE(bad.WksWriterCreate(dir.File("missing/out.xls")), 0);
    EXPECT_FALSE(bad.GetErrorText().IsEmpty());
    EXPECT_FALSE(fs::exists(dir.path / "missing"));

    // Closing without saving leaves the file that was there.
    std::ofstream(dir.path / "keep.xls") << "old";
    WksWriter discard(WksWriter::FileMode);
    ASSERT_EQ(discard.WksWriterCreate(dir.File("keep.xls")), 0);
    discard.WksWriterWriteHeader(nullptr, nullptr, 0);
    discard.WksWriterCloseWithoutSaving();
    EXPECT_EQ(ReadAll(dir.File("keep.xls")), "old");
}

TEST(WksWriter, WorkbookModeEntries)
{
    TempDir dir;
    const CString path = dir.File("out.xlsx");
    WksWriter w(WksWriter::WorkbookMode);
    ASSERT_EQ(w.WksWriterCreate(path), 0);
    w.WksWriterWriteText(0, 0, "007", TRUE);  // a number prefix: stays text
    w.WksWriterWriteText(0, 1, "0", TRUE);    // read as the number 0
    w.WksWriterWriteText(0, 2, "==A", TRUE);  // stays text
    w.WksWriterWriteText(0, 3, "=1+2", TRUE); // an entry that is a formula
    w.WksWriterWriteText(0, 4, "'12", TRUE);  // the apostrophe marks a text
    w.WksWriterWriteText(0, 5, "'SUL", TRUE);
    w.WksWriterWriteNumber(1, 0, 3.14159, -1);
    w.WksWriterWriteNumber(1, 1, 3.14159, 2);
    ASSERT_TRUE(w.AddOutputWorksheet("Extra", 51)); // a second sheet, named
    ASSERT_EQ(w.WksWriterClose(), 0) << w.GetErrorText().str();

    CWorkbook wb;
    ASSERT_TRUE(wb.Open(path)) << wb.GetErrorMessage().str();
    const CSheetCells* s = wb.GetSheet(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetCell(0, 0)->m_strText, CString("007"));
    EXPECT_EQ(s->GetCell(0, 1)->m_type, WorkbookCellType::Number);
    EXPECT_EQ(s->GetCell(0, 2)->m_strText, CString("==A"));
    EXPECT_EQ(s->GetFormula(0, 3), CString("1+2"));
    EXPECT_EQ(s->GetCell(0, 4)->m_type, WorkbookCellType::Text);
    EXPECT_EQ(s->GetCell(0, 4)->m_strText, CString("12"));
    EXPECT_EQ(s->GetCell(0, 5)->m_strText, CString("SUL"));
    EXPECT_DOUBLE_EQ(s->GetCell(1, 0)->m_dValue, 3.14159);
    EXPECT_DOUBLE_EQ(s->GetCell(1, 1)->m_dValue, 3.14);
    EXPECT_EQ(wb.GetSheetName(1), CString("Extra"));
}

TEST(WksWriter, SaveFormat)
{
    WksWriter w(WksWriter::WorkbookMode);
    int format = 0;
    EXPECT_FALSE(w.WksWriterGetSaveFormat(format, "Report.XLS"));
    w.WksWriterSetExcel8Format(1);
    EXPECT_TRUE(w.WksWriterGetSaveFormat(format, "Report.XLS"));
    EXPECT_EQ(format, 56);
    EXPECT_FALSE(w.WksWriterGetSaveFormat(format, "Report.xlsx"));
    EXPECT_FALSE(w.WksWriterGetSaveFormat(format, "Report"));
}

TEST(WksWriter, ExistingWorkbookSheetsAndFormulas)
{
    TempDir dir;
    const CString path = dir.File("book.xlsx");
    {
        CXlsxEditor ed;
        ASSERT_TRUE(ed.CreateNew("Inputs"));
        ed.SetNumber(0, 0, 0, 2);
        ed.SetFormula(0, 0, 1, "A1*10");
        ASSERT_TRUE(ed.SaveAs(path));
    }
    WksWriter w(WksWriter::WorkbookMode);
    EXPECT_FALSE(w.WksWriterOpenWorkbook(dir.File("absent.xlsx")));
    ASSERT_TRUE(w.WksWriterOpenWorkbook(path)) << w.GetErrorText().str();
    EXPECT_FALSE(w.WksWriterSelectSheet("Nope", 51));
    ASSERT_TRUE(w.WksWriterSelectSheet("INPUTS", 51));
    CString name;
    w.WksWriterGetSheetName(name);
    EXPECT_EQ(name, CString("Inputs"));
    w.WksWriterWriteNumber(1, 0, 5, 0);
    ASSERT_TRUE(w.WksWriterCopyFormula(0, 1, 1, 1));
    ASSERT_TRUE(w.WksWriterMarkFormulaCell(1, 1));
    ASSERT_TRUE(w.WksWriterMarkFormulaCell(1, 0));
    EXPECT_EQ(w.WksWriterClose(), 1); // the failed select is still visible

    CXlsxEditor ed;
    ASSERT_TRUE(ed.Open(path));
    EXPECT_EQ(ed.GetFormula(0, 1, 1), CString("A2*10"));
    EXPECT_NE(ed.GetCellXml(0, 1, 1).find(" s=\""), std::string::npos); // filled
    CWorkbook wb;
    ASSERT_TRUE(wb.Open(path));
    EXPECT_DOUBLE_EQ(wb.GetSheet(0)->GetCell(1, 0)->m_dValue, 5);
}

TableDataList SampleTables()
{
    TableDataList list;
    TableData& t = list.Add();
    t.m_strTitle = "Title";
    t.m_headings = {"Heading"};
    TableRow& r = t.AddRow();
    r.Add(TableCell::Text("right", TableCell::KindRightText));
    r.Add(TableCell::Number(1e25));
    r.Add(TableCell::Number(-1e20));
    r.Add(TableCell::Number(99999999999999999999.0 * 0.999, 1));
    TableData& t2 = list.Add();
    t2.AddRow().Add(TableCell::Number(7, 0));
    return list;
}

TEST(Excel2Writer, ReportTablesInBiffFile)
{
    TempDir dir;
    const CString path = dir.File("report.xls");
    Excel2Writer w(WksWriter::FileMode);
    ASSERT_TRUE(w.Open(path));
    int columns[] = {0};
    int widths[] = {12};
    w.PrepareSheet(columns, widths, 1);
    w.WriteTable(1, SampleTables());
    w.Close();
    EXPECT_FALSE(w.IsOpen());
    EXPECT_TRUE(w.GetErrorText().IsEmpty());

    auto file = OpenWksFile(path, "");
    ASSERT_EQ(file->error, 0);
    CString text;
    file->WksGetCellString(1, 0, text);
    EXPECT_EQ(text, CString("Title"));
    file->WksGetCellString(3, 0, text); // the title takes two rows
    EXPECT_EQ(text, CString("Heading"));
    double value;
    EXPECT_EQ(file->WksGetCellNumber(4, 0, value) & 7, 3); // kind 3: right-aligned
    file->WksGetCellString(4, 1, text);
    EXPECT_EQ(text, CString("+inf"));
    file->WksGetCellString(4, 2, text);
    EXPECT_EQ(text, CString("-inf"));
    EXPECT_NE(file->WksGetCellNumber(4, 3, value) & 0x80, 0);
    EXPECT_NE(file->WksGetCellNumber(6, 0, value) & 0x80, 0); // one empty row between tables
    EXPECT_DOUBLE_EQ(value, 7);

    Excel2Writer bad(WksWriter::FileMode);
    EXPECT_FALSE(bad.Open(dir.File("no/such/folder.xls")));
    EXPECT_FALSE(bad.IsOpen());
}

TEST(OleExcelWriter, BlocksAndTables)
{
    TempDir dir;
    const CString path = dir.File("ole.xlsx");
    OleExcelWriter w("Results");
    ASSERT_TRUE(w.Open(path)) << w.GetErrorText().str();
    w.WriteNumber(0, 0, 1, 2);
    w.WriteNumber(0, 0, 2, 2); // the second write wins
    w.WriteText(0, 1, "0123", FALSE);
    w.WriteDateTime(1, 0, 40000.25, FALSE);
    w.WriteDateTime(1, 1, 40000.25, TRUE);
    w.WriteNumber(8191, 0, 1, -1);
    w.WriteNumber(8192, 0, 2, -1);
    w.FlushRows();
    EXPECT_EQ(w.GetBlockWrites(), 2);
    w.WriteTable(10, SampleTables());
    w.Close();
    ASSERT_TRUE(w.GetErrorText().IsEmpty()) << w.GetErrorText().str();

    CWorkbook wb;
    ASSERT_TRUE(wb.Open(path)) << wb.GetErrorMessage().str();
    EXPECT_EQ(wb.GetSheetName(0), CString("Results"));
    const CSheetCells* s = wb.GetSheet(0);
    EXPECT_DOUBLE_EQ(s->GetCell(0, 0)->m_dValue, 2);
    EXPECT_EQ(s->GetCell(0, 1)->m_strText, CString("0123"));
    EXPECT_DOUBLE_EQ(s->GetCell(1, 0)->m_dValue, 0.25);
    EXPECT_DOUBLE_EQ(s->GetCell(1, 1)->m_dValue, 40000.25);
    EXPECT_DOUBLE_EQ(s->GetCell(8192, 0)->m_dValue, 2);
    EXPECT_EQ(s->GetCell(10, 0)->m_strText, CString("Title"));
    EXPECT_EQ(s->GetCell(13, 1)->m_strText, CString("+inf"));
}

TEST(OleExcelWriter, XlsWithoutLibreOfficeIsRefused)
{
    TempDir dir;
    CXlsxEditor::SetOfficeProgramForTesting("/nonexistent/soffice");
    OleExcelWriter w("S");
    EXPECT_FALSE(w.Open(dir.File("old.xls")));
    EXPECT_NE(w.GetErrorText().Find("LibreOffice"), -1);
    WksWriter ww(WksWriter::WorkbookMode);
    ASSERT_EQ(ww.WksWriterCreate(dir.File("old.xls")), 0);
    ww.WksWriterWriteNumber(0, 0, 1, 0);
    EXPECT_NE(ww.WksWriterClose(), 0);
    EXPECT_NE(ww.GetErrorText().Find("LibreOffice"), -1);
    CXlsxEditor::SetOfficeProgramForTesting("");
    EXPECT_FALSE(fs::exists(dir.path / "old.xls"));
}

TEST(OleExcelWriter, OutsideTheBufferThrows)
{
    OleExcelWriter w("");
    bool thrown = false;
    try
    {
        w.WriteNumber(0, 16000, 1, 0);
    }
    catch (CException* e)
    {
        e->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);
}
} // namespace
