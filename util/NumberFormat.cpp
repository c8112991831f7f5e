#include "util/NumberFormat.h"

#include "platform/afx/Codepage.h"
#include "util/PrintBuffer.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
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

// The grouped "%.*f" text of a value whose figure at that many decimals can
// be had from its product with the power of ten: the product below 2^31 (so
// within 2^-22 of the exact one) and its fraction not within 2^-20 of a half,
// where the product rounded to a whole number is the exact figure correctly
// rounded. Most figures of a report are such; the others (0 here) take the
// exact conversion. Its digits are made from the last one back into `out`,
// at most 24 characters ("-0" as "0"); `out` has room for 32.
size_t GroupedTextByProduct(double value, unsigned nDecimals, const Separators& sep, char* out)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr uint32_t kWholePowers[] = {1,      10,      100,      1000,      10000,
                                                100000, 1000000, 10000000, 100000000, 1000000000};
    if (nDecimals > 9)
        return 0;
    const double scaled = std::fabs(value) * kPowers[nDecimals];
    if (!(scaled < 2147483648.0))
        return 0;
    // Its floor, as 0 <= scaled < 2^31.
    const double whole = static_cast<double>(static_cast<uint32_t>(scaled));
    const double fraction = scaled - whole; // exact
    if (std::fabs(fraction - 0.5) <= 0x1p-20)
        return 0;
    const uint64_t figure = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1u : 0u);
    // Made backwards at the end of the first half of `text`; the whole half
    // is copied (the caller's room holds 32 bytes), which takes the place of
    // a copy of the text's own length.
    char text[64] = {};
    char* const end = text + 32;
    char* at = end;
    if (nDecimals > 0)
    {
        uint64_t decimals = figure % kWholePowers[nDecimals];
        for (unsigned i = 0; i < nDecimals; ++i)
        {
            *--at = static_cast<char>('0' + decimals % 10);
            decimals /= 10;
        }
        *--at = sep.cDecimal;
    }
    // The whole part a group of three digits at a time, the first group as
    // long as it is.
    uint64_t integer = figure / kWholePowers[nDecimals];
    while (integer >= 1000)
    {
        const unsigned group = static_cast<unsigned>(integer % 1000);
        integer /= 1000;
        at -= 4;
        at[0] = sep.cThousands;
        at[1] = static_cast<char>('0' + group / 100);
        at[2] = static_cast<char>('0' + group / 10 % 10);
        at[3] = static_cast<char>('0' + group % 10);
    }
    do
    {
        *--at = static_cast<char>('0' + integer % 10);
        integer /= 10;
    } while (integer != 0);
    if (std::signbit(value) && !(nDecimals == 0 && figure == 0))
        *--at = '-';
    std::memcpy(out, at, 32);
    return static_cast<size_t>(end - at);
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

namespace
{

// The grouped fixed-point text of a value other than 0 into `buffer`
// (`limit` characters at most, no NUL): its length, or 0 when it does not fit.
size_t GroupedFixedText(double value, unsigned nDecimals, const Separators& sep, char* buffer, size_t limit)
{
    // The text from the figure's product when it can be had so; otherwise the
    // fixed-point digits (the same digits "%.*f" gives), grouped into the
    // buffer.
    if (nDecimals >= limit)
        return 0;
    if (limit >= 32)
        if (const size_t length = GroupedTextByProduct(value, nDecimals, sep, buffer))
            return length;
    char plain[512];
    size_t length = 0;
    const auto written =
        std::to_chars(plain, plain + sizeof plain, value, std::chars_format::fixed, static_cast<int>(nDecimals));
    if (written.ec == std::errc())
        length = static_cast<size_t>(written.ptr - plain);
    if (length == 0)
        return 0;
    const char* dot = static_cast<const char*>(std::memchr(plain, '.', length));
    const size_t intEnd = dot ? static_cast<size_t>(dot - plain) : length;
    const bool negative = plain[0] == '-';
    const size_t digits = intEnd - (negative ? 1 : 0);
    size_t first = digits % 3;
    if (negative)
        first = first ? first + 1 : 4;
    if (first > intEnd)
        first = intEnd;
    const size_t groups = intEnd > first ? (intEnd - first + 2) / 3 : 0;
    const size_t total = length + groups - (first == 0 && groups > 0 ? 1 : 0);
    if (total > limit)
        return 0;
    std::memcpy(buffer, plain, first);
    size_t out = first;
    for (size_t pos = first; pos < intEnd; pos += 3)
    {
        if (out > 0)
            buffer[out++] = sep.cThousands;
        std::memcpy(buffer + out, plain + pos, 3);
        out += 3;
    }
    if (dot)
    {
        buffer[out++] = sep.cDecimal;
        std::memcpy(buffer + out, plain + intEnd + 1, length - intEnd - 1);
        out += length - intEnd - 1;
    }
    // "-0" becomes "0".
    if (out == 2 && buffer[0] == '-' && buffer[1] == '0')
    {
        buffer[0] = '0';
        return 1;
    }
    return out;
}

} // namespace

size_t FormatNumberGroupedTo(char* out, double value, unsigned nDecimals)
{
    if (value == 0.0)
    {
        out[0] = '0';
        return 1;
    }
    const Separators sep = CurrentSeparators();
    if (const size_t length = GroupedFixedText(value, nDecimals, sep, out, kNumberGroupedMaxLength))
        return length;
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", nDecimals < 15 ? static_cast<int>(nDecimals) : 15, value);
    if (char* dot = std::strchr(text, '.'))
        *dot = sep.cDecimal;
    const size_t length = std::min(std::strlen(text), kNumberGroupedMaxLength);
    std::memcpy(out, text, length);
    return length;
}

const char* FormatNumberGrouped(double value, unsigned nDecimals)
{
    static_assert(kNumberGroupedMaxLength < CPrintBuffer::BUFFER_SIZE);
    char* buffer = CPrintBuffer::GetThreadBuffer();
    if (!buffer)
        return "";
    buffer[FormatNumberGroupedTo(buffer, value, nDecimals)] = '\0';
    return buffer;
}
