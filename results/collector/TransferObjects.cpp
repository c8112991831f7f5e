#include "results/collector/TransferObjects.h"

namespace collector
{

BOOL CDbTransfer::Write(const CRecordKeys& keys, const CString& strTable) const
{
    return CResultRow(keys, strTable)
        .Keys(true)
        .Long("ModelID", m_nModelId)
        .Long("StreamID", m_nStreamId)
        .Long("NodeFrom", m_nNodeFrom)
        .Long("FromStreamID", m_nFromStreamId)
        .Long("NodeTo", m_nNodeTo)
        .Long("ToStreamID", m_nToStreamId)
        .Long("ModeID", m_nModeId)
        .Finite("Activity", m_dActivity)
        .Short("VWBasisID", m_nVWBasis)
        .Finite("Cost", m_dCost)
        .Finite("MinValue", m_dMin)
        .Finite("MaxValue", m_dMax)
        .Finite("MarginalValue", m_dMarginal)
        .Store();
}

BOOL CDbLocalCostPrice::Write(const CRecordKeys& keys, const CString& strTable) const
{
    return CResultRow(keys, strTable)
        .Keys(true)
        .Long("ModelID", m_nModelId)
        .Long("StreamID", m_nStreamId)
        .Double("LocalCost", m_dLocalCost)
        .Double("LocalPrice", m_dLocalPrice)
        .Store();
}

namespace
{

const CDbLocalCostPrice* FindLocalCostPrice(CCollectedPeriod& period, long nStreamId, long nModelId)
{
    if (const auto* list = period.m_records.Find<CDbLocalCostPrice>(PeriodLists::LocalCostPrice))
        for (const auto& l : *list)
            if (l->m_nStreamId == nStreamId && l->m_nModelId == nModelId)
                return l.get();
    return nullptr;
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
    if (received && shipped)
    {
        double in = 0;
        double out = 0;
        if (const auto* list = period.m_records.Find<CDbTransfer>(PeriodLists::Transfer))
            for (const auto& t : *list)
            {
                const double amount = (IsUnsetResultValue(t->m_dCost) ? 0 : t->m_dCost) * t->m_dActivity;
                if (t->m_nNodeTo == id)
                {
                    // A transfer with both ends at the model counts as received.
                    in += amount;
                    if (t->m_nToStreamId != 0)
                        if (const CDbLocalCostPrice* l = FindLocalCostPrice(period, t->m_nToStreamId, id))
                            localCost += l->m_dLocalCost * t->m_dActivity;
                }
                else if (t->m_nNodeFrom == id)
                {
                    out += amount;
                    if (t->m_nFromStreamId != 0)
                        if (const CDbLocalCostPrice* l = FindLocalCostPrice(period, t->m_nFromStreamId, id))
                            localPrice += l->m_dLocalPrice * t->m_dActivity;
                }
            }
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
        purchases->m_dActivity = -sum - localCost;
    }
}

} // namespace collector
