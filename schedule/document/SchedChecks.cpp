// The schedule checks of a scheduling pass: inventories outside their limits
// inside a period, static tanks to empty, mode changes with less time than
// the unit needs, batches shorter than their submode's minimum; and the
// hand-over of overflows, underflows and transition conflicts to the engine.
#include "resources/StringIds.h"
#include "schedule/document/SchedDoc.h"

#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace
{

// Held at file scope, so the engine entry set through SetScheduleModifyTarget is shared by all
// documents of the process. While its entry is null, SendScheduleModifications warns and returns
// false, unless the DLL setting makes it return earlier.
ScheduleModifyTarget g_target;

// Active Esxp, Esxe or Epin values switch the integer solve on; the count of
// unchanged integer passes starts again.
void ActivateMip()
{
    IAppSession& session = AppSession();
    session.SetMipActivated(true);
    session.ResetUnchangedMipPasses();
}

CString Fmt(const char* pszFormat, double d)
{
    CString s;
    s.Format(pszFormat, d);
    return s;
}

CString Total(UINT nId, double d)
{
    CString line;
    AfxFormatString1(line, nId, Fmt("%11.3f", d));
    return line;
}

// A value for the engine's single-precision cells; beyond their range the
// largest finite value of the sign (the most negative double marks "none").
float Narrow(double d)
{
    // The clamp comes before the cast because converting a double outside the range of float is
    // undefined in C++. A cell still at -DBL_MAX therefore arrives as -FLT_MAX.
    return static_cast<float>(std::clamp(d, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
}

CString Padded(const CString& s, int n)
{
    // Cutting first and filling afterwards gives exactly n characters for n of zero or more, which
    // the fixed-width name tables of SendScheduleModifications depend on. With n = 8, "UNDERJAN1"
    // becomes "UNDERJAN" and "OVERJAN" gains one blank.
    CString out = s.Left(n);
    while (out.GetLength() < n)
        out += ' ';
    return out;
}

bool IsIdleOrShutDown(const CVRKBatchObject& b)
{
    return b.m_strSubMode == "Idle" || b.m_strSubMode == "ShutDown";
}

const CVRKModeObject* ModeOf(const CVRKUnitObject& unit, const CVRKBatchObject& b)
{
    // A batch may carry an index that matches no mode of the unit. The result is then null, and
    // callers have to test it before reading the mode.
    const int i = b.m_nModeIndex;
    return i >= 0 && i < unit.m_aModes.GetSize() ? unit.m_aModes[i] : nullptr;
}

char SixthOf(const CVRKModeObject* mode)
{
    // Position 5 is the sixth character of the time slice, the key by which transition times are
    // looked up. A missing mode or a slice of five characters or fewer gives the null character
    // instead of a read past the end.
    return mode && mode->m_strTimeSlice.GetLength() > 5 ? mode->m_strTimeSlice[5] : '\0';
}
} // namespace

void CSchedDoc::SetScheduleModifyTarget(const ScheduleModifyTarget& target)
{
    g_target = target;
}

// Periods count from 1, and entry 0 of the start and end arrays is not looked at. The result is -1
// for a time in no period, so callers must test it before using it as an index.
int CSchedDoc::FindPeriodAtTime(double dTime) const
{
    // Periods are open at their start and closed at their end, so time 0 would fall in none
    // without this case. With periods 0 to 7 and 7 to 14, time 0 gives 1, time 7 gives 1 and time
    // 7.5 gives 2.
    if (dTime == 0.0 && m_nPeriods > 0)
        return 1;
    for (int p = 1; p <= m_nPeriods && p < m_aPeriodStarts.GetSize() && p < m_aPeriodEnds.GetSize(); ++p)
        if (dTime > m_aPeriodStarts[p] && dTime <= m_aPeriodEnds[p])
            return p;
    return -1;
}

void CSchedDoc::UpdateMaterialEvents()
{
    m_aExcludedStaticBatches.RemoveAll();
    for (auto& [key, m] : m_mapMaterials)
    {
        if (!m->m_bSXStatic)
            continue;
        for (int p = 1; p <= m_nLastScheduledPeriod; ++p)
        {
            // The flow arrays may be shorter than the scheduled horizon, so both are checked
            // against their own length; periods beyond the end are left out rather than added.
            if (p < m->m_arrAvailableInFlow.GetSize())
                m->m_arrAvailableInFlow[p] = 0.0;
            if (p < m->m_arrAvailableOutFlow.GetSize())
                m->m_arrAvailableOutFlow[p] = 0.0;
        }
    }
}

BOOL CSchedDoc::IsIdleTimeSlice(const CString& strTimeSlice) const
{
    // The first sequence with this code decides. A code that no sequence has counts as not idle.
    for (int i = 0; i < m_aSequences.GetSize(); ++i)
        if (m_aSequences[i]->m_strCode == strTimeSlice)
            return m_aSequences[i]->m_bIdle;
    return FALSE;
}

// Takes the first idle slice in the order of the unit's modes. An empty result means the unit has
// no idle mode, and SendScheduleModifications then leaves the unit out of its conflict table.
CString CSchedDoc::FindIdleTimeSlice(const CVRKUnitObject& unit) const
{
    for (int i = 0; i < unit.m_aModes.GetSize(); ++i)
        if (IsIdleTimeSlice(unit.m_aModes[i]->m_strTimeSlice))
            return unit.m_aModes[i]->m_strTimeSlice;
    return CString();
}

// Pairs successive working batches of a unit and compares the gap between them with the time the
// mode change needs. Without a transition table under the unit's tag it returns false with the
// transitions already deleted but m_adTransitionConflict untouched, so callers must check the
// result before reading those values.
bool CSchedDoc::BuildUnitModeTransitions(CVRKUnitObject& unit)
{
    unit.m_aTransitions.DeleteAll();
    const CTransitionTime* times = nullptr;
    for (int i = 0; i < m_aTransitionTimes.GetSize() && !times; ++i)
        if (m_aTransitionTimes[i]->m_strName == unit.m_strTag)
            times = m_aTransitionTimes[i];
    if (!times)
        return false;

    // These two live outside the period loop so that the first working batch of a period is paired
    // with the last one of an earlier period.
    CVRKBatchObject* prev = nullptr;
    const CVRKModeObject* prevMode = nullptr;
    for (int q = 1; q <= m_nLastScheduledPeriod && q < static_cast<int>(unit.m_paBatches.size()); ++q)
    {
        CVRKBatchList& list = *unit.m_paBatches[static_cast<size_t>(q)];
        std::vector<CVRKBatchObject*> sorted;
        for (int i = 0; i < list.GetSize(); ++i)
            sorted.push_back(list[i]);
        // Pairing needs the batches in time order. The stable sort keeps batches with equal start
        // times in their list order, so repeated calls give the same pairs.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const CVRKBatchObject* a, const CVRKBatchObject* b)
                         { return a->m_dStartTime < b->m_dStartTime; });
        // The sorted order is written back, so this call also reorders the unit's own batch list.
        for (int i = 0; i < list.GetSize(); ++i)
            list[i] = sorted[static_cast<size_t>(i)];
        for (CVRKBatchObject* b : sorted)
        {
            // Idle and shut-down batches don't become an end of a transition, so their duration
            // counts as time for the change. For A until day 2, Idle, then B from day 3, the pair
            // is A to B with a gap of 1 day.
            if (IsIdleOrShutDown(*b))
                continue;
            const CVRKModeObject* mode = ModeOf(unit, *b);
            if (!prev)
            {
                prev = b;
                prevMode = mode;
                continue;
            }
            CVRKBatchObject* from = prev;
            const CVRKModeObject* fromMode = prevMode;
            prev = b;
            prevMode = mode;
            const double required = times->GetDays(SixthOf(fromMode), SixthOf(mode));
            // Overlapping batches count as a gap of zero rather than a negative one, so the
            // shortfall can't exceed the required time.
            const double actual = std::max(0.0, b->m_dStartTime - from->m_dEndTime);
            const double length = b->m_dEndTime - b->m_dStartTime;
            // A batch without positive length gets rate 0, which avoids a division by zero and
            // makes its conflict amount zero as well.
            const double rate = length > 0 ? b->m_dAmount / length : 0.0;
            // The missing or spare time is turned into a quantity at the rate of the later batch.
            // With 300 over 3 days the rate is 100 a day; if 0.5 days are required and 0.2 are
            // there, the conflict is 30 and the available amount 0. With a gap of 0.8 days it is
            // the other way round.
            const double conflict = required > actual ? rate * (required - actual) : 0.0;
            const double available = required > actual ? 0.0 : rate * (actual - required);
            unit.m_aTransitions.Add(new CVRKUnitModeTransition(from, b, actual, required, conflict, available));
        }
    }

    const int nPeriods = m_nFirstRestPeriod - 1;
    // The array grows when needed but is not shortened. Index 0 stays unused so that period p is
    // entry p.
    unit.m_adTransitionConflict.SetSize(std::max(unit.m_adTransitionConflict.GetSize(), nPeriods + 1));
    for (int p = 1; p <= nPeriods; ++p)
    {
        double excess = 0.0;
        for (int i = 0; i < unit.m_aTransitions.GetSize(); ++i)
        {
            const CVRKUnitModeTransition& t = *unit.m_aTransitions[i];
            const double d = t.m_dRequiredTime - t.m_dAvailableTime;
            // A shortfall belongs to the period of the later batch, even when the earlier batch
            // lies in another period. Several shortfalls in one period add up.
            if (t.m_pToBatch->m_nPeriod == p && d > 0)
                excess += d;
        }
        unit.m_adTransitionConflict[p] = excess;
    }
    for (int p = 1; p <= nPeriods; ++p)
    {
        if (unit.m_adTransitionConflict[p] > 0)
            continue;
        // When period 1 has no conflict, the free time before the first working batch is entered
        // as a negative number: a first start at 0.5 days gives -0.5. This takes at least one
        // transition, since the first batch is reached through it.
        if (p == 1 && unit.m_aTransitions.GetSize() > 0 && unit.m_aTransitions[0]->m_pFromBatch->m_dStartTime > 0)
            unit.m_adTransitionConflict[1] -= unit.m_aTransitions[0]->m_pFromBatch->m_dStartTime;
        for (int i = 0; i < unit.m_aTransitions.GetSize(); ++i)
        {
            const CVRKUnitModeTransition& t = *unit.m_aTransitions[i];
            const double d = t.m_dRequiredTime - t.m_dAvailableTime;
            if (t.m_pToBatch->m_nPeriod == p && d > 0)
                unit.m_adTransitionConflict[p] = d;
        }
    }
    return true;
}

// Runs the checks period by period, adds one text line per finding and then the totals. It returns
// the last period with a finding, or 0 for none, and sets the stop flags, the history flag and the
// state of the integer solve as side effects.
int CSchedDoc::ReportScheduleInfeasibilities(CStringArray& lines, int& nCount, double& dTotal)
{
    // The integer solve is switched off first, so after this call it is on only if a penalty value
    // found below switched it on again.
    AppSession().SetMipActivated(false);
    m_bStopOnEqualTotal = m_bStopOnStaticTime = false;
    dTotal = 0.0;
    lines.RemoveAll();
    ComputeMaterialLevels();
    nCount = 0;
    int last = 0;
    double limits = 0.0, emptying = 0.0, transitions = 0.0;
    const double staticTime = 0.0; // no check adds static tank time
    bool mismatch = false;
    const double threshold = m_settings.dStaticTankToleranceQuantity;
    const CString& unitText = m_settings.strUnitText;
    const int nPeriods = m_nFirstRestPeriod - 1;
    // Period names are stored from 0 while periods count from 1; a period without a name gives an
    // empty text.
    auto periodName = [this](int p) { return p - 1 < m_aPeriodNames.GetSize() ? m_aPeriodNames[p - 1] : CString(); };
    auto activate = []() { ActivateMip(); };

    for (int p = 1; p <= nPeriods; ++p)
    {
        for (auto& [key, m] : m_mapMaterials)
        {
            const CString description = Padded(m->m_strDescription, std::max(25, m->m_strDescription.GetLength()));
            const CString code = key.Mid(4, 3);
            int kind = 0;
            double under = 0.0, over = 0.0;
            const bool ok = m_pScheduler->GetMaterialLimitViolation(*this, key, p, kind, under, over);
            // The band is the tank's working range times its tolerance, so limits of 10 and 110
            // with 0.02 give 2. A tolerance of 1e30 or more counts as 0, which keeps the band from
            // becoming huge and hiding all differences.
            const double band = (m->m_dMax - m->m_dMin) * (m->m_dTolerance >= 1e30 ? 0.0 : m->m_dTolerance);
            double penalty = 0.0;
            if (m_settings.bUseQuorSxDll)
            {
                penalty = GetPrimalValue("Epin" + code, p);
                // The value has to pass both the tank's own band and the general quantity
                // threshold, so small solver residues don't switch the integer solve on.
                if (penalty > band && penalty > threshold)
                    activate();
            }
            else
            {
                const double a1 = GetPrimalValue("Esxp" + code, p), a2 = GetPrimalValue("Esxe" + code, p);
                penalty = a1 + a2;
                // The two values are tested one by one, not as a sum: with a band and threshold of
                // 2, values of 1.5 and 1.5 do not activate although the penalty is 3.
                if ((a1 > band && a1 > threshold) || (a2 > band && a2 > threshold))
                    activate();
            }
            // The measured violation is compared only where the solver carries a penalty. With a
            // penalty of 0 it is taken as 0 too, so a violation the solver did not see doesn't
            // count as a mismatch here, though it is still reported below.
            const double measured = penalty > 0 ? under + over : 0.0;
            if (std::fabs(penalty - measured) > band)
                mismatch = true;
            if (!ok)
            {
                last = p;
                CString line;
                // Kind 1 stands for under the minimum, 2 for over the maximum and 3 for both. Kind
                // 3 adds two lines and counts twice.
                if (kind == 1 || kind == 3)
                {
                    FormatResourceString3(line, IDS_UNDER_MINIMUM, description, periodName(p),
                                          Fmt("%10.3f ", under) + unitText);
                    lines.Add(line);
                    limits += under;
                    ++nCount;
                }
                if (kind == 2 || kind == 3)
                {
                    FormatResourceString3(line, IDS_OVER_MAXIMUM, description, periodName(p),
                                          Fmt("%10.3f ", over) + unitText);
                    lines.Add(line);
                    limits += over;
                    ++nCount;
                }
            }
            // An emptying constraint is reported only when it falls short.
            if (m->m_bSXStatic && m->HasEmptyingConstraint(p, 0.0, m_nLastScheduledPeriod))
            {
                const double shortfall = m->GetEmptyingShortfall(p);
                if (shortfall > 0)
                {
                    ++nCount;
                    last = p;
                    emptying += shortfall;
                    CString line;
                    FormatResourceString3(line, IDS_EMPTYING, description, periodName(p), Fmt("%6.3f", shortfall));
                    lines.Add(line);
                }
            }
        }

        for (POSITION pos = m_listScreens.GetHeadPosition(); pos;)
        {
            CVRKScreenObject* screen = m_listScreens.GetNext(pos);
            for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u;)
            {
                CVRKUnitObject& unit = *screen->m_lstUnits.GetNext(u);
                // The transitions are rebuilt for each period, which deletes the previous objects,
                // so no pointer to one may be kept across this call. The result is tested first
                // because the conflict values are fresh only when it is true.
                if (!BuildUnitModeTransitions(unit) || !(unit.m_adTransitionConflict[p] > 0))
                    continue;
                for (int i = 0; i < unit.m_aTransitions.GetSize(); ++i)
                {
                    const CVRKUnitModeTransition& t = *unit.m_aTransitions[i];
                    const double d = t.m_dRequiredTime - t.m_dAvailableTime;
                    // Batch times are in days and the tolerance in hours: a tolerance of 6 hours
                    // lets shortfalls up to 0.25 days pass without a line.
                    if (t.m_pToBatch->m_nPeriod != p || !(d > m_settings.dTransitionTimeToleranceHours / 24.0))
                        continue;
                    transitions += t.m_dShortfallAmount;
                    const CVRKModeObject* fromMode = ModeOf(unit, *t.m_pFromBatch);
                    const CVRKModeObject* toMode = ModeOf(unit, *t.m_pToBatch);
                    CString line;
                    FormatResourceString6(line, IDS_TRANSITION, unit.m_strTag, fromMode ? fromMode->m_strMode : "",
                                          toMode ? toMode->m_strMode : "", periodName(p), Fmt("%5.3f", d),
                                          Fmt("%6.3f ", t.m_dShortfallAmount) + unitText);
                    lines.Add(line);
                    last = t.m_pToBatch->m_nPeriod;
                    ++nCount;
                }
            }
        }

        if (m_settings.nSXMipMethod == 2)
        {
            for (POSITION pos = m_listScreens.GetHeadPosition(); pos;)
            {
                CVRKScreenObject* screen = m_listScreens.GetNext(pos);
                for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u;)
                {
                    CVRKUnitObject& unit = *screen->m_lstUnits.GetNext(u);
                    // A unit without throughput in the period is skipped, as is one whose arrays
                    // don't reach that far.
                    if (p >= unit.m_adThroughput.GetSize() || unit.m_adThroughput[p] == 0.0 ||
                        p >= static_cast<int>(unit.m_paBatches.size()))
                        continue;
                    const CVRKBatchList& list = *unit.m_paBatches[static_cast<size_t>(p)];
                    for (int i = 0; i < list.GetSize(); ++i)
                    {
                        const CVRKBatchObject& b = *list[i];
                        const CVRKModeObject* mode = ModeOf(unit, b);
                        // A minimum of exactly 1e30 turns the check off for the mode; a batch
                        // without a valid mode has no minimum to compare with.
                        if (!mode || mode->m_dSubMinBatch == 1e30)
                            continue;
                        // Negative when the batch is too short: a length of 1.2 against a minimum
                        // of 2 gives -0.8, and the line prints it with that sign. The 0.001 below
                        // absorbs rounding.
                        const double shortBy = b.m_dEndTime - b.m_dStartTime - mode->m_dSubMinBatch;
                        if (shortBy < -0.001)
                        {
                            // A short batch sets the last period but changes neither nCount nor
                            // the totals. The result can thus be non-zero while nCount is 0.
                            last = p;
                            CString line;
                            FormatResourceString4(line, IDS_SUB_MIN_BATCH, b.m_strSubMode, mode->m_strTimeSlice,
                                                  periodName(p), Fmt("%10.3f", shortBy));
                            lines.Add(line);
                        }
                    }
                }
            }
        }
    }

    if (limits > 0)
        lines.Add(Total(IDS_TOTAL_LIMITS, limits));
    // Limit violations and emptying shortfalls prevent this stop; transition conflicts do not.
    if (m_settings.dStaticTimeStoppingTolerance > staticTime && emptying <= 0 && limits <= 0)
    {
        CString line;
        line.Format(LoadResourceString(IDS_STOP_STATIC_TIME), staticTime, m_settings.dStaticTimeStoppingTolerance);
        lines.Add(line);
        m_bStopOnStaticTime = true;
    }
    if (emptying > 0)
        lines.Add(Total(IDS_TOTAL_EMPTYING, emptying));
    if (transitions > 0)
        lines.Add(Total(IDS_TOTAL_TRANSITIONS, transitions));
    dTotal = limits + emptying + transitions;
    if (nCount > 0)
    {
        lines.Add(Total(IDS_TOTAL_INFEASIBLE, dTotal));
        lines.Add(Total(IDS_TOTAL_ESX, m_dEsxTotal));
        // The stop needs the reported total to agree with the solver's total within a relative
        // tolerance, and no single tank to disagree, since opposite errors could cancel in the
        // sum. With a tolerance of 0.01 and a solver total of 500, the difference must be below 5.
        if (dTotal > 0 && m_dEsxTotal > 0 && !mismatch &&
            m_dTankTolerance * m_dEsxTotal > std::fabs(dTotal - m_dEsxTotal))
        {
            lines.Add(LoadResourceString(IDS_STOP_EQUAL_TOTAL));
            m_bStopOnEqualTotal = true;
        }
    }
    m_bWriteHistory = last != 0;
    return last;
}

// Packs tank violations, flows and transition conflicts into flat tables and calls the engine's
// entry. With the DLL setting on there is nothing to send and it returns true at once; false means
// the entry is not set or reported failure.
bool CSchedDoc::SendScheduleModifications(int nCaseIndex)
{
    if (m_settings.bUseQuorSxDll)
        return true;
    // The table belongs to the application and outlives this call. It may be larger than needed
    // now; the cells of the current materials and periods are overwritten below and the rest keep
    // their values.
    std::vector<float>& conflicts = theApp.m_pfScheduleConflicts;
    auto recompute = [this]()
    {
        for (int i = 1; i <= m_nPeriods; ++i)
            m_pScheduler->ComputeMaterialLimitViolations(*this, i);
    };
    recompute();

    const int P = std::max(m_nFirstRestPeriod - 1, 0);
    const int M = static_cast<int>(m_mapMaterials.size());
    const size_t cells = static_cast<size_t>(M) * 6 * static_cast<size_t>(P);
    if (conflicts.empty())
        conflicts.assign(cells, 1e30f);
    else if (conflicts.size() < cells)
        conflicts.resize(cells, 1e30f); // grown rather than written past its end
    std::string materialNames, rowNames(static_cast<size_t>(6 * P) * 8, ' ');
    const double threshold = m_settings.dStaticTankToleranceQuantity;
    int k = 0;
    for (auto& [key, m] : m_mapMaterials)
    {
        // Names are joined as cells of eight characters without separators, in map order. Name
        // number k must belong to block k of the conflict table, so both are filled in the same
        // loop.
        materialNames += std::string(Padded(key.Mid(4), 8));
        // Starting at the most negative double lets the first level point win each maximum. A
        // period without a point keeps that value and can be told from a real zero.
        std::vector<double> over(static_cast<size_t>(P) + 1, -DBL_MAX), under = over, inflow(over.size()),
                                                                        outflow(over.size());
        for (int p = 1; p <= P; ++p)
        {
            if (m->HasNegativeToleranceBand(p, m_dStaticTankTolerance, threshold))
                inflow[static_cast<size_t>(p)] = outflow[static_cast<size_t>(p)] = 0.0;
            else
            {
                // Available flows are sent negated, so spare capacity appears below zero, like the
                // headroom in the limit rows. A period beyond the array gets -1e30.
                inflow[static_cast<size_t>(p)] =
                    p < m->m_arrAvailableInFlow.GetSize() ? -m->m_arrAvailableInFlow[p] : -1e30;
                outflow[static_cast<size_t>(p)] =
                    p < m->m_arrAvailableOutFlow.GetSize() ? -m->m_arrAvailableOutFlow[p] : -1e30;
            }
        }
        for (int i = 0; i < m->m_arrLevels.GetSize(); ++i)
        {
            const CVRKLevelObject& point = *m->m_arrLevels[i];
            const int q = FindPeriodAtTime(point.m_dTime);
            if (q < 1 || q > P)
                continue;
            // Positive means violated, negative means headroom: a level of 120 with limits 10 and
            // 100 gives 20 over and -110 under.
            const double ov = point.m_dLevel - m->m_dMax, un = m->m_dMin - point.m_dLevel;
            for (int j = 1; j <= std::min(m_nPeriods, P); ++j)
            {
                if (m_aPeriodStarts[j] == point.m_dTime || m_aPeriodEnds[j] == point.m_dTime)
                {
                    over[static_cast<size_t>(j)] = std::max(over[static_cast<size_t>(j)], ov);
                    under[static_cast<size_t>(q)] = std::max(under[static_cast<size_t>(q)], un);
                }
            }
            over[static_cast<size_t>(q)] = std::max(over[static_cast<size_t>(q)], ov);
            under[static_cast<size_t>(q)] = std::max(under[static_cast<size_t>(q)], un);
        }
        // Each material owns six rows of P cells: under, over, inflow, outflow and two rows of
        // zeros. With P = 4, the over value of the second material in period 3 is at 24 + 4 + 2 =
        // 30. Changing the order or number of rows means changing the table size and row names as
        // well.
        float* cell = conflicts.data() + static_cast<size_t>(k) * 6 * static_cast<size_t>(P);
        for (int p = 1; p <= P; ++p)
        {
            const size_t i = static_cast<size_t>(p);
            cell[0 * P + p - 1] = Narrow(under[i]);
            cell[1 * P + p - 1] = Narrow(over[i]);
            cell[2 * P + p - 1] = Narrow(inflow[i]);
            cell[3 * P + p - 1] = Narrow(outflow[i]);
            cell[4 * P + p - 1] = 0.0f;
            cell[5 * P + p - 1] = 0.0f;
        }
        // The row names are the same for all materials, so they are written once. Only the under
        // and over rows get names; the other four stay blank.
        if (k == 0)
        {
            for (int p = 1; p <= P; ++p)
            {
                const CString name = p - 1 < m_aPeriodNames.GetSize() ? m_aPeriodNames[p - 1] : CString();
                rowNames.replace(static_cast<size_t>(p - 1) * 8, 8, std::string(Padded("UNDER" + name, 8)));
                rowNames.replace(static_cast<size_t>(P + p - 1) * 8, 8, std::string(Padded("OVER" + name, 8)));
            }
        }
        ++k;
    }

    std::string conflictNames;
    std::vector<float> conflictValues;
    for (POSITION pos = m_listScreens.GetHeadPosition(); pos;)
    {
        CVRKScreenObject* screen = m_listScreens.GetNext(pos);
        for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u;)
        {
            CVRKUnitObject& unit = *screen->m_lstUnits.GetNext(u);
            const CString slice = FindIdleTimeSlice(unit);
            // A unit enters the table only with both an idle slice and a transition table. The
            // name is added after both tests, so that each name of seven characters is matched by
            // P values.
            if (slice.IsEmpty() || !BuildUnitModeTransitions(unit))
                continue;
            conflictNames += std::string(Padded(slice.Left(7), 7));
            for (int p = 1; p <= P; ++p)
                conflictValues.push_back(Narrow(unit.m_adTransitionConflict[p]));
        }
    }
    int C = static_cast<int>(conflictNames.size() / 7);
    // The count stays 0, but the entry still receives pointers to real elements instead of the
    // data of empty buffers.
    if (C == 0)
    {
        conflictNames = std::string("EMPTY") + '\0';
        conflictValues.assign(1, 1e30f);
    }

    const CString listingBase = AppSession().ListingBaseName();
    // Without a base name the listing goes to the Windows null device and is discarded.
    std::string listing = listingBase.IsEmpty() ? std::string("nul") : std::string(listingBase) + ".lst";
    // The entry is told a length of 256, so the name is filled with blanks to that length; a
    // longer one would be cut.
    listing.resize(256, ' ');
    int caseIndex = nCaseIndex, materials = M, rows = 6 * P;
    int answer = 0;
    if (g_target.entry)
        answer =
            g_target.entry(g_target.enginePath, g_target.enginePathLength, listing.data(), 256, &caseIndex, &materials,
                           &rows, materialNames.data(), 8, rowNames.data(), 8, conflicts.data(), g_target.returnBlock,
                           g_target.messages, &C, conflictNames.data(), 7, conflictValues.data());
    else
    {
        ShowWarning("The periodic engine's schedule entry (SKEDBLDMODIFY) is not available in this build.");
        return false;
    }
    // On failure the function leaves before the second limit computation, so the violations stay
    // as computed before the call.
    if (answer == kScheduleModifyFailed)
        return false;
    if (answer == kScheduleModifyMipActivated)
        ActivateMip();
    // The limits are computed again so that they reflect the state after the engine's call.
    recompute();
    return true;
}
