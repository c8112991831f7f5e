/*
 * The widget shows a ReportSelectionTree as check boxes and sends each click, move or reset to
 * that tree, which holds the real state. After a change Refresh copies texts and check marks back
 * from the tree's nodes. The items themselves are made once and never rearranged: a node's index
 * ties its item to it, both in the item's user data and in m_items.
 */
#include "ui/settings/gui/ReportSelectionWidget.h"

#include "gui/framework/PropertyPage.h"
#include "gui/framework/QtText.h"
#include "ui/settings/ReportSelectionPage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace
{
class CReportSelectionWidget : public QWidget
{
public:
    CReportSelectionWidget(QWidget* parent, std::shared_ptr<ReportSelectionTree> tree)
        : QWidget(parent), m_tree(std::move(tree))
    {
        setObjectName(QStringLiteral("id313"));
        auto* layout = new QHBoxLayout(this);
        m_view = new QTreeWidget(this);
        m_view->setObjectName(QStringLiteral("id1419"));
        m_view->setHeaderHidden(true);
        layout->addWidget(m_view, 1);
        auto* buttons = new QVBoxLayout();
        auto* properties = Button(16018, "Properties");
        properties->hide();
        m_up = Button(1389, "Move &Up");
        m_down = Button(1390, "Move &Down");
        auto* defaults = Button(15003, "&Defaults");
        for (QPushButton* b : {properties, m_up, m_down, defaults})
            buttons->addWidget(b);
        buttons->addStretch(1);
        layout->addLayout(buttons);
        m_up->setEnabled(false);
        m_down->setEnabled(false);

        // The items are built before itemChanged is connected, so their first check marks are not
        // taken for clicks.
        for (int plant : m_tree->Plants())
            m_view->addTopLevelItem(MakeItem(plant));
        for (int i = 0; i < m_view->topLevelItemCount(); ++i)
            m_view->topLevelItem(i)->setExpanded(true);

        connect(m_view, &QTreeWidget::itemChanged, this,
                [this](QTreeWidgetItem* item, int)
                {
                    // itemChanged is also emitted when Refresh sets a text or a check mark; the
                    // flag keeps those from going back to the tree as clicks.
                    if (m_filling)
                        return;
                    // The tree decides what a click means for other nodes, so the whole view is
                    // read again and not just the clicked item.
                    m_tree->Click(Node(item), item->checkState(0) == Qt::Checked);
                    Refresh();
                });
        // Whether a move is possible depends on the current item, so both buttons are set again
        // whenever it changes.
        connect(m_view, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem*, QTreeWidgetItem*) { Buttons(); });
        connect(m_up, &QPushButton::clicked, this, [this]() { Move(false); });
        connect(m_down, &QPushButton::clicked, this, [this]() { Move(true); });
        connect(defaults, &QPushButton::clicked, this,
                [this]()
                {
                    m_tree->Defaults();
                    Refresh();
                });
    }

private:
    QPushButton* Button(unsigned id, const char* text)
    {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QStringLiteral("id%1").arg(id));
        return b;
    }
    // Makes the item of a node and, by recursion, those of its children. The parent item owns them
    // and the view owns the top ones, so m_items only borrows the pointers.
    QTreeWidgetItem* MakeItem(int node)
    {
        const ReportSelectionNode& n = m_tree->Nodes()[static_cast<size_t>(node)];
        auto* item = new QTreeWidgetItem(QStringList(ToQString(n.text)));
        // Node reads this index back, which leads from an item to its entry in Nodes().
        item->setData(0, Qt::UserRole, node);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, n.checked ? Qt::Checked : Qt::Unchecked);
        m_items[node] = item;
        for (int child : n.children)
            item->addChild(MakeItem(child));
        return item;
    }
    static int Node(QTreeWidgetItem* item) { return item->data(0, Qt::UserRole).toInt(); }
    // Rewrites the items in place, so the tree's node indices must stay the same while the widget
    // lives. A move shows as texts and check marks changing places between items that stay where
    // they are.
    void Refresh()
    {
        m_filling = true;
        for (auto& [node, item] : m_items)
        {
            const ReportSelectionNode& n = m_tree->Nodes()[static_cast<size_t>(node)];
            item->setText(0, ToQString(n.text));
            item->setCheckState(0, n.checked ? Qt::Checked : Qt::Unchecked);
        }
        m_filling = false;
        Buttons();
    }
    void Buttons()
    {
        QTreeWidgetItem* current = m_view->currentItem();
        // The second argument is the direction: false asks for up, true for down. Without a
        // current item both buttons are disabled.
        m_up->setEnabled(current && m_tree->CanMove(Node(current), false));
        m_down->setEnabled(current && m_tree->CanMove(Node(current), true));
    }
    void Move(bool down)
    {
        QTreeWidgetItem* current = m_view->currentItem();
        if (!current)
            return;
        // The tree returns the index under which the moved entry is now found, and the selection
        // follows it there. It must be an index that already has an item, since operator[] would
        // add a null one for any other.
        const int moved = m_tree->Move(Node(current), down);
        Refresh();
        m_view->setCurrentItem(m_items[moved]);
        Buttons();
    }

    std::shared_ptr<ReportSelectionTree> m_tree;
    QTreeWidget* m_view = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    std::map<int, QTreeWidgetItem*> m_items;
    bool m_filling = false;
};
} // namespace

void RegisterReportSelectionWidget()
{
    // The page hands over its data as an untyped pointer and the cast is not checked, so whoever
    // opens this page must pass a ReportSelectionTree. The widget then shares its ownership.
    SetPropertyPageExtension(
        IDD_REPORT_SELECTION_PAGE,
        [](QWidget* page, std::shared_ptr<void> data) -> QWidget*
        { return new CReportSelectionWidget(page, std::static_pointer_cast<ReportSelectionTree>(data)); });
}
