/*
 * Shows a flowsheet document in a scroll area, turns mouse, keys and menu commands into changes of
 * that document, prints it, and registers the flowsheet's document and window factories.
 * Selection, zoom, drag flag and options live in the document; the view keeps the canvas, its
 * command table, the hover button and the last mouse point. After a change, Redraw replays the
 * document's drawing into the canvas, while Rebuild has the document build the flowsheet anew.
 * Menus and the hover button go through the command table that AddCommands fills. Print borrows
 * the document's zoom and gaps and puts them back.
 */
#include "ui/flowsheet/gui/QuorflowView.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/Services.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/ProgramPrinter.h"
#include "gui/framework/QtServices.h"
#include "gui/framework/QtText.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/CommandIds.h"
#include "resources/MenuResources.h"
#include "ui/flowsheet/FlowsheetDialogModels.h"
#include "ui/flowsheet/FlowsheetSettings.h"
#include "ui/flowsheet/QuorflowDoc.h"
#include "ui/flowsheet/gui/FlowsheetDialogs.h"
#include "ui/flowsheet/gui/FlowsheetTables.h"
#include "ui/flowsheet/gui/NodeView.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

// The printer's page in its own pixels, the margins a quarter inch.
void ReadPage(QPrinter& printer, CPrintingOptions& p)
{
    // The whole sheet is measured, not its printable part, because Print takes the margins off
    // itself. At 96 dots per inch a margin comes out as 96 / 4 = 24 pixels.
    const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
    p.m_nPageWidth = page.width();
    p.m_nPageHeight = page.height();
    p.m_nMarginX = printer.logicalDpiX() / 4;
    p.m_nMarginY = printer.logicalDpiY() / 4;
    p.m_bPortrait = printer.pageLayout().orientation() == QPageLayout::Portrait;
}

} // namespace

// The canvas exists before the body runs, since the event filter, the hover button and the first
// Redraw all need it. The document must outlive the view, which keeps a reference to it and is
// entered in its list of views.
CQuorflowView::CQuorflowView(CQuorflowDoc& document, QWidget* parent)
    : QScrollArea(parent), m_document(document), m_canvas(new CDisplayListWidget)
{
    setObjectName(QStringLiteral("CQuorflowView"));
    setBackgroundRole(QPalette::Base);
    m_canvas->setAutoFillBackground(true);
    // Mouse events of the canvas arrive in this class's eventFilter, in canvas coordinates, so
    // scrolling needs no correction there.
    m_canvas->installEventFilter(this);
    // Without tracking, Qt reports moves only while a button is held down, and Hover would not
    // follow the free mouse.
    m_canvas->setMouseTracking(true);
    // The scroll area takes ownership of the canvas, and the hover button goes with it as its
    // child.
    setWidget(m_canvas);
    // A transparent button over the canvas: the drawing shows through it.
    m_hover = new QPushButton(m_canvas);
    m_hover->setObjectName(QStringLiteral("id30302"));
    m_hover->setFlat(true);
    // A click on the button leaves the keyboard focus where it was, so the arrow keys keep working
    // in the view.
    m_hover->setFocusPolicy(Qt::NoFocus);
    m_hover->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_hover->setToolTip(QStringLiteral("Fake Button"));
    // An empty rectangle stands for "no node under the mouse"; Hover gives the button its size.
    m_hover->setGeometry(0, 0, 0, 0);
    connect(m_hover, &QPushButton::clicked, this, [this]() { RunCommand(ID_FLOWSHEET_HOVER); });
    setFocusPolicy(Qt::StrongFocus);
    // Registered before the first drawing; the destructor takes the view out again so that the
    // document keeps no dangling pointer.
    m_document.AddView(this);
    AddCommands();
    Redraw();
}

// The view leaves the document's list first, so the loop below meets just the views that remain.
// From each node view the parents are climbed until the enclosing MDI window is found.
CQuorflowView::~CQuorflowView()
{
    m_document.RemoveView(this);
    // Closing the flowsheet closes the node views of its document.
    for (IView* other : m_document.GetViews())
        if (auto* nodeView = dynamic_cast<CNodeView*>(other))
            for (QWidget* w = nodeView; w; w = w->parentWidget())
                if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
                {
                    // The close is queued, not called directly: it runs from the event loop later,
                    // so no window is closed while the document's view list is being walked.
                    QMetaObject::invokeMethod(frame, "close", Qt::QueuedConnection);
                    break;
                }
}

const CDisplayList& CQuorflowView::DisplayList() const
{
    return m_canvas->DisplayList();
}

// Sender and hint are ignored: each notification replays the whole drawing, also one this view
// caused itself.
void CQuorflowView::OnUpdate(IView*, long)
{
    Redraw();
}

// Builds a fresh display list with Qt's text metrics and hands it to the canvas. It changes no
// layout itself; a change in which objects are shown goes through Rebuild.
void CQuorflowView::Redraw()
{
    // Fonts another flowsheet's sheet changed are read again.
    if (m_document.Options() && m_document.Options()->m_bFontsChanged)
        m_document.LoadFlowsheetFonts();
    CDisplayList list;
    const CQtTextMetrics metrics;
    m_document.DrawFlowsheet(list, metrics);
    // The size is read before the list is moved away in the next statement. An empty drawing still
    // gives a canvas of one by one pixel.
    m_canvas->resize(std::max(list.Width(), 1), std::max(list.Height(), 1));
    m_canvas->SetDisplayList(std::move(list));
}

void CQuorflowView::Rebuild()
{
    m_document.RebuildFlowsheet();
}

void CQuorflowView::RunCommand(UINT id)
{
    RunViewCommand(m_target, id);
}

// With uninvolved nodes hidden, a change of the visible streams can change which nodes belong in
// the drawing, so the flowsheet is built again. Otherwise drawing all views again is enough.
void CQuorflowView::AfterStreamVisibility()
{
    if (m_document.Options()->m_bHideUninvolvedNodes)
        Rebuild();
    else
        m_document.UpdateAllViews(nullptr);
}

// Choosing the view already shown returns early and saves a rebuild. The numbers 0, 1 and 2 come
// from the command table in AddCommands.
void CQuorflowView::SetStreamView(int view)
{
    if (m_document.Options()->m_nStreamView == view)
        return;
    m_document.Options()->m_nStreamView = view;
    Rebuild();
}

void CQuorflowView::OpenNodeTables(int node)
{
    OpenNodeTablesOf(m_document, node, this);
}

// Fills m_target with a handler and mostly an enabling test for each command; menus and RunCommand
// both use this table. The handlers capture the view and the document by reference, so the table
// must not be used after either is gone.
void CQuorflowView::AddCommands()
{
    CQuorflowDoc& doc = m_document;
    // Commands that work on a finished layout are enabled only with a layout mode other than 0 and
    // with options present. Handlers that read doc.Options() without a check rely on this.
    const auto built = [&doc](CCmdUI& ui) { ui.Enable(doc.m_nLayoutMode != 0 && doc.Options()); };
    // Wraps a handler without arguments for the table, which passes the command's number, and
    // gives it the common test above.
    const auto add = [this, built](UINT id, std::function<void()> run)
    {
        m_target.AddCommand(
            id, [run = std::move(run)](UINT) { run(); }, built);
    };
    // The test for printing and print preview; Print checks the same two conditions again, and the
    // printing options as well.
    const auto streams = [&doc](CCmdUI& ui) { ui.Enable(doc.m_nLayoutMode != 0 && doc.Options()); };

    add(ID_FLOWSHEET_ZOOM,
        [this, &doc]()
        {
            CString zoom;
            zoom.Format("%.1f", doc.m_dZoom);
            if (RunZoomDialog(zoom, this))
            {
                doc.m_dZoom = std::atof(zoom);
                doc.UpdateAllViews(nullptr);
            }
        });
    // The grid needs options but no layout, so it has its own test. It changes only how the
    // drawing looks, and an update of the views is enough.
    m_target.AddCommand(
        ID_FLOWSHEET_NODE_GRID,
        [&doc](UINT)
        {
            doc.Options()->m_bShowNodeGrid = !doc.Options()->m_bShowNodeGrid;
            doc.UpdateAllViews(nullptr);
        },
        [&doc](CCmdUI& ui)
        {
            ui.Enable(doc.Options() != nullptr);
            ui.SetCheck(doc.Options() && doc.Options()->m_bShowNodeGrid);
        });
    // The dialog is offered all nodes, not just the displayed ones, so that a node missing from
    // the drawing can be brought back.
    add(ID_FLOWSHEET_HIDE_NODES,
        [this, &doc]()
        {
            if (RunVisibilityDialog(ObjectsOf(doc.m_arrAllNodes), true, this))
                Rebuild();
        });
    add(ID_FLOWSHEET_SHOW_ALL_NODES,
        [this, &doc]()
        {
            for (const auto& node : doc.m_arrAllNodes)
                node->SetHidden(FALSE);
            Rebuild();
        });
    add(ID_FLOWSHEET_HIDE_ALL_STREAMS,
        [this, &doc]()
        {
            for (CPathObject* path : doc.m_arrPaths)
                path->SetHidden(TRUE);
            AfterStreamVisibility();
        });
    add(ID_FLOWSHEET_SHOW_ALL_STREAMS,
        [this, &doc]()
        {
            for (CPathObject* path : doc.m_arrPaths)
                path->SetHidden(FALSE);
            AfterStreamVisibility();
        });
    add(ID_FLOWSHEET_HIDE_STREAMS,
        [this, &doc]()
        {
            if (RunVisibilityDialog(ObjectsOf(doc.m_arrPaths), false, this))
                AfterStreamVisibility();
        });
    add(ID_FLOWSHEET_GOTO_NODES,
        [this, &doc]()
        {
            const int chosen = RunGotoNodeDialog(ObjectsOf(doc.m_arrNodes), this);
            if (chosen < 0)
                return;
            // The dialog's list was made from m_arrNodes, so the row chosen is also the index the
            // selection uses. A negative answer left the old selection alone.
            doc.m_nSelectedNode = chosen;
            ScrollToSelectedNode();
            Redraw();
        });
    add(ID_FLOWSHEET_GOTO_VIA_STREAMS,
        [this, &doc]()
        {
            const int node = RunGotoNodeViaStreams(doc, this);
            if (node < 0)
                return;
            doc.m_nSelectedNode = node;
            ScrollToSelectedNode();
            Redraw();
        });
    // Shared by the node and the stream command. Deleting a group rebuilds at once; a new or
    // modified group first goes through a second dialog, and the rebuild follows only if that one
    // is accepted. A new group is passed as -1, an existing one by the number the first dialog
    // returned. Another action changes nothing here.
    const auto grouping = [this, &doc](bool nodes)
    {
        const FlowsheetObjectList displayed = nodes ? ObjectsOf(doc.m_arrNodes) : ObjectsOf(doc.m_arrPaths);
        const FlowsheetObjectList all = nodes ? ObjectsOf(doc.m_arrAllNodes) : ObjectsOf(doc.m_arrAllPaths);
        int group = -1;
        const int action = RunGroupingDialog(displayed, all, nodes, group, this);
        if (action == GROUPING_DELETED ||
            ((action == GROUPING_NEW || action == GROUPING_MODIFY) &&
             RunModifyGroupDialog(displayed, all, action == GROUPING_NEW ? -1 : group, nodes, this)))
            Rebuild();
    };
    add(ID_FLOWSHEET_GROUP_NODES, [grouping]() { grouping(true); });
    add(ID_FLOWSHEET_GROUP_STREAMS, [grouping]() { grouping(false); });
    add(ID_FLOWSHEET_GROUP_ALL_STREAMS,
        [this, &doc]()
        {
            GroupAllStreams(ObjectsOf(doc.m_arrAllPaths));
            Rebuild();
        });
    add(ID_FLOWSHEET_TABLES, [this, &doc]() { OpenNodeTables(doc.m_nSelectedNode); });
    add(ID_FLOWSHEET_TABLE_WIZARDS, [&doc]() { ShowTableWizards(doc, doc.m_nSelectedNode); });
    add(ID_FLOWSHEET_OPERATING_CONDITIONS,
        [this, &doc]() { RunOperatingConditionsDialog(doc, doc.m_nSelectedNode, this); });
    add(ID_FLOWSHEET_PAGE_SETUP,
        [this, &doc]()
        {
            // The sheet works with the printer's page, so the page is read first; when that fails,
            // the user is warned and the sheet does not open.
            if (!doc.ReadPrinterPage())
            {
                ShowWarning("Error getting printer DC");
                return;
            }
            RunPageSetupDialog(doc, this);
            Redraw();
        });
    // One handler for three commands, each with its view number. In a periodic flowsheet only the
    // command for view 0 stays enabled; otherwise all three are. The check mark follows the option
    // itself, so it is right however the view was set. The captures are written "view = view"
    // because a structured binding cannot portably be captured by its plain name before C++20.
    for (const auto& [id, view] :
         {std::pair{ID_FLOWSHEET_PROCESS_STREAMS, 0}, std::pair{ID_FLOWSHEET_UTILITY_STREAMS, 1},
          std::pair{ID_FLOWSHEET_ALL_STREAM_KINDS, 2}})
        m_target.AddCommand(
            id, [this, view = view](UINT) { SetStreamView(view); },
            [&doc, view = view](CCmdUI& ui)
            {
                const CFlowsheetOptions* o = doc.Options();
                ui.Enable(o && (view == 0 || !o->m_bPeriodic));
                ui.SetCheck(o && o->m_nStreamView == view);
            });
    // The switch is saved at once with the settings and causes no redraw. Its neighbour below
    // works the same way.
    m_target.AddCommand(
        ID_FLOWSHEET_USE_FLX,
        [&doc](UINT)
        {
            doc.Options()->m_bUseFlx = !doc.Options()->m_bUseFlx;
            SaveFlxSettings(*doc.Options());
        },
        [&doc](CCmdUI& ui)
        {
            ui.Enable(doc.Options() != nullptr);
            ui.SetCheck(doc.Options() && doc.Options()->m_bUseFlx);
        });
    m_target.AddCommand(
        ID_FLOWSHEET_SAVE_FLX,
        [&doc](UINT)
        {
            doc.Options()->m_bSaveFlx = !doc.Options()->m_bSaveFlx;
            SaveFlxSettings(*doc.Options());
        },
        [&doc](CCmdUI& ui)
        {
            ui.Enable(doc.Options() != nullptr);
            ui.SetCheck(doc.Options() && doc.Options()->m_bSaveFlx);
        });
    add(ID_FLOWSHEET_OPTIONS,
        [this, &doc]()
        {
            // The sheet reports through this flag whether the accepted changes need a new build;
            // if not, the views are just updated. Cancelling does neither.
            BOOL rebuild = FALSE;
            if (!RunFlowsheetOptionsSheet(doc, false, rebuild, this))
                return;
            if (rebuild)
                Rebuild();
            else
                doc.UpdateAllViews(nullptr);
        });
    add(ID_FLOWSHEET_DEFAULT_OPTIONS, [this]() { RunFlowsheetSetupSheet(this); });
    // Entered with an empty handler and a test that always disables it, so this view offers no
    // saving. The same holds for the next command.
    m_target.AddCommand(
        ID_FILE_SAVE, [](UINT) {}, [](CCmdUI& ui) { ui.Enable(FALSE); });
    m_target.AddCommand(
        ID_FILE_SAVE_AS, [](UINT) {}, [](CCmdUI& ui) { ui.Enable(FALSE); });
    m_target.AddCommand(
        ID_FILE_PRINT,
        [this](UINT)
        {
            QPrinter printer(QPrinter::ScreenResolution);
            // The program's page layout is set before the dialog opens, so the dialog starts from
            // it. What the user changes there reaches Print through the printer, which reads the
            // page again.
            printer.setPageLayout(ProgramPrinter().pageLayout());
            QPrintDialog dialog(&printer, this);
            if (dialog.exec() == QDialog::Accepted)
                Print(printer);
        },
        streams);
    // The hover button covers the canvas and takes the left click, so the filter's own mouse
    // handling does not see it. The node is therefore looked up again from the point Hover
    // remembered, in case the drawing has changed since.
    m_target.AddCommand(
        ID_FLOWSHEET_HOVER,
        [this, &doc](UINT)
        {
            // The node under the button, at the last mouse position.
            if (doc.NodeAtPoint(m_lastMouse.x(), m_lastMouse.y()) >= 0 &&
                doc.SelectNodeAtPoint(m_lastMouse.x(), m_lastMouse.y()))
            {
                // Selecting a node by point can start a drag; it is ended here because this click
                // opens a window and no release on the canvas would end it.
                doc.m_bDragging = FALSE;
                OpenNodeView(doc);
            }
        },
        [](CCmdUI& ui) { ui.Enable(TRUE); });
    m_target.AddCommand(
        ID_FILE_PRINT_PREVIEW,
        [this](UINT) { RunFlowsheetPrintPreview([this](QPrinter& pages) { Print(pages); }, this); }, streams);
}

QMenuBar* CQuorflowView::CreateMenuBar(QWidget* parent)
{
    return CreateFlowsheetMenuBar(parent, this, m_target, [this](UINT id) { RunCommand(id); });
}

// The menu comes back empty when its resource is not found. The view is its parent, but the caller
// may delete it earlier, as the right click in eventFilter does.
QMenu* CQuorflowView::CreateNodeMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menu15176"));
    if (const MenuResource* resource = FindMenuResource(15176); resource && !resource->popups.empty())
        FillViewMenu(menu, resource->popups.front().items, this, m_target, [this](UINT id) { RunCommand(id); });
    return menu;
}

// Does nothing without a valid selection or when the target corner is already visible, so walking
// among visible nodes does not make the drawing jump.
void CQuorflowView::ScrollToSelectedNode()
{
    const CQuorflowDoc& doc = m_document;
    if (doc.m_nSelectedNode < 0 || doc.m_nSelectedNode >= static_cast<int>(doc.m_arrNodes.size()))
        return;
    const CNodeObject& node = *doc.m_arrNodes[doc.m_nSelectedNode];
    // The corner lies two node widths and 10 pixels to the left, and a little above, so some
    // surroundings show too. A node at x 500, y 300 with width 80 at zoom 1.0 gives x = 500 - 160
    // - 10 = 330 and y = 300 - (11 + 10) = 279. Near the edges the values stop at 0.
    const int x = std::max(0, node.m_nX - 2 * node.m_nWidth - 10);
    const int y = std::max(0, node.m_nY - (static_cast<int>(doc.m_dZoom + 10) + 10));
    const QRect visible(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                        viewport()->height());
    if (visible.contains(x, y))
        return;
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
}

// Without a layout the keys belong to the scroll area. With one, the arrow keys, Home and End move
// the selection instead of scrolling.
void CQuorflowView::keyPressEvent(QKeyEvent* event)
{
    if (m_document.m_nLayoutMode == 0)
        return QScrollArea::keyPressEvent(event);
    // The selection moves first, because the scrolling and the drawing both read the new selected
    // node.
    const auto walk = [this](int key)
    {
        m_document.MoveSelection(key);
        ScrollToSelectedNode();
        Redraw();
    };
    switch (event->key())
    {
    // Pressing Control uncovers the node under the mouse, so that a left press reaches the canvas
    // and can pick the node up. Hover keeps the button away while Control is held.
    case Qt::Key_Control: m_hover->setGeometry(0, 0, 0, 0); return QScrollArea::keyPressEvent(event);
    case Qt::Key_Return:
    case Qt::Key_Enter: OpenNodeView(m_document); return;
    case Qt::Key_Plus: m_document.ZoomIn(); return;
    case Qt::Key_Minus: m_document.ZoomOut(); return;
    case Qt::Key_Left: return walk(CQuorflowDoc::kKeyLeft);
    case Qt::Key_Right: return walk(CQuorflowDoc::kKeyRight);
    case Qt::Key_Up: return walk(CQuorflowDoc::kKeyUp);
    case Qt::Key_Down: return walk(CQuorflowDoc::kKeyDown);
    case Qt::Key_Home: return walk(CQuorflowDoc::kKeyHome);
    case Qt::Key_End: return walk(CQuorflowDoc::kKeyEnd);
    default: QScrollArea::keyPressEvent(event);
    }
}

// Returning true ends an event here; false lets the canvas have it too. A left press selects and
// may start a drag, moves show it, and the release drops the node; the document's m_bDragging
// links these steps.
bool CQuorflowView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_canvas)
        return QScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress)
    {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        if (mouse->button() == Qt::LeftButton)
        {
            if (m_document.SelectNodeAtPoint(p.x(), p.y()))
                Redraw();
            // The focus is taken even when no node was hit, so that the keys work after a click on
            // empty space.
            setFocus();
        }
        else if (mouse->button() == Qt::RightButton)
        {
            // A right click selects like a left one but must not drag, so the flag is cleared
            // before a menu or sheet opens. The redraw comes first so that the new selection is
            // visible behind it.
            const BOOL hit = m_document.SelectNodeAtPoint(p.x(), p.y());
            m_document.m_bDragging = FALSE;
            Redraw();
            if (!hit)
                RunCommand(ID_FLOWSHEET_OPTIONS);
            else
            {
                // exec returns only when the menu is closed, so the menu can be deleted at the end
                // of this block.
                const std::unique_ptr<QMenu> menu(CreateNodeMenu());
                menu->exec(mouse->globalPosition().toPoint());
            }
        }
        return true;
    }
    if (event->type() == QEvent::MouseMove)
    {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // During a drag only the cursor changes; hovering would move the selection away from the
        // node being dragged.
        if (m_document.m_bDragging)
            m_canvas->setCursor(Qt::DragMoveCursor);
        else
            Hover(mouse->position().toPoint(), mouse->modifiers());
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick)
    {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Cleared here for a double click that misses, and again after the selection below, which
        // may set it. A flag left set would make the release that follows drop the node.
        m_document.m_bDragging = FALSE;
        if (m_document.NodeAtPoint(p.x(), p.y()) >= 0 && m_document.SelectNodeAtPoint(p.x(), p.y()))
        {
            m_document.m_bDragging = FALSE;
            OpenNodeView(m_document);
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease)
    {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_document.m_bDragging)
        {
            // Points arrive measured from the canvas corner. With both margins 20, a release at
            // (120, 70) is passed on as (100, 50).
            const QPoint p = mouse->position().toPoint();
            // Cells are measured from the drawing's margins.
            if (m_document.DropNode(p.x() - m_document.m_nMarginX, p.y() - m_document.m_nMarginY))
                Rebuild();
            // The drag ends whether or not the drop changed anything, and the normal cursor comes
            // back.
            m_document.m_bDragging = FALSE;
            m_canvas->unsetCursor();
        }
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

// Keeps the hover button over the node at the given point and makes that node the selected one. It
// acts only for a reader with extended names; off a node, with other names or with Control held,
// the button is emptied and the selection stays.
void CQuorflowView::Hover(const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    CQuorflowDoc& doc = m_document;
    const int node = doc.NodeAtPoint(point.x(), point.y());
    const bool extended = doc.Reader() && doc.Reader()->IsExtended();
    if (node < 0 || !extended || (modifiers & Qt::ControlModifier))
    {
        m_hover->setGeometry(0, 0, 0, 0);
        return;
    }
    const CNodeObject& hit = *doc.m_arrNodes[static_cast<size_t>(node)];
    // A QRect made from two points includes both, while the right and bottom of the hit rectangle
    // lie just outside it. From left 10 and right 50 the points 10 and 49 give the correct width
    // of 40.
    m_hover->setGeometry(
        QRect(QPoint(hit.m_rcHit.left, hit.m_rcHit.top), QPoint(hit.m_rcHit.right - 1, hit.m_rcHit.bottom - 1)));
    m_hover->setToolTip(ToQString(hit.GetTag()));
    // Kept for the hover command, which receives no mouse position of its own.
    m_lastMouse = point;
    // The mouse moves many times over one node; the drawing is replayed only when it reaches
    // another.
    if (doc.m_nSelectedNode != node)
    {
        doc.m_nSelectedNode = node;
        Redraw();
    }
}

// Draws the flowsheet once at print scale into a display list, then replays that list on each page
// with a different offset. The screen's zoom and gaps are swapped out only while the list is made.
bool CQuorflowView::Print(QPrinter& printer)
{
    CQuorflowDoc& doc = m_document;
    CPrintingOptions* p = doc.PrintingOptions();
    if (!p || !doc.Options() || doc.m_nLayoutMode == 0)
        return false;
    // The page must be known before the scale is fitted; the fitted print zoom and print gaps are
    // then used below.
    ReadPage(printer, *p);
    doc.FitPrintScale();
    const double zoom = doc.m_dZoom;
    const int rowGap = doc.m_nRowGap, columnGap = doc.m_nColumnGap;
    doc.m_dZoom = p->m_dPrintZoom;
    doc.m_nRowGap = doc.m_nPrintRowGap;
    doc.m_nColumnGap = doc.m_nPrintColumnGap;
    p->m_bPrinting = TRUE;
    CDisplayList list;
    const CQtTextMetrics metrics;
    doc.DrawFlowsheet(list, metrics);
    // Counts and sizes are kept at 1 or more, so a page setup without values still prints one
    // page.
    const int across = std::max(p->m_nPagesAcross, 1), down = std::max(p->m_nPagesDown, 1);
    const int width = std::max(1, p->m_nPageWidth - 2 * p->m_nMarginX);
    const int height = std::max(1, p->m_nPageHeight - 2 * p->m_nMarginY);
    // The legend is measured for 300 dots per inch: at 600 the scale is 2.0, at 96 it is 0.32.
    const double legendScale = printer.logicalDpiX() / 300.0;
    if (doc.Options()->m_bPrintLegend)
    {
        // With scale 0.32 the offset is 1555 * 0.32, cut to 497; a drawing 800 wide then puts the
        // legend at x 303.
        const int right = doc.m_nMaxX - static_cast<int>(1555 * legendScale);
        if (doc.Options()->m_nLegendOrientation == 1)
            doc.PrintLegend(list, right >= 0 ? right : std::max(0, doc.m_nMaxX - 5), doc.m_nMaxY, legendScale);
        else
            doc.PrintLegend(list, 5, doc.m_nMaxY, legendScale);
    }
    // The list now holds everything to print, so the screen state returns before a page is
    // painted, and a printer that fails later cannot leave the document at print scale.
    p->m_bPrinting = FALSE;
    doc.m_dZoom = zoom;
    doc.m_nRowGap = rowGap;
    doc.m_nColumnGap = columnGap;
    // Node rectangles and cell origins follow zoom and gaps. They are computed again so that mouse
    // clicks match the drawing on the screen.
    doc.ComputeNodeRects();
    doc.ComputeCellOrigins();

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Pages run row by row; each shows its part of the drawing inside the margins.
    for (int page = 0; page < across * down; ++page)
    {
        // The first page was opened by begin, so only later ones are asked for. On failure the
        // painter is still ended, and the result is false.
        if (page > 0 && !printer.newPage())
            return painter.end() && false;
        // With 3 pages across, page 4 is column 1 of row 1, both counted from 0.
        const int column = page % across, row = page / across;
        painter.save();
        painter.setClipRect(QRect(p->m_nMarginX, p->m_nMarginY, width, height));
        // With margin 24 and width 750, column 1 shifts the drawing by 24 - 750 = -726, so its
        // point x 750 lands on the left margin. Saving and restoring around this keeps the shifts
        // from adding up.
        painter.translate(p->m_nMarginX - column * width, p->m_nMarginY - row * height);
        PaintDisplayList(painter, list);
        painter.restore();
    }
    return painter.end();
}

std::vector<int> RunSelectPeriodDialog(const std::vector<CString>& periods)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("CSelectPeriodDlg"));
    dialog.setWindowTitle(QStringLiteral("Select Periods"));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("id16184"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const CString& period : periods)
        list->addItem(ToQString(period));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("id1"));
    // Nothing is selected at first; OK is enabled with the first selection and disabled when the
    // last one goes. An empty result therefore always means that the dialog was cancelled.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    QObject::connect(list, &QListWidget::itemSelectionChanged, &dialog,
                     [list, buttons]()
                     { buttons->button(QDialogButtonBox::Ok)->setEnabled(!list->selectedItems().isEmpty()); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog,
                     [&dialog, list]()
                     {
                         if (!list->selectedItems().isEmpty())
                             dialog.accept();
                     });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    std::vector<int> chosen;
    if (dialog.exec() != QDialog::Accepted)
        return chosen;
    // Rows were added in the order of the periods and are not sorted, so a row is an index into
    // that list. The indexes come out ascending, whatever the order of clicking.
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            chosen.push_back(row);
    return chosen;
}

// Call it before a flowsheet is opened. The period chooser and the page reader are set in any
// case; the two factories only if template 11 exists.
void RegisterFlowsheetWindows()
{
    SetFlowsheetPeriodChooser(RunSelectPeriodDialog);
    SetFlowsheetPrinterPageReader(
        [](CPrintingOptions& page)
        {
            // Qt's default printer, or a PDF page when there is none, with
            // the paper and orientation of the program's Print Setup.
            QPrinter printer(QPrinter::ScreenResolution);
            if (QPrinterInfo::defaultPrinter().isNull())
                printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setPageLayout(ProgramPrinter().pageLayout());
            ReadPage(printer, page);
            return TRUE;
        });
    CDocTemplate* flowsheets = CDocTemplateRegistry::Get().ByNumber(11);
    if (!flowsheets)
        return;
    flowsheets->SetDocumentFactory(
        []()
        {
            // The name form follows the model's extended tags.
            std::unique_ptr<CQuorflowReadQuorData> reader;
            // Asked each time a document is made, so a document keeps the name form it was opened
            // with. The document takes ownership of the reader.
            if (Services::Get().tags().IsActive())
                reader = std::make_unique<CQuorflowReadQuorDataExt>();
            else
                reader = std::make_unique<CQuorflowReadQuorDataShort>();
            return std::make_unique<CQuorflowDoc>(std::move(reader));
        });
    flowsheets->SetWindowFactory(
        [](CDocument& document)
        {
            // The template hands over a general document; one of another type gets no window, and
            // the factory reports failure.
            auto* flowsheet = dynamic_cast<CQuorflowDoc*>(&document);
            if (!flowsheet)
                return FALSE;
            auto* container = new QWidget;
            auto* view = new CQuorflowView(*flowsheet, container);
            auto* layout = new QVBoxLayout(container);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            // Set as the layout's menu bar, it stays above the view and does not scroll with the
            // drawing.
            layout->setMenuBar(view->CreateMenuBar(container));
            layout->addWidget(view);
            auto* frame =
                AddChildFrame(std::make_unique<CChildFrame>(document, container, view, view->CommandTarget()));
            if (!frame)
                return FALSE;
            view->setFocus();
            return TRUE;
        });
}
