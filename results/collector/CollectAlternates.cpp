// Alternate streams and utilities: the (base, alternate) tag pairs of the
// table map. A base stream that names an alternate gets a PrAlternateStream
// row; a base tag the model does not know is made as a dummy stream (with a
// factor of 1.0), so that its alternate's row can name it. A pair of two
// crude streams instead puts the base crude into its alternate crude's
// group, whose one bought member is later reported under the group's tag.
// Utility pairs need both utilities; no utility is made. The reverse indexes
// (per alternate, the bases naming it) carry links, BUY/SELL flags and
// volume-to-weight factors between them.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/QualityStepsBridge.h"

#include "model/QuorModelFile.h"
#include "results/QuorDbExport.h"
#include "results/objects/DbModel.h"
#include "results/objects/DbObjects.h"

#include <algorithm>

namespace collector
{

namespace
{

constexpr short kCrudeFlag = 8; // the #CRUD bit of the standard group flags

CString Trimmed(CString s)
{
    s.TrimRight(" ");
    return s;
}

std::unique_ptr<::CDbAlternate> MakeAlternate(const CString& strBase, long nBase, long nNode, long nAlternate,
                                              const CString& strAlternate, CQuorDbExport* pExport)
{
    auto a = std::make_unique<::CDbAlternate>(strBase, pExport);
    a->m_nId = nBase;
    a->m_nAlternateNodeID = nNode;
    a->m_nAlternateID = nAlternate;
    a->m_strAlternateTag = strAlternate;
    return a;
}

void AddToIndex(std::map<long, std::vector<long>>& index, long nAlternate, long nBase)
{
    index[nAlternate].push_back(nBase);
}

const CDbStream& MakeMissingBase(CCollectorContext& c, const CString& tag)
{
    CCollectedModel& m = *c.m_pModel;
    const bool universal = c.MainSettings().m_UniversalIdsOn.GetValue() != 0;
    auto made = c.NewStream(universal ? PackTagCode(tag) : m.m_streams.NextFreeId(), tag);
    made->m_strReportTag = c.StreamAlias(tag);
    made->m_strDescription = "MissingAlternateTag";
    made->m_bDummy = 1;
    made->m_nVolumeFlag = 0;
    made->m_nGroupFlags = 0;
    made->m_nReportOrder = m.m_streams.GetSize();
    const CDbStream* stream = m.m_streams.Add(std::move(made));
    for (CDbPeriod* period : c.RealPeriods())
        c.Results(*period).SetVtw(stream->m_nId, m.m_nId, 1.0);
    return *stream;
}

void AddAltCrudeMember(CCollectedModel& m, const CDbStream& alternate, const CDbStream& base)
{
    auto group = std::find_if(m.m_altCrudes.begin(), m.m_altCrudes.end(),
                              [&](const CCollectedModel::CAltCrude& g) { return g.m_strTag == alternate.m_strTag; });
    if (group == m.m_altCrudes.end())
    {
        m.m_altCrudes.push_back({alternate.m_nId, alternate.m_strTag, {}});
        group = std::prev(m.m_altCrudes.end());
    }
    auto& members = group->m_members;
    if (std::any_of(members.begin(), members.end(), [&](const auto& e) { return e.first == base.m_strTag; }))
        return;
    members.emplace_back(base.m_strTag, base.m_nId);
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// The period's purchase of (stream, model); null when there is none.
CDbTransaction* FindPurchase(CDbPeriod& p, long nStreamId, long nModelId)
{
    return p.m_purchases.FindLinear(CDbTransaction(nStreamId, nModelId));
}

} // namespace

void BuildAlternateStreams(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    for (const auto& [rawBase, rawAlternate] : c.m_header.alternateTags)
    {
        const CString tag = Trimmed(rawBase);
        const CDbStream* alternate = m.m_streams.FindTag(Trimmed(rawAlternate));
        if (!alternate)
            continue;
        const CDbStream* base = m.m_streams.FindTag(tag);
        if (!base)
            base = &MakeMissingBase(c, tag);
        if ((base->m_nGroupFlags & kCrudeFlag) && (alternate->m_nGroupFlags & kCrudeFlag))
        {
            AddAltCrudeMember(m, *alternate, *base);
            continue;
        }
        m.m_alternateStreams.Add(
            MakeAlternate(base->m_strTag, base->m_nId, m.m_nId, alternate->m_nId, alternate->m_strTag, &c.m_export));
        AddToIndex(m.m_alternateIndex, alternate->m_nId, base->m_nId);
    }
    m.m_alternateStreams.Sort();
    std::stable_sort(m.m_altCrudes.begin(), m.m_altCrudes.end(),
                     [](const auto& a, const auto& b) { return a.m_strTag < b.m_strTag; });
    m.m_streams.Sort();

    for (const auto& [rawBase, rawAlternate] : c.m_header.alternateUtilityTags)
    {
        const CDbDefinition* base = m.m_utilities.FindTag(Trimmed(rawBase));
        const CDbDefinition* alternate = m.m_utilities.FindTag(Trimmed(rawAlternate));
        if (!base || !alternate)
            continue;
        m.m_alternateUtilities.Add(
            MakeAlternate(base->m_strTag, base->m_nId, m.m_nId, alternate->m_nId, alternate->m_strTag, &c.m_export));
        AddToIndex(m.m_alternateUtilityIndex, alternate->m_nId, base->m_nId);
    }
    m.m_alternateUtilities.Sort();
}

void BuildAltCrudeTransactions(CCollectorContext& c, CCollectedModel& m)
{
    const std::vector<CDbPeriod*> periods = c.RealPeriods();
    for (const CCollectedModel::CAltCrude& group : m.m_altCrudes)
    {
        // The one member bought while the alternate crude is not.
        CString chosen;
        bool keep = false;
        for (CDbPeriod* period : periods)
        {
            CDbPeriod& p = *period;
            const CDbTransaction* own = FindPurchase(p, group.m_nId, m.m_nId);
            if (!own || own->m_dActivity < 0)
                continue;
            if (own->m_dActivity > 0)
            {
                keep = true;
                break;
            }
            for (const auto& [tag, id] : group.m_members)
            {
                const CDbTransaction* bought = FindPurchase(p, id, m.m_nId);
                if (!bought || !(bought->m_dActivity > 0))
                    continue;
                if (!chosen.IsEmpty() && chosen != tag)
                {
                    keep = true;
                    break;
                }
                chosen = tag;
            }
            if (keep)
                break;
        }
        if (keep || chosen.IsEmpty())
            continue;
        const CString label = chosen + ": AltCrude " + group.m_strTag;
        for (CDbPeriod* period : periods)
        {
            CDbPeriod& p = *period;
            for (const auto& [tag, id] : group.m_members)
            {
                if (tag != chosen)
                    continue;
                CDbTransaction* bought = FindPurchase(p, id, m.m_nId);
                if (!bought || !(bought->m_dActivity > 0))
                    continue;
                if (CDbStream* stream = m.m_streams.FindTag(tag))
                {
                    stream->m_strReportTag = group.m_strTag;
                    stream->m_strDescription = label;
                    bought->m_strDescription = label;
                }
                break;
            }
        }
    }
}

void CopyBuySellFlagsToAlternates(CCollectorContext& c, const CDbStream& stream)
{
    CCollectedModel& m = *c.m_pModel;
    auto it = m.m_alternateIndex.find(stream.m_nId);
    if (it == m.m_alternateIndex.end())
        return;
    for (long id : it->second)
        for (const auto& s : m.m_streams)
            if (s->m_nId == id)
            {
                if (!s->m_bBuy)
                    s->m_bBuy = stream.m_bBuy;
                if (!s->m_bSell)
                    s->m_bSell = stream.m_bSell;
                break;
            }
}

void CopyAlternateStreamVTW(CCollectorContext& c)
{
    QualitySteps(c).m_pModel->CopyAlternateVTW(c.Case());
}

} // namespace collector
