// The model's volume-to-weight factors from its quantity columns, the
// recursion passes of the case, the crude blends, and the node steps near the
// end of a model's collection: its units of measure (UNITS), the hydrogen
// balance definitions (HBALDEF), the gas streams (GASES), and the receipts and
// shipments of the model.
#include "appcore/ReceiptsAndShipments.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/QualityStepsBridge.h"
#include "results/objects/DbModel.h"
#include "util/MessageBoxes.h"

#include <algorithm>

namespace collector
{

namespace
{

// The volume-to-weight factor of a weight and a volume quantity column pair
// in the period; FALSE when either is absent or a quantity is 0.
bool QuantityRatio(const CDbPrimalPeriod& primal, const CString& weight, const CString& volume, double& ratio)
{
    const CDbPrimal* w = CCollectorContext::FindColumn(primal, weight);
    if (!w || w->Activity() == 0)
        return false;
    const CDbPrimal* v = CCollectorContext::FindColumn(primal, volume);
    if (!v || v->Activity() == 0)
        return false;
    ratio = w->Activity() / v->Activity();
    return true;
}

} // namespace

void BuildQualityBalanceVTW(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    const CCollectedModel& m = *c.m_pModel;
    // A blend's factor comes from its blend columns (BWBL / BVBL), a recursed
    // pool's from its quality-balance columns (QWBL / QVBL). Only factors
    // the model already has change.
    for (const auto& v : c.Periods(*c.m_pPrimal, true))
        for (const auto& s : m.m_streams)
        {
            ::CDbVTW* vtw = v.results.FindVtw(s->m_nId, m.m_nId);
            if (!vtw)
                continue;
            double ratio = 0;
            if ((m.m_blends.FindTag(s->m_strTag) &&
                 QuantityRatio(v.primal, "BWBL" + s->m_strTag, "BVBL" + s->m_strTag, ratio)) ||
                QuantityRatio(v.primal, "QWBL" + s->m_strTag, "QVBL" + s->m_strTag, ratio))
                vtw->m_dValue = ratio;
        }
}

void BuildOutOfTolerance(CCollectorContext& c)
{
    c.Case().BuildRecursionLog(c.m_pModel->m_nId, QualitySteps(c).m_state.m_recursion);
}

void BuildCrdBlends(CCollectorContext& c)
{
    QualitySteps(c).m_pModel->BuildCrdBlends(&c.m_modelFile);
}

void ReadUnitsTable(CCollectorContext& c)
{
    c.m_pNode->BuildUnitsOfMeasure(&c.m_modelFile, c.m_pModel->m_core);
}

void ReadHydrogenBalance(CCollectorContext& c)
{
    ::CDbModel& core = *QualitySteps(c).m_pModel;
    c.m_pNode->ReadBalanceDefinitions(&c.m_modelFile, core);
}

void BuildGasStreams(CCollectorContext& c)
{
    c.m_pNode->BuildGasStreams(&c.m_modelFile, c.Case(), *QualitySteps(c).m_pModel);
}

void ReadReceiptsAndShipments(CCollectorContext& c)
{
    if (c.m_results.m_bReceiptsSkip)
        return;
    ::CDbModel& core = *QualitySteps(c).m_pModel;
    IReceiptsAndShipments& readers = GetReceiptsAndShipments();
    const CString& name = c.m_modelFile.m_strModelName;
    // A model kept in a model database is expected to have them: a failure
    // is shown. For any other model it only goes to the run log.
    const bool database = c.m_modelFile.m_dbConnection.IsModelDatabase() != FALSE;
    bool shown = false;
    auto report = [&](const CString& error)
    {
        if (error.IsEmpty())
            return;
        c.Log("..." + error + "\n");
        if (database && !shown)
            ShowWarning(error);
        shown = true;
    };
    CString error;
    std::vector<RawReceipt> receipts;
    if (readers.ReadReceipts(name, receipts, error))
        core.m_receipts.insert(core.m_receipts.end(), receipts.begin(), receipts.end());
    else
        report(error);
    std::vector<RawShipment> shipments;
    error.Empty();
    if (readers.ReadShipments(name, shipments, error))
        core.m_shipments.insert(core.m_shipments.end(), shipments.begin(), shipments.end());
    else
        report(error);
}

void SortPeriodInventories(CCollectorContext& c)
{
    // By (NodeID, StreamID), stable.
    for (const auto& period : c.Case().m_periods)
        period->m_inventories.Sort();
}

} // namespace collector
