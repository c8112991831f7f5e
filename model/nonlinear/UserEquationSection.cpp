/*
 * Reads and writes the model file's variables and equation nodes, and rebuilds the equation tree
 * from a flat list. ReadUserEquations creates the nodes, sorts the list, since parents are looked
 * up by binary search, and then links parents, sorts children and binds variables. The node list
 * owns the nodes, while the groups' child arrays refer to the same objects. Equations bind to the
 * variables present at that moment, so the writer puts the variables ahead of the equations.
 */
#include "model/nonlinear/UserEquationSection.h"

#include "model/nonlinear/SectionValues.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <memory>

CUserEquationNodeArray::CUserEquationNodeArray()
    : CSortableTypedPtrArray<CPtrArray, IUserEquationGroup*>(TRUE, &CompareUserEquationNodeNames)
{
}

IUserEquationGroup* CUserEquationNodeArray::FindByName(const CString& name) const
{
    // A temporary group on the stack carries the name, because the comparison works on nodes; it
    // is not added to the list.
    CUserEquationGroup probe(name);
    return BinarySearch(&probe);
}

void CUserEquationNodeArray::SortByName()
{
    m_pfnCompare = &CompareUserEquationNodeNames;
    IUserEquationGroup** data = GetData();
    std::stable_sort(data, data + GetSize(),
                     [](const IUserEquationGroup* a, const IUserEquationGroup* b)
                     { return a->GetName().Compare(b->GetName()) < 0; });
}

void CUserEquationNodeArray::InsertSorted(IUserEquationGroup* node)
{
    m_pfnCompare = &CompareUserEquationNodeNames;
    IUserEquationGroup* const* data = GetData();
    // The list must already be sorted. Inserting B into A, B, B, C gives position 3, behind its
    // equals.
    auto at = std::upper_bound(data, data + GetSize(), node,
                               [](const IUserEquationGroup* a, const IUserEquationGroup* b)
                               { return a->GetName().Compare(b->GetName()) < 0; });
    InsertAt(static_cast<int>(at - data), node);
}

bool SuppressInvalidUserEquation(IUserEquationGroup& node, BOOL bUnattended)
{
    // A group's IsValid returns true, so a group is left alone here. A node already suppressed is
    // not reported again.
    if (node.IsSuppressed(false) || node.IsValid())
        return false;
    node.SetSuppressed(true, false);
    if (!bUnattended)
    {
        CString text;
        AfxFormatString1(text, 15618, node.GetName());
        ShowNotice(text);
    }
    return true;
}

void ReadUserEquationSection(const CXmlElement& section, CUserEquationNodeArray& nodes,
                             CUserEquationVariableArray& variables, BOOL bUnattended)
{
    for (CXmlElement child = section.FirstChild(); child; child = child.NextSibling())
    {
        CString name = child.GetName();
        if (name == "UserEquationVariables")
            ReadUserEquationVariables(child, variables);
        else if (name == "UserEquations")
            ReadUserEquations(child, nodes, variables, bUnattended);
    }
}

void ReadUserEquationVariables(const CXmlElement& element, CUserEquationVariableArray& variables)
{
    variables.SortByName();
    for (CXmlElement child = element.FirstChild(); child; child = child.NextSibling())
    {
        if (child.GetName() != "UserEquationVariable")
            continue;
        auto variable = std::make_unique<CUserDefinedEquationVariable>();
        variable->ReadXml(child);
        // A duplicate is freed by its unique_ptr at the continue; release below passes a kept one
        // on to the list.
        if (variables.FindByName(variable->m_strName))
            continue; // the first one read stays
        variables.InsertSorted(variable.release());
    }
    variables.SortByName();
}

void ReadUserEquations(const CXmlElement& element, CUserEquationNodeArray& nodes,
                       const CUserEquationVariableArray& variables, BOOL bUnattended)
{
    // Marks where this element's nodes begin, since the list may already hold nodes from an
    // earlier read.
    const int nFirstNew = nodes.GetSize();
    for (CXmlElement child = element.FirstChild(); child; child = child.NextSibling())
    {
        CString name = child.GetName();
        std::unique_ptr<IUserEquationGroup> node;
        if (name == "UserEquation")
            node = std::make_unique<CUserDefinedEquation>();
        else if (name == "EquationGroup")
            node = std::make_unique<CUserEquationGroup>();
        else
            continue;
        node->ReadXml(child);
        SuppressInvalidUserEquation(*node, bUnattended);
        nodes.Add(node.release());
    }
    if (nodes.GetSize() == nFirstNew)
    {
        nodes.SortByName();
        return;
    }
    // The nodes read here, in the order they will be linked (name order).
    std::vector<IUserEquationGroup*> added;
    // Collected before the sort below, which mixes old and new nodes so that nFirstNew no longer
    // separates them.
    for (int i = nFirstNew; i < nodes.GetSize(); ++i)
        added.push_back(nodes[i]);
    nodes.SortByName();
    std::stable_sort(added.begin(), added.end(),
                     [](const IUserEquationGroup* a, const IUserEquationGroup* b)
                     { return a->GetName().Compare(b->GetName()) < 0; });

    for (IUserEquationGroup* node : added)
    {
        CString parentName = node->GetParentName();
        if (parentName.IsEmpty())
            continue;
        // The lookup covers the whole list, so a parent may come later in the document or from an
        // earlier read. If A and B name each other, A is linked under B first; then the walk up
        // from A meets B, and B stays at the top level.
        IUserEquationGroup* parent = nodes.FindByName(parentName);
        // Only a group can hold members; a parent that is the node itself or
        // one of its descendants would make the tree a loop.
        if (!parent || !parent->IsGroup() || WouldCreateParentLoop(node, parent))
            continue;
        node->SetParent(parent);
        static_cast<CUserEquationGroup*>(parent)->AddChild(node);
    }
    // Runs over old nodes too: an old group may have gained children, and the variables may have
    // changed.
    for (int i = 0; i < nodes.GetSize(); ++i)
    {
        IUserEquationGroup* node = nodes[i];
        if (node->IsGroup())
            static_cast<CUserEquationGroup*>(node)->SortChildren();
        node->LinkVariables(variables);
    }
}

CXmlElement WriteUserEquationSection(CXmlElement root, const CUserEquationNodeArray& nodes,
                                     const CUserEquationVariableArray& variables)
{
    CXmlElement section = root.AddChild("UserEquationSection");
    // An empty list gets no element of its own, and null entries are passed over.
    if (variables.GetSize() > 0)
    {
        CXmlElement list = section.AddChild("UserEquationVariables");
        for (int i = 0; i < variables.GetSize(); ++i)
        {
            if (variables[i])
                variables[i]->WriteXml(list);
        }
    }
    if (nodes.GetSize() > 0)
    {
        CXmlElement list = section.AddChild("UserEquations");
        for (int i = 0; i < nodes.GetSize(); ++i)
        {
            if (nodes[i])
                nodes[i]->WriteXml(list);
        }
    }
    return section;
}

CString UserEquationNodeLabel(const IUserEquationGroup& node)
{
    // GetDisplayText is not part of the node interface, so the concrete type is needed; another
    // kind of node shows its plain name.
    if (const auto* group = dynamic_cast<const CUserEquationGroup*>(&node))
        return group->GetDisplayText();
    if (const auto* equation = dynamic_cast<const CUserDefinedEquation*>(&node))
        return equation->GetDisplayText();
    return node.GetName();
}
