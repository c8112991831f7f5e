// The scheduler's unit side: a unit's batches per period kept consistent
// with the material intervals (every change of a batch takes its events'
// movements out and puts them back), long batches split by the time slices'
// split sizes, neighbours of one mode merged, and the time-slice look-ups.
// Also the static tank analysis and its settling-time trace.
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedHelpers.h"
#include "schedule/document/SchedTableFrame.h"

#include "model/settings/ModelSettingValues.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <sstream>

namespace
{
CVRKBatchList* ListOf(CVRKUnitObject& unit, int p)
{
    return p >= 0 && p < static_cast<int>(unit.m_paBatches.size()) ? unit.m_paBatches[static_cast<size_t>(p)].get()
                                                                   : nullptr;
}

const CVRKBatchList* ListOf(const CVRKUnitObject& unit, int p)
{
    return p >= 0 && p < static_cast<int>(unit.m_paBatches.size()) ? unit.m_paBatches[static_cast<size_t>(p)].get()
                                                                   : nullptr;
}

const CSequence* Row(const CAutoDestructArray<CPtrArray, CSequence*>& rows, const CString& code)
{
    for (int i = 0; i < rows.GetSize(); ++i)
        if (rows[i]->m_strCode == code)
            return rows[i];
    return nullptr;
}

CString ModeCode(const CVRKUnitObject& unit, int index)
{
    return index >= 0 && index < unit.m_aModes.GetSize() ? unit.m_aModes[index]->m_strTimeSlice : CString();
}
} // namespace

void CSchedDoc::MoveScheduleBatch(CVRKBatchObject& batch, double dStart, double dEnd)
{
    if (dStart == batch.m_dStartTime && dEnd == batch.m_dEndTime)
        return;
    for (int i = 0; i < batch.m_aEvents.GetSize(); ++i)
        RemoveBatchEventMovement(*batch.m_aEvents[i]);
    const double shift = dStart - batch.m_dStartTime;
    const double scale =
        batch.m_dEndTime > batch.m_dStartTime ? (dEnd - dStart) / (batch.m_dEndTime - batch.m_dStartTime) : 1.0;
    for (int i = 0; i < batch.m_aEvents.GetSize(); ++i)
    {
        CVRKBatchEvent& e = *batch.m_aEvents[i];
        const double from = e.m_dStartTime - batch.m_dStartTime, to = e.m_dEndTime - batch.m_dStartTime;
        e.m_dStartTime = batch.m_dStartTime + shift + from * scale;
        e.m_dEndTime = batch.m_dStartTime + shift + to * scale;
    }
    for (int i = 0; i < batch.m_aEvents.GetSize(); ++i)
        AddBatchEventMovement(*batch.m_aEvents[i]);
    batch.m_dStartTime = dStart;
    batch.m_dEndTime = dEnd;
}

void CSchedDoc::InsertScheduleBatch(CVRKUnitObject& unit, std::unique_ptr<CVRKBatchObject> pBatch)
{
    CVRKBatchList* list = ListOf(unit, pBatch->m_nPeriod);
    if (!list)
        return;
    int at = 0;
    while (at < list->GetSize() && (*list)[at]->m_dStartTime <= pBatch->m_dStartTime)
        ++at;
    CVRKBatchObject& batch = *pBatch;
    list->InsertAt(at, pBatch.release());
    for (int i = 0; i < batch.m_aEvents.GetSize(); ++i)
        AddBatchEventMovement(*batch.m_aEvents[i]);
}

BOOL CSchedDoc::RemoveUnitBatch(CVRKUnitObject& unit, int p, int nMode, int nSubmode)
{
    CVRKBatchList* list = ListOf(unit, p);
    for (int i = 0; list && i < list->GetSize(); ++i)
        if ((*list)[i]->m_nMode == nMode && (*list)[i]->m_nSubmode == nSubmode)
        {
            list->DeleteAt(i);
            return TRUE;
        }
    return FALSE;
}

BOOL CSchedDoc::RemoveBatch(CVRKUnitObject& unit, CVRKBatchObject& batch)
{
    for (int i = 0; i < batch.m_aEvents.GetSize(); ++i)
        RemoveBatchEventMovement(*batch.m_aEvents[i]);
    return RemoveUnitBatch(unit, batch.m_nPeriod, batch.m_nMode, batch.m_nSubmode);
}

void CSchedDoc::SplitBatchAt(CVRKUnitObject& unit, int nIndex, int p, double t)
{
    CVRKBatchList* list = ListOf(unit, p);
    if (!list || nIndex < 0 || nIndex >= list->GetSize())
        return;
    CVRKBatchObject& P = *(*list)[nIndex];
    const double s = P.m_dStartTime, e = P.m_dEndTime, a = P.m_dAmount;
    const double f = e > s ? (t - s) / (e - s) : 0.0;
    auto* N = new CVRKBatchObject;
    N->m_strUnit = P.m_strUnit;
    N->m_strSubMode = P.m_strSubMode;
    N->m_nBatchNumber = P.m_nBatchNumber;
    N->m_nMode = P.m_nMode;
    N->m_nModeIndex = P.m_nModeIndex;
    N->m_nSubmode = P.m_nSubmode;
    N->m_nPeriod = P.m_nPeriod;
    N->m_nBatchType = P.m_nBatchType;
    N->m_dStartTime = t;
    N->m_dEndTime = e;
    N->m_dAmount = a - a * f;
    P.m_dEndTime = t;
    P.m_dAmount = a * f;
    for (int i = 0; i < P.m_aEvents.GetSize(); ++i)
    {
        CVRKBatchEvent& E = *P.m_aEvents[i];
        RemoveBatchEventMovement(E);
        auto* tail = new CVRKBatchEvent(E.m_strMaterial, E.m_strVariable, t, E.m_dEndTime, E.m_dAmount * (1.0 - f));
        N->m_aEvents.Add(tail);
        E.m_dEndTime = t;
        E.m_dAmount *= f;
        AddBatchEventMovement(E);
        AddBatchEventMovement(*tail);
    }
    list->InsertAt(nIndex + 1, N);
}

void CSchedDoc::InsertFixedBatch(CVRKUnitObject& unit, std::unique_ptr<CVRKBatchObject> owned)
{
    CVRKBatchObject* B = owned.get();
    const int p = B->m_nPeriod;
    CVRKBatchList* L = ListOf(unit, p);
    if (!L || p >= m_aPeriodStarts.GetSize())
        return;
    if (B->m_strSubMode == "ShutDown" && p < unit.m_adShutdownDays.GetSize())
        unit.m_adShutdownDays[p] += 1.0;
    const double periodStart = m_aPeriodStarts[p], periodEnd = m_aPeriodEnds[p];
    double t = periodStart;
    for (int i = 0; i < L->GetSize(); ++i)
    {
        CVRKBatchObject& Q = *(*L)[i];
        const double e = std::min(t + (Q.m_dEndTime - Q.m_dStartTime), periodEnd);
        MoveScheduleBatch(Q, t, e);
        t = e;
    }
    int at = -1;
    for (int i = 0; i < L->GetSize() && at < 0; ++i)
    {
        const CVRKBatchObject& Q = *(*L)[i];
        if (Q.m_dStartTime <= B->m_dStartTime && B->m_dStartTime < Q.m_dEndTime)
        {
            if (B->m_dStartTime > Q.m_dStartTime)
            {
                SplitBatchAt(unit, i, p, B->m_dStartTime);
                at = i + 1;
            }
            else
                at = i;
        }
    }
    if (at < 0)
        at = std::max(0, static_cast<int>(L->GetSize()) - 1);
    L->InsertAt(at, owned.release());
    for (int i = 0; i < B->m_aEvents.GetSize(); ++i)
        AddBatchEventMovement(*B->m_aEvents[i]);
    if (B->m_dEndTime != periodEnd)
    {
        double cursor = B->m_dEndTime;
        for (int i = at + 1; i < L->GetSize(); ++i)
        {
            CVRKBatchObject& Q = *(*L)[i];
            const double e = std::min(cursor + (Q.m_dEndTime - Q.m_dStartTime), periodEnd);
            MoveScheduleBatch(Q, cursor, e);
            cursor = e;
        }
    }
}

void CSchedDoc::MoveBlendBatch(CVRKUnitObject& unit, CVRKBatchObject& B, double dStart, double dEnd)
{
    B.m_dStartTime = dStart;
    B.m_dEndTime = dEnd;
    for (int i = 0; i < B.m_aEvents.GetSize(); ++i)
    {
        CVRKBatchEvent& e = *B.m_aEvents[i];
        RemoveBatchEventMovement(e);
        e.m_dStartTime = dStart;
        e.m_dEndTime = dEnd;
        AddBatchEventMovement(e);
    }
    if (CVRKBatchList* list = ListOf(unit, B.m_nPeriod))
        std::stable_sort(list->GetData(), list->GetData() + list->GetSize(),
                         [](const CVRKBatchObject* a, const CVRKBatchObject* b)
                         { return a->m_dStartTime < b->m_dStartTime; });
}

void CSchedDoc::RescheduleBatch(CVRKUnitObject& unit, CVRKBatchObject& B, double dStart, double dEnd)
{
    if (unit.IsBlendingUnit())
    {
        MoveBlendBatch(unit, B, dStart, dEnd);
        return;
    }
    for (int i = 0; i < B.m_aEvents.GetSize(); ++i)
    {
        CVRKBatchEvent& e = *B.m_aEvents[i];
        RemoveBatchEventMovement(e);
        e.m_dStartTime = dStart;
        e.m_dEndTime = dEnd;
    }
    // The batch leaves its list (which owns it) and goes back in at its new
    // place; a batch found in no list stays where it is.
    std::unique_ptr<CVRKBatchObject> owned;
    if (CVRKBatchList* list = ListOf(unit, B.m_nPeriod))
        for (int i = 0; i < list->GetSize(); ++i)
            if ((*list)[i] == &B)
            {
                list->RemoveAt(i);
                owned.reset(&B);
                break;
            }
    B.m_dStartTime = dStart;
    B.m_dEndTime = dEnd;
    if (owned)
        InsertFixedBatch(unit, std::move(owned));
}

void CSchedDoc::SortAndMergeUnitBatches(CVRKUnitObject& unit, int p)
{
    CVRKBatchList* list = ListOf(unit, p);
    if (!list || unit.m_bLocked)
        return;
    std::stable_sort(list->GetData(), list->GetData() + list->GetSize(),
                     [](const CVRKBatchObject* a, const CVRKBatchObject* b)
                     { return a->m_dStartTime < b->m_dStartTime; });
    for (int i = 1; i < list->GetSize();)
    {
        CVRKBatchObject& A = *(*list)[i - 1];
        CVRKBatchObject& B = *(*list)[i];
        if (A.m_strSubMode == "Idle" && B.m_strSubMode == "Idle" && A.m_dEndTime == B.m_dStartTime)
        {
            B.m_dStartTime = A.m_dStartTime;
            B.m_bAux1 = B.m_bAux1 || A.m_bAux1;
            list->DeleteAt(i - 1);
            i = std::max(1, i - 1);
        }
        else
            ++i;
    }
    const bool combine = schedframe::Settings().m_CombineSplitBatchesOn.GetValue() != 0;
    for (int i = 1; i < list->GetSize();)
    {
        CVRKBatchObject& A = *(*list)[i - 1];
        CVRKBatchObject& B = *(*list)[i];
        const bool skip = A.m_strSubMode == "Idle" || B.m_strSubMode == "Idle" || A.m_dEndTime != B.m_dStartTime ||
                          B.m_nSubmode != A.m_nSubmode ||
                          (combine ? A.m_nMode != B.m_nMode : A.m_nBatchNumber != B.m_nBatchNumber);
        if (skip)
        {
            ++i;
            continue;
        }
        for (int j = 0; j < A.m_aEvents.GetSize() && j < B.m_aEvents.GetSize(); ++j)
        {
            CVRKBatchEvent& a = *A.m_aEvents[j];
            CVRKBatchEvent& b = *B.m_aEvents[j];
            RemoveBatchEventMovement(a);
            RemoveBatchEventMovement(b);
            b.m_dStartTime = a.m_dStartTime;
            b.m_dAmount += a.m_dAmount;
            AddBatchEventMovement(b);
        }
        B.m_dStartTime = A.m_dStartTime;
        B.m_dAmount += A.m_dAmount;
        B.m_bAux1 = B.m_bAux1 || A.m_bAux1;
        list->DeleteAt(i - 1);
    }
}

BOOL CSchedDoc::IsBlendingTimeSlice(const CString& code) const
{
    const CSequence* row = Row(m_aSequences, code);
    return row && row->m_bBlendingUnit;
}

double CSchedDoc::GetSplitBatchSize(const CString& code, int p) const
{
    const CSequence* row = Row(m_aSequences, code);
    if (p > m_nLastScheduledPeriod || !row)
        return 1e30;
    if (p < m_nFirstRestPeriod)
        return row->m_dSplitBatch;
    const double size = row->m_dSplitBatch != 1e30 ? row->m_dSplitBatch : row->m_dModeMinBatch;
    return size <= 0.0 ? 1e30 : size;
}

double CSchedDoc::GetBatchMoveIncrement(const CString& code) const
{
    const CSequence* row = Row(m_aSequences, code);
    if (!row)
        return schedframe::Settings().m_ScheduleOperationMoveIncrement.GetValue() / 24.0;
    return row->m_dBatchMoveIncrement == 1e30 ? 0.0 : row->m_dBatchMoveIncrement;
}

double CSchedDoc::GetTimeSliceStart(const CString& code) const
{
    const CSequence* row = Row(m_aSequences, code);
    return row ? row->m_dStart : 0.0;
}

CString CSchedDoc::GetIdleModeName(const CVRKUnitObject& unit) const
{
    for (int i = 0; i < unit.m_aModes.GetSize(); ++i)
        if (IsIdleTimeSlice(unit.m_aModes[i]->m_strTimeSlice))
            return unit.m_aModes[i]->m_strMode;
    return CString();
}

double CSchedDoc::GetMinimumBatchLength(const CVRKUnitObject& unit, const CVRKBatchObject& B) const
{
    if (schedframe::Settings().m_UseQuorSxDllOn.GetValue() != 0 && m_aSequences.GetSize() == 0)
        return 0.0;
    const CString code = ModeCode(unit, B.m_nModeIndex);
    if (code.GetLength() != 7)
        return 0.0;
    for (int i = 0; i < m_aSequences.GetSize(); ++i)
    {
        const CSequence& row = *m_aSequences[i];
        if (row.m_strCode.Left(6) != code.Left(6))
            continue;
        if (row.m_dStart != 1e30)
            return row.m_dStart;
        if (row.m_dModeMinBatch != 1e30)
            return row.m_dModeMinBatch;
    }
    return 0.0;
}

BOOL CSchedDoc::IsMinimumLengthBatch(const CVRKUnitObject& unit, const CVRKBatchObject& B) const
{
    if (B.m_strSubMode == "ShutDown")
        return FALSE;
    const int p = B.m_nPeriod;
    const double x = GetMinimumBatchLength(unit, B);
    const auto len = [x](double span) { return std::fabs(span - x) < 0.01; };
    if (p == 1 && unit.m_nInitialMode == B.m_nMode)
        return len(B.m_dEndTime - B.m_dStartTime);
    const CVRKBatchList* list = ListOf(unit, p);
    if (p > 1 && list && list->GetSize() > 0)
    {
        const CVRKBatchObject* F = (*list)[0];
        const CVRKBatchList* before = ListOf(unit, p - 1);
        const CVRKBatchObject* R = before && before->GetSize() > 0 ? (*before)[before->GetSize() - 1] : F;
        if (F->m_nMode == B.m_nMode && R->m_nMode == B.m_nMode)
            return len(F->m_dEndTime - R->m_dStartTime);
    }
    if (p < m_nLastScheduledPeriod && list && list->GetSize() > 0)
    {
        const CVRKBatchObject* Z = (*list)[list->GetSize() - 1];
        const CVRKBatchList* after = ListOf(unit, p + 1);
        if (after && after->GetSize() > 0 && (*after)[0]->m_nMode == B.m_nMode && Z->m_nMode == B.m_nMode)
            return len((*after)[0]->m_dEndTime - Z->m_dStartTime);
    }
    if (p > m_nLastScheduledPeriod)
        return FALSE;
    return len(B.m_dEndTime - B.m_dStartTime);
}

BOOL CSchedDoc::IsBelowMinimumLength(const CVRKUnitObject& unit, const CVRKBatchObject& B) const
{
    if (B.m_strSubMode == "ShutDown" || B.m_strSubMode == "Idle")
        return FALSE;
    return GetMinimumBatchLength(unit, B) + 0.0001 > B.m_dEndTime - B.m_dStartTime;
}

void CSchedDoc::SplitBatchesBySize()
{
    const CModelSettingValues& s = schedframe::Settings();
    const double restSplit = s.m_RestPeriodIdleSplitTime.GetValue();
    const bool equally = s.m_SplitBatchesEquallyOn.GetValue() != 0;
    // At least one piece: a batch cut into none would leave its span empty.
    const int maxSplit = std::max(1, s.m_MaxSplitBatches.GetValue());
    sched::ForEachScreenUnit(
        m_listScreens,
        [&](CVRKUnitObject& U)
        {
            if (U.IsBlendingUnit())
                return;
            int c = U.GetMaxBatchNumber();
            std::vector<std::unique_ptr<CVRKBatchObject>> created;
            std::vector<CVRKBatchObject*> replaced;
            for (int p = 1; p <= m_nLastScheduledPeriod; ++p)
            {
                const CVRKBatchList* list = ListOf(U, p);
                for (int i = 0; list && i < list->GetSize(); ++i)
                {
                    CVRKBatchObject& B = *(*list)[i];
                    if (B.m_strSubMode == "Shut-Down")
                        continue;
                    const double d = B.m_dEndTime - B.m_dStartTime;
                    const CString code = ModeCode(U, B.m_nModeIndex);
                    bool equal = false;
                    double size, q = 0.0;
                    const bool idle = B.m_strSubMode == "Idle";
                    if (idle)
                    {
                        size = B.m_nPeriod < m_nFirstRestPeriod ? GetBatchMoveIncrement(code) : restSplit;
                        equal = true;
                    }
                    else
                    {
                        size = GetSplitBatchSize(code, p);
                        if (B.m_nPeriod >= m_nFirstRestPeriod)
                            size = std::max(size, restSplit);
                        if (size == 1e30 || size <= 0.0)
                            continue;
                        q = d > 0.0 ? size * B.m_dAmount / d : 0.0;
                    }
                    if (!(size > 0.0) || size == 1e30)
                        continue;
                    int k = std::max(1, static_cast<int>(d / size));
                    if (equally)
                        equal = true;
                    if (B.m_nPeriod >= m_nFirstRestPeriod && idle && k > maxSplit)
                    {
                        equal = true;
                        k = maxSplit;
                    }
                    if (equal && k > 0)
                    {
                        q = B.m_dAmount / k;
                        size = d / k;
                    }
                    double t = B.m_dStartTime, a = 0.0, l = 0.0;
                    for (int j = 0; j < k; ++j)
                    {
                        CVRKBatchObject* N = created.emplace_back(std::make_unique<CVRKBatchObject>()).get();
                        N->m_strUnit = B.m_strUnit;
                        N->m_strSubMode = B.m_strSubMode;
                        N->m_nPeriod = B.m_nPeriod;
                        N->m_nMode = B.m_nMode;
                        N->m_nModeIndex = B.m_nModeIndex;
                        N->m_nSubmode = B.m_nSubmode;
                        N->m_nBatchNumber = ++c;
                        int kind = B.m_nBatchType;
                        if (kind == 1 && l >= GetTimeSliceStart(code))
                            kind = 0;
                        if ((kind == 2 || kind == 3) && j < k - 1)
                            kind = 0;
                        if (kind == 4 && j > 0)
                            kind = 0;
                        N->m_nBatchType = kind;
                        N->m_dStartTime = t;
                        if (equal || j < k - 1)
                        {
                            N->m_dAmount = q > 0.0 ? q : B.m_dAmount;
                            N->m_dEndTime = t + size;
                        }
                        else
                        {
                            N->m_dAmount = q > 0.0 ? B.m_dAmount - a : B.m_dAmount;
                            N->m_dEndTime = B.m_dEndTime;
                        }
                        N->m_dEndTime = std::min(N->m_dEndTime, sched::At(m_aPeriodEnds, N->m_nPeriod));
                        t += size;
                        a += q;
                        l += N->m_dEndTime - N->m_dStartTime;
                        for (int e = 0; e < B.m_aEvents.GetSize(); ++e)
                        {
                            const CVRKBatchEvent& E = *B.m_aEvents[e];
                            if (E.m_dStartTime > N->m_dStartTime || E.m_dEndTime <= E.m_dStartTime)
                                continue;
                            N->m_aEvents.Add(new CVRKBatchEvent(
                                E.m_strMaterial, E.m_strVariable, N->m_dStartTime, N->m_dEndTime,
                                (N->m_dEndTime - N->m_dStartTime) * E.m_dAmount / (E.m_dEndTime - E.m_dStartTime)));
                        }
                    }
                    replaced.push_back(&B);
                }
            }
            for (CVRKBatchObject* B : replaced)
                RemoveBatch(U, *B);
            for (std::unique_ptr<CVRKBatchObject>& N : created)
                InsertScheduleBatch(U, std::move(N));
        });
}

BOOL CSchedDoc::ReorderUnitBatches(CVRKUnitObject& unit, int p, const std::vector<int>& order)
{
    if (sched::At(unit.m_adShutdownDays, p) > 0.0)
        return TRUE;
    CVRKBatchList* list = ListOf(unit, p);
    if (!list)
        return TRUE;
    std::vector<CMaterialEvent> events;
    for (int i = 0; i < list->GetSize(); ++i)
    {
        CVRKBatchObject* B = (*list)[i];
        if (B->m_nModeIndex < 0 || B->m_nModeIndex >= unit.m_aModes.GetSize())
            continue;
        const CVRKModeObject& mode = *unit.m_aModes[B->m_nModeIndex];
        for (POSITION pos = mode.m_lstScales.GetHeadPosition(); pos;)
        {
            const CVRKScaleObject& S = *mode.m_lstScales.GetNext(pos);
            const CString key = FormatScaleLine(unit, S, B->m_nBatchNumber, p);
            if (!m_mapScales2.count(key) || !m_mapScales.count(key))
                continue;
            const double amount = m_mapScales[key]->m_dFactor * S.m_dFactor * sched::At(m_aPeriodLengths, p);
            events.emplace_back(S.m_strTag.Left(7), S.GetTagSuffix(), B->m_nMode, B->m_dStartTime, B->m_dEndTime,
                                amount, B);
        }
    }
    for (const CMaterialEvent& e : events)
        RemoveMaterialMovement(e.m_strTagHead, e.m_strTagSuffix, e.m_dStart, e.m_dEnd, e.m_dAmount);
    double t = sched::At(m_aPeriodStarts, p);
    for (int number : order)
    {
        const CVRKBatchObject* current = nullptr;
        double start = t, end = t;
        for (const CMaterialEvent& e : events)
        {
            if (e.m_pBatch->m_nBatchNumber != number)
                continue;
            if (e.m_pBatch != current)
            {
                current = e.m_pBatch;
                start = t;
                end = t + (e.m_pBatch->m_dEndTime - e.m_pBatch->m_dStartTime);
                t = end;
            }
            AddMaterialMovement(e.m_strTagHead, e.m_strTagSuffix, start, end, e.m_dAmount);
        }
    }
    return TRUE;
}

void CSchedDoc::AssignModeLabels()
{
    sched::ForEachScreenUnit(m_listScreens,
                             [this](CVRKUnitObject& unit)
                             {
                                 for (int i = 0; i < unit.m_aModes.GetSize(); ++i)
                                     if (IsIdleTimeSlice(unit.m_aModes[i]->m_strTimeSlice))
                                         unit.m_aModes[i]->m_strMode = "I";
                             });
}

void CSchedDoc::AnalyseStaticTanks()
{
    for (auto& [key, m] : m_mapMaterials)
    {
        if (!m->m_bSXStatic)
            continue;
        for (int p = 1; p <= m_nLastScheduledPeriod; ++p)
        {
            if (p < m->m_arrAvailableInFlow.GetSize())
                m->m_arrAvailableInFlow[p] = 1e30;
            if (p < m->m_arrAvailableOutFlow.GetSize())
                m->m_arrAvailableOutFlow[p] = 1e30;
            // Which flows of the material condense into its static amounts is
            // not settled: the list stays empty and the amounts stay unset.
            CAutoDestructArray<CPtrArray, CInOutFlowAmount*> flows;
            ComputeStaticTankAmounts(flows, *m, p);
        }
    }
    TraceSettlingTimeAcrossPeriods();
}

bool CSchedDoc::ComputeStaticTankAmounts(const CAutoDestructArray<CPtrArray, CInOutFlowAmount*>& flows,
                                         CVRKMaterialObject& m, int p)
{
    const double S = sched::At(m_aPeriodStarts, p), E = sched::At(m_aPeriodEnds, p);
    std::vector<CStaticInOutAmount> groups;
    double inflow = 0.0, outflow = 0.0, inTime = 0.0, outTime = 0.0;
    for (int i = 0; i < flows.GetSize(); ++i)
    {
        const CInOutFlowAmount& f = *flows[i];
        if (f.m_period != p)
            continue;
        if (groups.empty() || f.m_startTime != groups.back().m_startTime)
            groups.push_back({0.0, 0.0, f.m_startTime, f.m_endTime});
        CStaticInOutAmount& g = groups.back();
        if (f.m_amount > 0.0)
        {
            g.m_inAmount += f.m_amount;
            inflow += f.m_amount;
            inTime += f.m_endTime - f.m_startTime;
        }
        else
        {
            g.m_outAmount -= f.m_amount;
            outflow -= f.m_amount;
            outTime += f.m_endTime - f.m_startTime;
        }
    }
    if (groups.empty())
        return false;
    double U = 0.0, B = 0.0;
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const CStaticInOutAmount& g = groups[i];
        if (i == 0)
        {
            if (g.m_startTime == S && g.m_inAmount != 0.0 && g.m_outAmount != 0.0)
                B += g.m_endTime - g.m_startTime;
            else if (g.m_startTime != S)
                U += g.m_startTime - S;
            continue;
        }
        const CStaticInOutAmount& P = groups[i - 1];
        if (g.m_startTime != P.m_endTime)
            U += g.m_startTime - P.m_endTime;
        if (i + 1 == groups.size() && g.m_endTime != E)
            U += E - g.m_endTime;
        if (g.m_inAmount != 0.0 && g.m_outAmount != 0.0)
            B += g.m_endTime - g.m_startTime;
    }
    const double rIn = inTime > 0.0 ? inflow / inTime : 0.0, rOut = outTime > 0.0 ? outflow / outTime : 0.0;
    const double T = m.m_dSettleTime;
    double O = 0.0;
    if (T > 0.0 && rOut > 0.0 && rIn > 0.0)
    {
        double W = 0.0;
        const CStaticInOutAmount* P = nullptr;
        for (size_t i = 0; i < groups.size(); ++i)
        {
            const CStaticInOutAmount& g = groups[i];
            if (W == 0.0)
            {
                if (g.m_inAmount == 0.0)
                    continue;
                if (i + 1 == groups.size())
                {
                    P = &g;
                    continue;
                }
                const CStaticInOutAmount& next = groups[i + 1];
                if (!(next.m_inAmount > 0.0 && next.m_startTime - g.m_endTime < T))
                {
                    W = T;
                    P = &g;
                }
                continue;
            }
            if (P && g.m_startTime != P->m_endTime)
            {
                const double gap = g.m_startTime - P->m_endTime;
                W = gap <= W ? W - gap : 0.0;
            }
            if (W > 0.0)
            {
                const double d = g.m_endTime - g.m_startTime;
                double used;
                if (d <= W)
                {
                    used = d;
                    W -= d;
                }
                else
                {
                    used = W;
                    W = 0.0;
                }
                if (g.m_outAmount > 0.0)
                    O += used;
            }
            P = &g;
        }
    }
    if (p < m.m_arrAvailableInFlow.GetSize() && p < m.m_arrAvailableOutFlow.GetSize())
    {
        if (B > 0.0 || O > 0.0)
            m.m_arrAvailableInFlow[p] = m.m_arrAvailableOutFlow[p] = 0.0;
        else
        {
            if (inTime > 0.0)
                m.m_arrAvailableInFlow[p] = rIn * U;
            if (outTime > 0.0)
                m.m_arrAvailableOutFlow[p] = rOut * U;
        }
    }
    return false;
}

CString CSchedDoc::TraceFilePath(const char* pszName) const
{
    CString name = pszName;
    if (m_nCaseIndex >= 0)
        name.Format("%s%03d", pszName, m_nCaseIndex + 1);
    return JoinPath(m_settings.modelFolder, name + ".lst");
}

void CSchedDoc::WriteTraceFile(const char* pszName, const std::string& text) const
{
    std::string error;
    WriteFileAtomically(PathToUtf8(TraceFilePath(pszName)), text, error);
}

void CSchedDoc::TraceSettlingTimeAcrossPeriods()
{
    if (!m_bDetailedEventLogging)
        return;
    const CModelSettingValues& s = schedframe::Settings();
    std::ostringstream out;
    out << "SXP1FRAC  " << s.m_SXP1FRAC.GetValue() << "\n";
    out << "SXP2FRAC  " << s.m_SXP2FRAC.GetValue() << "\n\n";
    for (int j = 1; j < m_nLastScheduledPeriod; ++j)
    {
        char head[80];
        std::snprintf(head, sizeof head, "* Period %2i                                   *\n", j);
        out << "***********************************************\n"
            << head << "***********************************************\n";
        for (auto& [key, m] : m_mapMaterials)
        {
            if (!m->m_bSXStatic || m->m_dSettleTime == 0.0)
                continue;
            double in = 0.0, outRate = 0.0;
            for (int i = 0; i < m->m_arrIntervals.GetSize(); ++i)
            {
                const CVRKIntervalObject& iv = *m->m_arrIntervals[i];
                const int period = FindPeriodAtTime((iv.m_dStart + iv.m_dEnd) / 2);
                for (int k = 0; k < iv.m_arrMembers.GetSize(); ++k)
                {
                    const double a = iv.m_arrMembers[k]->m_dAmount;
                    if (period == j && a > 0.0)
                        in += a;
                    if (period == j + 1 && a < 0.0)
                        outRate += a;
                }
            }
            const double conflict = 1.0;
            const double inTime = conflict * s.m_SXP1FRAC.GetValue(), outTime = conflict * s.m_SXP2FRAC.GetValue();
            out << "Material " << key.GetString() << " Settling Time " << m->m_dSettleTime << "\n\n";
            out << "In  Rate  " << in << "\n"
                << "Out Rate " << outRate << "\n\n";
            out << "ConflictTime " << conflict << "\n\n";
            out << "dInConflictTime  " << inTime << "\n"
                << "dOutConflictTime " << outTime << "\n\n";
            out << "dInConflictQuantity  " << in * inTime << "\n"
                << "dOutConflictQuantity " << -outRate * outTime << "\n\n";
        }
    }
    WriteTraceFile("SettlingTimeAcrossPeriods", out.str());
}
