// The flowsheet of a solved case: the submodels, blends, purchases and sales
// as nodes, the streams and utilities as paths, and for every stream the
// links from each node that makes it to each node that takes it, the
// stream's flow shared out in proportion to what each consumer takes (the
// balances pool every producer's flow, so that is all a solution says).
#pragma once

#include "formats/FlowsheetFile.h"
#include "formats/SolutionFile.h"
#include "platform/engine/GeneratedModel.h"

namespace qengine
{

formats::FlowsheetData BuildFlowsheet(const GeneratedModel& model, const SolutionFileData& solution,
                                      const std::string& modelName, const std::string& title, const std::string& date);

} // namespace qengine
