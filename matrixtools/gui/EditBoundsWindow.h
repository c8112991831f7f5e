// The Edit Bounds document window (template 131): the list of the Edit Bounds
// dialog in a tabbed child window, with its own layout and rules: grid lines
// from the screen's width, no Undo and no marking by mouse, Delete of the rows
// named in the find box (or of the grid's current line), OK and Cancel that
// close the window, and the save question when the frame closes. Every rule is
// CEditBoundsList's (window variant); this is its widget.
#pragma once

#include "gui/framework/ChildFrame.h"
#include "platform/uicore/CommandTarget.h"
#include "platform/uicore/Document.h"
#include "matrixtools/EditBoundsList.h"
#include "matrixtools/gui/EditBoundsGrid.h"

#include <QPointer>
#include <QScrollArea>

class CWizGridView;
class QLineEdit;
class QScrollBar;

// The window's document: a new document without a file.
class CEditBoundsDoc : public CDocument
{
public:
    CEditBoundsDoc() { SetTitle("Edit Bounds"); }
};

class CEditBoundsView : public QScrollArea, public IView
{
    Q_OBJECT

public:
    // lines: the grid's visible lines, by default the screen's width / 34.
    CEditBoundsView(CDocument& document, const CString& modelDirectory, int lines = 0, QWidget* parent = nullptr,
                    CEditBoundsList::Sources sources = {});
    ~CEditBoundsView() override;

    void OnUpdate(IView*, long) override {}
    ICommandTarget* CommandTarget() override { return &m_target; }

    CEditBoundsList& List() { return m_list; }
    CWizGrid& Grid() { return m_grid; }
    CWizGridView* GridView() const { return m_view; }
    QLineEdit* FindBox() const { return m_find; }
    QScrollBar* ScrollBar() const { return m_scroll; }

    CEditBoundsWidgets Widgets();
    void FillGrid();
    // An open cell editor committed, the typed bounds read back into the list.
    void ReadBackGrid();
    // The frame's close request: the save question when something changed.
    bool QueryClose();

private:
    void RunWithFindBox(bool (CEditBoundsList::*command)(CString&));
    void CloseWindow();
    // The grid's edit box while it has the focus, else null.
    QLineEdit* FocusedCellEdit() const;

    CDocument& m_document;
    CEditBoundsList m_list;
    CWizGrid m_grid;
    CCommandTarget m_target;
    CWizGridView* m_view = nullptr;
    QLineEdit* m_find = nullptr;
    QScrollBar* m_scroll = nullptr;
    bool m_filling = false;
    bool m_closing = false;
};

// The window's frame: its close request asks the view first.
class CEditBoundsFrame : public CChildFrame
{
    Q_OBJECT

public:
    CEditBoundsFrame(CDocument& document, CEditBoundsView* view);
    // Closes without the save question (after OK or Cancel answered it).
    void CloseAnswered();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<CEditBoundsView> m_view;
    bool m_answered = false;
};

// Registers the document and window factories on template 131.
void RegisterEditBoundsWindow();
// Opens a new Edit Bounds window on the current model's folder; false when
// it could not be shown (the template says why).
bool OpenEditBoundsWindow();
// Whether an Edit Bounds window's document is open (the dialog's command is then disabled).
bool IsEditBoundsWindowOpen();
