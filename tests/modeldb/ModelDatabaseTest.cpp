// The model database: tables delivered through the engine's table request
// from an SQLite model database equal the same tables from workbooks; every
// query runs on the empty schema; case records go to the current case; rows
// of another model are never read; the result codes of bad input; the
// load-time readers; settings and formulas read and saved.
#include "ModelDbFixture.h"

#include "appcore/RunLog.h"
#include "appcore/SplashBanner.h"
#include "cases/CaseDatabase.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "host/TableBufferFill.h"
#include "modeldb/GenericQueries.h"
#include "modeldb/ModelDbReceipts.h"
#include "modeldb/ModelDbSql.h"
#include "modeldb/ProductBanner.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "model/settings/SettingItem.h"
#include "tables/DatabaseSubmodel.h"

#include <gtest/gtest.h>

using modeldbtest::ExpectSameTable;
using modeldbtest::Snapshot;
using modeldbtest::Trim;
using tablefixture::Buffers;
using tablefixture::Sheet;

namespace
{

// Adds nothing to the base fixture; it gives the tests below their own suite name. The helpers
// they call unqualified, such as KeepModelIn, MakeDatabase, Sqlite, Db, Model and LogHas, are
// inherited. A test first writes a database file with MakeDatabase and then points the model at it
// and at a model id with KeepModelIn.
class ModelDatabaseTest : public modeldbtest::ModelDbFixture
{
};

// Every table the comparison reads: its sheet as a workbook model keeps it,
// holding the rows of MODELID 1 of tests/data/modeldb/model.sql.
struct WorkbookTable
{
    // The two names differ for one entry: the engine asks for BLNALL while the model keeps the
    // sheet BLNPROP. Snapshots are keyed by this name, files and sheets by the next one.
    const char* table;     // as the engine asks for it
    const char* sheetName; // the model file's table
    Sheet sheet;
};

// The expected content for the comparison test, which walks the list twice: once to write
// workbooks, once to read the database. A change to the rows of MODELID 1 in the SQL data has to
// be made here too. An empty string is a cell without a value, and a row may stop before its
// header does: BUY's ANS row ends at MAX, so VOL, GROUP and API have nothing there.
const std::vector<WorkbookTable>& WorkbookTables()
{
    // The order of the entries counts. ASSAYLIB stands before ASSAYS because reading ASSAYLIB from
    // the database fills the model's list of crude units, and an ASSAYS request with that list
    // empty is refused with TABLE_NOT_FOUND.
    static const std::vector<WorkbookTable> tables = {
        {"BUY",
         "BUY",
         {{"ROWNAMES", "TEXT", "COST", "MIN", "MAX", "VOL", "GROUP", "API"},
          {"ANS", "Alaska North Slope", "20", "0", "100"},
          {"NSF", "North Sea Forties", "22.5", "", "80", "1", "1", "38.2"}}},
        {"SELL",
         "SELL",
         {{"ROWNAMES", "TEXT", "PRICE", "MIN", "MAX", "VPRICE"},
          {"URG", "Unleaded regular", "45", "10", "50"},
          {"LPG", "Propane", "30", "", "", "2"}}},
        {"BLNMIX",
         "BLNMIX",
         {{"ROWNAMES", "TEXT", "URG"}, {"LSR", "Light naphtha", "0.4"}, {"REF", "Reformate", "0.6"}}},
        {"BLNALL",
         "BLNPROP",
         {{"ROWNAMES", "TEXT", "SPG", "RON"},
          {"LSR", "Light naphtha", "0.66", "70"},
          {"REF", "Reformate", "0.8", "98"}}},
        {"BLENDS",
         "BLENDS",
         {{"ROWNAMES", "TEXT", "FORM", "SPEC"}, {"URG", "Unleaded regular", "", "1"}, {"LPG", "Propane", "1", ""}}},
        {"BLNSPEC",
         "BLNSPEC",
         {{"ROWNAMES", "TEXT", "URG"},
          {"NRON", "Research octane", "87"},
          {"XSPG", "Specific gravity", "0.77"},
          {"PSPG", "Specific gravity", "1"},
          {"TYPE", "TYPE", "2"},
          {"AREA", "AREA", "1"},
          {"SEASON", "SEASON", "3"}}},
        {"GROUPS", "GROUPS", {{"ROWNAMES", "TEXT", "ANS", "NSF"}, {"GRP", "Crude group", "1", "1"}}},
        {"CAPS",
         "CAPS",
         {{"ROWNAMES", "TEXT", "MIN", "MAX", "PENALTY", "REPORT"},
          {"CCDU", "Crude unit", "10", "100"},
          {"CREFM", "Reformer", "", "30", "5", "1"}}},
        {"BOUNDS", "BOUNDS", {{"ROWNAMES", "MIN", "MAX", "FIX"}, {"PURCANS", "5", "90"}, {"SELLURG", "", "", "12"}}},
        {"UNITS", "UNITS", {{"ROWNAMES", "TEXT", "API"}, {"ANS", "BBL", "31.5"}}},
        {"PRNTABS", "PRNTABS", {{"ROWNAMES", "TEXT", "REPORT"}, {"BUY", "Purchases", "1"}}},
        {"WSPECS", "WSPECS", {{"ROWNAMES", "TEXT", "FACTOR"}, {"SUL", "Sulfur", "1"}}},
        {"MARKETS", "MARKETS", {{"ROWNAMES", "TEXT"}, {"EAST", "East market"}}},
        {"MODES", "MODES", {{"ROWNAMES", "TEXT"}, {"TRK", "Truck"}}},
        {"DISABLE", "DISABLE", {{"ROWNAMES", "TEXT", "DISABLE"}, {"LPG", "Propane", "1"}}},
        {"ROWS",
         "ROWS",
         {{"ROWNAMES", "USER", "MAX", "RHS", "PURCANS", "PURCNSF"}, {"UCRUDE", "1", "1", "150", "1", "1"}}},
        {"MIP", "MIP", {{"ROWNAMES", "TEXT", "BV", "ORDER"}, {"SREF", "SREF", "1", "2"}}},
        {"UTILBUY", "UTILBUY", {{"ROWNAMES", "TEXT", "COST", "MAX"}, {"KWH", "Electricity", "0.08", "5000"}}},
        {"NLPROP", "NLPROP", {{"ROWNAMES", "TEXT", "SPG"}, {"RON", "Research octane", "0.5"}}},
        {"SUBMODS",
         "SUBMODS",
         {{"ROWNAMES", "TEXT", "REPORT", "PI", "COMBINE", "RON"},
          {"SCDU", "Crude unit", "1"},
          {"SREF", "Reformer", "1", "1", "2", "95"},
          {"SFCC", "Cat cracker"}}},
        {"BLNCAP",
         "BLNCAP",
         {{"ROWNAMES", "TEXT", "MIN", "MAX", "COST", "URG"},
          {"BL1", "Gasoline blender", "10", "200", "1.5", "1"},
          {"REF", "Reformate", "", "60"}}},
        {"INTERACT", "INTERACT", {{"ROWNAMES", "TEXT", "REF"}, {"RONLSR", "Light naphtha", "0.7"}}},
        {"PBONUS", "PBONUS", {{"ROWNAMES", "TEXT", "RON"}, {"REFURG", "Reformate", "1.2"}}},
        {"RFG", "RFG", {{"ROWNAMES", "TEXT", "SCALE", "MULT", "INDEX"}, {"RVP", "SUL", "2", "1.1", "1"}}},
        {"PBLNMIX", "PBLNMIX", {{"ROWNAMES", "TEXT", "SPN"}, {"URG", "Unleaded regular", "1"}}},
        {"PBLNPER", "PBLNPER", {{"ROWNAMES", "TEXT", "P1"}, {"SPN", "Span blend", "1"}}},
        {"PBLNSPEC", "PBLNSPEC", {{"ROWNAMES", "TEXT", "SPN"}, {"NRON", "Research octane", "88"}}},
        {"CRDBLEND",
         "CRDBLEND",
         {{"ROWNAMES", "TEXT", "CMX"}, {"ANS", "Alaska North Slope", "0.5"}, {"NSF", "North Sea Forties", "0.5"}}},
        {"CRDCUTS",
         "CRDCUTS",
         {{"ROWNAMES", "TEXT", "TYPE", "CDU", "TYPECDU"},
          {"NSF", "North Sea Forties", "2", "37", "2"},
          {"ANS", "Alaska North Slope", "2", "3", "2"}}},
        {"CRDDISTL",
         "CRDDISTL",
         {{"ROWNAMES", "TEXT", "CDU"},
          {"ATMTWR", "ATM", "1"},
          {"ESTANS", "Alaska North Slope", "50"},
          {"ATMKWH", "Electricity", "0.3"},
          {"REPORT03", "TEXT", "1"},
          {"REPORT12", "TEXT", "2"}}},
        {"CRDPCALC", "CRDPCALC", {{"ROWNAMES", "TEXT", "SUL"}, {"LSRANS", "", "0.9"}}},
        {"CRDQUAL", "CRDQUAL", {{"ROWNAMES", "TEXT", "SUL"}, {"LSR", "Light naphtha", "0.01"}}},
        {"NEWCUT", "NEWCUT", {{"ROWNAMES", "TEXT", "CDU"}, {"LSRREF", "", "0.2"}}},
        {"SWING", "SWING", {{"ROWNAMES", "TEXT", "CDU"}, {"REFLSR", "", "0.1"}}},
        {"CRDALLOC", "CRDALLOC", {{"ROWNAMES", "TEXT", "CDU"}, {"ANS", "Alaska North Slope", "1"}}},
        {"CRDTANKS", "CRDTANKS", {{"ROWNAMES", "TEXT", "ANS", "NSF"}, {"TK1", "Crude tank", "70", "30"}}},
        {"CRDMIX", "CRDMIX", {{"ROWNAMES", "TEXT", "ANS", "NSF"}, {"CMX", "Crude mix", "60", "40"}}},
        {"UPOOL",
         "UPOOL",
         {{"ROWNAMES", "TEXT", "RP1"},
          {"LSR", "Light naphtha", "1"},
          {"REF", "Reformate", "1"},
          {"RSUL", "Sulfur", "0.02"}}},
        {"VPOOL",
         "VPOOL",
         {{"ROWNAMES", "TEXT", "VP1"},
          {"LSR", "Light naphtha", "0.5"},
          {"SELL", "", "0"},
          {"BURG", "Unleaded regular", "0"},
          {"SSREF", "Reformer", "0"}}},
        {"PGUESS",
         "PGUESS",
         {{"ROWNAMES", "TEXT", "SUL"}, {"RP1", "Recursion pool", "0.015"}, {"RP1P1", "Recursion pool", "0.018"}}},
        {"PDIST", "PDIST", {{"ROWNAMES", "TEXT", "LSR", "REF"}, {"RP1", "Recursion pool", "0.6", "0.4"}}},
        {"PCALC",
         "PCALC",
         {{"ROWNAMES", "TEXT", "RON", "SUL"},
          {"REFLSR", "Reformate", "1.05"},
          {"URGREF", "Unleaded regular", "", "0.5"}}},
        {"PCALCB", "PCALCB", {{"ROWNAMES", "TEXT", "SUL"}, {"URGREF", "Unleaded regular", "0.001"}}},
        {"SCALE",
         "SCALE",
         {{"ROWNAMES", "TEXT", "SCALE", "ATOL", "MAX", "FORCEDUPD"}, {"SUL", "Sulfur", "100", "0.001", "5", "1"}}},
        {"PINV",
         "PINV",
         {{"ROWNAMES", "TEXT", "OPEN", "OCOST", "CPRICE", "RON", "PCOSTP1", "HCOSTP1", "MINP1", "MAXP1", "MIN"},
          {"REF", "Reformate", "100", "2", "3", "97", "5", "0.1", "20", "300", "10"}}},
        {"PSPAN", "PSPAN", {{"ROWNAMES", "TEXT", "P1"}, {"SPNSPN1", "", "1"}, {"URGURG", "", "1"}}},
        {"INDEX",
         "INDEX",
         {{"ROWNAMES", "TEXT", "1", "2", "10"},
          {"RVP", "RVP", "4", "6", "8"},
          {"RVI", "RVI", "5.1", "7.9", "11.2"},
          {"RON", "RON", "90"},
          {"ONI", "ONI", "1.5"}}},
        {"CURVE",
         "CURVE",
         {{"ROWNAMES", "TEXT", "1", "2", "3"},
          {"X007", "", "0.5"},
          {"Y007", "", "4"},
          {"X012", "", "1", "2", "3"},
          {"Y012", "", "10", "20", "30"}}},
        {"ADDITIVE",
         "ADDITIVE",
         {{"ROWNAMES", "TEXT", "KWH", "SUS", "RON", "SUL"},
          {"L1", "L1", "0.2", "1.5", "1"},
          {"L2", "L2", "", "0.7", "", "1"}}},
        {"RATIO", "RATIO", {{"ROWNAMES", "TEXT", "SREFN", "SREFNP1"}, {"RAT1", "", "0.25", "0.3"}}},
        {"GASPLANT", "GASPLANT", {{"ROWNAMES", "TEXT", "LPG", "LSR"}, {"GPSREF", "", "1", "1"}, {"GPSFCC", "", "1"}}},
        {"ASSAYLIB", "ASSAYLIB", {{"ROWNAMES", "TEXT", "CDU"}, {"ASSAYS", "Crude unit", "1"}}},
        // The first crude unit's assay table (ASSAYLIB, read before, lists it).
        {"ASSAYS",
         "ASSAYS",
         {{"ROWNAMES", "TEXT", "ANS", "NSF"},
          {"VBALLSR", "", "-0.3", "-0.25"},
          {"ISULLSR", "", "0.01"},
          {"ATMKWH", "", "2"},
          {"CCDUU", "", "1"}}},
        {"REPORT",
         "REPORT",
         {{"ROWNAMES", "TEXT", "SUP", "ERROR", "WARNING", "VAL"},
          {"RMASK001", "PUR*"},
          {"TCMASK1", "SEL*"},
          {"RMASK002", "CCAP*"},
          {"W501", "W501", "1"},
          {"E220", "E220", "", "", "1"},
          {"LABOR", "Labour", "", "", "", "1200"},
          {"RENT", "Rent"}}},
        {"PROCLIM",
         "PROCLIM",
         {{"ROWNAMES", "TEXT", "MIN", "MAX", "P", "MAXP1"},
          {"ZSEV", "Severity", "90", "100", "5", "98"},
          {"ZRONTMP", "Temperature", "50"}}},
        {"BLNTARG",
         "BLNTARG",
         {{"ROWNAMES", "TEXT", "URG", "UURG", "DURG"}, {"LSR", "", "0.4", "5", "7"}, {"REF", "", "0.6", "", "2"}}},
        {"PROPRNG",
         "PROPRNG",
         {{"ROWNAMES", "TEXT", "NRON", "XRON", "NSUL"},
          {"DEFAULT", "Every component", "60", "100"},
          {"LSR", "Light naphtha", "", "", "0"}}},
        // A submodel table: every kind of row of the submodel, and none of
        // another submodel or model.
        {"SREF",
         "SREF",
         {{"ROWNAMES", "TEXT", "LSR"},
          {"VBALREF", "Reformate balance", "0.85"},
          {"ELSRREF", "Compare"},
          {"RYLDSUMA2", "Yield report", "1"},
          {"RNOTEREM", "Remark"},
          {"RRONSUMB", "Octane report", "70"},
          {"MAXFEED", "Feed limit", "40"},
          {"UKWH", "Power", "12"},
          {"QRONREF", "Octane of reformate", "98"},
          {"CREFM", "Reformer capacity", "1"},
          {"LRONSEV", "Severity octane", "0.5"},
          {"LSEV", "Severity", "2"}}},
    };
    return tables;
}

} // namespace

TEST(ModelDbSql, FormsFollowTheDatabaseFamily)
{
    struct Case
    {
        CDbDialect::Kind kind;
        const char *cat, *alias, *substr, *number, *last;
        // Default for the dialects that have the standard CASE form. The Access entry alone gives
        // a seventh string, IIF, so a new dialect without CASE has to name its own form as well.
        const char* ifElse = "(CASE WHEN C THEN A ELSE B END)";
    };
    // The entries fall into two groups for joining and quoting: Access and SQL Server join with +
    // and quote an alias in brackets, the other three join with || and use double quotes. SQLite
    // and Oracle take the last character with a start of -1, the rest with RIGHT.
    const Case cases[] = {
        {CDbDialect::dialectSqlite, "(A || ':')", " AS \"TEXT\"", "SUBSTR(T, 2, 999)", "CAST(N AS TEXT)",
         "SUBSTR(T, -1)"},
        {CDbDialect::dialectPostgreSql, "(A || ':')", " AS \"TEXT\"", "SUBSTRING(T FROM 2 FOR 999)",
         "CAST(N AS VARCHAR(40))", "RIGHT(T, 1)"},
        {CDbDialect::dialectAccess, "(A + ':')", " AS [TEXT]", "MID(T, 2, 999)", "FORMAT(N)", "RIGHT(T, 1)",
         "IIF(C, A, B)"},
        {CDbDialect::dialectSqlServer, "(A + ':')", " AS [TEXT]", "SUBSTRING(T, 2, 999)", "CAST(N AS VARCHAR(40))",
         "RIGHT(T, 1)"},
        {CDbDialect::dialectOracle, "(A || ':')", " AS \"TEXT\"", "SUBSTR(T, 2, 999)", "TO_CHAR(N)", "SUBSTR(T, -1)"},
    };
    for (const Case& c : cases)
    {
        // The expectations below sit on the same lines for all dialects, so a failure message
        // needs the number of the dialect to tell them apart.
        SCOPED_TRACE(static_cast<int>(c.kind));
        const CModelDbSql s{CDbDialect(c.kind)};
        // Lit wraps the colon in single quotes while the plain A goes in as it is, which is how a
        // column name and a constant are told apart: A and ':' become (A || ':') or (A + ':').
        EXPECT_STREQ(s.Cat({"A", CModelDbSql::Lit(":")}), c.cat);
        EXPECT_STREQ(s.As("TEXT"), c.alias);
        EXPECT_STREQ(s.Substr("T", 2, 999), c.substr);
        EXPECT_STREQ(s.NumberAsText("N"), c.number);
        EXPECT_STREQ(s.LastChar("T"), c.last);
        EXPECT_STREQ(s.IfElse("C", "A", "B"), c.ifElse);
    }
    // A quote inside a literal is doubled, as SQL asks; left single it would end the literal after
    // the O.
    EXPECT_STREQ(CModelDbSql::Lit("O'Neil"), "'O''Neil'");
    // Placeholders are bound by position, so an id used twice needs two parameters. With model 7
    // and submodel 3, the text order {M}, {S}, {M} gives three question marks and the values 7, 3,
    // 7.
    const CModelDbQuery q = BindModelQuery("WHERE (A.MODELID={M}) AND (B.SUBMODELID={S}) AND (C.MODELID={M})", 7, 3);
    EXPECT_STREQ(q.sql, "WHERE (A.MODELID=?) AND (B.SUBMODELID=?) AND (C.MODELID=?)");
    // An ASSERT, since the lines after it index into the vector and must not run when it is
    // shorter.
    ASSERT_EQ(q.params.size(), 3u);
    EXPECT_EQ(q.params[0].AsInt(), 7);
    EXPECT_EQ(q.params[1].AsInt(), 3);
    EXPECT_EQ(q.params[2].AsInt(), 7);
}

// Runs in two passes over the same list. The first reads the tables from workbooks and keeps a
// snapshot of each, the second reads them from the database through the same kind of request and
// compares. Neither source is checked against literals here, so a fault shared by both ways would
// pass; the other tests compare with fixed values.
TEST_F(ModelDatabaseTest, TablesFromTheDatabaseEqualTheSameTablesFromWorkbooks)
{
    std::map<std::string, Snapshot> fromWorkbooks;
    for (const WorkbookTable& t : WorkbookTables())
    {
        // File and sheet take the model's name for the table, while the read further down asks by
        // the engine's name. For BLNALL that means BLNPROP.xlsx with the sheet BLNPROP.
        const CString file = CString(t.sheetName) + ".xlsx";
        AddTable(t.sheetName, {{file, t.sheetName}}, {{t.sheetName, t.sheet}});
        // Room for 20 rows, 16 columns and 320 values, which is 20 times 16. A table added to the
        // list that is larger than this fails with one of the capacity codes, not with a
        // difference in content.
        Buffers b(20, 16, 320);
        ASSERT_EQ(b.Read(t.table), TABLE_OK) << t.table;
        fromWorkbooks[t.table] = Snapshot::Of(b);
    }
    // Drops the cached workbooks and the model's table entries before the model moves to the
    // database. Without this step the second pass could be answered from what the first one left,
    // and the comparison would prove nothing.
    ReleaseWksFileCache(TRUE);
    Model().m_tables.DeleteAll();

    KeepModelIn(MakeDatabase("model.db"), 1);
    for (const WorkbookTable& t : WorkbookTables())
    {
        SCOPED_TRACE(t.table);
        // New buffers for each table, so that cells left from the table before cannot hide a value
        // that was not delivered.
        Buffers b(20, 16, 320);
        ASSERT_EQ(b.Read(t.table), TABLE_OK);
        // The guards show whether anything was written outside the caller's buffers, which a
        // comparison of the cells alone would not reveal.
        EXPECT_TRUE(b.GuardsIntact());
        ExpectSameTable(Snapshot::Of(b), fromWorkbooks[t.table]);
    }
    // NEVER is a text that rows of model 9 carry in the test data, for example in EE_SETTINGS.
    // Finding it in a log line would mean that a query had left out its condition on MODELID.
    for (const std::string& line : m_log)
        EXPECT_EQ(line.find("NEVER"), std::string::npos) << line;
    EXPECT_TRUE(LogHas("Database Table: TBLMODEL.BUY"));
    // The list is a side effect of the ASSAYLIB read in the loop above. It holds the submodel id
    // 1, which is what the ASSAYS request then resolved to.
    ASSERT_EQ(Model().m_crudeUnitSubmodelIds.GetSize(), 1) << "ASSAYLIB lists the crude units";
    EXPECT_EQ(Model().m_crudeUnitSubmodelIds[0], 1);
}

// GROUPS takes its members in their report order, not in the order they
// were stored: the order of the table's columns follows it.
TEST_F(ModelDatabaseTest, GroupMembersComeInTheirReportOrder)
{
    const std::filesystem::path db = MakeDatabase("model.db");
    // Subtracting from 3 turns the order round without a clash of meaning: 1 becomes 2 and 2
    // becomes 1. ANS came before NSF in the unchanged data, so a reader that went by storage order
    // would still deliver ANS first and fail below.
    Sqlite(db, "UPDATE EE_GROUPMEMBERS SET REPORTORDER = 3 - REPORTORDER WHERE MODELID = 1;");
    KeepModelIn(db, 1);
    Buffers b(20, 16, 320);
    ASSERT_EQ(b.Read("GROUPS"), TABLE_OK);
    ASSERT_EQ(b.rows, 1);
    ASSERT_EQ(b.columns, 2);
    // Keys come back from the buffers padded with blanks to eight characters, so the expected
    // texts carry the blanks too.
    EXPECT_EQ(b.RowKey(0), "GRP     ");
    EXPECT_EQ(b.ColumnKey(0), "NSF     ");
    EXPECT_EQ(b.ColumnKey(1), "ANS     ");
}

// An empty result is the point: SQLite resolves table and column names when it prepares a
// statement, so a query that names something the schema lacks fails even with no rows to read. The
// test therefore covers the wording of the SQL, and the tests on filled data cover its results.
TEST_F(ModelDatabaseTest, EveryQueryRunsOnTheEmptySchema)
{
    // The second argument leaves out the rows, so the file has the tables and nothing in them.
    KeepModelIn(MakeDatabase("empty.db", false), 1);
    // The generic tables are read under both model types, so that SQL that depends on the type is
    // run in both forms.
    for (int type : {MODELTYPE_STANDARD, MODELTYPE_GLOBAL_PERIODIC})
    {
        Model().m_settings.m_ModelType.SetValue(type);
        for (const CString& table : GenericTableNames())
        {
            SCOPED_TRACE(table.GetString());
            CResultsTable out;
            CString error;
            EXPECT_TRUE(Db().ReadTable("TBLMODEL", table, out, error)) << error.GetString();
            EXPECT_TRUE(out.m_rows.empty());
        }
    }
    Model().m_settings.m_ModelType.SetValue(MODELTYPE_STANDARD);
    // An assay table is refused while the model lists no crude unit, and the empty database cannot
    // supply one. Any id will do here, as the query is only expected to run and find nothing.
    Model().m_crudeUnitSubmodelIds.Add(1);
    for (const char* table :
         {"ASSAYS", "INDEX", "CURVE", "ADDITIVE", "RATIO", "GASPLANT", "ASSAYLIB", "BLNTARG", "PROPRNG", "PROCLIM"})
    {
        CResultsTable out;
        CString error;
        EXPECT_TRUE(Db().ReadTable("TBLMODEL", table, out, error)) << table << error.GetString();
        EXPECT_TRUE(out.m_rows.empty()) << table;
    }
    CResultsTable report;
    CString reportError;
    EXPECT_TRUE(Db().ReadTable("TBLMODEL", "REPORT", report, reportError)) << reportError.GetString();
    EXPECT_TRUE(report.m_rows.empty());
    // REPORT has these columns even when it has no rows, so an empty table still tells the caller
    // which columns it knows.
    EXPECT_EQ(report.m_columns.size(), 6u) << "ROWNAMES, TEXT, SUP, ERROR, WARNING and VAL";

    // A submodel table's rows and cells on the empty schema.
    auto* reformer = new CDatabaseSubmodel("2", "SREF", "Reformer");
    // The submodel is made by hand because the empty schema lists none. Its name SREF is what the
    // request below asks for, and the id, set separately from the constructor's arguments, ties it
    // to the submodel's records.
    reformer->m_nSubmodelId = 2;
    Model().m_databaseSubmodels.Add(reformer);
    // Both values of the extended tags setting are tried, since the wording of a submodel query
    // may differ between them. The setting goes back to 0 after the loop so that the readers
    // further down run with the ordinary one.
    for (int extended : {0, 1})
    {
        Model().m_settings.m_UseExtendedTagsOn.SetValue(extended);
        CResultsTable out;
        CString error;
        EXPECT_TRUE(Db().ReadTable("TBLMODEL", "SREF", out, error)) << error.GetString();
        EXPECT_TRUE(out.m_rows.empty());
    }
    Model().m_settings.m_UseExtendedTagsOn.SetValue(0);

    CString error, guid;
    std::vector<ModelDbLocalModel> models;
    std::vector<ModelDbPeriod> periods;
    std::vector<CString> tags;
    ModelDbCrudePools pools;
    // Opened here and left open for the load-time readers that follow. An ASSERT, because with no
    // connection their failures would say nothing about their SQL.
    ASSERT_TRUE(Db().OpenModelDatabase("TBLMODEL", error));
    EXPECT_TRUE(Db().ReadModelsList("TBLMODEL", 1, models, error)) << error.GetString();
    EXPECT_TRUE(Db().ReadModelGuid("TBLMODEL", 1, guid, error)) << error.GetString();
    EXPECT_TRUE(Db().ReadPeriods("TBLMODEL", 1, periods, error)) << error.GetString();
    EXPECT_TRUE(Db().ReadCrudeUnitTags("TBLMODEL", 1, tags, error)) << error.GetString();
    EXPECT_TRUE(Db().ReadCrudePools("TBLMODEL", 1, FALSE, pools, error)) << error.GetString();
    EXPECT_TRUE(Db().ReadSettingsFromModelDatabase("TBLMODEL", 1, error)) << error.GetString();
    // Saving is tried with no settings rows present, so it must succeed without finding anything
    // to update.
    EXPECT_TRUE(Db().SaveSettingsToModelDatabase("TBLMODEL"));
    EXPECT_TRUE(Db().ReadSubmods(Model(), error)) << error.GetString();
    CModelDbReceiptsAndShipments readers;
    std::vector<RawReceipt> receipts;
    std::vector<RawShipment> shipments;
    EXPECT_TRUE(readers.ReadReceipts("TBLMODEL", receipts, error)) << error.GetString();
    EXPECT_TRUE(readers.ReadShipments("TBLMODEL", shipments, error)) << error.GetString();
    CResultsTable cases;
    // The case tables are asked for under their database names, through the same ReadTable as the
    // model tables.
    EXPECT_TRUE(Db().ReadTable("TBLMODEL", "EE_CASES", cases, error)) << error.GetString();
    EXPECT_TRUE(Db().ReadTable("TBLMODEL", "EE_CASEMODIFIES", cases, error)) << error.GetString();
}

// Follows one case from the list of cases to the engine's buffers. The list gives case 3 and its
// link to case 2; making case 3 current lets later table requests lay the records of both over the
// base cells and file them in the current case's tables.
TEST_F(ModelDatabaseTest, CasesAndTheirRecordsGoToTheCurrentCaseOnce)
{
    KeepModelIn(MakeDatabase("model.db"), 1);
    CCaseState& state = GetCaseState(theApp);
    ASSERT_TRUE(ReadCasesFromModelDatabase(state, Model(), state.m_arrRawCases));
    ASSERT_EQ(state.m_arrRawCases.GetSize(), 3) << "the cases of model 9 are never read";
    // Looked up by case number together with the name of the connection it came from.
    const CRawCase* dear = FindRawCase(state.m_arrRawCases, 3, "TBLMODEL");
    ASSERT_NE(dear, nullptr);
    EXPECT_STREQ(dear->m_strName, "Dear Forties");
    EXPECT_EQ(dear->m_nModifies, 2);
    EXPECT_TRUE(dear->m_bFbr);
    // A value of -1 says that the case modifies no other, which ends the chain 3, 2.
    EXPECT_EQ(FindRawCase(state.m_arrRawCases, 2, "TBLMODEL")->m_nModifies, -1);
    // Reading the cases opens the database for itself and leaves it closed.
    EXPECT_FALSE(Db().IsModelDatabaseOpen("TBLMODEL"));

    // Case 3 modifies case 2: the records of both are filed under case 3.
    state.m_arrSelectedCases.Add(3);
    // From here a table request delivers base cells with the case records over them. For BUY the
    // base has ANS MAX 100 and NSF COST 22.5; case 2 turns the first into 120 and case 3 the
    // second into 25.
    CAssembledCase& current = SetCurrentCase(3);
    Buffers b(20, 16, 320);
    ASSERT_EQ(b.Read("BUY"), TABLE_OK);
    const Snapshot s = Snapshot::Of(b);
    EXPECT_EQ(s.Cell("ANS", "MAX"), 120.0f) << "case 2's value, laid over the base table";
    EXPECT_EQ(s.Cell("NSF", "COST"), 25.0f) << "case 3's own value";
    CCaseTable* buy = FindCaseTable(current.m_arrTables, "BUY");
    ASSERT_NE(buy, nullptr);
    // One value from each of the two cases. Both lie in the one table of case 3, so what case 2
    // contributes is not kept apart.
    ASSERT_EQ(buy->m_arrValues.GetSize(), 2);

    // Reads the table again while its case table already exists. Filing must notice this,
    // otherwise the two values would become four.
    ASSERT_EQ(b.Read("BUY"), TABLE_OK);
    EXPECT_EQ(buy->m_arrValues.GetSize(), 2) << "a second read adds nothing to the loaded case table";

    ASSERT_EQ(b.Read("BLNALL"), TABLE_OK);
    EXPECT_NE(FindCaseTable(current.m_arrTables, "BLNPROP"), nullptr) << "BLNALL's case cells go to BLNPROP";
    // The base value is 98, so 99 shows that the record filed under BLNPROP also reached the table
    // delivered as BLNALL.
    EXPECT_EQ(Snapshot::Of(b).Cell("REF", "RON"), 99.0f);

    // A submodel table's case cells go to the case table of its name.
    ASSERT_EQ(b.Read("SREF"), TABLE_OK);
    EXPECT_EQ(Snapshot::Of(b).Cell("VBALREF", "LSR"), 0.8f);
    CCaseTable* reformer = FindCaseTable(current.m_arrTables, "SREF");
    ASSERT_NE(reformer, nullptr);
    EXPECT_EQ(reformer->m_arrValues.GetSize(), 1);

    // The case records of the tables of their own shape.
    ASSERT_EQ(b.Read("ADDITIVE"), TABLE_OK);
    const Snapshot additive = Snapshot::Of(b);
    // The base cells were 0.2 and 1.5. Exact comparison works because the buffers hold single
    // precision and the expected numbers are written with the f suffix; 0.3 as a double would not
    // be equal.
    EXPECT_EQ(additive.Cell("L1", "KWH"), 0.3f);
    EXPECT_EQ(additive.Cell("L1", "SUS"), 1.6f);
    ASSERT_EQ(b.Read("RATIO"), TABLE_OK);
    EXPECT_EQ(Snapshot::Of(b).Cell("RAT1", "SREFN"), 0.35f);
    ASSERT_EQ(b.Read("BLNTARG"), TABLE_OK);
    EXPECT_EQ(Snapshot::Of(b).Cell("REF", "URG"), 0.65f);
    // Done before the database is damaged below, so that no case is in hand any more when the
    // failing read runs.
    ClearCurrentCase();

    // A failed read answers FALSE.
    Sqlite(m_dir / "model.db", "DROP TABLE EE_CASEMODIFIES;");
    // A separate array, so that the failing read does not touch the cases held by the state.
    // EE_CASES is still there; losing the links alone is enough to make the answer FALSE.
    CRawCaseArray again;
    EXPECT_FALSE(ReadCasesFromModelDatabase(state, Model(), again));
}

// While a run keeps its reads, each table is read from the database once,
// as it stood when the run first asked: a later request walks those rows
// (filing the records of the case in hand) and is not announced again. The
// next run reads the database afresh.
TEST_F(ModelDatabaseTest, ARunReadsEachTableOnceAsItStoodWhenFirstAsked)
{
    const std::filesystem::path db = MakeDatabase("model.db");
    KeepModelIn(db, 1);
    // From this call until the one with FALSE, rows once read are kept. The first request for BUY
    // therefore decides what the later ones see.
    Db().KeepTableReadsForRun(TRUE);
    Buffers base(20, 16, 320);
    ASSERT_EQ(base.Read("BUY"), TABLE_OK);
    EXPECT_EQ(Snapshot::Of(base).Cell("ANS", "COST"), 20.0f);
    // Changes the price behind the reader's back. Within the run BUY must go on giving 20, and 99
    // must appear once the run is over.
    Sqlite(db, "UPDATE EE_PURCHASES SET COSTVALUE = 99 WHERE MODELID = 1;");

    CCaseState& state = GetCaseState(theApp);
    ASSERT_TRUE(ReadCasesFromModelDatabase(state, Model(), state.m_arrRawCases));
    state.m_arrSelectedCases.Add(3);
    SetCurrentCase(3);
    Buffers inCase(20, 16, 320);
    // The first request was made with no case in hand, this one under case 3. The case values
    // still arrive, so the kept rows must include the case records and be filed anew for the case
    // that is current, not just repeat the cells delivered before.
    ASSERT_EQ(inCase.Read("BUY"), TABLE_OK);
    const Snapshot s = Snapshot::Of(inCase);
    EXPECT_EQ(s.Cell("ANS", "COST"), 20.0f) << "as the run first read it";
    EXPECT_EQ(s.Cell("ANS", "MAX"), 120.0f) << "case 2's record, filed under case 3";
    EXPECT_EQ(s.Cell("NSF", "COST"), 25.0f) << "case 3's own record";
    // Two requests but one announcement, which shows that the second was answered from the kept
    // rows.
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "Database Table: TBLMODEL.BUY"), 1);
    ClearCurrentCase();

    // Ends the keeping of rows, so the next request goes to the database and sees the changed
    // price.
    Db().KeepTableReadsForRun(FALSE);
    Buffers next(20, 16, 320);
    ASSERT_EQ(next.Read("BUY"), TABLE_OK);
    EXPECT_EQ(Snapshot::Of(next).Cell("ANS", "COST"), 99.0f);
}

// Cases are taken as stored: a repeated CASEID gives two cases, a case
// without CASEID none, a NULL name an empty one; MODIFIES is neither bounded
// nor ordered, the later of two links wins and a NULL link changes nothing.
TEST_F(ModelDatabaseTest, CasesAreTakenAsStored)
{
    const std::filesystem::path db = MakeDatabase("model.db");
    KeepModelIn(db, 1);
    // After MODELID, CASEID and the name come the generate, expert and fbr flags. The first 1200
    // has 0, NULL, 7 and so reads as off, off, on; the twin has NULL, 1, NULL and reads as off,
    // on, off. A NULL flag counts as off and any number other than zero as on.
    Sqlite(db, "INSERT INTO EE_CASES VALUES (1, 1200, NULL, 0, NULL, 7), (1, 1200, 'Twin', NULL, 1, NULL),"
               " (1, NULL, 'No id', 1, 1, 1), (1, 1500, 'Big', 2, 0, 0);"
               " INSERT INTO EE_CASEMODIFIES VALUES (1, 1500, 5), (1, 1500, 1200), (1, 1500, NULL), (1, 777, 2),"
               " (1, NULL, 2);");
    CCaseState& state = GetCaseState(theApp);
    CRawCaseArray cases;
    ASSERT_TRUE(ReadCasesFromModelDatabase(state, Model(), cases));
    // Three cases from the test data, the two numbered 1200 and Big make six. The row without a
    // CASEID adds none, and neither do the links for case 777 or for a NULL case.
    ASSERT_EQ(cases.GetSize(), 6);
    int twins = 0;
    // Walks the whole array because both twins have the same number and a lookup by number returns
    // a single case. The order of insertion tells which twin is which.
    for (int i = 0; i < cases.GetSize(); ++i)
        if (cases[i]->m_nCase == 1200)
        {
            ++twins;
            const bool first = twins == 1;
            EXPECT_STREQ(cases[i]->m_strName, first ? "" : "Twin");
            EXPECT_EQ(cases[i]->m_bGenerate, 0);
            EXPECT_EQ(cases[i]->m_bExpert != 0, !first);
            EXPECT_EQ(cases[i]->m_bFbr != 0, first);
            EXPECT_EQ(cases[i]->m_nModifies, -1);
        }
    EXPECT_EQ(twins, 2);
    const CRawCase* big = FindRawCase(cases, 1500, "TBLMODEL");
    ASSERT_NE(big, nullptr);
    EXPECT_NE(big->m_bGenerate, 0);
    // The links are taken in turn: 5 first, then 1200 replaces it, then NULL leaves it alone. Case
    // 5 does not exist, and 1200 is greater than neither limit nor neighbour matters, since the
    // number is stored without a check.
    EXPECT_EQ(big->m_nModifies, 1200);
    // Emptied first, so that a size of 0 after the next read shows that nothing was added.
    cases.DeleteAll();

    // A model not kept in the database adds nothing.
    Model().m_dbConnection.SetDbSourceKind(DBSOURCE_NOT);
    // Having no database is not a failure: the answer is TRUE and the array stays empty, unlike
    // the FALSE for a query that breaks.
    EXPECT_TRUE(ReadCasesFromModelDatabase(state, Model(), cases));
    EXPECT_EQ(cases.GetSize(), 0);
}

// Reads model 2 of the same file as a global periodic model. Its records carry periods and several
// ids per row, so the test is about how names are built: a period's cell goes to the column name
// followed by the period tag (MIN and P1 give MINP1), and a row key joins its tags without the
// colon.
TEST_F(ModelDatabaseTest, AGlobalModelsPeriodicCellsAndComposedKeys)
{
    KeepModelIn(MakeDatabase("model.db"), 2, MODELTYPE_GLOBAL_PERIODIC);
    Buffers demand(20, 16, 320);
    ASSERT_EQ(demand.Read("DEMAND"), TABLE_OK);
    const Snapshot d = Snapshot::Of(demand);
    EXPECT_EQ(d.Cell("URG", "MINP1"), 5.0f);
    EXPECT_EQ(d.Cell("URG", "MAXP1"), 10.0f);
    // The column must be missing altogether, not merely empty, so the set of columns is asked.
    EXPECT_EQ(d.columns.count("VOLP1"), 0u) << "VOL takes no per-period cell";
    EXPECT_EQ(d.Cell("URGWEST", "PRICE"), 40.0f) << "material and market, colon removed";

    // Demand allocation: the node of a local model or of a depot.
    Buffers allocation(20, 16, 320, 12);
    // Row keys here join material, market and node. URGWESTN1 has nine characters, more than the
    // eight of the keys compared elsewhere, which is why these buffers are made with a further
    // argument of 12.
    ASSERT_EQ(allocation.Read("DEMALLOC"), TABLE_OK);
    const Snapshot a = Snapshot::Of(allocation);
    EXPECT_EQ(a.Cell("URGWESTN1", "MINP1"), 1.0f);
    EXPECT_EQ(a.Cell("URGWESTN1", "COSTP1"), 2.5f);
    EXPECT_EQ(a.Cell("URGWESTD1", "MAX"), 8.0f);
    // Exactly two rows, one for node N1 of a local model and one for depot D1, so no row is
    // delivered twice for its several cells.
    EXPECT_EQ(a.texts.size(), 2u);

    Buffers supply(20, 16, 320);
    ASSERT_EQ(supply.Read("SUPPLY"), TABLE_OK);
    EXPECT_EQ(Snapshot::Of(supply).Cell("ANSN1", "COSTP1"), 21.0f);
    Buffers caps(20, 16, 320);
    ASSERT_EQ(caps.Read("CAPS"), TABLE_OK);
    // The capacity's letter C, the tag CDU and the node N1 together make the key CCDUN1.
    EXPECT_EQ(Snapshot::Of(caps).Cell("CCDUN1", "MAX"), 90.0f);
    Buffers depots(20, 16, 320);
    ASSERT_EQ(depots.Read("DEPOTS"), TABLE_OK);
    EXPECT_EQ(Snapshot::Of(depots).texts, (std::map<std::string, std::string>{{"D1", "Depot one"}}));
    Buffers models(20, 16, 320);
    ASSERT_EQ(models.Read("MODELS"), TABLE_OK);
    const Snapshot m = Snapshot::Of(models);
    EXPECT_EQ(m.texts, (std::map<std::string, std::string>{{"N1", "LOCAL1"}, {"N2", "LOCAL2"}}));
    EXPECT_EQ(m.Cell("N1", "REPORT"), 1.0f);
    Buffers periods(20, 16, 320);
    ASSERT_EQ(periods.Read("PERIODS"), TABLE_OK);
    // Taken from the buffers by position, since the map inside a Snapshot sorts its rows and would
    // lose the order that is tested here.
    EXPECT_EQ(Trim(periods.RowKey(0)), "P1") << "in PERIODORDER, without *";
    EXPECT_EQ(Trim(periods.RowKey(1)), "P2");
    EXPECT_EQ(periods.rows, 2);
}

// One database is damaged step by step and the steps build on each other. Damage that would
// disturb a later step is taken back, such as the stray period; the rest stays, so a new step has
// to be placed with regard to what has been dropped or added before it.
TEST_F(ModelDatabaseTest, BadInputGivesTheCodeAndNamesModelTableAndSql)
{
    const std::filesystem::path db = MakeDatabase("model.db");
    KeepModelIn(db, 1);
    struct Case
    {
        const char* table;
        int maxRows, maxColumns, valueCapacity;
        int result;
    };
    // BUY has two rows and six value columns, which makes 12 places. Each entry narrows one limit
    // below that, 1 row, 3 columns or 10 values, and leaves the other two wide, so that the code
    // can come from that limit alone.
    const Case cases[] = {
        {"BUY", 1, 16, 320, TABLE_TOO_MANY_ROWS},
        {"BUY", 20, 3, 320, TABLE_TOO_MANY_COLUMNS},
        {"BUY", 20, 16, 10, TABLE_VALUES_FULL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.result);
        Buffers b(c.maxRows, c.maxColumns, c.valueCapacity);
        EXPECT_EQ(b.Read(c.table), c.result);
        // A refused table must not have run over the end of the buffer that was too small for it.
        EXPECT_TRUE(b.GuardsIntact());
    }

    // A purchase of a material without a tag: the record is skipped and
    // named, as a worksheet's row without a row name is.
    Sqlite(db, "INSERT INTO EE_MATERIALS VALUES (1, 50, NULL, 'No tag', 99);"
               " INSERT INTO EE_PURCHASES (MODELID, CASEID, MATERIALID, PERIODID, COSTVALUE) VALUES (1, 0, 50, 0, 9);");
    ClearLog();
    Buffers nullKey(20, 16, 320);
    EXPECT_EQ(nullKey.Read("BUY"), TABLE_OK);
    // The two ordinary purchases still arrive, so one record without a key does not cost the rest
    // of the table.
    EXPECT_EQ(nullKey.rows, 2);
    EXPECT_TRUE(LogHas("Table BUY of model TBLMODEL: 1 record with an empty tag for its row (its material, quality "
                       "or other id has no tag) is not read."));

    // A field holding an infinity (or a number beyond single precision) is
    // refused with its row and column, as a worksheet cell is.
    for (const char* value : {"9e999", "-1e300"})
    {
        SCOPED_TRACE(value);
        Sqlite(db, std::string("INSERT INTO EE_CAPACITIES VALUES (1, 4, 'BAD', 'Bad'); "
                               "INSERT INTO EE_CAPACITYLIMITS VALUES (1, 0, 4, 0, 1, ") +
                       value + ", NULL, NULL, NULL);");
        Buffers infinite(20, 16, 320);
        EXPECT_EQ(infinite.Read("CAPS"), TABLE_VALUE_NOT_A_NUMBER);
        // The key is the letter C followed by the new capacity's tag BAD, padded to eight
        // characters.
        EXPECT_EQ(infinite.ErrorKey(), "CBAD    ");
        EXPECT_EQ(infinite.ErrorColumn(), "MAX     ");
        EXPECT_TRUE(infinite.GuardsIntact());
        // Removes the bad capacity so that the next value can be inserted under the same id and
        // the duplicate key test below meets its own error and not this one.
        Sqlite(db,
               "DELETE FROM EE_CAPACITYLIMITS WHERE CAPACITYID = 4; DELETE FROM EE_CAPACITIES WHERE CAPACITYID = 4;");
    }

    // A key met twice after the colons go (C:CDU and CC:DU).
    Sqlite(db, "INSERT INTO EE_CAPACITIES VALUES (1, 3, 'C:DU', 'Twin'); "
               "INSERT INTO EE_CAPACITYLIMITS VALUES (1, 0, 3, 0, 1, 2, NULL, NULL, NULL);");
    // The two tags are CDU and C:DU. With the row's prefix they read C:CDU and CC:DU, which
    // differ, and both become CCDU once the colons are gone. The check for duplicates must
    // therefore work on the finished key.
    Buffers twin(20, 16, 320);
    EXPECT_EQ(twin.Read("CAPS"), TABLE_DUPLICATE_ROW);
    EXPECT_EQ(twin.ErrorKey(), "CCDU    ");

    // An assay table needs the crude units of ASSAYLIB, and one of them.
    ClearLog();
    // No ASSAYLIB read has come before in this test, so the list of crude units is empty and the
    // table cannot be tied to any of them.
    Buffers assay(20, 16, 320);
    EXPECT_EQ(assay.Read("ASSAYS"), TABLE_NOT_FOUND);
    EXPECT_TRUE(LogHas("Table ASSAYS of model TBLMODEL names no crude unit of the model (it has 0)."));
    // The same reason for a caller of the whole table.
    CResultsTable whole;
    // ReadTable has no result code; it answers FALSE and hands the reason back as text, with the
    // same wording the request writes to the log.
    CString why;
    EXPECT_FALSE(Db().ReadTable("TBLMODEL", "ASSAYS", whole, why));
    EXPECT_STREQ(why, "Table ASSAYS of model TBLMODEL names no crude unit of the model (it has 0).");
    Model().m_crudeUnitSubmodelIds.Add(1);
    // The number after ASSAY counts crude units from 1. With one unit in the list, 2 is past the
    // end and 0 lies before the start.
    EXPECT_EQ(assay.Read("ASSAY2"), TABLE_NOT_FOUND);
    EXPECT_EQ(assay.Read("ASSAY0"), TABLE_NOT_FOUND);
    EXPECT_EQ(assay.Read("ASSAY1"), TABLE_OK) << "ASSAY1 is the first like ASSAYS";
    // The four rows of the ASSAYS entry in the workbook list, so the earlier refusals left nothing
    // behind in the reused buffers' count.
    EXPECT_EQ(assay.rows, 4);

    // A quality index with one sequence number twice.
    Sqlite(db, "INSERT INTO EE_QUALITYINDEXVALUES VALUES (1, 5, 4, 9, 9, 2);");
    // RVP already has the sequence numbers 1, 2 and 10, and the inserted row ends in another 2.
    // The numbers become column names, so two equal ones would compete for the same cell.
    Buffers index(20, 16, 320);
    EXPECT_EQ(index.Read("INDEX"), TABLE_DUPLICATE_ROW);
    EXPECT_EQ(index.ErrorKey(), "RVP     ");
    EXPECT_TRUE(LogHas("Table INDEX of model TBLMODEL: quality RVP has the sequence number 2 twice."));
    EXPECT_FALSE(Db().ReadTable("TBLMODEL", "INDEX", whole, why));
    EXPECT_STREQ(why, "Table INDEX of model TBLMODEL: quality RVP has the sequence number 2 twice.");

    // A record of a period that EE_PERIODS does not hold is not left out
    // unseen: the table is refused with the record's row and PERIODID.
    Sqlite(db, "INSERT INTO EE_PURCHASES (MODELID, CASEID, MATERIALID, PERIODID, COSTVALUE) VALUES (1, 0, 2, 8, 9);");
    ClearLog();
    // The new purchase is for NSF and period 8. Period 0, used by the other purchases inserted
    // here, stands for no period and passes; a number that names a period must be found.
    Buffers stray(20, 16, 320);
    EXPECT_EQ(stray.Read("BUY"), TABLE_UNKNOWN_PERIOD);
    EXPECT_EQ(stray.ErrorKey(), "NSF     ");
    EXPECT_EQ(stray.ErrorColumn(), "PERIODID");
    EXPECT_TRUE(LogHas("Table BUY of model TBLMODEL: a record of EE_PURCHASES for NSF names period 8, which "
                       "EE_PERIODS does not hold (table BUY, row NSF, column PERIODID)."));
    // Taken back so that the failure of BUY below comes from the missing column and not from the
    // stray period.
    Sqlite(db, "DELETE FROM EE_PURCHASES WHERE PERIODID = 8;");

    // A missing table or column: the database error names model, table and SQL.
    Sqlite(db, "DROP TABLE EE_SALES; ALTER TABLE EE_PURCHASES DROP COLUMN APIVALUE;");
    // SELL has lost its table and BUY a single column. Both must end in the same code, with the
    // statement in the log.
    for (const char* table : {"SELL", "BUY"})
    {
        ClearLog();
        Buffers failed(20, 16, 320);
        EXPECT_EQ(failed.Read(table), TABLE_FILE_ERROR) << table;
        EXPECT_TRUE(LogHas((std::string(table) + " of model TBLMODEL").c_str())) << table;
        EXPECT_TRUE(LogHas("SQL: SELECT")) << table;
        EXPECT_EQ(failed.rows, 0) << "nothing delivered";
    }

    // A matrix part that fails delivers nothing.
    Sqlite(db, "DROP TABLE EE_GROUPMEMBERS;");
    // The crude group itself is still stored, but its members cannot be read. The table must fail
    // as a whole and not arrive with a row and no columns.
    Buffers groups(20, 16, 320);
    EXPECT_EQ(groups.Read("GROUPS"), TABLE_FILE_ERROR);
    EXPECT_EQ(groups.rows, 0);

    // A crude unit's table and an S table of no submodel are delivered
    // empty; the list of submodels is read when the model has none yet.
    Model().m_databaseSubmodels.DeleteAll();
    // The first name belongs to the submodel of a crude unit, the second to none at all. The
    // request goes straight to the reader, and for both the answer is success with no rows and no
    // columns.
    for (const char* name : {"SCDU", "SXYZ"})
    {
        Buffers empty(20, 16, 320);
        EXPECT_EQ(Db().ReadTableIntoRequest("TBLMODEL", name, empty.Request()), TABLE_OK) << name;
        EXPECT_EQ(empty.rows, 0) << name;
        EXPECT_EQ(empty.columns, 0) << name;
    }
    // The list was emptied above, so these two entries were read on the way to answering the
    // requests. The crude unit's submodel is not among them.
    EXPECT_EQ(Model().m_databaseSubmodels.GetSize(), 2);

    // A failing inventory-limit or exclusion query delivers nothing.
    Sqlite(db, "DROP TABLE EE_INVENTORYLIMITS; DROP TABLE EE_VIRTUALPOOLEXCLUDESUBMODS;");
    for (const char* name : {"PINV", "VPOOL"})
    {
        Buffers failed(20, 16, 320);
        EXPECT_EQ(failed.Read(name), TABLE_FILE_ERROR) << name;
        EXPECT_EQ(failed.rows, 0) << name;
    }

    // An unknown table costs a warning.
    ClearLog();
    Buffers other(20, 16, 320);
    // The result is not looked at: the test asks for the warning alone.
    Db().ReadTableIntoRequest("TBLMODEL", "TANKS", other.Request());
    EXPECT_TRUE(LogHas("W900*** Unsupported input database table TANKS skipped."));
}

// The expert rules into the engine's buffers: columns matched by name, rules
// in their numbers' order, a NULL number leaving the caller's cell, the
// capacity, a missing column that is required and one that may be absent.
TEST_F(ModelDatabaseTest, ExpertRulesIntoTheEnginesBuffers)
{
    KeepModelIn(MakeDatabase("model.db"), 1);
    // Builds the names as the reader expects them: one string with ten characters for each name
    // and no separators. RuleNumber fills its ten exactly, so a longer name would shift those
    // after it.
    auto packed = [](std::initializer_list<const char*> names)
    {
        std::string out;
        for (const char* n : names)
            out += tablefixture::Padded(n, 10);
        return out;
    };
    const std::string textNames = packed({"IfTable", "Row", "Column", "Relation", "SetTable", "SetRow", "SetColumn"});
    const std::string numberNames = packed({"Value", "SetValue", "RuleNumber"});
    // A 0 marks a column that must exist, a 1 one that may be absent. There is one flag for each
    // name, in the order of the names.
    const int textFlags[7] = {0, 0, 0, 0, 0, 0, 0};
    const int numberFlags[3] = {0, 0, 0};
    // Holds what one call delivered, with the two cell arrays laid out row after row.
    struct Read
    {
        int result, rows = 0;
        std::vector<char> texts;
        std::vector<float> values;
        std::string Text(int row, int column) const
        {
            // A row has 7 texts of 12 characters. Row 1, column 3 therefore starts at (1 * 7 + 3)
            // * 12 = 120. The padding is trimmed so that the tests can compare plain words.
            return modeldbtest::Trim(std::string(&texts[static_cast<std::size_t>(row * 7 + column) * 12], 12));
        }
    };
    // Fills the arrays with blanks and -1 before the call, so that a cell the reader leaves alone
    // can be told from one it has written.
    auto read = [&](const char* table, int maxRows, const std::string& numbers, const int* flags)
    {
        Read r;
        r.texts.assign(static_cast<std::size_t>(maxRows) * 7 * 12, ' ');
        r.values.assign(static_cast<std::size_t>(maxRows) * 3, -1.0f);
        // The counts and widths have to agree with the arrays above: 3 number columns, 7 text
        // columns, names of 10 characters and texts of 12. The reader has nothing else to go by
        // when it steps through the buffers.
        r.result = Db().ReadExpertRules("TBLMODEL", table, 3, 7, 10, 12, maxRows, numbers.c_str(), textNames.c_str(),
                                        &r.rows, r.texts.data(), r.values.data(), flags, textFlags);
        return r;
    };

    const Read all = read("EXPERT", 5, numberNames, numberFlags);
    ASSERT_EQ(all.result, 0);
    ASSERT_EQ(all.rows, 3) << "the rules of model 9 are never read";
    EXPECT_EQ(all.Text(0, 0), "SREF");
    EXPECT_EQ(all.Text(0, 1), "VBALREF");
    EXPECT_EQ(all.Text(1, 3), ">");
    EXPECT_EQ(all.Text(1, 6), "MIN");
    // Numbers lie three to a row in the order of the names passed, so index 0 * 3 + 2 is the
    // RuleNumber of the first rule.
    EXPECT_EQ(all.values[0 * 3 + 2], 1.0f);
    EXPECT_EQ(all.values[1 * 3 + 0], 50.0f);
    EXPECT_EQ(all.values[1 * 3 + 1], 12.0f);
    EXPECT_EQ(all.values[2 * 3 + 1], -1.0f) << "a NULL SETVALUE leaves the cell";
    EXPECT_TRUE(LogHas("Database Table: TBLMODEL.EXPERT"));

    // Three rules do not fit into two rows, which gives the code 12.
    EXPECT_EQ(read("EXPERT", 2, numberNames, numberFlags).result, 12);
    // Asking for another table is no error here; it succeeds with no rules.
    const Read other = read("BLNTARG", 5, numberNames, numberFlags);
    EXPECT_EQ(other.result, 0);
    EXPECT_EQ(other.rows, 0);

    // Weight takes the place of RuleNumber and is not in the table. The flags decide the outcome:
    // with 0 the call ends in 33 and a message, with 1 it succeeds and the cell keeps the caller's
    // -1.
    const std::string withMissing = packed({"Value", "SetValue", "Weight"});
    EXPECT_EQ(read("EXPERT", 5, withMissing, numberFlags).result, 33);
    EXPECT_TRUE(LogHas("Required input database column Weight is missing in table EXPERT"));
    const int mayBeAbsent[3] = {0, 0, 1};
    const Read optional = read("EXPERT", 5, withMissing, mayBeAbsent);
    EXPECT_EQ(optional.result, 0);
    EXPECT_EQ(optional.values[2], -1.0f);
}

TEST(ProductBanner, ShownOnTheInstalledSplashScreenOnly)
{
    ShowProductBanner("Planner", "second", "third", 1998); // none installed: nothing happens
    // Keeps the values of the latest call as texts in one list, so that a single comparison covers
    // them all, the two years included.
    struct Recorder : ISplashBanner
    {
        std::vector<std::string> shown;
        void ShowBanner(const CString& product, const CString& second, const CString& version, unsigned short first,
                        unsigned short last, const CString& third) override
        {
            shown = {product.str(),         second.str(),         version.str(),
                     std::to_string(first), std::to_string(last), third.str()};
        }
    } recorder;
    SetSplashBanner(&recorder);
    ShowProductBanner("Planner", "second", "third", 1998);
    // The recorder is a local object, so the installed pointer must be cleared before the test
    // ends or it would point to an object that is gone.
    SetSplashBanner(nullptr);
    // The caller passes the product, two texts and the first year. The version V12 and the last
    // year 2020 are added by ShowProductBanner and have to be changed here when they change there.
    EXPECT_EQ(recorder.shown, (std::vector<std::string>{"Planner", "second", "V12", "1998", "2020", "third"}));
}

TEST_F(ModelDatabaseTest, LoadTimeReaders)
{
    KeepModelIn(MakeDatabase("model.db"), 2, MODELTYPE_GLOBAL_PERIODIC);
    CString error, guid;
    // The readers below work on this connection until it is closed further down. Opening it a
    // second time succeeds as well, so a caller need not know whether another has opened it.
    ASSERT_TRUE(Db().OpenModelDatabase("TBLMODEL", error));
    EXPECT_TRUE(Db().OpenModelDatabase("TBLMODEL", error)) << "a second open finds it open";
    // The file lies in the test's own directory, yet opening it does not write a full path back
    // into the model's description.
    EXPECT_STREQ(Model().m_dbConnection.GetDataSource(), "model.db") << "the description keeps the bare name";

    std::vector<ModelDbLocalModel> models;
    // The model id is an argument of these readers. That is why model 1 can be read further down
    // over the same connection, although the model in hand is number 2.
    ASSERT_TRUE(Db().ReadModelsList("TBLMODEL", 2, models, error)) << error.GetString();
    ASSERT_EQ(models.size(), 2u);
    EXPECT_STREQ(models[0].code, "N1");
    EXPECT_STREQ(models[0].name, "LOCAL1");
    EXPECT_EQ(models[0].reportFlag, 1);
    EXPECT_EQ(models[0].localModelId, 3);
    EXPECT_EQ(models[1].reportFlag, 0);

    ASSERT_TRUE(Db().ReadModelGuid("TBLMODEL", 2, guid, error));
    EXPECT_STREQ(guid, "{1F0E2D3C-0000-4000-8000-00000000A002}");

    std::vector<ModelDbPeriod> periods;
    ASSERT_TRUE(Db().ReadPeriods("TBLMODEL", 2, periods, error));
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_STREQ(periods[0].tag, "P1");
    EXPECT_EQ(periods[0].length, 31.0);
    EXPECT_TRUE(periods[0].recurse);
    // The flag tells whether the date may be used. P1 has a start date, compared as the day number
    // inside COleDateTime; P2 has none, and its flag is all that is checked.
    EXPECT_TRUE(periods[0].startDateValid);
    EXPECT_EQ(periods[0].startDate, COleDateTime(2026, 1, 1, 0, 0, 0).m_dt);
    EXPECT_STREQ(periods[1].tag, "P2");
    EXPECT_EQ(periods[1].pvf, 0.99);
    EXPECT_TRUE(periods[1].mip);
    EXPECT_FALSE(periods[1].startDateValid);

    // The standard model's crude units, pools and crudes.
    std::vector<CString> tags;
    ASSERT_TRUE(Db().ReadCrudeUnitTags("TBLMODEL", 1, tags, error));
    EXPECT_EQ(tags, std::vector<CString>{"SCDU"}) << "CRUDEUNITFLAG 0 is no crude unit";
    ModelDbCrudePools pools;
    ASSERT_TRUE(Db().ReadCrudePools("TBLMODEL", 1, FALSE, pools, error)) << error.GetString();
    EXPECT_EQ(pools.crudeUnitSubmodelIds, std::vector<LONG>{1});
    // Without extended tags the unit SCDU is known by CDU, and with them, as read a few lines on,
    // by its whole tag.
    EXPECT_EQ(pools.columnTags, std::vector<CString>{"CDU"}) << "the tag without its first character";
    ASSERT_EQ(pools.cuts.size(), 2u);
    EXPECT_STREQ(pools.cuts[0].name, "ANS");
    EXPECT_EQ(pools.cuts[0].pools, std::vector<LONG>{3});
    EXPECT_EQ(pools.cuts[0].cutNumber, 1);
    // NSF has the pools 3 and 37 in the data and only 3 is kept. The cut itself stays in the list
    // with its number 2, so one bad pool does not remove the crude.
    EXPECT_EQ(pools.cuts[1].pools, std::vector<LONG>{3}) << "pool 37 is out of range";
    EXPECT_EQ(pools.cuts[1].cutNumber, 2);
    EXPECT_EQ(pools.crudes, (std::vector<CString>{"ANS", "NSF"}));
    ModelDbCrudePools extended;
    ASSERT_TRUE(Db().ReadCrudePools("TBLMODEL", 1, TRUE, extended, error));
    EXPECT_EQ(extended.columnTags, std::vector<CString>{"SCDU"});

    EXPECT_TRUE(Db().CloseModelDatabase("TBLMODEL"));
    EXPECT_FALSE(Db().IsModelDatabaseOpen("TBLMODEL"));

    // ReadSubmods takes no model id, so the setting has to name model 1 before the call; the
    // submodels expected below are that model's.
    Model().m_settings.m_DatabaseModelID.SetValue(1);
    ASSERT_TRUE(Services::Get().modelDb().ReadSubmods("TBLMODEL", error)) << error.GetString();
    ASSERT_EQ(Model().m_databaseSubmodels.GetSize(), 2);
    EXPECT_STREQ(Model().m_databaseSubmodels[0]->m_strTag, "SREF");
    EXPECT_EQ(Model().m_databaseSubmodels[0]->m_nSubmodelId, 2);
    EXPECT_STREQ(Model().m_databaseSubmodels[1]->m_strTag, "SFCC");
    // The connection was closed before the call, so ReadSubmods opened it for itself and puts it
    // back as it was.
    EXPECT_FALSE(Db().IsModelDatabaseOpen("TBLMODEL")) << "closed again after SUBMODS";
}

TEST_F(ModelDatabaseTest, SettingsAndFormulasReadAndSavedBack)
{
    const std::filesystem::path db = MakeDatabase("model.db");
    KeepModelIn(db, 1);
    CModelSettingValues& settings = Model().m_settings;
    // Set before the read to show which side wins. TITLE1 keeps this text, whereas TIME, changed
    // in the same way near the end of the test, is overwritten from the database.
    settings.m_list.FindByName("TITLE1")->SetValueText("Local title");
    CString error;
    ASSERT_TRUE(Db().OpenModelDatabase("TBLMODEL", error));
    ASSERT_TRUE(Db().ReadSettingsFromModelDatabase("TBLMODEL", 1, error)) << error.GetString();
    EXPECT_STREQ(settings.m_list.FindByName("TIME")->GetValueText(), "WEEK");
    EXPECT_STREQ(settings.m_list.FindByName("RESTARTEXCEL")->GetValueText(), "500");
    EXPECT_STREQ(settings.m_list.FindByName("NALPHA")->GetValueText(), "2500.5");
    EXPECT_STREQ(settings.m_list.FindByName("TITLE1")->GetValueText(), "Local title") << "local setting kept";
    EXPECT_EQ(settings.m_DatabaseModelID.GetValue(), 1) << "the database never changes the id";
    EXPECT_STREQ(settings.m_list.FindByName("ADSMALL")->GetValueText(), "0") << "a value of another kind is ignored";
    EXPECT_STREQ(settings.m_list.FindByName("MatrixListingFile")->GetValueText(), "@@@first@@@ @@@second@@@ ");
    ASSERT_EQ(Model().m_formulas.GetSize(), 1);
    const CPropertyCalculation& f = *Model().m_formulas[0];
    EXPECT_STREQ(f.m_strPropertyName, "RVP");
    EXPECT_STREQ(f.GetExpression(), "RVI*2");
    EXPECT_TRUE(f.m_bDecreasing);
    ASSERT_EQ(f.m_startingValues.GetSize(), 1);
    // A bound without a value is held as 1e30. The save further down writes it as the word EMPTY,
    // and the other bound as the plain number 2.5.
    EXPECT_EQ(f.m_startingValues[0], 1e30);
    ASSERT_EQ(f.m_endingValues.GetSize(), 1);
    EXPECT_EQ(f.m_endingValues[0], 2.5);

    // Saved: the changed values in their typed columns, the formula
    // numbered from 0, and nothing of model 9 touched.
    settings.m_list.FindByName("TIME")->SetValueText("MONTH");
    // One setting of text and one of number are changed, so that the queries below can check that
    // each goes to its own column, TEXTVAL or LONGVAL.
    settings.m_list.FindByName("RESTARTEXCEL")->SetValueText("750");
    ASSERT_TRUE(Db().SaveSettingsToModelDatabase("TBLMODEL"));
    EXPECT_EQ(Sqlite(db, "SELECT TEXTVAL FROM EE_SETTINGS WHERE MODELID=1 AND SETTINGNAME='TIME';"), "MONTH\n");
    EXPECT_EQ(Sqlite(db, "SELECT LONGVAL FROM EE_SETTINGS WHERE MODELID=1 AND SETTINGNAME='RESTARTEXCEL';"), "750\n");
    EXPECT_EQ(Sqlite(db, "SELECT TEXTVAL FROM EE_SETTINGS WHERE MODELID=9;"), "NEVER\n");
    // A local setting stays local in both directions: it was not replaced by the read and is not
    // written by the save.
    EXPECT_EQ(Sqlite(db, "SELECT COUNT(*) FROM EE_SETTINGS WHERE MODELID=1 AND SETTINGNAME='TITLE1' AND "
                         "TEXTVAL='Local title';"),
              "0\n");
    // A formula is stored as one row for each part, so the parts are put in sequence before they
    // are joined. Here they are the property, the expression, Y for decreasing, N, 1, the starting
    // value EMPTY and the ending value 2.5.
    EXPECT_EQ(Sqlite(db, "SELECT GROUP_CONCAT(FORMULAVAL, '|') FROM (SELECT FORMULAVAL FROM EE_PROPERTYFORMULAS "
                         "WHERE MODELID=1 AND FORMULAID=0 ORDER BY SEQUENCEORDER);"),
              "RVP|RVI*2|Y|N|1|EMPTY|2.5\n");

    // Read back into a fresh state gives the saved values.
    settings.m_list.FindByName("TIME")->SetValueText("DAY");
    // The value in memory was set to DAY just before, so MONTH can only have come from the
    // database.
    ASSERT_TRUE(Db().ReadSettingsFromModelDatabase("TBLMODEL", 1, error));
    EXPECT_STREQ(settings.m_list.FindByName("TIME")->GetValueText(), "MONTH");

    // A save that fails leaves the database as it was.
    Sqlite(db, "DROP TABLE EE_PROPERTYFORMULAS;");
    settings.m_list.FindByName("TIME")->SetValueText("YEAR");
    // The settings table is intact and could take YEAR, but the formulas have nowhere to go.
    // Settings and formulas must be saved together or not at all, so the stored value is still
    // MONTH afterwards.
    EXPECT_FALSE(Db().SaveSettingsToModelDatabase("TBLMODEL"));
    Db().CloseModelDatabase("TBLMODEL");
    EXPECT_EQ(Sqlite(db, "SELECT TEXTVAL FROM EE_SETTINGS WHERE MODELID=1 AND SETTINGNAME='TIME';"), "MONTH\n");
}

// The secret settings reach EE_SETTINGS only in protected form and are taken
// from it only in that form; one whose protected form the column cannot hold
// is not saved rather than cut. A read that fails part way leaves the
// model's settings and formulas as they were.
TEST_F(ModelDatabaseTest, SecretSettingsAndAFailedRead)
{
    const std::filesystem::path db = MakeDatabase("model.db");
    KeepModelIn(db, 1);
    CModelSettingValues& settings = Model().m_settings;
    settings.m_list.FindByName("DbInfoPassword")->SetValueText("Pass-Secret-41");
    // 200 characters, long enough that the protected form does not fit the column. The save as a
    // whole still succeeds; this setting is left out and named in the log.
    settings.m_list.FindByName("DatabaseOutputConnection")->SetValueText(CString(std::string(200, 'x').c_str()));
    CString error;
    ASSERT_TRUE(Db().OpenModelDatabase("TBLMODEL", error));
    ClearLog();
    ASSERT_TRUE(Db().SaveSettingsToModelDatabase("TBLMODEL"));
    const std::string stored =
        Sqlite(db, "SELECT TEXTVAL FROM EE_SETTINGS WHERE MODELID=1 AND SETTINGNAME='DbInfoPassword';");
    // A search from the end that starts at position 0 can match at the beginning alone, so this
    // checks that the stored text starts with the marker of the protected form.
    EXPECT_EQ(stored.rfind("QPT1:", 0), 0u) << stored;
    EXPECT_EQ(Sqlite(db, "SELECT COUNT(*) FROM EE_SETTINGS WHERE SETTINGNAME='DatabaseOutputConnection';"), "0\n");
    EXPECT_TRUE(LogHas("The setting DatabaseOutputConnection is not saved to the model database"));

    // Puts an unprotected text where a secret belongs. The read must pass over it without failing.
    Sqlite(db, "INSERT INTO EE_SETTINGS (MODELID, CASEID, SEQUENCEORDER, SETTINGNAME, SETTINGTYPEID, TEXTVAL)"
               " VALUES (1, 0, -1, 'DatabaseOutputPassword', 0, 'plain-text');");
    // Emptied in memory, so that the value expected after the read has to come from the protected
    // text in the database.
    settings.m_list.FindByName("DbInfoPassword")->SetValueText("");
    settings.m_list.FindByName("DatabaseOutputPassword")->SetValueText("kept");
    ASSERT_TRUE(Db().ReadSettingsFromModelDatabase("TBLMODEL", 1, error)) << error.GetString();
    EXPECT_STREQ(settings.m_list.FindByName("DbInfoPassword")->GetValueText(), "Pass-Secret-41");
    EXPECT_STREQ(settings.m_list.FindByName("DatabaseOutputPassword")->GetValueText(), "kept")
        << "a secret stored in plain text is not taken";

    const int formulas = Model().m_formulas.GetSize();
    settings.m_list.FindByName("TIME")->SetValueText("DAY");
    // Makes the two parts of the read disagree: a new TIME is there to be found, but the formulas
    // cannot be read. TIME must still be DAY afterwards, so nothing may be put into the model
    // before all of it has been read.
    Sqlite(db, "UPDATE EE_SETTINGS SET TEXTVAL='MONTH' WHERE MODELID=1 AND SETTINGNAME='TIME';"
               " DROP TABLE EE_PROPERTYFORMULAS;");
    EXPECT_FALSE(Db().ReadSettingsFromModelDatabase("TBLMODEL", 1, error));
    EXPECT_STREQ(settings.m_list.FindByName("TIME")->GetValueText(), "DAY");
    EXPECT_EQ(Model().m_formulas.GetSize(), formulas);
    Db().CloseModelDatabase("TBLMODEL");
    // Goes through the log of the saves and reads since it was last cleared, the failed one
    // included, as an error message could also carry a value.
    for (const std::string& line : m_log)
        EXPECT_EQ(line.find("Pass-Secret-41"), std::string::npos) << line;
}
