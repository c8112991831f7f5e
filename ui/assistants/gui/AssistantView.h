// What every data assistant's window shares: a scrolled canvas in the
// button-face colour holding the grids and push buttons named "id<id>", the
// common Save, Cancel and Help buttons, the commands of the window (Save,
// Print, the clipboard on a grid's cell editor), the fonts of the wizard
// options, and the frame that closes every window of its document together.
#pragma once

#include "gui/framework/ChildFrame.h"
#include "platform/uicore/CommandTarget.h"
#include "platform/uicore/Document.h"

#include <QScrollArea>

#include <functional>
#include <vector>

class CAssistantDoc;
class CWizGridView;
class CWizGrid;
class QPrinter;
class QPushButton;
class QScrollBar;

class CAssistantView : public QScrollArea, public IView
{
    Q_OBJECT

public:
    CAssistantView(CAssistantDoc& document, QWidget* parent = nullptr);
    ~CAssistantView() override;

    CAssistantDoc& Document() const { return m_document; }
    ICommandTarget* CommandTarget() override { return &m_target; }
    void OnUpdate(IView*, long) override {}

    // The save road: TRUE when the tables were written (the window closes).
    virtual bool Save() = 0;
    // Whether Save may run now (the Save command follows it).
    virtual bool CanSave() const { return true; }
    // Commits the open cell edits of every grid and stores the grids.
    virtual void CommitGrids() = 0;
    // A second window of the document that closes without the others.
    virtual bool ClosesAlone() const { return false; }
    // Paints the canvas on one page of the printer.
    void Print(QPrinter& printer);
    // Closes the window (and every other window of the document) once
    // the current command has returned.
    void PostClose();
    // After a save that wrote the tables: the document holds no change any
    // more, and the window closes.
    void CloseSaved();

    const std::vector<CWizGridView*>& GridViews() const { return m_gridViews; }
    QWidget* Canvas() const { return m_canvas; }

    // A value the planner changed in one of the grids, or a change a button
    // made: the document holds a change its tables do not. A window that
    // closes alone keeps the change to itself until its OK hands it over.
    void NoteChange();
    // Notes a change when a grid holds a cell the planner changed.
    void NoteGridEdits();
    bool HasChange() const { return m_changed; }

protected:
    // A grid widget on the canvas at (x, y), sized to show its rows whole,
    // with the options' cell and column-name fonts.
    CWizGridView* AddGridView(CWizGrid& grid, int x, int y, const QString& name);
    // A scroll bar beside the grid widget that pages its records: its moves
    // and the grid's tries to leave its rows call `scroll`, and `show` after
    // a move. `pageRows` is the grid's row count.
    QScrollBar* AddRecordScrollBar(CWizGridView* view, int pageRows, const QString& name,
                                   std::function<BOOL(int code, int thumb)> scroll, std::function<void()> show);
    // A push button with the options' button font; the click commits the
    // open cell edits first.
    QPushButton* AddButton(int id, const QString& text, int x, int y, int width, std::function<void()> action);
    // Save..., Cancel and Help stacked from (x, y), `gap` apart.
    void AddCommonButtons(int x, int y, int gap);
    // Calls `after` once the widget has handled each key pressed in it (a
    // grid follows its moved current row with the records it shows).
    void FollowKeys(QWidget* widget, std::function<void()> after);
    // The canvas grows to hold every child, with the margins given.
    void FitCanvas(int rightMargin, int bottomMargin);
    void Beep() const;

    CCommandTarget m_target;
    QWidget* m_canvas;
    std::vector<CWizGridView*> m_gridViews;

private:
    // The cell editor's line edit holding the focus, else null.
    class QLineEdit* FocusedCellEditor() const;

    CAssistantDoc& m_document;
    bool m_changed = false;
};

// The document window of an assistant: its view maximised; closing it
// closes the other windows of the same document.
class CAssistantFrame : public CChildFrame
{
    Q_OBJECT

public:
    CAssistantFrame(CAssistantDoc& document, CAssistantView* view);
    CAssistantView* View() const { return m_view; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Before the document's last window closes: asks whether to save a
    // change its tables do not hold (Save, Don't Save, Cancel); false when
    // the window stays.
    bool SettleUnsavedChange();

    CAssistantView* m_view;
    bool m_closing = false;
    bool m_closed = false;
};

// Closes every data assistant's window, each asking first about a change
// that is not saved; false when one of them stays open (the planner
// cancelled or its save failed).
bool CloseAssistantFrames();

// Puts the view in a new frame in the document area; FALSE when there is none.
BOOL ShowAssistantFrame(CAssistantDoc& document, CAssistantView* view);
