// The date and time entry of the grid's date and time cells, without the
// part edits: a date typed as month, day and year parts (a time as hours,
// minutes and seconds) in the order and with the separator of the regional
// settings, checked with a precise message per fault and converted to and
// from the date values of the cells.
//
// The part texts are what the user typed into each part; a check reads them
// trimmed (a blank part is its own fault) and stores the parts it accepts.
#pragma once

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// Check results. 0 is valid; the others name the part at fault.
enum DateEntryError
{
    DATE_ENTRY_OK = 0,
    DATE_ENTRY_MONTH_BLANK = 1,
    DATE_ENTRY_DAY_BLANK = 2,
    DATE_ENTRY_YEAR_BLANK = 3,
    DATE_ENTRY_MONTH_RANGE = 4,
    DATE_ENTRY_YEAR_RANGE = 5,
    DATE_ENTRY_DAY_RANGE_28 = 6,
    DATE_ENTRY_DAY_RANGE_29 = 7,
    DATE_ENTRY_DAY_RANGE_30 = 8,
    DATE_ENTRY_DAY_RANGE_31 = 9,
};

enum TimeEntryError
{
    TIME_ENTRY_OK = 0,
    TIME_ENTRY_HOUR_BLANK = 1,
    TIME_ENTRY_MINUTE_BLANK = 2,
    TIME_ENTRY_SECOND_BLANK = 3,
    TIME_ENTRY_HOUR_RANGE = 4,
    TIME_ENTRY_MINUTE_RANGE = 5,
    TIME_ENTRY_SECOND_RANGE = 6,
};

// The message of a check result (empty for 0).
CString GetDateEntryMessage(int code);
CString GetTimeEntryMessage(int code);

struct DateEntrySettings
{
    int order = 0; // 0 month-day-year, 1 day-month-year, 2 year-month-day
    BOOL fourDigitYear = TRUE;
    BOOL monthLeadingZero = TRUE;
    BOOL dayLeadingZero = TRUE;
    CString separator = "/";
};

struct TimeEntrySettings
{
    BOOL hourLeadingZero = TRUE;
    CString separator = ":";
};

class CDateEntry
{
public:
    explicit CDateEntry(const DateEntrySettings& settings = DateEntrySettings());

    const DateEntrySettings& GetSettings() const { return m_settings; }

    void Clear();
    // The parts of a value; an invalid or null value clears them.
    void SetDate(const COleDateTime& value);
    // Checks the part texts; on success the value (invalid when it cannot be
    // made). With showMessages a fault shows its message as a warning.
    int GetDate(COleDateTime& value, BOOL showMessages);
    // The parts in display order joined by the separator when they are valid, else empty.
    CString GetText(BOOL twoDigitYear = FALSE);
    // The display text of a value without touching the parts.
    CString FormatValue(const COleDateTime& value) const;

    // Part texts by display position (0..2), as typed.
    CString GetPartText(int position) const { return m_partText[position]; }
    void SetPartText(int position, const CString& text) { m_partText[position] = text; }
    // The grid puts a typed character into the first part.
    void TypeFirst(const CString& text);
    // The focus moves through the parts in display order, after the last to the first.
    int GetFocusedPart() const { return m_nFocus; }
    void FocusFirst() { m_nFocus = 0; }
    void NextField() { m_nFocus = (m_nFocus + 1) % 3; }

    void SetMonth(int month);
    void SetDay(int day);
    void SetYear(int year);
    int GetMonth() const { return m_nMonth; }
    int GetDay() const { return m_nDay; }
    int GetYear() const { return m_nYear; }

private:
    // Display position of month, day and year.
    int PositionOfMonth() const;
    int PositionOfDay() const;
    int PositionOfYear() const;
    CString MonthText(int month) const;
    CString DayText(int day) const;
    CString YearText(int year, BOOL twoDigits) const;
    void RewriteParts();
    int Check();

    DateEntrySettings m_settings;
    int m_nMonth = -1, m_nDay = -1, m_nYear = -1;
    CString m_partText[3];
    int m_nFocus = 0;
};

class CTimeEntry
{
public:
    explicit CTimeEntry(const TimeEntrySettings& settings = TimeEntrySettings());

    void Clear();
    void SetTime(const COleDateTime& value);
    // On success the time on 1899-12-30.
    int GetTime(COleDateTime& value, BOOL showMessages);
    CString GetText();
    CString FormatValue(const COleDateTime& value) const;

    CString GetPartText(int position) const { return m_partText[position]; }
    void SetPartText(int position, const CString& text) { m_partText[position] = text; }
    void TypeFirst(const CString& text);
    int GetFocusedPart() const { return m_nFocus; }
    void FocusFirst() { m_nFocus = 0; }
    void NextField() { m_nFocus = (m_nFocus + 1) % 3; }

    int GetHour() const { return m_nHour; }
    int GetMinute() const { return m_nMinute; }
    int GetSecond() const { return m_nSecond; }

private:
    CString PartText(int position, int value) const;
    void RewriteParts();
    int Check();

    TimeEntrySettings m_settings;
    int m_nHour = -1, m_nMinute = -1, m_nSecond = -1;
    CString m_partText[3];
    int m_nFocus = 0;
};
