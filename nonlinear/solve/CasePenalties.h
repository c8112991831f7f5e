// The infeasibility penalties of a case's nonlinear problem: the classes of
// constraints a case may break at a cost, each given its penalty columns, so
// that a case that has no feasible plan ends with the plan that breaks its
// limits least and names what it broke.
//  - limits: each capacity row (CCAP...) and each process limit row (G/L
//    with its Z column) gets u... (+1) below its lower limit and d... (-1)
//    above its upper limit, at LimitPenalty a unit;
//  - purchases: a purchase with a minimum gets a disposal sale SELL... of
//    its stream, paid PurchasePenalty times the purchase's cost;
//  - sales: a sale with a minimum gets a make-up purchase PURC... of its
//    stream, costing SalePenalty times the sale's price;
//  - blending specifications: each specification row of a blend gets x...
//    (+1) or n... (-1), named by the row's letter, at BlendingPenalty a unit.
// The limit and specification columns are collected in Epenrow, whose
// total Epencol the objective pays. A column the problem already has (the
// model's own penalty) is left as it is.
#pragma once

#include <set>
#include <string>

class IQVTMgr;
class CModelSettingValues;
class CAssembledCase;

struct InfeasibilityPenalties
{
    bool limits = false;
    bool purchases = false;
    bool sales = false;
    bool blending = false;
    // Only the rows and columns the case's own tables change, of every class.
    bool caseChangesOnly = false;
    double limitPenalty = 100000;
    double purchasePenalty = 0.2;
    double salePenalty = 10;
    double blendingPenalty = 100000;
};

InfeasibilityPenalties InfeasibilityPenaltiesFromSettings(const CModelSettingValues& settings);

// The matrix names of the rows and columns a case's tables change: BUY and
// SELL rows (PURC..., SELL...), BLNSPEC cells (quality row + blend) and CAPS
// rows (CCAP...).
std::set<std::string> CaseChangedNames(const CAssembledCase& assembled);

// Adds the penalty columns of `penalties` to the problem; `changed` limits
// them to those names when the penalties are for the case's changes only.
// Returns the number of columns added.
int AddInfeasibilityPenalties(IQVTMgr& problem, const InfeasibilityPenalties& penalties,
                              const std::set<std::string>& changed);
