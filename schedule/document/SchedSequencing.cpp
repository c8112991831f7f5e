// Batch sequencing: the sorted unit list of every scheduled period and, in
// its exhaustive form, every distinct order of a unit's movable batches
// scored with the period evaluation, the best one kept.
#include "resources/StringIds.h"
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedHelpers.h"
#include "schedule/document/SchedTableFrame.h"

#include "appcore/StatusDisplay.h"
#include "model/settings/ModelSettingValues.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>

namespace
{
constexpr int kUnsetCode = -1000000;

// Returns nullptr for a period outside the unit's lists, so callers may ask for u - 1 or u + 1
// without checking first. The unit keeps ownership of the list.
CVRKBatchList* ListOf(CVRKUnitObject& unit, int p)
{
    return p >= 0 && p < static_cast<int>(unit.m_paBatches.size()) ? unit.m_paBatches[static_cast<size_t>(p)].get()
                                                                   : nullptr;
}

// Text beyond 511 characters is cut off. The arguments must match the format exactly, which is why
// CString values are passed through GetString().
std::string Line(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string Now()
{
    char buffer[128];
    const std::time_t t = std::time(nullptr);
    std::strftime(buffer, sizeof buffer, "%c", std::localtime(&t));
    return buffer;
}

// Lays the batches end to end from the period start in the order given, so
// that an order is scored as it would run.
void LayOut(CSchedDoc& doc, const std::vector<CVRKBatchObject*>& order, int u)
{
    double cursor = sched::At(doc.m_aPeriodStarts, u);
    for (CVRKBatchObject* b : order)
    {
        // The length comes from the batch's current times, so it has to be taken before the batch
        // is moved. With a period from 10 to 20 and lengths 6 and 5, the batches run 10 to 16 and
        // 16 to 20, the second cut at the period end.
        const double end = std::min(cursor + (b->m_dEndTime - b->m_dStartTime), sched::At(doc.m_aPeriodEnds, u));
        doc.MoveScheduleBatch(*b, cursor, end);
        cursor = end;
    }
}

// Ignores length; GenerateBatchSequences adds that test where it needs it.
bool SameKind(const CVRKBatchObject& a, const CVRKBatchObject& b)
{
    return a.m_nMode == b.m_nMode && a.m_nSubmode == b.m_nSubmode;
}
} // namespace

// Fills the same m_aSortedUnits as CombinatorialSequence, but in the order the screens are walked,
// with neither a ranking by throughput nor any move of batches. Units with no throughput in a
// period get no entry for it.
BOOL CSchedDoc::BuildSortedUnitList()
{
    m_aSortedUnits.DeleteAll();
    for (int p = 1; p <= m_nLastScheduledPeriod; ++p)
        sched::ForEachScreenUnit(m_listScreens,
                                 [&](CVRKUnitObject& unit)
                                 {
                                     if (sched::At(unit.m_adThroughput, p) != 0.0)
                                         m_aSortedUnits.Add(new CSortedUnitObjectPtr(&unit, p));
                                 });
    return TRUE;
}

// Puts each distinct batch first in turn and appends every order of the rest, found by recursion.
// Interchangeable batches take a position only once: A, A' and B, with A and A' alike, give A A'
// B, A B A' and B A A', three orders instead of six. The whole set is built before the caller's
// limits apply, and it grows as a factorial: 8 distinct batches give 40320 orders.
void CSchedDoc::GenerateBatchSequences(const std::vector<CVRKBatchObject*>& L,
                                       std::vector<std::vector<CVRKBatchObject*>>& out) const
{
    // An empty list yields one empty order, so a unit without movable batches still gets one
    // candidate made of its fixed ends.
    if (L.size() <= 1)
    {
        out.push_back(L);
        return;
    }
    if (L.size() == 2)
    {
        out.push_back(L);
        if (!SameKind(*L[0], *L[1]))
            out.push_back({L[1], L[0]});
        return;
    }
    std::vector<const CVRKBatchObject*> heads;
    for (size_t j = 0; j < L.size(); ++j)
    {
        const CVRKBatchObject& x = *L[j];
        bool repeated = false;
        // Lengths are differences of floating-point times, so equal batches are recognised with a
        // small tolerance instead of by exact equality.
        for (const CVRKBatchObject* h : heads)
            repeated = repeated || (SameKind(*h, x) && std::fabs((h->m_dEndTime - h->m_dStartTime) -
                                                                 (x.m_dEndTime - x.m_dStartTime)) <= 1e-5);
        if (repeated)
            continue;
        heads.push_back(&x);
        std::vector<CVRKBatchObject*> rest;
        // The rest keeps its order, which makes the first order generated the input order itself.
        for (size_t i = 0; i < L.size(); ++i)
            if (i != j)
                rest.push_back(L[i]);
        std::vector<std::vector<CVRKBatchObject*>> tails;
        GenerateBatchSequences(rest, tails);
        for (auto& tail : tails)
        {
            tail.insert(tail.begin(), L[j]);
            out.push_back(std::move(tail));
        }
    }
}

// Rejects an order that returns to a mode after leaving it. Modes 1, 1, 2 pass and 1, 2, 1 fail;
// 1, Idle, 1 passes, because an idle batch in between does not count as a change of mode.
bool CSchedDoc::IsSubModeSequenceValid(const std::vector<CVRKBatchObject*>& c)
{
    for (size_t i = 0; i < c.size(); ++i)
        for (size_t j = i + 1; j < c.size(); ++j)
        {
            if (c[j]->m_strSubMode == "Idle" || c[j]->m_nMode == c[i]->m_nMode)
                continue;
            for (size_t k = j + 1; k < c.size(); ++k)
                if (c[k]->m_strSubMode != "Idle" && c[k]->m_nMode == c[i]->m_nMode)
                    return false;
        }
    return true;
}

// Works period by period: it ranks the units, links those that share a synchronisation group for
// the trace, then searches each unit's orders in turn. One unit is settled before the next is
// tried, so the score of a later unit already reflects the orders chosen for the earlier ones, and
// the ranking decides who chooses first.
BOOL CSchedDoc::CombinatorialSequence()
{
    SetStatusBarTextFromResource(IDS_SX_COMBINATORIAL_SEQUENCING);
    const CModelSettingValues& s = schedframe::Settings();
    const bool trace = m_bDetailedEventLogging;
    std::string text;
    const auto put = [&](const std::string& line)
    {
        if (trace)
            text += line;
    };
    put(Now() + "\n\n");
    m_aSortedUnits.DeleteAll();
    // The first setting caps how many orders are scored for a unit, the second how soon a search
    // may stop at an order without a penalty in the primary number.
    const int maxCandidates = s.m_MaxCandidateSequences.GetValue();
    const int maxFeasible = s.m_MaxFeasibleSequences.GetValue();
    for (int u = 1; u <= m_nLastScheduledPeriod; ++u)
    {
        put("***********************************************\n");
        put(Line("* Period %2i                                   *\n", u));
        put("***********************************************\n");
        std::vector<CVRKUnitObject*> rated;
        sched::ForEachScreenUnit(m_listScreens,
                                 [&](CVRKUnitObject& unit)
                                 {
                                     // A unit that the walk over the screens meets more than once
                                     // is listed only once.
                                     if (sched::At(unit.m_adThroughput, u) != 0.0 &&
                                         std::find(rated.begin(), rated.end(), &unit) == rated.end())
                                         rated.push_back(&unit);
                                 });
        // The largest throughput comes first; equal units keep their screen order because the sort
        // is stable.
        std::stable_sort(rated.begin(), rated.end(),
                         [u](const CVRKUnitObject* a, const CVRKUnitObject* b)
                         { return sched::At(a->m_adThroughput, u) > sched::At(b->m_adThroughput, u); });
        // Added after the sort, so receipt units lead the list whatever their throughput. Each
        // goes to the very front, which leaves them in the reverse of their order in
        // m_aReceiptUnits.
        for (int i = 0; i < m_aReceiptUnits.GetSize(); ++i)
            if (sched::At(m_aReceiptUnits[i]->m_adThroughput, u) != 0.0)
                rated.insert(rated.begin(), m_aReceiptUnits[i]);
        put(Line("Sorted Unit List for Period %d\n", u));
        std::vector<CSortedUnitObjectPtr*> entries;
        for (CVRKUnitObject* unit : rated)
        {
            // m_aSortedUnits owns the entry and keeps those of all periods; entries only borrows
            // the ones of this period for the loops below.
            auto* entry = new CSortedUnitObjectPtr(unit, u);
            m_aSortedUnits.Add(entry);
            entries.push_back(entry);
            entry->BuildModeBatches(u, m_nLastScheduledPeriod);
            for (int m = 0; m < unit->m_aModes.GetSize(); ++m)
            {
                const int g = unit->m_aModes[m]->m_nSynchronize;
                // Negative codes, the unset one among them, form no group, and a group shared by
                // several modes is entered once.
                if (g >= 0 && g != kUnsetCode && !entry->m_lstSyncGroups.Find(g))
                    entry->m_lstSyncGroups.AddTail(g);
            }
            put(Line("   Throughput=%6.3f   Unit=%s\n", sched::At(unit->m_adThroughput, u),
                     unit->m_strTag.GetString()));
            for (int m = 0; m < entry->m_aModeBatches.GetSize(); ++m)
            {
                const CModeBatch& mode = *entry->m_aModeBatches[m];
                put(Line("       Mode %d Throughput=%6.3f\n", mode.m_nMode, mode.m_dThroughput));
                for (int b = 0; b < mode.m_aBatches.GetSize(); ++b)
                    put(Line("           Batch %d SubMode %d Throughput=%6.3f\n", mode.m_aBatches[b]->m_nBatchNumber,
                             mode.m_aBatches[b]->m_nSubmode, mode.m_aBatches[b]->m_dAmount));
            }
        }
        put(Line("End of SortedUnitList for Period %d\n", u));
        for (CSortedUnitObjectPtr* E : entries)
        {
            if (E->m_lstSyncGroups.IsEmpty())
                continue;
            for (CSortedUnitObjectPtr* F : entries)
            {
                if (F == E)
                    continue;
                for (POSITION pos = E->m_lstSyncGroups.GetHeadPosition(); pos;)
                {
                    const int g = E->m_lstSyncGroups.GetNext(pos);
                    // Recomputed for every group, since a previous pass may just have added F. Two
                    // units that share two groups are thus linked once.
                    bool known = false;
                    for (int k = 0; k < E->m_aSynchronizedUnits.GetSize(); ++k)
                        known = known || E->m_aSynchronizedUnits[k]->m_strTag == F->m_pUnit->m_strTag;
                    if (F->m_lstSyncGroups.Find(g) && !known)
                        E->m_aSynchronizedUnits.Add(F->m_pUnit);
                }
            }
        }
        for (CSortedUnitObjectPtr* E : entries)
        {
            put("+---------------------------------------------+\n" + std::string(E->m_pUnit->m_strTag.GetString()) +
                "\n\nSynchronized Units:\n");
            for (int k = 0; k < E->m_aSynchronizedUnits.GetSize(); ++k)
            {
                CVRKUnitObject& X = *E->m_aSynchronizedUnits[k];
                put("     " + std::string(X.m_strTag.GetString()) + "\n");
                if (CVRKBatchList* list = ListOf(X, u))
                    for (int b = 0; b < list->GetSize(); ++b)
                    {
                        std::ostringstream line;
                        line << "       Batch Mode " << (*list)[b]->m_nMode << "  Start " << (*list)[b]->m_dStartTime
                             << " Amount " << (*list)[b]->m_dAmount << "\n";
                        put(line.str());
                    }
            }
            // The synchronised units serve this trace alone: the search
            // below moves each unit's batches by themselves and nothing after
            // the sequencing reads the lists.
            put("\n+---------------------------------------------+\n\n");
        }
        for (CSortedUnitObjectPtr* E : entries)
        {
            if (E->m_bDone)
                continue;
            CVRKUnitObject& J = *E->m_pUnit;
            CVRKBatchList* list = ListOf(J, u);
            const int n = list ? list->GetSize() : 0;
            put("+---------------------------------------------+\n");
            put(Line("I Unit %s                                   I\n", J.m_strTag.GetString()));
            put("+---------------------------------------------+\n");
            put(Line("\nPeriod %2i:\n", u));
            if (n <= 1)
            {
                put("  >>>> Batch sequencing skipped because unit contains less than 2 batches\n");
                E->m_bDone = true;
                continue;
            }
            // A unit with a shutdown keeps its order, but its list is still sorted and merged as
            // it would be after a search.
            if (sched::At(J.m_adShutdownDays, u) > 0.0)
            {
                put("  >>>> Batch sequencing skipped because unit contains shutdown\n");
                E->m_bDone = true;
                SortAndMergeUnitBatches(J, u);
                continue;
            }
            // A. How many batches stay at the front and at the back.
            int U = 0, S = 0;
            // U counts the batches held at the front and S those held at the back. Type 1 is
            // always held. With m_bRelaxJandLVariables off, w stays true, so type 4 is held in
            // front and types 2 and 3 at the back. With it on, these are held only if
            // IsMinimumLengthBatch accepts them or, for type 3, the first batch of the next period
            // and, for type 4, the last batch of the previous one. A batch not held may be
            // reordered.
            for (int i = 0; i < n; ++i)
            {
                const CVRKBatchObject& b = *(*list)[i];
                bool w = true;
                if (m_bRelaxJandLVariables && b.m_nBatchType != 1)
                {
                    w = IsMinimumLengthBatch(J, b) != FALSE;
                    // Without a neighbouring batch the batch counts at its length.
                    if (!w && b.m_nBatchType == 3)
                        if (CVRKBatchList* next = ListOf(J, u + 1); next && next->GetSize() > 0)
                            w = IsMinimumLengthBatch(J, *(*next)[0]) != FALSE;
                    if (!w && b.m_nBatchType == 4)
                        if (CVRKBatchList* prev = ListOf(J, u - 1); prev && prev->GetSize() > 0)
                            w = IsMinimumLengthBatch(J, *(*prev)[prev->GetSize() - 1]) != FALSE;
                }
                if (b.m_nBatchType == 1 || (b.m_nBatchType == 4 && w))
                    ++U;
                if ((b.m_nBatchType == 3 || b.m_nBatchType == 2) && w)
                    ++S;
            }
            put(Line("\nStart Offset %d  End Offset %d Last Rest Batch %d\n\n", U, S, n - S - 1));
            // B. Back to back from the period start.
            std::vector<CVRKBatchObject*> head, middle, tail;
            double cursor = sched::At(m_aPeriodStarts, u);
            // Position alone decides the part a batch falls in. With n = 5, U = 1 and S = 1, index
            // 0 is head, 1 to 3 are middle and 4 is tail.
            for (int v = 0; v < n; ++v)
            {
                CVRKBatchObject* b = (*list)[v];
                const double end = std::min(b->m_dEndTime - b->m_dStartTime + cursor, sched::At(m_aPeriodEnds, u));
                MoveScheduleBatch(*b, cursor, end);
                (v < U ? head : v > n - S - 1 ? tail : middle).push_back(b);
                cursor = end;
            }
            // C. The unit's fixed batches of the period.
            const int fixedCount = static_cast<int>(J.m_paExtraBatches.size()) > u
                                       ? J.m_paExtraBatches[static_cast<size_t>(u)]->GetSize()
                                       : 0;
            // A single movable batch has nothing to permute. If the unit has extra batches in the
            // period, the one possible order is still laid out, scored and merged below.
            if (middle.size() < 2 && fixedCount == 0)
            {
                put("  >>>> Batch sequencing skipped because batches are fixed\n");
                continue;
            }
            for (CVRKBatchObject* b : middle)
                put(Line("Batch #%3d Mode%3d (%s)\n", b->m_nBatchNumber, b->m_nMode, b->m_strSubMode.GetString()));
            put("\n\n");
            std::vector<std::vector<CVRKBatchObject*>> candidates;
            GenerateBatchSequences(middle, candidates);
            // E. The search.
            int best = -1, counted = 0;
            // Starting at DBL_MAX lets the first order scored become the best one; best stays -1
            // if every order is rejected.
            double bestPrimary = DBL_MAX, bestSecondary = 0.0;
            for (size_t v = 0; v < candidates.size(); ++v)
            {
                // Only scored orders count: one rejected for its submodes leaves the loop body
                // before ++counted, so more than maxCandidates orders may be looked at.
                if (counted >= maxCandidates)
                    break;
                std::vector<CVRKBatchObject*>& C = candidates[v];
                for (CVRKBatchObject* h : head)
                    C.insert(C.begin(), h);
                C.insert(C.end(), tail.begin(), tail.end());
                put(Line("Batch: %d (", static_cast<int>(v) + 1));
                bool split = false;
                for (size_t i = 0; i < C.size(); ++i)
                {
                    // 1e30 means that no split size is set. One batch with a split size is enough
                    // for the whole order, hence the test stops once split is true. The index
                    // check keeps a batch without a valid mode from reading outside m_aModes.
                    if (!split)
                        split = GetSplitBatchSize(C[i]->m_nModeIndex >= 0 && C[i]->m_nModeIndex < J.m_aModes.GetSize()
                                                      ? J.m_aModes[C[i]->m_nModeIndex]->m_strTimeSlice
                                                      : CString(),
                                                  C[i]->m_nPeriod) != 1e30;
                    put(Line(i == 0 ? "%d" : ",%d", C[i]->m_nBatchNumber));
                }
                // With a split size set, a mode may come back later in the period, so the submode
                // rule is not applied.
                if (!split && !IsSubModeSequenceValid(C))
                {
                    put(")  Invalid Submode Sequence\n\n");
                    continue;
                }
                put(")\n");
                // The batches must be moved before the two calls below, because the score is taken
                // from the schedule as it stands.
                LayOut(*this, C, u);
                // A lower primary number wins and a higher secondary one only breaks ties: of (5,
                // 1), (3, 2), (3, 4) and (4, 9) the third is kept. On a complete tie the earlier
                // order stays.
                double primary = 0.0, secondary = 0.0;
                ComputeScheduleLimitViolations(u);
                EvaluatePeriod(u, primary, secondary);
                // A better primary number also sets the secondary number a
                // later order of the same primary must beat.
                if (primary < bestPrimary)
                {
                    best = static_cast<int>(v);
                    bestPrimary = primary;
                    bestSecondary = secondary;
                }
                else if (primary == bestPrimary && secondary > bestSecondary)
                {
                    best = static_cast<int>(v);
                    bestSecondary = secondary;
                }
                // With maxFeasible at 10, the search ends at the first order from the tenth
                // onwards whose primary number is 0 or less. This index, unlike counted, includes
                // the rejected orders.
                if (primary <= 0.0 && static_cast<int>(v) >= maxFeasible - 1)
                    break;
                ++counted;
            }
            // F to H. The best order; without one the batches keep their order.
            if (best >= 0)
                LayOut(*this, candidates[static_cast<size_t>(best)], u);
            // The two numbers are not used afterwards. The calls are repeated so that the limit
            // violations held by the document belong to the final order and not to the last one
            // tried.
            double primary = 0.0, secondary = 0.0;
            ComputeScheduleLimitViolations(u);
            EvaluatePeriod(u, primary, secondary);
            put(Line("Best Index %d\n", best + 1));
            if (best >= 0)
            {
                // RemoveAll must not free the batches, since the same objects go straight back in.
                // The chosen order holds head, middle and tail, so no batch is lost.
                list->RemoveAll();
                for (CVRKBatchObject* b : candidates[static_cast<size_t>(best)])
                    list->Add(b);
            }
            // Comes after the last use of the candidates, which hold bare pointers to the batches
            // of this list.
            SortAndMergeUnitBatches(J, u);
        }
    }
    put("\n" + Now() + "\n");
    if (trace)
        WriteTraceFile("CombinatorialSequence", text);
    return TRUE;
}
