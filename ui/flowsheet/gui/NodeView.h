// The node view: one node of a flowsheet at a time, large, with its feeds
// and products; buttons step to the previous or next node or back, a click
// on a stream's square jumps to the node at its other end, a double click on
// a stream opens its information. A further view of the flowsheet's document.
#pragma once

#include "gui/framework/DisplayListPainter.h"
#include "platform/uicore/CommandTarget.h"
#include "platform/uicore/Document.h"
#include "ui/flowsheet/NodeViewModel.h"

#include <QWidget>

class CQuorflowDoc;
class QPrinter;
class QPushButton;

class CNodeView : public QWidget, public IView
{
    Q_OBJECT

public:
    explicit CNodeView(CQuorflowDoc& document, QWidget* parent = nullptr);
    ~CNodeView() override;

    void OnUpdate(IView* pSender, long lHint) override;
    ICommandTarget* CommandTarget() override { return &m_target; }

    CNodeViewModel& Model() { return m_model; }
    const CDisplayList& DisplayList() const { return m_canvas->DisplayList(); }
    // The point at the middle of a stream's square or line in the canvas.
    QPoint StreamPoint(int side, int path, bool square) const;
    QWidget* Canvas() const { return m_canvas; }
    int ZoomFactor() const { return m_nZoom; }
    void RunCommand(UINT id);
    // One page per displayed node.
    bool Print(QPrinter& printer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Redraw();
    void Jump(int side, int path);
    void AddCommands();
    void PopupNodeMenu(const QPoint& global);

    CQuorflowDoc& m_document;
    CNodeViewModel m_model;
    CDisplayListWidget* m_canvas;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_back;
    QPushButton* m_details;
    CCommandTarget m_target;
    int m_nZoom = 1;
};

// Opens a node view of the document on its selected node, in a window of its
// own; FALSE when there is no window area.
BOOL OpenNodeView(CQuorflowDoc& document);
