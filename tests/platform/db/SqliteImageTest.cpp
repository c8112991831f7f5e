#include "platform/db/SqliteImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// An image made from statements answers the catalogue a reader of its bytes
// finds, in the same order, and passes the same checks: statements that leave
// a row in a table, or that fail, make no image.
TEST(SqliteImage, TheMadeImagesCatalogueIsTheOneItsBytesHold)
{
    const std::vector<CString> statements = {
        "CREATE TABLE \"Pr Case\" (SolutionID INTEGER, Note TEXT(20))",
        "CREATE UNIQUE INDEX \"Pr Case key\" ON \"Pr Case\" (SolutionID)",
        "CREATE VIEW V AS SELECT SolutionID FROM \"Pr Case\" WHERE Note <> 'caf\xe9'",
        "CREATE TABLE Later (v REAL)",
    };
    std::vector<CSqliteCatalogueEntry> made;
    CString error;
    const std::string image = MakeSqliteImage(statements, made, error);
    ASSERT_FALSE(image.empty()) << error.str();
    std::vector<CSqliteCatalogueEntry> read;
    ASSERT_TRUE(ReadEmptySqliteImage(image, read, error)) << error.str();
    ASSERT_EQ(made.size(), statements.size());
    ASSERT_EQ(read.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i)
    {
        EXPECT_EQ(made[i].type, read[i].type) << i;
        EXPECT_EQ(made[i].name, read[i].name) << i;
        EXPECT_EQ(made[i].sql, read[i].sql) << i;
        EXPECT_EQ(made[i].sql, statements[i]) << i;
    }
    EXPECT_EQ(made[1].type, "index");
    EXPECT_EQ(made[2].type, "view");

    const struct
    {
        const char* what;
        std::vector<CString> statements;
        const char* error;
    } refused[] = {
        {"a row", {"CREATE TABLE T (v INTEGER)", "INSERT INTO T VALUES (1)"}, "holds rows"},
        {"a failing statement", {"CREATE TABLE T (v INTEGER)", "CREATE TABLE T (w INTEGER)"}, "already exists"},
    };
    for (const auto& r : refused)
    {
        made.assign(1, {"table", "stale", "CREATE TABLE stale (v)"});
        error.Empty();
        EXPECT_TRUE(MakeSqliteImage(r.statements, made, error).empty()) << r.what;
        EXPECT_TRUE(made.empty()) << r.what;
        EXPECT_GE(error.Find(r.error), 0) << r.what << ": " << error.str();
    }
}
