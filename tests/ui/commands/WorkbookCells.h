// The cells of a workbook's first sheet as the program's worksheet reader
// gives them: texts as they stand, numbers with %.10g, "" for an empty cell.
#pragma once

#include "platform/afx/String.h"
#include "tables/worksheet/WksFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

inline std::vector<std::vector<std::string>> WorkbookCells(const std::filesystem::path& path)
{
    ReleaseWksFileCache(TRUE);
    std::unique_ptr<WksFile> file = OpenWksFile(CString(path.string().c_str()), "");
    std::vector<std::vector<std::string>> cells;
    EXPECT_EQ(file->error, 0) << path;
    for (int r = 0; file->error == 0 && r < file->WksGetRowCount(); ++r)
    {
        cells.emplace_back();
        for (int c = 0; c < file->WksGetColumnCount(); ++c)
        {
            WksCellValue v;
            file->WksGetCellValue(r, c, v);
            CString text;
            if (v.state == 1)
                file->WksGetCellString(r, c, text);
            else if (v.state == 0)
                text.Format("%.10g", v.value);
            cells.back().push_back(text.str());
        }
    }
    ReleaseWksFileCache(TRUE);
    return cells;
}

// The same one row a line, cells joined by "|", trailing empty cells and
// rows left out (the form tests/data/globaltables/read_workbook.py prints).
inline std::string WorkbookText(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    for (std::vector<std::string> row : WorkbookCells(path))
    {
        while (!row.empty() && row.back().empty())
            row.pop_back();
        std::string line;
        for (size_t i = 0; i < row.size(); ++i)
            line += (i ? "|" : "") + row[i];
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}
