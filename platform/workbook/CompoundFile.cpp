/*
 * Parses a compound file held in memory and copies named streams out of its root storage. Open
 * must succeed first: it checks the header, builds the sector allocation table, and uses that to
 * load the directory and the mini stream. A lookup by name then picks a directory entry, whose
 * size decides whether the bytes come from regular sectors or the mini stream. The caller's buffer
 * is referenced, not copied, unless its last sector needs padding, so it must outlive the reads.
 */
#include "platform/workbook/CompoundFile.h"

#include "platform/afx/Codepage.h"

#include <cstring>

namespace
{
constexpr uint32_t FreeSect = 0xFFFFFFFF;
constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint32_t NoStream = 0xFFFFFFFF;
constexpr unsigned char Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

uint16_t U16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

char16_t FoldAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}
} // namespace

bool CCompoundFile::HasSignature(const unsigned char* data, size_t size)
{
    return data && size >= 8 && std::memcmp(data, Signature, 8) == 0;
}

BOOL CCompoundFile::Fail(const char* message)
{
    m_strError = message;
    return FALSE;
}

const unsigned char* CCompoundFile::Sector(uint32_t index) const
{
    // Sector n begins after the header, which takes one sector.
    if (index >= m_sectorCount)
        return nullptr;
    // With 512-byte sectors, index 2 gives offset (2 + 1) * 512 = 1536.
    return m_data + (static_cast<size_t>(index) + 1) * m_sectorSize;
}

// Serves both allocation tables: table[s] is the number of the sector after s. If 3 leads to 5 and
// 5 to EndOfChain, a start of 3 gives the chain 3, 5. A true result can still mean fewer sectors
// than `limit`, so the stream readers also compare the length with what they need.
bool CCompoundFile::ReadChain(uint32_t start, std::vector<uint32_t>& chain, const std::vector<uint32_t>& table,
                              size_t limit) const
{
    // Follows the chain to its end, or until `limit` sectors are taken (a
    // stream needs no more than its size; extra sectors after them are left).
    chain.clear();
    uint32_t s = start;
    while (s != EndOfChain && chain.size() < limit)
    {
        // A chain without repeats can't be longer than the table, so reaching that length with
        // more to follow proves a loop.
        if (s >= table.size() || chain.size() >= table.size())
            return false; // out of range, or a loop
        chain.push_back(s);
        s = table[s];
    }
    return s == EndOfChain || chain.size() == limit;
}

BOOL CCompoundFile::Open(const unsigned char* data, size_t size)
{
    // State from an earlier Open is dropped first, so one object can open several files in turn.
    m_data = data;
    m_size = size;
    m_fat.clear();
    m_miniFat.clear();
    m_entries.clear();
    m_miniStream.clear();
    m_rootChildren.clear();
    m_padded.clear();
    m_strError.Empty();
    if (!HasSignature(data, size))
        return Fail("not a compound file");
    if (size < 512)
        return Fail("the compound file is truncated (no complete header)");
    const unsigned char* h = data;
    uint16_t major = U16(h + 0x1A);
    uint16_t byteOrder = U16(h + 0x1C);
    uint16_t sectorShift = U16(h + 0x1E);
    uint16_t miniShift = U16(h + 0x20);
    if (byteOrder != 0xFFFE)
        return Fail("the compound file header is damaged (byte order mark)");
    if (!((major == 3 && sectorShift == 9) || (major == 4 && sectorShift == 12)))
        return Fail("the compound file header is damaged (sector size)");
    if (miniShift != 6)
        return Fail("the compound file header is damaged (mini sector size)");
    m_sectorSize = size_t(1) << sectorShift;
    m_miniSectorSize = size_t(1) << miniShift;
    uint32_t fatSectors = U32(h + 0x2C);
    uint32_t firstDir = U32(h + 0x30);
    m_miniCutoff = U32(h + 0x38);
    uint32_t firstMiniFat = U32(h + 0x3C);
    uint32_t miniFatSectors = U32(h + 0x40);
    uint32_t firstDifat = U32(h + 0x44);
    uint32_t difatSectors = U32(h + 0x48);
    if (m_miniCutoff != 4096)
        return Fail("the compound file header is damaged (mini stream cutoff)");
    // With 4096-byte sectors the header fills more than the 512 bytes checked above. Without this
    // test the subtraction size - m_sectorSize below could wrap around.
    if (size < m_sectorSize)
        return Fail("the compound file is truncated (no complete header)");
    // Some writers leave the last sector short: it is padded with zeros here.
    // The chains below refuse any sector that lies beyond the end.
    if ((size - m_sectorSize) % m_sectorSize)
    {
        // For 1300 bytes and 512-byte sectors, 788 bytes follow the header and 276 of them lie in
        // the last sector, so the copy grows by 236 to 1536 bytes. From here on data, size and h
        // must refer to the copy.
        m_padded.assign(data, data + size);
        m_padded.resize(size + m_sectorSize - (size - m_sectorSize) % m_sectorSize, 0);
        m_data = data = m_padded.data();
        m_size = size = m_padded.size();
        h = data;
    }
    m_sectorCount = (size - m_sectorSize) / m_sectorSize;
    // This also bounds the memory taken for the table when the count is damaged.
    if (fatSectors > m_sectorCount)
        return Fail("the compound file is truncated (allocation table)");

    // Sector numbers of the allocation table: 109 in the header, then the chain
    // of extension sectors.
    std::vector<uint32_t> fatList;
    for (uint32_t i = 0; i < 109 && fatList.size() < fatSectors; ++i)
        fatList.push_back(U32(h + 0x4C + 4 * i));
    // The last 4 bytes of an extension sector number the next one, so a 512-byte sector lists 127
    // table sectors and a 4096-byte one 1023.
    const size_t perDifat = m_sectorSize / 4 - 1;
    uint32_t d = firstDifat;
    // Runs only when the 109 header numbers are not enough; 110 table sectors need one extension
    // sector. The test on n ends a list that loops back on itself.
    for (uint32_t n = 0; fatList.size() < fatSectors; ++n)
    {
        if (n >= difatSectors || n > m_sectorCount)
            return Fail("the compound file is damaged (allocation table list)");
        const unsigned char* sec = Sector(d);
        if (!sec)
            return Fail("the compound file is truncated (allocation table list)");
        for (size_t i = 0; i < perDifat && fatList.size() < fatSectors; ++i)
            fatList.push_back(U32(sec + 4 * i));
        d = U32(sec + 4 * perDifat);
    }
    m_fat.reserve(fatList.size() * (m_sectorSize / 4));
    for (uint32_t s : fatList)
    {
        const unsigned char* sec = Sector(s);
        if (!sec)
            return Fail("the compound file is truncated (allocation table)");
        for (size_t i = 0; i < m_sectorSize / 4; ++i)
            m_fat.push_back(U32(sec + 4 * i));
    }
    // From here an index below m_fat.size() is also a sector inside the file, which is why the
    // directory and mini table loops use Sector() without a null check.
    if (m_fat.size() > m_sectorCount)
        m_fat.resize(m_sectorCount); // entries for sectors beyond the file are unusable

    // Directory
    std::vector<uint32_t> chain;
    // The limit is higher than a loop-free chain can reach, so this chain has to run to its end
    // marker.
    if (!ReadChain(firstDir, chain, m_fat, m_sectorCount + 1))
        return Fail("the compound file is damaged (directory chain)");
    if (chain.empty())
        return Fail("the compound file is damaged (no directory)");
    for (uint32_t s : chain)
    {
        const unsigned char* sec = Sector(s);
        for (size_t off = 0; off + 128 <= m_sectorSize; off += 128)
        {
            const unsigned char* e = sec + off;
            Entry entry;
            uint16_t nameBytes = U16(e + 0x40);
            if (nameBytes > 64)
                nameBytes = 64;
            for (size_t i = 0; i + 1 < nameBytes; i += 2)
            {
                char16_t c = static_cast<char16_t>(U16(e + i));
                if (c == 0)
                    break;
                entry.name.push_back(c);
            }
            entry.type = e[0x42];
            entry.left = U32(e + 0x44);
            entry.right = U32(e + 0x48);
            entry.child = U32(e + 0x4C);
            entry.start = U32(e + 0x74);
            entry.size = U32(e + 0x78);
            // For version 3 the upper half of the size field is ignored.
            if (major == 4)
                entry.size |= static_cast<uint64_t>(U32(e + 0x7C)) << 32;
            // Entries of every type are stored, because the left, right and child links are
            // positions in this vector; skipping one would shift the rest.
            m_entries.push_back(std::move(entry));
        }
    }
    if (m_entries.empty() || m_entries[0].type != 5)
        return Fail("the compound file is damaged (no root entry)");

    // Children of the root: walk the tree from its child, guarding against cycles.
    std::vector<char> seen(m_entries.size(), 0);
    // Only sibling links are followed, not the child links of the entries found, so streams inside
    // substorages can't be reached by name. The explicit stack keeps a deep, one-sided tree from
    // using up the call stack.
    std::vector<uint32_t> stack;
    if (m_entries[0].child != NoStream)
        stack.push_back(m_entries[0].child);
    while (!stack.empty())
    {
        uint32_t i = stack.back();
        stack.pop_back();
        // Entry 0 is the root itself, and an entry met twice means a cycle or two links to one
        // entry.
        if (i >= m_entries.size() || i == 0 || seen[i])
            return Fail("the compound file is damaged (directory tree)");
        seen[i] = 1;
        m_rootChildren.push_back(static_cast<int>(i));
        if (m_entries[i].left != NoStream)
            stack.push_back(m_entries[i].left);
        if (m_entries[i].right != NoStream)
            stack.push_back(m_entries[i].right);
    }

    // Mini allocation table and the mini stream (held by the root entry).
    if (miniFatSectors > 0 && firstMiniFat != EndOfChain)
    {
        if (!ReadChain(firstMiniFat, chain, m_fat, m_sectorCount + 1))
            return Fail("the compound file is damaged (mini allocation table)");
        for (uint32_t s : chain)
        {
            const unsigned char* sec = Sector(s);
            for (size_t i = 0; i < m_sectorSize / 4; ++i)
                m_miniFat.push_back(U32(sec + 4 * i));
        }
        // The mini stream is itself stored in regular sectors, so m_fat must be complete by now.
        // When this block is skipped, m_miniStream stays empty and a non-empty small stream is
        // refused later.
        if (!ReadRegularStream(m_entries[0].start, m_entries[0].size, m_miniStream))
            return Fail("the compound file is damaged (mini stream)");
    }
    (void)FreeSect;
    return TRUE;
}

// Gives exactly `size` bytes: 1000 bytes in 512-byte sectors need two, and the second supplies
// 488. An empty stream succeeds without its start being looked at.
bool CCompoundFile::ReadRegularStream(uint32_t start, uint64_t size, std::vector<unsigned char>& out) const
{
    out.clear();
    if (size == 0)
        return true;
    // Tested first so that the rounding below can't overflow and the reserve stays within the
    // file's size.
    if (size > static_cast<uint64_t>(m_sectorCount) * m_sectorSize)
        return false;
    const size_t needed = static_cast<size_t>((size + m_sectorSize - 1) / m_sectorSize);
    std::vector<uint32_t> chain;
    if (!ReadChain(start, chain, m_fat, needed) || chain.size() < needed)
        return false;
    out.reserve(static_cast<size_t>(size));
    for (size_t i = 0; i < needed; ++i)
    {
        const unsigned char* sec = Sector(chain[i]);
        if (!sec)
            return false;
        size_t take = std::min<uint64_t>(m_sectorSize, size - out.size());
        out.insert(out.end(), sec, sec + take);
    }
    return true;
}

// Works like ReadRegularStream, but follows m_miniFat and takes 64-byte pieces of m_miniStream.
// ReadStream calls it only for sizes below the cutoff of 4096, so at most 64 pieces are needed.
bool CCompoundFile::ReadMiniStream(uint32_t start, uint64_t size, std::vector<unsigned char>& out) const
{
    out.clear();
    if (size == 0)
        return true;
    const size_t needed = static_cast<size_t>((size + m_miniSectorSize - 1) / m_miniSectorSize);
    if (needed > m_miniFat.size())
        return false;
    std::vector<uint32_t> chain;
    if (!ReadChain(start, chain, m_miniFat, needed) || chain.size() < needed)
        return false;
    out.reserve(static_cast<size_t>(size));
    for (size_t i = 0; i < needed; ++i)
    {
        size_t off = static_cast<size_t>(chain[i]) * m_miniSectorSize;
        // The mini table can have entries past the end of the mini stream. The whole piece must be
        // present, even when fewer bytes are taken from it.
        if (off + m_miniSectorSize > m_miniStream.size())
            return false;
        size_t take = std::min<uint64_t>(m_miniSectorSize, size - out.size());
        out.insert(out.end(), m_miniStream.begin() + static_cast<std::ptrdiff_t>(off),
                   m_miniStream.begin() + static_cast<std::ptrdiff_t>(off + take));
    }
    return true;
}

// Returns an index into m_entries, or -1. Only the letters a to z are folded; other characters
// must match exactly. Storages are found too, so callers test for type 2 themselves.
int CCompoundFile::FindRootChild(const char* name) const
{
    std::u16string wanted;
    for (const char* p = name; *p; ++p)
        wanted.push_back(FoldAscii(static_cast<char16_t>(static_cast<unsigned char>(*p))));
    for (int i : m_rootChildren)
    {
        const std::u16string& n = m_entries[static_cast<size_t>(i)].name;
        if (n.size() != wanted.size())
            continue;
        bool same = true;
        for (size_t k = 0; k < n.size() && same; ++k)
            same = FoldAscii(n[k]) == wanted[k];
        if (same)
            return i;
    }
    return -1;
}

BOOL CCompoundFile::HasStream(const char* name) const
{
    int i = FindRootChild(name);
    return i >= 0 && m_entries[static_cast<size_t>(i)].type == 2;
}

BOOL CCompoundFile::ReadStream(const char* name, std::vector<unsigned char>& out)
{
    int i = FindRootChild(name);
    if (i < 0 || m_entries[static_cast<size_t>(i)].type != 2)
    {
        m_strError.Format("the compound file has no stream %s", name);
        return FALSE;
    }
    const Entry& e = m_entries[static_cast<size_t>(i)];
    // The start number is looked up in a different table on each side of the cutoff: a stream of
    // 4095 bytes uses the mini table, one of 4096 the regular one.
    bool ok = e.size < m_miniCutoff ? ReadMiniStream(e.start, e.size, out) : ReadRegularStream(e.start, e.size, out);
    if (!ok)
    {
        out.clear();
        m_strError.Format("the compound file is damaged or truncated (stream %s)", name);
        return FALSE;
    }
    return TRUE;
}

// Names come in the order of the tree walk, right subtree before left, not sorted.
std::vector<std::string> CCompoundFile::GetRootEntryNames() const
{
    std::vector<std::string> names;
    for (int i : m_rootChildren)
    {
        std::string utf8;
        for (char16_t c : m_entries[static_cast<size_t>(i)].name)
            AppendUtf8(utf8, c);
        names.push_back(utf8);
    }
    return names;
}
