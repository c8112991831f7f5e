// Blend targets of the model from BLNTARG.
#include "model/QuorModelFile.h"
#include "results/collector/QualityCollector.h"

void BuildBlendTargets(CQualityCollector& c)
{
    // Blend targets are optional: a model without them has no BLNTARG in the
    // table map, which is no cause for a warning in every case.
    CTableFilTable targ;
    if (!c.ReadTable("BLNTARG", targ, FALSE) || targ.GetRowCount() == 0 || targ.GetColumnCount() == 0)
        return;
    for (int col = 0; col < targ.GetColumnCount(); ++col)
    {
        const CString tag = targ.m_arrColumnNames[col];
        if (tag.GetLength() != 3)
            continue;
        CDbBlend* blend = c.m_pModel->FindBlend(tag);
        if (!blend)
            continue;
        for (int row = 0; row < targ.GetRowCount(); ++row)
        {
            const float v = targ.CellAt(row, col);
            const CDbStream* stream = Present(v) ? c.m_pModel->FindStream(targ.m_arrRowNames[row]) : nullptr;
            if (!stream)
                continue;
            auto target = std::make_unique<CDbBlendTarget>(stream->m_nId, &c.m_export);
            target->m_fValue = v;
            blend->m_targets.Add(std::move(target));
        }
    }
}
