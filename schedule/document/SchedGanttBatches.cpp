// The batches of the Gantt chart: for every unit of every screen, when in
// each period each entry (mode and submode) runs and how much it moves, laid
// out from the LP results the entries hold, with the tank events each batch
// causes; then the shipment batches of the transfer lines.
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedHelpers.h"

#include <algorithm>
#include <memory>
#include <vector>

using sched::At;
using sched::Flag;
using sched::ModeNameOf;

// Turns the throughputs and time slices of the entries into timed batches. BuildGanttBatches takes
// a unit through passes a to f, in which ComputeBatchTimes gives an entry its span from a cursor
// per period, one moving on from the period's start and one moving back from its end. The finished
// batches get events from the scales whose FormatScaleLine key is in m_mapScales2, then go to
// m_pScheduler. BuildShipBatches adds modes and batches for ship transfers and fills the time left
// over with idle batches, so the unit's other batches must already be in m_paBatches.
CString CSchedDoc::FormatScaleLine(const CVRKUnitObject& unit, const CVRKScaleObject& scale, int n1, int n2) const
{
    CString line;
    // The line is a lookup key for m_mapScales2, so widths, order and sign must match the map's
    // keys character by character. The sign is turned round: a factor of 0.5 gives '-', while -0.5
    // and also 0 give '+'.
    line.Format("%7s %7s %c%4s %2i %2i", scale.m_strTag.Left(7).GetString(), scale.GetTagSuffix().GetString(),
                scale.m_dFactor > 0 ? '-' : '+', unit.m_strTag.GetString(), n1, n2);
    return line;
}

// Finds the rate through the mode's first throughput tag, compared with the columns of the unit's
// transfer line. Without a line or a matching column the rate is 10000, so an amount of 500 takes
// 0.05 days.
double CSchedDoc::GetModeTransferRate(const CVRKUnitObject& unit, int nMode) const
{
    // GetHead needs a non-empty list, so a mode without throughput tags raises the same exception
    // as an index outside m_aModes.
    if (nMode < 0 || nMode >= unit.m_aModes.GetSize() || unit.m_aModes[nMode]->m_lstThroughputTags.IsEmpty())
        AfxThrowInvalidArgException();
    const CString column = unit.m_aModes[nMode]->m_lstThroughputTags.GetHead();
    const CTransferLine* line = FindTransferLine(m_aTransferLines, CTransferLine(unit.m_strTag));
    if (!line)
        return 10000.0;
    for (int i = 0; i < line->m_aTransfers.GetSize(); ++i)
        if (line->m_aTransfers[i]->m_strColumn == column)
            return line->m_aTransfers[i]->m_dRate;
    return 10000.0;
}

// BuildShipBatches picks its units by the same condition.
bool CSchedDoc::HasPeriodTransfers(const CVRKUnitObject& unit) const
{
    const CTransferLine* line = FindTransferLine(m_aTransferLines, CTransferLine(unit.m_strTag));
    return line && line->m_aShipTransfers.GetSize() > 0;
}

// Reads the cursor but does not move it; the caller does that after a TRUE result. dStart and dEnd
// are written even when the result is FALSE.
BOOL CSchedDoc::ComputeBatchTimes(int p, const std::vector<double>& cursor, BOOL bFromEnd, const CVRKModeObject& entry,
                                  const CVRKUnitObject& unit, double& dStart, double& dEnd) const
{
    // After the last scheduled period a batch fills its whole period whatever its amount, and the
    // cursor plays no part.
    if (p > m_nLastScheduledPeriod)
    {
        dStart = m_aPeriodStarts[p];
        dEnd = m_aPeriodEnds[p];
    }
    else
    {
        const double L = m_aPeriodLengths[p];
        double D;
        // An entry with a time slice of its own takes that as its duration. Without one it gets
        // the same share of the running time as it has of the unit's throughput: 20 of 80 in a
        // period of 30 days with 2 shutdown days gives 0.25 * 28 = 7 days. A unit without
        // throughput gives 0, which avoids the division.
        if (unit.IsBlendingUnit())
        {
            // A blender without capacity has no duration to lay out.
            const double capacity = GetPrimalMaximum("BCAP" + unit.m_strTag.Mid(1, 3), p);
            // A value of 30 against a capacity of 60 in a period of 10 days gives 5 days.
            D = capacity != 0.0 ? GetPrimalValue("BVBL" + entry.m_strSubModeText, p) * L / capacity : 0.0;
        }
        else if (unit.m_bTransferLineRates)
            D = At(entry.m_adThroughput, p) / GetModeTransferRate(unit, entry.m_nMode);
        else if (At(entry.m_adTimeSlice, p) == 0.0)
            D = At(unit.m_adThroughput, p) <= 0.0
                    ? 0.0
                    : At(entry.m_adThroughput, p) / At(unit.m_adThroughput, p) * (L - At(unit.m_adShutdownDays, p));
        else
            D = At(entry.m_adTimeSlice, p);
        const double c = cursor[static_cast<size_t>(p)];
        if (bFromEnd)
        {
            dEnd = c;
            dStart = c - D;
        }
        else
        {
            dStart = c;
            dEnd = c + D;
        }
    }
    // A batch is cut at the period's end: from cursor 28 with 5 days and an end at 30 it runs from
    // 28 to 30. If the cursor has already reached the end, or the duration is 0, nothing is left
    // and the result is FALSE.
    if (dEnd > m_aPeriodEnds[p])
        dEnd = m_aPeriodEnds[p];
    return dEnd > dStart;
}

// The order of the passes decides who gets the front and the back of a period, so they cannot be
// swapped freely. m_abBatchBuilt keeps a later pass from placing an entry again; the flags are not
// cleared here, so an entry flagged before the call gets no batch for that period.
void CSchedDoc::BuildGanttBatches()
{
    const int N = m_nPeriods;
    const int R = m_nFirstRestPeriod;
    // F holds the next free start and B the next free end of each period. Both are indexed by
    // period number from 1, so m_nPeriodSlots must be greater than N. F is set anew for each unit,
    // while passes c and d set B for a period just before they use it.
    std::vector<double> F(static_cast<size_t>(m_nPeriodSlots), 0.0), B(F.size(), 0.0);
    std::vector<std::unique_ptr<CVRKBatchObject>> working;

    for (POSITION pos = m_listScreens.GetHeadPosition(); pos;)
    {
        CVRKScreenObject* screen = m_listScreens.GetNext(pos);
        for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u;)
        {
            CVRKUnitObject& U = *screen->m_lstUnits.GetNext(u);
            working.clear();
            // Must come before the passes, because ComputeBatchTimes reads this flag to choose how
            // it gets the duration.
            if (FindTransferLine(m_aTransferLines, CTransferLine(U.m_strTag)))
                U.m_bTransferLineRates = true;
            for (int p = 1; p <= N; ++p)
                F[static_cast<size_t>(p)] = m_aPeriodStarts[p];
            const bool blending = U.IsBlendingUnit();

            // An idle entry can count without any throughput; its time slice alone makes it
            // eligible.
            auto eligible = [&](const CVRKModeObject& E, int p) {
                return At(E.m_adThroughput, p) > 0 || (IsIdleTimeSlice(E.m_strTimeSlice) && At(E.m_adTimeSlice, p) > 0);
            };
            auto label = [&](const CVRKModeObject& E)
            {
                if (blending)
                    return E.m_strSubModeText;
                return IsIdleTimeSlice(E.m_strTimeSlice) ? CString("Idle") : E.m_strSubMode;
            };
            auto makeBatch = [&](int j, const CVRKModeObject& E, int p, double s, double e, int kind)
            {
                auto b = std::make_unique<CVRKBatchObject>();
                b->m_strUnit = U.m_strTag;
                b->m_strSubMode = label(E);
                // j is the entry's index in U.m_aModes, not its mode number. The event step uses
                // it to get back to the entry and to build the scale key.
                b->m_nModeIndex = b->m_nBatchNumber = j;
                b->m_nMode = E.m_nMode;
                b->m_nSubmode = E.m_nSubmode;
                b->m_nPeriod = p;
                b->m_dStartTime = s;
                b->m_dEndTime = e;
                b->m_dAmount = At(E.m_adThroughput, p);
                b->m_nBatchType = kind;
                working.push_back(std::move(b));
            };
            // Places E in period p with the cursor, forward or backward; the
            // cursor stays for a blending unit unless bFollow.
            auto place =
                [&](int j, CVRKModeObject& E, int p, std::vector<double>& C, bool backward, int kind, bool bFollow)
            {
                // The flag is set before the times are known, so an entry that turns out to have
                // no duration is not tried again by a later pass.
                if (p < E.m_abBatchBuilt.GetSize())
                    E.m_abBatchBuilt[p] = TRUE;
                double s = 0, e = 0;
                if (!ComputeBatchTimes(p, C, backward, E, U, s, e))
                    return;
                makeBatch(j, E, p, s, e, kind);
                if (!blending || bFollow)
                    C[static_cast<size_t>(p)] = backward ? s : e;
            };
            auto placed = [](const CVRKModeObject& E, int p) { return Flag(E.m_abBatchBuilt, p); };
            const int nEntries = U.m_aModes.GetSize();

            // a. The initial batch, b. the initial mode, in period 1.
            if (N >= 1)
            {
                // The initial batch goes first, so that it starts exactly at the period's start;
                // the other entries of the initial mode follow it. Both get batch type 1.
                for (int j = 0; j < nEntries; ++j)
                {
                    CVRKModeObject& E = *U.m_aModes[j];
                    if (j == U.m_nInitialBatch && !placed(E, 1) && eligible(E, 1))
                        place(j, E, 1, F, false, 1, false);
                }
                for (int j = 0; j < nEntries; ++j)
                {
                    CVRKModeObject& E = *U.m_aModes[j];
                    if (E.m_nMode == U.m_nInitialMode && !placed(E, 1) && eligible(E, 1))
                        place(j, E, 1, F, false, 1, false);
                }
            }
            // c. The last batch before the rest periods.
            const int q = R - 1;
            // With R = 5 and N = 6 this pass handles period 4, pass d periods 1 to 3, pass e
            // periods 2 to 4 and pass f periods 1 to 6.
            if (q >= 1 && q <= N)
            {
                // Last batches are stacked backward from the period's end. With an end at 30 and
                // durations of 4 and 6 days, the first entry found runs from 26 to 30 and the next
                // from 20 to 26, unless the unit blends, where the cursor stays at 30.
                B[static_cast<size_t>(q)] = m_aPeriodEnds[q];
                for (int j = 0; j < nEntries; ++j)
                {
                    CVRKModeObject& E = *U.m_aModes[j];
                    if (Flag(E.m_abLastBatch, q) && !placed(E, q) && eligible(E, q))
                        place(j, E, q, B, true, 2, false);
                }
            }
            // d. Batches running on into the next period: one per period.
            for (int p = 1; p <= R - 2 && p + 1 <= N; ++p)
            {
                B[static_cast<size_t>(p)] = m_aPeriodEnds[p];
                for (int j = 0; j < nEntries; ++j)
                {
                    CVRKModeObject& E = *U.m_aModes[j];
                    // The overlap flag is stored with the later period: the one at p + 1 means
                    // that the entry runs across the boundary between p and p + 1.
                    if (!Flag(E.m_abOverlapping, p + 1) || placed(E, p))
                        continue;
                    bool found = false;
                    // The continuation need not be the same entry; another one whose time slice
                    // has the same first six characters will do, as long as it has throughput in p
                    // + 1.
                    for (int k = 0; k < nEntries && !found; ++k)
                        found = U.m_aModes[k]->m_strTimeSlice.Left(6) == E.m_strTimeSlice.Left(6) &&
                                At(U.m_aModes[k]->m_adThroughput, p + 1) > 0;
                    if (At(E.m_adThroughput, p) <= 0 || !found)
                    {
                        // An idle entry has its time slices checked in both periods instead, as it
                        // may have no throughput to go by.
                        if (!(IsIdleTimeSlice(E.m_strTimeSlice) && At(E.m_adTimeSlice, p) > 0 &&
                              At(E.m_adTimeSlice, p + 1) > 0))
                            continue;
                    }
                    double s = 0, e = 0;
                    // Unlike in place, an entry without a duration stays unflagged here, so the
                    // search goes on and pass e or f can still take it.
                    if (!ComputeBatchTimes(p, B, TRUE, E, U, s, e))
                        continue;
                    makeBatch(j, E, p, s, e, 3);
                    if (!blending)
                        B[static_cast<size_t>(p)] = s;
                    if (p < E.m_abBatchBuilt.GetSize())
                        E.m_abBatchBuilt[p] = TRUE;
                    break;
                }
            }
            // e. Continuations from the period before.
            for (int p = 2; p <= R - 1 && p <= N; ++p)
                for (int j = 0; j < nEntries; ++j)
                {
                    // In these periods F still stands at the period's start, so the first
                    // continuation joins up with the batch that pass d put at the end of the
                    // period before. An entry already placed there because it also runs on into
                    // the next period is skipped.
                    CVRKModeObject& E = *U.m_aModes[j];
                    if (Flag(E.m_abOverlapping, p) && !placed(E, p) && eligible(E, p))
                        place(j, E, p, F, false, 4, false);
                }
            // f. Everything else, one after the other.
            for (int p = 1; p <= N; ++p)
                for (int j = 0; j < nEntries; ++j)
                {
                    CVRKModeObject& E = *U.m_aModes[j];
                    // bFollow is true here, so the blends of a blending unit also move the cursor
                    // and come one after the other.
                    if (!placed(E, p) && eligible(E, p))
                        place(j, E, p, F, false, 0, true);
                }

            // Events and insertion.
            for (auto& b : working)
            {
                // Such a batch has had its time on the cursor but is not inserted; working.clear()
                // frees it.
                if (b->m_strSubMode == "Shut-Down")
                    continue;
                const CVRKModeObject& E = *U.m_aModes[b->m_nModeIndex];
                const int p = b->m_nPeriod;
                for (POSITION s = E.m_lstScales.GetHeadPosition(); s;)
                {
                    const CVRKScaleObject& S = *E.m_lstScales.GetNext(s);
                    // A scale without a line for this entry and period causes no event, whatever
                    // its factor.
                    const auto G = m_mapScales2.find(FormatScaleLine(U, S, b->m_nModeIndex, p));
                    if (G == m_mapScales2.end())
                        continue;
                    const CString v = S.GetTagSuffix();
                    const CString r = S.m_strTag.Left(7);
                    double amount = 0.0;
                    // The sign of the factor chooses the source of the amount. For a negative
                    // factor and a suffix not starting with 'B' it is the batch's own amount: 100
                    // with a map factor of 1 and a scale factor of -0.4 gives -40. Suffixes
                    // starting with 'B' use the primal value and leave out the map factor, which
                    // then matters only by being present.
                    if (S.m_dFactor >= 0)
                    {
                        if (m_mapPrimals.find(v) == m_mapPrimals.end())
                            continue;
                        amount = GetPrimalValue(v, p) * m_aPeriodLengths[p] * G->second->m_dFactor * S.m_dFactor;
                        if (amount == 0.0)
                            continue;
                    }
                    else if (v.IsEmpty() || v[0] != 'B')
                        amount = b->m_dAmount * G->second->m_dFactor * S.m_dFactor;
                    else if (m_bVolumeBasis)
                        amount = GetPrimalValue(v, p) * m_aPeriodLengths[p] * S.m_dFactor;
                    else
                        amount =
                            GetPrimalValue(v, p) * GetCompositePrimalValue(v, r, p) * m_aPeriodLengths[p] * S.m_dFactor;
                    b->m_aEvents.Add(new CVRKBatchEvent(r, v, b->m_dStartTime, b->m_dEndTime, amount));
                }
                // The events must be complete by now, since b is moved from here and must not be
                // used afterwards.
                m_pScheduler->InsertBatch(*this, U, std::move(b));
            }
            working.clear();
        }
    }
}

// Adds modes and batches on every call and removes none, so a second run over the same units would
// add them again.
void CSchedDoc::BuildShipBatches()
{
    for (POSITION pos = m_listScreens.GetHeadPosition(); pos;)
    {
        CVRKScreenObject* screen = m_listScreens.GetNext(pos);
        for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u;)
        {
            CVRKUnitObject& U = *screen->m_lstUnits.GetNext(u);
            const CTransferLine* T = FindTransferLine(m_aTransferLines, CTransferLine(U.m_strTag));
            if (!T || T->m_aShipTransfers.GetSize() == 0)
                continue;
            // Index of the unit's one idle mode, created in the first period that needs it and
            // used again in later ones.
            int idle = -1;
            auto newEntry = [&](const CString& mode, const CString& submode)
            {
                auto* E = new CVRKModeObject(m_nPeriodSlots);
                E->m_strMode = mode;
                E->m_strSubMode = E->m_strSubModeText = submode;
                // newEntry takes the mode number from m_nLastMode, so the caller has to raise that
                // first. From 9 it goes to 10, which ModeNameOf turns into "A".
                E->m_nMode = U.m_nLastMode;
                E->m_nSubmode = 0;
                // One tag keeps the list non-empty, as GetModeTransferRate requires.
                E->m_lstThroughputTags.AddTail(CString());
                U.m_aModes.Add(E);
                return U.m_aModes.GetSize() - 1;
            };
            for (int p = 1; p <= m_nPeriods && p < static_cast<int>(U.m_paBatches.size()); ++p)
            {
                double total = 0.0, last = m_aPeriodStarts[p];
                const double L = m_aPeriodLengths[p];
                CVRKBatchList& batches = *U.m_paBatches[static_cast<size_t>(p)];
                for (int i = 0; i < T->m_aShipTransfers.GetSize(); ++i)
                {
                    const CTankTransfer& t = *T->m_aShipTransfers[i];
                    const double v = GetTransferShare(p, t) * L;
                    const double A = t.GetDuration();
                    if (!(v > 0 && A > 0))
                        continue;
                    total += A;
                    ++U.m_nLastMode;
                    const int j = newEntry(ModeNameOf(U.m_nLastMode), t.m_strDestination);
                    auto* b = new CVRKBatchObject;
                    b->m_strUnit = U.m_strTag;
                    // The batch carries the transfer's source, while the mode entry it points to
                    // carries the destination.
                    b->m_strSubMode = t.m_strSource;
                    b->m_nBatchNumber = batches.GetSize();
                    b->m_nMode = U.m_nLastMode;
                    b->m_nSubmode = 0;
                    b->m_nModeIndex = j;
                    b->m_nPeriod = p;
                    // Turned into days since the start of the schedule, the scale the other batch
                    // times use.
                    b->m_dStartTime = t.m_dtStart.m_dt - m_dtStart.m_dt;
                    b->m_dEndTime = t.m_dtEnd.m_dt - m_dtStart.m_dt;
                    b->m_dAmount = v;
                    U.m_paExtraBatches[static_cast<size_t>(p)]->Add(b);
                }
                for (int i = 0; i < batches.GetSize(); ++i)
                {
                    // The batches have to be in time order, because the end of the last one in the
                    // list becomes the start of the idle batch.
                    total += batches[i]->m_dEndTime - batches[i]->m_dStartTime;
                    last = batches[i]->m_dEndTime;
                }
                if (total < L)
                {
                    if (idle < 0)
                    {
                        ++U.m_nLastMode;
                        idle = newEntry("I", "Idle");
                    }
                    auto* b = new CVRKBatchObject;
                    b->m_strUnit = U.m_strTag;
                    b->m_strSubMode = "Idle";
                    b->m_nBatchNumber = batches.GetSize();
                    b->m_nMode = U.m_aModes[idle]->m_nMode;
                    b->m_nSubmode = 0;
                    b->m_nModeIndex = idle;
                    b->m_nPeriod = p;
                    b->m_dStartTime = last;
                    // With a period of 30 days, 5 days of shipments and batches of 20 days ending
                    // at day 20, total is 25 and the idle batch runs from 20 to 25.
                    b->m_dEndTime = last + L - total;
                    batches.Add(b);
                }
            }
        }
    }
}
