// Shell helpers of the results tests: a command's standard output and a
// query through the sqlite3 CLI ('|' between columns).
#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace resultstest
{

inline std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    pclose(p);
    return out;
}

inline std::string Sqlite(const std::string& file, const std::string& sql)
{
    return RunCommand("sqlite3 -separator '|' '" + file + "' \"" + sql + "\" 2>&1");
}

} // namespace resultstest
