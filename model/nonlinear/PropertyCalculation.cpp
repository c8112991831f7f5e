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

int CPropertyCalculation::Calculate(const CArray<double, double>& inputs, double& dResult)
{
    dResult = 1e30;
    if (m_usedProperties.GetSize() == 0)
        return ErrNoProperty;
    if (!IsCompiled())
        return ErrNotCompiled;
    for (int i = 0; i < m_usedProperties.GetSize(); ++i)
    {
        const double value = i < inputs.GetSize() ? inputs[i] : 1e30;
        if (value == 1e30)
            return ErrEmptyInput;
        GetVariable(i)->m_dValue = value;
    }
    double value = 0.0;
    int nCode = Evaluate(value);
    if (nCode == 0)
        dResult = value;
    return nCode;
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
