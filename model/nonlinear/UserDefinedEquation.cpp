#include "model/nonlinear/UserDefinedEquation.h"

#include "model/nonlinear/SectionValues.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

void CUserDefinedEquation::LinkVariables(const CUserEquationVariableArray& variables)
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

bool CUserDefinedEquation::UpdateVariables(CUserEquationVariableArray& modelVariables, int& nErrorPosition)
{
    // Compile from the text, so that a changed formula is seen.
    const CString text = GetExpression();
    SetExpression(text);
    int nOut = 0;
    if (!Compile(nOut))
    {
        nErrorPosition = GetErrorPosition();
        return false;
    }
    nErrorPosition = -1;
    std::vector<CString> used;
    used.reserve(GetVariableCount());
    for (int i = 0; i < GetVariableCount(); ++i)
    {
        const CString& name = GetVariable(i)->m_strName;
        used.push_back(name);
        CUserDefinedEquationVariable* variable = modelVariables.FindByName(name);
        if (!variable)
        {
            variable = new CUserDefinedEquationVariable(name);
            modelVariables.InsertSorted(variable);
        }
        bool bound = false;
        for (int k = 0; k < m_variables.GetSize() && !bound; ++k)
            bound = m_variables[k]->m_strName.Compare(name) == 0;
        if (!bound)
            m_variables.Add(variable);
    }
    for (int k = static_cast<int>(m_variables.GetSize()) - 1; k >= 0; --k)
        if (std::find(used.begin(), used.end(), m_variables[k]->m_strName) == used.end())
            m_variables.RemoveAt(k);
    m_unresolvedVariableNames.RemoveAll();
    return true;
}

void CUserDefinedEquation::RebuildVariableNames()
{
    m_variableNames.RemoveAll();
    for (int i = 0; i < m_variables.GetSize(); ++i)
        m_variableNames.Add(m_variables[i]->m_strName);
}

int CUserDefinedEquation::Evaluate(double& dResult)
{
    if (!IsCompiled())
    {
        int nErrorPos = 0;
        if (const int nCode = CompileWithCode(nErrorPos); nCode != 0)
            return nCode;
    }
    return CExpEval::Evaluate(dResult);
}

int CUserDefinedEquation::EvaluateWithGradient(const double* x, double& f, double* g)
{
    f = 1e30;
    if (*GetExpression() == '\0')
        return ErrEmpty;
    const int n = static_cast<int>(m_variables.GetSize());
    for (int i = 0; i < n; ++i)
    {
        if (!SetVariableValue(m_variables[i]->m_strName, x[i]))
            return 15;
        g[i] = 1.0;
    }
    const int nCode = Evaluate(f);
    if (nCode != 0)
        return nCode == 5 ? 5 : 6;
    return OneSidedDifferences(n, x, f, g,
                               [this](int i, double value)
                               { return SetVariableValue(m_variables[i]->m_strName, value) != nullptr; });
}

int CUserDefinedEquation::OneSidedDifferences(int n, const double* x, double f, double* g,
                                              const std::function<bool(int, double)>& put)
{
    for (int i = 0; i < n; ++i)
    {
        if (i > 0 && !put(i - 1, x[i - 1]))
            return 15;
        const CUserDefinedEquationVariable& v = *m_variables[i];
        const double h = (std::fabs(x[i]) + 1) * 1e-6;
        bool forward = true;
        if (v.m_dMax == 1e30 || v.m_dMax >= x[i] + h)
            put(i, x[i] + h);
        else if (v.m_dMin == 1e30 || x[i] - h >= v.m_dMin)
        {
            put(i, x[i] - h);
            forward = false;
        }
        else
        {
            g[i] = 0.0;
            continue;
        }
        double f2 = 0.0;
        if (Evaluate(f2) != 0)
        {
            // The formula does not evaluate on that side (a function's
            // domain ends there): the other side, where the bounds allow.
            if (!forward || !(v.m_dMin == 1e30 || x[i] - h >= v.m_dMin))
                return 6;
            put(i, x[i] - h);
            forward = false;
            if (Evaluate(f2) != 0)
                return 6;
        }
        g[i] = forward ? (f2 - f) / h : (f - f2) / h;
    }
    return 0;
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

CString CUserDefinedEquation::GetDisplayText() const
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
