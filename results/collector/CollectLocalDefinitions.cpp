// Local model definitions: streams' descriptions and BUY/SELL flags, blends,
// process units, utilities, capacities, qualities, process capacities with
// their per-period limits, quality scales, interactions and local tags; and
// the list of qualities that blend by weight.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/objects/DbObjects.h"

#include <algorithm>

namespace collector
{

namespace
{

// A quality blends by weight when it is in the weight-basis list (WSPECS).
bool IsWeightBasis(const CCollectorContext& c, const CString& strName)
{
    const auto& list = c.m_results.m_weightBasisQualities;
    return std::find(list.begin(), list.end(), strName) != list.end();
}

CDbQuality* FindOrAddQuality(CCollectorContext& c, const CString& strName)
{
    CCollectedModel& m = *c.m_pModel;
    if (CDbQuality* q = m.m_qualities.FindTag(strName))
        return q;
    auto q = std::make_unique<CDbQuality>(static_cast<long>(m.m_qualities.GetSize()) + 1, &c.m_export);
    q->m_nReportOrder = q->m_nId;
    q->m_strTag = q->m_strTagCopy = q->m_strDomainTag = strName;
    q->m_strReportTag = c.StreamAlias(strName);
    q->m_nVWBasisID = IsWeightBasis(c, strName) ? 0 : 1;
    return m.m_qualities.Add(std::move(q));
}

void StreamsAndBlends(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    std::vector<const char*> tables = {"BUY", "SELL", "BLENDS", "BLNMIX"};
    if (c.IsPeriodic())
        tables.push_back("PINV");
    for (const char* name : tables)
    {
        CTableFilTable t;
        if (!c.ReadTable(name, t, true))
            continue;
        const CString table(name);
        const int liq = table == "BUY" || table == "SELL" ? t.FindColumn("LIQ") : -1;
        if (table == "BLENDS")
        {
            int spec = t.FindColumn("SPEC");
            const int form = spec < 0 ? t.FindColumn("FORM") : -1;
            for (int r = 0; r < t.GetRowCount(); ++r)
            {
                const CDbStream* st = m.m_streams.FindTag(t.m_arrRowNames[r]);
                if (!st)
                    continue;
                auto b = std::make_unique<::CDbBlend>(st->m_nId, &c.m_export);
                b->m_strTag = st->m_strTag;
                b->m_nReportOrder = r;
                if (spec >= 0)
                    b->m_nBlendTypeID = t.HasCellAt(r, spec) ? 2 : 1;
                else if (form >= 0)
                    b->m_nBlendTypeID = t.HasCellAt(r, form) ? 1 : 2;
                m.m_blends.Add(std::move(b));
            }
            m.m_blends.Sort();
        }
        for (int r = 0; r < t.GetRowCount(); ++r)
        {
            CDbStream* st = m.m_streams.FindTag(t.m_arrRowNames[r]);
            if (!st)
                continue;
            const CString text = RowText(t, r, 50);
            if (!text.IsEmpty() && st->m_strDescription.IsEmpty())
                st->m_strDescription = text;
            if (t.HasCellAt(r, liq))
                st->m_fLiquidConversion = t.CellAt(r, liq);
            if (table == "BUY")
                st->m_bBuy = 1;
            if (table == "SELL")
                st->m_bSell = 1;
            if (table == "BUY" || table == "SELL")
                CopyBuySellFlagsToAlternates(c, *st);
        }
    }
}

void ProcessUnits(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    CTableFilTable t;
    if (!c.ReadTable("SUBMODS", t, false))
        return;
    const CDbTagIndex<CDbDefinition> units(m.m_units);
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        CDbDefinition* unit = units.FindTag(t.m_arrRowNames[r]);
        if (!unit)
            continue;
        c.m_results.m_bSubmodelUnits = 1;
        unit->m_nReportOrder = r + 1;
        if (HasRowTexts(t))
            unit->m_strDescription = RowText(t, r, 50);
        CTableFilTable sub;
        if (!c.ReadTable(t.m_arrRowNames[r], sub, true))
            continue;
        for (int i = 0; i < sub.GetRowCount(); ++i)
        {
            const CString& name = sub.m_arrRowNames[i];
            const CString text = RowText(sub, i, 50);
            if (text.IsEmpty() || (name.Left(4) != "VBAL" && name.Left(4) != "WBAL"))
                continue;
            if (CDbStream* st = m.m_streams.FindTag(name.Mid(4, 3)))
                if (st->m_strDescription.IsEmpty())
                    st->m_strDescription = text;
        }
    }
}

void Utilities(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    int buyRows = 0;
    for (const char* name : {"UTILBUY", "UTILSEL"})
    {
        CTableFilTable t;
        if (!c.ReadTable(name, t, true))
            continue;
        const bool buy = CString(name) == "UTILBUY";
        const int group = c.m_results.m_bReportGroups ? t.FindColumn("GROUP") : -1;
        for (int r = 0; r < t.GetRowCount(); ++r)
        {
            CDbDefinition* u = m.m_utilities.FindTag(t.m_arrRowNames[r]);
            if (!u)
                continue;
            u->m_nReportGroup = t.HasCellAt(r, group) ? static_cast<int>(t.CellAt(r, group)) : 9999;
            if (buy)
            {
                u->m_bPurchased = 1;
                u->m_nReportOrder = r + 1;
                if (HasRowTexts(t))
                    u->m_strDescription = RowText(t, r, 50);
            }
            else
            {
                u->m_bSold = 1;
                if (u->m_strDescription.IsEmpty())
                {
                    u->m_nReportOrder = buyRows + r + 1;
                    if (HasRowTexts(t))
                        u->m_strDescription = RowText(t, r, 50);
                }
            }
        }
        if (buy)
            buyRows = t.GetRowCount();
    }
}

void Capacities(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    CTableFilTable t;
    if (!c.ReadTable("CAPS", t, true))
        return;
    const int penalty = t.FindColumn("PENALTY");
    const int report = t.FindColumn("REPORT");
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        auto cap = std::make_unique<CDbDefinition>(static_cast<long>(r) + 1, &c.m_export);
        cap->m_strTag = t.m_arrRowNames[r].Right(3);
        cap->m_strDescription = RowText(t, r, 50);
        cap->m_nReportOrder = r + 1;
        if (t.HasCellAt(r, penalty))
            cap->m_fPenaltyWeight = t.CellAt(r, penalty);
        const float flag = t.CellAt(r, report);
        if (flag == 0 || flag == -1)
            cap->m_nReportFlag = static_cast<int>(flag);
        cap->m_strReportTag = flag != -1 ? c.StreamAlias(cap->m_strTag) : cap->m_strTag;
        m.m_capacities.Add(std::move(cap));
    }
    m.m_capacities.Sort();
}

void Qualities(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    const CModelSettingValues& ms = c.MainSettings();
    CTableFilTable t;
    if (c.ReadTable("BLNXXX", t, true))
        for (int col = 0; col < t.GetColumnCount(); ++col)
        {
            const CString name = t.m_arrColumnNames[col];
            if (m.m_qualities.FindTag(name))
                continue;
            auto q = std::make_unique<CDbQuality>(static_cast<long>(col) + 1, &c.m_export);
            q->m_nReportOrder = col + 1;
            q->m_strTag = q->m_strTagCopy = q->m_strDomainTag = name;
            q->m_strReportTag = c.StreamAlias(name);
            q->m_nVWBasisID = IsWeightBasis(c, name) ? 0 : 1;
            m.m_qualities.Add(std::move(q));
        }
    if (c.ReadTable("PGUESS", t, true))
        for (int col = 0; col < t.GetColumnCount(); ++col)
            FindOrAddQuality(c, t.m_arrColumnNames[col]);
    auto addSpecial = [&](const char* name, const char* description, int basis)
    {
        if (m.m_qualities.FindTag(name))
            return false;
        CDbQuality* q = FindOrAddQuality(c, name);
        q->m_strReportTag = name;
        q->m_strDescription = description;
        q->m_nVWBasisID = basis;
        return true;
    };
    if (ms.m_UseQlavOn.GetValue() != 0 && ms.m_AutoVolumeWeightOn.GetValue() != 0 &&
        c.MainSettings().m_VOLBASIS.GetValue() == 0)
    {
        addSpecial("SPv", "Specific gravity by weight", 0);
        auto& list = c.m_results.m_weightBasisQualities;
        if (std::find(list.begin(), list.end(), CString("SPv")) == list.end())
            list.push_back("SPv");
    }
    if (ms.m_UseQlavOn.GetValue() != 0 && ms.m_VENK_ShortcutDistlOn.GetValue() != 0)
        addSpecial("ECP", "End cut point", 1);
    m.m_qualities.Sort();

    if (c.ReadTable("INDEX", t, true))
        for (int i = 0; i < t.GetRowCount(); ++i)
        {
            if (i % 2 != 0)
                continue;
            CDbQuality* q = FindOrAddQuality(c, t.m_arrRowNames[i]);
            if (q->m_strDescription.IsEmpty())
                q->m_strDescription = RowText(t, i, 50);
        }

    if (c.ReadTable("BLNSPEC", t, false))
        for (int r = 0; r < t.GetRowCount(); ++r)
        {
            const CString& name = t.m_arrRowNames[r];
            if (name == "TYPE" || name == "AREA" || name == "PHASE" || name.Left(6) == "SEASON" || name == "EQUATION")
                continue;
            const char first = name.IsEmpty() ? '\0' : name[0];
            if (first != 'N' && first != 'X' && first != 'P')
                continue;
            CDbQuality* q = FindOrAddQuality(c, name.Mid(1, 3));
            if (q->m_strDescription.IsEmpty())
                q->m_strDescription = RowText(t, r, 50);
        }
}

void ProcessCapacities(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    CTableFilTable t;
    if (!c.ReadTable("zproclim", t, false) || t.GetRowCount() == 0)
        if (!c.ReadTable("PROCLIM", t, false))
            return;
    const int penalty = t.FindColumn("PENALTY");
    const int report = t.FindColumn("REPORT");
    const int minColumn = t.FindColumn("MIN");
    const int maxColumn = t.FindColumn("MAX");
    CStringArray periodNames;
    for (const CDbPeriod* p : c.RealPeriods())
        if (!p->m_strName.IsEmpty())
            periodNames.Add(p->m_strName);
    CPeriodIndexMap minColumns;
    CPeriodIndexMap maxColumns;
    t.FindPeriodColumns(periodNames, "MIN", minColumns);
    t.FindPeriodColumns(periodNames, "MAX", maxColumns);
    auto periodCell = [&](const CPeriodIndexMap& map, int r, const CString& period, int plain)
    {
        auto it = map.find(period);
        float cell = it != map.end() ? t.CellAt(r, it->second) : CTableFilTable::kMissing;
        if (cell == CTableFilTable::kMissing)
            cell = t.CellAt(r, plain);
        // A missing cell is an unset limit (the double 1e30, not the widened float).
        return cell != CTableFilTable::kMissing ? static_cast<double>(cell) : kDbUnset;
    };

    // Each model's limits are a block of its own behind those of the models collected before it.
    std::map<CCollectedPeriod*, size_t> bases;
    int made = 0;
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        const CString& s = t.m_arrRowNames[r];
        if (s.GetLength() < 4)
            continue;
        const CString k = s.Mid(1, 3);
        const bool isLong = s.GetLength() >= 7;
        CDbDefinition* cap = nullptr;
        for (const auto& p : m.m_processCapacities)
            if (p->m_strTag == k && (!p->m_unitQualities.IsEmpty()) == isLong)
            {
                cap = p;
                break;
            }
        if (!cap)
        {
            auto p = std::make_unique<CDbDefinition>(static_cast<long>(++made), &c.m_export);
            p->m_nReportOrder = made;
            p->m_strTag = k;
            cap = m.m_processCapacities.Add(std::move(p));
        }
        if (isLong)
        {
            if (const CDbQuality* q = m.m_qualities.FindTag(k))
            {
                cap->m_strTag = s.Mid(4, 3);
                auto uq = std::make_unique<CDbUnitQuality>(q->m_nId, &c.m_export);
                uq->m_strTag = q->m_strTag;
                uq->m_strText = c.StreamAlias(q->m_strTag);
                cap->m_unitQualities.Add(std::move(uq));
            }
        }
        else
            cap->m_bSpecialUnit = 1;
        if (HasRowTexts(t))
            cap->m_strDescription = RowText(t, r, 50);
        if (t.HasCellAt(r, penalty))
            cap->m_fPenaltyWeight = t.CellAt(r, penalty);
        const float flag = t.CellAt(r, report);
        if (flag == 0 || flag == -1 || flag == 2)
            cap->m_nReportFlag = static_cast<int>(flag);
        cap->m_strReportTag = c.ExtendedTags() && flag != -1 ? c.StreamAlias(cap->m_strTag) : cap->m_strTag;

        for (const CCollectedPeriodVisit& v :
             c.m_pPrimal ? c.Periods(*c.m_pPrimal, true) : std::vector<CCollectedPeriodVisit>())
        {
            CCollectedPeriod& p = v.results;
            auto found = bases.find(&p);
            if (found == bases.end())
            {
                found = bases.emplace(&p, p.m_processLimitMin.size()).first;
                p.m_processLimitMin.resize(found->second + static_cast<size_t>(t.GetRowCount()), kDbUnset);
                p.m_processLimitMax.resize(found->second + static_cast<size_t>(t.GetRowCount()), kDbUnset);
            }
            const size_t at = found->second + static_cast<size_t>(cap->m_nId - 1);
            if (cap->m_nReportFlag == -1 || cap->m_nReportFlag == 2)
            {
                p.m_processLimitMin.at(at) = kDbUnset;
                p.m_processLimitMax.at(at) = kDbUnset;
            }
            else
            {
                p.m_processLimitMin.at(at) = periodCell(minColumns, r, v.period.m_strName, minColumn);
                p.m_processLimitMax.at(at) = periodCell(maxColumns, r, v.period.m_strName, maxColumn);
            }
        }
    }
}

void QualityTables(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    CTableFilTable t;
    if (c.ReadTable("ADDITIVE", t, false))
    {
        const int sus = t.FindColumn("SUS");
        if (sus >= 0)
            for (int col = sus + 1; col < t.GetColumnCount(); ++col)
            {
                CDbQuality* q = m.m_qualities.FindTag(t.m_arrColumnNames[col]);
                if (!q)
                    continue;
                for (int r = 0; r < t.GetRowCount(); ++r)
                {
                    if (!q->m_strUtilityTag.IsEmpty() && q->m_strUtilityTag != " ")
                        break;
                    if (t.CellAt(r, col) != 1 || t.CellAt(r, sus) != 0)
                        continue;
                    for (int u = 0; u < sus; ++u)
                        if (t.CellAt(r, u) == 0)
                        {
                            q->m_strUtilityTag = t.m_arrColumnNames[u];
                            break;
                        }
                }
            }
    }
    if (c.ReadTable("SCALE", t, true))
    {
        const int scale = t.FindColumn("SCALE");
        const int penalty = t.FindColumn("PENALTY");
        for (int r = 0; r < t.GetRowCount(); ++r)
        {
            CDbQuality* q = m.m_qualities.FindTag(t.m_arrRowNames[r].Left(3));
            if (!q)
                continue;
            const CString text = RowText(t, r, 50);
            if (!text.IsEmpty())
                q->m_strDescription = text;
            const float value = t.CellAt(r, scale);
            if (value != CTableFilTable::kMissing && value > 0)
                q->m_fScale = c.MainSettings().m_UseQlavOn.GetValue() != 0 ? 1.0f : value;
            if (t.HasCellAt(r, penalty))
                q->m_fPenaltyWeight = t.CellAt(r, penalty);
        }
    }
    if (c.ReadTable("WSPECS", t, true) && HasRowTexts(t))
        for (int r = 0; r < t.GetRowCount(); ++r)
            if (CDbQuality* q = m.m_qualities.FindTag(t.m_arrRowNames[r].Left(3)))
                if (q->m_strDescription.IsEmpty())
                    q->m_strDescription = RowText(t, r, 50);
    if (c.ReadTable("INTERACT", t, false))
    {
        const bool venk = c.MainSettings().m_UseVenkMGOn.GetValue() != 0;
        for (int r = 0; r < t.GetRowCount(); ++r)
        {
            CString key;
            key.Format("%03d", r + 1);
            const CString& name = t.m_arrRowNames[r];
            CDbQuality* q = m.m_qualities.FindTag(venk ? name : key);
            if (!q)
                continue;
            const CDbStream* st = m.m_streams.FindTag(name.Right(3));
            const CDbQuality* second = m.m_qualities.FindTag(name.Left(3));
            if (st && second)
            {
                q->m_nInteractionQuality = second->m_nId;
                q->m_nInteractionStream = st->m_nId;
            }
        }
    }
}

} // namespace

void BuildLocalDefinitions(CCollectorContext& c)
{
    StreamsAndBlends(c);
    ProcessUnits(c);
    Utilities(c);
    Capacities(c);
    Qualities(c);
    ProcessCapacities(c);
    QualityTables(c);
}

void ReadWeightBasisQualities(CCollectorContext& c)
{
    auto& list = c.m_results.m_weightBasisQualities;
    list.clear();
    CTableFilTable t;
    if (c.ReadTable("WSPECS", t, true))
        for (int r = 0; r < t.GetRowCount(); ++r)
            list.push_back(t.m_arrRowNames[r]);
    if (list.empty())
        list = {"SUL", "BTU"};
}

} // namespace collector
