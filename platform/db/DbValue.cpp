/*
 * Converts one database value between its kinds and to and from text, switching on the kind it
 * holds. Numbers pass through std::from_chars and std::to_chars, so the program's locale never
 * changes a decimal point. A text that can't be read gives zero or false instead of an error, so
 * callers who must tell "0" from nonsense have to look at the text themselves. Dates are plain day
 * counts in the double member, and the text form written by FormatDbDateTime is one
 * ParseDbDateTime reads back.
 */
#include "platform/db/DbValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/afx/OleDateTime.h"

CDbValue CDbValue::FromDate(double oleDate)
{
    CDbValue v;
    v.m_kind = kindDate;
    v.m_double = oleDate;
    return v;
}

CDbValue CDbValue::FromBinary(std::vector<unsigned char> bytes)
{
    CDbValue v;
    v.m_kind = kindBinary;
    v.m_bytes = std::move(bytes);
    return v;
}

// Strict reading of a whole text as one number: blanks around it are allowed, anything left over
// is not, so " +1.5 " gives 1.5 and "12abc" fails. The plus sign is stepped over by hand because
// from_chars does not take one.
static bool ParseDouble(const CString& s, double& d)
{
    std::string t = s.str();
    size_t b = t.find_first_not_of(" \t");
    if (b == std::string::npos)
        return false;
    size_t e = t.find_last_not_of(" \t");
    const char* first = t.data() + b;
    if (*first == '+')
        ++first;
    auto res = std::from_chars(first, t.data() + e + 1, d);
    return res.ec == std::errc() && res.ptr == t.data() + e + 1;
}

bool CDbValue::AsBool() const
{
    switch (m_kind)
    {
    case kindBool:
    case kindInt: return m_int != 0;
    case kindDouble:
    case kindDate: return m_double != 0.0;
    case kindText:
    {
        CString t = m_text;
        t.Trim();
        if (t.CompareNoCase("true") == 0 || t.CompareNoCase("yes") == 0)
            return true;
        // Other words don't parse and so count as false: "no" is false, "0.0" is false, "2" is
        // true.
        double d = 0;
        return ParseDouble(t, d) && d != 0.0;
    }
    default: return false;
    }
}

long long CDbValue::AsInt() const
{
    switch (m_kind)
    {
    case kindBool:
    case kindInt: return m_int;
    case kindDouble:
    case kindDate:
        // The bound lies just under 2^63 (about 9.223e18), so that llround is not asked for a
        // figure that a long long can't hold. Halves round away from zero: 2.5 gives 3, -2.5 gives
        // -3.
        if (!std::isfinite(m_double) || std::fabs(m_double) > 9.2e18)
            return 0;
        return static_cast<long long>(std::llround(m_double));
    case kindText:
    {
        double d = 0;
        if (!ParseDouble(m_text, d) || std::fabs(d) > 9.2e18)
            return 0;
        return static_cast<long long>(std::llround(d));
    }
    default: return 0;
    }
}

double CDbValue::AsDouble() const
{
    switch (m_kind)
    {
    case kindBool:
    case kindInt: return static_cast<double>(m_int);
    case kindDouble:
    case kindDate: return m_double;
    case kindText:
    {
        double d = 0;
        return ParseDouble(m_text, d) ? d : 0.0;
    }
    default: return 0.0;
    }
}

CString CDbValue::AsText() const
{
    switch (m_kind)
    {
    case kindBool: return m_int ? "1" : "0";
    case kindInt:
    {
        char buf[32];
        // to_chars writes no closing zero, so the string is built from the range it reports.
        auto r = std::to_chars(buf, buf + sizeof buf, m_int);
        return CString(std::string(buf, r.ptr).c_str());
    }
    case kindDouble: return FormatDbDouble(m_double);
    case kindDate: return FormatDbDateTime(m_double);
    case kindText: return m_text;
    case kindBinary: return CString(std::string(m_bytes.begin(), m_bytes.end()).c_str());
    default: return CString();
    }
}

double CDbValue::AsDate() const
{
    switch (m_kind)
    {
    case kindText:
    {
        double d = 0;
        return ParseDbDateTime(m_text, d) ? d : 0.0;
    }
    // A number is taken as the day count itself, and a null ends as 0.0 through AsDouble.
    default: return AsDouble();
    }
}

bool CDbValue::operator==(const CDbValue& o) const
{
    // Kinds must match before figures are compared: the integer 1 differs from the double 1.0 and
    // from true. Two nulls are equal here, unlike in SQL.
    if (m_kind != o.m_kind)
        return false;
    switch (m_kind)
    {
    case kindNull: return true;
    case kindBool:
    case kindInt: return m_int == o.m_int;
    case kindDouble:
    case kindDate: return m_double == o.m_double;
    case kindText: return m_text == o.m_text;
    case kindBinary: return m_bytes == o.m_bytes;
    }
    return false;
}

CString FormatDbDouble(double d)
{
    if (std::isnan(d))
        return "NaN";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return CString(std::string(buf, r.ptr).c_str());
}

CString FormatDbDateTime(double oleDate)
{
    // Round to whole seconds first so that 23:59:59.9999 does not show as 24:00.
    COleDateTime dt(oleDate);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // A figure that names no date is shown as a plain number.
    if (!dt.GetAsParts(y, mo, d, h, mi, s))
        return FormatDbDouble(oleDate);
    CString out;
    out.Format("%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    return out;
}

// Reads exactly `digits` decimal digits, with no sign or blank. On failure `pos` and `out` keep
// what they had.
static bool ReadInt(const std::string& t, size_t& pos, size_t digits, int& out)
{
    if (pos + digits > t.size())
        return false;
    int v = 0;
    for (size_t i = 0; i < digits; ++i)
    {
        char c = t[pos + i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    pos += digits;
    out = v;
    return true;
}

bool ParseDbDateTime(const CString& text, double& oleDate)
{
    std::string t = text.str();
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.pop_back();
    size_t b = t.find_first_not_of(" \t");
    if (b == std::string::npos)
        return false;
    t = t.substr(b);
    // The day a time without a date falls on is day 0 of OLE dates, so "06:00" gives 0.25.
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0, s = 0;
    size_t pos = 0;
    // The length is tested first, so that places 4 and 7 exist. A short form such as "2024-1-5" is
    // then tried as a time and refused at the missing colon.
    bool hasDate = t.size() >= 10 && t[4] == '-' && t[7] == '-';
    if (hasDate)
    {
        if (!ReadInt(t, pos, 4, y) || t[pos++] != '-' || !ReadInt(t, pos, 2, mo) || t[pos++] != '-' ||
            !ReadInt(t, pos, 2, d))
            return false;
        if (pos < t.size())
        {
            if (t[pos] != ' ' && t[pos] != 'T')
                return false;
            ++pos;
        }
    }
    if (pos < t.size())
    {
        if (!ReadInt(t, pos, 2, h) || pos >= t.size() || t[pos++] != ':' || !ReadInt(t, pos, 2, mi))
            return false;
        if (pos < t.size())
        {
            if (t[pos++] != ':' || !ReadInt(t, pos, 2, s))
                return false;
            if (pos < t.size() && t[pos] == '.')
            {
                // Fractions of a second are skipped, not rounded: "12:00:00.999" is read as
                // 12:00:00.
                ++pos;
                while (pos < t.size() && t[pos] >= '0' && t[pos] <= '9')
                    ++pos;
            }
        }
        if (pos != t.size())
            return false;
    }
    else if (!hasDate)
        return false;
    COleDateTime dt;
    // The digits may still name no real day, such as 30 February; `oleDate` is then left
    // untouched.
    if (dt.SetDateTime(y, mo, d, h, mi, s) != 0)
        return false;
    oleDate = static_cast<double>(dt);
    return true;
}
