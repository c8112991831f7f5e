// The solution analyses of the Advanced Optimization menu (parametric
// analysis, ranging, feedstock basket reduction, goal programming): the
// bodies of their Perform and View commands, and the steps of a basket
// reduction that the nonlinear case runs take for a case that asks for one
// (the CASE table's FBR flag with the setting CaseFBR on). The analyses
// install their implementation at start-up; until then every entry says the
// analyses are not available on this platform and does nothing else.
#pragma once

#include "formats/NonlinearStatus.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <memory>
#include <vector>

class CQuorModelFile;

// The analysis under way: CQUOR32App::m_nAnalysisMode.
enum AnalysisMode
{
    kAnalysisNone = 0,
    kAnalysisParametric = 1,
    kAnalysisGoalProgramming = 2,
    kAnalysisRanging = 3,
    kAnalysisBasketReduction = 4,
};

// What the basket reduction dialog chose beyond the settings it stores:
// the lists a case run hands on to each of its basket reductions.
struct FeedstockBasketSelection
{
    std::vector<CString> groupTags;       // the first three characters of every GROUPS row name
    std::vector<CString> previousPeriods; // the periods before PeriodToAnalyze to fix; empty: none
    std::vector<CString> listedFeeds;     // every feedstock listed: the selected ones first
    CString comment;                      // the analysis comment
    CString caseDescription;              // the case as the dialog showed it
};

// One basket reduction (CQUOR32App::PrepareFeedstockBasketModel).
struct BasketReductionRequest
{
    int caseNumber = 0; // 0: the base model
    FeedstockBasketSelection selection;
    int solutionId = 0;
    CString comment;
    CString caseDescription;
    bool firstCaseOfRun = true;
};

class ISolutionAnalyses
{
public:
    virtual ~ISolutionAnalyses() = default;

    virtual BOOL IsAvailable() = 0;

    // The command bodies: Perform (33230, 33236, 33239, 33244) and View
    // (33231, 33237, 33240, 33245) by command id; other ids do nothing.
    // Perform answers FALSE when the analysis did not run to its end.
    virtual BOOL Perform(UINT commandId) = 0;
    virtual void View(UINT commandId) = 0;

    // Whether the case (-1: any case selected for the run) asks for a basket
    // reduction (the FBR flag of its CASE table block).
    virtual BOOL HasFeedstockBasketCase(int caseNumber) = 0;
    virtual BOOL IsFeedstockBasketCase(int caseNumber) = 0;
    // The basket reduction dialog before the first case of a case run (the
    // stored settings instead while the program runs automated); FALSE when
    // the planner cancelled or the settings cannot serve.
    virtual BOOL ShowFeedstockBasketDialog(FeedstockBasketSelection& selection) = 0;
    // Keeps the selection for the run's basket reductions and puts the
    // bounds of the chosen feedstocks into the analysis maps.
    virtual void SetFeedstockBasketSelection(const FeedstockBasketSelection& selection) = 0;
    virtual void PrepareBasketFeedBounds(const FeedstockBasketSelection& selection) = 0;
    // One whole basket reduction on the case the nonlinear run has just
    // solved: TRUE when it ran and its tables were written.
    virtual BOOL PrepareFeedstockBasketModel(const BasketReductionRequest& request) = 0;
    // After the case run: shows the stored results (mode 1) when at least
    // one reduction succeeded.
    virtual void RunCaseFeedstockBasketReduction(int mode) = 0;

    // Called by the nonlinear case solve right after it solved the case,
    // with the solver still holding the problem: the analysis under way
    // (m_nAnalysisMode above 0) or the case's basket reduction takes its
    // solves there. FALSE when the analysis failed (the run log says why);
    // the case's own solution is then what the solver holds.
    virtual BOOL AfterNonlinearCaseSolve(CQuorModelFile& model, int caseNumber, NonlinearStatus status) = 0;
};

class CUnavailableSolutionAnalyses : public ISolutionAnalyses
{
public:
    BOOL IsAvailable() override { return FALSE; }
    BOOL Perform(UINT commandId) override;
    void View(UINT commandId) override;
    BOOL HasFeedstockBasketCase(int) override { return FALSE; }
    BOOL IsFeedstockBasketCase(int) override { return FALSE; }
    BOOL ShowFeedstockBasketDialog(FeedstockBasketSelection& selection) override;
    void SetFeedstockBasketSelection(const FeedstockBasketSelection&) override {}
    void PrepareBasketFeedBounds(const FeedstockBasketSelection&) override {}
    BOOL PrepareFeedstockBasketModel(const BasketReductionRequest& request) override;
    void RunCaseFeedstockBasketReduction(int) override {}
    // Says the analysis is not available; the case keeps its own solution.
    BOOL AfterNonlinearCaseSolve(CQuorModelFile& model, int caseNumber, NonlinearStatus status) override;
};

// The installed implementation (the headless one until another is installed).
ISolutionAnalyses& SolutionAnalyses();
// Installs an implementation; nullptr puts the headless one back.
void SetSolutionAnalyses(std::unique_ptr<ISolutionAnalyses> impl);

// What the run lends an analysis of the case it is solving.
struct AnalysisSolveStore
{
    // Stores a solve other than the case's own final solution as a case of
    // its own in the run's results (under the run's one solution id): an
    // analysis's base solve, each of its passes or steps. The caller has
    // written the solve's solution files into the run folder first. FALSE
    // with the reason when the case was not stored.
    std::function<BOOL(int caseNumber, const CString& title, double objective, CString& message)> store;
    // The title the analysed case itself is stored under.
    std::function<void(const CString& title)> titleCase;
    explicit operator bool() const { return static_cast<bool>(store); }
};

// The store of the case solve under way: set by the run around each
// nonlinear case solve that keeps results; empty otherwise (no run, or a run
// whose route keeps no further cases).
const AnalysisSolveStore& CurrentAnalysisSolveStore();

// Sets the store for its lifetime and puts the earlier one back.
class CAnalysisSolveStoreScope
{
public:
    explicit CAnalysisSolveStoreScope(AnalysisSolveStore store);
    ~CAnalysisSolveStoreScope();
    CAnalysisSolveStoreScope(const CAnalysisSolveStoreScope&) = delete;
    CAnalysisSolveStoreScope& operator=(const CAnalysisSolveStoreScope&) = delete;

private:
    AnalysisSolveStore m_previous;
};

// The Perform routing of the four analysis commands: runs the body, and
// whatever happens (an exception from the body is caught and dropped, the
// body has said why) sets the application's analysis mode back to 0.
// Answers 1 whatever the body did, as the automation method expects.
BOOL OnAnalysisPerform(UINT commandId);
