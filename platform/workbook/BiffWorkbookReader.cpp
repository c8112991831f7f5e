/*
 * Reads worksheet cells from a BIFF5 or BIFF8 workbook stream held in memory. Open must succeed
 * first: it takes over the stream and walks the workbook globals, collecting the sheet directory,
 * shared strings and number formats. ReadSheet then gives one sheet to a SheetReading, which walks
 * its records and adds cells to the caller's CSheetCells, looking up strings and date formats in
 * what Open collected. Both walks use RecordAt, which checks a record's bounds before its body is
 * touched; ContinuedReader joins a record with its CONTINUE records. Structural damage ends a read
 * with a status and message, lossy text only adds a warning.
 */
#include "platform/workbook/BiffWorkbookReader.h"

#include "platform/afx/Codepage.h"
#include "platform/workbook/NumberFormatKind.h"

#include <cstring>

namespace
{
// Numbers in the stream are little-endian and need not be aligned, so they are put together byte
// by byte: 0x34 0x12 gives 0x1234. The caller must know that both bytes exist.
uint16_t U16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const unsigned char* p)
{
    // Each byte is widened before the shift; as an int, a top byte of 0x80 or more shifted by 24
    // would not fit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
double F64(const unsigned char* p)
{
    uint64_t bits = static_cast<uint64_t>(U32(p)) | (static_cast<uint64_t>(U32(p + 4)) << 32);
    double d;
    // The bits are copied rather than cast through a pointer, which avoids the aliasing and
    // alignment rules.
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Reads across a record and its CONTINUE records. Texts split over a CONTINUE
// boundary start the continued part with a new option byte (8- or 16-bit
// characters); other data continues byte by byte.
class ContinuedReader
{
public:
    // The segments only point at the bytes, so the stream must outlive the reader.
    explicit ContinuedReader(std::vector<std::pair<const unsigned char*, size_t>> segments)
        : m_segs(std::move(segments))
    {
    }

    bool Failed() const { return m_failed; }
    // This also moves the position on to the next segment that has bytes left, skipping empty
    // ones. After it returns false, the current segment has at least one byte to read.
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
            // The failure flag stays set and the reads go on giving 0, so a caller can read
            // several fields and check once afterwards.
            m_failed = true;
            return 0;
        }
        return m_segs[m_seg].first[m_off++];
    }
    uint16_t Word()
    {
        // The low byte is read in a statement of its own because the order in which the two sides
        // of an or are evaluated is not fixed.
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
            // A skip may span several segments; each round takes what the current one still holds.
            // Unlike characters, skipped data has no option byte at a boundary.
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
        // Bit 0 of the option byte selects 16-bit characters, bit 3 announces a count of
        // formatting runs and bit 2 the size of the phonetic block. The two counts come before the
        // characters, the data they describe after them.
        bool high = (flags & 0x01) != 0;
        uint32_t runs = (flags & 0x08) ? Word() : 0;
        uint32_t ext = (flags & 0x04) ? DWord() : 0;
        if (m_failed)
            return false;
        out.reserve(cch);
        while (cch > 0)
        {
            // The boundary has to be noticed here, before AtEnd is called, because AtEnd steps
            // into the next segment silently and its option byte would then be read as a
            // character.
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
            // Whole characters left in this segment: 5 bytes of 16-bit text give 2, and the odd
            // byte left over fails in the next round, since a character is not split across
            // records.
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
        // The segments ran out before the promised number of characters was read.
        if (cch > 0)
        {
            m_failed = true;
            return false;
        }
        // The runs take 4 bytes each. They are passed over, not kept, so that the reader stands at
        // the start of the next string, which the shared string table depends on.
        Skip(4ull * runs);
        Skip(ext);
        return !m_failed;
    }

    // A BIFF5 text: character count (8 or 16 bits) and single-byte characters.
    bool Biff5String(bool count16, std::u16string& out)
    {
        out.clear();
        uint32_t cch = count16 ? Word() : Byte();
        // The count comes from the file, so the loop also stops at the first failed read instead
        // of appending zeros up to the count.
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

// An RK packs a number into 32 bits: bit 1 chooses an integer or a shortened double, bit 0 asks
// for a division by 100. For example, 49383 is 12345 * 4 + 3, so both bits are set and the result
// is 123.45.
double CBiffWorkbookReader::DecodeRk(uint32_t rk)
{
    double value;
    if (rk & 0x02)
    {
        // The cast to a signed type comes before the shift, so that negative integers keep their
        // sign.
        value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    }
    else
    {
        // The other 30 bits are the top of a double whose remaining bits are zero: 0x3FF00000
        // gives 1.0.
        uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    if (rk & 0x01)
        value /= 100.0;
    return value;
}

// Fills rec with the record at the offset, or returns false when its 4-byte header or its body
// does not fit in the stream. The body points into m_stream and is valid as long as that is
// unchanged. Since next lies at least 4 bytes further on, a walk along it must end.
bool CBiffWorkbookReader::RecordAt(size_t offset, Record& rec) const
{
    // The first test keeps the subtraction in the second from wrapping below zero.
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
    // The record's own body is the first segment even when it is empty; ReadLabel relies on it
    // being there.
    segs.emplace_back(rec.body, rec.length);
    Record c;
    size_t at = rec.next;
    // The CONTINUE records must follow directly; the first record of another type, or the end of
    // the stream, ends the list.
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
    // Characters below 0x80 and from 0xA0 to 0xFF have the same value in Windows-1252, so they can
    // be copied as bytes: 0xE9 stays 0xE9. One character outside these ranges, such as the euro
    // sign U+20AC, sends the whole text through the conversion.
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

// Fills m_sst and m_sstLossy in step, so that one index serves both. A lossy string brings no
// warning here, because no cell is known yet; NoteLossy reports it for the cell that uses it.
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
    // A string takes at least 3 bytes, two for its count and one for its options, so a damaged
    // count cannot reserve more entries than the stream could hold.
    m_sst.reserve(std::min<size_t>(unique, m_stream.size() / 3 + 1));
    std::u16string text;
    for (uint32_t i = 0; i < unique; ++i)
    {
        // The table then stays shorter than its count; ReadSharedStringLabel catches a cell that
        // refers to a string beyond its end.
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
    // The stream is kept for the life of the reader, because ReadSheet goes back to it at the
    // offsets from the sheet directory.
    m_stream = std::move(stream);
    Record rec;
    if (!RecordAt(0, rec) || rec.type != RecBof || rec.length < 4)
    {
        message = "the workbook stream does not begin with a beginning-of-file record";
        return WorkbookStatus::Damaged;
    }
    uint16_t version = U16(rec.body);
    uint16_t kind = U16(rec.body + 2);
    // The version decides how texts are stored, so m_bBiff8 must be set before a later record with
    // a text is read.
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
    // The walk ends well only at the end record of the globals; running out of records before it
    // counts as damage.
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
            // The flag selects the 1904 date system, which MakeNumber passes on when it turns
            // serial numbers into dates.
            if (rec.length >= 2)
                m_b1904 = U16(b) == 1;
            break;
        case RecCodePage:
            // BIFF8 texts do not depend on a code page, so the record matters only for BIFF5. An
            // unexpected page is reported, but the read goes on.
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
            // The length of a format code takes 16 bits in BIFF8 and 8 bits in BIFF5. A code that
            // cannot be read is dropped, and its number is then looked up among the built-in
            // formats.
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
            // The entry holds the offset of the sheet's data in 4 bytes, the sheet type in byte 5
            // and the name from byte 6 on. The offset is not checked until the sheet is read.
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
            // Because such sheets are left out, a sheet index counts worksheets only and can
            // differ from the position in the directory.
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
            // Both lists grow together, so an index into the names is also an index into the
            // offsets.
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
    // The kinds are worked out after the walk, when both lists are complete, so the order of the
    // FORMAT and XF records does not matter. A code given in the file wins over the built-in
    // format with the same number.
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
    // An XF beyond the list counts as no date format, and the cell stays a plain number.
    return xf < m_xfKinds.size() ? m_xfKinds[xf] : 0;
}

// One read of a sheet's substream: the record in hand, the depth of embedded
// substreams and the formula cell that waits for its text.
class CBiffWorkbookReader::SheetReading
{
public:
    SheetReading(const CBiffWorkbookReader& reader, CSheetCells& sheet, std::vector<CString>& warnings)
        : m_reader(reader), m_sheet(sheet), m_warnings(warnings)
    {
    }

    SheetResult Read(int index);

private:
    static constexpr size_t kRowCell = 6; // row, column and XF take 6 bytes in every cell record

    // Stores the outcome in m_result, which Read returns. The record readers reach it through
    // Damaged or TooShort, whose false stops the loop in Read.
    SheetResult Fail(WorkbookStatus status, const CString& text)
    {
        m_result.status = status;
        m_result.message = text;
        return m_result;
    }
    // The read ends damaged; false.
    bool Damaged(const CString& text)
    {
        Fail(WorkbookStatus::Damaged, text);
        return false;
    }
    bool TooShort(size_t offset)
    {
        return Damaged("the sheet is damaged (" + RecordName(m_rec.type, offset) + " is too short)");
    }
    bool ReadString(std::u16string& text) const
    {
        ContinuedReader r(m_reader.Segments(m_rec));
        return m_reader.m_bBiff8 ? r.Biff8String(true, text) : r.Biff5String(true, text);
    }

    void ReserveCells(size_t from);
    bool ReadRecord(size_t here);
    void ReadDimension();
    void ReadDefaultColumnWidth();
    bool ReadColumnInfo(size_t here);
    bool ReadBlanks(size_t here);
    bool ReadNumbers(size_t here);
    bool ReadSharedStringLabel(size_t here);
    bool ReadLabel(size_t here);
    bool ReadBoolErr(size_t here);
    bool ReadFormula(size_t here);
    bool ReadFormulaString(size_t here);
    CWorkbookCell MakeNumber(int row, int col, uint16_t xf, double value, bool formula) const;
    CWorkbookCell MakeText(int row, int col, const std::u16string& text, bool formula) const;
    void NoteLossy(const CWorkbookCell& cell);

    const CBiffWorkbookReader& m_reader;
    CSheetCells& m_sheet;
    std::vector<CString>& m_warnings;
    SheetResult m_result;
    Record m_rec;
    bool m_haveStdWidth = false;
    // The depth starts at 1 because the sheet's own opening record has been read before the loop.
    int m_depth = 1;
    // A formula with a text result takes its text from the STRING record after it.
    bool m_pendingString = false;
    CWorkbookCell m_pending;
};

CWorkbookSource::SheetResult CBiffWorkbookReader::SheetReading::Read(int index)
{
    // The index is checked first, since it is used to address the sheet directory directly.
    if (index < 0 || index >= static_cast<int>(m_reader.m_sheets.size()))
        return Fail(WorkbookStatus::SheetMissing, "no such sheet");
    const size_t start = m_reader.m_sheets[static_cast<size_t>(index)].offset;
    // The offset comes from the file and may point anywhere, so the record there must be readable
    // and open a substream before it is trusted to be a sheet.
    if (!m_reader.RecordAt(start, m_rec) || m_rec.type != RecBof || m_rec.length < 4)
        return Fail(WorkbookStatus::Damaged, "the sheet's data does not begin where the sheet directory says");
    const uint16_t kind = U16(m_rec.body + 2);
    if (kind != 0x0010)
        return Fail(WorkbookStatus::Damaged, "the sheet's data is not a worksheet");
    ReserveCells(m_rec.next);

    size_t at = m_rec.next;
    while (m_depth > 0)
    {
        if (!m_reader.RecordAt(at, m_rec))
            return Fail(WorkbookStatus::Damaged, "the sheet is truncated (its data ends before its end record)");
        const size_t here = at;
        // The position moves on before the record is handled, so that each continue below goes to
        // the next record; here keeps the offset for messages.
        at = m_rec.next;
        if (m_rec.type == RecBof)
        {
            ++m_depth; // an embedded chart's substream
            continue;
        }
        if (m_rec.type == RecEof)
        {
            --m_depth;
            continue;
        }
        // Records of an embedded substream are skipped, so that its cells do not end up in the
        // sheet.
        if (m_depth > 1)
            continue;
        const uint16_t type = m_rec.type;
        // The listed types may stand between a formula and its STRING record without ending the
        // wait. With another type the waiting cell is added first, which keeps the cells in file
        // order and stops a second text formula from overwriting it.
        if (m_pendingString && type != RecString && type != 0x04BC && type != 0x0221 && type != 0x0236 &&
            type != RecContinue)
        {
            // A text result without its STRING record: an empty text.
            m_sheet.AddCell(std::move(m_pending));
            m_pendingString = false;
        }
        if (!ReadRecord(here))
            return m_result;
    }
    // The formula may have been the last record before the end, so that no later record released
    // its cell.
    if (m_pendingString)
        m_sheet.AddCell(std::move(m_pending));
    return m_result;
}

// A first pass counts the cells, so that they are stored without regrowth.
void CBiffWorkbookReader::SheetReading::ReserveCells(size_t from)
{
    size_t cells = 0;
    int d = 1;
    Record r;
    // An unreadable record only ends the count; the loop in Read meets the same record and reports
    // it.
    for (size_t pos = from; d > 0 && m_reader.RecordAt(pos, r); pos = r.next)
    {
        if (r.type == RecBof)
            ++d;
        else if (r.type == RecEof)
            --d;
        else if (d == 1 && (r.type == RecMulRk || r.type == RecMulBlank))
            cells += r.length / 2; // at least the cells it holds
        else if (d == 1 && (r.type == RecNumber || r.type == RecRk || r.type == RecLabelSst || r.type == RecLabel ||
                            r.type == RecRString || r.type == RecBoolErr || r.type == RecFormula || r.type == RecBlank))
            ++cells;
    }
    m_sheet.ReserveCells(cells);
}

// One record of the sheet's own substream; false with m_result set when the
// read ends.
bool CBiffWorkbookReader::SheetReading::ReadRecord(size_t here)
{
    switch (m_rec.type)
    {
    case RecDimension: ReadDimension(); return true;
    case RecStandardWidth:
        if (m_rec.length >= 2)
        {
            // The width is stored in 256ths of a character. Setting the flag makes this record win
            // over the default column width whichever comes first.
            m_sheet.SetDefaultColumnWidth(U16(m_rec.body) / 256.0);
            m_haveStdWidth = true;
        }
        return true;
    case RecDefColWidth: ReadDefaultColumnWidth(); return true;
    case RecColInfo: return ReadColumnInfo(here);
    case RecBlank:
    case RecMulBlank: return ReadBlanks(here);
    case RecNumber:
    case RecRk:
    case RecMulRk: return ReadNumbers(here);
    case RecLabelSst: return ReadSharedStringLabel(here);
    case RecLabel:
    case RecRString: return ReadLabel(here);
    case RecBoolErr: return ReadBoolErr(here);
    case RecFormula: return ReadFormula(here);
    case RecString: return ReadFormulaString(here);
    // Records not handled here are passed over and do not end the read.
    default: return true;
    }
}

void CBiffWorkbookReader::SheetReading::ReadDimension()
{
    const unsigned char* b = m_rec.body;
    if (m_reader.m_bBiff8 && m_rec.length >= 12)
    {
        uint32_t r0 = U32(b), r1 = U32(b + 4);
        uint16_t c0 = U16(b + 8), c1 = U16(b + 10);
        // The end row and column are exclusive, so they are lowered by one: rows 0 to 10 and
        // columns 0 to 3 declare rows 0 to 9 and columns 0 to 2. An empty area is ignored, and the
        // row limit keeps the values within an int.
        if (r1 > r0 && c1 > c0 && r1 <= 1048576)
            m_sheet.SetDeclaredArea(static_cast<int>(r0), c0, static_cast<int>(r1) - 1, c1 - 1);
    }
    else if (!m_reader.m_bBiff8 && m_rec.length >= 8)
    {
        uint16_t r0 = U16(b), r1 = U16(b + 2), c0 = U16(b + 4), c1 = U16(b + 6);
        if (r1 > r0 && c1 > c0)
            m_sheet.SetDeclaredArea(r0, c0, r1 - 1, c1 - 1);
    }
}

void CBiffWorkbookReader::SheetReading::ReadDefaultColumnWidth()
{
    if (m_rec.length >= 2 && !m_haveStdWidth)
    {
        // Characters without padding: add the 5 pixels of padding.
        double chars = U16(m_rec.body);
        // At 7 pixels a character, 8 characters make 61 pixels; 61 / 7 * 256 is cut down to 2230,
        // and the width becomes about 8.71 characters.
        double width = static_cast<int>((chars * 7 + 5) / 7 * 256) / 256.0;
        m_sheet.SetDefaultColumnWidth(width);
    }
}

bool CBiffWorkbookReader::SheetReading::ReadColumnInfo(size_t here)
{
    if (m_rec.length < 10)
        return TooShort(here);
    const unsigned char* b = m_rec.body;
    uint16_t first = U16(b), last = U16(b + 2), width = U16(b + 4), options = U16(b + 8);
    // A reversed range is ignored, and a range that runs past column 255 is cut off there. Bit 0
    // of the options marks the columns as hidden.
    if (last >= first)
        m_sheet.SetColumnWidth(first, last > 255 ? 255 : last, width / 256.0, (options & 1) != 0);
    return true;
}

// BLANK and MULBLANK: formatted cells without a value.
bool CBiffWorkbookReader::SheetReading::ReadBlanks(size_t here)
{
    const unsigned char* b = m_rec.body;
    if (m_rec.type == RecBlank)
    {
        if (m_rec.length < kRowCell)
            return TooShort(here);
        CWorkbookCell cell;
        cell.m_nRow = U16(b);
        cell.m_nColumn = U16(b + 2);
        m_sheet.AddCell(std::move(cell));
        return true;
    }
    if (m_rec.length < 6)
        return TooShort(here);
    int row = U16(b), first = U16(b + 2);
    // A MULBLANK has 4 bytes of row and first column, 2 bytes for each cell and 2 bytes for the
    // last column, so 12 bytes hold 3 cells.
    int n = (m_rec.length - 6) / 2;
    for (int i = 0; i < n; ++i)
    {
        CWorkbookCell cell;
        cell.m_nRow = row;
        cell.m_nColumn = first + i;
        m_sheet.AddCell(std::move(cell));
    }
    return true;
}

// NUMBER, RK and MULRK.
bool CBiffWorkbookReader::SheetReading::ReadNumbers(size_t here)
{
    const unsigned char* b = m_rec.body;
    if (m_rec.type == RecNumber)
    {
        // The 6 common bytes are followed by a double of 8 bytes here, and by an RK of 4 bytes in
        // the RK record.
        if (m_rec.length < 14)
            return TooShort(here);
        m_sheet.AddCell(MakeNumber(U16(b), U16(b + 2), U16(b + 4), F64(b + 6), false));
        return true;
    }
    if (m_rec.type == RecRk)
    {
        if (m_rec.length < 10)
            return TooShort(here);
        m_sheet.AddCell(MakeNumber(U16(b), U16(b + 2), U16(b + 4), DecodeRk(U32(b + 6)), false));
        return true;
    }
    if (m_rec.length < 12)
        return TooShort(here);
    int row = U16(b), first = U16(b + 2);
    // Each cell takes 6 bytes, an XF and an RK, between the 4 leading bytes and the 2 for the last
    // column. A length of 18 gives 2 cells, at bytes 4 and 10.
    int n = (m_rec.length - 6) / 6;
    for (int i = 0; i < n; ++i)
    {
        const unsigned char* g = b + 4 + 6 * i;
        m_sheet.AddCell(MakeNumber(row, first + i, U16(g), DecodeRk(U32(g + 2)), false));
    }
    return true;
}

bool CBiffWorkbookReader::SheetReading::ReadSharedStringLabel(size_t here)
{
    if (m_rec.length < 10)
        return TooShort(here);
    const unsigned char* b = m_rec.body;
    uint32_t isst = U32(b + 6);
    // The index comes from the file and must be checked before use. A BIFF5 workbook has no table
    // loaded, so there this record always counts as damage.
    if (isst >= m_reader.m_sst.size())
    {
        CString text;
        text.Format("the sheet is damaged (cell %s refers to shared string %u of %zu)",
                    WorkbookCellName(U16(b), U16(b + 2)).GetString(), isst + 1, m_reader.m_sst.size());
        return Damaged(text);
    }
    CWorkbookCell cell;
    cell.m_nRow = U16(b);
    cell.m_nColumn = U16(b + 2);
    cell.m_type = WorkbookCellType::Text;
    cell.m_strText = m_reader.m_sst[isst];
    cell.m_bTextLossy = m_reader.m_sstLossy[isst];
    NoteLossy(cell);
    m_sheet.AddCell(std::move(cell));
    return true;
}

// LABEL and RSTRING: a text of the cell's own.
bool CBiffWorkbookReader::SheetReading::ReadLabel(size_t here)
{
    if (m_rec.length < 8)
        return TooShort(here);
    const unsigned char* b = m_rec.body;
    auto segs = m_reader.Segments(m_rec);
    // The text begins after the row, column and XF. The length check above ensures that the first
    // segment has these bytes and the 2 of the character count.
    segs[0].first += kRowCell;
    segs[0].second -= kRowCell;
    ContinuedReader r(std::move(segs));
    std::u16string text;
    bool ok = m_reader.m_bBiff8 ? r.Biff8String(true, text) : r.Biff5String(true, text);
    if (!ok)
        return Damaged("the sheet is damaged (" + RecordName(m_rec.type, here) + ")");
    CWorkbookCell cell = MakeText(U16(b), U16(b + 2), text, false);
    NoteLossy(cell);
    m_sheet.AddCell(std::move(cell));
    return true;
}

bool CBiffWorkbookReader::SheetReading::ReadBoolErr(size_t here)
{
    if (m_rec.length < 8)
        return TooShort(here);
    const unsigned char* b = m_rec.body;
    CWorkbookCell cell;
    cell.m_nRow = U16(b);
    cell.m_nColumn = U16(b + 2);
    cell.m_dValue = b[6];
    // Byte 7 tells whether byte 6 is an error code or a truth value. For an error, the code also
    // stays in m_dValue beside its text.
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
    m_sheet.AddCell(std::move(cell));
    return true;
}

// A formula's cached result; a text result waits for its STRING record.
bool CBiffWorkbookReader::SheetReading::ReadFormula(size_t here)
{
    if (m_rec.length < 20)
        return TooShort(here);
    const unsigned char* b = m_rec.body;
    int row = U16(b), col = U16(b + 2);
    const unsigned char* res = b + 6;
    // The result takes 8 bytes. When the last two are 0xFFFF they would make a double that is not
    // a number, and the format uses this to mark a result of another kind: byte 0 then tells
    // which, and byte 2 holds a truth value or an error code.
    if (U16(res + 6) != 0xFFFF)
    {
        m_sheet.AddCell(MakeNumber(row, col, U16(b + 4), F64(res), true));
        return true;
    }
    CWorkbookCell cell;
    cell.m_nRow = row;
    cell.m_nColumn = col;
    cell.m_bFormula = true;
    switch (res[0])
    {
    case 0: // text, in the STRING record that follows
        cell.m_type = WorkbookCellType::Text;
        // The cell is not added yet; either ReadFormulaString uses its position or Read adds it as
        // an empty text.
        m_pending = std::move(cell);
        m_pendingString = true;
        break;
    case 1:
        cell.m_type = WorkbookCellType::Boolean;
        cell.m_dValue = res[2] ? 1.0 : 0.0;
        m_sheet.AddCell(std::move(cell));
        break;
    case 2:
        cell.m_type = WorkbookCellType::Error;
        cell.m_dValue = res[2];
        cell.m_strText = WorkbookErrorText(res[2]);
        m_sheet.AddCell(std::move(cell));
        break;
    case 3: // empty text
        cell.m_type = WorkbookCellType::Text;
        m_sheet.AddCell(std::move(cell));
        break;
    default: m_sheet.AddCell(std::move(cell)); break;
    }
    return true;
}

// The STRING record with the text result of the formula before it.
bool CBiffWorkbookReader::SheetReading::ReadFormulaString(size_t here)
{
    // A STRING record with no formula waiting has no cell to go to and is ignored.
    if (!m_pendingString)
        return true;
    std::u16string text;
    if (!ReadString(text))
        return Damaged("the sheet is damaged (" + RecordName(m_rec.type, here) + ")");
    CWorkbookCell cell = MakeText(m_pending.m_nRow, m_pending.m_nColumn, text, true);
    NoteLossy(cell);
    m_sheet.AddCell(std::move(cell));
    // Clearing the flag keeps Read from adding the waiting cell a second time.
    m_pendingString = false;
    return true;
}

CWorkbookCell CBiffWorkbookReader::SheetReading::MakeNumber(int row, int col, uint16_t xf, double value,
                                                            bool formula) const
{
    CWorkbookCell cell;
    cell.m_nRow = row;
    cell.m_nColumn = col;
    cell.m_bFormula = formula;
    cell.m_dValue = value;
    cell.m_type = WorkbookCellType::Number;
    // A cell becomes a date only when its format is a date format and its value converts to a
    // date. Otherwise it stays a number; in both cases m_dValue keeps the value from the file.
    WORD dateKind = m_reader.XfDateKind(xf);
    double ole;
    if (dateKind && WorkbookSerialToOleDate(value, m_reader.m_b1904, ole))
    {
        cell.m_type = WorkbookCellType::Date;
        cell.m_nDateKind = dateKind;
        cell.m_dOleDate = ole;
    }
    return cell;
}

// This only marks a lossy text in the cell; the caller has to pass the cell to NoteLossy for the
// warning, and do so before moving it into the sheet.
CWorkbookCell CBiffWorkbookReader::SheetReading::MakeText(int row, int col, const std::u16string& text,
                                                          bool formula) const
{
    CWorkbookCell cell;
    cell.m_nRow = row;
    cell.m_nColumn = col;
    cell.m_bFormula = formula;
    cell.m_type = WorkbookCellType::Text;
    bool lossy;
    cell.m_strText = m_reader.ToProgramText(text, lossy);
    cell.m_bTextLossy = lossy;
    return cell;
}

void CBiffWorkbookReader::SheetReading::NoteLossy(const CWorkbookCell& cell)
{
    // The warning is given per cell, so a lossy shared string used by three cells is reported
    // three times.
    if (cell.m_bTextLossy)
    {
        CString w;
        w.Format("sheet %s, cell %s: characters without a Windows-1252 byte read as '?'", m_sheet.GetName().GetString(),
                 WorkbookCellName(cell.m_nRow, cell.m_nColumn).GetString());
        m_warnings.push_back(w);
    }
}

CWorkbookSource::SheetResult CBiffWorkbookReader::ReadSheet(int index, CSheetCells& sheet,
                                                            std::vector<CString>& warnings)
{
    // A new SheetReading for each call starts with a fresh depth, result and waiting cell, so
    // nothing carries over from a read that failed. It holds references to the arguments and lives
    // only for this statement.
    return SheetReading(*this, sheet, warnings).Read(index);
}
