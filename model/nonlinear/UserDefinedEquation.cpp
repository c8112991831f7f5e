#include "model/nonlinear/UserDefinedEquation.h"

#include "model/nonlinear/SectionValues.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CUserDefinedEquation, CExpEval)

bool CUserDefinedEquation::IsSuppressed(bool checkParents) const
{
    if (m_bIsSuppressed || !checkParents)
        return m_bIsSuppressed;
    return m_pParent ? m_pParent->IsSuppressed(true) : false;
}

bool CUserDefinedEquation::IsValid() const
{
    const int nLength = m_strName.GetLength() + static_cast<int>(std::char_traits<char>::length(GetExpression())) + 8;
    return nLength < kMaxExpressionLength;
}

void CUserDefinedEquation::ResolveVariables(const CUserEquationVariableArray& variables)
{
    m_variables.RemoveAll();
    m_unresolvedVariableNames.RemoveAll();
    for (int i = 0; i < m_variableNames.GetSize(); ++i)
    {
        CUserDefinedEquationVariable* variable = variables.FindByName(m_variableNames[i]);
        if (variable)
            m_variables.Add(variable);
        else
            m_unresolvedVariableNames.Add(m_variableNames[i]);
    }
    CUserDefinedEquationVariable** data = m_variables.GetData();
    std::stable_sort(data, data + m_variables.GetSize(),
                     [](const CUserDefinedEquationVariable* a, const CUserDefinedEquationVariable* b)
                     { return a->m_strName.Compare(b->m_strName) < 0; });
}

void CUserDefinedEquation::GetFunctionTable(const ExpFunctionEntry*& pTable, int& nCount)
{
    pTable = GetStandardFunctionTable(nCount);
}

CString CUserDefinedEquation::GetRelationText() const
{
    if (m_strEquationType.IsEmpty())
        return CString();
    switch (m_strEquationType[0])
    {
    case 'E': return "=";
    case 'G': return ">=";
    case 'L': return "<=";
    default: return CString();
    }
}

CString CUserDefinedEquation::GetTreeLabel() const
{
    CString label = m_strName + " : " + GetExpression();
    if (m_bIsNew)
    {
        CString relation = GetRelationText();
        if (!relation.IsEmpty())
            label += " " + relation + " " + FormatDisplayDouble(m_dRHS);
    }
    return label;
}

void CUserDefinedEquation::WriteXml(CXmlElement parent) const
{
    CXmlElement element = parent.AddChild("UserEquation");
    AddTextElement(element, "Row", m_strName);
    if (m_pParent)
        AddTextElement(element, "ParentGroup", m_pParent->GetName());
    AddTextElement(element, "Index", FormatSectionInt(m_nIndex));
    AddBoolElement(element, "IsNew", m_bIsNew);
    AddBoolElement(element, "IsPeriodic", m_bIsPeriodic);
    AddBoolElement(element, "IsSuppressed", m_bIsSuppressed);
    AddTextElement(element, "EquationType", m_strEquationType);
    AddTextElement(element, "RowDescription", m_strRowDescription);
    AddTextElement(element, "Equation", GetExpression());
    AddDoubleElement(element, "RHS", m_dRHS);
    for (int i = 0; i < m_periodicRHS.GetSize(); ++i)
        AddDoubleElement(element, "PeriodicRHS", m_periodicRHS[i]);
    for (int i = 0; i < m_variables.GetSize(); ++i)
        AddTextElement(element, "EquationVariable", m_variables[i]->m_strName);
    // Names that named no variable when the equation was read are written
    // back too, so that a save does not drop what the file said.
    for (int i = 0; i < m_unresolvedVariableNames.GetSize(); ++i)
        AddTextElement(element, "EquationVariable", m_unresolvedVariableNames[i]);
}

void CUserDefinedEquation::ReadXml(const CXmlElement& element)
{
    for (CXmlElement child = element.FirstChild(); child; child = child.NextSibling())
    {
        CString name = child.GetName();
        if (name == "Row")
            m_strName = child.GetText();
        else if (name == "ParentGroup")
            m_strParentName = child.GetText();
        else if (name == "Index")
            m_nIndex = ParseSectionInt(child.GetText());
        else if (name == "IsNew")
            m_bIsNew = ParseSectionBool(child.GetText());
        else if (name == "IsPeriodic")
            m_bIsPeriodic = ParseSectionBool(child.GetText());
        else if (name == "IsSuppressed")
            m_bIsSuppressed = ParseSectionBool(child.GetText());
        else if (name == "EquationType")
        {
            m_strEquationType = child.GetText();
            if (m_strEquationType.IsEmpty())
                m_strEquationType = "Free";
        }
        else if (name == "RowDescription")
            m_strRowDescription = child.GetText();
        else if (name == "Equation")
            SetExpression(child.GetText());
        else if (name == "RHS")
            m_dRHS = ParseSectionDouble(child.GetText());
        else if (name == "PeriodicRHS")
            m_periodicRHS.Add(ParseSectionDouble(child.GetText()));
        else if (name == "EquationVariable")
        {
            // The element's text node holds the name; an empty element has none.
            CString text = child.GetText();
            if (!text.IsEmpty())
                m_variableNames.Add(text);
        }
    }
}
