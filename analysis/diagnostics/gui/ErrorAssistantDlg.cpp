/*
 * Shows the rows of a CErrorAssistant in a list and turns clicks, keys and menu choices into calls
 * on that assistant, which sorts, exports and opens tables. Each list row carries a pointer to its
 * message record, and Selected reads it back for the help and the popup. A new order is made in
 * the assistant first and then shown by refilling the whole list, so the two stay in step. The
 * registration at the end hooks the dialog into the program.
 */
#include "analysis/diagnostics/gui/ErrorAssistantDlg.h"

#include "appcore/QUOR32App.h"
#include "gui/framework/QtText.h"
#include "util/HelpTopics.h"
#include "gui/views/QuorTxtView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
QPushButton* Button(const char* text, const char* id, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(id));
    return button;
}

// The data role under which column 0 of a row keeps its record pointer; FillList writes it and
// Selected reads it.
constexpr int kRecordRole = Qt::UserRole + 1;
} // namespace

CErrorAssistantDlg::CErrorAssistantDlg(CErrorAssistant& assistant, const CString& preselect, QWidget* parent)
    : QDialog(parent), m_assistant(assistant)
{
    setWindowTitle(QStringLiteral("Error and Warning Message Assistant"));
    setObjectName(QStringLiteral("id198"));
    setSizeGripEnabled(true);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(720, 400);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("id1170"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree must not sort by itself: the assistant orders the rows, and OnColumnClick refills
    // the list from it.
    m_list->setSortingEnabled(false);
    // Lets eventFilter see Return before the list does; otherwise the key could reach the default
    // OK button and close the dialog.
    m_list->installEventFilter(this);

    QPushButton* ok = Button("OK", "id1", this);
    ok->setDefault(true);
    QPushButton* exportButton = Button("&Export", "id1180", this);
    QPushButton* help = Button("&Help", "id57670", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exportButton);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    // The assistant is initialised before its columns and rows are asked for, and the columns are
    // set up before FillList puts text into them.
    m_assistant.Initialize();
    const int columns = m_assistant.GetColumnCount();
    QStringList headings;
    for (int c = 0; c < columns; ++c)
        headings << ToQString(CErrorAssistant::GetColumnHeading(c));
    m_list->setColumnCount(columns);
    m_list->setHeaderLabels(headings);
    for (int c = 0; c < columns; ++c)
        m_list->setColumnWidth(c, CErrorAssistant::GetColumnStartWidth(c));
    m_list->header()->setSectionsClickable(true);
    FillList();

    // An empty preselect leaves the list without a chosen row. Otherwise the text must equal the
    // second column exactly, and the first match wins when several rows carry the same text.
    for (int i = 0; !preselect.IsEmpty() && i < m_list->topLevelItemCount(); ++i)
    {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (FromQString(item->text(1)).str() == preselect.str())
        {
            m_list->setCurrentItem(item);
            m_list->scrollToItem(item);
            break;
        }
    }

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(exportButton, &QPushButton::clicked, this, &CErrorAssistantDlg::OnExport);
    connect(help, &QPushButton::clicked, this, [] { ShowHtmlHelpTopic("HIDD_ERROR_ASSISTANT"); });
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &CErrorAssistantDlg::OnColumnClick);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnContextHelp(); });
    connect(m_list, &QWidget::customContextMenuRequested, this, &CErrorAssistantDlg::OnRightClick);
}

// Rebuilds the list from the assistant's current rows. Clearing deletes the old items and the
// selection with them, so after a sort no row is selected.
void CErrorAssistantDlg::FillList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_list->clear();
    const std::vector<ErrorAssistantRow> rows = m_assistant.FillRows();
    for (const ErrorAssistantRow& row : rows)
    {
        auto* item = new QTreeWidgetItem(m_list);
        for (std::size_t c = 0; c < row.cells.size(); ++c)
            item->setText(static_cast<int>(c), ToQString(row.cells[c]));
        // The pointer travels as void*, which QVariant takes without a registered type. The row
        // does not own the record.
        item->setData(0, kRecordRole, QVariant::fromValue(static_cast<void*>(row.record)));
    }
    // An empty list keeps the start widths set in the constructor. With rows, a column fits its
    // contents but is at least as wide as its heading: contents of 40 under a heading of 65 give
    // 65.
    if (!rows.empty())
    {
        for (int c = 0; c < m_list->columnCount(); ++c)
        {
            const int heading = m_list->header()->sectionSizeHint(c);
            m_list->resizeColumnToContents(c);
            if (m_list->columnWidth(c) < heading)
                m_list->setColumnWidth(c, heading);
        }
    }
    QApplication::restoreOverrideCursor();
}

// The list allows a single selection, so the front item is the selected one; null means that no
// row is selected.
CErrorMessage* CErrorAssistantDlg::Selected() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return static_cast<CErrorMessage*>(selected.front()->data(0, kRecordRole).value<void*>());
}

void CErrorAssistantDlg::OnColumnClick(int column)
{
    m_assistant.SortByColumn(column);
    FillList();
}

void CErrorAssistantDlg::OnContextHelp()
{
    m_assistant.ShowHelp(Selected());
}

void CErrorAssistantDlg::OnExport()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_assistant.ExportErrorLog();
    QApplication::restoreOverrideCursor();
}

void CErrorAssistantDlg::OnOpen(int index)
{
    m_assistant.OpenTableSource(index);
}

QMenu* CErrorAssistantDlg::MakePopup()
{
    CErrorMessage* record = Selected();
    if (record == nullptr)
        return nullptr;
    // OnOpen passes on an index without a record, so the assistant learns here which record the
    // popup is about.
    m_assistant.SetCurrentRecord(record);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("id199"));
    for (const ErrorAssistantPopupItem& item : CErrorAssistant::PopupItems(*record))
    {
        // Command 0 marks a separator and gets no action.
        if (item.command == 0)
        {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(ToQString(item.text));
        action->setData(item.command);
        if (item.command == ID_ERROR_ASSISTANT_CONTEXT_HELP)
        {
            menu->setDefaultAction(action);
            connect(action, &QAction::triggered, this, [this] { OnContextHelp(); });
        }
        else
        {
            // The Open commands are numbered in a row from ID_ERROR_ASSISTANT_OPEN1, so that id
            // gives index 0 and the id two above it gives 2.
            const int index = static_cast<int>(item.command - ID_ERROR_ASSISTANT_OPEN1);
            connect(action, &QAction::triggered, this, [this, index] { OnOpen(index); });
        }
    }
    return menu;
}

void CErrorAssistantDlg::OnRightClick(const QPoint& at)
{
    QMenu* menu = MakePopup();
    if (menu == nullptr)
        return;
    // The position comes in viewport coordinates, hence the mapping from the viewport and not from
    // the list. exec returns once the popup has closed; without the deletion after it, each right
    // click would leave a menu behind until the dialog goes.
    menu->exec(m_list->viewport()->mapToGlobal(at));
    menu->deleteLater();
}

bool CErrorAssistantDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress)
    {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        {
            OnContextHelp();
            // Returning true ends the handling of the key, so neither the list nor the default
            // button acts on it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RegisterErrorAssistantDialog()
{
    SetErrorAssistantDialog(
        [](CErrorAssistant& assistant, const CString& preselect)
        {
            // The dialog keeps a reference to the assistant, which must therefore outlive it; exec
            // blocks, so the dialog is gone before this function returns.
            CErrorAssistantDlg dialog(assistant, preselect, QApplication::activeWindow());
            dialog.exec();
        });
    // The error assistant works on the application object its command hands
    // it; the text view's hook has no caller that holds it.
    CQuorTxtView::SetErrorAssistant([](const CString& text) { ShowErrorAssistant(theApp, text); });
}
