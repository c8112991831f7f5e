/*
 * Shows one flowsheet node at a time with its streams and lets the user walk from node to node.
 * Buttons, mouse, keys and menu commands change m_model, the document or the zoom, and Redraw then
 * rebuilds the button states and the canvas picture from them. Changes to the document go out
 * through UpdateAllViews and come back to this view in OnUpdate. Menus and the details button run
 * through the command table m_target, so one rule decides whether a command may run. Printing
 * draws with the same model at the page's size and then redraws the screen.
 */
#include "ui/flowsheet/gui/NodeView.h"

#include "gui/framework/ChildFrame.h"
#include "gui/framework/QtServices.h"
#include "gui/framework/QtText.h"
#include "resources/CommandIds.h"
#include "ui/flowsheet/FlowsheetDialogModels.h"
#include "ui/flowsheet/QuorflowDoc.h"
#include "ui/flowsheet/gui/FlowsheetDialogs.h"
#include "ui/flowsheet/gui/FlowsheetTables.h"
#include "resources/MenuResources.h"
#include "util/MessagePresenter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>

CNodeView::CNodeView(CQuorflowDoc& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_model(document), m_canvas(new CDisplayListWidget(this))
{
    setObjectName(QStringLiteral("CNodeView"));
    // The zoom keys arrive in keyPressEvent only while the view has the focus. A click may give it
    // to a button, so the navigation handlers hand it back, even when the step did nothing.
    setFocusPolicy(Qt::StrongFocus);
    m_previous = new QPushButton(this);
    m_previous->setObjectName(QStringLiteral("id16033"));
    m_next = new QPushButton(this);
    m_next->setObjectName(QStringLiteral("id16031"));
    m_back = new QPushButton(QStringLiteral("<-Back"), this);
    m_back->setObjectName(QStringLiteral("id15102"));
    m_details = new QPushButton(this);
    m_details->setObjectName(QStringLiteral("id15103"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_previous, m_next, m_back})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(m_details);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The menu bar is made while m_target is still empty. That works because the table goes in by
    // reference and the items' rules are asked when a menu shows; AddCommands fills it below.
    layout->setMenuBar(CreateFlowsheetMenuBar(this, this, m_target, [this](UINT id) { RunCommand(id); }));
    layout->addLayout(buttons);
    layout->addWidget(m_canvas, 1);
    m_canvas->setAutoFillBackground(true);
    m_canvas->setBackgroundRole(QPalette::Base);
    // Mouse events go to the canvas, not to the view, so the view takes them through eventFilter.
    m_canvas->installEventFilter(this);
    connect(m_previous, &QPushButton::clicked, this,
            [this]()
            {
                if (m_model.StepBack())
                    Redraw();
                setFocus();
            });
    connect(m_next, &QPushButton::clicked, this,
            [this]()
            {
                if (m_model.StepNext())
                    Redraw();
                setFocus();
            });
    connect(m_back, &QPushButton::clicked, this,
            [this]()
            {
                if (m_model.GoBack())
                    Redraw();
                setFocus();
            });
    connect(m_details, &QPushButton::clicked, this, [this]() { RunCommand(ID_FLOWSHEET_OPERATING_CONDITIONS); });
    // Registered here and removed in the destructor, so the document does not update a view that
    // is gone.
    m_document.AddView(this);
    AddCommands();
    Redraw();
}

CNodeView::~CNodeView()
{
    m_document.RemoveView(this);
}

void CNodeView::OnUpdate(IView*, long)
{
    // The document may have changed its nodes, so the model's position is corrected before Redraw
    // uses it as an index into m_arrNodes.
    m_model.Clamp();
    Redraw();
}

void CNodeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Redraw();
}

void CNodeView::Redraw()
{
    m_previous->setText(ToQString(m_model.PreviousButtonText()));
    // With five nodes the index runs from 0 to 4: Previous is off at 0 and Next at 4. With no
    // nodes both are off.
    m_previous->setEnabled(m_model.CurrentNode() > 0);
    m_previous->setToolTip(ToQString(m_model.PreviousButtonTip()));
    m_next->setText(ToQString(m_model.NextButtonText()));
    m_next->setEnabled(m_model.CurrentNode() + 1 < static_cast<int>(m_document.m_arrNodes.size()));
    m_next->setToolTip(ToQString(m_model.NextButtonTip()));
    m_back->setEnabled(m_model.CanGoBack());
    m_back->setToolTip(ToQString(m_model.BackButtonTip()));
    const int current = m_model.CurrentNode();
    // The size test comes first because an empty document has no node at index 0 to ask for its
    // type.
    const bool tank = current < static_cast<int>(m_document.m_arrNodes.size()) &&
                      m_document.m_arrNodes[current]->GetTypeCode() == FS_TANK;
    m_details->setText(tank ? QStringLiteral("Tank Information...") : QStringLiteral("Operating Conditions..."));
    m_details->setEnabled(HasOperatingConditions(m_document, current));
    CDisplayList list;
    const CQtTextMetrics metrics;
    // The floor of 200 keeps the drawing usable while the canvas is still tiny. A canvas of 500 by
    // 400 at zoom 2 is drawn as 1000 by 800.
    const int width = std::max(m_canvas->width(), 200) * m_nZoom, height = std::max(m_canvas->height(), 200) * m_nZoom;
    m_model.Draw(list, width, height, metrics, {});
    m_canvas->SetDisplayList(std::move(list));
    m_canvas->update();
}

QPoint CNodeView::StreamPoint(int side, int path, bool square) const
{
    // The centre of the shape, so left 10 and right 30 give x 20; (-1, -1) means the model has no
    // such shape.
    const DlRect* r = m_model.StreamShape(side, path, square);
    return r ? QPoint((r->left + r->right) / 2, (r->top + r->bottom) / 2) : QPoint(-1, -1);
}

void CNodeView::Jump(int side, int path)
{
    const std::vector<int> adjacent = m_model.AdjacentNodes(side, path);
    // No neighbour does nothing, a single one is entered directly, and only several ask the user.
    // Cancel hands -1 to GoTo, and the view is redrawn only if GoTo reports a move.
    if (adjacent.empty())
        return;
    int target = adjacent.front();
    if (adjacent.size() > 1)
        target = RunGotoAdjacentNodeDialog(ObjectsOf(m_document.m_arrNodes), adjacent, m_model.CurrentNode(), this);
    if (m_model.GoTo(target))
        Redraw();
}

bool CNodeView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_canvas)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress)
    {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        const CNodeViewModel::Hit hit = m_model.HitTest(p.x(), p.y());
        // The canvas got the click, so the view takes the focus itself to keep the zoom keys
        // working.
        setFocus();
        // Only the left button jumps. A right click on a square matches none of the branches and
        // does nothing.
        if (mouse->button() == Qt::LeftButton && hit.kind == CNodeViewModel::Hit::Square)
            Jump(hit.side, hit.path);
        else if (hit.kind == CNodeViewModel::Hit::Band)
        {
            // HitTest counts sides from 0, while Select wants -1 for side 0 and 1 for the other.
            m_model.Select(hit.side == 0 ? -1 : 1, hit.path);
            Redraw();
        }
        else if (hit.kind == CNodeViewModel::Hit::Node)
        {
            // The selection is cleared and redrawn before the menu opens, because the menu holds
            // this handler until it closes.
            m_model.ResetSelection();
            Redraw();
            if (mouse->button() == Qt::RightButton)
                PopupNodeMenu(mouse->globalPosition().toPoint());
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick)
    {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        // Qt sends a press before the double click, so the band is already selected when its
        // dialog opens.
        const CNodeViewModel::Hit hit = m_model.HitTest(p.x(), p.y());
        if (hit.kind != CNodeViewModel::Hit::Band)
            return true;
        // The colour is written only after OK and only if it differs, so that an unchanged dialog
        // does not make every view redraw.
        int colour = -1;
        if (RunStreamInfoDialog(m_document, m_model.CurrentNode(), hit.path, hit.side, colour, this) &&
            colour != m_document.m_arrPaths[hit.path]->GetColorIndex())
        {
            m_document.m_arrPaths[hit.path]->SetColorIndex(colour);
            m_document.UpdateAllViews(nullptr);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CNodeView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Plus)
        ++m_nZoom;
    else if (event->key() == Qt::Key_Minus)
    {
        // The zoom is a whole factor that never falls below 1; at 1 the key only beeps. Nothing
        // here limits it upwards.
        if (m_nZoom < 2)
            return GetMessagePresenter().Beep(0);
        --m_nZoom;
    }
    else
        return QWidget::keyPressEvent(event);
    Redraw();
}

void CNodeView::PopupNodeMenu(const QPoint& global)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("menu15176"));
    // Only the first popup of the menu resource is used.
    if (const MenuResource* resource = FindMenuResource(15176); resource && !resource->popups.empty())
        FillViewMenu(&menu, resource->popups.front().items, this, m_target, [this](UINT id) { RunCommand(id); });
    menu.exec(global);
}

void CNodeView::RunCommand(UINT id)
{
    // Menus and the details button meet here, so a command that its rule disables does nothing,
    // whichever way it was called.
    RunViewCommand(m_target, id);
}

void CNodeView::AddCommands()
{
    CQuorflowDoc& doc = m_document;
    const auto always = [](CCmdUI& ui) { ui.Enable(TRUE); };
    // The stream commands are off when the document has no options, and while uninvolved nodes are
    // hidden.
    const auto streams = [&doc](CCmdUI& ui) { ui.Enable(doc.Options() && !doc.Options()->m_bHideUninvolvedNodes); };
    m_target.AddCommand(
        ID_FLOWSHEET_GOTO_NODES,
        [this, &doc](UINT)
        {
            if (m_model.GoTo(RunGotoNodeDialog(ObjectsOf(doc.m_arrNodes), this)))
                Redraw();
        },
        always);
    m_target.AddCommand(
        ID_FLOWSHEET_GOTO_VIA_STREAMS,
        [this, &doc](UINT)
        {
            if (m_model.GoTo(RunGotoNodeViaStreams(doc, this)))
                Redraw();
        },
        always);
    m_target.AddCommand(
        ID_FLOWSHEET_ZOOM,
        [this](UINT)
        {
            // The dialog works on text, so the factor goes out as a number and comes back through
            // atoi: "2.5" gives 2, and text without a leading number gives 0, which is raised to
            // 1.
            CString zoom;
            zoom.Format("%d", m_nZoom);
            if (RunZoomDialog(zoom, this))
            {
                // The view enlarges by whole factors; less than 1 keeps it at its window.
                m_nZoom = std::max(1, std::atoi(zoom));
                Redraw();
            }
        },
        always);
    m_target.AddCommand(
        ID_FLOWSHEET_TABLE_WIZARDS, [this, &doc](UINT) { ShowTableWizards(doc, m_model.CurrentNode()); },
        [&doc](CCmdUI& ui) { ui.Enable(!doc.m_arrNodes.empty()); });
    m_target.AddCommand(
        ID_FLOWSHEET_TABLES, [this, &doc](UINT) { OpenNodeTablesOf(doc, m_model.CurrentNode(), this); },
        [&doc](CCmdUI& ui) { ui.Enable(!doc.m_arrNodes.empty()); });
    m_target.AddCommand(
        ID_FILE_PRINT,
        [this](UINT)
        {
            // The current node's page is offered first.
            QPrinter printer(QPrinter::ScreenResolution);
            QPrintDialog dialog(&printer, this);
            dialog.setOption(QAbstractPrintDialog::PrintSelection);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange);
            // The upper limit stays at least 1, so that the dialog gets a valid page range even
            // without nodes.
            dialog.setMinMax(1, std::max<int>(1, m_document.m_arrNodes.size()));
            printer.setPrintRange(QPrinter::Selection);
            if (dialog.exec() == QDialog::Accepted)
                Print(printer);
        },
        always);
    m_target.AddCommand(
        ID_FILE_PRINT_PREVIEW,
        [this](UINT) { RunFlowsheetPrintPreview([this](QPrinter& pages) { Print(pages); }, this); }, always);
    // The rule is the test Redraw uses for the details button, so menu and button agree on the
    // current node.
    m_target.AddCommand(
        ID_FLOWSHEET_OPERATING_CONDITIONS,
        [this, &doc](UINT) { RunOperatingConditionsDialog(doc, m_model.CurrentNode(), this); },
        [this, &doc](CCmdUI& ui) { ui.Enable(HasOperatingConditions(doc, m_model.CurrentNode())); });
    // Both commands share one handler and differ only in the flag. The init capture copies hide,
    // since the loop's binding is gone when the command runs.
    for (const auto& [id, hide] :
         {std::pair{ID_FLOWSHEET_HIDE_ALL_STREAMS, TRUE}, std::pair{ID_FLOWSHEET_SHOW_ALL_STREAMS, FALSE}})
        m_target.AddCommand(
            id,
            [&doc, hide = hide](UINT)
            {
                for (CPathObject* path : doc.m_arrPaths)
                    path->SetHidden(hide);
                doc.UpdateAllViews(nullptr);
            },
            streams);
    m_target.AddCommand(
        ID_FLOWSHEET_HIDE_STREAMS,
        [this, &doc](UINT)
        {
            // The dialog writes the hidden flags itself, so only the views remain to be updated.
            if (RunVisibilityDialog(ObjectsOf(doc.m_arrPaths), false, this))
                doc.UpdateAllViews(nullptr);
        },
        streams);
    m_target.AddCommand(
        ID_FLOWSHEET_OPTIONS,
        [this, &doc](UINT)
        {
            BOOL rebuild = FALSE;
            if (RunFlowsheetOptionsSheet(doc, true, rebuild, this))
                doc.UpdateAllViews(nullptr);
        },
        always);
    m_target.AddCommand(
        ID_FLOWSHEET_DEFAULT_OPTIONS, [this](UINT) { RunFlowsheetSetupSheet(this); }, always);
    // Save and Save As are listed with a rule that always disables them, so their empty handlers
    // are not reached through RunCommand.
    m_target.AddCommand(
        ID_FILE_SAVE, [](UINT) {}, [](CCmdUI& ui) { ui.Enable(FALSE); });
    m_target.AddCommand(
        ID_FILE_SAVE_AS, [](UINT) {}, [](CCmdUI& ui) { ui.Enable(FALSE); });
}

bool CNodeView::Print(QPrinter& printer)
{
    CPrintingOptions* p = m_document.PrintingOptions();
    QPainter painter;
    // Without printing options or a printer that starts, nothing has been drawn yet and the model
    // is untouched.
    if (!p || !painter.begin(&printer))
        return false;
    const int current = m_model.CurrentNode();
    const QRect page = painter.viewport();
    const CQtTextMetrics metrics;
    // One page per displayed node: "Selection" prints the current node's
    // page, a page range those pages, otherwise all of them.
    const int count = static_cast<int>(m_document.m_arrNodes.size());
    // Pages count from 1 and nodes from 0: with ten nodes, pages 3 to 5 print nodes 2 to 4, and a
    // last page of 20 is cut to node 9. A missing last page means up to the end.
    int first = 0, last = count - 1;
    if (printer.printRange() == QPrinter::Selection)
        first = last = current;
    else if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
    {
        first = std::clamp(printer.fromPage() - 1, 0, count - 1);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : count - 1, first, count - 1);
    }
    // The block ends the print job before Redraw, so the screen is not drawn while the job still
    // holds the model.
    bool ended;
    {
        CNodeViewPrintJob job(m_model, m_document, printer.logicalDpiY());
        for (int node = first; node <= last; ++node)
        {
            // The painter already starts on a fresh page, so newPage is called only between nodes.
            // If it fails, the loop stops but the painter is still ended, and that result is
            // returned.
            if (node > first && !printer.newPage())
                break;
            job.ShowNode(node);
            CDisplayList list;
            m_model.Draw(list, page.width(), page.height(), metrics, {});
            PaintDisplayList(painter, list);
        }
        ended = painter.end();
    }
    // The model was last drawn at the page's size, so it is laid out again for the canvas.
    Redraw();
    return ended;
}

BOOL OpenNodeView(CQuorflowDoc& document)
{
    auto* view = new CNodeView(document);
    auto* frame = AddChildFrame(std::make_unique<CChildFrame>(document, view, view, view->CommandTarget()));
    if (!frame)
        return FALSE;
    // Gives the new view the keyboard at once, so the zoom keys work without a click.
    view->setFocus();
    return TRUE;
}
