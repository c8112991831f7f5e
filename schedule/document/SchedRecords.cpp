#include "schedule/document/SchedRecords.h"

#include "schedule/VRKUnitObject.h"

#include <vector>

namespace
{
int CompareBatchesByStart(const void* p1, const void* p2)
{
    const CVRKBatchObject* a = *static_cast<CVRKBatchObject* const*>(p1);
    const CVRKBatchObject* b = *static_cast<CVRKBatchObject* const*>(p2);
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

CSortedUnitObjectPtr::CSortedUnitObjectPtr(CVRKUnitObject* pUnit, int nPeriod) : m_pUnit(pUnit), m_nPeriod(nPeriod) {}

void CSortedUnitObjectPtr::BuildModeBatches(int p, int nLastScheduledPeriod)
{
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
        for (int i = 0; i < group.m_aBatches.GetSize(); ++i)
        {
            CVRKBatchObject* b = group.m_aBatches[i];
            if (b->m_strSubMode == "ShutDown")
                continue;
            const int entry = b->m_nModeIndex;
            if (entry < 0 || entry >= m_pUnit->m_aModes.GetSize())
                AfxThrowInvalidArgException();
            const CVRKModeObject& m = *m_pUnit->m_aModes[entry];
            if (p == 1 && b->m_nBatchNumber == m_pUnit->m_nInitialBatch)
            {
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
    for (auto it = back.rbegin(); it != back.rend(); ++it)
        m_aModeBatches.Add(*it);
}
