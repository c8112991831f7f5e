/*
 * Writes a report as one HTML document, with an optional table of contents and the menu and frame
 * pages that go with it. Text passes through a memory buffer that converts its charset and line
 * ends and is flushed to the output file as it fills; nothing is put in place until the commit.
 * OpenOutput has to succeed before WriteDocument, which writes header, body and footer, adds the
 * contents and commits. While the body is written, page openings advance the page number and
 * table-of-contents anchors collect the entries that the contents and the menu are later made
 * from. Stop requests are polled along the way and can end the body by exception.
 */
#include "reports/HtmlReport.h"

#include "cases/CaseStrings.h"
#include "reports/ComError.h"
#include "reports/ReportText.h"
#include "reports/ReportWorker.h"

#include "appcore/EventPump.h"
#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "model/QuorModelFile.h"
#include "platform/afx/Codepage.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/SystemUtils.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace
{

constexpr int kDefaultHtmlLinesPerPage = 52;
constexpr int kFontSize = 8;
constexpr const char* kIdleStatusText = "For Help, press F1";
constexpr const char* kRightsNoticeLine1 = "This report was written by the program for the planner of this model.";
constexpr const char* kRightsNoticeLine2 = "Its figures are those of the run that wrote it.";

// The file-name part of a path (after the last '\' or '/').
CString FileNamePart(const CString& path)
{
    // Without any separator both searches give -1, and Mid(0) returns the whole path.
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return path.Mid(slash + 1);
}

bool IsStopRequested()
{
    return ReportStopRequested();
}

// The lines per page of the open model's HTML reports; the default when no
// model is open.
int LinesPerPageOfOpenModel()
{
    const CQuorModelFile* model = AppSession().Model();
    return model ? model->m_settings.m_HtmlLinesPerPage.GetValue() : kDefaultHtmlLinesPerPage;
}

// One CSS class of the style sheet. The ending follows directly after the font size number, so it
// has to begin with "pt;"; null stands for the plain ending.
struct StyleClass
{
    const char* name;
    const char* alignment;
    bool bold;
    bool large;
    const char* ending;
};

constexpr const char* kHeadingEnding = "pt; background-color:#93BEE2; }\n";
constexpr const char* kBlueEnding = "pt; color:blue; font-weight:bold; }\n";

const StyleClass kStyleClasses[] = {
    {"bc", "center", true, false, nullptr},       {"br", "right", true, false, nullptr},
    {"bl", "left", true, false, nullptr},         {"mc", "center", true, true, nullptr},
    {"mr", "right", true, true, nullptr},         {"ml", "left", true, true, nullptr},
    {"lh", "left", true, false, kHeadingEnding},  {"ch", "center", true, false, kHeadingEnding},
    {"rh", "right", true, false, kHeadingEnding}, {"lt", "left", false, false, nullptr},
    {"ct", "center", false, false, nullptr},      {"rt", "right", false, false, nullptr},
    {"ls", "left", true, false, nullptr},         {"cs", "center", true, false, nullptr},
    {"rs", "right", true, false, nullptr},        {"lg", "left", true, false, nullptr},
    {"cg", "center", true, false, nullptr},       {"rg", "right", true, false, nullptr},
    {"ln", "left", false, false, nullptr},        {"cn", "center", false, false, nullptr},
    {"rn", "right", false, false, nullptr},       {"l0", "left", false, false, kBlueEnding},
    {"c0", "center", false, false, kBlueEnding},  {"r0", "right", false, false, kBlueEnding},
};

std::string MakeStyleSheet()
{
    CString text = "<style>\n@media print\n{\nhr { display:none; }\n}\n";
    CString line;
    line.Format("body { font-family:verdana; font-size:%dpt; }\n", kFontSize);
    text += line;
    line.Format("td { text-align:right;  text-valign:top; white-space:nowrap; font-size:%dpt; }\n", kFontSize);
    text += line;
    for (const StyleClass& c : kStyleClasses)
    {
        const CString alignment = c.alignment;
        // Pads after the alignment word so that the next property starts in the same column:
        // "left" gets three blanks, "right" two and "center" one.
        const char* blanks = alignment == "left" ? "   " : alignment == "right" ? "  " : " ";
        // Large classes get 10 points, the others 8.
        line.Format(".%s { text-align:%s;%stext-valign:top; white-space:nowrap; %sfont-size:%d%s", c.name, c.alignment,
                    blanks, c.bold ? "font-weight:bold; " : "", c.large ? kFontSize + 2 : kFontSize,
                    c.ending ? c.ending : "pt; }\n");
        text += line;
    }
    text += "</style>\n";
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

} // namespace

// Events are dispatched before the stop request is tested, so a request made while they are
// handled takes effect in this same call. With bRaise it ends the report as a CComError; without
// it the caller gets true and has to unwind by itself.
bool PumpReportMessages(bool bRaise)
{
    // A report worker leaves the events to the thread that runs them.
    if (!ReportWorkerNotes())
        Services::Get().events().DispatchPendingEvents();
    if (IsStopRequested() && bRaise)
        throw CComError(QUOR_ERROR_CANCELLED);
    return IsStopRequested();
}

bool PumpReportMessagesEvery(unsigned& counter, bool bRaise)
{
    // Events are dispatched on calls 0, 64, 128 and so on of the caller's counter; the calls
    // between only test for a stop. Wrapping the unsigned counter keeps the rhythm, as its range
    // is a multiple of 64.
    if ((counter++ & 63u) == 0)
        return PumpReportMessages(bRaise);
    if (IsStopRequested() && bRaise)
        throw CComError(QUOR_ERROR_CANCELLED);
    return IsStopRequested();
}

CHtmlReport::CHtmlReport(UINT nTitleId) : CHtmlReport(nTitleId, LinesPerPageOfOpenModel()) {}

CHtmlReport::CHtmlReport(UINT nTitleId, int linesPerPage) : CBaseReport(nTitleId)
{
    // The base starts with an unlimited budget, so both the page size and the lines left of the
    // first page are set here.
    m_nLinesPerPage = linesPerPage;
    m_nLinesLeft = linesPerPage;
}

CHtmlReport::~CHtmlReport()
{
    // Still open means WriteDocument did not finish with the output; what was written so far is
    // committed.
    if (m_bOpen)
        CommitOutput();
}

std::string CHtmlReport::Encoded(std::string_view text) const
{
    // Plain ASCII reads the same in every charset.
    if (AsciiPrefixLength(text) == text.size())
        return std::string(text);
    std::string out;
    ConvertWindows1252Text(text, m_charset, out);
    return out;
}

std::string CHtmlReport::Encoded(std::string&& text) const
{
    // Plain ASCII is moved out instead of copied, which matters for a whole menu text.
    if (AsciiPrefixLength(text) == text.size())
        return std::move(text);
    std::string out;
    ConvertWindows1252Text(text, m_charset, out);
    return out;
}

// Appends text in the program's charset, converting it and turning each "\n" into "\r\n". Callers
// pass bare "\n": text that already holds "\r\n" would end up with two carriage returns. Without
// an open output, or after a failed write, the text is dropped silently.
void CHtmlReport::Write(std::string_view text)
{
    if (!m_bOpen || m_bWriteFailed)
        return;
    std::string encoded;
    if (AsciiPrefixLength(text) < text.size())
    {
        encoded = Encoded(text);
        // The view now points into encoded, which therefore has to live until the end of the
        // function.
        text = encoded;
    }
    for (size_t start = 0;;)
    {
        const size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos)
        {
            m_document.append(text.substr(start));
            break;
        }
        m_document.append(text.substr(start, feed - start));
        m_document += "\r\n";
        start = feed + 1;
    }
    FlushIfFull();
}

void CHtmlReport::FlushIfFull()
{
    // A run's report workers write a case's documents side by side while the
    // next case is written and collected: each holds at most a quarter of a
    // MB of its text (its room doubles past that once) before it goes on.
    constexpr size_t kFlushSize = 256 << 10;
    if (m_document.size() < kFlushSize)
        return;
    // A document that gets a table of contents is held until the place of
    // the contents is known (behind the "doc_toc" anchor, near its start);
    // then it goes to the file as any other, and the contents go in at the end.
    if (m_bHoldDocument && m_tocAt == std::string::npos)
    {
        // Resumes the search 7 characters back, the length of "doc_toc", so a name split between
        // two appends is still found.
        const size_t from = m_tocSearched > 7 ? m_tocSearched - 7 : 0;
        const size_t toc = m_tocAnchor != std::string::npos ? m_tocAnchor : m_document.find("doc_toc", from);
        m_tocSearched = m_document.size();
        if (toc == std::string::npos)
            return;
        // Remembered because the closing ">" may not have arrived yet; the next call then looks
        // only for that.
        m_tocAnchor = toc;
        const size_t close = m_document.find('>', toc);
        if (close == std::string::npos)
            return;
        // Skips ">" and the four characters of "</a>", so the contents go right behind the anchor.
        // Nothing has been flushed while the place was unknown, so this buffer position is also
        // the offset in the file.
        m_tocAt = close + 5;
    }
    // Counted only here: zero later tells WriteDocument that the whole text is still in memory.
    m_flushed += m_document.size();
    FlushDocument();
}

void CHtmlReport::Write(const char* text)
{
    Write(std::string_view(text));
}

void CHtmlReport::Write(const CString& text)
{
    Write(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
}

bool CHtmlReport::FlushDocument()
{
    std::string err;
    // The first failed write sticks: later calls write nothing and return false. The buffer is
    // emptied in either case, so a failed report does not grow in memory.
    if (!m_bWriteFailed && !m_document.empty() && !m_output.WriteNow(m_document, err))
        m_bWriteFailed = true;
    m_document.clear();
    return !m_bWriteFailed;
}

bool CHtmlReport::CommitOutput()
{
    std::string err;
    // The rest of the buffer has to be written before the commit; true needs both to succeed.
    const bool written = FlushDocument();
    return m_output.Commit(err) && written;
}

void CHtmlReport::EndTable()
{
    if (m_bInTable)
        WriteFileBytes("</table>\r\n");
}

// Appends finished bytes as they are. Neither charset nor line ends are converted, so callers
// supply "\r\n" and text already in the report's charset.
void CHtmlReport::WriteFileBytes(std::string_view bytes)
{
    if (!m_bOpen || m_bWriteFailed)
        return;
    m_document += bytes;
    FlushIfFull();
}

bool CHtmlReport::OpenOutput()
{
    if (!PrepareOutputPath(".htm"))
        return false;
    // Chosen before any text is written, because the header names this charset and Write converts
    // to it.
    m_charset = ReportCharsetForLocale();
    std::string err;
    // A report is output the next run (or `quor report`) writes again: it
    // still replaces the old file whole, but is not synced to the disk, which
    // cost a run more than its solves.
    m_output.SetSync(false);
    if (!m_output.Open(PathToUtf8(m_strOutputPath), err))
    {
        CString text;
        AfxFormatString1(text, 81, m_strOutputPath);
        ShowReportWarning(text);
        return false;
    }
    m_bOpen = true;
    m_bWriteFailed = false;
    // The buffer and the search for the contents' place start afresh with each opened output.
    m_document.clear();
    m_flushed = 0;
    m_tocSearched = 0;
    m_tocAnchor = std::string::npos;
    m_tocAt = std::string::npos;
    m_strFileName = FileNamePart(m_strOutputPath);
    return true;
}

void CHtmlReport::WriteDocument(bool bInsertToc)
{
    // A stop requested before the start writes no text; an open output is just committed and
    // closed.
    if (IsStopRequested())
    {
        if (m_bOpen)
            CommitOutput();
        m_bOpen = false;
        return;
    }
    ShowWritingStatus(nullptr);
    // Set before the header is written, so no flush can happen before the place of the contents is
    // known.
    m_bHoldDocument = bInsertToc;
    Write(GetDocumentHeader());
    bool failed = false;
    try
    {
        WriteBody();
    }
    catch (const CComError& error)
    {
        ShowComError(error);
        // The footer is still written after an error, so the abandoned document ends as proper
        // HTML. Contents, companion files and the final stop check are left out.
        failed = true;
    }
    Write(GetDocumentFooter());
    std::string menu, frame;
    bool companions = false;
    if (bInsertToc && !failed && m_bOpen && !m_bWriteFailed)
    {
        m_strStatusText = LoadResourceString(1649);
        SetReportStatusText(m_strStatusText);
        if (m_flushed == 0)
            companions = BuildTableOfContents(m_document, menu, frame);
        else
        {
            // The document went to the file: the contents go in there.
            std::string err;
            CString contents;
            // Each step runs only if the one before succeeded. The place has to lie within the
            // text written, and the rest of the buffer has to reach the file before the contents
            // are inserted, already converted to the document's charset.
            companions =
                m_tocAt <= m_flushed + m_document.size() && !IsStopRequested() &&
                MakeTableOfContents(contents, menu, frame) && FlushDocument() &&
                m_output.InsertAt(
                    m_tocAt, Encoded(std::string_view(contents.GetString(), static_cast<size_t>(contents.GetLength()))),
                    err);
            // Only InsertAt fills err. A stop while the contents are made leaves it empty and does
            // not count as a failed write, whereas a failed insertion makes the commit below
            // report failure.
            if (!companions && !err.empty())
                m_bWriteFailed = true;
        }
    }
    m_bHoldDocument = false;
    const bool wasOpen = m_bOpen;
    const bool committed = m_bOpen && CommitOutput();
    m_bOpen = false;
    // The file's place is looked at when it is put there: a place another
    // file cannot take (a folder of that name) fails the report as a file
    // that cannot be opened does.
    m_bCommitFailed = wasOpen && !committed && !IsStopRequested();
    if (m_bCommitFailed)
    {
        CString text;
        AfxFormatString1(text, 81, m_strOutputPath);
        ShowReportWarning(text);
    }
    if (companions && committed)
    {
        // The menu and frame files only beside a report that was written.
        const int htm = m_strOutputPath.Find(".htm");
        const CString base = htm >= 0 ? m_strOutputPath.Left(htm) : m_strOutputPath;
        std::string err;
        WriteOutputFileAtomically(PathToUtf8(base + "_menu.htm"), menu, err);
        WriteOutputFileAtomically(PathToUtf8(base + "_frame.html"), frame, err);
    }
    // Reports a stop that came too late for the body to raise it. If the body already ended with
    // an error, failed is set and no second message appears.
    if (bInsertToc && !failed)
    {
        try
        {
            PumpReportMessages(true);
        }
        catch (const CComError& error)
        {
            ShowComError(error);
        }
    }
    RestoreIdleStatus();
}

void CHtmlReport::RestoreIdleStatus()
{
    SetReportStatusText(kIdleStatusText);
    m_strStatusText.Empty();
}

// Also begins the menu page, so a change here shows in both documents.
CString CHtmlReport::GetDocumentHeader()
{
    CString text = "<html>\n<head>\n";
    text += GetStyleSheet();
    text += "<title>" + m_strTitle + "</title>\n";
    text += "<META http-equiv=Content-Type content=\"text/html; charset=" + CString(m_charset.c_str()) + "\">\n";
    text += "</head>\n<body>\n";
    return text;
}

CString CHtmlReport::GetStyleSheet()
{
    // The same for every report: made once a process (a run's reports and
    // their menus each begin with it).
    static const std::string sheet = MakeStyleSheet();
    return CString(sheet);
}

CString CHtmlReport::GetBannerPage()
{
    // The banner has the anchor "page_i" instead of a number, and the reset makes the next page
    // opened page 1. It therefore has to come before the numbered pages.
    m_nPageNumber = 0;
    CString text = "<div>\n<a name=page_i  ></a>\n<a name=" + LoadResourceString(1479) + "></a>\n";
    text += "<hr><table width=\"100%\" border=0><tr>\n";
    text += "<td class=bl>" + GetReportDateText() + "</td>\n";
    text += "<td class=br>" + GetPageNavigation("i", false) + "</td>\n";
    text += "</tr></table>\n";
    text += "<p><table align=center border=1 cellpadding=7 cellspacing=0>\n<tr><td>\n";
    text += "<h1><p align=center>" + LoadResourceString(1509) + "</h1>\n";
    text += "<h3><p align=center>" + LoadResourceString(1481) + "<br><br></h3>\n";
    text += "<p class=bc>\n" + LoadResourceString(1482) + " " + GetVersionText() + "\n";
    text += CString(kRightsNoticeLine1) + "<br>\n";
    text += CString(kRightsNoticeLine2) + "<br>\n";
    text += "</td></tr>\n</table>\n";
    text += "<p align=center><br>\n<h3><p align=center>" + m_strTitle + "</h3>\n";
    text += "<strong><p align=center>" + LoadResourceString(IDS_CASE_LABEL_MODEL) + " " +
            EscapeReportHtml(GetModelName()) + "<br>\n" + EscapeReportHtml(GetModelTitle()) + "</strong>\n</div>\n";
    return text;
}

CString CHtmlReport::GetPageOpening(const CString& strAnchor, bool bTemplate)
{
    CString anchor;
    // The template form leaves "%u" for the caller to fill in and does not count a page. A named
    // anchor does not count one either; only an empty anchor advances the page number.
    if (bTemplate)
        anchor = "%u";
    else if (strAnchor.IsEmpty())
        anchor.Format("%u", static_cast<unsigned>(++m_nPageNumber));
    else
        anchor = strAnchor;
    return "<div style=page-break-before:always>\n<a name=page_" + anchor + "  ></a>\n";
}

CString CHtmlReport::GetPageBreak(const CString& strAnchor, bool bTemplate)
{
    // Navigation and contents entries use the current number, so a page's break has to be made
    // before its navigation text and anchors.
    return GetPageOpening(strAnchor, bTemplate) + "<hr>\n";
}

CString CHtmlReport::GetTocAnchor()
{
    // The search for the place of the contents takes the first "doc_toc" and the ">" after it,
    // then skips "</a>". This anchor therefore has to precede the link to it on page 1, and its
    // tag has to be followed directly by "</a>".
    return "<br><br>\n<a name=doc_toc dname=\"" + LoadResourceString(1485) + "\"></a>\n";
}

CString CHtmlReport::GetPageNavigation(const CString& strAnchor, bool bTemplate)
{
    const CString label = LoadResourceString(1458);
    if (bTemplate)
        return "<custom>" + label + " %u</custom>";
    if (!strAnchor.IsEmpty())
        return "<custom>&nbsp;</custom>";
    const int n = m_nPageNumber;
    CString text;
    CString previous;
    // Page 1 leads back to the table of contents; page 3 links to page_2 and page_4. The next link
    // is written without knowing whether another page follows.
    if (n == 1)
        previous = "doc_toc";
    else
        previous.Format("page_%u", static_cast<unsigned>(n - 1));
    text.Format("<custom>%s %u</custom><br><a href=\"#page_%u\">Next Page</a><br><a href=\"#%s\">Previous Page</a>",
                label.GetString(), static_cast<unsigned>(n), static_cast<unsigned>(n + 1), previous.GetString());
    return text;
}

// Writes an anchor for each item of the text and records it for the contents under the current
// page number. "Sales#--Crude Oil" gives "Sales" with indent 0 and "Crude Oil" with indent 2 and
// the anchor name "Crude_Oil".
void CHtmlReport::WriteTocAnchors(const char* pszText)
{
    if (!pszText || !*pszText)
        return;
    // The items one after another ("#--" ends each but the last; a later item
    // keeps the two "-" of its separator).
    const std::string_view text = pszText;
    std::string& line = m_tocLine;
    for (size_t start = 0;;)
    {
        const size_t sep = text.find("#--", start);
        const std::string_view raw = text.substr(start, sep == std::string_view::npos ? sep : sep - start);
        size_t indent = 0;
        while (indent < raw.size() && raw[indent] == '-')
            ++indent;
        // An item that is empty or holds only "-" is passed over.
        if (indent < raw.size())
        {
            std::string item(raw.substr(indent));
            std::string anchor = item;
            bool blanks = false;
            for (char& c : anchor)
                if (isspace(static_cast<unsigned char>(c)))
                {
                    // The name attribute is written without quotes and would end at the first
                    // blank. The readable form then goes into dname.
                    c = '_';
                    blanks = true;
                }
            line.assign("<a name=");
            line += anchor;
            if (blanks)
            {
                line += " dname=\"";
                line += item;
                line += '"';
            }
            if (indent > 0)
            {
                line += " indent=";
                line += std::to_string(indent);
            }
            line += "></a>\n";
            Write(std::string_view(line));
            auto entry = std::make_unique<CTocEntry>();
            entry->m_nPage = m_nPageNumber;
            entry->m_strLinkFile = GetTocLinkFile();
            entry->m_strAnchor = CString(std::move(anchor));
            entry->m_strDisplay = CString(std::move(item));
            entry->m_nIndent = static_cast<int>(indent);
            AddTocEntry(std::move(entry));
        }
        if (sep == std::string_view::npos)
            break;
        // Steps over the "#" only, so the two "-" stay in front of the next item and count as its
        // indent.
        start = sep + 1;
    }
}

void CHtmlReport::AddTocEntry(std::unique_ptr<CTocEntry> pEntry)
{
    if (pEntry)
        m_tocEntries.push_back(std::move(pEntry));
}

// Works on a report file that is already written: reads it back, inserts the contents and replaces
// it. When reading or building fails, no file is written.
void CHtmlReport::InsertTableOfContents()
{
    m_strStatusText = LoadResourceString(1649);
    SetReportStatusText(m_strStatusText);
    std::string document, menu, frame;
    if (ReadReportFile(m_strOutputPath, document) && BuildTableOfContents(document, menu, frame))
    {
        const int htm = m_strOutputPath.Find(".htm");
        const CString base = htm >= 0 ? m_strOutputPath.Left(htm) : m_strOutputPath;
        std::string err;
        WriteOutputFileAtomically(PathToUtf8(m_strOutputPath), document, err);
        WriteOutputFileAtomically(PathToUtf8(base + "_menu.htm"), menu, err);
        WriteOutputFileAtomically(PathToUtf8(base + "_frame.html"), frame, err);
    }
    RestoreIdleStatus();
}

// Inserts the contents into a document held whole in memory. False leaves the document unchanged:
// there is no anchor, its tag is cut short, or a stop was requested.
bool CHtmlReport::BuildTableOfContents(std::string& document, std::string& menuText, std::string& frameText)
{
    const size_t toc = document.find("doc_toc");
    const size_t close = toc == std::string::npos ? toc : document.find('>', toc);
    if (close == std::string::npos || close + 5 > document.size() || IsStopRequested())
        return false;
    const size_t insertAt = close + 5;
    CString contents;
    if (!MakeTableOfContents(contents, menuText, frameText))
        return false;
    // The document's bytes are already in the report's charset, so the contents are converted
    // before they join it.
    document.insert(insertAt,
                    Encoded(std::string_view(contents.GetString(), static_cast<size_t>(contents.GetLength()))));
    return true;
}

// Makes the contents and the menu in one pass over the entries, then the frame page that shows
// menu and report side by side. On a stop it returns false with menuText and frameText untouched.
bool CHtmlReport::MakeTableOfContents(CString& contents, std::string& menuText, std::string& frameText)
{
    // File names go into attributes: a folder or model name may hold markup.
    const CString reportName = EscapeReportHtml(FileNamePart(m_strOutputPath));
    const auto add = [](std::string& to, const CString& text)
    { to.append(text.GetString(), static_cast<size_t>(text.GetLength())); };

    // The menu and the contents made as texts appended in place.
    std::string menu;
    add(menu, GetDocumentHeader());
    menu += "<table cols=2 width=\"100%\" border=0 cellspacing=1 cellpadding=0>\r\n";
    menu += "<tr><td colspan=2 class=bl valign=top><font color=\"green\"><b>";
    add(menu, m_strTitle);
    menu += "</b></font></td></tr><tr><td class=bl valign=top>";
    add(menu, LoadResourceString(IDS_CASE_LABEL_MODEL));
    menu += "</td><td class=l0 valign=top>";
    add(menu, EscapeReportHtml(GetModelName()));
    menu += "&nbsp;&nbsp;</td></tr><tr><td class=bl valign=top>";
    menu += "</td><td class=l0 valign=top>";
    add(menu, EscapeReportHtml(GetModelTitle()));
    menu += "</td></tr>\r\n";
    menu += "<tr><td colspan=2 class=bl valign=top><hr size=\"1\"></td></tr>";
    menu += "<tr><td colspan=2 class=bl>&nbsp;&nbsp;&nbsp;<a href=\"";
    add(menu, reportName);
    menu += "#page_i\" target=\"REPORTPANE\">[Top of Report]</a></td></tr>\r\n";
    menu += "<tr><td colspan=2 class=bl><hr size=\"1\"></td></tr>";
    menu += "<tr><td colspan=2 class=bl>&nbsp;&nbsp;&nbsp;<a href=\"";
    add(menu, reportName);
    menu += "#doc_toc\" target=\"REPORTPANE\">Table of Contents</a></td></tr>";
    menu += "<tr><td colspan=2 class=bl>&nbsp;</td></tr>";

    const int htm = m_strOutputPath.Find(".htm");
    const CString base = htm >= 0 ? m_strOutputPath.Left(htm) : m_strOutputPath;
    const CString menuName = EscapeReportHtml(FileNamePart(base + "_menu.htm"));

    std::string text = "<p class=mc>";
    add(text, LoadResourceString(1485));
    text += "</p>\r\n";
    text += "<table align=center border=0 cellpadding=1 cellspacing=1 width=\"50%\">\r\n";
    std::string spaces;
    char page[16];
    CString linkFile, link;
    bool escapedLink = false;
    for (const auto& entry : m_tocEntries)
    {
        // Asks without raising, because WriteDocument calls this outside its try blocks. A list
        // cut short here is not used, as the stop test after the loop returns false.
        if (PumpReportMessages(false))
            break;
        const CString& label = entry->m_strDisplay.IsEmpty() ? entry->m_strAnchor : entry->m_strDisplay;
        // An entry "Crude Oil" with indent 2 on page 4 gets two "&nbsp;", a link to "#Crude_Oil"
        // and a page link to "#page_4".
        spaces.clear();
        for (int i = 0; i < entry->m_nIndent; ++i)
            spaces += "&nbsp;";
        // A view into the page buffer, which the next entry overwrites; to_chars adds no ending
        // zero, so the length comes from its result.
        const std::string_view pageText(
            page, static_cast<size_t>(std::to_chars(page, page + sizeof page, entry->m_nPage).ptr - page));
        // The entries mostly link the one file: its name is escaped once.
        if (!escapedLink || entry->m_strLinkFile != linkFile)
        {
            linkFile = entry->m_strLinkFile;
            link = EscapeReportHtml(linkFile);
            escapedLink = true;
        }
        text += "<tr><td class=";
        // Top-level entries are bold, indented ones plain.
        text += entry->m_nIndent < 1 ? "bl>" : "lt>";
        text += spaces;
        text += "<a href=\"";
        add(text, link);
        text += '#';
        add(text, entry->m_strAnchor);
        text += "\">";
        add(text, label);
        text += "</a></td>\r\n";
        text += "<td width=\"100%\"><hr></td>\r\n";
        text += "<td class=br><a href=\"";
        add(text, link);
        text += "#page_";
        text += pageText;
        text += "\">";
        text += pageText;
        text += "</a></td>\r\n</tr>\r\n";
        menu += "<tr><td colspan=2 class=bl>";
        menu += spaces;
        menu += "<a href=\"";
        // An empty link file means the report itself. Within the report "#anchor" is enough, but
        // the menu is a separate page and has to name the report's file.
        add(menu, link.IsEmpty() ? reportName : link);
        menu += '#';
        add(menu, entry->m_strAnchor);
        menu += "\" target=\"REPORTPANE\">";
        add(menu, label);
        menu += "</a></td></tr>";
    }
    text += "</table>";
    add(menu, GetDocumentFooter());
    if (IsStopRequested())
    {
        contents = CString(std::move(text));
        return false;
    }
    text += "</table>\n";
    contents = CString(std::move(text));

    // The menu takes a fifth of the width. The pane name "REPORTPANE" has to match the target of
    // the menu's links, or they would open outside the frame.
    const CString frame =
        "<html>\n<head><title>" + m_strTitle + "</title></head>\n<frameset cols=\"*, 4*\">\n<frame src=\"" + menuName +
        "\" name=\"MENUPANE\">\n<frame src=\"" + reportName + "\" name=\"REPORTPANE\">\n</frameset>\n</html>";
    menuText = Encoded(std::move(menu));
    frameText = Encoded(std::string_view(frame.GetString(), static_cast<size_t>(frame.GetLength())));
    return true;
}

CString CHtmlReport::GetVersionText()
{
    CString text;
    GetProgramVersionText(text);
    return text;
}

CString CHtmlReport::GetModelName()
{
    return GetCurrentModelName();
}

CString CHtmlReport::GetModelTitle()
{
    return AppSession().ModelTitle();
}

CString CHtmlReport::GetReportDateText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form fills a local structure, since reports can be written on several threads
    // at once.
    localtime_r(&now, &local);
    char buffer[128];
    std::strftime(buffer, sizeof buffer, "%c", &local);
    return buffer;
}

void CHtmlReport::ShowWritingStatus(const char* pszText)
{
    CString text = LoadResourceString(1526) + " " + m_strOutputPath;
    // The detail is added as " - detail" behind the path; null or empty text leaves it out.
    if (pszText && *pszText)
        text += CString(" - ") + pszText;
    m_strStatusText = text;
    SetReportStatusText(text);
}
