/*
 * Lists the settings that differ from their defaults, lets the user reset selected ones, and
 * prints HTML pages. The dialog works on a settings object passed by reference and identifies rows
 * by position: row i of the list is entry i of Rows(), so neither side may be sorted or shortened
 * alone. The two free functions at the end are independent of the dialog: one sets a shared
 * printer, the other prints a file on it, or asks for a printer when none is set.
 */
#include "ui/settings/gui/NonDefaultSettingsDialog.h"

#include "gui/framework/QtText.h"
#include "util/HelpTopics.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// Borrowed, not owned: the printer must outlive its use here, or be taken back with
// SetSettingsPrinter(nullptr).
QPrinter* g_printer = nullptr;
}

CNonDefaultSettingsDialog::CNonDefaultSettingsDialog(CNonDefaultSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("id%1").arg(IDD_NON_DEFAULT_SETTINGS));
    // Collected first, because the caption, columns and rows below are read from the same object.
    m_settings.CollectNonDefaultSettings();
    setWindowTitle(ToQString(m_settings.Caption()));
    resize(720, 420);
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("id%1").arg(IDC_NONDEFAULT_LIST));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    const auto columns = m_settings.Columns(680);
    QStringList titles;
    for (const auto& c : columns)
        titles << ToQString(c.title);
    m_list->setHeaderLabels(titles);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        m_list->setColumnWidth(i, columns[static_cast<size_t>(i)].width);
    // Five columns mean that the section comes first; otherwise the rows have four cells and start
    // with the tab. The cells must follow the titles, or each value would stand under the wrong
    // heading.
    const bool all = columns.size() == 5;
    for (const NonDefaultRow& r : m_settings.Rows())
    {
        QStringList cells;
        if (all)
            cells << ToQString(r.section);
        cells << ToQString(r.tab) << ToQString(r.variable) << ToQString(r.value) << ToQString(r.defaultValue);
        m_list->addTopLevelItem(new QTreeWidgetItem(cells));
    }
    layout->addWidget(m_list);

    auto* buttons = new QDialogButtonBox(this);
    m_default = buttons->addButton(QStringLiteral("Default"), QDialogButtonBox::ActionRole);
    m_default->setObjectName(QStringLiteral("id%1").arg(IDC_NONDEFAULT_DEFAULT));
    // Nothing is selected yet; UpdateDefaultButton enables it once the selection can be reset.
    m_default->setEnabled(false);
    QPushButton* print = buttons->addButton(QStringLiteral("Print..."), QDialogButtonBox::ActionRole);
    print->setObjectName(QStringLiteral("id%1").arg(IDC_NONDEFAULT_PRINT));
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("id1"));
    close->setDefault(true);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("id57670"));
    layout->addWidget(buttons);

    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CNonDefaultSettingsDialog::UpdateDefaultButton);
    connect(m_default, &QPushButton::clicked, this, &CNonDefaultSettingsDialog::OnResetToDefault);
    connect(print, &QPushButton::clicked, this,
            [this]()
            {
                // Printing also closes the dialog, with the same result as Close.
                m_settings.Print();
                accept();
            });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, []() { ShowHtmlHelpTopic("HIDD_NON_DEFAULT_SETTINGS"); });
}

// Gives positions in ascending order, usable directly as indices into Rows(); empty when nothing
// is selected.
std::vector<int> CNonDefaultSettingsDialog::Selected() const
{
    std::vector<int> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void CNonDefaultSettingsDialog::UpdateDefaultButton()
{
    m_default->setEnabled(m_settings.CanReset(Selected()));
}

// Resets the selected entries and updates their cells in place. The rows stay listed and selected,
// now showing the value read back from the settings, which requires that ResetToDefault keeps the
// order and number of Rows().
void CNonDefaultSettingsDialog::OnResetToDefault()
{
    const std::vector<int> rows = Selected();
    m_settings.ResetToDefault(rows);
    // The value is the last column but one, with or without the section: index 3 of five columns,
    // 2 of four.
    const int valueColumn = m_list->columnCount() - 2;
    for (int i : rows)
        m_list->topLevelItem(i)->setText(valueColumn, ToQString(m_settings.Rows()[static_cast<size_t>(i)].value));
    // Changing cell texts does not raise itemSelectionChanged, so the button has to be brought up
    // to date by hand.
    UpdateDefaultButton();
}

void SetSettingsPrinter(QPrinter* printer)
{
    g_printer = printer;
}

// FALSE means that the file could not be opened; `error` may be null and is written in that case
// alone.
BOOL PrintHtmlFileOnSettingsPrinter(const CString& path, CString* error)
{
    QFile file(ToQPath(path));
    if (!file.open(QIODevice::ReadOnly))
    {
        if (error)
            *error = "The page " + path + " cannot be read.";
        return FALSE;
    }
    QTextDocument document;
    // Each byte becomes one character as Latin-1, whatever character set the page declares.
    document.setHtml(QString::fromLatin1(file.readAll()));
    // A set printer is used without asking, so no dialog appears on this path.
    if (g_printer)
    {
        document.print(g_printer);
        return TRUE;
    }
    QPrinter printer;
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted)
        return TRUE; // the planner chose not to print
    document.print(&printer);
    return TRUE;
}
