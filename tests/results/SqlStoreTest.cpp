// The server results store without a server: its connection string items,
// catalogues, record buffer and statements, the COPY text of each value
// type, the batch retry classification and the creation scripts.
#include <gtest/gtest.h>

#include "platform/afx/Codepage.h"
#include "results/ResultsSchema.h"
#include "results/sqlstore/ConnectWrapper.h"
#include "results/sqlstore/DbSqlSvr.h"

#include <cstring>

namespace
{

// A store open for buffered writing, as the queue mode leaves it.
struct BufferedStore
{
    // The null argument leaves the store without a connection, which is enough here because these
    // tests only look at buffers and statement texts.
    DbSqlSvr store{nullptr};
    BufferedStore()
    {
        // Both flags are set before the store is marked open. The setters then fill
        // m_currentRecord, and QueueRecord moves work to m_queuedRecords.
        store.m_bDirectMode = false;
        store.m_bQueueMode = true;
        store.MarkOpen();
    }
};

} // namespace

TEST(SqlStore, ConnectionStringItems)
{
    DbSqlSvr s(nullptr);
    struct Case
    {
        const char* key;
        const char* connection;
        const char* value;
    } cases[] = {
        {"Initial Catalog", "Provider=SQLOLEDB; Initial Catalog = Results ;Data Source=srv", "Results"},
        {"Initial Catalog", "Initial Catalog=;Data Source=srv", ""},
        {"User ID", "User ID=sa;Password=x", "sa"},
        {"User ID", "user id=sa;Password=x", ""},                // exact case
        {"Password", "User ID=sa;Password=a=b", "a=b"},          // a value keeps its "="
        {"Password", "User ID=sa;Password={p;w=}}d}", "p;w=}d"}, // braces: ";" inside
    };
    // Blanks around key and value are dropped, and an empty item gives an empty text. Within
    // braces "}}" stands for one brace, so {p;w=}}d} is read as p;w=}d.
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.value), s.ParseConnectionString(c.key, c.connection)) << c.connection;

    // Unlike the item lookup above, the async test ignores case in both key and value, and it
    // accepts either of two key names.
    const std::pair<const char*, bool> async[] = {{"Async=true", true},
                                                  {"Data Source=x; ASYNC = TRUE ", true},
                                                  {"Asynchronous Processing=True", true},
                                                  {"Async=False", false},
                                                  {"Data Source=x", false}};
    for (const auto& [text, expected] : async)
    {
        s.SetConnectionString(text);
        EXPECT_EQ(expected, s.IsAsyncConnection()) << text;
    }

    // Server and catalogue share the value Results on purpose: a replacement by text instead of by
    // item would change the Data Source too.
    s.SetConnectionString("Provider=SQLOLEDB;Data Source=Results;Initial Catalog=Results");
    s.SetInitialCatalog("Master");
    EXPECT_EQ(CString("Master"), s.ParseConnectionString("Initial Catalog"));
    EXPECT_EQ(CString("Results"), s.ParseConnectionString("Data Source"));
    // The string as configured stays untouched by the switch to Master, so the original catalogue
    // can still be read from it.
    EXPECT_EQ(CString("Provider=SQLOLEDB;Data Source=Results;Initial Catalog=Results"), s.m_strConfiguredConnection);
    s.SetConnectionString("Provider=SQLOLEDB;Data Source=srv");
    // With no Initial Catalog item to replace, one is appended behind a semicolon.
    s.SetInitialCatalog("Master");
    EXPECT_EQ(CString("Provider=SQLOLEDB;Data Source=srv;Initial Catalog=Master"), s.GetConnectionString());
}

TEST(SqlStore, ConnectItemsNeverShowThePassword)
{
    // The comma in Data Source divides host from port, the quotes around the user are removed, and
    // the semicolon inside the braces belongs to the password instead of ending the item.
    const CStoreConnectItems items = CStoreConnectItems::Parse(
        "Data Source=db.example,5433;Initial Catalog=Results;UserId=\"planner\";Password={se;cr=et}");
    EXPECT_EQ(CString("db.example"), items.host);
    EXPECT_EQ(CString("5433"), items.port);
    EXPECT_EQ(CString("Results"), items.database);
    EXPECT_EQ(CString("planner"), items.user);
    EXPECT_EQ(CString("se;cr=et"), items.password);
    // Find answers a negative index when the text is absent, so this proves that the description
    // leaves the password out.
    EXPECT_LT(items.Describe().Find("se;cr"), 0);
    // The ODBC string carries the password as one escaped value.
    EXPECT_GE(items.OdbcString().Find("PWD={se;cr=et}"), 0);
    // A password in braces or quotes keeps its blanks.
    EXPECT_EQ(CString(" p;w "), CStoreConnectItems::Parse("Initial Catalog=R;PWD={ p;w }").password);
    EXPECT_EQ(CString(" p;w "), CStoreConnectItems::Parse("Initial Catalog=R;Password=\" p;w \"").password);
    // UserId holding "UserId" falls back to User ID.
    EXPECT_EQ(CString("sa"), CStoreConnectItems::Parse("UserId=UserId;User ID=sa").user);
}

TEST(SqlStore, Catalogues)
{
    DbSqlSvr s(nullptr);
    // The catalogues are filled by StartSQLServer; before that every lookup of a table finds
    // nothing.
    EXPECT_EQ(nullptr, s.FindRowKeyDescriptor("PrStream"));
    s.StartSQLServer("/tmp", "Initial Catalog=Results");
    // The second start must not add the entries again, which the exact counts below would show.
    s.StartSQLServer("/tmp", "Initial Catalog=Results");
    EXPECT_EQ(150u, s.m_scopeKeyCatalogue.size());
    EXPECT_EQ(152u, s.m_rowKeyCatalogue.size());
    // Lookup ignores case but needs the whole name, so a longer name that merely begins with a
    // known one is not found.
    ASSERT_NE(nullptr, s.FindRowKeyDescriptor("prstream"));
    EXPECT_EQ(nullptr, s.FindRowKeyDescriptor("PrStreamX"));
    // The two catalogues differ: this table has a row key but no scope key, so callers have to
    // expect null from either lookup.
    EXPECT_EQ(nullptr, s.FindScopeKeyDescriptor("PrSettingType"));
    ASSERT_NE(nullptr, s.FindRowKeyDescriptor("PrSettingType"));
    const SqlTableDescriptor* bq = s.FindScopeKeyDescriptor("PrBlenderBlendQuantity");
    ASSERT_NE(nullptr, bq);
    ASSERT_EQ(3u, bq->keyColumns.size());
    EXPECT_EQ(CString("BlenderCapacityID"), bq->keyColumns[2].columnName);
    EXPECT_EQ(CString("StreamID"), s.FindRowKeyDescriptor("PrSale")->idColumn);
    EXPECT_EQ(CString("Text"), s.FindRowKeyDescriptor("PrPenalty")->keyColumns[5].typeName);

    // A PrAlternateStream record without NodeID: terms for the keys it holds.
    SqlRecord r;
    // The fields go in as StreamID, CaseID, SolutionID, yet the clause comes out as SolutionID,
    // CaseID, StreamID: the catalogue's key order decides, not the record's.
    r.m_strTableName = "PrAlternateStream";
    r.AddField("StreamID", SqlValueType::LongInteger, "7", SqlRecord::RawOf(7));
    r.AddField("CaseID", SqlValueType::LongInteger, "2", SqlRecord::RawOf(2));
    r.AddField("SolutionID", SqlValueType::LongInteger, "1", SqlRecord::RawOf(1));
    EXPECT_EQ(CString("\"SolutionID\"=1 AND \"CaseID\"=2 AND \"StreamID\"=7"), s.BuildRecordWhereClause(r));
    // The record still holds its fields, but for this table name no key clause is built and the
    // text is empty.
    r.m_strTableName = "PrMSSolutions";
    EXPECT_EQ(CString(), s.BuildKeyWhereClause(r));
}

TEST(SqlStore, BufferedValueTexts)
{
    BufferedStore b;
    DbSqlSvr& s = b.store;
    // BulkWrite names the table and has to come before the setters that fill its record.
    s.BulkWrite("PrCase", 1);
    // Date-times are stored as days from 1900-01-01, two days after the OLE day zero of
    // 1899-12-30, so 45292.75 becomes 45290.75. For 1.5 the shift would give -0.5, and the text is
    // held at zero.
    ASSERT_TRUE(s.SetDateTimeValue("", 1, "A", 1, 45292.75));
    ASSERT_TRUE(s.SetDateTimeValue("", 1, "B", 1, 1.5));
    // A plain date before the range also gets the text 0, but its raw value keeps the -1.0 that
    // was passed.
    ASSERT_TRUE(s.SetDateValue("", 1, "C", 1, -1.0));
    ASSERT_TRUE(s.SetDoubleValue("", 1, "D", 1, 1e30));
    ASSERT_TRUE(s.SetDoubleValue("", 1, "E", 1, 1.5));
    ASSERT_TRUE(s.SetShortIntegerValue("", 1, "F", 1, -1));
    ASSERT_TRUE(s.SetDoubleValue("", 1, "G", 1, -1e300));
    EXPECT_FALSE(s.SetLongIntegerValue("", 0, "H", 1, 5)); // write flag 0: nothing
    const SqlRecord& r = s.m_currentRecord;
    // Seven setters wrote; the refused H left no field behind, so the indexes below follow the
    // letters A to G.
    ASSERT_EQ(7, r.m_nCount);
    EXPECT_EQ(CString("45290.750000000000"), r.m_valueTexts[0]);
    EXPECT_DOUBLE_EQ(45290.75, r.RawDouble(0));
    EXPECT_EQ(CString("0.000000000000"), r.m_valueTexts[1]);
    EXPECT_EQ(CString("0"), r.m_valueTexts[2]);
    EXPECT_DOUBLE_EQ(-1.0, r.RawDouble(2));
    // 1e30 just fits: 31 digits, the point and six decimals make 38 characters.
    EXPECT_EQ(38, r.m_valueTexts[3].GetLength());
    EXPECT_EQ(CString("1.500000"), r.m_valueTexts[4]);
    // The raw value holds the 16 bits of -1 without spreading the sign over the wider type.
    EXPECT_EQ(0xFFFFu, r.m_rawValues[5]);
    // Too wide for 38 characters: the digits kept in exponent form.
    EXPECT_DOUBLE_EQ(-1e300, atof(r.m_valueTexts[6]));
}

TEST(SqlStore, StatementsFromTheRecord)
{
    BufferedStore b;
    DbSqlSvr& s = b.store;
    // Without any field there is nothing to insert or update. The two builders say so differently:
    // an empty text here, NO_OPS for the update.
    EXPECT_EQ(CString(), s.BuildInsertStatement("PrVWBasis"));
    EXPECT_EQ(CString("NO_OPS"), s.BuildUpdateStatement(nullptr, "PrVWBasis"));
    s.BulkWrite("PrVWBasis", 1);
    s.SetShortIntegerValue("", 1, "VWBasisID", 9, 0);
    // The length 8 counts the characters of O'Weight as passed; the quote is doubled only when the
    // statement is built.
    s.SetTextValue("", 1, "Description", 11, "O'Weight", 8);
    EXPECT_EQ(CString("INSERT INTO \"PrVWBasis\"(\"VWBasisID\",\"Description\") VALUES(0,'O''Weight')"),
              s.BuildInsertStatement("PrVWBasis"));
    // Key columns go to the WHERE part and the remaining fields to SET. The list "all" names both
    // fields, which leaves nothing to set and so gives NO_OPS.
    const std::vector<CString> key = {"VWBasisID"}, other = {"Nothing"}, all = {"VWBasisID", "Description"};
    EXPECT_EQ(CString("UPDATE \"PrVWBasis\" SET \"Description\"='O''Weight' WHERE \"VWBasisID\"=0"),
              s.BuildUpdateStatement(&key, "PrVWBasis"));
    EXPECT_EQ(CString("NO_OPS"), s.BuildUpdateStatement(&all, "PrVWBasis"));
    // No key column in the record: no statement, never one that changes every row.
    EXPECT_EQ(CString("NO_OPS"), s.BuildUpdateStatement(&other, "PrVWBasis"));

    // The type name is compared with its case: "Text" gets quotes and doubled apostrophes, "text"
    // returns the value unchanged.
    EXPECT_EQ(CString("'O''Brien'"), DbSqlSvr::FormatSqlValue("O'Brien", "Text"));
    EXPECT_EQ(CString("O'Brien"), DbSqlSvr::FormatSqlValue("O'Brien", "text"));

    // Fixed tables and PrSolutionID are never queued; other records are,
    // under the current table.
    EXPECT_FALSE(s.QueueRecord("", 1));
    // Written in capitals to show that the exclusion does not depend on the case of the name.
    s.BulkWrite("PRSOLUTIONID", 1);
    s.SetLongIntegerValue("", 1, "SolutionID", 10, 1);
    EXPECT_FALSE(s.QueueRecord("", 1));
    s.BulkWrite("PrCase", 1);
    EXPECT_TRUE(s.QueueRecord("", 1)); // no field: nothing queued
    s.SetLongIntegerValue("", 1, "CaseID", 6, 1);
    // With its own table name emptied, the record must take PrCase from the last BulkWrite.
    s.m_currentRecord.m_strTableName.Empty();
    EXPECT_TRUE(s.QueueRecord("", 1));
    s.BulkWrite("PrCase", 1);
    s.SetLongIntegerValue("", 1, "CaseID", 6, 2);
    EXPECT_TRUE(s.QueueRecord("", 1));
    // Three calls answered TRUE, but the one without a field added no record, so only CaseID 1 and
    // 2 are queued.
    ASSERT_EQ(2u, s.m_queuedRecords.size());
    EXPECT_EQ(CString("PrCase"), s.m_queuedRecords.front()->m_strTableName);
    // Building the script takes the records oldest first and empties the queue, so a second call
    // would not repeat them.
    EXPECT_EQ(CString("INSERT INTO \"PrCase\"(\"CaseID\") VALUES(1); INSERT INTO \"PrCase\"(\"CaseID\") VALUES(2); "),
              s.BuildInsertScript());
    EXPECT_TRUE(s.m_queuedRecords.empty());
}

TEST(SqlStore, CopyTextOfEachValue)
{
    std::string out;
    // Tab, newline, carriage return and backslash would be read as COPY syntax and are escaped.
    // Quotes have no meaning there and pass through, while the Windows-1252 bytes become UTF-8.
    CPgConnectWrapper::AppendCopyText(out, CString("a\tb\nc\r\\d \xE9\x80'\""));
    EXPECT_EQ("a\\tb\\nc\\r\\\\d " + Cp1252ToUtf8("\xE9\x80") + "'\"", out);

    struct DateCase
    {
        double ole;
        const char* text;
    } dates[] = {{36526.5, "2000-01-01 12:00:00"},
                 {0.0, "1899-12-30 00:00:00"},
                 {2.0, "1900-01-01 00:00:00"},
                 {45292.75, "2024-01-01 18:00:00"},
                 {36526.0 + 1.5 / 86400.0, "2000-01-01 00:00:01.500"},
                 {36526.99999999999, "2000-01-02 00:00:00"}};
    // Milliseconds appear only when they are not zero. 36526.99999999999 lies less than a
    // microsecond before midnight, so rounding has to carry into the next day instead of giving a
    // 60th second.
    for (const DateCase& d : dates)
    {
        out.clear();
        CPgConnectWrapper::AppendCopyDate(out, d.ole);
        EXPECT_EQ(d.text, out) << d.ole;
    }
    // Doubles are written in their shortest form, -0.1 without trailing digits, and infinity as
    // the word PostgreSQL reads.
    const std::pair<double, const char*> doubles[] = {{1e30, "1e+30"}, {-0.1, "-0.1"}, {1.0 / 0.0, "Infinity"}};
    for (const auto& [v, text] : doubles)
    {
        out.clear();
        CPgConnectWrapper::AppendCopyDouble(out, v);
        EXPECT_EQ(text, out);
    }
    // Lost connections, serialization failures, deadlocks and server shutdowns may pass, so a
    // batch can be tried again.
    for (const char* s : {"08006", "08001", "40001", "40P01", "57P01", "57P03"})
        EXPECT_TRUE(CPgConnectWrapper::IsTransientState(s)) << s;
    // A duplicate key, a missing table, a wrong password or a cancelled query would fail again or
    // was meant to stop. The bare class "08" is no full state and does not match.
    for (const char* s : {"23505", "42P01", "28P01", "57014", "", "08"})
        EXPECT_FALSE(CPgConnectWrapper::IsTransientState(s)) << s;
}

TEST(SqlStore, CreationScripts)
{
    // A GO counts only when it stands alone on its line, blanks allowed, so 'GOAL' stays whole.
    // Empty batches are dropped, and TAIL is not returned because no GO follows it.
    const std::vector<CString> batches =
        DbSqlSvr::SplitScriptBatches("CREATE A\nGO\n\nGO\nSELECT 'GOAL'\r\n  GO  \ngo\nTAIL");
    ASSERT_EQ(2u, batches.size());
    EXPECT_EQ(CString("CREATE A"), batches[0]);
    EXPECT_EQ(CString("SELECT 'GOAL'"), batches[1]);

    DbSqlSvr s(nullptr);
    // A quote inside the database name is doubled, so the name stays one quoted identifier.
    const CString db = s.LoadCreationScript(DbSqlSvr::DatabaseScript, "Re\"sults");
    EXPECT_GE(db.Find("CREATE DATABASE \"Re\"\"sults\""), 0);
    const CString tables = s.LoadCreationScript(DbSqlSvr::TableScript, "Results");
    for (const char* name : {"\"QuorSqlLog\"", "\"RN_Settings\"", "\"GetNextSolutionId\"", "\"PurgeExisting\"",
                             "\"KeepOnlyUniqueCases\"", "\"PrSettingType\""})
        EXPECT_GE(tables.Find(name), 0) << name;
    // One CREATE TABLE per results table of the schema, in its order.
    std::vector<CString> created;
    // The script also may hold other batches; the 13 characters compared include the blank after
    // TABLE.
    for (const CString& b : DbSqlSvr::BuildResultTablesScript())
        if (b.Left(13) == "CREATE TABLE ")
            created.push_back(b);
    ASSERT_EQ(GetResultsSchema().size(), created.size());
    EXPECT_GE(created[0].Find(CString("\"") + GetResultsSchema()[0].name + "\""), 0);
}

TEST(SqlStore, SelectStatements)
{
    const CResultsTableDef* pc = FindResultsTable("PrCase");
    ASSERT_NE(nullptr, pc);
    CString list;
    // The expected list is built from the schema itself, so adding a column there does not break
    // this test as long as the order is kept.
    for (const CResultsColumnDef& c : pc->columns)
        list += (list.IsEmpty() ? "" : ", ") + CString(c.name);
    // The schema is searched without regard to case, but the table name is written back as the
    // caller spelled it.
    EXPECT_EQ("select " + list + " from prcase", DbSqlSvr::GetSelectStatement("prcase"));
    EXPECT_EQ("select " + list + " from PRCASE", DbSqlSvr::GetSelectStatement("PRCASE"));
    EXPECT_EQ(CString("select * from PrUpdatedPGuess"), DbSqlSvr::GetSelectStatement("PrUpdatedPGuess"));
    // Null and empty names both give an empty statement, not a select without a table.
    EXPECT_EQ(CString(), DbSqlSvr::GetSelectStatement(nullptr));
    EXPECT_EQ(CString(), DbSqlSvr::GetSelectStatement(""));
}
