#include "formats/TableLoadLog.h"

#include <algorithm>

namespace formats
{

std::vector<std::string> ParseTableLoadLog(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size() && lines.size() < kMostTableLoadLines)
    {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(at, std::min(end - at, kLongestTableLoadLine));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

std::string FormatTableLoadLog(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace formats
