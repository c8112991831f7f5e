/*
 * Converts text between Windows-1252, code page 850, UTF-8, UTF-16 and wide strings, with a
 * Unicode code point as the middle step. Bytes are looked up in two tables that hold just the
 * ranges differing from Latin-1 or ASCII, and the way back searches the same tables, so both
 * directions stay in step. The UTF-8 converters first copy the leading ASCII run whole and then
 * work character by character. The functions share nothing but the constant tables and can be
 * called in any order.
 */
#include "platform/afx/Codepage.h"

#include <cstdint>
#include <cstring>

namespace
{
// Code points of bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
// Code points of the OEM code page 850, bytes 0x80..0xFF.
constexpr char16_t kOemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};
} // namespace

char32_t Cp1252ToCodePoint(unsigned char byte)
{
    // The table is indexed from 0x80, so byte 0x80 takes entry 0, U+20AC; a byte outside this
    // range is its own code point.
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return byte;
}

bool CodePointToCp1252(char32_t cp, unsigned char& byte)
{
    // The gap 0x80..0x9F is left to the table search: U+0081 is found at index 1 and gives byte
    // 0x81, while U+0080 is in no entry and fails.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
    {
        byte = static_cast<unsigned char>(cp);
        return true;
    }
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp)
        {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    // `byte` is not written on this path, so callers may read it only after a true result.
    return false;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // The lead byte tells the length and each later byte carries six bits: U+20AC becomes E2 82
    // AC.
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// `pos` must be below s.size(), since the first byte is read unchecked. Each call consumes at
// least one byte, even on invalid input, which is what ends the callers' loops.
char32_t DecodeUtf8(std::string_view s, size_t& pos)
{
    unsigned char c = static_cast<unsigned char>(s[pos++]);
    if (c < 0x80)
        return c;
    int extra;
    char32_t cp;
    if ((c & 0xE0) == 0xC0)
    {
        extra = 1;
        cp = c & 0x1F;
    }
    else if ((c & 0xF0) == 0xE0)
    {
        extra = 2;
        cp = c & 0x0F;
    }
    else if ((c & 0xF8) == 0xF0)
    {
        extra = 3;
        cp = c & 0x07;
    }
    else
        return 0xFFFD;
    // `extra` continuation bytes must follow. A missing one ends the character with U+FFFD.
    for (int i = 0; i < extra; ++i)
    {
        if (pos >= s.size())
            return 0xFFFD;
        unsigned char cc = static_cast<unsigned char>(s[pos]);
        // The offending byte is not consumed, so it starts the next character: E2 41 gives U+FFFD
        // and then 'A'.
        if ((cc & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (cc & 0x3F);
        ++pos;
    }
    // The smallest code point that needs each length, indexed by `extra`. It rejects overlong
    // forms: C0 80 decodes to 0, which is below 0x80. Surrogates and values above U+10FFFF are
    // rejected too, with the whole sequence already consumed.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    return cp;
}

size_t AsciiPrefixLength(std::string_view text)
{
    // Eight bytes at a time while none has its top bit set.
    size_t n = 0;
    for (std::uint64_t word = 0; n + 8 <= text.size(); n += 8)
    {
        // memcpy reads the word at any alignment, and the mask tests all eight top bits at once,
        // so byte order does not matter.
        std::memcpy(&word, text.data() + n, 8);
        if ((word & 0x8080808080808080ULL) != 0)
            break;
    }
    // Finishes byte by byte: either fewer than eight bytes remain, or the word that stopped the
    // loop holds the first high byte.
    while (n < text.size() && static_cast<unsigned char>(text[n]) < 0x80)
        ++n;
    return n;
}

std::string Cp1252ToUtf8(std::string_view cp1252)
{
    const size_t ascii = AsciiPrefixLength(cp1252);
    if (ascii == cp1252.size())
        return std::string(cp1252);
    std::string out;
    // Just a starting size: each byte from 0x80 up becomes two or three bytes, and the string
    // grows as needed.
    out.reserve(cp1252.size() + 8);
    out.append(cp1252.data(), ascii);
    for (char ch : cp1252.substr(ascii))
        AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(ch)));
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, bool* lossy, char replacement)
{
    // The characters below 0x80 are the same bytes in both.
    const size_t ascii = AsciiPrefixLength(utf8);
    if (ascii == utf8.size())
    {
        // `lossy` is written on both return paths, so the caller need not initialise it.
        if (lossy)
            *lossy = false;
        return std::string(utf8);
    }
    std::string out;
    out.reserve(utf8.size());
    out.append(utf8.data(), ascii);
    bool lost = false;
    for (size_t pos = ascii; pos < utf8.size();)
    {
        // An invalid sequence arrives as U+FFFD, which has no Windows-1252 byte, so it takes the
        // same replacement branch as a valid but unmappable character.
        char32_t cp = DecodeUtf8(utf8, pos);
        unsigned char b;
        if (CodePointToCp1252(cp, b))
            out += static_cast<char>(b);
        else
        {
            out += replacement;
            lost = true;
        }
    }
    if (lossy)
        *lossy = lost;
    return out;
}

bool Utf8ToCp1252Strict(std::string_view utf8, std::string& out, size_t* badIndex)
{
    const size_t ascii = AsciiPrefixLength(utf8);
    if (ascii == utf8.size())
    {
        out.assign(utf8.data(), utf8.size());
        return true;
    }
    // The text is built aside and swapped in at the end, which keeps `out` unchanged on failure.
    std::string result;
    result.reserve(utf8.size());
    result.append(utf8.data(), ascii);
    // `index` counts code points and `pos` counts bytes; they agree only over the ASCII prefix.
    // After one two-byte character at the start, the next has index 1 but position 2.
    size_t index = ascii;
    for (size_t pos = ascii; pos < utf8.size(); ++index)
    {
        char32_t cp = DecodeUtf8(utf8, pos);
        unsigned char b;
        if (!CodePointToCp1252(cp, b))
        {
            if (badIndex)
                *badIndex = index;
            return false;
        }
        result += static_cast<char>(b);
    }
    out.swap(result);
    return true;
}

std::u16string Cp1252ToUtf16(std::string_view cp1252)
{
    std::u16string out;
    out.reserve(cp1252.size());
    // Code points from the table reach no higher than U+2122, so each byte gives exactly one
    // UTF-16 unit.
    for (char ch : cp1252)
        out += static_cast<char16_t>(Cp1252ToCodePoint(static_cast<unsigned char>(ch)));
    return out;
}

std::string Utf16ToCp1252(std::u16string_view utf16, bool* lossy, char replacement)
{
    std::string out;
    out.reserve(utf16.size());
    bool lost = false;
    for (size_t i = 0; i < utf16.size(); ++i)
    {
        char32_t cp = utf16[i];
        // A high surrogate is joined only with a low one right after it. A lone surrogate goes on
        // unchanged, finds no byte and is replaced.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF)
        {
            // Each half gives ten bits: D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = U+1F600.
            // Skipping the second unit makes the pair cost one replacement, not two.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        unsigned char b;
        if (CodePointToCp1252(cp, b))
            out += static_cast<char>(b);
        else
        {
            out += replacement;
            lost = true;
        }
    }
    if (lossy)
        *lossy = lost;
    return out;
}

std::string WideToCp1252(std::wstring_view wide, bool* lossy, char replacement)
{
    std::string out;
    out.reserve(wide.size());
    bool lost = false;
    for (wchar_t w : wide)
    {
        unsigned char b;
        // Each wchar_t is taken as a whole code point. Where wchar_t has 16 bits, a surrogate pair
        // therefore gives two replacements.
        if (CodePointToCp1252(static_cast<char32_t>(w), b))
            out += static_cast<char>(b);
        else
        {
            out += replacement;
            lost = true;
        }
    }
    if (lossy)
        *lossy = lost;
    return out;
}

std::wstring Cp1252ToWide(std::string_view cp1252)
{
    std::wstring out;
    out.reserve(cp1252.size());
    for (char ch : cp1252)
        out += static_cast<wchar_t>(Cp1252ToCodePoint(static_cast<unsigned char>(ch)));
    return out;
}

std::string OemToCp1252(std::string_view oem)
{
    std::string out;
    out.reserve(oem.size());
    for (char ch : oem)
    {
        // A plain char may be signed; the unsigned copy keeps the comparison and the table index
        // correct.
        const unsigned char b = static_cast<unsigned char>(ch);
        unsigned char ansi = 0;
        if (b < 0x80)
            out += ch;
        else
            out += CodePointToCp1252(kOemHigh[b - 0x80], ansi) ? static_cast<char>(ansi) : '?';
    }
    return out;
}

std::string Cp1252ToOem(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size());
    for (char ch : cp1252)
    {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80)
        {
            out += ch;
            continue;
        }
        // Goes through the code point to search the OEM table: 0xC7 is U+00C7, found at index 0,
        // so it becomes 0x80. The euro sign, 0x80, has no entry and stays '?'.
        const char32_t cp = Cp1252ToCodePoint(b);
        char result = '?';
        for (int i = 0; i < 128; ++i)
            if (kOemHigh[i] == cp)
            {
                result = static_cast<char>(0x80 + i);
                break;
            }
        out += result;
    }
    return out;
}
