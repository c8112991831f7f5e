#include "platform/workbook/XlsxSheetWriter.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/workbook/XlsxPackage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace
{

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// The largest sheet part stored without compression (the reports of a small
// case's sheets are 15-40 KB); a larger one is deflated.
constexpr size_t kLargestSheetStored = size_t{64} << 10;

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

// What a text holds that its cell cannot take as it stands: XML's markup
// characters (written as entities), and the bytes that may need an _xHHHH_
// escape (control characters, and the '_' that may start a literal one).
constexpr int kMarkup = 1;
constexpr int kNeedsEscape = 2;

struct CTextKindTable
{
    unsigned char kind[256] = {};
    constexpr CTextKindTable()
    {
        for (int c = 0; c < 0x20; ++c)
            kind[c] = kNeedsEscape;
        kind[static_cast<unsigned char>('_')] = kNeedsEscape;
        for (const char c : {'&', '<', '>', '"'})
            kind[static_cast<unsigned char>(c)] = kMarkup;
    }
};
constexpr CTextKindTable kTextKinds;

int TextKinds(std::string_view text)
{
    int kinds = 0;
    for (const char c : text)
        kinds |= kTextKinds.kind[static_cast<unsigned char>(c)];
    return kinds;
}

// A cell's markup is made in a room of this size on the stack, its row's
// start before it: a text that fits goes in with it.
constexpr size_t kCellRoom = 256;

template <size_t N>
char* Put(char* at, const char (&text)[N])
{
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}

char* PutInt(char* at, long long value)
{
    return std::to_chars(at, at + 24, value).ptr;
}

// The shortest text that reads back as the value, as std::to_chars gives it.
// Most of a report's figures are whole numbers: below 2^53 such a number's
// text is its digits, found as an integer's, unless its scientific form is
// shorter (more than five digits ending in a zero) or it is a negative zero.
char* PutShortestNumber(char* at, double value)
{
    if (std::fabs(value) < 0x1p53 && value == std::trunc(value) && !(value == 0 && std::signbit(value)))
    {
        const long long whole = static_cast<long long>(value);
        char* const end = std::to_chars(at, at + 24, whole).ptr;
        if (end - at - (whole < 0 ? 1 : 0) <= 5 || whole % 10 != 0)
            return end;
    }
    return std::to_chars(at, at + 40, value).ptr;
}

// A cell's opening up to its reference's closing quote.
char* PutCellStart(char* at, int row, int column)
{
    at = Put(at, "<c r=\"");
    char letters[4];
    int n = 0;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    while (n > 0)
        *at++ = letters[--n];
    at = PutInt(at, row + 1);
    *at++ = '"';
    return at;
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

// A part that every workbook of this writer holds the same, or every one of
// a sheet's name, made once a process (a run writes a workbook for each
// report of each case). Each is a kilobyte or less: it is stored as it
// stands, its compression saving a few hundred bytes of the workbook for
// some 60,000 instructions.
struct CFixedPart
{
    std::string bytes;
    explicit CFixedPart(std::string text) : bytes(std::move(text)) {}
    CPackagePart Named(const char* name) const { return {name, &bytes, nullptr, nullptr, true}; }
};

// The workbook part that names the sheet: kept for the few names a process
// writes (the reports' sheets all have the one), made anew beyond them.
std::shared_ptr<const CFixedPart> WorkbookPartOf(const std::string& sheetName)
{
    constexpr size_t kMostNames = 8;
    static std::mutex mutex;
    // Never destroyed: a workbook written during the process's exit still finds it.
    static auto& kept = *new std::map<std::string, std::shared_ptr<const CFixedPart>>;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (const auto it = kept.find(sheetName); it != kept.end())
            return it->second;
    }
    std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                           "<bookViews><workbookView/></bookViews><sheets><sheet name=\"";
    AppendXmlText(workbook, sheetName);
    workbook += "\" sheetId=\"1\" r:id=\"rId1\"/></sheets><calcPr calcId=\"0\"/></workbook>";
    auto part = std::make_shared<const CFixedPart>(std::move(workbook));
    const std::lock_guard<std::mutex> lock(mutex);
    if (kept.size() < kMostNames)
        kept.emplace(sheetName, part);
    return part;
}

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

bool CXlsxSheetWriter::Place(int row, int column, char*& at)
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
            at = Put(at, "</row>");
        at = Put(at, "<row r=\"");
        at = PutInt(at, row + 1);
        at = Put(at, "\">");
        m_lastRow = row;
    }
    m_lastColumn = column;
    m_maxColumn = std::max(m_maxColumn, column);
    return true;
}

bool CXlsxSheetWriter::AddNumber(int row, int column, double value)
{
    // The row's start and the cell made in one piece and appended at once.
    char cell[kCellRoom];
    char* at = cell;
    if (!Place(row, column, at))
        return false;
    at = PutCellStart(at, row, column);
    if (!std::isfinite(value))
        at = Put(at, " t=\"e\"><v>#NUM!</v></c>");
    else
    {
        at = Put(at, "><v>");
        at = PutShortestNumber(at, value);
        at = Put(at, "</v></c>");
    }
    m_rows.append(cell, static_cast<size_t>(at - cell));
    return true;
}

bool CXlsxSheetWriter::AddText(int row, int column, std::string_view utf8, WorkbookAlign align)
{
    char cell[kCellRoom];
    char* at = cell;
    if (!Place(row, column, at))
        return false;
    at = PutCellStart(at, row, column);
    const int style = static_cast<int>(align);
    if (style > 0)
    {
        at = Put(at, " s=\"");
        at = PutInt(at, style);
        *at++ = '"';
    }
    at = Put(at, " t=\"inlineStr\"><is><t");
    if (!utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' ' || utf8.front() == '\t' || utf8.back() == '\t' ||
                          utf8.front() == '\n' || utf8.back() == '\n'))
        at = Put(at, " xml:space=\"preserve\"");
    *at++ = '>';
    const int kinds = TextKinds(utf8);
    constexpr size_t kTail = sizeof "</t></is></c>" - 1;
    if (kinds == 0 && utf8.size() + kTail <= static_cast<size_t>(cell + kCellRoom - at))
    {
        // A text as it stands goes in with its cell, in the one append.
        std::memcpy(at, utf8.data(), utf8.size());
        at = Put(at + utf8.size(), "</t></is></c>");
        m_rows.append(cell, static_cast<size_t>(at - cell));
        return true;
    }
    m_rows.append(cell, static_cast<size_t>(at - cell));
    if (kinds & kNeedsEscape)
        AppendXmlText(m_rows, EscapePackageText(utf8));
    else if (kinds & kMarkup)
        AppendXmlText(m_rows, utf8);
    else
        m_rows.append(utf8);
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

    // A small sheet is stored as it stands: deflating costs some 25
    // instructions a byte, several times what writing the bytes it saves
    // costs, and a small case's report workbook stays a few tens of KB.
    return SaveParts(
        path, {"xl/worksheets/sheet1.xml", &m_rows, nullptr, nullptr, m_rows.size() <= kLargestSheetStored}, error);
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
    static const CFixedPart contentTypes(kContentTypes), rootRels(kRootRels), workbookRels(kWorkbookRels),
        styles(kStyles);
    const std::shared_ptr<const CFixedPart> workbook = WorkbookPartOf(m_sheetName);
    const std::vector<CPackagePart> parts = {contentTypes.Named("[Content_Types].xml"),
                                             rootRels.Named("_rels/.rels"),
                                             workbook->Named("xl/workbook.xml"),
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
