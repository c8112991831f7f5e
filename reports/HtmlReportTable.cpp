// CHtmlReport::WriteSourceTable: one table of a paged HTML report from a row
// source. The writer decides where pages break, repeats the title, opening and
// heading of the table on each new page, styles each cell by the row's kind
// and the column's class, and formats numbers.
#include "reports/HtmlReport.h"

#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"

#include <charconv>
#include <string>
#include <string_view>

namespace
{

// A page needs at least this many lines left for a table to start on it.
constexpr int kMinimumTableLines = 5;
constexpr double kInfinity = 1e20;

} // namespace

void CHtmlReport::WriteSourceTable(const char* pszTitle, CQuorAdoDataSrc& source, const char* pszToc,
                                   unsigned nLeadSpan, unsigned nGroupSpan, unsigned nTrailing, bool bNewPage,
                                   bool bNewTable, bool bCloseTable)
{
    const CString title = pszTitle ? CString(pszTitle) : CString();
    CString toc = pszToc ? CString(pszToc) : CString();
    // The row values are the report's, kept from table to table (256 cells,
    // each able to hold a text): each table starts with every cell empty.
    if (!m_rowValues)
        m_rowValues = std::make_unique<CReportRowValues>();
    CReportRowValues& values = *m_rowValues;
    for (CReportValue& value : values)
        if (value.index() != 0)
            value = std::monostate();
    CReportRowMarks marks{};
    CStringArray texts;
    CStringArray classes;

    if (GetLinesLeft() < kMinimumTableLines)
    {
        if (!bNewTable)
            EndTable();
        bNewTable = true;
        bNewPage = true;
    }
    if (bNewPage)
        StartPageBudget();
    int rowsOnPage = 0;
    int rowsWritten = 0;
    unsigned pumped = 0;

    for (;;)
    {
        PumpReportMessagesEvery(pumped, true);
        marks.fill(0);
        const int kind = source.FetchRow(title, values, marks, texts, classes);
        const int nColumns = static_cast<int>(texts.GetSize());
        if (kind == REPORT_ROW_END)
            break;
        if (kind == REPORT_ROW_SKIP)
            continue;
        UseLines(1);
        if (GetLinesLeft() < 0)
        {
            StartPageBudget();
            WriteMessageRows(nColumns);
            Write("</table>\n");
            Write(GetPageFooter());
            rowsOnPage = 0;
        }
        if (rowsOnPage == 0)
        {
            if (bNewPage)
            {
                Write(GetPageBreak(CString(), false));
                UseLines(GetHeaderLineCount());
            }
            if (bNewPage || bNewTable)
            {
                WriteTocAnchors(toc.IsEmpty() ? nullptr : toc.GetString());
                toc.Empty();
                Write("<p class=ml>");
                if (pszTitle)
                {
                    Write(title);
                    UseLines(1);
                }
                Write("\n<table align=center border=1 cellpadding=1 cellspacing=0 width=\"100%\">\n");
            }
            else
            {
                CString spacer;
                spacer.Format("<tr><td colspan=%d>&nbsp;</td></tr>\n", nColumns);
                Write(spacer);
            }
            UseLines(1);
            if (nLeadSpan > 0)
                WriteHeading(texts, classes, nLeadSpan, nGroupSpan, nTrailing);
            bNewPage = true;
        }
        WriteDataRow(kind, values, marks, classes, nColumns);
        ++rowsOnPage;
        ++rowsWritten;
    }
    WriteMessageRows(static_cast<int>(texts.GetSize()));
    if (bCloseTable && (rowsWritten > 0 || !bNewTable))
        EndTable();
}

void CHtmlReport::WriteHeading(const CStringArray& texts, const CStringArray& classes, unsigned nLeadSpan,
                               unsigned nGroupSpan, unsigned nTrailing)
{
    const int nColumns = static_cast<int>(texts.GetSize());
    CString first = nColumns > 0 ? texts[0] : CString();
    if (first.GetLength() < 8)
        first.Empty();
    if (first.Left(6) == "<html>")
    {
        const int colon = first.Find(':');
        const int lines = atoi(first.Mid(6, colon < 0 ? -1 : colon - 6).GetString());
        Write(colon < 0 ? CString() : first.Mid(colon + 1));
        UseLines(lines);
        return;
    }
    const int groupColumn = static_cast<int>(nColumns - static_cast<int>(nGroupSpan) - static_cast<int>(nTrailing));
    bool extraLineTaken = false;
    // The heading row made in one text, as the data rows are.
    std::string& row = m_row;
    row.assign("<tr>");
    char digits[16];
    const auto appendSpan = [&row, &digits](unsigned span)
    {
        row += " colspan=";
        const auto written = std::to_chars(digits, digits + sizeof digits, span);
        row.append(digits, written.ptr);
    };
    for (int c = 0; c < nColumns;)
    {
        const bool grouped = nGroupSpan > 1 && c == groupColumn;
        row += "<td class=";
        if (grouped)
            row += 'c';
        else if (c < classes.GetSize())
            row.append(classes[c].GetString(), classes[c].GetLength());
        else
            row += 'l';
        row += 'h';
        bool leadApplied = false;
        if (nLeadSpan > 1 && c == 0)
        {
            appendSpan(nLeadSpan);
            leadApplied = true;
        }
        else if (grouped)
            appendSpan(nGroupSpan);
        row += '>';
        const std::string_view text(texts[c].GetString(), texts[c].GetLength());
        if (!extraLineTaken && text.find("<br>") != std::string_view::npos)
        {
            UseLines(1);
            extraLineTaken = true;
        }
        // The text without its leading blanks; a blank cell when none is left.
        const size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            row += "&nbsp;";
        else
            row += text.substr(start);
        row += "</td>";
        if (leadApplied)
            c += static_cast<int>(nLeadSpan) - 1;
        else if (grouped)
        {
            if (nTrailing == 0)
                break;
            c += static_cast<int>(nGroupSpan) - 1;
        }
        ++c;
    }
    row += "</tr>\n";
    Write(std::string_view(row));
    UseLines(1);
}

void CHtmlReport::WriteDataRow(int kind, const CReportRowValues& values, const CReportRowMarks& marks,
                               const CStringArray& classes, int nColumns)
{
    // The row is made in one text the report keeps (its room stays from row
    // to row), its cells appended in place.
    std::string& row = m_row;
    row.assign("<tr>");
    const auto append = [&row](const CString& text) { row.append(text.GetString(), text.GetLength()); };
    char digits[24];
    for (int c = 0; c < nColumns && c < kReportMaxColumns; ++c)
    {
        const std::string_view columnClass = c < classes.GetSize()
                                                 ? std::string_view(classes[c].GetString(), classes[c].GetLength())
                                                 : std::string_view("l");
        // The cell's opening by the row's kind and the column's class letter.
        if (kind == REPORT_ROW_DATA && columnClass == "r")
            row += "<td";
        else
        {
            row += "<td class=";
            row += columnClass;
            switch (kind)
            {
            case REPORT_ROW_DATA:
            case REPORT_ROW_BOLD_ALL: row += 'g'; break;
            case REPORT_ROW_BOLD: row += 's'; break;
            case REPORT_ROW_MESSAGE:
            case REPORT_ROW_BOLD_MESSAGE:
            {
                row += kind == REPORT_ROW_MESSAGE ? "n colspan=" : "s colspan=";
                const auto written = std::to_chars(digits, digits + sizeof digits, nColumns);
                row.append(digits, written.ptr);
                break;
            }
            case REPORT_ROW_HEADING_STYLE: row += 'h'; break;
            default: break;
            }
        }
        row += '>';
        const char mark = marks[c];
        if (mark && columnClass == "l")
        {
            row += "<font color=red>";
            if (mark == '<')
                row += "&lt;";
            else if (mark == '>')
                row += "&gt;";
            else
                row += mark;
            row += "</font>";
        }
        const CReportValue& value = values[c];
        if (const int* n = std::get_if<int>(&value))
        {
            const auto written = std::to_chars(digits, digits + sizeof digits, *n);
            row.append(digits, written.ptr);
        }
        else if (const double* d = std::get_if<double>(&value))
        {
            if (*d >= kInfinity)
                append(LoadResourceString(1486));
            else if (*d <= -kInfinity)
                append(LoadResourceString(1487));
            else
                row += FormatNumberGrouped(*d, GetDecimals(c));
        }
        else if (const CString* s = std::get_if<CString>(&value))
        {
            // The text without its leading blanks; a blank cell when none is left.
            const std::string_view text(s->GetString(), s->GetLength());
            const size_t start = text.find_first_not_of(' ');
            if (start == std::string_view::npos)
                row += "&nbsp;";
            else
                row += text.substr(start);
        }
        else
            row += "&nbsp;";
        if (mark && columnClass == "r")
        {
            row += "<font color=red>";
            row += mark;
            row += "</font>";
        }
        row += "</td>";
        if (kind == REPORT_ROW_MESSAGE || kind == REPORT_ROW_BOLD_MESSAGE)
            break;
    }
    row += "</tr>\n";
    Write(std::string_view(row));
}
