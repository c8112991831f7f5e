// Blend qualities decoded from the blends' N and X rows of BLNSPEC (value =
// deviation / quantity / scale + limit), their limits, marginal
// values and penalties; qualities of P rows from the recipe; the control file
// of the blend-correlation library; the report order of blend qualities.

#include "appcore/BlendCorrelations.h"
#include "appcore/Services.h"
#include "formats/BlendCorrelationSet.h"
#include "formats/FixedFields.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/PropertyCalculation.h"
#include "platform/os/Path.h"
#include "results/collector/QualityCollector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

bool IsAttributeRow(const CString& k)
{
    return StartsWith(k, "TYPE") || StartsWith(k, "AREA") || StartsWith(k, "PHASE") || StartsWith(k, "SEASON") ||
           StartsWith(k, "EQUATION");
}

// Period name to row: the prefix row for the empty name and as the start;
// a period's own row (prefix + name) with a present cell in the column takes
// over from there on.
std::map<CString, int> MapPeriodRows(CQualityCollector& c, const CTableFilTable& t, const CString& prefix, int column)
{
    std::map<CString, int> map;
    int current = t.FindRow(prefix);
    map[CString()] = current;
    for (std::size_t i = static_cast<std::size_t>(c.MultiPeriodFlag()); i < c.Case().m_periods.size(); ++i)
    {
        const CString& name = c.Case().m_periods[i]->m_strName;
        if (name.IsEmpty())
            continue;
        const int own = t.FindRow(prefix + name);
        if (own >= 0 && t.HasCellAt(own, column))
            current = own;
        map[name] = current;
    }
    return map;
}

int RowOf(const std::map<CString, int>& map, const CString& name)
{
    auto it = map.find(name);
    return it == map.end() ? -1 : it->second;
}

// The deviation of a specification row: its slack, or for EQ and ?? rows the
// activity of the column of the same name.
double Deviation(const CDbPrimalPeriod& pp, const CDbPrimal& row, bool bMaxRow)
{
    if (row.m_strStatus != "EQ" && row.m_strStatus != "??")
        return row.m_values[1];
    const CDbPrimal* column = CQualityCollector::FindColumn(pp, row.m_strBaseName);
    if (!column)
        return 0;
    if (row.m_strStatus == "??" && column->m_strStatus != "BS")
        return row.m_values[1];
    const double a = column->m_values[0];
    return bMaxRow && a > 0 ? -a : a;
}

namespace
{

// The values of the correlation's input qualities for the blend in the
// period: the stream quality's value, else the blend quality's; 1e30 when
// the model has neither.
std::vector<double> GetCorrelationInputs(const CQualityCollector& c, const CDbBlend& blend, CDbPeriod& period,
                                         const std::vector<std::string>& inputs)
{
    std::vector<double> values(inputs.size(), 1e30);
    for (std::size_t i = 0; i < inputs.size(); ++i)
    {
        const CDbQuality* q = c.m_pModel->m_qualities.FindTag(CString(inputs[i].c_str()));
        if (q == nullptr)
            continue;
        CDbPeriod& r = c.Results(period);
        if (const CDbStreamQuality* sq = FindStreamQuality(r, blend.m_nId, c.m_pModel->m_nId, q->m_nId))
            values[i] = sq->m_dValue;
        else if (const CDbBlendQuality* bq = FindBlendQuality(r, blend.m_nId, c.m_pModel->m_nId, q->m_nId))
            values[i] = bq->m_dBlendValue;
    }
    return values;
}

// The blend's quality by the correlation the control file gives it, from
// the blend's other qualities in the period; 1e30 when no correlation
// gives it or an input is missing.
double CalcCorrelationQuality(const CQualityCollector& c, const CDbQuality& quality, const CDbBlend& blend,
                              CDbPeriod& period, const CDorfControl& control)
{
    int begin = 0, equation = -1;
    for (const auto& row : control.m_matrix)
    {
        const int end = std::min(row[2], static_cast<int>(control.m_qualityNames.size()));
        for (int k = std::max(begin, 0); k < end && equation < 0; ++k)
            if (control.m_qualityNames[static_cast<std::size_t>(k)] == quality.m_strTag)
                equation = row[0];
        if (equation >= 0)
            break;
        begin = row[2];
    }
    const BlendCorrelation* correlation = FindBlendCorrelation(equation);
    if (correlation == nullptr || CString(correlation->output.c_str()) != quality.m_strTag)
        return kDbUnset;
    const std::vector<double> inputs = GetCorrelationInputs(c, blend, period, correlation->inputs);
    double value = 0;
    std::vector<double> derivatives(inputs.size(), 0.0);
    if (EvaluateBlendCorrelation(equation, inputs.data(), value, derivatives.data()) != kCorrelationOk)
        return kDbUnset;
    return value;
}

struct CBlendSpecTables
{
    CTableFilTable spec, zspec, pinv;
    bool zUsed = false, pinvUsed = false;
    CDorfControl control;
};

void PRow(CQualityCollector& c, CBlendSpecTables& t, int k, int j, CDbModel& model, CDbQuality& quality,
          const CDbBlend& blend, bool inventory, bool correlation)
{
    quality.m_bPRowSeen = 1;
    if (!t.spec.HasCellAt(k, j))
        return;
    for (CDbPeriod* period : c.RealPeriods())
    {
        CDbPeriod& r = c.Results(*period);
        if (correlation)
        {
            if (!FindBlendQuality(r, blend.m_nId, model.m_nId, quality.m_nId))
            {
                auto n = std::make_unique<CDbBlendQuality>(blend.m_nId, model.m_nId, quality.m_nId, &c.m_export);
                CDbBlendQuality* bq = InsertBlendQuality(r, std::move(n));
                bq->m_dBlendValue = bq->m_dValue = CalcCorrelationQuality(c, quality, blend, *period, t.control);
            }
        }
        else
            c.m_solution.BuildBlendQualityFromRecipe(&c.m_modelFile, *period, model, blend, quality);
        if (model.m_nModelTypeID == MODELTYPE_PERIODIC && inventory && !correlation)
        {
            CDbBlendQuality* bq = FindBlendQuality(r, blend.m_nId, model.m_nId, quality.m_nId);
            const CDbStreamQuality* sq = bq ? FindStreamQuality(r, blend.m_nId, model.m_nId, quality.m_nId) : nullptr;
            if (sq && sq->m_nOriginID == kOriginRecursed)
                bq->m_dBlendValue = sq->m_dValue;
        }
    }
}

void NXRow(CQualityCollector& c, CBlendSpecTables& t, int k, int j, CDbModel& model, CDbQuality& quality,
           const CDbBlend& blend, bool inventory, bool correlation, bool global)
{
    const CString K = t.spec.m_arrRowNames[k];
    const CString L = t.spec.m_arrColumnNames[j];
    const CString M = Mid(K, 1, 3);
    const bool maxRow = K.GetAt(0) == 'X';
    // A limit on the input of a property formula is generated as a limit on
    // the formula's property, on the other side when the formula decreases:
    // the row is decoded in that property and the value turned back.
    CPropertyCalculation* formula = c.m_solution.LimitFormula(&c.m_modelFile, model, M);
    const double searchFrom = formula ? formula->m_startingValues[0] : 0.0;
    const double searchTo = formula ? formula->m_endingValues[0] : 0.0;
    auto through = [&](double x)
    {
        CArray<double, double> in;
        in.Add(x);
        double y = 1e30;
        return formula->Calculate(in, y) == 0 ? y : 1e30;
    };
    const bool maxInRow = formula && through(searchFrom) > through(searchTo) ? !maxRow : maxRow;
    const CString Q = global ? K.Left(5) : K.Left(4);
    const auto rows = MapPeriodRows(c, t.spec, Q, j);
    std::map<CString, int> zrows;
    const int zcol = t.zUsed ? t.zspec.FindColumn(L) : -1;
    if (t.zUsed)
        zrows = MapPeriodRows(c, t.zspec, Q, zcol);
    CDbPrimalNode* node = c.m_solution.FindPrimalNode(model.m_strTag);
    if (!node)
        return;
    const double scale = quality.m_fScale;
    ForEachPeriod(
        c, *node, c.MainIsPeriodic(),
        [&](CDbPrimalPeriod& pp, CDbPeriod& period)
        {
            const int r = RowOf(rows, period.m_strName);
            const float cell = t.spec.CellAt(r, j);
            if (r < 0 || !Present(cell))
                return;
            double S = cell;
            if (t.zUsed)
            {
                const int z = RowOf(zrows, period.m_strName);
                const float zc = t.zspec.CellAt(z, zcol);
                if (z >= 0 && zcol >= 0 && Present(zc))
                    S = zc;
            }
            const CString specName = K.Left(4) + L;
            const CDbPrimal* row = CQualityCollector::FindRow(pp, specName);
            CDbPeriod& res = c.Results(period);
            double V = 0;
            if (quality.m_fPenaltyWeight != 0 || c.MainSettings().m_ApplyPenalties.GetValue() != 0)
            {
                const CString violationName = (maxRow ? "x" : "n") + M + L;
                const CDbPrimal* violation = CQualityCollector::FindColumn(pp, violationName);
                if (violation && violation->m_values[0] != 0 && &model == &(*c.m_pModel))
                {
                    double unit = quality.m_fPenaltyWeight;
                    if (unit == 0)
                    {
                        if (row && row->m_values[4] != 0)
                        {
                            unit = std::fabs(scale * row->m_values[4]);
                            if (c.MainIsPeriodic() && period.m_dDays != 0)
                                unit /= period.m_dDays;
                        }
                        else
                            unit = c.MainSettings().m_BlendingPenalty.GetValue();
                    }
                    auto p = std::make_unique<CDbPenalty>(kPenaltyBlendSpec, model.m_nId, &c.m_export);
                    p->m_dActivity = unit * violation->m_values[0];
                    p->m_strTag1 = c.StreamAlias(L);
                    p->m_strTag2 = quality.m_strReportTag;
                    res.AddPenalty(std::move(p));
                    V = maxRow ? violation->m_values[0] : -violation->m_values[0];
                }
            }
            if (!row)
                return;
            CDbBlendQuality* bq = FindBlendQuality(res, blend.m_nId, model.m_nId, quality.m_nId);
            if (!bq)
            {
                auto n = std::make_unique<CDbBlendQuality>(blend.m_nId, model.m_nId, quality.m_nId, &c.m_export);
                bq = InsertBlendQuality(res, std::move(n));
            }
            ApplyOverride(c, specName, pp.m_strName, global ? Mid(K, 4, 1) : model.m_strTag, S, "MIN");
            if (maxRow)
                bq->m_dMaxValue = S;
            else
                bq->m_dMinValue = S;
            // The qualities that follow from this one (property formulas, INDEX
            // curves) are derived from its value, limits and marginal value.
            auto derive = [&]
            { c.m_solution.ConvertBlendQuality(&c.m_modelFile, res, model, quality, *bq, t.spec, blend); };
            const bool wasAtLimit = bq->m_bAtLimit != 0;
            if (!wasAtLimit)
            {
                // Value rules.
                if (model.m_nModelTypeID == MODELTYPE_PERIODIC && model.m_nRECINVSP >= 1 && correlation)
                    bq->m_dBlendValue = bq->m_dValue = CalcCorrelationQuality(c, quality, blend, period, t.control);
                else
                {
                    const CDbBlendQuantity* q = FindBlendQuantity(res, blend.m_nId, model.m_nId);
                    double x = !q ? 0 : BlendsByVolume(c, quality) ? q->m_dVolActivity : q->m_dWgtActivity;
                    if (model.m_nModelTypeID == MODELTYPE_PERIODIC && model.m_nRECINVSP == 2)
                    {
                        const CDbPrimal* qc =
                            CQualityCollector::FindColumn(pp, (BlendsByVolume(c, quality) ? "QVBL" : "QWBL") + L);
                        if (qc)
                            x = qc->m_values[0];
                    }
                    if (x != 0 && formula)
                        bq->m_dBlendValue = bq->m_dValue = formula->Invert(
                            searchFrom, searchTo, (Deviation(pp, *row, maxInRow) + V) / x / scale + through(S));
                    else if (x != 0)
                        bq->m_dBlendValue = bq->m_dValue = (Deviation(pp, *row, maxRow) + V) / x / scale + S;
                }
                if (model.m_nModelTypeID == MODELTYPE_PERIODIC)
                {
                    if (inventory)
                    {
                        if (correlation)
                            bq->m_dValue = CalcCorrelationQuality(c, quality, blend, period, t.control);
                        else
                            c.m_solution.BuildBlendQualityFromRecipe(&c.m_modelFile, period, model, blend, quality);
                    }
                    else if (model.m_nRECINVSP == 1 && correlation)
                        bq->m_dValue = CalcCorrelationQuality(c, quality, blend, period, t.control);
                }
                // Holder take-over: the bonus interactions parked under blend id + 10000.
                for (int i = 0; i < res.m_blendQualities.GetSize(); ++i)
                {
                    const CDbBlendQuality* holder = res.m_blendQualities.GetAt(i);
                    if (holder->m_nId != blend.m_nId + 10000 || holder->m_nOwnerId != model.m_nId ||
                        holder->m_nQualityID != quality.m_nId)
                        continue;
                    bq->m_bonusInteractions.Clear();
                    for (const CDbBonusInteraction* b : holder->m_bonusInteractions)
                    {
                        auto copy = std::make_unique<CDbBonusInteraction>(b->m_nId, &c.m_export);
                        copy->m_dActivity = b->m_dActivity;
                        copy->m_nInteractionTypeID = b->m_nInteractionTypeID;
                        bq->m_bonusInteractions.Add(std::move(copy));
                    }
                    res.m_blendQualities.RemoveAt(i);
                    break;
                }
                // A converted limit's marginal value is per unit of the
                // formula's property: per unit of the input at the limit.
                if (row->m_values[4] != 0)
                    bq->m_dMarginalValue =
                        row->m_values[4] / c.Divisor(period) * scale * (formula ? formula->GetSlope(S) : 1.0);
                derive();
            }
            // A value taken at its limit stays; a later row of the quality only
            // sets its own limit, which the derived qualities take over.
            if ((!maxInRow && row->m_strStatus == "UL") || (maxInRow && row->m_strStatus == "LL"))
                bq->m_bAtLimit = 1;
            else if (wasAtLimit)
                derive();
        });
    if (maxRow)
        quality.m_bXRowDone = 1;
    else
        quality.m_bNRowDone = 1;
}

void BuildBlendQuality(CQualityCollector& c, CBlendSpecTables& t, int j, int k)
{
    const CString K = t.spec.m_arrRowNames[k];
    if (IsAttributeRow(K) || K.IsEmpty())
        return;
    const bool global = IsGlobalModelType(c.Settings().m_ModelType.GetValue());
    CDbModel* model = &(*c.m_pModel);
    if (global)
    {
        model = FindPlantModel(c, Mid(K, 4, 1));
        if (!model)
            return;
    }
    CDbQuality* quality = model->FindQuality(Mid(K, 1, 3));
    if (!quality)
        return;
    CString L = t.spec.m_arrColumnNames[j];
    auto local = model->m_localTags.find(L);
    const CString blendTag = local != model->m_localTags.end() ? local->second : L;
    const CDbBlend* blend = model->FindBlend(blendTag);
    if (!blend)
        return;
    bool inventory = false;
    if (model->m_nRECINVSP == 2 && t.pinvUsed)
        for (int i = 0; i < t.pinv.GetRowCount() && !inventory; ++i)
            inventory = t.pinv.m_arrRowNames[i].Left(3) == blend->m_strTag.Left(3);
    const bool correlation = c.m_state.m_bCorrelationLibrary && !t.control.m_qualityNames.empty() &&
                             IsCorrelationQuality(*quality, t.control, true);
    if (global)
        quality->m_bNRowDone = quality->m_bXRowDone = 0;
    switch (K.GetAt(0))
    {
    case 'P': PRow(c, t, k, j, *model, *quality, *blend, inventory, correlation); break;
    case 'N':
        if (!quality->m_bNRowDone)
            NXRow(c, t, k, j, *model, *quality, *blend, inventory, correlation, global);
        break;
    case 'X':
        if (!quality->m_bXRowDone)
            NXRow(c, t, k, j, *model, *quality, *blend, inventory, correlation, global);
        break;
    default: break;
    }
}

} // namespace

void BuildBlendQualities(CQualityCollector& c)
{
    c.PostStatusText("Building Blend Qualities ...");
    CBlendSpecTables t;
    // The correlations are taken only where the library is opened for the
    // collection: not for a nonlinear solve (its own terms give those values).
    c.m_state.m_bCorrelationLibrary =
        c.MainSettings().m_UseQlavOn.GetValue() == 0 && Services::Get().blendCorrelations().IsAvailable();
    ReadDorfControl(c, t.control);
    // A model without blends has no BLNSPEC: no cause for a warning.
    if (!c.ReadTable("BLNSPEC", t.spec, FALSE))
        return;
    t.zUsed = c.ReadTable("ZBLNSPEC", t.zspec, FALSE) && t.zspec.GetRowCount() > 0;
    t.pinvUsed = c.ReadTable("PINV", t.pinv, FALSE) && t.pinv.GetRowCount() > 0;
    const bool global = IsGlobalModelType(c.Settings().m_ModelType.GetValue());
    // Correlation qualities are computed from the other qualities of the blend, so they come last.
    std::vector<bool> flagged(static_cast<std::size_t>(t.spec.GetRowCount()), false);
    bool anyFlagged = false;
    for (int k = 0; k < t.spec.GetRowCount(); ++k)
    {
        const CString K = t.spec.m_arrRowNames[k];
        if (IsAttributeRow(K))
            continue;
        CDbModel* model = global ? (FindPlantModel(c, Mid(K, 4, 1))) : &(*c.m_pModel);
        const CDbQuality* q = model ? model->FindQuality(Mid(K, 1, 3)) : nullptr;
        if (q && c.m_state.m_bCorrelationLibrary && IsCorrelationQuality(*q, t.control, true))
            anyFlagged = flagged[static_cast<std::size_t>(k)] = true;
    }
    for (int j = 0; j < t.spec.GetColumnCount(); ++j)
    {
        if (!global)
            for (const auto& q : c.m_pModel->m_qualities)
                q->m_bNRowDone = q->m_bXRowDone = 0;
        for (int k = 0; k < t.spec.GetRowCount(); ++k)
            if (!flagged[static_cast<std::size_t>(k)])
                BuildBlendQuality(c, t, j, k);
        if (anyFlagged)
            for (int k = 0; k < t.spec.GetRowCount(); ++k)
                if (flagged[static_cast<std::size_t>(k)])
                    BuildBlendQuality(c, t, j, k);
    }
}

// ---------------------------------------------------------------------------
// The control file of the blend-correlation library

namespace
{

bool ReadInt(const std::string& line, std::size_t start, std::size_t width, int& value)
{
    if (line.size() < start + 1)
        return false;
    std::string field = line.substr(start, width);
    std::size_t b = field.find_first_not_of(' ');
    if (b == std::string::npos)
        return false;
    char* end = nullptr;
    const long v = std::strtol(field.c_str() + b, &end, 10);
    if (end == field.c_str() + b)
        throw std::runtime_error("not a number");
    value = static_cast<int>(v);
    return true;
}

CString TrimText(const std::string& s, bool both)
{
    CString t(s.c_str());
    t.TrimLeft();
    if (both)
        t.TrimRight();
    return t;
}

} // namespace

int ParseDorfControl(const std::string& text, const CString& path, CDorfControl& control, CString& error)
{
    control = CDorfControl();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    int matrixRow = 0, matrixColumn = 0;
    bool matrixStarted = false;
    int thirdCount = 0;
    try
    {
        while (std::getline(in, line))
        {
            ++n;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            if (n == 1)
            {
                for (int i = 0; i < 6; ++i)
                    ReadInt(line, static_cast<std::size_t>(11 * i), 10, control.m_header[i]);
                continue;
            }
            if (n == 2 || n == 3)
            {
                for (int i = 0; i < 10; ++i)
                    ReadInt(line, static_cast<std::size_t>(11 * i), 10, control.m_header[(n == 2 ? 10 : 20) + i]);
                continue;
            }
            const int rows = control.m_header[13];
            if (rows > 0 && matrixColumn < 6)
            {
                if (!matrixStarted)
                {
                    control.m_matrix.assign(static_cast<std::size_t>(rows), std::array<int, 6>{});
                    matrixStarted = true;
                }
                for (int i = 0; i < 10 && matrixColumn < 6; ++i)
                {
                    int v = 0;
                    if (!ReadInt(line, static_cast<std::size_t>(11 * i), 10, v))
                        break;
                    control.m_matrix[static_cast<std::size_t>(matrixRow)][static_cast<std::size_t>(matrixColumn)] = v;
                    if (++matrixRow == rows)
                    {
                        matrixRow = 0;
                        ++matrixColumn;
                    }
                }
                continue;
            }
            auto names = [&](std::vector<CString>& list, int count)
            {
                for (int i = 0; i < 20; ++i)
                {
                    const std::size_t at = static_cast<std::size_t>(4 * i);
                    if (line.size() < at + 1)
                        break;
                    list.push_back(TrimText(line.substr(at, 4), false));
                }
                (void)count;
            };
            if (static_cast<int>(control.m_firstNames.size()) < control.m_header[11])
            {
                names(control.m_firstNames, control.m_header[11]);
                continue;
            }
            if (static_cast<int>(control.m_qualityNames.size()) < control.m_header[12])
            {
                names(control.m_qualityNames, control.m_header[12]);
                continue;
            }
            if (thirdCount < control.m_header[10])
            {
                for (int i = 0; i < 8; ++i)
                {
                    const std::size_t at = static_cast<std::size_t>(9 * i);
                    if (line.size() < at + 1)
                        break;
                    const CString field = TrimText(line.substr(at, 9), true);
                    if (!field.IsEmpty() && field.GetAt(0) == 'E')
                        control.m_thirdNames.push_back(field);
                    ++thirdCount;
                }
                if (thirdCount >= control.m_header[10])
                    break;
            }
        }
    }
    catch (const std::exception&)
    {
        control.m_matrix.clear();
        error.Format("The file %s could not be read: line %d is not in its form", path.GetString(), n);
        return 2;
    }
    return 1;
}

int ReadDorfControl(CQualityCollector& c, CDorfControl& control)
{
    control = CDorfControl();
    if (c.MainSettings().m_UseVenkMGOn.GetValue() != 0 || c.m_modelFile.GetModelDirectory().IsEmpty())
        return 0;
    CString actual;
    if (!FindFileInFolder(c.m_modelFile.GetModelDirectory(), "DORFControl.dat", actual))
        return 0;
    const CString path = JoinPath(c.m_modelFile.GetModelDirectory(), actual);
    std::string text;
    CString error;
    if (!formats::ReadWholeFile(path, text, error))
    {
        c.Log(error + "\n");
        return 2;
    }
    const int result = ParseDorfControl(text, path, control, error);
    if (result == 2)
        c.Log(error + "\n");
    return result;
}

bool IsCorrelationQuality(const CDbQuality& quality, const CDorfControl& control, bool bMatrixTest)
{
    int index = -1;
    for (std::size_t i = 0; i < control.m_qualityNames.size(); ++i)
        if (control.m_qualityNames[i] == quality.m_strTag)
        {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0)
        return false;
    if (!bMatrixTest)
        return true;
    int start = 0;
    for (const auto& row : control.m_matrix)
    {
        if (row[0] < control.m_header[2] && index >= start && index < row[2])
            return true;
        start = row[2];
    }
    return false;
}

// ---------------------------------------------------------------------------
// Report order

void ResetBlendReportOrder(CQualityCollector& c)
{
    const int type = c.Settings().m_ModelType.GetValue();
    if (IsGlobalModelType(type))
        return;
    const long node = c.m_pModel->m_nId;
    const auto periods = c.RealPeriods();
    for (CDbPeriod* p : periods)
        for (auto& bq : c.Results(*p).m_blendQualities)
            if (bq->m_nOwnerId == node)
                bq->m_nReportOrder = -1;
    CTableFilTable spec;
    const bool read = c.ReadTable("BLNSPEC", spec, FALSE) != FALSE;
    if (read)
        for (int j = 0; j < spec.GetColumnCount(); ++j)
        {
            const CDbBlend* blend = c.m_pModel->FindBlend(spec.m_arrColumnNames[j]);
            if (!blend)
                continue;
            long n = 0;
            for (int k = 0; k < spec.GetRowCount(); ++k)
            {
                const CString K = spec.m_arrRowNames[k];
                if (IsAttributeRow(K))
                    continue;
                const CDbQuality* q = c.m_pModel->FindQuality(Mid(K, 1, 3));
                if (!q)
                    continue;
                ++n;
                for (CDbPeriod* p : periods)
                {
                    CDbBlendQuality* bq = FindBlendQuality(c.Results(*p), blend->m_nId, node, q->m_nId);
                    if (bq && bq->m_nReportOrder == -1)
                        bq->m_nReportOrder = n;
                }
            }
        }
    const long b = read ? spec.GetRowCount() : 0;
    for (CDbPeriod* p : periods)
    {
        long next = b + 1;
        for (auto& bq : c.Results(*p).m_blendQualities)
            if (bq->m_nOwnerId == node && bq->m_nReportOrder == -1)
                bq->m_nReportOrder = next++;
    }
}

void SetUserDefinedReportOrder(CQualityCollector& c)
{
    if (c.Settings().m_ModelType.GetValue() != MODELTYPE_PERIODIC)
        return;
    CTableFilTable xxx;
    if (!c.ReadTable("BLNXXX", xxx, FALSE))
        return;
    long n = 1;
    for (int row = 0; row < xxx.GetRowCount(); ++row)
        if (CDbStream* s = c.m_pModel->FindStream(xxx.m_arrRowNames[row]))
            s->m_nUserReportOrder = n++;
}
