/*
 * Turns three typed text parts into a checked date or time and back. Part texts sit in display
 * order, and PositionOfMonth and its two siblings map month, day and year onto them; time parts
 * have a fixed order. Check parses the texts and stores the numbers only when all parts pass, so
 * GetDate, GetTime and GetText run it first and then work from the numbers. In the other
 * direction, setting a value fills the numbers and rewrites the texts, with -1 standing for a
 * blank part.
 */
#include "util/grid/DateTimeEntry.h"

#include "util/MessageBoxes.h"

#include <cstdlib>

namespace
{
// The texts of string ids 10298-10306 (date) and 10307-10312 (time).
const char* const kDateMessages[] = {
    "The month field is blank.",
    "The day field is blank.",
    "The year field is blank.",
    "The month value is out of range.\n\nValid month values must be in the range 1 to 12.",
    "The year value is out of range.\n\nValid year values must be in the range 1970 to 2038.",
    "The day value is out of range.\n\nValid non leap year day values for the month specified must be in the range 1 "
    "to 28.",
    "The day value is out of range.\n\nValid leap year day values for the month specified must be in the range 1 to "
    "29.",
    "The day value is out of range.\n\nValid day values for the month specified must be in the range 1 to 30.",
    "The day value is out of range.\n\nValid day values for the month specified must be in the range 1 to 31.",
};

// Indexed by check code minus 1, so the entries must stay in the order of TimeEntryError.
const char* const kTimeMessages[] = {
    "The hour field is blank.",
    "The minutes field is blank.",
    "The seconds field is blank.",
    "The hour value is out of range.\n\nValid hour values must be in the range 0 to 23.",
    "The minutes value is out of range.\n\nValid minute values must be in the range 0 to 59.",
    "The seconds value is out of range.\n\nValid second values must be in the range 0 to 59.",
};

// Takes the text by value, so the caller's part text keeps its blanks.
CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

CString Formatted(const char* format, int value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// 2024 and 2000 are leap years; 1900, divisible by 100 but not by 400, is not.
bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}
} // namespace

// Codes start at 1 and the table at 0: code 4 (month range) reads kDateMessages[3]. A code outside
// 1 to 9 gives an empty text.
CString GetDateEntryMessage(int code)
{
    return code >= 1 && code <= 9 ? CString(kDateMessages[code - 1]) : CString();
}

CString GetTimeEntryMessage(int code)
{
    return code >= 1 && code <= 6 ? CString(kTimeMessages[code - 1]) : CString();
}

CDateEntry::CDateEntry(const DateEntrySettings& settings) : m_settings(settings)
{
    // An order outside 0 to 2 becomes 0, so GetSettings reports the layout really used.
    if (m_settings.order < 0 || m_settings.order > 2)
        m_settings.order = 0;
}

// Month, day and year get positions 0, 1, 2 for order 0; 1, 0, 2 for order 1; and 1, 2, 0 for
// order 2. The three must differ, or two fields would share one part text.
int CDateEntry::PositionOfMonth() const
{
    return m_settings.order == 1 ? 1 : (m_settings.order == 2 ? 1 : 0);
}

int CDateEntry::PositionOfDay() const
{
    return m_settings.order == 1 ? 0 : (m_settings.order == 2 ? 2 : 1);
}

int CDateEntry::PositionOfYear() const
{
    return m_settings.order == 2 ? 0 : 2;
}

// Without the leading zero the number is padded with a blank (" 3"), which Check trims off again.
CString CDateEntry::MonthText(int month) const
{
    return month < 0 ? CString() : Formatted(m_settings.monthLeadingZero ? "%02d" : "%2d", month);
}

CString CDateEntry::DayText(int day) const
{
    return day < 0 ? CString() : Formatted(m_settings.dayLeadingZero ? "%02d" : "%2d", day);
}

// Formats four places first and then cuts: 2005 gives "2005" or "05". Either the argument or the
// settings can ask for the short form.
CString CDateEntry::YearText(int year, BOOL twoDigits) const
{
    if (year < 0)
        return CString();
    const CString text = Formatted("%04d", year);
    return twoDigits || !m_settings.fourDigitYear ? text.Right(2) : text;
}

// Works from the numbers, so typed text that Check has not yet accepted is lost.
void CDateEntry::RewriteParts()
{
    m_partText[PositionOfMonth()] = MonthText(m_nMonth);
    m_partText[PositionOfDay()] = DayText(m_nDay);
    m_partText[PositionOfYear()] = YearText(m_nYear, FALSE);
}

void CDateEntry::Clear()
{
    m_nMonth = m_nDay = m_nYear = -1;
    RewriteParts();
}

void CDateEntry::SetDate(const COleDateTime& value)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (value.GetStatus() == COleDateTime::valid && value.GetAsParts(y, mo, d, h, mi, s))
    {
        m_nYear = y;
        m_nMonth = mo;
        m_nDay = d;
    }
    else
        m_nYear = m_nMonth = m_nDay = -1;
    RewriteParts();
}

// Sets number and text together without a range check; a wrong month is found when Check next
// runs.
void CDateEntry::SetMonth(int month)
{
    m_nMonth = month;
    m_partText[PositionOfMonth()] = MonthText(month);
}

void CDateEntry::SetDay(int day)
{
    m_nDay = day;
    m_partText[PositionOfDay()] = DayText(day);
}

void CDateEntry::SetYear(int year)
{
    m_nYear = year;
    m_partText[PositionOfYear()] = YearText(year, FALSE);
}

// Replaces the text only; the stored numbers stay as they were until the next successful Check.
void CDateEntry::TypeFirst(const CString& text)
{
    m_partText[0] = text;
    m_nFocus = 0;
}

// Blank parts are reported before range faults, and the first fault found ends the check. Month
// and year are settled before the day, whose limit depends on both. Text that is not a number
// reads as 0, so "ab" as a month is a range fault.
int CDateEntry::Check()
{
    const CString month = Trimmed(m_partText[PositionOfMonth()]);
    const CString day = Trimmed(m_partText[PositionOfDay()]);
    const CString yearText = Trimmed(m_partText[PositionOfYear()]);
    if (month.IsEmpty())
        return DATE_ENTRY_MONTH_BLANK;
    if (day.IsEmpty())
        return DATE_ENTRY_DAY_BLANK;
    if (yearText.IsEmpty())
        return DATE_ENTRY_YEAR_BLANK;
    const int m = std::atoi(month);
    const int d = std::atoi(day);
    // With two-digit years 5 becomes 2005 and 70 becomes 1970, while 39 to 69 and a year typed in
    // full are refused.
    int y = std::atoi(yearText);
    if (m < 1 || m > 12)
        return DATE_ENTRY_MONTH_RANGE;
    // Two-digit years read as 1970-2038.
    if (m_settings.fourDigitYear)
    {
        if (y < 100 || y > 9999)
            return DATE_ENTRY_YEAR_RANGE;
    }
    else if (y >= 0 && y <= 38)
        y += 2000;
    else if (y >= 70 && y <= 99)
        y += 1900;
    else
        return DATE_ENTRY_YEAR_RANGE;
    if (m == 2)
    {
        // Gregorian leap years: 2100 has no 29 February.
        if (!IsLeapYear(y) && (d < 1 || d > 28))
            return DATE_ENTRY_DAY_RANGE_28;
        if (IsLeapYear(y) && (d < 1 || d > 29))
            return DATE_ENTRY_DAY_RANGE_29;
    }
    else if (m == 4 || m == 6 || m == 9 || m == 11)
    {
        if (d < 1 || d > 30)
            return DATE_ENTRY_DAY_RANGE_30;
    }
    else if (d < 1 || d > 31)
        return DATE_ENTRY_DAY_RANGE_31;
    // Reached only when all parts passed, so a refused entry leaves the last accepted date in the
    // members.
    m_nMonth = m;
    m_nDay = d;
    m_nYear = y;
    return DATE_ENTRY_OK;
}

int CDateEntry::GetDate(COleDateTime& value, BOOL showMessages)
{
    const int code = Check();
    if (code != DATE_ENTRY_OK)
    {
        if (showMessages)
            ShowWarning(GetDateEntryMessage(code));
        return code;
    }
    // The value type can still refuse checked parts. The result is then DATE_ENTRY_OK with an
    // invalid value, so a caller must look at its status too.
    if (value.SetDate(m_nYear, m_nMonth, m_nDay) != 0)
        value.SetStatus(COleDateTime::invalid);
    return code;
}

// Built from the checked numbers, not the typed text: "3", "5" and "2024" come out as "03/05/2024"
// with the default settings.
CString CDateEntry::GetText(BOOL twoDigitYear)
{
    if (Check() != DATE_ENTRY_OK)
        return CString();
    CString parts[3];
    parts[PositionOfMonth()] = MonthText(m_nMonth);
    parts[PositionOfDay()] = DayText(m_nDay);
    parts[PositionOfYear()] = YearText(m_nYear, twoDigitYear);
    return parts[0] + m_settings.separator + parts[1] + m_settings.separator + parts[2];
}

// Works on local numbers, so parts being edited are not disturbed. An invalid value gives blank
// parts with the separators still between them.
CString CDateEntry::FormatValue(const COleDateTime& value) const
{
    int y = -1, mo = -1, d = -1, h = 0, mi = 0, s = 0;
    if (value.GetStatus() != COleDateTime::valid || !value.GetAsParts(y, mo, d, h, mi, s))
        y = mo = d = -1;
    CString parts[3];
    parts[PositionOfMonth()] = MonthText(mo);
    parts[PositionOfDay()] = DayText(d);
    parts[PositionOfYear()] = YearText(y, FALSE);
    return parts[0] + m_settings.separator + parts[1] + m_settings.separator + parts[2];
}

CTimeEntry::CTimeEntry(const TimeEntrySettings& settings) : m_settings(settings) {}

// Only the hour can lose its leading zero: with that setting off, five past nine prints as "
// 9:05:00".
CString CTimeEntry::PartText(int position, int value) const
{
    if (value < 0)
        return CString();
    return Formatted(position == 0 && !m_settings.hourLeadingZero ? "%2d" : "%02d", value);
}

void CTimeEntry::RewriteParts()
{
    m_partText[0] = PartText(0, m_nHour);
    m_partText[1] = PartText(1, m_nMinute);
    m_partText[2] = PartText(2, m_nSecond);
}

void CTimeEntry::Clear()
{
    m_nHour = m_nMinute = m_nSecond = -1;
    RewriteParts();
}

void CTimeEntry::SetTime(const COleDateTime& value)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (value.GetStatus() == COleDateTime::valid && value.GetAsParts(y, mo, d, h, mi, s))
    {
        m_nHour = h;
        m_nMinute = mi;
        m_nSecond = s;
    }
    else
        m_nHour = m_nMinute = m_nSecond = -1;
    RewriteParts();
}

void CTimeEntry::TypeFirst(const CString& text)
{
    m_partText[0] = text;
    m_nFocus = 0;
}

// The parts do not depend on each other, so the ranges are fixed: 23:59:59 passes and hour 24 is a
// fault. As with dates, nothing is stored until all three pass.
int CTimeEntry::Check()
{
    const CString hour = Trimmed(m_partText[0]);
    const CString minute = Trimmed(m_partText[1]);
    const CString second = Trimmed(m_partText[2]);
    if (hour.IsEmpty())
        return TIME_ENTRY_HOUR_BLANK;
    if (minute.IsEmpty())
        return TIME_ENTRY_MINUTE_BLANK;
    if (second.IsEmpty())
        return TIME_ENTRY_SECOND_BLANK;
    const int h = std::atoi(hour), mi = std::atoi(minute), s = std::atoi(second);
    if (h < 0 || h > 23)
        return TIME_ENTRY_HOUR_RANGE;
    if (mi < 0 || mi > 59)
        return TIME_ENTRY_MINUTE_RANGE;
    if (s < 0 || s > 59)
        return TIME_ENTRY_SECOND_RANGE;
    m_nHour = h;
    m_nMinute = mi;
    m_nSecond = s;
    return TIME_ENTRY_OK;
}

// A fault leaves value as the caller passed it.
int CTimeEntry::GetTime(COleDateTime& value, BOOL showMessages)
{
    const int code = Check();
    if (code != TIME_ENTRY_OK)
    {
        if (showMessages)
            ShowWarning(GetTimeEntryMessage(code));
        return code;
    }
    if (value.SetTime(m_nHour, m_nMinute, m_nSecond) != 0)
        value.SetStatus(COleDateTime::invalid);
    return code;
}

CString CTimeEntry::GetText()
{
    if (Check() != TIME_ENTRY_OK)
        return CString();
    return PartText(0, m_nHour) + m_settings.separator + PartText(1, m_nMinute) + m_settings.separator +
           PartText(2, m_nSecond);
}

CString CTimeEntry::FormatValue(const COleDateTime& value) const
{
    // The time parts start at -1 so that a value without a time formats as blanks and not as
    // midnight.
    int y = 0, mo = 0, d = 0, h = -1, mi = -1, s = -1;
    if (value.GetStatus() != COleDateTime::valid || !value.GetAsParts(y, mo, d, h, mi, s))
        h = mi = s = -1;
    return PartText(0, h) + m_settings.separator + PartText(1, mi) + m_settings.separator + PartText(2, s);
}
