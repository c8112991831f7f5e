// Reads the committed peer-made workbooks and compares every cell with what
// python3-openpyxl (.xlsx) and python3-xlrd (.xls) read from the same files.
#include "platform/workbook/Workbook.h"

#include "platform/afx/Codepage.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace
{
const std::string DataDir = std::string(QUOR_TEST_DATA_DIR) + "/workbook/";

// Cuts a dump line at its tabs. An empty line gives no parts at all, so a caller may index the
// result only for lines that hold text.
std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, '\t'))
        parts.push_back(part);
    // getline yields nothing after a final tab, so the last empty field is added by hand: "a",
    // tab, "b", tab gives three parts, not two. Without this a cell line with an empty last field
    // would miss the six-field check.
    if (!line.empty() && line.back() == '\t')
        parts.push_back("");
    return parts;
}

// Undoes the dump's escapes: n and t become newline and tab, and another escaped character stands
// for itself, so a doubled backslash gives one. A lone backslash at the end is kept. It has to run
// after Split, or an unescaped tab would be taken for a field border.
std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '\\' && i + 1 < s.size())
        {
            char c = s[++i];
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        else
            out += s[i];
    }
    return out;
}

// from_chars ignores the locale, so the decimal point is read alike on every machine. Text that is
// no number leaves 0.
double ToDouble(const std::string& s)
{
    double d = 0;
    std::from_chars(s.data(), s.data() + s.size(), d);
    return d;
}

// at() throws on an unknown code, so a dump with a new type letter fails the test and is not
// compared as a wrong type.
WorkbookCellType TypeOf(const std::string& code)
{
    static const std::map<std::string, WorkbookCellType> types = {{"N", WorkbookCellType::Number},
                                                                  {"S", WorkbookCellType::Text},
                                                                  {"D", WorkbookCellType::Date},
                                                                  {"B", WorkbookCellType::Boolean},
                                                                  {"E", WorkbookCellType::Error}};
    return types.at(code);
}

class PeerDump : public ::testing::TestWithParam<const char*>
{
};

// The check runs both ways. Each cell line of the dump must find its cell in the workbook, and
// afterwards each workbook cell the dump did not list must hold no value. A cell line has six
// fields: sheet, row, column, type, value and formula flag.
TEST_P(PeerDump, EveryCellMatchesThePeerReader)
{
    const std::string file = DataDir + GetParam();
    std::ifstream dump(file + ".dump");
    ASSERT_TRUE(dump) << file;

    CWorkbook wb;
    ASSERT_TRUE(wb.Open(CString(file))) << wb.GetErrorMessage().GetString();
    EXPECT_EQ(wb.GetStatus(), WorkbookStatus::Ok);

    std::vector<std::string> sheets;
    // Keyed by the UTF-8 sheet name as the dump gives it, not by the Windows-1252 name the
    // workbook uses. The final pass must look it up in the same form.
    std::map<std::string, std::set<std::pair<int, int>>> seen;
    std::string line;
    while (std::getline(dump, line))
    {
        auto f = Split(line);
        if (f[0] == "date1904")
        {
            EXPECT_EQ(wb.IsDate1904() ? 1 : 0, std::stoi(f[1]));
            continue;
        }
        if (f[0] == "sheet")
        {
            sheets.push_back(Unescape(f[1]));
            continue;
        }
        if (f[0] == "width")
        {
            const CSheetCells* sheet = wb.GetSheet(CString(Utf8ToCp1252(Unescape(f[1]))));
            ASSERT_NE(sheet, nullptr);
            EXPECT_NEAR(sheet->GetColumnWidth(std::stoi(f[2])), ToDouble(f[3]), 1e-6) << line;
            continue;
        }
        ASSERT_EQ(f.size(), 6u) << line;
        const std::string sheetName = Unescape(f[0]);
        const CSheetCells* sheet = wb.GetSheet(CString(Utf8ToCp1252(sheetName)));
        ASSERT_NE(sheet, nullptr) << wb.GetErrorMessage().GetString();
        const int row = std::stoi(f[1]), col = std::stoi(f[2]);
        seen[sheetName].insert({row, col});
        const CWorkbookCell* cell = sheet->GetCell(row, col);
        ASSERT_NE(cell, nullptr) << line;
        EXPECT_EQ(cell->m_type, TypeOf(f[3])) << line;
        switch (cell->m_type)
        {
        case WorkbookCellType::Number:
        case WorkbookCellType::Date:
            // The tolerance is relative with a floor of 1: a date of 45352 may differ by about
            // 4.5e-5, while 0.5 may differ by 1e-9.
            EXPECT_NEAR(cell->m_dValue, ToDouble(f[4]), 1e-9 * std::max(1.0, std::fabs(ToDouble(f[4])))) << line;
            break;
        case WorkbookCellType::Boolean: EXPECT_EQ(cell->GetBool(), f[4] == "1") << line; break;
        case WorkbookCellType::Error: EXPECT_EQ(cell->m_strText.str(), f[4]) << line; break;
        case WorkbookCellType::Text:
        {
            const std::string expected = Unescape(f[4]);
            bool lossy = false;
            // The expected text goes through the same conversion as the workbook's, so a character
            // without a Windows-1252 byte is expected as its replacement, together with the lossy
            // flag.
            const std::string program = Utf8ToCp1252(expected, &lossy);
            EXPECT_EQ(cell->m_strText.str(), program) << line;
            EXPECT_EQ(cell->m_bTextLossy, lossy) << line;
            break;
        }
        case WorkbookCellType::Empty: break;
        }
        // A dash means the dump makes no statement about a formula, so the flag is left unchecked.
        if (f[5] != "-")
        {
            EXPECT_EQ(cell->m_bFormula, f[5] == "1") << line;
        }
    }

    ASSERT_EQ(wb.GetSheetCount(), static_cast<int>(sheets.size()));
    for (size_t i = 0; i < sheets.size(); ++i)
    {
        EXPECT_EQ(wb.GetSheetName(static_cast<int>(i)).str(), Utf8ToCp1252(sheets[i]));
        // Cells the peer does not list hold no value (formatted blanks) or an
        // empty text (a formula giving "", which openpyxl reads as nothing).
        const CSheetCells* sheet = wb.GetSheet(static_cast<int>(i));
        ASSERT_NE(sheet, nullptr);
        for (const CWorkbookCell& cell : sheet->GetCells())
        {
            // For a sheet without cell lines, operator[] creates an empty set, so every cell of
            // that sheet must then be valueless.
            if (!seen[sheets[i]].count({cell.m_nRow, cell.m_nColumn}))
            {
                EXPECT_TRUE(cell.IsEmpty() || (cell.m_type == WorkbookCellType::Text && cell.m_strText.IsEmpty()))
                    << sheets[i] << " " << WorkbookCellName(cell.m_nRow, cell.m_nColumn).GetString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PeerDump,
                         ::testing::Values("lo-master.xlsx", "lo-master.xls", "gn-master.xlsx", "gn-master.xls",
                                           "gn-master-biff7.xls", "lo-master1904.xlsx", "lo-master1904.xls",
                                           "gn-master1904.xlsx", "gn-master1904.xls", "gn-master1904-biff7.xls"),
                         [](const auto& info)
                         {
                             // Test names may hold only letters, digits and underscores, so
                             // "lo-master.xlsx" becomes "lo_master_xlsx". The extension stays in
                             // the name and keeps it apart from the .xls twin.
                             std::string n = info.param;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });
} // namespace
