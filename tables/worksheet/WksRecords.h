// Binary worksheet records of the BIFF2 to BIFF5 generations: record type
// numbers, little-endian field access, RK numbers, column widths, and the two
// containers a sheet arrives in (the BIFF4 workbook bundle and the BIFF5
// workbook stream, which is flattened into one merged stream per sheet).
//
// Records are addressed from their start: type at offset 0, body length at 2,
// body from offset 4.
#pragma once

#include "platform/afx/String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace WksRec
{
enum : uint16_t
{
    Dimensions2 = 0x0000,
    Blank2 = 0x0001,
    Integer2 = 0x0002,
    Number2 = 0x0003,
    Label2 = 0x0004,
    BoolErr2 = 0x0005,
    Formula2 = 0x0006, // also the BIFF5 formula
    String2 = 0x0007,
    Row2 = 0x0008,
    Bof2 = 0x0009,
    Eof = 0x000A,
    Protect = 0x0012,
    Selection = 0x001D,
    DateMode = 0x0022,
    Format2 = 0x001E,
    FormatCount = 0x001F,
    ColWidth = 0x0024,
    DefColWidth = 0x0055,
    Uncalced = 0x005E,
    ColInfo = 0x007D,
    BoundSheet = 0x0085,
    BundleHeader = 0x008F,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    RString = 0x00D6,
    Xf5 = 0x00E0,
    Dimensions = 0x0200,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    Formula3 = 0x0206,
    String = 0x0207,
    Bof3 = 0x0209,
    Index = 0x020B,
    Array = 0x0221,
    Xf3 = 0x0243,
    Rk = 0x027E,
    Formula4 = 0x0406,
    Bof4 = 0x0409,
    Format4 = 0x041E,
    Xf4 = 0x0443,
    ShrFmla = 0x04BC,
    Bof5 = 0x0809,
};

inline uint16_t U16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline int16_t S16(const unsigned char* p)
{
    return static_cast<int16_t>(U16(p));
}
inline uint32_t U32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline double F64(const unsigned char* p)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}
inline void PutU16(unsigned char* p, uint16_t v)
{
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void PutF64(unsigned char* p, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i, bits >>= 8)
        p[i] = static_cast<unsigned char>(bits & 0xFF);
}

inline uint16_t Type(const unsigned char* rec)
{
    return U16(rec);
}
inline uint16_t BodyLength(const unsigned char* rec)
{
    return U16(rec + 2);
}
inline size_t RecordLength(const unsigned char* rec)
{
    return static_cast<size_t>(BodyLength(rec)) + 4;
}

// The value of a 4-byte RK number: a 30-bit integer or the upper half of a
// double, either possibly divided by 100.
double DecodeRk(uint32_t rk);

// A width in 1/256 of a character as whole characters: the high byte, plus one
// when the low byte is above 73.
int WidthToCharacters(uint16_t width);

// Builds a complete record (header and body).
std::vector<unsigned char> MakeRecord(uint16_t type, const unsigned char* body, size_t length);

// Walks a byte range as records. `Next` answers false at the end of the range
// or when a record's header or body runs past it (`damaged` is then set).
class RecordWalker
{
public:
    RecordWalker(const unsigned char* data, size_t size, size_t offset = 0) : m_data(data), m_size(size), m_next(offset)
    {
    }
    bool Next();
    const unsigned char* Record() const { return m_data + m_pos; }
    size_t Position() const { return m_pos; }
    size_t NextPosition() const { return m_next; }
    uint16_t Type() const { return WksRec::Type(Record()); }
    uint16_t Length() const { return BodyLength(Record()); }
    const unsigned char* Body() const { return Record() + 4; }
    bool Damaged() const { return m_damaged; }

private:
    const unsigned char* m_data;
    size_t m_size;
    size_t m_pos = 0;
    size_t m_next;
    bool m_damaged = false;
};

// BIFF4 workbook bundle: the records of the sheet named `sheet` (compared
// without regard to case), from after its BUNDLEHEADER up to and including
// the first EOF after it. False when the sheet is missing or the file damaged.
bool ExtractBundleSheet(const unsigned char* data, size_t size, const CString& sheet, std::vector<unsigned char>& out);

// BIFF5 workbook stream: the names of the sheets in BOUNDSHEET order, with the
// stream offset of each sheet's BOF. False when the globals are damaged.
struct BookSheet
{
    CString name;
    uint32_t offset = 0;
};
bool ReadBookSheets(const unsigned char* data, size_t size, std::vector<BookSheet>& sheets);

// The merged stream of one BIFF5 sheet: the globals without their EOF, then
// the sheet's records after its BOF up to and including its EOF, with every
// MULRK expanded into RK records and MULBLANK and SHRFMLA left out. False when
// either part is damaged or has no EOF.
bool BuildMergedSheetStream(const unsigned char* data, size_t size, uint32_t sheetOffset,
                            std::vector<unsigned char>& out);
} // namespace WksRec
