/*
 * Turns stored block values into the texts two dialogs edit, and reads those texts back. For a
 * parameter the order is Fill, OnInitDialog, OnOK, Store: OnInitDialog makes the text and keeps
 * the opening value, OnOK parses the text and compares it with that value, and Store copies the
 * typed result out. For a variable, Fill makes the texts and Store parses them, with OnInitDialog
 * and OnSelChangeState handling the state list in between. In the variable's texts 1e30 means no
 * number and shows as blank; a double parameter shows it as inf.
 */
#include "ui/tree/ExternalModelDialogModels.h"

#include "model/nonlinear/UserDefinedEquationVariable.h"

#include <cstdlib>

namespace
{
constexpr double kInfinite = 1e30;

CString Formatted(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// "%f" of a limit or value, blank outside (-1e30, 1e30).
CString Limit(double value, bool lower)
{
    // One side is tested for each kind of limit: a lower limit of -1e30 is blank, an upper limit
    // of 1e30 is blank.
    if (lower ? value <= -kInfinite : value >= kInfinite)
        return CString();
    return Formatted("%f", value);
}

CString Inside(double value)
{
    return value > -kInfinite && value < kInfinite ? Formatted("%f", value) : CString();
}

// The way back from Limit and Inside: a blank box gives the caller's absent value, so an empty
// minimum becomes -1e30, while " 12.5 " gives 12.5.
double NumberOr(const CString& text, double blank)
{
    CString t = text;
    t.Trim();
    return t.IsEmpty() ? blank : std::atof(t);
}
} // namespace

CString CEMModifyParametersDlgModel::Text(UINT nID)
{
    switch (nID)
    {
    case kBooleanOnly: return "Boolean Parameter values can only be TRUE or FALSE";
    case kIncompatible: return "Parameter Value is incompatible with Parameter Type";
    case kInfiniteText: return "inf";
    default: return CString();
    }
}

void CEMModifyParametersDlgModel::OnInitDialog()
{
    m_bChanged = false;
    m_nCheckedType = -1;
    m_bValueEnabled = !m_bReadOnly;
    m_bOkEnabled = !m_bReadOnly;
    switch (m_nType)
    {
    case TypeBoolean:
        m_bOpenBool = m_bValue;
        m_strValue = m_bValue ? "true" : "false";
        break;
    case TypeInteger:
        m_nOpenInt = m_nValue;
        m_strValue.Format("%d", m_nValue);
        break;
    case TypeDouble:
        m_dOpenDouble = m_dValue;
        // OnOK turns "inf" back into 1e30, so an infinite value left alone compares equal to the
        // opening one.
        m_strValue = m_dValue == kInfinite ? Text(kInfiniteText) : Formatted("%.4g", m_dValue);
        break;
    case TypeString:
        m_strOpenString = m_strStringValue;
        m_strValue = m_strStringValue;
        break;
    default: break;
    }
    m_nCheckedType = m_nType;
}

bool CEMModifyParametersDlgModel::OnOK()
{
    m_strError.Empty();
    switch (m_nType)
    {
    case TypeBoolean:
    {
        if (m_strValue.CompareNoCase("true") != 0 && m_strValue.CompareNoCase("false") != 0)
        {
            m_strError = Text(kBooleanOnly);
            return false;
        }
        m_bValue = m_strValue.CompareNoCase("true") == 0;
        // Compared with the value from OnInitDialog, so a text edited and then set back counts as
        // unchanged.
        m_bChanged = m_bValue != m_bOpenBool;
        break;
    }
    case TypeInteger:
    {
        CString text = m_strValue;
        text.Trim();
        const int value = std::atoi(text);
        // atoi gives 0 for text that is no number, so a zero result is accepted for the exact text
        // "0" and refused for "abc".
        if (text != "0" && value == 0)
        {
            m_strError = Text(kIncompatible);
            return false;
        }
        m_nValue = value;
        m_bChanged = m_nValue != m_nOpenInt;
        break;
    }
    case TypeDouble:
        m_dValue = m_strValue.CompareNoCase("inf") == 0 ? kInfinite : std::atof(m_strValue);
        m_bChanged = m_dValue != m_dOpenDouble;
        break;
    case TypeString:
        m_strStringValue = m_strValue;
        m_bChanged = m_strStringValue.CompareNoCase(m_strOpenString) != 0;
        break;
    default: break;
    }
    return true;
}

void CEMModifyParametersDlgModel::Fill(const CUserDefinedParameter& parameter)
{
    m_nType = parameter.m_nParameterType;
    m_strName = parameter.m_strName;
    m_bReadOnly = parameter.m_bLocked;
    m_bValue = parameter.m_bValue;
    m_nValue = parameter.m_nValue;
    m_dValue = parameter.m_dParameterValue;
    m_strStringValue = parameter.m_strValue;
}

// Writes the one field that belongs to the type and leaves the parameter's other values alone.
void CEMModifyParametersDlgModel::Store(CUserDefinedParameter& parameter) const
{
    switch (m_nType)
    {
    case TypeBoolean: parameter.m_bValue = m_bValue; break;
    case TypeInteger: parameter.m_nValue = m_nValue; break;
    case TypeDouble: parameter.m_dParameterValue = m_dValue; break;
    case TypeString: parameter.m_strValue = m_strStringValue; break;
    default: break;
    }
}

const std::vector<CString>& CEMModifyVariablesDlgModel::StateItems()
{
    // The position is the state number kept in m_nState: 0 On, 1 Off, 2 Switchable. Reordering the
    // list would change the meaning of stored states.
    static const std::vector<CString> items = {"On", "Off", "Switchable"};
    return items;
}

void CEMModifyVariablesDlgModel::OnInitDialog()
{
    m_stateItems.clear();
    m_nStateSelection = -1;
    m_bStateEnabled = m_bBlockControl;
    if (m_bBlockControl)
    {
        m_stateItems = StateItems();
        // A state outside the list leaves the selection at -1, so no item is chosen.
        if (m_nState >= 0 && m_nState <= 2)
            m_nStateSelection = m_nState;
    }
    m_strStateLabel = "MIP State"; // string 15589
}

void CEMModifyVariablesDlgModel::OnSelChangeState(const CString& text)
{
    m_strStateText = text;
    const std::vector<CString>& items = StateItems();
    for (size_t i = 0; i < items.size(); ++i)
        if (text == items[i])
            m_nState = static_cast<int>(i);
}

void CEMModifyVariablesDlgModel::Fill(const CUserDefinedEquationVariable& v)
{
    m_bStateControlsShown = false;
    m_strVariableName = v.m_strName;
    m_strPlanningName = v.m_strQuorName;
    m_bIndependent = v.m_bIsIndependent;
    m_bBlockControl = v.m_bBlockControlVar;
    m_strDescription = v.m_strDescription;
    if (v.m_bBlockControlVar)
        m_nState = v.m_nSwitchState;
    m_bDisplayFlag = v.m_bDisplayFlag;
    m_strPlanningMin = Limit(v.m_dMin, true);
    m_strPlanningMax = Limit(v.m_dMax, false);
    m_strExternalMin = Limit(v.m_dMinProcess, true);
    m_strExternalMax = Limit(v.m_dMaxProcess, false);
    m_strInitial = Inside(v.m_dInitial);
    // A calculated value of 1e30 means there is none yet, and the initial value stands in: 1e30
    // with an initial 50 shows 50.000000. If both are 1e30 the text is blank.
    m_strCalculated = Inside(v.m_dValue == kInfinite ? v.m_dInitial : v.m_dValue);
}

void CEMModifyVariablesDlgModel::Store(CUserDefinedEquationVariable& v) const
{
    // A blank planning name falls back to the variable's own name, so the stored name is blank
    // only if both are.
    v.m_strQuorName = m_strPlanningName.IsEmpty() ? m_strVariableName : m_strPlanningName;
    v.m_bIsIndependent = m_bIndependent;
    v.m_bBlockControlVar = m_bBlockControl;
    v.m_bDisplayFlag = m_bDisplayFlag;
    if (m_bBlockControl)
        v.m_nSwitchState = m_nState;
    v.m_dMin = NumberOr(m_strPlanningMin, -kInfinite);
    v.m_dMax = NumberOr(m_strPlanningMax, kInfinite);
    v.m_dInitial = NumberOr(m_strInitial, kInfinite);
}
