/*
 * Opens a worksheet file of whichever format it proves to have and passes every query and edit on
 * to a reader for that format. Open looks at the path once, works out the format from the file's
 * first bytes or from a remembered look, and lets CreateReader choose between the built-in readers
 * and the registered factory. When there is no reader, queries give neutral answers and edits are
 * refused, so callers learn of a failure from the error fields. A process-wide cache of a single
 * file sits on top and is checked against the file's stamp.
 */
#include "tables/worksheet/WksFile.h"

#include "platform/os/MessagePath.h"
#include "platform/os/Path.h"
#include "platform/workbook/CompoundFile.h"
#include "tables/worksheet/Excel2WksIO.h"
#include "tables/worksheet/Excel3WksIO.h"
#include "tables/worksheet/Excel4WksIO.h"
#include "tables/worksheet/Excel5WksIO.h"
#include "tables/worksheet/WksCellValues.h"
#include "tables/worksheet/WksRecords.h"
#include "util/FileUtils.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <iterator>

namespace
{
// A local static is made on first use, so a factory can be registered even while other static
// objects are still being set up.
WksAutomationReaderFactory& AutomationFactory()
{
    static WksAutomationReaderFactory factory;
    return factory;
}

// The path is the one the caller asked for, which may differ in letter case from the path the file
// was opened under.
struct WksCache
{
    std::unique_ptr<WksFile> file;
    CString path;
};

WksCache& Cache()
{
    static WksCache cache;
    return cache;
}

bool ReadFile(const CString& path, std::vector<unsigned char>& data)
{
    if (!IsFilePath(path))
        return false;
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
        return false;
    // An empty file succeeds with no data; only a path that is not a regular file or a stream
    // error gives false.
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool StreamStartsWithBof5(CCompoundFile& container, const char* name)
{
    std::vector<unsigned char> stream;
    // A missing, unreadable or one-byte stream counts as not starting with the record, so the
    // caller simply tries the next name.
    if (!container.HasStream(name) || !container.ReadStream(name, stream) || stream.size() < 2)
        return false;
    return WksRec::U16(stream.data()) == WksRec::Bof5;
}
} // namespace

const char* WksFormatName(int format)
{
    switch (format)
    {
    case WksFormatExcel2: return "Excel2";
    case WksFormatExcel3: return "Excel3";
    case WksFormatExcel4: return "Excel4";
    case WksFormatExcel5: return "Excel5";
    case WksFormatExcel8Actual: return "Excel8Actual";
    case WksFormatExcel: return "Excel";
    default: return "Unknown";
    }
}

namespace
{
// The format of `path`, which was found a regular file.
int DetectFormatOfFile(LPCTSTR path)
{
    std::ifstream in(PathToUtf8(CString(path ? path : "")), std::ios::binary);
    if (!in)
        return WksFormatUnknown;
    unsigned char head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    size_t got = static_cast<size_t>(in.gcount());
    // The early formats have no container: the file itself begins with the record that names its
    // version. Fewer than 6 bytes are not taken for one.
    if (got >= 6)
    {
        switch (WksRec::U16(head))
        {
        case WksRec::Bof2: return WksFormatExcel2;
        case WksRec::Bof3: return WksFormatExcel3;
        case WksRec::Bof4: return WksFormatExcel4;
        default: break;
        }
    }
    // Checked after the bare records, so a zipped .xlsx, which has neither beginning, leaves here
    // without being read whole.
    if (!CCompoundFile::HasSignature(head, got))
        return WksFormatExcel8Actual; // not a compound document: for the workbook layer to judge
    std::vector<unsigned char> data;
    if (!ReadFile(CString(path), data))
        return WksFormatUnknown;
    CCompoundFile container;
    if (!container.Open(data.data(), data.size()))
        return WksFormatUnknown;
    // "Book" is asked first, so a container holding both streams with this record is read by the
    // built-in reader. The same record under "Workbook" goes to the workbook library instead.
    if (StreamStartsWithBof5(container, "Book"))
        return WksFormatExcel5;
    if (StreamStartsWithBof5(container, "Workbook"))
        return WksFormatExcel8Actual;
    return WksFormatUnknown;
}

// What one look at the path tells an open: whether it names something on
// the disk, and what.
struct PathStatus
{
    // The status in st means something only when this is true.
    bool there = false;
    struct stat st
    {
    };
};

PathStatus LookAt(const CString& path)
{
    PathStatus status;
    // stat follows links, so a link is described by the file it leads to.
    status.there = !path.IsEmpty() && ::stat(PathToUtf8(path).c_str(), &status.st) == 0;
    return status;
}

// A plain count that orders no other data, so relaxed access is enough.
std::atomic<std::size_t> g_formatLooks{0};

// The formats of the files looked at lately, each with what the look at
// the file told of it then: a file of the same path, device, inode, size,
// modification and change times holds the same bytes (any write or
// replacement changes the times), so a model's workbook read for each of its
// tables is opened for its format once, not before every table.
class CKnownFormats
{
public:
    int Find(const std::string& path, const struct stat& st)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Known& k : m_known)
            if (k.path == path && Same(k.st, st))
                return k.format;
        // Unknown can stand for "not found" because DetectFormat never keeps an unknown format.
        return WksFormatUnknown;
    }

    void Keep(const std::string& path, const struct stat& st, int format)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A changed file overwrites its own entry, so a path has one entry and an outdated status
        // can't be matched later.
        for (Known& k : m_known)
            if (k.path == path)
            {
                k.st = st;
                k.format = format;
                return;
            }
        // The entry added first goes when a seventeenth path comes; a match in Find does not move
        // an entry back.
        if (m_known.size() >= kKept)
            m_known.erase(m_known.begin());
        m_known.push_back({path, st, format});
    }

private:
    static constexpr std::size_t kKept = 16;
    struct Known
    {
        std::string path;
        struct stat st;
        int format;
    };

    static bool Same(const struct stat& a, const struct stat& b)
    {
        // The nanosecond parts are compared too, so two writes within one second can be told apart
        // where the file system records them.
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
               a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    }

    std::mutex m_mutex;
    std::vector<Known> m_known;
};

CKnownFormats& KnownFormats()
{
    static CKnownFormats known;
    return known;
}

// As WksDetectFormat, from the look the open made.
int DetectFormat(const CString& path, const PathStatus& status)
{
    // The status says nothing about a path that stat does not find, so the full check is made and
    // nothing is remembered.
    if (!status.there)
        return WksDetectFormat(path); // a work file held in memory, or nothing
    if (!S_ISREG(status.st.st_mode))
        return WksFormatUnknown;
    const std::string utf8 = PathToUtf8(path);
    if (const int known = KnownFormats().Find(utf8, status.st); known != WksFormatUnknown)
        return known;
    g_formatLooks.fetch_add(1, std::memory_order_relaxed);
    const int format = DetectFormatOfFile(path);
    // An unknown format is not kept, so such a file is looked into again at the next open.
    if (format != WksFormatUnknown)
        KnownFormats().Keep(utf8, status.st, format);
    return format;
}

// As FileExists and IsFileReadOnly together, from the look the open made.
bool ReadOnly(const CString& path, const PathStatus& status)
{
    if (!status.there)
        return false;
    // A file with no write bit at all counts as read-only even for the superuser, whom access()
    // would let through.
    if ((status.st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::access(PathToUtf8(path).c_str(), W_OK) != 0;
}
} // namespace

std::size_t WksFormatLooks()
{
    return g_formatLooks.load(std::memory_order_relaxed);
}

int WksDetectFormat(LPCTSTR path)
{
    // Only a regular file is opened: opening a FIFO would wait for a writer,
    // and a device may never end.
    if (!IsFilePath(CString(path ? path : "")))
        return WksFormatUnknown;
    return DetectFormatOfFile(path);
}

CString ReplaceFileExtension(LPCTSTR path, LPCTSTR extension)
{
    CString result(path ? path : "");
    int dot = -1;
    // Searched from the end and stopped at a separator, so a dot in a folder name is not taken for
    // the extension. "/a.b/data" with "xls" becomes "/a.b/data.xls", and "t.tar.gz" with "bak"
    // becomes "t.tar.bak". The extension is given without its dot.
    for (int i = result.GetLength() - 1; i >= 0; --i)
    {
        char c = result[i];
        if (c == '\\' || c == '/')
            break;
        if (c == '.')
        {
            dot = i;
            break;
        }
    }
    if (dot < 0)
        result += '.';
    else
        result = result.Left(dot + 1);
    result += extension ? extension : "";
    return result;
}

void SetWksAutomationReaderFactory(WksAutomationReaderFactory factory)
{
    // The factory has to be set before the first open that needs the workbook library; until then
    // CreateReader reports that no reader is available.
    AutomationFactory() = std::move(factory);
}

std::unique_ptr<WksFile> OpenWksFile(LPCTSTR path, LPCTSTR sheet, int mode)
{
    // An object comes back even when the open fails, so callers test its error field, not the
    // pointer.
    auto file = std::make_unique<WksFile>();
    file->Open(path, sheet, mode);
    return file;
}

WksFile::~WksFile() = default;

void WksFile::SetError(const CString& reason)
{
    error = 1;
    // path and m_strSheet must already hold the new values, since the message is built from them:
    // the quoted path, the sheet if one was named, then the reason.
    CString where = "\"" + PathForMessage(path) + "\"";
    if (!m_strSheet.IsEmpty())
        where += ", sheet \"" + m_strSheet + "\"";
    m_strError = where + ": " + reason;
}

CString WksFile::SheetName() const
{
    const CString own = m_reader ? m_reader->SelectedSheetName() : CString();
    // Readers that report no name of their own fall back to the name that was asked for.
    return own.IsEmpty() ? m_strSheet : own;
}

void WksFile::Open(LPCTSTR pathText, LPCTSTR sheet, int mode)
{
    // Everything left from an earlier open is cleared first, so the same object can be opened
    // again.
    m_reader.reset();
    error = 0;
    m_strError.Empty();
    alwaysOne = 1;
    needsExcel = 0;
    path = CString(pathText ? pathText : "").Left(259);
    m_strSheet = sheet ? sheet : "";
    // Paths in model data are often written in another letter case than the
    // file on disk has. One look at the file serves its stamp, its format's
    // look and whether it is read-only (each looked again before).
    PathStatus status = LookAt(path);
    CString resolved;
    // The search without regard to case runs only when the exact spelling finds nothing, so an
    // exact match wins.
    if (!path.IsEmpty() && !status.there && ResolvePathNoCase(path, resolved))
    {
        path = resolved;
        status = LookAt(path);
    }
    // Taken before the contents are read: a write during the reading leaves the older stamp here,
    // and the cache check then sees a difference.
    m_stamp = status.there ? GetWksFileStampOfStatus(status.st) : WksFileStamp();
    // Automation mode does not look into the file at all; the factory's reader has to judge it.
    format = mode == WksOpenAutomation ? WksFormatExcel : DetectFormat(path, status);
    readOnly = ReadOnly(path, status) ? 1 : 0;
    CreateReader(mode, m_strSheet);
}

void WksFile::CreateReader(int mode, const CString& sheet)
{
    if (format == WksFormatUnknown)
    {
        // The two cases get separate messages, as a folder or pipe exists and yet can't be read as
        // a workbook.
        if (PathExists(path) && !IsFilePath(path))
            SetError("it is not a regular file (a folder, a device or a pipe) and is not read");
        else
            SetError(FileExists(path, TRUE) ? "the file is not a workbook this program can read"
                                            : "the file cannot be opened");
        return;
    }
    if (format == WksFormatExcel8Actual || format == WksFormatExcel)
    {
        if (mode == WksOpenOwnReaders)
        {
            // Set beside the error so that a caller can tell this refusal from a damaged or
            // missing file and may open again in another mode.
            needsExcel = 1;
            SetError("the workbook can only be read through the workbook library, which this open does not allow");
            return;
        }
        if (!AutomationFactory())
        {
            SetError("no reader for this kind of workbook is available");
            return;
        }
        m_reader = AutomationFactory()(path, sheet);
        if (!m_reader || m_reader->Failed())
        {
            // The message belongs to the reader, so it is taken before the reader is let go.
            SetError(m_reader ? m_reader->GetErrorText() : CString("the workbook cannot be read"));
            m_reader.reset();
        }
        return;
    }

    // The stream ends with this function, so a reader must not use the pointer it is given after
    // the steps below.
    std::ifstream in;
    if (IsFilePath(path))
        in.open(PathToUtf8(path), std::ios::binary);
    if (!in)
    {
        SetError("the file cannot be opened");
        return;
    }
    // The library formats and the unknown one have returned above, which leaves Excel 5 for the
    // default. The sheet name goes only to the last two readers.
    switch (format)
    {
    case WksFormatExcel2: m_reader = std::make_unique<excel2WksIO>(&in, path); break;
    case WksFormatExcel3: m_reader = std::make_unique<excel3WksIO>(&in, path); break;
    case WksFormatExcel4: m_reader = std::make_unique<excel4WksIO>(&in, path, sheet); break;
    default: m_reader = std::make_unique<excel5WksIO>(&in, path, sheet); break;
    }
    if (!m_reader->Failed())
    {
        m_reader->BeginRead();
        if (!m_reader->Failed())
            m_reader->InitColumnWidths();
        m_reader->ReadAllRecords();
        m_reader->RewindCursor();
    }
    // Catches a failure from the constructor as well as from the reading steps. The reader is
    // dropped, so a half-read sheet is never queried.
    if (m_reader->Failed())
    {
        SetError(m_reader->GetErrorText());
        m_reader.reset();
    }
}

void WksFile::CloseWksFile()
{
    // Path, format and error stay as they were; only the cells are gone.
    m_reader.reset();
}

void WksFile::WksSelectSheet(LPCTSTR sheet)
{
    if (!m_reader)
        return;
    // Stored before the selection so that an error message names the sheet just asked for. Unlike
    // in CreateReader, the reader is kept after a failure, and another sheet can still be
    // selected.
    m_strSheet = sheet ? sheet : "";
    m_reader->SelectSheet(m_strSheet);
    if (m_reader->Failed())
        SetError(m_reader->GetErrorText());
}

void WksFile::Reopen()
{
    m_reader.reset();
    error = 0;
    m_strError.Empty();
    m_strSheet.Empty();
    // Worked out from the old format, so it has to come before the new detection below. A file
    // that needed the library may use it again, and one read by a built-in reader stays with
    // those.
    int mode = format == WksFormatExcel || format == WksFormatExcel8Actual ? WksOpenAutomatic : WksOpenOwnReaders;
    const PathStatus status = LookAt(path);
    m_stamp = status.there ? GetWksFileStampOfStatus(status.st) : WksFileStamp();
    format = DetectFormat(path, status);
    readOnly = ReadOnly(path, status) ? 1 : 0;
    // The sheet name was emptied above, so the reader is asked for no particular sheet.
    CreateReader(mode, m_strSheet);
}

int WksFile::WksSaveFile(BOOL reopen, LPCTSTR backupExtension, LPCTSTR newPath)
{
    if (!WksCanSave())
        return 0;
    CString target = newPath && *newPath ? CString(newPath).Left(259) : path;
    if (FileExists(target, TRUE) && IsFileReadOnly(target))
        return 0;
    // The new contents go to a file beside the target, and the old file is not touched until they
    // are written. Saving "data.xls" with the backup extension "bak" writes "data.$$$", renames
    // the old file to "data.bak" and then renames "data.$$$" to "data.xls".
    CString temporary = ReplaceFileExtension(target, "$$$");
    if (!m_reader->Save(temporary))
        return 0;
    if (backupExtension && *backupExtension && FileExists(target, TRUE))
    {
        CString backup = ReplaceFileExtension(target, backupExtension);
        // An earlier backup makes way first, so only the latest one is kept.
        if (PathExists(backup))
            RemovePath(backup);
        if (!RenamePath(target, backup))
        {
            RemovePath(temporary);
            return 0; // the old file stays as it was
        }
    }
    // The rename replaces the target in one step, so a failure leaves it whole.
    if (!RenamePath(temporary, target, TRUE))
    {
        RemovePath(temporary);
        return 0;
    }
    // The object moves to the new path only after the rename has succeeded; every earlier return
    // leaves it at the old one.
    path = target;
    if (reopen)
        Reopen();
    return 1;
}

int WksFile::WksGetRowCount() const
{
    return m_reader ? m_reader->GetRowCount() : 0;
}
int WksFile::WksGetColumnCount() const
{
    return m_reader ? m_reader->GetColumnCount() : 0;
}
int WksFile::WksGetColumnWidth(int column) const
{
    return m_reader ? m_reader->GetColumnWidth(column) : -1;
}
int WksFile::WksGetColumnStart(int column) const
{
    return m_reader ? m_reader->GetColumnStart(column) : 0;
}

int WksFile::WksGetCellText(int row, int column, char* buffer, int length, int formatCode)
{
    if (!m_reader)
    {
        // The buffer is ended even without a reader, so a caller that ignores the flags still
        // finds a valid text.
        if (buffer && length > 0)
            buffer[0] = 0;
        return 0;
    }
    return m_reader->FormatCellText(row, column, buffer, length, formatCode);
}

int WksFile::WksGetCellDisplayText(int row, int column, char* buffer, int length, BOOL fitToWidth)
{
    if (!m_reader)
    {
        if (buffer && length > 0)
            buffer[0] = 0;
        return 0;
    }
    return m_reader->GetCellText(row, column, buffer, length, fitToWidth);
}

int WksFile::WksGetCellString(int row, int column, CString& text)
{
    // Texts are cut to 1023 characters here; WksGetTextView lends the text without that limit.
    char buffer[1024];
    int flags = WksGetCellText(row, column, buffer, sizeof buffer, -3);
    text = buffer;
    return flags;
}

BOOL WksFile::WksGetTextView(int row, int column, std::string_view& text, int& flags)
{
    // On FALSE the caller has to copy the text with WksGetCellText instead. A lent view must not
    // be used after another sheet is selected or the file is closed.
    return m_reader ? m_reader->GetTextView(row, column, text, flags) : FALSE;
}

BOOL WksFile::WksIsCellStartEmpty(int row, int column)
{
    return m_reader ? m_reader->IsCellStartEmpty(row, column) : TRUE;
}

BOOL IsSheetCellStartEmpty(const CString& text)
{
    return IsTextStartEmpty(text.str());
}

BOOL IsSheetRowEmpty(int nRow, WksFile& wks)
{
    // Stops at the first filled cell; a sheet without columns makes every row empty.
    for (int c = 0; c < wks.WksGetColumnCount(); ++c)
        if (!wks.WksIsCellStartEmpty(nRow, c))
            return FALSE;
    return TRUE;
}

void WksFile::WksGetRowNumbers(int row, const int* columns, int count, double* values, int* flags)
{
    if (m_reader)
    {
        m_reader->GetRowNumbers(row, columns, count, values, flags);
        return;
    }
    // Every entry is filled even without a reader, so the caller's arrays hold no leftover values.
    for (int i = 0; i < count; ++i)
    {
        values[i] = WKS_NO_NUMBER;
        flags[i] = 0;
    }
}

int WksFile::WksGetCellNumber(int row, int column, double& value)
{
    value = WKS_NO_NUMBER;
    return m_reader ? m_reader->GetNumber(row, column, value) : 0;
}

int WksFile::WksGetCellValue(int row, int column, WksCellValue& value)
{
    double number;
    int flags = WksGetCellNumber(row, column, number);
    if (flags & WksFlags::Number)
    {
        value.value = number;
        value.state = 0;
    }
    else
    {
        value.value = 0;
        // State 0 is a number, 1 a text and 2 anything else, such as an empty cell. A logical TRUE
        // read through the workbook library arrives as -1 with state 0.
        value.state = (flags & WksFlags::Text) ? 1 : 2;
    }
    return flags;
}

long long WksFile::WksGetCellTime(int row, int column)
{
    double number;
    int flags = WksGetCellNumber(row, column, number);
    // Any number is converted, whether or not the cell is marked as a date, so 0 also stands for a
    // cell without one.
    return (flags & WksFlags::Number) ? ExcelSerialToTime(number) : 0;
}

BOOL WksFile::WksHasFormula(int row, int column)
{
    return m_reader ? m_reader->HasFormula(row, column) : FALSE;
}
CString WksFile::WksGetFormula(int row, int column)
{
    return m_reader ? m_reader->GetFormula(row, column) : CString();
}
BOOL WksFile::WksFileHasFormulas() const
{
    return m_reader ? m_reader->FileHasFormulas() : FALSE;
}
BOOL WksFile::WksIsModified() const
{
    return m_reader ? m_reader->IsModified() : FALSE;
}
BOOL WksFile::WksCanSave() const
{
    return m_reader ? m_reader->CanSave() : FALSE;
}

void WksFile::WksGetActiveCell(int& row, int& column)
{
    // Set first, so the top left cell is the answer when there is no reader.
    row = column = 0;
    if (m_reader)
        m_reader->GetActiveCell(row, column);
}

void WksFile::WksSetActiveCell(int row, int column)
{
    if (m_reader)
        m_reader->SetActiveCell(row, column);
}

const char* WksFile::WksGetFormatName() const
{
    return WksFormatName(format);
}

BOOL WksFile::WksPutNumber(int row, int column, double value, int formatCode)
{
    return m_reader ? m_reader->PutNumber(row, column, value, formatCode) : FALSE;
}

BOOL WksFile::WksPutNumber(int row, int column, const double* value)
{
    // A null pointer writes nothing and reports FALSE.
    return value ? WksPutNumber(row, column, *value, -1) : FALSE;
}

BOOL WksFile::WksPutLabel(int row, int column, LPCTSTR text, int formatCode)
{
    return m_reader ? m_reader->PutLabel(row, column, text, formatCode) : FALSE;
}

BOOL WksFile::WksPutDate(int row, int column, double serial)
{
    // Dates and times are stored as plain numbers; only the format code, -4 here and -5 for a
    // time, tells them apart.
    return WksPutNumber(row, column, serial, -4);
}
BOOL WksFile::WksPutTime(int row, int column, double serial)
{
    return WksPutNumber(row, column, serial, -5);
}

BOOL WksFile::WksPutCellText(int row, int column, LPCTSTR text, int formatCode)
{
    CString value(text ? text : "");
    char first = value.IsEmpty() ? 0 : value[0];
    // The first character alone decides: "12abc" is stored as the number 12 and a lone "-" as 0,
    // because atof stops at what it can't read. Text that starts with a digit needs a leading
    // apostrophe to stay text.
    if ((first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.')
        return WksPutNumber(row, column, std::atof(value), formatCode == -2 ? -1 : formatCode);
    if (formatCode == -2)
    {
        int alignment = 0;
        // With code -2 a leading mark selects the alignment and is removed: "^Total" becomes the
        // label "Total" with alignment 2. Text without a mark is stored whole with alignment 0.
        switch (first)
        {
        case '"': alignment = 3; break;
        case '\'': alignment = 0; break;
        case '\\': alignment = 4; break;
        case '^': alignment = 2; break;
        default: return WksPutLabel(row, column, value, 0);
        }
        return WksPutLabel(row, column, value.Mid(1), alignment);
    }
    // With other codes only the apostrophe is a mark, so "'007" is stored as the label "007" while
    // a leading quote or caret stays in the text.
    if (first == '\'')
        value = value.Mid(1);
    return WksPutLabel(row, column, value, formatCode);
}

void WksFile::WksSetColumnWidth(int column, int width)
{
    if (m_reader)
        m_reader->SetColumnWidth(column, width);
}

void WksFile::WksSetCellFormat(int row, int column, int formatCode)
{
    if (m_reader)
        m_reader->SetCellFormat(row, column, formatCode);
}

void WksFile::WksDiscardEdits()
{
    if (m_reader)
        m_reader->DiscardEdits();
}

WksFile* WksFindCachedFile(LPCTSTR path, LPCTSTR sheet, const WksFileStamp* known)
{
    WksCache& cache = Cache();
    // The sheet's name must be given but is not compared, so the returned file may have another
    // sheet selected. Anything but a match empties the cache below, which ends pointers handed out
    // before.
    if (sheet && *sheet && cache.file && cache.path.CompareNoCase(path ? path : "") == 0)
    {
        // A workbook written again since it was opened is read again, and so
        // is one whose path now names another file (one of the exact spelling
        // where the open found the path's letters in another case).
        WksFile& file = *cache.file;
        // An edited file is returned without a look at the disk, since reading it again would lose
        // the edits.
        if (file.WksIsModified())
            return &file;
        // A stamp the caller already has saves another look at the file.
        WksFileStamp now = known != nullptr && known->IsSet() ? *known : GetWksFileStamp(path);
        if (!now.IsSet())
            now = GetWksFileStamp(file.path);
        if (now == file.OpenedStamp())
            return &file;
    }
    ReleaseWksFileCache(TRUE);
    return nullptr;
}

WksFile* WksCacheFile(std::unique_ptr<WksFile>& file, LPCTSTR path, LPCTSTR sheet)
{
    WksCache& cache = Cache();
    // Only a non-null result means that ownership has passed to the cache. Otherwise the caller
    // still owns the file, and whatever was cached before is released.
    if (file && sheet && *sheet &&
        (file->format == WksFormatExcel5 || file->format == WksFormatExcel8Actual || file->format == WksFormatExcel))
    {
        // The file cached before is destroyed here, so pointers to it end as well.
        cache.file = std::move(file);
        cache.path = path ? path : "";
        return cache.file.get();
    }
    ReleaseWksFileCache(TRUE);
    return nullptr;
}

void ReleaseWksFileCache(BOOL)
{
    // The cache owns its file, so releasing it always closes and deletes it.
    WksCache& cache = Cache();
    if (cache.file)
        cache.file->CloseWksFile();
    cache.file.reset();
    cache.path.Empty();
}

BOOL WksHasCachedFile()
{
    return Cache().file != nullptr;
}
WksFile* WksGetCachedFile()
{
    // The pointer is borrowed and lasts until the cache is released or given another file.
    return Cache().file.get();
}
