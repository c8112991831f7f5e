/*
 * Gives a CDbConnection the manner of an ADO connection. Open translates a provider-style
 * connection string into a file open or an ODBC string; Execute and OpenSchemaTables wrap their
 * rows in a CAdoRecordset. These three catch the CDbException thrown beneath them, keep its text
 * through Fail and return E_FAIL, so a caller learns the reason from GetLastErrorText. The object
 * deletes itself when Release drops the last reference.
 */
#include "platform/db/AdoConnection.h"

#include <cstdlib>
#include <cstring>

#include "platform/db/AdoRecordset.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"

namespace
{
// An unset variable reads as empty text, so callers need only one test for both cases.
CString EnvText(const char* name)
{
    const char* v = std::getenv(name);
    return v ? CString(v) : CString();
}

// Used for provider names, which carry a version at the end: "Microsoft.ACE.OLEDB.12.0" matches
// "Microsoft.ACE.OLEDB". A text shorter than the prefix does not match.
bool StartsWithNoCase(const CString& text, const char* prefix)
{
    int n = static_cast<int>(std::strlen(prefix));
    return text.Left(n).CompareNoCase(prefix) == 0;
}
} // namespace

CAdoConnection* CAdoConnection::Create()
{
    return new CAdoConnection();
}

CAdoConnection::CAdoConnection() : m_pConnection(std::make_unique<CDbConnection>()) {}

CAdoConnection::~CAdoConnection() = default;

ULONG CAdoConnection::Release()
{
    // The new count is held in a local because the member is gone after the delete.
    ULONG n = --m_nRefs;
    if (n == 0)
        delete this;
    return n;
}

CDbConnection& CAdoConnection::GetConnection() const
{
    return *m_pConnection;
}

long CAdoConnection::GetState() const
{
    return m_pConnection->IsOpen() ? adStateOpen : adStateClosed;
}

// Only Open clears the stored text. After a later call succeeds, the text of an earlier failure is
// still there, so the HRESULT has to be tested first.
HRESULT CAdoConnection::Fail(const CString& strText)
{
    m_strLastError = strText;
    return E_FAIL;
}

HRESULT CAdoConnection::Open(const CString& strConnect, const CString& strUser, const CString& strPassword, long)
{
    // An open connection is closed before the new string is even parsed, so a failed Open leaves
    // the object closed.
    Close();
    m_strLastError.Empty();
    CDbConnectParts parts;
    if (!ParseConnectString(strConnect, parts))
        return Fail("The connection string is not well formed.");
    // Only the masked form is stored, for GetConnectionString and as the description given to
    // OpenOdbc. The password itself goes only into the string that opens the connection.
    m_strConnect = MaskConnectString(strConnect);
    // The mode is read here alone, so SetMode has an effect only before Open. Any mode but
    // adModeRead, adModeUnknown included, asks for a writable connection.
    bool readOnly = m_nMode == adModeRead;
    CString provider = FindConnectValue(parts, "Provider");
    CString source = FindConnectValue(parts, "Data Source");
    // A user or password passed as an argument wins over the one in the string; an empty argument
    // means "take it from the string".
    CString user = strUser.IsEmpty() ? FindConnectValue(parts, "User ID") : strUser;
    CString password = strPassword.IsEmpty() ? FindConnectValue(parts, "Password") : strPassword;
    try
    {
        if (StartsWithNoCase(provider, "Microsoft.Jet.OLEDB") || StartsWithNoCase(provider, "Microsoft.ACE.OLEDB"))
        {
            // A file is opened without user and password, even if they were given.
            m_pConnection->OpenFile(source, readOnly, false);
            return S_OK;
        }
        CDbConnectParts odbc;
        if (provider.IsEmpty())
        {
            // An ODBC string already: DSN=, FileDSN=, Driver=.
            for (const auto& p : parts)
                if (p.first.CompareNoCase("UID") != 0 && p.first.CompareNoCase("PWD") != 0)
                    odbc.push_back(p);
            // UID and PWD were left out of the copy above and are added once at the end, so an
            // argument replaces the string's value and does not stand beside it. "DSN=Plan;UID=a"
            // with strUser "b" becomes DSN=Plan and UID=b.
            user = strUser.IsEmpty() ? FindConnectValue(parts, "UID") : strUser;
            password = strPassword.IsEmpty() ? FindConnectValue(parts, "PWD") : strPassword;
        }
        else if (StartsWithNoCase(provider, "SQLOLEDB") || StartsWithNoCase(provider, "SQLNCLI") ||
                 StartsWithNoCase(provider, "MSOLEDBSQL"))
        {
            CString driver = EnvText("QUOR_SQLSERVER_ODBC_DRIVER");
            if (driver.IsEmpty())
                return Fail(
                    "No ODBC driver for SQL Server is set up on this machine (QUOR_SQLSERVER_ODBC_DRIVER names it).");
            odbc = {{"DRIVER", driver}, {"SERVER", source}, {"DATABASE", FindConnectValue(parts, "Initial Catalog")}};
            // The OLE DB way to ask for a Windows login is rewritten in the form the ODBC driver
            // expects.
            if (FindConnectValue(parts, "Integrated Security").CompareNoCase("SSPI") == 0)
                odbc.emplace_back("Trusted_Connection", "yes");
        }
        else if (StartsWithNoCase(provider, "OraOLEDB"))
        {
            CString driver = EnvText("QUOR_ORACLE_ODBC_DRIVER");
            if (driver.IsEmpty())
                return Fail("No ODBC driver for Oracle is set up on this machine (QUOR_ORACLE_ODBC_DRIVER names it).");
            odbc = {{"DRIVER", driver}, {"DBQ", source}};
        }
        else
            return Fail("The provider [" + provider + "] is not available on this platform.");
        // Empty values are left out altogether, so that the driver is not handed a blank user or
        // password.
        if (!user.IsEmpty())
            odbc.emplace_back("UID", user);
        if (!password.IsEmpty())
            odbc.emplace_back("PWD", password);
        m_pConnection->OpenOdbc(BuildConnectString(odbc), readOnly, m_strConnect);
        return S_OK;
    }
    catch (CDbException* e)
    {
        // The exception is caught by pointer and must be freed with Delete, so its text is copied
        // first.
        CString text = e->m_strError;
        e->Delete();
        return Fail(text);
    }
}

void CAdoConnection::Close()
{
    m_pConnection->Close();
}

HRESULT CAdoConnection::Execute(const CString& strSql, CAdoRecordset** ppRecordset, long* pRecordsAffected,
                                const std::vector<CDbValue>& params)
{
    // Cleared before anything can fail, so that the caller never finds an old pointer there after
    // E_FAIL.
    if (ppRecordset)
        *ppRecordset = nullptr;
    try
    {
        // The first word decides the path. "(select a from t)" is trimmed to "select a from t)",
        // cut to "select" and raised to "SELECT", so it opens a recordset; anything but SELECT or
        // WITH is run for its count of affected rows.
        CString word = strSql;
        word.TrimLeft(" \t\r\n(");
        word = word.SpanExcluding(" \t\r\n(");
        word.MakeUpper();
        if (word == "SELECT" || word == "WITH")
        {
            auto rs = m_pConnection->OpenRecordset(strSql, params);
            // A query changes no rows to count, so it reports -1.
            if (pRecordsAffected)
                *pRecordsAffected = -1;
            // The caller must Release this object. Without ppRecordset the query still runs and
            // its rows are dropped.
            if (ppRecordset)
                *ppRecordset = new CAdoRecordset(std::move(rs));
            return S_OK;
        }
        long long n = m_pConnection->Execute(strSql, params);
        if (pRecordsAffected)
            *pRecordsAffected = static_cast<long>(n);
        return S_OK;
    }
    catch (CDbException* e)
    {
        CString text = e->m_strError;
        e->Delete();
        return Fail(text);
    }
}

HRESULT CAdoConnection::OpenSchemaTables(CAdoRecordset** ppRecordset)
{
    if (!ppRecordset)
        return E_FAIL;
    *ppRecordset = nullptr;
    try
    {
        // This recordset has no statement behind it: it is given its columns first and then filled
        // row by row.
        auto rs = std::make_unique<CDbRecordset>(*m_pConnection, CDbRecordset::modeSnapshot, CString(), CString());
        std::vector<CDbColumnInfo> cols(4);
        const char* names[] = {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"};
        for (size_t i = 0; i < 4; ++i)
        {
            cols[i].m_strName = names[i];
            cols[i].m_nSqlType = DbSqlType::VarChar;
            cols[i].m_lSize = 255;
        }
        rs->SetColumns(cols, 0);
        // The values must keep the order of the names above. Catalog and schema stay default
        // values, as the listing supplies only name and type here.
        for (const auto& t : m_pConnection->ListTables(true))
            rs->AppendRow({CDbValue(), CDbValue(), CDbValue(t.m_strName), CDbValue(t.m_strType)});
        rs->MoveFirst();
        *ppRecordset = new CAdoRecordset(std::move(rs));
        return S_OK;
    }
    catch (CDbException* e)
    {
        CString text = e->m_strError;
        e->Delete();
        return Fail(text);
    }
}
