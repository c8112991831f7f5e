#include "analysis/gui/BasketReductionDlg.h"

#include "analysis/basket/BasketReduction.h"
#include "analysis/goal/ParametricDialogModel.h"
#include "model/QuorModelFile.h"
#include "gui/framework/QtText.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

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
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace
{

QTableWidget* MakeList(QWidget* parent, const char* id, bool bounds)
{
    auto* list = new QTableWidget(parent);
    list->setObjectName(id);
    QStringList headings = {QStringLiteral("Feedstock"), QStringLiteral("Description"), QStringLiteral("Group")};
    if (bounds)
        headings << QStringLiteral("Min") << QStringLiteral("Max");
    list->setColumnCount(headings.size());
    list->setHorizontalHeaderLabels(headings);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->verticalHeader()->hide();
    if (!bounds)
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    else
        list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    return list;
}

QTableWidgetItem* Cell(const CString& text, bool editable)
{
    auto* item = new QTableWidgetItem(ToQString(text));
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

CBasketReductionDlg::CBasketReductionDlg(CQuorModelFile& model, QWidget* parent) : QDialog(parent), m_file(model)
{
    setWindowTitle(QStringLiteral("Feedstock Basket Reduction"));
    setObjectName(QStringLiteral("id16216"));
    CString error;
    if (!m_model.Load(model, error))
        ShowWarning(error);

    // The model's cases by number and title, the base model first, as the
    // ranging dialog lists them; a case the settings name that the model no
    // longer has shows as the base model.
    m_case = new QComboBox(this);
    m_case->setObjectName(QStringLiteral("id1148"));
    m_case->addItem(QStringLiteral("000  Base Model (No Case)"), 0);
    for (const auto& [number, title] : ModelCaseTitles(model))
        m_case->addItem(QString::asprintf("%03d  ", number) + ToQString(title), number);
    m_case->setCurrentIndex(std::max(0, m_case->findData(m_model.m_nCase)));
    m_model.m_nCase = m_case->currentData().toInt();
    m_plant = new QComboBox(this);
    m_plant->setObjectName(QStringLiteral("id1187"));
    for (const CString& name : CBasketDialogModel::PlantNames(model))
        m_plant->addItem(ToQString(name));
    m_plant->setEnabled(model.IsGlobal());
    m_available = MakeList(this, "id16043", false);
    m_selected = MakeList(this, "id1414", true);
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

    m_percentageRadio = new QRadioButton(QStringLiteral("Acceptable Percentage Reduction in Objective"), this);
    m_percentageRadio->setObjectName(QStringLiteral("id1120"));
    m_absoluteRadio = new QRadioButton(QStringLiteral("Acceptable Absolute Reduction in Objective"), this);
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
    m_comment = new QLineEdit(this);
    m_comment->setObjectName(QStringLiteral("id16049"));
    m_fixPrevious = new QCheckBox(QStringLiteral("Fi&x Previous Periods"), this);
    m_fixPrevious->setObjectName(QStringLiteral("id1415"));
    m_fixPrevious->setChecked(m_model.m_bFixPreviousPeriods);
    m_fixPrevious->setEnabled(model.IsPeriodic());
    m_spreadsheets = new QCheckBox(QStringLiteral("C&reate Spreadsheet Reports"), this);
    m_spreadsheets->setObjectName(QStringLiteral("id1416"));
    m_spreadsheets->setChecked(m_model.m_bCreateSpreadsheets);
    m_minimaZero = new QCheckBox(QStringLiteral("Set all minima to 0.0"), this);
    m_minimaZero->setObjectName(QStringLiteral("id1422"));
    connect(m_minimaZero, &QCheckBox::toggled, this,
            [this](bool on)
            {
                KeepEdits();
                m_model.m_bSetMinimaZero = on;
                Refill();
            });
    m_writeEach = new QCheckBox(QStringLiteral("Write Each Solve to the Database"), this);
    m_writeEach->setObjectName(QStringLiteral("id1423"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("id130"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("id2"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(m_case, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ReloadCandidates(); });
    connect(m_plant, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ReloadCandidates(); });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Case to Analyze"), this), 0, 0);
    grid->addWidget(m_case, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Plant to Analyze"), this), 0, 2);
    grid->addWidget(m_plant, 0, 3);
    grid->addWidget(m_percentageRadio, 1, 0);
    grid->addWidget(m_percentage, 1, 1);
    grid->addWidget(m_absoluteRadio, 2, 0);
    grid->addWidget(m_absolute, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Analysis Comment"), this), 3, 0);
    grid->addWidget(m_comment, 3, 1);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* b : {addAll, add, remove, removeAll})
        moves->addWidget(b);
    moves->addStretch();
    auto* lists = new QHBoxLayout;
    auto* availableBox = new QVBoxLayout;
    availableBox->addWidget(new QLabel(QStringLiteral("Available"), this));
    availableBox->addWidget(m_available);
    auto* selectedBox = new QVBoxLayout;
    selectedBox->addWidget(new QLabel(QStringLiteral("Selected"), this));
    selectedBox->addWidget(m_selected);
    lists->addLayout(availableBox, 1);
    lists->addLayout(moves);
    lists->addLayout(selectedBox, 1);
    auto* options = new QHBoxLayout;
    for (QCheckBox* c : {m_fixPrevious, m_spreadsheets, m_minimaZero, m_writeEach})
        options->addWidget(c);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(lists, 1);
    layout->addLayout(options);
    layout->addLayout(buttons);
    Refill();
}

void CBasketReductionDlg::Refill()
{
    m_bFilling = true;
    auto fill = [this](QTableWidget* list, const std::vector<CString>& names, bool bounds)
    {
        list->setRowCount(0);
        for (const CString& name : names)
        {
            const auto c = std::find_if(m_model.m_candidates.begin(), m_model.m_candidates.end(),
                                        [&](const BasketCandidate& b) { return b.tag == name; });
            const int row = list->rowCount();
            list->insertRow(row);
            list->setItem(row, 0, Cell(name, false));
            list->setItem(row, 1, Cell(c != m_model.m_candidates.end() ? c->text : CString(), false));
            const bool group = std::find(m_model.m_groupTags.begin(), m_model.m_groupTags.end(), name.Left(3)) !=
                               m_model.m_groupTags.end();
            list->setItem(row, 2, Cell(group ? "*" : "", false));
            if (bounds)
            {
                list->setItem(row, 3, Cell(m_model.BoundText(name, false), !m_model.m_bSetMinimaZero));
                list->setItem(row, 4, Cell(m_model.BoundText(name, true), true));
            }
        }
        list->resizeColumnsToContents();
    };
    fill(m_available, m_model.Available(), false);
    fill(m_selected, m_model.Selected(), true);
    m_bFilling = false;
}

std::vector<CString> CBasketReductionDlg::Highlighted(QTableWidget* list) const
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

void CBasketReductionDlg::KeepEdits()
{
    for (int r = 0; r < m_selected->rowCount(); ++r)
    {
        const CString name = FromQString(m_selected->item(r, 0)->text());
        if (!m_model.m_bSetMinimaZero)
            m_model.SetBoundText(name, false, FromQString(m_selected->item(r, 3)->text()));
        m_model.SetBoundText(name, true, FromQString(m_selected->item(r, 4)->text()));
    }
}

void CBasketReductionDlg::ReloadCandidates()
{
    if (m_bFilling)
        return;
    KeepEdits();
    m_model.m_nCase = m_case->currentData().toInt();
    m_model.m_strPlant = FromQString(m_plant->currentText());
    bool replace = true;
    if (m_model.CaseChanged())
    {
        CString question;
        question.Format("Do you want to replace the current Min/Max Feedstock values with the values from Case %d?",
                        m_model.m_nCase);
        replace = AskYesNo(question) == IDYES;
    }
    CString error;
    if (!m_model.Reload(m_file, replace, error))
        ShowWarning(error);
    Refill();
}

void CBasketReductionDlg::Move(bool toSelected, bool all)
{
    KeepEdits();
    if (toSelected)
        all ? m_model.SelectAll() : m_model.Select(Highlighted(m_available));
    else
        all ? m_model.DeselectAll() : m_model.Deselect(Highlighted(m_selected));
    Refill();
}

void CBasketReductionDlg::accept()
{
    KeepEdits();
    m_model.m_nCase = m_case->currentData().toInt();
    m_model.m_bUsePercentage = m_percentageRadio->isChecked();
    m_model.m_strPercentage = FromQString(m_percentage->text());
    m_model.m_strAbsolute = FromQString(m_absolute->text());
    m_model.m_strComment = FromQString(m_comment->text());
    m_model.m_bFixPreviousPeriods = m_fixPrevious->isChecked();
    m_model.m_bCreateSpreadsheets = m_spreadsheets->isChecked();
    m_model.m_bSetMinimaZero = m_minimaZero->isChecked();
    m_model.m_bWriteEachSolve = m_writeEach->isChecked();
    CString error;
    if (!m_model.Store(m_file, m_selection, error))
    {
        ShowWarning(error);
        return;
    }
    QDialog::accept();
}

void InstallBasketReductionDialog(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    CBasketReductions::Get().SetDialog(
        [owner](CQuorModelFile& model, FeedstockBasketSelection& selection)
        {
            CBasketReductionDlg dialog(model, owner);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            selection = dialog.m_selection;
            return true;
        });
}
