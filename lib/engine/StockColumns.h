// The stock a balance carries from period to period (a periodic model's
// PINV rows, a global periodic model's DINV rows at plants and depots): per
// period the excess over the target and the deficit under it, columns IEXC
// and IDEF, so that closing = target + IEXC - IDEF. In each period's
// balance, per day of the period: LEN x (use - make) + closing - opening
// <= 0, the opening being the last period's closing (the OPEN quantity in
// the first). The period's money row (E, carried into the objective at the
// period's present-value factor) takes the deficit's penalty (PCOST a unit)
// and the holding cost on the mean of opening and closing stock beyond their
// targets (the targets' own holding cost is no part of the objective).
#pragma once

#include "lib/engine/InputTable.h"
#include "lib/engine/LpMatrix.h"

#include <string>
#include <vector>

namespace qengine
{

struct StockPeriod
{
    std::string excess, deficit; // the IEXC and IDEF column names
    int balance = -1;            // the stream's balance row in the period
    int money = -1;              // the period's money row
    double length = 1;           // LEN, days
    double min = 0, max = kInfinity, target = 0;
    double penalty = 0, holding = 0; // PCOST, HCOST
    // The penalty charged on the excess over the target as well as on the
    // deficit (a row with an actual opening cost or closing price).
    bool penaliseExcess = false;
};

// Whether a PINV or DINV row charges its penalty on the excess too: a
// non-zero AOCOST or ACPRICE cell (the results then count the penalty on
// the excess and the deficit alike).
bool ExcessPenalised(const InputTable& table, int row);

// `unitsPerRow`: the balance's units per unit of the stock's quantities (the
// IEXC and IDEF columns count in the balance's units, OPEN, MIN, MAX and TARG
// in the stock's).
void AddStockColumns(LpMatrix& m, double opening, double unitsPerRow, const std::vector<StockPeriod>& periods);

// What is wrong with a period's stock bounds: a message and the column it
// lies in ("MAX" or "TARG"), or no column when they hold. A negative MAX and
// a MAX below MIN are named before a target outside MIN..MAX (the target
// falls back to MIN, so it would be blamed for the bound).
struct StockBoundsFault
{
    std::string text;
    const char* column = nullptr;
};
StockBoundsFault CheckStockBounds(const StockPeriod& period, const std::string& code);

} // namespace qengine
