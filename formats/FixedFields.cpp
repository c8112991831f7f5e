#include "formats/FixedFields.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/MessagePath.h"
#include "platform/os/Path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <system_error>

namespace formats
{

void PutBlankPadded(char* field, std::size_t width, std::string_view text)
{
    const std::size_t n = std::min(width, text.size());
    if (n > 0)
        std::memcpy(field, text.data(), n);
    if (width > n)
        std::memset(field + n, ' ', width - n);
}

void AppendBlankPadded(std::string& out, std::string_view text, std::size_t width)
{
    const std::size_t n = std::min(width, text.size());
    out.append(text.data(), n);
    out.append(width - n, ' ');
}

CString FixedFieldText(const char* field, std::size_t width)
{
    // Wide fields (a model name's 256 bytes) are mostly blanks: the zero is
    // looked for at once and the blanks dropped eight at a time.
    if (width == 0)
        return CString();
    const void* nul = std::memchr(field, '\0', width);
    std::size_t n = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : width;
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ULL;
    for (std::uint64_t word = 0; n >= 8; n -= 8)
    {
        std::memcpy(&word, field + n - 8, 8);
        if (word != kEightBlanks)
            break;
    }
    while (n > 0 && field[n - 1] == ' ')
        --n;
    return CString(std::string_view(field, n));
}

std::string_view LineColumns(std::string_view line, std::size_t firstColumn, std::size_t width)
{
    const std::size_t start = firstColumn > 0 ? firstColumn - 1 : 0;
    if (start >= line.size())
        return {};
    return line.substr(start, width);
}

static bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text)
{
    std::size_t b = 0;
    while (b < text.size() && IsBlank(text[b]))
        ++b;
    return TrimRightBlanks(text.substr(b));
}

std::string_view TrimRightBlanks(std::string_view text)
{
    std::size_t e = text.size();
    while (e > 0 && IsBlank(text[e - 1]))
        --e;
    return text.substr(0, e);
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const std::size_t b = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        if (i > b)
            fields.push_back(line.substr(b, i - b));
    }
    return fields;
}

bool ParseLongField(std::string_view field, long& value)
{
    std::string_view t = TrimBlanks(field);
    if (t.empty())
    {
        value = 0;
        return true;
    }
    if (t.front() == '+')
        t.remove_prefix(1);
    if (t.empty() || t.front() == '+')
        return false;
    long v = 0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size())
        return false;
    value = v;
    return true;
}

bool ParseDoubleField(std::string_view field, double& value)
{
    std::string_view t = TrimBlanks(field);
    if (t.empty())
    {
        value = 0;
        return true;
    }
    if (t.size() > 64)
        return false;
    char buf[72];
    std::size_t n = 0;
    bool digit = false;
    for (std::size_t i = 0; i < t.size(); ++i)
    {
        char c = t[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == 'D' || c == 'd')
            c = 'e';
        else if (c == '+')
        {
            // from_chars takes no leading plus; an exponent's plus is fine.
            if (i == 0)
                continue;
        }
        else if (c != '-' && c != '.' && c != 'e' && c != 'E')
            return false;
        buf[n++] = c;
    }
    if (!digit)
        return false;
    double v = 0;
    const auto [p, ec] = std::from_chars(buf, buf + n, v);
    if (p != buf + n)
        return false;
    if (ec == std::errc::result_out_of_range)
    {
        // Underflow reads as 0, overflow as an infinite value, as strtod gives them.
        errno = 0;
        v = std::strtod(std::string(buf, n).c_str(), nullptr);
    }
    else if (ec != std::errc())
        return false;
    value = v;
    return true;
}

std::string FormatExp(double value, int precision, bool upper)
{
    char buf[64];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision);
    std::string s = ec == std::errc() ? std::string(buf, p) : std::string("0");
    if (upper)
        std::transform(s.begin(), s.end(), s.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    return s;
}

std::string FormatShortest(double value)
{
    char buf[64];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

std::string PadLeft(std::string_view text, std::size_t width)
{
    std::string s;
    if (text.size() < width)
        s.assign(width - text.size(), ' ');
    s.append(text);
    return s;
}

std::string PadRight(std::string_view text, std::size_t width)
{
    std::string s(text);
    if (s.size() < width)
        s.append(width - s.size(), ' ');
    return s;
}

float ToNearestFloat(double value)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isnan(value) || std::isinf(value))
        return static_cast<float>(value);
    if (value > kMax)
        return std::numeric_limits<float>::max();
    if (value < -kMax)
        return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

void AppendFloat32LE(std::string& out, const float* values, std::size_t count)
{
    if constexpr (std::endian::native == std::endian::little)
    {
        // Appended as they lie: the text is not zeroed first.
        if (count > 0)
            out.append(reinterpret_cast<const char*>(values), 4 * count);
    }
    else
    {
        const std::size_t at = out.size();
        out.resize(at + 4 * count);
        char* p = out.data() + at;
        for (std::size_t i = 0; i < count; ++i, p += 4)
        {
            const auto u = std::bit_cast<std::uint32_t>(values[i]);
            for (int k = 0; k < 4; ++k)
                p[k] = static_cast<char>((u >> (8 * k)) & 0xFF);
        }
    }
}

namespace
{
bool ReadFolderFile(const CString& path, const std::string& fsPath, std::string& bytes, CString& error, bool* missing)
{
    std::FILE* f = std::fopen(fsPath.c_str(), "rb");
    if (!f)
    {
        const int err = errno;
        if (missing)
            *missing = (err == ENOENT);
        error.Format("Cannot open \"%s\": %s", PathForMessage(path).GetString(), std::strerror(err));
        return false;
    }
    char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
    {
        error.Format("Error reading \"%s\"", PathForMessage(path).GetString());
        return false;
    }
    return true;
}
} // namespace

bool ReadWholeFile(const CString& path, std::string& bytes, CString& error, bool* missing)
{
    if (missing)
        *missing = false;
    bytes.clear();
    const std::string fsPath = PathToUtf8(path);
    // A work file the run holds in memory is read from there.
    if (const std::shared_ptr<const std::string> held = heldfiles::Read(fsPath))
    {
        bytes = *held;
        return true;
    }
    return ReadFolderFile(path, fsPath, bytes, error, missing);
}

std::shared_ptr<const std::string> ReadWholeFileShared(const CString& path, CString& error, bool* missing)
{
    if (missing)
        *missing = false;
    const std::string fsPath = PathToUtf8(path);
    if (std::shared_ptr<const std::string> held = heldfiles::Read(fsPath))
        return held;
    auto bytes = std::make_shared<std::string>();
    if (!ReadFolderFile(path, fsPath, *bytes, error, missing))
        return nullptr;
    return bytes;
}

namespace
{
// Whether the regular file (not a link) at `fsPath` holds exactly `bytes`.
bool HoldsBytes(const std::string& fsPath, std::string_view bytes)
{
    struct stat st
    {
    };
    if (::lstat(fsPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) != bytes.size())
        return false;
    const int fd = ::open(fsPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char buf[65536];
    std::size_t at = 0;
    bool same = true;
    while (same)
    {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            same = n == 0 && at == bytes.size();
            break;
        }
        const auto got = static_cast<std::size_t>(n);
        same = got <= bytes.size() - at && std::memcmp(buf, bytes.data() + at, got) == 0;
        at += got;
    }
    ::close(fd);
    return same;
}
} // namespace

std::vector<std::string> SplitTabFields(const std::string& line)
{
    std::vector<std::string> fields;
    for (std::size_t at = 0;;)
    {
        const std::size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos)
            return fields;
        at = tab + 1;
    }
}

std::string TabFieldNumber(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

bool TabFieldValue(const std::string& field, double& value)
{
    char* end = nullptr;
    value = std::strtod(field.c_str(), &end);
    return end != field.c_str() && *end == '\0';
}

bool ReadTabFieldLines(const CString& path, const char* what, CString& error,
                       const std::function<bool(const std::vector<std::string>& fields)>& take)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error))
        return false;
    std::istringstream in(bytes);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (!take(SplitTabFields(line)))
        {
            error = path + ": line " + CString(std::to_string(number)) + " is not " + what;
            return false;
        }
    return true;
}

bool WriteWholeFile(const CString& path, std::string_view bytes, CString& error, bool durable)
{
    const std::string fsPath = PathToUtf8(path);
    // A work file the run holds goes into memory (and reaches the folder once,
    // at the holding's end); a durable write, or one too large to hold, takes
    // the memory's copy's place in the folder.
    if (!durable && heldfiles::IsHeld(fsPath) && heldfiles::WriteCopy(fsPath, bytes))
        return true;
    if (durable)
        heldfiles::Remove(fsPath);
    // A work file written again with the bytes it holds (the table cache of a
    // case that changes no table, the penalties of the same matrix) is left
    // as it is: a new file of the same bytes would only cost its making.
    // A name the folder's kept listing does not hold is neither compared nor
    // looked at before the new file takes its place.
    const bool absent = !durable && KnownAbsentInFolderListing(fsPath);
    if (!durable && !absent && HoldsBytes(fsPath, bytes))
        return true;
    // Without `durable` the file is still replaced whole, only not synced to disk.
    CAtomicFile file;
    file.SetSync(durable);
    std::string err;
    const bool opened = file.Open(fsPath, err);
    if (opened && absent)
        file.SetTargetKnownAbsent();
    if (!opened || !file.Write(bytes, err) || !file.Commit(err))
    {
        error.Format("Error writing \"%s\": %s", PathForMessage(path).GetString(), err.c_str());
        return false;
    }
    return true;
}

bool AppendToFile(const CString& path, std::string_view bytes, CString& error)
{
    const std::string fsPath = PathToUtf8(path);
    std::string content;
    if (const std::shared_ptr<const std::string> held = heldfiles::Read(fsPath))
    {
        content.reserve(held->size() + bytes.size());
        content.append(*held).append(bytes);
        return WriteWholeFile(path, content, error);
    }
    // A file its folder's kept listing holds no entry for has nothing to keep.
    const bool absent = KnownAbsentInFolderListing(fsPath);
    const int fd = absent ? -1 : ::open(fsPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0)
    {
        struct stat st
        {
        };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        {
            content.reserve(static_cast<std::size_t>(st.st_size) + bytes.size());
            char buf[65536];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;)
            {
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                {
                    const int e = errno;
                    ::close(fd);
                    error.Format("Error reading \"%s\" to append to it: %s", PathForMessage(path).GetString(),
                                 std::strerror(e));
                    return false;
                }
                content.append(buf, static_cast<std::size_t>(n));
            }
        }
        ::close(fd);
    }
    else if (!absent && errno != ENOENT && errno != ELOOP)
    {
        error.Format("Cannot open \"%s\" for appending: %s", PathForMessage(path).GetString(), std::strerror(errno));
        return false;
    }
    content.append(bytes);
    return WriteWholeFile(path, content, error);
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t b = 0;
    while (b < text.size())
    {
        std::size_t e = text.find('\n', b);
        const std::size_t next = e == std::string_view::npos ? text.size() : e + 1;
        if (e == std::string_view::npos)
            e = text.size();
        std::size_t end = e;
        if (end > b && text[end - 1] == '\r')
            --end;
        lines.push_back(text.substr(b, end - b));
        b = next;
    }
    return lines;
}

CString FileLineMessage(const CString& path, int line, std::string_view text)
{
    CString s;
    s.Format("%s(%d): %.*s", path.GetString(), line, static_cast<int>(text.size()), text.data());
    return s;
}

std::string FormatNamesValueLine(std::string_view first, std::string_view second, double value)
{
    std::string line;
    AppendNamesValueLine(line, first, second, value);
    return line;
}

void AppendNamesValueLine(std::string& out, std::string_view first, std::string_view second, double value)
{
    // FormatExp's text (upper case), made in place.
    char number[64];
    const auto [end, ec] = std::to_chars(number, number + sizeof number, value, std::chars_format::scientific, 5);
    std::string_view exp("0");
    if (ec == std::errc())
    {
        for (char* c = number; c != end; ++c)
            if (*c >= 'a' && *c <= 'z')
                *c = static_cast<char>(*c - 32);
        exp = std::string_view(number, static_cast<std::size_t>(end - number));
    }
    const auto padded = [&out](std::string_view text, std::size_t width)
    {
        if (text.size() < width)
            out.append(width - text.size(), ' ');
        out.append(text);
    };
    padded(first, 9);
    out += ' ';
    padded(second, 9);
    out += ' ';
    padded(exp, 12);
    out += '\n';
}

bool ParseNamesValueLines(std::string_view text, const CString& path, std::size_t maxNameLength,
                          std::vector<NamesValueLine>& entries, CString& error)
{
    entries.clear();
    const auto lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const int line = static_cast<int>(i) + 1;
        const auto f = SplitFields(lines[i]);
        if (f.empty())
            continue;
        NamesValueLine e;
        if (f.size() != 3 || !ParseDoubleField(f[2], e.value))
        {
            error = FileLineMessage(path, line, "expected a row name, a column name and a value");
            return false;
        }
        if (maxNameLength > 0 && (f[0].size() > maxNameLength || f[1].size() > maxNameLength))
        {
            error = FileLineMessage(path, line, "a name longer than " + std::to_string(maxNameLength) + " characters");
            return false;
        }
        e.first = f[0];
        e.second = f[1];
        e.line = line;
        entries.push_back(e);
    }
    return true;
}

} // namespace formats
