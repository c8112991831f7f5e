// Alternate streams and utilities: the core model's builder reads the
// (base, alternate) tag pairs of the table map. A base stream that names an
// alternate gets a PrAlternateStream row; a base tag the model does not know
// is made as a dummy stream (with a factor of 1.0), so that its alternate's
// row can name it. A pair of two crude streams instead puts the base crude
// into its alternate crude's group, whose one bought member is later
// reported under the group's tag. Utility pairs need both utilities; no
// utility is made. The reverse indexes (per alternate, the bases naming it)
// carry links, BUY/SELL flags and volume-to-weight factors between them.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/QualityStepsBridge.h"

#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/objects/DbModel.h"
#include "results/objects/DbObjects.h"

#include <algorithm>

namespace collector
{

void BuildAlternateStreams(CCollectorContext& c)
{
    c.m_pModel->m_core.BuildAlternateTags(c.m_header.alternateTags, c.m_header.alternateUtilityTags, c.Case());
}

void BuildAltCrudeTransactions(CCollectorContext& c, CCollectedModel& m)
{
    std::vector<CString> names;
    for (const CDbPeriod* period : c.RealPeriods())
        names.push_back(period->m_strName);
    m.m_core.BuildAlternateCrudes(names, c.Case());
}

void CopyBuySellFlagsToAlternates(CCollectorContext& c, const CDbStream& stream)
{
    ::CDbModel& m = c.m_pModel->m_core;
    const CDbInt* bases = m.m_alternateStreamIndex.Find(CDbInt(stream.m_nId));
    if (!bases)
        return;
    for (long id : bases->m_values)
        if (CDbStream* s = m.FindStreamById(id))
        {
            if (!s->m_bBuy)
                s->m_bBuy = stream.m_bBuy;
            if (!s->m_bSell)
                s->m_bSell = stream.m_bSell;
        }
}

void CopyAlternateStreamVTW(CCollectorContext& c)
{
    QualitySteps(c).m_pModel->CopyAlternateVTW(c.Case());
}

} // namespace collector
