// A user-defined nonlinear equation: a formula (the evaluator's expression
// text), its relation and right-hand side, and the variables it uses.
#pragma once

#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "model/nonlinear/UserEquationGroup.h"
#include "platform/afx/Array.h"
#include "platform/afx/StringArray.h"
#include "util/ExpEval.h"

#include <functional>

class CUserDefinedEquation : public CExpEval, public IUserEquationGroup
{
    DECLARE_DYNAMIC(CUserDefinedEquation)

public:
    CUserDefinedEquation() = default;
    explicit CUserDefinedEquation(const CString& name) : m_strName(name) {}
    ~CUserDefinedEquation() override = default;

    // Name, formula and 8 more must stay below this many characters.
    static constexpr int kMaxExpressionLength = 500;

    CString GetName() const override { return m_strName; }
    void SetName(const CString& name) override { m_strName = name; }
    CString GetDescription() const override { return m_strRowDescription; }
    void SetDescription(const CString& description) override { m_strRowDescription = description; }
    bool IsSuppressed(bool checkParents) const override;
    void SetSuppressed(bool flag, bool) override { m_bIsSuppressed = flag; }
    IUserEquationGroup* GetParent() const override { return m_pParent; }
    void SetParent(IUserEquationGroup* parent) override { m_pParent = parent; }
    CString GetParentName() const override { return m_strParentName; }
    void WriteXml(CXmlElement parent) const override;
    void ReadXml(const CXmlElement& element) override;
    bool IsValid() const override;
    void LinkVariables(const CUserEquationVariableArray& variables) override;
    bool IsGroup() const override { return false; }

    void GetFunctionTable(const ExpFunctionEntry*& pTable, int& nCount) override;

    void SetParentName(const CString& name) { m_strParentName = name; }
    // The tree label: name, " : ", the formula and, for a new equation, the
    // relation and the right-hand side.
    CString GetDisplayText() const;
    // Compiles the formula and makes the equation's variables follow it:
    // names new to the model's list become variables there, names the
    // formula no longer uses leave the equation (not the list). False with
    // the evaluator's zero-based error position when it does not compile
    // (nothing changes then); else true with the position -1.
    bool UpdateVariables(CUserEquationVariableArray& modelVariables, int& nErrorPosition);
    // The variable names become the names of the bound variables, in order.
    void RebuildVariableNames();
    // Evaluates, compiling first when needed (the evaluator's codes).
    int Evaluate(double& dResult) override;
    // The value at x (one entry per bound variable, in order) and its
    // one-sided differences; 0, 11 (no formula), 15 (a value refused), 5 or 6.
    int EvaluateWithGradient(const double* x, double& f, double* g);
    // The one-sided differences of the value f at x over the first n bound
    // variables: a step of (|x|+1)·1e-6 forward, backward where the upper
    // bound is nearer, none for a variable its bounds hold; the other side
    // where the formula does not evaluate on the first. `put(i, value)`
    // gives variable i a value for the next evaluation (false: code 15).
    // 0, 6 (no side evaluates) or 15.
    int OneSidedDifferences(int n, const double* x, double f, double* g, const std::function<bool(int, double)>& put);
    // "=", ">=" or "<=" from the first letter of EquationType; empty for any other.
    CString GetRelationText() const;

    // Variables bound by LinkVariables, sorted by Name; not owned.
    CTypedPtrArray<CPtrArray, CUserDefinedEquationVariable*> m_variables;
    CString m_strName;
    CString m_strParentName;
    IUserEquationGroup* m_pParent = nullptr;
    int m_nIndex = 0;
    bool m_bIsPeriodic = false;
    bool m_bIsSuppressed = false;
    CString m_strEquationType = "Free";
    CString m_strRowDescription;
    bool m_bIsNew = true;
    double m_dRHS = 0.0;
    CArray<double, double> m_periodicRHS;
    CStringArray m_variableNames;
    // The names of m_variableNames that LinkVariables found no variable
    // for, in their order; written back after the bound variables.
    CStringArray m_unresolvedVariableNames;
};
