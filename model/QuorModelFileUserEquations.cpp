// The user-equation lists of the model file.
#include "model/QuorModelFile.h"

#include <algorithm>
#include <memory>

namespace
{

bool Uses(const CUserDefinedEquation* pEquation, const CUserDefinedEquationVariable* pVariable)
{
    for (int i = 0; i < pEquation->m_variables.GetSize(); ++i)
        if (pEquation->m_variables[i] == pVariable ||
            pEquation->m_variables[i]->m_strName.Compare(pVariable->m_strName) == 0)
            return true;
    return false;
}

// Makes the group the node's parent, leaving its old parent first; a node
// under that group already stays where it is.
void AttachToGroup(IUserEquationGroup* node, CUserEquationGroup* group)
{
    IUserEquationGroup* old = node->GetParent();
    if (old == group)
        return;
    if (auto* oldGroup = dynamic_cast<CUserEquationGroup*>(old))
        oldGroup->RemoveChild(node);
    node->SetParent(group);
    group->AddChild(node);
}

// Removes the node from the list (by identity) and hands it to the caller.
IUserEquationGroup* TakeNode(CUserEquationNodeArray& nodes, IUserEquationGroup* pNode)
{
    int index = nodes.IndexOf(pNode);
    if (index >= 0)
        nodes.RemoveAt(index);
    return pNode;
}

} // namespace

CUserEquationGroup* CQuorModelFile::FindOrAddUserEquationGroup(const CString& strName)
{
    if (IUserEquationGroup* node = m_userEquations.FindByName(strName))
        return dynamic_cast<CUserEquationGroup*>(node);
    auto* group = new CUserEquationGroup(strName);
    m_userEquations.InsertSorted(group);
    return group;
}

CUserEquationGroup* CQuorModelFile::DefineUserEquationGroup(const CString& strName, const CString& strDescription,
                                                            const CString& strParentName, bool bSuppressed)
{
    CUserEquationGroup* group = FindOrAddUserEquationGroup(strName);
    if (!group)
        return nullptr;
    group->SetDescription(strDescription);
    group->SetParentName(strParentName);
    group->SetSuppressed(bSuppressed, false);
    if (!strParentName.IsEmpty())
    {
        IUserEquationGroup* parentNode = m_userEquations.FindByName(strParentName);
        CUserEquationGroup* parent =
            parentNode ? dynamic_cast<CUserEquationGroup*>(parentNode) : FindOrAddUserEquationGroup(strParentName);
        if (parent && !WouldCreateParentLoop(group, parent))
            AttachToGroup(group, parent);
    }
    return group;
}

CUserDefinedEquation* CQuorModelFile::FindOrAddUserEquation(const CString& strName, const CString& strDescription,
                                                            const CString& strFormula, const CString& strEquationType,
                                                            const CString& strGroupName, bool bSuppressed, bool bIsNew,
                                                            bool bIsPeriodic, double dRHS)
{
    CUserDefinedEquation* equation = nullptr;
    if (IUserEquationGroup* node = m_userEquations.FindByName(strName))
    {
        equation = dynamic_cast<CUserDefinedEquation*>(node);
        if (!equation)
            return nullptr;
    }
    else
    {
        equation = new CUserDefinedEquation(strName);
        m_userEquations.InsertSorted(equation);
    }
    equation->SetDescription(strDescription);
    equation->SetSuppressed(bSuppressed, false);
    equation->SetExpression(strFormula);
    equation->SetSuppressed(bSuppressed, false);
    equation->m_bIsNew = bIsNew;
    equation->m_bIsPeriodic = bIsPeriodic;
    equation->m_dRHS = dRHS;
    equation->m_strEquationType = strEquationType;
    if (!strGroupName.IsEmpty())
    {
        if (CUserEquationGroup* group = FindOrAddUserEquationGroup(strGroupName))
        {
            AttachToGroup(equation, group);
            equation->SetParentName(strGroupName);
        }
    }
    if (!equation->IsSuppressed(false) && !equation->IsValid())
        SuppressInvalidUserEquation(*equation, m_bUnattended);
    return equation;
}

CUserDefinedEquationVariable* CQuorModelFile::FindOrAddUserEquationVariable(const CString& strName,
                                                                            const CString& strDescription,
                                                                            const CString& strVariableType, bool bIsNew,
                                                                            bool bIsPeriodic, double dMin, double dMax,
                                                                            double dObjFn, double dInitial)
{
    CUserDefinedEquationVariable* variable = m_userEquationVariables.FindByName(strName);
    if (!variable)
    {
        variable = new CUserDefinedEquationVariable(strName);
        m_userEquationVariables.InsertSorted(variable);
    }
    variable->m_strDescription = strDescription;
    variable->m_strVariableType = strVariableType;
    variable->m_bIsNew = bIsNew;
    variable->m_bIsPeriodic = bIsPeriodic;
    variable->m_dMin = dMin;
    variable->m_dMax = dMax;
    variable->m_dObjFn = dObjFn;
    variable->m_dInitial = dInitial;
    return variable;
}

void CQuorModelFile::DeleteUserEquations()
{
    m_userEquations.DeleteAll();
    m_userEquationVariables.DeleteAll();
}

void CQuorModelFile::SortUserEquations()
{
    m_userEquations.SortByName();
    m_userEquationVariables.SortByName();
    for (int i = 0; i < m_userEquations.GetSize(); ++i)
        if (auto* group = dynamic_cast<CUserEquationGroup*>(m_userEquations[i]))
            group->SortChildren();
}

void CQuorModelFile::RebindUserEquationVariables()
{
    SortUserEquations();
    for (int i = 0; i < m_userEquations.GetSize(); ++i)
    {
        auto* equation = dynamic_cast<CUserDefinedEquation*>(m_userEquations[i]);
        int nErrorPosition = -1;
        if (!equation || !equation->UpdateVariables(m_userEquationVariables, nErrorPosition))
            continue;
        CUserDefinedEquationVariable** data = equation->m_variables.GetData();
        std::stable_sort(data, data + equation->m_variables.GetSize(),
                         [](const CUserDefinedEquationVariable* a, const CUserDefinedEquationVariable* b)
                         { return a->m_strName.Compare(b->m_strName) < 0; });
        equation->RebuildVariableNames();
    }
}

void CQuorModelFile::DeleteGroupMembers(CUserEquationGroup* pGroup, bool bRecursive)
{
    if (!pGroup)
        return;
    // A copy: deleting members must not disturb the walk.
    CTypedPtrArray<CPtrArray, IUserEquationGroup*> members;
    for (int i = 0; i < pGroup->GetChildren().GetSize(); ++i)
        members.Add(pGroup->GetChildren()[i]);
    for (int i = 0; i < members.GetSize(); ++i)
    {
        IUserEquationGroup* member = TakeNode(m_userEquations, members[i]);
        if (!bRecursive)
            continue;
        pGroup->RemoveChild(member);
        std::unique_ptr<IUserEquationGroup> owned(member);
        if (auto* group = dynamic_cast<CUserEquationGroup*>(member))
            DeleteGroupMembers(group, true);
        else if (auto* equation = dynamic_cast<CUserDefinedEquation*>(member))
            DeleteVariablesOnlyUsedBy(equation);
    }
}

void CQuorModelFile::DeleteVariablesOnlyUsedBy(const CUserDefinedEquation* pEquation)
{
    if (!pEquation)
        return;
    CTypedPtrArray<CPtrArray, CUserDefinedEquationVariable*> only;
    for (int i = 0; i < m_userEquationVariables.GetSize(); ++i)
        if (Uses(pEquation, m_userEquationVariables[i]))
            only.Add(m_userEquationVariables[i]);
    for (int n = 0; n < m_userEquations.GetSize() && only.GetSize() > 0; ++n)
    {
        auto* other = dynamic_cast<const CUserDefinedEquation*>(m_userEquations[n]);
        if (!other || other == pEquation)
            continue;
        for (int i = static_cast<int>(only.GetSize()) - 1; i >= 0; --i)
            if (Uses(other, only[i]))
                only.RemoveAt(i);
    }
    for (int i = 0; i < only.GetSize(); ++i)
    {
        int index = m_userEquationVariables.IndexOf(only[i]);
        if (index >= 0)
            m_userEquationVariables.DeleteAt(index);
    }
}

void CQuorModelFile::DeleteUnusedVariables(const CTypedPtrArray<CPtrArray, CUserDefinedEquationVariable*>& variables)
{
    for (int i = 0; i < variables.GetSize(); ++i)
    {
        CUserDefinedEquationVariable* variable = variables[i];
        bool used = false;
        for (int n = 0; n < m_userEquations.GetSize() && !used; ++n)
            if (auto* equation = dynamic_cast<const CUserDefinedEquation*>(m_userEquations[n]))
                used = Uses(equation, variable);
        int index = used ? -1 : m_userEquationVariables.IndexOf(variable);
        if (index >= 0)
            m_userEquationVariables.DeleteAt(index);
    }
}
