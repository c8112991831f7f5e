#include "util/text/TxtDocText.h"

#include "platform/afx/Codepage.h"
#include "platform/afx/Exception.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
const char kFormFeed = '\f';

unsigned char UpperAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Upper case of a Windows-1252 letter, for the case-insensitive search.
unsigned char Upper1252(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 'A');
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    switch (c)
    {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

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
        if (t == '\0')
            return 0;
    }
    return 0;
}

// Case-insensitive compare of n characters (stops at the end of either text).
int CompareNoCaseN(const char* a, const char* b, int n)
{
    for (int i = 0; i < n; ++i)
    {
        unsigned char ca = Upper1252(static_cast<unsigned char>(a[i]));
        unsigned char cb = Upper1252(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == '\0')
            return 0;
    }
    return 0;
}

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
    marker.Format("%c%3d%3d%3d}", '?', GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return marker;
}

int ParseFixedWidthInt(const char* pszText, int n)
{
    if (!pszText || n <= 0)
        return 0;
    std::string field(pszText, strnlen(pszText, static_cast<size_t>(n)));
    return std::atoi(field.c_str());
}

int ParseColorMarker(const char* pszText)
{
    if (!pszText || strnlen(pszText, TXT_COLOR_MARKER_LENGTH) < TXT_COLOR_MARKER_LENGTH || pszText[0] != '?' ||
        pszText[10] != '}')
        return -1;
    const int r = ParseFixedWidthInt(pszText + 1, 3);
    const int g = ParseFixedWidthInt(pszText + 4, 3);
    const int b = ParseFixedWidthInt(pszText + 7, 3);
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
}

void CTxtDocText::InitNewText()
{
    ResetContents();
    m_lineStarts.assign(1, 0);
    m_nLines = 1;
}

BOOL CTxtDocText::LoadText(std::string bytes)
{
    ResetContents();
    if (bytes.empty())
        return FALSE;

    // A UTF-8 file with a byte-order mark is shown in the program's code page;
    // the mark itself has no character there and is dropped.
    if (bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        bytes = Utf8ToCp1252(std::string_view(bytes).substr(3));

    BOOL replacedNul = FALSE;
    for (char& c : bytes)
        if (c == '\0')
        {
            c = '.';
            replacedNul = TRUE;
        }

    m_strText = CString(std::move(bytes));
    BuildTables();
    if (m_nPages > 3 && m_nLines > 199)
        DetectContents();
    return replacedNul;
}

void CTxtDocText::BuildTables()
{
    const std::string& text = m_strText.str();
    m_nPages = static_cast<int>(std::count(text.begin(), text.end(), kFormFeed));
    if (m_nPages != 0 && text[0] != kFormFeed)
    {
        m_strText.Insert(0, kFormFeed);
        ++m_nPages;
    }
    const std::string& t = m_strText.str();
    m_nLines = 1 + static_cast<int>(std::count(t.begin(), t.end(), '\n'));
    m_lineStarts.assign(static_cast<size_t>(m_nLines), 0);
    m_pageStartLines.assign(static_cast<size_t>(m_nPages), 0);
    m_contentsPages.clear();
    m_contentsTitles.clear();

    m_nMaxLineWidth = 0;
    int line = 0, page = 0, width = 0;
    for (size_t i = 0; i < t.size(); ++i)
    {
        if (t[i] == '\n')
        {
            ++line;
            m_lineStarts[static_cast<size_t>(line)] = static_cast<UINT>(i + 1);
            m_nMaxLineWidth = std::max(m_nMaxLineWidth, width);
            width = 0;
        }
        else if (t[i] == kFormFeed)
            m_pageStartLines[static_cast<size_t>(page++)] = static_cast<UINT>(line);
        ++width;
    }
    // The last line counts too, even without a line end.
    m_nMaxLineWidth = std::max(m_nMaxLineWidth, width);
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
    m_bHasBanner = ruled == 2;
    const int b = m_bHasBanner ? 1 : 0;
    if (m_bHasBanner)
        AddContentsEntry(LoadResourceString(IDS_TXT_BANNER), 1);
    AddContentsEntry(LoadResourceString(IDS_TXT_CONTENTS), b + 1);
    const int countBefore = GetContentsCount();

    // The contents block is the last run of non-blank lines of the contents page.
    const int first = GetPageStartLine(b);
    int last = GetPageStartLine(b + 1) - 1;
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
    if (GetContentsCount() == countBefore)
    {
        m_contentsTitles.erase(m_contentsTitles.begin() + b);
        m_contentsPages.erase(m_contentsPages.begin() + b);
    }
}

BOOL CTxtDocText::ParseContentsLine(const CString& line)
{
    if (line.GetLength() < 50 || line.Find("....") < 0)
        return FALSE;
    CString text = line;
    text.TrimLeft(' ');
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
    if (page < 0 || page >= static_cast<int>(m_pageStartLines.size()))
        AfxThrowInvalidArgException();
    return static_cast<int>(m_pageStartLines[static_cast<size_t>(page)]);
}

int CTxtDocText::GetContentsEntryLine(int entry) const
{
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

void CTxtDocText::GetRawLine(int line, CString& text) const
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
        text = CString(t.substr(start, len));
    }
    else
    {
        size_t end = t.find('\r', start);
        if (end == std::string::npos)
            end = t.size();
        text = CString(t.substr(start, end - start));
    }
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

    auto appendPiece = [this](const char* piece, size_t n, bool closed) {
        const int lastStart = static_cast<int>(m_lineStarts[static_cast<size_t>(m_nLines) - 1]);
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
    if (*p)
        appendPiece(p, std::strlen(p), false);
    return TRUE;
}

BOOL CTxtDocText::FindText(int& line, int& column, const char* pszPattern, BOOL& wrapped, BOOL matchCase,
                           BOOL up) const
{
    wrapped = FALSE;
    if (!pszPattern || !*pszPattern)
        return FALSE;
    const int n = static_cast<int>(std::strlen(pszPattern));
    const bool wildcard = std::strchr(pszPattern, '?') != nullptr;

    CString display;
    BOOL startsPage = FALSE;
    int colour = -1;
    GetLineText(line, display, startsPage, colour);
    const int start = static_cast<int>(LineStart(line)) + column + (colour != -1 ? TXT_COLOR_MARKER_LENGTH : 0);
    const int pos = start + (startsPage ? 1 : 0);

    const char* text = m_strText.GetString();
    const int length = m_strText.GetLength();

    // The display column of a match, or -1 when the match starts in the
    // hidden form feed or colour marker of its line (such a match is skipped).
    auto matchColumn = [&](int p, int& matchLine) {
        auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.begin() + m_nLines, static_cast<UINT>(p));
        matchLine = static_cast<int>(it - m_lineStarts.begin()) - 1;
        CString lineText;
        BOOL linePage = FALSE;
        int lineColour = -1;
        GetLineText(matchLine, lineText, linePage, lineColour);
        int col = p - static_cast<int>(m_lineStarts[static_cast<size_t>(matchLine)]);
        col -= linePage ? 1 : 0;
        col -= lineColour != -1 ? TXT_COLOR_MARKER_LENGTH : 0;
        return col;
    };
    auto matches = [&](int p) {
        if (p < 0 || p >= length)
            return false;
        int cmp;
        if (matchCase)
            cmp = wildcard ? CompareWildcard(text + p, pszPattern, n) : std::strncmp(text + p, pszPattern, n);
        else
            cmp = wildcard ? CompareWildcardNoCase(text + p, pszPattern, n) : CompareNoCaseN(text + p, pszPattern, n);
        if (cmp != 0)
            return false;
        int matchLine = 0;
        return matchColumn(p, matchLine) >= 0;
    };
    auto found = [&](int p) {
        column = matchColumn(p, line);
        return TRUE;
    };

    if (up)
    {
        if (pos > 0)
            for (int p = pos; p >= 0; --p)
                if (matches(p))
                    return found(p);
        wrapped = TRUE;
        for (int p = length; p >= start; --p)
            if (matches(p))
                return found(p);
    }
    else
    {
        for (int p = pos; p < length; ++p)
            if (matches(p))
                return found(p);
        wrapped = TRUE;
        for (int p = 0; p < start; ++p)
            if (matches(p))
                return found(p);
    }
    return FALSE;
}
