// Blend recipes and quantities (BLNMIX and the blend columns), blend targets
// (BLNTARG) and utility purchases and sales (UBAL rows, PURC and SELL
// columns), with the link ends they leave for the flow links.

#include "appcore/RunLog.h"
#include "model/QuorModelFile.h"
#include "results/collector/QualityCollector.h"

#include <cmath>

void BuildRecipes(CQualityCollector& c)
{
    CDbPrimalNode* node = c.m_pPrimal;
    if (!node)
        return;
    CTableFilTable mix;
    // A model without blends (the plants and the global model of the
    // multi-plant example) has no BLNMIX in its table map: no cause for a
    // warning in every case.
    if (!c.ReadTable("BLNMIX", mix, FALSE) || mix.GetRowCount() == 0 || mix.GetColumnCount() == 0)
        return;
    const bool volBasis = c.Settings().m_VOLBASIS.GetValue() != 0;
    const bool qlav = c.MainSettings().m_UseQlavOn.GetValue() != 0;
    const long modelId = c.m_pModel->m_nId;
    const bool keepVtw = qlav && c.MainIsPeriodic() && c.m_pModel->m_nRECINVSP >= 2;
    ForEachPeriod(
        c, *node, c.MainIsPeriodic(),
        [&](CDbPrimalPeriod& pp, CDbPeriod& period)
        {
            CDbPeriod& r = c.Results(period);
            for (int col = 0; col < mix.GetColumnCount(); ++col)
            {
                const CString tag = mix.m_arrColumnNames[col];
                const CDbStream* blendStream = c.m_pModel->FindStream(tag);
                const CDbBlend* blend = c.m_pModel->FindBlend(tag);
                if (!blendStream || !blend)
                    continue;
                CDbVTW* blendVtw = FindVtw(r, blend->m_nId, modelId);
                CDbBlendQuantity* quantity = FindBlendQuantity(r, blend->m_nId, modelId);
                const bool existing = quantity != nullptr;
                if (existing)
                {
                    quantity->m_recipes.Clear();
                    quantity->m_dVolActivity = quantity->m_dWgtActivity = 0;
                }
                else
                {
                    auto q = std::make_unique<CDbBlendQuantity>(blend->m_nId, modelId, &c.m_export);
                    quantity = q.get();
                    r.m_blendQuantities.InsertSorted(std::move(q));
                }
                const bool spec = blend->m_nBlendTypeID == 2;
                for (int row = 0; row < mix.GetRowCount(); ++row)
                {
                    const float cell = mix.CellAt(row, col);
                    if (!Present(cell))
                        continue;
                    const CDbStream* component = c.m_pModel->FindStream(mix.m_arrRowNames[row]);
                    if (!component)
                        continue;
                    const CDbVTW* cv = FindVtw(r, component->m_nId, modelId);
                    const double factor = cv ? cv->m_dValue : 1.0;
                    if (!cv)
                    {
                        // Without a specific gravity the component's weight
                        // is its volume, and the blend's weight mixes units.
                        CString text;
                        text.Format("*** WARNING. The blend component %s of the blend %s has no specific gravity "
                                    "(SPG): its weight is counted as its volume, and the blend's weight mixes units.",
                                    component->m_strTag.GetString(), blend->m_strTag.GetString());
                        c.HostMessage(text, RUNMSG_WARNING);
                    }
                    const CString column =
                        spec ? "B" + component->m_strTag + blend->m_strTag : "FBLN" + blend->m_strTag;
                    const double multiplier = spec ? 1.0 : static_cast<double>(cell);
                    const CDbPrimal* primal = CQualityCollector::FindColumn(pp, column);
                    if (!primal)
                        continue;
                    auto made = std::make_unique<CDbBlendRecipe>(component->m_nId, modelId, &c.m_export);
                    CDbBlendRecipe& recipe = *made;
                    recipe.m_dVolMarginalValue = primal->m_values[4];
                    const double t = primal->m_values[0] * multiplier;
                    if (spec || blendStream->m_nVolumeFlag > 0)
                    {
                        recipe.m_dVolActivity = t;
                        recipe.m_dWgtActivity = t * factor;
                    }
                    else
                    {
                        recipe.m_dWgtActivity = t;
                        recipe.m_dVolActivity = t / factor;
                    }
                    quantity->AddRecipe(std::move(made));
                    if (!existing)
                    {
                        CDbLink::AddEnd(r.m_inflows, kUnitBlend, component->m_nId, blend->m_nId,
                                        volBasis ? recipe.m_dVolActivity : recipe.m_dWgtActivity);
                        if (const CDbInt* alt = c.m_pModel->m_alternateStreamIndex.FindLinear(CDbInt(component->m_nId)))
                            for (long id : alt->m_values)
                                if (c.m_pModel->FindBlendById(id))
                                    CDbLink::AddEnd(r.m_inflows, kUnitBlend, id, blend->m_nId, 0);
                    }
                }
                if (!keepVtw && blendVtw && quantity->m_dVolActivity > 0)
                    blendVtw->m_dValue = quantity->m_dWgtActivity / quantity->m_dVolActivity;
                if (!existing)
                {
                    CDbLink::AddEnd(r.m_outflows, kUnitBlend, blend->m_nId, blend->m_nId,
                                    volBasis ? quantity->m_dVolActivity : quantity->m_dWgtActivity);
                    if (const CDbInt* alt = c.m_pModel->m_alternateStreamIndex.FindLinear(CDbInt(blend->m_nId)))
                        for (long id : alt->m_values)
                            CDbLink::AddEnd(r.m_outflows, kUnitBlend, id, blend->m_nId, 0);
                }
            }
            r.m_blendQuantities.Sort(); // by NodeID, then BlendID
        });
}
