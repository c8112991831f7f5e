// The document windows: a child frame in the main window's tabbed area
// around one view of a document. Views, their documents and the child frame
// come first in the command chain while the frame is active.
#pragma once

#include "platform/uicore/Document.h"

#include <QMdiSubWindow>
#include <QPointer>

class QMdiArea;

class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT

public:
    // The frame shows the widget; view is the widget's view of the document
    // (told of changes, may be null) and viewTarget its commands (may be null).
    CChildFrame(CDocument& document, QWidget* widget, IView* view, ICommandTarget* viewTarget);
    ~CChildFrame() override;

    CDocument* Document() const { return m_document; }
    IView* View() const { return m_view; }
    ICommandTarget* ViewTarget() const { return m_viewTarget; }
    CCommandTarget& FrameTarget() { return m_target; }

    // The window's title: the document's title.
    void RefreshTitle();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CDocument* m_document;
    IView* m_view;
    ICommandTarget* m_viewTarget;
    CCommandTarget m_target;
    bool m_detached = false;
};

// A child frame without scroll bars around its view (HTML reports).
class CDynChildFrame : public CChildFrame
{
    Q_OBJECT

public:
    using CChildFrame::CChildFrame;
};

// The main window's document area, where new child frames go.
void SetDocumentArea(QMdiArea* area);
QMdiArea* DocumentArea();
// Adds the frame to the document area and shows it; false when there is no area.
bool AddChildFrame(CChildFrame* frame);
// The active child frame, else null.
CChildFrame* ActiveChildFrame();
// The command chain of the active child frame: view, document, child frame.
std::vector<ICommandTarget*> ActiveChildChain();
