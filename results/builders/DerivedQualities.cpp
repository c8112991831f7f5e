// Derived qualities: a blend's quality from its recipe, and the values of a
// related quality X that follow from a quality Y, through the model's
// property formulas of one input or its INDEX curves.
#include "appcore/ExtendedTagLookup.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "platform/bridge/DotNetUtilWrapper.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr long kOriginIndexTable = 4;
constexpr long kOriginPropertyCalculator = 5;
constexpr long kOriginPRow = 8;

bool IsSet(double v)
{
    return CDbObject::IsInfinite(v) == 0;
}

// A formula that takes part: not suppressed, one input property, with the
// range of Y and the ends of the input search in the order of its direction.
struct FormulaView
{
    CPropertyCalculation* formula = nullptr;
    CString yTag; // translated property name
    CString xTag; // translated input property name
    double lower = 1e30, upper = 1e30;
    double searchFrom = 1e30, searchTo = 1e30;

    bool InRange(double v) const { return lower <= v && v <= upper; }
    double Invert(double v) const { return formula->Invert(searchFrom, searchTo, v); }
};

std::vector<FormulaView> TakingPart(CQuorModelFile* pModel, const CDbModel& model)
{
    std::vector<FormulaView> views;
    if (!pModel)
        return views;
    for (int i = 0; i < pModel->m_formulas.GetSize(); ++i)
    {
        CPropertyCalculation* f = pModel->m_formulas[i];
        if (!f || f->m_bSuppressed || f->m_usedProperties.GetSize() != 1)
        {
            views.push_back(FormulaView());
            continue;
        }
        FormulaView v;
        v.formula = f;
        v.yTag = model.StreamAlias(f->m_strPropertyName);
        v.xTag = model.StreamAlias(f->m_usedProperties[0]);
        const double a = f->m_startingValues.GetSize() > 0 ? f->m_startingValues[0] : 1e30;
        const double b = f->m_endingValues.GetSize() > 0 ? f->m_endingValues[0] : 1e30;
        if (f->m_bDecreasing)
        {
            v.lower = f->m_dEndResult;
            v.upper = f->m_dStartResult;
            v.searchFrom = b;
            v.searchTo = a;
        }
        else
        {
            v.lower = f->m_dStartResult;
            v.upper = f->m_dEndResult;
            v.searchFrom = a;
            v.searchTo = b;
        }
        views.push_back(v);
    }
    return views;
}

// One interpolation through a fresh bridge object; 0 on success.
int Interpolate(const std::vector<double>& xs, const std::vector<double>& ys, double x, double& y, double& slope)
{
    IDotNetUtilWrapper* w = IDotNetUtilWrapper::CreateInstance();
    if (!w)
        return 1;
    w->Initialize();
    const int rc = w->Interpolate(xs.data(), ys.data(), static_cast<int>(xs.size()), x, y, slope);
    IDotNetUtilWrapper::Destroy(w);
    return rc;
}

// A whole row of the curve table as doubles (missing cells 1e30).
std::vector<double> CurveRow(const CTableFilTable& t, int row)
{
    std::vector<double> values(static_cast<std::size_t>(t.GetColumnCount()), 1e30);
    for (int c = 0; c < t.GetColumnCount(); ++c)
    {
        float v = CTableFilTable::kMissing;
        if (!t.GetValue(row * t.GetColumnCount() + c, v))
            values[static_cast<std::size_t>(c)] = v;
    }
    return values;
}

// FALSE when an N or X row of X in BLNSPEC has a cell, other than -1000, in
// the first column named after the blend.
bool PassesBlnspecCheck(const CDbBlend& blend, const CDbQuality& x, const CTableFilTable& t)
{
    const CString blendTag = blend.m_strTag.Left(3);
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        const CString& name = t.m_arrRowNames[r];
        if (name.IsEmpty() || (name[0] != 'N' && name[0] != 'X') || name.Mid(1, 3) != x.m_strTag)
            continue;
        for (int c = 0; c < t.GetColumnCount(); ++c)
        {
            if (t.m_arrColumnNames[c].Left(blendTag.GetLength()) != blendTag)
                continue;
            float v = CTableFilTable::kMissing;
            if (!t.GetValue(r * t.GetColumnCount() + c, v) && v != -1000.0f)
                return false;
            break;
        }
    }
    return true;
}

CDbBlendQuality& FindOrCreateBlendQuality(CResultsContext* pExport, CDbPeriod& period, long nBlendId, long nModelId,
                                          long nQualityId)
{
    CDbBlendQuality probe(nBlendId, nModelId, nQualityId);
    if (CDbBlendQuality* found = period.m_blendQualities.Find(probe))
        return *found;
    CDbBlendQuality* made =
        period.m_blendQualities.Add(std::make_unique<CDbBlendQuality>(nBlendId, nModelId, nQualityId, pExport));
    period.m_blendQualities.Sort();
    made->m_nReportOrder = period.m_blendQualities.GetSize();
    return *made;
}

CDbStreamQuality* FindStreamQuality(const CDbPeriod& period, long nStreamId, long nModelId, long nQualityId)
{
    CDbStreamQuality probe(nStreamId, nModelId, nQualityId);
    return period.m_streamQualities.Find(probe);
}

// The report row of X derived from the source row; its tag "P" + X's report
// tag + characters 5 to 8 of the source tag, expanded under extended tags.
void AddDerivedPRow(CResultsContext* pExport, CDbPeriod& period, const CDbPRow& source, const CDbQuality& x,
                    double value, long nCounter, const char* pszDefaultText)
{
    CDbPRow* row =
        period.m_pRows.Add(std::make_unique<CDbPRow>(nCounter + 1, source.m_nOwnerId, source.m_nUnitID, pExport));
    row->m_dActivity = value;
    row->m_nPRowTypeID = source.m_nPRowTypeID;
    row->m_nDecimals = source.m_nDecimals;
    if (!x.m_strDescription.IsEmpty())
        row->m_strPRowText = x.m_strDescription;
    else
        row->m_strPRowText.Format(pszDefaultText, x.m_strReportTag.GetString());
    const CString tag = "P" + x.m_strReportTag + source.m_strTag.Mid(4, 4);
    if (pExport && pExport->Settings().m_UseExtendedTagsOn.GetValue() != 0)
        row->m_strTag =
            Services::Get().tags().ExpandRowTag(static_cast<int>(pExport->Settings().m_ModelType.GetValue()), tag);
    else
        row->m_strTag = tag;
}
} // namespace

void CDbModel::SetIndexCurves(const CTableFilTable& index)
{
    m_cacheTable.Reset(index.m_strName);
    m_cacheTable.m_arrRowNames.Copy(index.m_arrRowNames);
    m_cacheTable.m_arrColumnNames.Copy(index.m_arrColumnNames);
    m_cacheTable.m_arrRowTexts.Copy(index.m_arrRowTexts);
    m_cacheTable.m_arrValues.Copy(index.m_arrValues);
    m_entries.Clear();
    for (int r = 1; r < index.GetRowCount(); r += 2)
        m_entries.Add(std::make_unique<CDbEntity>(index.m_arrRowNames[r], m_pExport))->m_nId = r;
    m_entries.Sort();
}

int CDbModel::FindIndexCurve(const CString& strQualityTag) const
{
    CDbEntity probe(strQualityTag);
    const CDbEntity* entry = m_entries.Find(probe);
    return entry ? static_cast<int>(entry->m_nId) : -1;
}

void CDbSolution::BuildBlendQualityFromRecipe(CQuorModelFile* pModel, CDbPeriod& period, CDbModel& model,
                                              const CDbBlend& blend, const CDbQuality& quality)
{
    CDbBlendQuantity probe(blend.m_nId, model.m_nId);
    const CDbBlendQuantity* quantity = period.m_blendQuantities.FindLinear(probe);
    if (!quantity)
        return;
    const bool volume = quality.m_nVWBasisID == 1;
    const double c = volume ? quantity->m_dVolActivity : quantity->m_dWgtActivity;
    if (c == 0)
        return;
    double e = 1e30, g = 1e30;
    for (const CDbBlendRecipe* r : quantity->m_recipes)
    {
        const double f = r ? (volume ? r->m_dVolActivity : r->m_dWgtActivity) : 0;
        if (f == 0)
            continue;
        const CDbStreamQuality* sq = FindStreamQuality(period, r->m_nId, model.m_nId, quality.m_nId);
        if (!sq)
            continue;
        if (IsSet(sq->m_dValue))
            e = (IsSet(e) ? e : 0) + sq->m_dValue * f;
        if (IsSet(sq->m_dInitialValue))
            g = (IsSet(g) ? g : 0) + sq->m_dInitialValue * f;
    }
    const bool pRowMark = quality.m_bPRowSeen != 0;
    if (!IsSet(e))
    {
        if (pRowMark)
            return;
        e = 0;
    }
    CDbBlendQuality& q = FindOrCreateBlendQuality(m_pExport, period, blend.m_nId, model.m_nId, quality.m_nId);
    q.m_dValue = e / c;
    if (IsSet(g))
        q.m_dInitialValue = g / c;
    if (!IsSet(q.m_dBlendValue))
        q.m_dBlendValue = e / c;
    if (pRowMark)
        q.m_nOriginID = kOriginPRow;
    CTableFilTable noSpec;
    ConvertBlendQuality(pModel, period, model, quality, q, noSpec, blend);
}

CPropertyCalculation* CDbSolution::LimitFormula(CQuorModelFile* pModel, const CDbModel& model,
                                                const CString& xTag) const
{
    for (const FormulaView& f : TakingPart(pModel, model))
        if (f.formula && f.xTag == xTag)
            return f.formula->m_startingValues.GetSize() > 0 && f.formula->m_endingValues.GetSize() > 0 &&
                           IsSet(f.formula->m_startingValues[0]) && IsSet(f.formula->m_endingValues[0])
                       ? f.formula
                       : nullptr;
    return nullptr;
}

void CDbSolution::ConvertBlendQuality(CQuorModelFile* pModel, CDbPeriod& period, CDbModel& model,
                                      const CDbQuality& qualityY, CDbBlendQuality& q, const CTableFilTable& blnspec,
                                      const CDbBlend& blend)
{
    // The values of Y as they were on entry (the record may be X's own later).
    const double s = q.m_dBlendValue, v = q.m_dValue, h = q.m_dInitialValue;
    const double lo = q.m_dMinValue, hi = q.m_dMaxValue, k = q.m_dMarginalValue;
    const bool flagClear = q.m_bAtLimit == 0;
    if (!IsSet(s) && !IsSet(v) && !IsSet(h) && !IsSet(lo) && !IsSet(hi) && !IsSet(k))
        return;
    const long blendId = blend.m_nId, modelId = model.m_nId;
    auto target = [&](const CDbQuality& x) -> CDbBlendQuality&
    { return FindOrCreateBlendQuality(m_pExport, period, blendId, modelId, x.m_nId); };

    for (const FormulaView& f : TakingPart(pModel, model))
    {
        if (!f.formula || f.yTag != qualityY.m_strTag)
            continue;
        const CDbQuality* x = model.FindQuality(f.xTag);
        bool applied = false;
        if (IsSet(s) && f.InRange(s) && flagClear)
        {
            const double u = f.Invert(s);
            if (x)
            {
                if (!PassesBlnspecCheck(blend, *x, blnspec))
                    return;
                CDbBlendQuality& t = target(*x);
                t.m_dBlendValue = u;
                t.m_nOriginID = kOriginPropertyCalculator;
                if (IsSet(k))
                    t.m_dMarginalValue = f.formula->GetSlope(u) * k;
            }
            applied = true;
        }
        if (IsSet(v) && f.InRange(v) && flagClear)
        {
            const double u = f.Invert(v);
            if (x)
            {
                CDbBlendQuality& t = target(*x);
                t.m_dValue = u;
                t.m_nOriginID = kOriginPropertyCalculator;
                if (IsSet(h))
                    t.m_dInitialValue = h != v ? f.Invert(h) : u;
            }
            applied = true;
        }
        if (IsSet(lo) && f.InRange(lo))
        {
            const double u = f.Invert(lo);
            if (x)
            {
                CDbBlendQuality& t = target(*x);
                t.m_nOriginID = kOriginPropertyCalculator;
                (f.formula->m_bDecreasing ? t.m_dMaxValue : t.m_dMinValue) = u;
            }
            applied = true;
        }
        if (IsSet(hi) && f.InRange(hi))
        {
            const double u = f.Invert(hi);
            if (x)
            {
                CDbBlendQuality& t = target(*x);
                t.m_nOriginID = kOriginPropertyCalculator;
                (f.formula->m_bDecreasing ? t.m_dMinValue : t.m_dMaxValue) = u;
            }
            return;
        }
        if (applied)
            return;
    }

    // The INDEX curve of Y: its points are row U, X's the row before.
    const CTableFilTable& curves = model.m_cacheTable;
    const int u = model.FindIndexCurve(qualityY.m_strTag);
    if (u < 1 || u >= curves.GetRowCount())
        return;
    const CDbQuality* x = model.FindQuality(curves.m_arrRowNames[u - 1]);
    if (!x)
        return;
    const std::vector<double> rowY = CurveRow(curves, u), rowX = CurveRow(curves, u - 1);
    std::vector<double> ys(rowY.size(), 1e30), xs(rowX.size(), 1e30);
    std::size_t n = 0;
    for (std::size_t c = 0; c < rowY.size(); ++c)
        if (IsSet(rowY[c]) && IsSet(rowX[c]))
        {
            ys[n] = rowY[c];
            xs[n] = rowX[c];
            ++n;
        }
    if (!PassesBlnspecCheck(blend, *x, blnspec))
        return;
    // Whether X rises with Y over the first two points.
    const bool rising = n >= 2 && (xs[1] - xs[0]) / (ys[1] - ys[0]) > 0;
    double r = 0, slope = 0;
    if (IsSet(s) && Interpolate(ys, xs, s, r, slope) == 0)
    {
        CDbBlendQuality& t = target(*x);
        t.m_dBlendValue = r;
        t.m_nOriginID = kOriginIndexTable;
        if (IsSet(k) && slope != 0)
            t.m_dMarginalValue = k / slope;
    }
    if (IsSet(v) && Interpolate(ys, xs, v, r, slope) == 0)
    {
        CDbBlendQuality& t = target(*x);
        t.m_dValue = r;
        t.m_nOriginID = kOriginIndexTable;
        if (IsSet(h))
        {
            double ri = 0;
            if (h != v)
            {
                if (Interpolate(ys, xs, h, ri, slope) == 0)
                    t.m_dInitialValue = ri;
            }
            else
                t.m_dInitialValue = r;
        }
    }
    if (IsSet(lo) && Interpolate(ys, xs, lo, r, slope) == 0)
    {
        CDbBlendQuality& t = target(*x);
        t.m_nOriginID = kOriginIndexTable;
        (rising ? t.m_dMinValue : t.m_dMaxValue) = r;
    }
    if (IsSet(hi) && Interpolate(ys, xs, hi, r, slope) == 0)
    {
        CDbBlendQuality& t = target(*x);
        t.m_nOriginID = kOriginIndexTable;
        (rising ? t.m_dMaxValue : t.m_dMinValue) = r;
    }
}

BOOL CDbSolution::ConvertPRowValue(CQuorModelFile* pModel, CDbPeriod& period, CDbModel& model,
                                   const CString& strQualityY, const CDbPRow& source, long& nCounter)
{
    const bool skip = source.m_strTag.GetLength() >= 5 && (source.m_strTag[4] == 'N' || source.m_strTag[4] == 'D');
    const double w = source.m_dActivity;
    if (!IsSet(w))
        return FALSE;
    for (const FormulaView& f : TakingPart(pModel, model))
    {
        if (!f.formula || f.yTag != strQualityY || !f.InRange(w))
            continue;
        const double u = f.Invert(w);
        const CDbQuality* x = model.FindQuality(f.xTag);
        if (!x || skip)
            return TRUE;
        AddDerivedPRow(m_pExport, period, source, *x, u, nCounter, "%s (property formula)");
        return TRUE;
    }
    const CTableFilTable& curves = model.m_cacheTable;
    const int u = model.FindIndexCurve(strQualityY);
    if (u < 1 || u >= curves.GetRowCount())
        return FALSE;
    double r = 0, slope = 0;
    if (Interpolate(CurveRow(curves, u), CurveRow(curves, u - 1), w, r, slope) != 0)
        return FALSE;
    const CDbQuality* x = model.FindQuality(curves.m_arrRowNames[u - 1]);
    if (!x)
        return FALSE;
    AddDerivedPRow(m_pExport, period, source, *x, r, nCounter, "%s (INDEX curve)");
    return TRUE;
}

void CDbSolution::DeriveStreamQualities(CQuorModelFile* pModel, CDbPeriod& period, CDbModel& model)
{
    const std::vector<FormulaView> formulas = TakingPart(pModel, model);
    auto qualityId = [&](const CString& tag) -> long
    {
        const CDbQuality* q = model.FindQuality(tag);
        return q ? q->m_nId : -1;
    };
    std::vector<long> formulaY, formulaX;
    for (const FormulaView& f : formulas)
    {
        formulaY.push_back(f.formula ? qualityId(f.yTag) : -1);
        formulaX.push_back(f.formula ? qualityId(f.xTag) : -1);
    }
    const CTableFilTable& curves = model.m_cacheTable;
    std::vector<long> curveX, curveY;
    if (curves.GetRowCount() > 0 && curves.GetColumnCount() > 0)
        for (int r = 0; r + 1 < curves.GetRowCount(); r += 2)
        {
            curveX.push_back(qualityId(curves.m_arrRowNames[r]));
            curveY.push_back(qualityId(curves.m_arrRowNames[r + 1]));
        }

    std::vector<std::unique_ptr<CDbStreamQuality>> made;
    for (const CDbStreamQuality* sq : period.m_streamQualities)
    {
        if (!sq || sq->m_nOwnerId != model.m_nId)
            continue;
        const double w = sq->m_dValue;
        std::size_t i = 0;
        while (i < formulas.size() && formulaY[i] != sq->m_nQualityID)
            ++i;
        if (i < formulas.size())
        {
            const FormulaView& f = formulas[i];
            if (f.InRange(w) && formulaX[i] >= 0 && !FindStreamQuality(period, sq->m_nId, model.m_nId, formulaX[i]))
            {
                auto q = std::make_unique<CDbStreamQuality>(sq->m_nId, model.m_nId, formulaX[i], m_pExport);
                q->m_dValue = f.Invert(w);
                q->m_nOriginID = kOriginPropertyCalculator;
                if (IsSet(sq->m_dInitialValue))
                    q->m_dInitialValue = sq->m_dInitialValue != w ? f.Invert(sq->m_dInitialValue) : q->m_dValue;
                made.push_back(std::move(q));
            }
            continue;
        }
        std::size_t k = 0;
        while (k < curveY.size() && curveY[k] != sq->m_nQualityID)
            ++k;
        if (k == curveY.size() || curveX[k] < 0 || FindStreamQuality(period, sq->m_nId, model.m_nId, curveX[k]))
            continue;
        const int rowY = static_cast<int>(2 * k + 1), rowX = static_cast<int>(2 * k);
        const std::vector<double> ys = CurveRow(curves, rowY), xs = CurveRow(curves, rowX);
        double r = 0, slope = 0;
        if (Interpolate(ys, xs, w, r, slope) != 0)
            continue;
        auto q = std::make_unique<CDbStreamQuality>(sq->m_nId, model.m_nId, curveX[k], m_pExport);
        q->m_dValue = r;
        q->m_nOriginID = kOriginIndexTable;
        if (IsSet(sq->m_dInitialValue))
        {
            if (sq->m_dInitialValue == w)
                q->m_dInitialValue = r;
            else if (Interpolate(ys, xs, static_cast<float>(sq->m_dInitialValue), r, slope) == 0)
                q->m_dInitialValue = r;
        }
        made.push_back(std::move(q));
    }
    for (auto& q : made)
        period.m_streamQualities.Add(std::move(q));
    period.m_streamQualities.Sort();
}
