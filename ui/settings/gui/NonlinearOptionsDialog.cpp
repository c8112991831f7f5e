/*
 * The constructor fills a three-column table from the rows of m_options, and edits of the value
 * column go back to m_options through OnEdited, not straight to the model's settings. accept hands
 * them on with Store and closes the dialog only when that succeeds. m_filling is shared by the
 * code that writes cells and the handler of cell changes, so that the dialog's own writes are not
 * taken for edits.
 */
#include "ui/settings/gui/NonlinearOptionsDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

CNonlinearOptionsDialog::CNonlinearOptionsDialog(CNonlinearOptionTable::Block block, CModelSettingValues& settings,
                                                 QWidget* parent)
    : QDialog(parent), m_options(block, settings)
{
    const bool multiStart = block == CNonlinearOptionTable::Block::MultiStart;
    setObjectName(multiStart ? QStringLiteral("MultiStartOptions") : QStringLiteral("GlobalOptimalityOptions"));
    setWindowTitle(multiStart ? tr("Multi Start Options") : tr("Global Optimality Options"));
    resize(620, 460);
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(static_cast<int>(m_options.Rows().size()), 3, this);
    m_table->setObjectName(QStringLiteral("OptionTable"));
    m_table->setHorizontalHeaderLabels({tr("Setting"), tr("Value"), tr("Default")});
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_filling = true;
    // Table row r shows entry r of m_options.Rows(), and OnEdited relies on the two indices being
    // the same.
    for (int r = 0; r < m_table->rowCount(); ++r)
    {
        const CNonlinearOptionTable::Row& row = m_options.Rows()[static_cast<std::size_t>(r)];
        auto* name = new QTableWidgetItem(QString::fromStdString(row.setting));
        auto* value = new QTableWidgetItem(QString::fromStdString(row.value));
        auto* def = new QTableWidgetItem(QString::fromStdString(row.defaultValue));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        def->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // A row that is not editable also loses ItemIsEnabled, so its value is drawn greyed.
        value->setFlags(row.editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                     : Qt::ItemIsSelectable);
        m_table->setItem(r, 0, name);
        m_table->setItem(r, 1, value);
        m_table->setItem(r, 2, def);
    }
    m_filling = false;
    // Connected after the table is filled, so the first setItem calls never reach OnEdited.
    connect(m_table, &QTableWidget::cellChanged, this, &CNonlinearOptionsDialog::OnEdited);
    layout->addWidget(m_table);
    // Why an edited value was refused.
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Message"));
    layout->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CNonlinearOptionsDialog::OnEdited(int row, int column)
{
    // setText below emits cellChanged again; without the flag the handler would call itself for
    // its own writes.
    if (m_filling || column != 1)
        return;
    std::string error;
    // The item exists because the constructor sets one in each cell. Trimming makes " 5 " arrive
    // as "5".
    const std::string text = m_table->item(row, 1)->text().trimmed().toStdString();
    m_filling = true;
    if (!m_options.SetValue(static_cast<std::size_t>(row), text, error))
    {
        m_error = QString::fromStdString(error);
        m_table->item(row, 1)->setText(QString::fromStdString(m_options.Rows()[static_cast<std::size_t>(row)].value));
        m_message->setText(m_error);
    }
    else
        m_message->clear();
    // Rows that repeat the setting show its new value.
    for (int r = 0; r < m_table->rowCount(); ++r)
        m_table->item(r, 1)->setText(QString::fromStdString(m_options.Rows()[static_cast<std::size_t>(r)].value));
    m_filling = false;
}

void CNonlinearOptionsDialog::accept()
{
    std::string error;
    // When Store fails, the dialog stays open with the reason shown, and the user can correct the
    // value or cancel.
    if (!m_options.Store(error))
    {
        m_error = QString::fromStdString(error);
        m_message->setText(m_error);
        return;
    }
    QDialog::accept();
}
