// The Edit Bounds dialog (16189 "Edit Bounds"): the planner's list of solved
// columns with their activity and bounds in a grid of 28 lines, the find box
// and the buttons Find, Add, Delete, Default Values, Default List, Sort,
// Clear Marks and Undo, OK and Cancel. Every rule is CEditBoundsList's; the
// window fills the grid from its lines, reads typed bounds back into it after
// each editor message, scroll and click, and passes the clicks for marking.
#pragma once

#include "matrixtools/EditBoundsList.h"
#include "matrixtools/gui/EditBoundsGrid.h"

#include <QDialog>

class CWizGridView;
class QLineEdit;
class QScrollBar;

class CEditBoundsDlg : public QDialog
{
    Q_OBJECT

public:
    // The list is loaded here (Load); sources as CEditBoundsList's.
    CEditBoundsDlg(const CString& modelDirectory, QWidget* parent = nullptr, CEditBoundsList::Sources sources = {});
    ~CEditBoundsDlg() override;

    CEditBoundsList& List() { return m_list; }
    CWizGrid& Grid() { return m_grid; }
    CWizGridView* GridView() const { return m_view; }
    QLineEdit* FindBox() const { return m_find; }
    QScrollBar* ScrollBar() const { return m_scroll; }

    // The grid shown again from the list's lines, and the scroll bar.
    CEditBoundsWidgets Widgets();
    void FillGrid();
    // Typed bounds of every shown line back into the list (an open editor committed first).
    void ReadBackGrid();

public Q_SLOTS:
    void accept() override; // OK: write, or stay with the crossed rows marked
    void reject() override; // Cancel and Escape: the save question

private:
    // Runs a command that takes the find box, then fills the grid.
    void RunWithFindBox(bool (CEditBoundsList::*command)(CString&));

    CEditBoundsList m_list;
    CWizGrid m_grid;
    CWizGridView* m_view = nullptr;
    QLineEdit* m_find = nullptr;
    QScrollBar* m_scroll = nullptr;
    bool m_filling = false;
};
