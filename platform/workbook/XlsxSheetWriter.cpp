#include "platform/workbook/XlsxSheetWriter.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/workbook/XlsxPackage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "</Types>";
const char* kRootRels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" "
                        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                        "Target=\"xl/workbook.xml\"/></Relationships>";
const char* kWorkbookRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
    "</Relationships>";
// Cell formats: 0 general, then left, centre and right aligned (the
// alignment's value is the format's index).
const char* kStyles =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">"
    "<alignment horizontal=\"left\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">"
    "<alignment horizontal=\"center\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">"
    "<alignment horizontal=\"right\"/></xf></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

void AppendColumnName(std::string& out, int column)
{
    char letters[4];
    int n = 0;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    while (n > 0)
        out += letters[--n];
}

void AppendInt(std::string& out, long long value)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendDouble(std::string& out, double value)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendXmlText(std::string& out, std::string_view text)
{
    // The runs between markup characters appended whole.
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char* entity = nullptr;
        switch (text[i])
        {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: continue;
        }
        out.append(text.data() + start, i - start);
        out += entity;
        start = i + 1;
    }
    out.append(text.data() + start, text.size() - start);
}

bool NeedsEscape(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == '_')
            return true;
    return false;
}

// The rows held in memory before they go to the spill file. Several report
// workbooks are written at once, and the buffer's capacity doubles past this
// size before a row ends, so it is kept small: a MB of rows is a few hundred
// writes to the file for a large sheet.
constexpr size_t kSpillSize = 1 << 20;

// The sheet's part of a sheet with spilled rows: its head, the spilled rows,
// the rows held, its tail.
class CSpilledSheetReader : public IPackagePartReader
{
public:
    CSpilledSheetReader(const std::string& head, std::FILE* spill, uint64_t spilled, const std::string& rows,
                        const std::string& tail)
        : m_pieces{&head, &rows, &tail}, m_spill(spill), m_spilled(spilled)
    {
    }
    uint64_t Size() const override
    {
        return m_pieces[0]->size() + m_spilled + m_pieces[1]->size() + m_pieces[2]->size();
    }
    bool Rewind() override
    {
        m_step = 0;
        m_at = 0;
        return std::fseek(m_spill, 0, SEEK_SET) == 0;
    }
    int64_t Read(char* to, uint64_t capacity) override
    {
        for (;;)
        {
            if (m_step > 3 || capacity == 0)
                return 0;
            if (m_step == 1)
            {
                if (m_at >= m_spilled)
                {
                    ++m_step;
                    m_at = 0;
                    continue;
                }
                const size_t n =
                    std::fread(to, 1, static_cast<size_t>(std::min<uint64_t>(capacity, m_spilled - m_at)), m_spill);
                if (n == 0)
                    return -1;
                m_at += n;
                return static_cast<int64_t>(n);
            }
            const std::string& piece = *m_pieces[m_step == 0 ? 0 : m_step - 1];
            if (m_at >= piece.size())
            {
                ++m_step;
                m_at = 0;
                continue;
            }
            const size_t n = static_cast<size_t>(std::min<uint64_t>(capacity, piece.size() - m_at));
            std::memcpy(to, piece.data() + m_at, n);
            m_at += n;
            return static_cast<int64_t>(n);
        }
    }

private:
    const std::string* m_pieces[3]; // head, rows, tail
    std::FILE* m_spill;
    uint64_t m_spilled;
    int m_step = 0; // head, spilled rows, rows, tail
    uint64_t m_at = 0;
};

} // namespace

CXlsxSheetWriter::CXlsxSheetWriter(std::string sheetNameUtf8) : m_sheetName(std::move(sheetNameUtf8))
{
    if (m_sheetName.empty())
        m_sheetName = "Sheet1";
}

CXlsxSheetWriter::~CXlsxSheetWriter()
{
    if (m_spill)
        std::fclose(m_spill);
}

void CXlsxSheetWriter::Spill()
{
    if (!m_spillError.IsEmpty())
        return;
    if (!m_spill)
        m_spill = std::tmpfile();
    if (!m_spill)
        return; // the rows stay in memory
    if (std::fseek(m_spill, 0, SEEK_END) != 0 || std::fwrite(m_rows.data(), 1, m_rows.size(), m_spill) != m_rows.size())
    {
        m_spillError = "the sheet's rows could not be kept in a temporary file";
        return;
    }
    m_spilled += m_rows.size();
    m_rows.clear();
}

bool CXlsxSheetWriter::SetColumnWidth(int column, double width)
{
    if (m_lastRow >= 0 || column < 0 || column >= kMaxColumns || !(width >= 0 && width <= 255))
    {
        m_error = "A column width can only be set before the first cell, for a column of the sheet, from 0 to 255.";
        return false;
    }
    m_widths[column] = width;
    return true;
}

bool CXlsxSheetWriter::Place(int row, int column)
{
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
    {
        m_error.Format("The cell at row %d, column %d lies outside a sheet.", row, column);
        return false;
    }
    if (row < m_lastRow || (row == m_lastRow && column <= m_lastColumn))
    {
        m_error.Format("The cell at row %d, column %d comes after a later one.", row, column);
        return false;
    }
    if (row != m_lastRow)
    {
        if (m_rows.size() >= kSpillSize)
            Spill();
        if (m_lastRow >= 0)
            m_rows += "</row>";
        m_rows += "<row r=\"";
        AppendInt(m_rows, row + 1);
        m_rows += "\">";
        m_lastRow = row;
    }
    m_lastColumn = column;
    m_maxColumn = std::max(m_maxColumn, column);
    return true;
}

void CXlsxSheetWriter::AppendCellStart(int row, int column)
{
    m_rows += "<c r=\"";
    AppendColumnName(m_rows, column);
    AppendInt(m_rows, row + 1);
    m_rows += '"';
}

bool CXlsxSheetWriter::AddNumber(int row, int column, double value)
{
    if (!Place(row, column))
        return false;
    AppendCellStart(row, column);
    if (!std::isfinite(value))
    {
        m_rows += " t=\"e\"><v>#NUM!</v></c>";
        return true;
    }
    m_rows += "><v>";
    AppendDouble(m_rows, value);
    m_rows += "</v></c>";
    return true;
}

bool CXlsxSheetWriter::AddText(int row, int column, std::string_view utf8, WorkbookAlign align)
{
    if (!Place(row, column))
        return false;
    AppendCellStart(row, column);
    const int style = static_cast<int>(align);
    if (style > 0)
    {
        m_rows += " s=\"";
        AppendInt(m_rows, style);
        m_rows += '"';
    }
    m_rows += " t=\"inlineStr\"><is><t";
    if (!utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' ' || utf8.front() == '\t' || utf8.back() == '\t' ||
                          utf8.front() == '\n' || utf8.back() == '\n'))
        m_rows += " xml:space=\"preserve\"";
    m_rows += '>';
    if (NeedsEscape(utf8))
        AppendXmlText(m_rows, EscapePackageText(utf8));
    else
        AppendXmlText(m_rows, utf8);
    m_rows += "</t></is></c>";
    return true;
}

bool CXlsxSheetWriter::Save(const CString& path, CString& error)
{
    std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                        "<dimension ref=\"A1";
    if (m_lastRow >= 0 && (m_lastRow > 0 || m_maxColumn > 0))
    {
        sheet += ':';
        AppendColumnName(sheet, m_maxColumn);
        AppendInt(sheet, m_lastRow + 1);
    }
    sheet += "\"/>";
    if (!m_widths.empty())
    {
        sheet += "<cols>";
        for (const auto& [column, width] : m_widths)
        {
            sheet += "<col min=\"";
            AppendInt(sheet, column + 1);
            sheet += "\" max=\"";
            AppendInt(sheet, column + 1);
            sheet += "\" width=\"";
            AppendDouble(sheet, width);
            sheet += "\" customWidth=\"1\"/>";
        }
        sheet += "</cols>";
    }
    sheet += "<sheetData>";
    if (m_spill)
        return SaveSpilled(path, sheet, error);
    // The sheet's part is made around the rows in place (a large sheet's
    // rows are tens of MB) and the rows put back as they were after.
    const size_t rows = m_rows.size();
    const size_t head = sheet.size();
    m_rows.insert(0, sheet);
    std::string().swap(sheet);
    if (m_lastRow >= 0)
        m_rows += "</row>";
    m_rows += "</sheetData></worksheet>";
    struct CRowsPutBack
    {
        std::string& rows;
        size_t head;
        size_t size;
        ~CRowsPutBack()
        {
            rows.resize(head + size);
            rows.erase(0, head);
        }
    } putBack{m_rows, head, rows};

    return SaveParts(path, {"xl/worksheets/sheet1.xml", &m_rows, nullptr}, error);
}

bool CXlsxSheetWriter::SaveSpilled(const CString& path, const std::string& head, CString& error)
{
    if (!m_spillError.IsEmpty() || std::fflush(m_spill) != 0)
    {
        error = "Unable to write the workbook " + path + ": " +
                (m_spillError.IsEmpty() ? CString("the sheet's rows could not be kept in a temporary file")
                                        : m_spillError) +
                ".";
        return false;
    }
    const std::string tail = std::string(m_lastRow >= 0 ? "</row>" : "") + "</sheetData></worksheet>";
    CSpilledSheetReader reader(head, m_spill, m_spilled, m_rows, tail);
    return SaveParts(path, {"xl/worksheets/sheet1.xml", nullptr, &reader}, error);
}

bool CXlsxSheetWriter::SaveParts(const CString& path, const CPackagePart& sheet, CString& error)
{
    std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                           "<bookViews><workbookView/></bookViews><sheets><sheet name=\"";
    AppendXmlText(workbook, m_sheetName);
    workbook += "\" sheetId=\"1\" r:id=\"rId1\"/></sheets><calcPr calcId=\"0\"/></workbook>";

    // The parts every workbook of this writer holds the same are deflated once
    // a process (a run writes a workbook for each report of each case).
    struct CFixedPart
    {
        std::string bytes;
        CDeflatedPart deflated;
        bool ready;
        explicit CFixedPart(const char* text) : bytes(text), ready(DeflatePackagePart(bytes, deflated)) {}
        CPackagePart Named(const char* name) const { return {name, &bytes, nullptr, ready ? &deflated : nullptr}; }
    };
    static const CFixedPart contentTypes(kContentTypes), rootRels(kRootRels), workbookRels(kWorkbookRels),
        styles(kStyles);
    const std::vector<CPackagePart> parts = {contentTypes.Named("[Content_Types].xml"),
                                             rootRels.Named("_rels/.rels"),
                                             {"xl/workbook.xml", &workbook, nullptr},
                                             workbookRels.Named("xl/_rels/workbook.xml.rels"),
                                             styles.Named("xl/styles.xml"),
                                             sheet};
    std::string bytes, why;
    if (!ZipPackageParts(parts, bytes, why) || !WriteOutputFileAtomically(PathToUtf8(path), bytes, why))
    {
        error = "Unable to write the workbook " + path + ": " + CString(why.c_str()) + ".";
        return false;
    }
    return true;
}
