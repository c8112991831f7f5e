#include "model/nonlinear/PropertyCalculation.h"

#include "model/nonlinear/SectionValues.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CPropertyCalculation, CExpEval)

void CPropertyCalculation::GetFunctionTable(const ExpFunctionEntry*& pTable, int& nCount)
{
    pTable = GetStandardFunctionTable(nCount);
}

bool CPropertyCalculation::ParseFormula(int& nErrorPos)
{
    m_usedProperties.RemoveAll();
    nErrorPos = -1;
    // Compile again from the text, so that a changed expression is seen.
    CString text = GetExpression();
    SetExpression(text);
    int nOut = 0;
    if (!Compile(nOut))
    {
        nErrorPos = GetErrorPosition();
        return false;
    }
    for (int i = 0; i < GetVariableCount(); ++i)
        m_usedProperties.Add(GetVariable(i)->m_strName);
    return true;
}

int ComparePropertyValuesByName(const CPropertyValue& a, const CPropertyValue& b)
{
    const int n = a.m_strName.Compare(b.m_strName);
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

int CPropertyCalculation::Calculate(const CArray<double, double>& inputs, double& dResult)
{
    dResult = 1e30;
    if (m_usedProperties.GetSize() == 0)
        return ErrNoProperty;
    std::vector<CPropertyValue> values;
    values.reserve(m_usedProperties.GetSize());
    for (int i = 0; i < m_usedProperties.GetSize(); ++i)
    {
        const double value = i < inputs.GetSize() ? inputs[i] : 1e30;
        if (value == 1e30)
            return ErrEmptyInput;
        values.emplace_back(m_usedProperties[i], value);
    }
    double result = 1e30;
    const int nCode = EvaluatePropertyValues(values, result);
    if (nCode == 0)
        dResult = result;
    return nCode;
}

int CPropertyCalculation::EvaluatePropertyValues(const std::vector<CPropertyValue>& values, double& dResult)
{
    dResult = 1e30;
    if (*GetExpression() == '\0')
        return ErrEmpty;
    if (static_cast<int>(values.size()) != m_usedProperties.GetSize())
        return ErrCountMismatch;
    for (const CPropertyValue& value : values)
    {
        if (value.m_dValue == 1e30)
            return ErrEmptyInput;
        if (!SetVariableValue(value.m_strName, value.m_dValue))
            return ErrUnknownName;
    }
    double result = 0.0;
    const int nCode = Evaluate(result);
    if (nCode == 0)
    {
        dResult = result;
        return 0;
    }
    return nCode == 5 ? 5 : 6;
}

CString CPropertyCalculation::GetDisplayText() const
{
    return m_strPropertyName + " = " + GetExpression();
}

void CPropertyCalculation::CopyFrom(const CPropertyCalculation& other)
{
    m_strPropertyName = other.m_strPropertyName;
    m_strComment = other.m_strComment;
    m_strDescription = other.m_strDescription;
    m_bSuppressed = other.m_bSuppressed;
    m_bDecreasing = other.m_bDecreasing;
    m_startingValues.Copy(other.m_startingValues);
    m_endingValues.Copy(other.m_endingValues);
    SetExpression(other.GetExpression());
}

CPropertyCalculation* FindPropertyFormula(const CPropertyFormulaArray& formulas, const CString& strProperty)
{
    for (int i = 0; i < formulas.GetSize(); ++i)
        if (formulas[i]->m_strPropertyName.Compare(strProperty) == 0)
            return formulas[i];
    return nullptr;
}

CPropertyCalculation* FindLimitFormula(const CPropertyFormulaArray& formulas, const CString& input)
{
    for (int i = 0; i < formulas.GetSize(); ++i)
    {
        CPropertyCalculation* f = formulas[i];
        if (f != nullptr && !f->m_bSuppressed && f->m_usedProperties.GetSize() == 1 &&
            f->m_usedProperties[0].Compare(input) == 0)
            return f;
    }
    return nullptr;
}

int GetPropertyResult(const CPropertyFormulaArray& formulas, const CString& strProperty,
                      const CArray<double, double>& values, double& dResult)
{
    dResult = 1e30;
    CPropertyCalculation* formula = FindPropertyFormula(formulas, strProperty);
    if (!formula)
        return -1;
    int nErrorPos = -1;
    if (formula->m_usedProperties.GetSize() == 0 && !formula->ParseFormula(nErrorPos))
        return 6;
    return formula->Calculate(values, dResult);
}

bool GetPropertyArgs(const CPropertyFormulaArray& formulas, const CString& strProperty, CStringArray& inputs,
                     double& dStartResult, double& dEndResult)
{
    inputs.RemoveAll();
    CPropertyCalculation* formula = FindPropertyFormula(formulas, strProperty);
    int nErrorPos = -1;
    if (!formula || (formula->m_usedProperties.GetSize() == 0 && !formula->ParseFormula(nErrorPos)))
        return false;
    inputs.Copy(formula->m_usedProperties);
    dStartResult = formula->m_dStartResult;
    dEndResult = formula->m_dEndResult;
    return true;
}

namespace
{
double EvaluateAt(CPropertyCalculation& formula, double x, bool& ok)
{
    CArray<double, double> inputs;
    inputs.Add(x);
    double result = 1e30;
    ok = formula.Calculate(inputs, result) == 0;
    return result;
}
} // namespace

double CPropertyCalculation::GetSlope(double x)
{
    const double h = (std::fabs(x) + 1) * 1e-6;
    bool ok = false;
    const double up = EvaluateAt(*this, x + h, ok);
    const double down = EvaluateAt(*this, x - h, ok);
    return (up - down) / (2 * h);
}

double CPropertyCalculation::Invert(double low, double high, double target)
{
    const double inputTolerance = std::max(1e-12 * std::min(std::fabs(low), std::fabs(high)), 1e-12);
    const double outputTolerance = std::max(1e-12 * std::fabs(target), 1e-12);
    bool ok = false;
    double dLow = EvaluateAt(*this, low, ok) - target;
    if (!ok)
        return 1e30;
    if (std::fabs(dLow) <= 1e-12)
        return low;
    if (!(std::fabs(high - low) > inputTolerance))
        return low;
    double mid = low;
    for (int i = 0; i < 100; ++i)
    {
        mid = low + (high - low) * 0.5;
        const double d = EvaluateAt(*this, mid, ok) - target;
        if (!ok)
            return 1e30;
        if (std::fabs(d) <= outputTolerance)
            return mid;
        if (d * dLow < 0)
            high = mid;
        else
        {
            low = mid;
            dLow = d;
        }
        if (!(std::fabs(high - low) > inputTolerance))
            break;
    }
    return mid;
}

void WritePropertyFormulaXml(CXmlElement formulas, const CPropertyCalculation& formula)
{
    CXmlElement element = formulas.AddChild("Formula");
    AddTextElement(element, "PropertyName", formula.m_strPropertyName);
    AddTextElement(element, "Expression", formula.GetExpression());
    AddBoolElement(element, "PropertyInversion", formula.m_bDecreasing);
    AddTextElement(element, "Comment", formula.m_strComment);
    AddTextElement(element, "Description", formula.m_strDescription);
    CXmlElement ranges = element.AddChild("Ranges");
    if (formula.m_startingValues.GetSize() > 0)
    {
        CXmlElement starting = ranges.AddChild("StartingRanges");
        for (int i = 0; i < formula.m_startingValues.GetSize(); ++i)
            AddDoubleElement(starting, "StartingRange", formula.m_startingValues[i]);
    }
    if (formula.m_endingValues.GetSize() > 0)
    {
        CXmlElement ending = ranges.AddChild("EndingRanges");
        for (int i = 0; i < formula.m_endingValues.GetSize(); ++i)
            AddDoubleElement(ending, "EndingRange", formula.m_endingValues[i]);
    }
    AddBoolElement(element, "Suppressed", formula.m_bSuppressed);
}

CString FormulaRangeValueText(double value)
{
    if (value == 1e30)
        return "EMPTY";
    CString text;
    text.Format("%g", value);
    return text;
}
