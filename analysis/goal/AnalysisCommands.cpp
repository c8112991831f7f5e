/*
 * Runs goal programming and routes the program's analysis commands to the analysis each belongs
 * to. Analyse builds a pending analysis from the model's settings and starts the case run; the
 * after-solve call comes in through AfterNonlinearCaseSolve and reaches AfterCaseSolve, which
 * works on that pending analysis. Control then returns to Analyse, which stores the results,
 * writes the listing and drops the pending objects. The order matters, since AfterCaseSolve
 * depends on what Analyse has set up.
 */
#include "analysis/goal/AnalysisCommands.h"

#include "analysis/base/AnalysisResults.h"
#include "analysis/base/DisplayItems.h"
#include "analysis/basket/BasketReduction.h"
#include "analysis/goal/ParametricCommand.h"
#include "analysis/goal/RangingCommand.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "analysis/base/AnalysisCaseRun.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/Venk.h"
#include "platform/afx/OleDateTime.h"
#include "resources/CommandIds.h"
#include "results/runrecords/DbExportTableWriter.h"

#include <chrono>

namespace
{

const char kNotSolved[] = "Cannot perform Goal Programming: the selected case was not solved properly";

} // namespace

// Takes up to two goals from the settings, leaving out blank column names, and turns percentages
// into fractions. An entry of m_allowedChanges limits the goal ranked before it: the first holds
// the primary goal's limit, the second the secondary's, and the tertiary's goes to m_dFinalChange.
// With two goals and settings of 5, 2 and 1, the entries are 0.05 and 0.02, and the final change
// is 0.01.
void SetUpGoalProgramming(const CModelSettingValues& s, CGoalInfoDataBlock& block, CGoalProgramMain& analysis)
{
    block.m_goalNames.clear();
    for (const CString& column : {s.m_GP_SecondaryCol.GetValue(), s.m_GP_TertiaryCol.GetValue()})
    {
        CString name = column;
        name.Trim();
        if (!name.IsEmpty())
            block.m_goalNames.push_back(name);
    }
    const std::size_t n = block.m_goalNames.size();
    analysis.m_directions.assign(n, 0);
    analysis.m_allowedChanges.assign(n, 0.01);
    if (n > 0)
    {
        analysis.m_directions[0] = s.m_GP_SecondaryGoal.GetValue();
        analysis.m_allowedChanges[0] = s.m_GP_MaxChangePrimaryGoal.GetValue() / 100.0;
    }
    if (n > 1)
    {
        analysis.m_directions[1] = s.m_GP_TertiaryGoal.GetValue();
        analysis.m_allowedChanges[1] = s.m_GP_MaxChangeSecondaryGoal.GetValue() / 100.0;
    }
    analysis.m_dPrimaryChange = s.m_GP_MaxChangePrimaryGoal.GetValue() / 100.0;
    analysis.m_dFinalChange = s.m_GP_MaxChangeTeritiaryGoal.GetValue() / 100.0;
}

BOOL CGoalProgramming::Perform()
{
    // Both steps below share this by reference, so what is chosen in the first reaches Analyse in
    // the second.
    GoalProgrammingChoice choice;
    return PerformOn(
        kAnalysisGoalProgramming,
        [&](CQuorModelFile& model)
        {
            // The description starts as the case number padded to three digits: case 7 gives
            // "007".
            choice.caseDescription.Format("%03d", model.m_settings.m_CaseToAnalyze.GetValue());
            return Choose(model, choice);
        },
        [&](CQuorModelFile& model) { return Analyse(model, choice); });
}

// Sets up the analysis, runs the case and stores what came of it. Returns TRUE only when the
// passes succeeded and the tables were stored.
BOOL CGoalProgramming::Analyse(CQuorModelFile& model, const GoalProgrammingChoice& choice)
{
    CModelSettingValues& s = model.m_settings;
    const int caseNumber = s.m_CaseToAnalyze.GetValue();
    m_block = std::make_unique<CGoalInfoDataBlock>();
    m_block->m_nCaseID = caseNumber;
    m_block->m_strCaseDescription = choice.caseDescription;
    m_block->m_strDescription = COleDateTime::GetCurrentTime().Format(" %x %H:%M");
    // The analysis is built on the block, so the block must exist first, and both exits release
    // the analysis before it.
    m_pending = std::make_unique<CGoalProgramMain>(*m_block);
    m_pending->m_strModelName = model.m_strModelName;
    SetUpGoalProgramming(s, *m_block, *m_pending);
    m_pending->m_solveCases.Begin(s.m_WriteDatabase.GetValue() != 0, caseNumber, model.GetModelDirectory());
    m_pending->m_displays = ReadDisplayItems(model, ModelPeriodTags(model));
    // Without a goal there is nothing to optimise, so this ends before a case is solved and drops
    // the pending objects.
    if (m_block->m_goalNames.empty())
    {
        WriteRunMessage("Error - No goals have been specified (GP_SecondaryCol and GP_TertiaryCol are empty)",
                        RUNMSG_ERROR);
        m_pending.reset();
        m_block.reset();
        return FALSE;
    }
    // AfterCaseSolve sets m_bSucceeded during the run, and only for a solved case; without this
    // reset the outcome of an earlier run could pass for this one's.
    m_bExecuted = m_bSucceeded = false;
    RunAnalysisCase(s, caseNumber, m_bExecuted, "USER EXIT: goal programming was stopped", kNotSolved,
                    s.m_GoalProg_VENK_Solution.GetValue());
    BOOL result = FALSE;
    // A run that did not execute, or left no pass behind, stores nothing and returns FALSE, but
    // its listing is still written below.
    if (m_bExecuted && !m_pending->m_analyses.empty())
    {
        // The passes solved are stored, also when a later one failed.
        const int solution = static_cast<int>(GetApplicationRunSolutionId());
        // The solution id is read after the run and put into the analysis, the block and each
        // goal's record before the tables are written.
        m_pending->m_nSolutionID = m_block->m_nSolutionID = solution;
        for (CGoalInfoEx& info : m_block->m_goalInfos)
            info.m_nSolutionID = solution;
        // The header is written only after the goal results have been written successfully.
        const BOOL stored =
            StoreTables(*m_pending, [&] { return m_pending->WriteGoalResults() && m_pending->WriteAnalysisHeader(); });
        m_pending->m_Lines.push_back(m_pending->TimesLine());
        // If the first pass is solved and the second fails, the first is stored and shown and a
        // warning names the failed pass, yet the result is FALSE.
        result = stored && m_bSucceeded;
        if (!m_bSucceeded && !m_pending->m_strFailedPass.IsEmpty())
            WriteRunMessage("Goal programming ended at the pass " + m_pending->m_strFailedPass +
                                "; the passes solved before it are stored",
                            RUNMSG_WARNING);
        if (stored)
            ShowResults(model, 0);
    }
    CString error;
    m_pending->WriteListing(model, error);
    m_pending.reset();
    m_block.reset();
    return result;
}

// Does the goal programming passes on the case just solved. SolvedCase is told whether an analysis
// is pending; when it gives no solver, this returns FALSE and leaves m_bSucceeded as it was.
BOOL CGoalProgramming::AfterCaseSolve(CQuorModelFile& model, int, NonlinearStatus status)
{
    CQlav* qlav = SolvedCase(m_pending != nullptr, status, kNotSolved, RUNMSG_WARNING);
    if (qlav == nullptr)
        return FALSE;
    m_bSucceeded = TimedWork(*m_pending, [&] { return m_pending->Execute(*qlav, model); }) != FALSE;
    return m_bSucceeded ? TRUE : FALSE;
}

// Runs the analysis the command stands for and hands back its result; an unknown command gives
// FALSE.
BOOL CSolutionAnalysesImpl::Perform(UINT commandId)
{
    switch (commandId)
    {
    case ID_BASKET_REDUCTION_PERFORM: return CBasketReductions::Get().Perform();
    case ID_GOAL_PROGRAMMING_PERFORM: return CGoalProgramming::Get().Perform();
    case ID_PARAMETRIC_PERFORM: return CParametricCommand::Get().Perform();
    case ID_RANGING_PERFORM: return CRangingAnalysis::Get().Perform();
    default: return FALSE;
    }
}

// Shows stored results without running anything: mode 1 sets this apart from the mode 0 that
// Analyse uses after a run. Without a model, nothing happens.
void CSolutionAnalysesImpl::View(UINT commandId)
{
    CQuorModelFile* model = AppSession().Model();
    switch (commandId)
    {
    case ID_BASKET_REDUCTION_VIEW:
        if (model != nullptr)
            CBasketReductions::Get().ShowResults(*model, 1);
        break;
    case ID_GOAL_PROGRAMMING_VIEW:
        if (model != nullptr)
            CGoalProgramming::Get().ShowResults(*model, 1);
        break;
    case ID_PARAMETRIC_VIEW:
        if (model != nullptr)
            CParametricCommand::Get().ShowResults(*model, 1);
        break;
    case ID_RANGING_VIEW:
        if (model != nullptr)
            CRangingAnalysis::Get().ShowResults(*model, 1);
        break;
    default: break;
    }
}

// Applies the same test as IsFeedstockBasketCase, so both give the same answer for a case number.
BOOL CSolutionAnalysesImpl::HasFeedstockBasketCase(int caseNumber)
{
    return CaseUsesFbr(AppSession().Cases(), caseNumber);
}

BOOL CSolutionAnalysesImpl::IsFeedstockBasketCase(int caseNumber)
{
    return CaseUsesFbr(AppSession().Cases(), caseNumber);
}

BOOL CSolutionAnalysesImpl::ShowFeedstockBasketDialog(FeedstockBasketSelection& selection)
{
    CQuorModelFile* model = AppSession().Model();
    // Without a model no dialog appears, and the caller's selection stays as it was.
    return model != nullptr ? CBasketReductions::Get().ShowDialog(*model, selection) : FALSE;
}

void CSolutionAnalysesImpl::SetFeedstockBasketSelection(const FeedstockBasketSelection& selection)
{
    // The selection is tied to the solution id of the current run, so it has to be set while that
    // run is the current one.
    CBasketReductions::Get().SetSelection(selection, GetApplicationRunSolutionId());
}

void CSolutionAnalysesImpl::PrepareBasketFeedBounds(const FeedstockBasketSelection& selection)
{
    // The leading :: on the call calls the free function; without it the name would find this
    // member, which does not take a model.
    if (CQuorModelFile* model = AppSession().Model())
        ::PrepareBasketFeedBounds(*model, selection);
}

BOOL CSolutionAnalysesImpl::PrepareFeedstockBasketModel(const BasketReductionRequest& request)
{
    CQuorModelFile* model = AppSession().Model();
    if (model == nullptr)
        return FALSE;
    // The selection must be in place before the reduction starts. The status is passed as
    // Converged because no solve takes place here, so the case counts as solved.
    CBasketReductions::Get().SetSelection(request.selection, GetApplicationRunSolutionId());
    return CBasketReductions::Get().AfterCaseSolve(*model, request.caseNumber, NonlinearStatus::Converged);
}

void CSolutionAnalysesImpl::RunCaseFeedstockBasketReduction(int mode)
{
    CQuorModelFile* model = AppSession().Model();
    // Shows results only when at least one reduction has succeeded.
    if (model != nullptr && CBasketReductions::Get().Succeeded() > 0)
        CBasketReductions::Get().ShowResults(*model, mode);
}

// Passes the solved case to the analysis whose mode the session is in. Basket reduction also gets
// the cases solved with no analysis active, so it is called in ordinary runs too. Other modes
// return TRUE without doing anything.
BOOL CSolutionAnalysesImpl::AfterNonlinearCaseSolve(CQuorModelFile& model, int caseNumber, NonlinearStatus status)
{
    switch (AppSession().AnalysisMode())
    {
    case kAnalysisGoalProgramming: return CGoalProgramming::Get().AfterCaseSolve(model, caseNumber, status);
    case kAnalysisRanging: return CRangingAnalysis::Get().AfterCaseSolve(model, caseNumber, status);
    case kAnalysisParametric: return CParametricCommand::Get().AfterCaseSolve(model, caseNumber, status);
    case kAnalysisBasketReduction:
    case kAnalysisNone: return CBasketReductions::Get().AfterCaseSolve(model, caseNumber, status);
    default: return TRUE;
    }
}

void InstallSolutionAnalyses()
{
    // The installed object holds no state of its own; the analyses are reached through their Get
    // functions.
    SetSolutionAnalyses(std::make_unique<CSolutionAnalysesImpl>());
}
