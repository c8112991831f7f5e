// Stored case results read from the results database of appcore for the
// scenario conditions, the results source the conditions use by default, and
// the evaluation of one condition over that source.
#pragma once

#include "cases/ScenarioResults.h"

class IResultsDatabase;
class CScenarioExecutionLogic;

// Reads a case's results from the tables the results export writes:
// "PrCase" (CaseID, SolutionStatus, ObjectiveFunction), "PrPrimalColumn"
// (CaseID, PeriodID, ColumnName, Activity, LoBound, HiBound, MarginalValue)
// and "PrPrimalRow" (CaseID, PeriodID, RowName, Activity, LoRHS, HiRHS,
// MarginalValue). Periods are named by their PeriodID. Results read once are
// kept until Reset.
class CResultsDbScenarioResults : public IScenarioResults
{
public:
    // pDb null: the application's results database (Services::Get().resultsDb()).
    explicit CResultsDbScenarioResults(IResultsDatabase* pDb = nullptr, const CString& strDatabase = CString());

    void SetDatabase(const CString& strDatabase);
    // Only the results of this solution (-1: any).
    void SetSolutionId(long long nSolutionId);
    void Reset();

    const CScenarioCaseResult* FindCaseResult(int nCase) const override;
    CString GetLastError() const override { return m_strError; }

private:
    IResultsDatabase& Db() const;
    bool Read(int nCase, CScenarioCaseResult& result) const;

    IResultsDatabase* m_pDb;
    CString m_strDatabase;
    long long m_nSolutionId = -1;
    mutable std::map<int, CScenarioCaseResult> m_cache;
    mutable CString m_strError;
};

// The source the scenario conditions read: the results database unless
// another source was installed (null restores the results database).
IScenarioResults& GetScenarioResults();
void SetScenarioResults(IScenarioResults* pResults);
// The results database source behind the default (to name its database).
CResultsDbScenarioResults& GetResultsDbScenarioResults();

// Fills the condition's names from the stored results of every case they
// read (its own, its parent and the base case) and evaluates it. FALSE with
// the reason in strError when the condition has not compiled, a case it
// reads has no number or no stored result, or the evaluation fails; the
// condition then counts as not decided, never as met or not met.
BOOL EvaluateScenarioCondition(CScenarioExecutionLogic& logic, const IScenarioResults& results, bool& bMet,
                               CString& strError);
