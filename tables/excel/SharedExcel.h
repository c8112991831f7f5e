// The program-wide spreadsheet-program instance and the calls that drove a
// spreadsheet program or a database program. Workbooks are read and written
// by the workbook library here, so there is no instance to start: the start,
// quit and add-in calls succeed without one and say so in the run log, and
// GetSharedExcel answers none, which sends every workbook read through the
// program's own readers. Showing a table "in the spreadsheet program" or "in
// the database program" opens its file with the desktop's default handler.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

BOOL StartSharedExcel(BOOL visible);
BOOL StartSharedExcelEx(BOOL visible, BOOL skipAddinReload);
BOOL StartSharedExcel8(BOOL visible);
BOOL StartSharedExcel9(BOOL visible);
void SetSkipAddinReload(BOOL skip);
BOOL GetSkipAddinReload();
// Always none: no spreadsheet program is driven.
void* GetSharedExcel();
// FALSE: there is no instance to show.
BOOL SetSharedExcelVisible(BOOL visible);
// TRUE: there is no instance to quit.
BOOL QuitSharedExcel();
BOOL CloseSharedExcel();
// FALSE: no spreadsheet program runs for this program to find.
BOOL IsExcelRunning();

// The worksheet names of a workbook, read by the workbook library. FALSE
// with `error` set when the workbook cannot be read.
BOOL ListSheetsWithExcel(const CString& path, std::vector<CString>& names, CString* error = nullptr);
// The spreadsheet file-format code of a workbook (51 .xlsx, 52 .xlsm, 56
// BIFF8 .xls, 39 BIFF5), -1 when it cannot be read.
BOOL GetWorkbookFileFormat(const CString& path, int& fileFormat);

// Opens the workbook with the desktop's handler. FALSE when the file or the
// named sheet does not exist or the handler fails; the row and column cannot
// be selected from outside the handling program and are only logged.
BOOL OpenTableInExcel(const CString& workbookPath, const CString& sheet, const CString& rowName,
                      const CString& columnName);
// Opens the database file of a source text "file[table]" with the desktop's
// handler; FALSE when the file does not exist or the handler fails.
BOOL OpenTableInAccess(const CString& sourceText, int row, int unused, int view);
BOOL OpenTableOrViewInAccess(const CString& sourceText, const CString& objectType, int row, int unused, int view);
