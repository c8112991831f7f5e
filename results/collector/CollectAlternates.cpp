// Alternate streams: the (stream, alternate) tag pairs of the table map.
// A stream that names an alternate gets a PrAlternateStream row; a stream
// tag the model does not know is made as a dummy stream (with a factor of
// 1.0), so that its alternate's row can name it. The alternate-stream index
// (per alternate, the streams naming it) carries links, BUY/SELL flags and
// volume-to-weight factors between them.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "model/QuorModelFile.h"
#include "results/QuorDbExport.h"
#include "results/objects/DbObjects.h"

namespace collector
{

void BuildAlternateStreams(CCollectorContext& c)
{
    CCollectedModel& m = *c.m_pModel;
    const bool universal = c.MainSettings().m_UniversalIdsOn.GetValue() != 0;
    for (const auto& [rawStream, rawAlternate] : c.m_header.alternateTags)
    {
        CString tag = rawStream, alternateTag = rawAlternate;
        tag.TrimRight(" ");
        alternateTag.TrimRight(" ");
        const CDbStream* alternate = m.m_streams.Find(alternateTag);
        if (!alternate)
            continue;
        const CDbStream* stream = m.m_streams.Find(tag);
        if (!stream)
        {
            auto made = std::make_unique<CDbStream>();
            made->m_nModelId = m.m_nId;
            made->m_nId = universal ? NameKey(tag) : m.m_streams.GetSize();
            made->m_strName = made->m_strLocalTag = made->m_strDomainTag = made->m_strReportTag = tag;
            made->m_strDescription = "MissingAlternateTag";
            made->m_bDummy = 1;
            made->m_nVolumeFlag = 0;
            made->m_nReportOrder = m.m_streams.GetSize();
            stream = m.m_streams.Add(std::move(made));
            for (CDbPeriod* period : c.RealPeriods())
                c.Results(*period).SetVtw(stream->m_nId, m.m_nId, 1.0);
        }
        auto a = std::make_unique<::CDbAlternate>(stream->m_strName, &c.m_export);
        a->m_nId = stream->m_nId;
        a->m_nAlternateNodeID = m.m_nId;
        a->m_nAlternateID = alternate->m_nId;
        a->m_strAlternateTag = alternate->m_strName;
        m.m_alternateStreams.Add(std::move(a));
        m.m_alternateIndex[alternate->m_nId].push_back(stream->m_nId);
    }
    m.m_alternateStreams.Sort();
    m.m_streams.SortByName();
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
    const CCollectedModel& m = *c.m_pModel;
    for (const ::CDbAlternate* a : m.m_alternateStreams)
    {
        if (!a)
            continue;
        for (CDbPeriod* period : c.RealPeriods())
        {
            CCollectedPeriod& p = c.Results(*period);
            const CDbVTW* from = p.FindVtw(a->m_nAlternateID, m.m_nId);
            CDbVTW* to = p.FindVtw(a->m_nId, m.m_nId);
            if (from && to)
                to->m_dValue = from->m_dValue;
        }
    }
}

}  // namespace collector
