/*
 * Shows three record grids that depend on one another, units, crudes and purchases, and saves what
 * was edited in them. The grids hold the cells, the binding links them to the wizard's records,
 * and the views and scroll bars display the result. A click, key, scroll or button goes to the
 * binding first, and ShowAll then brings the bars and views in line with it. Adding crudes and
 * saving both store the grids' contents before they go on.
 */
#include "ui/assistants/gui/CrudeView.h"

#include "gui/framework/HelpRoute.h"
#include "ui/assistants/AnalysisDocuments.h"
#include "ui/wizard/gui/WizardDialogs.h"
#include "gui/views/WizGridView.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>

namespace
{
// With a gap of 5 this spaces the buttons on the right: Cancel sits 27 below Save and Help 54
// below it.
constexpr int kButtonHeight = 22;
}

CCrudeView::CCrudeView(CCrudeDoc& document, QWidget* parent) : CAssistantView(document, parent), m_doc(document)
{
    setObjectName(QStringLiteral("CCrudeView"));
    CCrudeWizard& wizard = document.CrudeWizard();
    // The element type is spelled out because the three grids are of different classes, so a plain
    // braced list would not deduce a common pointer type.
    for (CWizGrid* grid : std::initializer_list<CWizGrid*>{&m_units, &m_crudes, &m_purchases})
    {
        grid->InitGrid(kSDGridRows);
        grid->SelectCell(0, 0);
    }
    // The binding must exist before the scroll bars and handlers below, whose lambdas call through
    // m_binding. It works on the grids that were just initialised.
    m_binding = std::make_unique<CCrudeBinding>(wizard, m_units, m_crudes, m_purchases);
    m_binding->Start();

    m_unitsView = AddGridView(m_units, 10, 10, QStringLiteral("units"));
    const QRect units = m_unitsView->geometry();
    m_unitsScroll = AddRecordScrollBar(
        m_unitsView, kSDGridRows, QStringLiteral("unitsScroll"),
        [this](int code, int thumb) { return m_binding->ScrollUnits(static_cast<SDScrollCode>(code), thumb); },
        [this]() { ShowAll(); });
    m_crudesView = AddGridView(m_crudes, 10, units.bottom() + 49, QStringLiteral("crudes"));
    const QRect crudes = m_crudesView->geometry();
    m_crudesScroll = AddRecordScrollBar(
        m_crudesView, kSDGridRows, QStringLiteral("crudesScroll"),
        [this](int code, int thumb) { return m_binding->ScrollCrudes(static_cast<SDScrollCode>(code), thumb); },
        [this]() { ShowAll(); });
    // Placed from the crudes scroll bar's right edge, so that bar has to be created first.
    m_purchasesView =
        AddGridView(m_purchases, m_crudesScroll->geometry().right() + 15, crudes.top(), QStringLiteral("purchases"));
    m_purchasesScroll = AddRecordScrollBar(
        m_purchasesView, kSDGridRows, QStringLiteral("purchasesScroll"),
        [this](int code, int thumb) { return m_binding->ScrollPurchases(static_cast<SDScrollCode>(code), thumb); },
        [this]() { ShowAll(); });

    // A click on another unit or crude selects it, and so does a key that
    // moves the grid's current row (the dependent grids follow).
    connect(m_unitsView, &CWizGridView::CellPressed, this,
            [this](int, int, Qt::KeyboardModifiers)
            {
                CommitGrids();
                if (m_binding->FollowUnitRow())
                    ShowAll();
            });
    connect(m_crudesView, &CWizGridView::CellPressed, this,
            [this](int, int, Qt::KeyboardModifiers)
            {
                if (m_binding->FollowCrudeRow())
                    ShowAll();
            });
    FollowKeys(m_unitsView,
               [this]()
               {
                   if (m_binding->FollowUnitRow())
                       ShowAll();
               });
    FollowKeys(m_crudesView,
               [this]()
               {
                   if (m_binding->FollowCrudeRow())
                       ShowAll();
               });

    auto* unitsAdd = AddButton(15132, QStringLiteral("Add..."), units.left(), units.bottom() + 9, 70, []() {});
    auto* unitsRemove = AddButton(15133, QStringLiteral("Remove"), units.left() + 75, units.bottom() + 9, 70, []() {});
    unitsAdd->setEnabled(false);
    unitsRemove->setEnabled(false);
    AddButton(15176, QStringLiteral("Add..."), crudes.left(), crudes.bottom() + 9, 70, [this]() { OnAddCrudes(); });
    AddButton(15177, QStringLiteral("Remove"), crudes.left() + 75, crudes.bottom() + 9, 70,
              [this]()
              {
                  if (m_binding->RemoveCrude())
                      ShowAll();
              });
    const int x = m_unitsScroll->geometry().right() + 10;
    AddButton(15111, QStringLiteral("Save..."), x, units.top(), 70,
              [this]()
              {
                  if (Save())
                      CloseSaved();
              })
        ->setEnabled(!document.IsReadOnlyDocument());
    AddButton(2, QStringLiteral("Cancel"), x, units.top() + kButtonHeight + 5, 70, [this]() { PostClose(); });
    ConnectHelpButton(AddButton(57670, QStringLiteral("Help"), x, units.top() + 2 * (kButtonHeight + 5), 70, []() {}));
    ShowAll();
    FitCanvas(10, 36);
}

// Needs all three views and bars, so the constructor calls it only near its end.
void CCrudeView::ShowAll()
{
    // Each bar is paired with its record count and the index of the first record shown.
    const std::pair<QScrollBar*, std::pair<int, int>> bars[] = {
        {m_unitsScroll, {m_binding->UnitCount(), m_binding->m_nFirstUnit}},
        {m_crudesScroll, {m_binding->CrudeCount(), m_binding->m_nFirstCrude}},
        {m_purchasesScroll, {m_binding->PurchaseRowCount(), m_binding->m_nFirstPurchaseRow}},
    };
    for (const auto& [bar, range] : bars)
    {
        // Setting the range or value would otherwise emit the bar's signals, as if the user had
        // scrolled.
        const QSignalBlocker block(bar);
        // The last position still fills the grid: with kSDGridRows + 3 records the bar runs from 0
        // to 3, and with kSDGridRows or fewer it stays at 0.
        bar->setRange(0, std::max(0, range.first - kSDGridRows));
        bar->setValue(range.second);
    }
    for (CWizGridView* view : {m_unitsView, m_crudesView, m_purchasesView})
        view->Sync();
}

void CCrudeView::CommitGrids()
{
    m_binding->StoreAll();
}

bool CCrudeView::CanSave() const
{
    return !m_doc.IsReadOnlyDocument();
}

void CCrudeView::OnAddCrudes()
{
    // Stored first, so that the names gathered below come after any pending edits have been handed
    // over.
    CommitGrids();
    if (!m_binding->CanAddCrudes())
        return Beep();
    CStringArray existing;
    m_binding->UnitCrudeNames(existing);
    CAddCrudesDlg dialog(m_doc.CrudeWizard(), m_binding->SelectedUnit(), existing, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_binding->AddCrudes(dialog.Selected());
    ShowAll();
}

// Returns false when the user declines the update or the tables are not written; the Save button
// then leaves the window open.
bool CCrudeView::Save()
{
    CommitGrids();
    CCrudeWizard& wizard = m_doc.CrudeWizard();
    if (!wizard.ConfirmTableUpdate())
        return false;
    // Set only after the confirmation, so the question is not asked under a wait cursor. Override
    // cursors stack, so each set needs its restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BOOL saved = wizard.SaveCrudeTables();
    QApplication::restoreOverrideCursor();
    return saved != FALSE;
}
