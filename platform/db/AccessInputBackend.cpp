// A planner's existing Access file (.mdb, .accdb) is input only: it is read
// through mdbtools' ODBC driver and never written. The driver's own SQL is
// very small (no parameters, no joins), so each table a statement names is
// copied once into an SQLite database in memory and the statement runs
// there, with its values bound as everywhere else. Any statement other than
// a SELECT is refused with a message that says why.

#include <cctype>
#include <cstdlib>
#include <set>

#include "platform/db/DbBackend.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbException.h"
#include "platform/os/Path.h"

namespace
{
CString ReadOnlyMessage(const CString& strPath)
{
    return "The Access database [" + strPath +
           "] is read-only here: a planner's Access input is read, never changed. "
           "Write the data to another database instead.";
}

CString Upper(const CString& s)
{
    CString u = s;
    u.MakeUpper();
    return u;
}

// Pairs two backends: m_source reads the Access file through ODBC, m_mirror is the SQLite database
// in memory that runs the statements. A table is copied on first use and kept as long as the
// backend lives, so a change made to the file after that copy is not seen.
class CAccessInputBackend : public CDbBackend
{
public:
    explicit CAccessInputBackend(const CString& strPath) : m_strPath(strPath)
    {
        // Tested before the driver is involved, so that a missing file is reported by its path and
        // not by a driver message.
        if (!IsFilePath(strPath))
            ThrowDbException(CDbException::errorGeneric,
                             "Unable to open database [" + strPath + "]: the file does not exist.");
        // The environment variable overrides the driver name; unset or empty, it gives "MDBTools".
        const char* driver = std::getenv("QUOR_MDB_ODBC_DRIVER");
        CString strDriver = driver && *driver ? CString(driver) : CString("MDBTools");
        CString connect = BuildConnectString({{"DRIVER", strDriver}, {"DBQ", CString(PathToUtf8(strPath).c_str())}});
        m_source = OpenOdbcBackend(connect, true, strPath, 15);
        m_mirror = OpenSqliteMemoryBackend();
        // The table list is read once here. FindTable, ListTables and LoadTablesNamedIn work from
        // this copy and do not ask the driver again.
        for (const auto& t : m_source->ListTables())
            m_tables.push_back(t);
    }

    std::unique_ptr<CDbStatement> Prepare(const CString& strSql) override
    {
        // Leading blanks and opening parentheses are skipped, so "(SELECT ..." passes. The
        // character after the sixth must not continue the word: "SELECT*" is accepted, "SELECTED"
        // and "SELECT_X" are refused.
        CString text = strSql;
        text.TrimLeft(" \t\r\n(");
        if (Upper(text.Left(6)) != "SELECT" ||
            (text.GetLength() > 6 && (isalnum(static_cast<unsigned char>(text[6])) || text[6] == '_')))
            ThrowDbException(CDbException::errorReadOnly, ReadOnlyMessage(m_strPath));
        // The tables must be in the mirror before it prepares the statement, because SQLite
        // resolves table names when it prepares.
        LoadTablesNamedIn(strSql);
        return m_mirror->Prepare(strSql);
    }

    const CDbDialect& GetDialect() const override { return m_mirror->GetDialect(); }
    bool IsReadOnly() const override { return true; }
    CString GetDescription() const override { return m_strPath; }

    // Reading needs no transaction; one on a read-only source changes nothing.
    void BeginTrans() override {}
    void CommitTrans() override {}
    void Rollback() override {}

    std::vector<CDbTableInfo> ListTables() override { return m_tables; }

    std::vector<CDbColumnInfo> ListColumns(const CString& strTable) override
    {
        // The mirror knows a table's columns only once the table is copied, so asking for the
        // columns also loads all its rows. An unknown name throws in FindTable before anything is
        // copied.
        Load(FindTable(strTable));
        return m_mirror->ListColumns(FindTable(strTable));
    }

    std::vector<CDbIndexInfo> ListIndexes(const CString& strTable) override
    {
        // Called only for its exception on an unknown name; a known table reports no indexes.
        FindTable(strTable);
        return {};
    }

    std::vector<CString> GetRowIdentity(const CString&) override { return {}; }

private:
    // Matches without regard to case and returns the spelling of the file's own list, so that Load
    // and m_loaded see one spelling however the caller writes the name. Throws when nothing
    // matches.
    CString FindTable(const CString& strTable)
    {
        for (const auto& t : m_tables)
            if (t.m_strName.CompareNoCase(strTable) == 0)
                return t.m_strName;
        ThrowDbException(CDbException::errorGeneric, "no such table: " + strTable);
    }

    // Searches the text and does not parse it. A table name that appears only in a string literal
    // or as a column name is loaded too, which costs time but leaves the result the same.
    void LoadTablesNamedIn(const CString& strSql)
    {
        CString sql = Upper(strSql);
        auto isWord = [](char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        for (const auto& t : m_tables)
        {
            CString name = Upper(t.m_strName);
            // A hit inside a longer word is passed over and the search goes on one character
            // later. With a table Plan and "SELECT * FROM PlanItems, Plan", the hit at 14 fails
            // because "I" follows it, and the hit at 25 ends the text and loads the table.
            for (int at = sql.Find(name); at >= 0; at = sql.Find(name, at + 1))
            {
                int end = at + name.GetLength();
                if ((at == 0 || !isWord(sql[at - 1])) && (end >= sql.GetLength() || !isWord(sql[end])))
                {
                    Load(t.m_strName);
                    break;
                }
            }
        }
    }

    // Copies one table into the mirror with its column types.
    void Load(const CString& strTable)
    {
        if (m_loaded.count(strTable))
            return;
        // The two databases quote names differently: the Access dialect is used for reading the
        // source, the mirror's dialect for the table made there.
        const CDbDialect access(CDbDialect::dialectAccess);
        auto src = m_source->Prepare("SELECT * FROM " + access.QuoteIdentifier(strTable));
        src->Execute({});
        const CDbDialect& lite = m_mirror->GetDialect();
        CString create = "CREATE TABLE " + lite.QuoteIdentifier(strTable) + " (";
        CString marks;
        const auto& cols = src->GetColumns();
        for (size_t i = 0; i < cols.size(); ++i)
        {
            CDbColumnInfo c = cols[i];
            // Each column is made nullable whatever the source says, so that a null in a row
            // cannot stop the copy on a NOT NULL rule.
            c.m_bNullable = true;
            create += (i ? ", " : "") + lite.GetColumnDefinition(c);
            // One parameter mark for each column: three columns give "?,?,?".
            marks += i ? ",?" : "?";
        }
        create += ")";
        m_mirror->Prepare(create)->Execute({});
        auto insert = m_mirror->Prepare("INSERT INTO " + lite.QuoteIdentifier(strTable) + " VALUES (" + marks + ")");
        // One transaction spans all the rows, since SQLite would otherwise commit each insert by
        // itself, which is much slower. A failure while reading or inserting rolls the rows back
        // and goes on to the caller.
        m_mirror->BeginTrans();
        try
        {
            std::vector<CDbValue> row;
            // A fetched row is bound as it stands. This works because the mirror table was created
            // with the columns in the order of the source query.
            while (src->Fetch(row))
                insert->Execute(row);
            m_mirror->CommitTrans();
        }
        catch (...)
        {
            m_mirror->Rollback();
            throw;
        }
        m_loaded.insert(strTable);
    }

    CString m_strPath;
    std::unique_ptr<CDbBackend> m_source;
    std::unique_ptr<CDbBackend> m_mirror;
    std::vector<CDbTableInfo> m_tables;
    // Names of the tables already copied, in the spelling of m_tables.
    std::set<CString> m_loaded;
};
} // namespace

std::unique_ptr<CDbBackend> OpenAccessInputBackend(const CString& strPath)
{
    return std::make_unique<CAccessInputBackend>(strPath);
}
