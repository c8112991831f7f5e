// The minimum-feedstock rewrites of the nonlinear problem the solver holds:
// the first phase minimises the number of feedstocks in use (a binary
// "Y_<feed>" per feedstock column, a big-M row "M_<feed>", their sum as the
// objective row) with the economic objective, the column "OBJFN", held at
// or above its floor (the basket reduction also prefers, of equally small
// baskets, the better margin); the final phase maximises the economics with the
// dropped feedstocks fixed at zero; the restore puts the objective and the
// feedstock bounds back so that the problem is the case's own again. The
// solver options of the first phase are overridden and put back.
#pragma once

#include <string>
#include <vector>

class IQLAV_Control;
class IQVTMgr;
class CModelSettingValues;

// What the rewrites keep between their steps.
struct MinimumFeedstockState
{
    double objectiveConstant = 0; // the right-hand side of the objective row before it became an equality
    std::vector<double> lower;    // the feedstock bounds before the final phase fixed the dropped ones
    std::vector<double> upper;
    std::vector<std::pair<std::string, std::string>> savedOptions;
};

// The floor of the economic objective: the smaller of (1 - p) x and x - a,
// with p = PercentageReduction / 100 and a = 0 when UsePercentageReductionOn
// is set, else p = 0 and a = AbsoluteReduction.
double MinimumFeedstockFloor(const CModelSettingValues& settings, double baseObjective);

void SetupMinimumFeedstockProblem(const std::vector<std::string>& feeds, const std::string& objectiveRow,
                                  IQLAV_Control& control, IQVTMgr& problem, double baseObjective, double floor,
                                  MinimumFeedstockState& state);
// Of the baskets with the fewest feedstocks, the first phase then finds the
// one of the better margin; the count row's activity holds the weighted
// margin too, so the count is the sum of the binaries.
void PreferTheBetterMargin(const std::string& objectiveRow, IQVTMgr& problem, double baseObjective, double floor);
// `values`: the feedstocks' activities in the first phase's solution.
void SetupFinalEconomicProblem(const std::vector<std::string>& feeds, const std::string& objectiveRow,
                               const std::vector<double>& values, IQLAV_Control& control, IQVTMgr& problem,
                               MinimumFeedstockState& state);
void RestoreFeedstockBounds(const std::vector<std::string>& feeds, const std::string& objectiveRow,
                            const MinimumFeedstockState& state, IQVTMgr& problem);
// The economic objective row "OBJFN" as the problem's objective again.
void RestoreEconomicObjective(IQLAV_Control& control, IQVTMgr& problem, const MinimumFeedstockState& state);

void OverrideBasketSolverOptions(IQLAV_Control& control, MinimumFeedstockState& state);
void RestoreBasketSolverOptions(IQLAV_Control& control, const MinimumFeedstockState& state);
