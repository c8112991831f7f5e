/*
 * Holds a text as one string with offset tables over it, so that lines, pages and contents entries
 * are found by index instead of by scanning. A load empties the old state, cleans the bytes,
 * stores them, builds the line and page tables and only then may look for a contents page, because
 * that step reads those tables. Display reads take a raw line through the tables and strip a
 * leading form feed and colour marker. The search runs over the raw text and turns a hit back into
 * a display column. Appending extends the line table in place without rebuilding it.
 */
#include "util/text/TxtDocText.h"

#include "platform/afx/Codepage.h"
#include "platform/afx/Exception.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"
#include "util/text/SectionedListing.h"
#include "util/text/TextSearch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
const char kFormFeed = '\f';

// Folds only ASCII letters, so the result does not depend on the locale and bytes above 127 pass
// through unchanged.
unsigned char UpperAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Bytes are compared as unsigned, so 0xE9 sorts after 'z' even where char is signed. The first
// difference decides; n of zero or less gives 0. "AB1" against "A?1" over 3 characters gives 0,
// while "A" against "A?" over 2 gives -1, because '?' does not match the terminator.
int CompareWild(const char* text, const char* pattern, int n, bool foldCase)
{
    for (int i = 0; i < n; ++i)
    {
        unsigned char t = static_cast<unsigned char>(text[i]);
        unsigned char p = static_cast<unsigned char>(pattern[i]);
        if (p == '?' && t != '\0')
            continue;
        if (foldCase)
        {
            t = UpperAscii(t);
            p = UpperAscii(p);
        }
        if (t != p)
            return t < p ? -1 : 1;
        // Both strings end here; going on would read past their terminators.
        if (t == '\0')
            return 0;
    }
    return 0;
}

// Whether a colour marker starts at an offset, within its line.
bool HasMarkerAt(const char* text, std::size_t length, std::size_t at)
{
    // The subtraction is unsigned, so the offset must not exceed the length. FindText steps past a
    // line start only after finding a form feed there, which keeps to this.
    if (length - at < TXT_COLOR_MARKER_LENGTH)
        return false;
    // ParseColorMarker checks only the length and the first and last character, so without this
    // test a '?' near the end of one line could pair with a '}' on the next.
    for (int i = 0; i < TXT_COLOR_MARKER_LENGTH; ++i)
        if (text[at + i] == '\r' || text[at + i] == '\n')
            return false;
    return ParseColorMarker(text + at) != -1;
}

// Only spaces count as blank: an empty text is blank, one holding a tab is not.
bool IsBlankText(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != ' ')
            return false;
    return true;
}
} // namespace

CString MakeColorMarker(COLORREF colour)
{
    CString marker;
    // Each channel is at most 255 and so fills exactly 3 columns, which keeps the marker at its
    // fixed length: RGB(255, 0, 10) gives "?255  0 10}".
    marker.Format("%c%3d%3d%3d}", '?', GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return marker;
}

int ParseFixedWidthInt(const char* pszText, int n)
{
    if (!pszText || n <= 0)
        return 0;
    // The field is copied because atoi would run on into the next one: on "255128  0" it would
    // read 255128, while the 3-character copy gives 255. A shorter text is read up to its end, and
    // a field without digits gives 0.
    std::string field(pszText, strnlen(pszText, static_cast<size_t>(n)));
    return std::atoi(field.c_str());
}

int ParseColorMarker(const char* pszText)
{
    // The length test comes first so that index 10 is known to lie inside the string.
    if (!pszText || strnlen(pszText, TXT_COLOR_MARKER_LENGTH) < TXT_COLOR_MARKER_LENGTH || pszText[0] != '?' ||
        pszText[10] != '}')
        return -1;
    const int r = ParseFixedWidthInt(pszText + 1, 3);
    const int g = ParseFixedWidthInt(pszText + 4, 3);
    const int b = ParseFixedWidthInt(pszText + 7, 3);
    // RGB fills only the low 24 bits, so a colour is never negative and cannot be mistaken for -1.
    // "?255  0 10}" gives 255 + 10 * 65536 = 655615.
    return static_cast<int>(RGB(r, g, b));
}

int CompareWildcard(const char* pszText, const char* pszPattern, int n)
{
    return CompareWild(pszText, pszPattern, n, false);
}

int CompareWildcardNoCase(const char* pszText, const char* pszPattern, int n)
{
    return CompareWild(pszText, pszPattern, n, true);
}

CTxtDocText::CTxtDocText() = default;
CTxtDocText::~CTxtDocText() = default;

// The file path and stamp are left alone on purpose of the callers: ReloadIfChanged goes through
// LoadText and still needs the path afterwards.
void CTxtDocText::ResetContents()
{
    m_strText.Empty();
    m_lineStarts.clear();
    m_pageStartLines.clear();
    m_contentsTitles.clear();
    m_contentsPages.clear();
    m_nLines = 0;
    m_nMaxLineWidth = 0;
    m_nPages = 0;
    m_bHasBanner = FALSE;
    m_bSectioned = FALSE;
    m_nSections = 0;
    m_sectionStartLines.clear();
}

void CTxtDocText::InitNewText()
{
    ResetContents();
    // AppendText reads the start of the last line before it adds anything, so even an empty
    // document needs this one entry.
    m_lineStarts.assign(1, 0);
    m_nLines = 1;
}

BOOL CTxtDocText::LoadText(std::string bytes)
{
    ResetContents();
    if (bytes.empty())
        return FALSE;

    const BOOL replacedNul = PrepareBytes(bytes);
    m_strText = CString(std::move(bytes));
    BuildTables();
    // DetectContents asks for page starts up to index 2, which would throw in a text with fewer
    // pages.
    if (m_nPages > 3 && m_nLines > 199)
        DetectContents();
    return replacedNul;
}

TxtReadStatus CTxtDocText::LoadFile(const CString& path, CString& strError, BOOL& replacedNul)
{
    replacedNul = FALSE;
    std::string bytes;
    CTxtFileStamp stamp;
    const TxtReadStatus status = ReadTxtFile(path, bytes, stamp, strError);
    // The old text goes whatever the outcome of the read. The path is kept even after a failure,
    // while the stamp stays at its default until a read succeeds.
    ResetContents();
    m_strFilePath = path;
    m_fileStamp = CTxtFileStamp();
    if (status != TxtReadStatus::Read)
        return status;
    replacedNul = LoadText(std::move(bytes));
    m_fileStamp = stamp;
    return status;
}

BOOL CTxtDocText::HasDiskChanged() const
{
    if (m_strFilePath.IsEmpty())
        return FALSE;
    // A path that cannot be examined yields a default stamp. A file deleted after loading
    // therefore counts as changed, and one that was missing at LoadFile counts as changed once it
    // appears.
    return GetTxtFileStamp(m_strFilePath) == m_fileStamp ? FALSE : TRUE;
}

BOOL CTxtDocText::ReloadIfChanged(CString& strError, BOOL& replacedNul)
{
    strError.Empty();
    replacedNul = FALSE;
    if (!HasDiskChanged())
        return FALSE;
    std::string bytes;
    CTxtFileStamp stamp;
    // The file is read into local variables, so a failure leaves the text and the stamp as they
    // were. Because the old stamp stays, the next call tries again.
    if (ReadTxtFile(m_strFilePath, bytes, stamp, strError) != TxtReadStatus::Read)
        return FALSE;
    replacedNul = LoadText(std::move(bytes));
    m_fileStamp = stamp;
    return TRUE;
}

BOOL CTxtDocText::PrepareBytes(std::string& bytes)
{
    // A UTF-8 file with a byte-order mark is shown in the program's code page;
    // the mark itself has no character there and is dropped.
    if (bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        bytes = Utf8ToCp1252(std::string_view(bytes).substr(3));

    BOOL replacedNul = FALSE;
    // Each search resumes at the byte just replaced, which no longer matches, so the remaining
    // length is counted from there and the text is passed over once.
    for (char* nul = static_cast<char*>(std::memchr(bytes.data(), '\0', bytes.size())); nul;
         nul = static_cast<char*>(std::memchr(nul, '\0', bytes.size() - static_cast<size_t>(nul - bytes.data()))))
    {
        *nul = '.';
        replacedNul = TRUE;
    }

    return replacedNul;
}

BOOL CTxtDocText::LoadSectionedText(std::string bytes)
{
    ResetContents();
    if (bytes.empty())
        return FALSE;
    const BOOL replacedNul = PrepareBytes(bytes);
    m_strText = CString(std::move(bytes));
    BuildTables();
    std::string& text = m_strText.str();
    const std::vector<CString> titles = CollectPageTitles(text);

    // Pages sharing their title continue one section.
    m_sectionStartLines.assign(static_cast<size_t>(m_nPages), 0);
    std::vector<CString> renumbering;
    CString previous;
    int section = 0;
    for (int page = 0; page < m_nPages; ++page)
    {
        // A page beyond the collected titles takes the title of the page before it and so
        // continues that section.
        const CString title = page < static_cast<int>(titles.size()) ? titles[static_cast<size_t>(page)] : previous;
        const UINT firstLine = m_pageStartLines[static_cast<size_t>(page)];
        // Stepping back here cancels the increment at the end of the loop, so the page joins the
        // section before it. Titles A, A, B give two sections, starting at the first lines of
        // pages 0 and 2. Two untitled pages in a row do not join; each starts its own section.
        if ((!previous.IsEmpty() || !title.IsEmpty()) && previous == title)
            --section;
        else
            m_sectionStartLines[static_cast<size_t>(section)] = firstLine;
        if (!title.IsEmpty())
        {
            CString entry;
            // The page index written here is 0-based; the closing entry after the loop repeats the
            // last title with the page count as its number.
            entry.Format("%s::%d", title.GetString(), page);
            renumbering.push_back(entry);
        }
        ++section;
        previous = title;
    }
    if (!previous.IsEmpty())
    {
        CString entry;
        entry.Format("%s::%d", previous.GetString(), m_nPages);
        renumbering.push_back(entry);
    }
    m_nSections = section;
    m_bSectioned = TRUE;

    // Both rewrites come before DetectContents so that the entries are parsed from the corrected
    // contents lines.
    RenumberContents(text, renumbering);
    BlankUnlistedContentsLines(text, titles);
    if (m_nPages > 3 && m_nLines > 199)
        DetectContents();
    return replacedNul;
}

void CTxtDocText::BuildTables()
{
    // A text with pages starts with a form feed, so that page 0 starts at line 0.
    const char* t = m_strText.GetString();
    std::size_t size = static_cast<std::size_t>(m_strText.GetLength());
    if (size != 0 && t[0] != kFormFeed && std::memchr(t, kFormFeed, size) != nullptr)
    {
        // Inserting shifts every offset and may move the buffer, so the pointer and size are
        // fetched again and the tables are built only afterwards.
        m_strText.Insert(0, kFormFeed);
        t = m_strText.GetString();
        size = static_cast<std::size_t>(m_strText.GetLength());
    }

    // Line starts: one memchr per line.
    m_lineStarts.clear();
    m_lineStarts.push_back(0);
    m_nMaxLineWidth = 0;
    std::size_t from = 0;
    while (const void* hit = std::memchr(t + from, '\n', size - from))
    {
        const std::size_t lf = static_cast<std::size_t>(static_cast<const char*>(hit) - t);
        // Every line after the first counts the line feed before it, as the
        // width has always been measured.
        const std::size_t start = m_lineStarts.back();
        m_nMaxLineWidth = std::max(m_nMaxLineWidth, static_cast<int>(lf - start + (start != 0 ? 1 : 0)));
        m_lineStarts.push_back(static_cast<UINT>(lf + 1));
        from = lf + 1;
    }
    // The last line counts too, even without a line end.
    m_nMaxLineWidth =
        std::max(m_nMaxLineWidth, static_cast<int>(size - m_lineStarts.back() + (m_lineStarts.back() != 0 ? 1 : 0)));
    m_nLines = static_cast<int>(m_lineStarts.size());

    // Page starts: the line holding each form feed.
    m_pageStartLines.clear();
    from = 0;
    while (const void* hit = std::memchr(t + from, kFormFeed, size - from))
    {
        const std::size_t ff = static_cast<std::size_t>(static_cast<const char*>(hit) - t);
        auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), static_cast<UINT>(ff));
        m_pageStartLines.push_back(static_cast<UINT>(it - m_lineStarts.begin() - 1));
        from = ff + 1;
    }
    m_nPages = static_cast<int>(m_pageStartLines.size());
    m_contentsPages.clear();
    m_contentsTitles.clear();
}

bool CTxtDocText::IsBlankDisplayLine(int line) const
{
    CString text;
    BOOL startsPage = FALSE;
    int colour = -1;
    GetLineText(line, text, startsPage, colour);
    return IsBlankText(text);
}

void CTxtDocText::DetectContents()
{
    // Two ruled lines (more than 50 dashes) on the first page, from its sixth
    // line on, mark a banner page ahead of the contents page.
    int ruled = 0;
    const int firstPageEnd = GetPageStartLine(1);
    for (int i = GetPageStartLine(0) + 5; i < firstPageEnd; ++i)
    {
        CString text;
        BOOL startsPage = FALSE;
        int colour = -1;
        GetLineText(i, text, startsPage, colour);
        if (std::count(text.str().begin(), text.str().end(), '-') > 50)
            ++ruled;
    }
    // Exactly two ruled lines make a banner; one or three do not. From here b is both the index of
    // the contents page and that of its own entry.
    m_bHasBanner = ruled == 2;
    const int b = m_bHasBanner ? 1 : 0;
    if (m_bHasBanner)
        AddContentsEntry(LoadResourceString(IDS_TXT_BANNER), 1);
    AddContentsEntry(LoadResourceString(IDS_TXT_CONTENTS), b + 1);
    const int countBefore = GetContentsCount();

    // The contents block is the last run of non-blank lines of the contents page.
    const int first = GetPageStartLine(b);
    int last = GetPageStartLine(b + 1) - 1;
    // Trailing blank lines are skipped first, then the walk goes up to the blank line above the
    // block. Parsing starts one line below that stop, so the first line of the page is not parsed
    // even when no blank line precedes the block.
    while (last > first && IsBlankDisplayLine(last))
        --last;
    int top = last;
    while (top > first && !IsBlankDisplayLine(top))
        --top;
    for (int i = top + 1; i <= last; ++i)
    {
        CString raw;
        BOOL startsPage = FALSE;
        int colour = -1;
        GetLineText(i, raw, startsPage, colour);
        ParseContentsLine(raw);
    }
    // No line could be parsed, so the page is not a contents page after all. Its entry is taken
    // out again, while a banner entry at index 0 stays.
    if (GetContentsCount() == countBefore)
    {
        m_contentsTitles.erase(m_contentsTitles.begin() + b);
        m_contentsPages.erase(m_contentsPages.begin() + b);
    }
}

BOOL CTxtDocText::ParseContentsLine(const CString& line)
{
    // Length and dot leader together keep ordinary prose out of the contents.
    if (line.GetLength() < 50 || line.Find("....") < 0)
        return FALSE;
    CString text = line;
    text.TrimLeft(' ');
    // The number is what follows the last dot and the title is what precedes the first three dots.
    // "  Loads ........ 12", padded to the required length, gives page 12 and the title "Loads "
    // with its trailing space.
    const int lastDot = text.ReverseFind('.');
    const int page = std::atoi(text.Mid(lastDot + 1));
    const int leader = text.Find("...");
    AddContentsEntry(text.Left(leader), page);
    return TRUE;
}

void CTxtDocText::AddContentsEntry(const CString& title, int page)
{
    m_contentsTitles.push_back(title);
    m_contentsPages.push_back(static_cast<UINT>(page));
}

const CString& CTxtDocText::GetContentsTitle(int entry) const
{
    if (entry < 0 || entry >= GetContentsCount())
        AfxThrowInvalidArgException();
    return m_contentsTitles[static_cast<size_t>(entry)];
}

int CTxtDocText::GetContentsPage(int entry) const
{
    if (entry < 0 || entry >= GetContentsCount())
        AfxThrowInvalidArgException();
    return static_cast<int>(m_contentsPages[static_cast<size_t>(entry)]);
}

void CTxtDocText::CheckLine(int line) const
{
    if (line < 0 || line >= m_nLines || static_cast<size_t>(line) >= m_lineStarts.size())
        AfxThrowInvalidArgException();
}

UINT CTxtDocText::LineStart(int line) const
{
    CheckLine(line);
    return m_lineStarts[static_cast<size_t>(line)];
}

int CTxtDocText::GetPageStartLine(int page) const
{
    if (m_bSectioned)
    {
        if (page < 0 || page >= static_cast<int>(m_sectionStartLines.size()))
            AfxThrowInvalidArgException();
        return static_cast<int>(m_sectionStartLines[static_cast<size_t>(page)]);
    }
    if (page < 0 || page >= static_cast<int>(m_pageStartLines.size()))
        AfxThrowInvalidArgException();
    return static_cast<int>(m_pageStartLines[static_cast<size_t>(page)]);
}

int CTxtDocText::GetContentsEntryLine(int entry) const
{
    if (m_bSectioned)
    {
        GetContentsPage(entry); // an entry outside the contents throws
        return GetPageStartLine(entry);
    }
    // Contents pages count from 1 and the page table from 0. A line whose number was read as 0
    // therefore asks for page -1 and throws.
    return GetPageStartLine(GetContentsPage(entry) - 1);
}

int CTxtDocText::GetPageOfLine(int line) const
{
    CheckLine(line);
    if (m_nPages == 0)
        return 0;
    for (int page = 0; page < m_nPages; ++page)
        if (GetPageStartLine(page) > line)
            return page - 1;
    return m_nPages - 1;
}

std::string_view CTxtDocText::GetDisplayLineView(int line, BOOL* pStartsPage, int* pColour) const
{
    std::string_view text = RawLineView(line);
    BOOL startsPage = FALSE;
    int colour = -1;
    if (!text.empty() && text[0] == kFormFeed)
    {
        startsPage = TRUE;
        text.remove_prefix(1);
    }
    if (text.size() >= TXT_COLOR_MARKER_LENGTH && text[0] == '?')
    {
        // The view has no terminator of its own, so the marker is copied into a string that
        // ParseColorMarker can read. A '?' that starts no valid marker stays in the display text.
        colour = ParseColorMarker(std::string(text.substr(0, TXT_COLOR_MARKER_LENGTH)).c_str());
        if (colour != -1)
            text.remove_prefix(TXT_COLOR_MARKER_LENGTH);
    }
    if (pStartsPage)
        *pStartsPage = startsPage;
    if (pColour)
        *pColour = colour;
    return text;
}

std::string_view CTxtDocText::RawLineView(int line) const
{
    const std::string& t = m_strText.str();
    const size_t start = LineStart(line);
    if (line + 1 < m_nLines)
    {
        // Up to the line feed, dropping the carriage return before it when
        // there is one (files written with bare line feeds lose nothing).
        size_t end = m_lineStarts[static_cast<size_t>(line) + 1] - 1;
        if (end > start && t[end - 1] == '\r')
            --end;
        size_t len = end - start;
        if (line == 0 && len > 67 && static_cast<unsigned char>(t[67]) == 0xFF)
            len = 67;
        return std::string_view(t).substr(start, len);
    }
    // The last line has no following start to measure from, so it ends at the first carriage
    // return or at the end of the text.
    size_t end = t.find('\r', start);
    if (end == std::string::npos)
        end = t.size();
    return std::string_view(t).substr(start, end - start);
}

void CTxtDocText::GetRawLine(int line, CString& text) const
{
    text = CString(RawLineView(line));
}

void CTxtDocText::GetLineText(int line, CString& text, BOOL& startsPage, int& colour) const
{
    GetRawLine(line, text);
    startsPage = FALSE;
    colour = -1;
    if (text.IsEmpty())
        return;
    if (text[0] == kFormFeed)
    {
        startsPage = TRUE;
        text.Delete(0);
    }
    colour = ParseColorMarker(text);
    if (colour != -1)
        text.Delete(0, TXT_COLOR_MARKER_LENGTH);
}

BOOL CTxtDocText::AppendText(const char* pszText)
{
    if (!pszText || !*pszText)
        return FALSE;
    if (m_nLines == 0)
        InitNewText();

    auto appendPiece = [this](const char* piece, size_t n, bool closed)
    {
        const int lastStart = static_cast<int>(m_lineStarts[static_cast<size_t>(m_nLines) - 1]);
        // The width is taken before appending and covers what the open line already holds: 5
        // characters added to a line of 20 count as 25.
        m_nMaxLineWidth = std::max(m_nMaxLineWidth, static_cast<int>(n) + m_strText.GetLength() - lastStart);
        m_strText.Append(piece, static_cast<int>(n));
        if (closed)
        {
            m_strText += "\r\n";
            m_lineStarts.push_back(static_cast<UINT>(m_strText.GetLength()));
            ++m_nLines;
        }
    };

    const char* p = pszText;
    while (const char* lf = std::strchr(p, '\n'))
    {
        appendPiece(p, static_cast<size_t>(lf - p), true);
        p = lf + 1;
    }
    // A rest without a line feed leaves the last line open, and the next call continues it: "ab"
    // followed by "c\n" makes one line "abc".
    if (*p)
        appendPiece(p, std::strlen(p), false);
    return TRUE;
}

BOOL CTxtDocText::FindText(int& line, int& column, const char* pszPattern, BOOL& wrapped, BOOL matchCase, BOOL up,
                           BOOL wholeWord) const
{
    wrapped = FALSE;
    if (!pszPattern || !*pszPattern)
        return FALSE;
    const CTextSearch search(pszPattern, matchCase != FALSE, wholeWord != FALSE);

    CString display;
    BOOL startsPage = FALSE;
    int colour = -1;
    GetLineText(line, display, startsPage, colour);
    // The display column becomes a raw offset by adding the hidden marker; the form feed is added
    // only to pos. The wrapped searches use start as their limit.
    const std::size_t start = static_cast<std::size_t>(LineStart(line)) +
                              static_cast<std::size_t>(std::max(column, 0)) +
                              (colour != -1 ? TXT_COLOR_MARKER_LENGTH : 0);
    std::size_t pos = start + (startsPage ? 1 : 0);
    // Searching up from the very start of the text wraps at once, also when
    // a hidden form feed or colour marker comes first (the match at column 0
    // would otherwise be found again and again).
    if (up && line == 0 && column <= 0)
        pos = 0;

    const char* text = m_strText.GetString();
    const std::size_t length = static_cast<std::size_t>(m_strText.GetLength());

    // The line and display column of a match, or column -1 when the match
    // starts in the hidden form feed or colour marker of its line.
    auto locate = [&](std::size_t p, int& matchLine)
    {
        // Binary search over the line starts, as for the page starts: the last start at or before
        // the match gives its line.
        auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.begin() + m_nLines, static_cast<UINT>(p));
        matchLine = static_cast<int>(it - m_lineStarts.begin()) - 1;
        const std::size_t lineStart = m_lineStarts[static_cast<std::size_t>(matchLine)];
        int col = static_cast<int>(p - lineStart);
        if (lineStart < length && text[lineStart] == kFormFeed)
        {
            col -= 1;
            if (col < 0)
                return -1;
        }
        const std::size_t afterFeed = lineStart + (text[lineStart] == kFormFeed ? 1 : 0);
        // A match inside the marker ends up negative here and is rejected by the callers. After a
        // form feed and a marker, offset 12 of the line gives 12 - 1 - 11 = column 0.
        if (HasMarkerAt(text, length, afterFeed))
            col -= TXT_COLOR_MARKER_LENGTH;
        return col;
    };
    auto forward = [&](std::size_t from, std::size_t to)
    {
        while (from < to)
        {
            const std::size_t p = search.FindForward(text, length, from, to);
            if (p == CTextSearch::npos)
                return false;
            int matchLine = 0;
            const int col = locate(p, matchLine);
            if (col >= 0)
            {
                line = matchLine;
                column = col;
                return true;
            }
            // The hit lies in hidden characters, so the search goes on one character later instead
            // of giving up.
            from = p + 1;
        }
        return false;
    };
    auto backward = [&](std::size_t from, std::size_t downTo)
    {
        for (;;)
        {
            const std::size_t p = search.FindBackward(text, length, from, downTo);
            if (p == CTextSearch::npos)
                return false;
            int matchLine = 0;
            const int col = locate(p, matchLine);
            if (col >= 0)
            {
                line = matchLine;
                column = col;
                return true;
            }
            // Offsets are unsigned; without the test for 0, p - 1 would wrap to a huge position.
            if (p == 0 || p - 1 < downTo)
                return false;
            from = p - 1;
        }
    };

    if (up)
    {
        if (pos > 0 && backward(pos, 0))
            return TRUE;
        // Set before the second pass, so wrapped is also TRUE when nothing is found. Line and
        // column change only on a match.
        wrapped = TRUE;
        return backward(length, start) ? TRUE : FALSE;
    }
    if (forward(pos, length))
        return TRUE;
    wrapped = TRUE;
    return forward(0, start) ? TRUE : FALSE;
}
