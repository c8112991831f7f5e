// Which lines each printed page of a text view holds. A document paged by
// form feeds (two or more pages) prints page by page as its page table says;
// another prints lines-per-page lines a page. Printing the selection keeps
// to the selected lines. Hidden (folded) lines are printed.
#pragma once

class CTxtDocText;

struct TxtPrintPage
{
    int firstLine = 0;
    int lineCount = 0;
};

class CTxtPrintLayout
{
public:
    // selFirst/selLast: the selected lines to print, or -1 to print everything.
    CTxtPrintLayout(const CTxtDocText& doc, int linesPerPage, int selFirst = -1, int selLast = -1);

    // Lines a page holds: the printable height over the character height (at least 1).
    static int LinesPerPage(int printableHeight, int charHeight);

    int GetLinesPerPage() const { return m_nLinesPerPage; }
    int GetMinPage() const { return m_nMinPage; } // 1-based
    int GetMaxPage() const { return m_nMaxPage; } // 1-based
    // The print dialog's "to" page, when smaller, lowers the last page.
    void LimitToPage(int toPage);
    // The lines of 1-based page p.
    TxtPrintPage GetPage(int page) const;

private:
    const CTxtDocText& m_doc;
    int m_nLinesPerPage = 1;
    int m_nSelFirst = -1;
    int m_nSelLast = -1;
    bool m_bPaged = false;
    int m_nMinPage = 1;
    int m_nMaxPage = 1;
};
