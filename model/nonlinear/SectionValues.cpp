#include "model/nonlinear/SectionValues.h"

#include "resources/StringTable.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
CString ToChars(double value, int nPrecision)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general, nPrecision);
    return CString(std::string(buf, res.ptr).c_str());
}

const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    return p;
}

const StringTableEntry kSectionStrings[] = {
    {15577, "Internal Name"},
    {15576, "inf"},
    {15578, "Quor Name"},
    {15579, "Description"},
    {15580, "Display Flag"},
    {15581, "Independent"},
    {15582, "Block Control"},
    {15583, "Operational Min"},
    {15584, "Operational Max"},
    {15585, "Process Min"},
    {15586, "Process Max"},
    {15587, "Initial Value"},
    {15588, "Calculated Value"},
    {15589, "MIP State"},
    {15590, "Parameter Type"},
    {15591, "Parameter Value"},
    {15600, "The starting range %1 is invalid for dependent property %2 in property calculator %3.  Setting both range "
            "values to EMPTY."},
    {15601, "The ending range %1 is invalid for dependent property %2 in property calculator %3.  Setting both range "
            "values to EMPTY."},
    {15618, "The expression for user-defined equation %1 has too many characters and will be suppressed."},
    {20000, "Error occurred while setting the Parameter value in ZEQA"},
};
} // namespace

CString FormatSectionDouble(double value)
{
    if (!std::isfinite(value))
        return ToChars(value, 6);
    CString text = ToChars(value, 6);
    for (int nPrecision = 7; nPrecision <= 17; ++nPrecision)
    {
        if (ParseSectionDouble(text) == value)
            break;
        text = ToChars(value, nPrecision);
    }
    return text;
}

CString FormatDisplayDouble(double value)
{
    return ToChars(value, 6);
}

CString FormatSectionInt(int value)
{
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof(buf), value);
    return CString(std::string(buf, res.ptr).c_str());
}

double ParseSectionDouble(const char* pszText)
{
    if (!pszText)
        return 0.0;
    const char* p = SkipBlanks(pszText);
    bool bNegative = false;
    if (*p == '+' || *p == '-')
    {
        bNegative = *p == '-';
        ++p;
        if (*p == '+' || *p == '-')
            return 0.0;
    }
    double value = 0.0;
    const char* end = p + std::char_traits<char>::length(p);
    auto res = std::from_chars(p, end, value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range)
    {
        // As strtod: overflow gives infinity, underflow zero.
        std::string digits(p, end);
        value = std::strtod(digits.c_str(), nullptr);
    }
    else if (res.ec != std::errc())
    {
        return 0.0;
    }
    return bNegative ? -value : value;
}

int ParseSectionInt(const char* pszText)
{
    if (!pszText)
        return 0;
    const char* p = SkipBlanks(pszText);
    bool bNegative = false;
    if (*p == '+' || *p == '-')
    {
        bNegative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)))
    {
        if (value < (1LL << 40))
            value = value * 10 + (*p - '0');
        ++p;
    }
    if (bNegative)
        value = -value;
    if (value > 2147483647LL)
        return 2147483647;
    if (value < -2147483647LL - 1)
        return static_cast<int>(-2147483647LL - 1);
    return static_cast<int>(value);
}

CXmlElement AddTextElement(CXmlElement parent, LPCTSTR name, const CString& text)
{
    CXmlElement child = parent.AddChild(name);
    child.SetText(text);
    return child;
}

void ParseVersionNumbers(const CString& version, int& nMajor, int& nMinor)
{
    const char* p = version;
    nMajor = ParseSectionInt(p);
    nMinor = 0;
    const char* dot = std::strchr(p, '.');
    if (dot)
        nMinor = ParseSectionInt(dot + 1);
}

void InstallNonlinearSectionStrings()
{
    static std::once_flag once;
    std::call_once(once, []
                   { AddStringTableEntries(kSectionStrings, sizeof(kSectionStrings) / sizeof(kSectionStrings[0])); });
}
