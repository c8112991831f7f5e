/*
 * Builds a dialog from viewer content: a selectable summary label above a tab widget with one
 * table view for each table. Each view gets a model that holds its own CViewerTable, and Qt's
 * parent links delete views and models with the window. The hook set by InstallAoViewerWindows
 * leads the commands here.
 */
#include "app/gui/AoViewerWindow.h"

#include "gui/framework/QtText.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

class CViewerTableModel final : public QAbstractTableModel
{
public:
    CViewerTableModel(CViewerTable table, QObject* parent) : QAbstractTableModel(parent), m_table(std::move(table)) {}

    // The table is flat: a valid parent is a cell, and a cell has no child rows or columns, so
    // both counts are 0 for it.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_table.rows; }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_table.headings.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return ToQString(m_table.cell(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Sections count from 0 and row labels from 1: section 0 reads 1.
        if (orientation == Qt::Vertical)
            return section + 1;
        // With 3 headings, section 3 gives an empty value instead of reading past the end.
        return section >= 0 && section < static_cast<int>(m_table.headings.size())
                   ? QVariant(ToQString(m_table.headings[static_cast<std::size_t>(section)]))
                   : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    CViewerTable m_table;
};

} // namespace

QWidget* ShowAoViewer(const CViewerContent& content, QWidget* parent)
{
    auto* window = new QDialog(parent ? parent : QApplication::activeWindow());
    // Closing deletes the dialog, so a caller that keeps the returned pointer must guard it, for
    // example with a QPointer.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("idAoViewer"));
    window->setWindowTitle(ToQString(content.title));
    auto* layout = new QVBoxLayout(window);
    QStringList lines;
    for (const CString& line : content.summary)
        lines << ToQString(line);
    auto* summary = new QLabel(lines.join(QLatin1Char('\n')), window);
    summary->setObjectName(QStringLiteral("summary"));
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary);
    auto* tabs = new QTabWidget(window);
    for (const CViewerTable& t : content.tables)
    {
        auto* view = new QTableView(tabs);
        view->setObjectName(ToQString(t.title));
        // setModel does not take ownership; the view as parent is what deletes the model.
        view->setModel(new CViewerTableModel(t, view));
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->horizontalHeader()->setStretchLastSection(true);
        tabs->addTab(view, ToQString(t.title));
    }
    layout->addWidget(tabs, 1);
    window->resize(800, 500);
    window->show();
    return window;
}

void InstallAoViewerWindows(QWidget* frame)
{
    if (frame == nullptr)
    {
        SetAoViewerHook(nullptr);
        return;
    }
    // The hook can outlive the frame. The QPointer then reads null, and ShowAoViewer falls back to
    // the active window.
    QPointer<QWidget> owner(frame);
    SetAoViewerHook([owner](const CViewerContent& content) { ShowAoViewer(content, owner.data()); });
}
