// Group qualities: the quality of a group of blends from its specification
// rows (value = (deviation + violation) / group quantity / scale + limit),
// its limits and marginal value, and the penalties of violated group
// specifications. Pass A reads BLNSPEX (BLNSPEC with the nonlinear engine)
// for every period, pass B PBLNSPEC with its ZPBLNSPE overrides for the
// period ".".
#include "model/QuorModelFile.h"
#include "results/collector/CollectorContext.h"
#include "results/collector/CollectorSteps.h"
#include "results/collector/QualityCollector.h"
#include "results/collector/QualityStepsBridge.h"

#include <cmath>

namespace
{

// Fills the group quality records of the periods from specification table rows and the matching
// rows and columns of the primal solution. Three walks, two for a model's own tables and one for
// the global model's, go through a table group column by group column and end in SetGroupQuality,
// which finds or makes the record and stores limit, value and marginal value. The walks share the
// done bytes kept on the model's qualities: cleared for each group column, they let one N row and
// one X row per quality through. Both rows write to the same record, so their order matters once
// one of them is at its limit.
CDbGroupQuality* FindOrMakeGroupQuality(CQualityCollector& c, CDbPeriod& period, long group, long quality)
{
    const long node = c.m_pModel->m_nId;
    if (CDbGroupQuality* q = period.m_groupQualities.FindLinear(CDbGroupQuality(group, node, quality)))
        return q;
    CDbGroupQuality* q =
        period.m_groupQualities.Add(std::make_unique<CDbGroupQuality>(group, node, quality, &c.m_export));
    // The pointer is handed out after the sort, so the list must reorder its pointers and leave
    // the objects where they are.
    period.m_groupQualities.Sort();
    return q;
}

// Limits, value and marginal value of a group quality from its spec row.
// Without a group quantity the value stays as it was, or, with
// bEmptyAtLimit (the global model's groups), becomes the limit.
void SetGroupQuality(CQualityCollector& c, CDbPeriod& period, const CDbGroup& group, const CDbQuality& quality,
                     const CDbPrimalPeriod& pp, const CDbPrimal& row, bool bMin, double S, double V,
                     bool bEmptyAtLimit = false)
{
    // The limit is stored before the at-limit test below, so the second row of an N and X pair
    // still delivers its limit when the first has already fixed the value.
    CDbGroupQuality* gq = FindOrMakeGroupQuality(c, period, group.m_nId, quality.m_nId);
    (bMin ? gq->m_dMinValue : gq->m_dMaxValue) = S;
    // Once a row at its limit has set the flag, later rows of the same group quality no longer
    // change the value or marginal value.
    if (!gq->m_bAtLimit)
    {
        // The quantity must be on the quality's own basis; ID 1 is the one AddGlobalQuality gives
        // to qualities that are not weight-based.
        const double x = group.GetQuantity(c.Case(), *c.m_pModel, period, quality.m_nVWBasisID == 1, c.m_findNodeModel);
        const double scale = quality.m_fScale;
        // With limit 87, quantity 10, scale 2 and a deviation of 5 without violation, the value is
        // 5 / 10 / 2 + 87 = 87.25. A violated minimum brings a negative V: -4 with no deviation
        // gives 86.8.
        if (x != 0)
            gq->m_dValue = (Deviation(pp, row, !bMin) + V) / x / scale + S;
        else if (bEmptyAtLimit)
            gq->m_dValue = S;
        // A zero is not stored, so a row without a marginal value does not wipe out the one that
        // the other row of the pair left.
        if (row.m_values[4] != 0)
            gq->m_dMarginalValue = scale * row.m_values[4];
    }
    // The flag is set last, so that the row at its limit can first write its own value and
    // marginal value.
    if ((bMin && (row.m_strStatus == "UL" || row.m_strStatus == "LL")) || (!bMin && row.m_strStatus == "LL"))
        gq->m_bAtLimit = 1;
}

// The done bytes live on the qualities, which all groups of the model share. Without clearing them
// for each group column, the rows of the first group would block those of the next.
void ClearDoneBytes(CQualityCollector& c)
{
    for (CDbQuality* q : c.m_pModel->m_qualities)
        if (q)
            q->m_bNRowDone = q->m_bXRowDone = 0;
}

// A row's kind when it is an N or X row not yet done for its quality; 0 otherwise.
char Kind(const CString& K, const CDbQuality& q)
{
    // An empty row name gives kind 0 and is skipped like any row that is neither N nor X.
    const char kind = K.IsEmpty() ? 0 : K[0];
    if ((kind == 'N' && !q.m_bNRowDone) || (kind == 'X' && !q.m_bXRowDone))
        return kind;
    return 0;
}

// Expects a kind that came from Kind: whatever is not 'N' marks the X row as done.
void MarkDone(CDbQuality& q, char kind)
{
    (kind == 'N' ? q.m_bNRowDone : q.m_bXRowDone) = 1;
}

// Handles all periods of a quality at its first usable row: MapPeriodRows finds the row of each
// period by the four-character prefix, and the done byte then skips the other rows with that
// prefix.
void PassA(CQualityCollector& c, CDbPrimalNode& node)
{
    const CModelSettingValues& ms = c.MainSettings();
    CTableFilTable t;
    // With no table or no columns only this pass ends; BuildGroupQualities still runs PassB.
    if (!c.ReadTable(ms.m_UseVenkMGOn.GetValue() != 0 ? "BLNSPEC" : "BLNSPEX", t, false) || t.GetColumnCount() == 0)
        return;
    const long model = c.m_pModel->m_nId;
    const bool applyPenalties = ms.m_ApplyPenalties.GetValue() != 0;
    for (int j = 0; j < t.GetColumnCount(); ++j)
    {
        const CString G = t.m_arrColumnNames[j];
        const CDbGroup* group = c.m_pModel->FindGroup(G);
        if (!group)
            continue;
        ClearDoneBytes(c);
        for (int k = 0; k < t.GetRowCount(); ++k)
        {
            const CString K = t.m_arrRowNames[k];
            if (StartsWith(K, "*") || IsAttributeRow(K))
                continue;
            // A row name is the kind, then a three-character quality tag: "NABC1" gives kind N,
            // quality "ABC" and prefix "NABC".
            const CString M = Mid(K, 1, 3);
            CDbQuality* quality = c.m_pModel->FindQuality(M);
            if (!quality)
                continue;
            const char kind = Kind(K, *quality);
            if (!kind)
                continue;
            const CString prefix = Mid(K, 0, 4);
            const auto rows = MapPeriodRows(c, t, prefix, j);
            for (const auto& pp : node.m_periods)
            {
                // In a periodic main model the period "." is left to PassB, which reads its
                // specifications from another table.
                if (c.MainIsPeriodic() && pp->m_strName == ".")
                    continue;
                CDbPeriod* period = c.Case().FindPeriod(pp->m_strName);
                if (!period)
                    continue;
                const int r = RowOf(rows, pp->m_strName);
                const float cell = t.CellAt(r, j);
                // A period without a row or with a missing cell has no specification; its record
                // and penalties stay untouched.
                if (r < 0 || cell == CTableFilTable::kMissing)
                    continue;
                double S = cell;
                const CDbPrimal* row = CQualityCollector::FindRow(*pp, prefix + G);
                double V = 0;
                // The violation is looked up only if the quality has a penalty weight or the
                // setting applies penalties; otherwise V stays 0 and the value rests on the
                // deviation alone.
                if (quality->m_fPenaltyWeight != 0 || applyPenalties)
                {
                    // Violation columns carry the kind in lower case, so quality "ABC" of group
                    // "GRP" has "nABCGRP" below the minimum and "xABCGRP" above the maximum.
                    const CString name = (kind == 'N' ? "n" : "x") + M + G;
                    const CDbPrimal* violation = CQualityCollector::FindColumn(*pp, name);
                    if (violation && violation->m_values[0] != 0)
                    {
                        double unit = quality->m_fPenaltyWeight;
                        // The price of a unit of violation comes from the quality's weight, else
                        // from the row's marginal value, else from the blending penalty setting.
                        if (unit == 0)
                        {
                            if (row && row->m_values[4] != 0)
                            {
                                unit = std::fabs(quality->m_fScale * row->m_values[4]);
                                // A periodic model's marginal value is brought to a daily figure:
                                // scale 1, marginal value -60 and 30 days give a unit price of 2,
                                // and a violation of 3 then an activity of 6.
                                if (c.MainIsPeriodic() && period->m_dDays != 0)
                                    unit /= period->m_dDays;
                            }
                            else
                                unit = ms.m_BlendingPenalty.GetValue();
                        }
                        auto p = std::make_unique<CDbPenalty>(kPenaltyBlendSpec, model, &c.m_export);
                        p->m_dActivity = unit * violation->m_values[0];
                        p->m_strTag1 = c.ExtendedTags() ? c.StreamAlias(G) : G;
                        p->m_strTag2 = quality->m_strReportTag;
                        period->AddPenalty(std::move(p));
                        // The sign moves the value past the limit in the right direction: down for
                        // a minimum, up for a maximum.
                        V = kind == 'N' ? -violation->m_values[0] : violation->m_values[0];
                    }
                }
                // Tested only here because a penalty needs just the violation column, while the
                // group quality needs the row.
                if (!row)
                    continue;
                SetGroupQuality(c, *period, *group, *quality, *pp, *row, kind == 'N', S, V);
            }
            // Marked even when no period had a value, since the map already covered the other rows
            // with this prefix.
            MarkDone(*quality, kind);
        }
    }
}

// Works on the period "." alone and passes no violation, so it makes no penalties.
void PassB(CQualityCollector& c, CDbPrimalNode& node)
{
    CTableFilTable t, z;
    if (!c.ReadTable("PBLNSPEC", t, false))
        return;
    const bool overrides = c.ReadTable("ZPBLNSPE", z, false);
    for (int j = 0; j < t.GetColumnCount(); ++j)
    {
        const CString G = t.m_arrColumnNames[j];
        const CDbGroup* group = c.m_pModel->FindGroup(G);
        if (!group)
            continue;
        const int zc = overrides ? z.FindColumn(G) : -1;
        ClearDoneBytes(c);
        for (int k = 0; k < t.GetRowCount(); ++k)
        {
            const float cell = t.CellAt(k, j);
            // Comes before the override lookup and the done byte: an override cannot supply a
            // specification where the base cell is missing, and such a row does not keep a later
            // one of its kind from being used.
            if (cell == CTableFilTable::kMissing)
                continue;
            double S = cell;
            const CString K = t.m_arrRowNames[k];
            CDbQuality* quality = c.m_pModel->FindQuality(Mid(K, 1, 3));
            if (!quality)
                continue;
            // The override must match the whole row name, not just the prefix; the first matching
            // row with a cell in the group's column wins.
            if (zc >= 0)
                for (int zr = 0; zr < z.GetRowCount(); ++zr)
                    if (z.m_arrRowNames[zr] == K && z.HasCellAt(zr, zc))
                    {
                        S = z.CellAt(zr, zc);
                        break;
                    }
            const char kind = Kind(K, *quality);
            if (!kind)
                continue;
            CDbPrimalPeriod* pp = node.FindPeriod(".");
            CDbPeriod* period = c.Case().FindPeriod(".");
            // A missing "." period in the primal solution or the case ends up as a null row, so
            // nothing is stored but the row still counts as done.
            const CDbPrimal* row = pp && period ? CQualityCollector::FindRow(*pp, Mid(K, 0, 4) + G) : nullptr;
            if (row)
                SetGroupQuality(c, *period, *group, *quality, *pp, *row, kind == 'N', S, 0);
            MarkDone(*quality, kind);
        }
    }
}

} // namespace

void BuildGroupQualities(CQualityCollector& c)
{
    c.PostStatusText("Building Group Qualities ...");
    if (!c.m_pPrimal)
        return;
    PassA(c, *c.m_pPrimal);
    PassB(c, *c.m_pPrimal);
}

namespace collector
{

void BuildGroupQualities(CCollectorContext& c)
{
    // The leading :: is needed: inside this namespace the plain name finds the wrapper itself,
    // which takes another context type.
    RunQualityStep(c, &::BuildGroupQualities);
}

namespace
{

// A quality that a global group specification row names and the global
// model lacks, added to its model.
::CDbQuality& AddGlobalQuality(CCollectorContext& c, CQualityCollector& q, const CString& M)
{
    ::CDbModel& core = *q.m_pModel;
    // Taken before the add, so the new ID and report order follow the current size: a model with 5
    // qualities gets number 6.
    const long n = core.m_qualities.GetSize();
    auto cq = std::make_unique<::CDbQuality>(n + 1, &c.m_export);
    cq->m_strTag = cq->m_strDomainTag = M;
    cq->m_strReportTag = c.StreamAlias(M);
    cq->m_dLowerLimit = cq->m_dUpperLimit = kDbUnset;
    cq->m_nReportOrder = n + 1;
    cq->m_nVWBasisID = IsWeightBasisQuality(q, M) ? 0 : 1;
    cq->m_strUtilityTag = CString(' ');
    // A scale of 1 leaves values and marginal values unscaled in SetGroupQuality.
    cq->m_fScale = 1.0f;
    ::CDbQuality* added = core.m_qualities.Add(std::move(cq));
    core.m_qualities.Sort();
    return *added;
}

} // namespace

// The global model's group qualities from GBLNSPEC: per group column and N
// or X row, the group's quality against its minimum or maximum in every
// period. A ZGBLNSPE cell of the same row and group replaces the
// specification of every period.
void BuildGlobalGroupQualities(CCollectorContext& c)
{
    if (!c.m_pPrimal)
        return;
    CTableFilTable t, z;
    if (!c.ReadTable("GBLNSPEC", t, false))
        return;
    const bool overrides = c.ReadTable("ZGBLNSPE", z, false);
    CDbPrimalNode& node = *c.m_pPrimal;
    RunQualityStep(
        c,
        [&](CQualityCollector& q)
        {
            // The period whose row stands in for periods without their own: entry 0 of the case
            // when the flag is 0, entry 1 when it is 1.
            const CString first = c.Case().m_periods.empty()
                                      ? CString()
                                      : c.Case().m_periods[static_cast<std::size_t>(c.MultiPeriodFlag())]->m_strName;
            for (int i = 0; i < t.GetColumnCount(); ++i)
            {
                const CString G = t.m_arrColumnNames[i];
                const ::CDbGroup* group = q.m_pModel->FindGroup(G);
                if (!group)
                    continue;
                ClearDoneBytes(q);
                const int zc = overrides ? z.FindColumn(G) : -1;
                for (int g = 0; g < t.GetRowCount(); ++g)
                {
                    if (!t.HasCellAt(g, i))
                        continue;
                    const CString K = t.m_arrRowNames[g];
                    const CString M = K.Mid(1, 3);
                    ::CDbQuality* quality = q.m_pModel->FindQuality(M);
                    // Done before the kind test, so a row of another kind with a cell in this
                    // column still adds its quality and description.
                    if (!quality)
                        quality = &AddGlobalQuality(c, q, M);
                    const CString text = RowText(t, g, 50);
                    if (quality->m_strDescription.IsEmpty() && !text.IsEmpty())
                    {
                        quality->m_strDescription = text;
                        // The collector's model keeps its own record of the quality, so the text
                        // goes there too if it has one.
                        if (CDbQuality* mine = c.m_pModel->m_qualities.FindTag(M))
                            mine->m_strDescription = text;
                    }
                    const char kind = Kind(K, *quality);
                    if (!kind)
                        continue;
                    const CString prefix = K.Left(4);
                    const auto rows = MapPeriodRows(q, t, prefix, i);
                    int zr = -1;
                    if (zc >= 0)
                        zr = z.FindRow(K);
                    for (const auto& pp : node.m_periods)
                    {
                        CDbPeriod* period = c.Case().FindPeriod(pp->m_strName);
                        if (!period)
                            continue;
                        int r = RowOf(rows, pp->m_strName);
                        // A period without its own row takes the fallback period's specification;
                        // without that too, it is skipped.
                        if (r < 0)
                            r = RowOf(rows, first);
                        if (r < 0 || !t.HasCellAt(r, i))
                            continue;
                        double S = t.CellAt(r, i);
                        // Later sources win: a table cell of 87 gives way to an override cell of
                        // 88, and that to a parametric value of 89 below.
                        if (zr >= 0 && z.HasCellAt(zr, zc))
                            S = z.CellAt(zr, zc);
                        const CDbPrimal* row = CQualityCollector::FindRow(*pp, prefix + G);
                        if (!row)
                            continue;
                        if (c.m_results.m_bParametricOverrides)
                        {
                            double value = kDbUnset;
                            FindParametricOverride(c, prefix + G, pp->m_strName, c.m_pModel->m_strName, "MIN", value);
                            if (value != kDbUnset)
                                S = static_cast<float>(value);
                        }
                        // The final argument makes a group without quantity report the limit as
                        // its value instead of keeping the old one.
                        SetGroupQuality(q, *period, *group, *quality, *pp, *row, kind == 'N', S, 0, true);
                    }
                    MarkDone(*quality, kind);
                }
            }
        });
}

} // namespace collector
