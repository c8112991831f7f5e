// The ranges of the settings at their edges: for each setting with a range
// or a type the text must have, values at its least and its largest (taken)
// and just outside each (refused). The tests of every road that stores a
// setting (the model file, the settings sheets, the automation) read it.
#pragma once

#include <string>
#include <vector>

namespace settingedges
{
struct Edge
{
    const char* name;
    std::vector<std::string> taken;
    std::vector<std::string> refused;
};

inline const std::vector<Edge>& Edges()
{
    static const std::vector<Edge> edges = {
        {"MAXPASS", {"1", "1000000"}, {"0", "1000001", "2147483647", "-2147483647"}},
        {"MAXPASS1", {"1", "1000000"}, {"0", "1000001", "2147483647"}},
        {"MAXPASS2", {"1", "1000000"}, {"0", "1000001"}},
        {"MAXIPASS", {"1", "1000000"}, {"0", "1000001", "-1"}},
        {"MAXSTEPM", {"0", "1"}, {"-1", "2"}},
        {"ARANGE", {"1", "600"}, {"0", "601", "1e308", "nan", "inf", "2.5", "abc", ""}},
        {"DatabaseModelID", {"-1", "2147483647"}, {"-2"}},
        {"PrintNthNode", {"1", "2147483647"}, {"0"}},
        {"RestPeriods", {"0", "36"}, {"-1", "37"}},
        {"MaxValidationSummaryLineLength", {"80", "500"}, {"79", "501"}},
        {"MaxValidationTagDisplayWidth", {"10", "500"}, {"9", "501"}},
        {"MAXSTEP", {"0", "2"}, {"-0.001", "2.001", "0.5", "nan"}},
        {"P2", {"0", "1"}, {"-0.001", "1.001"}},
        {"P3", {"0", "1"}, {"-0.001", "1.001"}},
        {"ADSMALL", {"0", "0.999999"}, {"-1e-9", "1"}},
        {"FSMALL", {"0", "9.99e29"}, {"-1e-9", "1e30"}},
        {"WSMALL", {"0", "9.99e29"}, {"-1e-9", "1e30"}},
        {"WLARGE", {"1e-300", "1e30"}, {"0", "1.001e30"}},
        {"DAMP", {"1e-9", "1"}, {"0", "1.000001", "nan", "inf", "abc", ""}},
        {"PDSMALL", {"0", "1e30"}, {"-1e-9", "1.001e30"}},
        {"TIME", {"D", std::string(24, 'd')}, {"", std::string(25, 'd'), std::string(100000, 'd')}},
        {"NOTE1", {"", std::string(24, 'n')}, {std::string(25, 'n'), std::string(100000, 'n')}},
        {"DatabaseOutputFormat", {"Access", "SQL Server"}, {"NoSuchFormat", ""}},
    };
    return edges;
}

// A value as a test's label shows it (long texts by their length).
inline std::string Shown(const std::string& value)
{
    return value.size() > 40 ? "(" + std::to_string(value.size()) + " characters)" : "\"" + value + "\"";
}
} // namespace settingedges
