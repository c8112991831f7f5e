// Blend targets.
// Not built yet: the steps below make nothing.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

namespace collector
{

void BuildBlendTargets(CCollectorContext&)
{
}

}  // namespace collector
