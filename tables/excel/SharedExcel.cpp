#include "tables/excel/SharedExcel.h"

#include "appcore/RunLog.h"
#include "platform/os/Path.h"
#include "platform/os/Shell.h"
#include "platform/workbook/Workbook.h"
#include "util/PathUtils.h"

namespace
{
BOOL g_skipAddinReload = FALSE;

BOOL NoInstance(const char* what)
{
    CString text;
    text.Format("%s: no spreadsheet program is driven on this platform; workbooks are read and written directly.",
                what);
    WriteRunMessage(text, RUNMSG_INFO);
    return TRUE;
}
} // namespace

BOOL StartSharedExcel(BOOL visible)
{
    NoInstance("Start of the shared spreadsheet instance");
    if (!g_skipAddinReload)
        WriteRunMessage(CString("Add-in reload skipped: there are no spreadsheet add-ins on this platform."),
                        RUNMSG_INFO);
    return TRUE;
}

BOOL StartSharedExcelEx(BOOL visible, BOOL skipAddinReload)
{
    g_skipAddinReload = skipAddinReload;
    return StartSharedExcel(visible);
}

BOOL StartSharedExcel8(BOOL visible)
{
    return NoInstance("Start of the shared spreadsheet instance");
}

BOOL StartSharedExcel9(BOOL visible)
{
    return NoInstance("Start of the shared spreadsheet instance");
}

void SetSkipAddinReload(BOOL skip)
{
    g_skipAddinReload = skip;
}

BOOL GetSkipAddinReload()
{
    return g_skipAddinReload;
}

void* GetSharedExcel()
{
    return nullptr;
}

BOOL SetSharedExcelVisible(BOOL visible)
{
    return FALSE;
}

BOOL QuitSharedExcel()
{
    return TRUE;
}

BOOL CloseSharedExcel()
{
    return QuitSharedExcel();
}

BOOL IsExcelRunning()
{
    return FALSE;
}

BOOL ListSheetsWithExcel(const CString& path, std::vector<CString>& names, CString* error)
{
    CWorkbook wb;
    if (!wb.Open(path))
    {
        if (error)
            *error = wb.GetErrorMessage();
        return FALSE;
    }
    for (int i = 0; i < wb.GetSheetCount(); ++i)
        names.push_back(wb.GetSheetName(i));
    return TRUE;
}

BOOL GetWorkbookFileFormat(const CString& path, int& fileFormat)
{
    fileFormat = -1;
    CWorkbook wb;
    if (!wb.Open(path))
        return FALSE;
    switch (wb.GetFormat())
    {
    case WorkbookFormat::Xlsx: fileFormat = path.Right(5).CompareNoCase(".xlsm") == 0 ? 52 : 51; break;
    case WorkbookFormat::Biff8: fileFormat = 56; break;
    case WorkbookFormat::Biff5: fileFormat = 39; break;
    default: return FALSE;
    }
    return TRUE;
}

BOOL OpenTableInExcel(const CString& workbookPath, const CString& sheet, const CString& rowName,
                      const CString& columnName)
{
    CWorkbook wb;
    if (!wb.Open(workbookPath))
    {
        WriteRunMessage(wb.GetErrorMessage(), RUNMSG_WARNING);
        return FALSE;
    }
    if (!sheet.IsEmpty() && wb.FindSheet(sheet) < 0)
    {
        WriteRunMessage("The workbook " + workbookPath + " has no sheet " + sheet + ".", RUNMSG_WARNING);
        return FALSE;
    }
    wb.Close();
    CString error;
    if (!ShellOpenDocument(workbookPath, &error))
    {
        WriteRunMessage("Unable to open " + workbookPath + ": " + error, RUNMSG_WARNING);
        return FALSE;
    }
    if (!sheet.IsEmpty() || !rowName.IsEmpty() || !columnName.IsEmpty())
        WriteRunMessage("Opened " + workbookPath + " with the desktop's handler; go to sheet " + sheet + ", row " +
                            rowName + ", column " + columnName + " there.",
                        RUNMSG_INFO);
    return TRUE;
}

BOOL OpenTableInAccess(const CString& sourceText, int row, int unused, int view)
{
    CString file, table;
    SplitSourceText(sourceText, file, table);
    CString full;
    GetFullPathInto(file, full);
    if (!IsFilePath(full))
    {
        WriteRunMessage("The database " + full + " does not exist.", RUNMSG_WARNING);
        return FALSE;
    }
    CString error;
    if (!ShellOpenDocument(full, &error))
    {
        WriteRunMessage("Unable to open " + full + ": " + error, RUNMSG_WARNING);
        return FALSE;
    }
    if (!table.IsEmpty())
        WriteRunMessage("Opened " + full + " with the desktop's handler; open the table " + table + " there.",
                        RUNMSG_INFO);
    return TRUE;
}

BOOL OpenTableOrViewInAccess(const CString& sourceText, const CString& objectType, int row, int unused, int view)
{
    return OpenTableInAccess(sourceText, row, unused, view);
}
