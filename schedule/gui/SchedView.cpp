/*
 * Turns Qt events into calls on the view state and applies the answers it gives: a status text, a
 * batch dialog, a repaint. Painting, printing and file output share one layout step, which picks
 * the drawing from the document's display mode and its size from the document's printing flag. The
 * display mode also governs the animation timer, so it is checked again after clicks, keys,
 * document updates and ticks. The registration function at the end connects the document and its
 * framed view to the program's templates.
 */
#include "schedule/gui/SchedView.h"

#include "schedule/document/SchedDrawing.h"
#include "schedule/gui/GanttInfoDialog.h"
#include "schedule/gui/ScheduleInfoDialogs.h"
#include "matrixtools/gui/EditBoundsDialog.h"
#include "matrixtools/gui/EditBoundsWindow.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include "gui/framework/ChildFrame.h"
#include "gui/framework/DisplayListPainter.h"
#include "gui/framework/QtServices.h"
#include "gui/framework/QtText.h"
#include "platform/uicore/DocTemplate.h"

#include "appcore/FrameNotifications.h"
#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "model/QuorModelFile.h"
#include "resources/CommandIds.h"
#include "resources/MenuResources.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace
{
// The step of the flowsheet animation: one hour a frame.
constexpr double kAnimationStepDays = 1.0 / 24.0;
constexpr UINT kBatchPopupMenu = 262;

// The function lives in a local static handed out by reference, so the setter can replace it
// before a view exists, and the replacement then holds for each view.
std::function<void(const SchedRunInfo&)>& RunInfoDialog()
{
    static std::function<void(const SchedRunInfo&)> run = [](const SchedRunInfo& info)
    {
        CGanttInfoDlg dialog;
        dialog.SetTexts(info);
        dialog.exec();
    };
    return run;
}

// A cancelled file box gives an empty string, which SaveAs takes as the sign to stop.
std::function<CString(const CString&)>& SavePathChooser()
{
    static std::function<CString(const CString&)> choose = [](const CString& current)
    {
        return FromQString(QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save As"), ToQString(current),
                                                        QStringLiteral("QUOR-SX Files (*.shd)")));
    };
    return choose;
}
} // namespace

void CSchedView::SetSavePathChooser(std::function<CString(const CString& current)> choose)
{
    SavePathChooser() = std::move(choose);
}

// A path without the .shd ending, in either case of letters, is not overwritten: "plan.txt" goes
// to SaveAs, as does an empty path. False means a cancelled box or a failed write.
bool CSchedView::Save()
{
    const CString& path = m_doc.GetPathName();
    if (path.IsEmpty() || path.Right(4).CompareNoCase(".shd") != 0)
        return SaveAs();
    return m_doc.OnSaveDocument(path) != FALSE;
}

bool CSchedView::SaveAs()
{
    // The box starts in the model folder (as File > Open does) unless the
    // document has a folder of its own.
    CString start = m_doc.GetPathName();
    const CQuorModelFile* model = AppSession().Model();
    // A path without a slash counts as having no folder. With the model folder "/m/a", "plan.shd"
    // starts the box at "/m/a/plan.shd", and an empty path starts it at "/m/a/".
    if (start.Find('/') < 0 && model && !model->GetModelDirectory().IsEmpty())
    {
        CString folder = model->GetModelDirectory();
        if (folder.Right(1) != "/")
            folder += "/";
        start = folder + start;
    }
    CString path = SavePathChooser()(start);
    if (path.IsEmpty())
        return false;
    // The ending is appended, not exchanged: "plan" becomes "plan.shd" and "plan.txt" becomes
    // "plan.txt.shd", while "plan.SHD" stays as it is.
    if (path.Find('.') < 0 || path.Right(4).CompareNoCase(".shd") != 0)
        path += ".shd";
    if (!m_doc.OnSaveDocument(path))
        return false;
    // The document takes the new path after the write has succeeded, so a failed Save As leaves it
    // under its old one.
    m_doc.SetPathName(path);
    return true;
}

// The function must not be empty, since the next double click on a flow bar would then throw
// std::bad_function_call.
void CSchedView::SetRunInfoDialog(std::function<void(const SchedRunInfo&)> run)
{
    RunInfoDialog() = std::move(run);
}

// The view keeps a reference to the document, which must therefore outlive it. The model's
// settings are copied here once; a later change in the model does not reach an open view.
CSchedView::CSchedView(CSchedDoc& document, QWidget* parent) : QWidget(parent), m_doc(document), m_state(document)
{
    setObjectName(QStringLiteral("SchedView"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and the tank graph's tip
    // would not follow the mouse.
    setMouseTracking(true);
    setMinimumSize(200, 150);
    if (const CQuorModelFile* model = AppSession().Model())
    {
        const CModelSettingValues& v = model->m_settings;
        m_dMoveIncrementHours = v.m_ScheduleOperationMoveIncrement.GetValue();
        m_nAnimationDelay = v.m_AnimationDelay.GetValue();
        m_bShowGraphDescription = v.m_ShowGraphDescriptionOn.GetValue() != 0;
    }
    m_target.AddCommand(
        ID_BATCH_INFORMATION, [this](UINT) { OnBatchInformation(); }, [](CCmdUI& ui) { ui.Enable(TRUE); });
    const auto always = [](CCmdUI& ui) { ui.Enable(TRUE); };
    m_target.AddCommand(
        ID_SCHEDULE_VIEW_QUALITIES,
        [this](UINT)
        {
            CSxQualityInfoDlg dialog(m_doc, CString(), this);
            dialog.exec();
        },
        [this](CCmdUI& ui) { ui.Enable(m_doc.m_aStreams.GetSize() > 0); });
    m_target.AddCommand(
        ID_FILE_SAVE, [this](UINT) { Save(); }, always);
    m_target.AddCommand(
        ID_FILE_SAVE_AS, [this](UINT) { SaveAs(); }, always);
    m_target.AddCommand(
        ID_FILE_PRINT,
        [this](UINT)
        {
            QPrinter printer;
            QPrintDialog dialog(&printer, this);
            if (dialog.exec() == QDialog::Accepted)
                Print(printer);
        },
        always);
    // Edit Bounds while no Edit Bounds window is open.
    m_target.AddCommand(
        ID_EDIT_BOUNDS,
        [](UINT)
        {
            CEditBoundsDlg dialog(GetCurrentModelDirectory());
            dialog.exec();
        },
        [](CCmdUI& ui) { ui.Enable(!IsEditBoundsWindowOpen()); });
    m_animation.setObjectName(QStringLiteral("SchedAnimation"));
    connect(&m_animation, &QTimer::timeout, this, &CSchedView::AnimationStep);
    m_doc.AddView(this);
}

CSchedView::~CSchedView()
{
    m_doc.RemoveView(this);
}

// The sender and the hint are ignored. The timer is checked first because the document may have
// changed its display mode.
void CSchedView::OnUpdate(IView*, long)
{
    StartOrStopAnimation();
    Services::Get().frame().UpdateFeasibilityPane();
    update();
}

CDisplayList CSchedView::LayOut()
{
    const bool printing = m_doc.m_bPrinting;
    const int width = printing ? m_doc.m_nPrintWidth : this->width();
    const int height = printing ? m_doc.m_nPrintHeight : this->height();
    CDisplayList list(width, height);
    // The texts are measured in the fonts they are painted in, so that a
    // right-aligned or centred label lands where its rectangle says.
    const CQtTextMetrics metrics;
    CSchedDrawing drawing(m_doc, metrics, SchedDrawSettings::FromCurrentModel());
    // The drawing writes its flow bars into the view state, the same object that
    // mouseDoubleClickEvent asks for the bar under the mouse.
    drawing.SetFlowBarOutput(&m_state.m_flowBars);
    const DlRect page{0, 0, width, height};
    const int mode = m_doc.m_nDisplayMode;
    // The last test has no upper limit, so it also takes the animated modes above
    // kDisplayFlowsheet. The edit mode is drawn at time 0, the other flowsheet modes at the
    // document's current time. A mode that matches no branch leaves the list empty.
    if (mode == kDisplayGantt)
        drawing.DrawGanttChart(page, list);
    else if (mode >= kDisplayTankGraphFirst && mode <= kDisplayTankGraphLast)
        drawing.DrawTankGraph(page, mode - kDisplayTankGraphFirst, list);
    else if (mode >= kDisplayFlowsheet)
        drawing.DrawFlowsheet(page, mode == kDisplayFlowsheetEdit ? 0.0 : m_doc.m_dFlowsheetTime, list);
    // An empty text leaves the status line as it was, so a repaint does not wipe an earlier
    // message.
    if (!drawing.GetStatusText().IsEmpty())
        Services::Get().status().SetStatusText(drawing.GetStatusText());
    return list;
}

void CSchedView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // What the drawing does not cover stays light grey.
    painter.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
    if (!m_doc.m_bShowWindow)
        return;
    PaintDisplayList(painter, LayOut());
    // A box whose right edge is not beyond its left one stands for no tip.
    if (m_doc.m_pCurrentTank && m_tip.box.right > m_tip.box.left)
    {
        // The tool-tip box of the tank graph: the time and the level under the mouse.
        const QRect box(QPoint(m_tip.box.left, m_tip.box.top), QPoint(m_tip.box.right, m_tip.box.bottom));
        painter.fillRect(box, QColor(0xC0, 0xC0, 0xC0));
        const int lineHeight = fontMetrics().height();
        const int x = box.left() + fontMetrics().averageCharWidth();
        // This comes to about half the box height, in integer steps: for a height of 40, 160 / 3
        // gives 53 and 159 / 8 gives 19. The time sits just above that middle and the value one
        // line below it, each baseline raised by the font's descent.
        const int middle = box.top() + (box.height() * 4 / 3) * 3 / 8;
        painter.setPen(Qt::black);
        painter.drawText(x, middle - fontMetrics().descent(), ToQString(m_tip.time));
        painter.setPen(m_tip.bValueRed ? Qt::red : Qt::black);
        painter.drawText(x, middle + lineHeight - fontMetrics().descent(), ToQString(m_tip.value));
    }
}

bool CSchedView::Print(QPrinter& printer)
{
    // The page in the printer's device units; without a page the default size.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // LayOut takes the page size from the document while this flag is set. It must be cleared
    // again before the next screen paint, which would otherwise be laid out for the printer;
    // clearing it before the painter begins also covers the early return.
    m_doc.m_bPrinting = true;
    m_doc.m_nPrintWidth = page.width() > 0 ? page.width() : 3200;
    m_doc.m_nPrintHeight = page.height() > 0 ? page.height() : 2400;
    const CDisplayList list = LayOut();
    m_doc.m_bPrinting = false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PaintDisplayList(painter, list);
    return painter.end();
}

bool CSchedView::PrintToPdf(const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    // With the format set explicitly, the path need not end in .pdf.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return Print(printer);
}

// The printing flag is off here, so the picture has the widget's present size.
bool CSchedView::WriteSvg(const QString& path)
{
    return WriteDisplayListSvg(LayOut(), path);
}

// The status text comes first because the batch dialog is modal and holds this method until it
// closes; the repaint is requested after that. A status id of 0 changes nothing, and the dialog
// needs both the batch and its unit.
void CSchedView::Apply(const SchedViewAnswer& answer)
{
    if (answer.nStatusId)
        Services::Get().status().SetStatusText(LoadResourceString(answer.nStatusId));
    if (answer.bOpenBatchInfo && answer.pBatch && answer.pUnit)
    {
        CBatchInfo dialog(*answer.pUnit, *answer.pBatch, m_doc, this);
        dialog.exec();
    }
    if (answer.redraw != SchedRedraw::None)
        update();
}

// The menu command, the popup item and a double click on a Gantt bar all arrive here and are
// answered as a press of Return without Control.
void CSchedView::OnBatchInformation()
{
    Apply(m_state.OnScheduleKey(kSchedKeyReturn, false, false, m_dMoveIncrementHours));
}

void CSchedView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        Apply(m_state.SelectAtPoint(at.x(), at.y()));
    else if (event->button() == Qt::RightButton)
    {
        // The bar under the mouse becomes the selected one first.
        Apply(m_state.SelectAtPoint(at.x(), at.y()));
        if (m_state.IsOnGanttBar(at.x(), at.y()))
            ShowBatchPopupMenu(mapToGlobal(at));
    }
    // The answer may have changed the display mode, which decides whether the timer runs.
    StartOrStopAnimation();
}

// Qt delivers a normal press before the double click, so mousePressEvent has already passed this
// point to SelectAtPoint. A flow bar is tried before a Gantt bar.
void CSchedView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    SchedRunInfo info;
    if (m_state.FlowBarInfoAt(at.x(), at.y(), info))
        RunInfoDialog()(info);
    else if (m_state.IsOnGanttBar(at.x(), at.y()))
        OnBatchInformation();
}

void CSchedView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    SchedToolTip tip;
    // The rectangle equals the page LayOut uses on the screen, so mouse and drawing share
    // coordinates. When no tip is found, the last one stays stored.
    if (m_state.ToolTipAt(at.x(), at.y(), DlRect{0, 0, width(), height()}, m_bShowGraphDescription, tip))
    {
        m_tip = tip;
        // Only the box is drawn again.
        update(QRect(QPoint(tip.box.left, tip.box.top), QPoint(tip.box.right, tip.box.bottom)));
    }
    QWidget::mouseMoveEvent(event);
}

void CSchedView::ShowBatchPopupMenu(const QPoint& global)
{
    const MenuResource* resource = FindMenuResource(kBatchPopupMenu);
    if (!resource || resource->popups.empty())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("menu%1").arg(kBatchPopupMenu));
    for (const MenuItemResource& item : resource->popups.front().items)
    {
        if (item.separator)
        {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(ToQString(item.Label()));
        action->setObjectName(QStringLiteral("cmd%1").arg(item.id));
        // The command id travels in the action's data and is read back after the menu closes; a
        // dismissed menu returns null.
        action->setData(item.id);
        if (item.id == ID_BATCH_INFORMATION)
            menu.setDefaultAction(action);
    }
    QAction* chosen = menu.exec(global);
    if (chosen && chosen->data().toUInt() == ID_BATCH_INFORMATION)
        OnBatchInformation();
}

void CSchedView::keyPressEvent(QKeyEvent* event)
{
    UINT key = 0;
    switch (event->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter: key = kSchedKeyReturn; break;
    case Qt::Key_Escape: key = kSchedKeyEscape; break;
    case Qt::Key_Left: key = kSchedKeyLeft; break;
    case Qt::Key_Up: key = kSchedKeyUp; break;
    case Qt::Key_Right: key = kSchedKeyRight; break;
    case Qt::Key_Down: key = kSchedKeyDown; break;
    case Qt::Key_F7: key = kSchedKeyF7; break;
    case Qt::Key_F8: key = kSchedKeyF8; break;
    // Other keys go to the base class and skip everything below.
    default: QWidget::keyPressEvent(event); return;
    }
    const bool control = event->modifiers() & Qt::ControlModifier;
    // The second argument tells the two cases apart: true for a shown selection in modes from 2000
    // up, false for the flowsheet and its edit mode. The second test reads the display mode after
    // the first answer has been applied.
    if (m_doc.m_bSelectionShown && m_doc.m_nDisplayMode >= 2000)
        Apply(m_state.OnScheduleKey(key, true, control, m_dMoveIncrementHours));
    if (m_doc.m_nDisplayMode == kDisplayFlowsheet || m_doc.m_nDisplayMode == kDisplayFlowsheetEdit)
        Apply(m_state.OnScheduleKey(key, false, control, m_dMoveIncrementHours));
    StartOrStopAnimation();
    if (key == kSchedKeyLeft || key == kSchedKeyUp || key == kSchedKeyRight || key == kSchedKeyDown)
        Services::Get().frame().UpdateFeasibilityPane();
}

// The flag belongs to the document, not to this view. The early return saves a repaint when
// nothing was shown.
void CSchedView::OnActivateView()
{
    if (!m_doc.m_bSelectionShown)
        return;
    m_doc.m_bSelectionShown = false;
    update();
}

void CSchedView::StartOrStopAnimation()
{
    const bool animate =
        m_doc.m_nDisplayMode == kDisplayFlowsheetForward || m_doc.m_nDisplayMode == kDisplayFlowsheetBackward;
    // A running timer is left alone, because start() would begin its interval anew and frequent
    // clicks or updates could hold back the next tick. The minimum of 1 ms matters because Qt
    // fires a 0 ms timer whenever the event loop is idle.
    if (animate && !m_animation.isActive())
        m_animation.start(std::max(1, m_nAnimationDelay));
    else if (!animate)
        m_animation.stop();
}

void CSchedView::AnimationStep()
{
    // One frame a tick, the time moving by the move increment; the frame of
    // the tick was drawn at the time before the step.
    const double step = m_dMoveIncrementHours > 0 ? m_dMoveIncrementHours / 24.0 : kAnimationStepDays;
    if (m_doc.m_nDisplayMode == kDisplayFlowsheetForward)
    {
        m_doc.m_dFlowsheetTime += step;
        if (m_doc.m_dFlowsheetTime > CSchedDrawing::ScheduledDays(m_doc))
        {
            // The animation ends at the start of the last period at the latest.
            const int n = m_doc.m_nPeriods;
            // Entry 0 serves as the total and entry n as the last period's length. With n = 3, a
            // total of 10 and a last length of 2, a time of 10.125 goes back to 8. If entry n is
            // missing, the time stays where it is.
            const double lastStart = n > 0 && m_doc.m_aPeriodLengths.GetSize() > n
                                         ? m_doc.m_aPeriodLengths[0] - m_doc.m_aPeriodLengths[n]
                                         : m_doc.m_dFlowsheetTime;
            m_doc.m_dFlowsheetTime = std::min(m_doc.m_dFlowsheetTime, lastStart);
            m_doc.m_nDisplayMode = kDisplayFlowsheet;
        }
    }
    else if (m_doc.m_nDisplayMode == kDisplayFlowsheetBackward)
    {
        m_doc.m_dFlowsheetTime -= step;
        // Time 0 itself is still a frame; the tick after it falls below 0, is set back to 0 and
        // ends the animation.
        if (m_doc.m_dFlowsheetTime < 0)
        {
            m_doc.m_dFlowsheetTime = 0;
            m_doc.m_nDisplayMode = kDisplayFlowsheet;
        }
    }
    // When a branch above has ended the animation, this call is what stops the timer.
    StartOrStopAnimation();
    update();
}

void RegisterScheduleWindows()
{
    // The information file and the control listing open in the program's text view.
    CSchedDoc::SetTextOpener(
        [](const CString& path) -> BOOL
        {
            // The text template is looked up at each opening, so it need not be registered yet
            // when this function runs.
            CDocTemplate* text = CDocTemplateRegistry::Get().ByMember("m_pTextDocTemplate");
            return text && text->OpenDocumentFile(path) ? TRUE : FALSE;
        });
    CDocTemplate* tmpl = CDocTemplateRegistry::Get().ByMember("m_pScheduleTemplate");
    // The text opener above stays installed even when the schedule template is absent.
    if (!tmpl)
        return;
    tmpl->SetDocumentFactory([]() { return std::make_unique<CSchedDoc>(); });
    tmpl->SetWindowFactory(
        [](CDocument& document) -> BOOL
        {
            auto* schedule = dynamic_cast<CSchedDoc*>(&document);
            if (!schedule)
                return FALSE;
            auto* view = new CSchedView(*schedule);
            // The frame owns the view; the document area owns the frame once it takes it.
            auto frame = std::make_unique<CChildFrame>(document, view, view, view->CommandTarget());
            // Until the document area accepts the frame, the unique_ptr keeps it, so a refusal
            // destroys the frame and the view with it. Ownership is released only after success.
            if (!AddChildFrame(frame.get()))
                return FALSE;
            CChildFrame* shown = frame.release();
            // The schedule's frame is always shown maximised.
            shown->showMaximized();
            view->setFocus();
            return TRUE;
        });
}
