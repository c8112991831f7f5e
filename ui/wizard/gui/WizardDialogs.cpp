/*
 * Builds the wizard's dialogs from Qt widgets and moves data between those widgets and plain
 * members, option values or a model. A caller prepares a dialog through its constructor or public
 * members, runs exec() and takes the result when that returns QDialog::Accepted, because the
 * accept() overrides put the final choice in place. Buttons and double clicks therefore lead to
 * the overrides, which finish by calling QDialog::accept(). The setup sheet works differently: it
 * turns CWizardOptions into control values, and back into options on OK.
 */
#include "ui/wizard/gui/WizardDialogs.h"

#include "gui/framework/PropertyPage.h"
#include "gui/framework/QtText.h"
#include "ui/wizard/QuorWizard.h"
#include "ui/wizard/WizardOptions.h"
#include "util/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
QString Id(UINT id)
{
    return QStringLiteral("id%1").arg(id);
}

// The radio buttons of a field carry the ids of their own controls.
void NameRadios(CPropertyPage* page, UINT fieldId, std::initializer_list<UINT> ids, UINT disabledId = 0)
{
    // The position goes up inside the search itself, so a button that is not found does not shift
    // the ids after it. With a fieldId of 500 and three ids the names looked up are "id500_0",
    // "id500_1" and "id500_2", so ids must follow the numbering of the field's buttons.
    int i = 0;
    for (UINT id : ids)
    {
        if (auto* button = page->findChild<QRadioButton*>(QStringLiteral("id%1_%2").arg(fieldId).arg(i++)))
        {
            button->setObjectName(Id(id));
            if (id == disabledId)
                button->setEnabled(false);
        }
    }
}
} // namespace

BOOL RunWizardSetupSheet(QWidget* parent)
{
    // One options object passes through the whole call: initialised, loaded, shown and, on OK,
    // updated and saved. A failed load returns before a sheet exists, so nothing is written over
    // the stored settings.
    CWizardOptions options;
    InitWizardOptions(options);
    if (!LoadWizardOptions(options))
        return FALSE;
    std::vector<PropertySheetPage> pages;
    for (const WizardSetupPage& definition : GetWizardSetupPages())
    {
        PropertySheetPage page;
        page.caption = definition.caption;
        page.fields = definition.fields;
        pages.push_back(std::move(page));
    }
    // A PropertySheetPage receives just a caption and fields here, no page id, so the WIZ_PAGE_
    // constants have to agree with the order of GetWizardSetupPages().
    CPropertySheet sheet(QStringLiteral("Data Assistant Program Options"), std::move(pages),
                         WizardOptionsToValues(options), WIZ_PAGE_GENERAL, parent);
    sheet.setObjectName(QStringLiteral("id15219"));
    // Renaming has to wait until the sheet is constructed, because NameRadios searches existing
    // child widgets. The first id of each list is also the field id; the deletion page has two
    // separate radio groups and so needs two calls. IDC_WIZ_RECREATE is passed again as
    // disabledId, which leaves that choice visible but not clickable.
    NameRadios(sheet.Page(WIZ_PAGE_METHOD), IDC_WIZ_RECREATE, {IDC_WIZ_RECREATE, IDC_WIZ_AUTOMATION, IDC_WIZ_READ_ONLY},
               IDC_WIZ_RECREATE);
    NameRadios(sheet.Page(WIZ_PAGE_DELETION), IDC_WIZ_COMMENT_ROW,
               {IDC_WIZ_COMMENT_ROW, IDC_WIZ_REMOVE_TO_STAR, IDC_WIZ_REMOVE_ROW});
    NameRadios(sheet.Page(WIZ_PAGE_DELETION), IDC_WIZ_ERASE_CELLS, {IDC_WIZ_ERASE_CELLS, IDC_WIZ_REMOVE_COLUMN});
    NameRadios(sheet.Page(WIZ_PAGE_EXCEL), IDC_WIZ_NO_FORMAT,
               {IDC_WIZ_NO_FORMAT, IDC_WIZ_FORMAT_COLUMN, IDC_WIZ_FORMAT_CELLS});
    // No spreadsheet program is driven here: the Excel page keeps the stored
    // visibility as it is. The fonts page gets its "Default Fonts" button.
    CPropertyPage* fonts = sheet.Page(WIZ_PAGE_FONTS);
    auto* defaults = new QPushButton(QStringLiteral("&Default Fonts"), fonts);
    defaults->setObjectName(Id(IDC_WIZ_DEFAULT_FONTS));
    // In a form layout the button becomes a row with an empty label, which lines it up with the
    // fields; another kind of layout just gets it appended.
    if (auto* form = qobject_cast<QFormLayout*>(fonts->layout()))
        form->addRow(QString(), defaults);
    else if (fonts->layout())
        fonts->layout()->addWidget(defaults);
    // With fonts as the context object, Qt drops the connection when the page is destroyed, so the
    // captured pointer is not used after that. The handler changes a copy of the page's controls
    // and writes it back; the options themselves change only if the sheet is then accepted.
    QObject::connect(defaults, &QPushButton::clicked, fonts,
                     [fonts]()
                     {
                         ControlValues controls = fonts->Controls();
                         RestoreDefaultFonts(controls);
                         fonts->SetControls(controls);
                     });
    // On Cancel both calls are skipped, so edits in the sheet, restored default fonts included,
    // are lost with it.
    if (sheet.exec() == QDialog::Accepted)
    {
        ValuesToWizardOptions(sheet.Values(), options);
        SaveWizardOptions(options);
    }
    return TRUE;
}

void InstallWizardFormatChooser()
{
    SetWizardFormatChooser(
        [](const CWizardOptions& options, CString& format)
        {
            // Each request gets a new dialog, placed over the window that is active at that
            // moment. Cancel returns FALSE and leaves format as the caller passed it.
            CSelectWksFormatDlg dialog(options, QApplication::activeWindow());
            if (dialog.exec() != QDialog::Accepted)
                return FALSE;
            format = dialog.m_strFormat;
            return TRUE;
        });
}

// ---- Select Table ------------------------------------------------------------------

CSelectTableDlg::CSelectTableDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(Id(15206));
    setWindowTitle(QStringLiteral("Select Table"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(Id(16162));
    // Sorting means that a row number is no index into m_tables, which is why accept() takes the
    // item's text instead.
    m_list->setSortingEnabled(true);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(Id(1));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(Id(2));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectTableDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectTableDlg::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this]() { accept(); });
}

int CSelectTableDlg::exec()
{
    // Filling the list here lets the caller set m_tables after construction, and clearing it first
    // keeps a second exec() from showing the names twice.
    m_list->clear();
    for (int i = 0; i < m_tables.GetSize(); ++i)
        m_list->addItem(ToQString(m_tables.GetAt(i)));
    return QDialog::exec();
}

void CSelectTableDlg::accept()
{
    QListWidgetItem* item = m_list->currentItem();
    // An item can be current without being selected, so both are tested. With no choice the dialog
    // beeps and stays open, and m_strSelection keeps its value.
    if (!item || !item->isSelected())
    {
        QApplication::beep();
        return;
    }
    m_strSelection = FromQString(item->text());
    QDialog::accept();
}

// ---- Select New Worksheet Format -----------------------------------------------------

CSelectWksFormatDlg::CSelectWksFormatDlg(const CWizardOptions& options, QWidget* parent) : QDialog(parent)
{
    setObjectName(Id(15188));
    setWindowTitle(QStringLiteral("Select New Worksheet Format"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(Id(16110));
    // What the editor writes: the current workbook format, .xls through
    // LibreOffice; the older formats are shown but cannot be chosen.
    const std::vector<CString> choices = WorksheetFormatChoices(options);
    // The list is left unsorted because accept() hands the row number to WorksheetFormatName().
    // Only row 3 keeps its enabled and selectable flags. Replacing tabs affects just the displayed
    // text, not the name that is returned.
    for (size_t i = 0; i < choices.size(); ++i)
    {
        QString text = ToQString(choices[i]);
        text.replace(QLatin1Char('\t'), QLatin1String("  "));
        auto* item = new QListWidgetItem(text, m_list);
        if (i != 3)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled & ~Qt::ItemIsSelectable);
    }
    layout->addWidget(m_list);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(Id(1));
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    layout->addWidget(m_ok);
    connect(m_ok, &QPushButton::clicked, this, &CSelectWksFormatDlg::accept);
    // This connection has to exist before the preselection below: selecting row 3 then raises the
    // signal and enables OK, which starts out disabled.
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this]() { m_ok->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this]() { accept(); });
    const int preselected = WorksheetFormatPreselection(options);
    // A preselection other than 3 would point at a row that cannot be chosen, so the dialog then
    // opens with nothing selected. The count test covers a list of three rows or fewer.
    if (preselected == 3 && m_list->count() > 3)
        m_list->setCurrentRow(preselected);
}

void CSelectWksFormatDlg::accept()
{
    const int row = m_list->currentRow();
    // A double click gets here without passing through the OK button, so its disabled state is not
    // enough and the selection is tested again.
    if (row < 0 || m_list->selectedItems().isEmpty())
        return;
    m_strFormat = WorksheetFormatName(row);
    QDialog::accept();
}

// ---- Update Stream Text ----------------------------------------------------------------

CUpdateStreamTextDlg::CUpdateStreamTextDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(Id(15220));
    setWindowTitle(QStringLiteral("Update Stream Text"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Current Text:"), this), 0, 0);
    m_current = new QLineEdit(this);
    m_current->setObjectName(Id(16260));
    m_current->setReadOnly(true);
    grid->addWidget(m_current, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("New Text:"), this), 2, 0);
    m_new = new QLineEdit(this);
    m_new->setObjectName(Id(16261));
    // QLineEdit also applies the limit to text set from code, so a longer m_strNewText appears cut
    // to 20 characters when exec() fills the field.
    m_new->setMaxLength(20);
    grid->addWidget(m_new, 3, 0);
    m_all = new QCheckBox(QStringLiteral("&Update all text fields for this stream"), this);
    m_all->setObjectName(Id(16262));
    grid->addWidget(m_all, 4, 0, 1, 2);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(Id(1));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(Id(2));
    // Help has nothing to show.
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(Id(57670));
    grid->addWidget(ok, 0, 1);
    grid->addWidget(cancel, 1, 1);
    grid->addWidget(help, 2, 1);
    connect(ok, &QPushButton::clicked, this, &CUpdateStreamTextDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CUpdateStreamTextDlg::reject);
}

int CUpdateStreamTextDlg::exec()
{
    // The members are copied into the widgets at each exec() and must be set before it. Only
    // accept() copies back, so Cancel leaves m_strNewText and m_bUpdateAll as the caller set them.
    m_current->setText(ToQString(m_strCurrentText));
    m_new->setText(ToQString(m_strNewText));
    m_all->setChecked(m_bUpdateAll != FALSE);
    return QDialog::exec();
}

void CUpdateStreamTextDlg::accept()
{
    bool ok = true;
    m_strNewText = FromQString(m_new->text(), &ok);
    // The warning does not stop the dialog from closing: the text with its replacements, the same
    // one the message quotes, becomes the result.
    if (!ok)
        ShowWarning("Characters without a Windows-1252 form were replaced by \"?\" in \"" + m_strNewText + "\".");
    m_bUpdateAll = m_all->isChecked();
    QDialog::accept();
}

// ---- Add Crudes ------------------------------------------------------------------------

CAddCrudesDlg::CAddCrudesDlg(const CQuorWizard& wizard, const CString& strColumn, const CStringArray& existing,
                             QWidget* parent)
    : QDialog(parent), m_model(std::make_unique<CAddCrudesModel>(wizard, strColumn, existing))
{
    setObjectName(Id(15216));
    setWindowTitle(QStringLiteral("Add Crudes"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Assay Table"), this), 0, 0, 1, 2);
    m_tables = new QComboBox(this);
    m_tables->setObjectName(Id(16239));
    grid->addWidget(m_tables, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Available Crudes"), this), 2, 0, 1, 2);
    m_crudes = new QListWidget(this);
    m_crudes->setObjectName(Id(16240));
    m_crudes->setSortingEnabled(true);
    grid->addWidget(m_crudes, 3, 0, 1, 2);
    auto* all = new QPushButton(QStringLiteral("Select &All"), this);
    all->setObjectName(Id(16241));
    auto* none = new QPushButton(QStringLiteral("&Clear All"), this);
    none->setObjectName(Id(16242));
    grid->addWidget(all, 4, 0);
    grid->addWidget(none, 4, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(Id(1));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(Id(2));
    grid->addWidget(ok, 0, 2);
    grid->addWidget(cancel, 1, 2);
    connect(ok, &QPushButton::clicked, this, &CAddCrudesDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CAddCrudesDlg::reject);
    connect(all, &QPushButton::clicked, this, [this]() { CheckAll(true); });
    connect(none, &QPushButton::clicked, this, [this]() { CheckAll(false); });

    QStringList names;
    for (const CString& table : m_model->OfferedTables())
        names << ToQString(table);
    // The names are sorted here, before they go into the combo box. The first index is set before
    // the change handler is connected, so the list is filled once at the start, by the direct call
    // at the end of the constructor.
    names.sort();
    m_tables->addItems(names);
    if (m_tables->count() > 0)
        m_tables->setCurrentIndex(0);
    connect(m_tables, &QComboBox::currentIndexChanged, this,
            [this]()
            {
                // At this point the combo box already shows the new table while the list still
                // holds the crudes of the old one. StoreChecks() must come first, because
                // FillCrudeList() deletes those items together with ticks the model does not have
                // yet.
                StoreChecks();
                FillCrudeList();
            });
    FillCrudeList();
}

CAddCrudesDlg::~CAddCrudesDlg() = default;

void CAddCrudesDlg::FillCrudeList()
{
    m_crudes->clear();
    // Without a table to offer the current index is -1 and the list stays empty.
    if (m_tables->currentIndex() < 0)
        return;
    const CString table = FromQString(m_tables->currentText());
    for (int index : m_model->EntriesOf(table))
    {
        const CAddCrudeEntry& entry = m_model->Entries()[static_cast<size_t>(index)];
        auto* item = new QListWidgetItem(ToQString(entry.name));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(entry.bSelected ? Qt::Checked : Qt::Unchecked);
        // The model index travels with the item because the list is sorted by name: entry 7 may
        // stand in row 0, and StoreChecks() still finds entry 7.
        item->setData(Qt::UserRole, index);
        m_crudes->addItem(item);
    }
}

void CAddCrudesDlg::StoreChecks()
{
    // Only entries of the table in the list are written; ticks made for other tables stay in the
    // model from earlier switches.
    for (int i = 0; i < m_crudes->count(); ++i)
    {
        const QListWidgetItem* item = m_crudes->item(i);
        const int index = item->data(Qt::UserRole).toInt();
        m_model->Entries()[static_cast<size_t>(index)].bSelected = item->checkState() == Qt::Checked;
    }
}

void CAddCrudesDlg::CheckAll(bool bOn)
{
    // Affects the displayed table only, and only its widgets; the model follows at the next
    // StoreChecks().
    for (int i = 0; i < m_crudes->count(); ++i)
        m_crudes->item(i)->setCheckState(bOn ? Qt::Checked : Qt::Unchecked);
}

void CAddCrudesDlg::accept()
{
    // Ticks of the table shown last are not in the model until this call. After Cancel the model
    // may still hold ticks stored by a table switch, so Selected() counts only after OK.
    StoreChecks();
    QDialog::accept();
}
