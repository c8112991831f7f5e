// CHtmlReport::WriteSourceTable: one table of a paged HTML report from a row
// source. The writer decides where pages break, repeats the title, opening and
// heading of the table on each new page, styles each cell by the row's kind
// and the column's class, and formats numbers.
#include "reports/HtmlReport.h"

#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"

#include <string>

namespace
{

// A page needs at least this many lines left for a table to start on it.
constexpr int kMinimumTableLines = 5;
constexpr double kInfinity = 1e20;

CString TrimmedOrSpace(const CString& text)
{
    CString trimmed = text;
    trimmed.TrimLeft(' ');
    return trimmed.IsEmpty() ? CString("&nbsp;") : trimmed;
}

// The cell opening of a data row by its kind and the column's class letter.
CString CellOpening(int kind, const CString& columnClass, int nColumns)
{
    const auto colspan = [nColumns] { return CString(std::to_string(nColumns).c_str()); };
    switch (kind)
    {
    case REPORT_ROW_DATA: return columnClass == "r" ? CString("<td") : "<td class=" + columnClass + "g";
    case REPORT_ROW_BOLD: return "<td class=" + columnClass + "s";
    case REPORT_ROW_BOLD_ALL: return "<td class=" + columnClass + "g";
    case REPORT_ROW_MESSAGE: return "<td class=" + columnClass + "n colspan=" + colspan();
    case REPORT_ROW_BOLD_MESSAGE: return "<td class=" + columnClass + "s colspan=" + colspan();
    case REPORT_ROW_HEADING_STYLE: return "<td class=" + columnClass + "h";
    default: return "<td class=" + columnClass;
    }
}

} // namespace

void CHtmlReport::WriteSourceTable(const char* pszTitle, CQuorAdoDataSrc& source, const char* pszToc,
                                   unsigned nLeadSpan, unsigned nGroupSpan, unsigned nTrailing, bool bNewPage,
                                   bool bNewTable, bool bCloseTable)
{
    const CString title = pszTitle ? CString(pszTitle) : CString();
    CString toc = pszToc ? CString(pszToc) : CString();
    CReportRowValues values;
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
    Write("<tr>");
    for (int c = 0; c < nColumns;)
    {
        const bool grouped = nGroupSpan > 1 && c == groupColumn;
        const CString columnClass = grouped ? CString("c") : (c < classes.GetSize() ? classes[c] : CString("l"));
        CString cell = "<td class=" + columnClass + "h";
        bool leadApplied = false;
        CString span;
        if (nLeadSpan > 1 && c == 0)
        {
            span.Format(" colspan=%u", nLeadSpan);
            leadApplied = true;
        }
        else if (grouped)
            span.Format(" colspan=%u", nGroupSpan);
        cell += span + ">";
        if (!extraLineTaken && texts[c].Find("<br>") >= 0)
        {
            UseLines(1);
            extraLineTaken = true;
        }
        cell += TrimmedOrSpace(texts[c]) + "</td>";
        Write(cell);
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
    Write("</tr>\n");
    UseLines(1);
}

void CHtmlReport::WriteDataRow(int kind, const CReportRowValues& values, const CReportRowMarks& marks,
                               const CStringArray& classes, int nColumns)
{
    std::string row = "<tr>";
    const auto append = [&row](const CString& text) { row.append(text.GetString(), text.GetLength()); };
    for (int c = 0; c < nColumns && c < kReportMaxColumns; ++c)
    {
        const CString columnClass = c < classes.GetSize() ? classes[c] : CString("l");
        append(CellOpening(kind, columnClass, nColumns));
        row += '>';
        const char mark = marks[c];
        if (mark && columnClass == "l")
        {
            row += "<font color=red>";
            row += mark == '<' ? "&lt;" : mark == '>' ? "&gt;" : std::string(1, mark);
            row += "</font>";
        }
        const CReportValue& value = values[c];
        if (const int* n = std::get_if<int>(&value))
            row += std::to_string(*n);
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
            append(TrimmedOrSpace(*s));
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
