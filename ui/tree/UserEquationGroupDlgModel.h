// The rules of dialog 842, "Equation Group", without its window: the name
// and description of a new or an existing group of user equations.
#pragma once

#include "platform/afx/String.h"

class CQuorModelFile;
class CUserEquationGroup;

class CUserEquationGroupDlgModel
{
public:
    CUserEquationGroupDlgModel(CUserEquationGroup& group, CQuorModelFile& model, bool editMode);

    void OnInitDialog();
    // TRUE: the group has the name and description and the dialog closes.
    // A name another group or equation has is refused with a warning.
    bool OnOK();

    bool NameChanged() const { return m_bNameChanged; }

    // Edits 1504 and 1505.
    CString m_strName;
    CString m_strDescription;

private:
    CUserEquationGroup& m_group;
    CQuorModelFile& m_model;
    bool m_bEditMode;
    bool m_bNameChanged = false;
    CString m_strNameAtOpening;
};

// The warning of a new node whose name another node has; false.
bool RefuseUsedEquationName(const CString& name);
// Another node than `self` has the name (exact case).
bool IsEquationNameTaken(const CQuorModelFile& model, const CString& name, const void* self);
