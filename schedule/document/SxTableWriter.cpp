/*
 * Fills one results table through the application's shared writer, keeping only the table handle
 * and the declared text widths between calls. Open comes first, since it yields the handle that
 * the column and record calls pass on. The columns follow and are closed by EndFields, then each
 * record runs through Row, the setters and Store. Failures show only in the return values, so a
 * caller has to test them or chain the calls. CutIntoDays uses no writer state; it splits a span
 * into day pieces.
 */
#include "schedule/document/SxTableWriter.h"

#include "schedule/document/SchedDoc.h"

#include "appcore/AppSession.h"
#include "model/QuorModelFile.h"

#include "platform/afx/OleDateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

CSxTableWriter::CSxTableWriter(const CSchedDoc& doc, const char* pszTable)
    : m_doc(doc), m_table(pszTable), m_writer(GetResultTableWriter())
{
}

bool CSxTableWriter::Open()
{
    const CQuorModelFile* open = AppSession().Model();
    const CString model = open ? open->m_strModelName : CString();
    // With no model open the table is requested under an empty model name. A zero handle stops the
    // chain below before a column is declared.
    m_handle = m_writer.OpenTable(m_table, model, 0, nullptr);
    return m_handle != 0 && Text("RUNID", 4) && Short("CASE");
}

bool CSxTableWriter::Text(const char* pszField, int nWidth)
{
    // SetText cuts to this width later, so a text column declared around this method would be
    // passed on uncut.
    m_widths[pszField] = nWidth;
    return m_writer.DefineField(m_handle, pszField, ResultFieldKind::Text, nWidth, TRUE) != FALSE;
}

bool CSxTableWriter::Short(const char* pszField)
{
    return m_writer.DefineField(m_handle, pszField, ResultFieldKind::ShortInteger, 0, TRUE) != FALSE;
}

bool CSxTableWriter::Long(const char* pszField)
{
    return m_writer.DefineField(m_handle, pszField, ResultFieldKind::LongInteger, 0, TRUE) != FALSE;
}

bool CSxTableWriter::Double(const char* pszField)
{
    return m_writer.DefineField(m_handle, pszField, ResultFieldKind::Double, 0, TRUE) != FALSE;
}

bool CSxTableWriter::Date(const char* pszField)
{
    return m_writer.DefineField(m_handle, pszField, ResultFieldKind::Date, 0, TRUE) != FALSE;
}

bool CSxTableWriter::EndFields()
{
    return m_writer.EndDefineFields(m_handle, TRUE) != FALSE;
}

bool CSxTableWriter::Row()
{
    // The cast keeps the bits and not the number: case 40000 is stored as -25536.
    return m_writer.AddNewRecord(m_handle) && SetText("RUNID", AppSession().RunIdText()) &&
           SetShort("CASE", static_cast<std::int16_t>(static_cast<std::uint16_t>(m_doc.m_caseNumber & 0xFFFF)));
}

bool CSxTableWriter::SetText(const char* pszField, const CString& text)
{
    CString value = text;
    value.TrimRight();
    // A blank text counts as success, so a chain of setters goes on past it.
    if (value.IsEmpty())
        return true;
    const auto width = m_widths.find(pszField);
    if (width != m_widths.end() && value.GetLength() > width->second)
        value = value.Left(width->second);
    return m_writer.SetText(m_handle, pszField, value) != FALSE;
}

bool CSxTableWriter::SetShort(const char* pszField, int value)
{
    return m_writer.SetShortInteger(m_handle, pszField, value) != FALSE;
}

bool CSxTableWriter::SetLong(const char* pszField, long value)
{
    return m_writer.SetInteger(m_handle, pszField, value) != FALSE;
}

bool CSxTableWriter::SetDouble(const char* pszField, double value)
{
    return m_writer.SetDouble(m_handle, pszField, value) != FALSE;
}

bool CSxTableWriter::SetInstant(const char* pszDate, const char* pszTime, double oleDate)
{
    // The date column gets the value unrounded, while its text partner is rounded to the second.
    return m_writer.SetDateTime(m_handle, pszDate, oleDate) && SetText(pszTime, TimeText(oleDate));
}

bool CSxTableWriter::Store()
{
    return m_writer.UpdateRecord(m_handle) != FALSE;
}

CString CSxTableWriter::TimeText(double oleDate)
{
    // The time of day to the nearest second; a value just below midnight
    // rounds to the next day's 00:00:00.
    const double day = std::floor(oleDate);
    long seconds = std::lround((oleDate - day) * 86400.0);
    if (seconds >= 86400)
        seconds -= 86400;
    CString text;
    text.Format("%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// Example: a period from 100 of 3 days and a span 100.5 to 102.25 (length 1.75) give shares
// 0.5/1.75, 1/1.75 and 0.25/1.75, together 1. Parts of a span outside the period get no piece, so
// the shares then add up to less than 1.
std::vector<CSxDayPiece> CutIntoDays(double periodStart, double periodDays, double start, double stop)
{
    std::vector<CSxDayPiece> pieces;
    const int days = static_cast<int>(periodDays);
    for (int d = 0; d < days; ++d)
    {
        const double d0 = periodStart + d, d1 = d0 + 1.0;
        if (start > d1)
            continue;
        if (d0 > stop)
            break;
        if (stop <= start)
        {
            // A span of no length: the whole amount on the day that holds it.
            if (start < d1 || d + 1 == days)
            {
                pieces.push_back({start, stop, 1.0});
                break;
            }
            continue;
        }
        const double lead = std::max(0.0, start - d0), tail = std::max(0.0, d1 - stop);
        pieces.push_back({std::max(start, d0), std::min(stop, d1), (1.0 - lead - tail) / (stop - start)});
    }
    return pieces;
}
