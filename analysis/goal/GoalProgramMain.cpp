/*
 * Runs a chain of solves on an already solved problem, each one optimising a single quantity while
 * the earlier ones are held near their best values. Execute rewrites the objective row and the
 * column bounds between solves, and Record copies the solver's current values into the analysis
 * records and the goal block after each success. The order matters: a goal's level has to be read
 * from the solver before the next solve replaces it. WriteGoalResults and WriteListing later save
 * what was gathered, also after a run that stopped part way.
 */
#include "analysis/goal/GoalProgramMain.h"

#include "analysis/base/AnalysisProblem.h"
#include "analysis/basket/FeedBasketMain.h"
#include "appcore/RunLog.h"
#include "formats/RunFiles.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "lib/nlmodel/QVTMgr.h"
#include "platform/os/NoFollowFile.h"
#include "platform/os/Path.h"
#include "lib/slp/QLAV_Control.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

namespace
{

const char kGoalRow[] = "GOALOBJFCN";
// Absolute slack added to every hold on top of the relative change, so that even a change of 0
// leaves the solver a little room around the value it just found.
constexpr double kHoldMargin = 0.0001;
// A goal column whose bounds lie closer together than this counts as fixed and gets no solve of
// its own.
constexpr double kFixedTolerance = 0.001;

} // namespace

// With change 0.1, a maximised goal at 50 gets the lower bound 50 - 5 - 0.0001 = 44.9999, and one
// at -50 gets -55.0001. Using the absolute value keeps the slack on the worsening side for
// negative levels too. A bound that is already tighter is left alone.
void HoldGoal(bool maximised, double change, double value, double& lower, double& upper)
{
    if (maximised)
    {
        const double bound = value - change * std::fabs(value) - kHoldMargin;
        if (bound > lower)
            lower = bound;
    }
    else
    {
        const double bound = value + change * std::fabs(value) + kHoldMargin;
        if (upper > bound)
            upper = bound;
    }
}

// Uses the same three keys as IsSame; the two have to agree, since the sorted insert uses one to
// order and the other to find duplicates. The case ID is not part of the key.
bool CGoalInfoEx::IsBefore(const CGoalInfoEx& o) const
{
    if (m_nSolutionID != o.m_nSolutionID)
        return m_nSolutionID < o.m_nSolutionID;
    if (const int c = m_strGoalCase.Compare(o.m_strGoalCase); c != 0)
        return c < 0;
    return m_strVariableName.Compare(o.m_strVariableName) < 0;
}

bool CGoalInfoEx::IsSame(const CGoalInfoEx& o) const
{
    return m_nSolutionID == o.m_nSolutionID && m_strGoalCase.Compare(o.m_strGoalCase) == 0 &&
           m_strVariableName.Compare(o.m_strVariableName) == 0;
}

// The record takes the solution and case IDs that the block holds at the moment of the call.
int CGoalInfoDataBlock::AddGoalInfo(const CString& goalCase, const CString& variable, double value, double objective)
{
    CGoalInfoEx info;
    info.m_nSolutionID = m_nSolutionID;
    info.m_nCaseID = m_nCaseID;
    info.m_strGoalCase = goalCase;
    info.m_strVariableName = variable;
    info.m_dVariableValue = value;
    info.m_dObjectiveValue = objective;
    return InsertSortedRecord(
        m_goalInfos, info, [](const CGoalInfoEx& a, const CGoalInfoEx& b) { return a.IsBefore(b); },
        [](const CGoalInfoEx& a, const CGoalInfoEx& b) { return a.IsSame(b); });
}

CGoalProgramMain::CGoalProgramMain(CGoalInfoDataBlock& block)
    : CSolutionAnalysis(block, "PrGoalAnalysis"), m_block(block)
{
}

BOOL CGoalProgramMain::WriteGoalResults()
{
    AnalysisTableRows rows;
    rows.table = "PrGoalProgramming";
    rows.fields = {{"SolutionID", 0, 0},    {"QuorCaseID", 0, 0},    {"GoalCase", 1, 64},
                   {"VariableName", 1, 32}, {"VariableValue", 2, 0}, {"OBJFN", 2, 0}};
    // The values must be added in the order of the field list above.
    for (const CGoalInfoEx& info : m_block.m_goalInfos)
        rows.Add(info.m_nSolutionID, info.m_nCaseID, info.m_strGoalCase, info.m_strVariableName, info.m_dVariableValue,
                 info.m_dObjectiveValue);
    return Store(rows);
}

// Records the solver's current solution. A goal of -1 means the base case, 0 to n - 1 a goal solve
// and n the final solve, so with two goals the final case is 2.
BOOL CGoalProgramMain::Record(CQlav& qlav, int goal, const CString& solve, double objective)
{
    IQLAV_Control& control = *qlav.m_pControl;
    const std::size_t n = m_block.m_goalNames.size();
    CAnalysisInfo& info = AddAnalysisInfo();
    if (goal < 0)
    {
        info.m_strAnalysisName = "Maximize ObjFn";
        info.m_strText = "Maximize";
        info.m_dValue = 0;
        info.m_strLabel = "Base";
    }
    else if (static_cast<std::size_t>(goal) < n)
    {
        const CString direction = m_directions[goal] == 0 ? "Maximize" : "Minimize";
        info.m_strAnalysisName = direction + " " + m_block.m_goalNames[goal];
        info.m_strText = direction;
        // Changes are kept as fractions and reported in percent: 0.01 is recorded as 1.
        info.m_dValue = m_allowedChanges[goal] * 100;
        info.m_strLabel = m_block.m_goalNames[goal];
    }
    else
    {
        info.m_strAnalysisName = "Final Case";
        info.m_strText = "Maximize";
        info.m_dValue = m_dFinalChange * 100;
        info.m_strLabel = "Final Case";
    }
    for (std::size_t j = 0; j < n; ++j)
    {
        double value = 0;
        if (control.GetColumnValue(m_block.m_goalNames[j].str(), value) != 0)
        {
            Line("Failure during VENK Selection List Retrieval", RUNMSG_ERROR);
            Line(CString("Error Msg from server: ") + SolverErrorText(control).c_str(), RUNMSG_ERROR);
            // Takes back the entry added at the top, so no half-filled analysis remains; info must
            // not be used after this.
            m_analyses.pop_back();
            return FALSE;
        }
        Line("     Variable " + m_block.m_goalNames[j] + " = " + BasketNumber(value));
        m_block.AddGoalInfo(solve, m_block.m_goalNames[j], value, objective);
        // The objective takes position 0, ahead of the goals, which are numbered from 1.
        if (j == 0)
            info.AddVariable(kObjectiveName, 0, objective).m_strDescription = "Objective Function Value";
        info.AddVariable(m_block.m_goalNames[j], static_cast<int>(j) + 1, value);
    }
    info.AddDisplay(kObjectiveName, 0, objective);
    Line("     Display Variable OBJFN = " + BasketNumber(objective));
    const std::vector<double> shown = RecordDisplayValues(info, m_displays, control);
    for (std::size_t k = 0; k < m_displays.size(); ++k)
        Line("     Display Variable " + m_displays[k].name + m_displays[k].period + " = " + BasketNumber(shown[k]));
    return TRUE;
}

// With a maximised goal A and a minimised goal B, the recorded solves are "Base", "MAX_A", "MIN_B"
// and "Final". The problem must hold a solution on entry, because the base values are read without
// solving.
BOOL CGoalProgramMain::Execute(CQlav& qlav, CQuorModelFile& model)
{
    (void)model;
    IQLAV_Control* control = qlav.m_pControl;
    IQVTMgr* problem = qlav.m_pProblem;
    if (!SolverHoldsProblem(qlav))
        return FALSE;
    const std::size_t n = m_block.m_goalNames.size();
    if (n == 0)
    {
        Line("Error - No goals have been specified", RUNMSG_ERROR);
        return FALSE;
    }
    // Display items the problem does not know are said once and left out.
    std::vector<CString> unknown;
    m_displays = KnownDisplayItems(m_displays, *problem, unknown);
    for (const CString& name : unknown)
        Line(UnknownDisplayItemLine(name), RUNMSG_WARNING);
    // Checked before the model is changed; the later column lookups use their pointers without a
    // null test and rely on this.
    for (const CString& goal : m_block.m_goalNames)
        if (problem->FindColumn(goal.str()) < 0)
        {
            Line("Failure during VENK Selection List Definition - Unknown Goal Variable Name", RUNMSG_ERROR);
            Line("Error Msg from server: the goal column " + goal + " is not in the problem", RUNMSG_ERROR);
            return FALSE;
        }
    // Goals without an entry of their own are maximised with an allowed change of 1 %.
    m_directions.resize(n, 0);
    m_allowedChanges.resize(n, 0.01);

    Line(" ");
    Line(" --- Base Case");
    double base = 0;
    control->GetObjectiveValue(base);
    if (!Record(qlav, -1, "Base", base))
        return FALSE;
    m_solveCases.Store(*control, "Base Case: " + m_strCaseDescription, base);

    // The goal model: OBJFN a column held at its floor, GOALOBJFCN the objective.
    CQVTModelData& data = problem->GetModelData();
    KeepSolvedPoint(*control, *problem);
    double constant = 0;
    // The floor for OBJFN: a base of 1000 with a change of 0.0001 gives 1000 - 0.1 - 0.0001 =
    // 999.8999. The constant handed back is needed to undo the step.
    const int objectiveColumn =
        HoldObjectiveAsColumn(data, base - m_dPrimaryChange * std::fabs(base) - kHoldMargin, base, constant);
    const int goalRow = data.GetOrAddRow(kGoalRow, 'N').m_nIndex;
    control->SetOption("OBJROWNAME", kGoalRow);
    // These settings serve the goal solves; the saved ones are put back before the final solve.
    const SolverOptions saved =
        SetSolverOptions(*control, {{"GLOBALOPTIM", "0"}, {"RESCNVGTOLABS", "1.0E+8"}, {"OBJCNVGTOL", "1.0E-02"}});
    auto restoreOptions = [&] { RestoreSolverOptions(*control, saved); };
    // The case's own objective again whatever way the run ends; the goal
    // holds stay on the goal columns until the problem is loaded anew.
    struct EconomicObjectiveBack
    {
        IQLAV_Control& control;
        IQVTMgr& problem;
        int column;
        double constant;
        // Runs on every return from here on, including a failed solve or a user stop.
        ~EconomicObjectiveBack()
        {
            ReleaseObjectiveColumn(control, problem, column, constant);
            if (CQVTRow* goal = problem.GetModelData().FindRow(kGoalRow))
                goal->m_cType = 'N';
        }
    } back{*control, *problem, objectiveColumn, constant};

    std::ofstream log;
    OpenStreamNoFollow(log, PathToUtf8(qlav.m_strDetailsPath), true);
    auto solve = [&](const CString& name, const char* direction) -> bool
    {
        control->SetOption("OPTDIRECTION", direction);
        if (SolveStep(qlav, log, name, name, RUNMSG_ERROR) == AnalysisSolveResult::Solved)
            return true;
        m_strFailedPass = name;
        return false;
    };
    // OBJFN is a column by now, so its value is read like any other column's; the solver's
    // objective is the current goal instead.
    auto level = [&](const CString& name)
    {
        double v = 0;
        control->GetColumnValue(name.str(), v);
        return v;
    };
    // Asked only between solves. The pass that was about to start is noted as the failed one.
    auto stopped = [&](const CString& before)
    {
        if (!AnalysisStopAsked())
            return false;
        m_bUserExit = true;
        m_strFailedPass = before;
        Line("USER EXIT: goal programming was stopped before " + before, RUNMSG_WARNING);
        return true;
    };
    auto column = [&](const CString& name) { return data.FindColumn(name.str()); };

    for (std::size_t i = 0; i < n; ++i)
    {
        const CString& goal = m_block.m_goalNames[i];
        CQVTColumn* c = column(goal);
        if (c->m_dUpper - c->m_dLower < kFixedTolerance)
            continue;
        const int goalColumn = c->m_nIndex;
        // The previous goal leaves the objective and is held at the level of the latest solve. The
        // hold takes entry i, not i - 1: the hold on goal 0 uses m_allowedChanges[1], and that on
        // the last goal uses m_dFinalChange after the loop.
        if (i > 0)
        {
            const CString& previous = m_block.m_goalNames[i - 1];
            CQVTColumn* p = column(previous);
            RemoveLinearTerm(*problem, goalRow, p->m_nIndex);
            HoldGoal(m_directions[i - 1] == 0, m_allowedChanges[i], level(previous), p->m_dLower, p->m_dUpper);
        }
        data.SetCoefficient(goalRow, goalColumn, 1.0);
        const bool maximised = m_directions[i] == 0;
        const CString name = (maximised ? "MAX_" : "MIN_") + goal;
        if (stopped(name))
            return FALSE;
        Line(" ");
        Line(CString(" --- ") + (i == 0 ? "Secondary Objective: " : "Tertiary Objective: ") +
             (maximised ? "Maximize" : "Minimize") + " " + goal);
        if (!solve(name, maximised ? "MAXIMIZE" : "MINIMIZE"))
            return FALSE;
        if (!Record(qlav, static_cast<int>(i), name, level(kObjectiveName)))
            return FALSE;
        m_solveCases.Store(*control, (i == 0 ? "Secondary Goal: " : "Tertiary Goal: ") + name, level(kObjectiveName));
    }

    const CString& last = m_block.m_goalNames[n - 1];
    CQVTColumn* g = column(last);
    RemoveLinearTerm(*problem, goalRow, g->m_nIndex);
    restoreOptions();
    HoldGoal(m_directions[n - 1] == 0, m_dFinalChange, level(last), g->m_dLower, g->m_dUpper);
    // With the last goal's term removed, OBJFN is put into the goal row, so the final solve
    // maximises the economic objective through the same row.
    data.SetCoefficient(goalRow, objectiveColumn, 1.0);
    if (stopped("Final"))
        return FALSE;
    Line(" ");
    if (!solve("Final", "MAXIMIZE"))
        return FALSE;
    Line(" --- Final Objective: Maximize OBJFN ");
    const double final = level(kObjectiveName);
    if (!Record(qlav, static_cast<int>(n), "Final", final))
        return FALSE;
    // Set only when the final solve has been recorded; an earlier return leaves the caller's
    // objective as it was.
    qlav.m_dObjective = final;
    m_solveCases.TitleAnalysedCase(m_nCaseID);

    // The case's files hold the final solution.
    ExportFinalSolution(*control, model.GetModelDirectory());
    Line(" ");
    return TRUE;
}

BOOL CGoalProgramMain::WriteListing(const CQuorModelFile& model, CString& error) const
{
    const CString path = JoinPath(model.GetModelDirectory(), "GoalProgramming.lst");
    return WriteAnalysisListing(path, m_Lines, error);
}
