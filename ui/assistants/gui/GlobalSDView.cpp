/*
 * Builds the supply or the demand window, where bDemand picks the two tables: DEMALLOC above
 * DEMAND, or GSUPPLY above SUPPLY. A pane joins a grid, the binding that ties it to the wizard's
 * records, a grid view and a scroll bar. Add, Build and the two boxes first commit the grids, then
 * change the wizard or m_selection, and end in Show or FillBoth, which bring the scroll bars and
 * views in line with the bindings. m_selection is shared by both panes, so a new case or period
 * always concerns the two grids together.
 */
#include "ui/assistants/gui/GlobalSDView.h"

#include "gui/framework/HelpRoute.h"
#include "gui/framework/QtText.h"
#include "resources/StringIds.h"
#include "ui/assistants/AnalysisDocuments.h"
#include "ui/assistants/GlobalSDChecks.h"
#include "ui/assistants/gui/GlobalSDDialogs.h"
#include "util/MessageBoxes.h"
#include "gui/views/WizGridView.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace
{
constexpr int kButtonHeight = 22;

// The list is a sibling of the group box, not its child: both sit on the canvas in the same
// coordinates, and the list is created second so that it lies on top. A place of 200 by 90 gives a
// list of 180 by 55, which leaves room for the title.
QListWidget* ListInGroup(QWidget* canvas, const char* pszTitle, int id, const QRect& place,
                         const std::vector<CString>& entries)
{
    auto* group = new QGroupBox(QString::fromLatin1(pszTitle), canvas);
    group->setGeometry(place);
    auto* list = new QListWidget(canvas);
    list->setObjectName(QStringLiteral("id%1").arg(id));
    list->setGeometry(place.left() + 10, place.top() + 25, place.width() - 20, place.height() - 35);
    for (const CString& entry : entries)
        list->addItem(ToQString(entry));
    return list;
}
} // namespace

// The order matters. The first case goes into m_selection before the panes are built, because
// BuildPane already fills its grid with it. The upper pane comes first, because its geometry
// places the lower one and the case box. Without cases nCase keeps its default.
CGlobalSDView::CGlobalSDView(CGlobalSDDoc& document, bool bDemand, QWidget* parent)
    : CAssistantView(document, parent), m_bDemand(bDemand)
{
    setObjectName(QString::fromLatin1(bDemand ? "CGlobalDemandView" : "CGlobalSupplyView"));
    CGlobalSDWizard& wizard = document.GlobalWizard();
    const std::vector<CString> cases = SDCaseEntries(wizard);
    if (!cases.empty())
        m_selection.nCase = SDCaseOfEntry(cases.front());

    BuildPane(0, bDemand ? SDT_DEMALLOC : SDT_GSUPPLY, 10);
    const QRect upper = m_pane[0].view->geometry();
    // The case box starts 9 pixels below the upper grid and is 22 high, so an offset of 49 leaves
    // 18 pixels before the lower grid.
    BuildPane(1, bDemand ? SDT_DEMAND : SDT_SUPPLY, upper.bottom() + 49);
    const QRect lower = m_pane[1].view->geometry();

    auto makeBox =
        [this](int id, int x, int y, int width, const std::vector<CString>& entries, const char* label, int labelWidth)
    {
        auto* box = new QComboBox(m_canvas);
        box->setObjectName(QStringLiteral("id%1").arg(id));
        box->setGeometry(x, y, width, kButtonHeight);
        for (const CString& entry : entries)
            box->addItem(ToQString(entry));
        auto* text = new QLabel(QString::fromLatin1(label), m_canvas);
        text->setGeometry(x + width + 10, y + 2, labelWidth, kButtonHeight);
        QFont bold = text->font();
        bold.setBold(true);
        text->setFont(bold);
        // Qt sends activated for a choice by the user, not for a change made in code, so filling
        // the box does not run OnSelectionBox while the window is still being built.
        connect(box, &QComboBox::activated, this, [this](int) { OnSelectionBox(); });
        return std::make_pair(box, text);
    };
    // Beside the upper grid's buttons (three or four of them).
    const int caseX = upper.left() + (bDemand ? 3 * 75 + 115 : 3 * 75);
    // A button 70 wide takes 75 with its gap, one 110 wide takes 115. The DEMALLOC buttons
    // therefore end at 340 and the GSUPPLY ones at 225, and caseX puts the box right there.
    auto [caseBox, caseLabel] =
        makeBox(15138, caseX, upper.bottom() + 9, bDemand ? 210 : 250, cases, "Activity for Case", 150);
    m_caseBox = caseBox;
    // Beside the lower grid's six buttons (one of them 120 or 110 wide).
    const int periodX = lower.left() + 5 * 75 + (bDemand ? 115 : 125);
    // The six lower buttons take 500 pixels for SUPPLY and 490 for DEMAND, gaps included; a
    // changed button width in BuildPane has to be followed in periodX.
    auto [periodBox, periodLabel] =
        makeBox(17940, periodX, lower.bottom() + 9, 120, SDPeriodEntries(wizard), "Period", 100);
    m_periodBox = periodBox;
    // The boxes are hidden, not left out, since OnSelectionBox reads both. An empty case box has
    // index -1 there, which leaves nCase alone.
    if (cases.empty())
    {
        caseBox->hide();
        caseLabel->hide();
    }
    if (wizard.m_periods.GetSize() == 0)
    {
        periodBox->hide();
        periodLabel->hide();
    }
    // QRect::right() is the last pixel inside, here left + 199, so the Markets group starts at
    // left + 219.
    const QRect models(lower.left(), lower.bottom() + 40, 200, 90);
    ListInGroup(m_canvas, "Local Models", 15151, models, GlobalModelEntries(wizard));
    if (bDemand)
        ListInGroup(m_canvas, "Markets", 15159, QRect(models.right() - 10 + 30, models.top(), 250, 90),
                    GlobalMarketEntries(wizard));

    const int x = m_pane[0].scroll->geometry().right() + 10;
    AddButton(15111, QStringLiteral("Save..."), x, upper.top(), 70,
              [this]()
              {
                  if (Save())
                      CloseSaved();
              });
    AddButton(15162, QStringLiteral("Verify"), x, upper.top() + kButtonHeight + 5, 70, [this]() { Verify(); });
    AddButton(2, QStringLiteral("Cancel"), x, upper.top() + 2 * (kButtonHeight + 5), 70, [this]() { PostClose(); });
    ConnectHelpButton(AddButton(57670, QStringLiteral("Help"), x, upper.top() + 3 * (kButtonHeight + 5), 70, []() {}));
    FillBoth();
    FitCanvas(85, 36);
}

CGlobalSDWizard& CGlobalSDView::Wizard() const
{
    return static_cast<CGlobalSDDoc&>(Document()).GlobalWizard();
}

// Works from the inside out: the binding needs the grid, the view shows the filled grid, and the
// scroll bar and buttons take their places from the view. The callbacks keep the pane's index and
// look it up in m_pane when they run.
void CGlobalSDView::BuildPane(int which, SupplyDemandTable table, int y)
{
    Pane& pane = m_pane[which];
    pane.grid = std::make_unique<CGlobalSDWizGrid>(table);
    pane.grid->Setup();
    pane.grid->SelectCell(0, GDC_CODE);
    pane.binding = std::make_unique<CGlobalSDGridBinding>(Wizard(), *pane.grid, m_selection);
    pane.binding->Fill();
    pane.view = AddGridView(*pane.grid, 10, y, QStringLiteral("grid%1").arg(which));
    const QRect rect = pane.view->geometry();
    pane.scroll = AddRecordScrollBar(
        pane.view, kSDGridRows, QStringLiteral("gridScroll%1").arg(which),
        [this, which](int code, int thumb)
        { return m_pane[which].binding->Scroll(static_cast<SDScrollCode>(code), thumb); },
        [this, which]() { Show(which); });

    // The buttons of each grid: Add, Remove, Sort, then the sort by the
    // fourth character, Build and Refresh where the table has them.
    struct Button
    {
        int id;
        const char* text;
        int width;
        std::function<void()> action;
    };
    // Returns the click action with the flag fixed inside it, so one lambda serves both the plain
    // sort and the sort by the fourth character.
    auto sort = [this, which](BOOL bFourth)
    {
        return [this, which, bFourth]()
        {
            m_pane[which].binding->Sort(bFourth);
            Show(which);
        };
    };
    auto add = [this, which]() { OnAdd(which); };
    auto remove = [this, which]()
    {
        if (m_pane[which].binding->Remove())
            Show(which);
    };
    std::vector<Button> buttons;
    switch (table)
    {
    case SDT_GSUPPLY:
        buttons = {{15142, "Add...", 70, add}, {15143, "Remove", 70, remove}, {15148, "Sort", 70, sort(FALSE)}};
        break;
    case SDT_SUPPLY:
        buttons = {{15144, "Add...", 70, add},
                   {15145, "Remove", 70, remove},
                   {15146, "Sort", 70, sort(FALSE)},
                   {15150, "Sort by Plant", 120, sort(TRUE)},
                   {15182, "&Build", 70, [this]() { OnBuild(false); }},
                   {15183, "&Refresh", 70, [this]() { OnBuild(true); }}};
        break;
    case SDT_DEMALLOC:
        buttons = {{15152, "Add...", 70, add},
                   {15153, "Remove", 70, remove},
                   {15154, "Sort", 70, sort(FALSE)},
                   {15161, "Sort by Market", 110, sort(TRUE)}};
        break;
    // Here the default is SDT_DEMAND, the one table left of the four the constructor passes.
    default:
        buttons = {{15155, "Add...", 70, add},
                   {15156, "Remove", 70, remove},
                   {15157, "Sort", 70, sort(FALSE)},
                   {15160, "Sort by Market", 110, sort(TRUE)},
                   {15182, "&Build", 70, [this]() { OnBuild(false); }},
                   {15183, "&Refresh", 70, [this]() { OnBuild(true); }}};
        break;
    }
    // For SUPPLY the buttons start at 0, 75, 150, 225, 350 and 425 from the grid's left edge.
    int bx = rect.left();
    for (const Button& button : buttons)
    {
        AddButton(button.id, QString::fromLatin1(button.text), bx, rect.bottom() + 9, button.width, button.action);
        bx += button.width + 5;
    }
}

void CGlobalSDView::Show(int which)
{
    Pane& pane = m_pane[which];
    // Without the blocker, setRange and setValue could signal a move and send the position back
    // into the binding's Scroll.
    const QSignalBlocker block(pane.scroll);
    // The largest position is the one that puts the last record in the bottom row: with seven
    // rows, 10 records give 0 to 3, and 5 records give 0 to 0.
    pane.scroll->setRange(0, std::max(0, pane.binding->RecordCount() - kSDGridRows));
    pane.scroll->setValue(pane.binding->m_nScrollPos);
    pane.view->Sync();
}

void CGlobalSDView::FillBoth()
{
    for (int which = 0; which < 2; ++which)
    {
        m_pane[which].binding->Fill();
        Show(which);
    }
}

void CGlobalSDView::CommitGrids()
{
    for (Pane& pane : m_pane)
        pane.binding->Commit();
}

void CGlobalSDView::OnSelectionBox()
{
    // Typed values must be committed while the old case and period are still selected; after the
    // change they would count for the new ones.
    CommitGrids();
    if (m_caseBox->currentIndex() >= 0)
        m_selection.nCase = SDCaseOfEntry(FromQString(m_caseBox->currentText()));
    // The first entry of the box gives -1 and the second gives period 0.
    m_selection.nPeriod = m_periodBox->currentIndex() - 1;
    FillBoth();
}

void CGlobalSDView::OnAdd(int which)
{
    // Committed first, so that the choices offered and the row added build on what the user has
    // typed. Cancelling a dialog returns before a row is added.
    CommitGrids();
    CGlobalSDWizard& wizard = Wizard();
    const SupplyDemandTable table = m_pane[which].grid->m_table;
    switch (table)
    {
    case SDT_GSUPPLY:
    case SDT_SUPPLY:
    {
        const bool bGlobal = table == SDT_GSUPPLY;
        CSelectMaterialDlg dialog(bGlobal ? GlobalSupplyChoices(wizard) : LocalSupplyChoices(wizard), bGlobal ? 1 : 0,
                                  this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (bGlobal)
            AddGlobalSupplyRow(wizard, dialog.m_strSelected);
        else
            AddLocalSupplyRow(wizard, dialog.m_strSelected);
        break;
    }
    case SDT_DEMALLOC:
    {
        CNewDemAllocDlg dialog(wizard, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        AddGlobalRow(wizard, SDT_DEMALLOC, dialog.m_strCode);
        break;
    }
    default:
    {
        CNewDemandDlg dialog(wizard, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        AddGlobalRow(wizard, SDT_DEMAND, dialog.m_strCode, dialog.m_strText);
        break;
    }
    }
    // The binding moves first, because Show takes the scroll position and the record count from
    // it.
    m_pane[which].binding->ShowLastRow();
    Show(which);
}

void CGlobalSDView::OnBuild(bool bRefresh)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CommitGrids();
    CGlobalSDWizard& wizard = Wizard();
    if (m_bDemand)
        bRefresh ? RefreshDemandFromLocalSell(wizard) : BuildDemandFromLocalSell(wizard);
    else
        bRefresh ? RefreshSupplyFromLocalBuy(wizard) : BuildSupplyFromLocalBuy(wizard);
    // Build and Refresh can change the number of records, so both positions are pulled back into
    // range before the refill: with seven rows, a first row of 8 becomes 3 when 10 records remain.
    for (Pane& pane : m_pane)
        pane.binding->m_nFirstRow = pane.binding->m_nScrollPos =
            std::min(pane.binding->m_nFirstRow, std::max(0, pane.binding->RecordCount() - kSDGridRows));
    FillBoth();
    QApplication::restoreOverrideCursor();
}

bool CGlobalSDView::Check(BOOL bReportMode)
{
    CGlobalCheckReporter reporter(bReportMode);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BOOL ok = m_bDemand ? VerifyGlobalDemand(Wizard(), reporter) : VerifyGlobalSupply(Wizard(), reporter);
    QApplication::restoreOverrideCursor();
    return ok != FALSE;
}

bool CGlobalSDView::Verify()
{
    CommitGrids();
    if (!Check(TRUE))
        return false;
    ShowInformationId(IDS_ASSIST_NO_ERRORS, IDS_WIZ_CAPTION);
    return true;
}

bool CGlobalSDView::Save()
{
    // Open edits go in first, so that the check and the save work on the same tables. A refused
    // confirmation skips the check, and a failed check skips the write; both return false, which
    // keeps the window open.
    CommitGrids();
    Document().UpdateAllViews(this);
    CGlobalSDWizard& wizard = Wizard();
    if (!wizard.ConfirmTableUpdate() || !Check(FALSE))
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BOOL saved = wizard.SaveGlobalSupplyDemandTables();
    QApplication::restoreOverrideCursor();
    return saved != FALSE;
}
