// A model joined from parts (the periods of a periodic model, the plants of
// a global one), each part's names carrying its one-character code at their
// end: the part's matrix, what describes it, and its recursion.
#pragma once

#include "lib/engine/GeneratedModel.h"
#include "lib/engine/RecursionModel.h"

#include <string>
#include <vector>

namespace qengine
{

// The part of a joined model's recursion state that belongs to one part,
// under the names its generation uses: keys "pool.item" whose pool carries
// the part's code, and row or column names that do, with the code removed.
RecursionState RecursionStateWithSuffix(const RecursionState& all, char code);

// A part's recursion in the joined matrix: its rows and columns where the
// join put them (`rows`, `columns`: the part's positions to the joined
// ones), its pools, blends and calculated streams named with `code` appended.
void JoinRecursion(const RecursionStructure& from, RecursionStructure& to, const std::vector<int>& rows,
                   const std::vector<int>& columns, const std::string& code);

// The part's rows and columns appended to `to` under their names with
// `code` appended, except its objective row: its entries go to the row
// `objectiveRow` of `to`, times `objectiveFactor`. Without `keepIntegers`
// the part's integer columns come as continuous ones (a semi-continuous
// column from 0) and its sets are left out. `rows` and `columns` receive
// the part's positions in `to`.
void JoinMatrix(const LpMatrix& part, LpMatrix& to, const std::string& code, int objectiveRow, double objectiveFactor,
                bool keepIntegers, std::vector<int>& rows, std::vector<int>& columns);

// What describes the part (purchases, sales, capacities, its limits (those
// the optimum can be held by and those its tables set), process limits,
// blends, penalties, branching priorities unless `keepIntegers` is clear)
// and its recursion, named as JoinMatrix named its rows and columns.
void JoinDescriptions(const GeneratedModel& part, GeneratedModel& to, const std::vector<int>& rows,
                      const std::vector<int>& columns, const std::string& code, bool keepIntegers);

} // namespace qengine
