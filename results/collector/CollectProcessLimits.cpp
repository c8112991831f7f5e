// Process-limit bounds: the entries of proclim.dat into each model's block of
// the period arrays, and the rows of the global PROCLIM table on the plants'
// process limits.
#include "formats/ProcLimFile.h"
#include "formats/RunFiles.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "results/collector/QualityCollector.h"

#include <cmath>
#include <stdexcept>

// Brings process-limit bounds from two sources into the period arrays of minimum and maximum
// values. SetProcLimMinMax handles the current model: it matches each file entry to a node, period
// and capacity, and does nothing if the model has no capacities, no directory or no readable file.
// ProcessGlobalPROCLIM walks a table whose row names select a plant and one of its capacities,
// then updates the capacity limit, the arrays and the limit's activity. Both find a value's place
// as the start of the model's block plus the definition ID minus one. The second needs the
// capacity limits to exist already, since it looks them up and adds none.
void SetProcLimMinMax(CQualityCollector& c)
{
    if ((c.m_pModel->m_processCapacities.GetSize() == 0) || c.m_modelFile.GetModelDirectory().IsEmpty())
        return;
    CString actual;
    if (!FindFileInFolder(c.m_modelFile.GetModelDirectory(), runfiles::kProcessLimits, actual))
        return;
    const CString path = JoinPath(c.m_modelFile.GetModelDirectory(), actual);
    std::vector<CProcLimEntry> entries;
    CString error;
    if (!ReadProcLimFile(path, entries, error))
    {
        // An unreadable file is logged and none of its entries are applied.
        c.Log(error + "\n");
        return;
    }
    const int type = c.Settings().m_ModelType.GetValue();
    const bool periodic = IsPeriodicModelType(type);
    const bool run = c.m_bGlobal || c.m_bLocal;
    for (const CProcLimEntry& e : entries)
    {
        // In a global or local run, entries of other nodes are passed over; in a single-model run
        // the node letter is not checked.
        if (run && CString(e.NodeLetter(periodic).c_str()) != c.m_pModel->m_strTag)
            continue;
        // A non-periodic model has its values in the case's first period; with no periods at all
        // the entry is dropped.
        CDbPeriod* period = periodic ? c.Case().FindPeriod(CString(e.PeriodName().c_str()))
                                     : (c.Case().m_periods.empty() ? nullptr : c.Case().m_periods.front().get());
        if (!period || (periodic && e.PeriodName().empty()))
            continue;
        const CDbDefinition* d = c.m_pModel->FindProcessCapacity(CString(e.CapacityName().c_str()));
        if (!d)
            continue;
        CDbPeriod& r = c.Results(*period);
        // Each model's entries sit in its own block of the period's arrays.
        const std::size_t at = ProcessLimitBlock(c, r) + static_cast<std::size_t>(d->m_nId - 1);
        std::vector<double>& a = e.IsMaximum() ? r.m_processLimitMax : r.m_processLimitMin;
        // The ID test is needed beside the size test: with a block starting at 10, ID 0 would give
        // position 9, which is inside the array but belongs to the block before.
        if (d->m_nId < 1 || at >= a.size())
            continue;
        // If two entries name the same limit, the later one in the file wins.
        a[at] = e.value;
    }
}

void ProcessGlobalPROCLIM(CQualityCollector& c)
{
    CTableFilTable t;
    // PROCLIM is tried when zproclim is absent or has no rows; the return is reached only if both
    // fail.
    if (!c.ReadTable("zproclim", t, FALSE) || t.GetRowCount() == 0)
        if (!c.ReadTable("PROCLIM", t, FALSE) || t.GetRowCount() == 0)
            return;
    // Period name to table column, one map for each kind of bound.
    CPeriodIndexMap minMap, maxMap;
    CStringArray names;
    for (CDbPeriod* p : c.RealPeriods())
        names.Add(p->m_strName);
    t.FindPeriodColumns(names, "MIN", minMap);
    t.FindPeriodColumns(names, "MAX", maxMap);
    for (int row = 0; row < t.GetRowCount(); ++row)
    {
        const CString name = t.m_arrRowNames[row];
        if (name.IsEmpty())
            continue;
        // The last character selects the plant. Names of eight or more characters hold a quality
        // part and a capacity tag; shorter ones hold just the tag, leaving C empty.
        const CString N = name.Right(1);
        const CString T = name.GetLength() >= 8 ? Mid(name, 4, 3) : Mid(name, 1, 3);
        const CString C = name.GetLength() >= 8 ? Mid(name, 1, 3) : CString();
        CDbModel* model = FindPlantModel(c, N);
        if (!model)
            continue;
        for (const auto& d : model->m_processCapacities)
        {
            // A special unit compares as an empty quality, so it matches short row names. A unit
            // without qualities gets a marker that the next test rejects, so that it is not
            // mistaken for a special unit.
            const CString q = d->m_bSpecialUnit              ? CString()
                              : d->m_unitQualities.IsEmpty() ? CString("\x01")
                                                             : d->m_unitQualities.GetAt(0)->m_strTag;
            if (q == "\x01" || d->m_strTag != T || q != C)
                continue;
            const CLimitNames n = ProcessLimitNames(*d);
            CDbPrimalNode* node = c.m_solution.FindPrimalNode(model->m_strTag);
            // No solution for this plant: its other capacities would fail the same way, so the row
            // is given up.
            if (!node)
                break;
            // A return inside the lambda skips one period only; the other periods are still
            // handled.
            ForEachPeriod(c, *node, c.MainIsPeriodic(),
                          [&](CDbPrimalPeriod& pp, CDbPeriod& period)
                          {
                              // Both stay 0 unless the capacity carries a penalty weight and both
                              // columns are in the solution.
                              double U = 0, D = 0;
                              const CDbPrimal* up = CQualityCollector::FindColumn(pp, n.up);
                              const CDbPrimal* down = CQualityCollector::FindColumn(pp, n.down);
                              if (d->m_fPenaltyWeight != 0 && up && down)
                              {
                                  U = up->m_values[0];
                                  D = down->m_values[0];
                              }
                              const CDbPrimal* Z = CQualityCollector::FindColumn(pp, n.limit);
                              const CDbPrimal* G = CQualityCollector::FindRow(pp, n.upper);
                              const CDbPrimal* L = CQualityCollector::FindRow(pp, n.lower);
                              // A limit with a zero or absent column, or with neither row in the
                              // solution, keeps its earlier bounds and activity in this period.
                              if (!Z || Z->m_values[0] == 0 || (!G && !L))
                                  return;
                              CDbPeriod& r = c.Results(period);
                              // The plant model's limits stand together; its bounds sit in
                              // the block they start by definition ID.
                              int i = -1, block = -1;
                              for (std::size_t k = 0; k < static_cast<std::size_t>(r.m_processCapacityLimits.GetSize());
                                   ++k)
                              {
                                  const CDbCapacityLimit& at = *r.m_processCapacityLimits[k];
                                  if (at.m_nOwnerId != model->m_nId)
                                      continue;
                                  // Set at the first limit this model owns, before the ID is
                                  // compared, so block is known even if that first limit is the
                                  // match.
                                  if (block < 0)
                                      block = static_cast<int>(k);
                                  if (at.m_nId == d->m_nId)
                                  {
                                      i = static_cast<int>(k);
                                      break;
                                  }
                              }
                              // The model has no limit for this definition in the period, so there
                              // is nothing to update.
                              if (i < 0 || d->m_nId < 1)
                                  return;
                              CDbCapacityLimit& l = *r.m_processCapacityLimits[static_cast<std::size_t>(i)];
                              auto bound = [&](const CPeriodIndexMap& map, bool isMax)
                              {
                                  auto it = map.find(period.m_strName);
                                  // A period without a column for this bound yields kDbUnset, as
                                  // does an empty cell below, and the caller then leaves the
                                  // stored value alone.
                                  if (it == map.end() || it->second < 0 || (isMax && it->second == 0))
                                      return kDbUnset;
                                  const float v = t.CellAt(row, it->second);
                                  return Present(v) ? static_cast<double>(v) : kDbUnset;
                              };
                              double mn = bound(minMap, false), mx = bound(maxMap, true);
                              ApplyOverride(c, n.lower, pp.m_strName, model->m_strTag, mn, "MIN");
                              ApplyOverride(c, n.upper, pp.m_strName, model->m_strTag, mx, "MIN");
                              // With the model's block starting at 6, definition ID 3 lands on 8.
                              // The index counts in the limits list, so the arrays must be laid
                              // out in the same order.
                              const std::size_t at = static_cast<std::size_t>(block + d->m_nId - 1);
                              if (mn != kDbUnset)
                              {
                                  l.m_dMinValue = mn;
                                  // A position beyond the array throws here, whereas
                                  // SetProcLimMinMax skips such an entry.
                                  if (at >= r.m_processLimitMin.size())
                                      throw std::out_of_range("process-limit position outside the period's arrays");
                                  r.m_processLimitMin[at] = mn;
                              }
                              if (mx != kDbUnset)
                              {
                                  l.m_dMaxValue = mx;
                                  if (at >= r.m_processLimitMax.size())
                                      throw std::out_of_range("process-limit position outside the period's arrays");
                                  r.m_processLimitMax[at] = mx;
                              }
                              // Comes after the overrides so that the activity is worked out from
                              // the final bounds; either may still be kDbUnset.
                              LimitActivity(G, L, mn, mx, U, D, Z->m_values[0], l.m_dActivity);
                          });
            // The first capacity that matches takes the row; later ones with the same tag and
            // quality are not looked at.
            break;
        }
    }
}
