#include "platform/afx/Codepage.h"

namespace
{
// Code points of bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

char32_t Cp1252ToCodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return byte;
}

bool CodePointToCp1252(char32_t cp, unsigned char& byte)
{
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
    return false;
}

void AppendUtf8(std::string& out, char32_t cp)
{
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

char32_t DecodeUtf8(std::string_view s, size_t& pos)
{
    unsigned char c = static_cast<unsigned char>(s[pos++]);
    if (c < 0x80)
        return c;
    int extra;
    char32_t cp;
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else return 0xFFFD;
    for (int i = 0; i < extra; ++i)
    {
        if (pos >= s.size())
            return 0xFFFD;
        unsigned char cc = static_cast<unsigned char>(s[pos]);
        if ((cc & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (cc & 0x3F);
        ++pos;
    }
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    return cp;
}

std::string Cp1252ToUtf8(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size());
    for (char ch : cp1252)
        AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(ch)));
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, bool* lossy, char replacement)
{
    std::string out;
    out.reserve(utf8.size());
    bool lost = false;
    for (size_t pos = 0; pos < utf8.size();)
    {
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
    std::string result;
    result.reserve(utf8.size());
    size_t index = 0;
    for (size_t pos = 0; pos < utf8.size(); ++index)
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
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF)
        {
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
