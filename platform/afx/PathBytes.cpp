/*
 * Converts path bytes to single-byte program text and back, and makes a readable form for display.
 * Text made only of bytes below 0x80 is returned unchanged by the two conversions. Beyond that
 * prefix, the way out escapes whatever the code page cannot carry, and the way back recognises
 * these escapes through EscapedByte and restores the raw bytes. Both directions rely on the same
 * escape layout of three bytes: marker, high digit, low digit.
 */
#include "platform/afx/PathBytes.h"

#include "platform/afx/Codepage.h"

namespace
{
constexpr unsigned char kPathEscape = 0x81;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Accepts upper-case digits only, the form that kHexDigits produces; a marker followed by
// lower-case digits is therefore not an escape.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The byte an escape at `i` stands for, or -1 when there is no escape there.
int EscapedByte(std::string_view text, size_t i)
{
    // The length test comes before the digits are read, so a marker with fewer than two bytes
    // after it is treated as an ordinary character.
    if (static_cast<unsigned char>(text[i]) != kPathEscape || i + 2 >= text.size())
        return -1;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}
} // namespace

std::string Utf8PathToCp1252(std::string_view native)
{
    // The characters below 0x80 are the same bytes in both (the escape byte
    // is above them).
    const size_t ascii = AsciiPrefixLength(native);
    if (ascii == native.size())
        return std::string(native);
    std::string out;
    out.reserve(native.size());
    out.append(native.data(), ascii);
    for (size_t pos = ascii; pos < native.size();)
    {
        const size_t start = pos;
        const char32_t cp = DecodeUtf8(native, pos);
        unsigned char b = 0;
        // DecodeUtf8 yields U+FFFD for malformed input, but the path may also contain that
        // character properly encoded; comparing the source bytes tells the two apart.
        const bool valid = cp != 0xFFFD || native.substr(start, pos - start) == "\xEF\xBF\xBD";
        if (valid && cp != kPathEscape && CodePointToCp1252(cp, b))
        {
            out += static_cast<char>(b);
            continue;
        }
        // The original bytes are escaped, not the code point, so malformed sequences come back
        // exactly. The bytes E4 B8 AD become the marker and E4, the marker and B8, the marker and
        // AD: nine bytes in all.
        for (size_t i = start; i < pos; ++i)
        {
            const unsigned char raw = static_cast<unsigned char>(native[i]);
            out += static_cast<char>(kPathEscape);
            out += kHexDigits[raw >> 4];
            out += kHexDigits[raw & 0x0F];
        }
    }
    return out;
}

std::string Cp1252PathToUtf8(std::string_view text)
{
    const size_t ascii = AsciiPrefixLength(text);
    if (ascii == text.size())
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    out.append(text.data(), ascii);
    for (size_t i = ascii; i < text.size(); ++i)
    {
        const int raw = EscapedByte(text, i);
        if (raw >= 0)
        {
            out += static_cast<char>(raw);
            // Skips the two digits; the loop's own increment steps over the marker.
            i += 2;
        }
        else
            AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(text[i])));
    }
    return out;
}

std::string Cp1252PathForDisplay(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (EscapedByte(text, i) >= 0)
        {
            // The bytes of one character are shown as one replacement character.
            AppendUtf8(out, 0xFFFD);
            // The high digit decides: 8, 9, A and B have the top bits 10 and continue the
            // character, so the escapes for E4 B8 AD give one U+FFFD, while a further E4 starts
            // another.
            while (i + 3 < text.size() && EscapedByte(text, i + 3) >= 0 &&
                   (HexValue(text[i + 4]) & 0x0C) == 0x08) // a continuation byte 10xxxxxx
                i += 3;
            i += 2;
        }
        else
            AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(text[i])));
    }
    return out;
}
