/*
 * Writes an HTML listing of one MPS matrix from the model folder. WriteBody parses the file named
 * by GetMatrixPath, then hands three row sources in turn to the base's table writer, which pulls
 * rows through FetchRow. The sources keep their place between calls and read the parser by
 * reference, so the parser has to outlive them. CMatrixListDataSrc also reports back through
 * RaiseWarning, whose count WriteBody resets at the start and sums up at the end.
 */
#include "matrixtools/MatrixListingReport.h"

#include "appcore/RunLog.h"
#include "cases/CaseStrings.h"
#include "platform/os/Path.h"
#include "reports/ReportText.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/NumberFormat.h"

namespace
{

// Used both for the text built by NumberText and for the base's own decimals setting, so that the
// two kinds of cell agree.
constexpr int kListingDecimals = 5;
// Also the number of heading texts that FetchRow adds for a matrix row; the two have to change
// together.
constexpr int kEntriesPerRow = 5;
constexpr int kFreeColumnsPerRow = 12;
constexpr int kWarningsInRunLog = 3;

CString NumberText(double value)
{
    return FormatNumberGrouped(value, kListingDecimals);
}

} // namespace

CMatrixListingReport::CMatrixListingReport(const CString& strOutputName, BOOL bBcdMatrix)
    : CHtmlReport(1762), m_bBcdMatrix(bBcdMatrix)
{
    SetOutputPath(strOutputName);
}

// Builds the page heading. An empty anchor stands for the next numbered page and advances the page
// counter, template or not; a given anchor, such as the "i" that WriteBody passes, leaves the
// counter alone.
CString CMatrixListingReport::GetPageBreak(const CString& strAnchor, bool bTemplate)
{
    CString anchor;
    if (strAnchor.IsEmpty())
    {
        ++m_nPageNumber;
        // A template is a format string itself, so it keeps a literal %u for the page number and,
        // below, doubles the percent sign so that 100%% comes out as 100%.
        if (bTemplate)
            anchor = "%u";
        else
            anchor.Format("%u", static_cast<unsigned>(m_nPageNumber));
    }
    else
        anchor = strAnchor;
    CString text = "<div style=page-break-before:always>\n";
    text += "<a name=page_" + anchor + "  ></a>\n";
    text += CString("<hr><table width=") + (bTemplate ? "\"100%%\"" : "\"100%\"") + " border=0><tr>\n";
    text += "<td class=bl>" + GetReportDateText() + "<br>\n" + LoadResourceString(1490) + " " + GetVersionText() +
            "</td>\n";
    text += "<td class=bc>\n" + m_strTitle + "<br>" + GetRunDescription() + "<br>" +
            LoadResourceString(IDS_CASE_LABEL_MODEL) + " " + EscapeReportHtml(GetModelName()) + "<br>\n</td>\n";
    text += "<td class=br>" + GetPageNavigation(strAnchor, bTemplate) + "</td>\n";
    text += "</tr></table>\n";
    return text;
}

CString CMatrixListingReport::GetMatrixPath()
{
    const CString name = m_bBcdMatrix ? "ExtendedTagMpsBcd.mps" : "ExtendedTagMpsProb.mps";
    const CString folder = GetModelDirectory();
    CString actual;
    // Take the name as the search returned it; without a match the expected name still gives a
    // path, and Parse then answers whether it opens.
    if (FindFileInFolder(folder, name, actual))
        return JoinDirectoryAndFile(folder, actual);
    return JoinDirectoryAndFile(folder, name);
}

void CMatrixListingReport::RaiseWarning(const CString& text)
{
    if (m_nWarnings == 0)
        WriteRunMessage("\n", RUNMSG_INFO);
    ++m_nWarnings;
    if (m_nWarnings <= kWarningsInRunLog)
        WriteRunMessage(text, RUNMSG_INFO);
}

void CMatrixListingReport::WriteBody()
{
    SetAllDecimals(kListingDecimals);
    // A body written again must not start from the earlier count, which would also keep its
    // warnings out of the run log.
    m_nWarnings = 0;
    Write(GetPageBreak("i", false));
    CMpsParser parser(GetMatrixPath());
    if (!parser.Parse())
    {
        ShowWarningId(1763);
        return;
    }
    UseLines(1);
    Write("<p class=bl>" + LoadResourceString(1764) + " " + EscapeReportHtml(parser.GetName()) + "</p>\n");
    UseLines(1);

    CMatrixListDataSrc rows(*this, parser);
    // The source answers REPORT_ROW_END after each matrix row, so one call writes one row's
    // section and the loop goes on until the source is done. The flag made from HasListedEntries
    // is true only until something has been listed.
    while (!rows.IsDone())
        WriteSourceTable(nullptr, rows, nullptr, 1, 0, 0, false, !rows.HasListedEntries(), false);
    if (rows.HasListedEntries())
        EndTable();

    const CString title = LoadResourceString(1768) + " " + EscapeReportHtml(parser.GetBoundSetName());
    CMatrixFreeColumnsDataSrc freeColumns(*this, parser);
    WriteSourceTable(title, freeColumns, nullptr, kFreeColumnsPerRow, 0, 0, true, true, true);
    CMatrixBoundedColumnsDataSrc boundedColumns(*this, parser);
    WriteSourceTable(title, boundedColumns, nullptr, 3, 0, 0, true, true, true);

    // With 5 warnings the run log holds the first 3, and this line reports the other 2.
    if (m_nWarnings > kWarningsInRunLog)
    {
        WriteRunMessage("\n", RUNMSG_INFO);
        CString text;
        text.Format(LoadResourceString(1773).GetString(), m_nWarnings - kWarningsInRunLog);
        WriteRunMessage(text, RUNMSG_INFO);
    }
}

int CMatrixListDataSrc::FetchRow(const CString& /*title*/, CReportRowValues& values, CReportRowMarks& /*marks*/,
                                 CStringArray& columnTexts, CStringArray& columnClasses)
{
    const auto& rows = m_parser.GetRows();
    // Reached on the first call when the matrix has no rows; marking the source done ends the
    // caller's loop.
    if (m_nPosition >= rows.size())
    {
        m_bDone = true;
        return REPORT_ROW_END;
    }
    const CMatrixRowRecord& row = *rows[m_nPosition];
    // Empty heading texts mark the first call for a matrix row: the heading is built, the sign
    // counts are seeded and the entries collected. Later calls for the same row skip this.
    if (columnTexts.GetSize() == 0)
    {
        const CMatrixRhsRecord* rhs = m_parser.FindRhs(row.m_strRow);
        const CMatrixRangesRecord* range = m_parser.FindRange(row.m_strRow);
        columnTexts.Add(EscapeReportHtml(row.m_strRow));
        columnTexts.Add(LoadResourceString(1770) + " " + EscapeReportHtml(row.m_strType));
        columnTexts.Add(rhs ? LoadResourceString(1771) + "&nbsp;&nbsp;" + NumberText(rhs->m_dValue) : CString());
        columnTexts.Add(range ? LoadResourceString(1772) + "&nbsp;&nbsp;" + NumberText(range->m_dValue) : CString());
        columnTexts.Add(CString());
        for (int i = 0; i < kEntriesPerRow; ++i)
            columnClasses.Add("l");
        // The sign evidence of the right-hand side and the row type.
        if (rhs && rhs->m_dValue > 0)
            ++m_nNegative;
        if (rhs && rhs->m_dValue < 0)
            ++m_nPositive;
        // A GE row counts as having a negative, an LE row as having a positive; FR and an empty
        // type count as both, so such rows never raise a warning. For x + y <= 10 the right-hand
        // side gives the negative and LE the positive; without a right-hand side the negative
        // count stays 0 and the row is warned about.
        if (row.m_strType != "EQ" && row.m_strType != "LE")
            ++m_nNegative;
        if (row.m_strType != "EQ" && row.m_strType != "GE")
            ++m_nPositive;
        // GetRowEntries appends, so the entries of the row before have to go first.
        m_pending.clear();
        m_nNextPending = 0;
        m_parser.GetRowEntries(row.m_strRow, m_pending);
        m_nEntries = static_cast<int>(m_pending.size());
    }
    // Seven entries take two calls: five filled cells, then two filled and three empty ones. A
    // zero coefficient counts for neither sign.
    if (m_nNextPending < m_pending.size())
    {
        for (int i = 0; i < kEntriesPerRow; ++i)
        {
            if (m_nNextPending < m_pending.size())
            {
                const CMatrixColumnRecord& entry = *m_pending[m_nNextPending++];
                values[i] = EscapeReportHtml(entry.m_strColumn) + "&nbsp;&nbsp;" + NumberText(entry.m_dValue);
                if (entry.m_dValue < 0)
                    ++m_nNegative;
                else if (entry.m_dValue > 0)
                    ++m_nPositive;
            }
            else
                values[i] = CString();
        }
        m_bListedEntries = true;
        return REPORT_ROW_DATA;
    }
    // Setting the missing count to 1 lets the next call go on. An EQ row without entries or
    // right-hand side lacks both signs and gets two messages on two calls, the one for the
    // negative first.
    if (m_nNegative == 0 || m_nPositive == 0)
    {
        const UINT id = m_nNegative == 0 ? 1769 : 1774;
        (m_nNegative == 0 ? m_nNegative : m_nPositive) = 1;
        CString text;
        text.Format(LoadResourceString(id).GetString(), row.m_strRow.GetString());
        values[0] = EscapeReportHtml(text);
        m_report.RaiseWarning(text);
        m_bListedEntries = true;
        return REPORT_ROW_MESSAGE;
    }
    ++m_nPosition;
    if (m_nPosition >= rows.size())
        m_bDone = true;
    // Emptying the heading texts is what makes the next call start on the next matrix row.
    columnTexts.RemoveAll();
    columnClasses.RemoveAll();
    m_nNegative = 0;
    m_nPositive = 0;
    return REPORT_ROW_END;
}

int CMatrixFreeColumnsDataSrc::FetchRow(const CString& /*title*/, CReportRowValues& values, CReportRowMarks& /*marks*/,
                                        CStringArray& columnTexts, CStringArray& columnClasses)
{
    if (columnTexts.GetSize() == 0)
    {
        m_names.clear();
        m_nPosition = 0;
        for (const auto& bound : m_parser.GetBounds())
            if (bound->m_strType == "FR")
                m_names.push_back(bound->m_strColumn);
        // 30 free columns give 12 headings and rows of 12, 12 and 6; 4 give 4 headings. With none
        // there is still one, which holds the heading text.
        const size_t headers = std::max<size_t>(1, std::min<size_t>(kFreeColumnsPerRow, m_names.size()));
        columnTexts.Add(LoadResourceString(1767));
        columnClasses.Add("l");
        for (size_t i = 1; i < headers; ++i)
        {
            columnTexts.Add(CString());
            columnClasses.Add("l");
        }
    }
    if (m_nPosition >= m_names.size())
        return REPORT_ROW_END;
    for (int i = 0; i < columnTexts.GetSize(); ++i)
        values[i] = m_nPosition < m_names.size() && i < kFreeColumnsPerRow ? EscapeReportHtml(m_names[m_nPosition++])
                                                                           : CString();
    return REPORT_ROW_DATA;
}

int CMatrixBoundedColumnsDataSrc::FetchRow(const CString& /*title*/, CReportRowValues& values,
                                           CReportRowMarks& /*marks*/, CStringArray& columnTexts,
                                           CStringArray& columnClasses)
{
    if (columnTexts.GetSize() == 0)
    {
        columnTexts.Add(LoadResourceString(1766));
        columnTexts.Add(CString());
        columnTexts.Add(CString());
        columnClasses.Add("l");
        columnClasses.Add("l");
        columnClasses.Add("r");
    }
    const auto& bounds = m_parser.GetBounds();
    if (m_nPosition >= bounds.size())
        return REPORT_ROW_END;
    const CMatrixBoundsRecord& bound = *bounds[m_nPosition++];
    // Free columns have their own table; skipping them here leaves the last shown name unchanged.
    if (bound.m_strType == "FR")
        return REPORT_ROW_SKIP;
    // The parser sorts bounds by column, so repeats stand together. The flag keeps the very first
    // bound from being matched against a last name that was never set.
    values[0] =
        m_bAnyReturned && bound.m_strColumn == m_strLastColumn ? CString() : EscapeReportHtml(bound.m_strColumn);
    values[1] = EscapeReportHtml(bound.m_strType);
    values[2] = bound.m_dValue;
    m_strLastColumn = bound.m_strColumn;
    m_bAnyReturned = true;
    return REPORT_ROW_DATA;
}
