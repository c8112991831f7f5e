#include "util/NumberFormat.h"

#include "platform/afx/Codepage.h"
#include "util/PrintBuffer.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include <langinfo.h>
#include <locale.h>

namespace
{

// One Windows-1252 character from a locale setting, or the fallback.
char FirstChar(const char* psz, char fallback)
{
    if (!psz || !*psz)
        return fallback;
    if (static_cast<unsigned char>(*psz) < 0x80)
        return *psz;
    // A multi-byte (UTF-8) separator: use it when it has a single byte.
    std::string text;
    return Utf8ToCp1252Strict(psz, text) && !text.empty() ? text[0] : fallback;
}

struct Separators
{
    char cDecimal = '.';
    char cThousands = ',';
};

Separators ReadUserSeparators()
{
    Separators s;
    locale_t loc = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr))
        return s;
    s.cDecimal = FirstChar(nl_langinfo_l(RADIXCHAR, loc), '.');
    s.cThousands = FirstChar(nl_langinfo_l(THOUSEP, loc), ',');
    freelocale(loc);
    return s;
}

const Separators& UserSeparators()
{
    static const Separators s = ReadUserSeparators();
    return s;
}

// Override: 0 when not set, else decimal | thousands << 8 | 1 << 16.
std::atomic<unsigned> g_override{0};

Separators CurrentSeparators()
{
    unsigned o = g_override.load(std::memory_order_relaxed);
    if (!o)
        return UserSeparators();
    Separators s;
    s.cDecimal = static_cast<char>(o & 0xFF);
    s.cThousands = static_cast<char>((o >> 8) & 0xFF);
    return s;
}

const char* Store(const std::string& text)
{
    char* buffer = CPrintBuffer::GetThreadBuffer();
    if (!buffer)
        return "";
    size_t n = text.size() < CPrintBuffer::BUFFER_SIZE ? text.size() : CPrintBuffer::BUFFER_SIZE - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return buffer;
}

} // namespace

void SetNumberGroupingSeparators(char cDecimal, char cThousands)
{
    g_override.store(static_cast<unsigned char>(cDecimal) |
                     static_cast<unsigned>(static_cast<unsigned char>(cThousands)) << 8 | 1u << 16);
}

char GetNumberDecimalSeparator()
{
    return CurrentSeparators().cDecimal;
}

char GetNumberThousandsSeparator()
{
    return CurrentSeparators().cThousands;
}

void ResetNumberGroupingSeparators()
{
    g_override.store(0);
}

const char* FormatNumberGrouped(double value, unsigned nDecimals)
{
    if (value == 0.0)
        return Store("0");

    const Separators sep = CurrentSeparators();
    const int limit = CPrintBuffer::BUFFER_SIZE - 1;

    std::string plain;
    if (nDecimals < static_cast<unsigned>(limit))
    {
        int n = std::snprintf(nullptr, 0, "%.*f", static_cast<int>(nDecimals), value);
        plain.resize(static_cast<size_t>(n > 0 ? n : 0) + 1);
        std::snprintf(plain.data(), plain.size(), "%.*f", static_cast<int>(nDecimals), value);
        plain.resize(plain.size() - 1);
    }

    std::string result;
    if (!plain.empty())
    {
        size_t dot = plain.find('.');
        if (dot != std::string::npos)
            plain[dot] = sep.cDecimal;
        size_t intEnd = dot == std::string::npos ? plain.size() : dot;
        bool negative = plain[0] == '-';
        size_t digits = intEnd - (negative ? 1 : 0);
        size_t first = digits % 3;
        if (negative)
            first = first ? first + 1 : 4;
        if (first > intEnd)
            first = intEnd;

        result.append(plain, 0, first);
        size_t pos = first;
        while (pos < intEnd)
        {
            if (!result.empty())
                result += sep.cThousands;
            result.append(plain, pos, 3);
            pos += 3;
        }
        result.append(plain, intEnd, std::string::npos);
        if (result == "-0")
            result = "0";
    }

    if (plain.empty() || result.size() > static_cast<size_t>(limit))
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.*e", nDecimals < 15 ? static_cast<int>(nDecimals) : 15, value);
        if (char* dot = std::strchr(text, '.'))
            *dot = sep.cDecimal;
        result = text;
    }
    return Store(result);
}
