// Stream qualities: fixed from BLNXXX, recursed from Recursion.fil, calculated.
// Not built yet: the steps below make nothing.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

namespace collector
{

void ReadRecursionFile(CCollectorContext&)
{
}

void BuildStreamQualities(CCollectorContext&)
{
}

}  // namespace collector
