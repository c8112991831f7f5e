/*
 * Implements the group node of the user-equation tree and the array that holds a group's children.
 * A node is tied in by two links, its parent pointer and its place in the parent's child array,
 * and the caller has to set both: AddChild and RemoveChild change the array alone. Suppression is
 * found by walking up the parents and passed on by walking down the children. Reading stores just
 * the parent's name, which ReadUserEquations turns into links once the nodes exist.
 */
#include "model/nonlinear/UserEquationGroup.h"

#include "model/nonlinear/SectionValues.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

IMPLEMENT_DYNAMIC(CUserEquationGroup, CObject)

namespace
{
// Longer than any real tree; a longer walk up means the links loop.
constexpr int kMaxDepth = 1 << 20;
} // namespace

bool WouldCreateParentLoop(const IUserEquationGroup* node, const IUserEquationGroup* candidate)
{
    // The walk starts at candidate itself, so a node proposed as its own parent is caught on the
    // first step. A null candidate gives false.
    int nSteps = 0;
    for (const IUserEquationGroup* p = candidate; p; p = p->GetParent())
    {
        if (p == node || ++nSteps > kMaxDepth)
            return true;
    }
    return false;
}

int CompareUserEquationNodeNames(const void* p1, const void* p2)
{
    // The arguments point to array slots, not to nodes, as a qsort-style comparison gets them,
    // hence the extra level of pointer.
    const IUserEquationGroup* a = *static_cast<const IUserEquationGroup* const*>(p1);
    const IUserEquationGroup* b = *static_cast<const IUserEquationGroup* const*>(p2);
    return a->GetName().Compare(b->GetName());
}

CUserEquationChildArray::CUserEquationChildArray()
    : CSortableTypedPtrArray<CPtrArray, IUserEquationGroup*>(FALSE, &CompareUserEquationNodeNames)
{
}

void CUserEquationChildArray::SortByName()
{
    m_pfnCompare = &CompareUserEquationNodeNames;
    IUserEquationGroup** data = GetData();
    std::stable_sort(data, data + GetSize(),
                     [](const IUserEquationGroup* a, const IUserEquationGroup* b)
                     { return a->GetName().Compare(b->GetName()) < 0; });
}

bool CUserEquationGroup::IsSuppressed(bool checkParents) const
{
    if (!checkParents)
        return m_bSuppressed;
    // Walk up rather than recurse, so that a deep tree cannot use up the
    // stack; a walk longer than any tree stops (links made into a loop).
    const IUserEquationGroup* node = this;
    for (int nSteps = 0; node && nSteps < kMaxDepth; ++nSteps)
    {
        // Asks for the node's own flag; passing true here would start a further walk at every
        // level.
        if (node->IsSuppressed(false))
            return true;
        node = node->GetParent();
    }
    return false;
}

void CUserEquationGroup::SetSuppressed(bool flag, bool recurse)
{
    m_bSuppressed = flag;
    if (!recurse)
        return;
    // Depth first in child order, each node once even if the links were
    // made into a loop.
    std::vector<IUserEquationGroup*> pending;
    std::unordered_set<IUserEquationGroup*> visited{this};
    // Pushed last to first, so that the first child is popped first: with children A and B, A and
    // everything below it are done before B.
    for (int i = m_children.GetSize() - 1; i >= 0; --i)
        pending.push_back(m_children.GetAt(i));
    while (!pending.empty())
    {
        IUserEquationGroup* node = pending.back();
        pending.pop_back();
        if (!node || !visited.insert(node).second)
            continue;
        // Without recursion, since this loop visits the descendants itself.
        node->SetSuppressed(flag, false);
        if (node->IsGroup())
        {
            const CUserEquationChildArray& children = static_cast<CUserEquationGroup*>(node)->m_children;
            for (int i = children.GetSize() - 1; i >= 0; --i)
                pending.push_back(children.GetAt(i));
        }
    }
}

void CUserEquationGroup::WriteXml(CXmlElement parent) const
{
    CXmlElement element = parent.AddChild("EquationGroup");
    AddTextElement(element, "Name", m_strName);
    AddTextElement(element, "Description", m_strDescription);
    AddBoolElement(element, "IsSuppressed", m_bSuppressed);
    // The name comes from the live link, so a parent renamed since reading is written under its
    // new name.
    if (m_pParent)
        AddTextElement(element, "ParentGroup", m_pParent->GetName());
}

void CUserEquationGroup::ReadXml(const CXmlElement& element)
{
    for (CXmlElement child = element.FirstChild(); child; child = child.NextSibling())
    {
        CString name = child.GetName();
        if (name == "Name")
            m_strName = child.GetText();
        else if (name == "Description")
            m_strDescription = child.GetText();
        else if (name == "IsSuppressed")
            m_bSuppressed = ParseSectionBool(child.GetText());
        else if (name == "ParentGroup")
            m_strParentName = child.GetText();
    }
}

void CUserEquationGroup::AddChild(IUserEquationGroup* child)
{
    m_children.Add(child);
    m_bChildrenSorted = false;
}

bool CUserEquationGroup::RemoveChild(IUserEquationGroup* child)
{
    int index = m_children.IndexOf(child);
    if (index < 0)
        return false;
    // Taking one out keeps the order of the rest, so the sorted flag stays as it is.
    m_children.RemoveAt(index);
    return true;
}

void CUserEquationGroup::SortChildren()
{
    m_children.SortByName();
    m_bChildrenSorted = true;
}

CString CUserEquationGroup::GetDisplayText() const
{
    return m_strDescription.IsEmpty() ? m_strName : m_strName + " -- " + m_strDescription;
}
