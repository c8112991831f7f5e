/*
 * Shows one recursed stream at a time. Picking a stream in the left list runs ShowSelectedStream,
 * which has m_binding load that stream's estimates into the grid and refills the list of streams
 * pooled into it. Show then brings the scroll bar and the grid view in line with the binding's
 * record count and position. CommitGrids and Save both hand pending cell edits over through
 * m_binding.Commit, and Save does so before the tables are written.
 */
#include "ui/assistants/gui/RecursionView.h"

#include "gui/framework/QtText.h"
#include "platform/uicore/DocTemplate.h"
#include "ui/assistants/AssistantDocuments.h"
#include "ui/assistants/gui/RecursionNewFormView.h"
#include "gui/views/WizGridView.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

// The header declares m_grid ahead of m_binding, so the grid is already constructed when the
// binding receives it.
CRecursionView::CRecursionView(CRecursionDoc& document, QWidget* parent)
    : CAssistantView(document, parent), m_binding(document.RecursionWizard(), m_grid)
{
    setObjectName(QStringLiteral("CRecursionView"));
    CRecursionWizard& wizard = document.RecursionWizard();
    m_grid.Setup();
    m_grid.SelectCell(0, EGC_PROPERTY);
    m_binding.Fill();

    auto* streamsLabel =
        new QLabel(QString::fromLatin1(wizard.IsExtendedTagModel() ? "Recursed Streams                       Units(s)"
                                                                   : "Recursed Streams        Units(s)"),
                   m_canvas);
    streamsLabel->setGeometry(10, 10, 700, 18);
    m_streams = new QListWidget(m_canvas);
    m_streams->setObjectName(QStringLiteral("id15139"));
    m_streams->setGeometry(10, 28, 700, 350);
    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    fixed.setStyleHint(QFont::Monospace);
    m_streams->setFont(fixed);
    for (const CString& entry : RecursedStreamEntries(wizard))
        m_streams->addItem(ToQString(entry));
    AddButton(15141, QStringLiteral("New Pool..."), 10, 387, 100,
              [this]()
              {
                  // The New Recursion Pool window is a second window on this
                  // document, one at a time.
                  for (IView* view : Document().GetViews())
                      if (dynamic_cast<CRecursionNewFormView*>(view))
                          return Beep();
                  if (CDocTemplate* form = CDocTemplateRegistry::Get().ByViewClass("CRecursionNewFormView"))
                      form->CreateWindowFor(Document());
              });

    m_view = AddGridView(m_grid, 740, 10, QStringLiteral("grid"));
    const QRect grid = m_view->geometry();
    m_scroll = AddRecordScrollBar(
        m_view, kEstimateGridRows, QStringLiteral("gridScroll"),
        [this](int code, int thumb) { return m_binding.Scroll(static_cast<SDScrollCode>(code), thumb); },
        [this]() { Show(); });
    // Add... and Remove have no work here: estimates can only be changed.
    AddButton(15107, QStringLiteral("Add..."), grid.left(), grid.bottom() + 9, 70, []() {})->setEnabled(false);
    AddButton(15108, QStringLiteral("Remove"), grid.left() + 75, grid.bottom() + 9, 70, []() {})->setEnabled(false);
    auto* pooledLabel = new QLabel(QStringLiteral("Pooled Streams"), m_canvas);
    pooledLabel->setGeometry(grid.left(), grid.bottom() + 40, grid.width(), 18);
    // The list starts 58 below the grid and is sized to end at 378, level with the streams list
    // (28 + 350), but is never less than 60 high. A grid bottom of 200 gives a height of 120; one
    // of 290 would give 30, so 60 is used.
    m_pooled = new QListWidget(m_canvas);
    m_pooled->setObjectName(QStringLiteral("id15140"));
    m_pooled->setGeometry(grid.left(), grid.bottom() + 58, grid.width() + m_scroll->width(),
                          std::max(60, 378 - grid.bottom() - 58));
    AddCommonButtons(m_scroll->geometry().right() + 20, grid.top(), 5);

    // Connected once m_view, m_scroll and m_pooled exist, since the handler uses them. Choosing
    // row 0 below then emits the signal and makes the first fill of the right-hand side.
    connect(m_streams, &QListWidget::currentRowChanged, this, [this](int) { ShowSelectedStream(); });
    if (m_streams->count() > 0)
        m_streams->setCurrentRow(0);
    FitCanvas(90, 36);
}

// The stream code is parsed back out of the entry's shown text, so the entry format and
// StreamCodeOfEntry must stay in step. With no current entry the pooled list is left empty and the
// binding keeps its stream.
void CRecursionView::ShowSelectedStream()
{
    m_pooled->clear();
    QListWidgetItem* item = m_streams->currentItem();
    if (!item)
        return;
    const CString code = StreamCodeOfEntry(FromQString(item->text()));
    m_binding.SelectStream(code);
    Show();
    CRecursionWizard& wizard = static_cast<CRecursionDoc&>(Document()).RecursionWizard();
    for (const CString& entry : PooledStreamEntries(wizard, code))
        m_pooled->addItem(ToQString(entry));
    if (m_pooled->count() > 0)
        m_pooled->setCurrentRow(0);
}

void CRecursionView::Show()
{
    // With its signals blocked, the bar takes its new range and position without reporting them as
    // a scroll by the user.
    const QSignalBlocker block(m_scroll);
    m_scroll->setRange(0, std::max(0, m_binding.EstimateCount() - kEstimateGridRows));
    m_scroll->setValue(m_binding.m_nScrollPos);
    m_view->Sync();
}

void CRecursionView::CommitGrids()
{
    m_binding.Commit();
}

// The question comes before the commit: if the user declines, pending cell edits stay in the grid
// and false is returned. The wait cursor covers the writing alone, not the question.
bool CRecursionView::Save()
{
    CRecursionWizard& wizard = static_cast<CRecursionDoc&>(Document()).RecursionWizard();
    if (!wizard.ConfirmTableUpdate())
        return false;
    m_binding.Commit();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BOOL saved = wizard.SaveRecursionTables();
    QApplication::restoreOverrideCursor();
    return saved != FALSE;
}
