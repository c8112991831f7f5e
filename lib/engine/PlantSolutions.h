// A solved global case taken apart by plant (the report writer's SPLIT):
// each plant of table MODELS gets in its own folder the SOLUTION.FIL of its
// own matrix, every row and column the record of the global solution under
// its name with the plant code, the objective record the plant's share of
// the objective (its own columns at its own costs). The plant's listings,
// older result tables and results then read its folder as a standard (or
// periodic) model's.
#pragma once

#include "formats/SolutionFile.h"
#include "lib/engine/EngineHost.h"

#include <string>
#include <vector>

namespace qengine
{

// The plants whose solution file could not be written, each with why (a
// plant without its folder or whose matrix cannot be generated is left out
// and named too).
std::vector<std::string> WritePlantSolutions(const EngineHost& host, const SolutionFileData& global);

} // namespace qengine
