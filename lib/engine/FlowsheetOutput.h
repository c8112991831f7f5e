// The flowsheet of a solved case: the submodels, blends, purchases and sales
// as nodes, the streams and utilities as paths, and for every stream the
// links from each node that makes it to each node that takes it, the
// stream's flow shared out in proportion to what each consumer takes (the
// balances pool every producer's flow, so that is all a solution says).
#pragma once

#include "formats/FlowsheetFile.h"
#include "formats/SolutionFile.h"
#include "lib/engine/GeneratedModel.h"

namespace qengine
{

formats::FlowsheetData BuildFlowsheet(const GeneratedModel& model, const SolutionFileData& solution,
                                      const std::string& modelName, const std::string& title, const std::string& date);

// The flowsheet of a solved periodic case: each period's flowsheet (as
// BuildFlowsheet makes it from the period's own model and its part of the
// solution) with its node and stream tags followed by the period code, and
// each inventory as a tank (opening stock at the start, closing stock at
// the end, heel and capacity the first period's minimum and maximum) that
// takes a period's build-up from the stream's first maker and gives a
// period's draw-down to its first taker, at the daily rate.
formats::PeriodicFlowsheetData BuildPeriodicFlowsheet(const GeneratedModel& model, const SolutionFileData& solution,
                                                      const std::string& modelName, const std::string& title,
                                                      const std::string& date);

} // namespace qengine
