// The property-specific tolerances of the recursion sheet's Tolerances page:
// a table of code, ATOL and RTOL over the page's tolerance list, with Add
// (the Select Property dialog) and Remove.
#include "ui/settings/gui/ToleranceGrid.h"

#include "platform/gui/PropertyPage.h"
#include "platform/gui/QtText.h"
#include "util/HelpTopics.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
class CToleranceGrid : public QGroupBox
{
public:
    CToleranceGrid(QWidget* parent, std::shared_ptr<CPropertyToleranceList> list)
        : QGroupBox(QStringLiteral("Property Specific Tolerances"), parent), m_list(std::move(list))
    {
        setObjectName(QStringLiteral("id16146"));
        auto* layout = new QHBoxLayout(this);
        m_table = new QTableWidget(0, 3, this);
        m_table->setObjectName(QStringLiteral("toleranceGrid"));
        m_table->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("ATOL"), QStringLiteral("RTOL")});
        m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_table->setSelectionMode(QAbstractItemView::SingleSelection);
        layout->addWidget(m_table, 1);
        auto* buttons = new QVBoxLayout();
        auto* add = new QPushButton(QStringLiteral("&Add..."), this);
        add->setObjectName(QStringLiteral("id%1").arg(IDC_TOLERANCES_ADD));
        auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
        remove->setObjectName(QStringLiteral("id%1").arg(IDC_TOLERANCES_REMOVE));
        buttons->addWidget(add);
        buttons->addWidget(remove);
        buttons->addStretch(1);
        layout->addLayout(buttons);
        Load();
        connect(m_table, &QTableWidget::itemChanged, this,
                [this](QTableWidgetItem* item)
                {
                    if (m_filling || item->column() == 0)
                        return;
                    m_list->SetCell(item->row(), item->column() - 1, FromQString(item->text()));
                });
        connect(add, &QPushButton::clicked, this, [this]() { OnAdd(); });
        connect(remove, &QPushButton::clicked, this,
                [this]()
                {
                    if (!m_list->Remove(m_table->currentRow()))
                    {
                        QApplication::beep();
                        return;
                    }
                    Load();
                });
    }

private:
    void Load()
    {
        m_filling = true;
        m_table->setRowCount(static_cast<int>(m_list->records.size()));
        for (int i = 0; i < m_table->rowCount(); ++i)
        {
            auto* code = new QTableWidgetItem(ToQString(m_list->records[static_cast<size_t>(i)].code));
            code->setFlags(code->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(i, 0, code);
            for (int c = 0; c < 2; ++c)
            {
                auto* cell = new QTableWidgetItem(ToQString(m_list->CellText(i, c)));
                if (m_list->IsReadOnly(i, c))
                    cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
                m_table->setItem(i, c + 1, cell);
            }
        }
        m_filling = false;
    }

    void OnAdd()
    {
        QDialog dialog(this);
        dialog.setObjectName(QStringLiteral("id%1").arg(IDD_SELECT_PROPERTY));
        dialog.setWindowTitle(QStringLiteral("Select Property"));
        auto* layout = new QVBoxLayout(&dialog);
        auto* choices = new QListWidget(&dialog);
        choices->setObjectName(QStringLiteral("id16018"));
        choices->setSortingEnabled(true);
        if (m_list->wizard)
            for (const CString& code : m_list->Offer(*m_list->wizard))
                choices->addItem(ToQString(code));
        if (choices->count() > 0)
            choices->setCurrentRow(0);
        layout->addWidget(choices);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                             &dialog);
        buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("id1"));
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("id2"));
        buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("id9"));
        layout->addWidget(buttons);
        auto accept = [&]()
        {
            if (!choices->currentItem())
            {
                QApplication::beep();
                return;
            }
            dialog.accept();
        };
        connect(buttons, &QDialogButtonBox::accepted, &dialog, accept);
        connect(choices, &QListWidget::itemDoubleClicked, &dialog, accept);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                []() { ShowHtmlHelpTopic("HIDD_SELECT_PROPERTY"); });
        if (dialog.exec() != QDialog::Accepted)
            return;
        const int row = m_list->Add(FromQString(choices->currentItem()->text()));
        Load();
        m_table->setCurrentCell(row, 1);
        m_table->scrollToBottom();
    }

    std::shared_ptr<CPropertyToleranceList> m_list;
    QTableWidget* m_table = nullptr;
    bool m_filling = false;
};
} // namespace

void RegisterToleranceGrid()
{
    SetPropertyPageExtension(IDD_RECURSION_TOLERANCES,
                             [](QWidget* page, std::shared_ptr<void> data) -> QWidget*
                             {
                                 return new CToleranceGrid(page,
                                                           std::static_pointer_cast<CPropertyToleranceList>(data));
                             });
}
