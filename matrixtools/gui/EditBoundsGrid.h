// The grid of the Edit Bounds windows (the modal dialog and the document
// window): its six columns and colours, filling it from the list's lines and
// reading the typed bounds back into the list.
#pragma once

#include "matrixtools/EditBoundsList.h"
#include "util/grid/WizGrid.h"

class CWizGridView;
class QLineEdit;
class QScrollBar;

enum EditBoundsGridColumn
{
    EB_COL_MODIFIED = 0,
    EB_COL_VARIABLE,
    EB_COL_TEXT,
    EB_COL_ACTIVITY,
    EB_COL_LOWER,
    EB_COL_UPPER,
};

// Modified, Variable, Text, Activity, Lo Bnd, Up Bnd; then the grid's lines.
void InitEditBoundsGrid(CWizGrid& grid, int lines);
// Every line from the list: the shown rows with their colours, the lines past
// the last row empty and read-only.
void FillEditBoundsGrid(CWizGrid& grid, const CEditBoundsList& list);
// The two bound cells of every shown line back into the list (an empty cell is no bound).
void ReadBackEditBoundsGrid(const CWizGrid& grid, CEditBoundsList& list);

// The widgets a window shows the list in, and the window's flag that keeps the
// grid's change signals from reading back while the grid is being filled.
struct CEditBoundsWidgets
{
    CEditBoundsList& list;
    CWizGrid& grid;
    CWizGridView* view;
    QScrollBar* scroll;
    QLineEdit* find;
    bool& filling;
};
// Fills the grid from the list and sets the scroll bar to the list's top row.
void FillEditBoundsWidgets(const CEditBoundsWidgets& w);
// Stores an open cell editor, then reads the grid back into the list.
void ReadBackEditBoundsWidgets(const CEditBoundsWidgets& w);
// Runs a list command on the find box's text, refilling the grid when it
// changed the list and showing the text the command left.
void RunEditBoundsFindCommand(const CEditBoundsWidgets& w, bool (CEditBoundsList::*command)(CString&));
