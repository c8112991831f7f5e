// The recursion of a model joined from parts (the periods of a periodic
// model, the plants of a global one), each part's names carrying its
// one-character code at their end.
#pragma once

#include "platform/engine/RecursionModel.h"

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

} // namespace qengine
