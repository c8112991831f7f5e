// The sequence's steps of stream qualities, recipes, blend targets, blend
// qualities and report order, capacity and process limits: each runs the
// builder of the same name on the core's objects (CollectStreamQualities.cpp
// and the others, on CQualityCollector) through QualityStepsBridge.h.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/QualityStepsBridge.h"

namespace collector
{

void BuildBlendQualities(CCollectorContext& c)
{
    RunQualityStep(c, static_cast<void (*)(CQualityCollector&)>(&::BuildBlendQualities));
}

void ResetBlendReportOrder(CCollectorContext& c)
{
    RunQualityStep(c, static_cast<void (*)(CQualityCollector&)>(&::ResetBlendReportOrder));
}

void SetUserDefinedReportOrder(CCollectorContext& c)
{
    RunQualityStep(c, static_cast<void (*)(CQualityCollector&)>(&::SetUserDefinedReportOrder));
}

void BuildBlendTargets(CCollectorContext& c)
{
    RunQualityStep(c, static_cast<void (*)(CQualityCollector&)>(&::BuildBlendTargets));
}

void BuildCapacityLimits(CCollectorContext& c)
{
    RunQualityStep(c, static_cast<void (*)(CQualityCollector&)>(&::BuildCapacityLimits));
}

void ProcessGlobalPROCLIM(CCollectorContext& c)
{
    RunQualityStep(c, static_cast<void (*)(CQualityCollector&)>(&::ProcessGlobalPROCLIM));
}

void SetProcLimMinMax(CCollectorContext& c)
{
    RunQualityStep(c, static_cast<void (*)(CQualityCollector&)>(&::SetProcLimMinMax));
}

void BuildRecipes(CCollectorContext& c)
{
    RunQualityStep(c, static_cast<void (*)(CQualityCollector&)>(&::BuildRecipes));
}

void ReadRecursionFile(CCollectorContext& c)
{
    RunQualityStep(c, static_cast<void (*)(CQualityCollector&)>(&::ReadRecursionFile));
}

void BuildStreamQualities(CCollectorContext& c)
{
    RunQualityStep(c, static_cast<void (*)(CQualityCollector&)>(&::BuildStreamQualities));
}

} // namespace collector
