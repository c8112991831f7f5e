// The run of a standard model from its start to its end: the engine editions
// and the run log, the model's cases and the checks before them, the
// hand-off to a nonlinear run, the reports after the cases, and how the run
// ended.
#include "run/StandardRunSteps.h"
#include "model/settings/SettingLimits.h"

#include "appcore/UnhandledExceptionLog.h"

#include "appcore/CaseStatusReporting.h"
#include "appcore/EventPump.h"
#include "appcore/QUOR32App.h"
#include "appcore/ResultsDatabase.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseTableReader.h"
#include "cases/ScenarioExecutionLogic.h"
#include "run/CaseScenarios.h"
#include "run/MipDetection.h"
#include "run/RunCaseChanges.h"
#include "run/RunLogLines.h"
#include "run/RunMessages.h"
#include "run/RunReports.h"
#include "run/SimulationServers.h"
#include "run/StandardEngineCalls.h"
#include "run/WorkbookLockChecks.h"
#include "model/AppRunServices.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/afx/Exception.h"
#include "model/QuorWinGlobalOptions.h"
#include "formats/TableCacheFile.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"
#include "results/export/ExportHooks.h"
#include "results/sqlstore/ConnectWrapper.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "solvers/tags/ExtendedTagRunCalls.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace standardrun
{

namespace
{

// The application's run state for the length of the run.
class ActiveRun
{
public:
    // An interrupt that came while the model was being opened is kept: the
    // run's first step stops it. It is cleared when the run has ended.
    explicit ActiveRun(const RunAppServices& services) : m_services(services) { m_services.interruption.BeginRun(); }
    ~ActiveRun()
    {
        CCaseState& state = m_services.Cases();
        state.m_pCurrentCase = nullptr;
        m_services.interruption.EndRun();
        CHeadlessEventPump::ClearOutsideStopRequest();
    }
    ActiveRun(const ActiveRun&) = delete;
    ActiveRun& operator=(const ActiveRun&) = delete;

private:
    const RunAppServices& m_services;
};

// The results databases a run may write: the model's results database and
// the run-log database (QRLOG11.Mdb in the log database folder when that
// exists, else in the home directory), with their state before the run, so
// that the run can name the files it wrote.
class RunDatabaseFiles
{
public:
    explicit RunDatabaseFiles(IAppSession& session)
    {
        const CQuorWinGlobalOptions& options = GetProgramOptions();
        const CString logFolder = !options.DatabaseLogDir.IsEmpty() && DirectoryExists(options.DatabaseLogDir)
                                      ? options.DatabaseLogDir
                                      : options.HomeDirectory;
        for (const CString& path : {session.ResultsDatabasePath(CString()), JoinPath(logFolder, "QRLOG11.Mdb")})
            if (!path.IsEmpty())
                m_files.push_back({PathFromUtf8(PathToUtf8(path)), Stamp(path)});
    }
    // The files written since the run started, results database first.
    std::vector<CString> Written() const
    {
        std::vector<CString> written;
        for (const auto& [path, before] : m_files)
        {
            const auto now = Stamp(path);
            if (now && now != before)
                written.push_back(path);
        }
        return written;
    }

private:
    static std::optional<std::filesystem::file_time_type> Stamp(const CString& path)
    {
        // A file its folder's kept listing holds no entry for has no stamp.
        const std::string file = PathToUtf8(path);
        if (KnownAbsentInFolderListing(file))
            return std::nullopt;
        std::error_code ec;
        const auto stamp = std::filesystem::last_write_time(file, ec);
        return ec ? std::nullopt : std::optional(stamp);
    }
    std::vector<std::pair<CString, std::optional<std::filesystem::file_time_type>>> m_files;
};

} // namespace

CCaseState& RunAppServices::Cases() const
{
    return session.Cases();
}

StandardRun::StandardRun(const CRunRequest& request, CRunReport& report, CQuorModelFile& model, SavedRunSettings& saved,
                         RunAppServices& services)
    : m_run{request, report, model, saved, RunFolder(model.GetModelDirectory()), model.m_strModelName.GetString(),
            services},
      m_control(m_run), m_baseFiles(m_run, m_control), m_kind(m_run, m_control),
      m_output(m_run, m_control, m_baseFiles, m_kind), m_schedules(m_run, m_control, m_output),
      m_recursion(m_run, m_control, m_schedules, m_kind), m_nonlinear(m_run, m_control, m_output, m_schedules, m_kind),
      m_loop(m_run, m_control, m_baseFiles, m_output, m_recursion, m_nonlinear, m_schedules, m_kind)
{
    m_nonlinear.SetCaseLoop(m_loop);
}

void StandardRun::Prepare()
{
    CModelSettingValues& s = m_run.model.m_settings;
    // A table size no table may have is the model's error, named before
    // anything is read with it.
    const CString sizes = TableSizeSettingsProblem(s);
    if (!sizes.IsEmpty())
        m_control.Abort("Execution aborted: " + sizes);
    // A value of the model file that its setting could not take is named,
    // each once: the run does not go on with the default in its place. The
    // same for the local models of a global model.
    std::vector<CString> refused = m_run.model.GetRefusedSettings();
    if (const CLocalModelLists* locals = m_run.services.session.LocalModels();
        locals != nullptr && IsGlobalModelType(s.m_ModelType.GetValue()))
        for (int i = 0; i < locals->m_localModelFiles.GetSize(); ++i)
            if (const CQuorModelFile* local = locals->m_localModelFiles[i])
                for (const CString& text : local->GetRefusedSettings())
                    refused.push_back("Local model " + local->m_strModelName + ": " + text);
    if (!refused.empty())
    {
        for (const CString& text : refused)
            WriteRunMessage(text, RUNMSG_ERROR);
        m_control.Abort("Execution aborted: the model's settings hold values that cannot be used (named above)");
    }
    // The run's listing: the engine's iteration listing, which the
    // nonlinear solver's log of the run is too.
    m_run.services.session.SetListingBaseName(s.m_IterationLog.GetValue());
    m_run.services.progress.BeginRunSolves();
    m_run.services.session.BuildWarningSuppressionLists();
    // Long names get their short codes before any table reaches the engine.
    try
    {
        if (!m_run.services.session.PrepareExtendedTags())
            m_control.Abort("Execution aborted: the reference tables of the extended tags could not be read");
    }
    catch (const CTagCodeSpaceExhausted& e)
    {
        m_control.Abort(CString("Execution aborted: ") + e.what());
    }
    // The cases of the model, and the run's selection of them.
    CCaseState& state = m_run.services.Cases();
    state.m_pCurrentCase = nullptr;
    state.m_arrAssembledCases.DeleteAll();
    if (m_loop.RunCases())
    {
        if (!ReadRawCases(state, m_run.model, state.m_arrRawCases, state.m_arrLocalRawCases))
            m_control.Abort("The model's case tables could not be read");
        AssembleCases(state, m_run.model, state.m_arrRawCases, state.m_arrLocalRawCases, state.m_arrAssembledCases);
        std::vector<int> available;
        for (int i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
        {
            const CAssembledCase* c = state.m_arrAssembledCases[i];
            if (c->m_strModel.CompareNoCase(m_run.model.m_strModelName) == 0 && !c->IsEmptyCase())
                available.push_back(c->m_nCase);
        }
        m_loop.SetCases(m_run.request.cases.empty() ? available : m_run.request.cases);
        for (int number : m_loop.Cases())
            if (std::find(available.begin(), available.end(), number) == available.end())
            {
                // The cases there are, so that the planner can pick one.
                CString text, list;
                for (int n : available)
                    list.AppendFormat("%s%d", list.IsEmpty() ? "" : ", ", n);
                text.Format("Case %d is not among the model's cases (%s)", number,
                            list.IsEmpty() ? "it has none" : list.GetString());
                m_control.Abort(text);
            }
        if (m_loop.Cases().empty())
        {
            // A model without cases: its generated matrix is solved once.
            WriteRunMessage("The model has no cases: the generated matrix is solved once", RUNMSG_INFO);
            m_loop.SetRunCases(false);
        }
    }
    m_run.services.session.SetRunsCases(m_loop.RunCases());
    // The run's selection: a model database's readers file the records of
    // the selected case and the cases it builds on under the case in hand.
    state.m_arrSelectedCases.RemoveAll();
    if (m_loop.RunCases())
        for (int number : m_loop.Cases())
            state.m_arrSelectedCases.Add(number);
    // One scenario condition per case of the run.
    state.m_aScenarioLogic.DeleteAll();
    for (int number : m_loop.Cases())
        if (const CAssembledCase* c = FindAssembledCase(state.m_arrAssembledCases, number, m_run.model.m_strModelName))
            AddCaseScenario(state, *c, m_loop.Cases());
    DetermineMipUse(m_run.model, state, 0);

    PrepareEngineParameterBlock(m_run.model);
    (void)s;
}

// Crude units in shortcut form are solved only by the nonlinear solve with
// shortcut distillation on; any other run leaves their tables out, and the
// generation then misses their submodels. The run says why first.
static void NoteShortcutTablesLeftOut(const CQuorModelFile& model)
{
    const CModelSettingValues& s = model.m_settings;
    if (s.m_UseQlavOn.GetValue() != 0 && s.m_VENK_ShortcutDistlOn.GetValue() != 0)
        return;
    for (const char* name : {"ATMDISTL", "VACDISTL"})
        if (const CQuorModelFileTable* table = model.FindTable(name);
            table != nullptr && table->m_nKind == TABLEKIND_SHORTCUT_DISTILLATION && table->GetSourceCount() > 0)
        {
            WriteRunMessage(CString("The model describes crude units by shortcut distillation (table ") + name +
                                "): they are solved only by the nonlinear solve with shortcut distillation on "
                                "(settings UseQlavOn and VENK_ShortcutDistlOn); this run leaves the shortcut "
                                "distillation tables out",
                            RUNMSG_WARNING);
            return;
        }
}

void StandardRun::GenerateAndSolve()
{
    if (m_run.model.m_settings.m_GenerateOn != 0)
    {
        NoteShortcutTablesLeftOut(m_run.model);
        m_run.folder.Remove(runfiles::kMatrix);
        m_loop.GenerateMatrix();
    }
    if (HandedToNonlinearRun(true))
        return;
    if (m_run.model.m_settings.m_SolveOn != 0)
        m_loop.Run();
    else if (!m_output.FinishWithoutSolving())
        m_control.Abort("Execution aborted: the model folder holds no solution (" +
                        m_run.folder.Path(runfiles::kSolution) + ") to finish without solving");
}

bool StandardRun::HandedToNonlinearRun(bool afterGeneration)
{
    if (!m_nonlinear.NonlinearRoad())
        return false;
    const CModelSettingValues& s = m_run.model.m_settings;
    INonlinearRuns& runs = NonlinearRuns();
    if (!afterGeneration && s.m_UseVenkMGOn != 0)
    {
        WriteNonDefaultSettingsBeforeRun(m_run.model);
        CTableLoadRunHooks hooks;
        hooks.stackCases =
            [this](const std::vector<int>& cases, const std::function<bool(const MatrixGeneratorCaseEnd&)>& caseEnd)
        { return m_nonlinear.StackCases(cases, caseEnd); };
        hooks.finishCase = [this](const NonlinearCaseResult& result) { return m_nonlinear.FinishStackedCase(result); };
        hooks.finishWithoutSolving = [this] { return m_output.FinishWithoutSolving() ? TRUE : FALSE; };
        hooks.setSavedSetting = [this](const char* name, const CString& value) { m_run.saved.Set(name, value); };
        const CTableLoadRunScope scope(hooks);
        if (!runs.RunWithTableLoad(m_run.model))
            m_control.Abort("Execution aborted: the nonlinear run with the table load did not run");
        return true;
    }
    if (afterGeneration && s.m_SolveOn != 0)
    {
        // The session's run object lives around the case loop; an installed
        // solver solves each case after its LP start.
        const bool available = runs.IsAvailable() != FALSE;
        if (!runs.RunSession(m_run.model, s.m_ModelType.GetValue(),
                             [this, available]
                             {
                                 if (available)
                                     m_loop.Run();
                                 return available ? TRUE : FALSE;
                             }))
            m_control.Abort("Execution aborted: the nonlinear solve session did not run");
        return true;
    }
    return false;
}

void StandardRun::CheckWorkbooksUnlocked()
{
    // Checked on every run: the workbook writers refuse a workbook that is
    // open elsewhere, which would end the run half-way through its cases.
    std::vector<CString> locked;
    const BOOL guessesFree = CheckPguessWorkbooksUnlocked(m_run.model, m_loop.Cases(), &locked);
    const BOOL imagesFree = CheckInputImageWorkbooksUnlocked(m_run.model, m_loop.Cases(), &locked);
    if (guessesFree && imagesFree)
        return;
    CString why = "Execution aborted";
    for (std::size_t i = 0; i < locked.size(); ++i)
        why += (i == 0 ? ": file sharing violation with " : ", ") + locked[i];
    m_control.Abort(why);
}

bool StandardRun::ResultsStoreReachable()
{
    CModelSettingValues& s = m_run.model.m_settings;
    if (s.m_SolveOn.GetValue() == 0 || !s.NamesSqlServerOutput())
        return true;
    const CString connection = s.m_DatabaseOutputConnection.GetValue();
    const CString store =
        "the server results store (database " + CStoreConnectItems::Parse(connection).Describe() + ")";
    CString why;
    if (GetSqlServerStore().Connect(connection, -1, why))
    {
        m_run.report.resultsStore = store;
        WriteRunMessage("The results are stored in " + store + ".", RUNMSG_INFO);
        return true;
    }
    m_run.report.resultsFailure = why;
    m_run.report.resultsFailureCase = 0;
    WriteRunMessage("No case is run: its results could not be stored in " + store + ". " + why, RUNMSG_ERROR);
    return false;
}

void StandardRun::NoteUserExit()
{
    m_run.services.interruption.Cancel();
    m_run.services.session.SetRunStatus("USER EXIT");
    m_run.report.userExit = TRUE;
    WriteRunMessage("USER EXIT", RUNMSG_WARNING);
    if (m_run.services.progress.CaseStatusFileWritten())
    {
        m_run.services.progress.MarkRunEnd();
        m_run.services.session.WriteCaseStatusXml(TRUE, TRUE, 100);
    }
}

void StandardRun::EndAbortedRun()
{
    // A case stopped before its entry leaves the base case's files.
    m_baseFiles.RestorePending(true, false);
    // The cases filled before the stop are written: the results file is
    // left whole, holding every case that ended.
    m_output.TakeCaseWriteFailures(true);
    // The case that was running shows how the run ended: stopped by the
    // user, or aborted.
    if (m_output.ActiveCase() >= 0)
        Services::Get().status().SetCaseStatus(
            m_output.ActiveCase(), m_run.services.interruption.Cancelled() ? RUNSTATUS_USER_STOP : RUNSTATUS_ERROR);
    // A case left unfinished has no solution to leave: the last finished
    // case's goes back.
    if (!m_baseFiles.PutBackLastCaseSolution())
        WriteRunMessage("The solution of the last case could not be put back in " + m_run.folder.Folder(),
                        RUNMSG_WARNING);
    // A stop asked for while a step failed for another reason is still the user's stop.
    const bool stopped = m_run.services.interruption.Cancelled() || m_run.services.session.StopRequested();
    if (stopped)
        NoteUserExit();
    // The user is told how the run ended: interrupted, or aborted (a
    // pass report that could not be written has had its warning).
    if (!m_run.report.passReportFailed)
        ShowInformationId(stopped ? 36 : 35);
}

void StandardRun::NoteFailedStep()
{
    const std::string what = DescribeCurrentException();
    CString why;
    const char* step = m_control.CurrentStep();
    if (m_output.ActiveCase() >= 0)
        why.Format("Execution aborted: the step \"%s\" of case %d failed: %s", *step != 0 ? step : "start",
                   m_output.ActiveCase(), what.c_str());
    else
        why.Format("Execution aborted: the step \"%s\" failed: %s", *step != 0 ? step : "start", what.c_str());
    m_run.report.failure = why;
    WriteRunMessage(why, RUNMSG_ERROR);
}

void StandardRun::NoteEarlierRunsResults()
{
    // The newest solution of the model's results database is this run's once
    // it has stored a case; an older one, with its reports, is the earlier
    // run's, which the planner must not take for this run's.
    const CString database = m_run.services.session.ResultsDatabasePath(CString());
    long stored = 0;
    CString when;
    if (database.IsEmpty() || !Services::Get().resultsDb().GetLastStoredSolution(database, stored, when) ||
        stored == m_run.services.session.SolutionId())
        return;
    CString text;
    text.Format("This run stored no results: the results in %s and the reports beside it are those of the earlier "
                "run of %s (solution %ld)",
                static_cast<LPCTSTR>(database), static_cast<LPCTSTR>(when.IsEmpty() ? CString("unknown date") : when),
                stored);
    m_run.report.earlierResults = text;
    m_run.report.earlierSolution = stored;
    m_run.report.earlierStoredAt = when;
    WriteRunMessage(text, RUNMSG_WARNING);
}

BOOL StandardRun::Run()
{
    const auto wallStart = std::chrono::system_clock::now();
    ActiveRun active(m_run.services);
    // The periods and per-case rows read during the run see the case being applied.
    CRunCaseChangeProviders caseChanges;
    const RunDatabaseFiles databases(m_run.services.session);
    if (!m_run.request.generateOnly)
        m_run.folder.Remove("QuorDbExportData.xml");
    const CString logPath = PathFromUtf8(
        PathToUtf8(JoinPath(m_run.folder.Folder(), m_run.model.m_settings.m_ExecutionLog.GetValue() + ".lst")));
    bool logOpen = false;
    bool started = false;
    BeginRunOutput(COleDateTime::GetCurrentTime());
    // The work files the run's steps and the engine hand each other (the
    // solver's saved problem, the base case's copy of it, the last basis, the
    // solution, the updates, the case's state and its side files, the matrix)
    // and the
    // report listings the cases append to pass between them in memory and
    // reach the folder once, when the run ends or before another program
    // reads the folder (those the run removes before its end not at all).
    std::vector<std::string> heldNames = {
        "lpcommon.sol",     "lpcommon.sav",       "basis.dat",        runfiles::kSolution,     "SOLUTION.DBL",
        runfiles::kModify,  runfiles::kCaseState, runfiles::kRecurse, runfiles::kMinMaxLimits, runfiles::kFlowsheet,
        runfiles::kPenalty, runfiles::kRecursion, runfiles::kPvtw,    runfiles::kModelIndex,   kLastCaseSolution,
        kLastCaseRecursion, kLastCasePvtw};
    // Each case's flowsheet, written at the end of each of its recursions.
    std::string caseFlowsheets = runfiles::kFlowsheetOfCase;
    caseFlowsheets.replace(caseFlowsheets.find("%03d"), 4, "???");
    heldNames.push_back(caseFlowsheets);
    // The matrix each generation writes and the base case's copy of it (a
    // large model's matrix, above the held files' limit, goes to the folder).
    heldNames.push_back(runfiles::kMatrix);
    heldNames.push_back(BaseCaseFiles::SavedMatrix());
    // The table cache of the run's matrix: the classic files and the case
    // files of the matrix's own case.
    heldNames.push_back(runfiles::kTableFile);
    heldNames.push_back(runfiles::kTableMap);
    for (const formats::CaseTableFileRole role :
         {formats::CaseTableFileRole::Index, formats::CaseTableFileRole::Data, formats::CaseTableFileRole::RecordIndex,
          formats::CaseTableFileRole::RecordData})
        heldNames.push_back(formats::CaseTableFileName(role, 0).str());
    for (const CString& listing : CaseOutput::AppendedListings(m_run.model.m_settings))
        heldNames.push_back(PathToUtf8(listing));
    heldfiles::CHeldWorkFiles held(PathToUtf8(m_run.folder.Folder()), heldNames);
    try
    {
        // The matrix listing is the standard edition's for every model type.
        if (!GetEngineLibraries().LoadEdition(EngineEdition::Standard) ||
            (runengine::RunEdition() == EngineEdition::GlobalPeriodic &&
             !GetEngineLibraries().LoadEdition(EngineEdition::Periodic)) ||
            !GetEngineLibraries().LoadEdition(runengine::RunEdition()))
        {
            m_run.report.failure = GetEngineLibraries().GetLastError();
            if (m_run.report.failure.IsEmpty())
                m_run.report.failure = "The engine library could not be loaded";
            m_run.report.failure += " (" + CEngineLibraries::GetLibraryPath() + ")";
            return FALSE;
        }
        // Until the run has started its log is written beside the earlier
        // run's, which a start that fails keeps.
        if (!OpenRunLog(StartingRunLogPath(logPath)))
        {
            m_run.report.failure =
                "Cannot write the run log " + StartingRunLogPath(logPath) + ": " + CString(std::strerror(errno));
            return FALSE;
        }
        logOpen = true;
        m_run.report.runLogPath = logPath;
        Prepare();
        // A global model's plants hand the engine the same files in their folders.
        for (const auto& plant : m_kind.Plants())
            held.AddFolder(PathToUtf8(plant.second));
        m_kind.RemovePeriodicRunFiles();
        CheckWorkbooksUnlocked();
        started = true;
        m_run.report.started = TRUE;
        if (!CommitStartedRunLog(logPath))
        {
            m_run.report.runLogPath = StartingRunLogPath(logPath);
            WriteRunMessage("The run log could not take the place of " + logPath, RUNMSG_WARNING);
        }
        if (!m_run.request.generateOnly)
            m_output.RemoveEarlierListings(m_loop.RunCases() ? m_loop.Cases() : std::vector<int>{0});
        // A results store that refuses is tried before the run says what it
        // runs: no case runs then.
        const bool storeReachable = m_run.request.generateOnly || ResultsStoreReachable();
        if (m_run.request.observer != nullptr && storeReachable)
            m_run.request.observer->OnRunStart(static_cast<int>(m_loop.Cases().size()));
        ResetCaseProgressForRun(m_run.services.session.AnalysisMode() != 0 ? TRUE : FALSE,
                                m_loop.RunCases() ? m_loop.Cases() : std::vector<int>{0});
        if (m_run.request.generateOnly)
        {
            // The matrix alone: its table cache is what the caller reads.
            m_run.folder.Remove(runfiles::kMatrix);
            m_loop.GenerateMatrix();
            m_run.report.completed = TRUE;
        }
        else if (!storeReachable)
            m_run.report.completed = TRUE; // nothing solved, nothing stored
        else
        {
            if (!HandedToNonlinearRun(false))
                GenerateAndSolve();
            // The reports read what the writer stored.
            m_output.TakeCaseWriteFailures(true);
            m_run.report.completed = TRUE;
            std::vector<int> finished, infeasible;
            for (const CRunCaseOutcome& c : m_run.report.cases)
                if (!c.truncated && !c.skipped)
                {
                    finished.push_back(c.caseNumber);
                    if (c.statusCode == RUNSTATUS_INFEASIBLE)
                        infeasible.push_back(c.caseNumber);
                }
            m_output.WriteRunReports(finished, infeasible);
            RunAnalyticsExport(m_run.model);
        }
    }
    catch (const RunAborted&)
    {
        EndAbortedRun();
    }
    catch (CException* e)
    {
        NoteFailedStep();
        e->Delete();
        EndAbortedRun();
    }
    catch (...)
    {
        NoteFailedStep();
        EndAbortedRun();
    }
    // The files the run held reach the folder now: one that cannot be
    // written (a full disk) is an error of the run, as a failed write of the
    // file was while the run went on.
    std::string heldError;
    if (!held.Flush(heldError))
        WriteRunMessage(CString("The run's files could not be written to the model folder: ") + heldError.c_str(),
                        RUNMSG_ERROR);
    // Reports written ahead of a run that did not complete are not kept.
    m_output.DropReportsAhead();
    // An interrupt after the last step still ends the run as stopped.
    if (!m_run.report.userExit && (PumpMessages(), m_run.services.session.StopRequested()))
        NoteUserExit();
    m_run.report.runStatus = m_run.services.session.RunStatus();
    CloseSiWarningsListing();
    std::vector<int> ran;
    bool everyCaseStored = m_run.report.resultsFailure.IsEmpty() && !m_run.request.generateOnly;
    for (const CRunCaseOutcome& c : m_run.report.cases)
    {
        ran.push_back(c.caseNumber);
        everyCaseStored = everyCaseStored && !c.resultsNotStored;
    }
    CloseRunOutput(m_run.model, m_output.WithAnalysisCases(ran), m_run.report.completed != FALSE, everyCaseStored);
    CRunOutputContext context;
    context.modelName = m_run.model.m_strModelName;
    context.modelDirectory = m_run.folder.Folder();
    Services::Get().caseExport().EndRun(context);
    if (started && !m_run.request.generateOnly)
        NoteEarlierRunsResults();
    if (logOpen)
    {
        CloseRunLog(wallStart);
        if (!started && !AppendFailedStartToRunLog(logPath))
            m_run.report.runLogPath = StartingRunLogPath(logPath);
    }
    m_run.report.databases = databases.Written();
    return m_run.report.completed;
}

} // namespace standardrun
