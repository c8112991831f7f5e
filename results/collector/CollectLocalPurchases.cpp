// Local purchases: the BUY table's rows with their PURC columns, per period:
// PrPurchase rows, purchase penalties, group purchases (ABUY columns) and the
// outflow link ends of the purchased streams. A plant of a multi-plant run
// reports the purchases at its own gate the same way.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/TransactionRows.h"

#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/objects/DbObjects.h"

#include <set>

namespace collector
{

namespace
{

void SendPurchaseWarning(CCollectorContext& c, const CString& strTag)
{
    CString text;
    text.Format("The stream %s is bought and sold: its purchase price is penalised.", (LPCTSTR)strTag);
    c.HostMessage(" ", 0);
    c.HostMessage((" *** WARNING. " + text).Left(129), 1);
}

void BuildGroupPurchase(CCollectorContext& c, const CString& strTag)
{
    const ::CDbGroup* group = c.m_pModel->m_groups.FindTag(strTag);
    if (!group)
        return;
    for (const CCollectedPeriodVisit& v : c.Periods(*c.m_pPrimal, true))
        if (const CDbPrimal* col = CCollectorContext::FindColumn(v.primal, "ABUY" + strTag))
        {
            auto* g = v.period.m_groupPurchases.Add(
                std::make_unique<CDbGroupTransaction>(group->m_nId, c.m_pModel->m_nId, &c.m_export));
            g->m_dMarginalValue = col->m_values[4] / v.divisor;
            g->m_dMaxValue = col->m_values[3];
            g->m_dMinValue = col->m_values[2];
        }
}

} // namespace

void BuildLocalPurchase(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    CTableFilTable t;
    if (!c.ReadTable("BUY", t, true))
        return;
    CCollectedModel& m = *c.m_pModel;
    const bool local = c.m_results.m_bLocalResults != 0;
    const CTransactionColumns cols(t, c.m_results.m_bReportGroups != 0);
    const bool volBasis = c.Settings().m_VOLBASIS.GetValue() != 0;
    // A plant of a multi-plant run buys at its own gate what its BUY table
    // lists (the PURC column of the stream in its node), except what the
    // main model's SUPPLY table delivers to it: the global purchases make
    // those rows.
    std::set<CString> supplied;
    if (!local && c.m_bLocal)
    {
        CTableFilTable supply;
        if (c.ReadTable("SUPPLY", supply, false, &c.MainModelFile()))
            for (int r = 0; r < supply.GetRowCount(); ++r)
                if (supply.m_arrRowNames[r].Mid(3) == c.m_strShortName)
                    supplied.insert(supply.m_arrRowNames[r].Left(3));
    }

    // A periodic model's BUY may hold a stream's period rows (ANS1, ANS2)
    // beside its own: the stream's one PURC column a period is one purchase.
    std::set<CString> bought;
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        const CString tag = t.m_arrRowNames[r].Left(3);
        if (!bought.insert(tag).second)
            continue;
        const CDbStream* stream = m.m_streams.FindTag(tag);
        const bool gate = local || (c.m_bLocal && supplied.count(tag) == 0);
        if (!stream)
        {
            if (local)
                BuildGroupPurchase(c, tag);
            continue;
        }
        const CTransactionRow row = cols.Settle(t, r, volBasis);
        const bool ipriceFlag = t.HasCellAt(r, t.FindColumn("IPRICE"));
        const CString lpName = "PURC" + tag;
        for (const CCollectedPeriodVisit& v : c.Periods(*c.m_pPrimal, true))
        {
            auto& links = v.period.m_outflows;
            const CDbPrimal* col = CCollectorContext::FindColumn(v.primal, lpName);
            if (!col)
            {
                if (!local)
                    ::CDbLink::AddEnd(links, kUnitBuy, stream->m_nId, 0, 0.0);
                continue;
            }
            if (gate)
            {
                auto* p =
                    v.period.m_purchases.Add(std::make_unique<CDbTransaction>(stream->m_nId, m.m_nId, &c.m_export));
                p->m_dActivity = col->m_values[0];
                p->m_dCost = -col->m_values[1];
                p->m_dMarginalValue = col->m_values[4] / v.divisor;
                p->m_dMaxValue = col->m_values[3];
                p->m_dMinValue = col->m_values[2];
                p->m_nVWBasisID = row.volumeBasis;
                p->m_nReportGroup = row.reportGroup;
                p->m_nReportOrder = r;
                if (HasRowTexts(t))
                    p->m_strDescription = RowText(t, r, 50);

                // The penalty of a purchase: its activity times the stream's ICOST, in single precision.
                const float penalty = static_cast<float>(col->m_values[0]) * stream->m_fICost;
                if (penalty != 0 || ipriceFlag)
                {
                    auto pen = std::make_unique<::CDbPenalty>(1, m.m_nId, &c.m_export);
                    pen->m_dActivity = penalty;
                    pen->m_strTag1 = col->m_strReportedName;
                    v.results.AddPenalty(std::move(pen));
                }
                if (penalty != 0)
                {
                    const CDbPrimal* sale = CCollectorContext::FindColumn(v.primal, "SELL" + tag);
                    if (sale && (sale->m_values[0] == 0 || sale->m_values[0] > sale->m_values[2]))
                        SendPurchaseWarning(c, tag);
                }
            }
            ::CDbLink::AddEnd(links, kUnitBuy, stream->m_nId, 0,
                              LinkValue(v.results, *stream, m.m_nId, col->m_values[0], row.volumeBasis, volBasis));
        }
    }
}

} // namespace collector
