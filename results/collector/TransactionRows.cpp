/*
 * Settles the report group and basis of a transaction row from the table's optional columns, and
 * converts an activity between volume and weight. The column positions are looked up once at
 * construction, so Settle must get the same table or one with the same column layout.
 */
#include "results/collector/TransactionRows.h"

#include "results/collector/CollectorContext.h"

#include "formats/TableFilTable.h"

namespace collector
{

CTransactionColumns::CTransactionColumns(const CTableFilTable& table, bool bReportGroups)
    : m_nVol(table.FindColumn("VOL")), m_nWgt(table.FindColumn("WGT")),
      m_nGroup(bReportGroups ? table.FindColumn("GROUP") : -1)
{
}

CTransactionRow CTransactionColumns::Settle(const CTableFilTable& table, int nRow, bool bVolBasis) const
{
    CTransactionRow row;
    if (table.HasCellAt(nRow, m_nGroup))
        row.reportGroup = static_cast<int>(table.CellAt(nRow, m_nGroup));
    row.volumeBasis = bVolBasis ? 1 : 0;
    if (table.HasCellAt(nRow, m_nVol))
        row.volumeBasis = 1;
    if (table.HasCellAt(nRow, m_nWgt))
        row.volumeBasis = 0;
    return row;
}

double LinkValue(CCollectedPeriod& period, const CDbStream& stream, long nModelId, double dActivity, int nRowBasis,
                 bool bVolBasis)
{
    // Multiplying turns volume into weight, dividing turns weight into volume. With a factor of
    // 0.8, a volume of 100 becomes 80 when weight is wanted, and a weight of 80 becomes 100 when
    // volume is wanted.
    if ((nRowBasis != 0) == bVolBasis)
        return dActivity;
    const CDbVTW* vtw = period.FindVtw(stream.m_nId, nModelId);
    const double f = vtw ? vtw->m_dValue : 1.0;
    return nRowBasis != 0 ? dActivity * f : dActivity / f;
}

} // namespace collector
