/*
 * Turns a source descriptor into an open ADO connection. The dispatcher picks an opener by kind,
 * the opener has BuildDbSourceConnectString make the text, and the local Open swaps the caller's
 * connection for a new one and handles failure. A ready connection string takes its own path
 * through OpenConnectionString, which uses a caller's flag to remember an earlier failure. The
 * caller owns the reference that comes back, and failures to open reach it as exceptions, not as
 * return values.
 */
#include "tables/DbSourceConnections.h"

#include "platform/afx/Exception.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/DbConnectString.h"
#include "tables/TableSources.h"
#include "util/MessageBoxes.h"

namespace
{

// Compares the last five characters without the dot and ignores case, so "Model.ACCDB" matches.
bool IsAccdbPath(const CString& path)
{
    return path.Right(5).CompareNoCase("accdb") == 0;
}

// ACE is considered only for an accdb path; without it, and for other paths, Jet 4.0 is tried
// before Jet 3.51. An empty result means that none of them was found installed.
CString ChooseAccessProvider(const CString& path)
{
    if (IsAccdbPath(path) && IsAceOleDb12Installed())
        return "Microsoft.Ace.OLEDB.12.0";
    if (IsJetOleDb40Installed())
        return "Microsoft.Jet.OLEDB.4.0";
    if (IsJetOleDb351Installed())
        return "Microsoft.Jet.OLEDB.3.51";
    return CString();
}

// The new connection goes into the caller's reference before it is opened, so the failure path has
// to undo that before it throws.
void Open(CAdoConnection*& pConnection, const CString& strConnect, const CString& strUser, const CString& strPassword,
          BOOL bSilent)
{
    if (pConnection)
        pConnection->Release();
    pConnection = CAdoConnection::Create();
    pConnection->SetMode(adModeReadWrite);
    const HRESULT hr = pConnection->Open(strConnect, strUser, strPassword, 0);
    if (SUCCEEDED(hr))
        return;
    // The error text is read from the connection itself, so this has to come before the Release
    // below.
    if (!bSilent)
        ShowComError(hr, "ADO", pConnection->GetLastErrorText());
    // Released and set to null before the throw: a caller that catches the exception and tries
    // again would otherwise release the same connection a second time.
    pConnection->Release();
    pConnection = nullptr;
    AfxThrowUserException();
}

} // namespace

void ShowComError(HRESULT hr, const CString& strSource, const CString& strDescription)
{
    // A text in resource 1100 replaces the built-in one and must take the same arguments in the
    // same order: the code as an unsigned long, then three strings.
    CString format = LoadResourceString(1100);
    if (format.IsEmpty())
        format = "Error\nCode = %08lx\nCode meaning = %s\nSource = %s\nDescription = %s";
    CString text;
    text.Format(format, static_cast<unsigned long>(hr), hr == E_FAIL ? "Unspecified error" : "Error",
                strSource.GetString(), strDescription.GetString());
    ShowWarning(text, FALSE);
}

CString BuildDbSourceConnectString(int nKind, const CString& strSource, const CString& strDatabase,
                                   const CString& strUser, const CString& strPassword, BOOL bTrusted,
                                   const CString& strProvider)
{
    // Only builds text and opens nothing. The database name matters just for the two SQL Server
    // kinds, and strProvider just for Access and SQL Server OLE DB; an unlisted kind gives an
    // empty string.
    switch (nKind)
    {
    case DBSOURCE_ACCESS: return BuildConnectString({{"Provider", strProvider}, {"Data Source", strSource}});
    case DBSOURCE_USER_DSN:
    // The DSN and Oracle strings hold no user name or password; their openers hand these to ADO as
    // separate arguments.
    case DBSOURCE_SYSTEM_DSN: return BuildConnectString({{"DSN", strSource}});
    case DBSOURCE_FILE_DSN: return BuildConnectString({{"FileDSN", strSource}});
    case DBSOURCE_SQLSERVER:
        return BuildConnectString({{"Driver", "{SQL Server}"},
                                   {"Server", strSource},
                                   {"Database", strDatabase},
                                   {"UID", bTrusted ? CString() : strUser},
                                   {"PWD", bTrusted ? CString() : strPassword}});
    case DBSOURCE_ORACLE: return BuildConnectString({{"Provider", "OraOLEDB.Oracle.1"}, {"Data Source", strSource}});
    case DBSOURCE_SQLSERVER_OLEDB:
        // SSPI logs in with the Windows account, so the trusted form has no UID or PWD part at
        // all.
        if (bTrusted)
            return BuildConnectString({{"Provider", strProvider},
                                       {"Integrated Security", "SSPI"},
                                       {"Data Source", strSource},
                                       {"Initial Catalog", strDatabase}});
        return BuildConnectString({{"Provider", strProvider},
                                   {"Data Source", strSource},
                                   {"Initial Catalog", strDatabase},
                                   {"UID", strUser},
                                   {"PWD", strPassword}});
    case DBSOURCE_ORACLE_OLEDB:
        // Differs from DBSOURCE_ORACLE only in the provider name.
        return BuildConnectString({{"Provider", "OraOLEDB.Oracle"}, {"Data Source", strSource}});
    default: return CString();
    }
}

void OpenAccessConnection(CAdoConnection*& pConnection, const CString& strPath, BOOL bSilent,
                          const CString& strProvider)
{
    // A provider given by the caller wins; the path's ending and the installed providers are
    // looked at only when it is empty.
    const CString provider = strProvider.IsEmpty() ? ChooseAccessProvider(strPath) : strProvider;
    Open(pConnection,
         BuildDbSourceConnectString(DBSOURCE_ACCESS, strPath, CString(), CString(), CString(), FALSE, provider),
         CString(), CString(), bSilent);
}

void OpenUserDsnConnection(CAdoConnection*& c, const CString& s, const CString& u, const CString& p, BOOL bSilent)
{
    Open(c, BuildDbSourceConnectString(DBSOURCE_USER_DSN, s, CString(), u, p, FALSE, CString()), u, p, bSilent);
}

void OpenSystemDsnConnection(CAdoConnection*& c, const CString& s, const CString& u, const CString& p, BOOL bSilent)
{
    Open(c, BuildDbSourceConnectString(DBSOURCE_SYSTEM_DSN, s, CString(), u, p, FALSE, CString()), u, p, bSilent);
}

void OpenFileDsnConnection(CAdoConnection*& c, const CString& s, const CString& u, const CString& p, BOOL bSilent)
{
    Open(c, BuildDbSourceConnectString(DBSOURCE_FILE_DSN, s, CString(), u, p, FALSE, CString()), u, p, bSilent);
}

void OpenOracleConnection(CAdoConnection*& c, const CString& s, const CString& u, const CString& p, BOOL bSilent)
{
    Open(c, BuildDbSourceConnectString(DBSOURCE_ORACLE, s, CString(), u, p, FALSE, CString()), u, p, bSilent);
}

void OpenOracleProviderConnection(CAdoConnection*& c, const CString& s, const CString& u, const CString& p,
                                  BOOL bSilent)
{
    Open(c, BuildDbSourceConnectString(DBSOURCE_ORACLE_OLEDB, s, CString(), u, p, FALSE, CString()), u, p, bSilent);
}

void OpenSqlServerOdbcConnection(CAdoConnection*& c, const CString& server, const CString& database, const CString& u,
                                 const CString& p, BOOL bTrusted, BOOL bSilent)
{
    Open(c, BuildDbSourceConnectString(DBSOURCE_SQLSERVER, server, database, u, p, bTrusted, CString()), u, p, bSilent);
}

void OpenSqlServerOleDbConnection(CAdoConnection*& c, const CString& server, const CString& database, const CString& u,
                                  const CString& p, BOOL bTrusted, BOOL bSilent)
{
    // A trusted connection blanks the login arguments as well as leaving them out of the string,
    // so no user name travels beside the SSPI request.
    Open(c,
         BuildDbSourceConnectString(DBSOURCE_SQLSERVER_OLEDB, server, database, u, p, bTrusted,
                                    GetSqlServerOleDbProvider()),
         bTrusted ? CString() : u, bTrusted ? CString() : p, bSilent);
}

void OpenConnectionString(CAdoConnection*& pConnection, const CString& strConnect, bool& bUsable)
{
    // This exit comes before the Release, so a connection that the caller still holds is left as
    // it was.
    if (!bUsable)
        AfxThrowUserException();
    if (pConnection)
        pConnection->Release();
    pConnection = CAdoConnection::Create();
    pConnection->SetMode(adModeReadWrite);
    // User and password are passed empty, so any login the database needs has to be part of
    // strConnect.
    if (SUCCEEDED(pConnection->Open(strConnect, CString(), CString(), 0)))
        return;
    pConnection->Release();
    pConnection = nullptr;
    // Cleared before the warning and the throw, so the next call with the same flag stops at the
    // first test and the user sees the message once.
    bUsable = false;
    ShowWarning(LoadResourceString(2646), FALSE);
    AfxThrowUserException();
}

void OpenDbSourceConnection(CAdoConnection*& c, const CDatabaseConnectionInfo& info, BOOL bSilent,
                            const CString& strProvider)
{
    const CString& s = info.GetDataSource();
    const CString& u = info.m_strUserName;
    const CString& p = info.m_strPassword;
    // The provider is passed on for Access only. A kind without a case leaves c unchanged and
    // raises nothing.
    switch (info.GetKind())
    {
    case DBSOURCE_ACCESS: OpenAccessConnection(c, s, bSilent, strProvider); break;
    case DBSOURCE_USER_DSN: OpenUserDsnConnection(c, s, u, p, bSilent); break;
    case DBSOURCE_SYSTEM_DSN: OpenSystemDsnConnection(c, s, u, p, bSilent); break;
    case DBSOURCE_FILE_DSN: OpenFileDsnConnection(c, s, u, p, bSilent); break;
    case DBSOURCE_SQLSERVER:
        OpenSqlServerOdbcConnection(c, s, info.m_strDatabase, u, p, info.m_bTrustedConnection, bSilent);
        break;
    case DBSOURCE_SQLSERVER_OLEDB:
        OpenSqlServerOleDbConnection(c, s, info.m_strDatabase, u, p, info.m_bTrustedConnection, bSilent);
        break;
    case DBSOURCE_ORACLE: OpenOracleConnection(c, s, u, p, bSilent); break;
    case DBSOURCE_ORACLE_OLEDB: OpenOracleProviderConnection(c, s, u, p, bSilent); break;
    default: break; // no database, or the enterprise text that OpenConnectionString opens
    }
}

void OpenDbSourceConnectionDefault(CAdoConnection*& c, const CDatabaseConnectionInfo& info, BOOL bSilent)
{
    // Kind DBSOURCE_SQLSERVER is sent to the OLE DB opener here, while OpenDbSourceConnection
    // would use the ODBC driver. The other kinds go on with an empty provider, which for Access
    // means a choice by path and installation.
    if (info.GetKind() == DBSOURCE_SQLSERVER)
    {
        OpenSqlServerOleDbConnection(c, info.GetDataSource(), info.m_strDatabase, info.m_strUserName,
                                     info.m_strPassword, info.m_bTrustedConnection, bSilent);
        return;
    }
    OpenDbSourceConnection(c, info, bSilent, CString());
}
