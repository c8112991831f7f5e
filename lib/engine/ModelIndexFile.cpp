/*
 * Turns an LpMatrix into a flat run of bytes and back, and puts those bytes in a file or in a held
 * in-memory copy. BuildInto fixes the field order through Writer, and Parse reads the same order
 * through Reader, so a change to one needs the same change in the other and a new kVersion. Write
 * feeds the Writer's chunks to a digest and then either gathers them in memory or streams them to
 * an atomic file. Digest gives the same number for the same bytes in one piece, so a kept index
 * can be matched later.
 */
#include "lib/engine/ModelIndexFile.h"

#include "formats/FixedFields.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

namespace qengine
{
namespace
{

// The closing zero byte is part of the text, so all eight bytes are written and compared with
// memcmp, not as a C string.
constexpr char kMagic[8] = {'Q', 'E', 'N', 'G', 'I', 'D', 'X', '\0'};

// Appends the fields to a buffer that it hands to `flush` (when set) each
// time it has grown past a chunk.
class Writer
{
public:
    // `room`: the bytes the buffer is made for, up to a chunk (a small
    // model's index takes a few KB, not the chunk's 1 MB).
    explicit Writer(std::function<bool(std::string&)> flush = {}, std::size_t room = 0) : m_flush(std::move(flush))
    {
        // The 4096 bytes of slack leave room for the row or column that carries the buffer past
        // the chunk size, since Spill looks at the size after a whole one is appended.
        if (m_flush)
            m_bytes.reserve(std::min(room, kChunk) + 4096);
    }
    // Numbers go out as they lie in memory, 4 bytes for an integer and 8 for a double, with no
    // padding between fields.
    void Int(std::int32_t v) { Raw(&v, sizeof v); }
    void Double(double v) { Raw(&v, sizeof v); }
    void Text(const std::string& s)
    {
        // The length goes before the letters, so a name may be empty or hold any byte: "AB" takes
        // 4 + 2 = 6 bytes.
        Int(static_cast<std::int32_t>(s.size()));
        m_bytes.append(s);
    }
    void Raw(const void* p, std::size_t n) { m_bytes.append(static_cast<const char*>(p), n); }
    // Hands the buffer on when it is past a chunk; false when that failed.
    bool Spill() { return !m_flush || m_bytes.size() < kChunk || Flush(); }
    // Without a flush function this succeeds and the bytes stay in the buffer, which is what Build
    // relies on. The function itself has to empty the buffer, or the next flush would hand the
    // same bytes on again.
    bool Flush() { return !m_flush || m_flush(m_bytes); }
    std::string& Bytes() { return m_bytes; }

private:
    static constexpr std::size_t kChunk = 1 << 20;
    std::function<bool(std::string&)> m_flush;
    std::string m_bytes;
};

// Reads fields from a byte string it refers to but does not own, so the string must outlive the
// reader. Each method returns false when the bytes run out, and callers chain the calls with || to
// stop at the first failure.
class Reader
{
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    bool Int(std::int32_t& v) { return Raw(&v, sizeof v); }
    bool Double(double& v) { return Raw(&v, sizeof v); }
    // Reads a count and checks it against the bytes left before anything is reserved or looped
    // over. With 12 bytes an item, a count of 1000 needs 12000 bytes still unread; a damaged count
    // of millions in a small file fails here and not in a huge allocation.
    bool Count(std::int32_t& v, std::size_t minBytesEach)
    {
        return Int(v) && v >= 0 && static_cast<std::size_t>(v) * minBytesEach <= m_bytes.size() - m_pos;
    }
    bool Text(std::string& s)
    {
        std::int32_t n = 0;
        if (!Count(n, 1))
            return false;
        s.assign(m_bytes, m_pos, static_cast<std::size_t>(n));
        m_pos += static_cast<std::size_t>(n);
        return true;
    }
    bool Raw(void* p, std::size_t n)
    {
        // m_pos never passes the end of the bytes, so the subtraction cannot wrap below zero.
        // Testing m_pos + n against the size instead could overflow.
        if (m_bytes.size() - m_pos < n)
            return false;
        std::memcpy(p, m_bytes.data() + m_pos, n);
        m_pos += n;
        return true;
    }

private:
    const std::string& m_bytes;
    std::size_t m_pos = 0;
};

} // namespace

namespace
{

// The index's bytes with names of 16 letters: 44 a row or column, 12 a coefficient.
std::size_t SizeGuess(const LpMatrix& m)
{
    std::size_t entries = 0;
    for (int j = 0; j < m.ColumnCount(); ++j)
        entries += m.Column(j).entries.size();
    // A row is 4 + 16 for its name, 4 for the type, 8 for the right-hand side, 4 for the range
    // flag and 8 for the range: 44. A column is 20 + 8 + 8 + 4 + 4, also 44. Longer names only
    // make the buffer grow.
    return 44 * static_cast<std::size_t>(m.RowCount() + m.ColumnCount()) + 12 * entries;
}

// The index into `w`; false when a flush failed.
bool BuildInto(Writer& w, const LpMatrix& m)
{
    // Rows come before columns and columns before sets, because Parse checks a coefficient's row
    // and a member's column against what it has already added.
    w.Raw(kMagic, sizeof kMagic);
    w.Int(ModelIndexFile::kVersion);
    w.Int(m.RowCount());
    for (int i = 0; i < m.RowCount(); ++i)
    {
        const LpRow& r = m.Row(i);
        w.Text(r.name);
        w.Int(r.type);
        w.Double(r.rhs);
        w.Int(r.hasRange ? 1 : 0);
        w.Double(r.range);
        // Spilling after each whole row keeps the buffer near one chunk however large the matrix
        // is.
        if (!w.Spill())
            return false;
    }
    w.Int(m.ColumnCount());
    for (int j = 0; j < m.ColumnCount(); ++j)
    {
        const LpColumn& c = m.Column(j);
        w.Text(c.name);
        w.Double(c.lower);
        w.Double(c.upper);
        w.Int(c.kind);
        w.Int(static_cast<std::int32_t>(c.entries.size()));
        for (const auto& [row, value] : c.entries)
        {
            w.Int(row);
            w.Double(value);
        }
        if (!w.Spill())
            return false;
    }
    w.Int(static_cast<std::int32_t>(m.Sets().size()));
    for (const LpSos& set : m.Sets())
    {
        w.Text(set.name);
        w.Int(set.type);
        w.Int(set.priority);
        w.Int(static_cast<std::int32_t>(set.members.size()));
        for (const auto& [column, weight] : set.members)
        {
            w.Int(column);
            w.Double(weight);
        }
    }
    return w.Flush();
}

} // namespace

std::string ModelIndexFile::Build(const LpMatrix& m)
{
    Writer w;
    // The result can be ignored: a Writer without a flush function has nothing that fails.
    BuildInto(w, m);
    return std::move(w.Bytes());
}

bool ModelIndexFile::Parse(const std::string& bytes, LpMatrix& m, std::string& error)
{
    // The caller's matrix is emptied first, so after a failure it holds just the part read up to
    // the fault and must not be used.
    m = LpMatrix();
    Reader rd(bytes);
    char magic[sizeof kMagic];
    std::int32_t version = 0, rows = 0, columns = 0;
    if (!rd.Raw(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !rd.Int(version) ||
        version != kVersion)
    {
        error = "not a model index of this engine version";
        return false;
    }
    // 24 is a lower bound: a row with an empty name takes 28 bytes, so a sound file is not refused
    // here.
    if (!rd.Count(rows, 24))
    {
        error = "the model index is cut short";
        return false;
    }
    for (std::int32_t i = 0; i < rows; ++i)
    {
        LpRow r;
        std::int32_t type = 0, ranged = 0;
        if (!rd.Text(r.name) || !rd.Int(type) || !rd.Double(r.rhs) || !rd.Int(ranged) || !rd.Double(r.range))
        {
            error = "the model index is cut short in its rows";
            return false;
        }
        const int index = m.AddRow(r.name, static_cast<char>(type));
        LpRow& lr = m.Row(index);
        lr.type = static_cast<char>(type);
        lr.rhs = r.rhs;
        lr.hasRange = ranged != 0;
        lr.range = r.range;
    }
    if (!rd.Count(columns, 24))
    {
        error = "the model index is cut short";
        return false;
    }
    for (std::int32_t j = 0; j < columns; ++j)
    {
        std::string name;
        double lower = 0, upper = 0;
        std::int32_t entries = 0, kind = 'C';
        if (!rd.Text(name) || !rd.Double(lower) || !rd.Double(upper) || !rd.Int(kind) || !rd.Count(entries, 12))
        {
            error = "the model index is cut short in its columns";
            return false;
        }
        const int col = m.AddColumn(name);
        LpColumn& c = m.Column(col);
        c.lower = lower;
        c.upper = upper;
        c.kind = static_cast<char>(kind);
        c.entries.reserve(static_cast<std::size_t>(entries));
        // The row index is checked before the entry is stored, since later code uses it to address
        // the matrix's rows.
        for (std::int32_t k = 0; k < entries; ++k)
        {
            std::int32_t row = 0;
            double value = 0;
            if (!rd.Int(row) || !rd.Double(value) || row < 0 || row >= m.RowCount())
            {
                error = "the model index holds a damaged coefficient";
                return false;
            }
            c.entries.emplace_back(row, value);
        }
    }
    std::int32_t sets = 0;
    // An empty set with an empty name takes exactly 16 bytes: name length, type, priority and
    // member count, 4 each.
    if (!rd.Count(sets, 16))
    {
        error = "the model index is cut short in its sets";
        return false;
    }
    for (std::int32_t k = 0; k < sets; ++k)
    {
        LpSos set;
        std::int32_t members = 0;
        if (!rd.Text(set.name) || !rd.Int(set.type) || !rd.Int(set.priority) || !rd.Count(members, 12))
        {
            error = "the model index is cut short in its sets";
            return false;
        }
        for (std::int32_t i = 0; i < members; ++i)
        {
            std::int32_t column = 0;
            double weight = 0;
            if (!rd.Int(column) || !rd.Double(weight) || column < 0 || column >= m.ColumnCount())
            {
                error = "the model index holds a damaged set member";
                return false;
            }
            set.members.emplace_back(column, weight);
        }
        m.Sets().push_back(std::move(set));
    }
    return true;
}

namespace
{

// A running digest of bytes given in pieces, eight at a time (a multiply and
// shift per word, as FNV-1a per byte): the same bytes give the same digest
// however they are cut.
class RunningDigest
{
public:
    // First fills up a word left part-full by the last call, then takes whole words, then keeps
    // the tail for the next call. Words are taken directly only when nothing is pending; otherwise
    // the word boundaries would depend on how the input was cut.
    void Add(std::string_view bytes)
    {
        std::size_t i = 0;
        for (; m_pending > 0 && m_pending < 8 && i < bytes.size(); ++i)
            PutByte(static_cast<unsigned char>(bytes[i]));
        for (; i + 8 <= bytes.size(); i += 8)
        {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, 8);
            Mix(word);
        }
        for (; i < bytes.size(); ++i)
            PutByte(static_cast<unsigned char>(bytes[i]));
    }
    // Works on a copy of the state, so more bytes may be added afterwards. The number of pending
    // bytes is mixed in beside the pending word, which tells one byte "a" from "a" followed by a
    // zero byte: both give the same word, but with counts 1 and 2.
    std::uint64_t Value() const
    {
        std::uint64_t h = m_hash;
        h = (h ^ m_word ^ (static_cast<std::uint64_t>(m_pending) << 56) ^ m_length) * kPrime;
        return h ^ (h >> 31);
    }

private:
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    void PutByte(unsigned char b)
    {
        // The first byte goes lowest, the third is shifted by 16 bits. This matches the memcpy in
        // Add on a little-endian machine.
        m_word |= static_cast<std::uint64_t>(b) << (8 * m_pending);
        if (++m_pending == 8)
        {
            const std::uint64_t word = m_word;
            m_word = 0;
            m_pending = 0;
            Mix(word);
        }
    }
    void Mix(std::uint64_t word)
    {
        m_hash = (m_hash ^ word) * kPrime;
        m_hash ^= m_hash >> 29;
        m_length += 8;
    }
    std::uint64_t m_hash = 14695981039346656037ull, m_word = 0, m_length = 0;
    int m_pending = 0;
};

} // namespace

std::uint64_t ModelIndexFile::Digest(std::string_view bytes)
{
    RunningDigest d;
    d.Add(bytes);
    return d.Value();
}

// Sends the chunks to memory while the path is a held one and the total fits, else to the file,
// which is opened at the first write to it. `digest` is set on success alone.
bool ModelIndexFile::Write(const std::string& path, const LpMatrix& matrix, std::string& error, std::uint64_t* digest)
{
    CAtomicFile file;
    file.SetSync(false);
    std::string err;
    RunningDigest sum;
    // An index the run holds in memory is gathered there while it stays
    // within the held files' limit; a larger one goes to the folder as it
    // is made.
    bool inMemory = heldfiles::IsHeld(path);
    std::string held;
    const auto toFile = [&](std::string_view bytes)
    { return (file.IsOpen() || file.Open(path, err)) && file.Write(bytes, err); };
    Writer w(
        [&](std::string& chunk)
        {
            // The digest must take the chunk here, before it is swapped away or cleared.
            if (digest != nullptr)
                sum.Add(chunk);
            bool ok = true;
            if (inMemory && held.size() + chunk.size() <= heldfiles::kHeldFileLimit)
            {
                // The first chunk is taken as it is, not copied.
                if (held.empty())
                    held.swap(chunk);
                else
                    held += chunk;
            }
            else
            {
                // When the limit is passed, the bytes gathered so far go to the file before the
                // new chunk, which keeps them in order. From then on inMemory is false and later
                // chunks go straight to the file.
                ok = (!inMemory || toFile(held)) && toFile(chunk);
                inMemory = false;
                held.clear();
            }
            chunk.clear();
            return ok;
        },
        SizeGuess(matrix));
    const bool built = BuildInto(w, matrix);
    // Copied once where it is held, at its size (the buffer has room to spare).
    if (built && inMemory && heldfiles::WriteCopy(path, held))
    {
        if (digest != nullptr)
            *digest = sum.Value();
        return true;
    }
    // The file is still closed here when the whole index was gathered in memory but WriteCopy did
    // not take it; the gathered bytes are then written to the file in one go.
    if (!built || (!file.IsOpen() && !toFile(held)) || !file.Commit(err))
    {
        error = "Error writing \"" + path + "\": " + err;
        return false;
    }
    heldfiles::Remove(path); // the folder's new file is the index now
    if (digest != nullptr)
        *digest = sum.Value();
    return true;
}

bool ModelIndexFile::Read(const std::string& path, LpMatrix& matrix, std::string& error)
{
    std::string bytes;
    CString err;
    // The matrix is left as it was when the file cannot be read, because Parse, which empties it,
    // is not reached.
    if (!formats::ReadWholeFile(PathFromUtf8(path), bytes, err))
    {
        error = err.str();
        return false;
    }
    return Parse(bytes, matrix, error);
}

} // namespace qengine
