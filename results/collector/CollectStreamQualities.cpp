// Stream qualities: fixed from BLNXXX, recursed from Recursion.fil, calculated.
// Not built yet: the steps below make nothing.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

void ReadRecursionFile(CCollectorContext&)
{
}

void BuildStreamQualities(CCollectorContext&)
{
}
