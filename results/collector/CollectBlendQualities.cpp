// Blend qualities decoded from the specification rows, the blend report order.
// Not built yet: the steps below make nothing.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

namespace collector
{

void BuildBlendQualities(CCollectorContext&)
{
}

void ResetBlendReportOrder(CCollectorContext&)
{
}

void SetUserDefinedReportOrder(CCollectorContext&)
{
}

}  // namespace collector
