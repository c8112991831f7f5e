/*
 * Checks the text-building side of the database layer: SQL written per back end, connection
 * strings built, parsed and masked, driver registry text, and single values converted and
 * assigned. No test opens a database; inputs go straight to the functions and the results are
 * compared with expected texts or values. Most tests are tables of cases run by a loop, so a new
 * back end or input form is usually one more row. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "platform/afx/OleDateTime.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbDialect.h"
#include "platform/db/OdbcDriverLogs.h"
#include "platform/db/DbValue.h"

TEST(DbDialect, OutputsPerBackEnd)
{
    // The leap day and the one-digit hour, minute and second make the expected texts show zero
    // padding, as in 06:05:04.
    const double ts = static_cast<double>(COleDateTime(2024, 2, 29, 6, 5, 4));
    // One row per back end. The fields hold the answers to the calls in the loop below, which
    // gives every dialect the same inputs, so differences between rows come from the dialect
    // alone.
    struct Case
    {
        CDbDialect dialect;
        const char* quoted;
        const char* top;
        const char* like;
        const char* dateLiteral;
        const char* concat;
    };
    const Case cases[] = {
        {CDbDialect(CDbDialect::dialectSqlite), "\"a\"\"b\"", "SELECT * FROM t LIMIT 5", "A%\\_x_",
         "'2024-02-29 06:05:04'", "a || b"},
        {CDbDialect(CDbDialect::dialectAccess), "[a\"b]", "SELECT TOP 5 * FROM t", "A*_x?", "#2024-02-29 06:05:04#",
         "a + b"},
        {CDbDialect(CDbDialect::dialectSqlServer), "[a\"b]", "SELECT TOP 5 * FROM t", "A%\\_x_",
         "{ts '2024-02-29 06:05:04'}", "a + b"},
        {CDbDialect(CDbDialect::dialectOracle), "\"a\"\"b\"", "SELECT * FROM t FETCH FIRST 5 ROWS ONLY", "A%\\_x_",
         "TIMESTAMP '2024-02-29 06:05:04'", "a || b"},
        {CDbDialect(CDbDialect::dialectPostgreSql), "\"a\"\"b\"", "SELECT * FROM t LIMIT 5", "A%\\_x_",
         "TIMESTAMP '2024-02-29 06:05:04'", "a || b"},
        {CDbDialect(CDbDialect::dialectOdbc, "`"), "`a\"b`", "SELECT * FROM t", "A%\\_x_", "{ts '2024-02-29 06:05:04'}",
         "a || b"},
    };
    for (const auto& c : cases)
    {
        // The checks below are shared by all rows, so a failure needs the dialect's name to tell
        // which row it came from.
        SCOPED_TRACE(c.dialect.GetName().GetString());
        // Only the closing delimiter matters: a"b becomes "a""b" between double quotes, but stays
        // as it is between brackets or backticks.
        EXPECT_EQ(CString(c.quoted), c.dialect.QuoteIdentifier("a\"b"));
        // The caller passes what follows SELECT, because the limit goes before the columns in some
        // dialects (TOP 5) and at the end in others (LIMIT 5). The plain ODBC dialect writes no
        // limit, so its statement can return more than 5 rows.
        EXPECT_EQ(CString(c.top), c.dialect.SelectWithLimit("* FROM t", 5));
        // The input uses * and ? as wildcards and a plain underscore. Access keeps all three; the
        // others turn * into % and ? into _, and put a backslash before the plain underscore so
        // that it does not match any character.
        EXPECT_EQ(CString(c.like), c.dialect.MakeLikePattern("A*_x?"));
        EXPECT_EQ(CString(c.dateLiteral), c.dialect.FormatDateLiteral(ts));
        EXPECT_EQ(CString(c.concat), c.dialect.Concat({"a", "b"}));
    }
    // Closing delimiters inside a name are doubled, never left to end it.
    EXPECT_EQ(CString("[x]];DROP]"), CDbDialect(CDbDialect::dialectSqlServer).QuoteIdentifier("x];DROP"));
    // The dot separates two names, each quoted by itself; quoting the whole text would give one
    // name with a dot in it.
    EXPECT_EQ(CString("\"dbo\".\"T\""), CDbDialect(CDbDialect::dialectPostgreSql).QuoteQualifiedName("dbo.T"));
    // The same moment is passed here and on the next line; the SQL type decides which part is
    // written, the date alone or the time alone.
    EXPECT_EQ(CString("{d '2024-02-29'}"), CDbDialect(CDbDialect::dialectOdbc).FormatDateLiteral(ts, DbSqlType::Date));
    EXPECT_EQ(CString("#06:05:04#"), CDbDialect(CDbDialect::dialectAccess).FormatDateLiteral(ts, DbSqlType::Time));
    // In an Access pattern [ and # have a meaning of their own, so each is wrapped in brackets to
    // stand for itself. The lone ] needs no wrapping.
    EXPECT_EQ(CString("[[]a[#]b]"), CDbDialect(CDbDialect::dialectAccess).MakeLikePattern("[a#b]"));
    EXPECT_EQ(CString("'it''s'"), CDbDialect().FormatTextLiteral("it's"));
}

TEST(DbDialect, TypeNamesAndDbmsNames)
{
    CDbColumnInfo text;
    text.m_strName = "T";
    text.m_nSqlType = DbSqlType::VarChar;
    text.m_lSize = 300; // beyond 255: written as 255
    EXPECT_EQ(CString("TEXT(255)"), CDbDialect(CDbDialect::dialectAccess).GetTypeName(text));
    EXPECT_EQ(CString("VARCHAR2(255)"), CDbDialect(CDbDialect::dialectOracle).GetTypeName(text));
    // A size of 0 is written as 255 too, so a text column without a known width still gets a valid
    // declaration.
    text.m_lSize = 0;
    EXPECT_EQ(CString("VARCHAR(255)"), CDbDialect(CDbDialect::dialectSqlite).GetTypeName(text));
    CDbColumnInfo flag;
    flag.m_nSqlType = DbSqlType::Bit;
    EXPECT_EQ(CString("BOOLEAN"), CDbDialect(CDbDialect::dialectPostgreSql).GetTypeName(flag));
    EXPECT_EQ(CDbDialect::dialectPostgreSql, CDbDialect::FromDbmsName("PostgreSQL", "\"").GetKind());
    EXPECT_EQ(CDbDialect::dialectSqlite, CDbDialect::FromDbmsName("SQLite", "\"").GetKind());
    EXPECT_EQ(CDbDialect::dialectSqlServer, CDbDialect::FromDbmsName("Microsoft SQL Server", "\"").GetKind());
    // A blank quote answer (no delimited identifiers) falls back to the ANSI quote.
    EXPECT_EQ(CString("\"x\""), CDbDialect::FromDbmsName("Other", " ").QuoteIdentifier("x"));
}

// A table's statement: each name quoted with its closing quotes doubled, the
// width and precision only where the type shows them, and the key.
TEST(DbDialect, CreateTableStatementsPerBackEnd)
{
    CDbTableDefInfo table;
    table.m_strName = "dbo.T";
    CDbColumnInfo text;
    // The name holds both closing delimiters, so each dialect has one to double and one to leave:
    // SQLite writes a""]b, SQL Server a"]]b.
    text.m_strName = "a\"]b";
    text.m_nSqlType = DbSqlType::VarChar;
    text.m_lSize = 10;
    // Only this column is set not nullable; the other two keep the default and must come out
    // without NOT NULL.
    text.m_bNullable = false;
    CDbColumnInfo number;
    number.m_strName = "n";
    number.m_nSqlType = DbSqlType::Decimal;
    // Size and decimals become precision and scale, DECIMAL(12,2). Access maps the column to
    // CURRENCY, which shows neither.
    number.m_lSize = 12;
    number.m_nDecimals = 2;
    CDbColumnInfo whole;
    whole.m_strName = "i";
    whole.m_nSqlType = DbSqlType::Integer;
    // A size on a whole-number column must not reach the statement: the expected types are
    // INTEGER, INT and LONG with no width.
    whole.m_lSize = 10;
    table.m_columns = {text, number, whole};
    table.m_primaryKey = {"i"};
    const std::pair<CDbDialect, const char*> cases[] = {
        {CDbDialect(CDbDialect::dialectSqlite), "CREATE TABLE \"dbo\".\"T\" (\"a\"\"]b\" VARCHAR(10) NOT NULL, \"n\" "
                                                "DECIMAL(12,2), \"i\" INTEGER, PRIMARY KEY (\"i\"))"},
        {CDbDialect(CDbDialect::dialectSqlServer), "CREATE TABLE [dbo].[T] ([a\"]]b] VARCHAR(10) NOT NULL, [n] "
                                                   "DECIMAL(12,2), [i] INT, PRIMARY KEY ([i]))"},
        {CDbDialect(CDbDialect::dialectAccess),
         "CREATE TABLE [dbo].[T] ([a\"]]b] TEXT(10) NOT NULL, [n] CURRENCY, [i] LONG, PRIMARY KEY ([i]))"},
    };
    for (const auto& [dialect, expected] : cases)
        EXPECT_EQ(CString(expected), dialect.CreateTableStatement(table)) << dialect.GetName().GetString();
}

// A back end that folds bare names gets every name quoted; keywords,
// functions, numbers, parameters, literals and quoted names stay.
TEST(DbDialect, QueryNamesQuotedForABackEndThatFoldsThem)
{
    const CDbDialect postgres(CDbDialect::dialectPostgreSql);
    // Each pair is the query as given and as sent. The rows cover a function with a space before
    // its parenthesis, aliases, a name defined by WITH, doubled quotes inside a literal and inside
    // a quoted name, an exponent number, and both parameter forms, ? and $1.
    const char* const cases[][2] = {
        {"SELECT COUNT(*) FROM PrSolution", "SELECT COUNT(*) FROM \"PrSolution\""},
        {"SELECT T.CaseID, SUM (T.Activity) AS Total FROM PrSale AS T WHERE T.SolutionID = ? GROUP BY T.CaseID",
         "SELECT \"T\".\"CaseID\", SUM (\"T\".\"Activity\") AS \"Total\" FROM \"PrSale\" AS \"T\" WHERE "
         "\"T\".\"SolutionID\" = ? GROUP BY \"T\".\"CaseID\""},
        {"WITH RN_A AS (SELECT * FROM PrX) SELECT * FROM RN_A WHERE Tag = 'it''s x' AND \"Quoted\"\"Name\" >= 1.5e-3",
         "WITH \"RN_A\" AS (SELECT * FROM \"PrX\") SELECT * FROM \"RN_A\" WHERE \"Tag\" = 'it''s x' AND "
         "\"Quoted\"\"Name\" >= 1.5e-3"},
        {"SELECT c FROM t WHERE lower(m) = lower($1) AND x IS NOT NULL ORDER BY 1 DESC",
         "SELECT \"c\" FROM \"t\" WHERE lower(\"m\") = lower($1) AND \"x\" IS NOT NULL ORDER BY 1 DESC"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CString(c[1]), postgres.QuoteNamesOfQuery(c[0]));
        // Quoting twice changes nothing more; SQLite takes the text as it stands.
        EXPECT_EQ(CString(c[1]), postgres.QuoteNamesOfQuery(c[1]));
        // The unquoted text must come back unchanged here, so callers can pass every query through
        // this method whatever the back end.
        EXPECT_EQ(CString(c[0]), CDbDialect(CDbDialect::dialectSqlite).QuoteNamesOfQuery(c[0]));
    }
    // An unclosed literal is kept whole, never read as names.
    EXPECT_EQ(CString("SELECT \"a\" WHERE 'b c"), postgres.QuoteNamesOfQuery("SELECT a WHERE 'b c"));
}

TEST(DbConnectString, EscapedPartsCannotAddKeys)
{
    // The value contains a separator, a key of its own and both braces, the characters that could
    // end it early or start another part.
    const CString hostile = "secret;DSN=other;x={y}";
    CString s = BuildConnectString({{"DSN", "Plant"}, {"UID", "me"}, {"PWD", hostile}});
    // The value is enclosed in braces and its closing brace doubled, so y} is written y}} and a
    // third brace ends the value.
    EXPECT_EQ(CString("DSN=Plant;UID=me;PWD={secret;DSN=other;x={y}}}"), s);
    CDbConnectParts parts;
    ASSERT_TRUE(ParseConnectString(s, parts));
    // Three parts, not five, show that the semicolons inside the password did not split it.
    ASSERT_EQ(3u, parts.size());
    // The key was written as PWD and is looked up as pwd, so the lookup ignores case, and the
    // value comes back with its braces undone.
    EXPECT_EQ(hostile, FindConnectValue(parts, "pwd"));
    EXPECT_EQ(CString("Plant"), FindConnectValue(parts, "DSN"));
    CString masked = MaskConnectString(s);
    // Find answers -1 when the text is absent, so below 0 means not found and 0 or more means
    // found.
    EXPECT_LT(masked.Find("secret"), 0);
    EXPECT_GE(masked.Find("PWD=*****"), 0);
    // Every form a driver takes a password in is masked, the rest kept.
    for (const char* text :
         {"Jet OLEDB:New Database Password=secret;Provider=x", "'Pwd'=secret;Provider=x",
          "Server=postgresql://u:secret@h;Provider=x", "ConnSettings=SET password='secret';Provider=x",
          "ConnSettings={SET password=\"secret\"};Provider=x", "Server=mysql://u:secret@h/db?ssl=1;Provider=x"})
    {
        const CString out = MaskConnectString(text);
        EXPECT_LT(out.Find("secret"), 0) << text << " -> " << out.str();
        EXPECT_GE(out.Find("*****"), 0) << text;
        EXPECT_GE(out.Find("Provider=x"), 0) << text;
    }
    EXPECT_EQ(MaskConnectString("postgresql://u:secret@h:5432/d"), CString("postgresql://u:*****@h:5432/d"));
    // The word password inside an ordinary value is not enough to mask it; this text comes back
    // whole.
    EXPECT_EQ(MaskConnectString("DSN=Plant;Description=password_policy"),
              CString("DSN=Plant;Description=password_policy"));
    // Framework and OLE DB forms.
    ASSERT_TRUE(ParseConnectString("ODBC; Driver={Microsoft Access Driver (*.mdb)};DBQ=C:\\m\\a.mdb", parts));
    EXPECT_EQ(CString("Microsoft Access Driver (*.mdb)"), FindConnectValue(parts, "DRIVER"));
    EXPECT_EQ(CString("C:\\m\\a.mdb"), FindConnectValue(parts, "dbq"));
    ASSERT_TRUE(ParseConnectString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"a;b.mdb\"", parts));
    // Double quotes protect a semicolon as braces do, and are taken off the value.
    EXPECT_EQ(CString("a;b.mdb"), FindConnectValue(parts, "Data Source"));
    EXPECT_FALSE(ParseConnectString("PWD={open", parts));
}

// The text a companion program gets on its command line: passwords gone,
// and a text that does not parse is not passed on at all.
// The PostgreSQL driver's logs (its packaged settings keep a communication
// log in /tmp of every session) are asked off wherever that driver may serve.
TEST(DbConnectString, ThePostgresDriversLogsAreAskedOff)
{
    // The switches are added for a PostgreSQL driver and for a bare DSN, whose text does not name
    // its driver. A trailing semicolon is not doubled. A text that names another driver, already
    // sets CommLog, or does not parse is returned unchanged.
    const struct
    {
        const char* connect;
        const char* sent;
    } cases[] = {
        {"Driver={PostgreSQL Unicode};Server=h;Database=d;Uid=u;Pwd=p",
         "Driver={PostgreSQL Unicode};Server=h;Database=d;Uid=u;Pwd=p;Debug=0;CommLog=0"},
        {"DSN=quor;Uid=u;", "DSN=quor;Uid=u;Debug=0;CommLog=0"},
        {"Driver=SQLite3;Database=/tmp/x.db", "Driver=SQLite3;Database=/tmp/x.db"},
        {"Driver={PostgreSQL ANSI};CommLog=1", "Driver={PostgreSQL ANSI};CommLog=1"},
        {"Driver={PostgreSQL ANSI;Pwd={open", "Driver={PostgreSQL ANSI;Pwd={open"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutDriverLogs(c.connect), CString(c.sent)) << c.connect;
}

// The driver registry the program's connections read: the PostgreSQL
// sections' process-wide log switches at 0, everything else as it stands;
// no copy at all of a registry that switches no log on.
TEST(DbConnectString, TheDriverRegistryCopyHasOnlyThePostgresLogsOff)
{
    // Sections are matched by how their name starts, in any case, so [My PostgreSQL] is left
    // alone. A changed line is written without its spaces, as Debug=0, but keeps its line ending,
    // and lines starting with ; or # do not count as switches. An empty copy means no PostgreSQL
    // section had a switch on.
    const struct
    {
        const char* registry;
        const char* copy;
    } cases[] = {
        {"[PostgreSQL ANSI]\nDriver=psqlodbca.so\nDebug=0\nCommLog=1\n[SQLite3]\nDriver=x.so\nCommLog=1\n",
         "[PostgreSQL ANSI]\nDriver=psqlodbca.so\nDebug=0\nCommLog=0\n[SQLite3]\nDriver=x.so\nCommLog=1\n"},
        {"[ODBC]\nTrace=No\n\n[postgresql unicode]\r\nDebug = 2\r\nLogdir=/var/log\r\n",
         "[ODBC]\nTrace=No\n\n[postgresql unicode]\r\nDebug=0\r\nLogdir=/var/log\r\n"},
        {"[PostgreSQL Unicode]\nDebug=0\nCommLog=0\n", ""},
        {"  [PostgreSQL Unicode]\n; CommLog=1\n  CommLog =1", "  [PostgreSQL Unicode]\n; CommLog=1\n  CommLog=0"},
        {"[PostgreSQL Unicode]\n# Debug=1\nCommLog=0\n[Other]\nDebug=1\n", ""},
        {"[My PostgreSQL]\nDriver=psqlodbcw.so\nCommLog=1\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OdbcRegistryWithoutDriverLogs(c.registry), std::string(c.copy)) << c.registry;
}

TEST(DbConnectString, WithoutPasswordsNeverPassesOnAPassword)
{
    // Three outcomes are covered. A part whose key is a password is dropped whole, a password
    // inside another part's value is replaced by *****, and a text with an unclosed brace or quote
    // gives an empty result.
    const struct
    {
        const char* text;
        const char* expected;
    } rows[] = {
        {"DSN=Plant;UID=me", "DSN=Plant;UID=me"},
        {"DSN=Plant;UID=me;PWD=secret", "DSN=Plant;UID=me"},
        {"Password={se;cret};Data Source=a.mdb", "Data Source=a.mdb"},
        {"DSN=Plant;PWD={secret", ""},
        {"DSN=Plant;PWD=secret;Data Source=\"a.mdb", ""},
        {"Jet OLEDB:Database Password='secret;Provider=x", ""},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:New Database Password=secret", "Provider=Microsoft.Jet.OLEDB.4.0"},
        {"\"Password\"=secret;DSN=Plant", "DSN=Plant"},
        {"{PWD}=secret;DSN=Plant", "DSN=Plant"},
        {"Driver=pg;Server=postgresql://u:secret@h:5432/db", "Driver=pg;Server=postgresql://u:*****@h:5432/db"},
        {"DSN=pg;ConnSettings={SET password='secret'}", "DSN=pg;ConnSettings={SET password=*****}"},
        {"DSN=pg;ConnSettings=SET PASSWORD 'sec''ret'", "DSN=pg;ConnSettings=SET PASSWORD *****"},
        {"Extended Properties=\"DSN=x;PWD=secret\"", "Extended Properties={DSN=x;PWD=*****}"},
        // A connection text that is a URL as a whole.
        {"postgresql://u:secret@h:5432/d", "postgresql://u:*****@h:5432/d"},
        {"postgresql://u:secret@h/d?sslmode=require&password=secret",
         "postgresql://u:*****@h/d?sslmode=require&password=*****"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.text);
        const CString out = WithoutConnectPasswords(row.text);
        EXPECT_EQ(CString(row.expected), out);
        // Checked apart from the expected text, so a mistyped row cannot accept a result that
        // still holds the password.
        EXPECT_LT(out.Find("secret"), 0);
    }
}

TEST(DbValue, DateTextsAndConversions)
{
    double d = 0;
    ASSERT_TRUE(ParseDbDateTime("2021-12-02 13:45:10", d));
    // Compared for exact equality: parsing must give the very same double as COleDateTime, not
    // just a close one.
    EXPECT_EQ(static_cast<double>(COleDateTime(2021, 12, 2, 13, 45, 10)), d);
    ASSERT_TRUE(ParseDbDateTime("1850-01-31", d));
    // A day before 1899-12-30 has a negative serial number, and a date without a time reads as
    // midnight.
    EXPECT_EQ(CString("1850-01-31 00:00:00"), FormatDbDateTime(d));
    ASSERT_TRUE(ParseDbDateTime("12:30", d));
    // A time alone falls on day zero of the OLE date scale, 1899-12-30.
    EXPECT_EQ(CString("1899-12-30 12:30:00"), FormatDbDateTime(d));
    // Refused are a day of 0, a month of 13, a word, an empty text, and a valid date followed by
    // an extra character.
    for (const char* bad : {"1900-01-00 00:00:00", "2021-13-01", "yesterday", "", "2021-12-02x"})
        EXPECT_FALSE(ParseDbDateTime(bad, d)) << bad;
    EXPECT_EQ(CString("0.1"), CDbValue(0.1).AsText());
    // Blanks around a number are ignored, while a text that is no number, such as n/a below, reads
    // as 0 rather than failing.
    EXPECT_EQ(2.5, CDbValue(" 2.5 ").AsDouble());
    EXPECT_EQ(3, CDbValue("3.4").AsInt());
    EXPECT_TRUE(CDbValue("True").AsBool());
    EXPECT_EQ(0.0, CDbValue("n/a").AsDouble());
    EXPECT_NE(CDbValue(1), CDbValue(1.0)); // kinds differ
}

// A value copied or moved onto another takes its kind, number, text and
// bytes whole, whatever the slot held before.
TEST(DbValue, AssignedOverAnyValueIsTheAssignedValue)
{
    // One value of each kind, null included. The loops pair each with every other and with itself,
    // 36 pairs, so a leftover of the old kind shows up, such as a text kept under a number.
    const std::vector<CDbValue> values = {CDbValue(),
                                          CDbValue(7L),
                                          CDbValue(2.5),
                                          CDbValue("text"),
                                          CDbValue::FromDate(45000.25),
                                          CDbValue::FromBinary({1, 2, 3})};
    for (const CDbValue& before : values)
        for (const CDbValue& assigned : values)
        {
            CDbValue copied = before;
            copied = assigned;
            EXPECT_EQ(copied, assigned);
            // Text and bytes are compared besides the values themselves, so a leftover that
            // equality might not look at is found too.
            EXPECT_EQ(copied.TextRef(), assigned.TextRef());
            EXPECT_EQ(copied.AsBinary(), assigned.AsBinary());
            CDbValue moved = before;
            // The move takes from a copy because the list is const and its values are needed again
            // in later rounds.
            CDbValue source = assigned;
            moved = std::move(source);
            EXPECT_EQ(moved, assigned);
            EXPECT_EQ(moved.TextRef(), assigned.TextRef());
            EXPECT_EQ(moved.AsBinary(), assigned.AsBinary());
        }
}
