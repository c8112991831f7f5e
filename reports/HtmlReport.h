// A paged report written as one HTML file: a head with a style sheet, a
// banner page, numbered pages that each begin with a page-break block and end
// with "</div>", named anchors for the table of contents, and the body each
// report writes in WriteBody. After the file is complete, InsertTableOfContents
// reads it back, puts a table of contents behind the "doc_toc" anchor and
// writes the companion files "<report>_menu.htm" (the contents as a menu) and
// "<report>_frame.html" (a frame set showing the menu beside the report).
//
// The report file is written as the program always wrote it through a
// text-mode stream: every line feed of the document reaches the file as a
// carriage return and line feed. The table of contents and the companion files
// are written byte for byte. The file appears whole when the document is
// complete (written through a temporary file); an abandoned document leaves
// what was written so far, footer included. A document that gets a table of
// contents is held in memory until the place of the contents is known, then
// written out as it goes; the contents go into the file at its end.
#pragma once

#include "util/LocaleInfo.h"
#include "reports/BaseReport.h"
#include "reports/QuorAdoDataSrc.h"

#include "platform/os/AtomicFile.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CHtmlReport;

// The fixed part of a table whose source writes its rows' cells itself
// (CHtmlRowSource): the column texts (as the heading shows them) and classes,
// and what the writer makes of them once: each column's cell opening in a
// data row and the heading row of one lead column. A source may hand the same
// plan to every table with those columns; a plan from CHtmlTablePlans is made
// when handed out and is read only after that, by any thread.
class CHtmlTablePlan
{
public:
    CHtmlTablePlan(const std::vector<CString>& texts, const std::vector<CString>& classes);
    const CStringArray& Texts() const { return m_texts; }
    const CStringArray& Classes() const { return m_classes; }
    // How often the writer made the plan's parts (a table of the plan's
    // columns reuses them).
    int TimesMade() const { return m_made; }

private:
    friend class CHtmlReport;
    friend class CHtmlRowWriter;
    CStringArray m_texts;
    CStringArray m_classes;
    bool m_bMade = false;
    int m_made = 0;
    // A data row's cell opening per column, in a fixed room copied whole.
    struct COpening
    {
        char text[24];
        size_t length;
    };
    std::vector<COpening> m_openings;
    bool m_bOpeningsFit = true;              // every opening fits its fixed room
    std::vector<std::string> m_longOpenings; // the openings that do not
    size_t m_longestOpening = 0;
    bool m_bPlainOpenings = true; // every opening ASCII without a line feed
    // The heading row of one lead column and no group, and whether its texts
    // take a second line.
    std::string m_heading;
    bool m_bHeadingBreak = false;
};

// The plans of the tables a writer of many documents makes, kept by a key (a
// section, say) and the headings and classes they were made from: a table
// whose columns are those of an earlier one gets its plan; columns that
// changed get a plan of their own. Its plans may be asked for and used by
// several threads at once.
class CHtmlTablePlans
{
public:
    // The plan of the headings (shown escaped) and the classes (one letter a
    // column: "l", "c" or "r").
    CHtmlTablePlan& PlanOf(const void* key, const std::vector<CString>& headings, std::string_view classes);

private:
    struct CKept
    {
        std::vector<CString> headings;
        std::string classes;
        std::unique_ptr<CHtmlTablePlan> plan;
    };
    std::mutex m_mutex;
    std::unordered_map<const void*, std::vector<CKept>> m_kept;
};

// Writes the cells of one data row in place: each call writes the next
// column's cell; the columns not written are blank.
class CHtmlRowWriter
{
public:
    void Empty();
    void Integer(int value);
    void Number(double value);
    // A text as a cell shows it: its trailing blanks dropped, escaped, its
    // leading blanks dropped ("&nbsp;" when nothing is left).
    void Text(std::string_view text);
    // The same of a text already escaped (its trailing blanks dropped).
    void Escaped(std::string_view text);

private:
    friend class CHtmlReport;
    CHtmlRowWriter(const CBaseReport& report, std::string& room, const CHtmlTablePlan& plan, int columns)
        : m_report(report), m_room(room), m_plan(plan), m_columns(columns)
    {
        if (m_room.size() < 1024)
            m_room.resize(1024);
        m_at = m_room.data();
        m_end = m_at + m_room.size();
    }
    // Room for the next column's cell with n bytes of content, its opening
    // written; null past the last column.
    char* Open(size_t n);
    void Close(char* at);
    // The cell's content from `from` to `at` without its leading blanks.
    char* TrimLeading(char* from, char* at);
    void Grow(size_t n);
    std::string_view Text() const { return std::string_view(m_room.data(), static_cast<size_t>(m_at - m_room.data())); }

    const CBaseReport& m_report;
    std::string& m_room;
    const CHtmlTablePlan& m_plan;
    int m_columns;
    int m_column = 0;
    char* m_at = nullptr;
    char* m_end = nullptr;
    bool m_bPlain = true; // what was written is ASCII without a line feed
};

// The data rows of a table as one document wrote them, kept for the next
// document that writes the same rows by the same plan, with the same
// decimals and separators: each row's text (its markup and line end) and
// whether it went to the document as plain ASCII.
struct CHtmlKeptRows
{
    const CHtmlTablePlan* plan = nullptr;
    std::string decimals;   // each column's, as the rows were written with
    std::string separators; // the decimal and the thousands separators
    std::string texts;      // the rows' texts one after another
    std::vector<size_t> ends;
    std::vector<bool> plainRows;
};

// A row source that writes its rows' cells itself (CHtmlRowWriter): its
// columns come from its plan, its rows are data rows.
class CHtmlRowSource
{
public:
    virtual ~CHtmlRowSource() = default;
    virtual CHtmlTablePlan& Plan() = 0;
    // Steps to the next row; false when the table ends.
    virtual bool NextRow() = 0;
    // Writes the current row's cells in column order.
    virtual void WriteCells(CHtmlRowWriter& row) = 0;
    // Where the rows written are kept for another document that shows the
    // same rows (one written before fills its rows' texts); nullptr when
    // the rows are not shown again.
    virtual CHtmlKeptRows* KeptRows() { return nullptr; }
};

// One entry of the table of contents.
struct CTocEntry
{
    int m_nPage = 0;
    CString m_strLinkFile; // empty: the report's own file
    CString m_strAnchor;
    CString m_strDisplay; // empty: the anchor name is shown
    int m_nIndent = 0;    // leading non-breaking spaces in the contents
};

class CHtmlReport : public CBaseReport
{
public:
    // Lines per page from the current model's HtmlLinesPerPage (52 without a model).
    explicit CHtmlReport(UINT nTitleId);
    // Lines per page as given: a report written off the run's thread reads
    // no model the run may be changing.
    CHtmlReport(UINT nTitleId, int linesPerPage);
    ~CHtmlReport() override;

    void EndTable() override;
    bool OpenOutput() override;
    void WriteDocument(bool bInsertToc) override;
    // The last WriteDocument could not put its file in place (it was not
    // stopped): the report was not written.
    bool CommitFailed() const { return m_bCommitFailed; }
    CString GetDocumentHeader() override;
    CString GetBannerPage() override;
    CString GetDocumentFooter() override { return "</body>\n</html>\n"; }
    CString GetPageFooter() override { return "</div>\n"; }

    // The page-break block: a new page named by the anchor, or numbered (the
    // page number advanced) when the anchor is empty; "%u" in template mode.
    virtual CString GetPageBreak(const CString& strAnchor, bool bTemplate);
    // The opening of a page: the page-break block and the page's anchor
    // (named, numbered after advancing the page number, or "%u").
    CString GetPageOpening(const CString& strAnchor, bool bTemplate);
    virtual CString GetTocAnchor();

    CString GetStyleSheet();
    // The right-hand cell of a page heading: the page number with links to
    // the next and the previous page.
    CString GetPageNavigation(const CString& strAnchor, bool bTemplate);
    // Writes contents anchors for the items of a list text ("#--" separates
    // items; each leading "-" indents one more) and records them.
    void WriteTocAnchors(const char* pszText);
    // The report takes the entry; null is ignored.
    void AddTocEntry(std::unique_ptr<CTocEntry> pEntry);
    const std::vector<std::unique_ptr<CTocEntry>>& GetTocEntries() const { return m_tocEntries; }
    // Puts the table of contents into the finished file and writes the menu
    // and frame files. A missing anchor, an unreadable file or a stop request
    // leave the report as written and write no companion file.
    void InsertTableOfContents();
    // The same for a document held in memory: the contents go into
    // `document`; the menu and frame texts are returned for the caller to
    // write. False (the document as it was) for a missing anchor or a stop.
    bool BuildTableOfContents(std::string& document, std::string& menu, std::string& frame);
    // The table of contents and the menu and frame texts; false on a stop.
    bool MakeTableOfContents(CString& contents, std::string& menu, std::string& frame);

    // One table from a row source (see HtmlReportTable.cpp): title (null for
    // none), contents text for the first table start (null for none), lead
    // span (0 no heading row, 1 a heading row, more: its first cell spans that
    // many columns), group span and trailing columns of a centred group
    // heading, new page, new table, close table at the end.
    void WriteSourceTable(const char* pszTitle, CQuorAdoDataSrc& source, const char* pszToc, unsigned nLeadSpan,
                          unsigned nGroupSpan, unsigned nTrailing, bool bNewPage, bool bNewTable, bool bCloseTable);
    // The same from a source that writes its cells itself: its data rows go
    // from the source straight into the document.
    void WriteSourceTable(const char* pszTitle, CHtmlRowSource& source, const char* pszToc, unsigned nLeadSpan,
                          unsigned nGroupSpan, unsigned nTrailing, bool bNewPage, bool bNewTable, bool bCloseTable);

    // Texts of page headings.
    CString GetVersionText();
    CString GetRunDescription() { return CString(); }
    CString GetModelName();
    CString GetModelTitle();
    CString GetReportDateText();
    // The folder of the model the report is about.
    CString GetModelDirectory() { return GetOutputDirectory(); }

    // Shows "Writing report <path>" (and " - text") as the status text.
    void ShowWritingStatus(const char* pszText);

protected:
    // Writes text to the report file, each line feed as carriage return and line feed.
    void Write(const CString& text);
    void Write(const char* text);
    void Write(std::string_view text);
    // Writes bytes as the file holds them (ASCII, line ends as carriage
    // return and line feed).
    void WriteFileBytes(std::string_view bytes);

private:
    friend class CHtmlRowWriter;
    friend class CHtmlTablePlans;
    // The table loop shared by both kinds of source: `fetch` steps to the
    // next row (its kind, REPORT_ROW_END at the end) and `heading` and
    // `write` write the heading and the row.
    template <class Fetch, class Heading, class WriteRow, class Columns>
    void WriteTableRows(const char* pszTitle, const char* pszToc, bool bNewPage, bool bNewTable, bool bCloseTable,
                        unsigned nLeadSpan, Fetch&& fetch, Heading&& heading, WriteRow&& write, Columns&& columns);
    void WritePlannedHeading(CHtmlTablePlan& plan, unsigned nLeadSpan, unsigned nGroupSpan, unsigned nTrailing);
    void WritePlannedRow(CHtmlRowSource& source, CHtmlTablePlan& plan, int nColumns, bool bPlain, CHtmlKeptRows* kept,
                         size_t index);
    static void MakePlan(CHtmlTablePlan& plan);
    void WriteHeading(const CStringArray& texts, const CStringArray& classes, unsigned nLeadSpan, unsigned nGroupSpan,
                      unsigned nTrailing);
    // Whether the texts make a heading block of their own (a first text that
    // starts "<html>"): written, with its lines taken.
    bool WriteHeadingBlock(const CStringArray& texts);
    // The heading row into `row`; true when its texts take a second line.
    static bool MakeHeadingRow(const CStringArray& texts, const CStringArray& classes, unsigned nLeadSpan,
                               unsigned nGroupSpan, unsigned nTrailing, std::string& row);
    void WriteDataRow(int kind, const CReportRowValues& values, const CReportRowMarks& marks,
                      const CStringArray& classes, int nColumns);
    void RestoreIdleStatus();
    // Passes the text written so far to the output once it is large enough
    // (a held document once the place of its contents is known).
    void FlushIfFull();
    bool FlushDocument();
    bool CommitOutput();

    CAtomicFile m_output;
    bool m_bCommitFailed = false;
    // What was written and not yet passed to the output; the whole document
    // while m_bHoldDocument is set.
    std::string m_document;
    // The charset the files are written in (the user's locale's, taken when
    // the report opens); the program's windows-1252 texts are converted to it.
    std::string m_charset = ReportCharsetForLocale();
    std::string Encoded(std::string_view text) const;
    // The same of a text of its own, which a text of ASCII is as it stands.
    std::string Encoded(std::string&& text) const;
    size_t m_flushed = 0; // bytes of the document passed to the output
    // While the document is held: how far m_document was searched for the
    // contents anchor, where the anchor is, and where the contents go in the
    // document (npos until known).
    size_t m_tocSearched = 0;
    size_t m_tocAnchor = std::string::npos;
    size_t m_tocAt = std::string::npos;
    bool m_bHoldDocument = false;
    bool m_bOpen = false;
    bool m_bWriteFailed = false;
    std::vector<std::unique_ptr<CTocEntry>> m_tocEntries;
    CString m_strStatusText;
    std::string m_tocLine;                         // the anchor line being made (WriteTocAnchors)
    std::string m_row;                             // the heading row being made (WriteHeading)
    std::string m_rowRoom;                         // the room a data row is made in (WriteDataRow)
    std::unique_ptr<CReportRowValues> m_rowValues; // the cells of a table's rows (WriteSourceTable)
    size_t m_rowValuesUsed = 0; // the most columns a row of the report's tables has had (those cells may be set)
};

// Lets the events waiting for the user-interface thread through and answers
// whether a stop is requested; with bRaise a stop request throws CComError
// 1223 (the operation was cancelled), which abandons the report.
bool PumpReportMessages(bool bRaise);
// The same for a loop over many rows: the events are let through on every
// 64th call (the first included); a stop request is seen on every call.
bool PumpReportMessagesEvery(unsigned& counter, bool bRaise);
