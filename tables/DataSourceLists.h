// Lists for picking a database source: the data source names the ODBC
// driver manager knows, the file data sources of the default folder, and the
// user tables of an opened source. Lists are in the order the system gives
// them; nothing is sorted.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringList.h"
#include "tables/DatabaseConnectionInfo.h"

class CAdoConnection;

// The driver description of a user (or system) data source; FALSE when there is none of that name.
BOOL GetDsnDriverDescription(const CString& strDsn, BOOL bSystem, CString& strDriver);

// Each clears the list first.
void ListUserDsns(CStringList& names);
void ListSystemDsns(CStringList& names);
// File data sources (".dsn" in any case, not hidden, no folders) of the
// default folder: QUOR_FILEDSN_DIR when set, else the driver manager's
// "/etc/ODBCDataSources".
void ListFileDsns(CStringList& names);
void ListFileDsnsIn(const CString& strFolder, CStringList& names);

// The user tables and views of an open connection: every type but "SYSTEM
// TABLE", "SYSTEM VIEW", "ACCESS TABLE" and (unless bKeepSynonyms) "SYNONYM".
// Appends; FALSE when the catalogue cannot be read.
BOOL ListConnectionTablesFiltered(CAdoConnection* pConnection, CStringList& names, BOOL bKeepSynonyms);
// Clears the list, then lists as above.
BOOL ListConnectionTables(CAdoConnection* pConnection, CStringList& names);
// Opens the descriptor's source itself (kinds 1-6), lists its tables and
// closes it; other kinds leave the list empty. A failed open raises the
// silent user exception (after its message).
void ListDbSourceTables(const CDatabaseConnectionInfo& info, CStringList& names);
// The same for loose values, appending to the list; synonyms are kept.
void ListTablesByKind(const CString& strSource, const CString& strDatabase, const CString& strUser,
                      const CString& strPassword, int nKind, CStringList& names, const CString& strProvider);
// A table of exactly that name (case-sensitive) of any type but "SYSTEM
// VIEW" and "ACCESS TABLE".
BOOL TableExists(CAdoConnection* pConnection, const CString& strName);

// Clear the list and fill it with the tables of a data file (Access files)
// or the sheets of a workbook.
BOOL ListFileTables(const CString& strPath, CStringList& names, BOOL bAllowAutomation);
BOOL ListWorkbookSheets(const CString& strPath, CStringList& names, BOOL bAllowAutomation);
