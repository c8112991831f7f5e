// A property formula: a property of a stream computed by an expression from
// one or more other properties, valid over a range of input values.
#pragma once

#include "model/nonlinear/ObjectSerial.h"

#include "platform/afx/Array.h"
#include "platform/afx/StringArray.h"
#include "platform/xml/XmlDocument.h"
#include "util/ExpEval.h"
#include "util/OwningContainers.h"

#include <vector>

#include "platform/afx/PtrArray.h"

// One input of a formula: a property name and its value (1e30: none).
class CPropertyValue : public CObject
{
public:
    explicit CPropertyValue(const CString& name, double value = 1e30) : m_strName(name), m_dValue(value) {}

    CString m_strName;
    double m_dValue;
};

// Orders two values by name (case-sensitive): -1, 0 or 1.
int ComparePropertyValuesByName(const CPropertyValue& a, const CPropertyValue& b);

class CPropertyCalculation : public CExpEval
{
    DECLARE_DYNAMIC(CPropertyCalculation)

public:
    enum
    {
        ErrNoProperty = 13,    // the formula uses no property
        ErrCountMismatch = 14, // not one value per input property
        ErrUnknownName = 15,   // a name the formula does not use
        ErrEmptyInput = 16,    // an input value is 1e30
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
    // Evaluates with the values given by name: 0, 11 (no expression), 14, 16,
    // 15, the evaluator's 5, or 6 for its other failures; the result is 1e30
    // unless evaluated.
    int EvaluatePropertyValues(const std::vector<CPropertyValue>& values, double& dResult);
    // "<property> = <expression>", the label of the model tree.
    CString GetDisplayText() const;
    // Copies the names, texts, flags and ranges and sets the expression (the
    // compiled form, the used properties and the two results are not copied).
    void CopyFrom(const CPropertyCalculation& other);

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
    // Not copied: each object keeps its own.
    int m_nSerial = NextObjectSerial();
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

// The formula of that property name (exact case); null when none.
CPropertyCalculation* FindPropertyFormula(const CPropertyFormulaArray& formulas, const CString& strProperty);
// The formula through which the engine generates a blend's limit on the
// property `input`: the first that is not suppressed and takes that input
// alone. Null when none does (the limit is generated as written).
CPropertyCalculation* FindLimitFormula(const CPropertyFormulaArray& formulas, const CString& input);
// The automation members' helpers. The result of the formula of that
// property for the input values (by position among its input properties):
// its code, or -1 when no formula has that name.
int GetPropertyResult(const CPropertyFormulaArray& formulas, const CString& strProperty,
                      const CArray<double, double>& values, double& dResult);
// The input property names of that formula and its results at the starting
// and ending values; false when no formula has that name or it does not parse.
bool GetPropertyArgs(const CPropertyFormulaArray& formulas, const CString& strProperty, CStringArray& inputs,
                     double& dStartResult, double& dEndResult);
