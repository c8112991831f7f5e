/*
 * Moves bounds between a CEditBoundsList and the grid that shows it, for whichever window passes
 * in its widgets. FillEditBoundsWidgets writes the list's lines to the cells and places the scroll
 * bar; ReadBackEditBoundsWidgets commits an open editor and carries the two bound columns the
 * other way. Both raise the window's filling flag while they change widgets, so its handlers can
 * tell these changes from the user's. A list command belongs between a read back and a fill, as in
 * RunEditBoundsFindCommand.
 */
#include "matrixtools/gui/EditBoundsGrid.h"

#include "gui/framework/QtText.h"
#include "gui/views/WizGridView.h"

#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace
{
// The cells' colours: a marked row white on blue; otherwise grey on white,
// the two bounds black on white.
constexpr COLORREF kMarkedText = RGB(255, 255, 255);
constexpr COLORREF kMarkedBack = RGB(0, 0, 255);
constexpr COLORREF kGreyText = RGB(102, 102, 102);
constexpr COLORREF kBlackText = RGB(0, 0, 0);
constexpr COLORREF kWhiteBack = RGB(255, 255, 255);

CWizGridCol NumberColumn(const char* header)
{
    CWizGridCol column(header, WIZ_COL_NUMBER, 10);
    column.SetDecimals(4);
    column.SetLimits(FALSE, 0, TRUE, 1.01e30);
    return column;
}
} // namespace

// Columns must be added in the order of EditBoundsGridColumn, whose values index the cells:
// Activity is added fourth and is column 3.
void InitEditBoundsGrid(CWizGrid& grid, int lines)
{
    grid.AddColumn(CWizGridCol("Modified", WIZ_COL_YES_NO, 3));
    grid.AddColumn(CWizGridCol("Variable", WIZ_COL_TEXT, 9));
    grid.AddColumn(CWizGridCol("Text", WIZ_COL_TEXT, 20));
    grid.AddColumn(NumberColumn("Activity"));
    grid.AddColumn(NumberColumn("Lo Bnd"));
    grid.AddColumn(NumberColumn("Up Bnd"));
    grid.InitGrid(lines);
}

void FillEditBoundsGrid(CWizGrid& grid, const CEditBoundsList& list)
{
    grid.ClearCells();
    for (int line = 0; line < list.VisibleLines() && line < grid.GetRowCount(); ++line)
    {
        // All six cells are emptied and locked first, so a line without a row, or a row without an
        // activity, needs nothing more.
        for (int col = EB_COL_MODIFIED; col <= EB_COL_UPPER; ++col)
            grid.SetCellTextAndLock(line, col, CString(), TRUE);
        const CEditBoundsGridLine shown = list.GridLine(line);
        if (!shown.shown)
            continue;
        grid.SetCellYesNoValue(line, EB_COL_MODIFIED, shown.changed ? TRUE : FALSE, TRUE);
        grid.SetCellTextAndLock(line, EB_COL_VARIABLE, shown.name, TRUE);
        grid.SetCellTextAndLock(line, EB_COL_TEXT, shown.text, TRUE);
        if (shown.activity)
            grid.SetCellValueAndLock(line, EB_COL_ACTIVITY, *shown.activity, TRUE);
        // A missing bound becomes an empty but unlocked cell, which undoes the lock set above;
        // otherwise no bound could be typed where there is none.
        if (shown.lower)
            grid.SetCellValueAndLock(line, EB_COL_LOWER, *shown.lower, FALSE);
        else
            grid.SetCellTextAndLock(line, EB_COL_LOWER, CString(), FALSE);
        if (shown.upper)
            grid.SetCellValueAndLock(line, EB_COL_UPPER, *shown.upper, FALSE);
        else
            grid.SetCellTextAndLock(line, EB_COL_UPPER, CString(), FALSE);
        for (int col = EB_COL_MODIFIED; col <= EB_COL_UPPER; ++col)
        {
            // In an unmarked row column 3 (Activity) comes out grey and column 4 (Lo Bnd) black.
            grid.SetCellTextColor(line, col, shown.marked ? kMarkedText : col >= EB_COL_LOWER ? kBlackText : kGreyText);
            grid.SetCellBackColor(line, col, shown.marked ? kMarkedBack : kWhiteBack);
        }
    }
}

void ReadBackEditBoundsGrid(const CWizGrid& grid, CEditBoundsList& list)
{
    for (int line = 0; line < list.VisibleLines() && line < grid.GetRowCount(); ++line)
    {
        if (!list.GridLine(line).shown)
            continue;
        auto cell = [&](int col) -> std::optional<double>
        {
            // Emptiness is tested before the value is read, so that a typed 0 stays a bound of 0.
            if (grid.IsCellEmpty(line, col))
                return std::nullopt;
            return grid.GetCellValue(line, col);
        };
        list.ReadBackLine(line, cell(EB_COL_LOWER), cell(EB_COL_UPPER));
    }
}

void FillEditBoundsWidgets(const CEditBoundsWidgets& w)
{
    w.filling = true;
    FillEditBoundsGrid(w.grid, w.list);
    w.view->Sync();
    // Qt clamps the value to the range, so the range is stretched when the top row lies beyond
    // ScrollRange. With ScrollRange 0 and top row 5 the bar runs from 0 to 5, stands at 5 and is
    // disabled.
    w.scroll->setRange(0, std::max(w.list.ScrollRange(), w.list.TopRow()));
    w.scroll->setEnabled(w.list.ScrollRange() > 0);
    w.scroll->setValue(w.list.TopRow());
    w.filling = false;
}

void ReadBackEditBoundsWidgets(const CEditBoundsWidgets& w)
{
    // During a fill the open editor is left alone, but the cells are still read.
    if (w.view->Editor() && !w.filling)
    {
        w.filling = true;
        w.view->CommitEditor();
        w.filling = false;
    }
    ReadBackEditBoundsGrid(w.grid, w.list);
}

void RunEditBoundsFindCommand(const CEditBoundsWidgets& w, bool (CEditBoundsList::*command)(CString&))
{
    ReadBackEditBoundsWidgets(w);
    CString text = FromQString(w.find->text());
    if ((w.list.*command)(text))
        FillEditBoundsWidgets(w);
    w.find->setText(ToQString(text));
}
