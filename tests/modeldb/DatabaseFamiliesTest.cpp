// The model database on the database families no server here runs: the
// fixture file read through unixODBC with the SQLite ODBC driver gives what
// the file read directly gives; every statement the readers build in the
// Access, SQL Server and Oracle forms holds only its own family's forms; and
// the Oracle forms, run on the fixture file with the one function SQLite
// lacks (TO_CHAR) added, gather the same tables as the SQLite forms.
#include "ModelDbFixture.h"

#include "modeldb/GatheredTable.h"
#include "modeldb/GenericTableReader.h"
#include "modeldb/ModelDbReadContext.h"
#include "modeldb/SpecialTableReaders.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbConnection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <regex>
#include <tuple>

namespace
{

// The statements SQLite prepared on connections opened while the functions
// below are installed, as the readers wrote them.
std::vector<std::string>& TracedStatements()
{
    static std::vector<std::string> statements;
    return statements;
}

std::string ArgumentText(sqlite3_value* v)
{
    const unsigned char* text = sqlite3_value_text(v);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

void ResultText(sqlite3_context* c, const std::string& text)
{
    sqlite3_result_text(c, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// TO_CHAR(x) and FORMAT(x): the number as text; MID(x, s, n) and RIGHT(x, n):
// characters of the text (the fixture's texts are ASCII).
void NumberText(sqlite3_context* c, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        sqlite3_result_null(c);
    else
        ResultText(c, ArgumentText(v[0]));
}

void Mid(sqlite3_context* c, int, sqlite3_value** v)
{
    const std::string text = ArgumentText(v[0]);
    const std::size_t start = static_cast<std::size_t>(std::max(sqlite3_value_int(v[1]), 1) - 1);
    ResultText(c, start < text.size() ? text.substr(start, static_cast<std::size_t>(sqlite3_value_int(v[2])))
                                      : std::string());
}

void Right(sqlite3_context* c, int, sqlite3_value** v)
{
    const std::string text = ArgumentText(v[0]);
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(std::max(sqlite3_value_int(v[1]), 0)));
    ResultText(c, text.substr(text.size() - n));
}

int Trace(unsigned, void*, void*, void* sql)
{
    TracedStatements().emplace_back(static_cast<const char*>(sql));
    return 0;
}

int InstallFamilyFunctions(sqlite3* db, const char**, const void*)
{
    sqlite3_create_function(db, "TO_CHAR", 1, SQLITE_UTF8, nullptr, NumberText, nullptr, nullptr);
    sqlite3_create_function(db, "FORMAT", 1, SQLITE_UTF8, nullptr, NumberText, nullptr, nullptr);
    sqlite3_create_function(db, "MID", 3, SQLITE_UTF8, nullptr, Mid, nullptr, nullptr);
    sqlite3_create_function(db, "RIGHT", 2, SQLITE_UTF8, nullptr, Right, nullptr, nullptr);
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, Trace, nullptr);
    return SQLITE_OK;
}

using EntryPoint = void (*)();

// The functions and the trace on every SQLite connection opened during the
// guard's life.
class FamilyFunctions
{
public:
    FamilyFunctions() { sqlite3_auto_extension(reinterpret_cast<EntryPoint>(InstallFamilyFunctions)); }
    ~FamilyFunctions() { sqlite3_cancel_auto_extension(reinterpret_cast<EntryPoint>(InstallFamilyFunctions)); }
    FamilyFunctions(const FamilyFunctions&) = delete;
    FamilyFunctions& operator=(const FamilyFunctions&) = delete;
};

// A gathered table in an order that does not depend on the order of rows.
struct Gathered
{
    int result = 0;
    std::vector<std::pair<std::string, std::string>> rows;           // key, text
    std::vector<std::tuple<std::string, std::string, double>> cells; // row, column, value
    bool operator==(const Gathered&) const = default;
};

class DatabaseFamiliesTest : public modeldbtest::ModelDbFixture
{
protected:
    // Every table of the model gathered by the readers with the statements
    // built in the forms of that family, on the open connection.
    std::map<std::string, Gathered> GatherAll(CDbConnection& db, CDbDialect::Kind family)
    {
        std::vector<CString> names = GenericTableNames();
        if (Model().m_settings.m_ModelType.GetValue() == MODELTYPE_STANDARD)
            for (const CString& name : modeldbtest::OtherTableNames(true))
                names.push_back(name);
        std::map<std::string, Gathered> out;
        for (const CString& name : names)
        {
            CModelDbReadContext ctx(Model(), db, name);
            ctx.sql = CModelDbSql(CDbDialect(family));
            CGatheredTable table;
            Gathered& g = out[name.str()];
            g.result = IsSpecialModelDbTable(name) ? GatherSpecialModelDbTable(ctx, name, table)
                                                   : GatherModelTableFromDatabase(ctx, name, table);
            for (std::size_t r = 0; r < table.m_rowKeys.size(); ++r)
                g.rows.emplace_back(table.m_rowKeys[r].str(), table.m_rowTexts[r].str());
            for (const CDatabaseValue& v : table.m_values)
                g.cells.emplace_back(table.m_rowKeys[static_cast<std::size_t>(v.row)].str(),
                                     table.m_columnKeys[static_cast<std::size_t>(v.column)].str(), v.value);
            std::sort(g.rows.begin(), g.rows.end());
            std::sort(g.cells.begin(), g.cells.end());
        }
        return out;
    }
};

// The statement with its quoted constants removed, so that only the
// statement's own forms are looked at.
std::string WithoutConstants(const std::string& sql)
{
    return std::regex_replace(sql, std::regex("'[^']*'"), "''");
}

struct ForeignForm
{
    const char* what;
    std::regex pattern;
};

std::vector<ForeignForm> ForeignForms(CDbDialect::Kind family)
{
    const ForeignForm pipes{"|| concatenation", std::regex("\\|\\|")};
    const ForeignForm doubleQuotes{"double-quoted name", std::regex("\"")};
    const ForeignForm brackets{"bracketed name", std::regex("\\[")};
    const ForeignForm substr{"SUBSTR", std::regex("\\bSUBSTR\\(")};
    const ForeignForm substring{"SUBSTRING", std::regex("\\bSUBSTRING\\(")};
    const ForeignForm asText{"CAST AS TEXT", std::regex("AS TEXT\\)")};
    const ForeignForm cast{"CAST", std::regex("\\bCAST\\(")};
    const ForeignForm coalesce{"COALESCE", std::regex("\\bCOALESCE\\(")};
    const ForeignForm right{"RIGHT", std::regex("\\bRIGHT\\(")};
    const ForeignForm mid{"MID", std::regex("\\bMID\\(")};
    const ForeignForm format{"FORMAT", std::regex("\\bFORMAT\\(")};
    const ForeignForm toChar{"TO_CHAR", std::regex("\\bTO_CHAR\\(")};
    const ForeignForm caseWhen{"CASE", std::regex("\\bCASE\\b")};
    const ForeignForm tableAs{"AS before a table alias", std::regex("\\b(EE|EC)_[A-Z_]+ +AS ")};
    switch (family)
    {
    case CDbDialect::dialectAccess: return {pipes, doubleQuotes, substr, substring, cast, coalesce, toChar, caseWhen};
    case CDbDialect::dialectSqlServer: return {pipes, doubleQuotes, substr, asText, mid, format, toChar};
    default: // Oracle
        return {brackets, substring, asText, right, mid, format, tableAs};
    }
}

} // namespace

TEST_F(DatabaseFamiliesTest, TheSqliteOdbcDriverReadsWhatTheFileGives)
{
    ASSERT_TRUE(testsupport::HasOdbcDriver("SQLite3", "libsqliteodbc"));
    const std::filesystem::path file = MakeDatabase("model.db");
    KeepModelIn(file, 1);
    const auto fileStandard = ReadAllTables(1, MODELTYPE_STANDARD);
    const auto fileGlobal = ReadAllTables(2, MODELTYPE_GLOBAL_PERIODIC);
    ASSERT_FALSE(fileStandard.at("BUY").m_rows.empty());
    ASSERT_FALSE(fileGlobal.at("PERIODS").m_rows.empty());

    // A DSN-less connection string through unixODBC.
    Model().m_dbConnection.SetDbSourceKind(DBSOURCE_QUOREE);
    Model().m_dbConnection.SetDbSourceName(
        "SQ@odb" + BuildConnectString({{"DRIVER", "SQLite3"}, {"Database", CString(file.string().c_str())}}));
    modeldbtest::ExpectSameTables(ReadAllTables(1, MODELTYPE_STANDARD), fileStandard);
    modeldbtest::ExpectSameTables(ReadAllTables(2, MODELTYPE_GLOBAL_PERIODIC), fileGlobal);

    CString error;
    ASSERT_TRUE(Db().OpenModelDatabase("TBLMODEL", error)) << error.GetString();
    EXPECT_EQ(Db().FindConnection("TBLMODEL")->GetDialect().GetKind(), CDbDialect::dialectSqlite)
        << "the driver's DBMS name chooses the family";
    Db().CloseModelDatabase("TBLMODEL");
}

TEST_F(DatabaseFamiliesTest, EachFamilysStatementsHoldOnlyItsOwnForms)
{
    const std::filesystem::path file = MakeDatabase("model.db");
    KeepModelIn(file, 1);
    CString error;
    ASSERT_TRUE(Db().ReadSubmods(Model(), error)) << error.GetString(); // the submodel table SREF

    FamilyFunctions functions;
    for (int type : {MODELTYPE_STANDARD, MODELTYPE_GLOBAL_PERIODIC})
    {
        Model().m_settings.m_ModelType.SetValue(type);
        Model().m_settings.m_DatabaseModelID.SetValue(type == MODELTYPE_STANDARD ? 1 : 2);
        Model().m_crudeUnitSubmodelIds.RemoveAll();

        CDbConnection db;
        db.OpenFile(CString(file.string().c_str()), true);
        TracedStatements().clear();
        const auto sqlite = GatherAll(db, CDbDialect::dialectSqlite);
        const std::size_t statementCount = TracedStatements().size();
        ASSERT_GT(statementCount, 60u);
        for (const char* table : {"BUY", "CRDDISTL", "BLNSPEC", "DEMAND"})
        {
            if ((type == MODELTYPE_STANDARD) == (std::string(table) != "DEMAND"))
            {
                EXPECT_FALSE(sqlite.at(table).rows.empty()) << table;
            }
        }

        for (CDbDialect::Kind family :
             {CDbDialect::dialectAccess, CDbDialect::dialectSqlServer, CDbDialect::dialectOracle})
        {
            SCOPED_TRACE(CDbDialect(family).GetName().GetString());
            Model().m_crudeUnitSubmodelIds.RemoveAll();
            TracedStatements().clear();
            const auto gathered = GatherAll(db, family);
            // With + for concatenation SQLite gathers other keys (a crude
            // unit's tag among them), so those families may run a statement
            // fewer; the Oracle forms run exactly the same statements.
            if (family == CDbDialect::dialectOracle)
                EXPECT_EQ(TracedStatements().size(), statementCount);
            else
                EXPECT_GT(TracedStatements().size(), statementCount * 9 / 10);
            for (const std::string& statement : TracedStatements())
            {
                const std::string own = WithoutConstants(statement);
                for (const ForeignForm& form : ForeignForms(family))
                    EXPECT_FALSE(std::regex_search(own, form.pattern)) << form.what << " in: " << statement;
            }
            // The Oracle forms differ from SQLite's in TO_CHAR alone, which
            // the fixture connection now has: they gather the same tables.
            if (family == CDbDialect::dialectOracle)
            {
                for (const auto& [name, table] : sqlite)
                    EXPECT_EQ(gathered.at(name), table) << name;
            }
        }
    }
}
