#include "formats/EngineMatrixFile.h"

#include "formats/FixedFields.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <sys/stat.h>

namespace formats
{
namespace
{

void AppendRightPadded(std::string& out, std::string_view s, std::size_t width)
{
    out += s;
    if (s.size() < width)
        out.append(width - s.size(), ' ');
}

std::string LeftPadded(const std::string& s, std::size_t width)
{
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

constexpr double kPowersOfTen[] = {1e-4, 1e-3, 1e-2, 1e-1, 1,   1e1,  1e2,  1e3, 1e4,
                                   1e5,  1e6,  1e7,  1e8,  1e9, 1e10, 1e11, 1e12};

// The value with 9 significant digits as "%.9g" writes it, into `buf` (at
// least 32 bytes); the length. A value between 1e-4 and 1e9 (most of a
// matrix) has decimal exponent X from -4 to 8 and is written without
// exponent: its nine digits are the value times 10^(8 - X) rounded to a whole
// number. That product is exact but for its own rounding (below 1e-7 at
// these sizes), so unless it falls within 1e-6 of a half the rounding is
// %g's; the digits then go out with the point after X + 1 of them and
// without trailing zeros. Other values take the general conversion.
std::size_t FormatNineDigits(double value, char* buf)
{
    if (value == 0)
    {
        buf[0] = '0';
        return 1;
    }
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-4 && magnitude < 1e9)
    {
        int x = -4;
        while (magnitude >= kPowersOfTen[x + 5])
            ++x;
        const double scaled = magnitude * kPowersOfTen[12 - x]; // 10^(8 - x)
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5) > 1e-6)
        {
            const auto n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
            if (n >= 100000000 && n < 1000000000)
            {
                char digits[9];
                auto rest = static_cast<std::uint32_t>(n);
                for (int i = 7; i >= 1; i -= 2, rest /= 100)
                    std::memcpy(digits + i, kDigitPairs + 2 * (rest % 100), 2);
                digits[0] = static_cast<char>('0' + rest);
                int last = 8; // the last digit written: trailing zeros go
                while (last > 0 && digits[last] == '0' && last > x)
                    --last;
                char* p = buf;
                if (value < 0)
                    *p++ = '-';
                if (x < 0)
                {
                    *p++ = '0';
                    *p++ = '.';
                    for (int z = -1; z > x; --z)
                        *p++ = '0';
                    for (int i = 0; i <= last; ++i)
                        *p++ = digits[i];
                }
                else
                    for (int i = 0; i <= last; ++i)
                    {
                        *p++ = digits[i];
                        if (i == x && i < last)
                            *p++ = '.';
                    }
                return static_cast<std::size_t>(p - buf);
            }
        }
    }
    return static_cast<std::size_t>(std::to_chars(buf, buf + 32, value, std::chars_format::general, 9).ptr - buf);
}

// The value right-aligned in 12 characters, appended without a temporary.
void AppendValue(std::string& out, double value)
{
    char buf[48];
    const std::size_t n = FormatNineDigits(value, buf);
    if (n < 12)
        out.append(12 - n, ' ');
    out.append(buf, n);
}

// "    SET       NAME      VALUE\n": formatted in place for the usual
// names of up to 9 characters, one append to the file buffer.
void AppendValueRecord(std::string& out, std::string_view set, std::string_view name, double value)
{
    if (set.size() > 9 || name.size() > 9)
    {
        out += "    ";
        AppendRightPadded(out, set, 9);
        out += ' ';
        AppendRightPadded(out, name, 9);
        out += ' ';
        AppendValue(out, value);
        out += '\n';
        return;
    }
    char line[96];
    std::memset(line, ' ', 36);
    std::memcpy(line + 4, set.data(), set.size());
    std::memcpy(line + 14, name.data(), name.size());
    char buf[48];
    const std::size_t n = FormatNineDigits(value, buf);
    std::size_t end = 24;
    if (n < 12)
        end += 12 - n;
    std::memcpy(line + end, buf, n);
    end += n;
    line[end++] = '\n';
    out.append(line, end);
}

void AppendBound(std::string& out, const char* type, const std::string& column, const double* value)
{
    out += ' ';
    out += type;
    out += " BND1      ";
    AppendRightPadded(out, column, 9);
    if (value != nullptr)
    {
        out += ' ';
        AppendValue(out, *value);
    }
    out += '\n';
}

} // namespace

std::string FormatEngineMatrixValue(double value)
{
    std::string out;
    AppendValue(out, value);
    return out;
}

namespace
{

// Formats the file into `out`, handing it to `flush` whenever it has grown
// past a chunk, so that a large matrix is never held whole; false when a
// flush failed.
bool IsIntegerKind(char kind)
{
    return kind == 'I' || kind == 'B';
}

void AppendMarker(std::string& out, const char* kind)
{
    out += "    MARKER    'MARKER'                 ";
    out += kind;
    out += '\n';
}

void AppendColumnBounds(std::string& out, const EngineMatrixColumn& c)
{
    const bool noLower = c.lower <= -1e30;
    const bool noUpper = c.upper >= 1e30;
    if (c.kind == 'B' && c.lower == 0 && c.upper == 1)
        AppendBound(out, "BV", c.name, nullptr);
    else if (noLower && noUpper)
        AppendBound(out, "FR", c.name, nullptr);
    else if (!noLower && !noUpper && c.lower == c.upper)
        AppendBound(out, "FX", c.name, &c.lower);
    else
    {
        if (noLower)
            AppendBound(out, "MI", c.name, nullptr);
        else if (c.lower != 0)
            AppendBound(out, "LO", c.name, &c.lower);
        if (!noUpper)
            AppendBound(out, c.kind == 'S' ? "SC" : "UP", c.name, &c.upper);
        else if (IsIntegerKind(c.kind))
            AppendBound(out, "PL", c.name, nullptr);
    }
}

void AppendSets(std::string& out, const std::vector<EngineMatrixColumn>& columns,
                const std::vector<EngineMatrixSos>& sets)
{
    if (sets.empty())
        return;
    out += "SOS\n";
    for (const EngineMatrixSos& s : sets)
    {
        out += s.type == 2 ? " S2 SOS       " : " S1 SOS       ";
        AppendRightPadded(out, s.name, 9);
        out += ' ';
        out += std::to_string(s.priority);
        out += '\n';
        for (const auto& [column, weight] : s.members)
            AppendValueRecord(out, s.name, columns[static_cast<std::size_t>(column)].name, weight);
    }
}

template <class Flush>
bool FormatInto(std::string& out, const std::string& stamp1, const std::string& stamp2,
                const std::vector<EngineMatrixRow>& rows, const std::vector<EngineMatrixColumn>& columns,
                const std::vector<EngineMatrixSos>& sets, Flush flush)
{
    constexpr std::size_t kChunk = 1 << 20;
    std::string name = "NAME      " + LeftPadded(stamp1.substr(0, 20), 20) + " " + LeftPadded(stamp2.substr(0, 29), 29);
    name += "       ";
    name += '\xFF';
    out += name;
    out += "\nROWS\n";
    for (const EngineMatrixRow& r : rows)
    {
        out += ' ';
        out += r.type;
        out += "  ";
        out += r.name;
        out += '\n';
        if (out.size() >= kChunk && !flush(out))
            return false;
    }
    out += "COLUMNS\n";
    bool inMarker = false;
    for (const EngineMatrixColumn& c : columns)
    {
        if (IsIntegerKind(c.kind) != inMarker)
        {
            inMarker = !inMarker;
            AppendMarker(out, inMarker ? "'INTORG'" : "'INTEND'");
        }
        if (c.entries.empty())
            // A column without coefficients still has to exist for its bounds.
            AppendValueRecord(out, c.name, rows.empty() ? std::string_view("OBJFN") : std::string_view(rows[0].name),
                              0.0);
        for (const auto& [row, value] : c.entries)
            AppendValueRecord(out, c.name, rows[static_cast<std::size_t>(row)].name, value);
        if (out.size() >= kChunk && !flush(out))
            return false;
    }
    if (inMarker)
        AppendMarker(out, "'INTEND'");
    out += "RHS\n";
    for (const EngineMatrixRow& r : rows)
        if (r.rhs != 0)
            AppendValueRecord(out, "RHS1", r.name, r.rhs);
    out += "RANGES\n";
    for (const EngineMatrixRow& r : rows)
        if (r.hasRange)
            AppendValueRecord(out, "BND1", r.name, r.range);
    out += "BOUNDS\n";
    for (const EngineMatrixColumn& c : columns)
    {
        AppendColumnBounds(out, c);
        if (out.size() >= kChunk && !flush(out))
            return false;
    }
    AppendSets(out, columns, sets);
    out += "ENDATA\n";
    return flush(out);
}

} // namespace

namespace
{
// Whether the folder's entry of the matrix's name is absent or a file (an
// earlier run's matrix): anything else at its place (a folder) fails the
// write now, as the folder's write would, not once the run's memory is
// written to the folder at its end.
bool PlaceTakesAFile(const std::string& utf8)
{
    if (KnownAbsentInFolderListing(utf8))
        return true;
    struct stat st
    {
    };
    return ::lstat(utf8.c_str(), &st) != 0 ? errno == ENOENT : S_ISREG(st.st_mode);
}
} // namespace

std::string FormatEngineMatrix(const EngineMatrix& m)
{
    std::string out;
    out.reserve(64 * (m.rows.size() + 4) + 48 * m.columns.size() * 4);
    FormatInto(out, m.stamp1, m.stamp2, m.rows, m.columns, m.sos, [](std::string&) { return true; });
    return out;
}

bool WriteEngineMatrix(const CString& path, const std::string& stamp1, const std::string& stamp2,
                       const std::vector<EngineMatrixRow>& rows, const std::vector<EngineMatrixColumn>& columns,
                       CString& error, const std::vector<EngineMatrixSos>& sos)
{
    const std::string utf8 = PathToUtf8(path);
    CAtomicFile file;
    file.SetSync(false);
    std::string err;
    // Room for the matrix's records (some 40 bytes each), up to a chunk: a
    // small run's matrix (8 KB on examples/Refinery) took a block of 1 MB,
    // whose untouched pages the heap handed out later as fresh ones.
    std::size_t entries = 0;
    for (const EngineMatrixColumn& c : columns)
        entries += c.entries.size();
    std::string out;
    out.reserve(
        std::min<std::size_t>(64 * (rows.size() + 4) + 40 * (entries + columns.size()) + 4096, (1 << 20) + 4096));
    // A matrix the run holds in memory is formatted there while it stays
    // within the held files' limit; a larger one goes to the folder from its
    // first chunk on, as it always did.
    bool inMemory = heldfiles::IsHeld(utf8) && (heldfiles::InMemory(utf8) || PlaceTakesAFile(utf8));
    std::string whole;
    bool opened = false;
    const auto toFile = [&](std::string_view chunk)
    {
        if (!opened && !file.Open(utf8, err))
            return false;
        opened = true;
        return file.Write(chunk, err);
    };
    const bool formatted = FormatInto(out, stamp1, stamp2, rows, columns, sos,
                                      [&](std::string& chunk)
                                      {
                                          bool ok = true;
                                          if (inMemory && whole.size() + chunk.size() <= heldfiles::kHeldFileLimit)
                                          {
                                              // The first chunk is taken as it is, not copied.
                                              if (whole.empty())
                                                  whole.swap(chunk);
                                              else
                                                  whole += chunk;
                                          }
                                          else
                                          {
                                              if (inMemory)
                                              {
                                                  inMemory = false;
                                                  ok = toFile(whole);
                                                  std::string().swap(whole);
                                              }
                                              ok = ok && toFile(chunk);
                                          }
                                          chunk.clear();
                                          return ok;
                                      });
    bool written = false;
    if (formatted && inMemory && heldfiles::WriteCopy(utf8, whole))
        written = true;
    else if (formatted)
    {
        written = (inMemory ? toFile(whole) : (opened || toFile({}))) && file.Commit(err);
        // The folder's new file is the matrix now, not a copy held before.
        if (written)
            heldfiles::Remove(utf8);
    }
    if (!written)
        error.Format("Error writing \"%s\": %s", path.GetString(), err.c_str());
    return written;
}

bool WriteEngineMatrix(const CString& path, const EngineMatrix& matrix, CString& error)
{
    return WriteEngineMatrix(path, matrix.stamp1, matrix.stamp2, matrix.rows, matrix.columns, error, matrix.sos);
}

} // namespace formats
