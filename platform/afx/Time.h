// CTime and CTimeSpan: a moment as whole seconds since 1970-01-01 00:00:00 UTC
// (64-bit), and a signed span of seconds. Calendar parts are in local time
// unless a function says GMT.
#pragma once

#include <ctime>

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CArchive;

class CTimeSpan
{
public:
    CTimeSpan() noexcept : m_timeSpan(0) {}
    CTimeSpan(LONGLONG seconds) noexcept : m_timeSpan(seconds) {}
    CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept;

    void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept;

    LONGLONG GetDays() const noexcept { return m_timeSpan / 86400; }
    LONGLONG GetTotalHours() const noexcept { return m_timeSpan / 3600; }
    LONG GetHours() const noexcept { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const noexcept { return m_timeSpan / 60; }
    LONG GetMinutes() const noexcept { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const noexcept { return m_timeSpan; }
    LONG GetSeconds() const noexcept { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    LONGLONG GetTimeSpan() const noexcept { return m_timeSpan; }

    CTimeSpan operator+(CTimeSpan span) const noexcept { return CTimeSpan(m_timeSpan + span.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan span) const noexcept { return CTimeSpan(m_timeSpan - span.m_timeSpan); }
    CTimeSpan operator-() const noexcept { return CTimeSpan(-m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan span) noexcept
    {
        m_timeSpan += span.m_timeSpan;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan span) noexcept
    {
        m_timeSpan -= span.m_timeSpan;
        return *this;
    }
    auto operator<=>(const CTimeSpan&) const = default;

    // %D total days, %H hours (00-23), %M minutes, %S seconds, %% a percent
    // sign; other characters are copied.
    CString Format(LPCTSTR pszFormat) const;

    // The archive form: a 64-bit signed count of seconds.
    CArchive& Serialize64(CArchive& ar);

private:
    LONGLONG m_timeSpan;
};

class CTime
{
public:
    static CTime GetCurrentTime() noexcept;
    // TRUE when the parts make a date the constructor accepts.
    static BOOL IsValidParts(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept;

    CTime() noexcept : m_time(0) {}
    CTime(LONGLONG time) noexcept : m_time(time) {}
    // Local time; nDST < 0 lets the C library decide whether daylight saving
    // applies. Parts outside their ranges (year 1900-9999, month 1-12, day 1-31,
    // hour 0-23, minute and second 0-59) raise CInvalidArgException; a day past
    // the month's end rolls over into the next month.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

    CTime& operator=(LONGLONG time) noexcept
    {
        m_time = time;
        return *this;
    }

    LONGLONG GetTime() const noexcept { return m_time; }

    // Calendar parts in local time; null when the time cannot be converted.
    struct tm* GetLocalTm(struct tm* ptm) const noexcept;
    struct tm* GetGmtTm(struct tm* ptm) const noexcept;

    int GetYear() const noexcept;
    int GetMonth() const noexcept;
    int GetDay() const noexcept;
    int GetHour() const noexcept;
    int GetMinute() const noexcept;
    int GetSecond() const noexcept;
    int GetDayOfWeek() const noexcept; // 1 = Sunday

    // strftime conversions in US English (see DateTimeText.h); local time or GMT.
    CString Format(LPCTSTR pszFormat) const;
    CString FormatGmt(LPCTSTR pszFormat) const;

    CTimeSpan operator-(CTime time) const noexcept { return CTimeSpan(m_time - time.m_time); }
    CTime operator-(CTimeSpan span) const noexcept { return CTime(m_time - span.GetTimeSpan()); }
    CTime operator+(CTimeSpan span) const noexcept { return CTime(m_time + span.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan span) noexcept
    {
        m_time += span.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan span) noexcept
    {
        m_time -= span.GetTimeSpan();
        return *this;
    }
    auto operator<=>(const CTime&) const = default;

    // The archive form: a 64-bit signed count of seconds since 1970.
    CArchive& Serialize64(CArchive& ar);

private:
    LONGLONG m_time;
};

CArchive& operator<<(CArchive& ar, CTime time);
CArchive& operator>>(CArchive& ar, CTime& rtime);
CArchive& operator<<(CArchive& ar, CTimeSpan span);
CArchive& operator>>(CArchive& ar, CTimeSpan& rspan);
