// Material and utility balances: the core builder balances the model's
// streams and utilities (the alternates get no balance of their own) from
// its VBAL, WBAL and UBAL rows into the case periods, which write them with
// the case and keep the imbalance counts.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "results/objects/DbModel.h"
#include "results/objects/DbObjects.h"

namespace collector
{

void BuildBalances(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    ::CDbModel& model = c.m_pModel->m_core;
    long basis = c.m_solution.m_nVolumeBasis;
    model.BuildMaterialBalances(*c.m_pPrimal, c.Case(), model, basis);
}

} // namespace collector
