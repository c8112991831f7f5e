// Alternate tags: alternate streams and utilities with their reverse
// indexes, base streams missing from the model, and alternate-crude groups
// whose one bought base crude is reported under the group's tag.
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"

#include <algorithm>

namespace
{

// Strips trailing spaces only, so "AB  " becomes "AB"; the by-value parameter leaves the caller's
// string alone.
CString Trimmed(CString s)
{
    s.TrimRight(" ");
    return s;
}

// The index entry of the alternate id (made when missing) receives the base id.
void AddToIndex(CDbArray<CDbInt>& index, long nAlternateId, long nBaseId)
{
    // The index is sorted only after all pairs are read, so this lookup must not depend on order.
    CDbInt probe(nAlternateId);
    CDbInt* entry = index.FindLinear(probe);
    if (!entry)
        entry = index.Add(std::make_unique<CDbInt>(nAlternateId));
    entry->m_values.push_back(nBaseId);
}

// The #CRUD bit of the standard group flags: a pair of two crudes makes an
// alternate-crude group.
constexpr long kCrudeGroupFlag = 8;

// The period's factor of (stream, node) takes the value; a missing one is
// made in its sorted place.
void SetVtw(CDbPeriod& period, long nStreamId, long nNodeId, double dValue, CResultsContext* pExport)
{
    CDbVTW* v = period.m_vtws.Find(CDbVTW(nStreamId, nNodeId));
    if (!v)
        v = period.m_vtws.InsertSorted(std::make_unique<CDbVTW>(nStreamId, nNodeId, pExport));
    v->m_dValue = dValue;
}

const CDbTransaction* FindPurchase(const CDbPeriod& period, long nStreamId, long nModelId)
{
    // Null when the model has no purchase record of the stream in this period, which callers treat
    // differently from a record with activity 0.
    CDbTransaction probe(nStreamId, nModelId);
    return period.m_purchases.FindLinear(probe);
}

} // namespace

// Must run before BuildAlternateCrudes, which works on the m_altCrudes groups filled here. Two
// crudes go into a group; every other stream pair becomes an alternate entry plus a reverse index
// entry. Pairs (A, X) and (B, X) give entries A to X and B to X, and the index entry X with the
// ids of A and B.
void CDbModel::BuildAlternateTags(const std::vector<std::pair<CString, CString>>& streamPairs,
                                  const std::vector<std::pair<CString, CString>>& utilityPairs, CDbCase& dbCase)
{
    const CModelSettingValues& s = m_pExport->Settings();
    const bool universal = s.m_UniversalIdsOn.GetValue() != 0;
    // The streams are in sorted order at every FindStream call: sorted here and again after each
    // base added in the loop.
    m_streams.Sort();
    for (const auto& [rawBase, rawAlternate] : streamPairs)
    {
        const CString baseTag = Trimmed(rawBase);
        // An unknown alternate drops the pair, whereas an unknown base is created below.
        CDbStream* alternate = FindStream(Trimmed(rawAlternate));
        if (!alternate)
            continue;
        CDbStream* base = FindStream(baseTag);
        if (!base)
        {
            // With universal ids the FromCode constructor is used and the id is left as it made
            // it; otherwise the next free id of the list is assigned before the stream joins it.
            auto made = universal ? std::make_unique<CDbStream>(CDbEntity::FromCode{}, baseTag, m_pExport)
                                  : std::make_unique<CDbStream>(baseTag, m_pExport);
            if (!universal)
                made->m_nId = m_streams.NextFreeId();
            // Taken before the Add, so with 12 streams present the new one gets order 12, after
            // orders 0 to 11.
            made->m_nReportOrder = m_streams.GetSize();
            made->MakeMissingAlternate();
            made->m_strLocalTag = baseTag;
            made->m_nVolumeFlag = 0;
            // Zero flags also keep a made base out of the crude branch below, so its pair becomes
            // an ordinary alternate.
            made->m_nGroupFlags = 0;
            made->m_strReportTag = StreamAlias(baseTag);
            base = m_streams.Add(std::move(made));
            m_streams.Sort();
            // Each period from the first real one on gets a factor of 1.0 for the new stream at
            // this model; earlier periods are left alone.
            for (size_t p = static_cast<size_t>(dbCase.FirstRealPeriod()); p < dbCase.m_periods.size(); ++p)
                SetVtw(*dbCase.m_periods[p], base->m_nId, m_nId, 1.0, m_pExport);
        }
        // Both streams need the bit: flags 12 and 8 form a group, 12 and 4 do not.
        if ((base->m_nGroupFlags & kCrudeGroupFlag) && (alternate->m_nGroupFlags & kCrudeGroupFlag))
        {
            CDbAltCrude probe(alternate->m_strTag);
            CDbAltCrude* group = m_altCrudes.FindLinear(probe);
            if (!group)
            {
                group = m_altCrudes.Add(std::make_unique<CDbAltCrude>(alternate->m_strTag, m_pExport));
                // The group carries the alternate's own id, by which BuildAlternateCrudes finds
                // the purchase of the alternate itself.
                group->m_nId = alternate->m_nId;
            }
            CDbStream memberProbe(base->m_strTag);
            // A repeated pair adds no second member. Members are copies owned by the group, so
            // later changes to the model's stream do not reach them.
            if (!group->m_members.FindLinear(memberProbe))
            {
                auto copy = std::make_unique<CDbStream>(base->m_nId, m_pExport);
                copy->CopyFrom(*base);
                group->m_members.Add(std::move(copy));
                group->m_members.Sort();
            }
            continue;
        }
        CDbAlternate* a = m_alternateStreams.Add(std::make_unique<CDbAlternate>(base->m_strTag, m_pExport));
        a->m_nId = base->m_nId;
        a->m_nAlternateNodeID = m_nId;
        a->m_nAlternateID = alternate->m_nId;
        a->m_strAlternateTag = alternate->m_strTag;
        AddToIndex(m_alternateStreamIndex, alternate->m_nId, base->m_nId);
    }
    m_alternateStreams.Sort();
    m_alternateStreamIndex.Sort();
    m_altCrudes.Sort();

    m_utilities.Sort();
    for (const auto& [rawBase, rawAlternate] : utilityPairs)
    {
        // Unlike streams, a missing base utility is not created: the pair counts only when both
        // are found.
        const CDbDefinition* base = FindUtility(Trimmed(rawBase));
        const CDbDefinition* alternate = FindUtility(Trimmed(rawAlternate));
        if (!base || !alternate)
            continue;
        CDbAlternate* a = m_alternateUtilities.Add(std::make_unique<CDbAlternate>(base->m_strTag, m_pExport));
        a->m_nId = base->m_nId;
        a->m_nAlternateNodeID = m_nId;
        a->m_nAlternateID = alternate->m_nId;
        a->m_strAlternateTag = alternate->m_strTag;
        AddToIndex(m_alternateUtilityIndex, alternate->m_nId, base->m_nId);
    }
    m_alternateUtilities.Sort();
    m_alternateUtilityIndex.Sort();
}

// Works in two passes: the first looks through the periods for a single bought member, the second
// relabels. Nothing is changed until the first pass ends, so a conflict in the last period still
// leaves the whole group untouched.
void CDbModel::BuildAlternateCrudes(const std::vector<CString>& periodNames, CDbCase& dbCase)
{
    for (const CDbAltCrude* group : m_altCrudes)
    {
        if (!group)
            continue;
        // The one member bought while the alternate crude is not.
        CString chosen;
        bool keep = false;
        for (const CString& name : periodNames)
        {
            const CDbPeriod* period = dbCase.FindPeriod(name);
            const CDbTransaction* own = period ? FindPurchase(*period, group->m_nId, m_nId) : nullptr;
            // Without a record for the alternate, or with a negative activity, the period has no
            // say in the choice. Passing this test also means period is not null, which the member
            // lookup relies on.
            if (!own || own->m_dActivity < 0)
                continue;
            if (own->m_dActivity > 0)
            {
                keep = true;
                break;
            }
            for (const CDbStream* member : group->m_members)
            {
                const CDbTransaction* bought = member ? FindPurchase(*period, member->m_nId, m_nId) : nullptr;
                if (!bought || !(bought->m_dActivity > 0))
                    continue;
                // The choice holds across periods: A bought in both is fine, but A in the first
                // and B in the second keeps the group as it is.
                if (!chosen.IsEmpty() && chosen != member->m_strTag)
                {
                    keep = true;
                    break;
                }
                chosen = member->m_strTag;
            }
            // The break above leaves only the member loop; this one ends the period loop.
            if (keep)
                break;
        }
        if (keep || chosen.IsEmpty())
            continue;
        // For member ABC in group XYZ the label reads "ABC: AltCrude XYZ".
        const CString label = chosen + ": AltCrude " + group->m_strTag;
        for (const CString& name : periodNames)
        {
            CDbPeriod* period = dbCase.FindPeriod(name);
            if (!period)
                continue;
            for (const CDbStream* member : group->m_members)
            {
                if (!member || member->m_strTag != chosen)
                    continue;
                CDbTransaction probe(member->m_nId, m_nId);
                CDbTransaction* bought = period->m_purchases.FindLinear(probe);
                if (!bought || !(bought->m_dActivity > 0))
                    continue;
                // The member is only the group's copy, so the model's own stream is looked up to
                // take the new tag and description.
                if (CDbStream* stream = FindStream(member->m_strTag))
                {
                    stream->m_strReportTag = group->m_strTag;
                    stream->m_strDescription = label;
                    bought->m_strDescription = label;
                }
                // Tags are unique within a group, so no further member can match in this period.
                break;
            }
        }
    }
}
