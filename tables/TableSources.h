// What a file offers as table sources (the sheets of a workbook, the tables
// of an Access database), the probes for installed data-access providers,
// and worksheet cell references such as B7.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringList.h"

// Access files ("mdb", "accdb", any case): their tables (FALSE when the file
// cannot be opened); other files: GetWorkbookSheetNames.
BOOL GetSourceTableNames(const CString& strPath, CStringList& names, BOOL bExcelAllowed);
// Appends the sheet names of a workbook. BIFF2-BIFF4 worksheets give TRUE
// and no names; BIFF5 workbooks their sheet records; later workbooks (BIFF8,
// Open XML) are read only when bExcelAllowed; FALSE for anything else.
BOOL GetWorkbookSheetNames(const CString& strPath, CStringList& names, BOOL bExcelAllowed);
// Every sheet record of a BIFF5 workbook in record order (hidden, chart and
// macro sheets included); FALSE when the workbook stream cannot be read.
BOOL ReadBiff5SheetNames(const CString& strPath, CStringList& names);
// Appends the user tables and queries of an Access file; FALSE when it cannot be opened.
BOOL GetAccessTableNames(const CString& strPath, CStringList& names);

// The reference of a zero-based cell: column letters when the column is not
// negative, the one-based row when the row is not negative (row 6, column 1
// gives "B7"). Columns beyond ZZ give an empty reference. The buffer holds 8
// bytes with the terminator.
void MakeCellReference(int nRow, int nColumn, char* pszDest);

// Installed OLE DB providers. The database layer reads Access files itself
// and answers for the Jet 4.0 and ACE 12.0 providers; the others are not
// available on this platform.
BOOL IsAceOleDb16Installed();
BOOL IsAceOleDb12Installed();
BOOL IsJetOleDb40Installed();
BOOL IsJetOleDb351Installed();
BOOL IsSqlNativeClient11Installed(CString& strProvider);
BOOL IsSqlNativeClient10Installed(CString& strProvider);
BOOL IsSqlNativeClientInstalled(CString& strProvider);
// The SQL Server OLE DB provider to use: the newest native client installed, else "SQLOLEDB".
CString GetSqlServerOleDbProvider();
