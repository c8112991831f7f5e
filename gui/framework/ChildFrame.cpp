/*
 * Binds the lifetime of an MDI sub-window to a document's list of views. The constructor registers
 * the view, and closing the frame or destroying it takes out that view and those of a split;
 * closing the last frame also closes the document through its template. The free functions share
 * one document area, which must be set before frames can be added or found. They bring a
 * document's frame forward and build the command chain of the current frame.
 */
#include "gui/framework/ChildFrame.h"

#include "gui/framework/QtText.h"
#include "platform/uicore/DocTemplate.h"

#include <QCloseEvent>
#include <QMdiArea>

namespace
{
QPointer<QMdiArea>& Area()
{
    // The QPointer turns null when the area is destroyed, so callers test it before each use.
    static QPointer<QMdiArea> area;
    return area;
}
} // namespace

CChildFrame::CChildFrame(CDocument& document, QWidget* widget, IView* view, ICommandTarget* viewTarget)
    : m_document(&document), m_view(view), m_viewTarget(viewTarget)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(widget);
    m_mainWidget = widget;
    if (view)
        document.AddView(view);
    RefreshTitle();
    AddWindowCommands();
    // Made the active document window again: its view is activated.
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now)
            {
                if (!(before & Qt::WindowActive) && (now & Qt::WindowActive))
                    ActivateView();
            });
}

void CChildFrame::ActivateView()
{
    // Showing a new frame activates it too; that first time only sets the flag, and the view is
    // told from the second activation on.
    if (!m_activatedBefore)
    {
        m_activatedBefore = true;
        return;
    }
    if (IView* active = ActiveView())
        active->OnActivateView();
}

bool CChildFrame::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && mdiArea() && mdiArea()->activeSubWindow() == this)
        ActivateView();
    return QMdiSubWindow::event(e);
}

CChildFrame::~CChildFrame()
{
    // Covers a frame destroyed without a close event, for example with its parent. After
    // closeEvent m_detached is set and the views are already out. The document itself is not
    // closed here.
    if (!m_detached)
        RemovePaneViews();
    if (m_view && m_document && !m_detached)
        m_document->RemoveView(m_view);
}

void CChildFrame::RefreshTitle()
{
    setWindowTitle(ToQString(m_document->GetTitle()));
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // A refusal must come before any view is removed, so that the frame stays fully registered.
    if (!m_document->CanCloseFrame(m_view))
    {
        event->ignore();
        return;
    }
    m_document->RemoveView(m_view);
    // The pane views must be out before the count below, or a split frame would take its own panes
    // for other windows and leave the document open.
    RemovePaneViews();
    m_detached = true;
    // The last view closes its document.
    bool lastView = true;
    for (IView* other : m_document->GetViews())
        if (other != m_view)
            lastView = false;
    if (lastView)
    {
        if (CDocTemplate* tmpl = m_document->GetDocTemplate())
            tmpl->CloseDocument(m_document);
        // The destructor and the window commands test this pointer, so it must not outlive the
        // closed document.
        m_document = nullptr;
    }
    QMdiSubWindow::closeEvent(event);
}

void SetDocumentArea(QMdiArea* area)
{
    Area() = area;
    // A null area installs an empty function, which takes the activator away again.
    CDocTemplate::SetWindowActivator(area ? ActivateDocumentFrame : std::function<BOOL(CDocument&)>());
}

BOOL ActivateDocumentFrame(CDocument& document)
{
    if (!Area())
        return FALSE;
    // With several frames on one document, the first in the area's list is activated.
    for (QMdiSubWindow* window : Area()->subWindowList())
        if (auto* frame = qobject_cast<CChildFrame*>(window); frame && frame->Document() == &document)
        {
            if (frame->isMinimized())
                frame->showNormal();
            Area()->setActiveSubWindow(frame);
            frame->raise();
            return TRUE;
        }
    return FALSE;
}

QMdiArea* DocumentArea()
{
    return Area();
}

bool AddChildFrame(CChildFrame* frame)
{
    if (!Area())
        return false;
    Area()->addSubWindow(frame);
    frame->show();
    Area()->setActiveSubWindow(frame);
    return true;
}

CChildFrame* ActiveChildFrame()
{
    // currentSubWindow still answers while the main window is inactive, where activeSubWindow
    // would give null.
    return Area() ? qobject_cast<CChildFrame*>(Area()->currentSubWindow()) : nullptr;
}

std::vector<ICommandTarget*> ActiveChildChain()
{
    std::vector<ICommandTarget*> chain;
    if (CChildFrame* frame = ActiveChildFrame())
    {
        if (frame->ViewTarget())
            chain.push_back(frame->ViewTarget());
        if (frame->Document())
            chain.push_back(frame->Document());
        chain.push_back(&frame->FrameTarget());
    }
    return chain;
}
