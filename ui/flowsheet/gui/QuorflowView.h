// The scrolling view of a flowsheet: the document's drawing replayed from a
// display list, zoomed with "+" and "-", nodes picked up and dropped on the
// grid with the mouse, the selection walked with the arrow keys, the commands
// of the flowsheet's menu (grouping, visibility, go-to, stream views, the
// setup sheets), and the drawing printed over the pages of its page setup.
#pragma once

#include "gui/framework/DisplayListPainter.h"
#include "platform/uicore/CommandTarget.h"
#include "platform/uicore/Document.h"

#include <QScrollArea>

#include <vector>

class CQuorflowDoc;
class QMenu;
class QMenuBar;
class QPrinter;
class QPushButton;

class CQuorflowView : public QScrollArea, public IView
{
    Q_OBJECT

public:
    explicit CQuorflowView(CQuorflowDoc& document, QWidget* parent = nullptr);
    ~CQuorflowView() override;

    void OnUpdate(IView* pSender, long lHint) override;
    ICommandTarget* CommandTarget() override { return &m_target; }

    CQuorflowDoc& Document() const { return m_document; }
    const CDisplayList& DisplayList() const;
    // Prints the drawing over the pages the page setup asks for (the page
    // counts of the document's printing options at the printer's page);
    // FALSE when the printer cannot be painted on.
    bool Print(QPrinter& printer);
    // Runs a command of the view's table as its menu would.
    void RunCommand(UINT id);
    // The menu bar of menu 15197 the window shows above the view.
    QMenuBar* CreateMenuBar(QWidget* parent);
    // Popup menu 15176 of a node.
    QMenu* CreateNodeMenu();
    // Scrolls the selected node into view.
    void ScrollToSelectedNode();
    // The flat button kept over the node under the mouse in a file of
    // extended names, its tooltip the node's whole tag; empty elsewhere.
    QPushButton* HoverButton() const { return m_hover; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();
    void Rebuild();
    void AddCommands();
    void AfterStreamVisibility();
    void SetStreamView(int view);
    void OpenNodeTables(int node);
    void Hover(const QPoint& point, Qt::KeyboardModifiers modifiers);

    CQuorflowDoc& m_document;
    CDisplayListWidget* m_canvas;
    CCommandTarget m_target;
    QPushButton* m_hover;
    QPoint m_lastMouse;
};

// The periods a planner picks to open (indexes into the list; empty: cancelled).
std::vector<int> RunSelectPeriodDialog(const std::vector<CString>& periods);

// Gives the flowsheet template its documents and windows: a .flo entry
// opens in a child frame with this view; printing reads Qt's default printer,
// or a PDF page when there is none.
void RegisterFlowsheetWindows();
