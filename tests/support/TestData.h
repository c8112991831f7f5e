// Where the tests find the project's test data (tests/data of the checkout),
// and checks that name what a test needs but does not find: a data file, a
// program or an ODBC driver that scripts/setup installs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport
{

// The tests/data folder of the checkout the tests were built from.
std::filesystem::path TestDataDir();

// A path below tests/data, e.g. TestDataFile("netlib/afiro.mps.gz").
std::filesystem::path TestDataFile(const std::string& relative);

// The build tree the running test program belongs to: the nearest folder
// above the program that holds CMakeCache.txt (the program's own folder when
// none does). Kept out of the compile flags, so a test compiles alike in
// every build tree.
std::filesystem::path BuildDir();

// Copies the model folder examples/NAME to the folder `to` (created), taking
// only the model's own input files: workbooks, model file and the older
// layout's quormodl.ini. What a run of the example wrote beside them (its
// listings, run log, results database, work files) stays behind, so a test
// starts from the committed example even after `scripts/run examples/NAME`.
// A failure names the file it could not copy.
::testing::AssertionResult CopyExampleModel(const std::string& name, const std::filesystem::path& to);

// Runs a shell command line; its standard output, with its exit status in
// `status` when one is given (-1 when it did not exit normally).
std::string CommandOutput(const std::string& command, int* status = nullptr);

// Runs the program argv[0] (looked up on PATH) with the arguments as they
// stand, no shell between: its standard output, and its standard error
// with it when `withErrors`; its exit status in `status` when one is given
// (-1 when it did not start or exit normally). `environment` holds
// NAME=value entries that the program sees besides (or instead of) this
// process's own.
std::string ProgramOutput(const std::vector<std::string>& argv, int* status = nullptr, bool withErrors = false,
                          const std::vector<std::string>& environment = {});

// Copies examples/NAME into `home`/NAME and runs it with the program
// (`quor run`), the engine library given and a settings folder of its own in
// `home`; a failure holds the run's output.
::testing::AssertionResult RunExampleModel(const std::string& name, const std::filesystem::path& home,
                                           const std::string& program, const std::string& engineLibrary);

// Success when the file or folder exists; otherwise a failure naming it.
// Use as ASSERT_TRUE(HasTestData(path)).
::testing::AssertionResult HasTestData(const std::filesystem::path& path);

// Success when the program is found on PATH; otherwise a failure naming it
// and the Debian package that brings it (see scripts/debian-packages.txt).
::testing::AssertionResult HasProgram(const std::string& program, const std::string& package);

// The rows of a query of an SQLite database (a results database), one a
// line, values separated by "|" and a NULL written "None", as the sqlite3
// program prints them; the query is passed to it as one argument.
std::string QuerySqlite(const std::filesystem::path& database, const std::string& sql);

// The rows of a query of an SQLite database through the sqlite3 program (no
// ~/.sqliterc), one a line, values separated by "|" and a NULL written
// `nullText`; the program's standard error with them when `withErrors`.
std::string SqliteRows(const std::filesystem::path& database, const std::string& sql, const char* nullText,
                       bool withErrors);

// Makes the SQLite model database `database` from tests/data/modeldb/
// schema.sql and the rows file tests/data/modeldb/ROWS with the sqlite3
// program; a failure names the command.
::testing::AssertionResult LoadModelDatabase(const std::filesystem::path& database, const std::string& rows);

// Success when unixODBC knows the driver by that name; otherwise a failure
// naming the driver and its package.
::testing::AssertionResult HasOdbcDriver(const std::string& driver, const std::string& package);

} // namespace testsupport
