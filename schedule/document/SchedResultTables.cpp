// The SX result tables of a schedule: the driver that reads the four link
// tables and calls the twelve writers in their order, the tank inventory
// curves (SXTNKINV) and tank inflows (SXDEBUG), the receipt tables (SXRQREC,
// SXRQRECT, SXRECPTS), the yield and quality tables (SXSKDYLD, SXSKDYQL), and
// the document's command that saves the schedule under the run id USER.
#include "resources/StringIds.h"
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedTableFrame.h"
#include "schedule/document/SxTableWriter.h"

#include "appcore/AppSession.h"
#include "appcore/ResultsDatabase.h"
#include "appcore/ScheduleResultLists.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "model/AppRunServices.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The twelve tables in the order the driver writes them.
const char* const kSxTables[] = {"SXTNKINV", "SXDEBUG",  "SXRQREC",  "SXRQRECT", "SXRECPTS", "SXLINKS",
                                 "SXSKDYLD", "SXSKDYQL", "SXSKDOPS", "SXUNITFD", "SXUNITOP", "SXTKXFER"};

// Gives the id that ties a receipt's rows together across SXRQREC, SXRQRECT and SXRECPTS. A batch
// id of 0 or more is used as it is; a negative one is replaced by the one-based position, so the
// receipt at index 2 with batch id -1 becomes 3. The three writers must therefore pass the same
// index for the same receipt.
int ReceiptId(const CReceipt& receipt, int index)
{
    return receipt.m_batchId >= 0 ? receipt.m_batchId : index + 1;
}
} // namespace

// Runs the readers and writers as short-circuit chains: the first failure ends the run with FALSE,
// and rows stored by earlier writers are not taken back here.
BOOL CSchedDoc::WriteScheduleTables()
{
    // Without a run id there is nothing to write under, which counts as success and not as
    // failure.
    if (AppSession().RunIdText().IsEmpty())
        return TRUE;
    SetStatusBarTextFromResource(IDS_SX_OUTPUTTING_TABLES);
    AppSession().CurrentCaseInfo(m_caseNumber, m_caseDescription);
    // The link tables must be in memory before the writers start: the yield and quality writers
    // translate their names and codes through m_skedLinks, m_sxSkdLinks and m_sxSkdSRes.
    if (!ReadSliceMapTable() || !ReadSkedLinkTable() || !ReadSxSkdLnkTable() || !ReadSxSkdSReTable())
        return FALSE;
    if (!WriteSxTnkInvTable() || !WriteSxDebugTable() || !WriteSxRqRecTable() || !WriteSxRqRecTTable() ||
        !WriteSxRecptsTable() || !WriteSxLinksTable())
        return FALSE;
    // WriteSxRecptsTable fills this list and leaves it filled, so it stays available up to and
    // including WriteSxLinksTable. A writer that needs the allocations has to run before this
    // point.
    m_receiptAllocations.DeleteAll();
    return WriteSxSkdYldTable() && WriteSxSkdYqlTable() && WriteSxSkdOpsTable() && WriteSxUnitFdTable() &&
           WriteSxUnitOpTable() && WriteSxTkXferTable();
}

BOOL CSchedDoc::SaveScheduleToDatabase()
{
    // Set before WriteScheduleTables, which would return at once on an empty run id. The id stays
    // USER after the save.
    AppSession().SetRunIdText("USER");
    // A results database named in the settings wins over the session's own path. If both are
    // empty, the drop below is skipped but the tables are still written.
    const CString database = !m_settings.resultsDatabase.IsEmpty() ? m_settings.resultsDatabase
                                                                   : AppSession().ResultsDatabasePath(CString());
    IResultTableWriter& writer = GetResultTableWriter();
    // The writer's open tables go first, so that the drop finds none of them in use.
    writer.CloseDatabases();
    std::vector<CString> tables(std::begin(kSxTables), std::end(kSxTables));
    if (!database.IsEmpty())
        Services::Get().resultsDb().DropTables(database, tables);
    // The result is kept instead of returned directly, so that the databases are closed after a
    // failed write as well.
    const BOOL written = WriteScheduleTables();
    // The rows are stored when the results database is closed.
    writer.CloseDatabases();
    return written;
}

// Collects in rising order the whole days strictly between two times, counted in days from the
// schedule start. From 1.5 to 4.0 gives 2 and 3; from 2.0 to 4.0 gives just 3, since both ends are
// left out. Days before 0 or beyond the horizon are dropped.
void CSchedDoc::GetWholeDaysBetween(double dFrom, double dTo, std::vector<double>& days) const
{
    days.clear();
    // Element 0 holds the length of the whole horizon; the periods' own lengths start at index 1.
    // With no lengths loaded the horizon is 0.
    const double horizon = m_aPeriodLengths.GetSize() > 0 ? m_aPeriodLengths[0] : 0.0;
    for (double d = std::max(0.0, std::floor(dFrom) + 1.0); d <= horizon && d < dTo; d += 1.0)
        if (d > dFrom)
            days.push_back(d);
}

// Periods are numbered from 1 but their names are stored from 0, so period 1 reads element 0. A
// number outside the list gives an empty name instead of an invalid access.
CString CSchedDoc::PeriodNameOf(int nPeriod) const
{
    return nPeriod >= 1 && nPeriod <= m_aPeriodNames.GetSize() ? m_aPeriodNames[nPeriod - 1] : CString();
}

// The first row with this planning code decides. If its scheduler code is empty, or no row
// matches, the planning code is returned unchanged, so the caller gets back a usable code whenever
// it passed one.
CString CSchedDoc::SchedulerCodeOf(const CString& planningCode) const
{
    for (int i = 0; i < m_sxSkdSRes.GetSize(); ++i)
        if (m_sxSkdSRes[i]->m_planningCode == planningCode)
            return m_sxSkdSRes[i]->m_schedulerCode.IsEmpty() ? planningCode : m_sxSkdSRes[i]->m_schedulerCode;
    return planningCode;
}

// Returns the text of the first link row with this name, or the name itself if there is none.
// Unlike SchedulerCodeOf, a matching row with an empty text does return the empty text.
CString CSchedDoc::SkedLinkTextOf(const CString& rowName) const
{
    for (int i = 0; i < m_skedLinks.GetSize(); ++i)
        if (m_skedLinks[i]->m_rowName == rowName)
            return m_skedLinks[i]->m_text;
    return rowName;
}

// ---- Tank tables ----

bool CSchedDoc::WriteSxTnkInvTable()
{
    // The writers here share one pattern: open the table, declare its fields, close the field list
    // with EndFields, then Row, the Set calls and Store for each record. The names given to the
    // Set calls must match the declared ones.
    CSxTableWriter t(*this, "SXTNKINV");
    if (!t.Open() || !t.Instant("Date", "Time") || !t.Text("Tank", 3) || !t.Double("Inventory") || !t.EndFields())
        return false;
    std::vector<std::unique_ptr<CSxTnkInv>> points;
    const auto add = [&points](const CString& tank, double time, double level)
    {
        auto p = std::make_unique<CSxTnkInv>();
        p->m_tankName = tank;
        p->m_time = time;
        p->m_inventory = level;
        points.push_back(std::move(p));
    };
    std::vector<double> days;
    for (const auto& [key, m] : m_mapMaterials)
    {
        if (!m->m_bIsTank)
            continue;
        // The tank code is the three characters from position 4 of the material key, which fits
        // the field width of 3 declared above: a key "ABCDEFGH" would give "EFG".
        const CString tank = key.Mid(4, 3);
        const auto& levels = m->m_arrLevels;
        for (int i = 0; i < levels.GetSize(); ++i)
        {
            const CVRKLevelObject& a = *levels[i];
            add(tank, a.m_dTime, a.m_dLevel);
            // The last level has no successor, so there is no segment to interpolate.
            if (i + 1 >= levels.GetSize())
                continue;
            const CVRKLevelObject& b = *levels[i + 1];
            GetWholeDaysBetween(a.m_dTime, b.m_dTime, days);
            // Straight line between the two levels. From 100 at day 1.5 to 160 at day 4.5 the
            // slope is 20 a day, giving 110, 130 and 150 on days 2, 3 and 4. Two levels at the
            // same time cannot cause a division by zero, because no whole day lies strictly
            // between them.
            for (double d : days)
                add(tank, d, a.m_dLevel + (d - a.m_dTime) * (b.m_dLevel - a.m_dLevel) / (b.m_dTime - a.m_dTime));
        }
    }
    // The point times are offsets in days, so the schedule start is added to get the calendar
    // instant.
    for (const auto& p : points)
        if (!t.Row() || !t.SetInstant("Date", "Time", m_dtStart.m_dt + p->m_time) ||
            !t.SetText("Tank", p->m_tankName) || !t.SetDouble("Inventory", p->m_inventory) || !t.Store())
            return false;
    return true;
}

// Writes one row per tank, interval and member material with a positive amount. Interval times are
// offsets from the schedule start, and both names are cut from characters 4 to 6 of their keys.
bool CSchedDoc::WriteSxDebugTable()
{
    CSxTableWriter t(*this, "SXDEBUG");
    if (!t.Open() || !t.Instant("StartDate", "StartTime") || !t.Instant("StopDate", "StopTime") || !t.Text("Tank", 3) ||
        !t.Text("Material", 3) || !t.Double("Amount") || !t.EndFields())
        return false;
    for (const auto& [key, m] : m_mapMaterials)
    {
        if (!m->m_bIsTank)
            continue;
        for (int i = 0; i < m->m_arrIntervals.GetSize(); ++i)
        {
            const CVRKIntervalObject& iv = *m->m_arrIntervals[i];
            for (int k = 0; k < iv.m_arrMembers.GetSize(); ++k)
            {
                const CVRKIntervalMemberObject& member = *iv.m_arrMembers[k];
                // Written as a negated comparison so that a NaN amount is skipped along with zero
                // and negative ones.
                if (!(member.m_dAmount > 0.0))
                    continue;
                if (!t.Row() || !t.SetInstant("StartDate", "StartTime", m_dtStart.m_dt + iv.m_dStart) ||
                    !t.SetInstant("StopDate", "StopTime", m_dtStart.m_dt + iv.m_dEnd) ||
                    !t.SetText("Tank", key.Mid(4, 3)) || !t.SetText("Material", member.m_strName.Mid(4, 3)) ||
                    !t.SetDouble("Amount", member.m_dAmount) || !t.Store())
                    return false;
            }
        }
    }
    return true;
}

// ---- Receipt tables ----

bool CSchedDoc::WriteSxRqRecTable()
{
    CSxTableWriter t(*this, "SXRQREC");
    if (!t.Open() || !t.Long("SXRqRecID") || !t.Instant("StartDate", "StartTime") ||
        !t.Instant("StopDate", "StopTime") || !t.Text("Material", 3) || !t.Double("Amount") || !t.Double("Cost") ||
        !t.EndFields())
        return false;
    for (int i = 0; i < m_aReceipts.GetSize(); ++i)
    {
        const CReceipt& r = *m_aReceipts[i];
        // Receipt times are already calendar instants, so m_dtStart is not added here. A cost of
        // exactly 1e30 leaves the Cost field unset, while the rest of the row is still stored.
        if (!t.Row() || !t.SetLong("SXRqRecID", ReceiptId(r, i)) ||
            !t.SetInstant("StartDate", "StartTime", r.m_start.m_dt) ||
            !t.SetInstant("StopDate", "StopTime", r.m_end.m_dt) || !t.SetText("Material", r.m_material) ||
            !t.SetDouble("Amount", r.m_amount) || (r.m_cost != 1e30 && !t.SetDouble("Cost", r.m_cost)) || !t.Store())
            return false;
    }
    return true;
}

// Writes one row per receipt and tank. The tanks of one receipt share its SXRqRecID, so the id is
// not unique in this table.
bool CSchedDoc::WriteSxRqRecTTable()
{
    CSxTableWriter t(*this, "SXRQRECT");
    if (!t.Open() || !t.Long("SXRqRecID") || !t.Text("Tank", 3) || !t.Double("Max") || !t.EndFields())
        return false;
    for (int i = 0; i < m_aReceipts.GetSize(); ++i)
    {
        const CReceipt& r = *m_aReceipts[i];
        for (int j = 0; j < r.m_tankReceipts.GetSize(); ++j)
        {
            const CPeriodReceipt& part = *r.m_tankReceipts[j];
            if (!t.Row() || !t.SetLong("SXRqRecID", ReceiptId(r, i)) || !t.SetText("Tank", part.m_tank) ||
                !t.SetDouble("Max", part.m_tankAmount) || !t.Store())
                return false;
        }
    }
    return true;
}

// Works in two passes: the first builds m_receiptAllocations from receipts, tanks and periods, the
// second writes that list. The list is emptied on entry, so leftovers of a run that failed halfway
// are not written again, and it stays filled on return for the driver to clear.
bool CSchedDoc::WriteSxRecptsTable()
{
    m_receiptAllocations.DeleteAll();
    CSxTableWriter t(*this, "SXRECPTS");
    if (!t.Open() || !t.Long("SXRqRecID") || !t.Instant("StartDate", "StartTime") ||
        !t.Instant("StopDate", "StopTime") || !t.Text("PERIOD", 1) || !t.Text("Material", 3) || !t.Text("Tank", 3) ||
        !t.Double("Allocated") || !t.Double("Max") || !t.EndFields())
        return false;
    const bool ratio = schedframe::Settings().m_RatioReceipts.GetValue() == 1;
    for (int i = 0; i < m_aReceipts.GetSize(); ++i)
    {
        const CReceipt& r = *m_aReceipts[i];
        const int T = r.m_tankReceipts.GetSize();
        for (int j = 0; j < T; ++j)
            for (int k = 1; k <= m_nPeriods; ++k)
            {
                // The tank sequence is laid out period by period with T entries each. With T = 3,
                // period 2 and tank index 1 this is (2 - 1) * 3 + 1 = 4.
                const int ordered = (k - 1) * T + j;
                // The sequence applies just when the ratio setting is on, the period is already
                // scheduled and the sequence is long enough; otherwise the receipt's own tank
                // entry j is used for the period.
                const CPeriodReceipt& part =
                    ratio && k <= m_nLastScheduledPeriod && ordered < r.m_tankSequence.GetSize()
                        ? *r.m_tankSequence[ordered]
                        : *r.m_tankReceipts[j];
                // The part's amounts and windows are indexed from 0, whereas m_aPeriodStarts and
                // m_aPeriodLengths below are indexed by k from 1.
                const size_t slot = static_cast<size_t>(k - 1);
                auto record = std::make_unique<CSxRecpt>(part.m_tank, r.m_material);
                record->m_period = k;
                record->m_receiptId = ReceiptId(r, i);
                // A part whose amount arrays are shorter than the number of periods counts as 0
                // for the missing ones.
                record->m_allocatedAmount =
                    k - 1 < part.m_allocatedAmount.GetSize() ? part.m_allocatedAmount[k - 1] : 0.0;
                record->m_plannedAmount = k - 1 < part.m_plannedAmount.GetSize() ? part.m_plannedAmount[k - 1] : 0.0;
                // A window start of 0.0 means that no window is set; the record then keeps the
                // times its constructor gave it.
                if (slot < part.m_windowStart.size() && part.m_windowStart[slot].m_dt != 0.0)
                {
                    record->m_startTime = part.m_windowStart[slot].m_dt - m_dtStart.m_dt;
                    record->m_endTime =
                        (slot < part.m_windowEnd.size() ? part.m_windowEnd[slot].m_dt : 0.0) - m_dtStart.m_dt;
                }
                // A negative start marks a record without dates. It is kept as one piece and not
                // cut into days; a window that opens before the schedule start ends up here too.
                if (record->m_startTime < 0.0)
                {
                    // release() hands the record to the list, which frees it in DeleteAll.
                    m_receiptAllocations.Add(record.release());
                    continue;
                }
                // A dated window becomes one record per day piece, with both amounts scaled by the
                // piece's share: 100 allocated over shares 0.25 and 0.75 is stored as 25 and 75.
                for (const CSxDayPiece& piece :
                     CutIntoDays(m_aPeriodStarts[k], m_aPeriodLengths[k], record->m_startTime, record->m_endTime))
                {
                    auto* p = new CSxRecpt(*record);
                    p->m_startTime = piece.start;
                    p->m_endTime = piece.stop;
                    p->m_allocatedAmount = piece.share * record->m_allocatedAmount;
                    p->m_plannedAmount = piece.share * record->m_plannedAmount;
                    m_receiptAllocations.Add(p);
                }
            }
    }
    for (int i = 0; i < m_receiptAllocations.GetSize(); ++i)
    {
        const CSxRecpt& a = *m_receiptAllocations[i];
        // Same test as in the first pass: undated records are stored with their amounts but
        // without start and stop fields.
        const bool dated = a.m_startTime >= 0.0;
        if (!t.Row() || !t.SetLong("SXRqRecID", a.m_receiptId) ||
            (dated && (!t.SetInstant("StartDate", "StartTime", m_dtStart.m_dt + a.m_startTime) ||
                       !t.SetInstant("StopDate", "StopTime", m_dtStart.m_dt + a.m_endTime))) ||
            !t.SetText("PERIOD", PeriodNameOf(a.m_period)) || !t.SetText("Material", a.m_material) ||
            !t.SetText("Tank", a.m_tankName) || !t.SetDouble("Allocated", a.m_allocatedAmount) ||
            !t.SetDouble("Max", a.m_plannedAmount) || !t.Store())
            return false;
    }
    return true;
}

// ---- Yield and quality tables ----

bool CSchedDoc::WriteSxSkdYldTable()
{
    CSxTableWriter t(*this, "SXSKDYLD");
    if (!t.Open() || !t.Text("Period", 1) || !t.Text("Unit", 20) || !t.Text("Mode", 20) || !t.Text("Stream", 20) ||
        !t.Double("Value") || !t.EndFields())
        return false;
    CScheduleResultLists& lists = GetScheduleResultLists();
    // A reference to the shared result list, not a copy: the combining below removes and adds
    // entries in it.
    CAutoDestructArray<CPtrArray, CYield*>& yields = lists.yields;
    const auto findYield = [&yields](const CString& key, const CString& period) -> int
    {
        for (int i = 0; i < yields.GetSize(); ++i)
            if (yields[i]->m_key == key && yields[i]->m_periodName == period)
                return i;
        return -1;
    };
    // The yields of the units an SXSKDLNK row combines, weighted by their operations' rates.
    std::vector<CYield*> combined;
    // Combined yields are held apart until the loops end, so that findYield sees just the original
    // ones and a combined yield is never merged again.
    for (int p = 1; p <= m_nPeriods; ++p)
    {
        const CString period = PeriodNameOf(p);
        for (int l = 0; l < m_sxSkdLinks.GetSize(); ++l)
        {
            const CSxSkdLnk& link = *m_sxSkdLinks[l];
            if (link.m_combineUnits.IsEmpty())
                continue;
            struct Sum
            {
                CString stream;
                double weighted = 0.0, weights = 0.0;
            };
            std::vector<Sum> sums;
            for (POSITION pos = link.m_combineUnits.GetHeadPosition(); pos;)
            {
                // The link names its units by row name, while the unit operations carry the code,
                // so the name is translated before the comparison.
                const CString code = SkedLinkTextOf(link.m_combineUnits.GetNext(pos));
                for (const auto& op : lists.unitOps)
                {
                    if (op->m_code != code || op->m_periodTag != period)
                        continue;
                    const int y = findYield(op->m_code + ":" + op->m_periodTag, period);
                    if (y < 0)
                        continue;
                    const CYield& yield = *yields[y];
                    for (int v = 0; v < yield.m_values.GetSize(); ++v)
                    {
                        const CStreamValue& value = *yield.m_values[v];
                        auto sum = std::find_if(sums.begin(), sums.end(),
                                                [&](const Sum& s) { return s.stream == value.m_streamName; });
                        if (sum == sums.end())
                            sum = sums.insert(sums.end(), Sum{value.m_streamName});
                        // Rate-weighted average per stream: values 0.2 at rate 100 and 0.4 at rate
                        // 300 give (20 + 120) / 400 = 0.35. An operation whose yield lacks the
                        // stream adds no weight to it.
                        sum->weighted += value.m_value * op->m_rate;
                        sum->weights += op->m_rate;
                    }
                    // A yield that went into the sum leaves the list, so it is not written beside
                    // the combined one and cannot be counted twice. The reference taken above must
                    // not be used after this.
                    yields.DeleteAt(y);
                }
            }
            // Drops streams with no positive weight or an average below 0.001 in size. Running
            // from the back keeps the remaining indexes valid while erasing.
            for (size_t s = sums.size(); s-- > 0;)
                if (!(sums[s].weights > 0.0) || std::fabs(sums[s].weighted / sums[s].weights) < 0.001)
                    sums.erase(sums.begin() + static_cast<std::ptrdiff_t>(s));
            if (sums.empty())
                continue;
            const CString key = link.m_code + ":" + link.m_mode;
            // Several links with the same code and mode add their streams to one yield for the
            // period instead of creating a second.
            auto target = std::find_if(combined.begin(), combined.end(),
                                       [&](const CYield* y) { return y->m_key == key && y->m_periodName == period; });
            CYield* yield = target != combined.end() ? *target : combined.emplace_back(new CYield(key, period));
            for (const Sum& s : sums)
                yield->m_values.Add(new CStreamValue(s.stream, s.weights > 0.0 ? s.weighted / s.weights : 0.0));
        }
    }
    // The combined yields were held by plain pointers until now; from here on the list owns them.
    for (CYield* y : combined)
        yields.Add(y);
    std::stable_sort(yields.GetData(), yields.GetData() + yields.GetSize(),
                     [](const CYield* a, const CYield* b) { return *a < *b; });
    bool written = true;
    for (int i = 0; i < yields.GetSize() && written; ++i)
    {
        const CYield& y = *yields[i];
        for (int v = 0; v < y.m_values.GetSize() && written; ++v)
            written = t.Row() && t.SetText("Period", y.m_periodName) && t.SetText("Unit", y.GetKeyHead()) &&
                      t.SetText("Mode", y.GetKeyTail()) &&
                      t.SetText("Stream", SchedulerCodeOf(y.m_values[v]->m_streamName)) &&
                      t.SetDouble("Value", y.m_values[v]->m_value) && t.Store();
    }
    // The list is emptied after a complete write; after a failed one the yields remain in it,
    // already combined.
    if (written)
        yields.DeleteAll();
    return written;
}

// Writes one row per quality result. The mode defaults to the period tag and the stream to the
// planning code; the first SXSKDSRE row for that code replaces either one, but just where its own
// field is not empty.
bool CSchedDoc::WriteSxSkdYqlTable()
{
    CSxTableWriter t(*this, "SXSKDYQL");
    if (!t.Open() || !t.Instant("Date", "Time") || !t.Text("Period", 1) || !t.Text("Mode", 20) ||
        !t.Text("Stream", 20) || !t.Text("Quality", 20) || !t.Double("Value") || !t.EndFields())
        return false;
    for (const auto& q : GetScheduleResultLists().qualities)
    {
        CString mode = q->m_periodTag, stream = q->m_streamCode;
        for (int i = 0; i < m_sxSkdSRes.GetSize(); ++i)
            if (m_sxSkdSRes[i]->m_planningCode == q->m_streamCode)
            {
                if (!m_sxSkdSRes[i]->m_mode.IsEmpty())
                    mode = m_sxSkdSRes[i]->m_mode;
                if (!m_sxSkdSRes[i]->m_schedulerCode.IsEmpty())
                    stream = m_sxSkdSRes[i]->m_schedulerCode;
                break;
            }
        // The quality's time is already a calendar instant, so no schedule start is added.
        if (!t.Row() || !t.SetInstant("Date", "Time", q->m_time.m_dt) || !t.SetText("Period", q->m_periodTag) ||
            !t.SetText("Mode", mode) || !t.SetText("Stream", stream) || !t.SetText("Quality", q->m_quality) ||
            !t.SetDouble("Value", q->m_value) || !t.Store())
            return false;
    }
    return true;
}
