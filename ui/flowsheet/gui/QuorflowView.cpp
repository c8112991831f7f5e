#include "ui/flowsheet/gui/QuorflowView.h"

#include "app/core/ExtendedTagLookup.h"
#include "app/core/Services.h"
#include "platform/gui/ChildFrame.h"
#include "platform/gui/QtServices.h"
#include "platform/gui/QtText.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/CommandIds.h"
#include "ui/flowsheet/QuorflowDoc.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

CQuorflowView::CQuorflowView(CQuorflowDoc& document, QWidget* parent)
    : QScrollArea(parent), m_document(document), m_canvas(new CDisplayListWidget)
{
    setObjectName(QStringLiteral("CQuorflowView"));
    setBackgroundRole(QPalette::Base);
    m_canvas->setAutoFillBackground(true);
    m_canvas->setMouseTracking(false);
    m_canvas->installEventFilter(this);
    setWidget(m_canvas);
    setFocusPolicy(Qt::StrongFocus);
    m_document.AddView(this);
    m_target.AddCommand(
        ID_FILE_PRINT,
        [this](UINT)
        {
            QPrinter printer(QPrinter::HighResolution);
            QPrintDialog dialog(&printer, this);
            if (dialog.exec() != QDialog::Accepted)
                return;
            const CPrintingOptions* printing = m_document.PrintingOptions();
            Print(printer, printing ? printing->m_nPagesAcross : 1, printing ? printing->m_nPagesDown : 1);
        },
        [this](CCmdUI& ui) { ui.Enable(m_document.m_nLayoutMode != 0); });
    Redraw();
}

CQuorflowView::~CQuorflowView()
{
    m_document.RemoveView(this);
}

const CDisplayList& CQuorflowView::DisplayList() const
{
    return m_canvas->DisplayList();
}

void CQuorflowView::OnUpdate(IView*, long)
{
    Redraw();
}

void CQuorflowView::Redraw()
{
    CDisplayList list;
    const CQtTextMetrics metrics;
    m_document.DrawFlowsheet(list, metrics);
    m_canvas->resize(std::max(list.Width(), 1), std::max(list.Height(), 1));
    m_canvas->SetDisplayList(std::move(list));
}

void CQuorflowView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    case Qt::Key_Plus: m_document.ZoomIn(); return;
    case Qt::Key_Minus: m_document.ZoomOut(); return;
    case Qt::Key_Left: m_document.MoveSelection(CQuorflowDoc::kKeyLeft); return;
    case Qt::Key_Right: m_document.MoveSelection(CQuorflowDoc::kKeyRight); return;
    case Qt::Key_Up: m_document.MoveSelection(CQuorflowDoc::kKeyUp); return;
    case Qt::Key_Down: m_document.MoveSelection(CQuorflowDoc::kKeyDown); return;
    case Qt::Key_Home: m_document.MoveSelection(CQuorflowDoc::kKeyHome); return;
    case Qt::Key_End: m_document.MoveSelection(CQuorflowDoc::kKeyEnd); return;
    default: QScrollArea::keyPressEvent(event);
    }
}

bool CQuorflowView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_canvas)
        return QScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress)
    {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
        {
            const QPoint p = mouse->position().toPoint();
            if (m_document.SelectNodeAtPoint(p.x(), p.y()))
                Redraw();
            setFocus();
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease)
    {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
        {
            const QPoint p = mouse->position().toPoint();
            // Cells are measured from the drawing's margins.
            if (m_document.DropNode(p.x() - m_document.m_nMarginX, p.y() - m_document.m_nMarginY))
                m_document.RebuildFlowsheet();
        }
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

bool CQuorflowView::Print(QPrinter& printer, int pagesAcross, int pagesDown)
{
    pagesAcross = std::max(pagesAcross, 1);
    pagesDown = std::max(pagesDown, 1);
    CQuorflowDoc& doc = m_document;
    if (CPrintingOptions* printing = doc.PrintingOptions())
        printing->m_bPrinting = TRUE;
    CDisplayList list;
    const CQtTextMetrics metrics;
    doc.DrawFlowsheet(list, metrics);
    if (CPrintingOptions* printing = doc.PrintingOptions())
        printing->m_bPrinting = FALSE;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    // The drawing spans the pages: each page shows its part of it.
    const double scale = std::min(static_cast<double>(page.width()) * pagesAcross / std::max(list.Width(), 1),
                                  static_cast<double>(page.height()) * pagesDown / std::max(list.Height(), 1));
    bool first = true;
    for (int down = 0; down < pagesDown; ++down)
        for (int across = 0; across < pagesAcross; ++across)
        {
            if (!first && !printer.newPage())
                return painter.end() && false;
            first = false;
            painter.save();
            painter.setClipRect(page);
            painter.translate(-across * page.width(), -down * page.height());
            painter.scale(scale, scale);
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
    list->setObjectName(QStringLiteral("periods"));
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const CString& period : periods)
        list->addItem(ToQString(period));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    std::vector<int> chosen;
    if (dialog.exec() != QDialog::Accepted)
        return chosen;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            chosen.push_back(row);
    return chosen;
}

void RegisterFlowsheetWindows()
{
    SetFlowsheetPeriodChooser(RunSelectPeriodDialog);
    CDocTemplate* flowsheets = CDocTemplateRegistry::Get().ByNumber(11);
    if (!flowsheets)
        return;
    flowsheets->SetDocumentFactory(
        []()
        {
            // The name form follows the model's extended tags.
            std::unique_ptr<CQuorflowReadQuorData> reader;
            if (Services::Get().tags().IsActive())
                reader = std::make_unique<CQuorflowReadQuorDataExt>();
            else
                reader = std::make_unique<CQuorflowReadQuorDataShort>();
            return std::make_unique<CQuorflowDoc>(std::move(reader));
        });
    flowsheets->SetWindowFactory(
        [](CDocument& document)
        {
            auto* flowsheet = dynamic_cast<CQuorflowDoc*>(&document);
            if (!flowsheet)
                return FALSE;
            auto* view = new CQuorflowView(*flowsheet);
            auto* frame = new CChildFrame(document, view, view, view->CommandTarget());
            if (!AddChildFrame(frame))
            {
                delete frame;
                return FALSE;
            }
            view->setFocus();
            return TRUE;
        });
}
