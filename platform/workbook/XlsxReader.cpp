#include "platform/workbook/XlsxReader.h"

#include "platform/afx/Codepage.h"
#include "platform/os/HexDigits.h"
#include "platform/workbook/NumberFormatKind.h"
#include "platform/workbook/XmlScanner.h"

#include <libdeflate.h>
#include <pugixml.hpp>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstring>
#include <map>
#include <memory>

namespace
{
const char* LocalName(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

bool IsElement(const pugi::xml_node& n, const char* local)
{
    return n.type() == pugi::node_element && std::strcmp(LocalName(n.name()), local) == 0;
}

pugi::xml_node Child(const pugi::xml_node& parent, const char* local)
{
    for (pugi::xml_node c : parent.children())
        if (IsElement(c, local))
            return c;
    return pugi::xml_node();
}

// The relationship id attribute ("r:id" whatever the prefix).
const char* RelationshipId(const pugi::xml_node& n)
{
    for (pugi::xml_attribute a : n.attributes())
    {
        const char* name = a.name();
        if (std::strchr(name, ':') && std::strcmp(LocalName(name), "id") == 0)
            return a.value();
    }
    return "";
}

bool EndsWith(const std::string& s, const char* suffix)
{
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Resolves a relationship target against the folder of the part that owns it.
std::string ResolveTarget(const std::string& baseFolder, const std::string& target)
{
    std::string path = target.empty() || target[0] != '/' ? baseFolder + target : target.substr(1);
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!part.empty() && part != ".")
            parts.push_back(part);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : parts)
    {
        if (!out.empty())
            out += '/';
        out += p;
    }
    return out;
}

// Relationships of a part: id -> (type, resolved target)
struct Relationship
{
    std::string type;
    std::string target;
};

bool ParseXml(pugi::xml_document& doc, std::string& text)
{
    pugi::xml_parse_result r =
        doc.load_buffer_inplace(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    return static_cast<bool>(r);
}

// Undoes the _xHHHH_ escapes that the format uses for characters XML cannot
// carry, then converts to Windows-1252.
CString ProgramText(std::string_view utf8, bool& lossy)
{
    lossy = false;
    bool plain = true;
    for (unsigned char c : utf8)
        if (c >= 0x80 || c == '_')
        {
            plain = false;
            break;
        }
    if (plain)
        return CString(utf8);
    std::string text;
    if (utf8.find("_x") != std::string_view::npos)
    {
        text.reserve(utf8.size());
        for (size_t i = 0; i < utf8.size(); ++i)
        {
            if (utf8[i] == '_' && i + 6 < utf8.size() + 0 && utf8[i + 1] == 'x' && utf8[i + 6] == '_')
            {
                int v = 0;
                bool ok = true;
                for (size_t k = 2; k < 6; ++k)
                {
                    int d = HexDigitValue(utf8[i + k]);
                    ok = ok && d >= 0;
                    v = v * 16 + (d < 0 ? 0 : d);
                }
                if (ok)
                {
                    AppendUtf8(text, static_cast<char32_t>(v));
                    i += 6;
                    continue;
                }
            }
            text.push_back(utf8[i]);
        }
    }
    else
        text.assign(utf8);
    return CString(Utf8ToCp1252(text, &lossy));
}

// The text of a shared-string item or an inline string: its <t>, or the <t> of
// every run; phonetic runs (<rPh>) do not count.
std::string ItemText(const pugi::xml_node& si)
{
    std::string text;
    for (pugi::xml_node c : si.children())
    {
        if (IsElement(c, "t"))
            text += c.text().get();
        else if (IsElement(c, "r"))
        {
            pugi::xml_node t = Child(c, "t");
            if (t)
                text += t.text().get();
        }
    }
    return text;
}

// A plain decimal ("-0.6", "20.5", "1200"): an optional minus, digits and an
// optional fraction, with at most 2^53 as the digits' integer and at most 22
// decimals. Both that integer and the power of ten are exact doubles, so one
// division gives the correctly rounded value, the one from_chars gives.
bool ParsePlainDecimal(const char* s, const char* end, double& value)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = s < end && *s == '-';
    const char* p = negative ? s + 1 : s;
    unsigned long long mantissa = 0;
    int digits = 0;
    const char* first = p;
    for (; p < end && static_cast<unsigned char>(*p - '0') < 10; ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    if (p == first)
        return false;
    int decimals = 0;
    if (p < end && *p == '.')
    {
        const char* fraction = ++p;
        for (; p < end && static_cast<unsigned char>(*p - '0') < 10; ++p, ++digits)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        decimals = static_cast<int>(p - fraction);
        if (decimals == 0)
            return false;
    }
    if (p != end || digits > 19 || decimals > 22 || mantissa > (1ull << 53))
        return false;
    const double magnitude = static_cast<double>(mantissa) / kPowers[decimals];
    value = negative ? -magnitude : magnitude;
    return true;
}

bool ParseDouble(std::string_view text, double& value)
{
    const char* s = text.data();
    const char* end = s + text.size();
    if (ParsePlainDecimal(s, end, value))
        return true;
    while (s < end && *s == ' ')
        ++s;
    if (s < end && *s == '+')
        ++s;
    while (end > s && end[-1] == ' ')
        --end;
    if (s == end)
        return false;
    // from_chars also reads "nan", "inf" and "infinity", which no spreadsheet
    // writes as a cell's number: such a value is not a number here.
    auto r = std::from_chars(s, end, value);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}
bool ParseDouble(const char* s, double& value)
{
    return ParseDouble(std::string_view(s), value);
}

// A NUL ends the number, as it ends a C string.
bool ParseInt(std::string_view text, long long& value)
{
    const char* s = text.data();
    const char* end = static_cast<const char*>(std::memchr(s, '\0', text.size()));
    if (end == nullptr)
        end = s + text.size();
    auto r = std::from_chars(s, end, value);
    return r.ec == std::errc() && r.ptr == end && s != end;
}
bool ParseInt(const char* s, long long& value)
{
    return ParseInt(std::string_view(s), value);
}

// The row a <row> start tag opens: the one its r attribute names, else the
// row after the last. False, with the message, when the number is damaged or
// past the sheet's last row.
bool NextRow(bool numbered, std::string_view number, int& row, CString& damage)
{
    if (numbered)
    {
        long long n;
        if (!ParseInt(number, n) || n < 1 || n > 1048576)
        {
            damage.Format("the sheet is damaged (row number %s)", std::string(number).c_str());
            return false;
        }
        row = static_cast<int>(n - 1);
    }
    else
        ++row;
    if (row > 1048575)
    {
        damage = "the sheet is damaged (more than 1048576 rows)";
        return false;
    }
    return true;
}

// "2024-03-01", "2024-03-01T12:30:00", "12:30:00" -> OLE date.
bool ParseIsoDate(const char* s, double& ole)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double sec = 0;
    bool hasDate = false;
    const char* p = s;
    if (std::strlen(p) >= 10 && p[4] == '-' && p[7] == '-')
    {
        if (std::from_chars(p, p + 4, y).ec != std::errc() || std::from_chars(p + 5, p + 7, mo).ec != std::errc() ||
            std::from_chars(p + 8, p + 10, d).ec != std::errc())
            return false;
        hasDate = true;
        p += 10;
        if (*p == 'T' || *p == ' ')
            ++p;
    }
    if (*p)
    {
        if (std::strlen(p) < 5 || p[2] != ':')
            return false;
        if (std::from_chars(p, p + 2, h).ec != std::errc() || std::from_chars(p + 3, p + 5, mi).ec != std::errc())
            return false;
        p += 5;
        if (*p == ':')
        {
            ++p;
            const char* e = p;
            while ((*e >= '0' && *e <= '9') || *e == '.')
                ++e;
            if (std::from_chars(p, e, sec).ec != std::errc())
                return false;
            p = e;
        }
        if (*p == 'Z')
            ++p;
        if (*p)
            return false;
    }
    double days = 0;
    if (hasDate)
    {
        if (mo < 1 || mo > 12 || d < 1 || d > 31 || y < 100 || y > 9999)
            return false;
        // Days from civil date (proleptic Gregorian), then from 1899-12-30.
        int yy = y - (mo <= 2 ? 1 : 0);
        int era = (yy >= 0 ? yy : yy - 399) / 400;
        int yoe = yy - era * 400;
        int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        long long civil = static_cast<long long>(era) * 146097 + doe - 719468; // days since 1970-01-01
        days = static_cast<double>(civil + 25569);
    }
    if (h > 23 || mi > 59 || sec >= 61)
        return false;
    ole = days + (h * 3600 + mi * 60 + sec) / 86400.0;
    return true;
}
} // namespace

namespace
{
bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsAsciiLetter(char c)
{
    return static_cast<unsigned char>((c | 0x20) - 'a') < 26;
}

// A cell read straight from the sheet's text.
struct PlainCell
{
    std::string_view ref, type, style;
    std::string_view value;      // the text of <v>
    std::string_view inlineText; // the text of <is><t>
    bool hasV = false, hasIs = false;
};

// Reads the attributes of a start tag from `i` (after its name) to its end;
// the position after the tag, or 0 when they are not plain: names of ASCII
// letters (and colons where `prefixes`), quoted values without '<' or '&'.
// `each` gets every name and value; `empty` whether the tag ends with "/>".
template <class Each>
size_t ReadPlainAttributes(std::string_view text, size_t i, bool prefixes, bool& empty, Each each)
{
    const size_t n = text.size();
    for (;;)
    {
        while (i < n && IsXmlSpace(text[i]))
            ++i;
        if (i >= n)
            return 0;
        if (text[i] == '>')
        {
            empty = false;
            return i + 1;
        }
        if (text[i] == '/')
        {
            if (i + 1 >= n || text[i + 1] != '>')
                return 0;
            empty = true;
            return i + 2;
        }
        const size_t name = i;
        while (i < n && (IsAsciiLetter(text[i]) || (prefixes && text[i] == ':')))
            ++i;
        if (i == name || i + 1 >= n || text[i] != '=' || (text[i + 1] != '"' && text[i + 1] != '\''))
            return 0;
        const std::string_view attributeName = text.substr(name, i - name);
        const char quote = text[i + 1];
        i += 2;
        const size_t value = i;
        static constexpr struct Stops
        {
            bool at[256] = {};
            constexpr Stops()
            {
                for (const unsigned char c : {'"', '\'', '<', '&'})
                    at[c] = true;
            }
        } kStops;
        for (;; ++i) // the other quote is part of the value
        {
            while (i < n && !kStops.at[static_cast<unsigned char>(text[i])])
                ++i;
            if (i >= n || text[i] == '<' || text[i] == '&')
                return 0;
            if (text[i] == quote)
                break;
        }
        each(attributeName, text.substr(value, i - value));
        ++i;
    }
}

// Character data from `i` up to the next '<': its end, or npos when it holds
// a reference or a carriage return (which the scanner decodes) or no '<' follows.
size_t PlainTextEnd(std::string_view text, size_t i)
{
    static constexpr struct Stops
    {
        bool at[256] = {};
        constexpr Stops()
        {
            for (const unsigned char c : {'<', '&', '\r'})
                at[c] = true;
        }
    } kStops;
    const size_t n = text.size();
    while (i < n && !kStops.at[static_cast<unsigned char>(text[i])])
        ++i;
    return i < n && text[i] == '<' ? i : std::string_view::npos;
}

template <size_t N>
bool At(std::string_view text, size_t i, const char (&what)[N])
{
    return text.size() >= i + (N - 1) && std::memcmp(text.data() + i, what, N - 1) == 0;
}

// A cell reference of the form nearly every one has ("B7": up to three
// capitals, then a row number without leading zeros); ParseWorkbookCellName
// for anything else.
bool ParseCellReference(std::string_view ref, int& row, int& column)
{
    const size_t n = ref.size();
    size_t i = 0;
    int col = 0;
    for (; i < n && i < 3 && static_cast<unsigned char>(ref[i] - 'A') < 26; ++i)
        col = col * 26 + (ref[i] - 'A' + 1);
    if (i == 0 || n - i < 1 || n - i > 7 || ref[i] < '1' || ref[i] > '9')
        return ParseWorkbookCellName(ref, row, column);
    int r = 0;
    for (; i < n; ++i)
    {
        const unsigned digit = static_cast<unsigned char>(ref[i] - '0');
        if (digit > 9)
            return ParseWorkbookCellName(ref, row, column);
        r = r * 10 + static_cast<int>(digit);
    }
    if (col > 16384 || r > 1048576)
        return ParseWorkbookCellName(ref, row, column);
    row = r - 1;
    column = col - 1;
    return true;
}

// Reads a cell of the usual forms at the start of `text`, which must be
// within a row (the cells of a sheet are most of its text):
//   <c A/>  <c A></c>  <c A><v>T</v></c>  <c A><is><t B>T</t></is></c>
// with plain attributes A and B (see ReadPlainAttributes; B may have
// prefixes) and plain character data T (see PlainTextEnd). Answers the
// length read, or 0 for a cell of any other form, which the scanner reads:
// the cell then comes out as it does from the scanner's events.
size_t ReadPlainCell(std::string_view text, PlainCell& cell)
{
    if (text.size() < 4 || text[0] != '<' || text[1] != 'c' ||
        !(IsXmlSpace(text[2]) || text[2] == '>' || text[2] == '/'))
        return 0;
    bool seenRef = false, seenType = false, seenStyle = false, empty = false;
    size_t i = ReadPlainAttributes(text, 2, false, empty,
                                   [&](std::string_view name, std::string_view value)
                                   {
                                       if (name.size() != 1)
                                           return;
                                       // The first of a name counts.
                                       if (name[0] == 'r' && !seenRef)
                                           cell.ref = value, seenRef = true;
                                       else if (name[0] == 't' && !seenType)
                                           cell.type = value, seenType = true;
                                       else if (name[0] == 's' && !seenStyle)
                                           cell.style = value, seenStyle = true;
                                   });
    if (i == 0)
        return 0;
    if (empty)
        return i;
    if (At(text, i, "<v>"))
    {
        const size_t end = PlainTextEnd(text, i + 3);
        if (end == std::string_view::npos || !At(text, end, "</v></c>"))
            return 0;
        cell.hasV = true;
        cell.value = text.substr(i + 3, end - i - 3);
        return end + 8;
    }
    if (At(text, i, "<is><t") && text.size() > i + 6 && (IsXmlSpace(text[i + 6]) || text[i + 6] == '>'))
    {
        i = ReadPlainAttributes(text, i + 6, true, empty, [](std::string_view, std::string_view) {});
        if (i == 0 || empty)
            return 0;
        const size_t end = PlainTextEnd(text, i);
        if (end == std::string_view::npos || !At(text, end, "</t></is></c>"))
            return 0;
        cell.hasIs = true;
        cell.inlineText = text.substr(i, end - i);
        return end + 13;
    }
    return At(text, i, "</c>") ? i + 4 : 0;
}
} // namespace

struct CXlsxReader::PartBuffers
{
    PartBuffers() = default;
    PartBuffers(const PartBuffers&) = delete;
    PartBuffers& operator=(const PartBuffers&) = delete;
    ~PartBuffers()
    {
        if (decompressor)
            libdeflate_free_decompressor(decompressor);
        if (inflater)
            inflateEnd(inflater.get());
    }

    libdeflate_decompressor* decompressor = nullptr;
    std::unique_ptr<z_stream> inflater;
    std::vector<unsigned char> compressed; // the compressed bytes of the part being read
    std::string sheetText;                 // the text of the sheet being read
};

CXlsxReader::CXlsxReader(PackageReading reading) : m_reading(reading) {}

CXlsxReader::~CXlsxReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

std::unique_ptr<CXlsxReader::PartBuffers> CXlsxReader::Borrow()
{
    {
        std::lock_guard<std::mutex> lock(m_spareLock);
        if (!m_spare.empty())
        {
            std::unique_ptr<PartBuffers> buffers = std::move(m_spare.back());
            m_spare.pop_back();
            return buffers;
        }
    }
    return std::make_unique<PartBuffers>();
}

void CXlsxReader::GiveBack(std::unique_ptr<PartBuffers> buffers)
{
    std::lock_guard<std::mutex> lock(m_spareLock);
    m_spare.push_back(std::move(buffers));
}

namespace
{
std::string AsciiLower(std::string_view name)
{
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}
} // namespace

namespace
{
uint16_t Le16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Extra fields that walk exactly to their end and none of which gives the
// part another name, other sizes or encryption (the 64-bit sizes, the UTF-8
// name and comment, the AES header): those libzip would act on.
bool PlainExtraFields(const unsigned char* p, size_t length)
{
    while (length > 0)
    {
        if (length < 4)
            return false;
        const uint16_t id = Le16(p);
        const size_t size = Le16(p + 2);
        if (size > length - 4 || id == 0x0001 || id == 0x7075 || id == 0x6375 || id == 0x9901)
            return false;
        p += 4 + size;
        length -= 4 + size;
    }
    return true;
}
} // namespace

bool CXlsxReader::ReadPlainDirectory(const std::vector<unsigned char>& bytes, std::vector<PackageEntry>& entries)
{
    entries.clear();
    constexpr size_t kEndRecord = 22, kCentral = 46, kLocal = 30;
    // Bits of a part's flags read here: the deflate level (1, 2), the sizes
    // and CRC after the data (3), names in UTF-8 (11).
    constexpr uint16_t kPlainFlags = 0x0002 | 0x0004 | 0x0008 | 0x0800;
    const size_t length = bytes.size();
    if (length < kEndRecord)
        return false;
    const unsigned char* b = bytes.data();
    const size_t end = length - kEndRecord;
    // libzip looks for the end record among the last 65,577 bytes (the
    // longest comment, the record and the 64-bit locator) and weighs every
    // record it finds there: taken here only with the one record, at the very
    // end (no comment).
    static constexpr unsigned char kEndMagic[4] = {'P', 'K', 5, 6};
    const unsigned char* from = b + (length - std::min<size_t>(length, 65535 + kEndRecord + 20));
    const unsigned char* last = b + length - 4;
    for (const unsigned char* p = from; p <= last;)
    {
        p = static_cast<const unsigned char*>(std::memchr(p, 'P', static_cast<size_t>(last - p) + 1));
        if (p == nullptr)
            break;
        if (std::memcmp(p, kEndMagic, 4) == 0 && p != b + end)
            return false;
        ++p;
    }
    const unsigned char* e = b + end;
    if (std::memcmp(e, kEndMagic, 4) != 0)
        return false;
    const uint16_t disk = Le16(e + 4), directoryDisk = Le16(e + 6), onDisk = Le16(e + 8), count = Le16(e + 10),
                   comment = Le16(e + 20);
    const uint32_t directorySize = Le32(e + 12), directoryOffset = Le32(e + 16);
    if (disk != 0 || directoryDisk != 0 || onDisk != count || comment != 0 || count == 0xFFFF ||
        directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF)
        return false;
    static constexpr unsigned char kLocatorMagic[4] = {'P', 'K', 6, 7};
    if (end >= 20 && std::memcmp(e - 20, kLocatorMagic, 4) == 0)
        return false;
    if (uint64_t(directoryOffset) + directorySize != end)
        return false;
    static constexpr unsigned char kCentralMagic[4] = {'P', 'K', 1, 2}, kLocalMagic[4] = {'P', 'K', 3, 4};
    entries.reserve(count);
    size_t at = directoryOffset;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (end - at < kCentral)
            return false;
        const unsigned char* c = b + at;
        const uint16_t flags = Le16(c + 8), method = Le16(c + 10), nameLength = Le16(c + 28),
                       extraLength = Le16(c + 30), entryComment = Le16(c + 32), startDisk = Le16(c + 34);
        const uint32_t crc = Le32(c + 16), compressedSize = Le32(c + 20), size = Le32(c + 24), offset = Le32(c + 42);
        if (std::memcmp(c, kCentralMagic, 4) != 0 || (flags & ~kPlainFlags) != 0 || (method != 0 && method != 8) ||
            entryComment != 0 || startDisk != 0 || nameLength == 0 || compressedSize == 0xFFFFFFFF ||
            size == 0xFFFFFFFF || offset == 0xFFFFFFFF || (method == 0 && compressedSize != size) ||
            end - at - kCentral < size_t(nameLength) + extraLength)
            return false;
        const unsigned char* name = c + kCentral;
        for (uint16_t k = 0; k < nameLength; ++k)
            if (name[k] < 0x20 || name[k] > 0x7E)
                return false;
        if (!PlainExtraFields(name + nameLength, extraLength))
            return false;

        // The local header: the same flags, method and name, and the same
        // sizes and CRC unless they follow the data; the data within the
        // bytes before the directory.
        if (offset > directoryOffset || directoryOffset - offset < kLocal)
            return false;
        const unsigned char* l = b + offset;
        const uint16_t localFlags = Le16(l + 6), localMethod = Le16(l + 8), localNameLength = Le16(l + 26),
                       localExtraLength = Le16(l + 28);
        const uint32_t localCrc = Le32(l + 14), localCompressed = Le32(l + 18), localSize = Le32(l + 22);
        const auto same = [&](uint32_t local, uint32_t central)
        { return local == central || (local == 0 && (flags & 0x0008)); };
        if (std::memcmp(l, kLocalMagic, 4) != 0 || localFlags != flags || localMethod != method ||
            localNameLength != nameLength || !same(localCrc, crc) || !same(localCompressed, compressedSize) ||
            !same(localSize, size))
            return false;
        const uint64_t data = uint64_t(offset) + kLocal + localNameLength + localExtraLength;
        if (data > directoryOffset || directoryOffset - data < compressedSize ||
            std::memcmp(l + kLocal, name, nameLength) != 0 ||
            !PlainExtraFields(l + kLocal + localNameLength, localExtraLength))
            return false;
        PackageEntry entry;
        entry.name.assign(reinterpret_cast<const char*>(name), nameLength);
        entry.data = data;
        entry.compressedSize = compressedSize;
        entry.size = size;
        entry.crc = crc;
        entry.deflated = method == 8;
        entries.push_back(std::move(entry));
        at += kCentral + nameLength + extraLength;
    }
    return at == end;
}

void CXlsxReader::IndexParts()
{
    m_partIndex.clear();
    if (m_itself)
    {
        m_partIndex.reserve(m_entries.size());
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_partIndex.emplace(AsciiLower(m_entries[i].name), static_cast<long long>(i));
        return;
    }
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    m_partIndex.reserve(static_cast<size_t>(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), 0))
            m_partIndex.emplace(AsciiLower(name), i); // the first of names differing only in case wins
}

long long CXlsxReader::FindPart(const std::string& name) const
{
    if (!m_zip && !m_itself)
        return -1;
    const auto it = m_partIndex.find(AsciiLower(name));
    return it == m_partIndex.end() ? -1 : it->second;
}

bool CXlsxReader::HasPart(const std::string& name) const
{
    return FindPart(name) >= 0;
}

WorkbookStatus CXlsxReader::ReadPart(const std::string& name, std::string& out, CString& message, PartBuffers& buffers)
{
    // The buffer keeps its bytes until the part is read: a part inflated in
    // one piece overwrites them, so only a buffer that grows is zeroed.
    zip_int64_t index = FindPart(name);
    if (index < 0)
    {
        message.Format("the package has no part %s", name.c_str());
        out.clear();
        return WorkbookStatus::Damaged;
    }
    if (m_itself)
        return ReadOwnPart(m_entries[static_cast<size_t>(index)], out, message, buffers);
    std::unique_lock<std::mutex> zipLock(m_zipLock);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    {
        message.Format("the package is damaged (part %s)", name.c_str());
        out.clear();
        return WorkbookStatus::Damaged;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
    {
        message = "the workbook is password-protected";
        out.clear();
        return WorkbookStatus::PasswordProtected;
    }
    if (st.size > MaxPartSize)
    {
        message.Format("the part %s is too large (%llu bytes)", name.c_str(), static_cast<unsigned long long>(st.size));
        out.clear();
        return WorkbookStatus::TooLarge;
    }
    if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE && (st.valid & ZIP_STAT_COMP_SIZE) &&
        (st.valid & ZIP_STAT_CRC) && st.comp_size <= m_bytes.size() && st.comp_size <= UINT_MAX)
        return InflatePart(zipLock, index, st.size, st.comp_size, st.crc, name, out, message, buffers);
    out.clear();
    zip_file_t* f = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!f)
    {
        message.Format("the package is damaged (part %s cannot be opened: %s)", name.c_str(), zip_strerror(m_zip));
        return WorkbookStatus::Damaged;
    }
    // The directory's size is only a claim: grow with what actually arrives.
    out.reserve(static_cast<size_t>(std::min<zip_uint64_t>(st.size, 64u << 20)));
    zip_int64_t total = 0;
    char chunk[65536];
    while (static_cast<zip_uint64_t>(total) < st.size)
    {
        zip_uint64_t want = std::min<zip_uint64_t>(sizeof chunk, st.size - static_cast<zip_uint64_t>(total));
        zip_int64_t n = zip_fread(f, chunk, want);
        if (n <= 0)
            break;
        out.append(chunk, static_cast<size_t>(n));
        total += n;
    }
    // Reading one byte more tells a part longer than its directory says.
    char extra;
    bool longer = static_cast<zip_uint64_t>(total) == st.size && zip_fread(f, &extra, 1) > 0;
    bool failed = zip_error_code_zip(zip_file_get_error(f)) != ZIP_ER_OK;
    zip_fclose(f);
    if (failed || longer || static_cast<zip_uint64_t>(total) != st.size)
    {
        out.clear();
        message.Format("the package is damaged or truncated (part %s)", name.c_str());
        return WorkbookStatus::Damaged;
    }
    return WorkbookStatus::Ok;
}

WorkbookStatus CXlsxReader::InflatePart(std::unique_lock<std::mutex>& zipLock, long long index, uint64_t size,
                                        uint64_t compressedSize, uint32_t crc, const std::string& name,
                                        std::string& out, CString& message, PartBuffers& buffers)
{
    auto damaged = [&]
    {
        out.clear();
        message.Format("the package is damaged or truncated (part %s)", name.c_str());
        return WorkbookStatus::Damaged;
    };
    // Opened for reading first, so that a part the package's own reader
    // refuses (flags it cannot honour) is refused as before; then its
    // compressed bytes are read as they stand.
    zip_file_t* f = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (f)
    {
        zip_fclose(f);
        f = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), ZIP_FL_COMPRESSED);
    }
    if (!f)
    {
        message.Format("the package is damaged (part %s cannot be opened: %s)", name.c_str(), zip_strerror(m_zip));
        out.clear();
        return WorkbookStatus::Damaged;
    }
    if (size / 1032 > compressedSize + 16)
    {
        zip_fclose(f);
        return damaged();
    }
    std::vector<unsigned char>& compressed = buffers.compressed;
    compressed.resize(static_cast<size_t>(compressedSize));
    // Fewer bytes than the directory says are no fault as long as the part
    // ends within them, as the package's own reader takes it.
    const zip_int64_t read = compressedSize == 0 ? 0 : zip_fread(f, compressed.data(), compressedSize);
    const bool failed = read < 0 || zip_error_code_zip(zip_file_get_error(f)) != ZIP_ER_OK;
    zip_fclose(f);
    // The package is done with: the rest works on this read's own buffers,
    // so that other sheets are read meanwhile.
    zipLock.unlock();
    if (failed)
        return damaged();
    return InflateStream(compressed.data(), static_cast<size_t>(read), size, crc, name, out, message, buffers);
}

WorkbookStatus CXlsxReader::ReadOwnPart(const PackageEntry& entry, std::string& out, CString& message,
                                        PartBuffers& buffers)
{
    // As libzip's road decides: a part too large, then one damaged.
    if (entry.size > MaxPartSize)
    {
        message.Format("the part %s is too large (%llu bytes)", entry.name.c_str(),
                       static_cast<unsigned long long>(entry.size));
        out.clear();
        return WorkbookStatus::TooLarge;
    }
    const unsigned char* bytes = m_bytes.data() + entry.data;
    if (entry.deflated)
        return InflateStream(bytes, entry.compressedSize, entry.size, entry.crc, entry.name, out, message, buffers);
    out.assign(reinterpret_cast<const char*>(bytes), entry.size);
    if (libdeflate_crc32(0, out.data(), out.size()) != entry.crc)
    {
        out.clear();
        message.Format("the package is damaged or truncated (part %s)", entry.name.c_str());
        return WorkbookStatus::Damaged;
    }
    return WorkbookStatus::Ok;
}

WorkbookStatus CXlsxReader::InflateStream(const unsigned char* stream, size_t length, uint64_t size, uint32_t crc,
                                          const std::string& name, std::string& out, CString& message,
                                          PartBuffers& buffers)
{
    auto damaged = [&]
    {
        out.clear();
        message.Format("the package is damaged or truncated (part %s)", name.c_str());
        return WorkbookStatus::Damaged;
    };
    // Deflate makes at most 1032 bytes of one: a larger size is a false claim.
    if (size / 1032 > length + 16)
        return damaged();

    // Most parts are inflated by libdeflate, in one call and several times
    // faster than by zlib. What it does not deliver at exactly the size the
    // directory says (a damaged stream, or one that ends short of the end of
    // its last block) is inflated by zlib below, which decides as the
    // package's own reader does.
    if (size < (64u << 20))
    {
        if (buffers.decompressor == nullptr)
            buffers.decompressor = libdeflate_alloc_decompressor();
        size_t produced = 0;
        out.resize(static_cast<size_t>(size) + 1);
        if (buffers.decompressor != nullptr &&
            libdeflate_deflate_decompress_ex(buffers.decompressor, stream, length, out.data(), out.size(), nullptr,
                                             &produced) == LIBDEFLATE_SUCCESS &&
            produced == size)
        {
            out.resize(static_cast<size_t>(size));
            if (libdeflate_crc32(0, out.data(), out.size()) != crc)
                return damaged();
            return WorkbookStatus::Ok;
        }
    }
    if (!buffers.inflater)
    {
        buffers.inflater = std::make_unique<z_stream>();
        *buffers.inflater = z_stream{};
        if (inflateInit2(buffers.inflater.get(), -MAX_WBITS) != Z_OK)
        {
            buffers.inflater.reset();
            return damaged();
        }
    }
    else
        inflateReset(buffers.inflater.get());
    z_stream& z = *buffers.inflater;
    z.next_in = const_cast<Bytef*>(stream);
    z.avail_in = static_cast<uInt>(length);
    // In one call as a rule: room for one byte more than the directory says,
    // so that a longer part shows. The size is only a claim: a large one is
    // given room as the bytes arrive.
    size_t room = static_cast<size_t>(std::min<uint64_t>(size, 64u << 20)) + 1;
    out.resize(room);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(room);
    for (;;)
    {
        const int rc = inflate(&z, Z_FINISH);
        if (rc == Z_STREAM_END)
            break;
        // The compressed bytes used up with the whole part made: the end of
        // the last block is missing, which the package's own reader passes
        // too (the CRC still decides).
        if (rc == Z_BUF_ERROR && z.avail_in == 0 && z.total_out == size)
            break;
        if ((rc != Z_OK && rc != Z_BUF_ERROR) || z.avail_out != 0 || room > size)
            return damaged();
        room = static_cast<size_t>(std::min<uint64_t>(size + 1, uint64_t(room) * 2));
        out.resize(room);
        z.next_out = reinterpret_cast<Bytef*>(out.data()) + z.total_out;
        z.avail_out = static_cast<uInt>(room - z.total_out);
    }
    if (z.total_out != size)
        return damaged();
    out.resize(static_cast<size_t>(size));
    // The check the package keeps, over the whole part at once (libdeflate's
    // CRC is zlib's, computed with the processor's carry-less multiply).
    if (libdeflate_crc32(0, out.data(), out.size()) != crc)
        return damaged();
    return WorkbookStatus::Ok;
}

bool CXlsxReader::HoldsFileBytes(const unsigned char* data, std::size_t size) const
{
    return size == m_bytes.size() && (size == 0 || std::memcmp(data, m_bytes.data(), size) == 0);
}

WorkbookStatus CXlsxReader::Open(std::vector<unsigned char>&& bytes, CString& message, std::vector<CString>& warnings)
{
    m_bytes = std::move(bytes);
    m_itself = m_reading == PackageReading::ItselfWherePlain && ReadPlainDirectory(m_bytes, m_entries);
    if (m_itself)
        return OpenParts(message, warnings);
    m_entries.clear();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(m_bytes.data(), m_bytes.size(), 0, &error);
    if (!src)
    {
        message = "the zip package cannot be read";
        zip_error_fini(&error);
        return WorkbookStatus::Damaged;
    }
    m_zip = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!m_zip)
    {
        zip_source_free(src);
        message.Format("the zip package is damaged or truncated (%s)", zip_error_strerror(&error));
        zip_error_fini(&error);
        return WorkbookStatus::Damaged;
    }
    zip_error_fini(&error);
    return OpenParts(message, warnings);
}

WorkbookStatus CXlsxReader::OpenParts(CString& message, std::vector<CString>& warnings)
{
    IndexParts();
    // Taken for the parts read here; given back at the end, or dropped with
    // the reader when the workbook fails to open.
    std::unique_ptr<PartBuffers> buffers = Borrow();

    // The workbook part: from the package relationships, else the usual name.
    std::string workbookPart;
    std::string text;
    if (HasPart("_rels/.rels"))
    {
        WorkbookStatus st = ReadPart("_rels/.rels", text, message, *buffers);
        if (st != WorkbookStatus::Ok)
            return st;
        pugi::xml_document doc;
        if (!ParseXml(doc, text))
        {
            message = "the package relationships are not well-formed XML";
            return WorkbookStatus::Damaged;
        }
        for (pugi::xml_node rel : Child(doc, "Relationships").children())
        {
            std::string type = rel.attribute("Type").value();
            if (IsElement(rel, "Relationship") && EndsWith(type, "/officeDocument"))
            {
                workbookPart = ResolveTarget("", rel.attribute("Target").value());
                break;
            }
        }
    }
    if (workbookPart.empty() || !HasPart(workbookPart))
        workbookPart = "xl/workbook.xml";
    if (!HasPart(workbookPart))
    {
        message = "the zip package holds no workbook";
        return WorkbookStatus::NotAWorkbook;
    }
    const std::string folder = workbookPart.substr(0, workbookPart.rfind('/') + 1);
    const std::string relsPart = folder + "_rels/" + workbookPart.substr(folder.size()) + ".rels";

    std::map<std::string, Relationship> rels;
    if (HasPart(relsPart))
    {
        WorkbookStatus st = ReadPart(relsPart, text, message, *buffers);
        if (st != WorkbookStatus::Ok)
            return st;
        pugi::xml_document doc;
        if (!ParseXml(doc, text))
        {
            message = "the workbook relationships are not well-formed XML";
            return WorkbookStatus::Damaged;
        }
        for (pugi::xml_node rel : Child(doc, "Relationships").children())
            if (IsElement(rel, "Relationship"))
                rels[rel.attribute("Id").value()] =
                    Relationship{rel.attribute("Type").value(), ResolveTarget(folder, rel.attribute("Target").value())};
    }

    // Workbook: date system and sheets.
    {
        WorkbookStatus st = ReadPart(workbookPart, text, message, *buffers);
        if (st != WorkbookStatus::Ok)
            return st;
        pugi::xml_document doc;
        if (!ParseXml(doc, text))
        {
            message = "the workbook part is not well-formed XML";
            return WorkbookStatus::Damaged;
        }
        pugi::xml_node wb = Child(doc, "workbook");
        if (!wb)
        {
            message = "the workbook part has no workbook element";
            return WorkbookStatus::Damaged;
        }
        pugi::xml_node pr = Child(wb, "workbookPr");
        std::string d1904 = pr.attribute("date1904").value();
        m_b1904 = d1904 == "1" || d1904 == "true";
        for (pugi::xml_node sh : Child(wb, "sheets").children())
        {
            if (!IsElement(sh, "sheet"))
                continue;
            auto it = rels.find(RelationshipId(sh));
            if (it == rels.end())
            {
                message.Format("the sheet %s has no part in the package", sh.attribute("name").value());
                return WorkbookStatus::Damaged;
            }
            if (!EndsWith(it->second.type, "/worksheet"))
                continue; // chart, dialog and macro sheets
            bool lossy;
            CString name = ProgramText(sh.attribute("name").value(), lossy);
            if (lossy)
            {
                CString w;
                w.Format("the sheet name %s has characters without a Windows-1252 byte", name.GetString());
                warnings.push_back(w);
            }
            m_sheetNames.push_back(name);
            m_sheetParts.push_back(it->second.target);
        }
    }

    std::string sstPart, stylesPart;
    for (const auto& [id, rel] : rels)
    {
        if (EndsWith(rel.type, "/sharedStrings"))
            sstPart = rel.target;
        else if (EndsWith(rel.type, "/styles"))
            stylesPart = rel.target;
    }

    if (!sstPart.empty() && HasPart(sstPart))
    {
        WorkbookStatus st = ReadPart(sstPart, text, message, *buffers);
        if (st != WorkbookStatus::Ok)
            return st;
        pugi::xml_document doc;
        if (!ParseXml(doc, text))
        {
            message = "the shared strings are not well-formed XML";
            return WorkbookStatus::Damaged;
        }
        for (pugi::xml_node si : Child(doc, "sst").children())
        {
            if (!IsElement(si, "si"))
                continue;
            bool lossy;
            m_sst.push_back(ProgramText(ItemText(si), lossy));
            m_sstLossy.push_back(lossy);
        }
    }

    if (!stylesPart.empty() && HasPart(stylesPart))
    {
        WorkbookStatus st = ReadPart(stylesPart, text, message, *buffers);
        if (st != WorkbookStatus::Ok)
            return st;
        pugi::xml_document doc;
        if (!ParseXml(doc, text))
        {
            message = "the styles are not well-formed XML";
            return WorkbookStatus::Damaged;
        }
        pugi::xml_node ss = Child(doc, "styleSheet");
        std::map<long long, WORD> custom;
        for (pugi::xml_node nf : Child(ss, "numFmts").children())
            if (IsElement(nf, "numFmt"))
                custom[nf.attribute("numFmtId").as_llong(-1)] =
                    ClassifyNumberFormat(nf.attribute("formatCode").value());
        for (pugi::xml_node xf : Child(ss, "cellXfs").children())
        {
            if (!IsElement(xf, "xf"))
                continue;
            long long id = xf.attribute("numFmtId").as_llong(0);
            auto it = custom.find(id);
            m_xfKinds.push_back(it != custom.end()
                                    ? it->second
                                    : BuiltinNumberFormatKind(id >= 0 && id < 1000 ? static_cast<int>(id) : 0));
        }
    }
    GiveBack(std::move(buffers));
    return WorkbookStatus::Ok;
}

std::uint64_t CXlsxReader::GetSheetBytes() const
{
    std::uint64_t bytes = 0;
    if (m_itself)
    {
        for (const std::string& part : m_sheetParts)
            if (const long long index = FindPart(part); index >= 0)
                bytes += std::min<std::uint64_t>(m_entries[static_cast<size_t>(index)].size, MaxPartSize);
        return bytes;
    }
    std::lock_guard<std::mutex> zipLock(m_zipLock);
    for (const std::string& part : m_sheetParts)
    {
        const long long index = FindPart(part);
        zip_stat_t st;
        zip_stat_init(&st);
        if (index >= 0 && zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
            (st.valid & ZIP_STAT_SIZE))
            bytes += std::min<std::uint64_t>(st.size, MaxPartSize);
    }
    return bytes;
}

CWorkbookSource::SheetResult CXlsxReader::ReadSheet(int index, CSheetCells& sheet, std::vector<CString>& warnings)
{
    SheetResult result;
    auto fail = [&](WorkbookStatus status, const CString& text)
    {
        result.status = status;
        result.message = text;
        return result;
    };
    if (index < 0 || index >= static_cast<int>(m_sheetParts.size()))
        return fail(WorkbookStatus::SheetMissing, "no such sheet");
    CString message;
    // Every read has buffers of its own (kept for the next read when done),
    // so that distinct sheets can be read on several threads at once.
    std::unique_ptr<PartBuffers> buffers = Borrow();
    WorkbookStatus st = ReadPart(m_sheetParts[static_cast<size_t>(index)], buffers->sheetText, message, *buffers);
    if (st == WorkbookStatus::Ok)
        result = ReadSheetXml(buffers->sheetText, sheet, warnings);
    else
        fail(st, message);
    GiveBack(std::move(buffers));
    return result;
}

namespace
{
// The workbook's parts a sheet's cells are read with.
struct SheetXmlContext
{
    const std::vector<CString>& sst;
    const std::vector<bool>& sstLossy;
    const std::vector<WORD>& xfKinds; // date kind of every cell format
    bool b1904;
};

// One read of a sheet part: the scanner, where it stands in the sheet and the
// cell being read.
class SheetXmlReading
{
public:
    SheetXmlReading(std::string& text, CSheetCells& sheet, std::vector<CString>& warnings,
                    const SheetXmlContext& context)
        : m_xml(text), m_sheet(sheet), m_warnings(warnings), m_context(context)
    {
    }

    CWorkbookSource::SheetResult Read();

private:
    // What the loop over the part does after a stage.
    enum class Step
    {
        Proceed,  // on to the scanner's next event
        Continue, // on to the next turn of the loop
        Stop      // the read ends with m_result
    };
    enum class Capture
    {
        None,
        Value,
        Formula,
        InlineText
    };

    CWorkbookSource::SheetResult Fail(WorkbookStatus status, const CString& text)
    {
        m_result.status = status;
        m_result.message = text;
        return m_result;
    }
    void CellError(const char* what)
    {
        CString m;
        m.Format("the sheet is damaged (cell %s: %s)", WorkbookCellName(m_row, m_col).GetString(), what);
        Fail(WorkbookStatus::Damaged, m);
    }

    Step ReadPlainForms();
    Step ReadPlainRowStart();
    Step ReadPlainCells();
    bool AppendText();
    Step OnStartTag(std::string_view name, int depth);
    void OnSheetChild(std::string_view name);
    void OnColumns();
    void OnCellStart();
    void OnCellChild(std::string_view name, int depth);
    Step OnEndTag(std::string_view name, int depth);
    bool FinishCell(std::string_view ref, std::string_view type, std::string_view style, bool hasV, bool hasF,
                    bool hasIs, std::string_view vText, std::string_view fText, std::string_view isText);
    bool PlaceCell(std::string_view ref);
    bool ReadCellValue(CWorkbookCell& cell, std::string_view type, std::string_view style, bool hasV, bool hasIs,
                       std::string_view vText, std::string_view isText);

    CXmlScanner m_xml;
    CSheetCells& m_sheet;
    std::vector<CString>& m_warnings;
    const SheetXmlContext m_context;
    CWorkbookSource::SheetResult m_result;

    bool m_inSheetData = false, m_inCols = false, m_inCell = false, m_inInline = false, m_inPhonetic = false;
    bool m_rootChecked = false;
    int m_row = -1, m_col = -1;
    Capture m_capture = Capture::None;
    // The cell being read
    std::string m_ref, m_type, m_style, m_vText, m_fText, m_isText, m_attr;
    bool m_hasV = false, m_hasF = false, m_hasIs = false;
};

CWorkbookSource::SheetResult SheetXmlReading::Read()
{
    for (;;)
    {
        const Step plain = ReadPlainForms();
        if (plain == Step::Continue)
            continue;
        if (plain == Step::Stop)
            return m_result;
        CXmlScanner::Event ev = m_xml.Next();
        if (ev == CXmlScanner::Event::Done)
            break;
        if (ev == CXmlScanner::Event::Error)
        {
            CString message;
            message.Format("the sheet part is not well-formed XML (%s at byte %zu)", m_xml.ErrorMessage().c_str(),
                           m_xml.Offset());
            return Fail(WorkbookStatus::Damaged, message);
        }
        if (ev == CXmlScanner::Event::Text)
        {
            if (!AppendText())
                return Fail(WorkbookStatus::Damaged, "the sheet part is not well-formed XML (a bad entity reference)");
            continue;
        }
        const std::string_view name = m_xml.Name();
        const int depth = m_xml.Depth();
        const Step step = ev == CXmlScanner::Event::Start ? OnStartTag(name, depth) : OnEndTag(name, depth);
        if (step == Step::Stop)
            return m_result;
    }
    if (!m_rootChecked)
        return Fail(WorkbookStatus::Damaged, "the sheet part has no worksheet element");
    return m_result;
}

// A row's start tag and the cells of a row in their usual forms are read
// straight from the text; any other form, and everything else, goes through
// the scanner.
SheetXmlReading::Step SheetXmlReading::ReadPlainForms()
{
    if (m_inSheetData && m_xml.Depth() == 2)
        if (const Step step = ReadPlainRowStart(); step != Step::Proceed)
            return step;
    if (m_inSheetData && !m_inCell && m_xml.Depth() == 3)
        return ReadPlainCells();
    return Step::Proceed;
}

SheetXmlReading::Step SheetXmlReading::ReadPlainRowStart()
{
    const std::string_view rest = m_xml.Unscanned();
    if (rest.size() > 5 && rest.compare(0, 4, "<row") == 0 && (IsXmlSpace(rest[4]) || rest[4] == '>'))
    {
        std::string_view number;
        bool numbered = false, empty = false;
        const size_t used = ReadPlainAttributes(rest, 4, false, empty,
                                                [&](std::string_view name, std::string_view value)
                                                {
                                                    if (name == "r" && !numbered)
                                                        number = value, numbered = true;
                                                });
        if (used != 0 && !empty)
        {
            m_xml.SkipStartTag(used, rest.substr(1, 3));
            if (CString damage; !NextRow(numbered, number, m_row, damage))
            {
                Fail(WorkbookStatus::Damaged, damage);
                return Step::Stop;
            }
            m_col = -1;
            return Step::Continue;
        }
    }
    return Step::Proceed;
}

SheetXmlReading::Step SheetXmlReading::ReadPlainCells()
{
    std::string_view rest = m_xml.Unscanned();
    while (rest.size() > 3 && rest[0] == '<' && rest[1] == 'c')
    {
        PlainCell plain;
        const size_t used = ReadPlainCell(rest, plain);
        if (used == 0)
            break;
        m_xml.Skip(used);
        rest.remove_prefix(used);
        if (!FinishCell(plain.ref, plain.type, plain.style, plain.hasV, false, plain.hasIs, plain.value, {},
                        plain.inlineText))
            return Step::Stop;
    }
    return Step::Proceed;
}

// The text of the value, formula or inline text being read; false on a bad
// entity reference.
bool SheetXmlReading::AppendText()
{
    bool ok = true;
    if (m_capture == Capture::Value)
        ok = m_xml.AppendText(m_vText);
    else if (m_capture == Capture::Formula)
        ok = m_xml.AppendText(m_fText);
    else if (m_capture == Capture::InlineText)
        ok = m_xml.AppendText(m_isText);
    return ok;
}

SheetXmlReading::Step SheetXmlReading::OnStartTag(std::string_view name, int depth)
{
    if (!m_rootChecked)
    {
        if (name != "worksheet")
        {
            Fail(WorkbookStatus::Damaged, "the sheet part has no worksheet element");
            return Step::Stop;
        }
        m_rootChecked = true;
        return Step::Continue;
    }
    if (depth == 2)
    {
        OnSheetChild(name);
        return Step::Continue;
    }
    if (m_inCols && depth == 3 && name == "col")
    {
        OnColumns();
        return Step::Continue;
    }
    if (!m_inSheetData)
        return Step::Continue;
    if (depth == 3 && name == "row")
    {
        const bool numbered = m_xml.AttributeText("r", m_attr);
        if (CString damage; !NextRow(numbered, m_attr, m_row, damage))
        {
            Fail(WorkbookStatus::Damaged, damage);
            return Step::Stop;
        }
        m_col = -1;
        return Step::Continue;
    }
    if (depth == 4 && name == "c")
    {
        OnCellStart();
        return Step::Continue;
    }
    if (m_inCell)
        OnCellChild(name, depth);
    return Step::Continue;
}

// The children of the worksheet: where the sheet data and the column widths
// stand, the declared area and the default column width.
void SheetXmlReading::OnSheetChild(std::string_view name)
{
    m_inSheetData = name == "sheetData";
    m_inCols = name == "cols";
    if (name == "dimension" && m_xml.AttributeText("ref", m_attr))
    {
        size_t colon = m_attr.find(':');
        int r0, c0, r1, c1;
        if (ParseWorkbookCellName(m_attr.substr(0, colon).c_str(), r0, c0))
        {
            r1 = r0;
            c1 = c0;
            if (colon == std::string::npos || ParseWorkbookCellName(m_attr.substr(colon + 1).c_str(), r1, c1))
                m_sheet.SetDeclaredArea(r0, c0, r1, c1);
        }
    }
    else if (name == "sheetFormatPr")
    {
        double w;
        if (m_xml.AttributeText("defaultColWidth", m_attr) && ParseDouble(m_attr.c_str(), w))
            m_sheet.SetDefaultColumnWidth(w);
        else if (m_xml.AttributeText("baseColWidth", m_attr) && ParseDouble(m_attr.c_str(), w))
            m_sheet.SetDefaultColumnWidth(static_cast<int>((w * 7 + 5) / 7 * 256) / 256.0);
    }
}

// A col element: the width and hidden flag of its columns.
void SheetXmlReading::OnColumns()
{
    long long first = 0, last = 0;
    if (!m_xml.AttributeText("min", m_attr) || !ParseInt(m_attr.c_str(), first) ||
        !m_xml.AttributeText("max", m_attr) || !ParseInt(m_attr.c_str(), last) || first < 1 || last < first ||
        first > 16384)
        return;
    double width = m_sheet.GetDefaultColumnWidth();
    if (m_xml.AttributeText("width", m_attr) && !ParseDouble(m_attr.c_str(), width))
        width = m_sheet.GetDefaultColumnWidth();
    bool hidden = m_xml.AttributeText("hidden", m_attr) && (m_attr == "1" || m_attr == "true");
    m_sheet.SetColumnWidth(static_cast<int>(first - 1), static_cast<int>(std::min<long long>(last, 16384) - 1), width,
                           hidden);
}

// A cell's start tag in a form the plain reading left to the scanner.
void SheetXmlReading::OnCellStart()
{
    m_inCell = true;
    m_hasV = m_hasF = m_hasIs = false;
    m_vText.clear();
    m_fText.clear();
    m_isText.clear();
    // The reference, type and style in one walk over the attributes; the
    // first of a name counts, and a value with a bad reference counts as
    // absent.
    m_ref.clear();
    m_type.clear();
    m_style.clear();
    bool seenRef = false, seenType = false, seenStyle = false;
    for (const auto& [attrName, raw] : m_xml.Attributes())
    {
        if (attrName.size() != 1)
            continue;
        std::string* target = nullptr;
        if (attrName[0] == 'r' && !seenRef)
            target = &m_ref, seenRef = true;
        else if (attrName[0] == 't' && !seenType)
            target = &m_type, seenType = true;
        else if (attrName[0] == 's' && !seenStyle)
            target = &m_style, seenStyle = true;
        if (target && !CXmlScanner::DecodeAttribute(raw, *target))
            target->clear();
    }
}

// The value, formula and inline text of the cell being read, and the inline
// text's phonetic runs, which are left out.
void SheetXmlReading::OnCellChild(std::string_view name, int depth)
{
    if (depth == 5)
    {
        if (name == "v")
        {
            m_hasV = true;
            m_capture = Capture::Value;
        }
        else if (name == "f")
        {
            m_hasF = true;
            m_capture = Capture::Formula;
        }
        else if (name == "is")
        {
            m_hasIs = true;
            m_inInline = true;
        }
        return;
    }
    if (m_inInline && name == "rPh")
        m_inPhonetic = true;
    else if (m_inInline && !m_inPhonetic && name == "t" && (depth == 6 || depth == 7))
        m_capture = Capture::InlineText;
}

SheetXmlReading::Step SheetXmlReading::OnEndTag(std::string_view name, int depth)
{
    if (depth == 1)
    {
        m_inSheetData = m_inCols = false;
        return Step::Continue;
    }
    if (m_capture != Capture::None && (name == "v" || name == "f" || name == "t"))
    {
        m_capture = Capture::None;
        return Step::Continue;
    }
    if (name == "rPh")
        m_inPhonetic = false;
    else if (name == "is" && depth == 4)
        m_inInline = false;
    if (!(m_inSheetData && depth == 3 && name == "c" && m_inCell))
        return Step::Continue;
    m_inCell = false;

    if (!FinishCell(m_ref, m_type, m_style, m_hasV, m_hasF, m_hasIs, m_vText, m_fText, m_isText))
        return Step::Stop;
    return Step::Continue;
}

// Completes a cell from its attributes and contents, as read by the scanner
// or straight from the text; false with m_result set on an error.
bool SheetXmlReading::FinishCell(std::string_view ref, std::string_view type, std::string_view style, bool hasV,
                                 bool hasF, bool hasIs, std::string_view vText, std::string_view fText,
                                 std::string_view isText)
{
    if (!PlaceCell(ref))
        return false;
    CWorkbookCell cell;
    cell.m_nRow = m_row;
    cell.m_nColumn = m_col;
    if (hasF)
    {
        cell.m_bFormula = true;
        bool lossy;
        m_sheet.SetFormula(m_row, m_col, ProgramText(fText, lossy));
    }
    if (!ReadCellValue(cell, type, style, hasV, hasIs, vText, isText))
        return false;
    if (cell.m_bTextLossy)
    {
        CString w;
        w.Format("sheet %s, cell %s: characters without a Windows-1252 byte read as '?'", m_sheet.GetName().GetString(),
                 WorkbookCellName(m_row, m_col).GetString());
        m_warnings.push_back(w);
    }
    m_sheet.AddCell(std::move(cell));
    return true;
}

// The cell's column from its reference (the next column without one), checked
// against its row and the sheet's bounds.
bool SheetXmlReading::PlaceCell(std::string_view ref)
{
    if (!ref.empty())
    {
        int cr, cc;
        if (!ParseCellReference(ref, cr, cc))
        {
            CString m;
            m.Format("the sheet is damaged (cell reference %s)", std::string(ref).c_str());
            Fail(WorkbookStatus::Damaged, m);
            return false;
        }
        if (cr != m_row)
        {
            CString m;
            m.Format("the sheet is damaged (cell %s in row %d)", std::string(ref).c_str(), m_row + 1);
            Fail(WorkbookStatus::Damaged, m);
            return false;
        }
        m_col = cc;
    }
    else
        ++m_col;
    if (m_row < 0)
    {
        Fail(WorkbookStatus::Damaged, "the sheet is damaged (a cell outside a row)");
        return false;
    }
    if (m_col > 16383)
    {
        Fail(WorkbookStatus::Damaged, "the sheet is damaged (more than 16384 columns)");
        return false;
    }
    return true;
}

// The cell's type and value by its type attribute and its format's date kind.
bool SheetXmlReading::ReadCellValue(CWorkbookCell& cell, std::string_view type, std::string_view style, bool hasV,
                                    bool hasIs, std::string_view vText, std::string_view isText)
{
    long long styleIndex = 0;
    if (!style.empty() && !ParseInt(style, styleIndex))
        styleIndex = 0;
    const std::vector<WORD>& xfKinds = m_context.xfKinds;
    const WORD dateKind = styleIndex >= 0 && static_cast<unsigned long long>(styleIndex) < xfKinds.size()
                              ? xfKinds[static_cast<size_t>(styleIndex)]
                              : 0;
    if (type == "inlineStr")
    {
        if (hasIs || hasV)
        {
            cell.m_type = WorkbookCellType::Text;
            bool lossy;
            cell.m_strText = ProgramText(hasIs ? isText : vText, lossy);
            cell.m_bTextLossy = lossy;
        }
    }
    else if (!hasV)
    {
        // no value: a formatted blank, or a formula never calculated
    }
    else if (type == "s")
    {
        long long i;
        if (!ParseInt(vText, i) || i < 0 || static_cast<unsigned long long>(i) >= m_context.sst.size())
        {
            CellError("shared string index out of range");
            return false;
        }
        cell.m_type = WorkbookCellType::Text;
        cell.m_strText = m_context.sst[static_cast<size_t>(i)];
        cell.m_bTextLossy = m_context.sstLossy[static_cast<size_t>(i)];
    }
    else if (type == "str")
    {
        cell.m_type = WorkbookCellType::Text;
        bool lossy;
        cell.m_strText = ProgramText(vText, lossy);
        cell.m_bTextLossy = lossy;
    }
    else if (type == "b")
    {
        if (vText != "0" && vText != "1" && vText != "true" && vText != "false")
        {
            CellError("logical value is neither 0 nor 1");
            return false;
        }
        cell.m_type = WorkbookCellType::Boolean;
        cell.m_dValue = (vText == "1" || vText == "true") ? 1.0 : 0.0;
    }
    else if (type == "e")
    {
        cell.m_type = WorkbookCellType::Error;
        cell.m_strText = CString(vText);
        int code = WorkbookErrorCode(cell.m_strText.GetString());
        cell.m_dValue = code < 0 ? 0x2A : code;
    }
    else if (type == "d")
    {
        double ole;
        if (!ParseIsoDate(std::string(vText).c_str(), ole))
        {
            CellError("date value is not an ISO 8601 date");
            return false;
        }
        cell.m_type = WorkbookCellType::Date;
        cell.m_nDateKind = dateKind ? dateKind : WorkbookFormatDate;
        cell.m_dOleDate = ole;
        // The serial number in the workbook's date system.
        cell.m_dValue = m_context.b1904 ? ole - 1462 : (ole < 61 && ole >= 1 ? ole - 1 : ole);
    }
    else if (type.empty() || type == "n")
    {
        double value;
        if (!ParseDouble(vText, value))
        {
            CellError("number is not a number");
            return false;
        }
        cell.m_type = WorkbookCellType::Number;
        cell.m_dValue = value;
        double ole;
        if (dateKind && WorkbookSerialToOleDate(value, m_context.b1904, ole))
        {
            cell.m_type = WorkbookCellType::Date;
            cell.m_nDateKind = dateKind;
            cell.m_dOleDate = ole;
        }
    }
    else
    {
        CellError("unknown cell type");
        return false;
    }
    return true;
}
} // namespace

CWorkbookSource::SheetResult CXlsxReader::ReadSheetXml(std::string& text, CSheetCells& sheet,
                                                       std::vector<CString>& warnings) const
{
    // Sheets can be large: they are read in one pass without building a tree.
    // A cell takes 20 bytes of XML or more, which bounds the reservation;
    // capacity that is never touched costs no memory.
    sheet.ReserveCells(std::min<size_t>(text.size() / 20 + 16, size_t(1) << 24));
    SheetXmlReading reading(text, sheet, warnings, {m_sst, m_sstLossy, m_xfKinds, m_b1904});
    return reading.Read();
}
