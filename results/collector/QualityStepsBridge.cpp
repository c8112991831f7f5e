#include "results/collector/QualityStepsBridge.h"

#include "results/collector/CollectorContext.h"
#include "results/objects/DbModel.h"

namespace collector
{

CCollectedSolution::CCollectedSolution() = default;
CCollectedSolution::~CCollectedSolution() = default;

namespace
{

void FillCoreModel(const CCollectorContext& c)
{
    const CCollectedModel& m = *c.m_pModel;
    ::CDbModel* core = &m.m_core;
    // The primal node of a model carries the model's own name.
    core->m_strTag = c.m_strName;
    core->m_strDisplayTag = m.m_strTag;
    core->m_strModelName = m.m_strModelName;
    core->m_nModelTypeID = m.m_nModelType;
    core->m_nRECINVSP = m.m_nRecInvSp;
    core->m_dTransferCostShare = m.m_dTransferShare;

    core->m_qualities.Sort();

    core->m_utilities.Sort();
    core->m_units.Sort();
    core->m_capacities.Sort();
    core->m_processCapacities.Sort();

    // The INDEX curves of the model, which derive the qualities that no
    // property formula gives (a model without the table has none).
    CTableFilTable index;
    if (c.ReadTable("INDEX", index, false))
        core->SetIndexCurves(index);
}

// Every period of the case: the steps also visit the all-periods entry of a
// model that is not periodic.
std::vector<CDbPeriod*> AllPeriods(CCollectorContext& c)
{
    std::vector<CDbPeriod*> periods;
    for (const auto& p : c.Case().m_periods)
        periods.push_back(p.get());
    return periods;
}

void Lend(CCollectorContext& c)
{
    c.m_solution.m_weightBasisQualities = c.m_results.m_weightBasisQualities;
    for (CDbPeriod* p : AllPeriods(c))
    {
        CCollectedPeriod& r = c.Results(*p);
        p->m_processLimitMin = r.m_processLimitMin;
        p->m_processLimitMax = r.m_processLimitMax;
    }
}

void TakeBack(CCollectorContext& c)
{
    for (CDbPeriod* p : AllPeriods(c))
    {
        CCollectedPeriod& r = c.Results(*p);
        r.m_processLimitMin = p->m_processLimitMin;
        r.m_processLimitMax = p->m_processLimitMax;
    }
}

} // namespace

CQualityCollector& QualitySteps(CCollectorContext& c)
{
    const long id = c.m_pModel->m_nId;
    auto& steps = c.m_results.m_qualitySteps[id];
    if (!steps)
    {
        FillCoreModel(c);
        steps = std::make_unique<CQualityCollector>(c.m_solution, c.m_pModel->m_core, c.m_modelFile, c.m_export,
                                                    c.m_bGlobal, c.m_bLocal);
        CCollectedSolution* results = &c.m_results;
        steps->m_findNodeModel = [results](long nodeId) -> ::CDbModel*
        {
            auto it = results->m_coreModels.find(nodeId);
            return it == results->m_coreModels.end() ? nullptr : it->second.get();
        };
    }
    return *steps;
}

void RunQualityStep(CCollectorContext& c, const std::function<void(CQualityCollector&)>& step)
{
    CQualityCollector& q = QualitySteps(c);
    Lend(c);
    // The factors and limits go back even when the step throws: the
    // sequence reports the failure with its step.
    struct Restore
    {
        CCollectorContext& c;
        ~Restore() { TakeBack(c); }
    } restore{c};
    step(q);
}

} // namespace collector
