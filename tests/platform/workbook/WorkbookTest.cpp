/*
 * Checks the workbook reader from the inside out: first the small conversions on literal tables,
 * then the cell store filled by hand, then whole files opened from disk or from memory. The file
 * tests go through CWorkbook, where opening and asking for a sheet are separate steps that can
 * each fail, and the status and message describe the latest such step. A status therefore has to
 * be read before the next sheet is asked for. Rows and columns are zero-based throughout, so (1,
 * 2) is cell C2. The last tests feed damaged bytes and accept only an error that names the file or
 * sheet.
 */
#include "platform/workbook/Workbook.h"

#include "platform/workbook/BiffWorkbookReader.h"
#include "platform/workbook/NumberFormatKind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
const std::string DataDir = std::string(QUOR_TEST_DATA_DIR) + "/workbook/";

// A file that cannot be read gives an empty vector, not an error, so callers that depend on the
// content have to check for that.
std::vector<unsigned char> ReadBytes(const std::string& name)
{
    std::ifstream in(DataDir + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Find returns a position, and 0 means a match at the very start, hence the comparison with >= 0.
bool Contains(const CString& text, const char* part)
{
    return text.Find(part) >= 0;
}

// An RK value packs a number into 32 bits. Bit 0 says divide by 100, bit 1 says the upper 30 bits
// are a signed integer; otherwise they are the top bits of a double. So 12345 shifted by two with
// both flags set is 12345 / 100 = 123.45, and 0x3FF00001 without its flag bit is the high half of
// 1.0, divided by 100.
TEST(WorkbookHelpers, RkValues)
{
    struct Case
    {
        uint32_t rk;
        double value;
    } cases[] = {
        {0x00000002u | (42u << 2), 42.0},            // integer
        {0x00000003u | (12345u << 2), 123.45},       // integer / 100
        {static_cast<uint32_t>(-5 << 2) | 2u, -5.0}, // negative integer
        {0x3FF00000u, 1.0},                          // high half of the double 1.0
        {0x3FF00001u, 0.01},                         // 1.0 / 100
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CBiffWorkbookReader::DecodeRk(c.rk), c.value) << std::hex << c.rk;
}

// Only letters that act as format codes may count. The d, y and s in quoted "days", the d in [Red]
// and an escaped d are plain text or colour. The letter m is a month or a minute depending on its
// neighbours: "mmm" is a date, "mm:ss" a time.
TEST(WorkbookHelpers, NumberFormatKinds)
{
    struct Case
    {
        const char* code;
        WORD kind;
    } cases[] = {
        {"General", 0},
        {"0.00", 0},
        {"0.00E+00", 0},
        {"#,##0 \"days\"", 0},
        {"[Red]0.00", 0},
        {"\\d0", 0},
        {"yyyy-mm-dd", WorkbookFormatDate},
        {"d-mmm-yy", WorkbookFormatDate},
        {"mmm", WorkbookFormatDate},
        {"[$-409]mmmm d, yyyy", WorkbookFormatDate},
        {"h:mm", WorkbookFormatTime},
        {"mm:ss", WorkbookFormatTime},
        {"[h]:mm:ss", WorkbookFormatTime},
        {"yyyy-mm-dd hh:mm", WorkbookFormatDate | WorkbookFormatTime},
        {"0.00;[Red]dd", 0}, // only the first section counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyNumberFormat(c.code), c.kind) << c.code;
    // Built-in formats are known by number alone, with no format text to classify, so they have
    // their own look-up.
    EXPECT_EQ(BuiltinNumberFormatKind(14), WorkbookFormatDate);
    EXPECT_EQ(BuiltinNumberFormatKind(20), WorkbookFormatTime);
    EXPECT_EQ(BuiltinNumberFormatKind(22), WorkbookFormatDate | WorkbookFormatTime);
    EXPECT_EQ(BuiltinNumberFormatKind(2), 0);
    EXPECT_EQ(BuiltinNumberFormatKind(49), 0);
}

// The 1900 system counts a 29 February 1900 that did not exist, while OLE dates do not. Serials
// from 1 to 59 therefore move up by one (59 gives 60), 60 stays at 60, and from 61 on both agree.
// The 1904 system adds 1462 days: 43890 + 1462 = 45352. Values below one are times of day and get
// no shift in either system, so 0 stays 0 under 1904 as well.
TEST(WorkbookHelpers, SerialDates)
{
    struct Case
    {
        double serial;
        BOOL date1904;
        BOOL ok;
        double ole;
    } cases[] = {
        {1, FALSE, TRUE, 2},   // 1900-01-01
        {59, FALSE, TRUE, 60}, // 1900-02-28
        {60, FALSE, TRUE, 60}, // the 29 February 1900 that never was
        {61, FALSE, TRUE, 61}, // 1900-03-01
        {45352.5, FALSE, TRUE, 45352.5},
        {0.75, FALSE, TRUE, 0.75}, // a time of day only
        {0, TRUE, TRUE, 0},
        {1, TRUE, TRUE, 1463},      // 1904-01-02
        {43890, TRUE, TRUE, 45352}, // 2024-03-01
        {-1, FALSE, FALSE, 0},
        {2958466, FALSE, FALSE, 0}, // beyond 9999-12-31
    };
    for (const auto& c : cases)
    {
        double ole = -99;
        EXPECT_EQ(WorkbookSerialToOleDate(c.serial, c.date1904, ole), c.ok) << c.serial;
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(ole, c.ole) << c.serial;
        }
    }
}

TEST(WorkbookHelpers, CellNames)
{
    // The row comes first in the arguments but last in the name. After Z the letters go on with
    // AA, so column 26 is AA, and XFD1048576 is the last cell of an .xlsx sheet.
    EXPECT_EQ(WorkbookCellName(6, 1).str(), "B7");
    EXPECT_EQ(WorkbookCellName(0, 26).str(), "AA1");
    EXPECT_EQ(WorkbookCellName(1048575, 16383).str(), "XFD1048576");
    int r = -1, c = -1;
    // Dollar signs are skipped. AB is 1 * 26 + 2 = 28, so column index 27, and row 12 is index 11.
    EXPECT_TRUE(ParseWorkbookCellName("$AB$12", r, c));
    EXPECT_EQ(r, 11);
    EXPECT_EQ(c, 27);
    // The limit applies to the row's value, not to its number of digits: these thirteen digits are
    // simply row 7, while the far too large row in the list below is refused.
    EXPECT_TRUE(ParseWorkbookCellName("c000000000007", r, c)); // leading zeros
    EXPECT_EQ(r, 6);
    EXPECT_EQ(c, 2);
    // XFE and row 1048577 are each one past the last column and row. The other entries miss a
    // part, or carry a sign, a blank or a stray character.
    for (const char* bad : {"", "A", "12", "A0", "XFE1", "A1048577", "A1x", "ABCD1", "A-1", "A+1", "A 1", "A1 ",
                            "A10000000001", "A$", "$1"})
        EXPECT_FALSE(ParseWorkbookCellName(bad, r, c)) << bad;
}

// Every place of a sheet whose rows have gaps, a repeated cell and a row
// with none: the look-up finds exactly the cell a search of all cells finds.
TEST(WorkbookHelpers, CellLookUpInRowsWithGaps)
{
    CSheetCells sheet("book.xlsx", "S");
    const std::pair<int, int> places[] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 3}, {1, 4}, {3, 0},
                                          {3, 5}, {4, 2}, {4, 3}, {4, 4}, {1, 3}, {0, 0}};
    double value = 0;
    // Running backwards also decides which duplicate wins: the last {0, 0} is added first with
    // value 1, the first {0, 0} is added last with value 13.
    for (auto it = std::rbegin(places); it != std::rend(places); ++it) // out of order
    {
        CWorkbookCell cell;
        cell.m_nRow = it->first;
        cell.m_nColumn = it->second;
        cell.m_type = WorkbookCellType::Number;
        cell.m_dValue = ++value;
        sheet.AddCell(std::move(cell));
    }
    // Cells may be added in any order, but look-ups are made only after Finish.
    sheet.Finish();
    // The loops go beyond the filled area on every side, so negative and too large positions must
    // give null and not a neighbouring cell.
    for (int r = -1; r <= 6; ++r)
        for (int c = -1; c <= 7; ++c)
        {
            // The trace label clamps -1 to 0, because a negative position has no cell name. The
            // look-up itself still gets the real r and c.
            SCOPED_TRACE(WorkbookCellName(std::max(r, 0), std::max(c, 0)).GetString());
            const CWorkbookCell* expected = nullptr;
            for (const CWorkbookCell& cell : sheet.GetCells())
                if (cell.m_nRow == r && cell.m_nColumn == c)
                    expected = &cell;
            // Compares addresses, not values: the look-up must return the very element held in
            // GetCells(), or null where there is none.
            EXPECT_EQ(sheet.GetCell(r, c), expected);
        }
    // A row's cells are the sheet's cells of that row, in column order.
    for (int r = -1; r <= 6; ++r)
    {
        const CWorkbookCell* first = nullptr;
        const CWorkbookCell* last = nullptr;
        // Gives a half-open range, with last one past the final cell. A row without cells must
        // give a range of length zero.
        sheet.GetRowCells(r, first, last);
        std::vector<const CWorkbookCell*> expected;
        for (const CWorkbookCell& cell : sheet.GetCells())
            if (cell.m_nRow == r)
                expected.push_back(&cell);
        ASSERT_EQ(static_cast<size_t>(last - first), expected.size()) << r;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(first + i, expected[i]) << r;
    }
    // A later cell at one place replaces the earlier: the first {0, 0} read
    // last, so it holds the highest value.
    EXPECT_EQ(sheet.GetCell(0, 0)->m_dValue, value);

    // Rows so sparse that the sheet keeps no row index are searched.
    CSheetCells sparse("book.xlsx", "S");
    // Only positions matter here, so the cells keep their default type and value. Four cells
    // spread up to row 900000 make the rows sparse.
    for (const auto& [r, c] : {std::pair{900000, 2}, {7, 3}, {7, 1}, {900000, 0}})
    {
        CWorkbookCell cell;
        cell.m_nRow = r;
        cell.m_nColumn = c;
        sparse.AddCell(std::move(cell));
    }
    sparse.Finish();
    // Covers a row before the first filled one, one in the gap, one past the last, and both filled
    // rows.
    for (int r : {0, 7, 8, 900000, 900001})
    {
        const CWorkbookCell* first = nullptr;
        const CWorkbookCell* last = nullptr;
        sparse.GetRowCells(r, first, last);
        const int count = r == 7 || r == 900000 ? 2 : 0;
        ASSERT_EQ(last - first, count) << r;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(first[i].m_nRow, r);
        if (count == 2)
        {
            EXPECT_LT(first[0].m_nColumn, first[1].m_nColumn);
        }
    }
}

// The stored width includes cell padding, the displayed one does not. The expected values fit a
// difference of 5/7 rounded to two places: 20 - 0.714 gives 19.29, and 9.140625 - 0.714 gives
// 8.43.
TEST(WorkbookHelpers, ColumnWidths)
{
    CSheetCells sheet("book.xlsx", "S");
    sheet.SetColumnWidth(0, 0, 9.140625, false); // the usual default: 8.43 shown
    sheet.SetColumnWidth(2, 5, 20.0, true);
    // Ranges include both ends. The later call replaces the hidden flag along with the width, so
    // column 4 is visible again while column 5 stays hidden.
    sheet.SetColumnWidth(4, 4, 3.0, false); // a later range wins
    EXPECT_DOUBLE_EQ(sheet.GetDisplayColumnWidth(0), 8.43);
    EXPECT_DOUBLE_EQ(sheet.GetDisplayColumnWidth(2), 19.29);
    EXPECT_DOUBLE_EQ(sheet.GetColumnWidth(4), 3.0);
    EXPECT_TRUE(sheet.IsColumnHidden(5));
    EXPECT_FALSE(sheet.IsColumnHidden(4));
    EXPECT_DOUBLE_EQ(sheet.GetColumnWidth(9), sheet.GetDefaultColumnWidth());
    CSheetCells narrow("book.xlsx", "S");
    // A width of zero must display as zero; taking the padding off must not make it negative.
    narrow.SetColumnWidth(0, 0, 0.0, false);
    EXPECT_DOUBLE_EQ(narrow.GetDisplayColumnWidth(0), 0.0);
}

// The parameter is a fixture file name. The four files hold the same sheets, written by different
// programs in two formats, so one set of expectations serves them all.
class FixtureRead : public ::testing::TestWithParam<const char*>
{
};

// What the table readers rely on beyond the raw values: date conversion,
// formula flags, refused keys, the used area, sheet lookup.
TEST_P(FixtureRead, DataSheet)
{
    const std::string file = DataDir + GetParam();
    CWorkbook wb;
    ASSERT_TRUE(wb.Open(CString(file))) << wb.GetErrorMessage().GetString();
    // Sheet look-up ignores case, while GetName gives the name as it is stored in the file.
    EXPECT_EQ(wb.FindSheet("DATA"), 0);
    const CSheetCells* sheet = wb.GetSheet("data");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetName().str(), "Data");

    const CWorkbookCell* date = sheet->GetCell(1, 2);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->m_type, WorkbookCellType::Date);
    EXPECT_EQ(date->m_nDateKind, WorkbookFormatDate);
    EXPECT_DOUBLE_EQ(date->m_dOleDate, 45352); // 2024-03-01
    EXPECT_EQ(sheet->GetCell(2, 2)->m_nDateKind, WorkbookFormatDate | WorkbookFormatTime);
    EXPECT_EQ(sheet->GetCell(3, 2)->m_nDateKind, WorkbookFormatTime);
    EXPECT_DOUBLE_EQ(sheet->GetCell(4, 2)->m_dOleDate, 61); // 1900-03-01

    // Formulas with their results: number, text, logical, error, error.
    const WorkbookCellType results[] = {WorkbookCellType::Number, WorkbookCellType::Text, WorkbookCellType::Boolean,
                                        WorkbookCellType::Error, WorkbookCellType::Error};
    // Walks down E2 to E6. A formula cell has the type of its stored result, and only m_bFormula
    // tells it from a typed-in value.
    for (int i = 0; i < 5; ++i)
    {
        const CWorkbookCell* f = sheet->GetCell(1 + i, 4);
        ASSERT_NE(f, nullptr) << i;
        EXPECT_TRUE(f->m_bFormula) << i;
        EXPECT_EQ(f->m_type, results[i]) << i;
    }
    EXPECT_FALSE(sheet->GetCell(1, 1)->m_bFormula);
    EXPECT_EQ(sheet->GetCell(1, 4)->m_dValue, 84.0);
    // The hex escape ends at the x, which is no hex digit, so this is the byte E9 followed by a
    // letter x.
    EXPECT_EQ(sheet->GetCell(2, 4)->m_strText.str(), "Caf\xE9x");
    EXPECT_EQ(sheet->GetCell(4, 4)->m_dValue, 0x07);

    // Keys: representable texts pass, others are refused naming workbook, sheet and cell.
    CString key, message;
    EXPECT_TRUE(sheet->GetKeyText(1, 0, key, message));
    EXPECT_EQ(key.str(), "Caf\xE9");
    EXPECT_TRUE(sheet->GetKeyText(2, 0, key, message));
    EXPECT_EQ(key.str(), "\x80 price");
    // A key must be exact: with '?' standing in for a lost character, different texts could become
    // the same key. GetKeyText therefore refuses A4, while the plain cell text keeps the
    // replacement.
    EXPECT_FALSE(sheet->GetKeyText(3, 0, key, message));
    EXPECT_TRUE(Contains(message, file.c_str()) && Contains(message, "Data") && Contains(message, "A4"))
        << message.GetString();
    EXPECT_EQ(sheet->GetCell(3, 0)->m_strText.str(), "?mega"); // descriptive reads keep it with '?'
    // Warnings gather on the workbook, not on the sheet, so the one for A4 is searched for by
    // cell, sheet and file name.
    bool warned = false;
    for (const CString& w : wb.GetWarnings())
        warned = warned || (Contains(w, "A4") && Contains(w, "Data") && Contains(w, file.c_str()));
    EXPECT_TRUE(warned);
    // A missing cell succeeds with an empty key, which overwrites what key held before. Callers
    // that need a key must test for empty themselves.
    EXPECT_TRUE(sheet->GetKeyText(20, 20, key, message)); // no cell: an empty key
    EXPECT_TRUE(key.IsEmpty());
    EXPECT_FALSE(sheet->GetKeyText(4, 4, key, message)); // an error value is no key

    EXPECT_EQ(sheet->GetRowCount(), 9);
    EXPECT_EQ(sheet->GetColumnCount(), 6);
    // The tolerance is loose because the writing programs do not store exactly the same width.
    EXPECT_NEAR(sheet->GetColumnWidth(0), 20.0, 0.05);

    // A sheet without cells is still returned as an object with no rows; null is kept for a sheet
    // that cannot be had.
    const CSheetCells* empty = wb.GetSheet("Empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetRowCount(), 0);
    EXPECT_EQ(empty->GetCell(0, 0), nullptr);

    EXPECT_EQ(wb.GetSheet("Nowhere"), nullptr);
    EXPECT_EQ(wb.GetStatus(), WorkbookStatus::SheetMissing);
    EXPECT_TRUE(Contains(wb.GetErrorMessage(), "Nowhere") && Contains(wb.GetErrorMessage(), file.c_str()));
    EXPECT_EQ(wb.GetSheet(3), nullptr);
    EXPECT_EQ(wb.GetStatus(), WorkbookStatus::SheetMissing);
    // The failed look-ups before this do not close the workbook: it still serves sheets, and an
    // empty name picks the first.
    EXPECT_NE(wb.GetSheet(""), nullptr); // the first sheet
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureRead,
                         ::testing::Values("lo-master.xlsx", "lo-master.xls", "gn-master.xlsx", "gn-master.xls"),
                         [](const auto& info)
                         {
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

TEST(Workbook, FormulaTextFromXlsx)
{
    CWorkbook wb;
    ASSERT_TRUE(wb.Open(CString(DataDir + "lo-master.xlsx")));
    const CSheetCells* sheet = wb.GetSheet("Data");
    ASSERT_NE(sheet, nullptr);
    // The formula text comes without the leading equals sign.
    EXPECT_EQ(sheet->GetFormula(1, 4).str(), "B2*2");
    EXPECT_EQ(wb.GetFormat(), WorkbookFormat::Xlsx);
}

TEST(Workbook, DateSystem1904)
{
    for (const char* name : {"lo-master1904.xlsx", "lo-master1904.xls", "gn-master1904-biff7.xls"})
    {
        CWorkbook wb;
        ASSERT_TRUE(wb.Open(CString(DataDir + name))) << name;
        EXPECT_TRUE(wb.IsDate1904()) << name;
        const CSheetCells* sheet = wb.GetSheet(0);
        ASSERT_NE(sheet, nullptr);
        // Reading the sheet already applies the 1904 offset, so m_dOleDate means the same day
        // whichever date system the file uses.
        EXPECT_DOUBLE_EQ(sheet->GetCell(1, 0)->m_dOleDate, 45352) << name; // 2024-03-01
        EXPECT_DOUBLE_EQ(sheet->GetCell(2, 0)->m_dOleDate, 1463) << name;  // 1904-01-02
    }
}

// The kind of file is judged by its bytes: every case is opened under the same .xls name, yet each
// gets its own status. Bytes that begin like a workbook but break off count as damaged, not as
// something foreign.
TEST(Workbook, BadInput)
{
    struct Case
    {
        const char* label;
        std::vector<unsigned char> bytes;
        WorkbookStatus status;
    };
    std::vector<unsigned char> text(std::begin("Name,Value\nA,1\n"), std::end("Name,Value\nA,1\n"));
    std::vector<unsigned char> biff2 = {0x09, 0x00, 0x04, 0x00, 0x02, 0x00, 0x10, 0x00, 0x0A, 0x00, 0x00, 0x00};
    std::vector<unsigned char> cfbHeaderOnly = ReadBytes("lo-master.xls");
    // 300 bytes keep the signature but are fewer than the 512 of a compound file header.
    cfbHeaderOnly.resize(300);
    std::vector<unsigned char> zipOnlyStart = ReadBytes("lo-master.xlsx");
    // A zip package keeps its directory at the end, so the first 2000 bytes still look like a zip
    // but cannot be listed.
    zipOnlyStart.resize(2000);
    Case cases[] = {
        {"empty", {}, WorkbookStatus::NotAWorkbook},
        {"text", text, WorkbookStatus::NotAWorkbook},
        {"biff2", biff2, WorkbookStatus::UnsupportedFormat},
        {"cfb-header", cfbHeaderOnly, WorkbookStatus::Damaged},
        {"zip-start", zipOnlyStart, WorkbookStatus::Damaged},
        {"encrypted-xlsx", ReadBytes("encrypted.xlsx"), WorkbookStatus::PasswordProtected},
        {"encrypted-xls", ReadBytes("encrypted.xls"), WorkbookStatus::PasswordProtected},
    };
    for (auto& c : cases)
    {
        CWorkbook wb;
        EXPECT_FALSE(wb.OpenMemory(c.bytes.data(), c.bytes.size(), "Book-Name.xls")) << c.label;
        EXPECT_EQ(wb.GetStatus(), c.status) << c.label;
        EXPECT_TRUE(Contains(wb.GetErrorMessage(), "Book-Name.xls")) << c.label;
        EXPECT_EQ(wb.GetSheetCount(), 0) << c.label;
        // Asking for a sheet after a failed open replaces the status with NotOpen, so the checks
        // on the open's own status and message have to come first.
        EXPECT_EQ(wb.GetSheet(0), nullptr);
        EXPECT_EQ(wb.GetStatus(), WorkbookStatus::NotOpen);
    }
    CWorkbook wb;
    EXPECT_FALSE(wb.Open(CString(DataDir + "no-such-book.xlsx")));
    EXPECT_EQ(wb.GetStatus(), WorkbookStatus::OpenFailed);
    EXPECT_TRUE(Contains(wb.GetErrorMessage(), "no-such-book.xlsx"));
    // A folder exists, so this shows that opening fails when the path is there but is no file.
    EXPECT_FALSE(wb.Open(CString(DataDir))); // a folder
    EXPECT_EQ(wb.GetStatus(), WorkbookStatus::OpenFailed);
}

// A directory chain that points at itself ends with an error, not a loop.
TEST(Workbook, CompoundFileWithLoopingChain)
{
    std::vector<unsigned char> bytes = ReadBytes("lo-master.xls");
    // Compound file numbers are little-endian, so the value is put together byte by byte.
    auto u32 = [&](size_t at)
    { return static_cast<uint32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24)); };
    // The header holds the number of the first allocation table sector at 0x4C and of the first
    // directory sector at 0x30.
    const uint32_t fatSector = u32(0x4C), dirStart = u32(0x30);
    // A 512-byte table sector has 128 entries of four bytes, so below 128 the directory's entry
    // lies in the first table sector, the only one located here.
    ASSERT_LT(dirStart, 128u);
    // The header takes the first 512 bytes, so sector n starts at (n + 1) * 512. With the table in
    // sector 2 and the directory in sector 1, the entry is at 3 * 512 + 4 = 1540.
    const size_t entry = (fatSector + 1) * 512 + 4 * dirStart;
    // The entry names the next sector of the chain. Writing the sector's own number there makes
    // the chain return to itself for ever.
    std::memcpy(&bytes[entry], &dirStart, 4);
    CWorkbook wb;
    EXPECT_FALSE(wb.OpenMemory(bytes.data(), bytes.size(), "loop.xls"));
    EXPECT_EQ(wb.GetStatus(), WorkbookStatus::Damaged);
}

// Cut or scrambled files: every outcome is a clean status; what opens reads
// each sheet completely or refuses it with a message naming file and sheet.
TEST(Workbook, TruncatedAndScrambledFilesNeverPassAsGood)
{
    for (const char* name :
         {"lo-master.xlsx", "gn-master.xlsx", "lo-master.xls", "gn-master.xls", "gn-master-biff7.xls"})
    {
        const std::vector<unsigned char> original = ReadBytes(name);
        ASSERT_FALSE(original.empty()) << name;
        std::vector<std::vector<unsigned char>> variants;
        // Makes 39 lengths from 1/40 to 39/40 of the file, so neither an empty nor a whole file is
        // among them.
        for (size_t cut = 1; cut < 40; ++cut)
            variants.emplace_back(original.begin(),
                                  original.begin() + static_cast<std::ptrdiff_t>(original.size() * cut / 40));
        // The seed is fixed, so a variant that fails once fails again in the next run.
        uint32_t seed = 12345;
        for (int n = 0; n < 60; ++n)
        {
            std::vector<unsigned char> v = original;
            for (int k = 0; k < 8; ++k)
            {
                seed = seed * 1103515245u + 12345u;
                // Flips one bit: the upper bits of the seed choose the byte, the lowest three
                // choose the bit within it.
                v[(seed >> 8) % v.size()] ^= static_cast<unsigned char>(1u << (seed % 8));
            }
            variants.push_back(std::move(v));
        }
        for (const auto& v : variants)
        {
            CWorkbook wb;
            if (!wb.OpenMemory(v.data(), v.size(), "cut.xls"))
            {
                EXPECT_NE(wb.GetStatus(), WorkbookStatus::Ok);
                EXPECT_TRUE(Contains(wb.GetErrorMessage(), "cut.xls")) << wb.GetErrorMessage().GetString();
                continue;
            }
            // A file can open although one of its sheets is beyond reading, and that shows only
            // when the sheet is asked for. Each sheet is therefore requested, and a null must come
            // with a bad status and the sheet's name.
            for (int i = 0; i < wb.GetSheetCount(); ++i)
            {
                const CSheetCells* sheet = wb.GetSheet(i);
                if (!sheet)
                {
                    EXPECT_NE(wb.GetStatus(), WorkbookStatus::Ok);
                    EXPECT_TRUE(Contains(wb.GetErrorMessage(), wb.GetSheetName(i).GetString()));
                }
            }
        }
    }
}
} // namespace
