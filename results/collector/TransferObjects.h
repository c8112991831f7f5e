// The objects of transfers between the plants of a global model: the
// transfers themselves (PrTransfer) and the local costs and prices of the
// transferred streams (PrLocalCostPrice), with the transfer economics of a
// local model's economic summary.
#pragma once

#include "results/collector/CollectedSolution.h"

namespace collector
{

class CDbTransfer : public CDbRecord
{
public:
    BOOL Write(const CRecordKeys& keys, const CString& strTable) const override;

    long m_nStreamId = 0;
    long m_nModelId = 0;
    long m_nNodeFrom = -1;
    long m_nFromStreamId = -1;
    long m_nNodeTo = -1;
    long m_nToStreamId = -1;
    long m_nModeId = -1;
    double m_dActivity = kDbUnset;
    int m_nVWBasis = 0;
    double m_dCost = kDbUnset;
    double m_dMin = kDbUnset;
    double m_dMax = kDbUnset;
    double m_dMarginal = kDbUnset;
    CString m_strFromTag;
    CString m_strToTag;
};

class CDbLocalCostPrice : public CDbRecord
{
public:
    BOOL Write(const CRecordKeys& keys, const CString& strTable) const override;

    long m_nStreamId = 0;
    long m_nModelId = 0;
    double m_dLocalCost = 0;
    double m_dLocalPrice = 0;
};

// Types 15, 16, 8 and 7 of a local model's economic summary in the period
// from its transfers, sales and purchases.
void ComputeTransferEconomics(const CCollectedModel& model, CCollectedPeriod& period);

} // namespace collector
