#include "ui/tree/UserEquationGroupDlgModel.h"

#include "model/QuorModelFile.h"
#include "util/MessageBoxes.h"

bool RefuseUsedEquationName(const CString& name)
{
    ShowWarning("Failed to create equation. The name '" + name + "' has been used by other group or equation", TRUE);
    return false;
}

bool IsEquationNameTaken(const CQuorModelFile& model, const CString& name, const void* self)
{
    // Linear: the list may hold the node under its old name while it is renamed.
    for (int i = 0; i < model.m_userEquations.GetSize(); ++i)
    {
        const IUserEquationGroup* node = model.m_userEquations[i];
        if (node != self && node->GetName().Compare(name) == 0)
            return true;
    }
    return false;
}

CUserEquationGroupDlgModel::CUserEquationGroupDlgModel(CUserEquationGroup& group, CQuorModelFile& model, bool editMode)
    : m_group(group), m_model(model), m_bEditMode(editMode)
{
}

void CUserEquationGroupDlgModel::OnInitDialog()
{
    if (!m_bEditMode)
        return;
    m_strName = m_group.GetName();
    m_strDescription = m_group.GetDescription();
    m_strNameAtOpening = m_strName;
}

bool CUserEquationGroupDlgModel::OnOK()
{
    // A rename onto another node's name is refused like a new node's: two
    // nodes of one name would make the name-ordered list find either.
    if (m_bEditMode)
        m_bNameChanged = m_strName.Compare(m_strNameAtOpening) != 0;
    if ((!m_bEditMode || m_bNameChanged) &&
        IsEquationNameTaken(m_model, m_strName, static_cast<const IUserEquationGroup*>(&m_group)))
        return RefuseUsedEquationName(m_strName);
    m_group.SetName(m_strName);
    m_group.SetDescription(m_strDescription);
    return true;
}
