// Inventories, periodic inventory values and group inventory quantities.
// Not built yet: the steps below make nothing.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

namespace collector
{

void BuildInventories(CCollectorContext&)
{
}

void BuildNodeInventories(CCollectorContext&)
{
}

void BuildGroupInventoryQuantities(CCollectorContext&)
{
}

}  // namespace collector
