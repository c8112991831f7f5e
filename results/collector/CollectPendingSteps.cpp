// Steps of the sequence whose builders are not wired in yet: stream
// qualities, recipes, blend targets, blend qualities and report order,
// capacity and process limits. The builders themselves live beside this file
// (CollectStreamQualities.cpp and the others, on CQualityCollector); until
// they are called from here these steps make nothing.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

namespace collector
{

void BuildBlendQualities(CCollectorContext&) {}
void ResetBlendReportOrder(CCollectorContext&) {}
void SetUserDefinedReportOrder(CCollectorContext&) {}
void BuildBlendTargets(CCollectorContext&) {}
void BuildCapacityLimits(CCollectorContext&) {}
void ProcessGlobalPROCLIM(CCollectorContext&) {}
void SetProcLimMinMax(CCollectorContext&) {}
void BuildRecipes(CCollectorContext&) {}
void ReadRecursionFile(CCollectorContext&) {}
void BuildStreamQualities(CCollectorContext&) {}

}  // namespace collector
