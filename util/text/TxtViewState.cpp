/*
 * Holds the scroll position, selection and last match of one text view and moves them in answer to
 * scroll codes, keys, mouse drags and searches. Lines are stored as document line numbers, while
 * scroll bars and row distances count visible lines, so the fold object translates between the
 * two. OnInitialUpdate scans the folds first, and OnUpdate must follow when the document grows, or
 * new lines have no place in the visible list. GetPaintRows turns the resulting state into rows to
 * draw.
 */
#include "util/text/TxtViewState.h"

#include "resources/StringIds.h"
#include "util/InputCodes.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/text/FindHistory.h"
#include "util/text/TxtDocText.h"

#include <algorithm>

namespace
{
CString TrimmedRegionText(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return CString(text);
}

CString IntText(int n)
{
    CString text;
    text.Format("%d", n);
    return text;
}
} // namespace

CTxtViewState::CTxtViewState(const CTxtDocText& doc) : m_doc(doc) {}

void CTxtViewState::SetViewSize(int rows, int columns)
{
    m_nRows = std::max(rows, 1);
    m_nColumns = std::max(columns, 1);
}

int CTxtViewState::ClampLine(int line) const
{
    return std::clamp(line, 0, std::max(m_doc.GetLineCount() - 1, 0));
}

void CTxtViewState::SetTopLine(int line)
{
    m_nTopLine = ClampLine(line);
}

void CTxtViewState::OnInitialUpdate()
{
    m_nHorzOffset = 0;
    m_nTopLine = 0;
    m_bSelecting = FALSE;
    m_nDragDirection = 0;
    m_nFoundLine = -1;
    m_nSelAnchor = m_nSelEnd = -1;
    m_folds.RebuildFolds(m_doc);
}

void CTxtViewState::OnUpdate(BOOL scrollToEnd)
{
    if (m_folds.GetWordCount() < m_doc.GetLineCount())
        m_folds.BuildFolds(m_doc, FALSE);
    if (m_folds.GetVisibleCount() == 0)
        m_nTopLine = 0;
    const int lines = m_doc.GetLineCount();
    if (scrollToEnd && lines - m_nRows >= m_nTopLine)
        m_nTopLine = m_folds.VisibleLineAfter(m_nTopLine, lines - m_nTopLine - m_nRows);
    m_nTopLine = ClampLine(m_nTopLine);
}

void CTxtViewState::ResetView()
{
    m_folds.Reset();
    m_nTopLine = 0;
}

int CTxtViewState::GetLineVisibility(int line)
{
    // Distances count visible lines, so hidden lines between the two add nothing. The last row
    // counts as below the view: with 30 rows, distances 0 to 28 are in view and 29 gives 1.
    const int d = VisiblePos(line) - VisiblePos(m_nTopLine);
    if (d < 0)
        return -1;
    if (d > m_nRows - 2)
        return 1;
    return 0;
}

BOOL CTxtViewState::IsColumnRangeVisible(int column, int length) const
{
    return column - m_nHorzOffset >= 0 && column + length - m_nHorzOffset <= m_nColumns;
}

int CTxtViewState::LineFromRow(int row)
{
    return m_folds.VisibleLineAfter(m_nTopLine, row);
}

int CTxtViewState::GetScrollShift()
{
    const int n = m_folds.GetVisibleCount() - 1;
    if (n + 1 <= 32768)
        return 0;
    // Finds the smallest shift that brings the last index below 32768. For 100001 visible lines n
    // is 100000: shift 1 fails because 100000 is not below 65536, shift 2 passes with 50000, and
    // the bar then runs to 25000.
    int s = 1;
    while ((n >> (s - 1)) >= 65536)
        ++s;
    return s;
}

int CTxtViewState::GetVScrollMax()
{
    const int n = std::max(m_folds.GetVisibleCount() - 1, 0);
    return n >> GetScrollShift();
}

int CTxtViewState::GetVScrollPos()
{
    return VisiblePos(m_nTopLine) >> GetScrollShift();
}

BOOL CTxtViewState::VScroll(int code, int thumb)
{
    const int rows = m_nRows;
    int top = m_nTopLine;
    switch (code)
    {
    case SB_LINEUP: top = m_folds.VisibleLineBefore(m_nTopLine, 1); break;
    case SB_LINEDOWN: top = m_folds.VisibleLineAfter(m_nTopLine, 1); break;
    // One row less than a full view, so a line of the old page stays on screen.
    case SB_PAGEUP: top = m_folds.VisibleLineBefore(m_nTopLine, rows - 1); break;
    case SB_PAGEDOWN: top = m_folds.VisibleLineAfter(m_nTopLine, rows - 1); break;
    case SB_TOP: top = 0; break;
    // The line count lies past the last line and is taken as the last visible one; stepping back
    // rows - 1 puts that line on the bottom row. With 100 visible lines and 30 rows the top is 70.
    case SB_BOTTOM: top = m_folds.VisibleLineBefore(m_doc.GetLineCount(), rows - 1); break;
    case SB_THUMBPOSITION:
    // The low bits are lost in the shift, so with a shift of 2 the thumb moves in steps of 4
    // lines. A position past the list returns the line count, which the clamp below turns into the
    // last line.
    case SB_THUMBTRACK: top = m_folds.LineAtVisibleIndex(thumb << GetScrollShift()); break;
    default: return FALSE;
    }
    top = ClampLine(top);
    if (top == m_nTopLine)
        return FALSE;
    m_nTopLine = top;
    return TRUE;
}

BOOL CTxtViewState::HScroll(int code, int thumb)
{
    const int width = m_doc.GetMaxLineWidth();
    int offset = m_nHorzOffset;
    switch (code)
    {
    case SB_LINEUP: offset -= 1; break;
    case SB_LINEDOWN: offset += 1; break;
    case SB_PAGEUP: offset -= m_nColumns - 1; break;
    case SB_PAGEDOWN: offset += m_nColumns - 1; break;
    case SB_TOP: offset = 0; break;
    case SB_BOTTOM: offset = width - m_nColumns; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: offset = thumb; break;
    default: return FALSE;
    }
    // A document narrower than the view makes the SB_BOTTOM offset negative, which becomes 0 here.
    offset = std::clamp(offset, 0, std::max(width, 0));
    if (offset == m_nHorzOffset)
        return FALSE;
    m_nHorzOffset = offset;
    return TRUE;
}

BOOL CTxtViewState::OnKeyDown(unsigned key, BOOL shift, BOOL ctrl)
{
    // The anchor is set before the key scrolls, so the selection starts at the old top line.
    if (shift && !HasSelection())
        m_nSelAnchor = m_nSelEnd = m_nTopLine;
    const int oldTop = m_nTopLine;
    switch (key)
    {
    case VK_ESCAPE: ClearSelection(); return TRUE;
    case VK_PRIOR: ctrl ? HScroll(SB_PAGEUP) : VScroll(SB_PAGEUP); break;
    case VK_NEXT: ctrl ? HScroll(SB_PAGEDOWN) : VScroll(SB_PAGEDOWN); break;
    case VK_HOME: ctrl ? VScroll(SB_TOP) : HScroll(SB_TOP); break;
    case VK_END: ctrl ? VScroll(SB_BOTTOM) : HScroll(SB_BOTTOM); break;
    case VK_UP: VScroll(SB_LINEUP); break;
    case VK_DOWN: VScroll(SB_LINEDOWN); break;
    case VK_LEFT: HScroll(SB_LINEUP); break;
    case VK_RIGHT: HScroll(SB_LINEDOWN); break;
    default: return FALSE;
    }
    if (shift)
        m_nSelEnd = ClampLine(m_nSelEnd + (m_nTopLine - oldTop));
    // While a drag is past an edge, the end is tied to that edge of the view; this is how
    // DragTimerStep extends the selection although it passes no shift.
    if (m_bSelecting && m_nDragDirection != 0)
        m_nSelEnd = m_nDragDirection < 0 ? m_nTopLine : ClampLine(m_nTopLine + m_nRows - 2);
    return TRUE;
}

int CTxtViewState::GetSelectionFirst() const
{
    return HasSelection() ? std::min(m_nSelAnchor, m_nSelEnd) : -1;
}

int CTxtViewState::GetSelectionLast() const
{
    return HasSelection() ? std::max(m_nSelAnchor, m_nSelEnd) : -1;
}

void CTxtViewState::SetSelection(int anchor, int end)
{
    if (anchor < 0)
    {
        ClearSelection();
        return;
    }
    m_nSelAnchor = ClampLine(anchor);
    m_nSelEnd = ClampLine(end);
}

void CTxtViewState::ClearSelection()
{
    m_nSelAnchor = m_nSelEnd = -1;
}

void CTxtViewState::BeginMouseSelection(int row)
{
    m_bSelecting = TRUE;
    m_nSelAnchor = m_nSelEnd = ClampLine(LineFromRow(row));
    m_nDragDirection = GetLineVisibility(m_nSelEnd);
}

void CTxtViewState::DragMouseSelection(int row)
{
    if (!m_bSelecting)
        return;
    const int line = ClampLine(LineFromRow(row));
    // Outside the rows only the direction is noted; the end then moves as DragTimerStep scrolls
    // the view.
    m_nDragDirection = row < 0 ? -1 : (row > m_nRows - 2 ? 1 : 0);
    if (m_nDragDirection == 0 && line != m_nSelEnd)
        m_nSelEnd = line;
}

void CTxtViewState::DragTimerStep()
{
    if (m_bSelecting && m_nDragDirection != 0)
        OnKeyDown(m_nDragDirection < 0 ? VK_UP : VK_DOWN, FALSE, FALSE);
}

void CTxtViewState::EndMouseSelection()
{
    m_bSelecting = FALSE;
    m_nDragDirection = 0;
}

BOOL CTxtViewState::ToggleFold(int line)
{
    if (!m_folds.IsStart(line))
        return FALSE;
    if (!m_folds.IsCollapsed(line))
        m_folds.Collapse(line);
    else
        m_folds.Expand(line);
    OnUpdate();
    return TRUE;
}

CString CTxtViewState::GetCopyText() const
{
    CString text;
    if (!HasSelection())
        return text;
    // Hidden lines within the selection are copied too, and the last line also gets a line break.
    for (int line = GetSelectionFirst(); line <= GetSelectionLast(); ++line)
    {
        text += CString(m_doc.GetDisplayLineView(line));
        text += "\r\n";
    }
    return text;
}

CString CTxtViewState::GetStatusText() const
{
    CString text;
    if (m_doc.GetPageCount() < 2)
        AfxFormatString2(text, IDS_TXT_LINE_COL, IntText(m_nTopLine + 1), IntText(m_nHorzOffset + 1));
    else
    {
        const int page = m_doc.GetLineCount() > 0 ? m_doc.GetPageOfLine(m_nTopLine) : 0;
        // The arguments below are pointers into these strings, so the array has to live until the
        // formatting is done.
        const CString parts[3] = {IntText(page + 1), IntText(m_nTopLine + 1), IntText(m_nHorzOffset + 1)};
        LPCTSTR args[3] = {parts[0], parts[1], parts[2]};
        AfxFormatStrings(text, LoadResourceString(IDS_TXT_PAGE_LINE_COL), args, 3);
    }
    return text;
}

BOOL CTxtViewState::CanFind() const
{
    return m_doc.GetLineCount() > 0;
}

BOOL CTxtViewState::CanFindNext(const CFindHistory& history) const
{
    return CanFind() && history.GetFindStringCount() > 0 && !history.GetFindString(0).IsEmpty();
}

TxtFindResult CTxtViewState::FindNext(const CFindHistory& history)
{
    const CString search = history.GetFindString(0);
    if (search.IsEmpty() || !CanFind())
    {
        GetMessagePresenter().Beep(MB_OK);
        TxtFindResult result;
        result.beeped = TRUE;
        return result;
    }
    // A match scrolled out of view is forgotten, so the search starts from the top line now shown
    // and not from a place left behind.
    if (m_nFoundLine >= 0 && (GetLineVisibility(m_nFoundLine) != 0 || !IsColumnRangeVisible(m_nFoundColumn, 1)))
        m_nFoundLine = -1;
    int line = m_nTopLine;
    int column = 0;
    if (m_nFoundLine >= 0)
    {
        line = m_nFoundLine;
        // Skips the whole match: after "aa" is found at 0 in "aaaa", the search goes on from 2,
        // not 1.
        column = m_nFoundColumn + search.GetLength();
        const int length = static_cast<int>(m_doc.GetDisplayLineView(line).size());
        // The search text may have changed since the match, so the sum can pass the line's end: a
        // match at 8 in a line of 10 and a new text of length 5 give 13, and the search goes on at
        // the next line, or at the end of the last one.
        if (column > length)
        {
            if (line + 1 < m_doc.GetLineCount())
            {
                ++line;
                column = 0;
            }
            else
                column = length;
        }
    }
    return FindStep(history, line, column, FALSE);
}

TxtFindResult CTxtViewState::FindPrevious(const CFindHistory& history)
{
    const CString search = history.GetFindString(0);
    if (search.IsEmpty() || !CanFind())
    {
        GetMessagePresenter().Beep(MB_OK);
        TxtFindResult result;
        result.beeped = TRUE;
        return result;
    }
    int line = m_nTopLine;
    int column = 0;
    if (m_nFoundLine >= 0)
    {
        line = m_nFoundLine;
        // Starts one text length before the match. When fewer characters than that precede it, no
        // whole match fits there, so the search goes on from the end of the previous line.
        column = m_nFoundColumn - search.GetLength();
        if (column < 0)
        {
            if (line > 0)
            {
                --line;
                column = static_cast<int>(m_doc.GetDisplayLineView(line).size());
            }
            else
                column = 0;
        }
    }
    return FindStep(history, line, column, TRUE);
}

// line and column go in as the starting point and come back as the match, or as -1 after a
// failure, which also drops the remembered match.
TxtFindResult CTxtViewState::FindStep(const CFindHistory& history, int& line, int& column, BOOL up)
{
    TxtFindResult result;
    const CString search = history.GetFindString(0);
    BOOL wrapped = FALSE;
    line = ClampLine(line);
    if (!m_doc.FindText(line, column, search, wrapped, history.GetFindMatchCase(), up, history.GetFindWholeWord()))
    {
        line = column = -1;
        m_nFoundLine = -1;
        CString message;
        AfxFormatString1(message, IDS_TXT_NOT_FOUND, search);
        ShowInformation(message);
        result.message = message;
        return result;
    }
    result.found = TRUE;
    result.wrapped = wrapped;
    if (wrapped && history.GetFindWrapBeep())
    {
        GetMessagePresenter().Beep(MB_OK);
        result.beeped = TRUE;
    }
    result.statusId = wrapped ? (up ? IDS_TXT_PASSED_START : IDS_TXT_PASSED_END) : AFX_IDS_IDLEMESSAGE;
    m_nFoundLine = line;
    m_nFoundColumn = column;
    m_nFoundLength = search.GetLength();
    // The match is shown: its regions opened, then scrolled into view.
    m_folds.Reveal(line);
    // Reveal has to come before the row test below, since a hidden line takes the position of the
    // next visible one. Sideways, four columns of margin are left: a match at column 100 of length
    // 5 in 80 columns gives offset 29, so columns 29 to 108 show.
    if (!IsColumnRangeVisible(column, search.GetLength()))
        m_nHorzOffset = column < m_nHorzOffset ? std::max(column - 4, 0) : column + search.GetLength() - m_nColumns + 4;
    if (GetLineVisibility(line) != 0)
        m_nTopLine = std::max(line - 4, 0);
    return result;
}

std::vector<TxtPaintRow> CTxtViewState::GetPaintRows()
{
    std::vector<TxtPaintRow> rows;
    const int lines = m_doc.GetLineCount();
    if (lines == 0)
        return rows;
    int line = m_folds.IsHidden(m_nTopLine) ? m_folds.VisibleLineAfter(m_nTopLine, 1) : m_nTopLine;
    const int first = GetSelectionFirst();
    const int last = GetSelectionLast();
    while (static_cast<int>(rows.size()) < m_nRows && line < lines)
    {
        TxtPaintRow row;
        row.line = line;
        BOOL pageBreak = FALSE;
        std::string_view text = m_doc.GetDisplayLineView(line, &pageBreak, &row.colour);
        row.pageBreak = pageBreak && line != 0;
        row.foldWord = m_folds.GetWord(line);
        row.indent = m_folds.GetIndent(line);
        row.text = CString(text);
        if (row.foldWord & (TXT_FOLD_START | TXT_FOLD_END))
        {
            CString title;
            BOOL isStart = FALSE, isEnd = FALSE;
            int change = 0;
            // ParseRegionLine wants '#' as the first character. The view passed to it points into
            // this string, which must outlive the call.
            const CString trimmed = TrimmedRegionText(text);
            if (ParseRegionLine(std::string_view(trimmed.GetString(), static_cast<size_t>(trimmed.GetLength())), title,
                                isStart, isEnd, change))
            {
                row.text = title;
                row.regionLine = TRUE;
            }
        }
        row.selected = first >= 0 && line >= first && line <= last;
        row.foundLine = line == m_nFoundLine;
        rows.push_back(row);
        // After the last visible line this returns lines, which ends the loop.
        line = m_folds.NextVisibleLine(line, 1, lines);
    }
    return rows;
}
