// Goal programming on the case the nonlinear run has just solved: the base
// solution, then each goal column in turn maximised or minimised (the only
// member of the objective row GOALOBJFCN) with the economic objective OBJFN
// held at or above its floor and the goal before it held within its allowed
// change, and a final solve of OBJFN with the last goal held. Each solve is
// logged on the run log and in "GoalProgramming.lst", recorded for the
// analysis tables (PrGoalAnalysis) and for PrGoalProgramming (one row per
// goal and solve).
#pragma once

#include "analysis/base/DisplayItems.h"
#include "analysis/base/SolutionAnalysis.h"

#include <vector>

class CQlav;
class CQuorModelFile;

// One row of PrGoalProgramming.
struct CGoalInfoEx
{
    int m_nSolutionID = 0;
    int m_nCaseID = 0;
    CString m_strGoalCase; // "Base", "MAX_<goal>", "MIN_<goal>", "Final"
    CString m_strVariableName;
    double m_dVariableValue = 0;
    double m_dObjectiveValue = 0;
    // By solution, goal case and variable (texts case-sensitively).
    bool IsBefore(const CGoalInfoEx& other) const;
    bool IsSame(const CGoalInfoEx& other) const;
};

struct CGoalInfoDataBlock
{
    int m_nCaseID = 0;
    int m_nSolutionID = 0;
    CString m_strCaseDescription;
    CString m_strDescription;
    std::vector<CString> m_goalNames; // the secondary goal's column, then the tertiary goal's
    std::vector<CGoalInfoEx> m_goalInfos;
    // 0 when added (the records stay sorted); -1 when that solve already holds the variable.
    int AddGoalInfo(const CString& goalCase, const CString& variable, double value, double objective);
};

class CGoalProgramMain : public CSolutionAnalysis
{
public:
    explicit CGoalProgramMain(CGoalInfoDataBlock& block);

    BOOL WriteGoalResults();

    // The run on the solved problem of `qlav`. FALSE after the run log said
    // why; the solves before a failed one stay recorded (m_strFailedPass
    // names the one that failed).
    BOOL Execute(CQlav& qlav, CQuorModelFile& model);
    BOOL WriteListing(const CQuorModelFile& model, CString& error) const;

    std::vector<int> m_directions;        // per goal: 0 maximise, else minimise
    std::vector<double> m_allowedChanges; // per goal: the fraction the held quantity may worsen
    double m_dPrimaryChange = 0.0001;     // OBJFN's allowed fall as a fraction
    double m_dFinalChange = 0;            // the last goal's in the final solve
    CString m_strFailedPass;
    bool m_bUserExit = false;
    // The DISPLAY items recorded for every solve after OBJFN; those the
    // problem has no column or row for are said and left out by Execute.
    std::vector<DisplayItem> m_displays;

private:
    BOOL Record(CQlav& qlav, int goal, const CString& solve, double objective);
    CGoalInfoDataBlock& m_block;
};

// The goal hold: a maximised goal may not fall below (1 - c) v - 0.0001 (its
// size: a negative goal too), a minimised one not rise above (1 + c) v +
// 0.0001; a hold only tightens. `lower`/`upper` are the column's bounds.
void HoldGoal(bool maximised, double change, double value, double& lower, double& upper);
