// The installed solution analyses (ISolutionAnalyses of appcore): feedstock
// basket reduction, goal programming and ranging run here; parametric
// analysis says it is not available. The programs install it at start-up.
#pragma once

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

class CGoalProgramming
{
public:
    static CGoalProgramming& Get();
    using DialogHook = std::function<bool(CQuorModelFile& model, GoalProgrammingChoice& choice)>;
    void SetDialog(DialogHook dialog) { m_dialog = std::move(dialog); }
    using ViewerHook = std::function<void(CQuorModelFile& model, int mode)>;
    void SetViewer(ViewerHook viewer) { m_viewer = std::move(viewer); }
    // After a run (mode 0) the reports of the analysis stored last are made too.
    void ShowResults(CQuorModelFile& model, int mode);

    BOOL Perform();
    BOOL AfterCaseSolve(CQuorModelFile& model, int caseNumber, NonlinearStatus status);

private:
    DialogHook m_dialog;
    ViewerHook m_viewer;
    std::unique_ptr<CGoalInfoDataBlock> m_block;
    std::unique_ptr<CGoalProgramMain> m_pending;
    bool m_bExecuted = false;
    bool m_bSucceeded = false;
    int m_nLastSolution = 0;
    int m_nLastCase = 0;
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
