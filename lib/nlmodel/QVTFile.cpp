// The QVT file: the whole store, bit-exact. Layout, little-endian:
//   magic "QVT1", version (u32), then the sections "HEAD" (model name),
//   "COLS", "ROWS", "TERM", "NONL", "SETS", "OPTS", each as tag, count (u32)
//   and its records; then the CRC-32 of every byte before it.
// Numbers are the IEEE bits of the doubles, texts a u32 length and the bytes.
// A restore reads the sections into a new store, then checks the CRC, and
// swaps the new store in only when the whole file checked, so a damaged file leaves the store as it was.
#include "lib/nlmodel/QVTMgr.h"
#include "lib/nlmodel/QvtBinary.h"
#include "lib/nlmodel/QVT_Exception.h"
#include "lib/nlmodel/QvtText.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{

using qvtbinary::Crc32;
using qvtbinary::Reader;
using qvtbinary::Writer;

constexpr char kMagic[4] = {'Q', 'V', 'T', '1'};
// Restore accepts this number alone, so a change to the layout needs a new one, or older files
// would be read with the wrong fields.
constexpr std::uint32_t kVersion = 1;

} // namespace

// The order of sections and of the fields within each record is a contract with RestoreProblem,
// which reads them back blindly in the same order. The factory and the name indexes are not
// written.
std::string IQVTMgr::SerializeProblem() const
{
    Writer w;
    w.Bytes().append(kMagic, 4);
    w.U32(kVersion);
    w.Tag("HEAD", 1);
    w.Str(m_strModelName);
    w.Tag("COLS", m_Columns.size());
    for (const CQVTColumn& c : m_Columns)
    {
        w.Str(c.m_strName);
        for (double v :
             {c.m_dLower, c.m_dUpper, c.m_dSampleLower, c.m_dSampleUpper, c.m_dValue, c.m_dTempLower, c.m_dTempUpper})
            w.F64(v);
        // The low byte is the kind and the bits above it are the marks. A kind byte of 0x43 with a
        // value and the quality mark gives 0x43 + 0x100 + 0x800 = 0x943.
        w.U32(static_cast<unsigned char>(c.m_cKind) | (c.m_bHasValue ? 0x100u : 0) | (c.m_bTempBound ? 0x200u : 0) |
              (c.m_bDerived ? 0x400u : 0) | (c.m_bQuality ? 0x800u : 0));
    }
    w.Tag("ROWS", m_Rows.size());
    for (const CQVTRow& r : m_Rows)
    {
        w.Str(r.m_strName);
        w.U32(static_cast<unsigned char>(r.m_cType) | (r.m_bHasRange ? 0x100u : 0));
        w.F64(r.m_dRhs);
        w.F64(r.m_dRange);
    }
    w.Tag("TERM", m_Terms.size());
    for (const CQVTTerm& t : m_Terms)
    {
        for (int v : {t.m_nRow, t.m_nColumn, t.m_nFactor1, t.m_nFactor2})
            w.I32(v);
        w.F64(t.m_dCoef);
    }
    // The term object itself is not written, only the label and arguments from which the factory
    // can make it again.
    w.Tag("NONL", m_NonLins.size());
    for (const CQVTNonLinearityTerm& n : m_NonLins)
    {
        w.I32(n.m_nRow);
        w.Str(n.m_strLabel);
        w.I32(n.m_nSign);
        w.U32(static_cast<std::uint32_t>(n.m_Args.size()));
        for (std::size_t k = 0; k < n.m_Args.size(); ++k)
        {
            w.Str(n.m_Args[k]);
            w.I32(n.m_ArgColumns[k]);
        }
    }
    w.Tag("SETS", m_Sets.size());
    for (const CQVTSet& s : m_Sets)
    {
        w.Str(s.m_strType);
        w.Str(s.m_strName);
        w.U32(static_cast<std::uint32_t>(s.m_Members.size()));
        for (int m : s.m_Members)
            w.I32(m);
    }
    w.Tag("OPTS", m_Options.size());
    for (const auto& [k, v] : m_Options)
    {
        w.Str(k);
        w.Str(v);
    }
    // The checksum is computed before U32 appends it, so it covers all the bytes before it and not
    // itself.
    w.U32(Crc32(w.Bytes()));
    return std::move(w.Bytes());
}

bool IQVTMgr::SaveProblem(const std::string& path, std::string& error) const
{
    return WriteQvtFile(path, SerializeProblem(), error);
}

// Everything is read into a local store, and this object is touched only after the last check, so
// an exception at any earlier point leaves it unchanged.
void IQVTMgr::RestoreProblem(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw QVT_Exception(path, "HEAD", 0, "cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    Reader r(bytes, path);
    // Magic, version and checksum take 4 bytes each, the least a file can hold; the subtraction of
    // 4 below also relies on it.
    r.Need(12);
    if (std::memcmp(bytes.data(), kMagic, 4) != 0)
        r.Fail("not a QVT file");
    const std::size_t body = bytes.size() - 4;
    // This reader ends where the checksum begins, so no section can read into it. In a file of 100
    // bytes the body is 0 to 95 and the checksum starts at 96.
    Reader rd(std::string_view(bytes).substr(0, body), path);
    rd.Need(8);
    // Steps over the magic, which was already compared as raw bytes.
    rd.U32();
    if (rd.U32() != kVersion)
        rd.Fail("unknown version");
    IQVTMgr next;
    next.m_pFactory = m_pFactory;
    rd.Tag("HEAD");
    next.m_strModelName = rd.Str();
    for (std::uint32_t n = rd.Tag("COLS"), k = 0; k < n; ++k)
    {
        // Going through AddColumn rather than filling the vector directly also lets the new store
        // build its name index, which is moved over at the end.
        CQVTColumn& c = next.m_Columns[next.AddColumn(rd.Str())];
        for (double* v : {&c.m_dLower, &c.m_dUpper, &c.m_dSampleLower, &c.m_dSampleUpper, &c.m_dValue, &c.m_dTempLower,
                          &c.m_dTempUpper})
            *v = rd.F64();
        const std::uint32_t flags = rd.U32();
        c.m_cKind = static_cast<char>(flags & 0xFF);
        c.m_bHasValue = flags & 0x100;
        c.m_bTempBound = flags & 0x200;
        c.m_bDerived = flags & 0x400;
        c.m_bQuality = flags & 0x800;
    }
    for (std::uint32_t n = rd.Tag("ROWS"), k = 0; k < n; ++k)
    {
        const std::string name = rd.Str();
        const std::uint32_t flags = rd.U32();
        CQVTRow& row = next.m_Rows[next.AddRow(name, static_cast<char>(flags & 0xFF))];
        row.m_bHasRange = flags & 0x100;
        row.m_dRhs = rd.F64();
        row.m_dRange = rd.F64();
    }
    // The positions in the later sections are checked against these counts, so COLS and ROWS must
    // come before TERM, NONL and SETS.
    const int rows = static_cast<int>(next.m_Rows.size()), cols = static_cast<int>(next.m_Columns.size());
    for (std::uint32_t n = rd.Tag("TERM"), k = 0; k < n; ++k)
    {
        CQVTTerm t;
        t.m_nRow = rd.Index(rows);
        t.m_nColumn = rd.Index(cols);
        t.m_nFactor1 = rd.Index(cols);
        t.m_nFactor2 = rd.Index(cols);
        // Only the row and the column must be real positions; a negative factor is let through.
        if (t.m_nRow < 0 || t.m_nColumn < 0)
            rd.Fail("a term without its row or column");
        t.m_dCoef = rd.F64();
        next.m_Terms.push_back(t);
    }
    for (std::uint32_t n = rd.Tag("NONL"), k = 0; k < n; ++k)
    {
        CQVTNonLinearityTerm t;
        t.m_nRow = rd.Index(rows);
        t.m_strLabel = rd.Str();
        t.m_nSign = rd.I32();
        const std::uint32_t args = rd.U32();
        // Each argument takes at least one byte, so a damaged, huge count can be refused here
        // before the loop starts.
        rd.Need(args);
        for (std::uint32_t a = 0; a < args; ++a)
        {
            t.m_Args.push_back(rd.Str());
            t.m_ArgColumns.push_back(rd.Index(cols));
        }
        std::string why;
        // The factory must be set before a restore and must still know the labels in the file;
        // otherwise a file with nonlinear terms is refused even when its bytes are intact.
        if (m_pFactory == nullptr || !(t.m_pObject = MakeNonLinearityObject(*m_pFactory, t.m_strLabel, t.m_Args, why)))
            rd.Fail("no nonlinearity for label \"" + t.m_strLabel + "\"");
        t.m_pObject->AttachTerm(next.m_Rows[static_cast<std::size_t>(t.m_nRow)].m_strName, t.m_Args, t.m_ArgColumns);
        next.m_NonLins.push_back(std::move(t));
    }
    for (std::uint32_t n = rd.Tag("SETS"), k = 0; k < n; ++k)
    {
        CQVTSet s;
        s.m_strType = rd.Str();
        s.m_strName = rd.Str();
        const std::uint32_t members = rd.U32();
        rd.Need(members);
        for (std::uint32_t m = 0; m < members; ++m)
            s.m_Members.push_back(rd.Index(cols));
        next.m_Sets.push_back(std::move(s));
    }
    for (std::uint32_t n = rd.Tag("OPTS"), k = 0; k < n; ++k)
    {
        // The keyword is read in a statement of its own because C++ does not fix the order in
        // which the arguments of one call are evaluated; two reads there could swap keyword and
        // value.
        std::string key = rd.Str();
        next.m_Options.emplace_back(std::move(key), rd.Str());
    }
    // The sections must fill the body exactly.
    if (rd.Pos() != body)
        rd.Fail("bytes after the last section");
    // The sections read whole; now every byte must be as written.
    {
        Reader crc(std::string_view(bytes).substr(body), path);
        if (crc.U32() != Crc32(std::string_view(bytes).substr(0, body)))
            throw QVT_Exception(path, "CRC", body, "the checksum does not match");
    }
    // Nothing from here on reads the file. The name indexes move together with the columns and
    // rows they point into, and the factory pointer stays as it is.
    m_strModelName = std::move(next.m_strModelName);
    m_Columns = std::move(next.m_Columns);
    m_Rows = std::move(next.m_Rows);
    m_Terms = std::move(next.m_Terms);
    m_NonLins = std::move(next.m_NonLins);
    m_Sets = std::move(next.m_Sets);
    m_Options = std::move(next.m_Options);
    m_columnIndex = std::move(next.m_columnIndex);
    m_rowIndex = std::move(next.m_rowIndex);
}
