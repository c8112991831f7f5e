// Capacity limits of one model (plain capacities, process limits, blender
// and pump capacities) with their penalties; the process-limit bounds of
// proclim.dat and of the global PROCLIM table.

#include "formats/ProcLimFile.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "results/collector/QualityCollector.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace
{

// Collects the capacity results of one model from the primal solution into the period results:
// plain capacities, process limits, blender capacities and pump capacities, in that order.
// Definitions come from the model, numbers from the LP rows and columns whose names are built from
// the definition's tag, and NewLimit puts the record into the period's list. Penalties are added
// to the same period results along the way. Process limits also read the period's minimum and
// maximum arrays, and some lookups use stream qualities and blend quantities of the period, so
// those results have to be in place before this step runs.
CDbCapacityLimit* NewLimit(CDbArray<CDbCapacityLimit>& list, long id, long model, CResultsContext* pExport)
{
    return list.Add(std::make_unique<CDbCapacityLimit>(id, model, pExport));
}

// Uses the size of the Epencol column's second value without its sign, so -5 and 5 both multiply a
// penalty by 5. A period without that column leaves penalties unscaled.
double PenaltyMultiplier(const CDbPrimalPeriod& pp)
{
    const CDbPrimal* e = CQualityCollector::FindColumn(pp, "Epencol");
    return e ? std::fabs(e->m_values[1]) : 1.0;
}

// The position is computed from a block start and a definition ID, so it is checked against the
// array here; a definition that does not fit the arrays stops the step with an exception instead
// of reading past the end.
double ValueAt(const std::vector<double>& a, std::size_t i)
{
    if (i >= a.size())
        throw std::out_of_range("process-limit position outside the period's arrays");
    return a[i];
}

} // namespace

void BuildCapacityLimits(CQualityCollector& c)
{
    c.PostStatusText("Building Capacity Limits ...");
    CTableFilTable blncap;
    // Read once, ahead of the loops, because the blender part below looks up costs in it for each
    // period; when the read fails, the blender costs stay 0.
    const bool blncapRead = c.ReadTable("BLNCAP", blncap, FALSE) != FALSE;
    CDbPrimalNode* node = c.m_pPrimal;
    if (!node)
        return;
    const long modelId = c.m_pModel->m_nId;
    const bool skipDot = c.MainIsPeriodic();
    // This setting touches one number only: the marginal value taken from the column of a plain
    // capacity.
    const bool signReverse = c.Settings().m_SignReverseSectionOn.GetValue() == 1;

    for (const auto& d : c.m_pModel->m_capacities)
    {
        const CString name = "CCAP" + d->m_strTag;
        ForEachPeriod(c, *node, skipDot,
                      [&](CDbPrimalPeriod& pp, CDbPeriod& period)
                      {
                          CDbPeriod& r = c.Results(period);
                          const double div = c.Divisor(period);
                          // A negative report flag still gives a record, with activity and
                          // marginal value 0, so the definition keeps its place in the list; its
                          // penalty is left out.
                          if (d->m_nReportFlag < 0)
                          {
                              CDbCapacityLimit* l = NewLimit(r.m_capacityLimits, d->m_nId, modelId, &c.m_export);
                              l->m_dActivity = l->m_dMarginalValue = 0;
                              return;
                          }
                          CDbCapacityLimit* limit = nullptr;
                          // The row decides whether there is a limit at all; a column of the same
                          // name then replaces all four of its numbers. The signs differ: with
                          // divisor 2 a row marginal of 6 is stored as -3, while a column marginal
                          // of 6 is stored as 3, or as -3 when the sign setting is on.
                          if (const CDbPrimal* row = CQualityCollector::FindRow(pp, name))
                          {
                              limit = NewLimit(r.m_capacityLimits, d->m_nId, modelId, &c.m_export);
                              limit->m_dActivity = row->m_values[0];
                              limit->m_dMarginalValue = -(row->m_values[4] / div);
                              limit->m_dMinValue = row->m_values[2];
                              limit->m_dMaxValue = row->m_values[3];
                              if (const CDbPrimal* col = CQualityCollector::FindColumn(pp, name))
                              {
                                  limit->m_dMinValue = col->m_values[2];
                                  limit->m_dMaxValue = col->m_values[3];
                                  limit->m_dActivity = col->m_values[0];
                                  limit->m_dMarginalValue = col->m_values[4] / div * (signReverse ? -1 : 1);
                              }
                          }
                          if (d->m_fPenaltyWeight != 0)
                          {
                              const CDbPrimal* u = CQualityCollector::FindColumn(pp, "uCAP" + d->m_strTag);
                              const CDbPrimal* dn = CQualityCollector::FindColumn(pp, "dCAP" + d->m_strTag);
                              // Both columns are needed here. With U = 3, D = 2, weight 10 and
                              // multiplier 1 the penalty is 50 and the activity of the limit
                              // changes by D - U = -1. The penalty is recorded even when the
                              // period has no row and therefore no limit.
                              if (u && dn)
                              {
                                  const double U = u->m_values[0], D = dn->m_values[0];
                                  auto p = std::make_unique<CDbPenalty>(kPenaltyCapacity, modelId, &c.m_export);
                                  p->m_strTag1 = d->m_strReportTag;
                                  p->m_dActivity = (D + U) * d->m_fPenaltyWeight * PenaltyMultiplier(pp);
                                  r.AddPenalty(std::move(p));
                                  if (limit)
                                      limit->m_dActivity += D - U;
                              }
                          }
                      });
    }

    // The limits go in the order of the definitions, sorted by code; their
    // bounds sit in the model's block of the arrays by definition ID.
    std::map<const CDbPeriod*, std::size_t> blocks;
    for (const auto& d : c.m_pModel->m_processCapacities)
    {
        // Definitions with neither the special unit flag nor a unit quality do not go through the
        // LP lookup; they get a record with the array bounds and zero activity.
        const bool named = d->m_bSpecialUnit || !d->m_unitQualities.IsEmpty();
        ForEachPeriod(c, *node, skipDot,
                      [&](CDbPrimalPeriod& pp, CDbPeriod& period)
                      {
                          CDbPeriod& r = c.Results(period);
                          // The first start position found for a period is kept in the map, so all
                          // definitions of this model count from the same block start.
                          const std::size_t block = blocks.try_emplace(&r, ProcessLimitBlock(c, r)).first->second;
                          // Definition IDs count from 1 and the arrays from 0: with a block start
                          // of 10, ID 3 sits at position 12.
                          auto position = [&]() { return block + static_cast<std::size_t>(d->m_nId - 1); };
                          if (!named)
                          {
                              CDbCapacityLimit* l = NewLimit(r.m_processCapacityLimits, d->m_nId, modelId, &c.m_export);
                              l->m_dMinValue = ValueAt(r.m_processLimitMin, position());
                              l->m_dMaxValue = ValueAt(r.m_processLimitMax, position());
                              l->m_dActivity = l->m_dMarginalValue = 0;
                              return;
                          }
                          if (d->m_nReportFlag < 0)
                          {
                              CDbCapacityLimit* l = NewLimit(r.m_processCapacityLimits, d->m_nId, modelId, &c.m_export);
                              l->m_dActivity = l->m_dMarginalValue = 0;
                              return;
                          }
                          const CLimitNames n = ProcessLimitNames(*d);
                          const double div = c.Divisor(period);
                          // Declared outside the penalty test because the activity calculation
                          // below needs both values; without a penalty weight they stay 0 there.
                          double U = 0, D = 0;
                          if (d->m_fPenaltyWeight != 0)
                          {
                              const CDbPrimal* u = CQualityCollector::FindColumn(pp, n.up);
                              const CDbPrimal* dn = CQualityCollector::FindColumn(pp, n.down);
                              if (u)
                                  U = u->m_values[0];
                              // When the down column is missing, its value is derived from the up
                              // column: U = 5 leaves D at 0, U = -5 makes D -5. With neither
                              // column both remain 0.
                              if (dn)
                                  D = dn->m_values[0];
                              else if (u)
                                  D = std::min(0.0, U);
                              // Unlike the plain capacities above, a penalty that comes to zero is
                              // not recorded.
                              if ((u || dn) && d->m_fPenaltyWeight * (U + D) != 0)
                              {
                                  auto p = std::make_unique<CDbPenalty>(kPenaltyProcessLimit, modelId, &c.m_export);
                                  p->m_dActivity = d->m_fPenaltyWeight * (U + D) * PenaltyMultiplier(pp);
                                  if (d->m_bSpecialUnit)
                                      p->m_strTag1 = d->m_strReportTag;
                                  else
                                  {
                                      // A definition that reaches this branch is not a special
                                      // unit, so by the test for named it has at least one unit
                                      // quality and the first element exists.
                                      p->m_strTag1 = d->m_unitQualities.GetAt(0)->m_strTag;
                                      p->m_strTag2 = d->m_strReportTag;
                                  }
                                  r.AddPenalty(std::move(p));
                              }
                          }
                          const CDbPrimal* Z = CQualityCollector::FindColumn(pp, n.limit);
                          const CDbPrimal* G = CQualityCollector::FindRow(pp, n.upper);
                          const CDbPrimal* L = CQualityCollector::FindRow(pp, n.lower);
                          // S scales the Z column's activity in the calculation below. It stays 1
                          // unless the header has a row conversion for the upper limit row.
                          double S = 1;
                          const TableCacheRowConversion* conv = nullptr;
                          // The first conversion with the name wins; the test of conv keeps later
                          // duplicates from replacing it.
                          for (const TableCacheRowConversion& rc : c.m_header.rowConversions)
                              if (!conv && rc.name == n.upper)
                                  conv = &rc;
                          if (conv)
                          {
                              S = conv->factor;
                              // A factor within 0.01 of 999 is not used as a number but as a
                              // marker: the real factor is the stream's own quality, SPG when the
                              // conversion value is 1 and SPV otherwise.
                              if (std::fabs(S - 999) < 0.01)
                              {
                                  // Set before the lookup so that an unknown stream, an unknown
                                  // quality or a quality absent from the period's results leaves
                                  // the activity unscaled instead of multiplied by about 999.
                                  S = 1;
                                  const CDbStream* stream = c.m_pModel->FindStream(d->m_strTag);
                                  const CDbQuality* q = c.m_pModel->FindQuality(conv->value == 1 ? "SPG" : "SPV");
                                  const CDbStreamQuality* sq =
                                      stream && q ? FindStreamQuality(r, stream->m_nId, modelId, q->m_nId) : nullptr;
                                  if (sq)
                                      S = sq->m_dValue;
                              }
                          }
                          CDbCapacityLimit* l = NewLimit(r.m_processCapacityLimits, d->m_nId, modelId, &c.m_export);
                          // The Z column and at least one of the two rows are required. Otherwise
                          // the record is still made, with zero activity, and its bounds are not
                          // filled from the arrays. The code further down relies on this: it reads
                          // Z without a test and uses L when G is null.
                          if (!Z || (!G && !L))
                          {
                              l->m_dActivity = l->m_dMarginalValue = 0;
                              return;
                          }
                          l->m_dMinValue = ValueAt(r.m_processLimitMin, position());
                          l->m_dMaxValue = ValueAt(r.m_processLimitMax, position());
                          // The overrides come after the array values and before LimitActivity,
                          // which works with the resulting bounds.
                          ApplyOverride(c, n.lower, pp.m_strName, c.m_pModel->m_strTag, l->m_dMinValue, "MIN");
                          ApplyOverride(c, n.upper, pp.m_strName, c.m_pModel->m_strTag, l->m_dMaxValue, "MIN");
                          l->m_dActivity = 0;
                          // With Z at 0 there is no base to divide by, so the activity keeps the 0
                          // set just before.
                          if (Z->m_values[0] != 0)
                          {
                              const double t = S * Z->m_values[0];
                              // The fallback below runs only when LimitActivity reports failure
                              // and, in addition, the report flag is 2 or neither bound is set. If
                              // it fails with a bound present and another flag, the record keeps
                              // its bounds and whatever activity it has.
                              if (!LimitActivity(G, L, l->m_dMinValue, l->m_dMaxValue, U, D, t, l->m_dActivity) &&
                                  (d->m_nReportFlag == 2 || (l->m_dMinValue == kDbUnset && l->m_dMaxValue == kDbUnset)))
                              {
                                  l->m_dMinValue = l->m_dMaxValue = kDbUnset;
                                  // The upper row is preferred and the lower row used when it is
                                  // missing. With A = -40, U = 5, D = 5 and t = 20 the activity is
                                  // -(-30 / 20) = 1.5.
                                  const double A = G ? G->m_values[0] : L->m_values[0];
                                  l->m_dActivity = -((A + U + D) / t);
                              }
                          }
                          // The order of the next steps matters: the default comes first, a
                          // non-zero upper row replaces it, and a non-zero lower row replaces
                          // that, so the lower row wins when both carry a marginal value.
                          l->m_dMarginalValue = d->m_nReportFlag == 2 ? kDbUnset : 0;
                          if (G && G->m_values[4] != 0)
                              l->m_dMarginalValue = G->m_values[4] / div;
                          if (L && L->m_values[4] != 0)
                              l->m_dMarginalValue = L->m_values[4] / div;
                      });
    }

    // Blender and pump capacities: every named primal period ("." included).
    auto forNamed = [&](const std::function<void(CDbPrimalPeriod&, CDbPeriod&)>& fn)
    {
        // Walks the node's own periods instead of using ForEachPeriod, so skipDot has no effect
        // here. A primal period that the case does not know is passed over.
        for (const auto& pp : node->m_periods)
            if (!pp->m_strName.IsEmpty())
                if (CDbPeriod* period = c.Case().FindPeriod(pp->m_strName))
                    fn(*pp, *period);
    };
    // The numbers come from the row first, and a column, when there is one, replaces all of them.
    // negateRow affects the row's marginal value only: blenders pass true and pumps false, and the
    // sign setting of the plain capacities plays no part.
    auto fromRowAndColumn =
        [&](CDbCapacityLimit& l, const CDbPrimal& row, const CDbPrimal* col, double div, bool negateRow)
    {
        l.m_dActivity = row.m_values[0];
        l.m_dMinValue = row.m_values[2];
        l.m_dMaxValue = row.m_values[3];
        l.m_dMarginalValue = (negateRow ? -1 : 1) * (row.m_values[4] / div);
        if (col)
        {
            l.m_dMinValue = col->m_values[2];
            l.m_dMaxValue = col->m_values[3];
            l.m_dActivity = col->m_values[0];
            l.m_dMarginalValue = col->m_values[4] / div;
        }
    };
    for (CDbBlenderCapacity* b : c.m_pModel->m_blenderCapacities)
    {
        const CString name = "BCAP" + b->m_strTag;
        forNamed(
            [&](CDbPrimalPeriod& pp, CDbPeriod& period)
            {
                const CDbPrimal* row = CQualityCollector::FindRow(pp, name);
                if (!row)
                    return;
                CDbPeriod& r = c.Results(period);
                CDbCapacityLimit* l = NewLimit(r.m_blenderCapacityLimits, b->m_nId, modelId, &c.m_export);
                fromRowAndColumn(*l, *row, CQualityCollector::FindColumn(pp, name), c.Divisor(period), true);
                // The cost is kept on the capacity object, which all periods share, so it is
                // cleared here; otherwise a period without a cost would inherit that of the period
                // before. After the loop it holds the cost of the last period that had a row.
                b->m_fCost = 0;
                if (blncapRead && blncap.GetColumnCount() > 0)
                {
                    const int brow = blncap.FindRow(b->m_strTag);
                    // For a period named 2 the column is COST2. Its value counts only when
                    // m_UseVenkMGOn is set and the cell is present; in the other cases the plain
                    // COST column is used if it has a value.
                    const float periodCost = blncap.CellAt(brow, blncap.FindColumn("COST" + period.m_strName));
                    const float cost = blncap.CellAt(brow, blncap.FindColumn("COST"));
                    if (c.MainSettings().m_UseVenkMGOn.GetValue() != 0 && Present(periodCost))
                        b->m_fCost = periodCost;
                    else if (Present(cost))
                        b->m_fCost = cost;
                }
                // An activity of 100 at a cost of 0.5 gives a penalty of 50; a zero cost or zero
                // activity gives no penalty record.
                const float amount = static_cast<float>(l->m_dActivity * b->m_fCost);
                if (amount != 0)
                {
                    auto p = std::make_unique<CDbPenalty>(kPenaltyBlenderCapacity, modelId, &c.m_export);
                    p->m_dActivity = amount;
                    p->m_strTag1 = b->m_strReportTag;
                    r.AddPenalty(std::move(p));
                }
                for (const CDbBlend* blend : b->m_members)
                {
                    auto q = std::make_unique<CDbBlenderBlendQuantity>(blend->m_nId, modelId, &c.m_export);
                    // The Z column for this blend in this blender is the direct source. Without it
                    // the blend's volume in the period is taken, which is not split by blender,
                    // and 0 when the period has no quantity for the blend.
                    if (const CDbPrimal* z = CQualityCollector::FindColumn(pp, "Z" + blend->m_strTag + b->m_strTag))
                        q->m_dActivity = z->m_values[0];
                    else
                    {
                        const CDbBlendQuantity* bq = FindBlendQuantity(r, blend->m_nId, modelId);
                        q->m_dActivity = bq ? bq->m_dVolActivity : 0;
                    }
                    l->m_blendQuantities.Add(std::move(q));
                }
            });
    }
    // Pump capacities give plain limit records under the same BCAP prefix, with no cost, penalty
    // or blend quantities.
    for (const CDbStream* s : c.m_pModel->m_pumpCapacityStreams)
    {
        const CString name = "BCAP" + s->m_strTag;
        forNamed(
            [&](CDbPrimalPeriod& pp, CDbPeriod& period)
            {
                const CDbPrimal* row = CQualityCollector::FindRow(pp, name);
                if (!row)
                    return;
                CDbCapacityLimit* l = NewLimit(c.Results(period).m_pumpCapacityLimits, s->m_nId, modelId, &c.m_export);
                fromRowAndColumn(*l, *row, CQualityCollector::FindColumn(pp, name), c.Divisor(period), false);
            });
    }
}
