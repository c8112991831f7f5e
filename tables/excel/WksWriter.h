// The worksheet output writer: the simple cell writer of reports, exports and
// comparison tables. In file mode it writes a BIFF2 worksheet; in workbook
// mode (the mode that drove the spreadsheet program) it writes an .xlsx
// workbook through the workbook library, new or opened, with sheets added or
// selected by name.
//
// Every operation reports through the error field (GetError); callers test
// it after WksWriterCreate and at the end. The file is written whole when the
// writer closes, through a temporary file and a rename, so a writer that
// fails or is closed without saving leaves an existing file as it was.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <string>

class CXlsxEditor;

class WksWriter
{
public:
    enum Mode
    {
        FileMode = 0,
        WorkbookMode = 1,
    };

    // InitWorkbookHandle
    explicit WksWriter(int mode);
    // ReleaseWorkbookHandle
    ~WksWriter();
    WksWriter(const WksWriter&) = delete;
    WksWriter& operator=(const WksWriter&) = delete;

    // Prepares the output at `path`; the error code (0 when ready).
    int WksWriterCreate(LPCTSTR path);
    // File mode: the BIFF2 opening records with the widths of the listed
    // columns. Workbook mode: the column widths.
    int WksWriterWriteHeader(const int* columns, const int* widths, int count);
    BOOL WksWriterWriteText(int row, int column, LPCTSTR text, BOOL leftAlign);
    BOOL WksWriterWriteNumber(int row, int column, double value, int decimals);
    int WksWriterClose();
    int WksWriterCloseWithoutSaving();

    int WksWriterSetExcel8Format(int flag);
    // TRUE with 56 when the 97-2003 flag is set and the path ends in .xls.
    BOOL WksWriterGetSaveFormat(int& fileFormat, LPCTSTR path) const;

    // Workbook mode.
    BOOL WksWriterOpenWorkbook(LPCTSTR path);
    BOOL WksWriterSelectSheet(LPCTSTR sheet, int fileFormat);
    BOOL AddOutputWorksheet(LPCTSTR sheet, int fileFormat);
    BOOL WksWriterSaveAs(LPCTSTR path, int fileFormat);
    void WksWriterGetSheetName(CString& name) const;
    BOOL WksWriterCopyFormula(int fromRow, int fromColumn, int toRow, int toColumn);
    BOOL WksWriterAddWorkbook();
    void WksWriterClearSheet();
    BOOL WksWriterMarkFormulaCell(int row, int column);
    void WksWriterCheckSheet();

    int GetMode() const { return m_nMode; }
    int GetError() const { return m_nError; }
    // What failed last, for the caller's message.
    const CString& GetErrorText() const { return m_strErrorText; }

private:
    void SetError(const CString& text);
    BOOL HasSheet();
    void Append(const unsigned char* bytes, size_t length);

    int m_nMode;
    int m_nError = 0;
    int m_nExcel8 = 0;
    CString m_strErrorText;
    // File mode: the records written so far and the target path.
    bool m_bFileOpen = false;
    std::string m_records;
    CString m_strPath;
    // Workbook mode: the workbook and the current sheet (-1 none).
    std::unique_ptr<CXlsxEditor> m_workbook;
    int m_nSheet = -1;
};

// Excel file-format codes of single-sheet files (WK1, Excel 2, 3 and 4).
BOOL IsSingleSheetFileFormat(int fileFormat);
