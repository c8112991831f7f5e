// The scheduler's material side: named movements spread over a material's
// intervals (intervals split where a movement begins and ends, pieces of
// equal rate merged again when it is taken out), the level curve as the
// opening stock cumulated over the intervals, and the limit checks.
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedHelpers.h"
#include "schedule/document/SchedTableFrame.h"

#include "model/settings/ModelSettingValues.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Searches by name and returns the first match, or null when the interval carries no such member.
// Callers test for null before they read the amount.
CVRKIntervalMemberObject* FirstMember(CVRKIntervalObject& iv, const CString& name)
{
    for (int k = 0; k < iv.m_arrMembers.GetSize(); ++k)
        if (iv.m_arrMembers[k]->m_strName == name)
            return iv.m_arrMembers[k];
    return nullptr;
}

// The material's tolerance band around its limits; an unset relative
// tolerance (1e30) is no band rather than an endless one.
double ToleranceBand(const CVRKMaterialObject& m)
{
    // With limits 10 and 110 and a tolerance of 0.05 the band is 5, so the limit checks react
    // below 5 and above 115.
    return (m.m_dMax - m.m_dMin) * (m.m_dTolerance >= 1e30 ? 0.0 : m.m_dTolerance);
}

// Clears the residue that subtracting movements leaves behind: 0.0004 and -0.001 become exactly 0,
// while 0.002 is returned unchanged.
double Rounded(double d)
{
    return std::fabs(d) <= 0.001 ? 0.0 : d;
}

// Splits interval i at t: the new interval after it takes the rest.
void SplitInterval(CAutoDestructArray<CPtrArray, CVRKIntervalObject*>& intervals, int i, double t)
{
    CVRKIntervalObject& I = *intervals[i];
    auto* N = new CVRKIntervalObject;
    N->m_dStart = t;
    N->m_dEnd = I.m_dEnd;
    // The full length has to be taken before the interval's end moves to t, because the share kept
    // is measured against it.
    const double L = I.m_dEnd - I.m_dStart;
    I.m_dEnd = t;
    // An interval from 0 to 10 split at 4 gives f = 0.4: a member of 50 keeps 20 here and the new
    // interval gets 30. A zero length would divide by zero, so the whole amount then goes to the
    // new interval.
    const double f = L != 0.0 ? (I.m_dEnd - I.m_dStart) / L : 0.0;
    for (int k = 0; k < I.m_arrMembers.GetSize(); ++k)
    {
        auto* member = new CVRKIntervalMemberObject;
        member->m_strName = I.m_arrMembers[k]->m_strName;
        const double old = I.m_arrMembers[k]->m_dAmount;
        I.m_arrMembers[k]->m_dAmount = f * old;
        // The second half is the remainder of the old amount, not its own product, so the two
        // halves add back to what was there.
        member->m_dAmount = old - I.m_arrMembers[k]->m_dAmount;
        N->m_arrMembers.Add(member);
    }
    I.ForgetMemberTotal();
    intervals.InsertAt(i + 1, N);
}

// Makes t an interval boundary, splitting one interval at most. Nothing changes when t already is
// an end, or lies outside the intervals. The comparison is exact, so a t just beside a boundary
// cuts off a very short interval.
void SplitAt(CAutoDestructArray<CPtrArray, CVRKIntervalObject*>& intervals, double t)
{
    for (int i = 0; i < intervals.GetSize(); ++i)
    {
        const CVRKIntervalObject& iv = *intervals[i];
        if (iv.m_dEnd == t)
            return;
        if (iv.m_dStart < t && t < iv.m_dEnd)
        {
            SplitInterval(intervals, i, t);
            return;
        }
    }
}

// A new interval part next to I with I's member names: the named member at
// the rate r, the others at their own rates, I keeping the rest.
CVRKIntervalObject* CarvePart(CVRKIntervalObject& I, double start, double end, const CString& name, double r, double L,
                              bool round)
{
    auto* H = new CVRKIntervalObject;
    H->m_dStart = start;
    H->m_dEnd = end;
    for (int k = 0; k < I.m_arrMembers.GetSize(); ++k)
    {
        CVRKIntervalMemberObject& m = *I.m_arrMembers[k];
        auto* part = new CVRKIntervalMemberObject;
        part->m_strName = m.m_strName;
        if (m.m_strName == name)
        {
            // The named member goes by the rate passed in, not by its present amount: when a tail
            // is carved, the removed quantity has already been taken off that amount, so it no
            // longer shows the old rate.
            part->m_dAmount = (H->m_dEnd - H->m_dStart) * r;
            m.m_dAmount -= part->m_dAmount;
        }
        else
        {
            const double u = L != 0.0 ? m.m_dAmount / L : 0.0;
            m.m_dAmount = (I.m_dEnd - I.m_dStart) * u;
            part->m_dAmount = (H->m_dEnd - H->m_dStart) * u;
        }
        if (round)
        {
            m.m_dAmount = Rounded(m.m_dAmount);
            part->m_dAmount = Rounded(part->m_dAmount);
        }
        H->m_arrMembers.Add(part);
    }
    I.ForgetMemberTotal();
    return H;
}
} // namespace

// An unknown name reads as 0, which a caller cannot tell from a marginal that really is 0.
double CSchedDoc::GetPrimalMarginal(const CString& name, int nPeriod) const
{
    const auto it = m_mapPrimals.find(name);
    return it == m_mapPrimals.end() ? 0.0 : sched::At(it->second->m_arrMarvalue, nPeriod);
}

// Rows are looked up in m_mapAuxPrimals, separate from the map that holds the columns, so a column
// name finds nothing here and gives 0.
double CSchedDoc::GetRowActivity(const CString& name, int nPeriod) const
{
    const auto it = m_mapAuxPrimals.find(name);
    return it == m_mapAuxPrimals.end() ? 0.0 : sched::At(it->second->m_arrActivity, nPeriod);
}

double CSchedDoc::GetRowMin(const CString& name, int nPeriod) const
{
    const auto it = m_mapAuxPrimals.find(name);
    return it == m_mapAuxPrimals.end() ? 0.0 : sched::At(it->second->m_arrMin, nPeriod);
}

// A row that is not found reports a maximum of 0, not an unlimited one.
double CSchedDoc::GetRowMax(const CString& name, int nPeriod) const
{
    const auto it = m_mapAuxPrimals.find(name);
    return it == m_mapAuxPrimals.end() ? 0.0 : sched::At(it->second->m_arrMax, nPeriod);
}

// Spreads q evenly over a to b, which are offsets in days from the schedule's start. A positive q
// raises the level and a negative one lowers it, as the shipments do. An unknown material, or one
// without intervals, is passed over silently, and whatever part of a to b lies outside the
// intervals is not booked.
void CSchedDoc::AddMaterialMovement(const CString& key, const CString& name, double a, double b, double q)
{
    CVRKMaterialObject* M = FindMaterial(key);
    // A movement over no time has no rate to spread; it moves nothing.
    if (!M || M->m_arrIntervals.GetSize() == 0 || b <= a)
        return;
    auto& intervals = M->m_arrIntervals;
    const double rate = q / (b - a);
    // Every interval carries the same member names in the same order, so the
    // name's place in the first interval is its place in each.
    int place = -1;
    for (int k = 0; k < intervals[0]->m_arrMembers.GetSize() && place < 0; ++k)
        if (intervals[0]->m_arrMembers[k]->m_strName == name)
            place = k;
    if (place < 0)
    {
        // A new name is appended to all the intervals, not just those the movement touches,
        // because CompactMaterialIntervals compares neighbours member by member at the same
        // position.
        place = intervals[0]->m_arrMembers.GetSize();
        for (int i = 0; i < intervals.GetSize(); ++i)
        {
            auto* member = new CVRKIntervalMemberObject;
            member->m_strName = name;
            intervals[i]->m_arrMembers.Add(member);
        }
    }
    // The splits come after the name has been added, so that both halves of a split interval carry
    // it. With a and b as boundaries, an interval then lies either inside the movement or outside
    // it.
    SplitAt(intervals, a);
    SplitAt(intervals, b);
    for (int i = 0; i < intervals.GetSize(); ++i)
    {
        CVRKIntervalObject& I = *intervals[i];
        // A quantity of 30 from 2 to 5 has the rate 10, so an interval from 3 to 5 overlaps by 2
        // and takes 20. Intervals that merely touch give 0 and are skipped.
        const double overlap = std::min(b, I.m_dEnd) - std::max(a, I.m_dStart);
        if (!(overlap > 0.0))
            continue;
        // The common position is tried first, and the search by name serves an interval whose
        // members stand in another order.
        CVRKIntervalMemberObject* member = place < I.m_arrMembers.GetSize() && I.m_arrMembers[place]->m_strName == name
                                               ? I.m_arrMembers[place]
                                               : FirstMember(I, name);
        if (member)
        {
            member->m_dAmount += rate * overlap;
            I.ForgetMemberTotal();
        }
    }
    for (int i = 0; i < intervals.GetSize(); ++i)
        for (int d = 0; d <= m_nPeriods && d < m_aPeriodStarts.GetSize(); ++d)
        {
            // A start within 0.001 of a period's start takes its exact value, so 6.9995 becomes 7
            // where a period begins at 7. The level curve does not shift, since it reads the
            // interval ends.
            const double gap = m_aPeriodStarts[d] - intervals[i]->m_dStart;
            if (gap != 0.0 && std::fabs(gap) <= 0.001)
                intervals[i]->m_dStart = m_aPeriodStarts[d];
        }
}

// Takes q off the named member between a and b, with the same sign it was added with. Existing
// intervals and newly carved parts are gathered in time order in R, which then replaces the list,
// and CompactMaterialIntervals rejoins what no longer needs a boundary.
void CSchedDoc::RemoveMaterialMovement(const CString& key, const CString& name, double a, double b, double q)
{
    CVRKMaterialObject* M = FindMaterial(key);
    if (!M || b <= a)
        return;
    auto& intervals = M->m_arrIntervals;
    std::vector<CVRKIntervalObject*> R;
    for (int i = 0; i < intervals.GetSize(); ++i)
    {
        CVRKIntervalObject* I = intervals[i];
        if (I->m_dStart == a && I->m_dEnd == b)
        {
            for (int k = 0; k < I->m_arrMembers.GetSize(); ++k)
                if (I->m_arrMembers[k]->m_strName == name)
                    I->m_arrMembers[k]->m_dAmount = Rounded(I->m_arrMembers[k]->m_dAmount - q);
            I->ForgetMemberTotal();
            R.push_back(I);
            continue;
        }
        const double overlap = std::min(b, I->m_dEnd) - std::max(a, I->m_dStart);
        if (!(overlap > 0.0))
        {
            R.push_back(I);
            continue;
        }
        const CVRKIntervalMemberObject* own = FirstMember(*I, name);
        // The member's rate is fixed before anything is removed, since the pieces outside a to b
        // must keep it.
        const double r = own && I->m_dEnd != I->m_dStart ? own->m_dAmount / (I->m_dEnd - I->m_dStart) : 0.0;
        const double rate = q / (b - a);
        // Take is the share of q that falls in this interval. For 30 removed from 2 to 5 and an
        // interval from 3 to 10, the rate is 10, from becomes 3 and take is 30 + 10 * (2 - 3) =
        // 20.
        double take = q, from = a, to = b;
        if (a < I->m_dStart)
        {
            from = I->m_dStart;
            take += rate * (a - I->m_dStart);
        }
        if (b > I->m_dEnd)
        {
            to = I->m_dEnd;
            take += rate * (I->m_dEnd - b);
        }
        // The stretch before the movement becomes its own interval. It is pushed before I, and the
        // tail after I, which keeps R in time order. The small margin avoids carving a sliver out
        // of rounding noise.
        if (from > I->m_dStart + 0.00001)
        {
            const double L = I->m_dEnd - I->m_dStart;
            const double headStart = I->m_dStart;
            I->m_dStart = from;
            R.push_back(CarvePart(*I, headStart, from, name, r, L, true));
        }
        for (int k = 0; k < I->m_arrMembers.GetSize(); ++k)
            if (I->m_arrMembers[k]->m_strName == name)
                I->m_arrMembers[k]->m_dAmount = Rounded(I->m_arrMembers[k]->m_dAmount - take);
        I->ForgetMemberTotal();
        R.push_back(I);
        if (I->m_dEnd > to + 0.00001)
        {
            const double L = I->m_dEnd - I->m_dStart;
            const double tailEnd = I->m_dEnd;
            I->m_dEnd = to;
            R.push_back(CarvePart(*I, to, tailEnd, name, r, L, false));
        }
    }
    // RemoveAll is used and not DeleteAll, because R still points at these intervals and hands
    // them back to the array just below.
    intervals.RemoveAll();
    for (CVRKIntervalObject* I : R)
        intervals.Add(I);
    CompactMaterialIntervals(*M);
    for (int i = 0; i < intervals.GetSize(); ++i)
        for (int d = 0; d <= m_nPeriods && d < m_aPeriodStarts.GetSize(); ++d)
        {
            const double gap = m_aPeriodStarts[d] - intervals[i]->m_dStart;
            if (gap != 0.0 && std::fabs(gap) <= 0.001)
                intervals[i]->m_dStart = m_aPeriodStarts[d];
        }
}

// Works in two passes: slivers shorter than 0.0001 go first, then neighbours with equal rates are
// joined. The last interval is never dropped as a sliver. After the first pass, the left interval
// of a pair has a length that the rates can be divided by.
void CSchedDoc::CompactMaterialIntervals(CVRKMaterialObject& M)
{
    auto& intervals = M.m_arrIntervals;
    for (int i = 0; i + 1 < intervals.GetSize();)
        if (intervals[i]->m_dEnd - intervals[i]->m_dStart < 0.0001)
            intervals.DeleteAt(i);
        else
            ++i;
    const double limit = sched::At(m_aPeriodLengths, 1) + sched::At(m_aPeriodLengths, m_nLastScheduledPeriod);
    for (int i = 0; i + 1 < intervals.GetSize();)
    {
        CVRKIntervalObject& P = *intervals[i];
        CVRKIntervalObject& Q = *intervals[i + 1];
        // Periods are compared at the midpoints, since a boundary time itself belongs to two
        // neighbouring periods. A period boundary therefore survives even when the rates on both
        // sides agree.
        bool merge = Q.m_dEnd <= limit &&
                     FindPeriodAtTime((P.m_dStart + P.m_dEnd) / 2) == FindPeriodAtTime((Q.m_dStart + Q.m_dEnd) / 2);
        if (merge)
        {
            const int period = FindPeriodAtTime((P.m_dStart + P.m_dEnd) / 2);
            for (POSITION s = m_listScreens.GetHeadPosition(); s && merge;)
            {
                const CVRKScreenObject* screen = m_listScreens.GetNext(s);
                if (!screen->m_bActive)
                    continue;
                for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u && merge;)
                {
                    const CVRKUnitObject* unit = screen->m_lstUnits.GetNext(u);
                    if (period < 0 || period >= static_cast<int>(unit->m_paBatches.size()))
                        continue;
                    const CVRKBatchList& list = *unit->m_paBatches[static_cast<size_t>(period)];
                    // A boundary where a batch of an active screen starts or ends is kept,
                    // whatever the rates. The times are compared exactly.
                    for (int j = 0; j < list.GetSize() && merge; ++j)
                        merge = list[j]->m_dStartTime != P.m_dEnd && list[j]->m_dEndTime != P.m_dEnd;
                }
            }
        }
        // Rates are compared, not amounts: 4 over a length of 2 and 6 over 3 both give 2, so the
        // pair merges into 10 over 5.
        for (int k = 0; k < P.m_arrMembers.GetSize() && merge && k < Q.m_arrMembers.GetSize(); ++k)
            merge = std::fabs(P.m_arrMembers[k]->m_dAmount / (P.m_dEnd - P.m_dStart) -
                              Q.m_arrMembers[k]->m_dAmount / (Q.m_dEnd - Q.m_dStart)) <= 0.001;
        if (!merge)
        {
            ++i;
            continue;
        }
        for (int k = 0; k < P.m_arrMembers.GetSize() && k < Q.m_arrMembers.GetSize(); ++k)
            P.m_arrMembers[k]->m_dAmount += Q.m_arrMembers[k]->m_dAmount;
        P.ForgetMemberTotal();
        P.m_dEnd = Q.m_dEnd;
        // Q is destroyed here, so its end and amounts must already be in P. The index stays where
        // it is, so the longer P is next tested against its new neighbour.
        intervals.DeleteAt(i + 1);
    }
}

// Books one period's events only, with periods counted from 1, so that BuildReceiptEvents can
// decide period by period between plain movements and batches of a receipt unit.
void CSchedDoc::AddReceiptMovements(const CReceipt& receipt, int nPeriod)
{
    for (int i = 0; i < receipt.m_events.GetSize(); ++i)
    {
        const CReceiptEvent& e = *receipt.m_events[i];
        if (e.m_period == nPeriod)
            AddMaterialMovement(e.m_materialKey, e.m_stream, e.m_startTime, e.m_endTime, e.m_amount);
    }
}

// Rebuilds the curves from the opening stock: an opening of 100 with interval totals of 20 and -50
// gives the points 100, 120 and 70. It must run again after movements change, because the limit
// checks read these points and not the intervals.
void CSchedDoc::ComputeScheduleLevels()
{
    for (auto& [key, m] : m_mapMaterials)
    {
        m->m_arrLevels.DeleteAll();
        auto* first = new CVRKLevelObject;
        first->m_dLevel = m->m_dOpen;
        m->m_arrLevels.Add(first);
        double s = m->m_dOpen;
        for (int i = 0; i < m->m_arrIntervals.GetSize(); ++i)
        {
            const CVRKIntervalObject& iv = *m->m_arrIntervals[i];
            s += iv.MemberTotal();
            auto* point = new CVRKLevelObject;
            point->m_dTime = iv.m_dEnd;
            point->m_dLevel = s;
            m->m_arrLevels.Add(point);
        }
    }
    AnalyseStaticTanks();
}

// Judges the levels as they were last computed and changes nothing in the material. nKind is 0 for
// no violation, 1 for under, 2 for over and 3 for both. An unknown material passes.
BOOL CSchedDoc::CheckMaterialLimits(const CString& key, int nPeriod, int& nKind, double& dMaxUnder,
                                    double& dMaxOver) const
{
    nKind = 0;
    dMaxUnder = dMaxOver = 0.0;
    const CVRKMaterialObject* m = FindMaterial(key);
    if (!m)
        return TRUE;
    const double threshold = schedframe::Settings().m_UseQuorSxDllOn.GetValue() != 0
                                 ? 0.0
                                 : schedframe::Settings().m_StaticTankToleranceQuantity.GetValue();
    const double band = ToleranceBand(*m);
    bool under = false, over = false;
    for (int i = 0; i < m->m_arrLevels.GetSize(); ++i)
    {
        const CVRKLevelObject& p = *m->m_arrLevels[i];
        if (FindPeriodAtTime(p.m_dTime) != nPeriod)
            continue;
        // A level must be beyond the band and also off the limit by more than the threshold, yet
        // the amount reported is measured from the limit. With a minimum of 10, a band of 5 and a
        // threshold of 2, a level of 6 passes and one of 4 reports 6.
        if (p.m_dLevel < m->m_dMin - band && m->m_dMin - p.m_dLevel > threshold)
        {
            dMaxUnder = std::max(dMaxUnder, m->m_dMin - p.m_dLevel);
            under = true;
        }
        if (p.m_dLevel > m->m_dMax + band && p.m_dLevel - m->m_dMax > threshold)
        {
            dMaxOver = std::max(dMaxOver, p.m_dLevel - m->m_dMax);
            over = true;
        }
    }
    nKind = (under ? 1 : 0) + (over ? 2 : 0);
    return nKind == 0;
}

// Refreshes the level curves, then stores for period p the largest violations and the nearest
// approach to each limit. EvaluatePeriod reads these arrays, so this has to run for the same
// period first.
void CSchedDoc::ComputeScheduleLimitViolations(int p)
{
    ComputeScheduleLevels();
    const double threshold = schedframe::Settings().m_StaticTankToleranceQuantity.GetValue();
    for (auto& [key, m] : m_mapMaterials)
    {
        if (p < 0 || p >= m->m_arrMaxOverflow.GetSize() || p >= m->m_arrMaxUnderflow.GetSize() ||
            p >= m->m_arrAvailableOverflow.GetSize() || p >= m->m_arrAvailableUnderflow.GetSize())
            continue;
        const double band = ToleranceBand(*m);
        m->m_arrMaxOverflow[p] = m->m_arrMaxUnderflow[p] = 0.0;
        // The start value lies below any level difference, so negative results survive the
        // maximum: with an upper limit of 100 and levels of 80 and 95, the stored overflow is -5,
        // meaning 5 of room is left.
        m->m_arrAvailableOverflow[p] = m->m_arrAvailableUnderflow[p] = -DBL_MAX;
        for (int i = 0; i < m->m_arrLevels.GetSize(); ++i)
        {
            const CVRKLevelObject& level = *m->m_arrLevels[i];
            if (FindPeriodAtTime(level.m_dTime) != p)
                continue;
            const double c = level.m_dLevel;
            m->m_arrAvailableOverflow[p] = std::max(m->m_arrAvailableOverflow[p], c - m->m_dMax);
            m->m_arrAvailableUnderflow[p] = std::max(m->m_arrAvailableUnderflow[p], m->m_dMin - c);
            if (c < m->m_dMin - band && m->m_dMin - c > threshold)
                m->m_arrMaxUnderflow[p] = std::max(m->m_arrMaxUnderflow[p], m->m_dMin - c);
            if (c > m->m_dMax + band && c - m->m_dMax > threshold)
                m->m_arrMaxOverflow[p] = std::max(m->m_arrMaxOverflow[p], c - m->m_dMax);
        }
    }
}

// Primary sums what breaks a limit: weighted violations, emptying shortfalls and positive
// transition conflicts. Secondary sums the room that is left. Both are reset first, so nothing
// carries over from an earlier call.
void CSchedDoc::EvaluatePeriod(int p, double& primary, double& secondary)
{
    primary = secondary = 0.0;
    // Counts the materials in map order and is matched against m_nTank below, so it has to advance
    // for each material, including those that get no weight.
    int k = 0;
    for (auto& [key, m] : m_mapMaterials)
    {
        const CString code = key.Mid(4, 3);
        double wu = 1.0, wo = 1.0;
        if (m_aTankRelaxCounts.GetSize() > 0 &&
            std::fabs(GetPrimalMaximum("Etfc" + code, p) - GetPrimalMinimum("Etfc" + code, p)) < 0.1)
        {
            // A material or period the previous pass gave no counters weighs 1.
            for (int i = 0; i < m_aTankRelaxCounts.GetSize(); ++i)
            {
                const CTankRelaxCount& counts = *m_aTankRelaxCounts[i];
                if (counts.m_nTank != k || p - 1 < 0 || p - 1 >= counts.m_aPeriodCounts.GetSize())
                    continue;
                const CPeriodMinMaxCount& c = *counts.m_aPeriodCounts[p - 1];
                // Each count doubles the weight: counts of 3 and 0 give 8 and 1. A negative count
                // is treated as 0, so a weight never falls below 1.
                wu = std::pow(2.0, std::max(0, c.m_nMinCount));
                wo = std::pow(2.0, std::max(0, c.m_nMaxCount));
                break;
            }
        }
        primary += sched::At(m->m_arrMaxUnderflow, p) * wu + sched::At(m->m_arrMaxOverflow, p) * wo;
        const double under = sched::At(m->m_arrAvailableUnderflow, p), over = sched::At(m->m_arrAvailableOverflow, p);
        // A negative value means room before the limit, so subtracting it adds that room: -5
        // raises secondary by 5.
        if (under < 0.0)
            secondary -= under;
        if (over < 0.0)
            secondary -= over;
        for (const CVRKDoubleArray* a : {&m->m_arrAvailableInFlow, &m->m_arrAvailableOutFlow})
            if (p < a->GetSize() && (*a)[p] != 1e30)
                secondary += (*a)[p];
        primary += m->GetEmptyingShortfall(p);
        ++k;
    }
    sched::ForEachScreenUnit(m_listScreens,
                             [&](CVRKUnitObject& unit)
                             {
                                 // A unit whose transitions cannot be built adds to neither sum,
                                 // as its conflict values are not read.
                                 if (!BuildUnitModeTransitions(unit))
                                     return;
                                 const double v = sched::At(unit.m_adTransitionConflict, p);
                                 if (v <= 0.0)
                                     secondary -= v;
                                 else
                                     primary += v;
                             });
}
