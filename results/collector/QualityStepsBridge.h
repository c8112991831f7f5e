// The quality, blend, unit and limit steps work on the results core's model
// and period objects (CQualityCollector). The collection sequence keeps its
// own model objects, so for each model it hands those steps a core model
// holding the same definitions (same ids and tags), made on first need and
// kept with the collected solution (never written: the collected model
// writes the definitions). The volume-to-weight factors live in the case
// periods themselves. Around every such step the collected periods'
// process-limit arrays and group members are lent to the core periods and
// taken back. The rows the steps make (qualities, recipes, limits, unit
// operations, penalties) stay in the core periods, which write them with the
// case.
#pragma once

#include "results/collector/QualityCollector.h"

#include <functional>

namespace collector
{

class CCollectorContext;

// The quality steps of the model being collected, made on first need.
CQualityCollector& QualitySteps(CCollectorContext& c);
// What a step is lent besides the process-limit arrays: the group members
// (group qualities).
enum QualityStepLoans
{
    kLendNothing = 0,
    kLendGroups = 2,
};
// Runs one quality step of the model being collected (see above).
void RunQualityStep(CCollectorContext& c, const std::function<void(CQualityCollector&)>& step, int lent = kLendNothing);

} // namespace collector
