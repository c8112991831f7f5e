// A workbook of sheets written cell by cell with the program's xlsx writer,
// for tests that make their model tables in place.
#pragma once

#include "platform/workbook/XlsxEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace testsupport
{

using SheetCell = std::variant<std::monostate, double, std::string>;
using SheetRows = std::vector<std::vector<SheetCell>>;

// Writes the sheets, in order, into a new workbook at `path` (an empty cell
// is left out); a failure names what the writer refused.
inline void WriteSheets(const std::filesystem::path& path, const std::vector<std::pair<std::string, SheetRows>>& sheets)
{
    CXlsxEditor editor;
    ASSERT_TRUE(editor.CreateNew(sheets.front().first.c_str()));
    for (std::size_t s = 0; s < sheets.size(); ++s)
    {
        const int index = s == 0 ? 0 : editor.AddSheet(sheets[s].first.c_str());
        ASSERT_GE(index, 0);
        const SheetRows& rows = sheets[s].second;
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c)
            {
                const SheetCell& cell = rows[r][c];
                if (const double* d = std::get_if<double>(&cell))
                {
                    ASSERT_TRUE(editor.SetNumber(index, int(r), int(c), *d));
                }
                else if (const std::string* t = std::get_if<std::string>(&cell))
                {
                    ASSERT_TRUE(editor.SetText(index, int(r), int(c), t->c_str()));
                }
            }
    }
    ASSERT_TRUE(editor.SaveAs(path.string().c_str())) << editor.GetErrorMessage().str();
}

} // namespace testsupport
