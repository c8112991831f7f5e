#include "schedule/gui/SchedView.h"

#include "schedule/document/SchedDrawing.h"
#include "util/MessageBoxes.h"

#include "platform/gui/ChildFrame.h"
#include "platform/gui/DisplayListPainter.h"
#include "platform/gui/QtText.h"
#include "platform/uicore/DocTemplate.h"

#include "app/core/QUOR32App.h"
#include "app/core/Services.h"
#include "app/core/StatusDisplay.h"
#include "model/QuorModelFile.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace
{
// The step of the flowsheet animation: one hour a frame.
constexpr double kAnimationStepDays = 1.0 / 24.0;
} // namespace

CSchedView::CSchedView(CSchedDoc& document, QWidget* parent) : QWidget(parent), m_doc(document), m_state(document)
{
    setObjectName(QStringLiteral("SchedView"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    if (theApp.m_model)
    {
        m_dMoveIncrementHours = theApp.m_model->m_settings.m_ScheduleOperationMoveIncrement.GetValue();
        m_nAnimationDelay = theApp.m_model->m_settings.m_AnimationDelay.GetValue();
    }
    m_animation.setObjectName(QStringLiteral("SchedAnimation"));
    connect(&m_animation, &QTimer::timeout, this, &CSchedView::AnimationStep);
    m_doc.AddView(this);
}

CSchedView::~CSchedView()
{
    m_doc.RemoveView(this);
}

void CSchedView::OnUpdate(IView*, long)
{
    StartOrStopAnimation();
    update();
}

CDisplayList CSchedView::LayOut()
{
    CDisplayList list(width(), height());
    CFixedTextMetrics metrics(7, fontMetrics().height());
    CSchedDrawing drawing(m_doc, metrics, SchedDrawSettings::FromCurrentModel());
    const DlRect page{0, 0, width(), height()};
    const int mode = m_doc.m_nDisplayMode;
    if (mode == kDisplayGantt)
        drawing.DrawGanttChart(page, list);
    else if (mode >= kDisplayTankGraphFirst && mode <= kDisplayTankGraphLast)
        drawing.DrawTankGraph(page, mode - kDisplayTankGraphFirst, list);
    else if (mode >= kDisplayFlowsheet)
        drawing.DrawFlowsheet(page, m_doc.m_dFlowsheetTime, list);
    if (!drawing.GetStatusText().IsEmpty())
        Services::Get().status().SetStatusText(drawing.GetStatusText());
    return list;
}

void CSchedView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_doc.m_bShowWindow)
        return;
    PaintDisplayList(painter, LayOut());
}

bool CSchedView::PrintToPdf(const QString& path)
{
    m_doc.m_bPrinting = true;
    const CDisplayList list = LayOut();
    m_doc.m_bPrinting = false;
    return WriteDisplayListPdf(list, path);
}

bool CSchedView::WriteSvg(const QString& path)
{
    return WriteDisplayListSvg(LayOut(), path);
}

void CSchedView::Apply(const SchedViewAnswer& answer)
{
    if (answer.nStatusId)
        Services::Get().status().SetStatusText(LoadResourceString(answer.nStatusId));
    if (answer.bOpenBatchInfo && answer.pBatch)
    {
        // The Batch Information dialog comes with the scheduling work.
        ShowWarning("The Batch Information dialog is not available in this build.");
    }
    if (answer.redraw != SchedRedraw::None)
        update();
}

void CSchedView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    Apply(m_state.SelectAtPoint(event->position().toPoint().x(), event->position().toPoint().y()));
    StartOrStopAnimation();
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
    default: QWidget::keyPressEvent(event); return;
    }
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (m_doc.m_bSelectionShown && m_doc.m_nDisplayMode >= 2000)
        Apply(m_state.OnScheduleKey(key, true, control, m_dMoveIncrementHours));
    if (m_doc.m_nDisplayMode == kDisplayFlowsheet || m_doc.m_nDisplayMode == kDisplayFlowsheetEdit)
        Apply(m_state.OnScheduleKey(key, false, control, m_dMoveIncrementHours));
    StartOrStopAnimation();
}

bool CSchedView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
    {
        // The tool tip names the bar under the pointer and its times.
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        QString tip;
        for (POSITION pos = m_doc.m_listScreens.GetHeadPosition(); pos && tip.isEmpty();)
        {
            CVRKScreenObject* screen = m_doc.m_listScreens.GetNext(pos);
            for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u && tip.isEmpty();)
            {
                const CVRKUnitObject& unit = *screen->m_lstUnits.GetNext(u);
                for (size_t p = 1; p < unit.m_paBatches.size() && tip.isEmpty(); ++p)
                    for (int i = 0; i < unit.m_paBatches[p]->GetSize(); ++i)
                    {
                        const CVRKBatchObject& b = *(*unit.m_paBatches[p])[i];
                        if (QRect(QPoint(b.m_nAux1, b.m_nAux2), QPoint(b.m_nAux3, b.m_nAux4)).contains(at))
                        {
                            CString text;
                            text.Format("%s %s: %.3f - %.3f", unit.m_strTag.GetString(), b.m_strSubMode.GetString(),
                                        b.m_dStartTime, b.m_dEndTime);
                            tip = ToQString(text);
                            break;
                        }
                    }
            }
        }
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

void CSchedView::StartOrStopAnimation()
{
    const bool animate =
        m_doc.m_nDisplayMode == kDisplayFlowsheetForward || m_doc.m_nDisplayMode == kDisplayFlowsheetBackward;
    if (animate && !m_animation.isActive())
        m_animation.start(std::max(1, m_nAnimationDelay));
    else if (!animate)
        m_animation.stop();
}

void CSchedView::AnimationStep()
{
    const double horizon = CSchedDrawing::ScheduledDays(m_doc);
    if (m_doc.m_nDisplayMode == kDisplayFlowsheetForward)
    {
        m_doc.m_dFlowsheetTime += kAnimationStepDays;
        if (m_doc.m_dFlowsheetTime >= horizon)
        {
            m_doc.m_dFlowsheetTime = horizon;
            m_doc.m_nDisplayMode = kDisplayFlowsheet;
        }
    }
    else if (m_doc.m_nDisplayMode == kDisplayFlowsheetBackward)
    {
        m_doc.m_dFlowsheetTime -= kAnimationStepDays;
        if (m_doc.m_dFlowsheetTime <= 0)
        {
            m_doc.m_dFlowsheetTime = 0;
            m_doc.m_nDisplayMode = kDisplayFlowsheet;
        }
    }
    StartOrStopAnimation();
    update();
}

void RegisterScheduleWindows()
{
    // The information file and the control listing open in the program's text view.
    CSchedDoc::SetTextOpener(
        [](const CString& path) -> BOOL
        {
            CDocTemplate* text = CDocTemplateRegistry::Get().ByMember("m_pTextDocTemplate");
            return text && text->OpenDocumentFile(path) ? TRUE : FALSE;
        });
    CDocTemplate* tmpl = CDocTemplateRegistry::Get().ByMember("m_pScheduleTemplate");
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
            auto* frame = new CChildFrame(document, view, view, nullptr);
            if (!AddChildFrame(frame))
            {
                delete frame;
                return FALSE;
            }
            view->setFocus();
            return TRUE;
        });
}
