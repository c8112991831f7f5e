// The merged tables of a global model with the older result format, written
// at the end of a run into the global model's results database: QRCAPID of
// the reported local models with their codes, and QRDEMAND and QRSUPPLY
// spread day by day over their periods (QRDAYDEM, QRDAYSUP).
#include "appcore/QUOR32App.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "platform/db/DbException.h"
#include "platform/os/Path.h"
#include "results/runrecords/RunRecords.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/ExportTable.h"
#include "results/runrecords/RunRows.h"

#include <cmath>
#include <vector>

namespace
{

// Compares without regard to case, so "North" matches "NORTH"; with an empty list no local model
// counts as reported.
bool IsReported(const CLocalModelLists& lists, const CString& strName)
{
    for (int j = 0; j < lists.m_reportedLocalModelNames.GetSize(); ++j)
        if (lists.m_reportedLocalModelNames[j].CompareNoCase(strName) == 0)
            return true;
    return false;
}

// Spreads the rows of QRDEMAND (bDemand) or QRSUPPLY over the days of their periods.
BOOL WriteDayTable(CQUOR32App& app, bool bDemand)
{
    CQuorModelFile* model = app.m_model.get();
    if (!model)
        return TRUE;
    CModelSettingValues& s = model->m_settings;
    // The table is wanted only for a global periodic model with the old output format on, its own
    // create switch set and no SQL Server output. Anything else answers TRUE, because having
    // nothing to write is not a failure.
    const bool wanted = s.m_ModelType.GetValue() == MODELTYPE_GLOBAL_PERIODIC &&
                        s.m_UseOldOutputDatabaseFormatOn.GetValue() != 0 &&
                        (bDemand ? s.m_CreateQRDAYDEM : s.m_CreateQRDAYSUP).GetValue() != 0 && !s.IsSqlServerOutput();
    if (!wanted)
        return TRUE;
    CResultsContext* e = GetPreparedExport();
    if (!e)
        return FALSE;
    const char* value = bDemand ? "PRICE" : "COST";
    // Declare answers false for a table that did not open, so its one test covers both the open
    // and the column definitions.
    CExportTable t(*e, bDemand ? "QRDAYDEM" : "QRDAYSUP", model->m_strModelName);
    if (!t.Declare({{"RUNID", kColText, 4},
                    {"CASE", kColShort, 0},
                    {"MODELID", kColText, 1},
                    {"MARKETID", kColText, 1},
                    {"STRMID", kColText, 3},
                    {"DATE", kColDate, 0},
                    {"PERIOD", kColText, 1},
                    {"ACTIVITY", kColDouble, 0},
                    {value, kColDouble, 0},
                    {"INDEX", kColLong, 0}}))
        return FALSE;
    std::vector<std::vector<CDbValue>> rows;
    // The order of the names here fixes the row positions used below: demand rows hold PERIOD at 4
    // and PRICE at 6, while supply rows hold PERIOD at 3 and COST at 5.
    const bool read = bDemand
                          ? ReadRunRows(*e, model, app.m_runIdText, "QRDEMAND",
                                        {"CASE", "MODELID", "MARKETID", "STRMID", "PERIOD", "ACTIVITY", "PRICE"}, rows)
                          : ReadRunRows(*e, model, app.m_runIdText, "QRSUPPLY",
                                        {"CASE", "MODELID", "STRMID", "PERIOD", "ACTIVITY", "COST"}, rows);
    if (!read)
        return FALSE;
    const auto& periods = GetPeriodList(app).m_periods;
    long index = 0;
    for (const auto& row : rows)
    {
        // The supply rows have no market: their columns sit one place earlier.
        const int shift = bDemand ? 0 : 1;
        const CString period = TextOf(row[4 - shift]);
        // Tested for each row, so an empty period list fails only when there are rows to spread.
        // It also guarantees that the search below sets found at least once before it is used.
        if (periods.GetSize() == 0)
            return FALSE;
        double start = s.m_CommonStartDate.GetValue();
        const CQuorPeriod* found = nullptr;
        // Adds up the lengths of the periods before the match. With a common start of 45000 and
        // lengths 7, 7 and 14, a row of the third period starts at 45014 and fills the dates 45014
        // to 45027. The last length is never added, so a name that matches no period falls to the
        // last one with that period's own start date.
        for (int p = 0; p < periods.GetSize(); ++p)
        {
            found = periods.GetAt(p);
            if (found->name == period)
                break;
            if (p + 1 < periods.GetSize())
                start += found->length;
        }
        for (int d = 0; d < found->length; ++d)
        {
            // INDEX starts at 1 and runs on through all rows and days; it does not restart with a
            // new row.
            ++index;
            // The chain stops at the first refused call, so a record that lacks a value never
            // reaches Update. Each day gets the row's full activity times 1000, not a share of it.
            bool ok = t.Add() && t.Text("RUNID", app.m_runIdText) && t.Short("CASE", LongOf(row[0])) &&
                      t.Text("MODELID", TextOf(row[1])) && (!bDemand || t.Text("MARKETID", TextOf(row[2]))) &&
                      t.Text("STRMID", TextOf(row[3 - shift])) && t.Date("DATE", start + d) &&
                      t.Text("PERIOD", period) && t.Double("ACTIVITY", DoubleOf(row[5 - shift]) * 1000.0) &&
                      t.Double(value, DoubleOf(row[6 - shift])) && t.Long("INDEX", index) && t.Update();
            if (!ok)
                return FALSE;
        }
    }
    return TRUE;
}

} // namespace

// Answers TRUE without opening anything unless a global model is open and its output does not go
// to SQL Server. The table is declared before the local models are looked at, so that happens even
// when none of them adds a row.
BOOL MergeQrCapIdTable(CQUOR32App& app)
{
    if (!app.m_model || !app.m_model->IsGlobal() || app.m_model->m_settings.IsSqlServerOutput())
        return TRUE;
    CResultsContext* e = GetPreparedExport();
    if (!e)
        return FALSE;
    CExportTable t(*e, "QRCAPID", app.m_model->m_strModelName);
    if (!t.Declare({{"RUNID", kColText, 4},
                    {"CASE", kColShort, 0},
                    {"MODELID", kColText, 1},
                    {"CAPID", kColText, 3},
                    {"DESC", kColText, 20},
                    {"UOM", kColText, 3},
                    {"ROWORDER", kColLong, 0}}))
        return FALSE;
    const CLocalModelLists& lists = GetLocalModelLists(app);
    for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
    {
        CQuorModelFile* local = lists.m_localModelFiles.GetAt(i);
        if (!local || local->m_settings.m_DownReportOn.GetValue() == 0 || !IsReported(lists, local->m_strModelName))
            continue;
        std::vector<std::vector<CDbValue>> rows;
        if (!ReadRunRows(*e, local, app.m_runIdText, "QRCAPID", {"CASE", "CAPID", "DESC", "UOM", "ROWORDER"}, rows))
            continue; // a local model without readable rows is skipped
        // Files and codes are paired by position, so both lists must keep the same order. A file
        // beyond the end of the code list gets an empty MODELID instead of an index out of range.
        const CString code = i < lists.m_localModelCodes.GetSize() ? lists.m_localModelCodes[i] : CString();
        // A refused write ends the whole merge, unlike an unreadable local model; rows added
        // before it are not taken back here.
        for (const auto& row : rows)
            if (!(t.Add() && t.Text("RUNID", app.m_runIdText) && t.Short("CASE", LongOf(row[0])) &&
                  t.Text("MODELID", code) && t.Text("CAPID", TextOf(row[1])) && t.Text("DESC", TextOf(row[2])) &&
                  t.Text("UOM", TextOf(row[3])) && t.Long("ROWORDER", LongOf(row[4])) && t.Update()))
                return FALSE;
    }
    return TRUE;
}

BOOL WriteQrDayDemandTable(CQUOR32App& app)
{
    return WriteDayTable(app, true);
}

BOOL WriteQrDaySupplyTable(CQUOR32App& app)
{
    return WriteDayTable(app, false);
}
