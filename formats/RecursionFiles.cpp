/*
 * Converts the two recursion files between their structures and raw bytes. Building appends the
 * fields to one string in file order; parsing walks the same order with a cursor that checks the
 * remaining length before it reads and keeps the message of a failure. The two directions share
 * the field widths and the precision argument, which the file itself does not record, so a reader
 * must pass the one the writer used. A change of order or width has to be made on both sides.
 */
#include "formats/RecursionFiles.h"

#include "formats/FixedFields.h"

#include <cstring>

using namespace formats;

namespace
{

constexpr std::size_t kItemNameBytes = 12;
constexpr std::size_t kStreamTagBytes = 4;

// Must agree with the number of bytes AppendValue writes, because the cursor uses it for its
// length check and its step.
std::size_t ValueBytes(RecursionPrecision precision)
{
    return precision == RecursionPrecision::Double ? 8 : 4;
}

void AppendValue(std::string& out, double value, RecursionPrecision precision)
{
    if (precision == RecursionPrecision::Double)
        AppendFloat64LE(out, value);
    else
        AppendFloat32LE(out, ToNearestFloat(value));
}

// Cuts, then fills with blanks, so that the field is exactly `width` bytes: "AB" in a tag of 4
// becomes "AB" and two blanks. CBinaryCursor::Fields takes the blanks off again, so blanks at the
// end of a name do not survive a round trip.
void AppendName(std::string& out, const std::string& name, std::size_t width)
{
    std::string field = name.substr(0, width);
    field.resize(width, ' ');
    out += field;
}

// Reads the fields of a file in order; every read is checked against the end
// of the bytes, and a failure names the file and the byte position.
class CBinaryCursor
{
public:
    // The bytes are held by reference and must outlive the cursor; the name is held as a member of
    // its own.
    CBinaryCursor(const std::string& bytes, const CString& name) : m_bytes(bytes), m_name(name) {}

    bool Count(const char* what, std::int32_t& value)
    {
        // Kept because m_at has already moved past the count when the negative value is reported.
        const std::size_t at = m_at;
        if (!Need(4, what))
            return false;
        value = ReadInt32LE(m_bytes.data() + m_at);
        m_at += 4;
        if (value < 0)
        {
            m_error.Format("%s: negative %s (%d) at byte %zu", m_name.GetString(), what, value, at);
            return false;
        }
        return true;
    }
    // Unlike Count, accepts negative values; the section bounds are read with it.
    bool Int(const char* what, std::int32_t& value)
    {
        if (!Need(4, what))
            return false;
        value = ReadInt32LE(m_bytes.data() + m_at);
        m_at += 4;
        return true;
    }
    // A run of `count` fields of `width` bytes; the check comes before any
    // allocation, so a count past the end costs nothing.
    bool Fields(const char* what, std::size_t count, std::size_t width, std::vector<std::string>& out)
    {
        if (!Need(count * width, what))
            return false;
        out.clear();
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            std::string s(m_bytes.data() + m_at, width);
            // The cut at the first NUL comes before the blanks are dropped. With "AB", a blank and
            // a NUL the other order would stop at the NUL and leave the blank in the name.
            const std::size_t nul = s.find('\0');
            if (nul != std::string::npos)
                s.resize(nul);
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
            out.push_back(std::move(s));
            m_at += width;
        }
        return true;
    }
    // Codes are kept byte for byte with no trimming, since a blank is a valid period code.
    bool Bytes(const char* what, std::size_t count, std::vector<char>& out)
    {
        if (!Need(count, what))
            return false;
        out.assign(m_bytes.data() + m_at, m_bytes.data() + m_at + count);
        m_at += count;
        return true;
    }
    bool Ints(const char* what, std::size_t count, std::vector<std::int32_t>& out)
    {
        if (!Need(count * 4, what))
            return false;
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i, m_at += 4)
            out[i] = ReadInt32LE(m_bytes.data() + m_at);
        return true;
    }
    // A run of reals in the layout's width.
    bool Reals(const char* what, std::size_t count, RecursionPrecision precision, std::vector<double>& out)
    {
        const std::size_t width = ValueBytes(precision);
        // Detects a product that wrapped around. With a 64-bit size_t, 2^61 values of 8 bytes
        // would give 0, pass the length check and reach the resize; dividing back gives 0 instead
        // of 8. The test for zero avoids a division by zero, and an empty run is valid.
        if (count != 0 && width * count / count != width)
            return Fail(what);
        if (!Need(count * width, what))
            return false;
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i, m_at += width)
            out[i] = precision == RecursionPrecision::Double
                         ? ReadFloat64LE(m_bytes.data() + m_at)
                         : static_cast<double>(ReadFloat32LE(m_bytes.data() + m_at));
        return true;
    }
    // Has to be the last check of a parse: it turns bytes left over after the counted fields into
    // an error.
    bool AtEnd()
    {
        if (m_at == m_bytes.size())
            return true;
        m_error.Format("%s: %zu bytes after the last value (byte %zu)", m_name.GetString(), m_bytes.size() - m_at,
                       m_at);
        return false;
    }
    const CString& Error() const { return m_error; }

private:
    bool Need(std::size_t n, const char* what)
    {
        // Compares with what is left instead of adding n to m_at, so a huge n cannot wrap. The
        // subtraction cannot go below zero, because m_at moves on only after this check has
        // passed.
        if (n <= m_bytes.size() - m_at)
            return true;
        return Fail(what);
    }
    bool Fail(const char* what)
    {
        // m_at has not moved for the field that failed, so the message gives the byte where that
        // field or run starts.
        m_error.Format("%s: the file ends inside the %s (byte %zu of %zu)", m_name.GetString(), what, m_at,
                       m_bytes.size());
        return false;
    }

    const std::string& m_bytes;
    CString m_name;
    std::size_t m_at = 0;
    CString m_error;
};

} // namespace

int CRecursionFile::Find(const std::string& firstName, const std::string& secondName) const
{
    // An empty second name matches whatever the item has there, and the first hit wins. With items
    // ("A","X") and ("A","Y"), "A" alone gives 0 and "A" with "Y" gives 1. The comparison is
    // exact, including case.
    for (std::size_t k = 0; k < firstNames.size(); ++k)
        if (firstNames[k] == firstName && (secondName.empty() || secondNames[k] == secondName))
            return static_cast<int>(k);
    return -1;
}

// The counts come from periods and streams, while the values are written as they stand. Two
// streams and three periods need six values; in double precision that makes 8 + 3 + 8 + 48 = 67
// bytes.
std::string BuildPvtwFile(const CPvtwFile& file, RecursionPrecision precision)
{
    std::string out;
    AppendInt32LE(out, static_cast<std::int32_t>(file.periods.size()));
    AppendInt32LE(out, static_cast<std::int32_t>(file.streams.size()));
    out.append(file.periods.begin(), file.periods.end());
    for (const std::string& s : file.streams)
        AppendName(out, s, kStreamTagBytes);
    for (double v : file.values)
        AppendValue(out, v, precision);
    return out;
}

std::string BuildRecursionFile(const CRecursionFile& file, RecursionPrecision precision)
{
    std::string out;
    for (std::int32_t b : file.bounds)
        AppendInt32LE(out, b);
    AppendInt32LE(out, static_cast<std::int32_t>(file.firstNames.size()));
    AppendInt32LE(out, static_cast<std::int32_t>(file.columns.size()));
    AppendInt32LE(out, static_cast<std::int32_t>(file.passes.size()));
    for (const std::string& n : file.firstNames)
        AppendName(out, n, kItemNameBytes);
    // Runs over the first names, so every item gets a second field: a missing second name is
    // written as 12 blanks, and surplus ones are not written.
    for (std::size_t k = 0; k < file.firstNames.size(); ++k)
        AppendName(out, k < file.secondNames.size() ? file.secondNames[k] : std::string(), kItemNameBytes);
    // The passes are stored field by field, all objectives first, then all statuses and so on.
    // Each field therefore needs its own loop.
    for (const CRecursionPass& p : file.passes)
        AppendValue(out, p.objective, precision);
    for (const CRecursionPass& p : file.passes)
        out += p.status;
    for (const CRecursionPass& p : file.passes)
        AppendInt32LE(out, p.iterations);
    for (const CRecursionPass& p : file.passes)
        AppendInt32LE(out, p.propertiesOut);
    for (const CRecursionPass& p : file.passes)
        AppendInt32LE(out, p.distributionsOut);
    out.append(file.columns.begin(), file.columns.end());
    for (double v : file.values)
        AppendValue(out, v, precision);
    return out;
}

bool ParsePvtwFile(const std::string& bytes, const CString& name, RecursionPrecision precision, CPvtwFile& file,
                   CString& error)
{
    CBinaryCursor in(bytes, name);
    std::int32_t periods = 0, streams = 0;
    CPvtwFile out;
    // The chain runs left to right and stops at the first failure, so the counts are known before
    // the fields that use them. The factors are widened before multiplying, as the product of two
    // int32 counts may not fit in an int32.
    const bool ok = in.Count("period count", periods) && in.Count("stream count", streams) &&
                    in.Bytes("period codes", static_cast<std::size_t>(periods), out.periods) &&
                    in.Fields("stream tags", static_cast<std::size_t>(streams), kStreamTagBytes, out.streams) &&
                    in.Reals("values", static_cast<std::size_t>(streams) * static_cast<std::size_t>(periods), precision,
                             out.values) &&
                    in.AtEnd();
    if (!ok)
    {
        error = in.Error();
        return false;
    }
    // The caller's structure is replaced only here, so a refused file leaves it as it was.
    file = std::move(out);
    return true;
}

bool ParseRecursionFile(const std::string& bytes, const CString& name, RecursionPrecision precision,
                        CRecursionFile& file, CString& error)
{
    CBinaryCursor in(bytes, name);
    CRecursionFile out;
    std::int32_t items = 0, columns = 0, passes = 0;
    bool ok = true;
    // Once ok is false no further read is made, which keeps the cursor's message that of the first
    // failure.
    for (std::int32_t& b : out.bounds)
        ok = ok && in.Int("header", b);
    ok = ok && in.Count("item count", items) && in.Count("column count", columns) && in.Count("pass count", passes);
    // After a failed count these can be meaningless, even huge when converted from a negative
    // number. They are not used then, because ok is already false.
    const std::size_t N = static_cast<std::size_t>(items), C = static_cast<std::size_t>(columns),
                      L = static_cast<std::size_t>(passes);
    ok = ok && in.Fields("first names", N, kItemNameBytes, out.firstNames) &&
         in.Fields("second names", N, kItemNameBytes, out.secondNames);
    // The pass fields arrive as separate runs and are gathered here until all of them, and the end
    // of the file, have been checked.
    std::vector<double> objectives;
    std::vector<char> statuses;
    std::vector<std::int32_t> iterations, properties, distributions;
    ok = ok && in.Reals("pass objectives", L, precision, objectives) && in.Bytes("pass statuses", L, statuses) &&
         in.Ints("pass iterations", L, iterations) && in.Ints("properties out of tolerance", L, properties) &&
         in.Ints("distributions out of tolerance", L, distributions) && in.Bytes("column codes", C, out.columns) &&
         in.Reals("values", C * N, precision, out.values) && in.AtEnd();
    if (!ok)
    {
        error = in.Error();
        return false;
    }
    out.passes.resize(L);
    // Each of the five arrays was read with length L, so one index serves them all. A file without
    // passes leaves the list empty.
    for (std::size_t i = 0; i < L; ++i)
        out.passes[i] = {objectives[i], statuses[i], iterations[i], properties[i], distributions[i]};
    file = std::move(out);
    return true;
}

bool ReadPvtwFile(const CString& path, RecursionPrecision precision, CPvtwFile& file, CString& error)
{
    std::string bytes;
    // The path doubles as the name in parse messages, and parsing is skipped when the read fails.
    return ReadWholeFile(path, bytes, error) && ParsePvtwFile(bytes, path, precision, file, error);
}

bool WritePvtwFile(const CString& path, const CPvtwFile& file, RecursionPrecision precision, CString& error)
{
    return WriteWholeFile(path, BuildPvtwFile(file, precision), error);
}

bool ReadRecursionFile(const CString& path, RecursionPrecision precision, CRecursionFile& file, CString& error)
{
    std::string bytes;
    return ReadWholeFile(path, bytes, error) && ParseRecursionFile(bytes, path, precision, file, error);
}

bool WriteRecursionFile(const CString& path, const CRecursionFile& file, RecursionPrecision precision, CString& error)
{
    return WriteWholeFile(path, BuildRecursionFile(file, precision), error);
}
