// Helpers of the results tests: a shell command's standard output, and a
// query through the sqlite3 CLI ('|' between columns, a NULL empty), the
// query passed to it as one argument.
#pragma once

#include "tests/support/TestData.h"

#include <string>

namespace resultstest
{

inline std::string RunCommand(const std::string& command)
{
    return testsupport::CommandOutput(command);
}

// The rows, or the program's error.
inline std::string Sqlite(const std::string& file, const std::string& sql)
{
    return testsupport::SqliteRows(file, sql, "", true);
}

} // namespace resultstest
