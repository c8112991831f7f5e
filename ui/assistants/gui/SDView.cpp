/*
 * Runs two record grids, purchases above sales, over one shared case and period selection. Each
 * pane ties a grid, its binding, a view and a scroll bar together; edits go from the grid through
 * the binding's Commit into the wizard's records, and Fill and Show bring records back to the
 * screen. Whatever refills the grids after a change of selection or a save in the other window
 * commits first, so pending cells are not lost. Save also draws in the edits of the other window
 * on the same document before the tables are written.
 */
#include "ui/assistants/gui/SDView.h"

#include "gui/framework/QtText.h"
#include "ui/assistants/AssistantDocuments.h"
#include "gui/views/WizGridView.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace
{
constexpr int kButtonHeight = 22;
}

// The case is put into m_selection before the panes are built, because BuildPane hands m_selection
// to both bindings and fills them at once.
CSDView::CSDView(CSDDoc& document, bool bUtilities, QWidget* parent)
    : CAssistantView(document, parent), m_bUtilities(bUtilities)
{
    setObjectName(QString::fromLatin1(bUtilities ? "CSDUtilBuyUtilSelView" : "CSDBuySellView"));
    CSDWizard& wizard = document.SDWizard();
    const std::vector<CString> cases = SDCaseEntries(wizard);
    if (!cases.empty())
        m_selection.nCase = SDCaseOfEntry(cases.front());

    BuildPane(0, bUtilities ? SDT_UTILBUY : SDT_BUY, 10, 15132);
    const QRect upper = m_pane[0].view->geometry();
    BuildPane(1, bUtilities ? SDT_UTILSEL : SDT_SELL, upper.bottom() + 49, 15135);

    // The case box beside the upper grid's buttons, the period box beside the lower's.
    const int boxX = upper.left() + 3 * 70 + 2 * 5 + 55;
    // The boxes start at 275 from the grid's left edge: three buttons of 70, two gaps of 5 and 55
    // of free space. The handler listens to activated, which filling a box does not emit, so
    // OnSelectionBox cannot run while m_periodBox is still null.
    auto makeBox = [this, boxX](int id, int width, int y, const std::vector<CString>& entries, const char* label,
                                int labelWidth, QLabel*& labelWidget)
    {
        auto* box = new QComboBox(m_canvas);
        box->setObjectName(QStringLiteral("id%1").arg(id));
        box->setGeometry(boxX, y, width, kButtonHeight);
        for (const CString& entry : entries)
            box->addItem(ToQString(entry));
        labelWidget = new QLabel(QString::fromLatin1(label), m_canvas);
        labelWidget->setGeometry(boxX + width + 10, y + 2, labelWidth, kButtonHeight);
        QFont bold = labelWidget->font();
        bold.setBold(true);
        labelWidget->setFont(bold);
        connect(box, &QComboBox::activated, this, [this](int) { OnSelectionBox(); });
        return box;
    };
    m_caseBox = makeBox(15138, 250, upper.bottom() + 9, cases, "Activity for Case", 200, m_caseLabel);
    const QRect lower = m_pane[1].view->geometry();
    m_periodBox = makeBox(17940, 120, lower.bottom() + 9, SDPeriodEntries(wizard), "Period", 100, m_periodLabel);
    // Boxes with nothing to choose are hidden but still created, because OnSelectionBox reads both
    // of them.
    if (cases.empty())
    {
        m_caseBox->hide();
        m_caseLabel->hide();
    }
    if (wizard.m_periods.GetSize() == 0)
    {
        m_periodBox->hide();
        m_periodLabel->hide();
    }
    AddCommonButtons(m_pane[0].scroll->geometry().right() + 10, upper.top(), 5);
    FillBoth();
    FitCanvas(85, 36);
}

// The order matters: the binding and the view both take the grid by reference, so the grid is made
// and set up first. The three buttons take consecutive ids from firstButtonId, for example 15132
// to 15134 for the upper pane and 15135 to 15137 for the lower.
void CSDView::BuildPane(int which, SupplyDemandTable table, int y, int firstButtonId)
{
    CSDWizard& wizard = static_cast<CSDDoc&>(Document()).SDWizard();
    Pane& pane = m_pane[which];
    pane.grid = std::make_unique<CSDWizGrid>(table);
    pane.grid->Setup();
    pane.grid->SelectCell(0, SDC_CODE);
    pane.binding = std::make_unique<CSDGridBinding>(wizard, *pane.grid, m_selection);
    pane.binding->Fill();
    pane.view = AddGridView(*pane.grid, 10, y, QStringLiteral("grid%1").arg(which));
    pane.view->SetKeyColumns({SDC_CODE});
    const QRect rect = pane.view->geometry();
    pane.scroll = AddRecordScrollBar(
        pane.view, kSDGridRows, QStringLiteral("gridScroll%1").arg(which),
        [this, which](int code, int thumb)
        { return m_pane[which].binding->Scroll(static_cast<SDScrollCode>(code), thumb); },
        [this, which]() { Show(which); });

    const int by = rect.bottom() + 9;
    AddButton(firstButtonId, QStringLiteral("Add"), rect.left(), by, 70,
              [this, which]()
              {
                  m_pane[which].binding->Add();
                  Show(which);
              });
    AddButton(firstButtonId + 1, QStringLiteral("Remove"), rect.left() + 75, by, 70,
              [this, which]()
              {
                  // Remove and Copy report whether they did anything; the pane is redrawn only if
                  // so.
                  if (m_pane[which].binding->Remove())
                      Show(which);
              });
    AddButton(firstButtonId + 2, QStringLiteral("Copy"), rect.left() + 150, by, 70,
              [this, which]()
              {
                  if (m_pane[which].binding->Copy())
                      Show(which);
              });
}

// The bar's last position is the one that still fills the grid. With seven rows shown, ten records
// give a range of 0 to 3, and seven or fewer give 0. Signals are blocked so that these settings do
// not count as scrolling.
void CSDView::Show(int which)
{
    Pane& pane = m_pane[which];
    const int rows = pane.binding->RecordCount();
    const QSignalBlocker block(pane.scroll);
    pane.scroll->setRange(0, std::max(0, rows - kSDGridRows));
    pane.scroll->setValue(pane.binding->m_nScrollPos);
    pane.view->Sync();
}

void CSDView::FillBoth()
{
    for (int which = 0; which < 2; ++which)
    {
        m_pane[which].binding->Fill();
        Show(which);
    }
}

void CSDView::CommitGrids()
{
    for (Pane& pane : m_pane)
        pane.binding->Commit();
}

void CSDView::OnSelectionBox()
{
    // The cells still belong to the old case and period, so they are committed before m_selection
    // changes; later they would be stored under the new choice.
    CommitGrids();
    if (m_caseBox->currentIndex() >= 0)
        m_selection.nCase = SDCaseOfEntry(FromQString(m_caseBox->currentText()));
    // The box's first entry gives -1 and the period with index 0 is the second entry, so the third
    // entry gives 1.
    m_selection.nPeriod = m_periodBox->currentIndex() - 1;
    FillBoth();
}

// Reacts to another CSDView alone. This window's own pending cells are committed before the
// refill, which would otherwise overwrite them.
void CSDView::OnUpdate(IView* pSender, long)
{
    auto* other = dynamic_cast<CSDView*>(pSender);
    if (!other || other == this)
        return;
    CommitGrids();
    FillBoth();
}

// UpdateAllViews reaches the other window's OnUpdate, which commits its cells too, so both
// windows' edits are in the records before writing. This happens ahead of the question: after a
// refusal the edits remain in the wizard's records, though no table is written.
bool CSDView::Save()
{
    CommitGrids();
    Document().UpdateAllViews(this);
    CSDWizard& wizard = static_cast<CSDDoc&>(Document()).SDWizard();
    if (!wizard.ConfirmTableUpdate())
        return false;
    return wizard.SaveSupplyDemandTables() != FALSE;
}
