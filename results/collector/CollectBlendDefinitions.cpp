// Blend definitions of a model kept on the core model: the RFG blend records
// (BLNSPEC's TYPE, AREA, PHASE, SEASON and EQUATION rows), the blender
// capacities and pump-capacity streams (BLNCAP) and the bonus interactions
// of blend components (PBONUS).
#include "model/QuorModelFile.h"
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/QualityCollector.h"
#include "results/collector/QualityStepsBridge.h"

#include <cstdlib>

namespace
{

int IntCell(const CTableFilTable& t, int row, int column, int dflt)
{
    const float v = t.CellAt(row, column);
    return v == CTableFilTable::kMissing ? dflt : static_cast<int>(v);
}

void RfgBlends(CQualityCollector& c)
{
    CTableFilTable spec;
    if (!c.ReadTable("BLNSPEC", spec, false))
        return;
    const int type = spec.FindRow("TYPE");
    if (type < 0)
        return;
    CStringArray periods;
    CasePeriodNames(c, periods);
    std::vector<CString> names;
    for (int i = 0; i < periods.GetSize(); ++i)
        names.push_back(periods[i]);
    if (names.empty())
        names.push_back(CString());
    for (int col = 0; col < spec.GetColumnCount(); ++col)
    {
        if (spec.CellAt(type, col) == CTableFilTable::kMissing)
            continue;
        const CDbBlend* blend = c.m_pModel->FindBlend(spec.m_arrColumnNames[col]);
        if (!blend)
            continue;
        for (const CString& period : names)
        {
            CString trimmed = period;
            trimmed.Trim();
            const int n = trimmed.IsEmpty() ? -101 : std::atoi(trimmed.GetString());
            auto rfg = std::make_unique<CDbRFGBlend>(blend->m_nId, &c.m_export);
            rfg->m_strTag = blend->m_strTag;
            rfg->m_nRFGBlendTypeID = IntCell(spec, type, col, 0);
            rfg->m_nRFGAreaID = IntCell(spec, spec.FindRow("AREA"), col, 0);
            rfg->m_nRFGPhaseID = IntCell(spec, spec.FindRow("PHASE"), col, 0);
            rfg->m_nRFGSeasonID = IntCell(spec, spec.FindRow("SEASON"), col, 0);
            rfg->m_nRFGEquationID = IntCell(spec, spec.FindRow("EQUATION"), col, 0);
            if (n > 0)
            {
                rfg->m_nPeriodID = n - 1;
                for (int r = 0; r < spec.GetRowCount(); ++r)
                {
                    const CString& name = spec.m_arrRowNames[r];
                    if (!StartsWith(name, "SEASON"))
                        continue;
                    CString rest = name.Mid(6);
                    rest.Trim();
                    if (!rest.IsEmpty() && std::atoi(rest.GetString()) == n && spec.HasCellAt(r, col))
                        rfg->m_nRFGSeasonID = IntCell(spec, r, col, 0);
                }
            }
            c.m_pModel->m_rfgBlends.Add(std::move(rfg));
        }
    }
}

void BlenderCapacities(CQualityCollector& c)
{
    CTableFilTable t;
    if (!c.ReadTable("BLNCAP", t, false))
        return;
    CDbModel& m = *c.m_pModel;
    int made = 0;
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        const CString& name = t.m_arrRowNames[r];
        if (CDbStream* stream = m.FindStream(name))
        {
            m.m_pumpCapacityStreams.Add(stream);
            continue;
        }
        ++made;
        auto cap = std::make_unique<CDbBlenderCapacity>(static_cast<long>(made), &c.m_export);
        cap->m_nReportOrder = made;
        cap->m_strTag = name;
        cap->m_strReportTag = c.ExtendedTags() ? c.StreamAlias(name) : name;
        if (t.m_arrRowTexts.GetSize() > r)
            cap->m_strDescription = t.m_arrRowTexts[r];
        for (int col = 0; col < t.GetColumnCount(); ++col)
        {
            const CString& column = t.m_arrColumnNames[col];
            if (StartsWith(column, "MIN") || StartsWith(column, "MAX") || StartsWith(column, "FIX") ||
                StartsWith(column, "COST") || t.CellAt(r, col) == CTableFilTable::kMissing)
                continue;
            if (CDbBlend* blend = m.FindBlend(column))
                cap->m_members.Add(blend);
        }
        m.m_blenderCapacities.Add(std::move(cap));
    }
    m.m_blenderCapacities.Sort();
}

void BonusInteractions(CQualityCollector& c)
{
    CTableFilTable t;
    if (!c.ReadTable("PBONUS", t, false))
        return;
    CDbModel& m = *c.m_pModel;
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        const CString& name = t.m_arrRowNames[r];
        const CDbBlend* blend = m.FindBlend(name.Right(3));
        const CDbStream* stream = m.FindStream(name.Left(3));
        if (!blend || !stream)
            continue;
        for (int col = 0; col < t.GetColumnCount(); ++col)
        {
            const CDbQuality* quality = m.FindQuality(t.m_arrColumnNames[col].Left(3));
            const float cell = t.CellAt(r, col);
            if (!quality || cell == CTableFilTable::kMissing)
                continue;
            for (CDbPeriod* period : c.RealPeriods())
            {
                const long id = blend->m_nId + 10000;
                CDbBlendQuality* q = FindBlendQuality(*period, id, m.m_nId, quality->m_nId);
                if (!q)
                {
                    q = period->m_blendQualities.Add(
                        std::make_unique<CDbBlendQuality>(id, m.m_nId, quality->m_nId, &c.m_export));
                    period->m_blendQualities.Sort();
                    q->m_nReportOrder = period->m_blendQualities.GetSize();
                }
                auto bonus = std::make_unique<CDbBonusInteraction>(stream->m_nId, &c.m_export);
                bonus->m_dActivity = cell;
                bonus->m_nInteractionTypeID = 1;
                q->m_bonusInteractions.Add(std::move(bonus));
            }
        }
    }
}

} // namespace

void BuildBlendDefinitions(CQualityCollector& c)
{
    RfgBlends(c);
    BlenderCapacities(c);
    BonusInteractions(c);
}

namespace collector
{

void BuildBlendDefinitions(CCollectorContext& c)
{
    RunQualityStep(c, &::BuildBlendDefinitions);
}

} // namespace collector
