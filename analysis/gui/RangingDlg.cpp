#include "analysis/gui/RangingDlg.h"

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

const char* KindTitle(int type)
{
    return type == 2 ? "Product" : type == 3 ? "Capacity" : "Feedstock";
}

void SetUpList(QTableWidget* list, const char* id, bool bounds)
{
    list->setObjectName(id);
    QStringList headings = {QStringLiteral("Feedstock"), QStringLiteral("Description"), QStringLiteral("Group")};
    if (bounds)
        headings << QStringLiteral("Prior Min") << QStringLiteral("Min") << QStringLiteral("Prior Max")
                 << QStringLiteral("Max");
    list->setColumnCount(headings.size());
    list->setHorizontalHeaderLabels(headings);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->verticalHeader()->hide();
    list->setShowGrid(bounds);
    list->setEditTriggers(bounds ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 : QAbstractItemView::NoEditTriggers);
}

QTableWidgetItem* Cell(const CString& text, bool editable)
{
    auto* item = new QTableWidgetItem(ToQString(text));
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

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
    model.m_settings.m_GenerateOn.SetValue(0);
    CString error;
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
        typeGroup->addButton(m_types[t], t + 1);
        typeLayout->addWidget(m_types[t]);
    }
    m_types[0]->setChecked(true);
    m_types[2]->setEnabled(m_model.m_bCapacitiesEnabled);
    connect(typeGroup, &QButtonGroup::idClicked, this, [this](int type) { SetType(type); });

    m_percentageRadio = new QRadioButton(this);
    m_percentageRadio->setObjectName(QStringLiteral("id1120"));
    m_absoluteRadio = new QRadioButton(this);
    m_absoluteRadio->setObjectName(QStringLiteral("id1121"));
    m_percentage = new QLineEdit(ToQString(m_model.m_strPercentage), this);
    m_percentage->setObjectName(QStringLiteral("id1316"));
    m_absolute = new QLineEdit(ToQString(m_model.m_strAbsolute), this);
    m_absolute->setObjectName(QStringLiteral("id1317"));
    m_percentageRadio->setChecked(m_model.m_bUsePercentage);
    m_absoluteRadio->setChecked(!m_model.m_bUsePercentage);
    auto enableFields = [this]
    {
        m_percentage->setEnabled(m_percentageRadio->isChecked());
        m_absolute->setEnabled(m_absoluteRadio->isChecked());
    };
    connect(m_percentageRadio, &QRadioButton::toggled, this, enableFields);
    enableFields();
    m_comment = new QLineEdit(ToQString(m_model.m_strComment), this);
    m_comment->setObjectName(QStringLiteral("id16049"));

    m_available = new QTableWidget(this);
    SetUpList(m_available, "id16043", false);
    m_selected = new CListCtrlExView(this);
    SetUpList(m_selected, "id1414", true);
    m_selected->Colors().m_crText = RGB(0, 0, 0);
    m_selected->Colors().m_crBack = RGB(120, 200, 130);
    connect(m_selected, &QTableWidget::itemChanged, this, &CRangingDlg::BoundEdited);

    auto* addAll = new QPushButton(QStringLiteral(">>"), this);
    addAll->setObjectName(QStringLiteral("id1392"));
    auto* add = new QPushButton(QStringLiteral(">"), this);
    add->setObjectName(QStringLiteral("id1389"));
    auto* remove = new QPushButton(QStringLiteral("<"), this);
    remove->setObjectName(QStringLiteral("id1390"));
    auto* removeAll = new QPushButton(QStringLiteral("<<"), this);
    removeAll->setObjectName(QStringLiteral("id1391"));
    connect(addAll, &QPushButton::clicked, this, [this] { Move(true, true); });
    connect(add, &QPushButton::clicked, this, [this] { Move(true, false); });
    connect(remove, &QPushButton::clicked, this, [this] { Move(false, false); });
    connect(removeAll, &QPushButton::clicked, this, [this] { Move(false, true); });

    connect(m_case, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { Reread(&CRangingDialogModel::SetCase, index); });
    connect(m_period, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { Reread(&CRangingDialogModel::SetPeriod, index); });
    connect(m_plant, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { Reread(&CRangingDialogModel::SetPlant, index); });
    connect(m_crudeReduction, &QCheckBox::toggled, this,
            [this](bool on)
            {
                m_model.SetCrudeReduction(on);
                m_comment->setText(ToQString(m_model.m_strComment));
                ShowOptions();
            });
    connect(m_minimaZero, &QCheckBox::toggled, this,
            [this](bool on)
            {
                m_model.SetMinimaZero(on);
                Refill();
            });
    connect(m_writeEach, &QCheckBox::clicked, this,
            [this](bool on)
            {
                bool keep = false;
                if (on)
                    keep = AskYesNo("Writing to the Database after every solve may significantly increase your "
                                    "solution time.  Are you sure you want to do this?",
                                    "Write to Database") == IDYES;
                m_model.SetWriteEachSolve(m_file, keep);
                m_writeEach->setChecked(keep);
            });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("id130"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("id2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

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
    tolerance->addWidget(m_percentageRadio, 0, 0);
    tolerance->addWidget(m_percentage, 0, 1);
    tolerance->addWidget(new QLabel(QStringLiteral("Acceptable Percentage Reduction in Objective"), this), 0, 2);
    tolerance->addWidget(m_absoluteRadio, 1, 0);
    tolerance->addWidget(m_absolute, 1, 1);
    tolerance->addWidget(new QLabel(QStringLiteral("Acceptable Absolute Reduction in Objective"), this), 1, 2);
    tolerance->addWidget(new QLabel(QStringLiteral("Analysis Comment"), this), 2, 1);
    tolerance->addWidget(m_comment, 2, 2);
    tolerance->addWidget(new QLabel(QStringLiteral("Plant to Analyze"), this), 3, 1);
    tolerance->addWidget(m_plant, 3, 2);
    auto* middle = new QHBoxLayout;
    middle->addWidget(typeBox);
    middle->addLayout(tolerance, 1);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* b : {addAll, add, remove, removeAll})
        moves->addWidget(b);
    moves->addStretch();
    auto* availableBox = new QVBoxLayout;
    availableBox->addWidget(new QLabel(QStringLiteral("Available"), this));
    availableBox->addWidget(m_available);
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
    ShowOptions();
    Refill();
}

int CRangingDlg::exec()
{
    if (!m_bLoaded)
        return QDialog::Rejected;
    return QDialog::exec();
}

void CRangingDlg::ShowOptions()
{
    const bool feedstocks = m_model.Type() == 1;
    m_crudeReduction->setEnabled(feedstocks);
    m_allFeedstocks->setEnabled(feedstocks && m_crudeReduction->isChecked());
    if (!m_allFeedstocks->isEnabled())
        m_allFeedstocks->setChecked(false);
    m_fixPrevious->setEnabled(m_model.m_bFixPreviousEnabled);
    if (!m_model.m_bFixPreviousEnabled)
        m_fixPrevious->setChecked(false);
    m_plant->setEnabled(m_model.m_bGlobal && m_model.Type() != 3);
}

void CRangingDlg::SetType(int type)
{
    m_model.SetType(m_file, type);
    m_crudeReduction->setChecked(m_model.m_bCrudeReduction);
    m_comment->setText(ToQString(m_model.m_strComment));
    m_bFilling = true;
    m_plant->setCurrentIndex(m_model.m_nPlant);
    m_bFilling = false;
    ShowOptions();
    Refill();
}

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

void CRangingDlg::Refill()
{
    m_bFilling = true;
    const CString title = KindTitle(m_model.Type());
    for (QTableWidget* list : {m_available, static_cast<QTableWidget*>(m_selected)})
        list->horizontalHeaderItem(0)->setText(ToQString(title));
    m_available->setRowCount(0);
    const auto& candidates = m_model.Candidates(m_model.Type());
    for (const CString& name : m_model.Available())
    {
        const auto c =
            std::find_if(candidates.begin(), candidates.end(), [&](const BasketCandidate& b) { return b.tag == name; });
        const int row = m_available->rowCount();
        m_available->insertRow(row);
        m_available->setItem(row, 0, Cell(name, false));
        m_available->setItem(row, 1, Cell(c != candidates.end() ? c->text : CString(), false));
        const bool group = std::find(m_model.m_groupTags.begin(), m_model.m_groupTags.end(), name.Left(3)) !=
                           m_model.m_groupTags.end();
        m_available->setItem(row, 2, Cell(group ? "*" : "", false));
    }
    m_selected->setRowCount(0);
    m_selected->Colors().m_RowColors.clear();
    for (const RangingListRow& r : m_model.SelectedRows())
    {
        const int row = m_selected->rowCount();
        m_selected->insertRow(row);
        m_selected->setItem(row, 0, Cell(r.name, false));
        m_selected->setItem(row, 1, Cell(r.description, false));
        m_selected->setItem(row, 2, Cell(r.group, false));
        m_selected->setItem(row, 3, Cell(r.priorMin, false));
        m_selected->setItem(row, 4, Cell(r.min, !m_model.m_bSetMinimaZero));
        m_selected->setItem(row, 5, Cell(r.priorMax, false));
        m_selected->setItem(row, 6, Cell(r.max, true));
        if (r.changed)
            m_selected->Colors().m_RowColors.push_back(
                {row, m_selected->Colors().m_crText, m_selected->Colors().m_crBack});
    }
    m_selected->ApplyRowColors();
    m_available->resizeColumnsToContents();
    m_selected->resizeColumnsToContents();
    m_bFilling = false;
}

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

std::vector<CString> CRangingDlg::Highlighted(QTableWidget* list) const
{
    std::set<int> rows;
    for (const QTableWidgetItem* item : list->selectedItems())
        rows.insert(item->row());
    std::vector<CString> names;
    for (const int r : rows)
        if (const QTableWidgetItem* item = list->item(r, 0))
            names.push_back(FromQString(item->text()));
    return names;
}

void CRangingDlg::Move(bool toSelected, bool all)
{
    if (toSelected)
        all ? m_model.SelectAll() : m_model.Select(Highlighted(m_available));
    else
        all ? m_model.DeselectAll() : m_model.Deselect(Highlighted(m_selected));
    Refill();
}

void CRangingDlg::accept()
{
    m_model.m_nCase = std::max(0, m_case->currentIndex());
    m_model.m_nSolution = std::max(0, m_solution->currentIndex());
    m_model.m_bUsePercentage = m_percentageRadio->isChecked();
    m_model.m_strPercentage = FromQString(m_percentage->text());
    m_model.m_strAbsolute = FromQString(m_absolute->text());
    m_model.m_strComment = FromQString(m_comment->text());
    m_model.m_bFixPrevious = m_fixPrevious->isChecked();
    m_model.m_bStartFromBase = m_startFromBase->isChecked();
    m_model.m_bCrudeReduction = m_crudeReduction->isChecked() && m_model.Type() == 1;
    m_model.m_bAllFeedstocks = m_allFeedstocks->isChecked() && m_model.m_bCrudeReduction;
    m_model.m_bSpreadsheets = m_spreadsheets->isChecked();
    m_model.m_bGenerate = m_generate->isChecked();
    m_model.m_bResolve = m_resolve->isChecked();
    CString error;
    if (!m_model.Store(m_file, m_choice, error))
    {
        ShowWarning(error);
        return;
    }
    QDialog::accept();
}

void InstallRangingDialog(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    CRangingAnalysis::Get().SetDialog(
        [owner](CQuorModelFile& model, RangingChoice& choice)
        {
            CRangingDlg dialog(model, owner);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            choice = dialog.m_choice;
            return true;
        });
}
