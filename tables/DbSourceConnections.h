// Opening an ADO-shaped connection to the database that a source descriptor
// names. Every opener releases what the caller's reference held, creates a
// new connection into it (mode read and write) and opens it; it returns only
// with an open connection. On failure the reference is emptied, the error is
// shown unless silent, and the framework's silent user exception is raised.
// Connection strings are built part by part with every value escaped; a
// password never reaches a message.
#pragma once

#include "tables/DatabaseConnectionInfo.h"

class CAdoConnection;

void OpenDbSourceConnection(CAdoConnection*& pConnection, const CDatabaseConnectionInfo& info, BOOL bSilent,
                            const CString& strProvider);
// The same with no provider, except that kind 5 opens the OLE DB form.
void OpenDbSourceConnectionDefault(CAdoConnection*& pConnection, const CDatabaseConnectionInfo& info, BOOL bSilent);

void OpenAccessConnection(CAdoConnection*& pConnection, const CString& strPath, BOOL bSilent,
                          const CString& strProvider);
void OpenUserDsnConnection(CAdoConnection*& pConnection, const CString& strSource, const CString& strUser,
                           const CString& strPassword, BOOL bSilent);
void OpenSystemDsnConnection(CAdoConnection*& pConnection, const CString& strSource, const CString& strUser,
                             const CString& strPassword, BOOL bSilent);
void OpenFileDsnConnection(CAdoConnection*& pConnection, const CString& strSource, const CString& strUser,
                           const CString& strPassword, BOOL bSilent);
void OpenOracleConnection(CAdoConnection*& pConnection, const CString& strSource, const CString& strUser,
                          const CString& strPassword, BOOL bSilent);
void OpenOracleProviderConnection(CAdoConnection*& pConnection, const CString& strSource, const CString& strUser,
                                  const CString& strPassword, BOOL bSilent);
void OpenSqlServerOdbcConnection(CAdoConnection*& pConnection, const CString& strServer, const CString& strDatabase,
                                 const CString& strUser, const CString& strPassword, BOOL bTrusted, BOOL bSilent);
void OpenSqlServerOleDbConnection(CAdoConnection*& pConnection, const CString& strServer, const CString& strDatabase,
                                  const CString& strUser, const CString& strPassword, BOOL bTrusted, BOOL bSilent);
// A ready connection string (the enterprise model database). While bUsable
// is FALSE it fails at once without a message; its first failure clears
// bUsable and shows message 2646.
void OpenConnectionString(CAdoConnection*& pConnection, const CString& strConnect, bool& bUsable);

// The connection strings of the kinds (kind 1 with the provider given).
CString BuildDbSourceConnectString(int nKind, const CString& strSource, const CString& strDatabase,
                                   const CString& strUser, const CString& strPassword, BOOL bTrusted,
                                   const CString& strProvider);

// Shows a failed connection's error: resource 1100 with the code, its
// meaning, the source and the description (never a password).
void ShowComError(HRESULT hr, const CString& strSource, const CString& strDescription);
