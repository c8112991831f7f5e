// The economic summary: the objective contributions of the model's costed
// columns sorted into the seventeen categories of PrEconomicSummary; a global
// model also gathers its local models' figures.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/TransferObjects.h"

#include "model/QuorModelFile.h"
#include "results/objects/DbObjects.h"

#include <algorithm>
#include <cstring>

namespace collector
{

namespace
{

bool Begins(const CString& strName, const char* pszPrefix)
{
    return strName.Left(static_cast<int>(strlen(pszPrefix))) == pszPrefix;
}

void SendEcoSumWarning(CCollectorContext& c, bool bSale, const CString& strTag)
{
    CString text;
    if (bSale)
        text.Format("The sold stream %s of the model %s is not in its SELL table.", (LPCTSTR)strTag,
                    (LPCTSTR)c.m_pModel->m_strModelName);
    else
        text.Format("The purchased stream %s of the model %s is not in its BUY table.", (LPCTSTR)strTag,
                    (LPCTSTR)c.m_pModel->m_strModelName);
    c.HostMessage(" ", 0);
    c.HostMessage((" *** WARNING. " + text).Left(129), 1);
}

// The stream of a tag, the local tag map's stream standing in for it when
// the tag's own stream is missing or the mapped one carries the flag.
const CDbStream* ChooseStream(const CCollectorContext& c, const CString& strTag, bool bSale)
{
    const CCollectedModel& m = *c.m_pModel;
    const CDbStream* s = m.m_streams.FindTag(strTag);
    if (c.m_bLocal)
    {
        auto it = m.m_localTags.find(strTag);
        if (it != m.m_localTags.end())
        {
            const CDbStream* s2 = m.m_streams.FindTag(it->second);
            if (!s || (s2 && (bSale ? s2->m_bSell : s2->m_bBuy)))
                s = s2;
        }
    }
    return s;
}

// The category (0: none) and factor of a column of a standard, periodic or local model.
// The model's units and utilities by tag, for the columns classified one after another.
struct CModelTags
{
    explicit CModelTags(const CCollectedModel& m) : units(m.m_units), utilities(m.m_utilities) {}
    CDbTagIndex<CDbDefinition> units, utilities;
};

int ClassifyLocal(CCollectorContext& c, const CModelTags& tags, const CDbPrimal& col, CCollectedPeriod& period,
                  double divisor, const CString& strSalePrefix, double& f)
{
    const CString& name = col.m_strBaseName;
    const CCollectedModel& m = *c.m_pModel;
    const bool local = c.m_bLocal;
    const bool venk = c.MainSettings().m_UseVenkMGOn.GetValue() != 0;
    // A plant's trade counts as the period's money, like every other line
    // (not per day: the inventory, penalty and operating-cost lines are the
    // period's totals, and the lines together make the objective).
    const double periodMoney = PeriodMoney(col, *period.m_pPeriod);
    const bool icst = Begins(name, "ICST");
    if (Begins(name, strSalePrefix) || icst)
    {
        const int p = icst ? 4 : strSalePrefix.GetLength();
        CString tag = name.Mid(p, 3);
        const CDbStream* s = ChooseStream(c, tag, true);
        // A plant of a multi-plant run sells to the markets (SEL + stream +
        // market) and at its own gate (SELL + stream): a name that reads as
        // no sold stream after SEL is a gate sale when it does after SELL.
        if (local && !icst && (!s || !s->m_bSell) && Begins(name, "SELL"))
            if (const CDbStream* gate = ChooseStream(c, name.Mid(4, 3), true); gate && gate->m_bSell)
            {
                s = gate;
                tag = name.Mid(4, 3);
            }
        if (tags.utilities.FindTag(name.Mid(4, 3)))
            return 10;
        if (s && s->m_bSell)
        {
            if (local)
            {
                f = periodMoney;
                return icst ? 3 : 1;
            }
            return icst ? 7 : 8;
        }
        // A plant's sale to a market of the network (SEL + stream + market)
        // is priced by the market, not by the plant's SELL table: its
        // revenue is in the objective all the same.
        if (local && !icst && s && !Begins(name, "SELL"))
        {
            f = periodMoney;
            return 1;
        }
        SendEcoSumWarning(c, true, tag);
        return 0;
    }
    const bool iprc = Begins(name, "IPRC");
    if (Begins(name, "PURC") || iprc)
    {
        const CString tag = name.Mid(4, 3);
        const CDbStream* s = ChooseStream(c, tag, false);
        if (s && s->m_bBuy)
        {
            if (local)
            {
                f = periodMoney;
                return iprc ? 1 : 3;
            }
            return iprc ? 8 : 7;
        }
        if (tags.utilities.FindTag(tag))
            return 9;
        // A plant's purchase of a stream the network's supply delivers
        // (SUPPLY/GSUPPLY) carries its cost in the objective without a row
        // of the plant's BUY table.
        if (local && !iprc && s && col.m_values[1] != 0)
        {
            f = periodMoney;
            return 3;
        }
        SendEcoSumWarning(c, false, tag);
        return 0;
    }
    for (const char* none : {"IEXC", "IDEF", "INVT", "XTRG"})
        if (Begins(name, none))
            return 0;
    if (Begins(name, "CDEC") || Begins(name, "CINC"))
    {
        if (!venk)
        {
            const CString tag = name.Mid(4, 3);
            long id = -1;
            if (const CDbStream* s = m.m_streams.FindTag(tag))
                id = s->m_nId;
            else if (const ::CDbGroup* g = m.m_groups.FindTag(tag))
                id = g->m_nId;
            if (id >= 0)
                if (const CDbInventory* inv = period.FindInventory(id, m.m_nId))
                    if (inv->m_dActualOpeningCost != 0 || inv->m_dActualClosingPrice != 0)
                        f = col.m_values[1] / divisor;
        }
        return 11;
    }
    if (Begins(name, "Szzz+"))
        return local ? 1 : 8;
    if (Begins(name, "SZZZ"))
        return local ? 1 : 0;
    if (Begins(name, "Szzz"))
        return 0;
    if (Begins(name, "S"))
        return tags.units.FindTag(name.Left(4)) ? 14 : 0;
    if (Begins(name, "OBJFN"))
        period.m_pPeriod->m_dObjective = col.m_values[0];
    return 0;
}

int ClassifyGlobal(const CCollectorContext& c, const CDbPrimal& col, double& f)
{
    const CString& name = col.m_strBaseName;
    const CCollectedModel& m = *c.m_pModel;
    (void)f;
    if (Begins(name, "ICST"))
        return 2;
    if (Begins(name, "SEL"))
        return m.m_streams.FindTag(name.Mid(3, 3)) ? 1 : 0;
    if (Begins(name, "IPRC"))
        return 1;
    if (Begins(name, "PURC"))
        return m.m_streams.FindTag(name.Mid(4, 3)) ? 2 : 0;
    if (Begins(name, "T"))
        return m.m_streams.FindTag(name.Mid(1, 3)) ? 5 : 0;
    return 0;
}

void Gather(CCollectorContext& c, CCollectedPeriod& period)
{
    const long self = c.m_pModel->m_nId;
    double a = 0, b = 0, cc = 0, d = 0, e = 0, fsum = 0, g = 0, h = 0;
    auto value = [&](long id, int type)
    {
        const CDbEcoSum* s = period.FindEcoSum(id, type);
        return s ? s->m_dActivity : 0.0;
    };
    for (const auto& node : c.Case().m_nodes)
    {
        if (node->m_bDummy || node->m_nId == self)
            continue;
        const long id = node->m_nId;
        a += value(id, 9) + value(id, 10);
        b += value(id, 3);
        cc += value(id, 1);
        d += value(id, 11);
        e += value(id, 12);
        fsum += value(id, 13);
        g += value(id, 17);
        h += value(id, 14);
        if (CCollectedModel* local = c.m_results.FindModel(id))
            ComputeTransferEconomics(*local, period);
    }
    auto set = [&](int type, double v, bool add)
    {
        if (CDbEcoSum* s = period.FindEcoSum(self, type))
            s->m_dActivity = add ? s->m_dActivity + v : v;
    };
    set(4, a, false);
    set(3, b, false);
    set(1, cc, true);
    set(6, d, true);
    set(12, e, true);
    set(13, fsum, true);
    set(17, g + h, true);
}

} // namespace

void CreateEcoSums(CCollectorContext& c)
{
    for (CDbPeriod* period : c.RealPeriods())
    {
        for (long type = 1; type <= 17; ++type)
            period->m_economicSummary.Add(std::make_unique<CDbEcoSum>(type, c.m_pModel->m_nId, &c.m_export));
        period->m_economicSummary.Sort();
    }
}

void BuildEcoSum(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    const CString salePrefix = c.m_bGlobal || c.m_bLocal ? "SEL" : "SELL";
    const CModelTags tags(*c.m_pModel);
    for (const CCollectedPeriodVisit& v : c.Periods(*c.m_pPrimal, true))
    {
        for (const CDbPrimal* col : v.primal.m_activeColumns)
        {
            double f = PeriodMoney(*col, v.period);
            int type = 0;
            if (c.m_bGlobal)
                type = ClassifyGlobal(c, *col, f);
            else
                type = ClassifyLocal(c, tags, *col, v.results, v.divisor, salePrefix, f);
            if (type == 0)
                continue;
            if (CDbEcoSum* s = v.results.FindEcoSum(c.m_pModel->m_nId, type))
                s->m_dActivity += col->m_values[0] * f;
        }
        if (c.m_bGlobal)
            Gather(c, v.results);
    }
}

} // namespace collector
