#include "host/ShutdownTable.h"

#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "host/PseudoTables.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "tables/IoCell.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/TableText.h"
#include "util/MessageBoxes.h"

#include <iterator>
#include <memory>
#include <mutex>

namespace
{

} // namespace

void InstallShutdownStrings()
{
    static const StringTableEntry kEntries[] = {
        {IDS_SHUTDOWN_NO_ENTRY_IN_RANGE,
         "None of the entries in table SHUTDOWN have dates within the range of the specified Start Date."},
        {IDS_SHUTDOWN_DAYS_EXCEED_PERIOD,
         "Accumulated shutdown days requested shutdown %1 days for unit %2 exceeds the period length %3."},
        {IDS_EXISTING_TABLE_UNREADABLE, "Unable to retrieve data from existing table"},
        {IDS_DATA_ASSISTANT_ERROR, "An internal Data Assistant error has occurred."},
        {IDS_MIXED_ROWNAMES, "Mixed numeric/text data cells in ROWNAMES column"},
        {IDS_COLUMN_MISSING_IN_TABLE, "Required column %1 is missing in %2"},
    };
    static std::once_flag once;
    // Ids another block already holds keep their (identical) text.
    std::call_once(once, [] { AddStringTableEntries(kEntries, std::size(kEntries)); });
}

namespace
{

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

CString FormatG(double value)
{
    CString text;
    text.Format("%g", value);
    return text;
}

void ResetCounts(const EngineTableRequest& req)
{
    for (int* cell : {req.rows, req.columns, req.textColumns})
        if (cell != nullptr)
            *cell = 0;
}

} // namespace

int DeliverShutdownTable(const std::vector<ShutdownEntry>& entries, const ShutdownHorizon& horizon,
                         const EngineTableRequest& req)
{
    ResetCounts(req);
    const int periods = static_cast<int>(horizon.periodLengths.size());
    if (periods == 0)
        return TABLE_NOT_FOUND;

    double total = 0.0;
    for (double length : horizon.periodLengths)
        total += length;
    const double h0 = horizon.start;
    const double h1 = h0 + horizon.periodTime * total;

    std::vector<std::unique_ptr<CShutdown>> records;
    for (const ShutdownEntry& e : entries)
    {
        if (!e.usable || !e.hasDays || !(e.days > 0.0))
            continue;
        const double s = e.start;
        const double end = s + e.days;
        if (end < h0 || s > h1 || e.unit.IsEmpty())
            continue;
        CShutdown* record = nullptr;
        for (const auto& r : records)
            if (r->unit.Compare(e.unit) == 0)
            {
                record = r.get();
                break;
            }
        if (record == nullptr)
        {
            records.push_back(std::make_unique<CShutdown>(e.unit, periods));
            record = records.back().get();
        }
        // Period windows follow each other from the horizon start; an outage
        // touching a window only at its edge adds an overlap of 0.
        double p0 = h0;
        for (int k = 0; k < periods; ++k)
        {
            const double p1 = p0 + horizon.periodLengths[static_cast<size_t>(k)];
            if (!(end < p0 || s > p1))
            {
                double overlap = end - s;
                if (s < p0)
                    overlap -= p0 - s;
                if (end > p1)
                    overlap -= end - p1;
                record->days[static_cast<size_t>(k)] += overlap;
            }
            p0 = p1;
        }
    }

    if (records.empty())
        WriteRunMessage(LoadText(IDS_SHUTDOWN_NO_ENTRY_IN_RANGE), RUNMSG_WARNING);

    for (const auto& record : records)
        for (int k = 0; k < periods; ++k)
        {
            const double length = horizon.periodLengths[static_cast<size_t>(k)];
            double& days = record->days[static_cast<size_t>(k)];
            if (days > length)
            {
                ShowWarningFormat3(IDS_SHUTDOWN_DAYS_EXCEED_PERIOD, FormatG(days), record->unit, FormatG(length));
                return TABLE_NOT_FOUND;
            }
            days = length > 0.0 ? days / length : 0.0;
        }

    // The shape is checked against the request before anything is written.
    const int rowCount = static_cast<int>(records.size());
    if (periods > req.maxColumns || req.columnKeys == nullptr || req.columnKeyWidth < 1 || req.columns == nullptr)
        return TABLE_TOO_MANY_COLUMNS;
    if (rowCount > 0 &&
        (rowCount > req.maxRows || req.rowKeys == nullptr || req.rowKeyWidth < 1 || req.rows == nullptr))
        return TABLE_TOO_MANY_ROWS;
    if (rowCount > 0 && (req.values == nullptr || static_cast<long long>(rowCount) * periods > req.valueCapacity))
        return TABLE_VALUES_FULL;

    for (int k = 0; k < periods; ++k)
    {
        CString name;
        name.Format("PER%d", k + 1);
        formats::PutBlankPadded(req.columnKeys + static_cast<std::ptrdiff_t>(k) * req.columnKeyWidth,
                                static_cast<size_t>(req.columnKeyWidth), name.str());
    }
    *req.columns = periods;
    if (req.textColumns != nullptr)
        *req.textColumns = 0;
    for (int r = 0; r < rowCount; ++r)
    {
        const CShutdown& record = *records[static_cast<size_t>(r)];
        formats::PutBlankPadded(req.rowKeys + static_cast<std::ptrdiff_t>(r) * req.rowKeyWidth,
                                static_cast<size_t>(req.rowKeyWidth), record.unit.str());
        for (int k = 0; k < periods; ++k)
            req.values[r * periods + k] = static_cast<float>(record.days[static_cast<size_t>(k)]);
    }
    if (req.rows != nullptr)
        *req.rows = rowCount;
    return 0;
}

int BuildShutdownPseudoTable(CQuorModelFile& model, const EngineTableRequest& req)
{
    ResetCounts(req);
    ShutdownHorizon horizon;
    const CQuorPeriodList& periods = AppSession().Periods();
    for (int k = 0; k < periods.m_periods.GetSize(); ++k)
        horizon.periodLengths.push_back(periods.m_periods[k]->length);
    if (horizon.periodLengths.empty())
        return TABLE_NOT_FOUND;
    if (req.values != nullptr)
        for (int i = 0; i < req.valueCapacity; ++i)
            req.values[i] = 1e30f;
    horizon.start = model.m_settings.m_CommonStartDate.GetValue();
    horizon.periodTime = model.m_settings.m_PERIODTIME.GetValue();

    CTableSourceListOf<CQuorModelFile> sources(model);
    CQuorIoTable table("SHUTDOWN", "*", "*", &sources, nullptr, "Unit", FALSE);
    switch (table.GetReadStatus())
    {
    case 1: return 0; // the model has no SHUTDOWN table: an empty table
    case 2:
        ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, table.sourceName, table.sheetName);
        return TABLE_NOT_FOUND;
    case 4: ShowWarningId(IDS_DATA_ASSISTANT_ERROR); return TABLE_NOT_FOUND;
    case 21: ShowWarningWithDetail(IDS_MIXED_ROWNAMES, table.sourceName, table.sheetName); return TABLE_NOT_FOUND;
    default: break;
    }

    const int dateColumn = table.FindColumn("Date");
    const int timeColumn = table.FindColumn("Time");
    const int unitColumn = table.FindColumn("Unit");
    const int daysColumn = table.FindColumn("Days");
    CString source;
    table.GetSourceText(source);
    for (const auto& [column, name] :
         {std::pair{dateColumn, "Date"}, std::pair{unitColumn, "Unit"}, std::pair{daysColumn, "Days"}})
        if (column < 0)
        {
            ShowWarningFormat2(IDS_COLUMN_MISSING_IN_TABLE, name, source);
            return TABLE_NOT_FOUND;
        }

    std::vector<ShutdownEntry> entries;
    entries.reserve(static_cast<size_t>(table.GetRowCount()));
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        ShutdownEntry e;
        COleDateTime start;
        if (!table.IsNull(r, dateColumn) && CellDateTime(table, r, dateColumn, start))
        {
            e.usable = true;
            if (timeColumn >= 0)
            {
                COleDateTime time, combined;
                e.usable = !table.IsNull(r, timeColumn) && CellDateTime(table, r, timeColumn, time) &&
                           CombineDateAndTime(start, time, combined) != 0 &&
                           combined.GetStatus() == COleDateTime::valid;
                start = combined;
            }
            e.start = start;
        }
        if (!table.IsNull(r, daysColumn))
        {
            e.hasDays = true;
            e.days = table.GetDouble(r, daysColumn);
        }
        if (!table.IsNull(r, unitColumn))
            table.GetText(e.unit, r, unitColumn);
        entries.push_back(e);
    }
    return DeliverShutdownTable(entries, horizon, req);
}
