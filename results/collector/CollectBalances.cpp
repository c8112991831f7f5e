// Material and utility balances: the VBAL, WBAL and UBAL rows of the model's
// solution, per period, with the period's imbalance counts.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "results/objects/DbObjects.h"

#include <cmath>

namespace collector
{

BOOL CDbMaterialBalance::Write(const CRecordKeys& keys, const CString& strTable) const
{
    return CResultRow(keys, strTable)
        .Keys(true)
        .Long("ModelID", m_nModelId)
        .Long(strTable == "PrUtilityBalance" ? "UtilityID" : "StreamID", m_nItemId)
        .Double("Activity", m_dActivity)
        .Double("Slack", m_dSlack)
        .Double("MarginalValue", m_dMarginal)
        .Short("VWBasisID", m_nVWBasis)
        .Short("OutofBalanceFlag", m_bOutOfBalance)
        .Short("VWBasisConverted", m_bConverted)
        .Store();
}

void BuildBalances(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    CCollectedModel& m = *c.m_pModel;
    for (const CCollectedPeriodVisit& v : c.Periods(*c.m_pPrimal, true))
        for (const auto& row : v.primal.m_rows)
        {
            const CString prefix = row->m_strBaseName.Left(4);
            const bool utility = prefix == "UBAL";
            if (prefix != "VBAL" && prefix != "WBAL" && !utility)
                continue;
            const CString tag = row->m_strBaseName.Mid(4, 3);
            long id = 0;
            if (utility)
            {
                const CDbDefinition* u = m.m_utilities.Find(tag);
                if (!u)
                    continue;
                id = u->m_nId;
            }
            else
            {
                const CDbStream* s = m.m_streams.Find(tag);
                if (!s)
                    continue;
                id = s->m_nId;
            }
            auto b = std::make_unique<CDbMaterialBalance>();
            b->m_nModelId = m.m_nId;
            b->m_nItemId = id;
            b->m_dActivity = row->m_values[0];
            b->m_dSlack = row->m_values[1];
            b->m_dMarginal = row->m_values[4];
            b->m_nVWBasis = prefix == "WBAL" ? 0 : 1;
            b->m_bConverted = row->m_bConverted;
            b->m_bOutOfBalance = std::fabs(row->m_values[1]) > 0.0001 ? 1 : 0;
            if (b->m_bOutOfBalance)
            {
                if (utility)
                    ++v.results.m_nUtilityImbalances;
                else if (tag != "LOS")
                    ++v.results.m_nMaterialImbalances;
            }
            v.results.List<CDbMaterialBalance>(utility ? "PrUtilityBalance" : "PrMaterialBalance")
                .push_back(std::move(b));
        }
}

} // namespace collector
