// Ranging on the case the nonlinear run has just solved: for each selected
// feedstock, product or capacity column the largest and the smallest value
// it can take while the economic objective OBJFN stays at or above its
// floor (a set reduction of the optimum). The economic objective becomes an
// equality defining the column OBJFN, bounded below by the floor; the row
// FEEDOBJFCN, holding only the column ranged, is the objective of each
// maximisation and minimisation. Every kept solve is one analysis record and
// one row per selected column of PrFeedstockRange, PrProductRange or
// PrCapacityRange; the flexibility and utility indices of each column are
// computed from the stored solves.
#pragma once

#include "analysis/base/DisplayItems.h"
#include "analysis/base/SolutionAnalysis.h"

#include <vector>

class CModelSettingValues;
class IQLAV_Control;
class CQlav;
class CQuorModelFile;

// One row of the ranging results table.
struct CFeedstockInfo
{
    int m_nSolutionID = 0;
    CString m_strSolutionDescription;
    CString m_strCaseDescription;
    int m_nCaseID = 0;
    CString m_strRangeCase;
    CString m_strVariableName;
    double m_dVariableValue = 0;
    double m_dObjective = 0;
    double m_dFlexibilityIndex = 0;
    double m_dUtilityIndex = 0;
};

// By solution id, range case and variable name (texts case-sensitively).
int CompareFeedstockInfos(const CFeedstockInfo& a, const CFeedstockInfo& b);

struct CFeedstockInfoDataBlock
{
    int m_nCaseID = 0;
    int m_nSolutionID = 0;
    CString m_strCaseDescription;
    CString m_strDescription;
    std::vector<CString> m_SelectedColumns;
    std::vector<CString> m_FixedPeriodColumns;
    std::vector<CFeedstockInfo> m_Results; // kept sorted and unique
    // 0 when added; -1 when that range case already holds the variable.
    int AddFeedstockInfo(const CString& rangeCase, const CString& variable, double value, double objective);
};

// The kinds of ranging: 1 feedstocks, 2 products, 3 capacities.
const char* RangingKindLabel(int kind);
const char* RangingResultsTable(int kind);
const char* RangingBaseName(int kind);

// The model column ranged for the selected item `item` of the kind.
struct RangingModelKind
{
    bool global = false;
    bool periodic = false;
    bool extendedTags = false; // UseExtendedTagsOn: capacity tags keep their first character
};
CString RangingColumnName(int kind, const CString& item, bool group, const RangingModelKind& model,
                          const CString& period);

class CFeedRangeMain : public CSolutionAnalysis
{
public:
    explicit CFeedRangeMain(CFeedstockInfoDataBlock& block);

    BOOL WriteRangeResults();

    // The run on the solved problem of `qlav` with the ranging settings of
    // `settings`. FALSE after the run log said why (a stop request sets
    // m_bUserExit); a direction whose solve fails is skipped and named in
    // m_failedPasses, the run goes on.
    BOOL Execute(CQlav& qlav, const CModelSettingValues& settings, int kind);
    void ComputeRangeIndices();
    BOOL WriteListing(const CString& path, CString& error) const;

    // The range tag of a column name (the short name the records carry).
    CString RangeTag(const CString& column) const;

    CString m_strRangeTable;
    int m_nTagStart = 4;
    int m_nTagLength = 3;
    bool m_bUserExit = false;
    std::vector<CString> m_failedPasses;
    double m_dFloor = 0;
    // The DISPLAY items recorded for every solve after OBJFN; those the
    // problem has no column or row for are said and left out by Execute.
    std::vector<DisplayItem> m_displays;
    // The feedstock columns of the setting AllFeedstocks, the list of the
    // minimum-feedstock phases when UseAllFeedstocksInFBR is set.
    std::vector<CString> m_AllFeedstockColumns;
    // The fewest feedstocks each minimum-feedstock phase found: "!Base" or
    // the direction's range case, and the count.
    std::vector<std::pair<CString, int>> m_MinimumFeedstockCounts;

private:
    // Execute's stages and the state they share.
    struct RangingRun;
    struct RangedDirection;
    struct EconomicObjectiveBack;
    BOOL PrepareRangedColumns(RangingRun& run);
    void ReportBaseCase(RangingRun& run);
    int SolveRangingCase(RangingRun& run, const CString& title, const char* direction);
    BOOL MinimiseBaseFeedstocks(RangingRun& run);
    void RecordAnsweredBounds(RangingRun& run, std::size_t from, double objective);
    EconomicObjectiveBack SetUpRangingModel(RangingRun& run);
    void ValueLines(const RangingRun& run, double objective);
    BOOL RangeColumn(RangingRun& run, EconomicObjectiveBack& back, std::size_t i);
    BOOL RangeDirection(RangingRun& run, EconomicObjectiveBack& back, const RangedDirection& d);
    BOOL MinimiseDirectionFeedstocks(RangingRun& run, EconomicObjectiveBack& back, const RangedDirection& d,
                                     double held, double& fj);

    void Record(const CString& direction, const CString& name, const CString& label, const std::vector<double>& values,
                double objective);
    CFeedstockInfoDataBlock& m_block;
    IQLAV_Control* m_pControl = nullptr;
};

// The objective's floor: the smaller of x - p|x| and x - a (p the
// percentage reduction when UsePercentageReductionOn is set, else a the
// absolute reduction).
double RangingObjectiveFloor(const CModelSettingValues& settings, double objective);
