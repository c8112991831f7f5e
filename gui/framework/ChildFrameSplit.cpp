// The child frame's window commands: New Window (another frame with a view of
// the same document) and Split (2 x 2 views of the document in one frame).
#include "gui/framework/ChildFrame.h"

#include "platform/uicore/DocTemplate.h"
#include "resources/CommandIds.h"

#include <QApplication>
#include <QSplitter>

#include <memory>

// Both handlers test m_document at each call, since closeEvent may null it while the commands
// remain.
void CChildFrame::AddWindowCommands()
{
    m_target.AddCommand(
        ID_WINDOW_NEW,
        [this](UINT)
        {
            if (m_document && m_document->GetDocTemplate())
                m_document->GetDocTemplate()->CreateWindowFor(*m_document);
        },
        [this](CCmdUI& ui)
        { ui.Enable(m_document && m_document->GetDocTemplate() && m_document->GetDocTemplate()->HasWindowFactory()); });
    m_target.AddCommand(
        ID_WINDOW_SPLIT, [this](UINT) { ToggleSplit(); },
        [this](CCmdUI& ui)
        {
            ui.Enable(m_paneFactory ? TRUE : FALSE);
            ui.SetCheck(IsSplit() ? 1 : 0);
        });
}

// Matches the pane's widget or any descendant holding the focus. The pointer goes into m_panes, so
// it is valid only until the next ToggleSplit. Focus in the main view or outside the frame gives
// null.
const CChildFrame::Pane* CChildFrame::FocusPane() const
{
    const QWidget* focus = QApplication::focusWidget();
    for (const Pane& pane : m_panes)
        if (pane.widget && focus && (pane.widget == focus || pane.widget->isAncestorOf(focus)))
            return &pane;
    return nullptr;
}

ICommandTarget* CChildFrame::ViewTarget() const
{
    // A focused pane without a target gives null, not the frame's own target; ActiveChildChain
    // leaves a null out.
    const Pane* pane = FocusPane();
    return pane ? pane->target : m_viewTarget;
}

IView* CChildFrame::ActiveView() const
{
    const Pane* pane = FocusPane();
    return pane ? pane->view : m_view;
}

// Only unregisters the views; m_panes and the widgets stay, so the caller clears or destroys them.
void CChildFrame::RemovePaneViews()
{
    for (const Pane& pane : m_panes)
        if (pane.view && m_document)
            m_document->RemoveView(pane.view);
}

BOOL CChildFrame::ToggleSplit()
{
    if (!m_paneFactory || !m_document || !m_mainWidget)
        return FALSE;
    if (IsSplit())
    {
        // Back to the one view: the other panes go with their views.
        RemovePaneViews();
        QWidget* grid = widget();
        // Taken out of its splitter first, or deleting the grid would delete the main view as its
        // child.
        m_mainWidget->setParent(nullptr);
        setWidget(m_mainWidget);
        m_panes.clear();
        // setWidget leaves the replaced grid without a parent, so it is deleted here, along with
        // the added panes it still holds.
        if (grid != m_mainWidget)
            grid->deleteLater();
        m_mainWidget->show();
        RefreshTitle();
        return TRUE;
    }
    std::vector<Pane> panes;
    // Three new panes and the existing view make the four cells. They are all made before the
    // layout is touched, so a failure leaves the frame unsplit.
    for (int i = 0; i < 3; ++i)
    {
        Pane pane = m_paneFactory(*m_document);
        if (!pane.widget)
        {
            // If the third pane fails, the two already made are unregistered first and then
            // deleted, as no splitter owns them yet.
            for (const Pane& made : panes)
            {
                if (made.view)
                    m_document->RemoveView(made.view);
                const std::unique_ptr<QWidget> unused(made.widget);
            }
            return FALSE;
        }
        if (pane.view)
            m_document->AddView(pane.view);
        panes.push_back(pane);
    }
    auto* rows = new QSplitter(Qt::Vertical);
    rows->setObjectName(QStringLiteral("splitRows"));
    auto* top = new QSplitter(Qt::Horizontal, rows);
    auto* lower = new QSplitter(Qt::Horizontal, rows);
    // Take the view out of the frame without deleting it.
    QWidget* view = m_mainWidget;
    setWidget(nullptr);
    // The main view takes the top left cell; from here on the splitters own all four widgets.
    top->addWidget(view);
    top->addWidget(panes[0].widget);
    lower->addWidget(panes[1].widget);
    lower->addWidget(panes[2].widget);
    for (QSplitter* splitter : {rows, top, lower})
        splitter->setChildrenCollapsible(true);
    setWidget(rows);
    view->show();
    // IsSplit turns true only now, with three entries, and PaneCount gives 4.
    m_panes = panes;
    RefreshTitle();
    return TRUE;
}
