// Process limits from proclim.dat.
// Not built yet: the steps below make nothing.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

namespace collector
{

void ProcessGlobalPROCLIM(CCollectorContext&)
{
}

void SetProcLimMinMax(CCollectorContext&)
{
}

}  // namespace collector
