// Unit operations, crude units and group unit operations.
// Not built yet: the steps below make nothing.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

namespace collector
{

void BuildCrudeUnits(CCollectorContext&)
{
}

void BuildUnitOps(CCollectorContext&)
{
}

void BuildGroupUnitOps(CCollectorContext&)
{
}

}  // namespace collector
