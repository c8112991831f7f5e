// SEQUENCE in its TimeSlice layout (the unit operations the scheduler lays
// on the time axis) and TNK2TNK (the tank transfer lines, with the shipments
// that leave by them).
#include "resources/StringIds.h"
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedTableFrame.h"

#include "appcore/AppSession.h"
#include "appcore/ReceiptsAndShipments.h"
#include "appcore/RunLog.h"
#include "appcore/StatusDisplay.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <vector>

using schedframe::Status;

namespace
{
// A row whose m_nSynchronize equals this value belongs to no group, so its start date is never
// passed on to other rows.
constexpr int kUnsetCode = -1000000;

// %g keeps six significant digits, so 1234567 appears in a warning as 1.23457e+06.
CString Number(double d)
{
    CString text;
    text.Format("%g", d);
    return text;
}

// Linear scan with an exact, case-sensitive match. It does not rely on the sort order, because it
// runs while the rows are still in table order. The row returned stays the array's.
CSequence* FindTimeSliceRow(const CAutoDestructArray<CPtrArray, CSequence*>& rows, const CString& code)
{
    for (int i = 0; i < rows.GetSize(); ++i)
        if (rows[i]->m_strCode == code)
            return rows[i];
    return nullptr;
}
} // namespace

// Rebuilds m_aSequences and stops at the first bad row with a warning. Since the array is emptied
// first and filled row by row, a failed read leaves the rows accepted so far, unsorted and without
// the group start dates.
BOOL CSchedDoc::ReadTimeSliceTable()
{
    SetStatusBarTextFormatted(IDS_SX_READING_TABLE, "SEQUENCE");
    m_aSequences.DeleteAll();
    const auto table = schedframe::ReadTable("SEQUENCE", "*", "*", "TimeSlice");
    // Any status but Read ends the load here, an absent table included. ReadTankTransferTable, by
    // contrast, accepts an absent table.
    if (schedframe::Check(*table, "SEQUENCE", true) != Status::Read)
        return FALSE;
    // Only these columns must exist; their cells may still be null, and an empty MinRate then
    // counts as 0. Every other column may be missing altogether.
    const char* required[] = {"TimeSlice", "Start", "MinRate", "MaxRate", "ModeMinBatch"};
    for (const char* name : required)
        if (table->FindColumn(name) < 0)
            return schedframe::MissingColumn(*table, name);
    const int code = table->FindColumn("TimeSlice"), start = table->FindColumn("Start"),
              minRate = table->FindColumn("MinRate"), maxRate = table->FindColumn("MaxRate"),
              modeMin = table->FindColumn("ModeMinBatch"), subMin = table->FindColumn("SubMinBatch"),
              sync = table->FindColumn("Synchronize"), type = table->FindColumn("Type"),
              idle = table->FindColumn("Idle"), split = table->FindColumn("SplitBatch"),
              move = table->FindColumn("BatchMoveIncrement"), unit = table->FindColumn("Unit"),
              blending = table->FindColumn("BlendingUnit"), description = table->FindColumn("Description");
    // FindColumn gives a negative index for a missing column, so the c >= 0 test must come first.
    // A missing column and a null cell are then handled alike.
    const auto filled = [&](int r, int c) { return c >= 0 && !table->IsNull(r, c); };
    std::vector<int> groups;
    // The setting is in hours while batch times are in days: a setting of 6 becomes 0.25.
    const double moveDefault = schedframe::Settings().m_ScheduleOperationMoveIncrement.GetValue() / 24.0;
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        if (!filled(r, code))
            continue;
        // The unique_ptr frees the row on each of the early returns below; the array takes it over
        // only once the whole row has passed.
        auto row = std::make_unique<CSequence>();
        table->GetKeyText(row->m_strCode, r, 0);
        const CString& c = row->m_strCode;
        if (!row->IsValidCode())
            return ShowWarningFormat1(IDS_SX_INVALID_TIMESLICE, c);
        if (FindTimeSliceRow(m_aSequences, c))
            return ShowWarningFormat1(IDS_SX_DUPLICATE_TIMESLICE, c);
        // Idle is read before the rates because it decides which rate rules apply. An empty, zero
        // or negative cell means not idle.
        row->m_bIdle = filled(r, idle) && table->GetDouble(r, idle) > 0.0;
        if (!filled(r, maxRate))
        {
            if (!row->m_bIdle)
                return ShowWarningFormat1(IDS_SX_MAXRATE_MISSING, c);
            // An idle row needs no rate, so a missing one becomes a practically unlimited value. A
            // rate that is given for an idle row is taken without the validity check.
            row->m_dMaxRate = 1e30;
        }
        else
        {
            row->m_dMaxRate = table->GetDouble(r, maxRate);
            if (!row->m_bIdle && !row->IsMaxRateValid())
                return ShowWarningFormat2(IDS_SX_MAXRATE_INVALID, Number(row->m_dMaxRate), c);
        }
        row->m_dMinRate = filled(r, minRate) ? table->GetDouble(r, minRate) : 0.0;
        if (!row->IsMinRateValid())
            return ShowWarningFormat2(IDS_SX_MINRATE_INVALID, Number(row->m_dMinRate), c);
        if (filled(r, modeMin))
        {
            row->m_dModeMinBatch = table->GetDouble(r, modeMin);
            if (!row->IsModeMinBatchValid())
                return ShowWarningFormat2(IDS_SX_MODEMINBATCH_INVALID, Number(row->m_dModeMinBatch), c);
        }
        // Read after ModeMinBatch, since the warning quotes both values.
        if (filled(r, subMin))
        {
            row->m_dSubMinBatch = table->GetDouble(r, subMin);
            if (!row->IsSubMinBatchValid())
                return ShowWarningFormat3(IDS_SX_SUBMINBATCH_INVALID, Number(row->m_dSubMinBatch), c,
                                          Number(row->m_dModeMinBatch));
        }
        if (filled(r, start))
            row->m_dStart = table->GetDouble(r, start);
        if (filled(r, sync))
            row->m_nSynchronize = table->GetLong(r, sync);
        // Trailing blanks are dropped before the comparison, which is case-sensitive. An empty
        // cell and "UnitOp" both leave m_nType as constructed.
        if (filled(r, type))
        {
            CString text;
            table->GetText(text, r, type);
            text.TrimRight();
            if (text == "TankTransfer")
                row->m_nType = 1;
            else if (!text.IsEmpty() && text != "UnitOp")
                return ShowWarningFormat2(IDS_SX_TYPE_INVALID, text, c);
        }
        if (filled(r, description))
            table->GetText(row->m_strDescription, r, description);
        row->m_bBlendingUnit = filled(r, blending);
        // 1e30 marks a row without a start date. Each group with at least one dated row is noted
        // once.
        if (row->m_dStart != 1e30 && row->m_nSynchronize != kUnsetCode &&
            std::find(groups.begin(), groups.end(), row->m_nSynchronize) == groups.end())
            groups.push_back(row->m_nSynchronize);
        if (row->m_bIdle)
        {
            // Only idle rows take a move increment. The positive check also covers the default, so
            // a setting of 0 stops the load at the first idle row that has no value of its own.
            row->m_dBatchMoveIncrement = filled(r, move) ? table->GetDouble(r, move) : moveDefault;
            if (row->m_dBatchMoveIncrement <= 0.0)
                return ShowWarningFormat2(IDS_SX_MOVEINCREMENT_INVALID, Number(row->m_dBatchMoveIncrement), c);
        }
        if (filled(r, split))
        {
            row->m_dSplitBatch = table->GetDouble(r, split);
            if (row->m_dSplitBatch <= 0.0)
                return ShowWarningFormat2(IDS_SX_SPLITBATCH_INVALID, Number(row->m_dSplitBatch), c);
        }
        if (filled(r, unit))
            table->GetText(row->m_strUnit, r, unit);
        m_aSequences.Add(row.release());
    }
    // Runs after all rows are read, because the dated row of a group may come after the undated
    // ones. Example: A (group 3, start 5) and B (group 3, no start) leave A at 5 and set B to 0.
    // Groups without any dated row keep 1e30.
    for (int g : groups)
        for (int i = 0; i < m_aSequences.GetSize(); ++i)
            if (m_aSequences[i]->m_nSynchronize == g && m_aSequences[i]->m_dStart == 1e30)
                m_aSequences[i]->m_dStart = 0.0;
    std::stable_sort(m_aSequences.GetData(), m_aSequences.GetData() + m_aSequences.GetSize(),
                     [](const CSequence* a, const CSequence* b) { return a->m_strCode.Compare(b->m_strCode) < 0; });
    return TRUE;
}

// Collects the rows of TNK2TNK under one CTransferLine per line name, then adds the shipments, cut
// by period, to those lines. The lines must exist before the shipments are matched, and
// LoadSolutionFile later finds them by the same "S" names.
BOOL CSchedDoc::ReadTankTransferTable(int nPeriodSlots)
{
    m_aTransferLines.DeleteAll();
    std::vector<CString> disabled;
    {
        const auto pinv = schedframe::ReadTable("PINV", "*", "DISABLE", "ROWNAMES");
        const int column = pinv->FindColumn("DISABLE");
        // If PINV cannot be read or has no DISABLE column, the list stays empty and no tank counts
        // as disabled.
        if (pinv->GetReadStatus() == 0 && column >= 0)
            for (int r = 0; r < pinv->GetRowCount(); ++r)
                if (!pinv->IsNull(r, column) && pinv->GetDouble(r, column) != 0.0)
                {
                    CString key;
                    pinv->GetKeyText(key, r, 0);
                    disabled.push_back(key);
                }
    }
    const auto table = schedframe::ReadTable("TNK2TNK", "*", "*", "Line");
    const Status status = schedframe::Check(*table, "TNK2TNK");
    // An absent table succeeds with no lines, and the shipments are then not read at all; any
    // other failure returns FALSE.
    if (status != Status::Read)
        return status == Status::Absent;
    const CString source = schedframe::SourceText(*table);
    const char* required[] = {"Line", "TankFrom", "TankTo", "Rate"};
    for (const char* name : required)
        if (table->FindColumn(name) < 0)
            return schedframe::MissingColumn(*table, name);
    const int lineColumn = table->FindColumn("Line"), from = table->FindColumn("TankFrom"),
              to = table->FindColumn("TankTo"), rate = table->FindColumn("Rate"), hours = table->FindColumn("MinHours"),
              description = table->FindColumn("Description");
    const auto isDisabled = [&](const CString& tank)
    { return std::find(disabled.begin(), disabled.end(), tank) != disabled.end(); };
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        // All four cells are demanded before the disabled tanks are looked at, so a gap in a row
        // that would be skipped still stops the load.
        for (const auto& [column, name] : {std::pair{lineColumn, "Line"}, std::pair{from, "TankFrom"},
                                           std::pair{to, "TankTo"}, std::pair{rate, "Rate"}})
            if (table->IsNull(r, column))
                return ShowWarningFormat2(IDS_SX_TRANSFER_VALUE_MISSING, name, source);
        CString line, tankFrom, tankTo;
        table->GetText(line, r, lineColumn);
        table->GetText(tankFrom, r, from);
        table->GetText(tankTo, r, to);
        const CString name = "S" + line;
        // Skipped before the line is created. A line whose rows all touch disabled tanks therefore
        // never exists, and a shipment by it ends in the unknown-line warning below.
        if (isDisabled(tankFrom) || isDisabled(tankTo))
            continue;
        const double dRate = table->GetDouble(r, rate);
        if (dRate < 0.0)
            return ShowWarningFormat4(IDS_SX_TRANSFER_RATE_NEGATIVE, name, tankFrom, tankTo, source);
        const double dHours = hours >= 0 && !table->IsNull(r, hours) ? table->GetDouble(r, hours) : 0.0;
        if (dHours < 0.0)
            return ShowWarningFormat1(IDS_SX_TRANSFER_HOURS_NEGATIVE, source);
        // The temporary serves only as a search key. Rows ABC T1 to T2 and ABC T1 to T3 share the
        // single line SABC with two transfers.
        CTransferLine* transfer = FindTransferLine(m_aTransferLines, CTransferLine(name));
        if (!transfer)
            m_aTransferLines.Add(transfer = new CTransferLine(name, nPeriodSlots));
        if (description >= 0 && !table->IsNull(r, description))
            table->GetText(transfer->m_strDescription, r, description);
        // The direction counts: T1 to T2 and T2 to T1 on one line are two different transfers.
        for (int i = 0; i < transfer->m_aTransfers.GetSize(); ++i)
            if (transfer->m_aTransfers[i]->m_strSource == tankFrom &&
                transfer->m_aTransfers[i]->m_strDestination == tankTo)
                return ShowWarningFormat4(IDS_SX_TRANSFER_DUPLICATE, name, tankFrom, tankTo, source);
        auto* pair = new CTankTransfer(tankFrom, tankTo, "", dRate);
        pair->m_dHours = dHours;
        transfer->m_aTransfers.Add(pair);
    }

    std::vector<RawShipment> shipments;
    CString error;
    const CQuorModelFile* open = AppSession().Model();
    const CString model = open ? open->m_strModelName : CString();
    if (!GetReceiptsAndShipments().ReadShipments(model, shipments, error))
    {
        if (!error.IsEmpty())
            WriteRunMessage(error, 2);
        return FALSE;
    }
    CPeriodWindows windows{m_dtStart, m_settings.periodLengths};
    for (const RawShipment& s : shipments)
    {
        // Incomplete shipments are passed over without a message. The rate test also guards the
        // division below.
        if (s.line.IsEmpty() || s.amount <= 0.0 || s.ratePerHour <= 0.0)
            continue;
        CTransferLine* transfer = FindTransferLine(m_aTransferLines, CTransferLine("S" + s.line));
        if (!transfer)
            return ShowWarningFormat1(IDS_SX_SHIP_LINE_UNKNOWN, s.line);
        // Rates go from per hour to per day. An amount of 600 at 50 per hour gives a rate of 1200,
        // 12 hours, and an end half a day after the start.
        CTankTransfer piece(s.material, "SHIP", "SHIP", s.ratePerHour * 24.0);
        piece.m_nKind = 1;
        piece.m_dHours = s.amount / s.ratePerHour;
        piece.m_dtStart = COleDateTime(s.start);
        piece.m_dtEnd = COleDateTime(s.start + piece.m_dHours / 24.0);
        for (int k = 0; k < windows.Count(); ++k)
        {
            // Each window clips a fresh copy, so cutting for one period does not shorten the
            // shipment for the next. A shipment that crosses a period boundary ends up as one
            // piece in each window it touches.
            auto copy = std::make_unique<CTankTransfer>();
            copy->CopyFrom(piece);
            if (copy->ClipToPeriod(windows.WindowStart(k), windows.WindowEnd(k)))
                transfer->m_aShipTransfers.Add(copy.release());
        }
    }
    return TRUE;
}
