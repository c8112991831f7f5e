// What purchases and sales share: the row's report group and volume basis,
// and the flow link end of a transaction in the basis VOLBASIS names.
#pragma once

#include "results/collector/CollectedSolution.h"

#include <memory>

class CTableFilTable;

namespace collector
{

struct CTransactionRow
{
    int reportGroup = 9999;
    int volumeBasis = 0; // 1 volume, 0 weight
};

// The columns "VOL", "WGT" and (with report groups) "GROUP" of BUY or SELL.
class CTransactionColumns
{
public:
    CTransactionColumns(const CTableFilTable& table, bool bReportGroups);
    // Report group: 9999, or the GROUP cell truncated toward zero. Volume
    // basis: VOLBASIS, then 1 for a VOL cell, then 0 for a WGT cell.
    CTransactionRow Settle(const CTableFilTable& table, int nRow, bool bVolBasis) const;

private:
    int m_nVol;
    int m_nWgt;
    int m_nGroup;
};

// The activity in the basis VOLBASIS names: converted by the stream's factor
// in the period (1.0 without one) when the row's basis differs.
double LinkValue(CCollectedPeriod& period, const CDbStream& stream, long nModelId, double dActivity, int nRowBasis,
                 bool bVolBasis);

} // namespace collector
