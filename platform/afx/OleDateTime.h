// COleDateTime and COleDateTimeSpan: automation dates.
//
// A DATE is a double counting days from 1899-12-30 00:00; its fractional part
// is the time of day. Before 1899-12-30 the integer part is negative while the
// fraction still counts forward as the time of day: -1.25 is 1899-12-29 06:00.
// Arithmetic and comparisons therefore go through a linear day count. Dates
// run from 100-01-01 to 9999-12-31; parts are rounded to the nearest second.
// Texts are the US-English forms.
#pragma once

#include <ctime>

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

typedef double DATE;
typedef DWORD LCID;

#ifndef LANG_USER_DEFAULT
#define LANG_USER_DEFAULT (static_cast<LCID>(0x0400))
#endif
#ifndef LOCALE_USER_DEFAULT
#define LOCALE_USER_DEFAULT (static_cast<LCID>(0x0400))
#endif
#ifndef LOCALE_NOUSEROVERRIDE
#define LOCALE_NOUSEROVERRIDE (static_cast<DWORD>(0x80000000u))
#endif
#define VAR_TIMEVALUEONLY (static_cast<DWORD>(0x00000001))
#define VAR_DATEVALUEONLY (static_cast<DWORD>(0x00000002))
#define VAR_FOURDIGITYEARS (static_cast<DWORD>(0x00000040))

#define AFX_OLE_DATETIME_ERROR (-1)
#define AFX_OLE_DATETIME_HALFSECOND (1.0 / (2.0 * (60.0 * 60.0 * 24.0)))

// The limits of the date range, as DATE values.
#define MIN_DATE (-657434.0)              // 100-01-01 00:00:00
#define MAX_DATE (2958465.99998842592592) // 9999-12-31 23:59:59

class CArchive;
class CTime;
class COleDateTimeSpan;
struct tagVARIANT;

class COleDateTime
{
public:
    enum DateTimeStatus
    {
        error = -1,
        valid = 0,
        invalid = 1,
        null = 2,
    };

    static COleDateTime GetCurrentTime();

    COleDateTime() noexcept : m_dt(0.0), m_status(valid) {}
    COleDateTime(DATE dtSrc) noexcept : m_dt(dtSrc), m_status(valid) {}
    // Local time of a time_t or CTime; invalid when it cannot be converted.
    COleDateTime(std::time_t timeSrc) noexcept { *this = timeSrc; }
    explicit COleDateTime(const CTime& timeSrc) noexcept;
    // The variant converted to a date; invalid when it cannot be.
    COleDateTime(const tagVARIANT& varSrc) noexcept;
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept
    {
        SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
    }

    COleDateTime& operator=(DATE dtSrc) noexcept;
    COleDateTime& operator=(std::time_t timeSrc) noexcept;
    COleDateTime& operator=(const tagVARIANT& varSrc) noexcept;

    DateTimeStatus GetStatus() const noexcept { return m_status; }
    void SetStatus(DateTimeStatus status) noexcept { m_status = status; }
    operator DATE() const noexcept { return m_dt; }

    // TRUE when valid and the value lies within the date range.
    bool IsValidDate() const noexcept;

    // Set the value from parts. 0 (valid) on success; 1 (invalid, value 0)
    // when a part is out of range: year 100-9999, month 1-12, day within the
    // month, hour 0-23, minute and second 0-59.
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept;
    int SetDate(int nYear, int nMonth, int nDay) noexcept { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
    // The time on 1899-12-30.
    int SetTime(int nHour, int nMin, int nSec) noexcept { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

    // Parts rounded to the nearest second; AFX_OLE_DATETIME_ERROR when the
    // value is not valid or outside the date range.
    int GetYear() const noexcept;
    int GetMonth() const noexcept;
    int GetDay() const noexcept;
    int GetHour() const noexcept;
    int GetMinute() const noexcept;
    int GetSecond() const noexcept;
    int GetDayOfWeek() const noexcept; // 1 = Sunday
    int GetDayOfYear() const noexcept; // 1 = January 1
    // All parts at once; false when the value cannot be converted.
    bool GetAsParts(int& nYear, int& nMonth, int& nDay, int& nHour, int& nMin, int& nSec) const noexcept;

    // Equality allows less than half a second of difference; two null values
    // are equal and an invalid value equals nothing. A value is less than
    // another only when both are valid and it is earlier by half a second or more.
    bool operator==(const COleDateTime& date) const noexcept;
    bool operator!=(const COleDateTime& date) const noexcept { return !(*this == date); }
    bool operator<(const COleDateTime& date) const noexcept;
    bool operator>(const COleDateTime& date) const noexcept { return date < *this; }
    bool operator<=(const COleDateTime& date) const noexcept { return *this < date || *this == date; }
    bool operator>=(const COleDateTime& date) const noexcept { return date < *this || *this == date; }

    // Null or invalid operands give a null or invalid result; a result outside
    // the date range is invalid.
    COleDateTime operator+(const COleDateTimeSpan& dateSpan) const noexcept;
    COleDateTime operator-(const COleDateTimeSpan& dateSpan) const noexcept;
    COleDateTime& operator+=(const COleDateTimeSpan& dateSpan) noexcept { return *this = *this + dateSpan; }
    COleDateTime& operator-=(const COleDateTimeSpan& dateSpan) noexcept { return *this = *this - dateSpan; }
    COleDateTimeSpan operator-(const COleDateTime& date) const noexcept;

    // The default text ("12/31/1999 11:59:59 PM"; the date alone when the time
    // is midnight, the time alone on 1899-12-30). VAR_DATEVALUEONLY and
    // VAR_TIMEVALUEONLY give one half only. Empty for a null value and for a
    // value outside the date range; "Invalid DateTime" for an invalid one.
    CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;
    // strftime conversions in US English (see DateTimeText.h).
    CString Format(LPCTSTR lpszFormat) const;

    // Reads the common US forms of a date, a time or both ("12/31/1999",
    // "12/31/99", "1999-12-31", "31-Dec-1999", "December 31, 1999", each
    // optionally followed by "23:59", "23:59:59" or "11:59:59 PM"; or a time
    // alone, which falls on 1899-12-30). With VAR_DATEVALUEONLY the time is
    // dropped, with VAR_TIMEVALUEONLY the date. On failure: false, status
    // invalid, value 0.
    bool ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) noexcept;

    DATE m_dt;
    DateTimeStatus m_status;
};

class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus
    {
        valid = 0,
        invalid = 1,
        null = 2,
    };

    COleDateTimeSpan() noexcept : m_span(0.0), m_status(valid) {}
    COleDateTimeSpan(double dblSpanSrc) noexcept : m_span(dblSpanSrc), m_status(valid) {}
    COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
    {
        SetDateTimeSpan(lDays, nHours, nMins, nSecs);
    }

    DateTimeSpanStatus GetStatus() const noexcept { return m_status; }
    void SetStatus(DateTimeSpanStatus status) noexcept { m_status = status; }
    void SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept;
    operator double() const noexcept { return m_span; }
    COleDateTimeSpan& operator=(double dblSpanSrc) noexcept
    {
        m_span = dblSpanSrc;
        m_status = valid;
        return *this;
    }

    // The parts of the span rounded to the nearest second (half a second away
    // from zero); negative spans give negative parts.
    LONG GetDays() const noexcept;
    LONG GetHours() const noexcept;
    LONG GetMinutes() const noexcept;
    LONG GetSeconds() const noexcept;
    double GetTotalDays() const noexcept { return m_span; }
    // Whole seconds of the span, expressed in the unit.
    double GetTotalHours() const noexcept;
    double GetTotalMinutes() const noexcept;
    double GetTotalSeconds() const noexcept;

    bool operator==(const COleDateTimeSpan& span) const noexcept;
    bool operator!=(const COleDateTimeSpan& span) const noexcept { return !(*this == span); }
    bool operator<(const COleDateTimeSpan& span) const noexcept;
    bool operator>(const COleDateTimeSpan& span) const noexcept { return span < *this; }
    bool operator<=(const COleDateTimeSpan& span) const noexcept { return *this < span || *this == span; }
    bool operator>=(const COleDateTimeSpan& span) const noexcept { return span < *this || *this == span; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& span) const noexcept;
    COleDateTimeSpan operator-(const COleDateTimeSpan& span) const noexcept;
    COleDateTimeSpan operator-() const noexcept;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& span) noexcept { return *this = *this + span; }
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& span) noexcept { return *this = *this - span; }

    // %D days, %H hours (00-23), %M minutes, %S seconds, %% a percent sign;
    // other characters are copied. Empty for a null span, "Invalid DateTimeSpan"
    // for an invalid one.
    CString Format(LPCTSTR pFormat) const;

    double m_span;
    DateTimeSpanStatus m_status;
};

// The archive forms: a 32-bit status followed by the double.
CArchive& operator<<(CArchive& ar, const COleDateTime& dateSrc);
CArchive& operator>>(CArchive& ar, COleDateTime& dateSrc);
CArchive& operator<<(CArchive& ar, const COleDateTimeSpan& dateSpanSrc);
CArchive& operator>>(CArchive& ar, COleDateTimeSpan& dateSpanSrc);
