// The grid sheets' test fixture: a grid of 300 columns with numbers, texts,
// a date and a value the clamp raises (two sheets, with a cell of the second
// at row 0, column 260), and what python3-xlrd reads of a sheet.
#pragma once

#include "schedule/grid/VRKExcelObject.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace scheduletest
{
struct SheetCell
{
    std::string kind; // "text" or "number"
    std::string text;
    double number = 0.0;
};
// Cells by (row, column).
typedef std::map<std::pair<int, int>, SheetCell> Sheet;

// What python3-xlrd reads (Windows-1252 text, given as UTF-8).
inline Sheet ReadWithXlrd(const std::string& path, const std::string& dumpPath)
{
    const std::string command = "PYTHONIOENCODING=utf-8 /usr/bin/python3 '" +
                                testsupport::TestDataFile("tables/dump_xlrd.py").string() + "' '" + path +
                                "' cp1252 > '" + dumpPath + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Sheet sheet;
    std::ifstream in(dumpPath);
    std::string line;
    while (std::getline(in, line))
    {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string part;
        while (std::getline(ss, part, '\t'))
            f.push_back(part);
        if (f.size() < 3 || f[0] == "sheet")
            continue;
        SheetCell cell;
        cell.kind = f[2];
        if (cell.kind == "text")
            cell.text = f.size() > 3 ? f[3] : "";
        else
            cell.number = std::stod(f[3]);
        sheet[{std::stoi(f[0]), std::stoi(f[1])}] = cell;
    }
    return sheet;
}

inline std::unique_ptr<CVRKExcelObject> BigGrid()
{
    auto grid = std::make_unique<CVRKExcelObject>("CAPS");
    for (int j = 0; j < 300; ++j)
    {
        CString name;
        name.Format("C%d", j);
        grid->AddColumnName(name);
    }
    grid->AddRowName("ROW0");
    grid->AddRowName("ROW\xE9"
                     "1");
    grid->SetCellNumber(0, 260, 42.5, 0, 0, 0, 3, 0, 0, 0, 0);
    grid->SetCellNumber(1, 3, -2.5, 0, 0, 0, 3, 0, 0, 0, 0);
    grid->SetCellText(0, 1, "caf\xE9", 0, 0, 0, 0, 0, 0, 0);
    grid->SetCellText(1, 0, "first", 0, 0, 0, 0, 0, 0, 0);
    grid->SetCellDate(1, 2, 45000.5, 0, 0, 0, 0, 0, 0, 0);
    grid->SetText("ROW0", "TEXT", "row note");
    return grid;
}
} // namespace scheduletest
