#include "tables/excel/WksWriter.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/workbook/XlsxEditor.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace
{
void PutU16(unsigned char* p, unsigned v)
{
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

// The folder of `path` can take a new file, and no other program has it open.
bool CanWrite(const CString& path, CString& why)
{
    if (IsWorkbookLockedByOther(path, why))
        return false;
    std::filesystem::path p(PathToUtf8(path));
    std::filesystem::path folder = p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec) || access(folder.c_str(), W_OK) != 0)
    {
        why = "Unable to create " + path + ": the folder does not exist or is read-only.";
        return false;
    }
    if (std::filesystem::exists(p, ec) && (std::filesystem::is_directory(p, ec) || access(p.c_str(), W_OK) != 0))
    {
        why = "Unable to create " + path + ": the file is read-only or a folder.";
        return false;
    }
    return true;
}
} // namespace

BOOL IsSingleSheetFileFormat(int fileFormat)
{
    return fileFormat == 5 || fileFormat == 16 || fileFormat == 29 || fileFormat == 33;
}

WksWriter::WksWriter(int mode) : m_nMode(mode == WorkbookMode ? WorkbookMode : FileMode) {}

WksWriter::~WksWriter() = default;

void WksWriter::SetError(const CString& text)
{
    m_nError = 1;
    if (!text.IsEmpty())
        m_strErrorText = text;
}

void WksWriter::Append(const unsigned char* bytes, size_t length)
{
    m_records.append(reinterpret_cast<const char*>(bytes), length);
}

int WksWriter::WksWriterCreate(LPCTSTR path)
{
    CString target = path ? path : "";
    CString why;
    if (target.IsEmpty() || !CanWrite(target, why))
    {
        SetError(why.IsEmpty() ? CString("No output file was named.") : why);
        return m_nError;
    }
    m_strPath = target;
    if (m_nMode == FileMode)
    {
        m_records.clear();
        m_bFileOpen = true;
        return 0;
    }
    m_workbook = std::make_unique<CXlsxEditor>();
    m_nSheet = -1;
    if (!m_workbook->CreateNew("Sheet1"))
    {
        SetError(m_workbook->GetErrorMessage());
        m_workbook.reset();
        return m_nError;
    }
    m_nSheet = 0;
    return 0;
}

int WksWriter::WksWriterWriteHeader(const int* columns, const int* widths, int count)
{
    if (m_nMode == WorkbookMode)
    {
        // The widths go to the sheet, as the binary header carries them.
        if (HasSheet())
            for (int i = 0; i < count; ++i)
                m_workbook->SetColumnWidth(m_nSheet, columns[i], widths[i] & 0xFF);
        return m_nError;
    }
    if (!m_bFileOpen)
    {
        SetError("The output file was not created.");
        return m_nError;
    }
    static const unsigned char bof[] = {0x09, 0x00, 0x04, 0x00, 0x00, 0x00, 0x10, 0x00};
    Append(bof, sizeof bof);
    for (int i = 0; i < count; ++i)
    {
        unsigned char cw[] = {0x24,
                              0x00,
                              0x04,
                              0x00,
                              static_cast<unsigned char>(columns[i] & 0xFF),
                              static_cast<unsigned char>(columns[i] & 0xFF),
                              0x00,
                              static_cast<unsigned char>(widths[i] & 0xFF)};
        Append(cw, sizeof cw);
    }
    static const unsigned char formatCount[] = {0x1F, 0x00, 0x02, 0x00, 0x01, 0x00};
    Append(formatCount, sizeof formatCount);
    auto format = [&](const char* text)
    {
        size_t n = std::strlen(text);
        unsigned char head[] = {0x1E, 0x00, static_cast<unsigned char>(n + 1), 0x00, static_cast<unsigned char>(n)};
        Append(head, sizeof head);
        Append(reinterpret_cast<const unsigned char*>(text), n);
    };
    format("General");
    for (int d = 0; d <= 4; ++d)
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.*f", d, 0.0); // "C" formatting: the point is the separator
        format(buf);
    }
    static const unsigned char dims[] = {0x00, 0x00, 0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    Append(dims, sizeof dims);
    return m_nError;
}

BOOL WksWriter::HasSheet()
{
    if (!m_workbook || m_nSheet < 0)
    {
        SetError("No workbook or sheet is open for writing.");
        return FALSE;
    }
    return TRUE;
}

BOOL WksWriter::WksWriterWriteText(int row, int column, LPCTSTR text, BOOL leftAlign)
{
    if (!text)
    {
        SetError("No text was given.");
        return FALSE;
    }
    if (m_nMode == WorkbookMode)
    {
        if (!HasSheet())
            return FALSE;
        // The spreadsheet program got texts whose number prefix is not 0, and
        // texts starting "==", with an apostrophe, so they stayed text; it
        // read any other text as a user's entry: a number stays a number and
        // "=..." becomes a formula.
        BOOL written = FALSE;
        CString t = text;
        bool quoted = t.Left(2) == "==" || std::atoi(text) != 0;
        // A leading apostrophe is the entry's own mark of a text: the cell
        // holds the rest, as text.
        if (!t.IsEmpty() && t[0] == '\'')
        {
            t = t.Mid(1);
            quoted = true;
        }
        if (!quoted)
        {
            CString trimmed = t;
            trimmed.Trim();
            double v = 0;
            const char* b = trimmed.GetString();
            const char* e = b + trimmed.GetLength();
            if (*b == '+')
                ++b;
            auto r = std::from_chars(b, e, v);
            if (b != e && r.ec == std::errc() && r.ptr == e)
                written = m_workbook->SetNumber(m_nSheet, row, column, v);
            else if (t.GetLength() > 1 && t[0] == '=')
                written = m_workbook->SetFormula(m_nSheet, row, column, t.Mid(1));
        }
        if (!written)
            written = m_workbook->SetText(m_nSheet, row, column, t);
        if (!written ||
            !m_workbook->SetCellFormat(m_nSheet, row, column, leftAlign ? WorkbookAlign::Left : WorkbookAlign::Right))
        {
            SetError(m_workbook->GetErrorMessage());
            return FALSE;
        }
        return TRUE;
    }
    if (!m_bFileOpen)
    {
        SetError("The output file was not created.");
        return FALSE;
    }
    size_t n = std::strlen(text);
    if (n == 0)
        return TRUE;
    if (n > 255)
        n = 255; // the label's length byte
    unsigned char head[12];
    PutU16(head, 0x0004);
    PutU16(head + 2, static_cast<unsigned>(n + 8));
    PutU16(head + 4, static_cast<unsigned>(row));
    PutU16(head + 6, static_cast<unsigned>(column));
    // The cell's XF slot stays 0: the file has no XF records, and readers
    // refuse a cell that names one. The alignment is the third byte's.
    head[8] = 0x00;
    head[9] = 0x00;
    head[10] = leftAlign ? 0x00 : 0x03;
    head[11] = static_cast<unsigned char>(n);
    Append(head, sizeof head);
    Append(reinterpret_cast<const unsigned char*>(text), n);
    return TRUE;
}

BOOL WksWriter::WksWriterWriteNumber(int row, int column, double value, int decimals)
{
    if (m_nMode == WorkbookMode)
    {
        if (!HasSheet())
            return FALSE;
        // The value as the text "%.*f" gives it, read back as a number.
        char buf[400];
        int len = std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 10 : decimals, value);
        double stored = value;
        if (len > 0 && len < static_cast<int>(sizeof buf))
            std::from_chars(buf, buf + len, stored);
        if (!m_workbook->SetNumber(m_nSheet, row, column, stored))
        {
            SetError(m_workbook->GetErrorMessage());
            return FALSE;
        }
        return TRUE;
    }
    if (!m_bFileOpen)
    {
        SetError("The output file was not created.");
        return FALSE;
    }
    // Formats 0 (General) to 5 ("0.0000") exist in the file.
    int format = decimals < -1 ? 0 : decimals > 4 ? 5 : decimals + 1;
    unsigned char rec[19];
    PutU16(rec, 0x0003);
    PutU16(rec + 2, 15);
    PutU16(rec + 4, static_cast<unsigned>(row));
    PutU16(rec + 6, static_cast<unsigned>(column));
    rec[8] = 0x40;
    rec[9] = static_cast<unsigned char>(format);
    rec[10] = 0x00;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i, bits >>= 8)
        rec[11 + i] = static_cast<unsigned char>(bits & 0xFF);
    Append(rec, sizeof rec);
    return TRUE;
}

int WksWriter::WksWriterClose()
{
    if (m_nMode == FileMode)
    {
        if (!m_bFileOpen)
            return m_nError;
        static const unsigned char eof[] = {0x0A, 0x00, 0x00, 0x00};
        Append(eof, sizeof eof);
        std::string err;
        if (!WriteFileAtomically(PathToUtf8(m_strPath), m_records, err))
            SetError("Unable to write " + m_strPath + ": " + CString(err));
        m_bFileOpen = false;
        m_records.clear();
        return m_nError;
    }
    if (m_workbook)
    {
        CString target = m_workbook->GetPath().IsEmpty() ? m_strPath : m_workbook->GetPath();
        if (target.IsEmpty())
            SetError("The workbook was never given a file name.");
        else if (m_workbook->IsModified() || !PathExists(target))
            if (!m_workbook->SaveAs(target))
                SetError(m_workbook->GetErrorMessage());
    }
    m_workbook.reset();
    m_nSheet = -1;
    return m_nError;
}

int WksWriter::WksWriterCloseWithoutSaving()
{
    // Nothing reaches the disk: an existing file stays as it was.
    m_bFileOpen = false;
    m_records.clear();
    m_workbook.reset();
    m_nSheet = -1;
    return m_nError;
}

int WksWriter::WksWriterSetExcel8Format(int flag)
{
    m_nExcel8 = flag;
    return m_nExcel8;
}

BOOL WksWriter::WksWriterGetSaveFormat(int& fileFormat, LPCTSTR path) const
{
    CString p = path ? path : "";
    int dot = p.ReverseFind('.');
    if (m_nExcel8 && dot >= 0 && p.Mid(dot + 1).CompareNoCase("xls") == 0)
    {
        fileFormat = 56;
        return TRUE;
    }
    return FALSE;
}

BOOL WksWriter::WksWriterOpenWorkbook(LPCTSTR path)
{
    CString p = path ? path : "";
    if (m_nMode != WorkbookMode || p.IsEmpty() || !IsFilePath(p))
    {
        SetError("The workbook " + p + " does not exist.");
        return FALSE;
    }
    m_nSheet = -1;
    if (m_workbook && m_workbook->GetPath().CompareNoCase(p) == 0)
        return TRUE; // already the current workbook
    auto wb = std::make_unique<CXlsxEditor>();
    if (!wb->Open(p))
    {
        SetError(wb->GetErrorMessage());
        return FALSE;
    }
    m_workbook = std::move(wb);
    return TRUE;
}

BOOL WksWriter::WksWriterSelectSheet(LPCTSTR sheet, int fileFormat)
{
    if (!m_workbook)
    {
        SetError("No workbook is open.");
        return FALSE;
    }
    m_nSheet = -1;
    CString name = sheet ? sheet : "";
    if (IsSingleSheetFileFormat(fileFormat) || name.IsEmpty())
    {
        m_nSheet = 0;
        return TRUE;
    }
    int index = m_workbook->FindSheet(name);
    if (index < 0)
    {
        SetError("The workbook has no sheet " + name + ".");
        return FALSE;
    }
    m_nSheet = index;
    return TRUE;
}

BOOL WksWriter::AddOutputWorksheet(LPCTSTR sheet, int fileFormat)
{
    if (!m_workbook)
    {
        SetError("No workbook is open.");
        return FALSE;
    }
    m_nSheet = -1;
    if (IsSingleSheetFileFormat(fileFormat))
    {
        if (!m_workbook->ClearSheet(0))
        {
            SetError(m_workbook->GetErrorMessage());
            return FALSE;
        }
        m_nSheet = 0;
        return TRUE;
    }
    CString name = sheet ? sheet : "";
    if (name.IsEmpty())
        for (int n = m_workbook->GetSheetCount() + 1; name.IsEmpty() || m_workbook->FindSheet(name) >= 0; ++n)
            name.Format("Sheet%d", n);
    int index = m_workbook->AddSheet(name);
    if (index < 0)
    {
        SetError(m_workbook->GetErrorMessage());
        return FALSE;
    }
    m_nSheet = index;
    return TRUE;
}

BOOL WksWriter::WksWriterSaveAs(LPCTSTR path, int fileFormat)
{
    if (m_nMode != WorkbookMode || !m_workbook)
    {
        SetError("No workbook is open.");
        return FALSE;
    }
    if (!m_workbook->SaveAs(path ? path : ""))
    {
        SetError(m_workbook->GetErrorMessage());
        return FALSE;
    }
    return TRUE;
}

void WksWriter::WksWriterGetSheetName(CString& name) const
{
    name = m_nMode == WorkbookMode && m_workbook && m_nSheet >= 0 ? m_workbook->GetSheetName(m_nSheet) : CString();
}

BOOL WksWriter::WksWriterCopyFormula(int fromRow, int fromColumn, int toRow, int toColumn)
{
    if (m_nMode != WorkbookMode)
        return TRUE;
    if (!HasSheet())
        return FALSE;
    if (!m_workbook->CopyFormula(m_nSheet, fromRow, fromColumn, toRow, toColumn))
    {
        SetError(m_workbook->GetErrorMessage());
        return FALSE;
    }
    return TRUE;
}

BOOL WksWriter::WksWriterAddWorkbook()
{
    if (m_nMode != WorkbookMode)
    {
        SetError("A workbook can be added in workbook mode only.");
        return FALSE;
    }
    auto wb = std::make_unique<CXlsxEditor>();
    if (!wb->CreateNew("Sheet1"))
    {
        SetError(wb->GetErrorMessage());
        return FALSE;
    }
    m_workbook = std::move(wb);
    m_nSheet = -1;
    m_strPath.Empty(); // saved where WksWriterSaveAs puts it
    return TRUE;
}

void WksWriter::WksWriterClearSheet()
{
    if (m_workbook && m_nSheet >= 0 && !m_workbook->ClearSheet(m_nSheet))
        SetError(m_workbook->GetErrorMessage());
}

BOOL WksWriter::WksWriterMarkFormulaCell(int row, int column)
{
    if (m_nMode != WorkbookMode)
        return TRUE;
    if (!HasSheet())
        return FALSE;
    BOOL formula = m_workbook->HasFormula(m_nSheet, row, column);
    if (!m_workbook->SetCellFill(m_nSheet, row, column, formula ? "FFFFFF00" : nullptr))
    {
        SetError(m_workbook->GetErrorMessage());
        return FALSE;
    }
    return TRUE;
}

void WksWriter::WksWriterCheckSheet()
{
    if (m_nMode == WorkbookMode)
        HasSheet();
}
