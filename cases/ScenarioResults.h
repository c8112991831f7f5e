// The stored results of a solved case, as far as scenario conditions read
// them, and the source that hands them out (the results database, or an
// in-memory store for tests and the run that just stored them).
#pragma once

#include "platform/afx/String.h"

#include <map>
#include <vector>

struct CScenarioVariableResult
{
    double m_dActivity = 0.0;
    double m_dMarginal = 0.0; // DJ of a column, PI of a row
    double m_dSecond = 0.0;   // SLACK; its absolute value is the cost
    double m_dLower = 0.0;
    double m_dUpper = 0.0;
};

struct CScenarioPeriodResult
{
    CString m_strName;
    int m_nOutOfBalance = 0;
    double m_dPenaltyTotal = 0.0;
    std::map<CString, CScenarioVariableResult> m_columns;
    std::map<CString, CScenarioVariableResult> m_rows;
};

struct CScenarioNodeResult
{
    CString m_strName; // empty for the model's own node
    std::vector<CScenarioPeriodResult> m_periods;
};

struct CScenarioCaseResult
{
    int m_nCase = -1;
    int m_nSolutionStatus = 0; // 5 infeasible, 2 not converged
    double m_dObjective = 0.0;
    std::vector<CScenarioNodeResult> m_nodes;
};

class IScenarioResults
{
public:
    virtual ~IScenarioResults() = default;
    // The stored result of the case; null when there is none.
    virtual const CScenarioCaseResult* FindCaseResult(int nCase) const = 0;
    // Why the last FindCaseResult gave null, when the source knows more than
    // "no result"; empty otherwise.
    virtual CString GetLastError() const { return CString(); }
};

class CInMemoryScenarioResults : public IScenarioResults
{
public:
    void Store(const CScenarioCaseResult& result) { m_results[result.m_nCase] = result; }
    const CScenarioCaseResult* FindCaseResult(int nCase) const override
    {
        auto it = m_results.find(nCase);
        return it == m_results.end() ? nullptr : &it->second;
    }

private:
    std::map<int, CScenarioCaseResult> m_results;
};
