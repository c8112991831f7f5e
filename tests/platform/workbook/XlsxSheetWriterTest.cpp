// The row-by-row workbook writer: what it writes reads back through the
// program's own workbook reader cell for cell, texts stay text whatever they
// look like, cells out of order are refused, and a failed save leaves no file.
#include "platform/workbook/XlsxSheetWriter.h"

#include "platform/os/Path.h"
#include "platform/workbook/Workbook.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <charconv>
#include <cmath>
#include <vector>
#include <filesystem>
#include <limits>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// The folder's name joins the process id and the running test's name, so tests in parallel
// processes keep apart. Two TempDirs in one test would share the path, and the second would wipe
// what the first holds.
struct TempDir
{
    fs::path path;
    TempDir()
    {
        // current_test_info() is null outside a running test, so a TempDir has to be made inside a
        // test body, not as a global.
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
    // Text goes in as UTF-8 and comes back from the reader in Windows-1252, so a case holds both:
    // the euro sign is E2 82 AC on the way in and the single byte 80 on the way out.
    struct TextCase
    {
        int row, column;
        std::string utf8;
        const char* cp1252; // as the reader gives it
    };
    // The table's order is also the order of writing, and the writer wants rows rising and columns
    // rising within a row, so a new case has to go at its place in that order.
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
    // NaN has no number form in a sheet; the call still succeeds and the cell comes back as an
    // error.
    ASSERT_TRUE(writer.AddNumber(4, 3, std::nan("")));
    // The sum is 0.30000000000000004, which needs all 17 digits: written with 15 it would read
    // back as 0.3. Rows 5 to 8 are passed over, which the writer allows.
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

// A refused cell must leave the writer's place untouched. After (2,3) is taken, the refusals of
// equal, earlier and out-of-range places change nothing, so (2,4) and then (3,0) still go in at
// the end.
TEST(XlsxSheetWriter, RefusesCellsOutOfOrderAndLateWidths)
{
    CXlsxSheetWriter writer;
    ASSERT_TRUE(writer.AddNumber(2, 3, 1));
    EXPECT_FALSE(writer.AddNumber(2, 3, 2)); // the same place
    EXPECT_FALSE(writer.AddNumber(2, 1, 2)); // an earlier column of the row
    EXPECT_FALSE(writer.AddText(1, 5, "x")); // an earlier row
    EXPECT_FALSE(writer.AddNumber(-1, 0, 1));
    // Columns count from 0 and a sheet has 16384 of them, so 16383 is the last one allowed.
    EXPECT_FALSE(writer.AddNumber(3, 16384, 1)); // beyond the last column
    // Column widths stand ahead of the rows in a sheet's XML, so they must be known before the
    // first cell is written.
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
    // A save without any cells still has to give a workbook with a sheet, which the reader opens
    // and finds empty.
    ASSERT_TRUE(empty.Save(path, error)) << error.GetString();
    CWorkbook wb;
    ASSERT_TRUE(wb.Open(path)) << wb.GetErrorMessage().GetString();
    ASSERT_NE(wb.GetSheet(0), nullptr);
    EXPECT_EQ(wb.GetSheet(0)->GetCell(0, 0), nullptr);

    const fs::path missing = dir.path / "no-such-folder" / "out.xlsx";
    // The same writer saves a second time, now into a folder that doesn't exist. The save doesn't
    // make the folder, and its message has to name the file.
    EXPECT_FALSE(empty.Save(CString(missing.string()), error));
    EXPECT_NE(error.Find("out.xlsx"), -1);
    EXPECT_FALSE(fs::exists(missing));
}

// A sheet of tens of MB keeps its earlier rows in a temporary file: the
// workbook reads back whole, its dimension counts every row, and the writer
// can go on and save again.
TEST(XlsxSheetWriter, LargeSheetReadsBackWholeAndSavesAgain)
{
    TempDir dir;
    const CString path((dir.path / "large.xlsx").string());
    CXlsxSheetWriter writer;
    ASSERT_TRUE(writer.SetColumnWidth(1, 30));
    // A row takes about 160 bytes of markup, so this comes to some 19 MB; a much smaller count
    // could leave the temporary file untested.
    const int rows = 120000;
    const auto text = [](int r) { return "stream " + std::to_string(r) + " <&> padded to a longer text"; };
    // An ASSERT in a lambda returns from the lambda alone, so a failure ends this loop but the
    // test body runs on.
    const auto add = [&](int from, int to)
    {
        for (int r = from; r < to; ++r)
        {
            // A quarter is exact in binary, so the check can compare for equality, and the value
            // tells its row.
            ASSERT_TRUE(writer.AddNumber(r, 0, r + 0.25));
            ASSERT_TRUE(writer.AddText(r, 1, text(r), WorkbookAlign::Left));
        }
    };
    const auto check = [&](int count)
    {
        CWorkbook wb;
        ASSERT_TRUE(wb.Open(path)) << wb.GetErrorMessage().GetString();
        const CSheetCells* sheet = wb.GetSheet(0);
        ASSERT_NE(sheet, nullptr);
        for (int r = 0; r < count; ++r)
        {
            const CWorkbookCell* number = sheet->GetCell(r, 0);
            const CWorkbookCell* label = sheet->GetCell(r, 1);
            ASSERT_TRUE(number != nullptr && label != nullptr) << r;
            ASSERT_EQ(number->m_dValue, r + 0.25) << r;
            ASSERT_EQ(label->m_strText.str(), text(r)) << r;
        }
        EXPECT_EQ(sheet->GetCell(count, 0), nullptr);
        EXPECT_DOUBLE_EQ(sheet->GetColumnWidth(1), 30);

        // The dimension is checked in the part's own bytes. It stands before the rows, so the
        // first 511 bytes hold it; the 512th stays zero and ends the string.
        zip_t* z = zip_open(PathToUtf8(path).c_str(), ZIP_RDONLY, nullptr);
        ASSERT_NE(z, nullptr);
        zip_file_t* part = zip_fopen(z, "xl/worksheets/sheet1.xml", 0);
        ASSERT_NE(part, nullptr);
        char head[512] = {};
        EXPECT_GT(zip_fread(part, head, sizeof head - 1), 0);
        zip_fclose(part);
        zip_close(z);
        EXPECT_NE(std::string(head).find("<dimension ref=\"A1:B" + std::to_string(count) + "\"/>"), std::string::npos)
            << head;
    };
    add(0, rows);
    CString error;
    ASSERT_TRUE(writer.Save(path, error)) << error.GetString();
    check(rows);
    // Rows go on at 120000, straight after the last one saved. The second file has to hold the old
    // rows as well as the ten new ones, so a save may not use up what the writer keeps, and the
    // dimension grows from A1:B120000 to A1:B120010.
    add(rows, rows + 10);
    ASSERT_TRUE(writer.Save(path, error)) << error.GetString();
    check(rows + 10);
}

namespace
{
// A part of a saved workbook as its bytes stand.
std::string PartOf(const CString& path, const char* name)
{
    // A file that won't open and a part that isn't there both give an empty string, so a
    // comparison with expected markup fails with a readable difference.
    std::string bytes;
    zip_t* z = zip_open(PathToUtf8(path).c_str(), ZIP_RDONLY, nullptr);
    if (!z)
        return bytes;
    if (zip_file_t* part = zip_fopen(z, name, 0))
    {
        char piece[4096];
        zip_int64_t n = 0;
        // zip_fread gives 0 at the part's end and -1 on an error; either ends the loop, so the
        // cast to size_t sees positive counts alone.
        while ((n = zip_fread(part, piece, sizeof piece)) > 0)
            bytes.append(piece, static_cast<size_t>(n));
        zip_fclose(part);
    }
    zip_close(z);
    return bytes;
}
} // namespace

// A small workbook's parts are all stored as they stand; a sheet above 64 KB
// is deflated, the fixed parts beside it stored still. Either reads back
// through the program's own reader and through libzip.
TEST(XlsxSheetWriter, SmallSheetsAreStoredLargerOnesDeflated)
{
    TempDir dir;
    // The two counts lie on either side of the 64 KB limit: a row is about 47 bytes in the first
    // thousand and 50 in the second, giving some 47,000 and 97,000 bytes against 65,536.
    for (const int rows : {1000, 2000})
    {
        CXlsxSheetWriter writer;
        for (int r = 0; r < rows; ++r)
            ASSERT_TRUE(writer.AddNumber(r, 0, r + 0.5));
        const CString path((dir.path / ("rows" + std::to_string(rows) + ".xlsx")).string());
        CString error;
        ASSERT_TRUE(writer.Save(path, error)) << error.GetString();
        const size_t sheetSize = PartOf(path, "xl/worksheets/sheet1.xml").size();
        const bool small = sheetSize <= (size_t{64} << 10);
        // Guards the test itself: should the markup change until both counts fall on one side of
        // the limit, this fails instead of one branch going unchecked.
        EXPECT_EQ(small, rows == 1000) << sheetSize;

        // ZIP_CHECKCONS has libzip run stricter consistency checks on the archive than a plain
        // open does, and refuse it if they fail.
        zip_t* z = zip_open(PathToUtf8(path).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
        ASSERT_NE(z, nullptr);
        const zip_int64_t entries = zip_get_num_entries(z, 0);
        EXPECT_EQ(entries, 6);
        for (zip_int64_t i = 0; i < entries; ++i)
        {
            zip_stat_t st;
            ASSERT_EQ(zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st), 0);
            const bool sheet = std::string(st.name) == "xl/worksheets/sheet1.xml";
            EXPECT_EQ(st.comp_method, sheet && !small ? ZIP_CM_DEFLATE : ZIP_CM_STORE) << rows << " " << st.name;
        }
        zip_close(z);

        CWorkbook wb;
        ASSERT_TRUE(wb.Open(path)) << wb.GetErrorMessage().GetString();
        const CSheetCells* sheet = wb.GetSheet(0);
        ASSERT_NE(sheet, nullptr);
        for (int r = 0; r < rows; ++r)
        {
            const CWorkbookCell* cell = sheet->GetCell(r, 0);
            ASSERT_NE(cell, nullptr) << r;
            ASSERT_EQ(cell->m_dValue, r + 0.5) << r;
        }
        EXPECT_EQ(sheet->GetCell(rows, 0), nullptr);
    }
}

// The sheet's markup, cell for cell, as other programs read it: each row
// opened and closed once, a text as it stands, one with markup characters,
// one longer than a cell's usual room, one that needs the escape, one kept
// with its blanks, and a sheet name of markup in the workbook part (a second
// workbook of another name gets its own).
TEST(XlsxSheetWriter, SheetMarkupIsExactlyAsWritten)
{
    TempDir dir;
    const std::string longText(300, 'w');
    CXlsxSheetWriter writer("Primal & Dual");
    ASSERT_TRUE(writer.AddText(0, 0, "Plain", WorkbookAlign::Left));
    ASSERT_TRUE(writer.AddNumber(0, 1, -2.5));
    // Column 26 is the first with two letters, AA, so the cell's reference and the dimension both
    // have to carry past Z.
    ASSERT_TRUE(writer.AddText(0, 26, "a<b>&\"c\"", WorkbookAlign::Right));
    ASSERT_TRUE(writer.AddText(2, 0, longText));
    // The text _x0041_ would read as the letter A, so its first underscore is itself written as
    // _x005F_; the control character 01, which XML 1.0 doesn't allow, becomes _x0001_.
    ASSERT_TRUE(writer.AddText(2, 1, "_x0041_ and\x01"));
    // Blanks at a text's ends need the xml:space attribute, or a reader may drop them. The rows
    // skipped since the last cell get no row element.
    ASSERT_TRUE(writer.AddText(11, 2, " kept ", WorkbookAlign::Center));
    ASSERT_TRUE(writer.AddNumber(11, 3, std::numeric_limits<double>::infinity()));
    ASSERT_TRUE(writer.AddText(11, 4, ""));
    const CString path((dir.path / "exact.xlsx").string());
    CString error;
    ASSERT_TRUE(writer.Save(path, error)) << error.GetString();
    // No width was set, so nothing stands between the dimension and the rows. The dimension joins
    // the widest column, AA from row 1, with the last row, 12.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                             "<dimension ref=\"A1:AA12\"/><sheetData>";
    // The style number follows the alignment: Left gives 1, Center 2, Right 3. A text added
    // without one has no style attribute, nor do the numbers.
    EXPECT_EQ(PartOf(path, "xl/worksheets/sheet1.xml"),
              head +
                  "<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>Plain</t></is></c>"
                  "<c r=\"B1\"><v>-2.5</v></c>"
                  "<c r=\"AA1\" s=\"3\" t=\"inlineStr\"><is><t>a&lt;b&gt;&amp;&quot;c&quot;</t></is></c></row>"
                  "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>" +
                  longText +
                  "</t></is></c>"
                  "<c r=\"B3\" t=\"inlineStr\"><is><t>_x005F_x0041_ and_x0001_</t></is></c></row>"
                  "<row r=\"12\"><c r=\"C12\" s=\"2\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> kept "
                  "</t></is></c><c r=\"D12\" t=\"e\"><v>#NUM!</v></c>"
                  "<c r=\"E12\" t=\"inlineStr\"><is><t></t></is></c></row></sheetData></worksheet>");
    const auto workbookNaming = [](const std::string& name)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<bookViews><workbookView/></bookViews><sheets><sheet name=\"" +
               name + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets><calcPr calcId=\"0\"/></workbook>";
    };
    EXPECT_EQ(PartOf(path, "xl/workbook.xml"), workbookNaming("Primal &amp; Dual"));
    CXlsxSheetWriter other("Other");
    ASSERT_TRUE(other.AddNumber(0, 0, 1));
    const CString otherPath((dir.path / "other.xlsx").string());
    ASSERT_TRUE(other.Save(otherPath, error)) << error.GetString();
    EXPECT_EQ(PartOf(otherPath, "xl/workbook.xml"), workbookNaming("Other"));
    // The first writer saves again after one of another name has saved; its own name must come
    // out, so the workbook part's text can't be shared between writers.
    ASSERT_TRUE(writer.Save(path, error)) << error.GetString();
    EXPECT_EQ(PartOf(path, "xl/workbook.xml"), workbookNaming("Primal &amp; Dual"));
}

// A number's text is the shortest that reads back as it, the one
// std::to_chars gives, whole numbers among them: those whose scientific form
// is shorter, a negative zero, the largest below 2^53 and beyond.
TEST(XlsxSheetWriter, NumbersAreTheirShortestTexts)
{
    TempDir dir;
    // std::to_chars takes the shorter of the plain and the scientific form, and the plain one on a
    // tie: 10000 stays, as 1e+04 is no shorter, 100000 becomes 1e+05, and 1200000 ties with
    // 1.2e+06 and stays.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  10000.0,
                                  -10000.0,
                                  100000.0,
                                  -1e5,
                                  123456.0,
                                  1000000.0,
                                  1200000.0,
                                  1234560.0,
                                  1e15,
                                  -1e15,
                                  1e16,
                                  1e21,
                                  9007199254740991.0,
                                  9007199254740992.0,
                                  -9007199254740991.0,
                                  2.5,
                                  -0.125,
                                  1e-7,
                                  123456.789,
                                  1e300,
                                  5e-324};
    // A fixed start gives the same sequence on every run, so a failing value comes back. The step
    // below relies on unsigned overflow wrapping modulo 2^64.
    uint64_t state = 137;
    for (int i = 0; i < 2000; ++i)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift leaves 44 bits, so the signed value can't be negative, and the remainder is
        // below 10^11. Times 1000 it stays under 2^53, and eighths are exact in binary, so none of
        // the three branches rounds.
        const double whole = static_cast<double>(static_cast<int64_t>(state >> 20) % 100000000000LL);
        values.push_back(i % 3 == 0 ? whole * 1000 : i % 3 == 1 ? -whole : whole / 8);
    }
    CXlsxSheetWriter writer;
    for (size_t r = 0; r < values.size(); ++r)
        ASSERT_TRUE(writer.AddNumber(static_cast<int>(r), 0, values[r]));
    const CString path((dir.path / "numbers.xlsx").string());
    CString error;
    ASSERT_TRUE(writer.Save(path, error)) << error.GetString();
    const std::string sheet = PartOf(path, "xl/worksheets/sheet1.xml");
    // The search position moves forward only, so the nth v element is matched with the nth value;
    // this holds because each value has a row of its own.
    size_t at = 0;
    for (const double value : values)
    {
        char expected[64];
        // std::to_chars writes no terminating zero; its ptr marks the end of the text.
        const std::string text(expected, std::to_chars(expected, expected + sizeof expected, value).ptr);
        at = sheet.find("<v>", at);
        ASSERT_NE(at, std::string::npos);
        at += 3;
        EXPECT_EQ(sheet.substr(at, sheet.find('<', at) - at), text);
    }
}
