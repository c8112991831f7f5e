// The ranging command: the kind and the selected names (from the dialog, or
// the stored settings SelectedFeedstocks, SelectedProducts or
// SelectedCapacities while the program runs automated), the analysed case
// solved by the model's nonlinear run, the ranging on the solved problem,
// the results tables in one transaction, the listing "<Kind>Ranging.lst".
#pragma once

#include "analysis/base/AnalysisCommand.h"
#include "analysis/base/AnalysisResults.h"
#include "analysis/ranging/FeedRangeMain.h"
#include "formats/NonlinearStatus.h"

#include <functional>
#include <memory>

class CQuorModelFile;

// What the ranging dialog chose beyond the settings it stores.
struct RangingChoice
{
    int kind = 1; // 1 feedstocks, 2 products, 3 capacities
    CString caseTitle;
    CString comment;
};

// The kind the stored settings ask for: the first of feedstocks, products
// and capacities whose selection is not empty; 0 when all are empty.
int StoredRangingKind(const CModelSettingValues& settings);
// The ranging columns of the selection of the kind, with the bounds of the
// dialog's maps put into the column maps of the application.
std::vector<CString> RangingSelectedColumns(CQuorModelFile& model, int kind);
// The columns of the kind's candidates (the selected ones first) in every
// period before PeriodToAnalyze, which the run holds at the base solution;
// their bounds go into the column maps too. Empty unless the model is
// periodic and FixPreviousPeriodsOn is 1.
std::vector<CString> RangingEarlierPeriodColumns(CQuorModelFile& model, int kind);
// The feedstock columns of the setting AllFeedstocks, in list order.
std::vector<CString> RangingAllFeedstockColumns(CQuorModelFile& model);

class CRangingAnalysis : public CAnalysisCommand<CRangingAnalysis, RangingChoice>
{
public:
    // After a run (mode 0) the report of the analysis stored last is made too
    // (CreateRangingSpreadsheetsOn); then the viewer, when there is one.
    void ShowResults(CQuorModelFile& model, int mode)
    {
        ShowStored(model, mode, m_bReports, AnalysisKind::Ranging, "Ranging");
    }

    BOOL Perform();
    BOOL AfterCaseSolve(CQuorModelFile& model, int caseNumber, NonlinearStatus status);

private:
    BOOL Analyse(CQuorModelFile& model, const RangingChoice& choice);
    bool m_bReports = false;
    std::unique_ptr<CFeedstockInfoDataBlock> m_block;
    std::unique_ptr<CFeedRangeMain> m_pending;
    int m_nKind = 1;
};
