// The frame every SX result table writer shares: the table opened in the
// results database of the model open in the application, the keys RUNID
// (text of 4, the application's run id) and CASE (short integer, the low 16
// bits of the document's case number) declared first, then the table's own
// columns, then each row started with its keys, filled and stored. Texts
// lose their trailing blanks and are cut to their column's width; an empty
// text sets nothing. An instant is a date column holding the date-time value
// and a text column holding its time of day as "%H:%M:%S". The first call
// that fails ends the writer: the caller returns false.
#pragma once

#include "appcore/ResultTableWriter.h"

#include "platform/afx/String.h"

#include <map>
#include <vector>
#include <string>

class CSchedDoc;

class CSxTableWriter
{
public:
    CSxTableWriter(const CSchedDoc& doc, const char* pszTable);

    // Opens the table and declares RUNID and CASE.
    bool Open();
    bool Text(const char* pszField, int nWidth);
    bool Short(const char* pszField);
    bool Long(const char* pszField);
    bool Double(const char* pszField);
    bool Date(const char* pszField);
    // A date column and its "%H:%M:%S" text column.
    bool Instant(const char* pszDate, const char* pszTime) { return Date(pszDate) && Text(pszTime, 8); }
    bool EndFields();

    // Starts a row and sets its keys.
    bool Row();
    bool SetText(const char* pszField, const CString& text);
    bool SetShort(const char* pszField, int value);
    bool SetLong(const char* pszField, long value);
    bool SetDouble(const char* pszField, double value);
    // The date-time value (days since 1899-12-30) and its time of day.
    bool SetInstant(const char* pszDate, const char* pszTime, double oleDate);
    bool Store();

    // "%H:%M:%S" of the value's time of day.
    static CString TimeText(double oleDate);

private:
    const CSchedDoc& m_doc;
    CString m_table;
    IResultTableWriter& m_writer;
    ResultTableHandle m_handle = 0;
    std::map<std::string, int> m_widths;
};

// One whole-day piece of a span: its start and stop and the share of the
// span's amount that falls into it.
struct CSxDayPiece
{
    double start;
    double stop;
    double share;
};

// The span [start, stop] cut at the whole days of its period (the period
// starts at periodStart and has the whole part of periodDays days): a day
// that ends before the span is passed over, the first day that starts after
// it ends the cut, and each other day gives a piece whose share is the part
// of the span inside it (a day that only touches the span gives share 0).
// A span of no length gives its whole amount to the day that holds it.
std::vector<CSxDayPiece> CutIntoDays(double periodStart, double periodDays, double start, double stop);
