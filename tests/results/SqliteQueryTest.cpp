// The tests' queries of SQLite files hand the statement to sqlite3 as it is
// written: double quotes, a dollar sign and backticks reach the database
// unchanged, with no shell between to read them.
#include "tests/results/SqliteQuery.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <string>

TEST(SqliteQuery, TheStatementReachesTheDatabaseAsWritten)
{
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    testsupport::TempFolder home("sqlite-query");
    const std::string db = home.File("q.db");
    EXPECT_EQ(resultstest::Sqlite(db, "CREATE TABLE \"Crosstab - A\" (\"CASE\" INTEGER, Note TEXT); "
                                      "INSERT INTO \"Crosstab - A\" VALUES (1, 'cost $HOME `id` \"q\"'), (2, NULL)"),
              "");
    const std::string select = "SELECT \"CASE\", Note FROM \"Crosstab - A\" ORDER BY 1";
    EXPECT_EQ(resultstest::Sqlite(db, select), "1|cost $HOME `id` \"q\"\n2|\n");
    EXPECT_EQ(testsupport::QuerySqlite(db, select), "1|cost $HOME `id` \"q\"\n2|None\n");
    // An error is the program's own, in the answer.
    EXPECT_NE(resultstest::Sqlite(db, "SELECT * FROM Missing").find("no such table: Missing"), std::string::npos);
}
