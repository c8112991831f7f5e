// Groups: the GROUPS table's groups with their stream and utility members,
// the members the GROUP columns of BUY and SELL assign (with the streams'
// IPRICE and ICOST), and the six standard groups.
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
    }
    c.m_pModel->m_groups.Sort();
}

} // namespace collector
