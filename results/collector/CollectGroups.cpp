// Groups: the GROUPS table's groups with their stream and utility members,
// the members the GROUP columns of BUY and SELL assign (with the streams'
// IPRICE and ICOST), the six standard groups, a periodic model's
// period-spanning groups (PBLNPER, PBLNMIX) and a multi-plant model's
// plant-spanning groups (GBLNMIX, GBLNPER).
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "formats/TableFilTable.h"
#include "results/objects/DbObjects.h"

namespace collector
{

namespace
{

void AddToGroupEverywhere(CCollectorContext& c, const ::CDbGroup& group, const CDbStream& stream)
{
    for (CDbPeriod* period : c.RealPeriods())
        c.Results(*period)
            .GroupPeriod(group.m_nId, c.m_pModel->m_nId)
            .AddMember(stream.m_nId, c.m_pModel->m_nId, period->m_nId, true);
}

void ReadGroupsTable(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    CTableFilTable t;
    if (!c.ReadTable("GROUPS", t, true))
        return;
    const int numberColumn = t.FindColumn("GROUP");
    const bool texts = t.m_arrRowTexts.GetSize() == t.GetRowCount();
    int& counter = c.m_results.m_nGroupNumber;
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        c.m_results.m_bReportGroups = 1;
        const CString name = t.m_arrRowNames[r];
        auto g = std::make_unique<::CDbGroup>(static_cast<long>(r) + 1, &c.m_export);
        g->m_strTag = g->m_strDomainTag = name;
        g->m_strReportTag = c.StreamAlias(name);
        if (texts)
            g->m_strDescription = RowText(t, r, 50);
        g->m_nGroupNumber = t.HasCellAt(r, numberColumn) ? static_cast<int>(t.CellAt(r, numberColumn)) : counter + 1;
        counter = std::max(counter, static_cast<int>(g->m_nGroupNumber));
        ::CDbGroup* group = m.m_groups.Add(std::move(g));
        // The multi-plant model's copies of its groups in the local models are not made yet.
        for (int col = 0; col < t.GetColumnCount(); ++col)
        {
            if (col == numberColumn || !t.HasCellAt(r, col))
                continue;
            const CString member = t.m_arrColumnNames[col];
            if (const CDbStream* stream = m.m_streams.FindTag(member))
                AddToGroupEverywhere(c, *group, *stream);
            else if (const CDbDefinition* utility = m.m_utilities.FindTag(member))
                group->m_utilityMembers.push_back(utility->m_nId);
        }
    }
}

// BUY's GROUP and IPRICE, SELL's GROUP and ICOST.
void ReadTransactionGroups(CCollectorContext& c, const char* pszTable, const char* pszPriceColumn)
{
    CCollectedModel& m = *c.m_pModel;
    CTableFilTable t;
    if (!c.ReadTable(pszTable, t, true))
        return;
    const int groupColumn = t.FindColumn("GROUP");
    const int priceColumn = t.FindColumn(pszPriceColumn);
    if (groupColumn < 0 && priceColumn < 0)
        return;
    const bool buy = CString(pszTable) == "BUY";
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        CDbStream* stream = m.m_streams.FindTag(t.m_arrRowNames[r]);
        if (t.HasCellAt(r, groupColumn) && stream)
        {
            const int number = static_cast<int>(t.CellAt(r, groupColumn));
            for (const auto& g : m.m_groups)
                if (g->m_nGroupNumber == number)
                {
                    AddToGroupEverywhere(c, *g, *stream);
                    break;
                }
        }
        if (t.HasCellAt(r, priceColumn) && stream)
        {
            if (buy)
                stream->m_fNegIPrice = -t.CellAt(r, priceColumn);
            else
                stream->m_fICost = t.CellAt(r, priceColumn);
        }
    }
}

void MakeStandardGroups(CCollectorContext& c)
{
    static const struct
    {
        const char* tag;
        const char* description;
        short flag;
    } kStandard[] = {
        {"#PURC", "PURCHASED STREAMS", 1}, {"#SELL", "SOLD STREAMS", 2},
        {"#BLND", "BLENDED STREAMS", 4},   {"#CRUD", "CRUDES", 8},
        {"#SUBM", "SUBMODEL STREAMS", 16}, {"#INVT", "INVENTORIED STREAMS", 32},
    };
    CCollectedModel& m = *c.m_pModel;
    for (const auto& s : kStandard)
    {
        auto g = std::make_unique<::CDbGroup>(static_cast<long>(m.m_groups.GetSize()) + 1, &c.m_export);
        g->m_strTag = g->m_strReportTag = g->m_strDomainTag = s.tag;
        g->m_strDescription = s.description;
        g->m_nGroupNumber = ++c.m_results.m_nGroupNumber;
        const ::CDbGroup* group = m.m_groups.Add(std::move(g));
        for (CDbPeriod* period : c.RealPeriods())
        {
            ::CDbGroupPeriod& members = c.Results(*period).GroupPeriod(group->m_nId, m.m_nId);
            for (const auto& stream : m.m_streams)
                if (stream->m_nGroupFlags & s.flag)
                    members.AddMember(stream->m_nId, m.m_nId, period->m_nId, false);
        }
    }
}

// The IDs of the members of a group's period (none without the period),
// copied first: making another group's period may move the members' list.
std::vector<long> MemberIds(const ::CDbGroupPeriod* period)
{
    std::vector<long> ids;
    if (period != nullptr)
        for (const ::CDbGroupMember* x : period->m_members)
            ids.push_back(x->m_nId);
    return ids;
}

// A PBLNPER row names a group over the periods its cells select; its members
// are the PBLNMIX rows with a cell in the group's column: a stream in each
// selected period, or the members of a group in those periods. The members
// lie in the group period of the first case period (the whole span), each
// with its own period.
bool BuildPeriodSpanningGroups(CCollectorContext& c)
{
    if (c.m_bGlobal || !c.IsPeriodic())
        return false;
    CCollectedModel& m = *c.m_pModel;
    CTableFilTable mix, per;
    c.ReadTable("PBLNMIX", mix, true); // a missing table counts as an empty one
    if (!c.ReadTable("PBLNPER", per, false))
        return false;
    std::vector<CDbPeriod*> casePeriods;
    for (const auto& p : c.Case().m_periods)
        casePeriods.push_back(p.get());
    if (casePeriods.empty())
        return false;
    const bool texts = per.m_arrRowTexts.GetSize() == per.GetRowCount();
    long counter = static_cast<long>(m.m_groups.GetSize());
    bool made = false;
    for (int r = 0; r < per.GetRowCount(); ++r)
    {
        const CString tag = per.m_arrRowNames[r];
        std::vector<CDbPeriod*> selected;
        for (CDbPeriod* period : casePeriods)
        {
            const int col = per.FindColumn(period->m_strTag);
            if (col >= 0 && per.HasCellAt(r, col))
                selected.push_back(period);
        }
        const int column = mix.FindColumn(tag);
        if (selected.empty() || column < 0)
            continue;
        ::CDbGroup* group = nullptr;
        const auto spanGroup = [&]() -> CDbGroupPeriod&
        {
            if (group == nullptr)
            {
                auto g = std::make_unique<::CDbGroup>(++counter, &c.m_export);
                g->m_strTag = g->m_strTagCopy = g->m_strDomainTag = tag;
                g->m_strReportTag = c.StreamAlias(tag);
                if (texts)
                    g->m_strDescription = RowText(per, r, 50);
                g->m_nGroupNumber = ++c.m_results.m_nGroupNumber;
                g->m_bPeriodSpanning = 1;
                group = m.m_groups.Add(std::move(g));
                made = true;
            }
            return c.Results(*casePeriods.front()).GroupPeriod(group->m_nId, m.m_nId);
        };
        for (int k = 0; k < mix.GetRowCount(); ++k)
        {
            if (!mix.HasCellAt(k, column))
                continue;
            const CString member = mix.m_arrRowNames[k];
            if (const CDbStream* stream = m.m_streams.FindTag(member))
            {
                CDbGroupPeriod& span = spanGroup();
                for (CDbPeriod* period : selected)
                    span.AddMember(stream->m_nId, m.m_nId, period->m_nId, false);
                continue;
            }
            const ::CDbGroup* of = nullptr;
            for (const auto& g : m.m_groups)
                if (g->m_strTag == member && g != group)
                    of = g;
            if (of == nullptr)
                continue;
            const long ofId = of->m_nId;
            for (CDbPeriod* period : selected)
            {
                const std::vector<long> members = MemberIds(&c.Results(*period).GroupPeriod(ofId, m.m_nId));
                CDbGroupPeriod& span = spanGroup();
                for (const long id : members)
                    span.AddMember(id, m.m_nId, period->m_nId, false);
            }
        }
    }
    return made;
}

// The plant of a GBLNMIX member: the model of the plant code's node.
const CCollectedModel* PlantOfCode(const CCollectorContext& c, const CString& code)
{
    for (const auto& n : c.Case().m_nodes)
        if (n->m_strTag == code)
            for (const auto& m : c.m_results.m_models)
                if (m->m_nId == n->m_nId && m->m_strName == n->m_strName)
                    return m.get();
    return nullptr;
}

// A GBLNMIX column names a group over the plants: each row with a cell in
// it is a member, a stream or group (its first three characters) of the
// plant its last character names. A GBLNPER row of the group's tag makes it
// span the periods its cells select too: its stream members then lie in the
// group period of the first case period, each with its own period.
bool BuildPlantSpanningGroups(CCollectorContext& c)
{
    if (!c.m_bGlobal)
        return false;
    CCollectedModel& m = *c.m_pModel;
    CTableFilTable mix, per;
    if (!c.ReadTable("GBLNMIX", mix, false))
        return false;
    const bool periods = c.ReadTable("GBLNPER", per, false);
    std::vector<CDbPeriod*> casePeriods;
    for (const auto& p : c.Case().m_periods)
        casePeriods.push_back(p.get());
    const std::vector<CDbPeriod*> real = c.RealPeriods();
    if (casePeriods.empty())
        return false;
    long counter = static_cast<long>(m.m_groups.GetSize());
    bool made = false;
    for (int column = 0; column < mix.GetColumnCount(); ++column)
    {
        const CString tag = mix.m_arrColumnNames[column];
        ::CDbGroup* group = nullptr;
        int periodRow = -1;
        std::vector<CDbPeriod*> selected;
        for (int k = 0; k < mix.GetRowCount(); ++k)
        {
            if (!mix.HasCellAt(k, column))
                continue;
            const CString member = mix.m_arrRowNames[k];
            const CString memberTag = member.Left(3);
            const CCollectedModel* plant = member.IsEmpty() ? nullptr : PlantOfCode(c, member.Right(1));
            if (!plant)
                continue;
            if (group == nullptr)
            {
                auto g = std::make_unique<::CDbGroup>(++counter, &c.m_export);
                g->m_strTag = g->m_strTagCopy = g->m_strDomainTag = tag;
                g->m_strReportTag = c.StreamAlias(tag);
                g->m_nGroupNumber = ++c.m_results.m_nGroupNumber;
                g->m_bPlantSpanning = 1;
                for (int r = 0; periods && r < per.GetRowCount() && periodRow < 0; ++r)
                    if (per.m_arrRowNames[r].Left(3) == tag)
                        periodRow = r;
                if (periodRow >= 0)
                {
                    g->m_bPlantSpanning = 0;
                    g->m_bPlantPeriodSpanning = 1;
                }
                group = m.m_groups.Add(std::move(g));
                made = true;
                for (CDbPeriod* period : real)
                {
                    bool chosen = periodRow < 0;
                    for (int j = 0; !chosen && j < per.GetColumnCount(); ++j)
                        chosen =
                            per.HasCellAt(periodRow, j) && per.m_arrColumnNames[j].Left(1) == period->m_strTag.Left(1);
                    if (chosen)
                        selected.push_back(period);
                }
            }
            if (const CDbStream* stream = plant->m_streams.FindTag(memberTag))
            {
                for (CDbPeriod* period : selected)
                    c.Results(periodRow >= 0 ? *casePeriods.front() : *period)
                        .GroupPeriod(group->m_nId, m.m_nId)
                        .AddMember(stream->m_nId, plant->m_nId, period->m_nId, false);
                continue;
            }
            const ::CDbGroup* of = nullptr;
            for (const auto& g : plant->m_groups)
                if (of == nullptr && g->m_strTag == memberTag)
                    of = g;
            if (of == nullptr)
                continue;
            const long ofId = of->m_nId;
            for (CDbPeriod* period : selected)
            {
                const std::vector<long> members = MemberIds(c.Results(*period).FindGroupPeriod(ofId, plant->m_nId));
                CDbGroupPeriod& span = c.Results(*period).GroupPeriod(group->m_nId, m.m_nId);
                for (const long id : members)
                    span.AddMember(id, plant->m_nId, period->m_nId, false);
            }
        }
    }
    return made;
}

} // namespace

void BuildGroups(CCollectorContext& c)
{
    c.m_results.m_nGroupNumber = 0;
    c.m_results.m_bReportGroups = 0;
    c.PostStatusText("Building Groups ...");
    ReadGroupsTable(c);
    if (!c.m_bGlobal)
    {
        ReadTransactionGroups(c, "BUY", "IPRICE");
        ReadTransactionGroups(c, "SELL", "ICOST");
        MakeStandardGroups(c);
        BuildPeriodSpanningGroups(c);
    }
    else if (BuildPlantSpanningGroups(c))
        c.m_solution.m_bPlantSpanning = 1;
    c.m_pModel->m_groups.Sort();
}

} // namespace collector
