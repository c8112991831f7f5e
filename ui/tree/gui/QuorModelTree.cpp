#include "ui/tree/gui/QuorModelTree.h"

#include "appcore/AppSession.h"
#include "model/QuorModelFile.h"
#include "gui/framework/QtText.h"
#include "platform/uicore/WindowPlacement.h"
#include "util/RegistryHelpers.h"
#include "ui/tree/gui/ModelTreeView.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QProxyStyle>
#include <QTabBar>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// The application's style with half its space around a tab's text: the
// eight tree panes' names then fit side by side in the width the window
// gives their dock (with the full space they need more than the window
// leaves beside its documents, and the last name is cut by the scroll
// buttons).
class DockTabStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }
};

// The tabs of the tree panes show their names in full: a tab bar of the
// window's docks (made whenever panes are tabbed together) scrolls when
// its tabs are wider than the dock instead of cutting each name to a few
// letters; each tab's tooltip names its pane.
class DockTabLabels : public QObject
{
public:
    explicit DockTabLabels(QMainWindow& frame) : QObject(&frame), m_style(new DockTabStyle)
    {
        setObjectName(QStringLiteral("DockTabLabels"));
        m_style->setParent(this);
        frame.installEventFilter(this);
        for (QTabBar* bar : frame.findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
            Show(*bar);
    }
    void Show(QTabBar& bar) const
    {
        if (bar.style() != m_style)
            bar.setStyle(m_style);
        bar.setElideMode(Qt::ElideNone);
        bar.setUsesScrollButtons(true);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A new tab bar is polished after the window has set it up.
        if (event->type() == QEvent::ChildPolished)
            if (auto* bar = qobject_cast<QTabBar*>(static_cast<QChildEvent*>(event)->child()))
                if (bar->parent() == watched)
                    Show(*bar);
        return QObject::eventFilter(watched, event);
    }

private:
    DockTabStyle* m_style;
};
} // namespace

CQuorModelTree::CQuorModelTree(QMainWindow& frame, CQuorModelFile& model, BOOL loadLayout, int basePaneId)
    : CModelTreeSet(model, basePaneId), m_frame(frame), m_loadLayout(loadLayout != FALSE)
{
}

const char* CQuorModelTree::DockStateEntry()
{
    return "ModelTreeDockState";
}

void CQuorModelTree::ForgetState()
{
    ProgramProfile().WriteProfileString(kPlacementSection, DockStateEntry(), nullptr);
}

CQuorModelTree::~CQuorModelTree()
{
    ClosePanes(TRUE);
}

void CQuorModelTree::Create()
{
    ClosePanes(TRUE);
    m_panes = std::make_unique<CModelTreePanes>(Model(), BasePaneId());
    QDockWidget* first = nullptr;
    for (int i = 0; i < kExplorerTreeCount; ++i)
    {
        const auto kind = static_cast<ExplorerTreeKind>(i);
        CQuorTreeViewBase* tree = m_panes->Tree(kind);
        if (tree == nullptr)
            continue;
        auto* dock = new QDockWidget(ToQString(GetExplorerTreeInfo(kind).caption), &m_frame);
        dock->setObjectName(QString::number(m_panes->PaneId(kind)));
        auto* view = new CModelTreeView(*tree, AppSession(), dock);
        dock->setWidget(view);
        if (first == nullptr)
        {
            m_frame.addDockWidget(Qt::LeftDockWidgetArea, dock);
            first = dock;
        }
        else
            m_frame.tabifyDockWidget(first, dock);
        m_docks[static_cast<size_t>(i)] = dock;
        m_views[static_cast<size_t>(i)] = view;
    }
    m_panes->InitTrees();
    if (m_frame.findChild<QObject*>(QStringLiteral("DockTabLabels"), Qt::FindDirectChildrenOnly) == nullptr)
        new DockTabLabels(m_frame);
    if (first != nullptr)
        first->raise();
    std::vector<BYTE> state;
    if (m_loadLayout && ProgramProfile().GetProfileBinary(kPlacementSection, DockStateEntry(), state))
        m_frame.restoreState(QByteArray(reinterpret_cast<const char*>(state.data()), static_cast<int>(state.size())));
}

void CQuorModelTree::NotifyPanes(int hint)
{
    if (m_panes)
        m_panes->NotifyTrees(hint);
}

void CQuorModelTree::UpdateTrees(int mode, int hint)
{
    if (!m_panes || mode != 0)
        Create();
    else
    {
        for (QDockWidget* dock : m_docks)
            if (dock != nullptr)
                dock->show();
        NotifyPanes(hint);
    }
}

void CQuorModelTree::ClosePanes(BOOL saveLayout)
{
    if (m_panes)
        m_panes->RememberExpansion();
    // The layout is worth keeping while one of the panes shows; the main
    // model's set keeps it (a local model's panes carry other ids).
    const bool showing = std::any_of(m_docks.begin(), m_docks.end(),
                                     [](const QDockWidget* dock) { return dock != nullptr && !dock->isHidden(); });
    if (saveLayout && m_loadLayout && showing)
    {
        const QByteArray state = m_frame.saveState();
        ProgramProfile().WriteProfileBinary(kPlacementSection, DockStateEntry(),
                                            reinterpret_cast<const BYTE*>(state.constData()),
                                            static_cast<UINT>(state.size()));
    }
    for (size_t i = 0; i < m_docks.size(); ++i)
    {
        if (m_docks[i] != nullptr)
        {
            m_frame.removeDockWidget(m_docks[i]);
            const std::unique_ptr<QDockWidget> closed(m_docks[i]);
        }
        m_docks[i] = nullptr;
        m_views[i] = nullptr;
    }
    m_panes.reset();
}

void CQuorModelTree::DeactivateTrees()
{
    for (QDockWidget* dock : m_docks)
        if (dock != nullptr)
            dock->hide();
    CModelTreeSet::DeactivateTrees();
}

void CQuorModelTree::ReloadTrees()
{
    Create();
    CModelTreeSet::ReloadTrees();
}

void CQuorModelTree::ForwardToSettingsPane()
{
    if (QDockWidget* dock = Dock(ExplorerTreeKind::Settings))
    {
        dock->show();
        dock->raise();
    }
}

void CQuorModelTree::ForwardTreeCommand(UINT command)
{
    // The command goes to the tree that holds the keyboard focus.
    for (QWidget* widget = QApplication::focusWidget(); widget != nullptr; widget = widget->parentWidget())
        for (int i = 0; i < kExplorerTreeCount; ++i)
            if (m_views[static_cast<size_t>(i)] == widget)
            {
                CModelTreeView* view = m_views[static_cast<size_t>(i)];
                const CTreeNode* current = view->Tree().Tree().Current();
                const UINT id = CModelTreePanes::TreeCommandFor(static_cast<ExplorerTreeKind>(i), command,
                                                                current != nullptr ? current->Image() : -1);
                if (id != 0)
                    view->RunCommand(id);
                return;
            }
}
