#include "results/collector/CollectedSolution.h"

#include "results/objects/DbObjects.h"
#include "results/objects/DbModel.h"

#include <algorithm>

namespace collector
{

// ---------------------------------------------------------------------------
// The tree

BOOL CCollectedModel::WriteAlternates(const CRecordKeys& keys) const
{
    for (::CDbAlternate* a : m_alternateStreams)
        if (a && !a->Write(keys.nSolutionId, keys.nCaseId, m_nId, true))
            return FALSE;
    for (::CDbAlternate* a : m_alternateUtilities)
        if (a && !a->Write(keys.nSolutionId, keys.nCaseId, m_nId, false))
            return FALSE;
    return TRUE;
}

namespace
{

// The process capacities in the order they were made (the quality steps
// keep them sorted by tag).
std::vector<::CDbDefinition*> ById(const CDbArray<::CDbDefinition>& array)
{
    std::vector<::CDbDefinition*> items(array.begin(), array.end());
    std::stable_sort(items.begin(), items.end(),
                     [](const ::CDbDefinition* a, const ::CDbDefinition* b) { return a->m_nId < b->m_nId; });
    return items;
}

// Writes every element of a list of the results core (write answers TRUE
// when stored); false at the first refused one.
template <class List, class Write>
bool WriteEach(const List& list, Write&& write)
{
    for (auto* p : list)
        if (p && !write(*p))
            return false;
    return true;
}

} // namespace

BOOL CCollectedModel::Write(const CRecordKeys& keys) const
{
    if (keys.bFirstCase)
    {
        CString description = m_strTitles[0] + m_strTitles[1] + m_strTitles[2];
        description.TrimRight();
        if (!CResultRow(keys, "PrModel")
                 .Long("SolutionID", keys.nSolutionId)
                 .Long("ModelID", m_nId)
                 .Text("ModelName", m_strModelName, 254)
                 .Text("HomeDirectory", m_strHomeDirectory, 254)
                 .Short("ModelTypeID", m_nModelType)
                 .Text("Tag", m_strTag.IsEmpty() ? CString(".") : m_strTag)
                 .Text("Description", description, 72)
                 .Short("ReportFlag", m_nReportFlag)
                 .Store())
            return FALSE;
    }
    const long sol = keys.nSolutionId;
    const long cs = keys.nCaseId;
    return WriteEach(m_uoms, [&](::CDbUOM& u) { return u.Write(sol, cs, m_nId); }) &&
           WriteEach(m_streams, [&](::CDbStream& st)
                     { return st.WriteGlobalLookups(sol, cs, m_nId) && st.Write(sol, cs, m_nId); }) &&
           m_core.WriteStreamUnits(sol, cs, m_strGasUnit) &&
           WriteEach(m_qualities, [&](::CDbQuality& q) { return q.Write(sol, cs, m_nId); }) &&
           WriteEach(m_blends, [&](::CDbBlend& b) { return b.Write(sol, cs, m_nId); }) &&
           WriteEach(m_groups, [&](::CDbGroup& g) { return g.Write(sol, cs, m_nId); }) &&
           WriteEach(m_utilities,
                     [&](::CDbDefinition& u) { return u.Write(sol, cs, m_nId, ::CDbDefinition::KIND_UTILITY); }) &&
           WriteEach(m_units,
                     [&](::CDbDefinition& u)
                     {
                         return u.Write(sol, cs, m_nId, ::CDbDefinition::KIND_UNIT) &&
                                WriteEach(u.m_unitQualities,
                                          [&](::CDbUnitQuality& q) { return q.Write(sol, cs, m_nId, u.m_nId); });
                     }) &&
           WriteEach(m_capacities,
                     [&](::CDbDefinition& d) { return d.Write(sol, cs, m_nId, ::CDbDefinition::KIND_CAPACITY); }) &&
           WriteEach(ById(m_processCapacities), [&](::CDbDefinition& d)
                     { return d.Write(sol, cs, m_nId, ::CDbDefinition::KIND_PROCESS_CAPACITY); }) &&
           WriteAlternates(keys) && WriteEach(m_core.m_kpis, [&](::CDbKpi& k) { return k.Write(sol, cs, m_nId); }) &&
           m_records.WriteAll(keys);
}

void CCollectedPeriod::AddPenalty(std::unique_ptr<::CDbPenalty> penalty)
{
    m_pPeriod->AddPenalty(std::move(penalty));
}

::CDbEcoSum* CCollectedPeriod::FindEcoSum(long nModelId, int nType)
{
    // Kept sorted by (ModelID, type).
    return m_pPeriod->m_economicSummary.Find(::CDbEcoSum(nType, nModelId));
}

::CDbEcoSum& CCollectedPeriod::EcoSumLine(long nModelId, int nType)
{
    if (::CDbEcoSum* line = FindEcoSum(nModelId, nType))
        return *line;
    return *m_pPeriod->m_economicSummary.InsertSorted(
        std::make_unique<::CDbEcoSum>(nType, nModelId, m_pPeriod->m_pExport));
}

::CDbVTW* CCollectedPeriod::FindVtw(long nStreamId, long nNodeId)
{
    return m_pPeriod->m_vtws.Find(::CDbVTW(nStreamId, nNodeId));
}

::CDbVTW& CCollectedPeriod::SetVtw(long nStreamId, long nNodeId, double dValue)
{
    ::CDbVTW* v = FindVtw(nStreamId, nNodeId);
    if (!v)
        v = m_pPeriod->m_vtws.InsertSorted(std::make_unique<::CDbVTW>(nStreamId, nNodeId, m_pPeriod->m_pExport));
    v->m_dValue = dValue;
    return *v;
}

CDbInventory* CCollectedPeriod::FindInventory(long nStreamId, long nNodeId)
{
    return m_pPeriod->m_inventories.FindLinear(CDbInventory(nStreamId, nNodeId));
}

::CDbGroupPeriod* CCollectedPeriod::FindGroupPeriod(long nGroupId, long nGroupNodeId) const
{
    for (::CDbGroupPeriod* g : m_pPeriod->m_groupMembers)
        if (g && g->m_nOwnerId == nGroupNodeId && g->m_nId == nGroupId)
            return g;
    return nullptr;
}

::CDbGroupPeriod& CCollectedPeriod::GroupPeriod(long nGroupId, long nGroupNodeId)
{
    if (::CDbGroupPeriod* g = FindGroupPeriod(nGroupId, nGroupNodeId))
        return *g;
    return *m_pPeriod->m_groupMembers.Add(
        std::make_unique<::CDbGroupPeriod>(nGroupId, nGroupNodeId, m_pPeriod->m_pExport));
}

CCollectedPeriod& CCollectedSolution::Period(CDbPeriod& period)
{
    for (const auto& p : m_periods)
        if (p->m_pPeriod == &period)
            return *p;
    m_periods.push_back(std::make_unique<CCollectedPeriod>(&period));
    return *m_periods.back();
}

CCollectedModel* CCollectedSolution::FindModel(long nId) const
{
    for (const auto& m : m_models)
        if (m->m_nId == nId)
            return m.get();
    return nullptr;
}

BOOL CCollectedSolution::Write(CDbSolution& solution, bool bFirstCase)
{
    if (solution.m_cases.empty())
        return FALSE;
    CRecordKeys keys;
    keys.pExport = solution.m_pExport;
    keys.nSolutionId = solution.m_nId;
    keys.nCaseId = solution.m_cases.front()->m_nId;
    keys.bFirstCase = bFirstCase;
    for (const auto& m : m_models)
        if (!m->Write(keys))
            return FALSE;
    // The model-level rows the core builders and the quality steps made on
    // the core models (of the models the quality steps ran on).
    for (const auto& entry : m_coreModels)
    {
        // Named apart: the lambdas below take the id, and a structured
        // binding cannot be captured by every compiler the fuzz build uses.
        const auto& id = entry.first;
        const auto& core = entry.second;
        if (!m_qualitySteps.count(id))
            continue;
        const long sol = keys.nSolutionId;
        const long cs = keys.nCaseId;
        const bool written =
            WriteEach(core->m_blends, [&](::CDbBlend& b) { return b.WriteTargets(sol, cs, id); }) &&
            WriteEach(core->m_rfgBlends, [&](::CDbRFGBlend& b) { return b.Write(sol, cs, id); }) &&
            WriteEach(core->m_blenderCapacities, [&](::CDbBlenderCapacity& b)
                      { return b.Write(sol, cs, id) && (b.m_members.IsEmpty() || b.WriteMembers(sol, cs, id)); }) &&
            WriteEach(core->m_unitOps, [&](::CDbUnitOp& op) { return op.Write(sol, cs, 0, false); }) &&
            WriteEach(core->m_groupUnits, [&](::CDbGroupUnit& g)
                      { return g.Write(sol, cs, id) && (g.m_units.IsEmpty() || g.WriteMembers(sol, cs, id)); }) &&
            WriteEach(core->m_fixedCosts, [&](::CDbFixedCost& f) { return f.Write(sol, cs, id); }) &&
            // The report-writer streams, blends and units (their per-period
            // rows go with the core periods).
            WriteEach(core->m_rwStreams, [&](::CDbRwStream& r) { return r.Write(sol, cs, id); }) &&
            WriteEach(core->m_rwBlends, [&](::CDbRwBlend& r) { return r.Write(sol, cs, id); }) &&
            WriteEach(core->m_rwUnits, [&](::CDbRwUnit& r) { return r.Write(sol, cs, id); }) &&
            // The anchors of the KPIs (their definitions are the collected
            // model's), the engine's messages of the model, hydrogen balance
            // streams and qualities, gas streams, crude blends, receipts and
            // shipments.
            WriteEach(core->m_kpis, [&](::CDbKpi& k) { return k.WriteAnchor(sol, cs, id); }) &&
            core->WriteErrorMessages(sol, cs) && core->WriteReferenceLists(sol, cs) &&
            (core->m_receipts.empty() || core->WriteReceipts(sol, cs)) &&
            (core->m_shipments.empty() || core->WriteShipments(sol, cs));
        if (!written)
            return FALSE;
    }
    for (const auto& d : m_depots)
        if (!d->Write(keys.nSolutionId, keys.nCaseId, keys.bFirstCase))
            return FALSE;
    for (const auto& p : m_periods)
    {
        keys.nPeriodId = p->m_pPeriod->m_nId;
        if (!p->m_records.WriteAll(keys))
            return FALSE;
    }
    return TRUE;
}

} // namespace collector
