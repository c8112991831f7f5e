// The global model's own objects: its depots' economic summary lines and
// penalty totals; the global purchases (GSUPPLY, SUPPLY) and sales (DEMAND).
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/objects/DbObjects.h"

#include <algorithm>
#include <cstring>

namespace collector
{

namespace
{

// Left gives the whole string when the name is shorter than the prefix, so a short name simply
// compares unequal. The comparison is case-sensitive.
bool Begins(const CString& strName, const char* pszPrefix)
{
    return strName.Left(static_cast<int>(strlen(pszPrefix))) == pszPrefix;
}

} // namespace

// Walks the active columns of each depot's primal node and adds activity times period money to the
// depot's economic summary lines, choosing the category from the column name's prefix. The amounts
// are added to whatever the line holds, so a second run over the same results would count them
// twice. Gather reads a node's missing line as 0, so a depot's figures reach the global totals
// only when its lines are made before Gather runs.
void CreateGlobalObjects(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    for (const auto& depot : c.m_results.m_depots)
    {
        // A depot without a primal node has no columns to sort and gets no lines.
        CDbPrimalNode* primal = c.FindPrimalNode(depot->m_strTag);
        if (!primal)
            continue;
        for (const CCollectedPeriodVisit& v : c.Periods(*primal, true))
            for (const CDbPrimal* col : v.primal.m_activeColumns)
            {
                const CString& name = col->m_strBaseName;
                const double factor = PeriodMoney(*col, v.period);
                // Kind 0 means no category. It stays 0 for an unknown prefix and for a sale or
                // purchase whose tag is no stream of the model.
                int kind = 0;
                // The tag starts right after the prefix, so its position differs: SELABC2 has ABC
                // at 3, PURCABC has it at 4.
                if (Begins(name, "SEL"))
                    kind = m.m_streams.FindTag(name.Mid(3, 3)) ? 1 : 0;
                else if (Begins(name, "PURC"))
                    kind = m.m_streams.FindTag(name.Mid(4, 3)) ? 3 : 0;
                else if (Begins(name, "CDEC") || Begins(name, "CINC"))
                    kind = 6;
                else if (Begins(name, "IEXC") || Begins(name, "IDEF") || Begins(name, "INVT") || Begins(name, "XTRG"))
                    continue;
                ::CDbEcoSum* line = v.results.FindEcoSum(depot->m_nId, kind);
                // A missing line is made on first use, but not for kind 0, so unclassified columns
                // add no line of their own.
                if (!line && kind != 0)
                    line = &v.results.EcoSumLine(depot->m_nId, kind);
                if (line)
                    line->m_dActivity += col->m_values[0] * factor;
            }
    }
}

void TotalDepotPenalties(CCollectorContext& c)
{
    // After the stocks' penalties (a depot's inventory deficit) are made;
    // each penalty already counts in the period's penalty total.
    for (const auto& depot : c.m_results.m_depots)
    {
        if (!c.FindPrimalNode(depot->m_strTag))
            continue;
        for (CDbPeriod* period : c.RealPeriods())
        {
            double sum = 0;
            for (const ::CDbPenalty* pen : period->m_penalties)
                if (pen && pen->m_nOwnerId == depot->m_nId)
                    sum += pen->m_dActivity;
            c.Results(*period).EcoSumLine(depot->m_nId, 17).m_dActivity = -sum;
        }
    }
}

namespace
{

// Returns 1 for a volume basis and 0 for a weight basis. The setting is only the default; a filled
// VOL cell in the row overrides it, and a filled WGT cell overrides both because it is tested
// last. The column numbers come straight from FindColumn, so they may be negative when the table
// has no such column, and HasCellAt has to cope with that.
int VolumeBasis(const CTableFilTable& t, int r, bool bVolBasis, int nVol, int nWgt)
{
    int basis = bVolBasis ? 1 : 0;
    if (t.HasCellAt(r, nVol))
        basis = 1;
    if (t.HasCellAt(r, nWgt))
        basis = 0;
    return basis;
}

// Builds a purchase from a column's values: 0 is the activity, 1 the cost, 2 and 3 the minimum and
// maximum, 4 the marginal value. The divisor must not be zero. The caller receives ownership and
// has to add the result to a period; the description is left for it to fill.
std::unique_ptr<CDbTransaction> GlobalPurchase(CCollectorContext& c, long nStreamId, long nNodeId, const CDbPrimal& col,
                                               double divisor, bool venk, int basis, int r)
{
    auto p = std::make_unique<CDbTransaction>(nStreamId, nNodeId, &c.m_export);
    p->m_dActivity = col.m_values[0];
    // The cost changes sign, and with the Venk setting on it is not divided. A value of 50 with a
    // divisor of 10 gives -5, or -50 with the setting on.
    p->m_dCost = -(venk ? col.m_values[1] : col.m_values[1] / divisor);
    p->m_dMarginalValue = col.m_values[4] / divisor;
    p->m_dMaxValue = col.m_values[3];
    p->m_dMinValue = col.m_values[2];
    p->m_nVWBasisID = basis;
    p->m_nReportGroup = 9999;
    p->m_nReportOrder = r;
    return p;
}

// Id and name must both match. The result still belongs to the results object, and it is null when
// the node has no collected model, in which case BuildGlobalPurchase falls back to the global
// model.
CCollectedModel* NodeModel(CCollectorContext& c, const CDbNode& node, const CString& strName)
{
    for (const auto& m : c.m_results.m_models)
        if (m->m_nId == node.m_nId && m->m_strName == strName)
            return m.get();
    return nullptr;
}

bool IsDepotNode(const CCollectorContext& c, const CDbNode& node)
{
    for (const auto& d : c.m_results.m_depots)
        if (d->m_nId == node.m_nId && d->m_strTag == node.m_strName)
            return true;
    return false;
}

} // namespace

// Works in two passes whose order matters: the GSUPPLY rows make the global model's purchases,
// then the SUPPLY rows make each plant's purchases and look those global ones up to add their
// cost. With the passes swapped the plants' costs would lack the global part.
void BuildGlobalPurchase(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    CCollectedModel& m = *c.m_pModel;
    const bool venk = c.MainSettings().m_UseVenkMGOn.GetValue() != 0;
    const bool volBasis = c.MainSettings().m_VOLBASIS.GetValue() != 0;
    CTableFilTable t;
    if (c.ReadTable("GSUPPLY", t, true))
    {
        const int vol = t.FindColumn("VOL");
        const int wgt = t.FindColumn("WGT");
        // Row texts are used for descriptions only when there is one for each row, so that r is a
        // valid index into them.
        const bool texts = t.m_arrRowTexts.GetSize() == t.GetRowCount();
        for (int r = 0; r < t.GetRowCount(); ++r)
        {
            const CString tag = t.m_arrRowNames[r].Left(3);
            if (CDbStream* st = m.m_streams.FindTag(tag))
            {
                // A description the stream already has is kept.
                if (texts && st->m_strDescription.IsEmpty())
                    st->m_strDescription = RowText(t, r, 50);
                for (const CCollectedPeriodVisit& v : c.Periods(*c.m_pPrimal, false))
                    if (const CDbPrimal* col = CCollectorContext::FindColumn(v.primal, "PURC" + tag))
                    {
                        v.period.m_purchases.Add(GlobalPurchase(c, st->m_nId, m.m_nId, *col, v.divisor, venk,
                                                                VolumeBasis(t, r, volBasis, vol, wgt), r));
                    }
            }
            else if (const ::CDbGroup* g = m.m_groups.FindTag(tag))
            {
                // A group's limits and marginal value come from the ASUP column of the node named
                // ".", not from the global model's own primal node. No activity or cost is set on
                // a group purchase here.
                CDbPrimalNode* dot = c.FindPrimalNode(".");
                if (!dot)
                    continue;
                for (const CCollectedPeriodVisit& v : c.Periods(*dot, false))
                    if (const CDbPrimal* col = CCollectorContext::FindColumn(v.primal, "ASUP" + tag))
                    {
                        auto* gt = v.period.m_groupPurchases.Add(
                            std::make_unique<CDbGroupTransaction>(g->m_nId, m.m_nId, &c.m_export));
                        gt->m_dMarginalValue = col->m_values[4] / v.divisor;
                        gt->m_dMaxValue = col->m_values[3];
                        gt->m_dMinValue = col->m_values[2];
                    }
            }
        }
    }
    if (!c.ReadTable("SUPPLY", t, true))
        return;
    // The table object now holds SUPPLY, so the column numbers found for GSUPPLY no longer apply
    // and are looked up again.
    const int vol = t.FindColumn("VOL");
    const int wgt = t.FindColumn("WGT");
    const int iprice = t.FindColumn("IPRICE");
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        const CString& name = t.m_arrRowNames[r];
        // A row name is a three-character tag followed by the plant's one-character name: ABC1 is
        // stream ABC at plant 1.
        const CString tag = name.Left(3);
        const CString plant = name.Mid(3, 1);
        CDbPrimalNode* primal = c.FindPrimalNode(plant);
        const CDbNode* node = c.Case().FindNode(plant);
        if (!primal || !node || node->m_bDummy)
            continue;
        CCollectedModel* plantModel = NodeModel(c, *node, plant);
        if (!plantModel)
            plantModel = &m;
        const CDbStream* g = nullptr;
        const CDbStream* local = nullptr;
        // The plant may know the stream under its own tag. The map leads from that tag to the
        // global one, so g becomes the global stream and local the plant's. If the mapped tag is
        // no global stream, the row's tag is tried as a global tag, and local is dropped so that
        // the id comes from the lookup entry instead.
        auto mapped = plantModel->m_localTags.find(tag);
        if (mapped != plantModel->m_localTags.end())
        {
            g = m.m_streams.FindTag(mapped->second);
            local = plantModel->m_streams.FindTag(tag);
            if (!g)
            {
                g = m.m_streams.FindTag(tag);
                local = nullptr;
            }
        }
        else
            g = m.m_streams.FindTag(tag);
        // The stream's id in the plant's model, or -1 when there is none. A plant with its own
        // model needs a lookup entry on the global stream even when local is known; local only
        // decides which id is taken.
        long sId = -1;
        if (g)
        {
            if (plantModel == &m)
                sId = g->m_nId;
            else if (const auto* entry = g->FindLookup(plantModel->m_nId))
                sId = local ? local->m_nId : entry->m_pStream->m_nId;
        }
        // A row without a usable stream may name a group of the plant's model. Past this block sId
        // is valid, which also means that g was found and can be used unchecked.
        if (sId < 0)
        {
            const ::CDbGroup* group = plantModel->m_groups.FindTag(tag);
            if (!group)
                continue;
            for (const CCollectedPeriodVisit& v : c.Periods(*primal, false))
                if (const CDbPrimal* col = CCollectorContext::FindColumn(v.primal, "ASUP" + tag))
                {
                    auto* gt = v.period.m_groupPurchases.Add(
                        std::make_unique<CDbGroupTransaction>(group->m_nId, node->m_nId, &c.m_export));
                    gt->m_dMarginalValue = col->m_values[4] / v.divisor;
                    gt->m_dMaxValue = col->m_values[3];
                    gt->m_dMinValue = col->m_values[2];
                }
            continue;
        }
        const int basis = VolumeBasis(t, r, volBasis, vol, wgt);
        for (const CCollectedPeriodVisit& v : c.Periods(*primal, false))
        {
            const CDbPrimal* col = CCollectorContext::FindColumn(v.primal, "PURC" + tag);
            if (!col)
                continue;
            auto p = GlobalPurchase(c, sId, node->m_nId, *col, v.divisor, venk, basis, r);
            p->m_strDescription = RowText(t, r, 50);
            auto& purchases = v.period.m_purchases;
            // Adds the global purchase's cost for the same stream and period to the plant's own.
            // The new purchase p is put into the list only after this search, so it cannot match
            // itself.
            for (CDbTransaction* gp : purchases)
                if (gp->m_nId == g->m_nId && gp->m_nOwnerId == m.m_nId)
                {
                    // The global cost is brought to the row's basis first. With a factor of 0.8, a
                    // global cost of -200 by weight becomes -160 for a row by volume; added to a
                    // plant cost of -10 this gives -170. The opposite case divides, and a missing
                    // factor counts as 1.
                    const ::CDbVTW* vtw = v.results.FindVtw(sId, node->m_nId);
                    const double f = vtw ? vtw->m_dValue : 1.0;
                    double cost = gp->m_dCost;
                    if (gp->m_nVWBasisID == 0 && basis == 1)
                        cost *= f;
                    else if (gp->m_nVWBasisID == 1 && basis == 0 && f != 0)
                        cost /= f;
                    p->m_dCost += cost;
                    // The global purchase takes over the plant row's description, so the last
                    // matching SUPPLY row decides it.
                    gp->m_strDescription = p->m_strDescription;
                    break;
                }
            // The list now owns the purchase and p is empty, so later code has to use made.
            CDbTransaction& made = *purchases.Add(std::move(p));
            const CDbPrimal* iprc = CCollectorContext::FindColumn(v.primal, "IPRC" + tag);
            // The IPRC column counts only when the row has an IPRICE cell and the activity is
            // positive. The penalty is price times activity: 2.5 times 40 gives 100.
            if (t.HasCellAt(r, iprice) && iprc && iprc->m_values[0] > 0)
            {
                auto pen = std::make_unique<::CDbPenalty>(1, node->m_nId, &c.m_export);
                pen->m_dActivity = static_cast<double>(t.CellAt(r, iprice)) * iprc->m_values[0];
                pen->m_strTag1.Format("%s from Plant %s", "SUPPLY", (LPCTSTR)plant);
                const CDbStream* sStream = plantModel->m_streams.FindTag(tag);
                pen->m_strTag2 = sStream ? sStream->m_strReportTag : g->m_strReportTag;
                v.results.AddPenalty(std::move(pen));
                // The same quantity is recorded as a sale twice, once for the plant under its own
                // stream id and once for the global model under the global id. Both name the
                // plant's node as the third key.
                for (const auto& [streamId, nodeId] : {std::pair<long, long>{sId, node->m_nId}, {g->m_nId, m.m_nId}})
                {
                    auto* sale =
                        v.period.m_sales.Add(std::make_unique<CDbSale>(streamId, nodeId, node->m_nId, &c.m_export));
                    sale->m_dActivity = iprc->m_values[0];
                    sale->m_dPrice = venk ? iprc->m_values[1] : iprc->m_values[1] / v.divisor;
                    sale->m_dMarginalValue = iprc->m_values[4] / v.divisor;
                    sale->m_dMaxValue = iprc->m_values[3];
                    sale->m_dMinValue = iprc->m_values[2];
                    sale->m_nVWBasisID = basis;
                    sale->m_nReportOrder = r;
                    sale->m_strDescription = made.m_strDescription;
                }
            }
        }
    }
}

// The DEMALLOC cost of (tag, market, node) in the period: the first row that
// applies ("..." standing for every tag); 0 when none.
double GetDemandAllocationCost(CCollectorContext& c, const CString& strPeriod, const CString& strTag,
                               const CString& strMarket, const CString& strNode)
{
    CTableFilTable t;
    if (!c.ReadTable("DEMALLOC", t, true))
        return 0;
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        const CString& name = t.m_arrRowNames[r];
        // A name of just a tag carries no market or node. The longer names are tag, market and
        // node in fixed places: ABC21 is stream ABC, market 2, node 1.
        if (name.GetLength() == 3)
            continue;
        const CString tag = name.Left(3);
        if ((tag != "..." && tag != strTag) || name.Mid(3, 1) != strMarket || name.Mid(4, 1) != strNode)
            continue;
        int column = -1;
        // A named period prefers its own column, such as COST1 for period 1, and falls back to the
        // plain COST column if the table lacks it.
        if (strPeriod != "." && strPeriod != " ")
            column = t.FindColumn("COST" + strPeriod);
        if (column < 0)
            column = t.FindColumn("COST");
        if (column < 0)
            return 0;
        // The first matching row decides even when its cell is empty: the cost is then 0 and later
        // rows are not tried.
        return t.HasCellAt(r, column) ? t.CellAt(r, column) : 0;
    }
    return 0;
}

// Each DEMAND row names a stream and a market, and its SEL column is looked for in each period of
// each primal node that is not a dummy. A column found becomes a sale of that node, priced from
// the column or from VPRICE; the ICOST cell can add a penalty and purchases.
void BuildGlobalSale(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    const CModelSettingValues& ms = c.MainSettings();
    const bool venk = ms.m_UseVenkMGOn.GetValue() != 0;
    const bool volBasis = ms.m_VOLBASIS.GetValue() != 0;
    CDbCase& dbCase = c.Case();
    CTableFilTable t;
    if (!c.ReadTable("DEMAND", t, true))
        return;
    // The global node's prices by position of its primal periods; a plant's
    // sale of a row without a VPRICE adds the global node's price of the same row.
    std::vector<double> globalPrices(1, 0.0);
    // The global node is the one with an empty name. The price list gets one slot for each of its
    // periods, and at least one.
    for (const auto& pn : c.m_solution.m_primalNodes)
    {
        const CDbNode* node = dbCase.FindNode(pn->m_strName);
        if (node && pn->m_strName.IsEmpty())
        {
            globalPrices.assign(std::max<size_t>(1, pn->m_periods.size()), 0.0);
            break;
        }
    }
    const int vol = t.FindColumn("VOL");
    const int wgt = t.FindColumn("WGT");
    const int icost = t.FindColumn("ICOST");
    const int vprice = t.FindColumn("VPRICE");
    CPeriodIndexMap priceColumns;
    if (vprice >= 0)
    {
        CStringArray names;
        for (const CDbPeriod* p : c.RealPeriods())
            if (!p->m_strName.IsEmpty())
                names.Add(p->m_strName);
        t.FindPeriodColumns(names, "VPRICE", priceColumns);
    }
    const bool texts = t.m_arrRowTexts.GetSize() == t.GetRowCount();
    // Consecutive rows of the same market reuse the last search, including one that found nothing.
    // A row without a market code clears the remembered code, so the next row searches again.
    CString previousCode;
    const CDbMarket* previousMarket = nullptr;
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        const CString& name = t.m_arrRowNames[r];
        const CString tag = name.Left(3);
        const CString code = name.Mid(3, 1);
        const CDbMarket* market = nullptr;
        if (code.IsEmpty())
            previousCode.Empty();
        else if (code == previousCode)
            market = previousMarket;
        else
        {
            for (const auto& mk : dbCase.m_markets)
                if (mk->m_strName == code)
                    market = mk.get();
            previousCode = code;
            previousMarket = market;
        }
        if (code.IsEmpty() || !market)
            continue; // market group rows are not made yet
        CDbStream* g = m.m_streams.FindTag(tag);
        if (!g)
            continue;
        if (texts && g->m_strDescription.IsEmpty())
            g->m_strDescription = RowText(t, r, 50);
        const int basis = VolumeBasis(t, r, volBasis, vol, wgt);
        const bool icostFlag = t.HasCellAt(r, icost);
        const float icostValue = t.CellAt(r, icost);
        bool vpriceFlag = t.HasCellAt(r, vprice);
        float v = t.CellAt(r, vprice);
        const CString lp = "SEL" + tag + code;
        // Reset for each row, so that a plant does not pick up the global price of an earlier row
        // when this row has no global column. The price reaches only nodes that come after the
        // global node in the list.
        bool globalPriceSet = false;
        for (const auto& pn : c.m_solution.m_primalNodes)
        {
            const CDbNode* node = dbCase.FindNode(pn->m_strName);
            if (!node || node->m_bDummy)
                continue;
            const bool global = pn->m_strName.IsEmpty();
            long sId = g->m_nId;
            // The global node and the depots use the global stream's id. A plant needs the id of
            // its own stream, and is passed over when the global stream has no lookup entry for
            // it.
            if (!global && !IsDepotNode(c, *node))
            {
                const auto* entry = g->FindLookup(node->m_nId);
                if (!entry)
                    continue;
                sId = entry->m_pStream->m_nId;
            }
            // The index k ties a plant's period to the global price by position, not by name, so
            // the nodes have to list their periods in the same order.
            for (size_t k = 0; k < pn->m_periods.size(); ++k)
            {
                CDbPrimalPeriod& primal = *pn->m_periods[k];
                CDbPeriod* period = dbCase.FindPeriod(primal.m_strName);
                if (!period)
                    continue;
                const double divisor = c.Divisor(*period);
                CDbPrimal* col = CCollectorContext::FindColumn(primal, lp);
                if (!col)
                    continue;
                CCollectedPeriod& results = c.Results(*period);
                auto sale = std::make_unique<CDbSale>(sId, node->m_nId, market->m_nId, &c.m_export);
                sale->m_dActivity = col->m_values[0];
                sale->m_dMarginalValue = col->m_values[4] / divisor;
                sale->m_dMaxValue = col->m_values[3];
                sale->m_dMinValue = col->m_values[2];
                sale->m_nVWBasisID = basis;
                sale->m_nReportOrder = r;
                sale->m_strDescription = RowText(t, r, 50);
                auto pc = priceColumns.find(period->m_strName);
                if (vprice >= 0 && pc != priceColumns.end() && t.HasCellAt(r, pc->second))
                {
                    v = t.CellAt(r, pc->second);
                    vpriceFlag = true;
                    // An override of the column's MIN replaces the price from the table. The start
                    // value lets an override that was found but left unset be ignored.
                    double value = kDbUnset;
                    if (FindParametricOverride(c, lp, primal.m_strName, m.m_strName, "MIN", value) && value != kDbUnset)
                        v = static_cast<float>(value);
                }
                if (!vpriceFlag)
                    sale->m_dPrice = venk ? col->m_values[1] : col->m_values[1] / divisor;
                else
                {
                    // With a VPRICE the global node's sale carries no price of its own, and the
                    // plant's sale has the whole price.
                    if (global)
                        sale->m_dPrice = 0;
                    else
                    {
                        const float a =
                            static_cast<float>(GetDemandAllocationCost(c, primal.m_strName, tag, code, pn->m_strName));
                        const ::CDbVTW* vtw = results.FindVtw(sId, node->m_nId);
                        const double f = vtw ? vtw->m_dValue : 1.0;
                        // The allocation cost is taken off before the conversion by the stream's
                        // factor: a price of 100, a cost of 4 and a factor of 0.8 give 96 / 0.8 =
                        // 120.
                        sale->m_dPrice = static_cast<double>(v - a) / f;
                    }
                    sale->m_dVPRICE = v;
                }
                if (global)
                {
                    if (k < globalPrices.size())
                        globalPrices[k] = sale->m_dPrice;
                    globalPriceSet = true;
                }
                else if (globalPriceSet && !vpriceFlag && k < globalPrices.size())
                    sale->m_dPrice += globalPrices[k];
                // Applies only at the node that bears the market's own name. The code is not empty
                // here, so the global node cannot match.
                if (icostFlag && code == pn->m_strName)
                {
                    const CDbPrimal* icst = CCollectorContext::FindColumn(primal, "ICST" + tag);
                    if (icst && icst->m_values[0] > 0)
                    {
                        auto pen = std::make_unique<::CDbPenalty>(1, node->m_nId, &c.m_export);
                        // The penalty is the row's ICOST times the ICST activity: 3 times 12 gives
                        // 36.
                        pen->m_dActivity = static_cast<double>(icostValue) * icst->m_values[0];
                        pen->m_strTag1.Format("%s from Market %s", "DEMAND", (LPCTSTR)code);
                        pen->m_strTag2 = g->m_strReportTag;
                        results.AddPenalty(std::move(pen));
                        // The mirror of the IPRICE case in BuildGlobalPurchase: the quantity is
                        // booked as a purchase for the node and again for the global model, each
                        // under its own stream id.
                        for (const auto& [streamId, nodeId] :
                             {std::pair<long, long>{sId, node->m_nId}, {g->m_nId, m.m_nId}})
                        {
                            period->m_purchases
                                .Add(GlobalPurchase(c, streamId, nodeId, *icst, divisor, venk, basis, r))
                                ->m_strDescription = RowText(t, r, 50);
                        }
                    }
                }
                // Ownership passes to the period here, so the sale has to be complete, price
                // included, before this step.
                period->m_sales.Add(std::move(sale));
            }
        }
    }
}

} // namespace collector
