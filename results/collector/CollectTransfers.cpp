// Transfers between the plants and depots of a global model: one PrTransfer
// row per TRANSFER route and period from the route's T column; the global
// streams' lookups of the local streams they stand for.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/TransferObjects.h"

#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"

#include <algorithm>

namespace collector
{

namespace
{

const CDbNode* FindNodeByTag(const CDbCase& dbCase, const CString& strTag)
{
    for (const auto& n : dbCase.m_nodes)
        if (n->m_strTag == strTag)
            return n.get();
    return nullptr;
}

// One end of a route: its node, and the plant model (null for a depot or the
// global model itself).
struct RouteEnd
{
    const CDbNode* node = nullptr;
    CCollectedModel* model = nullptr;
    ::CDbDepot* depot = nullptr;
};

bool SettleEnd(CCollectorContext& c, const CString& strLetter, RouteEnd& end)
{
    end.node = FindNodeByTag(c.Case(), strLetter);
    if (!end.node)
        return false;
    for (const auto& m : c.m_results.m_models)
        if (m->m_nId == end.node->m_nId && m->m_strName == strLetter)
            end.model = m.get();
    if (end.model)
        end.model->m_dTransferShare = c.m_pModel->m_dTransferShare;
    else
        for (const auto& d : c.m_results.m_depots)
            if (d->m_nId == end.node->m_nId && d->m_strTag == end.node->m_strTag)
                end.depot = d.get();
    return true;
}

// The stream id the end knows the global stream by; FALSE skips the route.
bool EndStream(CCollectorContext& c, const RouteEnd& end, const CDbStream& global, const CString& strBalanceRow,
               long& nStreamId)
{
    nStreamId = global.m_nId;
    if (end.model && !global.m_bDummy)
    {
        const auto* entry = global.FindLookup(end.model->m_nId);
        if (!entry)
            return false;
        nStreamId = entry->m_pStream->m_nId;
        return true;
    }
    if (end.depot)
    {
        CDbStreamArray& streams = end.depot->m_streams;
        if (streams.FindTag(global.m_strTag))
            return true;
        CDbPrimalNode* primal = c.FindPrimalNode(end.node->m_strTag);
        if (!primal)
            return false;
        const CDbPrimalPeriod* period = nullptr;
        if (!primal->m_periods.empty())
            period = primal->m_periods[0]->m_strName.IsEmpty() && primal->m_periods.size() > 1
                         ? primal->m_periods[1].get()
                         : primal->m_periods[0].get();
        if (period && CCollectorContext::FindRow(*period, strBalanceRow))
        {
            auto copy = std::make_unique<CDbStream>(global.m_nId, &c.m_export);
            copy->CopyFrom(global);
            streams.Add(std::move(copy));
            streams.Sort();
        }
    }
    return true;
}

} // namespace

// The global streams' look-ups of the core, the collector's models found
// through their nodes (a model has its node's id).
void BuildGlobalStreamLookups(CCollectorContext& c)
{
    c.m_pModel->m_core.BuildGlobalStreamLookups(&c.m_modelFile, c.Case(),
                                                [&c](const CDbNode& node)
                                                {
                                                    std::vector<::CDbModel*> models;
                                                    for (const auto& m : c.m_results.m_models)
                                                        if (m->m_nId == node.m_nId)
                                                            models.push_back(&m->m_core);
                                                    return models;
                                                });
}

void BuildTransfer(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    CTableFilTable t;
    if (!c.ReadTable("TRANSFER", t, false))
        return;
    CCollectedModel& m = *c.m_pModel;
    const CModelSettingValues& ms = c.MainSettings();
    m.m_dTransferShare = ms.m_SOURCE.GetValue();
    const int vol = t.FindColumn("VOL");
    const int wgt = t.FindColumn("WGT");
    const bool venk = ms.m_UseVenkMGOn.GetValue() != 0;
    const bool texts = t.m_arrRowTexts.GetSize() == t.GetRowCount();

    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        const CString name = t.m_arrRowNames[r];
        if (name.Find('.') >= 0 || name.GetLength() < 5)
            continue;
        const CString tag = name.Left(3);
        const CString fromLetter = name.Mid(3, 1);
        const CString toLetter = name.Mid(4, 1);
        const CString modeLetter = name.Mid(5, 1);
        CDbStream* stream = m.m_streams.FindTag(tag);
        if (!stream)
            continue;
        bool volume = c.Settings().m_VOLBASIS.GetValue() != 0;
        if (t.HasCellAt(r, vol))
            volume = true;
        if (t.HasCellAt(r, wgt))
            volume = false;
        const CString balance = (volume ? "VBAL" : "WBAL") + tag;
        RouteEnd from, to;
        if (!SettleEnd(c, fromLetter, from) || !SettleEnd(c, toLetter, to))
            continue;
        long modeId = 0;
        if (!modeLetter.IsEmpty())
        {
            const CDbMode* mode = nullptr;
            for (const auto& md : c.Case().m_modes)
                if (md->m_strTag == modeLetter || md->m_strName == modeLetter)
                    mode = md.get();
            if (!mode)
                continue;
            modeId = mode->m_nId;
        }
        long fromStream = 0, toStream = 0;
        if (!EndStream(c, from, *stream, balance, fromStream) || !EndStream(c, to, *stream, balance, toStream))
            continue;
        if (texts && stream->m_strDescription.IsEmpty())
            stream->m_strDescription = RowText(t, r, 50);
        const CString column = "T" + tag + fromLetter + toLetter + modeLetter;
        for (const CCollectedPeriodVisit& v : c.Periods(*c.m_pPrimal, false))
        {
            const CDbPrimal* col = CCollectorContext::FindColumn(v.primal, column);
            if (!col)
                continue;
            auto* tr = v.period.m_transfers.Add(std::make_unique<CDbTransfer>(stream->m_nId, m.m_nId, &c.m_export));
            tr->m_nNodeFrom = from.node->m_nId;
            tr->m_nNodeTo = to.node->m_nId;
            tr->m_strFromNodeTag = from.node->m_strTag;
            tr->m_strToNodeTag = to.node->m_strTag;
            tr->m_nFromStreamID = fromStream;
            tr->m_nToStreamID = toStream;
            tr->m_nModeID = modeId;
            tr->m_dActivity = col->m_values[0];
            tr->m_dCost = -(venk ? col->m_values[1] : col->m_values[1] / v.divisor);
            tr->m_dMinValue = col->m_values[2];
            tr->m_dMaxValue = col->m_values[3];
            tr->m_dMarginalValue = col->m_values[4] / v.divisor;
            tr->m_nVWBasisID = volume ? 1 : 0;
        }
    }
}

void SetStreamDescriptionsForDepots(CCollectorContext& c)
{
    for (const auto& depot : c.m_results.m_depots)
        for (CDbStream* s : depot->m_streams)
            if (const CDbStream* g = c.m_pModel->m_streams.FindTag(s->m_strTag))
                s->m_strDescription = g->m_strDescription;
}

// Each plant's BUY and SELL: the report groups of its purchases and sales,
// and its local cost (BUY COST) and price (SELL PRICE) of each stream and period.
void AddReportGroupsLocalCosts(CCollectorContext& c)
{
    if (!c.m_export.m_pLocalModels)
        return;
    CDbCase& dbCase = c.Case();
    CStringArray periodNames;
    for (const CDbPeriod* p : c.RealPeriods())
        if (!p->m_strName.IsEmpty())
            periodNames.Add(p->m_strName);
    for (int i = 0; i < c.m_export.m_pLocalModels->GetSize(); ++i)
    {
        CQuorModelFile* settings = c.m_export.m_pLocalModels->GetAt(i);
        if (!settings)
            continue;
        const CDbNode* node = FindNodeByTag(dbCase, settings->m_strModelName);
        if (!node)
            continue;
        CCollectedModel* plant = nullptr;
        for (const auto& m : c.m_results.m_models)
            if (m->m_nId == node->m_nId && m->m_strName == node->m_strTag)
                plant = m.get();
        if (!plant)
            continue;
        for (const auto& [table, valueColumn] : {std::pair<const char*, const char*>{"BUY", "COST"}, {"SELL", "PRICE"}})
        {
            CTableFilTable t;
            if (!c.ReadTable(table, t, true, settings))
                continue;
            const bool buy = CString(table) == "BUY";
            const int g = t.FindColumn("GROUP");
            CPeriodIndexMap columns;
            int base = -1;
            if (t.FindPeriodColumns(periodNames, valueColumn, columns))
            {
                auto it = columns.find(CString());
                base = it != columns.end() ? it->second : -1;
            }
            for (int r = 0; r < t.GetRowCount(); ++r)
            {
                const CDbStream* stream = plant->m_streams.FindTag(t.m_arrRowNames[r].Left(3));
                if (!stream)
                    continue;
                const int group = t.HasCellAt(r, g) ? static_cast<int>(t.CellAt(r, g)) : 9999;
                const double v = t.HasCellAt(r, base) ? t.CellAt(r, base) : 0.0;
                for (CDbPeriod* period : c.RealPeriods())
                {
                    c.Results(*period); // made here when missing, as before
                    auto col = columns.find(period->m_strName);
                    const double x = col != columns.end() && t.HasCellAt(r, col->second)
                                         ? static_cast<double>(t.CellAt(r, col->second))
                                         : v;
                    if (group != 9999)
                    {
                        if (buy)
                        {
                            if (CDbTransaction* pur =
                                    period->m_purchases.FindLinear(CDbTransaction(stream->m_nId, plant->m_nId)))
                                pur->m_nReportGroup = group;
                        }
                        else
                            for (const auto& market : dbCase.m_markets)
                                if (CDbSale* sale =
                                        period->m_sales.FindLinear(CDbSale(stream->m_nId, plant->m_nId, market->m_nId)))
                                    sale->m_nReportGroup = group;
                    }
                    if (base < 0)
                        continue;
                    // Kept sorted by (ModelID, StreamID).
                    auto& list = period->m_localCostPrices;
                    CDbLocalCostPrice* l = list.Find(CDbLocalCostPrice(stream->m_nId, plant->m_nId));
                    if (!l)
                        l = list.InsertSorted(
                            std::make_unique<CDbLocalCostPrice>(stream->m_nId, plant->m_nId, &c.m_export));
                    (buy ? l->m_dLocalCost : l->m_dLocalPrice) = x;
                }
            }
        }
    }
}

} // namespace collector
