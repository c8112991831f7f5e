// The small scheduling tables: NOTDAILY, HOLIDAYS, TRNSTIME, COMBINE,
// TIMEOFF and OTHER, the inventory and blending limits (PINV, BLNCAP), the
// shutdowns, and the SEQUENCE entries laid onto the screen units. Every
// reader records the cells it takes in its table of m_sxTables.
#include "resources/StringIds.h"
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedHelpers.h"
#include "schedule/document/SchedTableFrame.h"

#include "appcore/StatusDisplay.h"
#include "model/settings/ModelSettingValues.h"
#include "tables/TableText.h"

#include <cmath>

using schedframe::Status;

namespace
{
constexpr int kUnsetCode = -1000000;

bool IsTextColumnName(const CString& name)
{
    return name == "ROWNAMES" || name == "TEXT";
}

// The date-time of a cell; false for a cell that holds none.
bool DateOf(const CQuorIoTable& t, int r, int c, COleDateTime& out)
{
    return CellDateTime(t, r, c, out) && out.GetStatus() == COleDateTime::valid;
}

// The cells of a table passed on to the batch library as they are: texts
// for ROWNAMES and TEXT (under sTextName when given), numbers otherwise.
BOOL RecordWholeTable(const char* pszTable, CSX_Table& target, bool bTextAsText)
{
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, pszTable);
    const auto table = schedframe::ReadAllTable(pszTable);
    const Status status = schedframe::Check(*table, pszTable);
    if (status != Status::Read)
        return status == Status::Absent;
    for (int r = 0; r < table->GetRowCount(); ++r)
        for (int c = 0; c < table->GetColumnCount(); ++c)
        {
            if (table->IsNull(r, c))
                continue;
            const CString name = table->GetColumnNameText(c);
            if (IsTextColumnName(name))
            {
                CString text;
                if (bTextAsText)
                    table->GetText(text, r, c);
                else
                    text = table->GetString(r, c);
                schedframe::AddText(target, r, bTextAsText ? name : CString("TEXT"), text);
            }
            else
                schedframe::AddNumber(target, r, name, table->GetDouble(r, c));
        }
    return TRUE;
}
} // namespace

BOOL CSchedDoc::ReadNotDailyTable()
{
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, "NOTDAILY");
    const auto table = schedframe::ReadAllTable("NOTDAILY");
    const Status status = schedframe::Check(*table, "NOTDAILY");
    if (status != Status::Read)
        return status == Status::Absent;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CString key;
        table->GetKeyText(key, r, 0);
        if (key.IsEmpty())
            continue;
        schedframe::AddText(m_sxTables.m_NOTDAILY, r, "ROWNAMES", key);
        m_listNotDailyRows.AddTail("SELL" + key);
    }
    return TRUE;
}

BOOL CSchedDoc::ReadHolidaysTable()
{
    m_aDayFlags.RemoveAll();
    m_aDayFlags.Add(1);
    const double horizon = m_aPeriodLengths.GetSize() > 0 ? m_aPeriodLengths[0] : 0.0;
    for (int i = 1; i <= horizon + 1; ++i)
        m_aDayFlags.Add(1);
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, "HOLIDAYS");
    const auto table = schedframe::ReadTable("HOLIDAYS", "*", "Date", "Date");
    const Status status = schedframe::Check(*table, "HOLIDAYS");
    if (status != Status::Read)
        return status == Status::Absent;
    const int column = table->FindColumn("Date") >= 0 ? table->FindColumn("Date") : 0;
    if (column >= table->GetColumnCount())
        return TRUE;
    const double start = m_dtStart.m_dt;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        COleDateTime date;
        if (table->IsNull(r, column) || !DateOf(*table, r, column, date))
            continue;
        schedframe::AddDate(m_sxTables.m_HOLIDAYS, r, "Date", date);
        const double x = date.m_dt - start;
        if (date.m_dt < start || x > horizon)
            continue;
        const int d = static_cast<int>(x + 1.0);
        if (d >= 0 && d < m_aDayFlags.GetSize())
            m_aDayFlags[d] = 0;
    }
    return TRUE;
}

BOOL CSchedDoc::ReadTransitionTimeTable()
{
    m_aTransitionTimes.DeleteAll();
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, "TRNSTIME");
    const auto table = schedframe::ReadTable("TRNSTIME", "*", "*", "Unit");
    const Status status = schedframe::Check(*table, "TRNSTIME");
    if (status != Status::Read)
        return status == Status::Absent;
    const char* names[] = {"Unit", "FromMode", "ToMode", "Hours"};
    int columns[4];
    for (int i = 0; i < 4; ++i)
        if ((columns[i] = table->FindColumn(names[i])) < 0)
            return schedframe::MissingColumn(*table, names[i]);
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        bool blank = false;
        for (int c : columns)
            blank = blank || table->IsNull(r, c);
        if (blank)
            continue;
        const CString unit = table->GetString(r, columns[0]);
        const CString from = table->GetString(r, columns[1]);
        const CString to = table->GetString(r, columns[2]);
        if (!CellIsNumber(*table, r, columns[3]))
            return schedframe::CellFault(*table, "TRNSTIME", r, columns[3], "is not a number of hours.");
        const double hours = table->GetDouble(r, columns[3]);
        if (hours < 0.0)
            return schedframe::CellFault(*table, "TRNSTIME", r, columns[3], "cannot be negative.");
        schedframe::AddText(m_sxTables.m_TRNSTIME, r, "Unit", unit);
        schedframe::AddText(m_sxTables.m_TRNSTIME, r, "FromMode", from);
        schedframe::AddText(m_sxTables.m_TRNSTIME, r, "ToMode", to);
        schedframe::AddNumber(m_sxTables.m_TRNSTIME, r, "Hours", hours);
        if (hours <= 0.0 || unit.IsEmpty() || from.IsEmpty() || to.IsEmpty())
            continue;
        CTransitionTime* entry = nullptr;
        for (int i = 0; i < m_aTransitionTimes.GetSize() && !entry; ++i)
            if (m_aTransitionTimes[i]->m_strName == unit)
                entry = m_aTransitionTimes[i];
        if (!entry)
            m_aTransitionTimes.Add(entry = new CTransitionTime(unit));
        entry->m_aModes.Add(new CTransitionMode(from[0], to[0], hours / 24.0));
    }
    return TRUE;
}

BOOL CSchedDoc::ReadCombineTable()
{
    return RecordWholeTable("COMBINE", m_sxTables.m_COMBINE, true);
}

BOOL CSchedDoc::ReadTimeOffTable()
{
    return RecordWholeTable("TIMEOFF", m_sxTables.m_TIMEOFF, false);
}

BOOL CSchedDoc::ReadOtherTable()
{
    return RecordWholeTable("OTHER", m_sxTables.m_OTHER, false);
}

BOOL CSchedDoc::ApplySequenceToUnits()
{
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, "SEQUENCE");
    sched::ForEachScreenUnit(m_listScreens,
                             [this](CVRKUnitObject& unit)
                             {
                                 bool found = false;
                                 for (int m = 0; m < unit.m_aModes.GetSize() && !found; ++m)
                                     for (int i = 0; i < m_aSequences.GetSize() && !found; ++i)
                                     {
                                         const CSequence& row = *m_aSequences[i];
                                         if (row.m_strCode == unit.m_aModes[m]->m_strTimeSlice && row.m_dStart != 1e30)
                                         {
                                             unit.m_nInitialMode = unit.m_aModes[m]->m_nMode;
                                             unit.m_nInitialBatch = m;
                                             found = true;
                                         }
                                     }
                                 for (int m = 0; m < unit.m_aModes.GetSize(); ++m)
                                 {
                                     CVRKModeObject& mode = *unit.m_aModes[m];
                                     for (int i = 0; i < m_aSequences.GetSize(); ++i)
                                     {
                                         const CSequence& row = *m_aSequences[i];
                                         if (row.m_strCode != mode.m_strTimeSlice)
                                             continue;
                                         if (row.m_dSubMinBatch != 1e30)
                                             mode.m_dSubMinBatch = row.m_dSubMinBatch;
                                         if (row.m_nSynchronize != kUnsetCode)
                                         {
                                             mode.m_nSynchronize = row.m_nSynchronize;
                                             break;
                                         }
                                     }
                                 }
                             });
    return TRUE;
}

BOOL CSchedDoc::ReadPinvTable()
{
    m_aPinvRows.RemoveAll();
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, "PINV");
    const auto table = schedframe::ReadAllTable("PINV");
    const Status status = schedframe::Check(*table, "PINV", true);
    if (status != Status::Read)
        return FALSE;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CString key;
        table->GetKeyText(key, r, 0);
        bool disabled = false;
        for (int c = 0; c < table->GetColumnCount(); ++c)
        {
            if (table->IsNull(r, c))
                continue;
            const CString name = table->GetColumnNameText(c);
            if (IsTextColumnName(name))
            {
                CString text;
                table->GetText(text, r, c);
                schedframe::AddText(m_sxTables.m_PINV, r, name, text);
            }
            else
                schedframe::AddNumber(m_sxTables.m_PINV, r, name, table->GetDouble(r, c));
            if (name == "DISABLE")
            {
                disabled = table->GetDouble(r, c) != 0.0;
                break;
            }
        }
        if (disabled)
            continue;
        m_aPinvRows.Add(key);
        for (auto& [materialKey, m] : m_mapMaterials)
        {
            if (materialKey.Mid(4) != key)
                continue;
            for (int c = 0; c < table->GetColumnCount(); ++c)
            {
                if (table->IsNull(r, c))
                    continue;
                const CString name = table->GetColumnNameText(c);
                if (IsTextColumnName(name))
                    continue;
                const double v = table->GetDouble(r, c);
                if (name == "STATIC")
                    m->m_bSXStatic = v != 0.0;
                else if (name == "SXTOL")
                    m->m_dTolerance = v;
                else if (name == "SETTLE")
                    m->m_dSettleTime = v;
                else if (name == "MIN")
                    m->m_dMin = v;
                else if (name == "MAX")
                    m->m_dMax = v;
                else if (name.Left(3) == "MIN" && m->m_dMin == 1e30)
                    m->m_dMin = v;
                else if (name.Left(3) == "MAX" && m->m_dMax == 1e30)
                    m->m_dMax = v;
            }
        }
    }
    return TRUE;
}

BOOL CSchedDoc::ReadBlnCapTable()
{
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, "BLNCAP");
    m_aBlenderCaps.DeleteAll();
    const auto table = schedframe::ReadAllTable("BLNCAP");
    const Status status = schedframe::Check(*table, "BLNCAP");
    if (status != Status::Read)
        return status == Status::Absent;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CString key;
        table->GetKeyText(key, r, 0);
        auto* cap = new CBlnCap(key, m_nPeriodSlots);
        m_aBlenderCaps.Add(cap);
        const int n = table->GetColumnCount();
        for (int c = 0; c < n; ++c)
        {
            const CString name = table->GetColumnNameText(c);
            if (table->IsNull(r, c) || name.GetLength() < 3)
                continue;
            const bool minimum = name.Left(3) == "MIN", maximum = name.Left(3) == "MAX";
            if (!minimum && !maximum)
                continue;
            const int k = name.GetLength() == 3 ? 0 : GetPeriodIndex(name.Mid(3, 1));
            (minimum ? cap->m_minimum : cap->m_maximum)[k] = table->GetDouble(r, c);
        }
        for (int c = 0; c < n; ++c)
        {
            if (table->IsNull(r, c))
                continue;
            const CString name = table->GetColumnNameText(c);
            if (IsTextColumnName(name))
            {
                CString text;
                table->GetText(text, r, c);
                schedframe::AddText(m_sxTables.m_BLNCAP, r, name, text);
                continue;
            }
            const double v = table->GetDouble(r, c);
            schedframe::AddNumber(m_sxTables.m_BLNCAP, r, name, v);
            if (name == "SXMIN")
                for (int k = 0; k <= m_nPeriods && k < cap->m_minimum.GetSize(); ++k)
                    cap->m_minimum[k] = v;
        }
        for (int c = 0; c < n; ++c)
        {
            const CString name = table->GetColumnNameText(c);
            if (!table->IsNull(r, c) && name.GetLength() == 6 && name.Left(5) == "SXMIN")
                cap->m_minimum[GetPeriodIndex(name.Mid(5, 1))] = table->GetDouble(r, c);
        }
        for (int p = 1; p <= m_nPeriods; ++p)
        {
            if (cap->m_minimum[p] == 1e30)
                cap->m_minimum[p] = cap->m_minimum[0];
            if (cap->m_maximum[p] == 1e30)
                cap->m_maximum[p] = cap->m_maximum[0];
        }
    }
    return TRUE;
}

BOOL CSchedDoc::ReadShutdownTable()
{
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, "SHUTDOWN");
    const double S = m_dtStart.m_dt;
    double total = 0.0;
    for (double l : m_settings.periodLengths)
        total += l;
    const double H = S + total * m_settings.dPeriodTime;
    const auto table = schedframe::ReadTable("SHUTDOWN", "*", "*", "Unit");
    const Status status = schedframe::Check(*table, "SHUTDOWN");
    if (status != Status::Read)
        return status == Status::Absent;
    const int date = table->FindColumn("Date"), time = table->FindColumn("Time"),
              unitColumn = table->FindColumn("Unit"), days = table->FindColumn("Days");
    if (date < 0)
        return schedframe::MissingColumn(*table, "Date");
    if (unitColumn < 0)
        return schedframe::MissingColumn(*table, "Unit");
    if (days < 0)
        return schedframe::MissingColumn(*table, "Days");
    CSX_Table& values = m_sxTables.m_SHUTDOWN;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        COleDateTime start;
        if (table->IsNull(r, date) || !DateOf(*table, r, date, start))
            continue;
        schedframe::AddDate(values, r, "Date", start);
        if (time >= 0)
        {
            COleDateTime t, combined;
            if (table->IsNull(r, time) || !DateOf(*table, r, time, t))
                continue;
            schedframe::AddDate(values, r, "Time", t);
            if (!CombineDateAndTime(start, t, combined) || combined.GetStatus() != COleDateTime::valid)
                continue;
            start = combined;
        }
        if (table->IsNull(r, days))
            continue;
        const double length = table->GetDouble(r, days);
        schedframe::AddNumber(values, r, "Days", length);
        if (length <= 0.0)
            continue;
        const double end = start.m_dt + length;
        if (end < S || start.m_dt > H || table->IsNull(r, unitColumn))
            continue;
        CString name;
        table->GetText(name, r, unitColumn);
        schedframe::AddText(values, r, "Unit", name);
        CVRKUnitObject* unit = nullptr;
        sched::ForEachScreenUnit(m_listScreens,
                                 [&](CVRKUnitObject& u)
                                 {
                                     if (!unit && u.m_strTag == name)
                                         unit = &u;
                                 });
        double ws = S;
        for (int j = 0; j < m_nLastScheduledPeriod && j < static_cast<int>(m_settings.periodLengths.size()); ++j)
        {
            const double we = ws + m_settings.periodLengths[static_cast<size_t>(j)];
            const double b = std::max(start.m_dt, ws), e = std::min(end, we);
            if (!(end < ws || start.m_dt > we) && e - b > 0.0 && unit)
            {
                auto batch = std::make_unique<CVRKBatchObject>();
                batch->m_strUnit = name;
                batch->m_strSubMode = "Shut-Down";
                batch->m_nBatchNumber = -1;
                batch->m_nMode = batch->m_nModeIndex = batch->m_nSubmode = -1;
                batch->m_nPeriod = j + 1;
                batch->m_dStartTime = b - S;
                batch->m_dEndTime = e - S;
                InsertFixedBatch(*unit, std::move(batch));
            }
            ws = we;
        }
    }
    return TRUE;
}
