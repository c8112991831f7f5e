// The table-load log TableLoadLog.lst: a line for each table entry the
// table load of the matrix generator found with invalid data, read back when
// later lines (the duplicate entries of the cases) are added to it.
#pragma once

#include <string>
#include <vector>

namespace formats
{

// The lines of a table-load log's bytes (a last line without its end
// included, a carriage return before a line end dropped). A line holds no
// NUL; one longer than kLongestTableLoadLine is cut there, and a log of more
// than kMostTableLoadLines lines keeps its first ones: a damaged log never
// fills the memory.
inline constexpr std::size_t kLongestTableLoadLine = 4096;
inline constexpr std::size_t kMostTableLoadLines = 1000000;
std::vector<std::string> ParseTableLoadLog(const std::string& bytes);

// The log's bytes of the lines, each ended by a line end.
std::string FormatTableLoadLog(const std::vector<std::string>& lines);

} // namespace formats
