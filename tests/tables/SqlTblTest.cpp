#include "tables/SqlTbl.h"

#include <gtest/gtest.h>

namespace
{

// A reader with a fixed column catalogue, to build statements from.
class CatalogueTbl : public CSqlTbl
{
public:
    CatalogueTbl() : CSqlTbl(nullptr, &m_options)
    {
        m_options.showErrors = 0;
        AddTableColumn("ROWNAMES", IOSQL_CHAR, 12);
        AddTableColumn("PRICE", IOSQL_DOUBLE, 8);
        AddTableColumn("QTY", IOSQL_INTEGER, 4);
        AddTableColumn("DAY", IOSQL_TIMESTAMP, 19);
        AddTableColumn("Odd]\"`Name", IOSQL_CHAR, 0);
    }
    void AddTableColumn(const char* name, short type, UINT size)
    {
        m_tableColumns.Add(new CColumn(name, type, size, 0, 1, 0));
    }
    void SetResults(const char* list)
    {
        SetResultFields(list);
        CollectResultColumns();
    }
    int GetSourceType() const override { return SourceDao; }
    BOOL Open(const CIoTableDescription&) override { return TRUE; }
    BOOL Close(BOOL) override { return TRUE; }
    int GetRowCount() override { return -1; }
    int GetColumnCount() override { return -1; }
    BOOL IsAtLastRow() override { return FALSE; }
    BOOL IsAtLastColumn() override { return FALSE; }
    int GetPositionBase() const override { return -1; }
    BOOL SelectRows(CIoRowArray&, CColumnArray&, CColumnArray&, const CString&, const CString&, const CString&,
                    CStringArray*, int) override
    {
        return FALSE;
    }
    BOOL ReadColumns() override { return TRUE; }
    CString GetSqlTypeName(int nType) override { return nType == IOSQL_CHAR ? "VARCHAR" : "DOUBLE"; }
    CString GetTypeCreateParams(int nType) override { return nType == IOSQL_CHAR ? "max length" : ""; }

private:
    CIOOptions m_options;
};

CDbValue Text(const char* s)
{
    return CDbValue(s);
}

} // namespace

TEST(SqlTbl, SelectConditionsFromKeyValues)
{
    const CDbDialect sqlite(CDbDialect::dialectSqlite), access(CDbDialect::dialectAccess);
    const struct
    {
        const char* keyFields;
        const char* keyValues;
        const CDbDialect* dialect;
        const char* text;
        std::vector<CDbValue> params;
    } cases[] = {
        {"ROWNAMES,QTY",
         "*,3",
         &sqlite,
         "SELECT \"PRICE\",\"ROWNAMES\",\"QTY\" FROM \"Crude\" WHERE \"QTY\"=?",
         {CDbValue(3LL)}},
        {"ROWNAMES", "*", &sqlite, "SELECT \"PRICE\",\"ROWNAMES\" FROM \"Crude\"", {}},
        {"ROWNAMES",
         "A...Z",
         &sqlite,
         "SELECT \"PRICE\",\"ROWNAMES\" FROM \"Crude\" WHERE \"ROWNAMES\" LIKE ? ESCAPE '\\'",
         {Text("A%Z")}},
        {"ROWNAMES", "A...Z", &access, "SELECT [PRICE],[ROWNAMES] FROM [Crude] WHERE [ROWNAMES] LIKE ?", {Text("A*Z")}},
        {"ROWNAMES",
         "5%_?",
         &sqlite,
         "SELECT \"PRICE\",\"ROWNAMES\" FROM \"Crude\" WHERE \"ROWNAMES\" LIKE ? ESCAPE '\\'",
         {Text("5\\%\\__")}},
        {"ROWNAMES,DAY",
         "NULL,NOT NULL",
         &sqlite,
         "SELECT \"PRICE\",\"ROWNAMES\",\"DAY\" FROM \"Crude\" WHERE \"ROWNAMES\" IS NULL AND \"DAY\" IS NOT NULL",
         {}},
        {"ROWNAMES",
         "null",
         &sqlite,
         "SELECT \"PRICE\",\"ROWNAMES\" FROM \"Crude\" WHERE \"ROWNAMES\"=?",
         {Text("null")}},
        {"DAY",
         "2024-02-29 10:30:00",
         &sqlite,
         "SELECT \"PRICE\",\"DAY\" FROM \"Crude\" WHERE \"DAY\"=?",
         {CDbValue::FromDate(45351.4375)}},
    };
    for (const auto& c : cases)
    {
        CatalogueTbl t;
        ASSERT_TRUE(t.SetExtractFields("PRICE"));
        ASSERT_TRUE(t.SetKeyFields(c.keyFields));
        ASSERT_TRUE(t.SetKeyValues(c.keyValues));
        CSqlStatement s = t.BuildSelectSql(*c.dialect, "Crude");
        EXPECT_STREQ(c.text, s.text) << c.keyValues;
        EXPECT_EQ(c.params, s.params) << c.keyValues;
    }
}

// Quotes, brackets and semicolons in names and values never change a statement.
TEST(SqlTbl, HostileNamesAreQuotedAndValuesBound)
{
    const CDbDialect sqlite(CDbDialect::dialectSqlite), access(CDbDialect::dialectAccess),
        server(CDbDialect::dialectSqlServer);
    const CString value("x'; DROP TABLE Crude; --");
    for (const CDbDialect* d : {&sqlite, &access, &server})
    {
        CatalogueTbl t;
        ASSERT_TRUE(t.SetExtractFields("Odd]\"`Name"));
        ASSERT_TRUE(t.SetKeyFields("ROWNAMES"));
        ASSERT_TRUE(t.SetKeyValues(value));
        CSqlStatement s = t.BuildSelectSql(*d, "T]\"; DROP");
        EXPECT_EQ(-1, s.text.Find("x'")) << s.text;
        ASSERT_EQ(1u, s.params.size());
        EXPECT_EQ(CDbValue(value), s.params[0]);
        const CString name = d->QuoteIdentifier("Odd]\"`Name");
        EXPECT_STREQ("SELECT " + name + "," + d->QuoteIdentifier("ROWNAMES") + " FROM " +
                         d->QuoteIdentifier("T]\"; DROP") + " WHERE " + d->QuoteIdentifier("ROWNAMES") + "=?",
                     s.text);
    }
    EXPECT_STREQ("[Odd]]\"`Name]", access.QuoteIdentifier("Odd]\"`Name"));
}

TEST(SqlTbl, RowStatements)
{
    const CDbDialect d(CDbDialect::dialectSqlite);
    CatalogueTbl t;
    ASSERT_TRUE(t.SetKeyFields("ROWNAMES"));
    ASSERT_TRUE(t.SetKeyValues("*"));
    t.SetResults("PRICE,QTY");

    CIoRow row;
    row.AppendKeyCell(new CIoStrCell("P1", FALSE, FALSE));
    row.AppendDataCell(new CIoDoubleCell(12.5, FALSE, FALSE));
    auto* unchanged = new CIoLongCell(7, FALSE, FALSE);
    unchanged->ClearChanged();
    row.AppendDataCell(unchanged);

    CSqlStatement update = t.BuildUpdateRowSql(d, "Crude", row, row);
    EXPECT_STREQ("UPDATE \"Crude\" SET \"PRICE\"=? WHERE \"ROWNAMES\"=?", update.text);
    EXPECT_EQ((std::vector<CDbValue>{CDbValue(12.5), Text("P1")}), update.params);

    // No changed data cell: nothing to send; no key condition: nothing either
    // (the statement would change every row).
    row.dataCells.At(0)->ClearChanged();
    EXPECT_TRUE(t.BuildUpdateRowSql(d, "Crude", row, row).IsEmpty());
    row.dataCells.At(0)->cellFlags |= CellChanged;
    row.keyCells.At(0)->ClearChanged();
    EXPECT_TRUE(t.BuildUpdateRowSql(d, "Crude", row, row).IsEmpty());
    row.keyCells.At(0)->cellFlags |= CellChanged;

    CSqlStatement del = t.BuildDeleteRowSql(d, "Crude", row);
    EXPECT_STREQ("DELETE FROM \"Crude\" WHERE \"ROWNAMES\"=?", del.text);

    // Names and values pair up: the unchanged QTY cell is in neither list.
    CColumnArray keys, data;
    keys.AddCharColumn("ROWNAMES", 12);
    data.AddDoubleColumn("PRICE");
    data.AddIntegerColumn("QTY");
    CSqlStatement insert = t.BuildInsertSql(d, "Crude", row, keys, data, TRUE);
    EXPECT_STREQ("INSERT INTO \"Crude\" (\"ROWNAMES\",\"PRICE\") VALUES (?,?)", insert.text);
    EXPECT_EQ((std::vector<CDbValue>{Text("P1"), CDbValue(12.5)}), insert.params);

    CSqlStatement all = t.BuildUpdateSql(d, "Crude", CIoDoubleCell(1.5, FALSE, FALSE));
    EXPECT_STREQ("UPDATE \"Crude\" SET \"PRICE\"=?, \"QTY\"=?", all.text);
    EXPECT_EQ((std::vector<CDbValue>{CDbValue(1.5), CDbValue(1.5)}), all.params);

    CColumnArray wide;
    wide.AddCharColumn("NAME", 0);
    wide.AddCharColumn("NOTE", 300);
    CColumnArray numbers;
    numbers.AddDoubleColumn("V");
    numbers.At(0)->MarkMissing();
    EXPECT_STREQ("CREATE TABLE \"New\" (\"NAME\" VARCHAR(255),\"NOTE\" VARCHAR(255))",
                 t.BuildCreateTableSql(d, "New", wide, numbers).text);
}

TEST(SqlTbl, ValuesTakeTheColumnType)
{
    EXPECT_EQ(CDbValue(12LL), SqlValueOfText("12", IOSQL_INTEGER));
    EXPECT_EQ(CDbValue(1.25), SqlValueOfText(" 1.25", IOSQL_DOUBLE));
    EXPECT_EQ(Text("12abc"), SqlValueOfText("12abc", IOSQL_DOUBLE));
    EXPECT_EQ(Text("12"), SqlValueOfText("12", IOSQL_CHAR));
    EXPECT_EQ(CDbValue::FromDate(45351.0), SqlValueOfText("2024-02-29", IOSQL_DATE));
    EXPECT_TRUE(SqlValueOfCell(CIoStrCell("x", TRUE, FALSE), IOSQL_CHAR).IsNull());
}
