/*
 * Edits the periods of one model in a single grid and keeps the start dates in step while the user
 * works. Keys, clicks and editor messages all end in AfterGridEvent, which recalculates the dates
 * and enables or disables the row buttons. The row buttons go through RowOperation instead.
 * Changes reach the grid through m_binding, and the view shows them after Sync.
 */
#include "ui/assistants/gui/PeriodsView.h"

#include "ui/assistants/AssistantDocuments.h"
#include "gui/views/WizGridView.h"

#include <QEvent>
#include <QPushButton>
#include <QTimer>

// The binding is built on m_grid, so m_grid must stay declared before it in the class. The grid is
// set up and filled before the view is made for it.
CPeriodsView::CPeriodsView(CPeriodsDoc& document, QWidget* parent)
    : CAssistantView(document, parent), m_binding(document.PeriodsWizard(), m_grid)
{
    setObjectName(QStringLiteral("CPeriodsView"));
    m_grid.InitPeriodsGrid();
    m_grid.SelectCell(0, PGC_IDENTIFIER);
    m_binding.FillGrid();
    m_view = AddGridView(m_grid, 10, 10, QStringLiteral("grid"));
    m_view->installEventFilter(this);
    m_view->SetKeyColumns({PGC_IDENTIFIER});
    connect(m_view, &CWizGridView::EditorMessageDone, this, [this](unsigned) { AfterGridEvent(); });
    connect(m_view, &CWizGridView::CellPressed, this, [this](int, int, Qt::KeyboardModifiers) { AfterGridEvent(); });

    const QRect grid = m_view->geometry();
    AddCommonButtons(grid.right() + 10, grid.top(), 10);
    const int y = grid.bottom() + 9;
    int x = grid.left();
    m_rowButtons.push_back(AddButton(15108, QStringLiteral("Remove"), x, y, 70,
                                     [this]()
                                     { RowOperation([](CWizGrid& g, int row, BOOL) { return g.DeleteRow(row); }); }));
    x += 80;
    m_rowButtons.push_back(
        AddButton(15109, QStringLiteral("Move Up"), x, y, 90,
                  [this]() { RowOperation([](CWizGrid& g, int row, BOOL move) { return g.SwapRowUp(row, move); }); }));
    x += 100;
    m_rowButtons.push_back(AddButton(
        15110, QStringLiteral("Move Down"), x, y, 90,
        [this]() { RowOperation([](CWizGrid& g, int row, BOOL move) { return g.SwapRowDown(row, move); }); }));
    // The wider step sets this button apart. It is not in m_rowButtons, so it stays enabled when
    // the row buttons are not.
    x += 120;
    AddButton(15179, QStringLiteral("Update Date Text"), x, y, 130,
              [this]()
              {
                  m_binding.OnUpdateDateText();
                  m_view->Sync();
              });
    FitCanvas(85, 36);
    AfterGridEvent();
}

// A refused operation beeps, but the dates and view are still refreshed. The focus goes back to
// the grid, as the click may have taken it to the button.
void CPeriodsView::RowOperation(std::function<BOOL(CWizGrid&, int, BOOL)> operation)
{
    if (!operation(m_grid, m_grid.GetCurrentRow(), TRUE))
        Beep();
    m_binding.RecalcStartDates();
    m_view->Sync();
    m_view->setFocus();
}

bool CPeriodsView::eventFilter(QObject* watched, QEvent* event)
{
    // The key reaches the grid after this filter: the dates follow then.
    if (watched == m_view && event->type() == QEvent::KeyPress)
        QTimer::singleShot(0, this, [this]() { AfterGridEvent(); });
    return CAssistantView::eventFilter(watched, event);
}

void CPeriodsView::AfterGridEvent()
{
    // The view is redrawn only when the recalculation reports a change.
    if (m_binding.RecalcStartDates())
        m_view->Sync();
    const bool enabled = m_binding.AreRowButtonsEnabled() != FALSE;
    for (QWidget* button : m_rowButtons)
        button->setEnabled(enabled);
}

void CPeriodsView::CommitGrids()
{
    m_view->CommitEditor();
}

bool CPeriodsView::Save()
{
    // The view is synced after a failed save too, so it shows whatever the binding did to the
    // grid.
    const bool saved = m_binding.Save() != FALSE;
    m_view->Sync();
    return saved;
}
