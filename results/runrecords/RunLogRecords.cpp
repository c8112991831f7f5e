// The run log and the solution header: one record per case in PrLog and
// QRLOG11 of the run-log database, and in QRSOLUTN of each model's results
// database, all written through the application's export object.
#include "appcore/QUOR32App.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/db/DbException.h"
#include "platform/os/Path.h"
#include "results/ResultsDatabaseFile.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/ExportTable.h"
#include "results/runrecords/RunRecords.h"

#include <cmath>
#include <iterator>

CRunLogState& GetRunLogState()
{
    static CRunLogState state;
    return state;
}

CString FormatRunSpan(double dStart, double dEnd)
{
    double seconds = std::floor((dEnd - dStart) * 86400.0 + 0.5);
    if (seconds < 0)
        seconds = 0;
    // Hours past a day are kept (a 26-hour run is 26:00:00); the column holds
    // eight characters, so 100 hours and more are written as 99:59:59.
    if (seconds > 99 * 3600 + 59 * 60 + 59)
        seconds = 99 * 3600 + 59 * 60 + 59;
    const long total = static_cast<long>(seconds);
    CString text;
    text.Format("%02ld:%02ld:%02ld", total / 3600, (total / 60) % 60, total % 60);
    return text;
}

namespace
{

// The nonlinear and linear gate of every run-log record.
bool RunLogWanted(const CQUOR32App& app)
{
    return GetProgramOptions().CreateLogDatabase != 0 && app.m_model &&
           app.m_model->m_settings.m_SolveOn.GetValue() != 0;
}

CString TimeOfDay(const COleDateTime& t)
{
    CString text;
    text.Format("%02d:%02d:%02d", t.GetHour(), t.GetMinute(), t.GetSecond());
    return text;
}

CString SystemCodeOfModel(const CQuorModelFile& model)
{
    const bool global = model.IsGlobal();
    const bool periodic = IsPeriodicModelType(model.m_settings.m_ModelType.GetValue());
    if (global && periodic)
        return "XQRZ";
    if (global)
        return "MQRZ";
    return periodic ? "PQRZ" : "QUOZ";
}

// The run end used for the total time: now when it was never set or lies before the start.
double RunEnd(const CQUOR32App& app)
{
    const double start = app.m_dtRunStart;
    const double end = app.m_dtRunEnd;
    if (end == 0 || end < start)
        return COleDateTime::GetCurrentTime();
    return end;
}

const CExportTable::Field kLegacyLogFields[] = {
    {"RUNID", kColText, 4},     {"DATE", kColDate, 0},     {"TIME", kColText, 8},      {"SYSTEM", kColText, 4},
    {"VERSION", kColText, 11},  {"MODEL", kColText, 254},  {"HOMEDIR", kColText, 254}, {"CASE", kColShort, 0},
    {"PASSES", kColShort, 0},   {"OBJFN", kColDouble, 0},  {"IOT", kColLong, 0},       {"STATUS", kColText, 18},
    {"SOLVETIME", kColText, 8}, {"TOTALTIME", kColText, 8}};

// The fourteen values shared by QRLOG11 and QRSOLUTN, in the order they are set.
bool SetLegacyLogValues(CExportTable& t, const CQUOR32App& app)
{
    const CString status = app.m_strRunStatus;
    return t.Text("RUNID", app.m_runIdText) && t.Date("DATE", app.m_dtRunStart) &&
           t.Text("TIME", TimeOfDay(app.m_dtRunStart)) && t.Text("SYSTEM", GetRunLogState().systemCode) &&
           t.Text("VERSION", app.m_strVersion.Left(11)) && t.Text("MODEL", app.m_model->m_strModelName.Left(254)) &&
           t.Text("HOMEDIR", GetProgramOptions().HomeDirectory.Left(254)) &&
           t.Short("CASE", app.m_nCurrentCaseNumber) && t.Double("OBJFN", app.m_dObjective) &&
           t.Short("PASSES", app.m_nStatusPassCount) && t.Long("IOT", GetRunLogState().iotCount) &&
           (status.IsEmpty() || t.Text("STATUS", status)) &&
           t.Text("SOLVETIME", FormatRunSpan(GetRunLogState().solveStart, GetRunLogState().solveEnd)) &&
           t.Text("TOTALTIME", FormatRunSpan(app.m_dtRunStart, RunEnd(app)));
}

bool DeclareAll(CExportTable& t, const CExportTable::Field* fields, size_t count)
{
    if (!t.IsOpen())
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!t.Define(fields[i]))
            return false;
    return true;
}

} // namespace

BOOL WriteRunLog(CQUOR32App& app)
{
    if (!RunLogWanted(app))
        return TRUE;
    CResultsContext* e = GetPreparedExport();
    if (!e)
        return FALSE;
    CExportTable t(*e, "PrLog", CString());
    const CExportTable::Field fields[] = {
        {"SolutionID", kColLong, 0}, {"Date", kColDate, 0},     {"Time", kColText, 8},      {"System", kColText, 4},
        {"Version", kColText, 11},   {"Model", kColText, 254},  {"HomeDir", kColText, 254}, {"Case", kColShort, 0},
        {"Passes", kColShort, 0},    {"ObjFn", kColDouble, 0},  {"IOT", kColLong, 0},       {"Status", kColText, 18},
        {"SolveTime", kColText, 8},  {"TotalTime", kColText, 8}};
    if (!DeclareAll(t, fields, std::size(fields)))
        return FALSE;
    // The diagnostics are declared without warnings: a database without them still gets the record.
    const CExportTable::Field diagnostics[] = {{"DOT", kColLong, 0},          {"ErrorsAtBound", kColLong, 0},
                                               {"DistrGr1", kColLong, 0},     {"PoolsLessFSMALL", kColLong, 0},
                                               {"CoeffSetZero", kColLong, 0}, {"InitCond", kColDouble, 0},
                                               {"FinalCond", kColDouble, 0}};
    bool withDiagnostics = true;
    for (const auto& f : diagnostics)
        withDiagnostics = t.Define(f, FALSE) && withDiagnostics;
    if (!t.End() || !t.Add())
        return FALSE;
    if (GetRunLogState().systemCode.GetLength() != 4)
        GetRunLogState().systemCode = SystemCodeOfModel(*app.m_model);
    const CString status = app.m_strRunStatus;
    bool ok = t.Long("SolutionID", app.m_nSolutionId) && t.Date("Date", app.m_dtRunStart) &&
              t.Text("Time", TimeOfDay(app.m_dtRunStart)) && t.Text("System", GetRunLogState().systemCode) &&
              t.Text("Version", app.m_strVersion.Left(11)) && t.Text("Model", app.m_model->m_strModelName.Left(254)) &&
              t.Text("HomeDir", GetProgramOptions().HomeDirectory.Left(254)) &&
              t.Short("Case", app.m_nCurrentCaseNumber) && t.Double("ObjFn", app.m_dObjective) &&
              t.Short("Passes", app.m_nStatusPassCount) && t.Long("IOT", GetRunLogState().iotCount) &&
              (status.IsEmpty() || t.Text("Status", status)) &&
              t.Text("SolveTime", FormatRunSpan(GetRunLogState().solveStart, GetRunLogState().solveEnd)) &&
              t.Text("TotalTime", FormatRunSpan(app.m_dtRunStart, RunEnd(app)));
    if (ok && withDiagnostics)
    {
        const char* const names[] = {"DOT", "ErrorsAtBound", "DistrGr1", "PoolsLessFSMALL", "CoeffSetZero"};
        for (int i = 0; i < 5 && ok; ++i)
            ok = t.Long(names[i], GetRunLogState().recursionDiagnostics[i]);
        if (ok && app.m_firstConditionNumber != 1e30)
            ok = t.Double("InitCond", app.m_firstConditionNumber);
        if (ok && app.m_lastConditionNumber != 1e30)
            ok = t.Double("FinalCond", app.m_lastConditionNumber);
    }
    return ok && t.Update();
}

BOOL WriteLegacyRunLog(CQUOR32App& app)
{
    if (!RunLogWanted(app))
        return TRUE;
    CResultsContext* e = GetPreparedExport();
    if (!e)
        return FALSE;
    CExportTable t(*e, "QRLOG11", CString());
    if (!DeclareAll(t, kLegacyLogFields, std::size(kLegacyLogFields)) || !t.End() || !t.Add())
        return FALSE;
    return SetLegacyLogValues(t, app) && t.Update();
}

BOOL WriteSolutionHeader(CQUOR32App& app, CQuorModelFile* pModel)
{
    // Results go to a database: both output-database texts, or HTML or text reports.
    const bool database = (!app.m_outputDatabaseTexts[0].IsEmpty() && !app.m_outputDatabaseTexts[1].IsEmpty()) ||
                          (app.m_model && (app.m_model->m_settings.m_UseHtmlReportsOn.GetValue() != 0 ||
                                           app.m_model->m_settings.m_UseTxtReportsOn.GetValue() != 0));
    if (!database)
        return TRUE;
    if (!pModel || !RunLogWanted(app))
        return TRUE;
    app.m_optimizerVersionText = app.m_optimizerVersionText.Left(15);
    CResultsContext* e = GetPreparedExport();
    if (!e)
        return FALSE;
    CExportTable t(*e, "QRSOLUTN", pModel->m_strModelName);
    if (!DeclareAll(t, kLegacyLogFields, std::size(kLegacyLogFields)) || !t.Define({"OPT", kColText, 15}) ||
        !t.Define({"OPT_VER", kColText, 15}) || !t.End() || !t.Add())
        return FALSE;
    const bool cplex = app.m_model->m_settings.m_UseCplex.GetValue() != 0;
    return SetLegacyLogValues(t, app) && t.Text("OPT", cplex ? "CPLEX" : "XPRESS") &&
           t.Text("OPT_VER", app.m_optimizerVersionText) && t.Update();
}

BOOL WriteCaseRunRecords(CQUOR32App& app)
{
    app.m_dtRunEnd = COleDateTime::GetCurrentTime();
    if (app.m_model && app.m_model->m_settings.m_UseOldOutputDatabaseFormatOn.GetValue() != 0)
    {
        if (!WriteLegacyRunLog(app) || !WriteSolutionHeader(app, app.m_model.get()))
            return FALSE;
        const CLocalModelLists& lists = GetLocalModelLists(app);
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
        {
            CQuorModelFile* local = lists.m_localModelFiles.GetAt(i);
            bool reported = false;
            for (int j = 0; local && j < lists.m_reportedLocalModelNames.GetSize() && !reported; ++j)
                reported = lists.m_reportedLocalModelNames[j].CompareNoCase(local->m_strModelName) == 0;
            if (reported && !WriteSolutionHeader(app, local))
                return FALSE;
        }
    }
    return WriteRunLog(app);
}

BOOL UpdateRunLogTotalTime(CQUOR32App& app)
{
    if (!RunLogWanted(app))
    {
        CloseOutputFiles(app);
        return TRUE;
    }
    CResultsContext* e = GetPreparedExport();
    if (!e)
        return FALSE;
    CExportTable t(*e, "PrLog", CString());
    if (!t.IsOpen())
        return FALSE;
    BOOL result = TRUE;
    if (!t.End(FALSE))
        result = FALSE;
    else if (!t.Handle()->m_bDefining && t.Handle()->FindColumn("SolutionID") >= 0)
    {
        // Only the last record, and only when it is this run's.
        CResultsDatabaseFile* db = t.Handle()->m_pDb;
        long last = -1;
        bool any = false;
        try
        {
            CDbValue v = db->Connection().QueryValue("SELECT " + db->Quote("SolutionID") + " FROM " +
                                                     db->Quote("PrLog") + " ORDER BY rowid DESC LIMIT 1");
            any = !v.IsNull();
            last = any ? static_cast<long>(v.AsInt()) : -1;
        }
        catch (CDbException* ex)
        {
            ex->Delete();
            result = FALSE;
        }
        if (result && any && last == app.m_nSolutionId)
            result = t.Edit() && t.Text("TotalTime", FormatRunSpan(app.m_dtRunStart, RunEnd(app))) && t.Update();
    }
    CloseOutputFiles(app);
    return result;
}

CString ReadLastRunId(CQUOR32App& app)
{
    if (GetProgramOptions().CreateLogDatabase == 0 || !app.m_model)
        return CString();
    CResultsContext* e = GetPreparedExport();
    // A run-log database that does not exist yet is not made for a look-up.
    if (!e || !IsFilePath(e->Tables().GetLogDatabasePath()))
        return CString();
    // A connection of its own, closed when the look-up ends; the export's stay as they are.
    CResultsDatabaseFile db;
    CString error;
    if (!db.OpenFile(e->Tables().GetLogDatabasePath(), error))
        return CString();
    CString runId;
    try
    {
        if (db.TableExists("QRLOG11"))
        {
            auto st = db.Connection().GetBackend().Prepare("SELECT " + db.Quote(e->Tables().MakeFieldName("RUNID")) +
                                                           " FROM " + db.Quote("QRLOG11") + " WHERE " +
                                                           db.Quote(e->Tables().MakeFieldName("MODEL")) + " = ?");
            st->Execute({CDbValue(app.m_model->m_strModelName)});
            std::vector<CDbValue> row;
            while (st->Fetch(row))
                runId = row.empty() || row[0].IsNull() ? CString() : row[0].AsText();
        }
    }
    catch (CDbException* ex)
    {
        ex->Delete();
        runId.Empty();
    }
    return runId;
}
