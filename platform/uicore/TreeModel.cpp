/*
 * Keeps a tree of labelled nodes and tells observers about changes made through CTreeModel. Each
 * parent owns its children and each child points back to its parent, so Row, NextSibling and
 * IsWithin can work from a bare node pointer. CTreeModel wraps a change in observer calls: the
 * about-to calls run while the old tree is still intact, the others once the change is done.
 * Changes made directly on a CTreeNode notify nobody, which suits the stretch between BeginFill
 * and EndFill. The model also clears its current node before deleting it.
 */
#include "platform/uicore/TreeModel.h"

#include <algorithm>

int CTreeNode::Code() const
{
    const TreeCode* code = std::get_if<TreeCode>(&m_payload);
    return code != nullptr ? code->value : 0;
}

// The row is searched on each call rather than stored, so it stays right after siblings are sorted
// or removed; the cost grows with the number of siblings.
int CTreeNode::Row() const
{
    if (m_parent == nullptr)
        return -1;
    for (int i = 0; i < m_parent->ChildCount(); ++i)
        if (m_parent->Child(i) == this)
            return i;
    return -1;
}

CTreeNode* CTreeNode::InsertChild(const CString& label, int image)
{
    // The vector holds pointers, so the returned node keeps its address when the vector grows.
    m_children.push_back(std::make_unique<CTreeNode>(this, label, image < 0 ? 0 : image));
    return m_children.back().get();
}

void CTreeNode::SortChildren()
{
    std::stable_sort(m_children.begin(), m_children.end(),
                     [](const auto& a, const auto& b) { return a->m_label.CompareNoCase(b->m_label) < 0; });
}

void CTreeNode::RemoveChild(CTreeNode* child)
{
    const auto it =
        std::find_if(m_children.begin(), m_children.end(), [child](const auto& c) { return c.get() == child; });
    if (it != m_children.end())
        m_children.erase(it);
}

CTreeNode* CTreeNode::NextSibling() const
{
    if (m_parent == nullptr)
        return nullptr;
    const int row = Row();
    return row + 1 < m_parent->ChildCount() ? m_parent->Child(row + 1) : nullptr;
}

CTreeNode* CTreeNode::FindByLabel(const CString& text)
{
    // Iterative over the siblings so a long list does not deepen the stack.
    for (CTreeNode* node = this; node != nullptr; node = node->NextSibling())
    {
        if (node->m_label.CompareNoCase(text) == 0)
            return node;
        // The call on the first child walks that child's siblings too, so the recursion deepens by
        // one call per tree level, not per node.
        if (node->ChildCount() > 0)
            if (CTreeNode* found = node->Child(0)->FindByLabel(text))
                return found;
    }
    return nullptr;
}

CTreeModel::CTreeModel() : m_root(nullptr, CString(), 0) {}

void CTreeModel::BeginFill()
{
    for (ITreeModelObserver* observer : m_observers)
        observer->TreeAboutToReset();
    // The current node is about to be deleted with the rest, so the pointer must not outlive it.
    m_current = nullptr;
    // Deleting from the back moves no other child.
    while (m_root.ChildCount() > 0)
        m_root.RemoveChild(m_root.Child(m_root.ChildCount() - 1));
}

void CTreeModel::EndFill()
{
    for (ITreeModelObserver* observer : m_observers)
        observer->TreeReset();
}

namespace
{
bool IsWithin(const CTreeNode* node, const CTreeNode* ancestor)
{
    for (; node != nullptr; node = node->Parent())
        if (node == ancestor)
            return true;
    return false;
}
} // namespace

void CTreeModel::RemoveNode(CTreeNode* node)
{
    if (node == nullptr || node->Parent() == nullptr)
        return;
    for (ITreeModelObserver* observer : m_observers)
        observer->NodeAboutToBeRemoved(*node);
    // This climbs the parent pointers from the current node, so it must run before the subtree is
    // deleted.
    if (IsWithin(m_current, node))
        m_current = nullptr;
    node->Parent()->RemoveChild(node);
    for (ITreeModelObserver* observer : m_observers)
        observer->NodeRemoved();
}

CTreeNode* CTreeModel::AppendNode(CTreeNode& parent, const std::function<CTreeNode*(CTreeNode&)>& make)
{
    // Taken before make runs, the count is the row the new child will get.
    const int row = parent.ChildCount();
    for (ITreeModelObserver* observer : m_observers)
        observer->NodeAboutToBeAppended(parent, row);
    CTreeNode* node = make(parent);
    for (ITreeModelObserver* observer : m_observers)
        observer->NodeAppended();
    return node;
}

void CTreeModel::SetLabel(CTreeNode& node, const CString& label)
{
    node.SetLabel(label);
    for (ITreeModelObserver* observer : m_observers)
        observer->NodeChanged(node);
}

void CTreeModel::SortChildren(CTreeNode& node)
{
    for (ITreeModelObserver* observer : m_observers)
        observer->TreeAboutToReset();
    node.SortChildren();
    for (ITreeModelObserver* observer : m_observers)
        observer->TreeReset();
}

void CTreeModel::SetImage(CTreeNode& node, int image)
{
    node.SetImage(image);
    for (ITreeModelObserver* observer : m_observers)
        observer->NodeChanged(node);
}

void CTreeModel::SetExpanded(CTreeNode& node, bool expanded)
{
    // An unchanged flag is not reported, so an observer that echoes the state back does not start
    // a loop.
    if (node.IsExpanded() == expanded)
        return;
    node.SetExpanded(expanded);
    for (ITreeModelObserver* observer : m_observers)
        observer->NodeExpansionChanged(node);
}

namespace
{
void DumpNode(const CTreeNode& node, int depth, std::string& out)
{
    // A node at depth 1 labelled A with image 3, expanded and with code -5, gives two spaces and
    // then A [3] + =-5.
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += node.Label().str();
    out += " [" + std::to_string(node.Image()) + "]";
    if (node.IsExpanded())
        out += " +";
    if (const auto* code = std::get_if<TreeCode>(&node.Payload()))
        out += " =" + std::to_string(code->value);
    else if (const TreeObjectId* id = node.ObjectId())
    {
        out += " @" + std::to_string(id->domain) + ":" + id->name.str();
        if (!id->part.IsEmpty())
            out += "[" + id->part.str() + "]";
        if (id->index >= 0)
            out += "#" + std::to_string(id->index);
    }
    out += '\n';
    for (int i = 0; i < node.ChildCount(); ++i)
        DumpNode(*node.Child(i), depth + 1, out);
}
} // namespace

std::string CTreeModel::Dump() const
{
    std::string out;
    for (int i = 0; i < m_root.ChildCount(); ++i)
        DumpNode(*m_root.Child(i), 0, out);
    return out;
}

void CTreeModel::AddObserver(ITreeModelObserver* observer)
{
    m_observers.push_back(observer);
}

void CTreeModel::RemoveObserver(ITreeModelObserver* observer)
{
    std::erase(m_observers, observer);
}
