// The unit operation result tables: SXSKDOPS (operations of the time-sliced
// modes of the non-blending units), SXUNITOP and SXTKXFER (the batches that
// match a unit operation or a tank transfer of SEQUENCE, with their
// synchronize ids) and SXUNITFD (the feeds of the unit operations, day by
// day). All walk the screens, their units, the periods and the batches in
// that order.
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedHelpers.h"
#include "schedule/document/SxTableWriter.h"

#include "appcore/AppSession.h"
#include "model/QuorWinGlobalOptions.h"

#include <memory>
#include <vector>

namespace
{
bool DbaseOutput()
{
    const CQuorWinGlobalOptions* options = AppSession().Options();
    return options && options->IsDbaseOutputFormat();
}

const CVRKBatchList* BatchesOf(const CVRKUnitObject& unit, int p)
{
    return p >= 0 && p < static_cast<int>(unit.m_paBatches.size()) ? unit.m_paBatches[static_cast<size_t>(p)].get()
                                                                   : nullptr;
}

const CVRKModeObject* ModeOf(const CVRKUnitObject& unit, const CVRKBatchObject& batch)
{
    return batch.m_nModeIndex >= 0 && batch.m_nModeIndex < unit.m_aModes.GetSize() ? unit.m_aModes[batch.m_nModeIndex]
                                                                                   : nullptr;
}

// The first SEQUENCE entry of the type for the unit and the mode's letter
// (a letter of one character).
bool MatchesSequence(const CAutoDestructArray<CPtrArray, CSequence*>& rows, const CVRKUnitObject& unit,
                     const CVRKModeObject& mode, int nType)
{
    if (mode.m_strMode.GetLength() != 1)
        return false;
    for (int i = 0; i < rows.GetSize(); ++i)
    {
        const CSequence& row = *rows[i];
        if (row.m_nType == nType && row.GetUnitCode() == unit.m_strTag && row.m_strCode.GetLength() > 5 &&
            row.GetModeLetter() == mode.m_strMode[0])
            return true;
    }
    return false;
}

// The SyncID of the group's operations that start at this instant: the
// next number for a pair not met before.
int SyncIdOf(std::vector<std::unique_ptr<CSynchronizeIndex>>& list, int& counter, int nGroup, const COleDateTime& start)
{
    for (const auto& s : list)
        if (s->m_group == nGroup && s->m_startDateTime.m_dt == start.m_dt)
            return s->m_syncId;
    auto index = std::make_unique<CSynchronizeIndex>(nGroup, start);
    index->m_syncId = ++counter;
    list.push_back(std::move(index));
    return counter;
}
} // namespace

void CSchedDoc::LookupSxSkdLnkCode(const CString& strTimeSlice, CString& strCode, CString& strMode) const
{
    for (int i = 0; i < m_sxSkdLinks.GetSize(); ++i)
    {
        const CSxSkdLnk& link = *m_sxSkdLinks[i];
        if (link.m_combineUnits.IsEmpty() && link.m_timeSlice == strTimeSlice)
        {
            strCode = link.m_code;
            strMode = link.m_mode;
            return;
        }
    }
}

bool CSchedDoc::WriteSxSkdOpsTable()
{
    const char* description = DbaseOutput() ? "Descriptio" : "Description";
    CSxTableWriter t(*this, "SXSKDOPS");
    if (!t.Open() || !t.Text("Code", 20) || !t.Text("Period", 1) || !t.Text("Mode", 20) || !t.Text(description, 50) ||
        !t.Instant("Date", "Time") || !t.Double("Rate") || !t.Double("Hours") || !t.EndFields())
        return false;
    std::vector<std::unique_ptr<CSxSkdOp>> ops;
    sched::ForEachScreenUnit(
        m_listScreens,
        [&](CVRKUnitObject& unit)
        {
            if (unit.IsBlendingUnit())
                return;
            CString text = unit.m_strText;
            text.TrimRight();
            text = text.Left(32);
            for (int p = 1; p <= m_nPeriods; ++p)
            {
                const CVRKBatchList* batches = BatchesOf(unit, p);
                for (int b = 0; batches && b < batches->GetSize(); ++b)
                {
                    const CVRKBatchObject& batch = *(*batches)[b];
                    const CVRKModeObject* mode = ModeOf(unit, batch);
                    if (batch.m_strSubMode == "ShutDown" || !mode || mode->m_strTimeSlice.IsEmpty())
                        continue;
                    const double hours = (batch.m_dEndTime - batch.m_dStartTime) * 24.0;
                    if (!(hours > 0.0))
                        continue;
                    auto op = std::make_unique<CSxSkdOp>(unit.m_strTag, mode->m_strTimeSlice.Right(2));
                    op->m_periodName = PeriodNameOf(p);
                    op->m_timeSlice = mode->m_strTimeSlice;
                    op->m_description = text;
                    op->m_startDateTime = m_dtStart.m_dt + batch.m_dStartTime;
                    op->m_timeText = CSxTableWriter::TimeText(op->m_startDateTime.m_dt);
                    op->m_rate = batch.m_dAmount / hours;
                    op->m_hours = hours;
                    ops.push_back(std::move(op));
                }
            }
        });
    for (const auto& op : ops)
        LookupSxSkdLnkCode(op->m_timeSlice, op->m_code, op->m_mode);
    for (const auto& op : ops)
        if (!t.Row() || !t.SetText("Code", op->m_code) || !t.SetText("Period", op->m_periodName) ||
            !t.SetText("Mode", op->m_mode) || !t.SetText(description, op->m_description) ||
            !t.SetInstant("Date", "Time", op->m_startDateTime.m_dt) || !t.SetDouble("Rate", op->m_rate) ||
            !t.SetDouble("Hours", op->m_hours) || !t.Store())
            return false;
    return true;
}

namespace
{
// The columns SXUNITOP and SXTKXFER share after their id.
bool DeclareOperationColumns(CSxTableWriter& t, const char* id, const char* synchronize)
{
    return t.Long(id) && t.Text("PERIOD", 1) && t.Instant("StartDate", "StartTime") &&
           t.Instant("StopDate", "StopTime") && t.Text("Unit", 4) && t.Text("Mode", 1) && t.Text("Submode", 20) &&
           t.Double("Amount") && t.Long(synchronize) && t.Long("SyncID") && t.EndFields();
}
} // namespace

bool CSchedDoc::WriteSxUnitOpTable()
{
    const char* synchronize = DbaseOutput() ? "Synchroniz" : "Synchronize";
    CSxTableWriter t(*this, "SXUNITOP");
    if (!t.Open() || !DeclareOperationColumns(t, "SXUnitOpID", synchronize))
        return false;
    std::vector<std::unique_ptr<CSynchronizeIndex>> syncs;
    int counter = 0, syncCounter = 0;
    bool written = true;
    sched::ForEachScreenUnit(
        m_listScreens,
        [&](CVRKUnitObject& unit)
        {
            for (int p = 1; p <= m_nPeriods && written; ++p)
            {
                const CVRKBatchList* batches = BatchesOf(unit, p);
                if (sched::At(unit.m_adShutdownDays, p) > 0.0 || !batches)
                    continue;
                for (int b = 0; b < batches->GetSize() && written; ++b)
                {
                    const CVRKBatchObject& batch = *(*batches)[b];
                    const CVRKModeObject* mode = ModeOf(unit, batch);
                    if (!mode || !MatchesSequence(m_aSequences, unit, *mode, 0))
                        continue;
                    ++counter;
                    const COleDateTime start(m_dtStart.m_dt + batch.m_dStartTime);
                    written = t.Row() && t.SetLong("SXUnitOpID", counter) && t.SetText("PERIOD", PeriodNameOf(p)) &&
                              t.SetInstant("StartDate", "StartTime", start.m_dt) &&
                              t.SetInstant("StopDate", "StopTime", m_dtStart.m_dt + batch.m_dEndTime) &&
                              t.SetText("Unit", unit.m_strTag) && t.SetText("Mode", mode->m_strMode) &&
                              t.SetText("Submode", mode->m_strSubMode.Left(20)) &&
                              t.SetDouble("Amount", batch.m_dAmount) &&
                              (mode->m_nSynchronize == -1 ||
                               (t.SetLong(synchronize, mode->m_nSynchronize) &&
                                t.SetLong("SyncID", SyncIdOf(syncs, syncCounter, mode->m_nSynchronize, start)))) &&
                              t.Store();
                }
            }
        });
    return written;
}

bool CSchedDoc::WriteSxTkXferTable()
{
    const char* synchronize = DbaseOutput() ? "Synchroniz" : "Synchronize";
    CSxTableWriter t(*this, "SXTKXFER");
    if (!t.Open() || !DeclareOperationColumns(t, "SXTkXferID", synchronize))
        return false;
    std::vector<std::unique_ptr<CSynchronizeIndex>> syncs;
    int counter = 0, syncCounter = 0;
    bool written = true;
    sched::ForEachScreenUnit(
        m_listScreens,
        [&](CVRKUnitObject& unit)
        {
            const CTransferLine* line = FindTransferLine(m_aTransferLines, CTransferLine(unit.m_strTag));
            const bool plainLine = line && line->m_aShipTransfers.GetSize() == 0;
            for (int p = 1; p <= m_nPeriods && written; ++p)
            {
                const CVRKBatchList* batches = BatchesOf(unit, p);
                if (sched::At(unit.m_adShutdownDays, p) > 0.0 || !batches)
                    continue;
                for (int b = 0; b < batches->GetSize() && written; ++b)
                {
                    const CVRKBatchObject& batch = *(*batches)[b];
                    const CVRKModeObject* mode = ModeOf(unit, batch);
                    if (!mode)
                        continue;
                    CString source = unit.m_strTag;
                    if (plainLine)
                    {
                        // The tank pair with the mode's number; a mode without one has no source tank.
                        const int k = mode->m_nMode;
                        if (k < 0 || k >= line->m_aTransfers.GetSize())
                            continue;
                        source = line->m_aTransfers[k]->m_strSource;
                    }
                    else if (!MatchesSequence(m_aSequences, unit, *mode, 1))
                        continue;
                    ++counter;
                    const COleDateTime start(m_dtStart.m_dt + batch.m_dStartTime);
                    written = t.Row() && t.SetLong("SXTkXferID", counter) && t.SetText("PERIOD", PeriodNameOf(p)) &&
                              t.SetInstant("StartDate", "StartTime", start.m_dt) &&
                              t.SetInstant("StopDate", "StopTime", m_dtStart.m_dt + batch.m_dEndTime) &&
                              t.SetText("Unit", source) && t.SetText("Mode", mode->m_strMode) &&
                              t.SetText("Submode", mode->m_strSubMode.Left(20)) &&
                              t.SetDouble("Amount", batch.m_dAmount) &&
                              (mode->m_nSynchronize == -1 ||
                               (t.SetLong(synchronize, mode->m_nSynchronize) &&
                                t.SetLong("SyncID", SyncIdOf(syncs, syncCounter, mode->m_nSynchronize, start)))) &&
                              t.Store();
                }
            }
        });
    return written;
}

bool CSchedDoc::WriteSxUnitFdTable()
{
    CSxTableWriter t(*this, "SXUNITFD");
    if (!t.Open() || !t.Long("SXUnitOpID") || !t.Instant("StartDate", "StartTime") ||
        !t.Instant("StopDate", "StopTime") || !t.Text("Tank", 3) || !t.Double("Amount") || !t.EndFields())
        return false;
    std::vector<std::unique_ptr<CSxUnitFd>> feeds;
    int counter = 0;
    sched::ForEachScreenUnit(m_listScreens,
                             [&](CVRKUnitObject& unit)
                             {
                                 for (int p = 1; p <= m_nPeriods; ++p)
                                 {
                                     const CVRKBatchList* batches = BatchesOf(unit, p);
                                     if (sched::At(unit.m_adShutdownDays, p) != 0.0 || !batches)
                                         continue;
                                     for (int b = 0; b < batches->GetSize(); ++b)
                                     {
                                         const CVRKBatchObject& batch = *(*batches)[b];
                                         const CVRKModeObject* mode = ModeOf(unit, batch);
                                         if (!mode || !MatchesSequence(m_aSequences, unit, *mode, 0))
                                             continue;
                                         ++counter;
                                         double total = 0.0;
                                         for (POSITION pos = mode->m_lstScales.GetHeadPosition(); pos;)
                                         {
                                             const CVRKScaleObject& s = *mode->m_lstScales.GetNext(pos);
                                             if (s.m_dFactor <= 0.0)
                                                 total += GetPrimalValue(s.GetTagSuffix(), p);
                                         }
                                         for (POSITION pos = mode->m_lstScales.GetHeadPosition(); pos;)
                                         {
                                             const CVRKScaleObject& s = *mode->m_lstScales.GetNext(pos);
                                             const double value =
                                                 s.m_dFactor <= 0.0 ? GetPrimalValue(s.GetTagSuffix(), p) : 0.0;
                                             if (value == 0.0)
                                                 continue;
                                             auto feed = std::make_unique<CSxUnitFd>();
                                             feed->m_period = p;
                                             feed->m_unitOpId = counter;
                                             feed->m_startTime = batch.m_dStartTime;
                                             feed->m_endTime = batch.m_dEndTime;
                                             feed->m_amount = value / total * batch.m_dAmount;
                                             feed->m_tankName = s.m_strTag.Mid(4, 3);
                                             feeds.push_back(std::move(feed));
                                         }
                                     }
                                 }
                             });
    for (const auto& feed : feeds)
    {
        const int p = feed->m_period;
        for (const CSxDayPiece& piece :
             CutIntoDays(m_aPeriodStarts[p], m_aPeriodLengths[p], feed->m_startTime, feed->m_endTime))
            if (!t.Row() || !t.SetLong("SXUnitOpID", feed->m_unitOpId) ||
                !t.SetInstant("StartDate", "StartTime", m_dtStart.m_dt + piece.start) ||
                !t.SetInstant("StopDate", "StopTime", m_dtStart.m_dt + piece.stop) ||
                !t.SetText("Tank", feed->m_tankName) || !t.SetDouble("Amount", piece.share * feed->m_amount) ||
                !t.Store())
                return false;
    }
    return true;
}
