#include "model/nonlinear/PropertyFormulaSection.h"

#include "model/nonlinear/SectionValues.h"
#include "util/MessageBoxes.h"

#include <atomic>
#include <memory>

namespace
{
std::atomic<bool> g_bRangeEmptied{false};

void ShowRangeNotice(UINT nID, double dValue, const CPropertyCalculation& formula, BOOL bUnattended)
{
    if (bUnattended)
        return;
    CString value = FormatDisplayDouble(dValue);
    CString text;
    FormatResourceString3(text, nID, value, formula.m_usedProperties[0], formula.m_strPropertyName);
    ShowNotice(text);
}

void EmptyFirstValues(CPropertyCalculation& formula)
{
    if (formula.m_startingValues.GetSize() > 0)
        formula.m_startingValues[0] = 1e30;
    if (formula.m_endingValues.GetSize() > 0)
        formula.m_endingValues[0] = 1e30;
    g_bRangeEmptied = true;
}

// The formula's result with the first input replaced by x.
int CalculateAt(CPropertyCalculation& formula, const CArray<double, double>& values, double x, double& dResult)
{
    CArray<double, double> inputs;
    inputs.Copy(values);
    if (inputs.GetSize() == 0)
        inputs.Add(x);
    else
        inputs[0] = x;
    return formula.Calculate(inputs, dResult);
}
} // namespace

void ClearFormulaRangeEmptied()
{
    g_bRangeEmptied = false;
}

bool WasFormulaRangeEmptied()
{
    return g_bRangeEmptied;
}

void ReadFormulas(const CXmlElement& section, CPropertyFormulaArray& formulas, BOOL bUnattended)
{
    for (CXmlElement element = section.FirstChild(); element; element = element.NextSibling())
    {
        if (element.GetName() != "Formula")
            continue;
        auto owned = std::make_unique<CPropertyCalculation>();
        CPropertyCalculation* formula = owned.get();
        formulas.Add(owned.release());

        CString propertyName, expression, comment, description, suppressed;
        CXmlElement ranges;
        for (CXmlElement child = element.FirstChild(); child; child = child.NextSibling())
        {
            CString name = child.GetName();
            if (name == "PropertyName")
                propertyName = child.GetText();
            else if (name == "Expression")
                expression = child.GetText();
            else if (name == "Comment")
                comment = child.GetText();
            else if (name == "Description")
                description = child.GetText();
            else if (name == "Suppressed")
                suppressed = child.GetText();
            else if (name == "Ranges")
                ranges = child;
        }
        formula->m_strPropertyName = propertyName;
        formula->SetExpression(expression);
        formula->m_strComment = comment;
        formula->m_strDescription = description;
        formula->m_bSuppressed = ParseSectionBool(suppressed);
        if (ranges)
            ReadFormulaRanges(ranges, *formula, bUnattended);
        DetectDecreasingPropertyFormula(*formula);
    }
}

void ReadFormulaRanges(const CXmlElement& ranges, CPropertyCalculation& formula, BOOL bUnattended)
{
    for (CXmlElement child = ranges.FirstChild(); child; child = child.NextSibling())
    {
        CString name = child.GetName();
        if (name == "StartingRanges")
        {
            for (CXmlElement value = child.FirstChild(); value; value = value.NextSibling())
            {
                if (value.GetName() == "StartingRange")
                    formula.m_startingValues.Add(ParseSectionDouble(value.GetText()));
            }
        }
        else if (name == "EndingRanges")
        {
            for (CXmlElement value = child.FirstChild(); value; value = value.NextSibling())
            {
                if (value.GetName() == "EndingRange")
                    formula.m_endingValues.Add(ParseSectionDouble(value.GetText()));
            }
        }
    }

    int nErrorPos = 0;
    formula.ParseFormula(nErrorPos);
    // A first value that is already empty is left alone: emptying it again
    // would repeat the notice, and the save after loading, at every load.
    if (formula.m_startingValues.GetSize() > 0 && formula.m_startingValues[0] != 1e30 &&
        formula.Calculate(formula.m_startingValues, formula.m_dStartResult) != 0 &&
        formula.m_usedProperties.GetSize() == 1)
    {
        ShowRangeNotice(15600, formula.m_startingValues[0], formula, bUnattended);
        EmptyFirstValues(formula);
        formula.Calculate(formula.m_startingValues, formula.m_dStartResult);
    }

    formula.ParseFormula(nErrorPos);
    if (formula.m_endingValues.GetSize() > 0 && formula.Calculate(formula.m_endingValues, formula.m_dEndResult) != 0 &&
        formula.m_usedProperties.GetSize() == 1)
    {
        if (formula.m_endingValues[0] != 1e30)
        {
            ShowRangeNotice(15601, formula.m_endingValues[0], formula, bUnattended);
            EmptyFirstValues(formula);
        }
        formula.Calculate(formula.m_endingValues, formula.m_dEndResult);
    }
}

void DetectDecreasingPropertyFormula(CPropertyCalculation& formula)
{
    formula.m_bDecreasing = false;
    if (formula.m_startingValues.GetSize() == 0 || formula.m_endingValues.GetSize() == 0)
        return;
    if (!formula.IsCompiled())
    {
        int nErrorPos = 0;
        if (!formula.ParseFormula(nErrorPos))
            return;
    }
    double x = formula.m_startingValues[0] == 1e30 ? 1.0 : formula.m_startingValues[0];
    double dAtX = 1e30;
    if (CalculateAt(formula, formula.m_startingValues, x, dAtX) != 0)
        CalculateAt(formula, formula.m_startingValues, 1.0, dAtX);
    double y = formula.m_endingValues[0] == 1e30 ? 100.0 : formula.m_endingValues[0];
    double dAtY = 1e30;
    if (CalculateAt(formula, formula.m_endingValues, y, dAtY) != 0)
        CalculateAt(formula, formula.m_endingValues, 100.0, dAtY);
    formula.m_bDecreasing = dAtX > dAtY;
}

CXmlElement WriteFormulasSection(CXmlElement root, const CPropertyFormulaArray& formulas)
{
    if (formulas.GetSize() == 0)
        return CXmlElement();
    CXmlElement section = root.AddChild("Formulas");
    for (int i = 0; i < formulas.GetSize(); ++i)
    {
        if (formulas[i])
            WritePropertyFormulaXml(section, *formulas[i]);
    }
    return section;
}
