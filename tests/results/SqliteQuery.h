// Helpers of the results tests: a shell command's standard output, and a
// query through the sqlite3 CLI ('|' between columns, a NULL empty), the
// query passed to it as one argument.
#pragma once

#include "tests/support/TestData.h"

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

// The rows, or the program's error.
inline std::string Sqlite(const std::string& file, const std::string& sql)
{
    return testsupport::ProgramOutput({"sqlite3", "-batch", "-init", "/dev/null", "-separator", "|", file, sql},
                                      nullptr, true);
}

} // namespace resultstest
