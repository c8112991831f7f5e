#include "platform/db/SqliteImage.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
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

namespace
{
// The text of the failure `fn` throws (empty when none).
template <class F>
std::string Thrown(F fn)
{
    try
    {
        fn();
    }
    catch (CDbException* e)
    {
        const std::string text = e->m_strError.str();
        e->Delete();
        return text.empty() ? "failed" : text;
    }
    return {};
}

std::string CatalogueOf(CDbConnection& db)
{
    std::string rows;
    auto rs = db.OpenRecordset("SELECT rowid, type, name, tbl_name, rootpage, sql FROM sqlite_master ORDER BY rowid");
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        for (int i = 0; i < 6; ++i)
            rows += std::string(rs->GetValue(i).AsText().str()) + "|";
        rows += "\n";
    }
    return rows + "version " + std::to_string(db.QueryValue("PRAGMA schema_version").AsInt());
}

// The views this connection's schema holds (parsed), not those of the file's catalogue.
long long ParsedViews(CDbConnection& db)
{
    return db.QueryValue("SELECT count(*) FROM pragma_table_list WHERE type = 'view'").AsInt();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
} // namespace

// An image made with its views set aside leaves their places free; written
// back by a writer, the views make the catalogue the whole image has (the
// same rows in the same places, the same schema version) while the writer's
// connection never parses them. Another connection, which read the
// catalogue before, finds them after the commit; the writer finds them as
// soon as one of its statements names one, and a definition of its own that
// may name one checks its names against them.
TEST(SqliteImage, ViewsSetAsideAreWrittenBackWithoutTheWriterParsingThem)
{
    const std::vector<CString> statements = {
        "CREATE TABLE T (k INTEGER, v REAL)",
        "CREATE INDEX \"T key\" ON T (k)",
        "CREATE VIEW V AS SELECT k, v FROM T WHERE v > 0",
        "CREATE TABLE Later (w TEXT)",
        "CREATE VIEW \"W caf\xe9\" AS SELECT count(*) AS n FROM V",
    };
    std::vector<CSqliteCatalogueEntry> catalogue;
    std::vector<CSqliteCatalogueRow> views;
    CString error;
    const std::string whole = MakeSqliteImage(statements, catalogue, error);
    ASSERT_FALSE(whole.empty()) << error.str();
    const std::string image = MakeSqliteImage(statements, catalogue, views, error);
    ASSERT_FALSE(image.empty()) << error.str();
    ASSERT_EQ(catalogue.size(), 3u);
    EXPECT_EQ(catalogue[2].name, "Later");
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].rowid, 3);
    EXPECT_EQ(views[1].rowid, 5);
    EXPECT_EQ(views[1].name, "W caf\xc3\xa9");
    EXPECT_EQ(views[1].tableName, views[1].name);
    EXPECT_EQ(views[1].rootPage, 0);

    testsupport::TempFolder folder("sqliteimage");
    CDbConnection expected;
    WriteFile(folder / "whole.db", whole);
    expected.OpenFile((folder / "whole.db").c_str());

    // A new file from the image, its views written by a writer: one reader
    // opened before.
    const auto made = [&](const std::string& name, CDbConnection& writer)
    {
        WriteFile(folder / name, image);
        writer.OpenFile((folder / name).c_str());
        writer.Execute("BEGIN IMMEDIATE");
        writer.AddUnparsedCatalogueRows(views);
    };
    {
        CDbConnection writer;
        CDbConnection reader;
        WriteFile(folder / "new.db", image);
        reader.OpenFile((folder / "new.db").c_str(), true);
        EXPECT_EQ(ParsedViews(reader), 0);
        writer.OpenFile((folder / "new.db").c_str());
        writer.Execute("BEGIN IMMEDIATE");
        writer.AddUnparsedCatalogueRows(views);
        writer.Execute("INSERT INTO T VALUES (1, 2.5), (2, -1)");
        writer.Execute("COMMIT");
        EXPECT_EQ(ParsedViews(writer), 0);
        EXPECT_EQ(CatalogueOf(writer), CatalogueOf(expected));
        EXPECT_EQ(ParsedViews(writer), 0);
        EXPECT_EQ(reader.QueryValue("SELECT n FROM \"W caf\xe9\"").AsInt(), 1);
        EXPECT_EQ(reader.QueryValue("PRAGMA integrity_check").AsText(), CString("ok"));
        // Named by one of the writer's statements, the view is found.
        EXPECT_EQ(writer.QueryValue("SELECT k FROM V").AsInt(), 1);
        EXPECT_EQ(ParsedViews(writer), 2);
    }

    // Before the writer read them: definitions and looks at the columns.
    const struct
    {
        const char* what;
        std::function<std::string(CDbConnection&)> run;
        const char* answer;
    } uses[] = {
        {"a view made again",
         [](CDbConnection& db) { return Thrown([&] { db.Execute("CREATE VIEW V AS SELECT 1"); }); }, "already exists"},
        {"a table of a view's name",
         [](CDbConnection& db) { return Thrown([&] { db.Execute("CREATE TABLE v (x)"); }); }, "already exists"},
        {"a view dropped",
         [](CDbConnection& db)
         {
             db.Execute("DROP VIEW V");
             return std::to_string(db.QueryValue("SELECT count(*) FROM sqlite_master WHERE type = 'view'").AsInt());
         },
         "1"},
        {"a view's columns", [](CDbConnection& db) { return std::to_string(db.ListColumns("V").size()); }, "2"},
        // A definition that names none of them leaves them unparsed.
        {"another table dropped",
         [](CDbConnection& db)
         {
             db.Execute("DROP TABLE Later");
             return "parsed " + std::to_string(ParsedViews(db));
         },
         "parsed 0"},
    };
    int n = 0;
    for (const auto& use : uses)
    {
        CDbConnection writer;
        made("use" + std::to_string(++n) + ".db", writer);
        const std::string answer = use.run(writer);
        EXPECT_NE(answer.find(use.answer), std::string::npos) << use.what << ": " << answer;
        writer.Execute("COMMIT");
        CDbConnection check;
        check.OpenFile((folder / ("use" + std::to_string(n) + ".db")).c_str(), true);
        EXPECT_EQ(check.QueryValue("PRAGMA integrity_check").AsText(), CString("ok")) << use.what;
    }
}
