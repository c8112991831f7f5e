// The headless half of the text view: what a listing window shows and how it
// answers keys, scroll requests, folds, selection, find and copy, without a
// widget. The Qt view gives it the window's size in rows and columns, asks it
// for the rows to paint and passes input to it; every rule lives here.
//
// Rows are visible lines: lines hidden in collapsed regions are skipped by
// scrolling and painting. Only the rows on screen are read from the document.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "util/text/TxtLineFolds.h"

#include <vector>

class CTxtDocText;
class CFindHistory;

// Where a find step leaves the view.
struct TxtFindResult
{
    BOOL found = FALSE;
    BOOL wrapped = FALSE;
    BOOL beeped = FALSE; // the empty search text, or a wrap with "Wrap Beep" on
    UINT statusId = 0;   // the status-bar text after the step: 7076, 7075 or 57345; 0 when none
    CString message;     // the not-found message shown, empty when none
};

// One row of a screen paint.
struct TxtPaintRow
{
    int line = 0;
    CString text;            // display text, or the region title on a region line
    int colour = -1;         // the line's colour marker, -1 for none
    BOOL pageBreak = FALSE;  // draw a rule above (never on line 0)
    BOOL regionLine = FALSE; // a "#region"/"#endregion" line drawn as its title in the title font
    int indent = 0;          // character columns the text is shifted right
    WORD foldWord = 0;
    BOOL selected = FALSE;
    BOOL foundLine = FALSE;
};

class CTxtViewState
{
public:
    explicit CTxtViewState(const CTxtDocText& doc);

    const CTxtDocText& GetDocument() const { return m_doc; }
    CTxtLineFolds& GetFolds() { return m_folds; }

    // Window size in whole character cells (visible rows and columns, as the
    // view counts them: the partly shown last row included).
    void SetViewSize(int rows, int columns);
    int GetVisibleRows() const { return m_nRows; }
    int GetVisibleColumns() const { return m_nColumns; }

    // First show: state reset, folds rebuilt with nested regions collapsed.
    void OnInitialUpdate();
    // The document grew or changed: new lines scanned without collapsing;
    // scrollToEnd follows a growing log to its end.
    void OnUpdate(BOOL scrollToEnd = FALSE);
    // Folds back to two levels, top line 0.
    void ResetView();

    int GetTopLine() const { return m_nTopLine; }
    void SetTopLine(int line);
    int GetHorzOffset() const { return m_nHorzOffset; }

    // -1 above the screen, 0 on it, 1 below the last full row.
    int GetLineVisibility(int line);
    BOOL IsColumnRangeVisible(int column, int length) const;
    // The document line shown in a row of the window (rows may be negative).
    int LineFromRow(int row);

    // Scroll requests (SB_ codes of InputCodes.h); TRUE when the view moved.
    BOOL VScroll(int code, int thumb = 0);
    BOOL HScroll(int code, int thumb = 0);
    // The vertical range (0 .. GetVScrollMax()) and the scroll-bar position of the top line.
    int GetScrollShift();
    int GetVScrollMax();
    int GetVScrollPos();

    // Keys (VK_ codes); FALSE for keys the view leaves to default handling.
    BOOL OnKeyDown(unsigned key, BOOL shift, BOOL ctrl);

    // Selection of whole lines; anchor -1 = none.
    BOOL HasSelection() const { return m_nSelAnchor >= 0; }
    int GetSelectionFirst() const;
    int GetSelectionLast() const;
    void SetSelection(int anchor, int end);
    void ClearSelection();
    // Mouse selection: press, drag (the row under the pointer) and release.
    void BeginMouseSelection(int row);
    void DragMouseSelection(int row);
    // The timer step of a drag held outside the window: scrolls one line.
    void DragTimerStep();
    void EndMouseSelection();
    BOOL IsSelecting() const { return m_bSelecting; }

    // A click on a region start's fold box: collapses an open region, else expands.
    BOOL ToggleFold(int line);

    // The selected lines' display texts, each followed by CR LF: no form
    // feed, no colour marker, region lines unparsed, no indent.
    CString GetCopyText() const;

    // The status-bar pane: "Ln %1, Col %2", or "Pg %1, Ln %2, Col %3" for a paged document.
    CString GetStatusText() const;

    // Find Next, Find Previous and one search step from a position, with the
    // search text and options of the history. Messages and beeps go through
    // the message layer; the result tells what happened.
    TxtFindResult FindNext(const CFindHistory& history);
    TxtFindResult FindPrevious(const CFindHistory& history);
    TxtFindResult FindStep(const CFindHistory& history, int& line, int& column, BOOL up);
    int GetFoundLine() const { return m_nFoundLine; }
    int GetFoundColumn() const { return m_nFoundColumn; }
    void ForgetFound() { m_nFoundLine = -1; }

    // Update rules: Find and Go To want lines; Find Next/Previous a search text too.
    BOOL CanFind() const;
    BOOL CanFindNext(const CFindHistory& history) const;

    // The rows of a screen paint, top to bottom.
    std::vector<TxtPaintRow> GetPaintRows();

private:
    int ClampLine(int line) const;
    int VisiblePos(int line) { return m_folds.VisibleIndexOf(line); }

    const CTxtDocText& m_doc;
    CTxtLineFolds m_folds;
    int m_nRows = 1;
    int m_nColumns = 1;
    int m_nTopLine = 0;
    int m_nHorzOffset = 0;
    int m_nSelAnchor = -1;
    int m_nSelEnd = -1;
    BOOL m_bSelecting = FALSE;
    int m_nDragDirection = 0;
    int m_nFoundLine = -1;
    int m_nFoundColumn = 0;
    int m_nFoundLength = 0;
};
