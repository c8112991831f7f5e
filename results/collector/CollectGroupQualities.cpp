// Group qualities and global group qualities.
// Not built yet: the steps below make nothing.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

void BuildGroupQualities(CCollectorContext&)
{
}

void BuildGlobalGroupQualities(CCollectorContext&)
{
}
