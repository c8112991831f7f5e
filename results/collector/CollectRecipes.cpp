// Blend recipes and blend quantities.
// Not built yet: the steps below make nothing.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

namespace collector
{

void BuildRecipes(CCollectorContext&)
{
}

}  // namespace collector
