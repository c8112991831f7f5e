// Flow links between purchases, units, blends, sales and tanks.
// Not built yet: the steps below make nothing.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

namespace collector
{

void BuildLinks(CCollectorContext&)
{
}

}  // namespace collector
