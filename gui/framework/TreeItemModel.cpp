/*
 * Presents a CTreeModel to Qt views without copying it: an index carries the pointer of its node,
 * and NodeAt and IndexOf convert between the two, with the tree's root standing for the invalid
 * index. The model observes the tree from construction to destruction, so the tree must outlive
 * it. Tree changes arrive as paired callbacks that open and close the matching Qt notification,
 * while label edits go the other way, through setData to the edit hook.
 */
#include "gui/framework/TreeItemModel.h"

#include "gui/framework/QtText.h"

CTreeItemModel::CTreeItemModel(CTreeModel& tree, QObject* parent) : QAbstractItemModel(parent), m_tree(tree)
{
    m_tree.AddObserver(this);
}

CTreeItemModel::~CTreeItemModel()
{
    m_tree.RemoveObserver(this);
}

CTreeNode* CTreeItemModel::NodeAt(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<CTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex CTreeItemModel::IndexOf(const CTreeNode* node) const
{
    // The root has no parent node, and Qt names the parent of top-level rows by an invalid index,
    // so both meet here.
    if (node == nullptr || node->Parent() == nullptr)
        return {};
    return createIndex(node->Row(), 0, const_cast<CTreeNode*>(node));
}

QModelIndex CTreeItemModel::index(int row, int column, const QModelIndex& parent) const
{
    const CTreeNode* owner = parent.isValid() ? NodeAt(parent) : &m_tree.Root();
    if (column != 0 || row < 0 || row >= owner->ChildCount())
        return {};
    return createIndex(row, 0, owner->Child(row));
}

QModelIndex CTreeItemModel::parent(const QModelIndex& child) const
{
    const CTreeNode* node = NodeAt(child);
    return node != nullptr ? IndexOf(node->Parent()) : QModelIndex();
}

int CTreeItemModel::rowCount(const QModelIndex& parent) const
{
    // In Qt's tree convention only column 0 carries children.
    if (parent.column() > 0)
        return 0;
    const CTreeNode* owner = parent.isValid() ? NodeAt(parent) : &m_tree.Root();
    return owner->ChildCount();
}

int CTreeItemModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CTreeItemModel::data(const QModelIndex& index, int role) const
{
    const CTreeNode* node = NodeAt(index);
    if (node == nullptr)
        return {};
    switch (role)
    {
    case Qt::DisplayRole:
    case Qt::EditRole: return ToQString(node->Label());
    case Qt::DecorationRole: return m_icons ? QVariant(m_icons(node->Image())) : QVariant();
    case ImageRole: return node->Image();
    default: return {};
    }
}

bool CTreeItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    CTreeNode* node = NodeAt(index);
    if (node == nullptr || role != Qt::EditRole || !m_edit)
        return false;
    bool ok = true;
    const CString text = FromQString(value.toString(), &ok);
    // The hook may refuse the text; dataChanged then stays unsent and the view keeps the old
    // label.
    if (!ok || !m_edit(*node, text))
        return false;
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags CTreeItemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_edit)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void CTreeItemModel::TreeAboutToReset()
{
    beginResetModel();
}

void CTreeItemModel::TreeReset()
{
    // The expansion signals must follow endResetModel, because a view drops its expanded state on
    // a reset. Parents are reported before their children.
    endResetModel();
    // A fill leaves its items expanded or collapsed: the view follows.
    std::function<void(const CTreeNode&)> walk = [&](const CTreeNode& node)
    {
        for (int i = 0; i < node.ChildCount(); ++i)
        {
            const CTreeNode* child = node.Child(i);
            if (child->IsExpanded())
                Q_EMIT expansionChanged(IndexOf(child), true);
            walk(*child);
        }
    };
    walk(m_tree.Root());
}

void CTreeItemModel::NodeChanged(CTreeNode& node)
{
    const QModelIndex index = IndexOf(&node);
    Q_EMIT dataChanged(index, index);
}

void CTreeItemModel::NodeAboutToBeRemoved(CTreeNode& node)
{
    // Parent and row are read while the node is still in the tree; NodeRemoved closes the
    // notification afterwards.
    beginRemoveRows(IndexOf(node.Parent()), node.Row(), node.Row());
}

void CTreeItemModel::NodeRemoved()
{
    endRemoveRows();
}

void CTreeItemModel::NodeAboutToBeAppended(CTreeNode& parent, int row)
{
    beginInsertRows(IndexOf(&parent), row, row);
}

void CTreeItemModel::NodeAppended()
{
    endInsertRows();
}

void CTreeItemModel::NodeExpansionChanged(CTreeNode& node)
{
    Q_EMIT expansionChanged(IndexOf(&node), node.IsExpanded());
}
