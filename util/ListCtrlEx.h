// The coloured rows of a report list: a few rows drawn in their own text and
// background colours, every other row black on white. The rows are kept by
// item index in the order they were first coloured, so the owner empties
// them whenever it refills the list. Drawing belongs to the window that
// shows the list (gui/views's CListCtrlExView); it is told through the redraw
// hook after every change.
#pragma once

#include "platform/afx/Types.h"

#include <functional>
#include <vector>

struct ColoredRow
{
    int item = 0;
    COLORREF text = 0;
    COLORREF background = 0;
};

class CListCtrlEx
{
public:
    // TRUE with the entry's position when the item has one; FALSE with -1.
    BOOL FindColoredRow(int item, int& index) const;
    // Replaces the item's colours or adds an entry; then redraws.
    void SetRowColor(int item, COLORREF text, COLORREF background);
    // Removes the item's entry when it has one; then redraws.
    void ClearRowColor(int item);
    void ClearAllRowColors();
    // The colours an item is drawn in: black on white unless an entry says
    // otherwise (the last matching entry wins).
    void ItemColors(int item, COLORREF& text, COLORREF& background) const;

    // The colours the owner passes when it colours a row.
    COLORREF m_crText = 0;
    COLORREF m_crBack = RGB(255, 255, 255);
    std::vector<ColoredRow> m_RowColors;
    std::function<void()> m_redraw;

private:
    void Redraw() const;
};
