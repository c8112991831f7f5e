/*
 * Drives the range analysis dialog as a view over CRangingDialogModel. The constructor loads the
 * model, builds the widgets from its fields and connects them; later a change of type, case,
 * period or plant goes to the model first, and ShowOptions and Refill then redraw from it. The
 * candidate tables are only pictures of the model, so moves and bound edits pass through it as
 * well. m_bFilling marks redraws made by code, so that the change signals they raise are not taken
 * for user input. accept gathers the remaining widget values and has the model store them.
 */
#include "analysis/gui/RangingDlg.h"

#include "analysis/gui/CandidateLists.h"
#include "model/QuorModelFile.h"
#include "gui/framework/QtText.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "gui/views/ListCtrlExView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace
{

// Type 2 is Product and 3 is Capacity; 1 and any other number fall through to Feedstock.
const char* KindTitle(int type)
{
    return type == 2 ? "Product" : type == 3 ? "Capacity" : "Feedstock";
}

// The index is set here, before the constructor connects any signal, so the first selection does
// not start a Reread.
QComboBox* Combo(QWidget* parent, const char* id, const std::vector<CString>& entries, int selected)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(id);
    for (const CString& e : entries)
        box->addItem(ToQString(e));
    box->setCurrentIndex(selected);
    return box;
}

QCheckBox* Check(QWidget* parent, const char* id, const char* text, bool on)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(id);
    box->setChecked(on);
    return box;
}

} // namespace

CRangingDlg::CRangingDlg(CQuorModelFile& model, QWidget* parent) : QDialog(parent), m_file(model)
{
    setWindowTitle(QStringLiteral("Range Analysis Configuration"));
    setObjectName(QStringLiteral("id16200"));
    CString error;
    // A failed load only warns. The widgets are still built, so their pointers are valid, and exec
    // then declines to open the window.
    m_bLoaded = m_model.Load(model, error) != FALSE;
    if (!m_bLoaded)
        ShowWarning(error);

    m_case = Combo(this, "id1148", m_model.m_cases, m_model.m_nCase);
    m_solution = Combo(this, "id1149", m_model.m_solutions, m_model.m_nSolution);
    m_period = Combo(this, "id1150", m_model.m_periods, m_model.m_nPeriod);
    m_period->setEnabled(m_model.m_bPeriodic);
    m_plant = Combo(this, "id1187", m_model.m_plants, m_model.m_nPlant);
    m_plant->setEnabled(m_model.m_bGlobal);
    m_fixPrevious = Check(this, "id1415", "Fi&x Previous Periods", m_model.m_bFixPrevious);
    m_startFromBase =
        Check(this, "id1422", "Always Start From the Solution of the Base Case", m_model.m_bStartFromBase);
    m_crudeReduction = Check(this, "id1525", "Also Perform Crude Basket Reduction", m_model.m_bCrudeReduction);
    m_allFeedstocks =
        Check(this, "id1573", "Include All Available Feedstocks in Crude Basket Reduction", m_model.m_bAllFeedstocks);
    m_spreadsheets = Check(this, "id1416", "C&reate Spreadsheet Reports", m_model.m_bSpreadsheets);
    m_generate = Check(this, "id1428", "&Generate Matrix", m_model.m_bGenerate);
    // These three start unticked whatever the model holds.
    m_minimaZero = Check(this, "id1554", "Set all minima to 0.0", false);
    m_writeEach = Check(this, "id1423", "Write Each Solve to the Database", false);
    m_resolve = Check(this, "id1526", "Perform Additional Economic Optimization", false);

    auto* typeBox = new QGroupBox(this);
    auto* typeLayout = new QVBoxLayout(typeBox);
    auto* typeGroup = new QButtonGroup(this);
    const char* typeIds[] = {"id1211", "id1212", "id1213"};
    const char* typeTexts[] = {"&Feedstocks", "&Products", "&Capacities"};
    for (int t = 0; t < 3; ++t)
    {
        m_types[t] = new QRadioButton(QString::fromUtf8(typeTexts[t]), typeBox);
        m_types[t]->setObjectName(typeIds[t]);
        // Button ids are t + 1 because the model counts types from 1: the third button, t = 2,
        // reports 3, the type for which ShowOptions closes the plant list.
        typeGroup->addButton(m_types[t], t + 1);
        typeLayout->addWidget(m_types[t]);
    }
    m_types[0]->setChecked(true);
    m_types[2]->setEnabled(m_model.m_bCapacitiesEnabled);
    // idClicked is not raised by setChecked, so ticking the first button above does not call
    // SetType.
    connect(typeGroup, &QButtonGroup::idClicked, this, [this](int type) { SetType(type); });

    m_tolerance = MakeToleranceFields(this, QString(), QString(), m_model.m_strPercentage, m_model.m_strAbsolute,
                                      m_model.m_bUsePercentage);
    m_comment = new QLineEdit(ToQString(m_model.m_strComment), this);
    m_comment->setObjectName(QStringLiteral("id16049"));

    m_available = new QTableWidget(this);
    SetUpCandidateList(m_available, "id16043", QStringList(), false);
    m_selected = new CListCtrlExView(this);
    SetUpCandidateList(
        m_selected, "id1414",
        {QStringLiteral("Prior Min"), QStringLiteral("Min"), QStringLiteral("Prior Max"), QStringLiteral("Max")}, true);
    m_selected->Colors().m_crText = RGB(0, 0, 0);
    m_selected->Colors().m_crBack = RGB(120, 200, 130);
    // This signal comes from cells set by code as well as from typing, which is why BoundEdited
    // looks at m_bFilling.
    connect(m_selected, &QTableWidget::itemChanged, this, &CRangingDlg::BoundEdited);

    QVBoxLayout* moves = CandidateMoveButtons(this, [this](bool toSelected, bool all) { Move(toSelected, all); });

    // Case, period and plant share Reread and differ only in the model method they hand to it.
    connect(m_case, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { Reread(&CRangingDialogModel::SetCase, index); });
    connect(m_period, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { Reread(&CRangingDialogModel::SetPeriod, index); });
    connect(m_plant, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { Reread(&CRangingDialogModel::SetPlant, index); });
    // toggled also fires when SetType sets the box from the model, so this handler runs then too.
    // ShowOptions must follow because the feedstock option depends on this tick.
    connect(m_crudeReduction, &QCheckBox::toggled, this,
            [this](bool on)
            {
                m_model.SetCrudeReduction(on);
                m_comment->setText(ToQString(m_model.m_strComment));
                ShowOptions();
            });
    // The refill is needed because the Min cells lose or regain their editing with this setting.
    connect(m_minimaZero, &QCheckBox::toggled, this,
            [this](bool on)
            {
                m_model.SetMinimaZero(on);
                Refill();
            });
    // clicked is not raised by setChecked, so taking the tick back after a No does not run this
    // handler again. Unticking asks nothing and stores false.
    connect(m_writeEach, &QCheckBox::clicked, this,
            [this](bool on)
            {
                bool keep = false;
                if (on)
                    keep = AskYesNo("Writing to the Database after every solve may significantly increase your "
                                    "solution time.  Are you sure you want to do this?",
                                    "Write to Database") == IDYES;
                m_model.SetWriteEachSolve(keep);
                m_writeEach->setChecked(keep);
            });

    const auto [ok, cancel] = MakeOkCancel(this);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Case to Analyze"), this), 0, 0);
    top->addWidget(new QLabel(QStringLiteral("VENK Solution"), this), 0, 1);
    top->addWidget(m_case, 1, 0);
    top->addWidget(m_solution, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Period to Analyze"), this), 2, 0);
    top->addWidget(m_period, 3, 0);
    top->addWidget(m_fixPrevious, 3, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* head = new QHBoxLayout;
    head->addLayout(top, 1);
    head->addLayout(buttons);
    auto* options = new QVBoxLayout;
    for (QCheckBox* c :
         {m_generate, m_startFromBase, m_crudeReduction, m_allFeedstocks, m_spreadsheets, m_writeEach, m_resolve})
        options->addWidget(c);
    auto* tolerance = new QGridLayout;
    tolerance->addWidget(m_tolerance.percentageRadio, 0, 0);
    tolerance->addWidget(m_tolerance.percentage, 0, 1);
    tolerance->addWidget(new QLabel(QStringLiteral("Acceptable Percentage Reduction in Objective"), this), 0, 2);
    tolerance->addWidget(m_tolerance.absoluteRadio, 1, 0);
    tolerance->addWidget(m_tolerance.absolute, 1, 1);
    tolerance->addWidget(new QLabel(QStringLiteral("Acceptable Absolute Reduction in Objective"), this), 1, 2);
    tolerance->addWidget(new QLabel(QStringLiteral("Analysis Comment"), this), 2, 1);
    tolerance->addWidget(m_comment, 2, 2);
    tolerance->addWidget(new QLabel(QStringLiteral("Plant to Analyze"), this), 3, 1);
    tolerance->addWidget(m_plant, 3, 2);
    auto* middle = new QHBoxLayout;
    middle->addWidget(typeBox);
    middle->addLayout(tolerance, 1);
    QVBoxLayout* availableBox = TitledList(this, "Available", m_available);
    auto* selectedBox = new QVBoxLayout;
    auto* selectedHead = new QHBoxLayout;
    selectedHead->addWidget(new QLabel(QStringLiteral("Selected"), this));
    selectedHead->addStretch();
    selectedHead->addWidget(m_minimaZero);
    selectedBox->addLayout(selectedHead);
    selectedBox->addWidget(m_selected);
    auto* lists = new QHBoxLayout;
    lists->addLayout(availableBox, 1);
    lists->addLayout(moves);
    lists->addLayout(selectedBox, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(options);
    layout->addLayout(middle);
    layout->addLayout(lists, 1);
    // Both calls come last because they reach into widgets created throughout the constructor.
    ShowOptions();
    Refill();
}

// After a failed load the answer is Rejected without a window; the constructor has already shown
// the reason.
int CRangingDlg::exec()
{
    if (!m_bLoaded)
        return QDialog::Rejected;
    return QDialog::exec();
}

// Brings the enabled states in line with the model. The feedstock and previous-period boxes are
// also unticked when disabled, while crude reduction keeps its tick, so accept has to mask that
// one by type.
void CRangingDlg::ShowOptions()
{
    const bool feedstocks = m_model.Type() == 1;
    m_crudeReduction->setEnabled(feedstocks);
    // Needs both type 1 and the crude reduction tick: with type 2 it is disabled and cleared even
    // if that tick is still there.
    m_allFeedstocks->setEnabled(feedstocks && m_crudeReduction->isChecked());
    if (!m_allFeedstocks->isEnabled())
        m_allFeedstocks->setChecked(false);
    m_fixPrevious->setEnabled(m_model.m_bFixPreviousEnabled);
    if (!m_model.m_bFixPreviousEnabled)
        m_fixPrevious->setChecked(false);
    // The plant list needs a global model and is closed for capacities, type 3.
    m_plant->setEnabled(m_model.m_bGlobal && m_model.Type() != 3);
}

// The model switches type first; crude reduction, comment and plant are then read back from it
// before the options and lists are redrawn.
void CRangingDlg::SetType(int type)
{
    m_model.SetType(m_file, type);
    m_crudeReduction->setChecked(m_model.m_bCrudeReduction);
    m_comment->setText(ToQString(m_model.m_strComment));
    // The model already holds this plant, so the index change must not travel back through Reread
    // as a SetPlant.
    m_bFilling = true;
    m_plant->setCurrentIndex(m_model.m_nPlant);
    m_bFilling = false;
    ShowOptions();
    Refill();
}

// Hands the new index to the model through the member pointer. A refusal is shown as a warning,
// and the redraw still runs so that the lists match whatever the model then holds.
void CRangingDlg::Reread(BOOL (CRangingDialogModel::*change)(CQuorModelFile&, int, CString&), int index)
{
    if (m_bFilling)
        return;
    CString error;
    if (!(m_model.*change)(m_file, index, error))
        ShowWarning(error);
    ShowOptions();
    Refill();
}

// Rebuilds both tables from nothing. m_bFilling is set for the whole rebuild and always cleared at
// the end, so a caller that set it earlier cannot count on it after this call.
void CRangingDlg::Refill()
{
    m_bFilling = true;
    const CString title = KindTitle(m_model.Type());
    // The cast gives both elements one type; without it the braced list has no single type to
    // deduce.
    for (QTableWidget* list : {m_available, static_cast<QTableWidget*>(m_selected)})
        list->horizontalHeaderItem(0)->setText(ToQString(title));
    m_available->setRowCount(0);
    const auto& candidates = m_model.Candidates(m_model.Type());
    for (const CString& name : m_model.Available())
        AddCandidateRow(m_available, name, candidates, m_model.m_groupTags);
    m_selected->setRowCount(0);
    // Colours are kept by row index, so old entries would tint the wrong rows after the refill.
    m_selected->Colors().m_RowColors.clear();
    for (const RangingListRow& r : m_model.SelectedRows())
    {
        const int row = m_selected->rowCount();
        m_selected->insertRow(row);
        // Columns 4 and 6 hold Min and Max, the same numbers BoundEdited tests; a new column order
        // has to change both places and the headers in the constructor.
        m_selected->setItem(row, 0, CandidateCell(r.name, false));
        m_selected->setItem(row, 1, CandidateCell(r.description, false));
        m_selected->setItem(row, 2, CandidateCell(r.group, false));
        m_selected->setItem(row, 3, CandidateCell(r.priorMin, false));
        m_selected->setItem(row, 4, CandidateCell(r.min, !m_model.m_bSetMinimaZero));
        m_selected->setItem(row, 5, CandidateCell(r.priorMax, false));
        m_selected->setItem(row, 6, CandidateCell(r.max, true));
        if (r.changed)
            m_selected->Colors().m_RowColors.push_back(
                {row, m_selected->Colors().m_crText, m_selected->Colors().m_crBack});
    }
    // Runs once the rows exist and still under m_bFilling, because colouring a cell can raise
    // itemChanged too.
    m_selected->ApplyRowColors();
    m_available->resizeColumnsToContents();
    m_selected->resizeColumnsToContents();
    m_bFilling = false;
}

// Finds the candidate by the name in column 0 and tells EditBound which bound is meant: true for
// Max in column 6, false for Min in column 4. The refill waits for the event loop because it
// deletes the very item whose signal is still being handled.
void CRangingDlg::BoundEdited(QTableWidgetItem* item)
{
    if (m_bFilling || item == nullptr || (item->column() != 4 && item->column() != 6))
        return;
    const QTableWidgetItem* nameItem = m_selected->item(item->row(), 0);
    if (nameItem == nullptr)
        return;
    CString error;
    if (!m_model.EditBound(FromQString(nameItem->text()), item->column() == 6, FromQString(item->text()), error))
        ShowWarning(error);
    // The cell shows what the model holds: the new bound, or the old one after a refusal.
    QTimer::singleShot(0, this, [this] { Refill(); });
}

// The model gets the highlighted names, not row numbers, so it does not depend on the order in
// which a table shows them.
void CRangingDlg::Move(bool toSelected, bool all)
{
    if (toSelected)
        all ? m_model.SelectAll() : m_model.Select(HighlightedNames(m_available));
    else
        all ? m_model.DeselectAll() : m_model.Deselect(HighlightedNames(m_selected));
    Refill();
}

// Period, plant, zero minima, the write-each choice and the edited bounds are not collected here,
// since their handlers have already passed them to the model.
void CRangingDlg::accept()
{
    // An empty combo box reports index -1, which becomes 0.
    m_model.m_nCase = std::max(0, m_case->currentIndex());
    m_model.m_nSolution = std::max(0, m_solution->currentIndex());
    m_model.m_bUsePercentage = m_tolerance.percentageRadio->isChecked();
    m_model.m_strPercentage = FromQString(m_tolerance.percentage->text());
    m_model.m_strAbsolute = FromQString(m_tolerance.absolute->text());
    m_model.m_strComment = FromQString(m_comment->text());
    m_model.m_bFixPrevious = m_fixPrevious->isChecked();
    m_model.m_bStartFromBase = m_startFromBase->isChecked();
    // Masked by type because a disabled box may still be ticked. The next line builds on this
    // result, so the two must stay in this order.
    m_model.m_bCrudeReduction = m_crudeReduction->isChecked() && m_model.Type() == 1;
    m_model.m_bAllFeedstocks = m_allFeedstocks->isChecked() && m_model.m_bCrudeReduction;
    m_model.m_bSpreadsheets = m_spreadsheets->isChecked();
    m_model.m_bGenerate = m_generate->isChecked();
    m_model.m_bResolve = m_resolve->isChecked();
    // Store runs inside the callback, after the fields above have reached the model, and is given
    // m_choice for its result.
    AcceptStored(*this, [this](CString& error) { return m_model.Store(m_file, m_choice, error); });
}

void InstallRangingDialog(QWidget* parent)
{
    CRangingAnalysis::Get().SetDialog(ModalChoiceHook(parent, &CRangingDlg::m_choice));
}
