/*
 * Turns a count of seconds into calendar parts, text and archive data, and calendar parts back
 * into seconds. Each value class holds one 64-bit count and caches nothing broken down, so a
 * calendar getter converts the count afresh on each call. The two time formatters pass a tm
 * through one shared helper to the DateTimeText formatter, while spans have a small formatter of
 * their own. The archive operators and the Serialize64 members carry the same single 64-bit value.
 */
#include "platform/afx/Time.h"

#include <cinttypes>
#include <cstdio>

#include "platform/afx/Archive.h"
#include "platform/afx/DateTimeText.h"
#include "platform/afx/Exception.h"

namespace
{

// Undoes the offsets of struct tm: tm_year 124 becomes 2024, tm_mon 0 becomes month 1 and tm_yday
// 0 becomes day 1 of the year. The weekday keeps its C numbering, with Sunday as 0.
afxdt::Parts PartsFromTm(const struct tm& t)
{
    afxdt::Parts p;
    p.year = t.tm_year + 1900;
    p.month = t.tm_mon + 1;
    p.day = t.tm_mday;
    p.hour = t.tm_hour;
    p.minute = t.tm_min;
    p.second = t.tm_sec;
    p.dayOfWeek = t.tm_wday;
    p.dayOfYear = t.tm_yday + 1;
    return p;
}

CString FormatTm(const struct tm* t, LPCTSTR pszFormat)
{
    // A failed time conversion reaches this helper as a null t and yields an empty string.
    if (!t || !pszFormat)
        return CString();
#ifdef __USE_MISC
    // The zone name is read where the C library exposes the field as tm_zone; elsewhere it stays
    // empty.
    const char* zone = t->tm_zone ? t->tm_zone : "";
#else
    const char* zone = "";
#endif
    return CString(afxdt::Format(pszFormat, PartsFromTm(*t), zone).c_str());
}

} // namespace

// ---- CTimeSpan ---------------------------------------------------------

CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
{
    SetDateTimeSpan(lDays, nHours, nMins, nSecs);
}

void CTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
{
    // The LONGLONG factor in the innermost term makes the whole sum 64-bit. 1 day, 2 hours, 3
    // minutes and 4 seconds give 93784. Parts need not be in range: 90 minutes add 5400.
    m_timeSpan = nSecs + 60 * (nMins + 60 * (nHours + static_cast<LONGLONG>(24) * lDays));
}

CString CTimeSpan::Format(LPCTSTR pszFormat) const
{
    std::string out;
    if (!pszFormat)
        return CString();
    char buf[32];
    for (const char* s = pszFormat; *s; ++s)
    {
        // A percent sign that ends the text is copied as it stands; this test also keeps the ++s
        // below from landing on the terminator.
        if (*s != '%' || !s[1])
        {
            out += *s;
            continue;
        }
        switch (*++s)
        {
        case 'D':
            std::snprintf(buf, sizeof buf, "%" PRId64, static_cast<std::int64_t>(GetDays()));
            out += buf;
            break;
        case 'H':
            std::snprintf(buf, sizeof buf, "%02ld", static_cast<long>(GetHours()));
            out += buf;
            break;
        // Parts of a negative span are negative too: -90 seconds gives minutes -1 and seconds -30.
        case 'M':
            std::snprintf(buf, sizeof buf, "%02ld", static_cast<long>(GetMinutes()));
            out += buf;
            break;
        case 'S':
            std::snprintf(buf, sizeof buf, "%02ld", static_cast<long>(GetSeconds()));
            out += buf;
            break;
        case '%': out += '%'; break;
        default:
            // An unknown conversion is copied whole, percent sign included.
            out += '%';
            out += *s;
            break;
        }
    }
    return CString(out.c_str());
}

// ---- CTime -------------------------------------------------------------

CTime CTime::GetCurrentTime() noexcept
{
    return CTime(static_cast<LONGLONG>(std::time(nullptr)));
}

BOOL CTime::IsValidParts(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept
{
    return nYear >= 1900 && nYear <= 9999 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 && nDay <= 31 && nHour >= 0 &&
           nHour <= 23 && nMin >= 0 && nMin <= 59 && nSec >= 0 && nSec <= 59;
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    if (!IsValidParts(nYear, nMonth, nDay, nHour, nMin, nSec))
        AfxThrowInvalidArgException();
    struct tm t = {};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST;
    // mktime reads t as local time and normalizes it, so 30 February 2023 becomes 2 March.
    const std::time_t value = std::mktime(&t);
    // mktime gives -1 both for failure and for 1969-12-31 23:59:59 UTC.
    if (value == static_cast<std::time_t>(-1) && (t.tm_year != nYear - 1900 || t.tm_sec != nSec))
        AfxThrowInvalidArgException();
    m_time = static_cast<LONGLONG>(value);
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const noexcept
{
    if (!ptm)
        return nullptr;
    const std::time_t t = static_cast<std::time_t>(m_time);
    // The _r form fills the caller's buffer instead of the C library's shared one, and gives null
    // when the year does not fit a tm.
    return localtime_r(&t, ptm);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const noexcept
{
    if (!ptm)
        return nullptr;
    const std::time_t t = static_cast<std::time_t>(m_time);
    return gmtime_r(&t, ptm);
}

// Forms the whole body of a getter: it declares t, which expr then reads, and returns -1 when the
// conversion fails.
#define CTIME_LOCAL_PART(expr)                                                                                         \
    struct tm t;                                                                                                       \
    if (!GetLocalTm(&t))                                                                                               \
        return -1;                                                                                                     \
    return (expr)

int CTime::GetYear() const noexcept
{
    CTIME_LOCAL_PART(t.tm_year + 1900);
}
int CTime::GetMonth() const noexcept
{
    CTIME_LOCAL_PART(t.tm_mon + 1);
}
int CTime::GetDay() const noexcept
{
    CTIME_LOCAL_PART(t.tm_mday);
}
int CTime::GetHour() const noexcept
{
    CTIME_LOCAL_PART(t.tm_hour);
}
int CTime::GetMinute() const noexcept
{
    CTIME_LOCAL_PART(t.tm_min);
}
int CTime::GetSecond() const noexcept
{
    CTIME_LOCAL_PART(t.tm_sec);
}
int CTime::GetDayOfWeek() const noexcept
{
    // tm_wday counts from 0, so Sunday becomes 1 here, unlike in the Parts used for formatting.
    CTIME_LOCAL_PART(t.tm_wday + 1);
}

#undef CTIME_LOCAL_PART

CString CTime::Format(LPCTSTR pszFormat) const
{
    struct tm t;
    // The result of GetLocalTm is passed on unchecked because FormatTm handles null.
    return FormatTm(GetLocalTm(&t), pszFormat);
}

CString CTime::FormatGmt(LPCTSTR pszFormat) const
{
    struct tm t;
    return FormatTm(GetGmtTm(&t), pszFormat);
}

// ---- archive forms -----------------------------------------------------

CArchive& CTimeSpan::Serialize64(CArchive& ar)
{
    // The cast selects the 64-bit archive form, since the archive treats a plain long as 32 bits.
    if (ar.IsStoring())
        return ar << static_cast<long long>(m_timeSpan);
    long long value = 0;
    ar >> value;
    m_timeSpan = value;
    return ar;
}

CArchive& CTime::Serialize64(CArchive& ar)
{
    if (ar.IsStoring())
        return ar << static_cast<long long>(m_time);
    long long value = 0;
    ar >> value;
    m_time = value;
    return ar;
}

// Writes the same value as Serialize64, so data stored by one can be loaded by the other.
CArchive& operator<<(CArchive& ar, CTime time)
{
    return ar << static_cast<long long>(time.GetTime());
}

CArchive& operator>>(CArchive& ar, CTime& rtime)
{
    long long value = 0;
    ar >> value;
    rtime = CTime(static_cast<LONGLONG>(value));
    return ar;
}

CArchive& operator<<(CArchive& ar, CTimeSpan span)
{
    return ar << static_cast<long long>(span.GetTimeSpan());
}

CArchive& operator>>(CArchive& ar, CTimeSpan& rspan)
{
    long long value = 0;
    ar >> value;
    rspan = CTimeSpan(static_cast<LONGLONG>(value));
    return ar;
}
