// The row source of an HTML report table: an object that hands out the rows of
// one table, one at a time, to the report's table writer
// (CHtmlReport::WriteSourceTable). A source fills the typed cells of the row,
// optional mark characters, and on its first row the column texts (the
// heading) and the column classes ("l", "c" or "r"); the writer keeps those
// two lists for the whole table. The kind it returns says how the row is shown.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"

#include <array>
#include <variant>

// A cell of a table row: nothing, an integer, a number or a text.
using CReportValue = std::variant<std::monostate, int, double, CString>;

// Cells of one row: up to this many columns.
constexpr int kReportMaxColumns = 256;
using CReportRowValues = std::array<CReportValue, kReportMaxColumns>;
using CReportRowMarks = std::array<char, kReportMaxColumns>;

// The kinds of rows a source returns.
enum ReportRowKind
{
    REPORT_ROW_END = 0,           // no more rows: the table ends
    REPORT_ROW_DATA = 1,          // a data row
    REPORT_ROW_BOLD = 2,          // a bold row
    REPORT_ROW_BOLD_ALL = 3,      // bold in every column
    REPORT_ROW_MESSAGE = 4,       // one plain cell across the table
    REPORT_ROW_BOLD_MESSAGE = 5,  // one bold cell across the table
    REPORT_ROW_HEADING_STYLE = 6, // a row styled as column headings
    REPORT_ROW_SKIP = 7,          // no row this time; the writer asks again
};

class CQuorAdoDataSrc
{
public:
    virtual ~CQuorAdoDataSrc() = default;

    // Fills the next row and returns its kind (ReportRowKind). The title is
    // the writer's table title; the values were emptied when the table began
    // and keep what the source put there; the marks are zero before each call.
    // A source sets the values of its columns only (as many as its column
    // texts).
    virtual int FetchRow(const CString& title, CReportRowValues& values, CReportRowMarks& marks,
                         CStringArray& columnTexts, CStringArray& columnClasses) = 0;
};
