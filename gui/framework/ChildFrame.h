// The document windows: a child frame in the main window's tabbed area
// around one view of a document. Views, their documents and the child frame
// come first in the command chain while the frame is active.
#pragma once

#include "platform/uicore/Document.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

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
    // The commands of the active view: in a split frame the pane holding the focus.
    ICommandTarget* ViewTarget() const;
    // The active view: in a split frame the pane holding the focus.
    IView* ActiveView() const;
    CCommandTarget& FrameTarget() { return m_target; }

    // One more view of the frame's document, for Window > Split.
    struct Pane
    {
        QWidget* widget = nullptr;
        IView* view = nullptr;
        ICommandTarget* target = nullptr;
    };
    using PaneFactory = std::function<Pane(CDocument& document)>;
    // Without a factory the frame cannot split.
    void SetPaneFactory(PaneFactory factory) { m_paneFactory = std::move(factory); }
    // Window > Split: the view becomes 2 x 2 views of the document in
    // splitters the user can drag (a pane dragged to nothing is gone);
    // Split again gives back the one view. FALSE without a pane factory.
    BOOL ToggleSplit();
    bool IsSplit() const { return !m_panes.empty(); }
    int PaneCount() const { return static_cast<int>(m_panes.size()) + 1; }

    // The window's title: the document's title.
    void RefreshTitle();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The main window activated again tells the active frame's view.
    bool event(QEvent* event) override;

private:
    CDocument* m_document;
    IView* m_view;
    ICommandTarget* m_viewTarget;
    CCommandTarget m_target;
    bool m_detached = false;
    QWidget* m_mainWidget = nullptr;
    PaneFactory m_paneFactory;
    std::vector<Pane> m_panes; // the views a split added
    void AddWindowCommands();
    void RemovePaneViews();
    // The pane of a split holding the focus, else null (the frame's own view).
    const Pane* FocusPane() const;
    // Tells the active view of an activation, but for the first (the opening).
    void ActivateView();
    bool m_activatedBefore = false;
};

// A child frame without scroll bars around its view (HTML reports).
class CDynChildFrame : public CChildFrame
{
    Q_OBJECT

public:
    using CChildFrame::CChildFrame;
};

// The main window's document area, where new child frames go; the program's
// window activator (CDocTemplate::ActivateWindowOf) looks there.
void SetDocumentArea(QMdiArea* area);
// Makes the child frame of the document the active one (restored when it was
// minimised): TRUE; FALSE when no frame of the area shows the document.
BOOL ActivateDocumentFrame(CDocument& document);
QMdiArea* DocumentArea();
// Adds the frame to the document area and shows it; false when there is no area.
bool AddChildFrame(CChildFrame* frame);
// Adds a new frame to the document area, which owns it from then on, and
// shows it: the frame, or null when there is no area (the frame is gone).
template <class Frame>
Frame* AddChildFrame(std::unique_ptr<Frame> frame)
{
    if (!AddChildFrame(static_cast<CChildFrame*>(frame.get())))
        return nullptr;
    return frame.release();
}
// The active child frame, else null.
CChildFrame* ActiveChildFrame();
// The command chain of the active child frame: view, document, child frame.
std::vector<ICommandTarget*> ActiveChildChain();
