/*
 * Three modal dialogs that let the user pick a material, or build the code for a new demand or
 * demand allocation. Their lists are filled once in the constructor, sorted, and read back as
 * whole entry texts through Chosen, where an empty string means no choice. In the two code dialogs
 * each change of choice goes to UpdateCode, which rebuilds and shows the code. OK rebuilds it once
 * more and closes the dialog only if the check returns no message, so the code kept in the dialog
 * is the one that was checked.
 */
#include "ui/assistants/gui/GlobalSDDialogs.h"

#include "gui/framework/HelpRoute.h"
#include "gui/framework/QtText.h"
#include "resources/StringIds.h"
#include "ui/assistants/GlobalDemandCodes.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Object names follow the control number, so Id(9) gives "id9"; findChild relies on this to reach
// the Help button.
QString Id(int id)
{
    return QStringLiteral("id%1").arg(id);
}

void Beep()
{
    GetMessagePresenter().Beep(MB_OK);
}

// OK, Cancel and Help stacked on the right; Help shows the topic when given.
QVBoxLayout* Buttons(QDialog* dialog, const QString& helpTopic)
{
    // Has no parent yet: the caller must add it to a layout, which then owns it.
    auto* column = new QVBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(Id(1));
    ok->setDefault(true);
    // accept is virtual, so this connection reaches the checks in the derived dialogs' overrides.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(Id(2));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* help = new QPushButton(QStringLiteral("&Help"), dialog);
    help->setObjectName(Id(9));
    // Without a topic the button gets no click handler here; CSelectMaterialDlg adds its own in
    // that case.
    if (!helpTopic.isEmpty())
    {
        SetHelpTopic(help, helpTopic);
        ConnectHelpButton(help);
    }
    column->addWidget(ok);
    column->addWidget(cancel);
    column->addWidget(help);
    column->addStretch();
    return column;
}

CString Chosen(const QComboBox* box)
{
    return box->currentIndex() >= 0 ? FromQString(box->currentText()) : CString();
}

CString Chosen(const QListWidget* list)
{
    // Qt keeps the current item and the selection apart, so an item can be current without being
    // selected. Only one that is both counts as chosen.
    return list->currentItem() && list->currentItem()->isSelected() ? FromQString(list->currentItem()->text())
                                                                    : CString();
}

void Fill(QComboBox* box, const std::vector<CString>& entries)
{
    for (const CString& entry : entries)
        box->addItem(ToQString(entry));
    box->model()->sort(0);
    // A combo box makes its first added entry current by itself. Resetting to -1 leaves it blank,
    // so Chosen returns an empty string until the user picks something.
    box->setCurrentIndex(-1);
}

void Fill(QListWidget* list, const std::vector<CString>& entries)
{
    for (const CString& entry : entries)
        list->addItem(ToQString(entry));
    list->sortItems();
}

// nID names a string resource whose %1 is replaced by the code.
void ShowFormatted(UINT nID, const CString& strCode)
{
    CString text;
    AfxFormatString1(text, nID, strCode);
    ShowWarning(text);
}

// Moves the selected lines of one list to the other (which stays sorted).
void MoveSelected(QListWidget* from, QListWidget* to)
{
    const QList<QListWidgetItem*> chosen = from->selectedItems();
    // takeItem releases the item from its list and addItem hands it to the other, so no item is
    // copied or leaked. The row is looked up for each item because earlier removals shift the
    // rows.
    for (int i = chosen.size() - 1; i >= 0; --i)
        to->addItem(from->takeItem(from->row(chosen[i])));
    to->sortItems();
}
} // namespace

// nHelpTable picks the help topic, 0 to 3 in the order of kTopics. Any other value opens the
// dialog without a topic, and Help only beeps.
CSelectMaterialDlg::CSelectMaterialDlg(const std::vector<CString>& entries, int nHelpTable, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(Id(15198));
    setWindowTitle(QStringLiteral("Select Material"));
    static const char* const kTopics[] = {"SUPPLY (M-QUOR)", "GSUPPLY (M-QUOR)", "DEMAND (M-QUOR)",
                                          "DEMALLOC (M-QUOR)"};
    auto* layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(Id(16148));
    Fill(m_list, entries);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CSelectMaterialDlg::accept);
    layout->addWidget(m_list);
    const bool bKnown = nHelpTable >= 0 && nHelpTable < 4;
    QVBoxLayout* buttons = Buttons(this, bKnown ? QString::fromLatin1(kTopics[nHelpTable]) : QString());
    // The button was made inside Buttons, so it is found again by its object name.
    if (!bKnown)
        connect(findChild<QPushButton*>(Id(9)), &QPushButton::clicked, this, []() { Beep(); });
    layout->addLayout(buttons);
    resize(400, 210);
}

// Also runs on a double click. With nothing selected it beeps and stays open; otherwise
// m_strSelected receives the full text of the entry before the dialog closes.
void CSelectMaterialDlg::accept()
{
    if (!m_list->currentItem() || !m_list->currentItem()->isSelected())
        return Beep();
    m_strSelected = FromQString(m_list->currentItem()->text());
    QDialog::accept();
}

CNewDemandDlg::CNewDemandDlg(const CGlobalSDWizard& wizard, QWidget* parent) : QDialog(parent), m_wizard(wizard)
{
    setObjectName(Id(15200));
    setWindowTitle(QStringLiteral("New Product Demand"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* marketBox = new QGroupBox(QStringLiteral("Market"), this);
    m_market = new QComboBox(marketBox);
    m_market->setObjectName(Id(16150));
    (new QVBoxLayout(marketBox))->addWidget(m_market);
    auto* materialBox = new QGroupBox(QStringLiteral("Material"), this);
    m_material = new QListWidget(materialBox);
    m_material->setObjectName(Id(16149));
    (new QVBoxLayout(materialBox))->addWidget(m_material);
    auto* codeBox = new QGroupBox(QStringLiteral("New Code"), this);
    m_code = new QLabel(codeBox);
    m_code->setObjectName(Id(16154));
    (new QVBoxLayout(codeBox))->addWidget(m_code);
    left->addWidget(marketBox);
    left->addWidget(materialBox);
    left->addWidget(codeBox);
    layout->addLayout(left);
    layout->addLayout(Buttons(this, QString()));
    // Filled before the signals are connected, so loading the entries does not run UpdateCode for
    // each change; the call at the end sets the initial code.
    Fill(m_material, DemandMaterialEntries(wizard));
    Fill(m_market, DemandMarketEntries(wizard));
    connect(m_market, &QComboBox::currentIndexChanged, this, [this]() { UpdateCode(); });
    connect(m_material, &QListWidget::itemSelectionChanged, this, [this]() { UpdateCode(); });
    UpdateCode();
}

// Also runs while one or both choices are still missing, passing empty strings on to
// NewDemandCode. The entry text is taken only from a real material.
void CNewDemandDlg::UpdateCode()
{
    const CString material = Chosen(m_material);
    m_strCode = NewDemandCode(material, Chosen(m_market));
    m_strText = material.IsEmpty() ? CString() : MaterialEntryText(material);
    m_code->setText(ToQString(m_strCode));
}

void CNewDemandDlg::accept()
{
    UpdateCode();
    // Zero means the demand is acceptable. Any other value is the string resource to show, and the
    // dialog stays open with the choices intact.
    if (const UINT message = CheckNewDemand(m_wizard, Chosen(m_material), Chosen(m_market), m_strCode))
        return ShowFormatted(message, m_strCode);
    QDialog::accept();
}

CNewDemAllocDlg::CNewDemAllocDlg(const CGlobalSDWizard& wizard, QWidget* parent) : QDialog(parent), m_wizard(wizard)
{
    setObjectName(Id(15199));
    setWindowTitle(QStringLiteral("New Product Demand Allocation"));
    auto* layout = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Material"), this), 0, 0);
    m_material = new QComboBox(this);
    m_material->setObjectName(Id(16149));
    grid->addWidget(m_material, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Market"), this), 1, 0);
    m_market = new QComboBox(this);
    m_market->setObjectName(Id(16150));
    grid->addWidget(m_market, 1, 1, 1, 3);
    auto* plants = new QGroupBox(QStringLiteral("Plant Codes (1 to 4)"), this);
    auto* plantGrid = new QGridLayout(plants);
    plantGrid->addWidget(new QLabel(QStringLiteral("Selected Plants"), plants), 0, 0);
    plantGrid->addWidget(new QLabel(QStringLiteral("Available Plants"), plants), 0, 2);
    m_selected = new QListWidget(plants);
    m_selected->setObjectName(Id(16151));
    m_selected->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_available = new QListWidget(plants);
    m_available->setObjectName(Id(16152));
    m_available->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* moves = new QVBoxLayout;
    // The selected plants are on the left, so ">>" takes plants out of the selection and "<<"
    // brings them in.
    auto* back = new QPushButton(QStringLiteral("&>>"), plants);
    back->setObjectName(Id(15127));
    auto* add = new QPushButton(QStringLiteral("&<<"), plants);
    add->setObjectName(Id(15126));
    moves->addWidget(back);
    moves->addWidget(add);
    connect(back, &QPushButton::clicked, this, &CNewDemAllocDlg::RemovePlants);
    connect(add, &QPushButton::clicked, this, &CNewDemAllocDlg::AddPlants);
    plantGrid->addWidget(m_selected, 1, 0);
    plantGrid->addLayout(moves, 1, 1);
    plantGrid->addWidget(m_available, 1, 2);
    grid->addWidget(plants, 2, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("New Code:"), this), 3, 0);
    m_code = new QLabel(this);
    m_code->setObjectName(Id(16154));
    grid->addWidget(m_code, 3, 1);
    layout->addLayout(grid);
    layout->addLayout(Buttons(this, QString()));

    std::vector<CString> materials = DemandMaterialEntries(wizard);
    // Added last, but Fill sorts the entries, so the leading dots put this one ahead of those that
    // begin with a letter or digit.
    materials.push_back("...  " + LoadResourceString(IDS_ASSIST_ALL_SALEABLE));
    Fill(m_material, materials);
    Fill(m_market, DemandMarketEntries(wizard));
    Fill(m_available, DemandPlantEntries(wizard));
    connect(m_material, &QComboBox::currentIndexChanged, this, [this]() { UpdateCode(); });
    connect(m_market, &QComboBox::currentIndexChanged, this, [this]() { UpdateCode(); });
    UpdateCode();
}

// Reads every plant in the left list, highlighted or not. MoveSelected keeps that list sorted, so
// the plants are passed in the same order however they were added: choosing B and then A still
// passes A, B.
void CNewDemAllocDlg::UpdateCode()
{
    std::vector<CString> plants;
    for (int i = 0; i < m_selected->count(); ++i)
        plants.push_back(FromQString(m_selected->item(i)->text()));
    m_strCode = NewDemAllocCode(Chosen(m_material), Chosen(m_market), plants);
    m_code->setText(ToQString(m_strCode));
}

void CNewDemAllocDlg::AddPlants()
{
    const int moving = static_cast<int>(m_available->selectedItems().size());
    if (moving == 0)
        return Beep();
    // Checked before anything moves, so a refusal leaves both lists as they were. With three
    // plants selected and two more highlighted, PlantsFit is asked about 3 and 2.
    if (!PlantsFit(m_selected->count(), moving))
    {
        ShowWarning(LoadResourceString(IDS_ASSIST_TOO_MANY_PLANTS_DLG));
        return;
    }
    MoveSelected(m_available, m_selected);
    // The plant lists have no signal connected to UpdateCode, so each move has to refresh the code
    // itself.
    UpdateCode();
}

void CNewDemAllocDlg::RemovePlants()
{
    if (m_selected->selectedItems().isEmpty())
        return Beep();
    MoveSelected(m_selected, m_available);
    UpdateCode();
}

// Works like the demand dialog's check, but also passes the number of selected plants. A refusal
// shows its message with the code filled in and keeps the dialog open.
void CNewDemAllocDlg::accept()
{
    UpdateCode();
    if (const UINT message =
            CheckNewDemAlloc(m_wizard, Chosen(m_material), Chosen(m_market), m_selected->count(), m_strCode))
        return ShowFormatted(message, m_strCode);
    QDialog::accept();
}
