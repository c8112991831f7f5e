// The quality, blend, unit and limit steps work on the results core's model
// and period objects (CQualityCollector). Each collected model holds the core
// model of its node from the start (CCollectedModel::m_core): its units of
// measure, streams, qualities, blends, groups, utilities, units, capacities
// and process capacities are the core's objects there, and so are the
// alternate indexes and the periods' group members. The model's scalars are
// copied into the core model on the first step's need. The volume-to-weight factors live in the case
// periods themselves. Around every such step the collected periods'
// process-limit arrays are lent to the core periods and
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
// Runs one quality step of the model being collected (see above).
void RunQualityStep(CCollectorContext& c, const std::function<void(CQualityCollector&)>& step);

} // namespace collector
