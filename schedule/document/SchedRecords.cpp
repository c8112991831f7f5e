/*
 * Sorts a unit's batches of one period into ordered mode groups, and divides a receipt's period
 * windows among its tanks. Grouping works on one array in passes: collect by mode, mark front or
 * back, take the marked groups out, sort the rest, put the marked ones back at the ends. On the
 * receipt side, a receipt is clipped to the model's period windows, and the split shares each
 * window in proportion to allocation, so windows and allocations must be filled before it runs.
 * The comparators receive pointers to array elements that are themselves pointers, hence the
 * double indirection.
 */
#include "schedule/document/SchedRecords.h"

#include "schedule/VRKUnitObject.h"

#include <algorithm>
#include <vector>

namespace
{
int CompareBatchesByStart(const void* p1, const void* p2)
{
    const CVRKBatchObject* a = *static_cast<CVRKBatchObject* const*>(p1);
    const CVRKBatchObject* b = *static_cast<CVRKBatchObject* const*>(p2);
    // Compared rather than subtracted, because a difference cut to int would make starts 1.2 and
    // 1.5 look equal.
    return a->m_dStartTime < b->m_dStartTime ? -1 : (a->m_dStartTime == b->m_dStartTime ? 0 : 1);
}

// The flag of the period, an index outside the array being the framework's
// invalid-argument error.
bool FlagAt(const CVRKFlagArray& flags, int p)
{
    if (p < 0 || p >= flags.GetSize())
        AfxThrowInvalidArgException();
    return flags[p] != FALSE;
}
// A shutdown batch has no mode entry to be marked by: those of the shutdown
// table are labelled "Shut-Down" and carry no entry index at all, the others
// "ShutDown" or a label beginning with "$ Shutdown".
bool IsShutdownBatch(const CVRKBatchObject& b)
{
    // The 10 is the length of "$ Shutdown", so prefix and count must change together.
    return b.m_strSubMode == "ShutDown" || b.m_strSubMode == "Shut-Down" || b.m_strSubMode.Left(10) == "$ Shutdown";
}
} // namespace

CModeBatch::CModeBatch(int nMode) : m_nMode(nMode), m_aBatches(FALSE, &CompareBatchesByStart) {}

int CompareModeBatchesByThroughput(const void* p1, const void* p2)
{
    const CModeBatch* a = *static_cast<CModeBatch* const*>(p1);
    const CModeBatch* b = *static_cast<CModeBatch* const*>(p2);
    return a->m_dThroughput > b->m_dThroughput ? -1 : (a->m_dThroughput == b->m_dThroughput ? 0 : 1);
}

int CompareUnitsByTagDescending(const void* p1, const void* p2)
{
    const CVRKUnitObject* a = *static_cast<CVRKUnitObject* const*>(p1);
    const CVRKUnitObject* b = *static_cast<CVRKUnitObject* const*>(p2);
    const int c = a->m_strTag.Compare(b->m_strTag);
    return c > 0 ? -1 : (c == 0 ? 0 : 1);
}

// Only stores its arguments; the groups stay empty until BuildModeBatches, which works from its
// own period argument and not from m_nPeriod.
CSortedUnitObjectPtr::CSortedUnitObjectPtr(CVRKUnitObject* pUnit, int nPeriod) : m_pUnit(pUnit), m_nPeriod(nPeriod) {}

void CSortedUnitObjectPtr::BuildModeBatches(int p, int nLastScheduledPeriod)
{
    // The old groups go before the range check, so a call with a bad period throws with the list
    // already emptied.
    m_aModeBatches.DeleteAll();
    if (p < 0 || p >= static_cast<int>(m_pUnit->m_paBatches.size()))
        AfxThrowInvalidArgException();
    const CVRKBatchList& batches = *m_pUnit->m_paBatches[static_cast<size_t>(p)];

    // Grouping by mode number, in the order the modes first appear.
    for (int i = 0; i < batches.GetSize(); ++i)
    {
        CVRKBatchObject* b = batches[i];
        CModeBatch* group = nullptr;
        for (int g = 0; g < m_aModeBatches.GetSize() && !group; ++g)
            if (m_aModeBatches[g]->m_nMode == b->m_nMode)
                group = m_aModeBatches[g];
        if (!group)
        {
            group = new CModeBatch(b->m_nMode);
            m_aModeBatches.Add(group);
        }
        group->m_aBatches.Add(b);
        group->m_dThroughput += b->m_dAmount;
        group->m_aBatches.Sort(group->m_aBatches.m_pfnCompare);
    }

    // Marking: at most one flag a group, from its first batch that is not a shutdown.
    const int L = nLastScheduledPeriod;
    for (int g = 0; g < m_aModeBatches.GetSize(); ++g)
    {
        CModeBatch& group = *m_aModeBatches[g];
        // The search stops at the first batch that meets one of the four tests below; a batch that
        // meets none passes the turn to the next. Since every hit breaks, a group never carries
        // both flags.
        for (int i = 0; i < group.m_aBatches.GetSize(); ++i)
        {
            CVRKBatchObject* b = group.m_aBatches[i];
            if (IsShutdownBatch(*b))
                continue;
            const int entry = b->m_nModeIndex;
            if (entry < 0 || entry >= m_pUnit->m_aModes.GetSize())
                AfxThrowInvalidArgException();
            const CVRKModeObject& m = *m_pUnit->m_aModes[entry];
            if (p == 1 && b->m_nBatchNumber == m_pUnit->m_nInitialBatch)
            {
                // The unit's initial batch moves to the head of its group whatever its start time,
                // so from here the group may no longer be in start order. The break must follow,
                // as the indexes have shifted.
                group.m_aBatches.RemoveAt(i);
                group.m_aBatches.InsertAt(0, b);
                group.m_bAtFront = true;
                break;
            }
            if (p > 1 && FlagAt(m.m_abOverlapping, p))
            {
                group.m_bAtFront = true;
                break;
            }
            // The p < L test comes first so that the flag of period p + 1 is read only while a
            // later scheduled period exists.
            if (p > 1 && p < L && FlagAt(m.m_abOverlapping, p + 1))
            {
                group.m_bAtBack = true;
                break;
            }
            if (p == L && FlagAt(m.m_abLastBatch, p))
            {
                group.m_bAtBack = true;
                break;
            }
        }
    }

    // Ordering: the front groups, the others by falling throughput, the back groups.
    m_aModeBatches.m_bOwnsElements = FALSE;
    // Ownership is off while marked groups sit in these vectors, outside the array. Walking from
    // the end keeps RemoveAt from shifting indexes still to be visited, and inserting at the
    // beginning restores the groups' original order.
    std::vector<CModeBatch*> front, back;
    for (int g = m_aModeBatches.GetSize() - 1; g >= 0; --g)
        if (m_aModeBatches[g]->m_bAtFront)
        {
            front.insert(front.begin(), m_aModeBatches[g]);
            m_aModeBatches.RemoveAt(g);
        }
    for (int g = m_aModeBatches.GetSize() - 1; g >= 0; --g)
        if (m_aModeBatches[g]->m_bAtBack)
        {
            back.insert(back.begin(), m_aModeBatches[g]);
            m_aModeBatches.RemoveAt(g);
        }
    m_aModeBatches.m_bOwnsElements = TRUE;
    if (!m_pUnit->m_bLocked)
        m_aModeBatches.Sort(&CompareModeBatchesByThroughput);
    for (auto it = front.rbegin(); it != front.rend(); ++it)
        m_aModeBatches.InsertAt(0, *it);
    // Adding in reverse turns several back groups around: B1, B2 end as B2, B1. The front loop
    // also runs in reverse but inserts at 0, so F1, F2 stay F1, F2.
    for (auto it = back.rbegin(); it != back.rend(); ++it)
        m_aModeBatches.Add(*it);
}

void CPeriodReceipt::SizePeriods(int nPeriods)
{
    // Discards earlier windows. nPeriods must not be negative, since the cast would make it a huge
    // count.
    m_windowStart.assign(static_cast<size_t>(nPeriods), COleDateTime());
    m_windowEnd.assign(static_cast<size_t>(nPeriods), COleDateTime());
    for (auto* a : {&m_plannedAmount, &m_shareAmount, &m_allocatedAmount, &m_purchaseActivity})
    {
        // Purchase activity is told apart by its address and starts at 1e30, the other three at
        // zero.
        a->SetSize(nPeriods);
        for (int k = 0; k < nPeriods; ++k)
            (*a)[k] = a == &m_purchaseActivity ? 1e30 : 0.0;
    }
}

double CPeriodWindows::WindowStart(int k) const
{
    // With start 100 and lengths 10 and 20, k = 0, 1, 2 give 100, 110, 130; a larger k also stays
    // at 130. WindowEnd has no such limit and needs k below Count().
    double t = start.m_dt;
    for (int i = 0; i < k && i < Count(); ++i)
        t += lengths[static_cast<size_t>(i)];
    return t;
}

bool CReceipt::GetPeriodWindow(const CPeriodWindows& windows, int k, COleDateTime& start, COleDateTime& end) const
{
    const double ws = windows.WindowStart(k), we = windows.WindowEnd(k);
    // Strict comparisons let a receipt that merely touches the window count, with a zero-length
    // part. A receipt from 105 to 125 gets 110 to 125 in a window from 110 to 130.
    if (m_end.m_dt < ws || m_start.m_dt > we)
        return false;
    start = COleDateTime(std::max(m_start.m_dt, ws));
    end = COleDateTime(std::min(m_end.m_dt, we));
    return true;
}

BOOL CReceipt::SplitPeriodsAmongTanks()
{
    m_tankSequence.RemoveAll();
    CString carried;
    for (int i = 0; i < m_scheduledPeriods; ++i)
    {
        std::vector<CPeriodReceiptAmount> entries;
        for (int t = 0; t < m_tankReceipts.GetSize(); ++t)
        {
            CPeriodReceipt* part = m_tankReceipts[t];
            entries.push_back({part, i < part->m_allocatedAmount.GetSize() ? part->m_allocatedAmount[i] : 0.0});
        }
        // Stable, so tanks with equal allocations keep their order in m_tankReceipts.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const CPeriodReceiptAmount& a, const CPeriodReceiptAmount& b)
                         { return a.m_amount > b.m_amount; });
        int carriedAt = -1;
        double total = 0.0;
        for (size_t e = 0; e < entries.size(); ++e)
        {
            if (!carried.IsEmpty() && entries[e].m_tankReceipt->m_tank == carried && carriedAt < 0)
                carriedAt = static_cast<int>(e);
            total += entries[e].m_amount;
        }
        bool first = true;
        double d = 0.0, previousEnd = 0.0;
        const size_t slot = static_cast<size_t>(i);
        // A zero total skips the loop, which avoids the division and leaves the windows as they
        // were.
        for (size_t e = 0; e < entries.size() && total != 0.0; ++e)
        {
            CPeriodReceipt& part = *entries[e].m_tankReceipt;
            const double share = entries[e].m_amount / total;
            if (share == 0.0 || slot >= part.m_windowStart.size())
                continue;
            if (first)
            {
                // The first tank's full window sets the length d that all shares are taken from,
                // so it is read before its end is cut. Allocations 60, 30 and 10 in a window from
                // 0 to 10 give 0 to 6, 6 to 9 and 9 to 10. A second run would divide the windows
                // already cut.
                d = part.m_windowEnd[slot].m_dt - part.m_windowStart[slot].m_dt;
                part.m_windowEnd[slot] = COleDateTime(part.m_windowStart[slot].m_dt + share * d);
                first = false;
            }
            else
            {
                const double start = previousEnd;
                const double end = std::min(start + share * d, part.m_windowEnd[slot].m_dt);
                part.m_windowStart[slot] = COleDateTime(start);
                part.m_windowEnd[slot] = COleDateTime(end);
            }
            previousEnd = part.m_windowEnd[slot].m_dt;
        }
        // The tank that ended the previous period's sorted list leads this period's sequence, the
        // others following by falling allocation. Each period adds every tank once, even at zero
        // allocation. The windows above keep the sorted order.
        if (carriedAt >= 0)
            m_tankSequence.Add(entries[static_cast<size_t>(carriedAt)].m_tankReceipt);
        for (size_t e = 0; e < entries.size(); ++e)
            if (static_cast<int>(e) != carriedAt)
                m_tankSequence.Add(entries[e].m_tankReceipt);
        if (!entries.empty())
            carried = entries.back().m_tankReceipt->m_tank;
    }
    return TRUE;
}

bool CReceipt::HasRepeatedPeriod() const
{
    // Only neighbours are compared: periods 1, 1, 2 answer true, but 1, 2, 1 false.
    for (int i = 1; i < m_events.GetSize(); ++i)
        if (m_events[i]->m_period == m_events[i - 1]->m_period)
            return true;
    return false;
}

int CReceipt::CountEventsInPeriod(int nPeriod) const
{
    int n = 0;
    for (int i = 0; i < m_events.GetSize(); ++i)
        n += m_events[i]->m_period == nPeriod ? 1 : 0;
    return n;
}

CPeriodReceipt* CReceipt::FindTankReceipt(const CString& tank) const
{
    for (int i = 0; i < m_tankReceipts.GetSize(); ++i)
        if (m_tankReceipts[i]->m_tank == tank)
            return m_tankReceipts[i];
    return nullptr;
}

CBlnCap::CBlnCap(LPCTSTR pszRow, int nSlots) : m_rowName(pszRow)
{
    // Both limits start at 1e30 in every slot. As slot 0 stands for all periods, reaching period n
    // takes at least n + 1 slots.
    for (auto* a : {&m_minimum, &m_maximum})
    {
        a->SetSize(nSlots);
        for (int k = 0; k < nSlots; ++k)
            (*a)[k] = 1e30;
    }
}
