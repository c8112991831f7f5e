#include "tables/worksheet/WksFile.h"

#include "platform/afx/String.h"
#include "platform/os/AtomicFile.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/WksTbl.h"
#include "tables/worksheet/Excel8WksIO.h"
#include "tables/worksheet/KeptWorkbooks.h"
#include "util/MessageBoxes.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
std::string DataPath(const char* name)
{
    return std::string(QUOR_TEST_DATA_DIR) + "/tables/" + name;
}

struct DumpCell
{
    int row, column;
    std::string kind, value;
};
struct DumpSheet
{
    std::string name;
    int rows = 0, columns = 0;
    std::vector<DumpCell> cells;
};

// Reads a dump written by dump_xlrd.py (tab-separated lines).
std::vector<DumpSheet> ReadDump(const std::string& path)
{
    std::vector<DumpSheet> sheets;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string part;
        while (std::getline(ss, part, '\t'))
            f.push_back(part);
        if (f.size() == 4 && f[0] == "sheet")
            sheets.push_back({f[1], std::stoi(f[2]), std::stoi(f[3]), {}});
        else if (f.size() >= 3 && !sheets.empty())
            sheets.back().cells.push_back({std::stoi(f[0]), std::stoi(f[1]), f[2], f.size() > 3 ? f[3] : ""});
    }
    return sheets;
}

double ToDouble(const std::string& s)
{
    double d = 0;
    std::from_chars(s.data(), s.data() + s.size(), d);
    return d;
}

class TempFolder
{
public:
    TempFolder()
    {
        m_dir = fs::temp_directory_path() / ("quor-wks-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~TempFolder() { fs::remove_all(m_dir); }
    std::string Copy(const char* fixture, const char* name)
    {
        fs::path to = m_dir / name;
        fs::copy_file(DataPath(fixture), to, fs::copy_options::overwrite_existing);
        return to.string();
    }
    std::string Path(const char* name) const { return (m_dir / name).string(); }

private:
    fs::path m_dir;
};

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

// Every fixture reads the same cells, kinds and values that python3-xlrd
// reads from it; cells xlrd does not report are empty.
TEST(WksFileFixtures, MatchIndependentReader)
{
    struct Case
    {
        const char* file;
        int format;
    } cases[] = {
        {"biff2.xls", WksFormatExcel2},
        {"biff2-unordered.xls", WksFormatExcel2},
        {"biff3.xls", WksFormatExcel3},
        {"biff4.xls", WksFormatExcel4},
        {"biff5.xls", WksFormatExcel5},
        // through the workbook library
        {"biff8.xls", WksFormatExcel8Actual},
        {"gnumeric.xlsx", WksFormatExcel8Actual},
    };
    InstallWorksheetTableReaders();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        auto sheets = ReadDump(DataPath(c.file) + ".xlrd.txt");
        ASSERT_FALSE(sheets.empty());
        for (const auto& sheet : sheets)
        {
            SCOPED_TRACE(sheet.name);
            // The BIFF2-4 worksheets have one unnamed sheet.
            auto file = OpenWksFile(DataPath(c.file).c_str(), c.format >= WksFormatExcel5 ? sheet.name.c_str() : "");
            ASSERT_EQ(file->error, 0) << file->GetErrorText().GetString();
            EXPECT_EQ(file->format, c.format);
            EXPECT_GE(file->WksGetRowCount(), sheet.rows);
            EXPECT_GE(file->WksGetColumnCount(), sheet.columns);
            std::map<std::pair<int, int>, const DumpCell*> expected;
            for (const auto& cell : sheet.cells)
                expected[{cell.row, cell.column}] = &cell;
            for (int r = 0; r < sheet.rows + 2; ++r)
                for (int col = 0; col < sheet.columns + 2; ++col)
                {
                    SCOPED_TRACE(testing::Message() << "cell " << r << "," << col);
                    double number;
                    int flags = file->WksGetCellNumber(r, col, number);
                    CString text;
                    file->WksGetCellString(r, col, text);
                    auto it = expected.find({r, col});
                    if (it == expected.end() || it->second->kind == "error" || it->second->kind == "bool")
                    {
                        EXPECT_EQ(flags & 0xC0, 0);
                        EXPECT_EQ(number, 1e30);
                        continue;
                    }
                    const DumpCell& e = *it->second;
                    if (e.kind == "text")
                    {
                        EXPECT_TRUE(flags & 0x40);
                        EXPECT_EQ(text.str(), e.value);
                    }
                    else
                    {
                        EXPECT_TRUE(flags & 0x80);
                        EXPECT_DOUBLE_EQ(number, ToDouble(e.value));
                        // xlrd's date kind comes from the same number formats.
                        EXPECT_EQ((flags & 0x300) != 0, e.kind == "date");
                    }
                }
            // A row's numbers read at once answer as its cells read one by
            // one, with the columns in order, with gaps and out of order.
            std::vector<int> columns;
            for (int col = 0; col < sheet.columns + 2; ++col)
                columns.push_back(col);
            for (int col = sheet.columns + 1; col >= 0; col -= 2)
                columns.push_back(col);
            for (int r = 0; r < sheet.rows + 2; ++r)
            {
                std::vector<double> values(columns.size(), 0.0);
                std::vector<int> flags(columns.size(), -1);
                file->WksGetRowNumbers(r, columns.data(), static_cast<int>(columns.size()), values.data(),
                                       flags.data());
                for (std::size_t i = 0; i < columns.size(); ++i)
                {
                    double number;
                    EXPECT_EQ(flags[i], file->WksGetCellNumber(r, columns[i], number)) << r << "," << columns[i];
                    EXPECT_EQ(values[i], number) << r << "," << columns[i];
                }
            }
        }
    }
}

TEST(WksFileFixtures, CellDetailsOfTheSameTable)
{
    for (const char* name : {"biff2.xls", "biff3.xls", "biff4.xls"})
    {
        SCOPED_TRACE(name);
        auto file = OpenWksFile(DataPath(name).c_str(), "");
        ASSERT_EQ(file->error, 0);
        char buffer[64];
        // Display text by the number format: 0.00, d-mmm-yy (a date), 0.
        EXPECT_EQ(file->WksGetCellDisplayText(1, 1, buffer, sizeof buffer, FALSE) & 0x80, 0x80);
        EXPECT_STREQ(buffer, "3.14");
        EXPECT_EQ(file->WksGetCellDisplayText(5, 1, buffer, sizeof buffer, FALSE) & 0x80, 0x80);
        EXPECT_STREQ(buffer, "-3");
        EXPECT_EQ(file->WksGetCellText(1, 2, buffer, sizeof buffer, -1) & 0x300, 0x100);
        EXPECT_EQ(file->WksGetCellText(2, 2, buffer, sizeof buffer, -1) & 0x300, 0x200);
        // A 200-character label into a 64-byte buffer: its first 63 characters.
        EXPECT_EQ(file->WksGetCellText(1, 3, buffer, sizeof buffer, -3) & 0x40, 0x40);
        EXPECT_EQ(std::strlen(buffer), 63u);
        // Text formula result, numeric formula result.
        EXPECT_EQ(file->WksGetCellText(2, 3, buffer, sizeof buffer, -3) & 0x60, 0x60);
        EXPECT_STREQ(buffer, "abc");
        double value;
        EXPECT_EQ(file->WksGetCellNumber(3, 1, value) & 0xA0, 0xA0);
        EXPECT_DOUBLE_EQ(value, 6.28);
        EXPECT_TRUE(file->WksFileHasFormulas());
        // Beyond the last row: nothing.
        EXPECT_EQ(file->WksGetCellNumber(40, 0, value), 0);
        EXPECT_EQ(value, 1e30);
        // Widths and the active cell of the SELECTION record.
        EXPECT_EQ(file->WksGetColumnWidth(0), 11);
        EXPECT_EQ(file->WksGetColumnWidth(1), 10);
        EXPECT_EQ(file->WksGetColumnWidth(256), -1);
        int row, column;
        file->WksGetActiveCell(row, column);
        EXPECT_EQ(row, 2);
        EXPECT_EQ(column, 1);
        EXPECT_EQ(file->WksGetRowCount(), 6);
        EXPECT_EQ(file->WksGetColumnCount(), 4);
    }
}

TEST(WksFileFixtures, LabelModes)
{
    auto file = OpenWksFile(DataPath("biff2.xls").c_str(), "");
    ASSERT_EQ(file->error, 0);
    ASSERT_TRUE(file->WksPutLabel(8, 0, "12abc", -1));
    ASSERT_TRUE(file->WksPutLabel(8, 1, "abc", 3));
    char buffer[32];
    file->WksGetCellText(8, 0, buffer, sizeof buffer, 0);
    EXPECT_STREQ(buffer, "'12abc");
    file->WksGetCellText(8, 0, buffer, sizeof buffer, -3);
    EXPECT_STREQ(buffer, "12abc");
    file->WksGetCellText(8, 1, buffer, sizeof buffer, -2);
    EXPECT_STREQ(buffer, "\"abc");
    // Numbers as typed: six significant digits.
    file->WksGetCellText(1, 1, buffer, sizeof buffer, -1);
    EXPECT_STREQ(buffer, "3.14159");
    file->WksGetCellText(2, 1, buffer, sizeof buffer, -1);
    EXPECT_STREQ(buffer, "7");
}

TEST(WksFileFixtures, Biff4Bundle)
{
    auto beta = OpenWksFile(DataPath("biff4-bundle.xlw").c_str(), "beta");
    ASSERT_EQ(beta->error, 0) << beta->GetErrorText().GetString();
    CString text;
    EXPECT_EQ(beta->WksGetCellString(0, 3, text) & 0x40, 0x40);
    EXPECT_EQ(text, "TEXT");
    auto alpha = OpenWksFile(DataPath("biff4-bundle.xlw").c_str(), "ALPHA");
    ASSERT_EQ(alpha->error, 0);
    double value;
    alpha->WksGetCellNumber(1, 1, value);
    EXPECT_DOUBLE_EQ(value, 3.14159);

    // A plain worksheet has no bundle sheets: with a name it fails, without it reads.
    auto named = OpenWksFile(DataPath("biff4.xls").c_str(), "Alpha");
    EXPECT_EQ(named->error, 1);
    EXPECT_NE(named->GetErrorText().Find("Alpha"), -1);
    auto missing = OpenWksFile(DataPath("biff4-bundle.xlw").c_str(), "Gamma");
    EXPECT_EQ(missing->error, 1);

    // A bundle sheet is not written back on its own: the other sheets would be lost.
    TempFolder tmp;
    std::string path = tmp.Copy("biff4-bundle.xlw", "book.xlw");
    auto edited = OpenWksFile(path.c_str(), "Beta");
    ASSERT_EQ(edited->error, 0);
    ASSERT_TRUE(edited->WksPutNumber(0, 0, 1.0));
    EXPECT_FALSE(edited->WksCanSave());
    EXPECT_EQ(edited->WksSaveFile(TRUE, nullptr, nullptr), 0);
    EXPECT_EQ(ReadBytes(path), ReadBytes(DataPath("biff4-bundle.xlw")));
}

// A workbook opened again unchanged (a model's workbook, read for each of
// its tables) is not read again for its format; one rewritten in place or
// replaced is, and reads as what it holds now.
TEST(WksFileFixtures, AnUnchangedFilesFormatIsLookedAtOnce)
{
    TempFolder tmp;
    const std::string path = tmp.Copy("biff2.xls", "book.xls");
    const std::size_t looks = WksFormatLooks();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(OpenWksFile(path.c_str(), nullptr)->format, WksFormatExcel2);
    EXPECT_EQ(WksFormatLooks(), looks + 1);
    const struct
    {
        const char* fixture;
        bool replaced; // moved over the file rather than written into it
        int format;
    } changes[] = {{"biff4.xls", false, WksFormatExcel4},
                   {"biff3.xls", true, WksFormatExcel3},
                   {"biff2.xls", false, WksFormatExcel2}};
    for (const auto& change : changes)
    {
        if (change.replaced)
            fs::rename(tmp.Copy(change.fixture, "other.xls"), path);
        else
            tmp.Copy(change.fixture, "book.xls");
        const auto file = OpenWksFile(path.c_str(), nullptr);
        EXPECT_EQ(file->error, 0) << change.fixture;
        EXPECT_EQ(file->format, change.format) << change.fixture;
    }
    EXPECT_EQ(WksFormatLooks(), looks + 4);
}

TEST(WksFileFixtures, Biff5SheetsAndSelection)
{
    auto file = OpenWksFile(DataPath("biff5.xls").c_str(), "model");
    ASSERT_EQ(file->error, 0) << file->GetErrorText().GetString();
    EXPECT_STREQ(file->WksGetFormatName(), "Excel5");
    CString text;
    file->WksGetCellString(0, 1, text);
    EXPECT_EQ(text, "TEXT");
    // Built-in formats by their codes: fixed with two decimals, a time; the
    // workbook's own date format.
    auto values = OpenWksFile(DataPath("biff5.xls").c_str(), "Values");
    char buffer[64];
    EXPECT_EQ(values->WksGetCellDisplayText(1, 1, buffer, sizeof buffer, FALSE) & 0x80, 0x80);
    EXPECT_STREQ(buffer, "3.14");
    EXPECT_EQ(values->WksGetCellText(2, 2, buffer, sizeof buffer, -1) & 0x300, 0x200);
    EXPECT_EQ(values->WksGetCellText(1, 2, buffer, sizeof buffer, -1) & 0x300, 0x100);
    file->WksSelectSheet("Region");
    ASSERT_EQ(file->error, 0);
    file->WksGetCellString(1, 0, text);
    EXPECT_EQ(text, "DATA BEGIN");
    // The first sheet when no name is given.
    auto first = OpenWksFile(DataPath("biff5.xls").c_str(), "");
    ASSERT_EQ(first->error, 0);
    first->WksGetCellString(0, 0, text);
    EXPECT_EQ(text, "NAME");
    // A missing sheet: error naming the file and the sheet.
    file->WksSelectSheet("Nowhere");
    EXPECT_EQ(file->error, 1);
    EXPECT_NE(file->GetErrorText().Find("Nowhere"), -1);
    EXPECT_NE(file->GetErrorText().Find("biff5.xls"), -1);
}

TEST(WksFileBadInput, RefusedWithAMessage)
{
    TempFolder tmp;
    {
        std::ofstream(tmp.Path("notes.xls")) << "this is not a workbook\n";
        std::ofstream(tmp.Path("empty.xls"));
        std::vector<unsigned char> bad = {0x09, 0x00, 0x04, 0x00, 0x00, 0x00, 0x10, 0x00, 0x03, 0x00, 0xFF, 0x00};
        std::ofstream(tmp.Path("damaged.xls"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bad.data()), bad.size());
        // A NUMBER record too short for its value.
        std::vector<unsigned char> shortCell = {0x09, 0x00, 0x04, 0x00, 0x00, 0x00, 0x10, 0x00, 0x03, 0x00, 0x05,
                                                0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00};
        std::ofstream(tmp.Path("short.xls"), std::ios::binary)
            .write(reinterpret_cast<const char*>(shortCell.data()), shortCell.size());
    }
    struct Case
    {
        std::string path;
        int mode;
        const char* reason;
    } cases[] = {
        {DataPath("biff2-truncated.xls"), WksOpenAutomatic, "truncated"},
        {tmp.Path("damaged.xls"), WksOpenAutomatic, "truncated"},
        {tmp.Path("short.xls"), WksOpenAutomatic, "damaged"},
        {tmp.Path("missing.xls"), WksOpenAutomatic, "cannot be opened"},
        {tmp.Path("notes.xls"), WksOpenOwnReaders, "workbook library"},
        {tmp.Path("empty.xls"), WksOpenOwnReaders, "workbook library"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        auto file = OpenWksFile(c.path.c_str(), "Sheet1", c.mode);
        EXPECT_EQ(file->error, 1);
        EXPECT_EQ(file->GetReader(), nullptr);
        EXPECT_NE(file->GetErrorText().Find(c.reason), -1) << file->GetErrorText().GetString();
        EXPECT_NE(file->GetErrorText().Find(fs::path(c.path).filename().string().c_str()), -1);
        EXPECT_NE(file->GetErrorText().Find("Sheet1"), -1);
        EXPECT_EQ(file->WksGetRowCount(), 0);
    }
    auto plain = OpenWksFile(tmp.Path("notes.xls").c_str(), "", WksOpenOwnReaders);
    EXPECT_EQ(plain->needsExcel, 1);
    EXPECT_EQ(plain->format, WksFormatExcel8Actual);
}

TEST(WksFileFixtures, PathInAnotherLetterCase)
{
    TempFolder tmp;
    tmp.Copy("biff2.xls", "Plan.XLS");
    CString given(tmp.Path("plan.xls").c_str());
    auto file = OpenWksFile(given, "");
    ASSERT_EQ(file->error, 0) << file->GetErrorText().GetString();
    EXPECT_EQ(file->format, WksFormatExcel2);
    EXPECT_NE(file->path.Find("Plan.XLS"), -1);
    // The stamp and the read-only state are the file's as found.
    const WksFileStamp real = GetWksFileStamp(CString(tmp.Path("Plan.XLS").c_str()));
    ASSERT_TRUE(real.IsSet());
    EXPECT_EQ(file->OpenedStamp(), real);
    EXPECT_EQ(file->readOnly, 0);
    file.reset();
    fs::permissions(tmp.Path("Plan.XLS"), fs::perms::owner_read, fs::perm_options::replace);
    auto readOnly = OpenWksFile(given, "");
    ASSERT_EQ(readOnly->error, 0);
    EXPECT_EQ(readOnly->readOnly, 1);
    EXPECT_EQ(readOnly->OpenedStamp(), GetWksFileStamp(CString(tmp.Path("Plan.XLS").c_str())));
    fs::permissions(tmp.Path("Plan.XLS"), fs::perms::owner_all, fs::perm_options::replace);
}

TEST(WksFileEdits, Biff2EditsSavedInPlace)
{
    TempFolder tmp;
    std::string path = tmp.Copy("biff2.xls", "plan.xls");
    auto file = OpenWksFile(path.c_str(), "");
    ASSERT_EQ(file->error, 0);
    EXPECT_TRUE(file->WksCanSave());
    // Number replaced by text, the same cell written twice, a new row after
    // the last one, a text formula replaced by a number.
    ASSERT_TRUE(file->WksPutLabel(1, 1, "first", -1));
    ASSERT_TRUE(file->WksPutLabel(1, 1, "second", -1));
    ASSERT_TRUE(file->WksPutNumber(9, 2, 42.5));
    ASSERT_TRUE(file->WksPutNumber(2, 3, 1.5));
    EXPECT_TRUE(file->WksIsModified());
    EXPECT_EQ(file->WksGetRowCount(), 10);
    CString text;
    EXPECT_EQ(file->WksGetCellString(1, 1, text) & 0x40, 0x40);
    EXPECT_EQ(text, "second");
    // A label longer than a BIFF2 label holds is refused, not cut.
    EXPECT_FALSE(file->WksPutLabel(0, 5, CString('x', 300), -1));

    ASSERT_EQ(file->WksSaveFile(TRUE, "BAK", nullptr), 1);
    EXPECT_TRUE(fs::exists(tmp.Path("plan.BAK")));
    EXPECT_EQ(ReadBytes(tmp.Path("plan.BAK")), ReadBytes(DataPath("biff2.xls")));
    EXPECT_FALSE(fs::exists(tmp.Path("plan.$$$")));
    ASSERT_EQ(file->error, 0);
    EXPECT_FALSE(file->WksIsModified());

    // The reopened file holds each cell once, in order.
    double value;
    EXPECT_EQ(file->WksGetCellString(1, 1, text) & 0x40, 0x40);
    EXPECT_EQ(text, "second");
    EXPECT_EQ(file->WksGetCellNumber(9, 2, value) & 0x80, 0x80);
    EXPECT_DOUBLE_EQ(value, 42.5);
    EXPECT_EQ(file->WksGetCellNumber(2, 3, value) & 0xE0, 0x80); // no formula, no STRING left
    EXPECT_DOUBLE_EQ(value, 1.5);
    EXPECT_EQ(file->WksGetCellString(3, 0, text) & 0x40, 0x40);
    EXPECT_EQ(text, "*comment");
    int row, column;
    file->WksGetActiveCell(row, column); // records after the cells are kept
    EXPECT_EQ(row, 2);

    // The saved stream has no STRING record (the only text formula was
    // replaced), and exactly one record for (1, 1).
    auto bytes = ReadBytes(path);
    int strings = 0, cellsAt11 = 0;
    for (size_t pos = 0; pos + 4 <= bytes.size();)
    {
        uint16_t type = bytes[pos] | (bytes[pos + 1] << 8);
        uint16_t length = bytes[pos + 2] | (bytes[pos + 3] << 8);
        if (type == 0x0007)
            ++strings;
        if (type >= 0x0002 && type <= 0x0006 && bytes[pos + 4] == 1 && bytes[pos + 6] == 1)
            ++cellsAt11;
        pos += 4 + length;
    }
    EXPECT_EQ(strings, 0);
    EXPECT_EQ(cellsAt11, 1);
}

// A cell is blank for the readers when its first 3 characters are blanks,
// whatever follows; a row is blank when all its cells are.
TEST(WksFileEdits, BlankRowsByTheFirstThreeCharacters)
{
    const std::pair<const char*, BOOL> cells[] = {{"", TRUE},     {"   ", TRUE},  {"   x", TRUE},
                                                  {"  x", FALSE}, {"x  ", FALSE}, {"*", FALSE}};
    for (const auto& [text, blank] : cells)
        EXPECT_EQ(IsSheetCellStartEmpty(text), blank) << '"' << text << '"';

    TempFolder tmp;
    std::string path = tmp.Copy("biff2.xls", "rows.xls");
    auto file = OpenWksFile(path.c_str(), "");
    ASSERT_EQ(file->error, 0);
    const int row = file->WksGetRowCount();
    const int lastColumn = file->WksGetColumnCount() - 1;
    ASSERT_TRUE(file->WksPutLabel(row, 0, "   note", -1));
    ASSERT_TRUE(file->WksPutLabel(row + 1, lastColumn, "  x", -1));
    EXPECT_TRUE(IsSheetRowEmpty(row, *file));
    EXPECT_FALSE(IsSheetRowEmpty(row + 1, *file));
    EXPECT_FALSE(IsSheetRowEmpty(0, *file));
}

// A workbook read through the workbook library lends its texts and tells
// blank cells without formatting them: both answer as the formatted bare
// text does, for every kind of cell and for places without one.
TEST(WksFileEdits, LentTextsAndBlankCellsAnswerAsTheFormattedText)
{
    InstallWorksheetTableReaders();
    TempFolder tmp;
    const std::string path = tmp.Path("kinds.xlsx");
    {
        CXlsxEditor editor;
        ASSERT_TRUE(editor.CreateNew("S"));
        const char* texts[] = {"", "   ", "   note", "  x", "x  ", "*", "\t\r\n", "a long material name of the plant"};
        for (int i = 0; i < static_cast<int>(std::size(texts)); ++i)
            ASSERT_TRUE(editor.SetText(0, i, 0, texts[i]));
        ASSERT_TRUE(editor.SetNumber(0, 0, 1, 0.0));
        ASSERT_TRUE(editor.SetNumber(0, 1, 1, -2.5));
        ASSERT_TRUE(editor.SetBoolean(0, 2, 1, FALSE));
        ASSERT_TRUE(editor.SetFormula(0, 3, 1, "1/0"));
        ASSERT_TRUE(editor.SetCellFormat(0, 4, 1, WorkbookAlign::Left));
        ASSERT_TRUE(editor.SaveAs(path.c_str()));
    }
    auto file = OpenWksFile(path.c_str(), "S");
    ASSERT_EQ(file->error, 0) << file->GetErrorText().GetString();
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 3; ++c)
        {
            SCOPED_TRACE(testing::Message() << "row " << r << ", column " << c);
            CString formatted;
            const int flags = file->WksGetCellString(r, c, formatted);
            EXPECT_EQ(file->WksIsCellStartEmpty(r, c), IsSheetCellStartEmpty(formatted));
            std::string_view lent;
            int lentFlags = -1;
            if (file->WksGetTextView(r, c, lent, lentFlags))
            {
                EXPECT_EQ(std::string(lent), formatted.str());
                EXPECT_EQ(lentFlags, flags);
            }
            else
                EXPECT_FALSE(flags & WksFlags::Text);
        }
    ReleaseWksFileCache(TRUE);
}

TEST(WksFileEdits, FailedSaveLeavesTheTargetAsItWas)
{
    // A save that fails at its last moment (a full disk, a crash) leaves the
    // old file whole and removes nothing it did not create.
    TempFolder tmp;
    std::string path = tmp.Copy("biff2.xls", "plan.xls");
    auto file = OpenWksFile(path.c_str(), "");
    ASSERT_EQ(file->error, 0);
    ASSERT_TRUE(file->WksPutNumber(1, 1, 7.0));
    const std::string target = tmp.Path("other.xls");
    std::ofstream(target, std::ios::binary) << "precious";
    SetAtomicWriteFailureForTesting(true);
    EXPECT_EQ(file->GetReader()->Save(target.c_str()), FALSE);
    SetAtomicWriteFailureForTesting(false);
    EXPECT_EQ(ReadBytes(target), std::vector<unsigned char>({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(tmp.Path("")))
        ++entries;
    EXPECT_EQ(entries, 2) << "no temporary file is left";

    // A target that is not a regular file is refused and left alone.
    fs::create_directory(tmp.Path("folder.xls"));
    EXPECT_EQ(file->GetReader()->Save(tmp.Path("folder.xls").c_str()), FALSE);
    EXPECT_TRUE(fs::is_directory(tmp.Path("folder.xls")));

    ASSERT_EQ(file->GetReader()->Save(target.c_str()), TRUE);
    auto saved = OpenWksFile(target.c_str(), "");
    ASSERT_EQ(saved->error, 0);
    double value = 0;
    EXPECT_EQ(saved->WksGetCellNumber(1, 1, value) & 0x80, 0x80);
    EXPECT_DOUBLE_EQ(value, 7.0);
}

TEST(WksFileEdits, Biff3FormatsAndIndexRecord)
{
    TempFolder tmp;
    std::string path = tmp.Copy("biff3.xls", "b3.xls");
    auto file = OpenWksFile(path.c_str(), "");
    ASSERT_EQ(file->error, 0);
    auto* reader = file->GetReader();
    // Same alignment: nothing written. A new one adds one XF, reused by a
    // second cell of the same format.
    file->WksSetCellFormat(0, 0, 0);
    EXPECT_FALSE(file->WksIsModified());
    file->WksSetCellFormat(0, 0, 2);
    file->WksSetCellFormat(0, 1, 2);
    EXPECT_TRUE(file->WksIsModified());
    char buffer[16];
    EXPECT_EQ(file->WksGetCellText(0, 1, buffer, sizeof buffer, -2) & 7, 2);
    EXPECT_STREQ(buffer, "^VALUE");
    // Date writes take alignment 4 (filled) in the binary readers.
    ASSERT_TRUE(file->WksPutDate(7, 0, 43831));
    EXPECT_EQ(file->WksGetCellText(7, 0, buffer, sizeof buffer, -1) & 7, 4);
    ASSERT_EQ(reader->Save(tmp.Path("out.xls").c_str()), TRUE);

    auto bytes = ReadBytes(tmp.Path("out.xls"));
    // BOF, CODEPAGE, then UNCALCED where INDEX was.
    size_t second = 4 + (bytes[2] | (bytes[3] << 8));
    size_t third = second + 4 + (bytes[second + 2] | (bytes[second + 3] << 8));
    EXPECT_EQ(bytes[third], 0x5E);
    EXPECT_EQ(bytes[third + 2], 2);
    int xfs = 0;
    for (size_t pos = 0; pos + 4 <= bytes.size();)
    {
        uint16_t type = bytes[pos] | (bytes[pos + 1] << 8);
        if (type == 0x0243)
            ++xfs;
        EXPECT_NE(type, 0x020B);
        pos += 4 + (bytes[pos + 2] | (bytes[pos + 3] << 8));
    }
    EXPECT_EQ(xfs, 8); // six of the file, a centred and a filled general

    auto saved = OpenWksFile(tmp.Path("out.xls").c_str(), "");
    ASSERT_EQ(saved->error, 0);
    EXPECT_EQ(saved->WksGetCellText(0, 1, buffer, sizeof buffer, -2) & 7, 2);
    EXPECT_STREQ(buffer, "^VALUE");
    double value;
    EXPECT_EQ(saved->WksGetCellNumber(7, 0, value) & 0x80, 0x80);
    EXPECT_DOUBLE_EQ(value, 43831);

    // Discarding edits: counts back to the file's, no edited cell visible.
    file->WksDiscardEdits();
    EXPECT_FALSE(file->WksIsModified());
    EXPECT_EQ(file->WksGetRowCount(), 6);
    EXPECT_EQ(file->WksGetCellNumber(7, 0, value), 0);
}

TEST(WksFileEdits, PutCellText)
{
    auto file = OpenWksFile(DataPath("biff2.xls").c_str(), "");
    ASSERT_EQ(file->error, 0);
    double value;
    CString text;
    file->WksPutCellText(10, 0, "-3.5", -2);
    EXPECT_EQ(file->WksGetCellNumber(10, 0, value) & 0x80, 0x80);
    EXPECT_DOUBLE_EQ(value, -3.5);
    struct Case
    {
        const char* input;
        int format;
        const char* label;
        int alignment;
    } cases[] = {{"'007", -2, "007", 0}, {"^Total", -2, "Total", 2}, {"Total", 3, "Total", 3}, {"'x", -1, "x", 0}};
    int column = 1;
    for (const auto& c : cases)
    {
        file->WksPutCellText(10, column, c.input, c.format);
        int flags = file->WksGetCellString(10, column, text);
        EXPECT_EQ(text, c.label) << c.input;
        EXPECT_EQ(flags & 7, c.alignment) << c.input;
        ++column;
    }
}

TEST(WksFileEdits, SaveRefusals)
{
    testsupport::AppStateGuard state;
    EnableMessageBoxes(FALSE);
    TempFolder tmp;
    std::string path = tmp.Copy("biff5.xls", "book.xls");
    auto before = ReadBytes(path);
    auto file = OpenWksFile(path.c_str(), "Values");
    ASSERT_EQ(file->error, 0);
    file->WksPutNumber(0, 0, 1.0);
    EXPECT_EQ(file->WksSaveFile(FALSE, "BAK", nullptr), 0);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(fs::exists(tmp.Path("book.BAK")));

    // A read-only target is not written, and the reader stays usable.
    std::string b2 = tmp.Copy("biff2.xls", "ro.xls");
    fs::permissions(b2, fs::perms::owner_read, fs::perm_options::replace);
    auto ro = OpenWksFile(b2.c_str(), "");
    ASSERT_EQ(ro->error, 0);
    EXPECT_EQ(ro->readOnly, 1);
    ro->WksPutNumber(0, 0, 1.0);
    EXPECT_EQ(ro->WksSaveFile(FALSE, nullptr, nullptr), 0);
    EXPECT_TRUE(ro->WksIsModified());
    fs::permissions(b2, fs::perms::owner_all, fs::perm_options::replace);
}

TEST(WksFileCache, OneCachedWorkbook)
{
    ReleaseWksFileCache(TRUE);
    auto file = OpenWksFile(DataPath("biff5.xls").c_str(), "Values");
    ASSERT_EQ(file->error, 0);
    CString upper = CString(DataPath("biff5.xls").c_str());
    upper.MakeUpper();
    WksFile* cached = WksCacheFile(file, DataPath("biff5.xls").c_str(), "Values");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(file, nullptr);
    EXPECT_TRUE(WksHasCachedFile());
    // Found again under the path in another letter case.
    EXPECT_EQ(WksFindCachedFile(upper, "Model"), cached);
    // An empty sheet name empties the cache.
    EXPECT_EQ(WksFindCachedFile(DataPath("biff5.xls").c_str(), ""), nullptr);
    EXPECT_FALSE(WksHasCachedFile());
    // BIFF2 files are not cached.
    auto b2 = OpenWksFile(DataPath("biff2.xls").c_str(), "Sheet");
    EXPECT_EQ(WksCacheFile(b2, DataPath("biff2.xls").c_str(), "Sheet"), nullptr);
    EXPECT_NE(b2, nullptr);
    EXPECT_FALSE(WksHasCachedFile());
}

// A workbook read through the workbook library keeps the sheets selected
// last, so a table merged from several sheets switches between them without
// reading them again: a small workbook all of them, a large one the last
// few, older ones let go; every switch reads right, and a sheet another
// reader holds stays whole when the workbook lets it go.
TEST(WksFileCache, TheSheetsSelectedLastStayRead)
{
    InstallWorksheetTableReaders();
    for (const bool large : {false, true})
    {
        TempFolder folder;
        const std::string path = folder.Path(large ? "large.xlsx" : "small.xlsx");
        // A large workbook's four sheets hold more than a workbook keeps beyond four.
        const int filler = large ? static_cast<int>(CKeptWorkbook::kKeptCells / 4) : 0;
        {
            CXlsxEditor editor;
            ASSERT_TRUE(editor.CreateNew("S0"));
            for (int s = 1; s < 6; ++s)
                ASSERT_EQ(editor.AddSheet(CString("S") + CString(std::to_string(s).c_str())), s);
            for (int s = 0; s < 6; ++s)
            {
                ASSERT_TRUE(editor.SetNumber(s, s, 0, 10.0 + s));
                for (int c = 1; c <= filler; ++c)
                    ASSERT_TRUE(editor.SetNumber(s, 0, c, c));
            }
            ASSERT_TRUE(editor.SaveAs(path.c_str()));
        }
        auto file = OpenWksFile(path.c_str(), "S0");
        ASSERT_EQ(file->error, 0) << file->GetErrorText().GetString();
        auto* reader = dynamic_cast<excel8WksIO*>(file->GetReader());
        ASSERT_NE(reader, nullptr);
        auto holder = OpenWksFile(path.c_str(), "S0");
        ASSERT_EQ(holder->error, 0);
        auto expectSheet = [&](WksFile& f, int s)
        {
            double v = 0;
            EXPECT_NE(f.WksGetCellNumber(s, 0, v) & WksFlags::Number, 0) << s;
            EXPECT_EQ(v, 10.0 + s);
            EXPECT_EQ(f.WksGetRowCount(), s + 1);
            EXPECT_EQ(f.WksGetColumnCount(), filler + 1);
        };
        file->WksSelectSheet("S1");
        EXPECT_EQ(reader->GetWorkbook().HeldSheetCount(), 2) << "S0 stays read beside S1";
        file->WksSelectSheet("S0");
        expectSheet(*file, 0);
        for (int s : {2, 3, 4, 5, 1, 0, 5})
        {
            file->WksSelectSheet(CString("S") + CString(std::to_string(s).c_str()));
            ASSERT_EQ(file->error, 0);
            expectSheet(*file, s);
            if (large)
            {
                EXPECT_LE(reader->GetWorkbook().HeldSheetCount(), 4);
            }
        }
        EXPECT_EQ(reader->GetWorkbook().HeldSheetCount(), large ? 4 : 6);
        for (const char* s : {"S1", "S2", "S3", "S4"})
            file->WksSelectSheet(s);
        EXPECT_EQ(reader->GetWorkbook().HeldSheetCount(), large ? 4 : 6);
        expectSheet(*holder, 0);
    }
}

// Password-protected workbooks (made by the workbook library's fixture script):
// an .xlsx package in a compound file (no workbook stream: not a workbook the
// worksheet readers know) and an .xls with a FILEPASS record (refused by the
// workbook library with its reason).
TEST(WksFileBadInput, PasswordProtectedWorkbooks)
{
    InstallWorksheetTableReaders();
    std::string folder = std::string(QUOR_TEST_DATA_DIR) + "/workbook/";
    auto package = OpenWksFile((folder + "encrypted.xlsx").c_str(), "Sheet1");
    EXPECT_EQ(package->error, 1);
    EXPECT_EQ(package->format, WksFormatUnknown);
    EXPECT_NE(package->GetErrorText().Find("encrypted.xlsx"), -1);

    auto xls = OpenWksFile((folder + "encrypted.xls").c_str(), "Sheet1");
    EXPECT_EQ(xls->error, 1);
    EXPECT_EQ(xls->format, WksFormatExcel8Actual);
    CString text = xls->GetErrorText();
    text.MakeLower();
    EXPECT_NE(text.Find("password"), -1) << xls->GetErrorText().GetString();
    EXPECT_NE(text.Find("sheet1"), -1);
}

// A FIFO or a device named as a table source is refused at once, naming the
// path, instead of blocking the run before its first message.
TEST(WksFileBadInput, WhatIsNotARegularFileIsRefusedWithoutOpeningIt)
{
    TempFolder tmp;
    const std::string fifo = tmp.Path("tables.xlsx");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = tmp.Path("Blending.xlsx");
    fs::create_directories(folder);
    for (const std::string& path : {fifo, folder})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(WksDetectFormat(path.c_str()), WksFormatUnknown);
        auto file = OpenWksFile(path.c_str(), "BUY");
        EXPECT_EQ(file->error, 1);
        EXPECT_GE(file->GetErrorText().Find(path.c_str()), 0) << file->GetErrorText().GetString();
        EXPECT_GE(file->GetErrorText().Find("not a regular file"), 0) << file->GetErrorText().GetString();
    }
}
