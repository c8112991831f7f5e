// Sheets of an .xlsx workbook read ahead on helper threads: whatever the
// order of asking, every sheet reads as it does alone, its warnings and its
// failure tell when it is asked for (once), and a workbook closed while the
// helpers read ends cleanly.
#include "platform/workbook/Workbook.h"
#include "platform/workbook/SheetPrefetcher.h"
#include "tests/platform/workbook/ZipPackage.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace
{
const std::string DataDir = std::string(QUOR_TEST_DATA_DIR) + "/workbook/";

constexpr int DamagedSheet = 11; // its XML breaks off in a row
constexpr int MissingSheet = 17; // its part is not in the package
constexpr int LossySheet = 5;    // a text without Windows-1252 bytes: a warning

// A cell's worth of XML for sheet `s`, row `r`, column `c` (zero-based).
std::string CellXml(int s, int r, int c)
{
    const std::string ref = std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1);
    if (c == 0)
        return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>S" + std::to_string(s) + "R" + std::to_string(r) +
               "</t></is></c>";
    if (c == 1)
        return "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string((s + r) % 3) + "</v></c>";
    return "<c r=\"" + ref + "\"><v>" + std::to_string(s * 1000 + r * 10 + c) + ".5</v></c>";
}

// A workbook of `sheets` sheets of `rows` rows each, with the sheets above
// damaged, missing or lossy; `sheetBytes` gets the bytes of its sheets' XML.
std::vector<unsigned char> MakeBook(int sheets, int rows, std::uint64_t* sheetBytes = nullptr)
{
    if (sheetBytes)
        *sheetBytes = 0;
    std::vector<std::pair<std::string, std::string>> parts;
    std::string workbook = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rSst\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                       "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    for (int s = 0; s < sheets; ++s)
    {
        const std::string n = std::to_string(s);
        workbook += "<sheet name=\"Table" + n + "\" sheetId=\"" + std::to_string(s + 1) + "\" r:id=\"r" + n + "\"/>";
        rels += "<Relationship Id=\"r" + n + "\" Target=\"worksheets/sheet" + n + ".xml\" " +
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\"/>";
        if (s == MissingSheet)
            continue;
        std::string xml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
        for (int r = 0; r < rows; ++r)
        {
            xml += "<row r=\"" + std::to_string(r + 1) + "\">";
            for (int c = 0; c < 4; ++c)
                xml += CellXml(s, r, c);
            if (s == LossySheet && r == 1)
                xml += "<c r=\"E2\" t=\"inlineStr\"><is><t>\xC4\x80</t></is></c>";
            xml += "</row>";
            if (s == DamagedSheet && r == rows / 2)
                break;
        }
        if (s != DamagedSheet)
            xml += "</sheetData></worksheet>";
        if (sheetBytes)
            *sheetBytes += xml.size();
        parts.emplace_back("xl/worksheets/sheet" + n + ".xml", std::move(xml));
    }
    parts.emplace_back("xl/workbook.xml", workbook + "</sheets></workbook>");
    parts.emplace_back("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    parts.emplace_back("xl/sharedStrings.xml",
                       "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                       "<si><t>crude</t></si><si><t>naphtha</t></si><si><t>gas oil</t></si></sst>");

    return testsupport::ZipPackageBytes(parts);
}

// What asking for one sheet gives: its cells as text, or its failure; and
// the warnings the asking added.
struct Outcome
{
    WorkbookStatus status = WorkbookStatus::Ok;
    std::string error;
    std::vector<std::string> cells;
    std::vector<std::string> warnings;
};

Outcome Ask(CWorkbook& wb, int index)
{
    Outcome o;
    const size_t before = wb.GetWarnings().size();
    const CSheetCells* sheet = wb.GetSheet(index);
    o.status = wb.GetStatus();
    o.error = wb.GetErrorMessage().str();
    if (sheet)
    {
        EXPECT_EQ(o.status, WorkbookStatus::Ok);
        for (const CWorkbookCell& c : sheet->GetCells())
            o.cells.push_back(WorkbookCellName(c.m_nRow, c.m_nColumn).str() + "=" +
                              std::to_string(static_cast<int>(c.m_type)) + ":" + c.m_strText.str() + ":" +
                              std::to_string(c.m_dValue));
        o.cells.push_back("area " + std::to_string(sheet->GetRowCount()) + "x" +
                          std::to_string(sheet->GetColumnCount()));
    }
    for (size_t i = before; i < wb.GetWarnings().size(); ++i)
        o.warnings.push_back(wb.GetWarnings()[i].str());
    return o;
}

void ExpectSame(const Outcome& got, const Outcome& want, int index, const std::string& order)
{
    SCOPED_TRACE(order + ", sheet " + std::to_string(index));
    EXPECT_EQ(got.status, want.status);
    EXPECT_EQ(got.error, want.error);
    EXPECT_EQ(got.cells, want.cells);
    EXPECT_EQ(got.warnings, want.warnings);
}

TEST(WorkbookReadAhead, AnyOrderReadsAsEachSheetAlone)
{
    const int sheets = 40;
    std::uint64_t sheetBytes = 0;
    const std::vector<unsigned char> bytes = MakeBook(sheets, 60, &sheetBytes);
    ASSERT_GE(sheetBytes, CWorkbook::ReadAheadFromBytes);

    // Each sheet from a workbook of its own: nothing is read ahead.
    std::vector<Outcome> alone;
    for (int i = 0; i < sheets; ++i)
    {
        CWorkbook wb;
        ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "Tables.xlsx"));
        alone.push_back(Ask(wb, i));
        EXPECT_FALSE(wb.IsReadingAhead());
    }
    EXPECT_EQ(alone[DamagedSheet].status, WorkbookStatus::Damaged);
    EXPECT_NE(alone[DamagedSheet].error.find("Cannot read sheet Table11 of the workbook Tables.xlsx: "),
              std::string::npos);
    EXPECT_EQ(
        alone[MissingSheet].error,
        "Cannot read sheet Table17 of the workbook Tables.xlsx: the package has no part xl/worksheets/sheet17.xml");
    ASSERT_EQ(alone[LossySheet].warnings.size(), 1u);
    EXPECT_EQ(alone[LossySheet].warnings[0],
              "Workbook Tables.xlsx, sheet Table5, cell E2: characters without a Windows-1252 byte read as '?'");
    EXPECT_EQ(alone[0].cells.size(), 60u * 4 + 1);

    std::mt19937 random(20261218);
    std::vector<int> inOrder(sheets);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    std::vector<int> reverse(inOrder.rbegin(), inOrder.rend());
    std::vector<int> shuffled = inOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    // Runs forward with jumps and repeats (a sheet asked again, a failed one too).
    std::vector<int> wandering;
    for (int i = 0; i < 120; ++i)
        wandering.push_back(i % 3 == 0 ? static_cast<int>(random() % sheets) : (wandering.back() + 1) % sheets);
    struct Order
    {
        const char* name;
        const std::vector<int>& sheets;
        size_t kept; // sheets held, as a table reader keeps a few; 0 keeps all
    };
    for (const Order& order :
         {Order{"in order", inOrder, 3}, Order{"in order, all kept", inOrder, 0}, Order{"reverse", reverse, 3},
          Order{"shuffled", shuffled, 3}, Order{"wandering", wandering, 2}})
    {
        CWorkbook wb;
        ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "Tables.xlsx"));
        std::vector<int> kept;
        for (int index : order.sheets)
        {
            ExpectSame(Ask(wb, index), alone[static_cast<size_t>(index)], index, order.name);
            // Reads dropped while under way may linger until they end.
            EXPECT_LE(wb.GetReadAheadCount(), CWorkbook::SheetsAhead + 4) << order.name;
            if (order.kept == 0)
                continue;
            kept.erase(std::remove(kept.begin(), kept.end(), index), kept.end());
            kept.push_back(index);
            if (kept.size() > order.kept)
            {
                wb.ReleaseSheet(kept.front());
                kept.erase(kept.begin());
            }
        }
        EXPECT_TRUE(wb.IsReadingAhead()) << order.name;
    }
}

TEST(WorkbookReadAhead, OnlyForSeveralSheetsOfAPackage)
{
    std::uint64_t sheetBytes = 0;
    const std::vector<unsigned char> bytes = MakeBook(3, 800, &sheetBytes);
    ASSERT_GE(sheetBytes, CWorkbook::ReadAheadFromBytes);
    CWorkbook wb;
    ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "Tables.xlsx"));
    ASSERT_NE(wb.GetSheet(0), nullptr);
    ASSERT_NE(wb.GetSheet(0), nullptr);
    EXPECT_FALSE(wb.IsReadingAhead()); // one sheet, however often
    wb.ReleaseSheet(0);
    ASSERT_NE(wb.GetSheet(0), nullptr);
    EXPECT_FALSE(wb.IsReadingAhead());
    ASSERT_NE(wb.GetSheet(1), nullptr);
    EXPECT_TRUE(wb.IsReadingAhead());
    wb.Close();
    EXPECT_FALSE(wb.IsReadingAhead());

    // Two sheets: nothing to read ahead.
    const std::vector<unsigned char> two = MakeBook(2, 1200);
    ASSERT_TRUE(wb.OpenMemory(two.data(), two.size(), "Two.xlsx"));
    ASSERT_NE(wb.GetSheet(0), nullptr);
    ASSERT_NE(wb.GetSheet(1), nullptr);
    EXPECT_FALSE(wb.IsReadingAhead());

    // A binary workbook is read as before, one sheet at a time.
    ASSERT_TRUE(wb.Open(CString(DataDir + "gn-master.xls"))) << wb.GetErrorMessage().GetString();
    ASSERT_GT(wb.GetSheetCount(), 2);
    for (int i = 0; i < wb.GetSheetCount(); ++i)
        wb.GetSheet(i);
    EXPECT_FALSE(wb.IsReadingAhead());
}

TEST(WorkbookReadAhead, ClosedWhileHelpersRead)
{
    // Sheets large enough that the helpers are still at them when the
    // workbook goes.
    const std::vector<unsigned char> bytes = MakeBook(24, 3000);
    for (int round = 0; round < 3; ++round)
    {
        {
            CWorkbook wb;
            ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "Tables.xlsx"));
            ASSERT_NE(wb.GetSheet(0), nullptr);
            ASSERT_NE(wb.GetSheet(1), nullptr);
            EXPECT_TRUE(wb.IsReadingAhead());
        } // destroyed while reading ahead
        CWorkbook wb;
        ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "Tables.xlsx"));
        ASSERT_NE(wb.GetSheet(2), nullptr);
        ASSERT_NE(wb.GetSheet(3), nullptr);
        wb.Close();
        EXPECT_FALSE(wb.IsOpen());
        // Opened again at once, the same object reads as before.
        ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "Tables.xlsx"));
        const CSheetCells* sheet = wb.GetSheet(4);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->GetRowCount(), 3000);
        ASSERT_NE(wb.GetSheet(5), nullptr);
        // Reopening drops the helpers of the workbook before.
        ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "Tables.xlsx"));
        EXPECT_FALSE(wb.IsReadingAhead());
        EXPECT_EQ(wb.GetSheet(DamagedSheet), nullptr);
        EXPECT_EQ(wb.GetStatus(), WorkbookStatus::Damaged);
    }
}
} // namespace

namespace
{
TEST(WorkbookReadAhead, LaterWorkbooksReadOnTheSameHelperThreads)
{
    // A run reads its workbooks again for every case: each reading ahead
    // takes the helpers the ones before started, and starts no threads of
    // its own.
    std::uint64_t sheetBytes = 0;
    const std::vector<unsigned char> bytes = MakeBook(8, 300, &sheetBytes);
    ASSERT_GE(sheetBytes, CWorkbook::ReadAheadFromBytes);
    const auto readAll = [&]
    {
        CWorkbook wb;
        ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "Tables.xlsx"));
        for (int i = 0; i < wb.GetSheetCount(); ++i)
        {
            ASSERT_NE(wb.GetSheet(i), nullptr) << i;
        }
        EXPECT_TRUE(wb.IsReadingAhead());
    };
    const size_t before = CSheetPrefetcher::HelperThreadsStarted();
    for (int round = 0; round < 8; ++round)
        readAll();
    // At most as many as one workbook engages at once, however many read.
    EXPECT_LE(CSheetPrefetcher::HelperThreadsStarted() - before, static_cast<size_t>(CSheetPrefetcher::HelperCount()));
}
} // namespace

namespace
{
// A workbook of several sheets that are read in less time than handing them
// to a helper and back takes is read sheet by sheet as asked: no helper
// thread is started or woken for it, and it reads the same.
TEST(WorkbookReadAhead, NotForAWorkbookOfSmallSheets)
{
    std::uint64_t sheetBytes = 0;
    const std::vector<unsigned char> bytes = MakeBook(20, 40, &sheetBytes);
    ASSERT_LT(sheetBytes, CWorkbook::ReadAheadFromBytes);
    const size_t before = CSheetPrefetcher::HelperThreadsStarted();
    CWorkbook wb;
    ASSERT_TRUE(wb.OpenMemory(bytes.data(), bytes.size(), "Small.xlsx"));
    for (int i = 0; i < wb.GetSheetCount(); ++i)
    {
        const Outcome got = Ask(wb, i);
        EXPECT_FALSE(wb.IsReadingAhead()) << i;
        CWorkbook alone;
        ASSERT_TRUE(alone.OpenMemory(bytes.data(), bytes.size(), "Small.xlsx"));
        ExpectSame(got, Ask(alone, i), i, "in turn");
    }
    EXPECT_EQ(CSheetPrefetcher::HelperThreadsStarted(), before);
}
} // namespace
