#include "formats/MinMaxLimits.h"

#include "formats/FixedFields.h"
#include "formats/SolutionFile.h"
#include "platform/afx/NameIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

using namespace formats;

namespace
{

// A bound is met within a relative millionth; a reduced cost or dual value
// below a millionth is a degenerate zero, not a limit the optimum feels.
constexpr double kAtBound = 1e-6;
constexpr double kNonzeroMarginal = 1e-6;

std::string_view Trimmed(const CString& name)
{
    std::string_view s = name.str();
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

bool Infinite(double v)
{
    return IsSolutionPlusInfinity(v) || IsSolutionMinusInfinity(v) || std::fabs(v) >= 1e20;
}

} // namespace

bool LimitedByMinMax(const std::vector<MinMaxLimit>& limits, const SolutionFileData& solution)
{
    if (limits.empty())
        return false;
    // The limits by name, rows and columns apart, each name's limits
    // chained: the solution's records are read once, each looked up among
    // the few limits instead of every record put in a map.
    const auto nameAt = [&](std::uint32_t at) -> std::string_view { return limits[at].name; };
    CNameIndex rows, columns;
    std::vector<std::uint32_t> next(limits.size(), CNameIndex::npos);
    for (std::size_t i = 0; i < limits.size(); ++i)
    {
        const std::uint32_t at = static_cast<std::uint32_t>(i);
        const std::uint32_t first = (limits[i].row ? rows : columns).Add(limits[i].name, at, nameAt);
        if (first != at)
        {
            std::uint32_t last = first;
            while (next[last] != CNameIndex::npos)
                last = next[last];
            next[last] = at;
        }
    }
    // A name's first record counts.
    std::vector<char> seen(limits.size(), 0);
    for (std::size_t i = 0; i < solution.records.size(); ++i)
    {
        const SolutionRecord& r = solution.records[i];
        const bool row = static_cast<int>(i) < solution.RowCount();
        std::uint32_t at = (row ? rows : columns).Find(Trimmed(r.name), nameAt);
        if (at == CNameIndex::npos || seen[at] != 0)
            continue;
        seen[at] = 1;
        for (; at != CNameIndex::npos; at = next[at])
        {
            const MinMaxLimit& limit = limits[at];
            // Rows and columns alike: activity, -, lower, upper, marginal.
            const double activity = r.values[0], bound = limit.upper ? r.values[3] : r.values[2];
            if (Infinite(bound) || (!limit.upper && !limit.row && bound == 0))
                continue;
            if (std::fabs(activity - bound) <= kAtBound * std::max(1.0, std::fabs(bound)) &&
                std::fabs(r.values[4]) > kNonzeroMarginal)
                return true;
        }
    }
    return false;
}

std::string BuildMinMaxLimitsText(const std::vector<MinMaxLimit>& limits)
{
    std::string out;
    for (const MinMaxLimit& l : limits)
    {
        out += l.row ? "R " : "C ";
        out += l.upper ? "U " : "L ";
        out += l.name;
        out += '\n';
    }
    return out;
}

bool ParseMinMaxLimitsText(std::string_view text, const CString& path, std::vector<MinMaxLimit>& limits, CString& error)
{
    limits.clear();
    int number = 0;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        // Line ends of any kind: no matrix name ends in a carriage return.
        while (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (line.size() < 5 || (line[0] != 'C' && line[0] != 'R') || line[1] != ' ' ||
            (line[2] != 'L' && line[2] != 'U') || line[3] != ' ')
        {
            error.Format("%s, line %d: not a bound of the form \"C|R L|U name\"", path.GetString(), number);
            return false;
        }
        limits.push_back({std::string(line.substr(4)), line[0] == 'R', line[2] == 'U'});
    }
    return true;
}

bool ReadMinMaxLimitsFile(const CString& path, std::vector<MinMaxLimit>& limits, CString& error)
{
    std::string text;
    return ReadWholeFile(path, text, error) && ParseMinMaxLimitsText(text, path, limits, error);
}

bool WriteMinMaxLimitsFile(const CString& path, const std::vector<MinMaxLimit>& limits, CString& error)
{
    return WriteWholeFile(path, BuildMinMaxLimitsText(limits), error);
}
