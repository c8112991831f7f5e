// Capacity limits.
// Not built yet: the steps below make nothing.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

void BuildCapacityLimits(CCollectorContext&)
{
}
