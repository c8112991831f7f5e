// Case folding of Windows-1252 names, as the registry and the file system of
// the program's original platform compare them: ASCII letters and the accented
// Latin letters of the code page match their other case.
#pragma once

#include <string>
#include <string_view>

namespace quor_os
{

// The lower-case form of one Windows-1252 byte.
inline unsigned char FoldCp1252(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 0x20);
    switch (c)
    {
    case 0x8A: return 0x9A; // S caron
    case 0x8C: return 0x9C; // OE ligature
    case 0x8E: return 0x9E; // Z caron
    case 0x9F: return 0xFF; // Y diaeresis
    default: return c;
    }
}

inline std::string FoldName(std::string_view s)
{
    std::string r(s);
    for (char& ch : r)
        ch = static_cast<char>(FoldCp1252(static_cast<unsigned char>(ch)));
    return r;
}

inline bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Names are mostly spelled alike: equal bytes are not folded.
    for (size_t i = 0; i < a.size(); ++i)
    {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y && FoldCp1252(x) != FoldCp1252(y))
            return false;
    }
    return true;
}

} // namespace quor_os
