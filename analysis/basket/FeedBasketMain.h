// One feedstock basket reduction on the case the nonlinear run has just
// solved: the base solution's feedstocks, the minimisation of the number of
// feedstocks in use with the margin held within the planner's tolerance
// ("%03d_1"), and the final economic solve with only the kept feedstocks
// ("%03d_2"). Each solve is logged on the run log and in the analysis's
// listing and recorded for the analysis tables (range type 4, the analysis
// table PrRangeAnalysis); the solver is left holding the final economic
// solution of the case's own problem, which the case then stores.
#pragma once

#include "analysis/base/DisplayItems.h"
#include "analysis/base/SolutionAnalysis.h"
#include "analysis/basket/BasketColumns.h"

#include <iosfwd>
#include <vector>

class CQlav;
class IQLAV_Control;
class CQuorModelFile;

class CFeedBasketMain : public CSolutionAnalysis
{
public:
    explicit CFeedBasketMain(CFeedstockBasketInfoDataBlock& block);

    // The reduction on the solved problem of `qlav`; FALSE after the run log
    // said why (nothing of it is then recorded for the tables). A stop
    // between solves ends it as a user exit.
    BOOL Execute(CQlav& qlav, CQuorModelFile& model, int caseNumber);

    // The summary workbook "<analysis name>.<workbook extension>" in the model folder.
    BOOL WriteBasketWorkbook(const CQuorModelFile& model, CString& error) const;
    // The analysis's listing "<analysis name>.lst" in the model folder.
    BOOL WriteListing(const CQuorModelFile& model, CString& error) const;

    CString m_strAnalysisName = "FeedstockBasketReduction";
    BasketModelKind m_kind;
    std::vector<CString> m_FeedColumns;           // the chosen feedstocks' columns
    std::vector<CString> m_FeedSources;           // where each came from, for messages
    std::vector<CString> m_PreviousPeriodColumns; // fixed at their values when asked
    // The DISPLAY items recorded for the base and the final solve after
    // OBJFN; those the problem has no column or row for are said and left out.
    std::vector<DisplayItem> m_displays;
    bool m_bUserExit = false;
    double m_dBaseObjective = 0;
    double m_dFinalObjective = 0;
    int m_nMinimumCount = 0;
    std::vector<double> m_BaseValues;
    std::vector<double> m_MinimumValues;
    std::vector<double> m_FinalValues;

private:
    void FeedLines(const std::vector<double>& values, bool dropSeverity);
    void DisplayLines(CAnalysisInfo& info, const IQLAV_Control& control);
    CFeedstockBasketInfoDataBlock& m_block;
};

// The feed line's number: 12 significant digits.
CString BasketNumber(double value);
