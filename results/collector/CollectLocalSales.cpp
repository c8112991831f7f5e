// Local sales: the SELL table's rows with their SELL columns, per period:
// PrSale rows with their prices (VPRICE per volume, from SELL or from GSELL,
// overridable), sale penalties, group sales (ASEL columns) and the inflow
// link ends of the sold streams.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/TransactionRows.h"

#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/objects/DbObjects.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace collector
{

namespace
{

void PeriodNames(const CCollectorContext& c, CStringArray& names)
{
    for (const CDbPeriod* p : c.RealPeriods())
        if (!p->m_strName.IsEmpty())
            names.Add(p->m_strName);
}

int PeriodColumn(const CPeriodIndexMap& map, const CString& strPeriod)
{
    auto it = map.find(strPeriod);
    if (it != map.end())
        return it->second;
    it = map.find(CString());
    return it != map.end() ? it->second : -1;
}

void BuildGroupSale(CCollectorContext& c, const CTableFilTable& t, int r, const CString& strTag, bool bMinCell,
                    bool bMaxCell)
{
    const ::CDbGroup* group = c.m_pModel->m_groups.FindTag(strTag);
    if (!group)
        return;
    const bool periodic = c.MainIsPeriodic();
    for (const CCollectedPeriodVisit& v : c.Periods(*c.m_pPrimal, true))
    {
        const CDbPrimal* col = CCollectorContext::FindColumn(v.primal, "ASEL" + strTag);
        if (!col)
            continue;
        auto* g = v.period.m_groupSales.Add(
            std::make_unique<CDbGroupTransaction>(group->m_nId, c.m_pModel->m_nId, &c.m_export));
        g->m_dMarginalValue = col->m_values[4] / v.divisor;
        g->m_dMaxValue = col->m_values[3];
        g->m_dMinValue = col->m_values[2];
        // A bound the table does not give is not reported (a periodic model
        // may give it per period).
        if (!bMaxCell && !(periodic && t.HasCellAt(r, t.FindColumn("MAX" + v.primal.m_strName))))
            g->m_dMaxValue = kDbUnset;
        if (!bMinCell && !(periodic && t.HasCellAt(r, t.FindColumn("MIN" + v.primal.m_strName))))
            g->m_dMinValue = kDbUnset;
    }
}

} // namespace

void BuildLocalSale(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    CTableFilTable sell;
    if (!c.ReadTable("SELL", sell, true))
        return;
    CCollectedModel& m = *c.m_pModel;
    const bool local = c.m_results.m_bLocalResults != 0;
    const bool volBasis = c.Settings().m_VOLBASIS.GetValue() != 0;
    const CModelSettingValues& ms = c.MainSettings();

    std::vector<CString> markets;
    if (!local)
    {
        CTableFilTable t;
        if (c.ReadTable("MARKETS", t, true, &c.MainModelFile()))
            for (int i = 0; i < t.GetRowCount(); ++i)
                markets.push_back(t.m_arrRowNames[i]);
    }

    // The price table and its VPRICE column.
    const long type = ms.m_ModelType.GetValue();
    const bool gsell = ms.m_AutomateMixedWeightVolOn.GetValue() != 0 && (IsGlobalModelType(type));
    CTableFilTable gsellTable;
    const CTableFilTable* priceTable = nullptr;
    if (gsell)
    {
        if (ms.m_UseVenkMGOn.GetValue() == 0 && c.ReadTable("GSELL", gsellTable, true) &&
            gsellTable.FindColumn("VPRICE") >= 0)
            priceTable = &gsellTable;
    }
    else if (sell.FindColumn("VPRICE") >= 0)
        priceTable = &sell;
    CPeriodIndexMap priceColumns;
    if (priceTable)
    {
        CStringArray names;
        PeriodNames(c, names);
        priceTable->FindPeriodColumns(names, "VPRICE", priceColumns);
    }

    const CTransactionColumns cols(sell, c.m_results.m_bReportGroups != 0);
    const int minColumn = sell.FindColumn("MIN");
    const int maxColumn = sell.FindColumn("MAX");
    const int icostColumn = sell.FindColumn("ICOST");

    // A periodic model's SELL may hold a stream's period rows (DSL1, DSL2)
    // beside its own: the stream's one SELL column a period is one sale.
    std::set<CString> sold;
    for (int r = 0; r < sell.GetRowCount(); ++r)
    {
        if (!sold.insert(sell.m_arrRowNames[r].Left(3)).second)
            continue;
        const bool minCell = sell.HasCellAt(r, minColumn);
        const bool maxCell = sell.HasCellAt(r, maxColumn);
        const bool icostCell = sell.HasCellAt(r, icostColumn);
        const CString tag = sell.m_arrRowNames[r].Left(3);
        const CDbStream* stream = m.m_streams.FindTag(tag);
        // A plant of a multi-plant run sells at its own gate what its SELL
        // table lists (the SELL column of the stream in its node), beside
        // what it sells to the markets.
        const bool gate = local || c.m_bLocal;
        if (!stream)
        {
            if (local)
                BuildGroupSale(c, sell, r, tag, minCell, maxCell);
            continue;
        }
        CTransactionRow row = cols.Settle(sell, r, volBasis);
        const CString lpName = "SELL" + tag;
        // The price found carries over to the row's later periods.
        float price = CTableFilTable::kMissing;
        for (const CCollectedPeriodVisit& v : c.Periods(*c.m_pPrimal, true))
        {
            CDbPrimal* col = CCollectorContext::FindColumn(v.primal, lpName);
            auto& links = v.period.m_inflows;
            if (!col)
            {
                if (!local)
                {
                    double sum = 0;
                    for (const CString& market : markets)
                        if (const CDbPrimal* ms2 = CCollectorContext::FindColumn(v.primal, "SEL" + tag + market))
                            sum += ms2->m_values[0];
                    ::CDbLink::AddEnd(links, kUnitSell, stream->m_nId, 0, sum);
                }
                continue;
            }
            if (gate)
            {
                auto s = std::make_unique<CDbSale>(stream->m_nId, m.m_nId, 0, &c.m_export);
                s->m_dActivity = col->m_values[0];
                s->m_nReportOrder = r;
                if (HasRowTexts(sell))
                    s->m_strDescription = RowText(sell, r, 50);

                if (priceTable == &gsellTable)
                {
                    if (r < gsellTable.GetRowCount() && gsellTable.m_arrRowNames[r].Left(3) == tag)
                    {
                        const float cell = gsellTable.CellAt(r, PeriodColumn(priceColumns, v.period.m_strName));
                        if (cell != CTableFilTable::kMissing)
                        {
                            price = cell;
                            row.volumeBasis = 0;
                        }
                    }
                }
                else if (priceTable == &sell)
                {
                    const float cell = sell.CellAt(r, PeriodColumn(priceColumns, v.period.m_strName));
                    if (cell != CTableFilTable::kMissing)
                    {
                        price = cell;
                        double value = kDbUnset;
                        if (CCollectorContext::FindColumn(v.primal, "SZZZ" + tag) &&
                            FindParametricOverride(c, "SZZZ" + tag, v.primal.m_strName, m.m_strName, "MIN", value) &&
                            value != kDbUnset)
                            price = static_cast<float>(value);
                    }
                }
                if (price == CTableFilTable::kMissing)
                    s->m_dPrice = col->m_values[1];
                else
                {
                    const ::CDbVTW* vtw = v.results.FindVtw(stream->m_nId, m.m_nId);
                    const double f = vtw ? vtw->m_dValue : 1.0;
                    s->m_dPrice = row.volumeBasis != 0 ? price : price / f;
                    s->m_dVPRICE = price;
                    // The column joins the economic summary's columns unless
                    // it is there already (costed and active, or priced before).
                    const bool active = (col->m_values[1] != 0 && std::fabs(col->m_values[0]) > 1e-6) ||
                                        c.m_results.m_salePriceOverride.count(col) != 0;
                    c.m_results.m_salePriceOverride[col] = s->m_dPrice;
                    if (!active)
                        v.primal.m_activeColumns.push_back(col);
                }
                s->m_dMarginalValue = col->m_values[4] / v.divisor;
                s->m_dMaxValue = col->m_values[3];
                s->m_dMinValue = col->m_values[2];
                s->m_nVWBasisID = row.volumeBasis;
                s->m_nReportGroup = row.reportGroup;

                const float q = stream->m_fNegIPrice != 0 ? static_cast<float>(s->m_dPrice) : 0.0f;
                const float penalty = static_cast<float>(col->m_values[0]) * q;
                if (penalty != 0 || icostCell)
                {
                    auto pen = std::make_unique<::CDbPenalty>(1, m.m_nId, &c.m_export);
                    pen->m_dActivity = penalty;
                    pen->m_strTag1 = col->m_strReportedName;
                    v.results.AddPenalty(std::move(pen));
                }
                v.period.m_sales.Add(std::move(s));
            }
            ::CDbLink::AddEnd(links, kUnitSell, stream->m_nId, 0,
                              LinkValue(v.results, *stream, m.m_nId, col->m_values[0], row.volumeBasis, volBasis));
        }
    }
}

} // namespace collector
