#include "formats/MinMaxLimits.h"

#include "formats/FixedFields.h"
#include "formats/SolutionFile.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

using namespace formats;

namespace
{

// A bound is met within a relative millionth; a reduced cost or dual value
// below a millionth is a degenerate zero, not a limit the optimum feels.
constexpr double kAtBound = 1e-6;
constexpr double kNonzeroMarginal = 1e-6;

std::string Trimmed(const CString& name)
{
    std::string s = name.str();
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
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
    std::unordered_map<std::string, std::size_t> rows, columns;
    for (std::size_t i = 0; i < solution.records.size(); ++i)
        (static_cast<int>(i) < solution.RowCount() ? rows : columns).emplace(Trimmed(solution.records[i].name), i);
    for (const MinMaxLimit& limit : limits)
    {
        const auto& index = limit.row ? rows : columns;
        const auto it = index.find(limit.name);
        if (it == index.end())
            continue;
        const SolutionRecord& r = solution.records[it->second];
        // Rows and columns alike: activity, -, lower, upper, marginal.
        const double activity = r.values[0], bound = limit.upper ? r.values[3] : r.values[2];
        if (Infinite(bound) || (!limit.upper && !limit.row && bound == 0))
            continue;
        if (std::fabs(activity - bound) <= kAtBound * std::max(1.0, std::fabs(bound)) &&
            std::fabs(r.values[4]) > kNonzeroMarginal)
            return true;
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
