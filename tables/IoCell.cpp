#include "tables/IoCell.h"

#include "platform/afx/Variant.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
// One formatting buffer per cell class, created on first use.
constexpr size_t kClassBufferSize = 64;

struct ClassBuffers
{
    char bit[kClassBufferSize] = {};
    char tiny[kClassBufferSize] = {};
    char shortv[kClassBufferSize] = {};
    char longv[kClassBufferSize] = {};
    char floatv[512] = {};
    char doublev[512] = {};
    char date[kClassBufferSize] = {};
    char time[kClassBufferSize] = {};
    char stamp[kClassBufferSize] = {};
};

ClassBuffers& Buffers()
{
    // Function-local static: creation is guarded by the language.
    static ClassBuffers buffers;
    return buffers;
}

// Appends the value zero-padded to the width as the C library's "%0Nd" does
// (a sign counts in the width), without its formatting machinery: date and
// time texts are made for every cell of a keyed table.
char* PutPadded(char* out, int value, int width)
{
    long long v = value;
    if (v < 0)
    {
        *out++ = '-';
        v = -v;
        --width;
    }
    char digits[24];
    int n = 0;
    do
    {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    for (int i = n; i < width; ++i)
        *out++ = '0';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

// The parts, each zero-padded to its width, with the separator after each
// but the last: "2026-12-31", "08:05:00", "2026-12-31 08:05:00".
CString JoinParts(const int* parts, const int* widths, const char* separators, int count)
{
    char text[96];
    char* out = text;
    for (int i = 0; i < count; ++i)
    {
        out = PutPadded(out, parts[i], widths[i]);
        if (i + 1 < count)
            *out++ = separators[i];
    }
    *out = '\0';
    return CString(text);
}

// The C library's text-to-integer reading: optional blanks, sign, digits;
// clamped to the 32-bit range instead of overflowing.
LONG LeadingInteger(const char* psz)
{
    errno = 0;
    long long v = std::strtoll(psz, nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<LONG>(v);
}

// Truncation toward zero that stays defined for numbers outside the 64-bit range.
long long TruncToInt64(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 9.2e18)
        return INT64_MAX;
    if (d <= -9.2e18)
        return INT64_MIN;
    return static_cast<long long>(d);
}

LONG TruncToLong(double d)
{
    long long v = TruncToInt64(d);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<LONG>(v);
}

// The low bits of the truncated number (the cell keeps only its width).
template <class T>
T TruncToWidth(double d)
{
    auto u = static_cast<unsigned long long>(TruncToInt64(d));
    return static_cast<T>(u);
}

// Text parts read with the C library's text-to-integer conversion at fixed
// positions; a part beyond the end of the text reads as 0.
int PartAt(const char* psz, size_t pos, size_t len)
{
    size_t n = std::strlen(psz);
    if (pos >= n)
        return 0;
    char buf[8] = {};
    size_t count = std::min(len, n - pos);
    std::memcpy(buf, psz + pos, count);
    return static_cast<int>(LeadingInteger(buf));
}
} // namespace

void GetIoDateTimeParts(const COleDateTime& value, int& y, int& mo, int& d, int& h, int& mi, int& s)
{
    y = mo = d = h = mi = s = -1;
    if (value.GetStatus() != COleDateTime::valid)
        return;
    int py, pmo, pd, ph, pmi, ps;
    if (!value.GetAsParts(py, pmo, pd, ph, pmi, ps))
        return;
    y = py;
    mo = pmo;
    d = pd;
    h = ph;
    mi = pmi;
    s = ps;
}

COleDateTime MakeIoDateTime(int y, int mo, int d, int h, int mi, int s)
{
    COleDateTime dt;
    if (dt.SetDateTime(y, mo, d, h, mi, s) != COleDateTime::valid)
    {
        dt = COleDateTime(0.0);
        dt.SetStatus(COleDateTime::invalid);
        return dt;
    }
    int ry, rmo, rd, rh, rmi, rs;
    if (!dt.GetAsParts(ry, rmo, rd, rh, rmi, rs) || ry != y || rmo != mo || rd != d || rh != h || rmi != mi || rs != s)
    {
        dt = COleDateTime(0.0);
        dt.SetStatus(COleDateTime::invalid);
    }
    return dt;
}

// ---- CIoCell ------------------------------------------------------------------

CIoCell::CIoCell(BOOL bNull, BOOL bFormula, const char* pszFormula, int nSourceIndex)
    : cellFlags(CellChanged | (bNull ? CellNull : 0u) | (bFormula ? CellFormula : 0u)), sourceIndex(nSourceIndex),
      formulaText(pszFormula)
{
}

void CIoCell::FormatValue(CString& strOut) const
{
    strOut = GetValueText();
}

const char* CIoCell::GetValueText() const
{
    return "!";
}

// ---- integer cells ------------------------------------------------------------

#define QUOR_FORMAT_INT_CELL(ClassName, member, fmt, cast)                                                             \
    const char* ClassName::GetValueText() const                                                                        \
    {                                                                                                                  \
        char* buf = Buffers().member;                                                                                  \
        std::snprintf(buf, sizeof(Buffers().member), fmt, static_cast<cast>(m_value));                                 \
        return buf;                                                                                                    \
    }                                                                                                                  \
    void ClassName::FormatValue(CString& strOut) const                                                                 \
    {                                                                                                                  \
        strOut = GetValueText();                                                                                       \
    }

QUOR_FORMAT_INT_CELL(CIoBitCell, bit, "%d", int)
QUOR_FORMAT_INT_CELL(CIoTinyIntCell, tiny, "%d", int)
QUOR_FORMAT_INT_CELL(CIoShortCell, shortv, "%d", int)
QUOR_FORMAT_INT_CELL(CIoLongCell, longv, "%ld", long)

#undef QUOR_FORMAT_INT_CELL

void CIoBitCell::SetNumber(double dValue)
{
    m_value = TruncToWidth<BYTE>(dValue);
}

void CIoTinyIntCell::SetNumber(double dValue)
{
    m_value = static_cast<signed char>(TruncToWidth<unsigned char>(dValue));
}

void CIoShortCell::SetNumber(double dValue)
{
    m_value = static_cast<short>(TruncToWidth<unsigned short>(dValue));
}

void CIoLongCell::SetNumber(double dValue)
{
    m_value = static_cast<LONG>(TruncToWidth<uint32_t>(dValue));
}

// ---- floating cells -----------------------------------------------------------

const char* CIoFloatCell::GetValueText() const
{
    std::snprintf(Buffers().floatv, sizeof(Buffers().floatv), "%f", static_cast<double>(m_value));
    return Buffers().floatv;
}

void CIoFloatCell::FormatValue(CString& strOut) const
{
    strOut = GetValueText();
}

LONG CIoFloatCell::GetAsLong() const
{
    return TruncToLong(m_value);
}

int CIoFloatCell::GetAsInt() const
{
    return TruncToLong(m_value);
}

const char* CIoDoubleCell::GetValueText() const
{
    std::snprintf(Buffers().doublev, sizeof(Buffers().doublev), "%lf", m_value);
    return Buffers().doublev;
}

void CIoDoubleCell::FormatValue(CString& strOut) const
{
    strOut = GetValueText();
}

LONG CIoDoubleCell::GetAsLong() const
{
    return TruncToLong(m_value);
}

int CIoDoubleCell::GetAsInt() const
{
    return TruncToLong(m_value);
}

// ---- text cell ----------------------------------------------------------------

double CIoStrCell::GetAsDouble() const
{
    return LeadingInteger(m_value.GetString());
}

LONG CIoStrCell::GetAsLong() const
{
    return LeadingInteger(m_value.GetString());
}

int CIoStrCell::GetAsInt() const
{
    return LeadingInteger(m_value.GetString());
}

// ---- date-time cells ----------------------------------------------------------

void CIoDateTimeCellBase::FormatValue(CString& strOut) const
{
    strOut = GetValueText();
}

const char* CIoDateTimeCellBase::GetValueText() const
{
    int y, mo, d, h, mi, s;
    GetIoDateTimeParts(m_value, y, mo, d, h, mi, s);
    const CString text = FormatParts(y, mo, d, h, mi, s);
    char* buf = ClassBuffer();
    const std::size_t n = std::min(static_cast<std::size_t>(text.GetLength()), kClassBufferSize - 1);
    std::memcpy(buf, text.GetString(), n);
    buf[n] = '\0';
    return buf;
}

void CIoDateTimeCellBase::SetDateTime(double dDayCount, int nStatus)
{
    m_value = COleDateTime(dDayCount);
    m_value.SetStatus(static_cast<COleDateTime::DateTimeStatus>(nStatus));
}

void CIoDateTimeCellBase::TakeValue(const COleDateTime& value)
{
    if (IsNull())
    {
        m_value = COleDateTime(0.0);
        return;
    }
    m_value = value;
}

void CIoDateTimeCellBase::TakeText(const char* pszText)
{
    TakeValue(ParseText(pszText ? pszText : ""));
}

void CIoDateTimeCellBase::TakeVariant(const tagVARIANT& var)
{
    COleDateTime dt(var);
    if (dt.GetStatus() != COleDateTime::valid)
    {
        dt = COleDateTime(0.0);
        dt.SetStatus(COleDateTime::invalid);
    }
    TakeValue(dt);
}

#define QUOR_DATETIME_CELL_CTORS(ClassName)                                                                            \
    ClassName::ClassName(const tagVARIANT& var, BOOL bNull, BOOL bFormula, const char* pszFormula, int nSourceIndex)   \
        : CIoDateTimeCellBase(bNull, bFormula, pszFormula, nSourceIndex)                                               \
    {                                                                                                                  \
        TakeVariant(var);                                                                                              \
    }                                                                                                                  \
    ClassName::ClassName(const COleDateTime& value, BOOL bNull, BOOL bFormula, const char* pszFormula,                 \
                         int nSourceIndex)                                                                             \
        : CIoDateTimeCellBase(bNull, bFormula, pszFormula, nSourceIndex)                                               \
    {                                                                                                                  \
        TakeValue(value);                                                                                              \
    }                                                                                                                  \
    ClassName::ClassName(double dDayCount, BOOL bNull, BOOL bFormula, const char* pszFormula, int nSourceIndex)        \
        : CIoDateTimeCellBase(bNull, bFormula, pszFormula, nSourceIndex)                                               \
    {                                                                                                                  \
        TakeValue(COleDateTime(dDayCount));                                                                            \
    }                                                                                                                  \
    ClassName::ClassName(const char* pszText, BOOL bNull, BOOL bFormula, const char* pszFormula, int nSourceIndex)     \
        : CIoDateTimeCellBase(bNull, bFormula, pszFormula, nSourceIndex)                                               \
    {                                                                                                                  \
        TakeText(pszText);                                                                                             \
    }

QUOR_DATETIME_CELL_CTORS(CIoDateCell)
QUOR_DATETIME_CELL_CTORS(CIoTimeCell)
QUOR_DATETIME_CELL_CTORS(CIoTimeStampCell)

#undef QUOR_DATETIME_CELL_CTORS

int CIoDateCell::GetSqlType() const
{
    return IOSQL_DATE;
}

int CIoTimeCell::GetSqlType() const
{
    return IOSQL_TIME;
}

int CIoTimeStampCell::GetSqlType() const
{
    return IOSQL_TIMESTAMP;
}

CString CIoDateCell::FormatParts(int y, int mo, int d, int, int, int) const
{
    const int parts[] = {y, mo, d}, widths[] = {4, 2, 2};
    return JoinParts(parts, widths, "--", 3);
}

CString CIoTimeCell::FormatParts(int, int, int, int h, int mi, int s) const
{
    const int parts[] = {h, mi, s}, widths[] = {2, 2, 2};
    return JoinParts(parts, widths, "::", 3);
}

CString CIoTimeStampCell::FormatParts(int y, int mo, int d, int h, int mi, int s) const
{
    const int parts[] = {y, mo, d, h, mi, s}, widths[] = {4, 2, 2, 2, 2, 2};
    return JoinParts(parts, widths, "-- ::", 6);
}

COleDateTime CIoDateCell::ParseText(const char* psz) const
{
    return MakeIoDateTime(PartAt(psz, 0, 4), PartAt(psz, 5, 2), PartAt(psz, 8, 2), 0, 0, 0);
}

COleDateTime CIoTimeCell::ParseText(const char* psz) const
{
    return MakeIoDateTime(1899, 12, 30, PartAt(psz, 0, 2), PartAt(psz, 3, 2), PartAt(psz, 6, 2));
}

COleDateTime CIoTimeStampCell::ParseText(const char* psz) const
{
    return MakeIoDateTime(PartAt(psz, 0, 4), PartAt(psz, 5, 2), PartAt(psz, 8, 2), PartAt(psz, 11, 2),
                          PartAt(psz, 14, 2), PartAt(psz, 17, 2));
}

char* CIoDateCell::ClassBuffer() const
{
    return Buffers().date;
}

char* CIoTimeCell::ClassBuffer() const
{
    return Buffers().time;
}

char* CIoTimeStampCell::ClassBuffer() const
{
    return Buffers().stamp;
}
