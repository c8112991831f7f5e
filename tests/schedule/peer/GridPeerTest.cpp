// The grid sheets as other spreadsheet programs read them: LibreOffice
// converts each sheet to CSV with the same cells python3-xlrd reads, and
// Gnumeric's ssconvert the same numbers (it drops the labels of a file
// without XF records, and its CSV starts at the first cell it keeps). A program that is not installed skips its part.
#include "tests/schedule/GridFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace scheduletest;

namespace
{
// The rows of a CSV file (comma-separated, double quotes around a field).
std::vector<std::vector<std::string>> ReadCsv(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> fields(1);
        bool bQuoted = false;
        for (size_t i = 0; i < line.size(); ++i)
        {
            const char c = line[i];
            if (bQuoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else if (c == '"')
                bQuoted = !bQuoted;
            else if (c == ',' && !bQuoted)
                fields.emplace_back();
            else
                fields.back() += c;
        }
        rows.push_back(fields);
    }
    return rows;
}

std::string FieldAt(const std::vector<std::vector<std::string>>& rows, int row, int column)
{
    if (row >= static_cast<int>(rows.size()) || column >= static_cast<int>(rows[row].size()))
        return "";
    return rows[row][column];
}

bool Installed(const char* program)
{
    return std::system((std::string("command -v ") + program + " > /dev/null 2>&1").c_str()) == 0;
}

// Both sheets of the fixture grid and what xlrd reads of each.
struct WrittenSheets
{
    testsupport::TempFolder folder;
    std::vector<std::string> paths;
    std::vector<Sheet> cells;

    WrittenSheets()
    {
        const std::string file = folder / "plan.xls";
        EXPECT_TRUE(BigGrid()->WriteSheets(file.c_str(), TRUE, 0.0));
        for (int k = 1; k <= 2; ++k)
        {
            paths.push_back(CVRKExcelObject::SheetFileName(file.c_str(), k).GetString());
            cells.push_back(ReadWithXlrd(paths.back(), folder / ("xlrd" + std::to_string(k) + ".txt")));
        }
    }
};

TEST(GridSheetsPeer, LibreOfficeReadsTheCellsXlrdReads)
{
    if (!Installed("soffice"))
        GTEST_SKIP() << "LibreOffice is not installed";
    WrittenSheets sheets;
    const std::string out = sheets.folder / "csv";
    for (size_t k = 0; k < sheets.paths.size(); ++k)
    {
        SCOPED_TRACE(sheets.paths[k]);
        // UTF-8, cells as stored rather than as shown.
        const std::string command = "HOME='" + (sheets.folder / "home") +
                                    "' soffice --headless --norestore --convert-to "
                                    "'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false' --outdir '" +
                                    out + "' '" + sheets.paths[k] + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const auto rows = ReadCsv(out + "/" + fs::path(sheets.paths[k]).stem().string() + ".csv");
        ASSERT_FALSE(rows.empty());
        for (const auto& [at, cell] : sheets.cells[k])
        {
            SCOPED_TRACE(testing::Message() << at.first << "," << at.second);
            const std::string field = FieldAt(rows, at.first, at.second);
            if (cell.kind == "text")
                EXPECT_EQ(field, cell.text);
            else
                EXPECT_EQ(std::stod(field), cell.number);
        }
    }
}

TEST(GridSheetsPeer, GnumericReadsTheNumbersXlrdReads)
{
    if (!Installed("ssconvert"))
        GTEST_SKIP() << "Gnumeric's ssconvert is not installed";
    WrittenSheets sheets;
    for (size_t k = 0; k < sheets.paths.size(); ++k)
    {
        SCOPED_TRACE(sheets.paths[k]);
        const std::string csv = sheets.folder / ("gnumeric" + std::to_string(k) + ".csv");
        const std::string command = "HOME='" + (sheets.folder / "home") + "' ssconvert '" + sheets.paths[k] + "' '" +
                                    csv + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const auto rows = ReadCsv(csv);
        // The labels are gone, and the CSV starts at the first cell left.
        int nTop = 1 << 30, nLeft = 1 << 30, nNumbers = 0;
        for (const auto& [at, cell] : sheets.cells[k])
            if (cell.kind == "number")
            {
                nTop = std::min(nTop, at.first);
                nLeft = std::min(nLeft, at.second);
            }
        for (const auto& [at, cell] : sheets.cells[k])
        {
            if (cell.kind != "number")
                continue;
            ++nNumbers;
            SCOPED_TRACE(testing::Message() << at.first << "," << at.second);
            const std::string field = FieldAt(rows, at.first - nTop, at.second - nLeft);
            ASSERT_FALSE(field.empty()) << std::ifstream(csv).rdbuf();
            EXPECT_EQ(std::stod(field), cell.number);
        }
        EXPECT_GT(nNumbers, 0);
    }
}
} // namespace
