// The run log and the solution header: one record per case in PrLog and
// QRLOG11 of the run-log database (held until the run ends and written then),
// and in QRSOLUTN of each model's results database (written after each case),
// all through the application's export object.
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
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
#include <mutex>
#include <vector>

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

// One case's run-log record as the case left the run's state. A run's
// records are held until its end and written then in one transaction of the
// run-log database, which the folder's other runs share: each case would
// otherwise take that file's write lock and make its journal once more.
struct RunLogRecord
{
    bool legacy = false; // QRLOG11 too (the older output format)
    CString runId;
    double runStart = 0;
    CString legacySystem; // QRLOG11's system code: the state's as it stood
    CString system;       // PrLog's: the model's type unless the state held four letters
    CString version;
    CString model;
    CString homeDir;
    int caseNumber = 0;
    int passes = 0;
    double objective = 0;
    long iot = 0;
    CString status;
    CString solveTime;
    CString totalTime; // from the run's start to the case's end
    long solutionId = 0;
    int diagnostics[5] = {0, 0, 0, 0, 0};
    double firstCondition = 1e30;
    double lastCondition = 1e30;
};

std::mutex g_pendingMutex;
std::vector<RunLogRecord> g_pending;

RunLogRecord TakeRunLogRecord(const CQUOR32App& app, bool legacy)
{
    RunLogRecord r;
    r.legacy = legacy;
    const CRunLogState& state = GetRunLogState();
    r.runId = app.m_runIdText;
    r.runStart = app.m_dtRunStart;
    r.legacySystem = state.systemCode;
    r.system = state.systemCode.GetLength() == 4 ? state.systemCode : SystemCodeOfModel(*app.m_model);
    r.version = app.m_strVersion.Left(11);
    r.model = app.m_model->m_strModelName.Left(254);
    r.homeDir = GetProgramOptions().HomeDirectory.Left(254);
    r.caseNumber = app.m_nCurrentCaseNumber;
    r.passes = app.m_nStatusPassCount;
    r.objective = app.m_dObjective;
    r.iot = state.iotCount;
    r.status = app.m_strRunStatus;
    r.solveTime = FormatRunSpan(state.solveStart, state.solveEnd);
    r.totalTime = FormatRunSpan(app.m_dtRunStart, RunEnd(app));
    r.solutionId = app.m_nSolutionId;
    for (int i = 0; i < 5; ++i)
        r.diagnostics[i] = state.recursionDiagnostics[i];
    r.firstCondition = app.m_firstConditionNumber;
    r.lastCondition = app.m_lastConditionNumber;
    return r;
}

bool WriteLegacyRecord(CResultsContext& e, const RunLogRecord& r)
{
    CExportTable t(e, "QRLOG11", CString());
    if (!DeclareAll(t, kLegacyLogFields, std::size(kLegacyLogFields)) || !t.End() || !t.Add())
        return false;
    return t.Text("RUNID", r.runId) && t.Date("DATE", r.runStart) &&
           t.Text("TIME", TimeOfDay(COleDateTime(r.runStart))) && t.Text("SYSTEM", r.legacySystem) &&
           t.Text("VERSION", r.version) && t.Text("MODEL", r.model) && t.Text("HOMEDIR", r.homeDir) &&
           t.Short("CASE", r.caseNumber) && t.Double("OBJFN", r.objective) && t.Short("PASSES", r.passes) &&
           t.Long("IOT", r.iot) && (r.status.IsEmpty() || t.Text("STATUS", r.status)) &&
           t.Text("SOLVETIME", r.solveTime) && t.Text("TOTALTIME", r.totalTime) && t.Update();
}

bool WritePrLogRecord(CResultsContext& e, const RunLogRecord& r, const CString& totalTime)
{
    CExportTable t(e, "PrLog", CString());
    const CExportTable::Field fields[] = {
        {"SolutionID", kColLong, 0}, {"Date", kColDate, 0},     {"Time", kColText, 8},      {"System", kColText, 4},
        {"Version", kColText, 11},   {"Model", kColText, 254},  {"HomeDir", kColText, 254}, {"Case", kColShort, 0},
        {"Passes", kColShort, 0},    {"ObjFn", kColDouble, 0},  {"IOT", kColLong, 0},       {"Status", kColText, 18},
        {"SolveTime", kColText, 8},  {"TotalTime", kColText, 8}};
    if (!DeclareAll(t, fields, std::size(fields)))
        return false;
    // The diagnostics are declared without warnings: a database without them still gets the record.
    const CExportTable::Field diagnostics[] = {{"DOT", kColLong, 0},          {"ErrorsAtBound", kColLong, 0},
                                               {"DistrGr1", kColLong, 0},     {"PoolsLessFSMALL", kColLong, 0},
                                               {"CoeffSetZero", kColLong, 0}, {"InitCond", kColDouble, 0},
                                               {"FinalCond", kColDouble, 0}};
    bool withDiagnostics = true;
    for (const auto& f : diagnostics)
        withDiagnostics = t.Define(f, FALSE) && withDiagnostics;
    if (!t.End() || !t.Add())
        return false;
    bool ok = t.Long("SolutionID", r.solutionId) && t.Date("Date", r.runStart) &&
              t.Text("Time", TimeOfDay(COleDateTime(r.runStart))) && t.Text("System", r.system) &&
              t.Text("Version", r.version) && t.Text("Model", r.model) && t.Text("HomeDir", r.homeDir) &&
              t.Short("Case", r.caseNumber) && t.Double("ObjFn", r.objective) && t.Short("Passes", r.passes) &&
              t.Long("IOT", r.iot) && (r.status.IsEmpty() || t.Text("Status", r.status)) &&
              t.Text("SolveTime", r.solveTime) && t.Text("TotalTime", totalTime);
    if (ok && withDiagnostics)
    {
        const char* const names[] = {"DOT", "ErrorsAtBound", "DistrGr1", "PoolsLessFSMALL", "CoeffSetZero"};
        for (int i = 0; i < 5 && ok; ++i)
            ok = t.Long(names[i], r.diagnostics[i]);
        if (ok && r.firstCondition != 1e30)
            ok = t.Double("InitCond", r.firstCondition);
        if (ok && r.lastCondition != 1e30)
            ok = t.Double("FinalCond", r.lastCondition);
    }
    return ok && t.Update();
}

} // namespace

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
    const bool legacy = app.m_model && app.m_model->m_settings.m_UseOldOutputDatabaseFormatOn.GetValue() != 0;
    const bool wanted = RunLogWanted(app);
    if (wanted)
    {
        RunLogRecord record = TakeRunLogRecord(app, legacy);
        std::lock_guard<std::mutex> lock(g_pendingMutex);
        g_pending.push_back(std::move(record));
    }
    BOOL ok = TRUE;
    if (legacy)
    {
        // The solution headers take the system code as it stood, as QRLOG11 does.
        ok = WriteSolutionHeader(app, app.m_model.get());
        const CLocalModelLists& lists = GetLocalModelLists(app);
        for (int i = 0; ok && i < lists.m_localModelFiles.GetSize(); ++i)
        {
            CQuorModelFile* local = lists.m_localModelFiles.GetAt(i);
            bool reported = false;
            for (int j = 0; local && j < lists.m_reportedLocalModelNames.GetSize() && !reported; ++j)
                reported = lists.m_reportedLocalModelNames[j].CompareNoCase(local->m_strModelName) == 0;
            if (reported && !WriteSolutionHeader(app, local))
                ok = FALSE;
        }
    }
    if (wanted && GetRunLogState().systemCode.GetLength() != 4)
        GetRunLogState().systemCode = SystemCodeOfModel(*app.m_model);
    return ok;
}

BOOL UpdateRunLogTotalTime(CQUOR32App& app)
{
    std::vector<RunLogRecord> records;
    {
        std::lock_guard<std::mutex> lock(g_pendingMutex);
        records.swap(g_pending);
    }
    BOOL result = TRUE;
    CResultsContext* e = records.empty() ? nullptr : GetPreparedExport();
    if (!records.empty() && !e)
        result = FALSE;
    // In the order the cases ended, each on its own as when it was written
    // after its case; the last gets the run's total time.
    for (std::size_t i = 0; e && i < records.size(); ++i)
    {
        const RunLogRecord& r = records[i];
        const CString total = i + 1 == records.size() ? FormatRunSpan(r.runStart, RunEnd(app)) : r.totalTime;
        if ((!r.legacy || WriteLegacyRecord(*e, r)) && WritePrLogRecord(*e, r, total))
            continue;
        result = FALSE;
        CString line;
        line.Format("Case %d: its run log record could not be written to the run-log database", r.caseNumber);
        WriteRunMessage(line, RUNMSG_WARNING);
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
