/*
 * Works out the range of 1-based pages in the constructor, then maps a page number to a run of
 * document lines on request. The document's page table is 0-based, so page p of a paged document
 * starts at entry p - 1 and normally ends where entry p starts.
 */
#include "util/text/TxtPrintLayout.h"

#include "util/text/TxtDocText.h"

#include <algorithm>

int CTxtPrintLayout::LinesPerPage(int printableHeight, int charHeight)
{
    if (charHeight <= 0)
        return 1;
    return std::max(printableHeight / charHeight, 1);
}

CTxtPrintLayout::CTxtPrintLayout(const CTxtDocText& doc, int linesPerPage, int selFirst, int selLast)
    : m_doc(doc), m_nLinesPerPage(std::max(linesPerPage, 1))
{
    const int lines = doc.GetLineCount();
    if (selFirst >= 0 && lines > 0)
    {
        // The ends may come in either order or lie outside the document; in an empty document the
        // selection stays unset.
        m_nSelFirst = std::clamp(std::min(selFirst, selLast), 0, lines - 1);
        m_nSelLast = std::clamp(std::max(selFirst, selLast), 0, lines - 1);
    }
    m_bPaged = doc.GetPageCount() >= 2;
    const bool selection = m_nSelFirst >= 0;
    if (m_bPaged)
    {
        m_nMinPage = selection ? doc.GetPageOfLine(m_nSelFirst) + 1 : 1;
        m_nMaxPage = selection ? doc.GetPageOfLine(m_nSelLast) + 1 : doc.GetPageCount();
    }
    else
    {
        const int count = selection ? m_nSelLast - m_nSelFirst + 1 : lines;
        m_nMinPage = 1;
        // Rounds up: 61 lines at 60 a page give 120 / 60 = 2 pages, and no lines still give 1.
        m_nMaxPage = std::max((count + m_nLinesPerPage - 1) / m_nLinesPerPage, 1);
    }
}

void CTxtPrintLayout::LimitToPage(int toPage)
{
    if (toPage >= m_nMinPage && toPage < m_nMaxPage)
        m_nMaxPage = toPage;
}

TxtPrintPage CTxtPrintLayout::GetPage(int page) const
{
    TxtPrintPage result;
    const int lines = m_doc.GetLineCount();
    if (page < m_nMinPage || page > m_nMaxPage || lines == 0)
        return result;
    const bool selection = m_nSelFirst >= 0;
    int first = 0;
    int end = 0;
    if (m_bPaged)
    {
        end = page >= m_doc.GetPageCount() ? lines : m_doc.GetPageStartLine(page);
        first = m_doc.GetPageStartLine(page - 1);
        if (selection && page == m_nMinPage)
            first = m_nSelFirst;
        if (selection && page == m_nMaxPage)
            end = m_nSelLast + 1;
    }
    else
    {
        first = (selection ? m_nSelFirst : 0) + (page - 1) * m_nLinesPerPage;
        end = first + m_nLinesPerPage;
        if (selection)
            end = std::min(end, m_nSelLast + 1);
    }
    // Cuts the last page short: page 2 of 61 lines at 60 a page starts at 60, and its end falls
    // from 120 to 61, leaving one line.
    end = std::min(end, lines);
    result.firstLine = first;
    result.lineCount = std::max(end - first, 0);
    return result;
}
