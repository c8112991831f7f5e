// A property formula: a property of a stream computed by an expression from
// one or more other properties, valid over a range of input values.
#pragma once

#include "platform/afx/Array.h"
#include "platform/afx/StringArray.h"
#include "platform/xml/XmlDocument.h"
#include "util/ExpEval.h"
#include "util/OwningContainers.h"

#include "platform/afx/PtrArray.h"

class CPropertyCalculation : public CExpEval
{
    DECLARE_DYNAMIC(CPropertyCalculation)

public:
    enum
    {
        ErrNoProperty = 13, // the formula uses no property
        ErrEmptyInput = 16, // an input value is 1e30
    };

    CPropertyCalculation() = default;
    ~CPropertyCalculation() override = default;

    void GetFunctionTable(const ExpFunctionEntry*& pTable, int& nCount) override;

    // Compiles the expression and collects the names of the properties it
    // uses (in order of first use). False on failure, with the position.
    bool ParseFormula(int& nErrorPos);
    // Evaluates with one input per used property, in the order of
    // m_usedProperties. 0 on success, ErrNoProperty, ErrEmptyInput, or the
    // evaluator's code; the result is 1e30 unless evaluated.
    int Calculate(const CArray<double, double>& inputs, double& dResult);
    // A one-input formula: its derivative at x, (f(x + h) - f(x - h)) / 2h
    // with h = (|x| + 1) x 1e-6 (a failed evaluation counts as 1e30).
    double GetSlope(double x);
    // A one-input formula: the input in [low, high] (either order) at which
    // it reaches the target, by bisection on the sign change; 1e30 when an
    // evaluation fails.
    double Invert(double low, double high, double target);

    CString m_strPropertyName;
    CString m_strComment;
    CString m_strDescription;
    bool m_bSuppressed = false;
    bool m_bDecreasing = false;
    CArray<double, double> m_startingValues;
    CArray<double, double> m_endingValues;
    double m_dStartResult = 1e30;
    double m_dEndResult = 1e30;
    CStringArray m_usedProperties;
};

// One bound of a formula's range as the database tables store it: "EMPTY" for
// no bound (1e30), else the number.
CString FormulaRangeValueText(double value);

// Appends one "Formula" element for the formula to the "Formulas" element.
void WritePropertyFormulaXml(CXmlElement formulas, const CPropertyCalculation& formula);

// The model file's formula list, owning its formulas, in the order read or added.
class CPropertyFormulaArray : public CDestructableTypedPtrArray<CPtrArray, CPropertyCalculation*>
{
public:
    CPropertyFormulaArray() : CDestructableTypedPtrArray<CPtrArray, CPropertyCalculation*>(TRUE) {}
};
