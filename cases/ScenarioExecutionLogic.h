// The condition of one scenario case: an expression over the stored results
// of cases already solved. When it holds, the case is truncated (not solved).
// Names in the condition are result references such as OBJFN,
// Parent:Infeasible, PURC:ANS:Activity:2 or CCAP:CRD:PI.
#pragma once

#include "cases/ScenarioResults.h"
#include "util/ExpEval.h"

#include <vector>

class CAssembledCase;
template <class B, class T>
class CAutoDestructArray;
class CPtrArray;

// The parsed form of one name of a condition.
struct CScenarioReference
{
    enum Kind
    {
        Infeasible = 0,
        MaterialOutOfBalance = 1,
        Penalties = 2,
        Nonconverged = 3,
        Objective = 4,
        Activity = 5,
        DJ = 6,
        PI = 7,
        Cost = 8,
        Slack = 9,
        LoBound = 10,
        HiBound = 11,
        LoRHS = 12,
        HiRHS = 13,
        Unparsed = 14,
    };
    CExpVariable* m_pVariable = nullptr;
    int m_nKind = Unparsed;
    bool m_bDone = false;
    int m_nCase = -1;      // the case whose results the name reads
    CString m_strVariable; // kind keyword and tag, e.g. PURCANS
    CString m_strTrailing; // period name or empty
};

class CScenarioExecutionLogic : public CExpEval
{
    DECLARE_DYNAMIC(CScenarioExecutionLogic)

public:
    explicit CScenarioExecutionLogic(const char* pszCondition = "");
    CScenarioExecutionLogic(const char* pszCondition, int nAssembledCase);
    explicit CScenarioExecutionLogic(int nAssembledCase);
    ~CScenarioExecutionLogic() override;

    // Order of the application's list: case number, then condition text ignoring case.
    bool operator<(const CScenarioExecutionLogic& o) const
    {
        return m_nAssembledCase < o.m_nAssembledCase ||
               (m_nAssembledCase == o.m_nAssembledCase && m_strCondition.CompareNoCase(o.m_strCondition) < 0);
    }
    bool operator==(const CScenarioExecutionLogic& o) const
    {
        return m_nAssembledCase == o.m_nAssembledCase && m_strCondition.CompareNoCase(o.m_strCondition) == 0;
    }

    void SetCaseNumber(int n) { m_nCase = n; }
    void SetParentCase(int n) { m_nParentCase = n; }
    void SetBaseCase(int n) { m_nBaseCase = n; }
    void SetSelFormulaTolerance(const CString& s) { m_strTolerance = s; }
    void SetModifiedExpression(const CString& s) { m_strModifiedExpression = s; }
    void SetResultText(const CString& s) { m_strResultText = s; }

    int GetAssembledCase() const { return m_nAssembledCase; }
    int GetCaseNumber() const { return m_nCase; }
    int GetParentCase() const { return m_nParentCase; }
    int GetBaseCase() const { return m_nBaseCase; }
    const CString& GetCondition() const { return m_strCondition; }
    const CString& GetSelFormulaTolerance() const { return m_strTolerance; }
    const CString& GetModifiedExpression() const { return m_strModifiedExpression; }
    // Copy of the condition's result text; empty when it has none.
    CString GetResultText() const { return m_strResultText; }
    const std::vector<CScenarioReference>& GetReferences() const { return m_references; }
    // The text and position of the last compile error.
    const CString& GetCompileError() const { return m_strCompileError; }
    int GetCompileErrorPosition() const { return m_nCompileErrorPos; }

    // Tolerance rewrite, tokenizing, name grammar and postfix order. On any
    // error: false, the error text and its position (nOut).
    bool Compile(int& nOut) override;
    // Fills the names that read case nCase from its stored result.
    void ResolveVariables(const CScenarioCaseResult& result, int nCase);
    // 0 and bMet false while a name has no value; else the evaluator's code.
    int IsConditionMet(bool& bMet);
    // The scenario tool's formula check text.
    CString GetCompileErrorText();

    // Parametric pruning after an infeasible parametric node.
    BOOL ParametricChildIsTighter(const CScenarioCaseResult& result,
                                  const CAutoDestructArray<CPtrArray, CAssembledCase*>& cases,
                                  const CString& strModel) const;
    void TruncateParametricChildren(const CAutoDestructArray<CPtrArray, CAssembledCase*>& cases,
                                    const CString& strModel,
                                    CAutoDestructArray<CPtrArray, CScenarioExecutionLogic*>& conditions) const;

    // The decision of the case: -1 undecided, 0 not met, 1 met or truncated.
    int m_nDecision = -1;

    void GetFunctionTable(const ExpFunctionEntry*& pTable, int& nCount) override
    {
        pTable = nullptr;
        nCount = 0;
    }

    // Grammar check of one name; 0 when valid, else the message id (or -1 for
    // "Error: Invalid BASE identifier"). With bStrict a repeated Parent is refused.
    static int ParseName(const CString& strName, CScenarioReference& ref, bool bStrict);
    // The tolerance rewrite; false (message 2588) when a piece holds two comparisons.
    static bool ExpandTolerance(const CString& strCondition, const CString& strTolerance, CString& strOut);
    // The same, with the offset in the condition of every character of the
    // rewritten text (inserted text takes the offset of its operand or operator).
    static bool ExpandTolerance(const CString& strCondition, const CString& strTolerance, CString& strOut,
                                std::vector<int>& origin);

protected:
    void Tokenize(const char* pszText) override;

private:
    void Init(const char* pszCondition, int nCase);

    int m_nAssembledCase = 0;
    int m_nCase = -1;
    int m_nParentCase = -1;
    int m_nBaseCase = -1;
    CString m_strCondition;
    CString m_strTolerance;
    CString m_strModifiedExpression;
    CString m_strResultText;
    CString m_strCompileError;
    int m_nCompileErrorPos = -1;
    bool m_bCompileOk = false;
    std::vector<CScenarioReference> m_references;
};

// Sort order of the application's conditions: case number, then condition
// text ignoring case.
int CompareScenarioLogic(const void* p1, const void* p2);

// Adds the case's condition to the sorted list unless one exists (case and text).
class CCaseState;
void AddCaseScenario(CCaseState& state, const CAssembledCase& assembled);
