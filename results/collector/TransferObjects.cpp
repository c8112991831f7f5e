/*
 * Recomputes four entries of a model's economic summary for one period from the period's
 * transfers, sales and purchases. One pass over the transfers gives the amounts received and
 * shipped as well as the local costs and prices, which then go into the purchase and sales
 * entries. The entries are overwritten, not added to, so repeating the call on unchanged input
 * gives the same values.
 */
#include "results/collector/TransferObjects.h"

namespace collector
{

namespace
{

const CDbLocalCostPrice* FindLocalCostPrice(CCollectedPeriod& period, long nStreamId, long nModelId)
{
    return period.m_pPeriod->m_localCostPrices.FindLinear(CDbLocalCostPrice(nStreamId, nModelId));
}

} // namespace

void ComputeTransferEconomics(const CCollectedModel& model, CCollectedPeriod& period)
{
    const long id = model.m_nId;
    const double p = model.m_dTransferShare;
    CDbEcoSum* received = period.FindEcoSum(id, 15);
    CDbEcoSum* shipped = period.FindEcoSum(id, 16);
    double localCost = 0;
    double localPrice = 0;
    // Without both entries the transfers are not read, and the local cost and price stay 0 in the
    // sums below.
    if (received && shipped)
    {
        double in = 0;
        double out = 0;
        for (const CDbTransfer* t : period.m_pPeriod->m_transfers)
        {
            const double amount = (IsUnsetResultValue(t->m_dCost) ? 0 : t->m_dCost) * t->m_dActivity;
            if (t->m_nNodeTo == id)
            {
                // A transfer with both ends at the model counts as received.
                in += amount;
                if (t->m_nToStreamID != 0)
                    if (const CDbLocalCostPrice* l = FindLocalCostPrice(period, t->m_nToStreamID, id))
                        localCost += l->m_dLocalCost * t->m_dActivity;
            }
            else if (t->m_nNodeFrom == id)
            {
                out += amount;
                if (t->m_nFromStreamID != 0)
                    if (const CDbLocalCostPrice* l = FindLocalCostPrice(period, t->m_nFromStreamID, id))
                        localPrice += l->m_dLocalPrice * t->m_dActivity;
            }
        }
        // With a share of 40, 200 received gives (0.4 - 1) * 200 = -120, and 100 shipped gives
        // -40.
        received->m_dActivity = (p / 100 - 1) * in;
        shipped->m_dActivity = -(p / 100) * out;
    }
    if (CDbEcoSum* sales = period.FindEcoSum(id, 8))
    {
        double sum = localPrice;
        for (const CDbSale* s : period.m_pPeriod->m_sales)
            if (s->m_nOwnerId == id)
                sum += s->m_dPrice * s->m_dActivity;
        sales->m_dActivity = sum;
    }
    if (CDbEcoSum* purchases = period.FindEcoSum(id, 7))
    {
        double sum = 0;
        for (const CDbTransaction* t : period.m_pPeriod->m_purchases)
            if (t->m_nOwnerId == id)
                sum += t->m_dCost * t->m_dActivity;
        // Purchases are stored as a negative amount: 300 bought and a local cost of 20 give -320.
        purchases->m_dActivity = -sum - localCost;
    }
}

} // namespace collector
