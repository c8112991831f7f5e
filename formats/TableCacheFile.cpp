/*
 * Stores and reads a model's tables in two binary forms, each an index that says where a table's
 * block lies plus a data file of names and float values. The classic form has fixed-width,
 * blank-padded fields and an index with a set number of slots. The per-case form packs
 * zero-terminated strings after a length, and its index and data stand in files of their own or as
 * keyed records of a shared file. A reader parses the index into entries, sorts them for lookup,
 * then hands one entry to the block parser. Writers build both parts in memory and write the data
 * before the index. Failures return false or a result code, with the reason in the error string.
 */
#include "formats/TableCacheFile.h"

#include "formats/FixedFields.h"
#include "formats/ModelType.h"
#include "platform/afx/Codepage.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace formats
{

namespace
{

// Width of a row text in the classic form, used by its size computation, reader and writer alike.
// The per-case form stores row texts at their own length and has no use for it.
constexpr int kRowTextWidth = 24;

// Reads little-endian numbers and byte runs, never past the end.
class ByteCursor
{
public:
    // The cursor holds a view, not a copy: the bytes must outlive it, and so must any pointer or
    // string view taken from it.
    ByteCursor(std::string_view bytes, std::size_t pos) : m_bytes(bytes), m_pos(pos) {}

    // A start position beyond the end counts as nothing left. The plain subtraction would wrap to
    // a huge number, and Has would then accept reads outside the buffer.
    std::size_t Left() const { return m_pos <= m_bytes.size() ? m_bytes.size() - m_pos : 0; }
    std::size_t Pos() const { return m_pos; }
    // Takes 64 bits so that callers can pass products such as 16ull * K of counts read from the
    // file without losing high bits before the comparison.
    bool Has(std::uint64_t n) const { return n <= Left(); }

    // The read the others are built on. When too few bytes are left it returns false with both `p`
    // and the position unchanged, so the position still names the spot for an error message.
    bool Bytes(std::size_t n, const char*& p)
    {
        if (!Has(n))
            return false;
        p = m_bytes.data() + m_pos;
        m_pos += n;
        return true;
    }
    bool Skip(std::size_t n)
    {
        const char* p = nullptr;
        return Bytes(n, p);
    }
    bool Int32(std::int32_t& v)
    {
        const char* p = nullptr;
        if (!Bytes(4, p))
            return false;
        v = ReadInt32LE(p);
        return true;
    }
    // A count must not be negative. When it is, the four bytes have already been consumed, so an
    // error made from Pos() names the byte after the count.
    bool Count(std::int32_t& v) { return Int32(v) && v >= 0; }
    bool Int16(std::int16_t& v)
    {
        const char* p = nullptr;
        if (!Bytes(2, p))
            return false;
        // The low byte comes first. The casts to unsigned char stop sign extension: the bytes FF
        // 01 give 0x01FF = 511, while a signed FF would fill the upper bits with ones and give -1.
        v = static_cast<std::int16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
        return true;
    }
    // `count` values into out[0], out[stride], out[2 * stride], ...
    bool Int16s(std::int16_t* out, std::size_t count, std::size_t stride = 1)
    {
        const char* p = nullptr;
        // The whole run is checked once, so a short file leaves `out` untouched instead of half
        // filled.
        if (!Bytes(2 * count, p))
            return false;
        for (std::size_t i = 0; i < count; ++i, p += 2)
            out[i * stride] =
                static_cast<std::int16_t>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
        return true;
    }
    bool Float32(float& v)
    {
        const char* p = nullptr;
        if (!Bytes(4, p))
            return false;
        v = ReadFloat32LE(p);
        return true;
    }
    bool Float64(double& v)
    {
        const char* p = nullptr;
        if (!Bytes(8, p))
            return false;
        v = ReadFloat64LE(p);
        return true;
    }

private:
    std::string_view m_bytes;
    std::size_t m_pos;
};

// Low byte first; -2 is written as FE FF.
void AppendInt16LE(std::string& out, std::int16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((static_cast<std::uint16_t>(v) >> 8) & 0xFF);
}

// The position is the cursor's place at the time of the call. After a count that was read but
// rejected, that is just behind the count.
CString Damaged(const CString& source, std::size_t pos, const char* what)
{
    CString s;
    s.Format("The table cache file %s is damaged: %s (at byte %llu).", (LPCTSTR)source, what,
             static_cast<unsigned long long>(pos));
    return s;
}

CString DamagedTable(const CString& source, const CString& table, const char* what)
{
    CString s;
    s.Format("The table cache file %s is damaged: table %s %s.", (LPCTSTR)source, (LPCTSTR)table, what);
    return s;
}

// Size of a run of fixed-width names in the classic data. Eight-byte names end on a four-byte
// boundary by themselves. Nine-byte names need filling up, and since 9 leaves 1 when divided by 4,
// `count % 4` is also the remainder of the run: 5 names take 45 bytes plus 3, so 48. The values
// behind the run thus stay aligned, which the word positions of the index rely on.
std::uint64_t NameListBytes(std::uint64_t count, int nWidth)
{
    std::uint64_t n = count * static_cast<std::uint64_t>(nWidth);
    if (nWidth == 9 && count % 4 != 0)
        n += 4 - count % 4;
    return n;
}

// Does no bounds check of its own: the caller must have made sure that nCount * nWidth bytes lie
// at `p`.
void ReadFixedNames(const char* p, int nCount, int nWidth, CStringArray& names)
{
    names.SetSize(nCount);
    for (int i = 0; i < nCount; ++i)
        names[i] = FixedFieldText(p + static_cast<std::size_t>(i) * nWidth, nWidth);
}

// K zero-terminated strings packed in exactly `length` bytes... or fewer: the
// strings must all end inside the run.
bool SplitZeroTerminated(const char* p, std::size_t length, std::int64_t nCount, std::vector<std::string_view>& out)
{
    // With the bytes "A", 0, "BC", 0 and a count of 2, the zeros are found at 1 and 4, giving the
    // views "A" and "BC". The views point into the caller's bytes and no text is copied.
    out.clear();
    std::size_t pos = 0;
    for (std::int64_t i = 0; i < nCount; ++i)
    {
        const void* pEnd = std::memchr(p + pos, '\0', length - pos);
        if (!pEnd)
            return false;
        const std::size_t end = static_cast<const char*>(pEnd) - p;
        out.emplace_back(p + pos, end - pos);
        pos = end + 1;
        // More strings are due but the run is used up. Stopping here also keeps the start of the
        // next search inside the run.
        if (i + 1 < nCount && pos >= length)
            return false;
    }
    return true;
}

// Reads the form AppendStringRun writes: a 32-bit byte length, then the strings. The cursor moves
// over the full stated length, so spare bytes after the last string are skipped and the next field
// is still found. An empty list is a length of 0.
bool ReadStringRun(ByteCursor& cur, std::int64_t nCount, std::vector<std::string_view>& out)
{
    std::int32_t nLength = 0;
    const char* p = nullptr;
    if (!cur.Count(nLength) || !cur.Bytes(static_cast<std::size_t>(nLength), p))
        return false;
    if (nCount > nLength) // every string takes at least its zero byte
        return false;
    return SplitZeroTerminated(p, static_cast<std::size_t>(nLength), nCount, out);
}

// The length written in front counts the strings and their zero bytes but not its own four bytes:
// "A" and "BC" give 5, and 9 bytes are added in all.
void AppendStringRun(std::string& out, const std::vector<CString>& strings)
{
    std::size_t length = 0;
    for (const CString& s : strings)
        length += static_cast<std::size_t>(s.GetLength()) + 1;
    AppendInt32LE(out, static_cast<std::int32_t>(length));
    out.reserve(out.size() + length);
    for (const CString& s : strings)
    {
        out.append(s.GetString(), static_cast<std::size_t>(s.GetLength()));
        out += '\0';
    }
}

// The same from a program string array, each string converted to the OEM
// code page with `bOem`.
void AppendStringRun(std::string& out, const CStringArray& strings, bool bOem)
{
    // The run written in its room: each string's bytes, a byte of the code
    // page changed in place (one byte each way), and its zero.
    std::size_t length = 0;
    for (int i = 0; i < strings.GetSize(); ++i)
        length += static_cast<std::size_t>(strings[i].GetLength()) + 1;
    const std::size_t at = out.size();
    // Grown once for the length field and the strings together. `p` points into this room, so
    // nothing may append to `out` until the loop is done.
    out.resize(at + 4 + length);
    char* p = out.data() + at;
    const auto u = static_cast<std::uint32_t>(length);
    for (int k = 0; k < 4; ++k)
        p[k] = static_cast<char>((u >> (8 * k)) & 0xFF);
    p += 4;
    for (int i = 0; i < strings.GetSize(); ++i)
    {
        const std::size_t n = static_cast<std::size_t>(strings[i].GetLength());
        std::memcpy(p, strings[i].GetString(), n);
        // Bytes below 0x80 are left as copied. Converting only the upper half byte by byte keeps
        // the length that was computed before the conversion valid.
        if (bOem)
            for (std::size_t k = 0; k < n; ++k)
                if (static_cast<unsigned char>(p[k]) >= 0x80)
                    p[k] = AnsiToOem(std::string_view(p + k, 1)).front();
        p[n] = '\0';
        p += n + 1;
    }
}

} // namespace

// The number has at least three digits: case 7 gives tables007.fil, with tables007rec.fil for the
// record file, and case 1234 gives tables1234.fil.
CString CaseTableFileName(CaseTableFileRole role, int nCase)
{
    CString s;
    switch (role)
    {
    case CaseTableFileRole::Data: s.Format("tables%03d.fil", nCase); break;
    case CaseTableFileRole::Index: s.Format("tables%03d.map", nCase); break;
    case CaseTableFileRole::RecordData: s.Format("tables%03drec.fil", nCase); break;
    case CaseTableFileRole::RecordIndex: s.Format("tables%03drec.map", nCase); break;
    }
    return s;
}

// A classic block does not state the width of its names, so whoever reads one must pass the width
// this gives for the same table and model type. With the wrong one every field behind the first
// names is read from a shifted place. The width applies to the row names and the column names of
// the table.
int TableCacheNameWidth(const CString& strTable, int nModelType)
{
    return nModelType == MODELTYPE_GLOBAL_PERIODIC && strTable == "ROWS" ? 9 : 8;
}

// Puts the entries in the order FindTableMapEntry searches by; both must use the same Compare. The
// stable sort keeps entries of equal name in their former order, so the lookup finds the one that
// was added first.
void SortTableMapEntries(TableMapEntries& entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a->m_strName.Compare(b->m_strName) < 0; });
}

// Binary search, so the entries must have been sorted since the last one was added.
// ParseCaseTableMap appends without sorting and needs SortTableMapEntries after it. The pointer
// returned belongs to the list and lasts as long as its entry; null means no such table.
const CTableMap* FindTableMapEntry(const TableMapEntries& entries, const CString& strName)
{
    auto it = std::lower_bound(entries.begin(), entries.end(), strName,
                               [](const auto& e, const CString& name) { return e->m_strName.Compare(name) < 0; });
    return it != entries.end() && (*it)->m_strName.Compare(strName) == 0 ? it->get() : nullptr;
}

// --- Classic form -------------------------------------------------------------

int ClassicTableSlots(int nCapacity, int nTables)
{
    // A cache with more tables than the capacity gets a slot for each: capacity 100 and 120 tables
    // give 120 slots. The reader reaches the same number because the table count stands in the
    // first four bytes, ahead of anything whose place depends on the slots.
    return std::max(nCapacity, nTables);
}

// With M slots the index is: table count at 0, names at 4, eight zero bytes at 4 + 8M, then four
// columns of M integers from 12 + 8M (position, rows, columns, row text flag), and the summary at
// 12 + 24M. For M = 100 the columns start at 812, 1212, 1612 and 2012 and the summary at 2412. The
// entries come back sorted.
bool ParseClassicTableMap(std::string_view bytes, int nCapacity, TableMapEntries& entries, CString& error,
                          const CString& source)
{
    entries.clear();
    ByteCursor cur(bytes, 0);
    std::int32_t nTables = 0;
    if (nCapacity <= 0)
    {
        error.Format("The table capacity of the model (%d) cannot hold the table cache %s.", nCapacity,
                     (LPCTSTR)source);
        return false;
    }
    if (!cur.Int32(nTables))
    {
        error = Damaged(source, 0, "the file is shorter than its table count");
        return false;
    }
    if (nTables < 0)
    {
        error = Damaged(source, 0, "the table count is negative");
        return false;
    }
    const std::uint64_t M = static_cast<std::uint64_t>(ClassicTableSlots(nCapacity, nTables));
    // This one check covers all the reads below, which go through plain pointers without the
    // cursor.
    if (bytes.size() < 12 + 24 * M)
    {
        error = Damaged(source, bytes.size(), "the file ends inside its index");
        return false;
    }
    const char* p = bytes.data();
    // The eight bytes after the name slots are zero: read with another
    // number of slots than the file was written with, they fall among the
    // blank-padded names.
    if (std::any_of(p + 4 + 8 * M, p + 12 + 8 * M, [](char c) { return c != '\0'; }))
    {
        error.Format("The table cache file %s does not have the %llu table slots the model gives it; the file is "
                     "damaged or the setting \"Total Model Tables\" was changed after the matrix generation.",
                     (LPCTSTR)source, static_cast<unsigned long long>(M));
        return false;
    }
    entries.reserve(nTables);
    for (int i = 0; i < nTables; ++i)
    {
        // The entries are filled in file order, so the index i still matches the slot in the
        // columns read next. Sorting has to wait until the last column is in.
        auto e = std::make_unique<CTableMap>(FixedFieldText(p + 4 + 8 * i, 8));
        entries.push_back(std::move(e));
    }
    for (int i = 0; i < nTables; ++i)
        entries[i]->m_nPosition = ReadInt32LE(p + 12 + 8 * M + 4 * i);
    for (int i = 0; i < nTables; ++i)
        entries[i]->m_nRows = ReadInt32LE(p + 12 + 12 * M + 4 * i);
    for (int i = 0; i < nTables; ++i)
        entries[i]->m_nColumns = ReadInt32LE(p + 12 + 16 * M + 4 * i);
    // Any positive value counts as set; zero and negative values mean that the block has no row
    // texts.
    for (int i = 0; i < nTables; ++i)
        entries[i]->m_bHasRowTexts = ReadInt32LE(p + 12 + 20 * M + 4 * i) > 0;
    for (const auto& e : entries)
        if (e->m_nPosition < 0 || e->m_nRows < 0 || e->m_nColumns < 0)
        {
            error = DamagedTable(source, e->m_strName, "has a negative position or size in the index");
            entries.clear();
            return false;
        }
    SortTableMapEntries(entries);
    return true;
}

// Reads the summary behind the index, in the order AppendClassicTrailer writes it. Up to the
// process-unit list a shortage is damage and empties the summary. After that list the result is
// EndedEarly and the parts read so far stay. The counts come from the file, so each group is
// checked against the bytes left before lists are sized by it; that is why the single reads below
// ignore their results.
TrailerResult ReadClassicTrailer(std::string_view bytes, int nCapacity, CTableMapSummary& s, CString& error,
                                 const CString& source)
{
    s.Free();
    std::int32_t nTables = 0;
    if (nCapacity <= 0 || !ByteCursor(bytes, 0).Int32(nTables) || nTables < 0)
    {
        error = Damaged(source, 0, "the file has no valid table count");
        return TrailerResult::Damaged;
    }
    const std::uint64_t M = static_cast<std::uint64_t>(ClassicTableSlots(nCapacity, nTables));
    if (bytes.size() < 12 + 24 * M)
    {
        error = Damaged(source, bytes.size(), "the file ends before its summary");
        return TrailerResult::Damaged;
    }
    ByteCursor cur(bytes, 12 + 24 * static_cast<std::size_t>(M));
    // Every damaged exit below goes through here, so that a caller does not see a half-filled
    // summary.
    auto fail = [&](const char* what)
    {
        error = Damaged(source, cur.Pos(), what);
        s.Free();
        return TrailerResult::Damaged;
    };
    std::int32_t nUnused = 0, nA = 0, nB = 0;
    if (!cur.Int32(nUnused) || !cur.Count(nA) || !cur.Count(nB))
        return fail("the summary's code counts are missing or negative");
    // The codes, the code shorts and the grid follow, all of fixed size.
    const std::uint64_t need = 4ull * nA + 4ull * nB + 2ull * nA + 2ull * 4 * CTableMapSummary::kGridRecords;
    if (!cur.Has(need))
        return fail("the summary's code counts run past the end of the file");
    const char* p = nullptr;
    s.m_nCodes = nA;
    s.m_nCodes2 = nB;
    s.m_pCodes.Resize(nA);
    s.m_pCodes2.Resize(nB);
    for (int i = 0; i < nA; ++i)
        cur.Bytes(4, p), s.m_pCodes.Set(i, p, 4);
    for (int i = 0; i < nB; ++i)
        cur.Bytes(4, p), s.m_pCodes2.Set(i, p, 4);
    s.m_pCodeShorts.resize(nA);
    for (int i = 0; i < nA; ++i)
        cur.Int16(s.m_pCodeShorts[i]);
    s.m_pGrid.assign(4 * CTableMapSummary::kGridRecords, 0);
    // The file holds the grid by columns and memory holds it by records. Column c goes to the
    // elements c, c + 4, c + 8 and so on, so column 1 fills 1, 5, 9.
    for (std::size_t c = 0; c < 4; ++c)
        cur.Int16s(s.m_pGrid.data() + c, CTableMapSummary::kGridRecords, 4);

    std::int32_t nC = 0, nD = 0, nE = 0, nF = 0;
    if (!cur.Count(nC) || !cur.Count(nD) || !cur.Count(nE) || !cur.Count(nF))
        return fail("the summary's pair and name counts are missing or negative");
    // Covers everything up to the two words: four lists of eight bytes an entry, a float for each
    // of the nA codes read earlier, the fixed run of shorts and the eight bytes of the words.
    if (!cur.Has(8ull * nC + 8ull * nD + 8ull * nE + 8ull * nF + 4ull * nA +
                 2ull * CTableMapSummary::kCodeShorts2Count + 8))
        return fail("the summary's pair and name counts run past the end of the file");
    // The file has the first halves of all pairs and then the second halves, while in memory the
    // halves of a pair are neighbours. Three pairs stored as A0 A1 A2 B0 B1 B2 go to the slots 0,
    // 2, 4, 1, 3, 5.
    auto readPairs = [&](CFixedNameSlots& slots, int n)
    {
        slots.Resize(2 * n);
        for (int half = 0; half < 2; ++half)
            for (int i = 0; i < n; ++i)
                cur.Bytes(4, p), slots.Set(2 * i + half, p, 4);
    };
    s.m_nCodePairs = nC;
    s.m_nCodePairs2 = nD;
    readPairs(s.m_pCodePairs, nC);
    readPairs(s.m_pCodePairs2, nD);
    s.m_nNames = nE;
    s.m_nNames2 = nF;
    s.m_pNames.Resize(nE);
    s.m_pNames2.Resize(nF);
    for (int i = 0; i < nE; ++i)
        cur.Bytes(8, p), s.m_pNames.Set(i, p, 8);
    for (int i = 0; i < nF; ++i)
        cur.Bytes(8, p), s.m_pNames2.Set(i, p, 8);
    s.m_pCodeValues.resize(nA);
    for (int i = 0; i < nA; ++i)
        cur.Float32(s.m_pCodeValues[i]);
    s.m_pCodeShorts2.assign(CTableMapSummary::kCodeShorts2Count, 0);
    cur.Int16s(s.m_pCodeShorts2.data(), s.m_pCodeShorts2.size());
    cur.Int32(s.m_nWord1);
    cur.Int32(s.m_nWord2);

    std::int32_t nG = 0;
    // Ten bytes an entry: the eight-byte names come first as one run, then a two-byte value for
    // each.
    if (!cur.Count(nG) || !cur.Has(10ull * nG))
        return fail("the summary's process-unit list runs past the end of the file");
    s.m_nNames3 = nG;
    s.m_pNames3.Resize(nG);
    for (int i = 0; i < nG; ++i)
        cur.Bytes(8, p), s.m_pNames3.Set(i, p, 8);
    s.m_pNames3Shorts.resize(nG);
    for (int i = 0; i < nG; ++i)
        cur.Int16(s.m_pNames3Shorts[i]);

    // From here on a shorter file is an older engine's: keep what was read.
    std::int32_t nH = 0;
    if (!cur.Count(nH) || !cur.Has(10ull * nH))
        return TrailerResult::EndedEarly;
    s.m_nLongNames = nH;
    s.m_pLongNames.Resize(nH);
    for (int i = 0; i < nH; ++i)
        cur.Bytes(10, p), s.m_pLongNames.Set(i, p, 10);
    if (!cur.Has(3ull * CTableMapSummary::kBlockSize))
        return TrailerResult::EndedEarly;
    // The three blocks were checked together above, so either all of them are filled or none.
    for (std::vector<char>* block : {&s.m_pBlock1, &s.m_pBlock2, &s.m_pBlock3})
    {
        cur.Bytes(CTableMapSummary::kBlockSize, p);
        block->assign(p, p + CTableMapSummary::kBlockSize);
    }
    std::int32_t nI = 0;
    if (!cur.Count(nI) || !cur.Has(24ull * nI))
        return TrailerResult::EndedEarly;
    s.m_nTexts = nI;
    s.m_pTexts.Resize(nI);
    for (int i = 0; i < nI; ++i)
        cur.Bytes(24, p), s.m_pTexts.Set(i, p, 24);
    return TrailerResult::Complete;
}

namespace
{

// Bytes of one classic block: row names, column names, row texts if there are any, then the
// values. Three rows and two columns with eight-byte names and texts take 24 + 16 + 72 + 24 = 136.
// It must agree with what FillClassicTable walks over and BuildClassicInto writes, since it is the
// only bounds check made before the fill.
std::uint64_t ClassicBlockSize(const CTableMap& entry, int nNameWidth)
{
    const std::uint64_t R = static_cast<std::uint64_t>(entry.m_nRows);
    const std::uint64_t C = static_cast<std::uint64_t>(entry.m_nColumns);
    return NameListBytes(R, nNameWidth) + NameListBytes(C, nNameWidth) +
           (entry.m_bHasRowTexts ? kRowTextWidth * R : 0) + 4 * R * C;
}

// Run before any size is computed from an entry. Without negative numbers the casts to unsigned
// keep their value, and the cell limit keeps rows times columns within the int that the value
// array is sized with.
bool CheckEntry(const CTableMap& entry, CString& error, const CString& source)
{
    if (entry.m_nRows < 0 || entry.m_nColumns < 0 || entry.m_nPosition < 0)
    {
        error = DamagedTable(source, entry.m_strName, "has a negative position or size in the index");
        return false;
    }
    if (static_cast<std::uint64_t>(entry.m_nRows) * static_cast<std::uint64_t>(entry.m_nColumns) > INT32_MAX)
    {
        error = DamagedTable(source, entry.m_strName, "has more cells than a table can hold");
        return false;
    }
    return true;
}

// The block starts at block[0] and is known to be complete.
void FillClassicTable(const char* p, const CTableMap& entry, int nNameWidth, CTableFilTable& table)
{
    // Moves `p` by the padded run sizes, not by count times width, so that nine-byte names leave
    // it at the next field.
    const int R = entry.m_nRows, C = entry.m_nColumns;
    ReadFixedNames(p, R, nNameWidth, table.m_arrRowNames);
    p += NameListBytes(R, nNameWidth);
    ReadFixedNames(p, C, nNameWidth, table.m_arrColumnNames);
    p += NameListBytes(C, nNameWidth);
    if (entry.m_bHasRowTexts)
    {
        // Taken as stored: no code-page conversion in this form.
        ReadFixedNames(p, R, kRowTextWidth, table.m_arrRowTexts);
        p += static_cast<std::size_t>(kRowTextWidth) * R;
    }
    const std::size_t nValues = static_cast<std::size_t>(R) * C;
    table.m_arrValues.SetSize(static_cast<int>(nValues));
    float* pValues = table.m_arrValues.GetData();
    for (std::size_t i = 0; i < nValues; ++i)
        pValues[i] = ReadFloat32LE(p + 4 * i);
}

} // namespace

// For a data file that is already in memory. Positions in the classic index count four-byte words,
// so position 16 is byte 64.
bool ParseClassicTableBlock(std::string_view fileBytes, const CTableMap& entry, int nNameWidth, CTableFilTable& table,
                            CString& error, const CString& source)
{
    table.Reset(entry.m_strName);
    if (!CheckEntry(entry, error, source))
        return false;
    const std::uint64_t pos = 4ull * static_cast<std::uint64_t>(entry.m_nPosition);
    const std::uint64_t size = ClassicBlockSize(entry, nNameWidth);
    // The size is compared with what is left behind the position instead of adding the two, so the
    // test cannot overflow.
    if (pos > fileBytes.size() || size > fileBytes.size() - pos)
    {
        error = DamagedTable(source, entry.m_strName, "runs past the end of the file");
        return false;
    }
    FillClassicTable(fileBytes.data() + pos, entry, nNameWidth, table);
    return true;
}

// Converts the path on each call. A caller that reads many tables of one file can convert it once
// and use the overload below.
bool ReadClassicTableBlock(const CString& strPath, const CTableMap& entry, int nNameWidth, CTableFilTable& table,
                           CString& error)
{
    return ReadClassicTableBlock(strPath, PathToUtf8(strPath), entry, nNameWidth, table, error);
}

// Reads one block without loading the rest of the file. It applies the same checks as
// ParseClassicTableBlock, against the file's size, and ends in the same FillClassicTable.
bool ReadClassicTableBlock(const CString& strPath, const std::string& utf8Path, const CTableMap& entry, int nNameWidth,
                           CTableFilTable& table, CString& error)
{
    table.Reset(entry.m_strName);
    if (!CheckEntry(entry, error, strPath))
        return false;
    // A table cache the run holds in memory is read there.
    if (const std::shared_ptr<const std::string> held = heldfiles::Read(utf8Path))
        return ParseClassicTableBlock(*held, entry, nNameWidth, table, error, strPath);
    // The results export reads a table at a time, a thousand and more per
    // case: the file is opened as named (resolved ignoring case only when no
    // file has that spelling) and the block read in place.
    int fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only a missing name leads to the search ignoring case. Any other failure, such as a denied
    // access, is reported at once as a file that cannot be opened.
    if (fd < 0 && errno == ENOENT)
    {
        CString resolved;
        if (ResolvePathNoCase(strPath, resolved))
            fd = ::open(PathToUtf8(resolved).c_str(), O_RDONLY | O_CLOEXEC);
    }
    struct stat st
    {
    };
    if (fd < 0 || ::fstat(fd, &st) != 0)
    {
        if (fd >= 0)
            ::close(fd);
        error.Format("Unable to open the file: %s", (LPCTSTR)strPath);
        return false;
    }
    const std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t pos = 4ull * static_cast<std::uint64_t>(entry.m_nPosition);
    const std::uint64_t size = ClassicBlockSize(entry, nNameWidth);
    if (pos > fileSize || size > fileSize - pos)
    {
        ::close(fd);
        error = DamagedTable(strPath, entry.m_strName, "runs past the end of the file");
        return false;
    }
    std::string block(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    // pread may return fewer bytes than asked for, so the loop goes on from where it stopped. An
    // interrupted call is repeated; an error or the end of the file leaves `done` short, which is
    // reported after the file is closed.
    while (done < block.size())
    {
        const ssize_t n = ::pread(fd, block.data() + done, block.size() - done, static_cast<off_t>(pos + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done != block.size())
    {
        error.Format("The table cache file %s could not be read at table %s.", (LPCTSTR)strPath,
                     (LPCTSTR)entry.m_strName);
        return false;
    }
    FillClassicTable(block.data(), entry, nNameWidth, table);
    return true;
}

namespace
{

// A table must have a value for every cell, so 3 rows and 4 columns need 12, and row texts for all
// of its rows or for none. The readers work out the place of the values from the row and column
// counts alone, so a table that breaks this could not be read back.
bool CheckTableShape(const CTableFilTable& t, CString& error)
{
    const std::uint64_t cells = static_cast<std::uint64_t>(t.GetRowCount()) * t.GetColumnCount();
    if (cells != static_cast<std::uint64_t>(t.m_arrValues.GetSize()))
    {
        error.Format("Table %s has %d rows and %d columns but %d values.", (LPCTSTR)t.m_strName, t.GetRowCount(),
                     t.GetColumnCount(), t.m_arrValues.GetSize());
        return false;
    }
    if (!t.m_arrRowTexts.IsEmpty() && t.m_arrRowTexts.GetSize() != t.GetRowCount())
    {
        error.Format("Table %s has %d rows but %d row texts.", (LPCTSTR)t.m_strName, t.GetRowCount(),
                     t.m_arrRowTexts.GetSize());
        return false;
    }
    return true;
}

// The bytes a run of `nCount` names of `nWidth` takes: a nine-byte run is
// padded with blanks to a multiple of four bytes.
std::size_t FixedNamesSize(int nCount, int nWidth)
{
    // The writer's counterpart of NameListBytes, with the same rule for nine-byte names. The two
    // must stay equal or blocks written here are read at shifted places.
    const std::size_t bytes = static_cast<std::size_t>(nCount) * static_cast<std::size_t>(nWidth);
    return nWidth == 9 && nCount % 4 != 0 ? bytes + static_cast<std::size_t>(4 - nCount % 4) : bytes;
}

// Writes the names blank-padded at `p` (FixedNamesSize bytes); null when a
// name does not fit.
char* PutFixedNames(char* p, const CStringArray& names, int nWidth, const CTableFilTable& t, const char* what,
                    CString& error)
{
    const std::size_t width = static_cast<std::size_t>(nWidth);
    for (int i = 0; i < names.GetSize(); ++i, p += width)
    {
        const CString& name = names[i];
        // A name of exactly the field's width is accepted and gets no blanks. A longer one is
        // refused rather than cut, since two names could become equal by cutting.
        if (name.GetLength() > nWidth)
        {
            error.Format("The %s name \"%s\" of table %s is longer than %d characters.", what, (LPCTSTR)name,
                         (LPCTSTR)t.m_strName, nWidth);
            return nullptr;
        }
        const std::size_t n = static_cast<std::size_t>(name.GetLength());
        std::memcpy(p, name.GetString(), n);
        std::memset(p + n, ' ', width - n);
    }
    const std::size_t pad = FixedNamesSize(names.GetSize(), nWidth) - width * static_cast<std::size_t>(names.GetSize());
    std::memset(p, ' ', pad);
    // Returns the place of the next field, behind the filling, so the caller can go on writing
    // from it.
    return p + pad;
}

// The trailer's fixed-size runs are written in place: grown once, then
// filled through a pointer (the trailer holds about 90 KB of them, and a
// byte appended at a time cost most of a small model's cache write).
char* GrowBy(std::string& out, std::size_t bytes)
{
    // The pointer holds until the string grows again, so fill the room before the next append. The
    // new bytes start as zeros.
    const std::size_t at = out.size();
    out.resize(at + bytes);
    return out.data() + at;
}

// `count` floats little-endian at `p`.
void PutFloat32Run(char* p, const float* values, std::size_t count)
{
    // On a little-endian machine the floats in memory already have the file's byte order and are
    // copied as one block. Otherwise each is taken apart, low byte first.
    if constexpr (std::endian::native == std::endian::little)
    {
        if (count > 0)
            std::memcpy(p, values, 4 * count);
    }
    else
        for (std::size_t i = 0; i < count; ++i, p += 4)
        {
            const auto u = std::bit_cast<std::uint32_t>(values[i]);
            for (int k = 0; k < 4; ++k)
                p[k] = static_cast<char>((u >> (8 * k)) & 0xFF);
        }
}

void PutInt16LE(char* p, std::int16_t v)
{
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(p, &v, 2);
    else
    {
        const auto u = static_cast<std::uint16_t>(v);
        p[0] = static_cast<char>(u & 0xFF);
        p[1] = static_cast<char>((u >> 8) & 0xFF);
    }
}

// `nCount` values of `v`, zeros beyond its end.
void AppendInt16Run(std::string& out, const std::vector<std::int16_t>& v, std::size_t nCount)
{
    char* p = GrowBy(out, 2 * nCount);
    // A list shorter than its count is filled with zeros and a longer one is cut, so the field has
    // the size the reader expects in either case.
    const std::size_t have = std::min(v.size(), nCount);
    if constexpr (std::endian::native == std::endian::little)
    {
        if (have > 0)
            std::memcpy(p, v.data(), 2 * have);
    }
    else
        for (std::size_t i = 0; i < have; ++i)
            PutInt16LE(p + 2 * i, v[i]);
    std::memset(p + 2 * have, 0, 2 * (nCount - have));
}

// Writes nCount slots beginning at nFirst and stepping by nStep. Pairs are written with step 2,
// once from slot 0 and once from slot 1, which puts the first halves of all pairs before the
// second halves.
void AppendTrailerNames(std::string& out, const CFixedNameSlots& slots, int nFirst, int nCount, int nStep)
{
    if (nCount <= 0)
        return;
    const std::size_t width = static_cast<std::size_t>(slots.GetTextWidth());
    char* p = GrowBy(out, width * static_cast<std::size_t>(nCount));
    for (int i = 0; i < nCount; ++i, p += width)
    {
        std::memcpy(p, slots.Slot(nFirst + i * nStep), width);
        // A slot's zero bytes after a shorter name are written as blanks.
        if (char* nul = static_cast<char*>(std::memchr(p, '\0', width)))
            std::memset(nul, ' ', static_cast<std::size_t>(p + width - nul));
    }
}

// The order here is the file format: ReadClassicTrailer reads the same fields in turn and nothing
// marks where one begins. A field added, dropped or moved must be changed there and in
// ClassicTrailerSize too. CheckSummaryCounts must have passed, because the slots are read up to
// the counts.
void AppendClassicTrailer(std::string& out, const CTableMapSummary& s)
{
    AppendInt32LE(out, 0);
    AppendInt32LE(out, s.m_nCodes);
    AppendInt32LE(out, s.m_nCodes2);
    AppendTrailerNames(out, s.m_pCodes, 0, s.m_nCodes, 1);
    AppendTrailerNames(out, s.m_pCodes2, 0, s.m_nCodes2, 1);
    AppendInt16Run(out, s.m_pCodeShorts, static_cast<std::size_t>(std::max(s.m_nCodes, 0)));
    {
        // The grid by columns: the four values of each record apart.
        constexpr std::size_t kRecords = CTableMapSummary::kGridRecords;
        char* p = GrowBy(out, 2 * 4 * kRecords);
        const std::vector<std::int16_t>& grid = s.m_pGrid;
        // Only whole records can be copied without a test for each value. A grid of 10 values has
        // 2 whole records; of the third, values 8 and 9 are written and the other two become
        // zeros, as do all records after it.
        const std::size_t full = std::min(grid.size() / 4, kRecords);
        for (std::size_t c = 0; c < 4; ++c)
        {
            std::size_t r = 0;
            for (; r < full; ++r, p += 2)
                PutInt16LE(p, grid[4 * r + c]);
            for (; r < kRecords; ++r, p += 2)
                PutInt16LE(p, 4 * r + c < grid.size() ? grid[4 * r + c] : std::int16_t(0));
        }
    }
    AppendInt32LE(out, s.m_nCodePairs);
    AppendInt32LE(out, s.m_nCodePairs2);
    AppendInt32LE(out, s.m_nNames);
    AppendInt32LE(out, s.m_nNames2);
    for (int half = 0; half < 2; ++half)
        AppendTrailerNames(out, s.m_pCodePairs, half, s.m_nCodePairs, 2);
    for (int half = 0; half < 2; ++half)
        AppendTrailerNames(out, s.m_pCodePairs2, half, s.m_nCodePairs2, 2);
    AppendTrailerNames(out, s.m_pNames, 0, s.m_nNames, 1);
    AppendTrailerNames(out, s.m_pNames2, 0, s.m_nNames2, 1);
    // The list of values may be shorter than the code count; the values it lacks are written as
    // zeros.
    if (s.m_nCodes > 0)
    {
        const std::size_t codes = static_cast<std::size_t>(s.m_nCodes);
        const std::size_t have = std::min(s.m_pCodeValues.size(), codes);
        AppendFloat32LE(out, s.m_pCodeValues.data(), have);
        std::memset(GrowBy(out, 4 * (codes - have)), 0, 4 * (codes - have));
    }
    AppendInt16Run(out, s.m_pCodeShorts2, CTableMapSummary::kCodeShorts2Count);
    AppendInt32LE(out, s.m_nWord1);
    AppendInt32LE(out, s.m_nWord2);
    AppendInt32LE(out, s.m_nNames3);
    AppendTrailerNames(out, s.m_pNames3, 0, s.m_nNames3, 1);
    AppendInt16Run(out, s.m_pNames3Shorts, static_cast<std::size_t>(std::max(s.m_nNames3, 0)));
    AppendInt32LE(out, s.m_nLongNames);
    AppendTrailerNames(out, s.m_pLongNames, 0, s.m_nLongNames, 1);
    for (const std::vector<char>* block : {&s.m_pBlock1, &s.m_pBlock2, &s.m_pBlock3})
    {
        constexpr std::size_t kBlock = CTableMapSummary::kBlockSize;
        const std::size_t have = std::min(block->size(), kBlock);
        char* p = GrowBy(out, kBlock);
        if (have > 0)
            std::memcpy(p, block->data(), have);
        std::memset(p + have, 0, kBlock - have);
    }
    AppendInt32LE(out, s.m_nTexts);
    AppendTrailerNames(out, s.m_pTexts, 0, s.m_nTexts, 1);
}

// The trailer's size in bytes (counts below zero write nothing).
std::size_t ClassicTrailerSize(const CTableMapSummary& s)
{
    const auto n = [](std::int32_t count) { return static_cast<std::size_t>(std::max(count, 0)); };
    const auto names = [&](const CFixedNameSlots& slots, std::int32_t count)
    { return n(count) * static_cast<std::size_t>(slots.GetTextWidth()); };
    return 4 * 3 + names(s.m_pCodes, s.m_nCodes) + names(s.m_pCodes2, s.m_nCodes2) + 2 * n(s.m_nCodes) +
           2 * 4 * CTableMapSummary::kGridRecords + 4 * 4 + 2 * names(s.m_pCodePairs, s.m_nCodePairs) +
           2 * names(s.m_pCodePairs2, s.m_nCodePairs2) + names(s.m_pNames, s.m_nNames) +
           names(s.m_pNames2, s.m_nNames2) + 4 * n(s.m_nCodes) + 2 * CTableMapSummary::kCodeShorts2Count + 4 * 3 +
           names(s.m_pNames3, s.m_nNames3) + 2 * n(s.m_nNames3) + 4 + names(s.m_pLongNames, s.m_nLongNames) +
           3 * CTableMapSummary::kBlockSize + 4 + names(s.m_pTexts, s.m_nTexts);
}

// Protects the slot lists, which the trailer writers index up to their counts without looking at
// their length. A pair takes two slots, hence the doubled counts. The lists of shorts, values and
// blocks need no check here, as the writers fill up what they lack with zeros.
bool CheckSummaryCounts(const CTableMapSummary& s, CString& error)
{
    const bool ok = s.m_pCodes.GetCount() >= s.m_nCodes && s.m_pCodes2.GetCount() >= s.m_nCodes2 &&
                    s.m_pCodePairs.GetCount() >= 2 * s.m_nCodePairs &&
                    s.m_pCodePairs2.GetCount() >= 2 * s.m_nCodePairs2 && s.m_pNames.GetCount() >= s.m_nNames &&
                    s.m_pNames2.GetCount() >= s.m_nNames2 && s.m_pNames3.GetCount() >= s.m_nNames3 &&
                    s.m_pLongNames.GetCount() >= s.m_nLongNames && s.m_pTexts.GetCount() >= s.m_nTexts;
    if (!ok)
        error = "The table cache summary has a count larger than its list.";
    return ok;
}

} // namespace

// Makes the trailer's bytes once so that they can be passed to several cache builds, which then
// append them or leave them in place instead of forming them from the summary again.
bool ClassicTableMapTrailer(const CTableMapSummary& summary, std::string& trailer, CString& error)
{
    trailer.clear();
    if (!CheckSummaryCounts(summary, error))
        return false;
    trailer.reserve(ClassicTrailerSize(summary));
    AppendClassicTrailer(trailer, summary);
    return true;
}

namespace
{

// Counts the builds that put a trailer into the map buffer; a build that found its trailer still
// in place does not count. It is atomic because each thread has buffers of its own and may build
// at the same time.
std::atomic<std::size_t> g_trailersCopied{0};

// Builds both files into the buffers. `trailerHeld`: the map's buffer
// already holds this cache's index room followed by `trailer`, left from
// the last cache built into it; the index alone is then made again.
bool BuildClassicInto(const std::vector<const CTableFilTable*>& tables, int nCapacity, int nModelType,
                      const CTableMapSummary& summary, std::string& mapBytes, std::string& filBytes, CString& error,
                      const std::string* trailer, bool trailerHeld)
{
    filBytes.clear();
    const int N = static_cast<int>(tables.size());
    if (nCapacity <= 0)
    {
        error.Format("The table capacity of the model (%d) cannot hold a table cache.", nCapacity);
        return false;
    }
    if (!CheckSummaryCounts(summary, error))
        return false;
    const std::size_t M = static_cast<std::size_t>(ClassicTableSlots(nCapacity, N));
    // The index and its trailer in the room the caller's buffer has (a
    // buffer kept from the last cache takes the next one in pages already
    // touched).
    std::string& index = mapBytes;
    const std::size_t indexSize = 12 + 24 * M;
    // The caller's claim counts only if the buffer has exactly the size of this index and trailer.
    // A different number of slots or a trailer of another length thus leads to a full rebuild. A
    // trailer of equal length with other bytes is not noticed here; the caller's key has to rule
    // that out.
    trailerHeld = trailerHeld && trailer != nullptr && index.size() == indexSize + trailer->size();
    if (trailerHeld)
    {
        // The index as the last cache left it: the slots beyond its tables
        // are blank already, its own tables' slots are blanked again.
        const std::size_t held =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(ReadInt32LE(index.data()), 0)), M);
        std::memset(index.data(), 0, 4);
        // Only the slots of the last cache's tables need clearing. If it had 50 tables and this
        // one has 40, slots 40 to 49 would otherwise keep old names and positions.
        std::memset(index.data() + 4, ' ', 8 * held);
        for (std::size_t column = 0; column < 4; ++column)
            std::memset(index.data() + 12 + (8 + 4 * column) * M, 0, 4 * held);
    }
    else
    {
        index.clear();
        index.reserve(indexSize + (trailer != nullptr ? trailer->size() : ClassicTrailerSize(summary)));
        // Zero filling also makes the eight zero bytes behind the names, which
        // ParseClassicTableMap tests to see that the slot numbers agree. The name slots alone are
        // then set to blanks.
        index.assign(indexSize, '\0');
        std::memset(index.data() + 4, ' ', 8 * M);
    }
    auto putInt = [&](std::size_t offset, std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        char* p = index.data() + offset;
        for (int k = 0; k < 4; ++k)
            p[k] = static_cast<char>((u >> (8 * k)) & 0xFF);
    };
    putInt(0, N);
    // The data file's size, reserved at once: it runs to megabytes, and
    // growing it in steps copies and touches it several times over.
    // Each table's block is then written in its room.
    const auto blockSize = [&](const CTableFilTable& t)
    {
        const int W = TableCacheNameWidth(t.m_strName, nModelType);
        return FixedNamesSize(t.m_arrRowNames.GetSize(), W) + FixedNamesSize(t.m_arrColumnNames.GetSize(), W) +
               static_cast<std::size_t>(t.m_arrRowTexts.GetSize()) * kRowTextWidth +
               4 * static_cast<std::size_t>(t.m_arrValues.GetSize());
    };
    std::size_t dataSize = 0;
    for (const CTableFilTable* t : tables)
        dataSize += blockSize(*t);
    filBytes.reserve(dataSize);
    for (int i = 0; i < N; ++i)
    {
        const CTableFilTable& t = *tables[i];
        // An index slot has room for eight characters, and an empty name would look like an unused
        // slot.
        if (t.m_strName.GetLength() > 8 || t.m_strName.IsEmpty())
        {
            error.Format("The table name \"%s\" does not fit the table cache's 8 characters.", (LPCTSTR)t.m_strName);
            return false;
        }
        if (!CheckTableShape(t, error))
            return false;
        PutBlankPadded(index.data() + 4 + 8 * i, 8, std::string_view(t.m_strName.GetString(), t.m_strName.GetLength()));
        // Positions are in four-byte words. The division leaves no remainder because each part of
        // a block is a multiple of four bytes. After a first table of 3 rows and 2 columns with
        // eight-byte names and no texts, 24 + 16 + 24 = 64 bytes, the next one gets position 16.
        // Word positions also let the file grow to about four times what byte positions would
        // allow.
        const std::uint64_t word = filBytes.size() / 4;
        if (word > INT32_MAX)
        {
            error = "The table cache data file would be larger than its positions can address.";
            return false;
        }
        putInt(12 + 8 * M + 4 * i, static_cast<std::int32_t>(word));
        putInt(12 + 12 * M + 4 * i, t.GetRowCount());
        putInt(12 + 16 * M + 4 * i, t.GetColumnCount());
        const bool bTexts = !t.m_arrRowTexts.IsEmpty();
        putInt(12 + 20 * M + 4 * i, bTexts ? 1 : 0);
        const int W = TableCacheNameWidth(t.m_strName, nModelType);
        char* p = GrowBy(filBytes, blockSize(t));
        p = PutFixedNames(p, t.m_arrRowNames, W, t, "row", error);
        if (p != nullptr)
            p = PutFixedNames(p, t.m_arrColumnNames, W, t, "column", error);
        if (p == nullptr)
            return false;
        if (bTexts)
            for (int r = 0; r < t.m_arrRowTexts.GetSize(); ++r, p += kRowTextWidth)
                PutBlankPadded(p, kRowTextWidth,
                               std::string_view(t.m_arrRowTexts[r].GetString(), t.m_arrRowTexts[r].GetLength()));
        PutFloat32Run(p, t.m_arrValues.GetData(), static_cast<std::size_t>(t.m_arrValues.GetSize()));
    }
    // The trailer already stands behind the index in this buffer; appending it would put it there
    // twice.
    if (trailerHeld)
        return true;
    ++g_trailersCopied;
    if (trailer != nullptr)
        mapBytes.append(*trailer);
    else
        AppendClassicTrailer(mapBytes, summary);
    return true;
}

} // namespace

// Builds the map in full on each call, as nothing is known about what the caller's buffers held
// before. With a trailer given, those bytes are used and the summary serves only for the count
// check.
bool BuildClassicTableCache(const std::vector<const CTableFilTable*>& tables, int nCapacity, int nModelType,
                            const CTableMapSummary& summary, std::string& mapBytes, std::string& filBytes,
                            CString& error, const std::string* trailer)
{
    return BuildClassicInto(tables, nCapacity, nModelType, summary, mapBytes, filBytes, error, trailer, false);
}

std::size_t ClassicTrailersCopied()
{
    return g_trailersCopied;
}

// Writes both files of a classic cache. `trailerKey` stands for the trailer's bytes: two trailers
// with different bytes must not share a key, or the map could be written with the earlier one. A
// key of 0 turns the reuse off.
bool WriteClassicTableCache(const CString& strMapPath, const CString& strFilPath,
                            const std::vector<const CTableFilTable*>& tables, int nCapacity, int nModelType,
                            const CTableMapSummary& summary, CString& error, const std::string* trailer,
                            std::uint64_t trailerKey)
{
    // The two files are built in buffers the thread keeps for its next cache
    // (one a case): built in fresh memory each time, their pages were
    // faulted in anew at every case. A buffer larger than a work file the
    // run holds in memory is let go.
    // The map's buffer ends in the trailer of the key it was last built
    // with: a cache of the same trailer (most cases of a run) leaves it there.
    thread_local std::string mapBytes, filBytes;
    thread_local std::uint64_t heldTrailerKey = 0;
    // The destructor runs on every way out, after the files have been written. The key goes
    // together with a released buffer, because the trailer it vouched for is gone.
    struct LetGoLarge
    {
        ~LetGoLarge()
        {
            for (std::string* buffer : {&mapBytes, &filBytes})
                if (buffer->capacity() > heldfiles::kHeldFileLimit)
                {
                    std::string().swap(*buffer);
                    heldTrailerKey = 0;
                }
        }
    } letGoLarge;
    const bool trailerHeld = trailer != nullptr && trailerKey != 0 && trailerKey == heldTrailerKey;
    // Cleared before the build and set again only after it succeeded, so a build that stops
    // halfway makes the next cache start from an empty map.
    heldTrailerKey = 0;
    if (!BuildClassicInto(tables, nCapacity, nModelType, summary, mapBytes, filBytes, error, trailer, trailerHeld))
        return false;
    if (trailer != nullptr)
        heldTrailerKey = trailerKey;
    // The data first: an index never points into a data file older than itself.
    return WriteWholeFile(strFilPath, filBytes, error) && WriteWholeFile(strMapPath, mapBytes, error);
}

// --- Per-case form ------------------------------------------------------------

bool ParseCaseTableMap(std::string_view bytes, std::size_t& offset, bool bInCaseRecord, TableMapEntries& entries,
                       CString& error, const CString& source)
{
    ByteCursor cur(bytes, offset);
    std::int32_t K = 0;
    std::vector<std::string_view> names;
    if (!cur.Count(K))
    {
        error = Damaged(source, cur.Pos(), "the table count is missing or negative");
        return false;
    }
    if (!ReadStringRun(cur, K, names))
    {
        error = Damaged(source, cur.Pos(), "the table names do not match their count and length");
        return false;
    }
    // Sixteen bytes a table, four integers for each. Checked before the loops, which do not look
    // at the result of their reads.
    if (!cur.Has(16ull * K))
    {
        error = Damaged(source, cur.Pos(), "the table positions and sizes run past the end");
        return false;
    }
    std::set<CString> present;
    for (const auto& e : entries)
        present.insert(e->m_strName);
    // Keeps the file's numbering, with null for a table that was passed over. `fresh` is shorter
    // in that case, so its own index would not match the columns.
    std::vector<CTableMap*> added(K, nullptr);
    TableMapEntries fresh;
    for (int i = 0; i < K; ++i)
    {
        const CString name{std::string(names[i])};
        if (present.count(name))
            continue;
        auto e = std::make_unique<CTableMap>(name);
        e->m_bInCaseRecord = bInCaseRecord;
        added[i] = e.get();
        fresh.push_back(std::move(e));
    }
    std::int32_t v = 0;
    for (int field = 0; field < 4; ++field)
        for (int i = 0; i < K; ++i)
        {
            // The value is read even for a table that is passed over; otherwise the cursor would
            // fall out of step with the columns.
            cur.Int32(v);
            if (!added[i])
                continue;
            switch (field)
            {
            case 0: added[i]->m_nPosition = v; break;
            case 1: added[i]->m_nRows = v; break;
            case 2: added[i]->m_nColumns = v; break;
            default: added[i]->m_bHasRowTexts = v > 0; break;
            }
        }
    for (const auto& e : fresh)
        if (e->m_nPosition < 0 || e->m_nRows < 0 || e->m_nColumns < 0)
        {
            error = DamagedTable(source, e->m_strName, "has a negative position or size in the index");
            return false;
        }
    // The new entries are handed over only when all of them have passed the check. They come
    // behind the existing ones in file order, not sorted.
    for (auto& e : fresh)
        entries.push_back(std::move(e));
    offset = cur.Pos();
    return true;
}

// Reads the summary of the per-case form, written by AppendCaseTrailer. Here the fields of one
// stream stand together in a record, and each fixed-width string has a length byte in front. The
// grid, the three blocks, the long names, the texts and the second word are not part of this form.
// On damage both the summary and the lists come back empty.
bool ParseCaseTrailer(std::string_view bytes, std::size_t offset, CTableMapSummary& s, CaseTrailerLists& lists,
                      CString& error, const CString& source)
{
    s.Free();
    lists = CaseTrailerLists();
    ByteCursor cur(bytes, offset);
    auto fail = [&](const char* what)
    {
        error = Damaged(source, cur.Pos(), what);
        s.Free();
        lists = CaseTrailerLists();
        return false;
    };
    const char* p = nullptr;
    std::int32_t nA = 0;
    // A record takes 13 bytes: the length byte, a code of 4, a short of 2, a float of 4 and
    // another short of 2.
    if (!cur.Int32(s.m_nWord1) || !cur.Count(nA) || !cur.Has(13ull * nA))
        return fail("the summary's stream records run past the end");
    s.m_nCodes = nA;
    s.m_pCodes.Resize(nA);
    s.m_pCodeShorts.resize(nA);
    s.m_pCodeValues.resize(nA);
    s.m_pCodeShorts2.assign(CTableMapSummary::kCodeShorts2Count, 0);
    for (int i = 0; i < nA; ++i)
    {
        std::int16_t shorts2 = 0;
        // The length byte is skipped without a look at it; the code is taken as four bytes, which
        // is the length the writer puts there.
        cur.Skip(1);
        cur.Bytes(4, p);
        s.m_pCodes.Set(i, p, 4);
        cur.Int16(s.m_pCodeShorts[i]);
        cur.Float32(s.m_pCodeValues[i]);
        cur.Int16(shorts2);
        // The list of second shorts has a fixed size. For codes beyond it the value is read, to
        // keep the cursor in step, and dropped.
        if (i < CTableMapSummary::kCodeShorts2Count)
            s.m_pCodeShorts2[i] = shorts2;
    }
    auto readStrings = [&](CFixedNameSlots& slots, std::int32_t n, int nWidth)
    {
        slots.Resize(n);
        for (int i = 0; i < n; ++i)
        {
            cur.Skip(1);
            cur.Bytes(nWidth, p);
            slots.Set(i, p, nWidth);
        }
    };
    std::int32_t nB = 0;
    if (!cur.Count(nB) || !cur.Has(5ull * nB))
        return fail("the summary's utility list runs past the end");
    s.m_nCodes2 = nB;
    readStrings(s.m_pCodes2, nB, 4);
    std::int32_t nC = 0, nD = 0;
    // Ten bytes a pair: two strings of four, each with its length byte. The halves of a pair are
    // neighbours here, as in memory, so no reordering as in the classic form is needed.
    if (!cur.Count(nC) || !cur.Has(10ull * nC))
        return fail("the summary's code pairs run past the end");
    s.m_nCodePairs = nC;
    readStrings(s.m_pCodePairs, 2 * nC, 4);
    if (!cur.Count(nD) || !cur.Has(10ull * nD))
        return fail("the summary's second code pairs run past the end");
    s.m_nCodePairs2 = nD;
    readStrings(s.m_pCodePairs2, 2 * nD, 4);
    std::int32_t nG = 0;
    if (!cur.Count(nG) || !cur.Has(9ull * nG))
        return fail("the summary's process units run past the end");
    s.m_nNames3 = nG;
    readStrings(s.m_pNames3, nG, 8);

    auto toStrings =
        [](const std::vector<std::string_view>& v, std::size_t first, std::size_t step, std::vector<CString>& out)
    {
        for (std::size_t i = first; i < v.size(); i += step)
            out.emplace_back(std::string(v[i]));
    };
    // How many strings one entry takes in each of the six lists, in file order. The stored count
    // is of entries: 3 pairs are stored as 3 but bring 6 strings. The product is formed in 64 bits
    // because the count comes from the file.
    static constexpr int kPerEntry[6] = {2, 4, 1, 1, 1, 1};
    for (int b = 0; b < 6; ++b)
    {
        std::int32_t K = 0;
        std::vector<std::string_view> strings;
        if (!cur.Count(K) || !ReadStringRun(cur, static_cast<std::int64_t>(K) * kPerEntry[b], strings))
            return fail("a nonlinear name list of the summary does not match its count and length");
        switch (b)
        {
        case 0:
            for (int i = 0; i < K; ++i)
                lists.pairs.emplace_back(CString(std::string(strings[2 * i])),
                                         CString(std::string(strings[2 * i + 1])));
            break;
        case 1:
            for (int i = 0; i < K; ++i)
            {
                std::vector<CString> group;
                for (int j = 0; j < 4; ++j)
                    group.emplace_back(std::string(strings[4 * i + j]));
                lists.groups.push_back(std::move(group));
            }
            break;
        case 2: toStrings(strings, 0, 1, lists.list3); break;
        case 3: toStrings(strings, 0, 1, lists.list1); break;
        case 4:
        {
            // The map holds each name once; its values follow in the order
            // the names first appear.
            std::set<CString> seen;
            for (const auto& sv : strings)
            {
                CString name{std::string(sv)};
                if (seen.insert(name).second)
                    lists.mapEntries.push_back({name, 0, 0.0});
            }
            // Sized by the different names, not by the stored count: the names X, Y, X make two
            // entries and so 24 bytes of values. All the integers stand first, then all the
            // doubles.
            if (!cur.Has(12ull * lists.mapEntries.size()))
                return fail("the values of the nonlinear name map run past the end");
            for (auto& e : lists.mapEntries)
                cur.Int32(e.nValue);
            for (auto& e : lists.mapEntries)
                cur.Float64(e.dValue);
            break;
        }
        default: toStrings(strings, 0, 1, lists.list12); break;
        }
    }
    return true;
}

// Positions of this form are plain byte offsets from the start of `data`. For a case kept in a
// record file, `data` must be the content of that record, since its index was built with offsets
// counted from there and not from the start of the file.
bool ParseCaseTableBlock(std::string_view data, const CTableMap& entry, CTableFilTable& table, CString& error,
                         const CString& source)
{
    table.Reset(entry.m_strName);
    if (!CheckEntry(entry, error, source))
        return false;
    if (static_cast<std::uint64_t>(entry.m_nPosition) > data.size())
    {
        error = DamagedTable(source, entry.m_strName, "lies beyond the end of the file");
        return false;
    }
    ByteCursor cur(data, static_cast<std::size_t>(entry.m_nPosition));
    const int R = entry.m_nRows, C = entry.m_nColumns;
    std::vector<std::string_view> rows, columns, texts;
    // The names are taken as views first and copied into the table after the values are known to
    // be there, so a damaged block leaves the table empty apart from its name.
    if (!ReadStringRun(cur, R, rows) || !ReadStringRun(cur, C, columns) ||
        (entry.m_bHasRowTexts && !ReadStringRun(cur, R, texts)))
    {
        error = DamagedTable(source, entry.m_strName, "has names that do not match its size");
        return false;
    }
    const std::uint64_t nValues = static_cast<std::uint64_t>(R) * static_cast<std::uint64_t>(C);
    const char* p = nullptr;
    if (!cur.Has(4 * nValues) || !cur.Bytes(static_cast<std::size_t>(4 * nValues), p))
    {
        error = DamagedTable(source, entry.m_strName, "runs past the end of the file");
        return false;
    }
    table.m_arrRowNames.SetSize(R);
    for (int i = 0; i < R; ++i)
        table.m_arrRowNames[i] = CString(std::string(rows[i]));
    table.m_arrColumnNames.SetSize(C);
    for (int i = 0; i < C; ++i)
        table.m_arrColumnNames[i] = CString(std::string(columns[i]));
    if (entry.m_bHasRowTexts)
    {
        table.m_arrRowTexts.SetSize(R);
        // Only the row texts are converted, matching BuildCaseTableCache, which writes the row and
        // column names without conversion.
        for (int i = 0; i < R; ++i)
            table.m_arrRowTexts[i] = CString(OemToAnsi(texts[i]));
    }
    table.m_arrValues.SetSize(static_cast<int>(nValues));
    for (std::size_t i = 0; i < nValues; ++i)
        table.m_arrValues[static_cast<int>(i)] = ReadFloat32LE(p + 4 * i);
    return true;
}

namespace
{

// The strings of this form end at their first zero byte. One inside a name would be read back as
// two names, and all the names after it would move by one.
bool CheckNoZeroBytes(const CStringArray& names, const CTableFilTable& t, CString& error)
{
    for (int i = 0; i < names.GetSize(); ++i)
        if (std::memchr(names[i].GetString(), '\0', names[i].GetLength()))
        {
            error.Format("A name or text of table %s holds a zero byte.", (LPCTSTR)t.m_strName);
            return false;
        }
    return true;
}

void AppendCaseStrings(std::string& out, const CFixedNameSlots& slots, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        // The length byte gives the width of the slot, not the length of the name: a shorter name
        // is filled with blanks to that width. The reader counts on this when it steps over the
        // strings by fixed sizes.
        out += static_cast<char>(slots.GetTextWidth());
        AppendTrailerNames(out, slots, i, 1, 1);
    }
}

// Writes what ParseCaseTrailer reads, in the same order and with no marks between the fields, so
// the two have to be changed together. `out` may already have been extended when it returns false;
// the caller must then discard it.
bool AppendCaseTrailer(std::string& out, const CTableMapSummary& s, const CaseTrailerLists& lists, CString& error)
{
    AppendInt32LE(out, s.m_nWord1);
    AppendInt32LE(out, s.m_nCodes);
    for (int i = 0; i < s.m_nCodes; ++i)
    {
        out += static_cast<char>(4);
        AppendTrailerNames(out, s.m_pCodes, i, 1, 1);
        // Lists shorter than the code count give zeros, so each record keeps its 13 bytes.
        AppendInt16LE(out, i < static_cast<int>(s.m_pCodeShorts.size()) ? s.m_pCodeShorts[i] : 0);
        AppendFloat32LE(out, i < static_cast<int>(s.m_pCodeValues.size()) ? s.m_pCodeValues[i] : 0.0f);
        AppendInt16LE(out, i < static_cast<int>(s.m_pCodeShorts2.size()) ? s.m_pCodeShorts2[i] : 0);
    }
    AppendInt32LE(out, s.m_nCodes2);
    AppendCaseStrings(out, s.m_pCodes2, s.m_nCodes2);
    AppendInt32LE(out, s.m_nCodePairs);
    AppendCaseStrings(out, s.m_pCodePairs, 2 * s.m_nCodePairs);
    AppendInt32LE(out, s.m_nCodePairs2);
    AppendCaseStrings(out, s.m_pCodePairs2, 2 * s.m_nCodePairs2);
    AppendInt32LE(out, s.m_nNames3);
    AppendCaseStrings(out, s.m_pNames3, s.m_nNames3);

    std::vector<CString> flat;
    // Writes the number of entries and then the strings collected in `flat`, which it empties for
    // the next list. K is passed in because it differs from the number of strings for pairs and
    // groups.
    auto block = [&](int K)
    {
        AppendInt32LE(out, K);
        AppendStringRun(out, flat);
        flat.clear();
    };
    for (const auto& pr : lists.pairs)
        flat.push_back(pr.first), flat.push_back(pr.second);
    block(static_cast<int>(lists.pairs.size()));
    for (const auto& g : lists.groups)
    {
        if (g.size() != 4)
        {
            error = "A group of the nonlinear name lists must hold four names.";
            return false;
        }
        flat.insert(flat.end(), g.begin(), g.end());
    }
    block(static_cast<int>(lists.groups.size()));
    flat = lists.list3;
    block(static_cast<int>(lists.list3.size()));
    flat = lists.list1;
    block(static_cast<int>(lists.list1.size()));
    std::set<CString> seen;
    for (const auto& e : lists.mapEntries)
    {
        // The reader keeps one entry for a repeated name and sizes the values by the different
        // names. A repeated name would therefore shift all the values and the list behind them.
        if (!seen.insert(e.name).second)
        {
            error.Format("The nonlinear name map holds \"%s\" twice.", (LPCTSTR)e.name);
            return false;
        }
        flat.push_back(e.name);
    }
    block(static_cast<int>(lists.mapEntries.size()));
    for (const auto& e : lists.mapEntries)
        AppendInt32LE(out, e.nValue);
    for (const auto& e : lists.mapEntries)
        AppendFloat64LE(out, e.dValue);
    flat = lists.list12;
    block(static_cast<int>(lists.list12.size()));
    return true;
}

} // namespace

// Makes index and data of one case. Without a summary the index ends after its four columns, with
// nothing in the place of the trailer; a summary without lists gets six empty ones. The order of
// `tables` is kept, so the caller decides it.
bool BuildCaseTableCache(const std::vector<const CTableFilTable*>& tables, const CTableMapSummary* pSummary,
                         const CaseTrailerLists* pLists, std::string& indexBytes, std::string& dataBytes,
                         CString& error)
{
    indexBytes.clear();
    dataBytes.clear();
    // The data's size, reserved at once (see BuildClassicTableCache).
    std::size_t dataSize = 0;
    for (const CTableFilTable* t : tables)
    {
        for (const CStringArray* run : {&t->m_arrRowNames, &t->m_arrColumnNames, &t->m_arrRowTexts})
            for (int i = 0; i < run->GetSize(); ++i)
                dataSize += static_cast<std::size_t>((*run)[i].GetLength()) + 1;
        // Twelve bytes for the length fields of up to three string runs. A table without row texts
        // uses eight of them, so this is an upper limit and not the exact size.
        dataSize += 12 + 4 * static_cast<std::size_t>(t->m_arrValues.GetSize());
    }
    dataBytes.reserve(dataSize);
    std::vector<CString> names;
    std::vector<std::int32_t> positions, rows, columns, flags;
    for (const CTableFilTable* pt : tables)
    {
        const CTableFilTable& t = *pt;
        if (!CheckTableShape(t, error))
            return false;
        if (t.m_strName.IsEmpty() || !CheckNoZeroBytes(t.m_arrRowNames, t, error) ||
            !CheckNoZeroBytes(t.m_arrColumnNames, t, error) || !CheckNoZeroBytes(t.m_arrRowTexts, t, error) ||
            std::memchr(t.m_strName.GetString(), '\0', t.m_strName.GetLength()))
        {
            if (error.IsEmpty())
                error = "A table of the table cache has no name or a name with a zero byte.";
            return false;
        }
        // The position is the byte offset at which this table starts and must fit a signed 32-bit
        // field. The test looks at the start alone, so the last table may run beyond that limit.
        if (dataBytes.size() > INT32_MAX)
        {
            error = "The table cache data file would be larger than its positions can address.";
            return false;
        }
        names.push_back(t.m_strName);
        positions.push_back(static_cast<std::int32_t>(dataBytes.size()));
        rows.push_back(t.GetRowCount());
        columns.push_back(t.GetColumnCount());
        const bool bTexts = !t.m_arrRowTexts.IsEmpty();
        flags.push_back(bTexts ? 1 : 0);
        AppendStringRun(dataBytes, t.m_arrRowNames, false);
        AppendStringRun(dataBytes, t.m_arrColumnNames, false);
        if (bTexts)
            AppendStringRun(dataBytes, t.m_arrRowTexts, true);
        AppendFloat32LE(dataBytes, t.m_arrValues.GetData(), static_cast<std::size_t>(t.m_arrValues.GetSize()));
    }
    AppendInt32LE(indexBytes, static_cast<std::int32_t>(names.size()));
    AppendStringRun(indexBytes, names);
    for (const auto* column : {&positions, &rows, &columns, &flags})
        for (std::int32_t v : *column)
            AppendInt32LE(indexBytes, v);
    if (pSummary)
    {
        if (!CheckSummaryCounts(*pSummary, error))
            return false;
        const CaseTrailerLists empty;
        if (!AppendCaseTrailer(indexBytes, *pSummary, pLists ? *pLists : empty, error))
            return false;
    }
    return true;
}

// A record file is a chain of records, each with a key, a length and that many bytes. Returning
// false has two meanings: with `bDamaged` false there is no record of the key, with it true the
// chain is broken and `error` is set. The search stops at the first match and does not look at
// what follows. `record` points into `fileBytes` and holds only as long as they do.
bool FindCaseRecord(std::string_view fileBytes, std::int32_t nKey, std::string_view& record, bool& bDamaged,
                    CString& error, const CString& source)
{
    bDamaged = false;
    ByteCursor cur(fileBytes, 0);
    while (cur.Left() > 0)
    {
        std::int32_t key = 0, length = 0;
        const char* p = nullptr;
        if (!cur.Int32(key) || !cur.Count(length) || !cur.Bytes(static_cast<std::size_t>(length), p))
        {
            bDamaged = true;
            error = Damaged(source, cur.Pos(), "a case record runs past the end");
            return false;
        }
        if (key == nKey)
        {
            record = std::string_view(p, static_cast<std::size_t>(length));
            return true;
        }
    }
    return false;
}

// Gives the keys in file order without touching the contents. When the chain breaks, the keys
// found before that point remain in `keys` although the result is false.
bool ListCaseRecordKeys(std::string_view fileBytes, std::vector<std::int32_t>& keys, CString& error,
                        const CString& source)
{
    keys.clear();
    ByteCursor cur(fileBytes, 0);
    while (cur.Left() > 0)
    {
        std::int32_t key = 0, length = 0;
        if (!cur.Int32(key) || !cur.Count(length) || !cur.Skip(static_cast<std::size_t>(length)))
        {
            error = Damaged(source, cur.Pos(), "a case record runs past the end");
            return false;
        }
        keys.push_back(key);
    }
    return true;
}

namespace
{

// What adding a record to a record file comes to.
enum class RecordAppend
{
    Written,  // the new file is the old one with the record after its last
    Failed,   // the file could not be written: `error` says why
    NotPlain, // the file is missing, holds the key already or is not whole: written the long way
};

// Adds the record after the records of an existing file holding no record
// of the key: the record headers are walked in place and the old bytes
// copied piece by piece into the file that replaces it (written whole under
// a temporary name), so neither file is ever held in memory.
RecordAppend AppendCaseRecord(const CString& path, std::int32_t nKey, std::string_view bytes, CString& error)
{
    const std::string utf8 = PathToUtf8(path);
    const int fd = ::open(utf8.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return RecordAppend::NotPlain;
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st
    {
    };
    // Anything but a regular file is left to the long way, since the walk needs a size and reads
    // at given positions.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return RecordAppend::NotPlain;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const auto readAt = [&](char* into, std::size_t n, std::uint64_t at)
    {
        std::size_t done = 0;
        while (done < n)
        {
            const ssize_t got = ::pread(fd, into + done, n - done, static_cast<off_t>(at + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    };
    for (std::uint64_t at = 0; at < size;)
    {
        char header[8];
        if (size - at < 8 || !readAt(header, 8, at))
            return RecordAppend::NotPlain;
        const std::int32_t key = ReadInt32LE(header), length = ReadInt32LE(header + 4);
        // A record of the same key has to be taken out, which appending cannot do, and a broken
        // chain must be reported; both are done by WriteCaseRecord. The subtraction cannot wrap,
        // because at least 8 bytes were found left just above.
        if (key == nKey || length < 0 || static_cast<std::uint64_t>(length) > size - at - 8)
            return RecordAppend::NotPlain;
        at += 8 + static_cast<std::uint64_t>(length);
    }
    CAtomicFile out;
    out.SetSync(false);
    std::string err;
    if (!out.Open(utf8, err))
    {
        error.Format("Error writing \"%s\": %s", path.GetString(), err.c_str());
        return RecordAppend::Failed;
    }
    // Copies in pieces of at most 1,048,576 bytes: a file of 2,621,440 bytes goes over in two full
    // pieces and one of 524,288. For an empty file the buffer is empty too and the loop is not
    // entered.
    std::vector<char> buffer(std::min<std::uint64_t>(size, 1u << 20));
    for (std::uint64_t at = 0; at < size;)
    {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - at));
        // Left without a commit, so the partly written copy does not take the place of the file,
        // and the caller starts again from the file as it is then.
        if (!readAt(buffer.data(), n, at))
            return RecordAppend::NotPlain; // the file changed under the walk
        if (!out.Write(std::string_view(buffer.data(), n), err))
        {
            error.Format("Error writing \"%s\": %s", path.GetString(), err.c_str());
            return RecordAppend::Failed;
        }
        at += n;
    }
    std::string header;
    AppendInt32LE(header, nKey);
    AppendInt32LE(header, static_cast<std::int32_t>(bytes.size()));
    if (!out.Write(header, err) || !out.Write(bytes, err) || !out.Commit(err))
    {
        error.Format("Error writing \"%s\": %s", path.GetString(), err.c_str());
        return RecordAppend::Failed;
    }
    return RecordAppend::Written;
}

} // namespace

// Puts a record under its key, replacing one that is there. There are three ways: a new file with
// just this record, a streamed append, or a rebuild in memory when the key exists or the file is
// held in memory. Afterwards the key stands last: writing key 2 into a file with 1, 2, 3 leaves 1,
// 3, 2.
bool WriteCaseRecord(const CString& strPath, std::int32_t nKey, std::string_view bytes, CString& error)
{
    // The length field is a signed 32-bit integer, and the readers refuse a negative one.
    if (bytes.size() > INT32_MAX)
    {
        error = "A case record of the table cache is too large.";
        return false;
    }
    CString existing;
    const bool held = heldfiles::IsHeld(PathToUtf8(strPath));
    if (!ResolvePathNoCase(strPath, existing))
    {
        // No such file yet (a case's first record): the file is the record
        // alone, with nothing to append to or read back.
        std::string out;
        AppendInt32LE(out, nKey);
        AppendInt32LE(out, static_cast<std::int32_t>(bytes.size()));
        out.append(bytes);
        return WriteWholeFile(strPath, out, error);
    }
    // A file the run holds in memory is appended to there, the long way
    // (it is small: a larger one is not held). One of a held name that is
    // in the folder (larger than the memory holds) is appended to in place:
    // read back and written whole, each case's record made the next one's
    // copy larger, two copies of every case's tables at once by the last.
    switch (held && heldfiles::InMemory(PathToUtf8(strPath)) ? RecordAppend::NotPlain
                                                             : AppendCaseRecord(existing, nKey, bytes, error))
    {
    case RecordAppend::Written: return true;
    case RecordAppend::Failed: return false;
    case RecordAppend::NotPlain: break;
    }
    std::string old, out;
    bool missing = false;
    CString readError;
    CString resolved;
    ResolvePathNoCase(strPath, resolved);
    // A file that has disappeared since the first look is not an error; `old` is then taken as
    // having no records. Any other read failure stops here, because going on would write a file
    // without the records of the other cases.
    if (!ReadWholeFile(resolved, old, readError, &missing) && !missing)
    {
        error = readError;
        return false;
    }
    ByteCursor cur(old, 0);
    while (cur.Left() > 0)
    {
        std::int32_t key = 0, length = 0;
        const char* p = nullptr;
        // A broken chain is refused and nothing is written, as the records behind the break could
        // not be carried over.
        if (!cur.Int32(key) || !cur.Count(length) || !cur.Bytes(static_cast<std::size_t>(length), p))
        {
            error = Damaged(strPath, cur.Pos(), "a case record runs past the end");
            return false;
        }
        // Leaves out every record of this key, so the file has exactly one when the new record has
        // been added.
        if (key == nKey)
            continue;
        AppendInt32LE(out, key);
        AppendInt32LE(out, length);
        out.append(p, static_cast<std::size_t>(length));
    }
    AppendInt32LE(out, nKey);
    AppendInt32LE(out, static_cast<std::int32_t>(bytes.size()));
    out.append(bytes);
    // Writes under the spelling found in the folder, so that a name differing only in case does
    // not become a second file.
    return WriteWholeFile(missing ? strPath : resolved, out, error);
}

namespace
{

CString CaseFilePath(const CString& strFolder, CaseTableFileRole role, int nCase)
{
    return JoinPath(strFolder, CaseTableFileName(role, nCase));
}

} // namespace

// Writes a case to files of its own. The chain of && stops at the first failure, so no index is
// written for data that could not be built or saved. The earlier index stays in the folder in that
// case.
bool WriteCaseTableCache(const CString& strFolder, int nCase, const std::vector<const CTableFilTable*>& tables,
                         const CTableMapSummary* pSummary, const CaseTrailerLists* pLists, CString& error)
{
    std::string index, data;
    return BuildCaseTableCache(tables, pSummary, pLists, index, data, error) &&
           WriteWholeFile(CaseFilePath(strFolder, CaseTableFileRole::Data, nCase), data, error) &&
           WriteWholeFile(CaseFilePath(strFolder, CaseTableFileRole::Index, nCase), index, error);
}

// `nServingCase` picks the pair of record files and `nCase` is the key inside them, so one pair
// can hold many cases. The same key goes into both files, as index and data of a case are matched
// by it. The data record is written first, for the same reason as in the file of its own.
bool WriteCaseTableRecord(const CString& strFolder, int nServingCase, int nCase,
                          const std::vector<const CTableFilTable*>& tables, const CTableMapSummary* pSummary,
                          const CaseTrailerLists* pLists, CString& error)
{
    std::string index, data;
    return BuildCaseTableCache(tables, pSummary, pLists, index, data, error) &&
           WriteCaseRecord(CaseFilePath(strFolder, CaseTableFileRole::RecordData, nServingCase), nCase, data, error) &&
           WriteCaseRecord(CaseFilePath(strFolder, CaseTableFileRole::RecordIndex, nServingCase), nCase, index, error);
}

// The ANSI side is code page 1252 here. Used when row texts of the per-case form are read;
// AnsiToOem is the way back when they are written.
std::string OemToAnsi(std::string_view oem)
{
    return OemToCp1252(oem);
}

// AppendStringRun passes one byte at a time and takes one byte back, so the conversion has to give
// a byte for each byte.
std::string AnsiToOem(std::string_view ansi)
{
    return Cp1252ToOem(ansi);
}

} // namespace formats
