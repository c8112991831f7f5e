// Utility purchases and sales of one model (PrUtilityPurchase,
// PrUtilitySale) from the PURC and SELL columns and the UBAL rows, the group
// utility purchases and sales (PrGroupUtilityPurchase, PrGroupUtilitySale)
// from the ABUY and ASEL columns, and the utility flow-link ends.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "results/objects/DbObjects.h"

#include <cmath>

namespace collector
{

namespace
{

// Copies what purchases and sales have in common: activity, limits, and the marginal value with
// the period divisor taken out. Cost is left to the caller because its sign and its fallback
// differ between the two.
std::unique_ptr<::CDbUtilityTransaction> UtilityTransaction(const CDbDefinition& u, long nNodeId, const CDbPrimal& col,
                                                            double dDivisor, CResultsContext* pExport)
{
    auto t = std::make_unique<::CDbUtilityTransaction>(u.m_nId, nNodeId, pExport);
    t->m_dActivity = col.m_values[0];
    t->m_dMinValue = col.m_values[2];
    t->m_dMaxValue = col.m_values[3];
    t->m_dMarginalValue = col.m_values[4] / dDivisor;
    t->m_nReportOrder = u.m_nReportOrder;
    t->m_nReportGroup = u.m_nReportGroup;
    return t;
}

} // namespace

// Handles single utilities first, then groups. Results go into the visited periods' lists, and
// without a primal solution nothing is built.
void BuildUtilities(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    CCollectedModel& m = *c.m_pModel;
    const auto visits = c.Periods(*c.m_pPrimal, true);

    for (const auto& u : m.m_utilities)
    {
        // Declared outside the period loop on purpose: once switched to the alternate's row, the
        // name stays switched for the later periods of this utility.
        CString balance = "UBAL" + u->m_strTag;
        ::CDbAlternate found(CString{});
        const ::CDbAlternate* alternate = m.m_core.FindAlternateUtility(*u, found) ? &found : nullptr;
        for (const CCollectedPeriodVisit& v : visits)
        {
            // A utility without its own balance row is balanced on its
            // alternate's, from then on. Without either it has neither
            // purchase nor sale in the period.
            const CDbPrimal* row = CCollectorContext::FindRow(v.primal, balance);
            // The name comparison avoids a second search when the balance already points at the
            // alternate's row and that row is absent in this period.
            if (!row && alternate && balance != "UBAL" + alternate->m_strAlternateTag)
            {
                balance = "UBAL" + alternate->m_strAlternateTag;
                row = CCollectorContext::FindRow(v.primal, balance);
            }
            if (!row)
                continue;
            // The marginal value of the balance row serves as a price where a column has no
            // objective value of its own.
            const double shadow = row->m_values[4] / v.divisor;
            if (u->m_bPurchased)
                if (const CDbPrimal* col = CCollectorContext::FindColumn(v.primal, "PURC" + u->m_strTag))
                {
                    auto t = UtilityTransaction(*u, m.m_nId, *col, v.divisor, &c.m_export);
                    // A purchase has a negative objective value, so -5 becomes a cost of 5. If it
                    // is 0, the shadow price falls back to the balance row's negated value while
                    // the cost stays 0.
                    t->m_dCost = t->m_dShadowPrice = -col->m_values[1];
                    if (t->m_dShadowPrice == 0)
                        t->m_dShadowPrice = -shadow;
                    v.period.m_utilityPurchases.Add(std::move(t));
                    // Buying is a source, so its end is an outflow, and it is added only for a
                    // nonzero amount. The sale below adds its inflow end even at 0.
                    if (col->m_values[0] != 0)
                        ::CDbLink::AddEnd(v.period.m_utilityOutflows, kUnitBuy, u->m_nId, 0, col->m_values[0]);
                }
            if (u->m_bSold)
                if (const CDbPrimal* col = CCollectorContext::FindColumn(v.primal, "SELL" + u->m_strTag))
                {
                    auto t = UtilityTransaction(*u, m.m_nId, *col, v.divisor, &c.m_export);
                    t->m_dCost = col->m_values[1];
                    // Uses the marginal value already divided by the period divisor, so both terms
                    // are on the same scale: a shadow of -3 and a marginal value of 0.5 give 3.5.
                    if (t->m_dCost == 0)
                        t->m_dCost = std::fabs(shadow) + t->m_dMarginalValue;
                    v.period.m_utilitySales.Add(std::move(t));
                    ::CDbLink::AddEnd(v.period.m_utilityInflows, kUnitSell, u->m_nId, 0, col->m_values[0]);
                }
        }
    }

    // Group utility purchases and sales: the first member's flags choose the passes.
    for (const auto& g : m.m_groups)
    {
        // Protects front() below, which is undefined on an empty member list.
        if (g->m_utilityMembers.empty())
            continue;
        const CDbDefinition* first = nullptr;
        for (const auto& u : m.m_utilities)
            if (u->m_nId == g->m_utilityMembers.front())
                first = u;
        // A group whose first member is not among the model's utilities is skipped, as there are
        // no flags to choose passes from.
        if (!first)
            continue;
        const std::pair<bool, const char*> passes[] = {{first->m_bPurchased != 0, "ABUY"},
                                                       {first->m_bSold != 0, "ASEL"}};
        // One member flagged as both purchased and sold yields both passes, and the group can then
        // have a transaction of each kind in the same period.
        for (const auto& [wanted, prefix] : passes)
        {
            if (!wanted)
                continue;
            const bool purchase = CString(prefix) == "ABUY";
            for (const CCollectedPeriodVisit& v : visits)
            {
                const CDbPrimal* col = CCollectorContext::FindColumn(v.primal, prefix + g->m_strTag);
                if (!col)
                    continue;
                // Takes the limits and the scaled marginal value from the group's LP column, which
                // is named by the prefix and the group tag: ABUY with tag XYZ reads ABUYXYZ.
                auto t = std::make_unique<::CDbGroupTransaction>(g->m_nId, m.m_nId, &c.m_export);
                t->m_dMinValue = col->m_values[2];
                t->m_dMaxValue = col->m_values[3];
                t->m_dMarginalValue = col->m_values[4] / v.divisor;
                (purchase ? v.period.m_groupUtilityPurchases : v.period.m_groupUtilitySales).Add(std::move(t));
            }
        }
    }
}

} // namespace collector
