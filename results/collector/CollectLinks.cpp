// Flow links: the link ends the builders left in each period (purchases,
// sales, utilities and units in the collected period's lists, blends in the
// core period's) paired by stream into PrLink records, a stream with an
// inventory routed through its tank, and by utility into PrUtilityLink.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "results/objects/DbObjects.h"

#include <algorithm>
#include <map>
#include <set>

namespace collector
{

namespace
{

// One end of a flow, copied from a link record whose fields have general names: item is the stream
// or utility that pairs the ends, type the kind of node, and unit the node's ID.
struct CEnd
{
    int type = 0;
    long item = 0;
    long unit = 0;
    double value = 0;
};

// Copies the list into plain values and leaves out null entries. The result no longer depends on
// the list, which BuildLinks clears later.
std::vector<CEnd> Ends(const CDbArray<::CDbLink>& list)
{
    std::vector<CEnd> ends;
    for (const ::CDbLink* e : list)
        if (e)
            ends.push_back({static_cast<int>(e->m_nId), e->m_nOwnerId, e->m_nThird, e->m_dValue});
    // Pair relies on the ascending item order. Within an item the ends go by type, and ends equal
    // in both keep their list order.
    std::stable_sort(ends.begin(), ends.end(),
                     [](const CEnd& a, const CEnd& b) { return a.item != b.item ? a.item < b.item : a.type < b.type; });
    return ends;
}

// Each outflow end with each inflow end of the same item, in order.
template <class F>
void Pair(const std::vector<CEnd>& out, const std::vector<CEnd>& in, F&& make)
{
    // A merge over two sorted lists, where start marks the first inflow end not yet passed. For
    // outflow items 3, 3, 7 and inflow items 3, 5, 7 it makes three calls: two for item 3 and one
    // for item 7. Item 5 has no outflow end and gives none.
    std::size_t start = 0;
    for (std::size_t o = 0; o < out.size(); ++o)
    {
        if (o > 0 && out[o].item == out[o - 1].item)
        {
            // The previous outflow end left start behind its matches. A further end of the same
            // item has to go back over them, or it would be paired with nothing.
            while (start > 0 && in[start - 1].item == out[o].item)
                --start;
        }
        while (start < in.size() && in[start].item < out[o].item)
            ++start;
        std::size_t i = start;
        for (; i < in.size() && in[i].item == out[o].item; ++i)
            make(out[o], in[i]);
        start = i;
    }
}

// The names of the model's streams, units and blends by id (first of an id).
struct CLinkNames
{
    explicit CLinkNames(const CCollectedModel& m)
    {
        for (const auto& s : m.m_streams)
            streams.emplace(s->m_nId, s->m_strTag);
        for (const auto& u : m.m_units)
            units.emplace(u->m_nId, u->m_strTag);
        for (const auto& b : m.m_blends)
            blends.emplace(b->m_nId, b->m_strTag);
    }
    static CString Find(const std::map<long, CString>& map, long id)
    {
        auto it = map.find(id);
        return it == map.end() ? CString() : it->second;
    }
    CString StreamTag(long id) const { return Find(streams, id); }
    // Gives the display name of a node. An ID that is not found yields an empty name for a unit,
    // and for a blend as well instead of a bare "B". A tank is named after its stream, so it uses
    // the item and not the unit.
    CString NodeName(const CEnd& end) const
    {
        switch (end.type)
        {
        case kUnitBuy: return "BUY";
        case kUnitSubmod: return Find(units, end.unit);
        case kUnitBlend:
        {
            const CString tag = Find(blends, end.unit);
            return tag.IsEmpty() ? CString() : "B" + tag;
        }
        case kUnitSell: return "SELL";
        case kUnitTank: return "T" + StreamTag(end.item);
        default: return CString();
        }
    }
    std::map<long, CString> streams, units, blends;
};

// Compares the IDs and both nodes but not the flow values or names, so two records that differ
// only in value count as the same link.
bool SameLink(const ::CDbLinkData& a, const ::CDbLinkData& b)
{
    return a.m_nOwnerId == b.m_nOwnerId && a.m_nId == b.m_nId && a.m_nSourceID == b.m_nSourceID &&
           a.m_nSourceUnitTypeID == b.m_nSourceUnitTypeID && a.m_nDestinationID == b.m_nDestinationID &&
           a.m_nDestinationUnitTypeID == b.m_nDestinationUnitTypeID;
}

} // namespace

void BuildLinks(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    const long model = m.m_nId;
    const CLinkNames names(m);
    for (CDbPeriod* period : c.RealPeriods())
    {
        // The streams of this model with an inventory in the period.
        std::set<long> tanks;
        // Other models can have inventories in the same period, and their stream IDs must not turn
        // this model's streams into tank streams.
        for (const CDbInventory* inv : period->m_inventories)
            if (inv->m_nOwnerId == model)
                tanks.insert(inv->m_nId);
        const std::vector<CEnd> out = Ends(period->m_outflows);
        const std::vector<CEnd> in = Ends(period->m_inflows);
        // Each side keeps the value of its own end, so the from and to values of a link may
        // differ. Names are left to the caller.
        auto record = [&](long item, const CEnd& from, const CEnd& to)
        {
            auto link = std::make_unique<::CDbLinkData>(item, model, &c.m_export);
            link->m_nSourceID = from.unit;
            link->m_nSourceUnitTypeID = from.type;
            link->m_dFromValue = from.value;
            link->m_nDestinationID = to.unit;
            link->m_nDestinationUnitTypeID = to.type;
            link->m_dToValue = to.value;
            return link;
        };
        Pair(out, in,
             [&](const CEnd& o, const CEnd& i)
             {
                 const long s = o.item;
                 const CString tag = names.StreamTag(s);
                 if (tanks.count(s) != 0)
                 {
                     // The tank stands between the two ends, with the stream ID as its node ID.
                     // Its value is 0, so the first leg has a to value of 0 and the second a from
                     // value of 0.
                     const CEnd tank{kUnitTank, s, s, 0};
                     auto first = record(s, o, tank);
                     first->m_strNodeFrom = names.NodeName(o);
                     first->m_strNodeTo = "T" + tag;
                     auto second = record(s, tank, i);
                     second->m_strNodeFrom = "T" + tag;
                     second->m_strNodeTo = names.NodeName(i);
                     for (auto* made : {&first, &second})
                     {
                         (*made)->m_strStreamText = tag;
                         // Pair repeats the legs: two sources and three destinations make six
                         // calls and twelve legs, of which only five are different. The search
                         // keeps the first of each, and a repeated leg is freed with its pointer.
                         bool known = false;
                         for (const ::CDbLinkData* l : period->m_links)
                             if (l && SameLink(*l, **made))
                                 known = true;
                         if (!known)
                             period->m_links.InsertSorted(std::move(*made));
                     }
                     // The two legs replace the direct link; without this return the stream would
                     // also be recorded as bypassing its tank.
                     return;
                 }
                 auto link = record(s, o, i);
                 link->m_strNodeFrom = names.NodeName(o);
                 link->m_strNodeTo = names.NodeName(i);
                 link->m_strStreamText = tag;
                 period->m_links.InsertSorted(std::move(link));
             });
        const std::vector<CEnd> uout = Ends(period->m_utilityOutflows);
        const std::vector<CEnd> uin = Ends(period->m_utilityInflows);
        // Utilities have no tank routing, and their links are stored without node names or stream
        // text.
        Pair(uout, uin,
             [&](const CEnd& o, const CEnd& i) { period->m_utilityLinks.InsertSorted(record(o.item, o, i)); });
        // The ends are this model's: the next model starts without them.
        period->m_inflows.Clear();
        period->m_outflows.Clear();
        period->m_utilityInflows.Clear();
        period->m_utilityOutflows.Clear();
    }
}

} // namespace collector
