// Material and utility balances: the core builder balances the model's
// streams and utilities from its VBAL, WBAL and UBAL rows into the case
// periods, which write them with the case and keep the imbalance counts.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"

#include "results/objects/DbModel.h"
#include "results/objects/DbObjects.h"

namespace collector
{

namespace
{

// A core model holding what the balances read of the collected model: the
// streams (their tag names them in the imbalance messages), the utilities
// and the alternates, which get no balance of their own.
std::unique_ptr<::CDbModel> BalanceModel(const CCollectorContext& c)
{
    const CCollectedModel& m = *c.m_pModel;
    CQuorDbExport* e = &c.m_export;
    auto model = std::make_unique<::CDbModel>(m.m_nId, e);
    model->m_strTag = c.m_strName;
    model->m_nModelTypeID = m.m_nModelType;
    for (const auto& s : m.m_streams)
    {
        auto st = std::make_unique<::CDbStream>(s->m_nId, e);
        st->m_strTag = st->m_strMessageName = s->m_strName;
        st->m_strReportTag = s->m_strReportTag;
        st->m_nVolumeFlag = s->m_nVolumeFlag;
        st->m_bDummy = s->m_bDummy;
        model->m_streams.Add(std::move(st));
    }
    model->m_streams.Sort();
    for (const auto& u : m.m_utilities)
    {
        auto d = std::make_unique<::CDbDefinition>(u->m_nId, e);
        d->m_strTag = u->m_strTag;
        d->m_strReportTag = u->m_strReportTag;
        model->m_utilities.Add(std::move(d));
    }
    model->m_utilities.Sort();
    for (const CDbArray<::CDbAlternate>* from : {&m.m_alternateStreams, &m.m_alternateUtilities})
    {
        auto& to = from == &m.m_alternateStreams ? model->m_alternateStreams : model->m_alternateUtilities;
        for (const ::CDbAlternate* a : *from)
            if (a)
                to.Add(std::make_unique<::CDbAlternate>(*a));
        to.Sort();
    }
    return model;
}

} // namespace

void BuildBalances(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    std::unique_ptr<::CDbModel> model = BalanceModel(c);
    long basis = c.m_solution.m_nVolumeBasis;
    model->BuildMaterialBalances(*c.m_pPrimal, c.Case(), *model, basis);
}

} // namespace collector
