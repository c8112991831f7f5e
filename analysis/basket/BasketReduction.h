// The feedstock basket reduction as the program runs it: the Perform
// command (the case to analyse solved by the model's nonlinear run, the
// reduction taken on the solved problem, its tables, listing and workbook
// written after the run, every setting put back), the reduction of a case
// that asks for one in an ordinary nonlinear run (the CASE table's FBR flag
// with CaseFBR on), and the bounds of the chosen feedstocks.
#pragma once

#include "analysis/base/AnalysisCommand.h"
#include "analysis/basket/FeedBasketMain.h"
#include "appcore/SolutionAnalyses.h"

#include <functional>
#include <memory>

class CQuorModelFile;

// The selection the stored settings make (SelectedFeedstocks, the groups of
// GROUPS, the periods before PeriodToAnalyze when FixPreviousPeriodsOn), and
// the candidates' bounds in the feedstock maps; FALSE with the reason when a
// chosen name is no candidate or the purchase table cannot be read.
BOOL BasketSelectionFromSettings(CQuorModelFile& model, FeedstockBasketSelection& selection, CString& error);
// The bounds of the chosen feedstocks (the feedstock maps, by name) under
// their matrix columns in the column maps, which the nonlinear solve applies;
// a column already there keeps its entry.
void PrepareBasketFeedBounds(CQuorModelFile& model, const FeedstockBasketSelection& selection);
// The analysis object of the selection: its name, model kind and feedstock columns.
void SetUpBasketAnalysis(CQuorModelFile& model, const FeedstockBasketSelection& selection, int caseNumber,
                         CFeedBasketMain& analysis, CFeedstockBasketInfoDataBlock& block);

// The reduction's listing and, with CreateRangingSpreadsheetsOn, its
// workbook in the model folder; a file that cannot be written is named in the
// run log.
void WriteBasketReductionFiles(const CQuorModelFile& model, const CFeedBasketMain& analysis);

class CBasketReductions : public CAnalysisCommand<CBasketReductions, FeedstockBasketSelection>
{
public:
    // The window's dialog (SetDialog); without one (or while automated) the
    // stored settings serve. FALSE: cancelled.
    BOOL ShowDialog(CQuorModelFile& model, FeedstockBasketSelection& selection);
    // Shows the stored results of the model (the window's viewer; headless: nothing).
    void ShowResults(CQuorModelFile& model, int mode);

    BOOL Perform();
    BOOL AfterCaseSolve(CQuorModelFile& model, int caseNumber, NonlinearStatus status);
    // The FBR cases of a run: the selection the run's reductions share.
    void SetSelection(const FeedstockBasketSelection& selection, long runSolutionId);
    int Succeeded() const { return m_nSucceeded; }

private:
    BOOL Analyse(CQuorModelFile& model, const FeedstockBasketSelection& selection);
    BOOL Finish(CQuorModelFile& model, CFeedBasketMain& analysis);
    // The command's analysis while its run solves the case.
    std::unique_ptr<CFeedstockBasketInfoDataBlock> m_pendingBlock;
    std::unique_ptr<CFeedBasketMain> m_pending;
    // The FBR cases' selection and the run it belongs to.
    FeedstockBasketSelection m_selection;
    bool m_bHaveSelection = false;
    long m_nSelectionRun = -1;
    int m_nSucceeded = 0;
};
