// The installed solution analyses (ISolutionAnalyses of appcore): feedstock
// basket reduction, goal programming and ranging run here; parametric
// analysis says it is not available. The programs install it at start-up.
#pragma once

#include "analysis/base/AnalysisCommand.h"
#include "analysis/base/AnalysisResults.h"
#include "analysis/goal/GoalProgramMain.h"
#include "appcore/SolutionAnalyses.h"

#include <functional>

class CModelSettingValues;
class CQuorModelFile;

// What the goal programming dialog chooses beyond the GP_ settings it stores.
struct GoalProgrammingChoice
{
    CString caseDescription;
};

class CGoalProgramming : public CAnalysisCommand<CGoalProgramming, GoalProgrammingChoice>
{
public:
    // After a run (mode 0) the reports of the analysis stored last are made too.
    void ShowResults(CQuorModelFile& model, int mode)
    {
        ShowStored(model, mode, true, AnalysisKind::GoalProgramming, "Goal programming");
    }

    BOOL Perform();
    BOOL AfterCaseSolve(CQuorModelFile& model, int caseNumber, NonlinearStatus status);

private:
    BOOL Analyse(CQuorModelFile& model, const GoalProgrammingChoice& choice);
    std::unique_ptr<CGoalInfoDataBlock> m_block;
    std::unique_ptr<CGoalProgramMain> m_pending;
};

// The goal block and analysis the settings make: the goal columns, their
// directions and allowed changes.
void SetUpGoalProgramming(const CModelSettingValues& settings, CGoalInfoDataBlock& block, CGoalProgramMain& analysis);

class CSolutionAnalysesImpl : public ISolutionAnalyses
{
public:
    BOOL IsAvailable() override { return TRUE; }
    BOOL Perform(UINT commandId) override;
    void View(UINT commandId) override;
    BOOL HasFeedstockBasketCase(int caseNumber) override;
    BOOL IsFeedstockBasketCase(int caseNumber) override;
    BOOL ShowFeedstockBasketDialog(FeedstockBasketSelection& selection) override;
    void SetFeedstockBasketSelection(const FeedstockBasketSelection& selection) override;
    void PrepareBasketFeedBounds(const FeedstockBasketSelection& selection) override;
    BOOL PrepareFeedstockBasketModel(const BasketReductionRequest& request) override;
    void RunCaseFeedstockBasketReduction(int mode) override;
    BOOL AfterNonlinearCaseSolve(CQuorModelFile& model, int caseNumber, NonlinearStatus status) override;
};

// Installs the analyses (SetSolutionAnalyses).
void InstallSolutionAnalyses();
