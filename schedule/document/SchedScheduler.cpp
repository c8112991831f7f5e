/*
 * Turns batch events into material flows and checks the resulting inventories against their
 * limits. Inserting or moving a batch in CBasicScheduler posts its events to the materials, where
 * each amount is spread over time intervals; ComputeMaterialLevels then sums the intervals into
 * level points, and the violation methods compare those points with minimum and maximum. Inserting
 * and moving leave the level points as they were, so levels must be computed again before
 * GetMaterialLimitViolation is asked. CSchedScheduler hands the same operations to the document
 * and itself only restores the start order after a move.
 */
#include "schedule/document/SchedScheduler.h"

#include "schedule/document/SchedDoc.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The material's tolerance band; an unset relative tolerance (1e30) is none.
double Band(const CVRKMaterialObject& m)
{
    // Taken literally, 1e30 would make the band so wide that no level could leave it.
    const double tolerance = m.m_dTolerance >= 1e30 ? 0.0 : m.m_dTolerance;
    // The tolerance is a fraction of the working range: minimum 10, maximum 110 and tolerance 0.05
    // give a band of 5 on either side.
    return (m.m_dMax - m.m_dMin) * tolerance;
}

// Adds the amount over [start, end] to the material's intervals, splitting
// them at start and end (0.001 days apart at least).
void AddMovement(CVRKMaterialObject& m, const CString& member, double dStart, double dEnd, double dAmount)
{
    // The steps below walk this list in ascending time order, and each insertion is placed so that
    // the order holds.
    auto& intervals = m.m_arrIntervals;
    // The interval beginning exactly at t (within the tolerance), made when missing.
    auto split = [&intervals](double t)
    {
        // A time in a gap or outside the intervals changes nothing here; the code after the two
        // splits covers such stretches.
        for (int i = 0; i < intervals.GetSize(); ++i)
        {
            CVRKIntervalObject* iv = intervals[i];
            if (std::fabs(iv->m_dStart - t) < 0.001 || std::fabs(iv->m_dEnd - t) < 0.001)
                return;
            if (iv->m_dStart < t && t < iv->m_dEnd)
            {
                auto* tail = new CVRKIntervalObject;
                tail->m_dStart = t;
                tail->m_dEnd = iv->m_dEnd;
                // Members are divided in proportion to time. Splitting 0 to 10 at 4 gives the tail
                // a share of 0.6, so a member of 50 keeps 20 and passes on 30.
                const double share = (iv->m_dEnd - t) / (iv->m_dEnd - iv->m_dStart);
                for (int j = 0; j < iv->m_arrMembers.GetSize(); ++j)
                {
                    auto* part = new CVRKIntervalMemberObject;
                    part->CopyFrom(*iv->m_arrMembers[j]);
                    part->m_dAmount = iv->m_arrMembers[j]->m_dAmount * share;
                    // Subtracting the tail's part, instead of scaling by the remaining share,
                    // keeps the two parts adding up to the old amount.
                    iv->m_arrMembers[j]->m_dAmount -= part->m_dAmount;
                    tail->m_arrMembers.Add(part);
                }
                iv->ForgetMemberTotal();
                // The end is cut last, because the share and the tail's end are both taken from
                // the old value.
                iv->m_dEnd = t;
                intervals.InsertAt(i + 1, tail);
                return;
            }
        }
    };
    // After both splits no interval reaches across the start or the end by more than the
    // tolerance, so each lies either inside the movement or outside it.
    split(dStart);
    split(dEnd);
    const double length = dEnd - dStart;
    const auto newInterval = [&member](double from, double to, double amount)
    {
        auto* iv = new CVRKIntervalObject;
        iv->m_dStart = from;
        iv->m_dEnd = to;
        auto* part = new CVRKIntervalMemberObject;
        part->m_strName = member;
        part->m_dAmount = amount;
        iv->m_arrMembers.Add(part);
        return iv;
    };
    // Spreading divides by the length, so a movement this short, or one whose end lies before its
    // start, is booked whole at its start.
    if (length < 0.001)
    {
        // A movement at one moment: the interval there takes it whole.
        for (int i = 0; i < intervals.GetSize(); ++i)
            if (std::fabs(intervals[i]->m_dStart - dStart) < 0.001)
            {
                auto* part = new CVRKIntervalMemberObject;
                part->m_strName = member;
                part->m_dAmount = dAmount;
                intervals[i]->m_arrMembers.Add(part);
                return;
            }
        // No interval begins at this moment, so a new one of practically no length is put in by
        // start time and makes the level jump there.
        int at = 0;
        while (at < intervals.GetSize() && intervals[at]->m_dStart < dStart)
            ++at;
        intervals.InsertAt(at, newInterval(dStart, dEnd, dAmount));
        return;
    }
    // The intervals between start and end take their share of the amount,
    // and the stretches no interval covers yet become intervals of their own,
    // so the whole amount lands however far the movement reaches.
    const auto share = [&](double from, double to) { return dAmount * (to - from) / length; };
    // The cursor marks how far the movement is already booked. With 100 over days 2 to 12 and a
    // single interval from 4 to 8, the gap 2 to 4 gets 20, the interval 40 and the rest 8 to 12
    // another 40.
    double cursor = dStart;
    int i = 0;
    for (; i < intervals.GetSize() && cursor < dEnd - 0.001; ++i)
    {
        CVRKIntervalObject* iv = intervals[i];
        if (iv->m_dEnd <= cursor + 0.001)
            continue;
        if (iv->m_dStart >= dEnd - 0.001)
            break;
        if (iv->m_dStart > cursor + 0.001)
        {
            intervals.InsertAt(i, newInterval(cursor, iv->m_dStart, share(cursor, iv->m_dStart)));
            ++i;
        }
        auto* part = new CVRKIntervalMemberObject;
        part->m_strName = member;
        // The clipping matters where a boundary lies within 0.001 of the start or end and was
        // therefore not split.
        part->m_dAmount = share(std::max(iv->m_dStart, dStart), std::min(iv->m_dEnd, dEnd));
        iv->m_arrMembers.Add(part);
        cursor = iv->m_dEnd;
    }
    // The loop stopped at the end of the list or at an interval beginning no earlier than the end,
    // so inserting at i keeps the time order.
    if (cursor < dEnd - 0.001)
        intervals.InsertAt(i, newInterval(cursor, dEnd, share(cursor, dEnd)));
}

// A sign of -1 takes events back by adding opposite amounts over the same times; the earlier
// members stay and cancel out in the sums. This works only while the event times are those used
// when they were applied. Events of unknown materials are skipped.
void ApplyEvents(CSchedDoc& doc, CVRKBatchObject& batch, double dSign)
{
    for (int i = 0; i < batch.m_aEvents.GetSize(); ++i)
    {
        const CVRKBatchEvent& e = *batch.m_aEvents[i];
        if (CVRKMaterialObject* m = doc.FindMaterial(e.m_strMaterial))
            AddMovement(*m, e.m_strVariable, e.m_dStartTime, e.m_dEndTime, dSign * e.m_dAmount);
    }
}

CVRKBatchList* PeriodList(CVRKUnitObject& unit, int nPeriod)
{
    if (nPeriod < 0 || nPeriod >= static_cast<int>(unit.m_paBatches.size()))
        return nullptr;
    return unit.m_paBatches[static_cast<size_t>(nPeriod)].get();
}

// A batch with the same start as others goes behind them, so equal starts keep their order of
// insertion.
void InsertByStart(CVRKBatchList& list, CVRKBatchObject* pBatch)
{
    int at = 0;
    while (at < list.GetSize() && list[at]->m_dStartTime <= pBatch->m_dStartTime)
        ++at;
    list.InsertAt(at, pBatch);
}
} // namespace

void CBasicScheduler::ComputeMaterialLevels(CSchedDoc& doc)
{
    for (auto& [key, m] : doc.m_mapMaterials)
    {
        // Without clearing, a second call would append its points to the old ones.
        m->m_arrLevels.DeleteAll();
        double level = m->m_dOpen;
        auto* first = new CVRKLevelObject;
        first->m_dTime = 0.0;
        first->m_dLevel = level;
        m->m_arrLevels.Add(first);
        for (int i = 0; i < m->m_arrIntervals.GetSize(); ++i)
        {
            const CVRKIntervalObject& iv = *m->m_arrIntervals[i];
            for (int j = 0; j < iv.m_arrMembers.GetSize(); ++j)
                level += iv.m_arrMembers[j]->m_dAmount;
            // One point per interval, at its end: an opening of 100 followed by intervals of +20
            // and -50 gives 100, 120 and 70.
            auto* point = new CVRKLevelObject;
            point->m_dTime = iv.m_dEnd;
            point->m_dLevel = level;
            m->m_arrLevels.Add(point);
        }
    }
    doc.UpdateMaterialEvents();
}

// Reads the level points as they stand. An unknown material counts as having no violation.
bool CBasicScheduler::GetMaterialLimitViolation(const CSchedDoc& doc, const CString& key, int nPeriod, int& nKind,
                                                double& dUnder, double& dOver)
{
    nKind = 0;
    dUnder = dOver = 0.0;
    const CVRKMaterialObject* m = doc.FindMaterial(key);
    if (!m)
        return true;
    const double threshold = doc.GetSettings().bUseQuorSxDll ? 0.0 : doc.GetSettings().dStaticTankToleranceQuantity;
    const double band = Band(*m);
    bool under = false, over = false;
    for (int i = 0; i < m->m_arrLevels.GetSize(); ++i)
    {
        const CVRKLevelObject& p = *m->m_arrLevels[i];
        if (doc.FindPeriodAtTime(p.m_dTime) != nPeriod)
            continue;
        // Both tests must hold, while the reported amount is measured from the limit itself. With
        // minimum 100, band 4 and threshold 10, a level of 93 passes since it is only 7 short, and
        // a level of 85 reports 15.
        if (p.m_dLevel < m->m_dMin - band && m->m_dMin - p.m_dLevel > threshold)
        {
            under = true;
            dUnder = std::max(dUnder, m->m_dMin - p.m_dLevel);
        }
        if (p.m_dLevel > m->m_dMax + band && p.m_dLevel - m->m_dMax > threshold)
        {
            over = true;
            dOver = std::max(dOver, p.m_dLevel - m->m_dMax);
        }
    }
    nKind = (under ? 1 : 0) + (over ? 2 : 0);
    return nKind == 0;
}

void CBasicScheduler::ComputeMaterialLimitViolations(CSchedDoc& doc, int nPeriod)
{
    // The levels are rebuilt first, so this can follow directly on an insert or a move.
    ComputeMaterialLevels(doc);
    const double threshold = doc.GetSettings().dStaticTankToleranceQuantity;
    for (auto& [key, m] : doc.m_mapMaterials)
    {
        if (nPeriod < 0 || nPeriod >= m->m_arrMaxOverflow.GetSize() || nPeriod >= m->m_arrMaxUnderflow.GetSize())
            continue;
        const double band = Band(*m);
        m->m_arrMaxOverflow[nPeriod] = 0.0;
        m->m_arrMaxUnderflow[nPeriod] = 0.0;
        const bool bAvailable =
            nPeriod < m->m_arrAvailableOverflow.GetSize() && nPeriod < m->m_arrAvailableUnderflow.GetSize();
        // These two keep the signed distance to the limit, negative while there is room: level 450
        // under a maximum of 500 gives -50. Starting from 0 would hide that room. A period without
        // level points keeps -DBL_MAX.
        if (bAvailable)
            m->m_arrAvailableOverflow[nPeriod] = m->m_arrAvailableUnderflow[nPeriod] = -DBL_MAX;
        for (int i = 0; i < m->m_arrLevels.GetSize(); ++i)
        {
            const CVRKLevelObject& p = *m->m_arrLevels[i];
            if (doc.FindPeriodAtTime(p.m_dTime) != nPeriod)
                continue;
            if (bAvailable)
            {
                m->m_arrAvailableOverflow[nPeriod] =
                    std::max(m->m_arrAvailableOverflow[nPeriod], p.m_dLevel - m->m_dMax);
                m->m_arrAvailableUnderflow[nPeriod] =
                    std::max(m->m_arrAvailableUnderflow[nPeriod], m->m_dMin - p.m_dLevel);
            }
            if (p.m_dLevel < m->m_dMin - band && m->m_dMin - p.m_dLevel > threshold)
                m->m_arrMaxUnderflow[nPeriod] = std::max(m->m_arrMaxUnderflow[nPeriod], m->m_dMin - p.m_dLevel);
            if (p.m_dLevel > m->m_dMax + band && p.m_dLevel - m->m_dMax > threshold)
                m->m_arrMaxOverflow[nPeriod] = std::max(m->m_arrMaxOverflow[nPeriod], p.m_dLevel - m->m_dMax);
        }
    }
}

void CBasicScheduler::InsertBatch(CSchedDoc& doc, CVRKUnitObject& unit, std::unique_ptr<CVRKBatchObject> pBatch)
{
    // A batch of a period the unit does not have goes with the pointer.
    CVRKBatchList* list = PeriodList(unit, pBatch->m_nPeriod);
    if (!list)
        return;
    // The reference is taken before release empties the pointer, because the events are applied
    // afterwards.
    CVRKBatchObject& batch = *pBatch;
    InsertByStart(*list, pBatch.release());
    ApplyEvents(doc, batch, 1.0);
}

void CBasicScheduler::MoveBatch(CSchedDoc& doc, CVRKUnitObject& unit, CVRKBatchObject& batch, double dStart,
                                double dEnd)
{
    // The old flows must be taken back before the event times change; later, the reversal would
    // fall on the wrong intervals.
    ApplyEvents(doc, batch, -1.0);
    // The events move by the change of start and keep their lengths, whatever the new end is. A
    // start going from 5 to 7 turns an event of 5 to 9 into 7 to 11.
    const double shift = dStart - batch.m_dStartTime;
    for (int i = 0; i < batch.m_aEvents.GetSize(); ++i)
    {
        batch.m_aEvents[i]->m_dStartTime += shift;
        batch.m_aEvents[i]->m_dEndTime += shift;
    }
    batch.m_dStartTime = dStart;
    batch.m_dEndTime = dEnd;
    // Taken out and inserted again, because the new start may change its place. The batch stays in
    // the list of its m_nPeriod even if the new times lie elsewhere.
    if (CVRKBatchList* list = PeriodList(unit, batch.m_nPeriod))
    {
        for (int i = 0; i < list->GetSize(); ++i)
            if ((*list)[i] == &batch)
            {
                list->RemoveAt(i);
                break;
            }
        InsertByStart(*list, &batch);
    }
    ApplyEvents(doc, batch, 1.0);
}

void CSchedScheduler::ComputeMaterialLevels(CSchedDoc& doc)
{
    doc.ComputeScheduleLevels();
}

bool CSchedScheduler::GetMaterialLimitViolation(const CSchedDoc& doc, const CString& key, int nPeriod, int& nKind,
                                                double& dUnder, double& dOver)
{
    return doc.CheckMaterialLimits(key, nPeriod, nKind, dUnder, dOver) != FALSE;
}

void CSchedScheduler::ComputeMaterialLimitViolations(CSchedDoc& doc, int nPeriod)
{
    doc.ComputeScheduleLimitViolations(nPeriod);
}

void CSchedScheduler::InsertBatch(CSchedDoc& doc, CVRKUnitObject& unit, std::unique_ptr<CVRKBatchObject> pBatch)
{
    doc.InsertScheduleBatch(unit, std::move(pBatch));
}

void CSchedScheduler::MoveBatch(CSchedDoc& doc, CVRKUnitObject& unit, CVRKBatchObject& batch, double dStart,
                                double dEnd)
{
    // The document moves the batch first, since the placing below goes by the batch's start time.
    doc.MoveScheduleBatch(batch, dStart, dEnd);
    if (CVRKBatchList* list = PeriodList(unit, batch.m_nPeriod))
        for (int i = 0; i < list->GetSize(); ++i)
            if ((*list)[i] == &batch)
            {
                list->RemoveAt(i);
                InsertByStart(*list, &batch);
                break;
            }
}
