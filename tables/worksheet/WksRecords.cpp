/*
 * Decodes BIFF numbers and widths, builds single records, and cuts one sheet out of a bundle or a
 * workbook stream. The container functions rest on RecordWalker: Next checks that a whole record
 * fits before it moves, and the accessors then describe that record. A BIFF5 sheet's offset comes
 * from ReadBookSheets and goes with the same data to BuildMergedSheetStream, which measures the
 * sheet in one walk and copies it in a second.
 */
#include "tables/worksheet/WksRecords.h"

namespace WksRec
{
// Bit 1 picks integer or double and bit 0 asks for the division. 0x0000C0E7 has both set: 49383 >>
// 2 is 12345, so the result is 123.45.
double DecodeRk(uint32_t rk)
{
    double value;
    if (rk & 2)
    {
        // The cast to a signed type comes before the shift, so a negative integer keeps its sign.
        value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    }
    else
    {
        uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    if (rk & 1)
        value /= 100.0;
    return value;
}

int WidthToCharacters(uint16_t width)
{
    // 0x0849 gives 8, as its low byte is exactly 73; 0x084A gives 9.
    return (width >> 8) + ((width & 0xFF) > 73 ? 1 : 0);
}

std::vector<unsigned char> MakeRecord(uint16_t type, const unsigned char* body, size_t length)
{
    // The length field has 16 bits, so a body must not exceed 65535 bytes. With length 0 the body
    // is not read and may be null.
    std::vector<unsigned char> rec(length + 4);
    PutU16(rec.data(), type);
    PutU16(rec.data() + 2, static_cast<uint16_t>(length));
    if (length)
        std::memcpy(rec.data() + 4, body, length);
    return rec;
}

bool RecordWalker::Next()
{
    if (m_damaged || m_next >= m_size)
        return false;
    if (m_size - m_next < 4)
    {
        m_damaged = true;
        return false;
    }
    size_t length = BodyLength(m_data + m_next);
    // Both size checks subtract from what is left rather than add to m_next, so neither can wrap.
    // On failure m_pos still names the previous record.
    if (m_size - m_next - 4 < length)
    {
        m_damaged = true;
        return false;
    }
    m_pos = m_next;
    m_next = m_pos + 4 + length;
    return true;
}

bool ExtractBundleSheet(const unsigned char* data, size_t size, const CString& sheet, std::vector<unsigned char>& out)
{
    RecordWalker walk(data, size);
    while (walk.Next())
    {
        if (walk.Type() != BundleHeader || walk.Length() < 5)
            continue;
        const unsigned char* body = walk.Body();
        size_t nameLength = body[4];
        if (nameLength != static_cast<size_t>(sheet.GetLength()) || 5 + nameLength > walk.Length())
            continue;
        CString name(reinterpret_cast<const char*>(body + 5), static_cast<int>(nameLength));
        if (name.CompareNoCase(sheet) != 0)
            continue;
        size_t start = walk.NextPosition();
        // The first sheet of that name decides: if no EOF follows it, the search ends and `out`
        // keeps its old contents.
        RecordWalker sheetWalk(data, size, start);
        while (sheetWalk.Next())
        {
            if (sheetWalk.Type() == Eof)
            {
                out.assign(data + start, data + sheetWalk.NextPosition());
                return true;
            }
        }
        return false; // no EOF: the sheet is truncated
    }
    return false;
}

bool ReadBookSheets(const unsigned char* data, size_t size, std::vector<BookSheet>& sheets)
{
    sheets.clear();
    RecordWalker walk(data, size);
    if (!walk.Next() || walk.Type() != Bof5)
        return false;
    while (walk.Next())
    {
        if (walk.Type() == Eof)
            return true;
        if (walk.Type() != BoundSheet || walk.Length() < 7)
            continue;
        const unsigned char* body = walk.Body();
        size_t nameLength = body[6];
        // A name running past its record fails the whole read, though `sheets` keeps the entries
        // gathered so far.
        if (7 + nameLength > walk.Length())
            return false;
        BookSheet s;
        s.offset = U32(body);
        s.name = CString(reinterpret_cast<const char*>(body + 7), static_cast<int>(nameLength));
        sheets.push_back(s);
    }
    return false; // globals without EOF
}

bool BuildMergedSheetStream(const unsigned char* data, size_t size, uint32_t sheetOffset,
                            std::vector<unsigned char>& out)
{
    out.clear();
    // Globals: from the BOF up to (not including) their EOF.
    RecordWalker globals(data, size);
    size_t globalsEnd = 0;
    bool found = false;
    while (globals.Next())
    {
        if (globals.Type() == Eof)
        {
            // Position rather than NextPosition leaves this EOF out, so the first EOF in the
            // merged stream is the sheet's own.
            globalsEnd = globals.Position();
            found = true;
            break;
        }
    }
    if (!found || sheetOffset >= size)
        return false;

    // The sheet: its BOF, then its records up to and including its EOF.
    RecordWalker sheet(data, size, sheetOffset);
    if (!sheet.Next() || sheet.Type() != Bof5)
        return false;
    size_t grow = 0;
    size_t sheetStart = sheet.NextPosition();
    size_t sheetEnd = 0;
    found = false;
    while (sheet.Next())
    {
        if (sheet.Type() == MulRk && sheet.Length() >= 6)
        {
            size_t n = (sheet.Length() - 6) / 6;
            // A body of 24 bytes holds (24 - 6) / 6 = 3 cells, which become 3 * 14 = 42 bytes. The
            // 28 bytes they replace are not deducted, so the reserve is an upper bound.
            grow += 14 * n;
        }
        if (sheet.Type() == Eof)
        {
            sheetEnd = sheet.NextPosition();
            found = true;
            break;
        }
    }
    if (!found)
        return false;

    out.reserve(globalsEnd + (sheetEnd - sheetStart) + grow);
    out.assign(data, data + globalsEnd);
    // Ending the range at sheetEnd makes the sheet's EOF the last record copied, whatever follows
    // it in the stream.
    RecordWalker copy(data, sheetEnd, sheetStart);
    while (copy.Next())
    {
        uint16_t type = copy.Type();
        if (type == MulBlank || type == ShrFmla)
            continue;
        if (type == MulRk)
        {
            if (copy.Length() < 6)
                continue; // too short to hold a row and a column: nothing to expand
            const unsigned char* body = copy.Body();
            size_t n = (copy.Length() - 6) / 6;
            uint16_t row = U16(body);
            uint16_t firstColumn = U16(body + 2);
            for (size_t i = 0; i < n; ++i)
            {
                unsigned char rk[14];
                PutU16(rk, Rk);
                // The body is row, column, XF index and RK value: 2 + 2 + 2 + 4 bytes.
                PutU16(rk + 2, 10);
                PutU16(rk + 4, row);
                PutU16(rk + 6, static_cast<uint16_t>(firstColumn + i));
                std::memcpy(rk + 8, body + 4 + 6 * i, 6); // XF index and RK value
                out.insert(out.end(), rk, rk + 14);
            }
            continue;
        }
        out.insert(out.end(), copy.Record(), copy.Record() + 4 + copy.Length());
    }
    return !copy.Damaged();
}
} // namespace WksRec
