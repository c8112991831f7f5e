// The writer of a paged report, whatever its output form: the output file name
// and title, the line budget of the current page, the page counter and the
// decimal places of each table column. A report object serves one report:
// constructed, its output opened (OpenOutput), its whole document written in
// one call (WriteDocument), destroyed. CHtmlReport writes the output as HTML;
// the program's reports derive from it and write their content in WriteBody.
//
// The base answers every output operation with nothing (empty texts, no
// output, OpenOutput false), so a report overrides what it writes.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <array>
#include <climits>

class CBaseReport
{
public:
    // Loads the title from the string id.
    explicit CBaseReport(UINT nTitleId);
    virtual ~CBaseReport() = default;
    CBaseReport(const CBaseReport&) = delete;
    CBaseReport& operator=(const CBaseReport&) = delete;

    virtual void EndTable() {}
    // Pending message lines of a table; the reports here hold none.
    virtual void WriteMessageRows(int /*nColumns*/) {}
    virtual bool OpenOutput() { return false; }
    virtual void WriteDocument(bool /*bInsertToc*/) {}
    virtual CString GetDocumentHeader() { return CString(); }
    virtual CString GetBannerPage() { return CString(); }
    virtual CString GetDocumentFooter() { return CString(); }
    virtual int GetHeaderLineCount() { return 0; }
    virtual CString GetPageFooter() { return CString(); }
    // Each report writes its content here.
    virtual void WriteBody() {}
    virtual int GetLinesLeft() { return m_nLinesLeft; }
    virtual int GetLinesPerPage() { return m_nLinesPerPage; }
    virtual void UseLines(int n) { m_nLinesLeft -= n; }
    // Promises lines to the next page: they come off its fresh budget.
    virtual void AddLines(int n) { m_nReservedLines += n; }
    virtual void SetInTable(bool bInTable) { m_bInTable = bInTable; }
    // Table-of-contents links point into the report's own file (empty).
    virtual CString GetTocLinkFile() { return CString(); }
    // Lets a report supply a default output path; the base empties it.
    virtual void SetDefaultOutputPath() { m_strOutputPath.Empty(); }

    // Starts the budget of a new page: the lines per page less the reserved
    // lines, which are then used up.
    void StartPageBudget();

    // Completes the output path before it is opened: an empty path takes the
    // report's default (none: false); the path is placed in the output
    // directory, and a path without "." gets the extension.
    bool PrepareOutputPath(LPCTSTR pszExtension);
    // The folder output paths are placed in: the current model's folder.
    virtual CString GetOutputDirectory();

    void SetOutputPath(const CString& strPath) { m_strOutputPath = strPath; }
    const CString& GetOutputPath() const { return m_strOutputPath; }
    const CString& GetFileName() const { return m_strFileName; }
    const CString& GetTitle() const { return m_strTitle; }
    int GetPageNumber() const { return m_nPageNumber; }

    // Decimal places of a number in table column nColumn (3 unless set).
    unsigned GetDecimals(int nColumn) const;
    void SetDecimals(int nColumn, unsigned nDecimals);
    void SetAllDecimals(unsigned nDecimals);

protected:
    int m_nLinesPerPage = INT_MAX;
    int m_nReservedLines = 0;
    int m_nLinesLeft = INT_MAX;
    int m_nPageNumber = 0;
    CString m_strOutputPath;
    CString m_strFileName;
    CString m_strTitle;
    std::array<BYTE, 256> m_aDecimals;
    bool m_bInTable = true;
};
