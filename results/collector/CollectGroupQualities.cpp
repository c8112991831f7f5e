// Group qualities and global group qualities.
// Not built yet: the steps below make nothing.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

namespace collector
{

void BuildGroupQualities(CCollectorContext&)
{
}

void BuildGlobalGroupQualities(CCollectorContext&)
{
}

}  // namespace collector
