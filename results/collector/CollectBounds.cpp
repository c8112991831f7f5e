// Bounds (the LP columns the BOUNDS table names, per period) and the fixed
// costs of the REPORT table.
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/QualityStepsBridge.h"

#include "formats/TableFilTable.h"
#include "results/objects/DbModel.h"
#include "results/objects/DbObjects.h"

namespace collector
{

// Turns the LP columns named by the BOUNDS table into bound records of the periods, and passes the
// fixed costs on to the model with the model file. BuildBound picks a primal node and a model ID
// for a row, then walks that node's periods and copies the column's numbers. It needs the primal
// solution to be loaded and does nothing without it.
void BuildFixedCosts(CCollectorContext& c)
{
    QualitySteps(c).m_pModel->BuildFixedCosts(&c.m_modelFile);
}

void BuildBound(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    CTableFilTable t;
    if (!c.ReadTable("BOUNDS", t, false))
        return;
    const int freeColumn = t.FindColumn("FREE");
    const bool texts = HasRowTexts(t) && t.m_arrRowTexts.GetSize() == t.GetRowCount();
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        const CString& rowName = t.m_arrRowNames[r];
        // A table whose only row is a ZZZ placeholder is empty.
        if (t.GetRowCount() == 1 && rowName.Left(3) == "ZZZ")
            return;
        if (t.HasCellAt(r, freeColumn))
            continue;
        // In a global model an eight-character row such as ABCDEFGH means column ABCDEFG in the
        // node with tag H; when that node or its primal part is not found, the row is skipped.
        const CString lpName = rowName.Left(7);
        CDbPrimalNode* primal = c.m_pPrimal;
        long modelId = c.m_pModel->m_nId;
        if (c.m_bGlobal && rowName.GetLength() == 8)
        {
            // The eighth character names a local model's node.
            const CString letter = rowName.Mid(7, 1);
            const CDbNode* node = nullptr;
            for (const auto& n : c.Case().m_nodes)
                if (n->m_strTag == letter)
                {
                    node = n.get();
                    break;
                }
            primal = c.FindPrimalNode(letter);
            if (!node || !primal)
                continue;
            modelId = node->m_nId;
        }
        for (const CCollectedPeriodVisit& v : c.Periods(*primal, false))
        {
            const CDbPrimal* col = CCollectorContext::FindColumn(v.primal, lpName);
            if (!col)
                continue;
            auto& list = v.period.m_bounds;
            // The ID is the list size before the add, so the bounds of a period are numbered 0, 1,
            // 2 and so on.
            auto* b = list.Add(std::make_unique<CDbBound>(list.GetSize(), modelId, &c.m_export));
            b->m_dMinValue = col->m_values[2];
            b->m_dMaxValue = col->m_values[3];
            // The marginal value alone is divided by the period's divisor; limits and activity go
            // over as the LP gives them.
            b->m_dMarginalValue = col->m_values[4] / v.divisor;
            b->m_dActivity = col->m_values[0];
            b->m_strLPColumnName = col->m_strReportedName;
            if (texts)
                b->m_strDescription = RowText(t, r, 50);
        }
    }
}

} // namespace collector
