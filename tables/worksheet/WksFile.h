// The worksheet file front end: one open spreadsheet file. It detects the
// file's format from its first bytes, reads BIFF2-BIFF5 with the system's own
// readers and hands every other workbook to the automation reader (the
// workbook library), hides the difference behind cell operations, and saves
// edited files through a temporary file. One opened workbook may be kept in a
// program-wide cache so that several tables read from the same workbook do
// not reopen it.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "tables/worksheet/WksFileStamp.h"
#include "tables/worksheet/WksIOInnards.h"

#include <cstddef>
#include <functional>
#include <memory>

// Formats detected for a file.
enum WksFormat : int
{
    WksFormatUnknown = 0,
    WksFormatExcel2 = 1,
    WksFormatExcel3 = 2,
    WksFormatExcel4 = 3,
    WksFormatExcel5 = 4,
    WksFormatExcel8Actual = 5, // a workbook only the automation reader reads
    WksFormatExcel = 6,        // automation requested by the caller
};

// Open modes: own readers only, automation only, automatic.
enum WksOpenMode : int
{
    WksOpenOwnReaders = 0,
    WksOpenAutomation = 1,
    WksOpenAutomatic = 2,
};

struct WksCellValue
{
    double value = 0;
    int state = 2; // 0 number, 1 text, 2 empty
};

class WksFile
{
public:
    WksFile() = default;
    ~WksFile();
    WksFile(const WksFile&) = delete;
    WksFile& operator=(const WksFile&) = delete;

    // Opens the file (see OpenWksFile); `error` tells whether it worked.
    void Open(LPCTSTR path, LPCTSTR sheet, int mode = WksOpenAutomatic);
    void CloseWksFile();

    void WksSelectSheet(LPCTSTR sheet);
    // 1 when saved, 0 when not.
    int WksSaveFile(BOOL reopen, LPCTSTR backupExtension, LPCTSTR newPath);

    int WksGetRowCount() const;
    int WksGetColumnCount() const;
    int WksGetColumnWidth(int column) const;
    int WksGetColumnStart(int column) const;
    int WksGetCellText(int row, int column, char* buffer, int length, int formatCode);
    int WksGetCellDisplayText(int row, int column, char* buffer, int length, BOOL fitToWidth);
    int WksGetCellString(int row, int column, CString& text);
    // The bare text of a text cell without a copy, where the reader holds it
    // (see TWksIOInnards::GetTextView); FALSE otherwise.
    BOOL WksGetTextView(int row, int column, std::string_view& text, int& flags);
    // The blank test of IsSheetCellStartEmpty on the cell's bare text.
    BOOL WksIsCellStartEmpty(int row, int column);
    // WksGetCellNumber for `count` cells of one row (columns ascending):
    // values[i] and flags[i] for columns[i].
    void WksGetRowNumbers(int row, const int* columns, int count, double* values, int* flags);
    int WksGetCellNumber(int row, int column, double& value);
    int WksGetCellValue(int row, int column, WksCellValue& value);
    long long WksGetCellTime(int row, int column);
    BOOL WksHasFormula(int row, int column);
    CString WksGetFormula(int row, int column);
    BOOL WksFileHasFormulas() const;
    BOOL WksIsModified() const;
    BOOL WksCanSave() const;
    void WksGetActiveCell(int& row, int& column);
    void WksSetActiveCell(int row, int column);
    const char* WksGetFormatName() const;

    BOOL WksPutNumber(int row, int column, double value, int formatCode = -1);
    BOOL WksPutNumber(int row, int column, const double* value);
    BOOL WksPutLabel(int row, int column, LPCTSTR text, int formatCode);
    BOOL WksPutDate(int row, int column, double serial);
    BOOL WksPutTime(int row, int column, double serial);
    BOOL WksPutCellText(int row, int column, LPCTSTR text, int formatCode);
    void WksSetColumnWidth(int column, int width);
    void WksSetCellFormat(int row, int column, int format);
    void WksDiscardEdits();

    TWksIOInnards* GetReader() const { return m_reader.get(); }
    // The file's stamp as it stood when it was (re)opened, before it was read.
    const WksFileStamp& OpenedStamp() const { return m_stamp; }
    // What went wrong, naming the file (and the sheet when one was asked for).
    const CString& GetErrorText() const { return m_strError; }
    // The sheet read, as the workbook spells its name; the name asked for
    // when the reader knows none (empty: the first sheet).
    CString SheetName() const;

    int error = 0;
    int format = WksFormatUnknown;
    CString path;
    int readOnly = 0;
    int alwaysOne = 0;
    unsigned char needsExcel = 0;

private:
    void SetError(const CString& reason);
    void CreateReader(int mode, const CString& sheet);
    void Reopen();

    std::unique_ptr<TWksIOInnards> m_reader;
    WksFileStamp m_stamp;
    CString m_strSheet;
    CString m_strError;
};

// Opens a worksheet file; never null. The caller tests `error`.
std::unique_ptr<WksFile> OpenWksFile(LPCTSTR path, LPCTSTR sheet, int mode = WksOpenAutomatic);

// Format detection: by path, and the name of a format code.
int WksDetectFormat(LPCTSTR path);
// How many times an open has read a file's first bytes for its format (an
// unchanged file opened again is known by its look); for tests and benchmarks.
std::size_t WksFormatLooks();
const char* WksFormatName(int format);

// The destination path with its extension replaced: the dot that counts is
// the last one not followed by a folder separator; without one a dot is added.
CString ReplaceFileExtension(LPCTSTR path, LPCTSTR extension);

// TRUE when a cell's text counts as blank for the table and case readers:
// its first 3 characters, trailing blanks removed, are empty.
BOOL IsSheetCellStartEmpty(const CString& text);
// TRUE when every cell of the row is blank (IsSheetCellStartEmpty).
BOOL IsSheetRowEmpty(int nRow, WksFile& wks);

// The reader for workbooks only automation reads (formats 5 and 6): set by
// the workbook layer; without one such workbooks fail to open.
using WksAutomationReaderFactory =
    std::function<std::unique_ptr<TWksIOInnards>(const CString& path, const CString& sheet)>;
void SetWksAutomationReaderFactory(WksAutomationReaderFactory factory);

// The cache of one opened workbook. A cached file belongs to the cache.
// A file written again since it was opened (another stamp), or whose path
// now names another file, is released and not found, unless it holds edits
// of its own. `known`, when set, is the stamp of the file the path names,
// just taken by the caller (the path resolved ignoring case when it names no
// file as written): the file is then not stamped again.
WksFile* WksFindCachedFile(LPCTSTR path, LPCTSTR sheet, const WksFileStamp* known = nullptr);
// Takes the file into the cache when the sheet name is not empty and the
// format is 4, 5 or 6 (answers the cached pointer); otherwise releases the
// cache and hands the file back through `file` (answers null).
WksFile* WksCacheFile(std::unique_ptr<WksFile>& file, LPCTSTR path, LPCTSTR sheet);
void ReleaseWksFileCache(BOOL deleteFile = TRUE);
BOOL WksHasCachedFile();
WksFile* WksGetCachedFile();
