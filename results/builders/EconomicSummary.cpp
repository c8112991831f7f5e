// Economic-summary lines computed from a period's purchases, sales and
// transfers: 7 purchases, 8 sales, 15 and 16 transfers into and out of the
// model weighted by the model's transfer-cost share.
#include "results/objects/DbObjects.h"

namespace
{

CDbEcoSum* FindLine(CDbPeriod& period, long nType, long nModelId)
{
    CDbEcoSum probe(nType, nModelId);
    return period.m_economicSummary.FindLinear(probe);
}

const CDbLocalCostPrice* FindLocal(const CDbPeriod& period, long nStreamId, long nModelId)
{
    CDbLocalCostPrice probe(nStreamId, nModelId);
    return period.m_localCostPrices.FindLinear(probe);
}

} // namespace

void CDbModel::ComputeEconomicSummary(CDbPeriod& period)
{
    const long m = m_nId;
    double localCost = 0;
    double localPrice = 0;
    CDbEcoSum* in = FindLine(period, 15, m);
    CDbEcoSum* out = FindLine(period, 16, m);
    if (in && out)
    {
        double received = 0;
        double shipped = 0;
        for (const CDbTransfer* t : period.m_transfers)
        {
            if (!t)
                continue;
            if (t->m_nNodeTo == m)
            {
                received += t->m_dCost * t->m_dActivity;
                if (t->m_nToStreamID != 0)
                    if (const CDbLocalCostPrice* l = FindLocal(period, t->m_nToStreamID, m))
                        localCost += l->m_dLocalCost * t->m_dActivity;
            }
            else if (t->m_nNodeFrom == m)
            {
                shipped += t->m_dCost * t->m_dActivity;
                if (t->m_nFromStreamID != 0)
                    if (const CDbLocalCostPrice* l = FindLocal(period, t->m_nFromStreamID, m))
                        localPrice += l->m_dLocalPrice * t->m_dActivity;
            }
        }
        const double share = m_dTransferCostShare;
        in->m_dActivity = (share / 100 - 1) * received;
        out->m_dActivity = share * shipped / -100;
    }
    if (CDbEcoSum* sales = FindLine(period, 8, m))
    {
        double sum = localPrice;
        for (const CDbSale* s : period.m_sales)
            if (s && s->m_nOwnerId == m)
                sum += s->m_dPrice * s->m_dActivity;
        sales->m_dActivity = sum;
    }
    if (CDbEcoSum* purchases = FindLine(period, 7, m))
    {
        double sum = 0;
        for (const CDbTransaction* p : period.m_purchases)
            if (p && p->m_nOwnerId == m)
                sum += p->m_dCost * p->m_dActivity;
        purchases->m_dActivity = -sum - localCost;
    }
}
