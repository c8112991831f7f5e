/*
 * Merges two tables into the curve list in two stages. The NONLIN cells first decide which curves
 * exist and where they sit; the CURVE rows then fill in the points and drop curves that lack them.
 * The curve number links the stages, being the cell value in NONLIN and the selector of the row
 * pair in CURVE. A table that could not be read arrives as null and its stage is skipped.
 */
#include "results/rundescription/CurveTables.h"

#include "formats/TableFilTable.h"
#include "results/ResultsContext.h"

#include <algorithm>
#include <cmath>

BOOL ApplyCurveTables(const CTableFilTable* pNonlin, const CTableFilTable* pCurve, CCurveList& curves)
{
    auto find = [&](int n) -> CCurve*
    {
        for (auto& c : curves)
            if (c->m_nNumber == n)
                return c.get();
        return nullptr;
    };
    if (pNonlin)
    {
        const CTableFilTable& t = *pNonlin;
        const int rows = t.GetRowCount(), cols = t.GetColumnCount();
        if (rows == 0 || cols == 0)
            return FALSE;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
            {
                float v = 0;
                if (t.GetValue(r * cols + c, v))
                    continue; // missing cell
                // The fraction is cut off, so a cell of 3.0 or 3.7 means curve 3. Numbers below 1
                // create no curve, but still place one already in the list.
                const int n = static_cast<int>(std::trunc(v));
                CCurve* curve = find(n);
                if (!curve && n > 0)
                {
                    curves.push_back(std::make_unique<CCurve>(n));
                    curve = curves.back().get();
                }
                if (curve)
                {
                    // A number found in several cells keeps the position of the last one, in
                    // row-major order.
                    curve->m_strRowName = t.m_arrRowNames[r];
                    curve->m_strColumnName = t.m_arrColumnNames[c];
                }
            }
        if (curves.empty())
            return FALSE;
        std::stable_sort(curves.begin(), curves.end(),
                         [](const auto& a, const auto& b) { return a->m_nNumber < b->m_nNumber; });
    }
    if (!pCurve)
        return TRUE; // the curves keep the points they had
    const CTableFilTable& t = *pCurve;
    const int rows = t.GetRowCount(), cols = t.GetColumnCount();
    // Runs backwards because erasing an entry shifts only those behind it, which are already done.
    for (int i = static_cast<int>(curves.size()) - 1; i >= 0; --i)
    {
        CCurve& curve = *curves[static_cast<size_t>(i)];
        const int n = curve.m_nNumber;
        if (n < 1)
            continue; // its rows would lie before the table
        // Curve 3 needs rows 4 and 5, so a table of five rows drops it.
        if (2 * n - 1 >= rows)
        {
            curves.erase(curves.begin() + i);
            continue;
        }
        // Counts complete pairs only, so points stay contiguous when a column is skipped: with
        // column 1 missing, columns 0 and 2 become points 0 and 1.
        int k = 0;
        for (int j = 0; j < cols; ++j)
        {
            float x = 0, y = 0;
            if (t.GetValue((2 * n - 2) * cols + j, x) || t.GetValue((2 * n - 1) * cols + j, y))
                continue;
            CCurveValue& p = curve.GetOrAddPoint(k++);
            p.m_dX = x;
            p.m_dY = y;
        }
        if (k < 2)
            curves.erase(curves.begin() + i);
    }
    return TRUE;
}

BOOL ReadCurveTables(CResultsContext& e, CQuorModelFile* pModel, CCurveList& curves)
{
    CTableFilTable nonlin, curve;
    const bool nonlinRead = e.RunFolder().ReadFilTable("NONLIN", pModel, nonlin, TRUE) != FALSE;
    const bool curveRead = e.RunFolder().ReadFilTable("CURVE", pModel, curve, TRUE) != FALSE;
    if (nonlinRead && (nonlin.GetRowCount() == 0 || nonlin.GetColumnCount() == 0))
        return FALSE;
    return ApplyCurveTables(nonlinRead ? &nonlin : nullptr, curveRead ? &curve : nullptr, curves);
}
