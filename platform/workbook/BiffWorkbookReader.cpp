#include "platform/workbook/BiffWorkbookReader.h"

#include "platform/afx/Codepage.h"
#include "platform/workbook/NumberFormatKind.h"

#include <cstring>

namespace
{
uint16_t U16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
double F64(const unsigned char* p)
{
    uint64_t bits = static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Reads across a record and its CONTINUE records. Texts split over a CONTINUE
// boundary start the continued part with a new option byte (8- or 16-bit
// characters); other data continues byte by byte.
class ContinuedReader
{
public:
    explicit ContinuedReader(std::vector<std::pair<const unsigned char*, size_t>> segments)
        : m_segs(std::move(segments))
    {
    }

    bool Failed() const { return m_failed; }
    bool AtEnd()
    {
        while (m_seg < m_segs.size() && m_off >= m_segs[m_seg].second)
        {
            ++m_seg;
            m_off = 0;
        }
        return m_seg >= m_segs.size();
    }

    uint8_t Byte()
    {
        if (AtEnd())
        {
            m_failed = true;
            return 0;
        }
        return m_segs[m_seg].first[m_off++];
    }
    uint16_t Word()
    {
        uint16_t lo = Byte();
        return static_cast<uint16_t>(lo | (Byte() << 8));
    }
    uint32_t DWord()
    {
        uint32_t lo = Word();
        return lo | (static_cast<uint32_t>(Word()) << 16);
    }
    void Skip(uint64_t n)
    {
        while (n > 0)
        {
            if (AtEnd())
            {
                m_failed = true;
                return;
            }
            size_t avail = m_segs[m_seg].second - m_off;
            size_t take = n < avail ? static_cast<size_t>(n) : avail;
            m_off += take;
            n -= take;
        }
    }

    // A BIFF8 text: character count (8 or 16 bits), option byte, then the
    // characters, the formatting runs and the phonetic block.
    bool Biff8String(bool count16, std::u16string& out)
    {
        out.clear();
        uint32_t cch = count16 ? Word() : Byte();
        uint8_t flags = Byte();
        bool high = (flags & 0x01) != 0;
        uint32_t runs = (flags & 0x08) ? Word() : 0;
        uint32_t ext = (flags & 0x04) ? DWord() : 0;
        if (m_failed)
            return false;
        out.reserve(cch);
        while (cch > 0)
        {
            if (m_seg < m_segs.size() && m_off >= m_segs[m_seg].second)
            {
                // The characters go on in the next CONTINUE record, which starts
                // with its own option byte.
                if (AtEnd())
                    break;
                high = (m_segs[m_seg].first[m_off++] & 0x01) != 0;
                continue;
            }
            if (AtEnd())
                break;
            const unsigned char* p = m_segs[m_seg].first + m_off;
            size_t avail = m_segs[m_seg].second - m_off;
            size_t width = high ? 2 : 1;
            size_t n = avail / width;
            if (n == 0)
            {
                m_failed = true; // half a character
                return false;
            }
            if (n > cch)
                n = cch;
            for (size_t i = 0; i < n; ++i)
                out.push_back(high ? static_cast<char16_t>(U16(p + 2 * i)) : static_cast<char16_t>(p[i]));
            m_off += n * width;
            cch -= static_cast<uint32_t>(n);
        }
        if (cch > 0)
        {
            m_failed = true;
            return false;
        }
        Skip(4ull * runs);
        Skip(ext);
        return !m_failed;
    }

    // A BIFF5 text: character count (8 or 16 bits) and single-byte characters.
    bool Biff5String(bool count16, std::u16string& out)
    {
        out.clear();
        uint32_t cch = count16 ? Word() : Byte();
        for (uint32_t i = 0; i < cch && !m_failed; ++i)
            out.push_back(static_cast<char16_t>(Byte()));
        return !m_failed;
    }

private:
    std::vector<std::pair<const unsigned char*, size_t>> m_segs;
    size_t m_seg = 0;
    size_t m_off = 0;
    bool m_failed = false;
};

CString RecordName(uint16_t type, size_t offset)
{
    CString s;
    s.Format("record 0x%04X at offset %zu", type, offset);
    return s;
}
} // namespace

double CBiffWorkbookReader::DecodeRk(uint32_t rk)
{
    double value;
    if (rk & 0x02)
    {
        value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    }
    else
    {
        uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    if (rk & 0x01)
        value /= 100.0;
    return value;
}

bool CBiffWorkbookReader::RecordAt(size_t offset, Record& rec) const
{
    if (offset > m_stream.size() || m_stream.size() - offset < 4)
        return false;
    const unsigned char* p = m_stream.data() + offset;
    rec.type = U16(p);
    rec.length = U16(p + 2);
    if (m_stream.size() - offset - 4 < rec.length)
        return false;
    rec.body = p + 4;
    rec.next = offset + 4 + rec.length;
    return true;
}

std::vector<std::pair<const unsigned char*, size_t>> CBiffWorkbookReader::Segments(const Record& rec) const
{
    std::vector<std::pair<const unsigned char*, size_t>> segs;
    segs.emplace_back(rec.body, rec.length);
    Record c;
    size_t at = rec.next;
    while (RecordAt(at, c) && c.type == RecContinue)
    {
        segs.emplace_back(c.body, c.length);
        at = c.next;
    }
    return segs;
}

CString CBiffWorkbookReader::ToProgramText(const std::u16string& text, bool& lossy) const
{
    lossy = false;
    if (!m_bBiff8)
    {
        // BIFF5 keeps single-byte text in the workbook's code page, which for
        // the workbooks the program reads is Windows-1252.
        std::string bytes;
        bytes.reserve(text.size());
        for (char16_t c : text)
            bytes.push_back(static_cast<char>(c));
        return CString(std::move(bytes));
    }
    bool plain = true;
    for (char16_t c : text)
        if (c >= 0x80 && !(c >= 0xA0 && c <= 0xFF))
        {
            plain = false;
            break;
        }
    if (plain)
    {
        std::string bytes;
        bytes.reserve(text.size());
        for (char16_t c : text)
            bytes.push_back(static_cast<char>(c));
        return CString(std::move(bytes));
    }
    return CString(Utf16ToCp1252(text, &lossy));
}

bool CBiffWorkbookReader::ReadSst(const Record& rec, CString& message, std::vector<CString>& warnings)
{
    ContinuedReader r(Segments(rec));
    r.DWord(); // total references
    uint32_t unique = r.DWord();
    if (r.Failed())
    {
        message = "the shared string table is damaged";
        return false;
    }
    m_sst.reserve(std::min<size_t>(unique, m_stream.size() / 3 + 1));
    std::u16string text;
    for (uint32_t i = 0; i < unique; ++i)
    {
        if (r.AtEnd())
            break; // some writers count more strings than they write
        if (!r.Biff8String(true, text))
        {
            message.Format("the shared string table is damaged or truncated (string %u)", i + 1);
            return false;
        }
        bool lossy;
        m_sst.push_back(ToProgramText(text, lossy));
        m_sstLossy.push_back(lossy);
    }
    (void)warnings;
    return true;
}

WorkbookStatus CBiffWorkbookReader::Open(std::vector<unsigned char>&& stream, CString& message,
                                         std::vector<CString>& warnings)
{
    m_stream = std::move(stream);
    Record rec;
    if (!RecordAt(0, rec) || rec.type != RecBof || rec.length < 4)
    {
        message = "the workbook stream does not begin with a beginning-of-file record";
        return WorkbookStatus::Damaged;
    }
    uint16_t version = U16(rec.body);
    uint16_t kind = U16(rec.body + 2);
    if (version == 0x0600)
        m_bBiff8 = true;
    else if (version == 0x0500)
        m_bBiff8 = false;
    else
    {
        message.Format("the workbook stream has the unknown version 0x%04X", version);
        return WorkbookStatus::UnsupportedFormat;
    }
    if (kind != 0x0005)
    {
        message = "the workbook stream does not begin with the workbook globals";
        return WorkbookStatus::Damaged;
    }
    bool sawEof = false;
    size_t at = rec.next;
    while (!sawEof)
    {
        if (!RecordAt(at, rec))
        {
            message = "the workbook stream is truncated (the workbook globals end early)";
            return WorkbookStatus::Damaged;
        }
        const unsigned char* b = rec.body;
        switch (rec.type)
        {
        case RecEof: sawEof = true; break;
        case RecFilePass: message = "the workbook is password-protected"; return WorkbookStatus::PasswordProtected;
        case RecDateMode:
            if (rec.length >= 2)
                m_b1904 = U16(b) == 1;
            break;
        case RecCodePage:
            if (!m_bBiff8 && rec.length >= 2)
            {
                uint16_t cp = U16(b);
                if (cp != 1252 && cp != 367 && cp != 0x8001)
                {
                    CString w;
                    w.Format("texts of code page %u are read as Windows-1252", cp);
                    warnings.push_back(w);
                }
            }
            break;
        case RecFormat:
        {
            if (rec.length < 3)
                break;
            ContinuedReader r(Segments(rec));
            uint16_t id = r.Word();
            std::u16string code;
            bool ok = m_bBiff8 ? r.Biff8String(true, code) : r.Biff5String(false, code);
            if (ok)
            {
                std::string utf8;
                for (char16_t c : code)
                    AppendUtf8(utf8, c);
                m_formats[id] = utf8;
            }
            break;
        }
        case RecXf:
            if (rec.length >= 4)
                m_xfFormats.push_back(U16(b + 2));
            else
                m_xfFormats.push_back(0);
            break;
        case RecBoundSheet:
        {
            if (rec.length < 7)
            {
                message = "the sheet directory is damaged (" + RecordName(rec.type, at) + ")";
                return WorkbookStatus::Damaged;
            }
            uint32_t offset = U32(b);
            uint8_t type = b[5];
            ContinuedReader r({{b + 6, static_cast<size_t>(rec.length - 6)}});
            std::u16string name;
            bool ok = m_bBiff8 ? r.Biff8String(false, name) : r.Biff5String(false, name);
            if (!ok)
            {
                message = "the sheet directory is damaged (" + RecordName(rec.type, at) + ")";
                return WorkbookStatus::Damaged;
            }
            if (type != 0)
                break; // chart, macro and module sheets are not worksheets
            bool lossy;
            CString programName = ToProgramText(name, lossy);
            if (lossy)
            {
                CString w;
                w.Format("the sheet name %s has characters without a Windows-1252 byte", programName.GetString());
                warnings.push_back(w);
            }
            m_sheets.push_back(SheetInfo{offset, programName});
            m_sheetNames.push_back(programName);
            break;
        }
        case RecSst:
            if (m_bBiff8 && !ReadSst(rec, message, warnings))
                return WorkbookStatus::Damaged;
            break;
        default: break;
        }
        at = rec.next;
    }
    m_xfKinds.resize(m_xfFormats.size());
    for (size_t i = 0; i < m_xfFormats.size(); ++i)
    {
        auto it = m_formats.find(m_xfFormats[i]);
        m_xfKinds[i] =
            it != m_formats.end() ? ClassifyNumberFormat(it->second) : BuiltinNumberFormatKind(m_xfFormats[i]);
    }
    return WorkbookStatus::Ok;
}

WORD CBiffWorkbookReader::XfDateKind(uint16_t xf) const
{
    return xf < m_xfKinds.size() ? m_xfKinds[xf] : 0;
}

CWorkbookSource::SheetResult CBiffWorkbookReader::ReadSheet(int index, CSheetCells& sheet,
                                                            std::vector<CString>& warnings)
{
    SheetResult result;
    auto fail = [&](WorkbookStatus status, const CString& text)
    {
        result.status = status;
        result.message = text;
        return result;
    };
    if (index < 0 || index >= static_cast<int>(m_sheets.size()))
        return fail(WorkbookStatus::SheetMissing, "no such sheet");
    const size_t start = m_sheets[static_cast<size_t>(index)].offset;
    Record rec;
    if (!RecordAt(start, rec) || rec.type != RecBof || rec.length < 4)
        return fail(WorkbookStatus::Damaged, "the sheet's data does not begin where the sheet directory says");
    const uint16_t kind = U16(rec.body + 2);
    if (kind != 0x0010)
        return fail(WorkbookStatus::Damaged, "the sheet's data is not a worksheet");

    // A first pass counts the cells, so that they are stored without regrowth.
    {
        size_t cells = 0;
        int d = 1;
        Record r;
        for (size_t pos = rec.next; d > 0 && RecordAt(pos, r); pos = r.next)
        {
            if (r.type == RecBof)
                ++d;
            else if (r.type == RecEof)
                --d;
            else if (d == 1 && (r.type == RecMulRk || r.type == RecMulBlank))
                cells += r.length / 2; // at least the cells it holds
            else if (d == 1 &&
                     (r.type == RecNumber || r.type == RecRk || r.type == RecLabelSst || r.type == RecLabel ||
                      r.type == RecRString || r.type == RecBoolErr || r.type == RecFormula || r.type == RecBlank))
                ++cells;
        }
        sheet.ReserveCells(cells);
    }

    const size_t rowCell = 6; // row, column and XF take 6 bytes in every cell record
    bool haveStdWidth = false;
    int depth = 1;
    size_t at = rec.next;
    // A formula with a text result takes its text from the STRING record after it.
    bool pendingString = false;
    CWorkbookCell pending;

    auto makeNumber = [&](int row, int col, uint16_t xf, double value, bool formula)
    {
        CWorkbookCell cell;
        cell.m_nRow = row;
        cell.m_nColumn = col;
        cell.m_bFormula = formula;
        cell.m_dValue = value;
        cell.m_type = WorkbookCellType::Number;
        WORD dateKind = XfDateKind(xf);
        double ole;
        if (dateKind && WorkbookSerialToOleDate(value, m_b1904, ole))
        {
            cell.m_type = WorkbookCellType::Date;
            cell.m_nDateKind = dateKind;
            cell.m_dOleDate = ole;
        }
        return cell;
    };
    auto makeText = [&](int row, int col, const std::u16string& text, bool formula)
    {
        CWorkbookCell cell;
        cell.m_nRow = row;
        cell.m_nColumn = col;
        cell.m_bFormula = formula;
        cell.m_type = WorkbookCellType::Text;
        bool lossy;
        cell.m_strText = ToProgramText(text, lossy);
        cell.m_bTextLossy = lossy;
        return cell;
    };
    auto noteLossy = [&](const CWorkbookCell& cell)
    {
        if (cell.m_bTextLossy)
        {
            CString w;
            w.Format("sheet %s, cell %s: characters without a Windows-1252 byte read as '?'",
                     sheet.GetName().GetString(), WorkbookCellName(cell.m_nRow, cell.m_nColumn).GetString());
            warnings.push_back(w);
        }
    };
    auto tooShort = [&](size_t offset) {
        return fail(WorkbookStatus::Damaged,
                    "the sheet is damaged (" + RecordName(rec.type, offset) + " is too short)");
    };

    while (depth > 0)
    {
        if (!RecordAt(at, rec))
            return fail(WorkbookStatus::Damaged, "the sheet is truncated (its data ends before its end record)");
        const unsigned char* b = rec.body;
        const size_t here = at;
        at = rec.next;
        if (rec.type == RecBof)
        {
            ++depth; // an embedded chart's substream
            continue;
        }
        if (rec.type == RecEof)
        {
            --depth;
            continue;
        }
        if (depth > 1)
            continue;
        if (pendingString && rec.type != RecString && rec.type != 0x04BC && rec.type != 0x0221 && rec.type != 0x0236 &&
            rec.type != RecContinue)
        {
            // A text result without its STRING record: an empty text.
            sheet.AddCell(std::move(pending));
            pendingString = false;
        }
        switch (rec.type)
        {
        case RecDimension:
            if (m_bBiff8 && rec.length >= 12)
            {
                uint32_t r0 = U32(b), r1 = U32(b + 4);
                uint16_t c0 = U16(b + 8), c1 = U16(b + 10);
                if (r1 > r0 && c1 > c0 && r1 <= 1048576)
                    sheet.SetDeclaredArea(static_cast<int>(r0), c0, static_cast<int>(r1) - 1, c1 - 1);
            }
            else if (!m_bBiff8 && rec.length >= 8)
            {
                uint16_t r0 = U16(b), r1 = U16(b + 2), c0 = U16(b + 4), c1 = U16(b + 6);
                if (r1 > r0 && c1 > c0)
                    sheet.SetDeclaredArea(r0, c0, r1 - 1, c1 - 1);
            }
            break;
        case RecStandardWidth:
            if (rec.length >= 2)
            {
                sheet.SetDefaultColumnWidth(U16(b) / 256.0);
                haveStdWidth = true;
            }
            break;
        case RecDefColWidth:
            if (rec.length >= 2 && !haveStdWidth)
            {
                // Characters without padding: add the 5 pixels of padding.
                double chars = U16(b);
                double width = static_cast<int>((chars * 7 + 5) / 7 * 256) / 256.0;
                sheet.SetDefaultColumnWidth(width);
            }
            break;
        case RecColInfo:
            if (rec.length < 10)
                return tooShort(here);
            {
                uint16_t first = U16(b), last = U16(b + 2), width = U16(b + 4), options = U16(b + 8);
                if (last >= first)
                    sheet.SetColumnWidth(first, last > 255 ? 255 : last, width / 256.0, (options & 1) != 0);
            }
            break;
        case RecBlank:
        {
            if (rec.length < rowCell)
                return tooShort(here);
            CWorkbookCell cell;
            cell.m_nRow = U16(b);
            cell.m_nColumn = U16(b + 2);
            sheet.AddCell(std::move(cell));
            break;
        }
        case RecMulBlank:
        {
            if (rec.length < 6)
                return tooShort(here);
            int row = U16(b), first = U16(b + 2);
            int n = (rec.length - 6) / 2;
            for (int i = 0; i < n; ++i)
            {
                CWorkbookCell cell;
                cell.m_nRow = row;
                cell.m_nColumn = first + i;
                sheet.AddCell(std::move(cell));
            }
            break;
        }
        case RecNumber:
            if (rec.length < 14)
                return tooShort(here);
            sheet.AddCell(makeNumber(U16(b), U16(b + 2), U16(b + 4), F64(b + 6), false));
            break;
        case RecRk:
            if (rec.length < 10)
                return tooShort(here);
            sheet.AddCell(makeNumber(U16(b), U16(b + 2), U16(b + 4), DecodeRk(U32(b + 6)), false));
            break;
        case RecMulRk:
        {
            if (rec.length < 12)
                return tooShort(here);
            int row = U16(b), first = U16(b + 2);
            int n = (rec.length - 6) / 6;
            for (int i = 0; i < n; ++i)
            {
                const unsigned char* g = b + 4 + 6 * i;
                sheet.AddCell(makeNumber(row, first + i, U16(g), DecodeRk(U32(g + 2)), false));
            }
            break;
        }
        case RecLabelSst:
        {
            if (rec.length < 10)
                return tooShort(here);
            uint32_t isst = U32(b + 6);
            if (isst >= m_sst.size())
            {
                CString text;
                text.Format("the sheet is damaged (cell %s refers to shared string %u of %zu)",
                            WorkbookCellName(U16(b), U16(b + 2)).GetString(), isst + 1, m_sst.size());
                return fail(WorkbookStatus::Damaged, text);
            }
            CWorkbookCell cell;
            cell.m_nRow = U16(b);
            cell.m_nColumn = U16(b + 2);
            cell.m_type = WorkbookCellType::Text;
            cell.m_strText = m_sst[isst];
            cell.m_bTextLossy = m_sstLossy[isst];
            noteLossy(cell);
            sheet.AddCell(std::move(cell));
            break;
        }
        case RecLabel:
        case RecRString:
        {
            if (rec.length < 8)
                return tooShort(here);
            auto segs = Segments(rec);
            segs[0].first += rowCell;
            segs[0].second -= rowCell;
            ContinuedReader r(std::move(segs));
            std::u16string text;
            bool ok = m_bBiff8 ? r.Biff8String(true, text) : r.Biff5String(true, text);
            if (!ok)
                return fail(WorkbookStatus::Damaged, "the sheet is damaged (" + RecordName(rec.type, here) + ")");
            CWorkbookCell cell = makeText(U16(b), U16(b + 2), text, false);
            noteLossy(cell);
            sheet.AddCell(std::move(cell));
            break;
        }
        case RecBoolErr:
        {
            if (rec.length < 8)
                return tooShort(here);
            CWorkbookCell cell;
            cell.m_nRow = U16(b);
            cell.m_nColumn = U16(b + 2);
            cell.m_dValue = b[6];
            if (b[7])
            {
                cell.m_type = WorkbookCellType::Error;
                cell.m_strText = WorkbookErrorText(b[6]);
            }
            else
            {
                cell.m_type = WorkbookCellType::Boolean;
                cell.m_dValue = b[6] ? 1.0 : 0.0;
            }
            sheet.AddCell(std::move(cell));
            break;
        }
        case RecFormula:
        {
            if (rec.length < 20)
                return tooShort(here);
            int row = U16(b), col = U16(b + 2);
            const unsigned char* res = b + 6;
            if (U16(res + 6) != 0xFFFF)
            {
                sheet.AddCell(makeNumber(row, col, U16(b + 4), F64(res), true));
                break;
            }
            CWorkbookCell cell;
            cell.m_nRow = row;
            cell.m_nColumn = col;
            cell.m_bFormula = true;
            switch (res[0])
            {
            case 0: // text, in the STRING record that follows
                cell.m_type = WorkbookCellType::Text;
                pending = std::move(cell);
                pendingString = true;
                break;
            case 1:
                cell.m_type = WorkbookCellType::Boolean;
                cell.m_dValue = res[2] ? 1.0 : 0.0;
                sheet.AddCell(std::move(cell));
                break;
            case 2:
                cell.m_type = WorkbookCellType::Error;
                cell.m_dValue = res[2];
                cell.m_strText = WorkbookErrorText(res[2]);
                sheet.AddCell(std::move(cell));
                break;
            case 3: // empty text
                cell.m_type = WorkbookCellType::Text;
                sheet.AddCell(std::move(cell));
                break;
            default: sheet.AddCell(std::move(cell)); break;
            }
            break;
        }
        case RecString:
        {
            if (!pendingString)
                break;
            ContinuedReader r(Segments(rec));
            std::u16string text;
            bool ok = m_bBiff8 ? r.Biff8String(true, text) : r.Biff5String(true, text);
            if (!ok)
                return fail(WorkbookStatus::Damaged, "the sheet is damaged (" + RecordName(rec.type, here) + ")");
            CWorkbookCell cell = makeText(pending.m_nRow, pending.m_nColumn, text, true);
            noteLossy(cell);
            sheet.AddCell(std::move(cell));
            pendingString = false;
            break;
        }
        default: break;
        }
    }
    if (pendingString)
        sheet.AddCell(std::move(pending));
    return result;
}
