// The modes, markets and depots of a global model, the local models that
// MODELS keeps out of the reports, and the market (MARKTGRP) and plant
// (PLANTGRP) groups.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "appcore/ExtendedTagLookup.h"
#include "appcore/Services.h"
#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/objects/DbObjects.h"

#include <algorithm>

namespace collector
{

namespace
{

// Turns rows of the model's tables into modes, markets, depot nodes and stream groups, driven by
// BuildModesMarketsAndDepots at the end. Modes and markets take their IDs from the row position
// and are sorted by name afterwards, while a depot becomes both a case node and a depot object
// under one ID. The group builders run last because they resolve column names against the markets,
// nodes, streams and groups collected by then. Both create groups through CDemandGroups, which
// adds one to the current model when a row has an entry that resolves.
CString Alias(const CCollectorContext& c, TagKind kind, const CString& name)
{
    if (!c.ExtendedTags())
        return name;
    BOOL found = FALSE;
    return Services::Get().tags().FindExtendedTag(kind, name, found);
}

template <class T>
void ReadNamedEntities(CCollectorContext& c, const char* pszTable, bool bReport, TagKind kind,
                       std::vector<std::unique_ptr<T>>& list)
{
    CTableFilTable t;
    if (!c.ReadTable(pszTable, t, bReport))
        return;
    // Texts are used only when there is one per row; otherwise index r could run past the array or
    // pick another row's text.
    const bool texts = t.m_arrRowTexts.GetSize() == t.GetRowCount();
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        auto e = std::make_unique<T>(&c.m_export);
        // The ID is the 1-based table row, fixed before the sort: with rows B, A the list ends as
        // A (ID 2), B (ID 1), so an ID is not a list position.
        e->m_nId = r + 1;
        e->m_strName = t.m_arrRowNames[r];
        e->m_strTag = Alias(c, kind, e->m_strName);
        if (texts)
            e->m_strDescription = RowText(t, r, 50);
        list.push_back(std::move(e));
    }
    // Stable, so entries with the same name keep their table order.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->m_strName < b->m_strName; });
}

// A market or plant group of the multi-plant model, made at its row's first
// valid entry.
class CDemandGroups
{
public:
    CDemandGroups(CCollectorContext& c, const CTableFilTable& t, bool bMarket) : m_c(c), m_t(t), m_bMarket(bMarket) {}

    ::CDbGroup& Group(int nRow)
    {
        // Further entries of the same row add to the group the first one made.
        if (m_pGroup)
            return *m_pGroup;
        CCollectedModel& m = *m_c.m_pModel;
        const CString name = m_t.m_arrRowNames[nRow];
        // List size plus one: with four groups present the new one gets ID 5. Removing groups from
        // the list would let IDs repeat.
        auto g = std::make_unique<::CDbGroup>(static_cast<long>(m.m_groups.GetSize()) + 1, &m_c.m_export);
        g->m_strTag = g->m_strDomainTag = name;
        g->m_strReportTag = m_c.StreamAlias(name);
        // The counter belongs to the results, not to this object, so the numbers run on from the
        // market groups to the plant groups.
        g->m_nGroupNumber = ++m_c.m_results.m_nGroupNumber;
        (m_bMarket ? g->m_bDemandMarket : g->m_bDemandPlant) = 1;
        if (m_t.m_arrRowTexts.GetSize() == m_t.GetRowCount())
            g->m_strDescription = RowText(m_t, nRow, 50);
        // The model's list takes ownership; the pointer kept here is borrowed.
        m_pGroup = m.m_groups.Add(std::move(g));
        m_bMade = true;
        return *m_pGroup;
    }
    // Must run after each row, or the next row's members would land in this row's group. Made() is
    // not reset by it.
    void NextRow() { m_pGroup = nullptr; }
    bool Made() const { return m_bMade; }

private:
    CCollectorContext& m_c;
    const CTableFilTable& m_t;
    const bool m_bMarket;
    ::CDbGroup* m_pGroup = nullptr;
    bool m_bMade = false;
};

// Takes the market before the period, while CDbGroupPeriod::AddMember wants the period first. All
// IDs are longs, so a swapped pair would still compile.
void AddMember(::CDbGroupPeriod& to, long nMemberId, long nNodeId, long nMarketId, long nPeriodId)
{
    to.AddMember(nMemberId, nNodeId, nPeriodId, false, nMarketId);
}

// In every real period, the members of the source group (id, owning node)
// join the current model's group with the source's node and the market. The
// members are copied first: the group they go to may be the same list's next
// entry.
void CopyGroupMembers(CCollectorContext& c, long nSourceId, long nSourceNodeId, long nGroupId, long nMarketId)
{
    const long nModelId = c.m_pModel->m_nId;
    for (CDbPeriod* period : c.RealPeriods())
    {
        CCollectedPeriod& p = c.Results(*period);
        std::vector<long> members;
        for (const ::CDbGroupMember* e : p.GroupPeriod(nSourceId, nSourceNodeId).m_members)
            members.push_back(e->m_nId);
        ::CDbGroupPeriod& to = p.GroupPeriod(nGroupId, nModelId);
        for (long member : members)
            AddMember(to, member, nSourceNodeId, nMarketId, period->m_nId);
    }
}

// MARKTGRP: per row a group; a column names a stream or group (its first
// three characters) and a market code (its last character).
bool BuildMarketGroups(CCollectorContext& c, const std::vector<const ::CDbDepot*>& depots)
{
    CCollectedModel& m = *c.m_pModel;
    CTableFilTable t;
    if (!c.ReadTable("MARKTGRP", t, false))
        return false;
    const CDbCase& dbCase = c.Case();
    CDemandGroups groups(c, t, true);
    for (int r = 0; r < t.GetRowCount(); ++r, groups.NextRow())
        for (int col = 0; col < t.GetColumnCount(); ++col)
        {
            // Only the presence of an entry counts here; its value is not read.
            if (!t.HasCellAt(r, col))
                continue;
            const CString column = t.m_arrColumnNames[col];
            // Column "ABC2" gives tag "ABC" and code "2". The code is one character at most, so a
            // market with a longer name cannot match.
            const CString tag = column.Left(3), code = column.Right(1);
            auto market = std::find_if(dbCase.m_markets.begin(), dbCase.m_markets.end(),
                                       [&](const auto& k) { return k->m_strName == code; });
            if (market == dbCase.m_markets.end())
                continue;
            const long marketId = (*market)->m_nId;
            // A stream wins over a group with the same tag; if neither exists the entry makes no
            // group.
            if (const CDbStream* stream = m.m_streams.FindTag(tag))
            {
                const long id = groups.Group(r).m_nId;
                for (CDbPeriod* period : c.RealPeriods())
                {
                    ::CDbGroupPeriod& to = c.Results(*period).GroupPeriod(id, m.m_nId);
                    // The local models' own streams join with their model's ID as node; the lookup
                    // of the current model itself is left out.
                    for (const CDbStreamLookup* l : stream->m_globalLookups)
                        if (l->m_nModelId != m.m_nId)
                            AddMember(to, l->m_pStream->m_nId, l->m_nModelId, marketId, period->m_nId);
                    // A depot has no stream of its own here, so the current model's stream joins
                    // once per depot, told apart by the depot's node ID.
                    for (const ::CDbDepot* depot : depots)
                        AddMember(to, stream->m_nId, depot->m_nId, marketId, period->m_nId);
                }
            }
            else if (const ::CDbGroup* source = m.m_groups.FindTag(tag))
                CopyGroupMembers(c, source->m_nId, m.m_nId, groups.Group(r).m_nId, marketId);
        }
    return groups.Made();
}

// PLANTGRP: as MARKTGRP, the last character of a column naming a plant (or
// depot) node whose model (the multi-plant model for a depot) has the
// stream or group.
bool BuildPlantGroups(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    CTableFilTable t;
    if (!c.ReadTable("PLANTGRP", t, false))
        return false;
    const CDbCase& dbCase = c.Case();
    CDemandGroups groups(c, t, false);
    for (int r = 0; r < t.GetRowCount(); ++r, groups.NextRow())
        for (int col = 0; col < t.GetColumnCount(); ++col)
        {
            if (!t.HasCellAt(r, col))
                continue;
            const CString column = t.m_arrColumnNames[col];
            const CString tag = column.Left(3), code = column.Right(1);
            auto node = std::find_if(dbCase.m_nodes.begin(), dbCase.m_nodes.end(),
                                     [&](const auto& n) { return n->m_strTag == code; });
            if (node == dbCase.m_nodes.end())
                continue;
            const long nodeId = (*node)->m_nId;
            // A depot node has no collected model of its own, so the tag is looked up in the
            // current model. nodeId still names the depot, and the members are recorded under it.
            const CCollectedModel* plant = c.m_results.FindModel(nodeId);
            if (!plant || plant == &m)
                plant = &m;
            if (const CDbStream* stream = plant->m_streams.FindTag(tag))
            {
                const long id = groups.Group(r).m_nId;
                // Market 0 stands for no market: plant groups are split by node alone.
                for (CDbPeriod* period : c.RealPeriods())
                    AddMember(c.Results(*period).GroupPeriod(id, m.m_nId), stream->m_nId, nodeId, 0, period->m_nId);
            }
            else if (const ::CDbGroup* source = plant->m_groups.FindTag(tag))
                CopyGroupMembers(c, source->m_nId, nodeId, groups.Group(r).m_nId, 0);
        }
    return groups.Made();
}

} // namespace

// Each table is optional and the result is true in every case. The order matters: markets and
// nodes must be complete before the group builders search them.
bool BuildModesMarketsAndDepots(CCollectorContext& c)
{
    CDbCase& dbCase = c.Case();
    CTableFilTable models;
    if (c.ReadTable("MODELS", models, true))
    {
        const int report = models.FindColumn("REPORT");
        // Without a REPORT column the index is negative, the loop does not start and all report
        // flags stay as they are.
        for (int r = 0; report >= 0 && r < models.GetRowCount(); ++r)
        {
            // Only an explicit 0 hides a model; an empty cell leaves its flag alone.
            if (!models.HasCellAt(r, report) || models.CellAt(r, report) != 0)
                continue;
            const CDbNode* node = dbCase.FindNode(models.m_arrRowNames[r]);
            if (!node)
                continue;
            // ID and name must both agree before the flag is cleared.
            for (const auto& m : c.m_results.m_models)
                if (m->m_nId == node->m_nId && m->m_strName == models.m_arrRowNames[r])
                    m->m_nReportFlag = 0;
        }
    }
    ReadNamedEntities(c, "MODES", false, TagKind::Mode, dbCase.m_modes);
    ReadNamedEntities(c, "MARKETS", true, TagKind::Market, dbCase.m_markets);

    // Borrowed pointers: the depots are owned by m_results.m_depots, and moving a unique_ptr there
    // does not move the object.
    std::vector<const ::CDbDepot*> madeDepots; // in DEPOTS row order
    CTableFilTable depots;
    if (c.ReadTable("DEPOTS", depots, false))
    {
        const bool texts = depots.m_arrRowTexts.GetSize() == depots.GetRowCount();
        for (int r = 0; r < depots.GetRowCount(); ++r)
        {
            const CString name = depots.m_arrRowNames[r];
            auto node = std::make_unique<CDbNode>(&c.m_export);
            // The node count before the push is the new ID: with three nodes present, two depots
            // get 3 and 4. The sort below changes positions, not IDs.
            node->m_nId = static_cast<long>(dbCase.m_nodes.size());
            node->m_strName = node->m_strTag = name;
            node->m_nVWBasis = c.m_pNode ? c.m_pNode->m_nVWBasis : 1;
            // Must read the ID before the node is moved into the case list, since node is null
            // after that.
            auto depot = std::make_unique<::CDbDepot>(node->m_nId, &c.m_export);
            depot->m_strTag = name;
            depot->m_strDisplayTag = c.StreamAlias(name);
            if (texts)
                depot->m_strDescription = RowText(depots, r, 50);
            dbCase.m_nodes.push_back(std::move(node));
            madeDepots.push_back(depot.get());
            c.m_results.m_depots.push_back(std::move(depot));
        }
        // Done once all depots have their IDs, as the group builders refer to nodes by ID and not
        // by position.
        std::stable_sort(dbCase.m_nodes.begin(), dbCase.m_nodes.end(),
                         [](const auto& a, const auto& b) { return a->m_strTag < b->m_strTag; });
    }
    BuildGlobalStreamLookups(c);
    // Market groups come first: they join the model's group list, where a PLANTGRP column that
    // falls back to the current model can then find them as a source.
    c.m_results.m_bMarketGroups = BuildMarketGroups(c, madeDepots) ? 1 : 0;
    c.m_results.m_bPlantGroups = BuildPlantGroups(c) ? 1 : 0;
    // Sorting waits until both builders are done; the IDs already stored with the members do not
    // change.
    c.m_pModel->m_groups.Sort();
    return true;
}

} // namespace collector
