// Utility purchases and sales.
// Not built yet: the steps below make nothing.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

namespace collector
{

void BuildUtilities(CCollectorContext&)
{
}

}  // namespace collector
