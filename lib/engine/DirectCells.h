// The table cells the matrix takes as they stand (GeneratedModel.h,
// DirectCell): the rules by which the generation turns them into matrix
// entries, shared with the case entry, which applies a case that changes
// only such cells to a copy of the kept model instead of generating the
// whole model again. Only a standard model has direct cells; a cell whose
// entry a later table can also set (ROWS, BOUNDS, MIP) is not one.
#pragma once

#include "lib/engine/GeneratedModel.h"

#include <string>
#include <vector>

namespace qengine
{

// A MIN, MAX, FIX or FREE cell applied to a column's bounds.
void ApplyBoundCell(LpColumn& column, const std::string& kind, double value);

// A purchase's (negated) or sale's objective entry: the COST or PRICE
// cell, 0 when it is empty.
double TradePrice(const InputTable& table, int row, int priceColumn, bool purchase);

// A purchase or sale column's bounds from its row's MIN, MAX and FIX cells,
// in that order, over the bounds of a new column; false when the row gives a
// MIN above its MAX (and no FIX), which no plan can meet.
bool ApplyTradeBounds(const InputTable& table, int row, LpColumn& column);

// A capacity row's type, right-hand side and range, and the capacity's
// limits, from its CAPS row's MIN, MAX and FIX cells over a new row's;
// false when the minimum lies above the maximum.
bool ApplyCapacityLimits(const InputTable& table, int row, LpRow& matrixRow, Capacity& capacity);

// A changed cell of a table the kept model read: the table's place, row and column.
struct ChangedCell
{
    std::size_t table = 0;
    int row = 0, column = 0;
};

// True when `fresh`, the host's answer for the kept model's table at
// `position`, has the kept table's names and texts and differs from it only
// in direct cells (a capacity's cells empty or not as before); the cells
// that differ are appended to `changed`.
bool DiffersOnlyInDirectCells(const GeneratedModel& kept, std::size_t position, const InputTable& fresh,
                              std::vector<ChangedCell>& changed);

// Applies changed direct cells to `model`, whose tables already hold the
// new values; false when one cannot be applied as it stands (a capacity's
// minimum above its maximum), and the model is then not to be used.
bool ApplyDirectCells(GeneratedModel& model, const std::vector<ChangedCell>& changed);

} // namespace qengine
