// What a transfer between plants changes in the receiving plant: its stream
// qualities taken from the sending plant (under the equation-oriented
// generator), and the report rows (totals and averages) that the stream
// feeds, computed again from the plant's submodel table with the stream
// qualities as they stand after the transfers.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/QualityCollector.h"
#include "results/collector/QualityStepsBridge.h"
#include "results/collector/SubmodelReportRows.h"
#include "results/collector/TransferObjects.h"

#include "formats/TableFilTable.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/objects/DbModel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace collector
{

namespace
{

// The plant model of a node tag, with its core model and quality steps.
struct Plant
{
    CCollectedModel* model = nullptr;
    ::CDbModel* core = nullptr;
    CQualityCollector* steps = nullptr;
};

bool FindPlant(const CCollectorContext& c, const CString& strTag, Plant& plant)
{
    const CDbNode* node = nullptr;
    for (const auto& n : c.Case().m_nodes)
        if (n->m_strTag == strTag)
            node = n.get();
    if (!node)
        return false;
    for (const auto& m : c.m_results.m_models)
        if (m->m_nId == node->m_nId && m->m_strName == node->m_strName)
            plant.model = m.get();
    if (!plant.model)
        return false;
    auto core = c.m_results.m_coreModels.find(plant.model->m_nId);
    auto steps = c.m_results.m_qualitySteps.find(plant.model->m_nId);
    if (core == c.m_results.m_coreModels.end() || steps == c.m_results.m_qualitySteps.end())
        return false;
    plant.core = core->second.get();
    plant.steps = steps->second.get();
    return true;
}

CQuorModelFile* LocalSettings(const CCollectorContext& c, const CString& strModelName, bool bExact = false)
{
    if (!c.m_export.m_pLocalModels)
        return nullptr;
    for (int i = 0; i < c.m_export.m_pLocalModels->GetSize(); ++i)
    {
        CQuorModelFile* m = c.m_export.m_pLocalModels->GetAt(i);
        if (m && (bExact ? m->m_strModelName == strModelName : m->m_strModelName.CompareNoCase(strModelName) == 0))
            return m;
    }
    return nullptr;
}

// Copies each quality of the sending plant's stream into the receiving
// plant's stream quality; true when a specific gravity was copied, so that
// the received stream's volume-to-weight factor changed.
bool CopyTransferredQualities(CCollectorContext& c, CDbPeriod& period, const CDbTransfer& t, const Plant& from,
                              const Plant& to)
{
    const bool overrideFixed = c.MainSettings().m_OverrideStaticQualsOn.GetValue() != 0;
    bool vtwChanged = false;
    for (const ::CDbQuality* q : from.core->m_qualities)
    {
        const CDbStreamQuality* sent = FindStreamQuality(period, t.m_nFromStreamID, from.model->m_nId, q->m_nId);
        const ::CDbQuality* received = sent ? to.core->FindQuality(q->m_strTag) : nullptr;
        CDbStreamQuality* d =
            received ? FindStreamQuality(period, t.m_nToStreamID, to.model->m_nId, received->m_nId) : nullptr;
        if (!d || (sent->m_nOriginID == 1 && d->m_nOriginID == 1 && !overrideFixed))
            continue;
        d->m_dInitialValue = sent->m_dInitialValue;
        d->m_dValue = sent->m_dValue;
        d->m_nOriginID = 9;
        d->m_strSourcePlant = from.model->m_strName;
        d->m_strQualityTag = q->m_strTag;
        if (q->m_strTag.CompareNoCase("SPG") != 0)
            continue;
        CDbVTW* vtw = FindVtw(period, t.m_nToStreamID, to.model->m_nId);
        const CQuorModelFile* settings = vtw ? LocalSettings(c, to.model->m_strModelName, true) : nullptr;
        if (!settings)
            continue;
        vtw->m_dValue = settings->m_settings.m_VTW.GetValue() * d->m_dValue;
        vtwChanged = true;
    }
    return vtwChanged;
}

// The position of the case period among the node's primal periods, leaving
// out "." of a periodic model; -1 with no match.
int PeriodIndex(const CCollectorContext& c, const CDbPrimalNode& node, const CString& strPeriod,
                const CDbPrimalPeriod*& primal)
{
    int skipped = 0;
    for (int i = 0; i < static_cast<int>(node.m_periods.size()); ++i)
    {
        const CDbPrimalPeriod& p = *node.m_periods[static_cast<std::size_t>(i)];
        if (p.m_strName == "." && c.MainIsPeriodic())
        {
            ++skipped;
            continue;
        }
        if (p.m_strName.CompareNoCase(strPeriod) == 0)
        {
            primal = &p;
            return i - skipped;
        }
    }
    return -1;
}

void Recompute(CCollectorContext& c, CDbPeriod& period, const CDbTransfer& t, const Plant& to, const Plant& from,
               const ::CStreamToPRowCrossReference::CPRowInfo& info)
{
    ::CDbPRow* row = period.m_pRows.Find(::CDbPRow(info.m_nPRowID, to.model->m_nId, info.m_nUnitID));
    if (!row)
        return;
    const CString K = row->m_strTag.Mid(1, 3);
    const ::CDbQuality* qr = to.core->FindQuality(K);
    const ::CDbQuality* qs = from.core->FindQuality(K);
    if (!qr || !qs)
        return;
    // Only a recursed (or missing) sending quality lets the row change.
    const CDbStreamQuality* sent = FindStreamQuality(period, t.m_nFromStreamID, from.model->m_nId, qs->m_nId);
    if (sent && sent->m_nOriginID != 2)
        return;
    CQuorModelFile* settings = LocalSettings(c, to.model->m_strModelName);
    if (!settings)
        return;
    CTableFilTable table;
    if (!c.ReadTable(info.m_strUnitName, table, true, settings) || info.m_nRowIndex < 0 ||
        info.m_nRowIndex >= table.GetRowCount())
        return;
    const CString V = table.m_arrRowNames[static_cast<int>(info.m_nRowIndex)];
    if (V.CompareNoCase(row->m_strTag) != 0 || V.GetLength() < 5)
        return;
    const char kind = V[4];
    const CDbPrimalNode* node = c.FindPrimalNode(to.core->m_strTag);
    const CDbPrimalPeriod* primal = nullptr;
    const int a = node ? PeriodIndex(c, *node, period.m_strName, primal) : -1;
    if (a < 0)
        return;
    const double small = settings->m_settings.m_SMALL.GetValue();
    double sum = 0, weight = 0;
    bool counted = false;
    for (int j = 0; j < table.GetColumnCount(); ++j)
    {
        const CString& W = table.m_arrColumnNames[j];
        if (!table.HasCellAt(static_cast<int>(info.m_nRowIndex), j))
            continue;
        const float cell = table.CellAt(static_cast<int>(info.m_nRowIndex), j);
        if (std::fabs(cell) < small)
            continue;
        const CDbPrimal* P = CCollectorContext::FindColumn(*primal, info.m_strUnitName + W.Left(3));
        if (!P)
            continue;
        double coefficient = cell;
        if (const CDbStream* stream = to.model->m_streams.FindTag(W.Left(3)))
            if (const CDbStreamQuality* q = FindStreamQuality(period, stream->m_nId, to.model->m_nId, qr->m_nId))
                coefficient = static_cast<float>(q->m_dValue);
        ApplyRecursedReportCoefficient(*to.steps, V, info.m_strUnitName + W.Left(3), a, coefficient);
        sum += coefficient * P->m_values[0];
        if (kind == 'A')
            weight += P->m_values[0];
        counted = true;
    }
    if (!counted)
        return;
    if (kind == 'A' && weight != 0)
        row->m_dActivity = sum / weight;
    else if (kind == 'T')
        row->m_dActivity = 1000 * sum;
}

} // namespace

void SetStreamQualityValuesForTransfers(CCollectorContext& c)
{
    // Under the equation-oriented generator a plant's run assumed its own
    // qualities for the streams it receives: the sender's stand instead.
    if (c.MainSettings().m_UseVenkMGOn.GetValue() == 0)
        return;
    std::vector<Plant> changed;
    for (const auto& p : c.Case().m_periods)
        for (const CDbTransfer* t : p->m_transfers)
        {
            Plant from, to;
            if (!FindPlant(c, t->m_strFromNodeTag, from) || !FindPlant(c, t->m_strToNodeTag, to))
                continue;
            if (CopyTransferredQualities(c, *p, *t, from, to) &&
                std::none_of(changed.begin(), changed.end(),
                             [&](const Plant& k) { return k.model->m_strName == to.model->m_strName; }))
                changed.push_back(to);
        }
    // The blend recipes of a plant whose factors changed, once after all periods.
    for (const Plant& plant : changed)
        if (LocalSettings(c, plant.model->m_strModelName, true))
            ::BuildRecipes(*plant.steps);
}

void ReProcessPRowsForTransfers(CCollectorContext& c)
{
    for (const auto& p : c.Case().m_periods)
    {
        CDbPeriod& period = *p;
        for (const CDbTransfer* t : period.m_transfers)
        {
            Plant to, from;
            if (!FindPlant(c, t->m_strToNodeTag, to) || !FindPlant(c, t->m_strFromNodeTag, from))
                continue;
            const ::CStreamToPRowCrossReference* ref =
                period.m_crossReferences.Find(::CStreamToPRowCrossReference(t->m_nToStreamID, to.model->m_nId));
            if (!ref)
                continue;
            for (const auto& info : ref->m_rows)
                Recompute(c, period, *t, to, from, info);
        }
    }
}

} // namespace collector
