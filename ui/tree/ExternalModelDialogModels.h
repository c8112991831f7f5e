// The rules of the external-model dialogs without their windows: dialog 962
// "Modify Parameters" (one block parameter's typed value) and dialog 16214
// "Modify Variables" (the planning-side settings of one block variable). The
// window copies its controls into the members before each step and shows
// them after it; the tree's Modify command fills them from the block and
// takes the results back.
#pragma once

#include "platform/afx/String.h"

#include <vector>

class CUserDefinedEquationVariable;
class CUserDefinedParameter;

class CEMModifyParametersDlgModel
{
public:
    enum
    {
        TypeBoolean = 0,
        TypeInteger = 1,
        TypeDouble = 2,
        TypeString = 3,
    };
    static constexpr UINT kBooleanOnly = 967;    // "Boolean Parameter values can only be TRUE or FALSE"
    static constexpr UINT kIncompatible = 968;   // "Parameter Value is incompatible with Parameter Type"
    static constexpr UINT kInfiniteText = 15576; // "inf"
    static CString Text(UINT nID);

    // Fills the value box from the value of the type; the value box and OK
    // are disabled for a read-only parameter.
    void OnInitDialog();
    // Takes the value box: false, with the message to show (titled "Error")
    // in m_strError, when the text does not fit the type; the dialog stays open.
    bool OnOK();

    // From the tree's parameter, and back after IDOK (the changed flag says
    // whether the engine must be told).
    void Fill(const CUserDefinedParameter& parameter);
    void Store(CUserDefinedParameter& parameter) const;

    int m_nType = TypeDouble;
    CString m_strName;
    CString m_strValue;
    bool m_bReadOnly = false;
    bool m_bValue = false;
    int m_nValue = 0;
    double m_dValue = 0.0;
    CString m_strStringValue;
    bool m_bChanged = false;
    // Control states and the message of a refused OK.
    bool m_bValueEnabled = true;
    bool m_bOkEnabled = true;
    int m_nCheckedType = -1;
    CString m_strError;

private:
    bool m_bOpenBool = false;
    int m_nOpenInt = 0;
    double m_dOpenDouble = 0.0;
    CString m_strOpenString;
};

class CEMModifyVariablesDlgModel
{
public:
    // "On", "Off", "Switchable" (strings 922 to 924).
    static const std::vector<CString>& StateItems();

    void OnInitDialog();
    // The combo's text after a selection change.
    void OnSelChangeState(const CString& text);

    // From the tree's variable (state controls hidden), and back after IDOK.
    void Fill(const CUserDefinedEquationVariable& variable);
    void Store(CUserDefinedEquationVariable& variable) const;

    CString m_strVariableName;
    CString m_strPlanningName;
    CString m_strPlanningMin, m_strPlanningMax;
    CString m_strExternalMin, m_strExternalMax;
    CString m_strInitial;
    CString m_strCalculated;
    CString m_strStateText;
    CString m_strDescription;
    int m_nState = 0;
    bool m_bIndependent = false;
    bool m_bBlockControl = false;
    bool m_bDisplayFlag = false;
    bool m_bStateControlsShown = true;
    // Control states: the combo's items, its selection and whether it is enabled.
    std::vector<CString> m_stateItems;
    int m_nStateSelection = -1;
    bool m_bStateEnabled = false;
    CString m_strStateLabel;
};
