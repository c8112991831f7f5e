// Which files of a model folder runs, reports and tools leave behind: twelve
// categories, each switched on by one bit of the clean-up option mask
// (program option CleanupOption). The decision looks at the file's name only.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

constexpr DWORD CleanupWorkFiles = 0x001;
constexpr DWORD CleanupReportFiles = 0x002;
constexpr DWORD CleanupDatabaseTables = 0x004;
constexpr DWORD CleanupExclamationFiles = 0x008;
constexpr DWORD CleanupSpreadsheetReports = 0x010;
constexpr DWORD CleanupFlowsheetFiles = 0x020;
constexpr DWORD CleanupFlowsheetLayouts = 0x040;
constexpr DWORD CleanupBasisFiles = 0x080;
constexpr DWORD CleanupAccessDatabases = 0x100;
constexpr DWORD CleanupRangingTables = 0x200;
constexpr DWORD CleanupDistillationTables = 0x400;
constexpr DWORD CleanupTraceFiles = 0x800;
constexpr DWORD CleanupAllCategories = 0xFFF;
constexpr DWORD CleanupDefaultMask = 55;

// TRUE when a category whose bit is set in the mask claims the file (a path
// or a bare name; only the last component counts). The result-table
// categories claim the workbook named like the results database (its file
// title with ".xls"), the legacy one also "schema.ini": no format here keeps
// one table per file.
BOOL IsCleanupFile(const CString& path, DWORD mask);
// The same with the results database's file title given.
BOOL IsCleanupFile(const CString& path, DWORD mask, const CString& resultsFileTitle);

// The categories; name is the base name, extension includes the dot, both
// lower-cased.
BOOL IsWorkFile(const CString& name, const CString& extension);
BOOL IsWorkDataFile(const CString& name);
BOOL IsReportFile(const CString& name, const CString& extension);
BOOL IsLegacyResultTableFile(const CString& name, const CString& extension, const CString& resultsFileTitle);
BOOL IsAnalysisResultTableFile(const CString& name, const CString& extension, const CString& resultsFileTitle);
BOOL IsDistillationResultTableFile(const CString& name, const CString& extension, const CString& resultsFileTitle);
BOOL IsExclamationOutputFile(const CString& name, const CString& extension);
BOOL IsSpreadsheetReportFile(const CString& name, const CString& extension);
BOOL IsFlowsheetFile(const CString& name, const CString& extension);
BOOL IsFlowsheetLayoutFile(const CString& name, const CString& extension);
BOOL IsBasisFile(const CString& name, const CString& extension);
BOOL IsAccessDatabaseFile(const CString& name, const CString& extension);
BOOL IsCaseComparisonTraceFile(const CString& name, const CString& extension);

// The file title of the current model's results database (its setting
// DatabaseOutputFile, "Results.Mdb" without a model), lower-cased.
CString CurrentResultsFileTitle();
