/*
 * Reshapes a solved economic problem into one that minimises the number of feeds in use, then into
 * one that maximises the margin on the feeds kept, and finally back to its own form. The margin
 * becomes a bounded column, OBJFN, tied to the former objective row, and each feed gets a binary
 * Y_ column and a linking M_ row. These additions stay in the problem; the restore functions free
 * or detach rows rather than delete them. MinimumFeedstockState holds the objective's constant,
 * the feed bounds and the solver options between the calls.
 */
#include "analysis/basket/MinimumFeedstock.h"

#include "analysis/base/AnalysisProblem.h"
#include "model/settings/ModelSettingValues.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/slp/QLAV_Control.h"

#include <algorithm>

namespace
{

// Row kinds: 1 the objective and 5 a free row are both N rows (the
// objective is named by OBJROWNAME), 2 equality, 3 less-or-equal.
void SetKind(CQVTRow& row, int kind)
{
    // Kind 4 is greater-or-equal, and a number outside 2 to 4 gives an N row. The range is cleared
    // for the N kinds because such a row limits nothing; the other kinds keep theirs.
    row.m_cType = kind == 2 ? 'E' : kind == 3 ? 'L' : kind == 4 ? 'G' : 'N';
    if (kind == 1 || kind == 5)
    {
        row.m_bHasRange = false;
        row.m_dRange = 0;
    }
}

} // namespace

// The reduction not in use stays 0, so the minimum picks the one that is. A margin of 1000 with an
// absolute reduction of 50 gives 950; a loss of -200 with 5 percent gives -210, where scaling by
// 0.95 would give -190 and shut out the base solution. A negative reduction cannot lift the floor
// above x.
double MinimumFeedstockFloor(const CModelSettingValues& s, double x)
{
    double pct = 0, abs = 0;
    if (s.m_UsePercentageReductionOn.GetValue() != 0)
        pct = s.m_PercentageReduction.GetValue() / 100.0;
    else
        abs = s.m_AbsoluteReduction.GetValue();
    // A loss is taken from the objective's size, so a negative margin is held too.
    return std::min(x - abs, x - pct * std::abs(x));
}

void SetupMinimumFeedstockProblem(const std::vector<std::string>& feeds, const std::string& objectiveRow,
                                  IQLAV_Control& control, IQVTMgr& problem, double baseObjective, double floor,
                                  MinimumFeedstockState& state)
{
    CQVTModelData& data = problem.GetModelData();
    CQVTColumn& objective = data.GetOrAddColumn(kObjectiveName);
    objective.m_dValue = baseObjective;
    objective.m_bHasValue = true;
    // The small slack keeps the base solution feasible despite rounding when the tolerance is 0.
    objective.m_dLower = floor - 1e-4;
    objective.m_dUpper = kQvtInfinity;
    const int objectiveColumn = objective.m_nIndex;
    if (CQVTRow* row = data.FindRow(kObjectiveName))
    {
        // OBJFN = the row's terms + its constant.
        if (row->m_cType == 'N')
        {
            // As an equality the row reads terms - OBJFN = -constant. With terms of 950 and a
            // constant of 50, 950 - 1000 = -50, so OBJFN is 1000. The constant is taken only from
            // an N row, because an equality row's right-hand side already has the other sign.
            state.objectiveConstant = row->m_dRhs;
            row->m_dRhs = -state.objectiveConstant;
        }
        SetKind(*row, 2);
        data.SetCoefficient(row->m_nIndex, objectiveColumn, -1.0);
    }
    CQVTRow& count = data.GetOrAddRow(objectiveRow, 'N');
    SetKind(count, 1);
    count.m_dRhs = 0;
    const int countRow = count.m_nIndex;
    control.SetOption("OBJROWNAME", objectiveRow);
    for (const std::string& feed : feeds)
    {
        const std::string binaryName = "Y_" + feed;
        CQVTColumn* binary = data.FindColumn(binaryName);
        if (binary != nullptr)
        {
            // A binary left from an earlier reduction may still be fixed at 0 or 1 by
            // SetupFinalEconomicProblem, so its bounds are opened again.
            binary->m_dLower = 0;
            binary->m_dUpper = 1;
            binary->m_cKind = 'B';
        }
        else
        {
            binary = &data.GetOrAddColumn(binaryName, true);
            // A new binary starts at 1, meaning the feed is in use.
            binary->m_dValue = 1;
            binary->m_bHasValue = true;
        }
        const int binaryColumn = binary->m_nIndex;
        data.SetCoefficient(countRow, binaryColumn, 1.0);
        const std::string bigMName = "M_" + feed;
        CQVTRow* bigM = data.FindRow(bigMName);
        if (bigM == nullptr)
        {
            bigM = &data.GetOrAddRow(bigMName, 'L');
            bigM->m_dRhs = 0;
            const int bigMRow = bigM->m_nIndex;
            // A feed without a column gets no big-M terms (its name was refused before).
            if (const CQVTColumn* column = data.FindColumn(feed))
            {
                // The row reads feed - m * Y <= 0. With an upper bound of 40, m is 80: Y = 0 holds
                // the feed at or below 0, and Y = 1 allows 80, which the feed's own bound already
                // covers. A feed without a finite upper bound gets 1000.
                const double m = column->m_dUpper < kQvtInfinity ? 2 * column->m_dUpper : 1000.0;
                const int feedColumn = column->m_nIndex;
                data.SetCoefficient(bigMRow, binaryColumn, -m);
                data.SetCoefficient(bigMRow, feedColumn, 1.0);
            }
            bigM = data.FindRow(bigMName);
        }
        // A row kept from an earlier reduction was freed for the final solve and has to limit the
        // feed again.
        SetKind(*bigM, 3);
    }
    control.SetOption("OPTDIRECTION", "MINIMIZE");
}

void PreferTheBetterMargin(const std::string& objectiveRow, IQVTMgr& problem, double baseObjective, double floor)
{
    // The margin enters the count with a weight so small that its whole span
    // above the floor is worth half a feedstock, never a feedstock more.
    const int countRow = problem.FindRow(objectiveRow);
    const int objectiveColumn = problem.FindColumn(kObjectiveName);
    // With a base of 1000 and a floor of 950 the weight is -0.01, so the row gains -10 at 1000 and
    // -9.5 at 950. Being minimised, it prefers the higher margin among baskets of equal count. The
    // guard avoids dividing by zero when no reduction is allowed.
    if (countRow >= 0 && objectiveColumn >= 0 && baseObjective - floor > 1e-9)
        problem.GetModelData().SetCoefficient(countRow, objectiveColumn, -0.5 / (baseObjective - floor));
}

// Expects the first phase's feed values in the order of feeds, and its point in the columns'
// m_dValue. The bounds are saved before they are narrowed, and filling the two lists is what makes
// RestoreFeedstockBounds act.
void SetupFinalEconomicProblem(const std::vector<std::string>& feeds, const std::string& objectiveRow,
                               const std::vector<double>& values, IQLAV_Control& control, IQVTMgr& problem,
                               MinimumFeedstockState& state)
{
    CQVTModelData& data = problem.GetModelData();
    state.lower.assign(feeds.size(), 0);
    state.upper.assign(feeds.size(), kQvtInfinity);
    const int countRow = problem.FindRow(objectiveRow);
    for (std::size_t i = 0; i < feeds.size(); ++i)
    {
        const std::string& feed = feeds[i];
        if (CQVTColumn* column = data.FindColumn(feed))
        {
            state.lower[i] = column->m_dLower;
            state.upper[i] = column->m_dUpper;
            // A feed with no entry in values keeps its bounds. A dropped feed is fixed at the
            // value its column holds, so the starting point satisfies the new bounds.
            if (i < values.size() && values[i] < 1e-6)
                column->m_dLower = column->m_dUpper = column->m_dValue;
        }
        CQVTColumn* binary = data.FindColumn("Y_" + feed);
        // The count leaves the objective row, so that maximising it weighs the margin alone.
        if (binary != nullptr && countRow >= 0)
            RemoveLinearTerm(problem, countRow, binary->m_nIndex);
        if (binary != nullptr)
        {
            // Solver values are rarely whole, so 0.9999 is fixed at 1 and 0.0001 at 0.
            const double v = binary->m_dValue > 0.5 ? 1.0 : 0.0;
            binary->m_dLower = binary->m_dUpper = binary->m_dValue = v;
        }
        // The choice of feeds is now made by bounds; with the row free, a kept feed is limited by
        // its own bounds and not by m.
        if (CQVTRow* bigM = data.FindRow("M_" + feed))
            SetKind(*bigM, 5);
    }
    if (CQVTColumn* objective = data.FindColumn(kObjectiveName))
    {
        // The count row is still the one named by OBJROWNAME, so the margin is maximised through
        // it. The coefficient of 1 replaces the small negative weight, which under maximising
        // would push the margin down.
        objective->m_dLower = -kQvtInfinity;
        if (countRow >= 0)
            data.SetCoefficient(countRow, objective->m_nIndex, 1.0);
    }
    control.SetOption("OPTDIRECTION", "MAXIMIZE");
}

// Stops at the shorter of the two lists, so a state whose bounds were not saved changes no feed.
// The count row becomes a free row and stays in the problem.
void RestoreFeedstockBounds(const std::vector<std::string>& feeds, const std::string& objectiveRow,
                            const MinimumFeedstockState& state, IQVTMgr& problem)
{
    CQVTModelData& data = problem.GetModelData();
    if (CQVTRow* row = data.FindRow(objectiveRow))
        SetKind(*row, 5);
    for (std::size_t i = 0; i < feeds.size() && i < state.lower.size(); ++i)
        if (CQVTColumn* column = data.FindColumn(feeds[i]))
        {
            column->m_dUpper = state.upper[i];
            column->m_dLower = state.lower[i];
        }
}

void RestoreEconomicObjective(IQLAV_Control& control, IQVTMgr& problem, const MinimumFeedstockState& state)
{
    CQVTModelData& data = problem.GetModelData();
    const int objectiveColumn = problem.FindColumn(kObjectiveName);
    if (CQVTRow* row = data.FindRow(kObjectiveName))
    {
        const int rowIndex = row->m_nIndex;
        // Takes out the -1 that tied OBJFN to this row; left in, the economic objective would have
        // its own value subtracted.
        if (objectiveColumn >= 0)
            RemoveLinearTerm(problem, rowIndex, objectiveColumn);
        // Looked up again because the removal above works on the same model data.
        row = data.FindRow(kObjectiveName);
        SetKind(*row, 1);
        // Setup stored the constant with its sign turned, so a right-hand side of -50 becomes 50
        // again.
        row->m_dRhs = state.objectiveConstant;
    }
    // The column is free again and out of every row: it constrains nothing.
    if (CQVTColumn* objective = data.FindColumn(kObjectiveName))
    {
        objective->m_dLower = -kQvtInfinity;
        objective->m_dUpper = kQvtInfinity;
    }
    control.SetOption("OBJROWNAME", kObjectiveName);
    control.SetOption("OPTDIRECTION", "MAXIMIZE");
}

// Call it once for each state before restoring, since a second call would overwrite the settings
// saved by the first.
void OverrideBasketSolverOptions(IQLAV_Control& control, MinimumFeedstockState& state)
{
    state.savedOptions = SetSolverOptions(
        control,
        {{"GLOBALOPTIM", "0"}, {"RESCNVGTOLABS", "1.0E+8"}, {"MAXMIPITERATIONS", "20"}, {"FEASREDUCTIONLAST", "NO"}});
}

// Does not use up the saved settings, so it may be called more than once on the same state.
void RestoreBasketSolverOptions(IQLAV_Control& control, const MinimumFeedstockState& state)
{
    RestoreSolverOptions(control, state.savedOptions);
}
