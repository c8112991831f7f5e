// The end of a case and the run's output of it: the results export and its
// failures, the listings, the matrix outputs, the reports written ahead of
// the run's end.
#include "run/StandardRunSteps.h"

#include "appcore/CaseStatusReporting.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "cases/CaseState.h"
#include "host/EngineMessages.h"
#include "host/HostCallbackTable.h"
#include "run/CaseMatrixOutputs.h"
#include "run/RunReports.h"
#include "run/ScenarioTableDocuments.h"
#include "run/SchedulerExport.h"
#include "run/StandardEngineCalls.h"
#include "formats/SolutionFile.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "solvers/FullSolutionListing.h"
#include "solvers/RangeTables.h"
#include "solvers/SolverChannel.h"
#include "solvers/tags/ExtendedTagRunCalls.h"

#include <algorithm>
#include "formats/TableLimits.h"

#include <chrono>
#include <utility>
#include <vector>

namespace
{
// The rows (else the columns) the solution file marks outside their limits:
// the first few names and how many in all; empty when it marks none or
// cannot be read.
CString OutsideTheirLimits(const CString& solutionPath)
{
    SolutionFileData data;
    CString error;
    if (!ReadSolutionFile(solutionPath, data, error))
        return CString();
    constexpr int kNamed = 5;
    for (const bool rows : {true, false})
    {
        std::vector<CString> names;
        for (std::size_t i = rows ? 0 : static_cast<std::size_t>(data.RowCount());
             i < (rows ? static_cast<std::size_t>(data.RowCount()) : data.records.size()); ++i)
            if (data.records[i].status == SOLSTAT_INFEASIBLE)
            {
                CString name = data.records[i].name;
                name.Trim();
                names.push_back(name);
            }
        if (names.empty())
            continue;
        CString text = rows ? "rows " : "columns ";
        for (std::size_t k = 0; k < names.size() && k < static_cast<std::size_t>(kNamed); ++k)
            text += (k > 0 ? ", " : "") + names[k];
        if (names.size() > static_cast<std::size_t>(kNamed))
            text += " and " + CString(std::to_string(names.size() - kNamed)) + " more";
        return text;
    }
    return CString();
}

// The table limits the solver found the case's LP cannot meet, by table,
// row, column and value; empty when it found none.
CString UnmetLimits(const CString& path)
{
    std::vector<formats::TableLimit> limits;
    CString error;
    CString text;
    if (!formats::ReadTableLimits(path, limits, error))
        return text;
    for (const formats::TableLimit& l : limits)
        text += (text.IsEmpty() ? "" : ", ") + CString(l.Text());
    return text;
}

// A REPORT row keyed FLMAP... (exactly) with 1 in its WK1 column asks for the
// flow map of a periodic case; the first such row decides. The table is read
// for each case (a case may change it) into `reader`'s buffers, made once
// for the model's table capacities and kept from case to case.
bool FlowMapRequested(const CQuorModelFile& model, std::unique_ptr<CScenarioTableReader>& reader)
{
    if (model.FindTable("REPORT") == nullptr)
        return false;
    CScenarioTable report;
    if (reader == nullptr || !reader->MadeFor(model))
        reader = std::make_unique<CScenarioTableReader>(model);
    if (!reader->Read("REPORT", report))
        return false;
    const int wk1 = report.FindColumn("WK1");
    if (wk1 < 0)
        return false;
    for (int r = 0; r < report.RowCount(); ++r)
        if (report.rows[static_cast<std::size_t>(r)].Left(5) == "FLMAP" && report.Value(r, wk1) == 1.0)
            return true;
    return false;
}

// The flow map's table buffers are kept for the next case only while small:
// a model of large table capacities makes them for each case, as before,
// rather than hold them through its solves.
constexpr long long kMostFlowMapReaderBytes = 4LL << 20;

void KeepFlowMapReaderIfSmall(const CQuorModelFile& model, std::unique_ptr<CScenarioTableReader>& reader)
{
    const CModelSettingValues& s = model.m_settings;
    const auto atLeastZero = [](long long v) { return std::max(0LL, v); };
    const long long bytes = atLeastZero(s.m_TableRows.GetValue()) * (9 + CModelTableBuffers::kTextWidth) +
                            atLeastZero(s.m_TableColumns.GetValue()) * 9 +
                            atLeastZero(s.m_TableRowColumns.GetValue()) * static_cast<long long>(sizeof(float));
    if (bytes > kMostFlowMapReaderBytes)
        reader.reset();
}
} // namespace

namespace standardrun
{

void CaseOutput::BeginCase(int caseNumber)
{
    m_caseStart = Clock::now();
    m_activeCase = caseNumber;
}

void CaseOutput::EndCase(const CRunCaseOutcome& outcome, bool observe)
{
    m_run.report.cases.push_back(outcome);
    CRunCaseOutcome& ended = m_run.report.cases.back();
    // A case that ended on an error in a solve keeps the solve's reason.
    if (ended.statusCode == RUNSTATUS_ERROR && !ended.skipped && ended.failure.IsEmpty())
        ended.failure = LastSolveFailure();
    m_activeCase = -1;
    if (observe && m_run.request.observer != nullptr)
        m_run.request.observer->OnCaseEnd(ended);
}

void CaseOutput::WriteRunReports(const std::vector<int>& finished, const std::vector<int>& infeasible)
{
    // The range tables of a case solved before the run's solution was recorded.
    StorePendingRangeOutput();
    GenerateRunReports(m_run.model, MergeRunCases(m_analysisCases, finished), m_resultsStored,
                       GetProgramOptions().HomeDirectory, &m_run.report.reports, infeasible, std::move(m_reportsAhead),
                       &m_run.report.reportsFailure);
}

std::vector<CString> CaseOutput::EndingLines(CRunCaseOutcome& outcome) const
{
    std::vector<CString> lines;
    CString line;
    // An infeasible case has no objective to tell: the value the solver
    // ended at answers nothing the planner asked.
    if (outcome.objective != 1e30 && outcome.statusCode != RUNSTATUS_INFEASIBLE)
        line.Format("Case %d ended: %s, objective %.6f, %d pass(es)", outcome.caseNumber,
                    RunStatusWord(outcome.statusCode), outcome.objective, outcome.passes);
    else
        line.Format("Case %d ended: %s", outcome.caseNumber,
                    outcome.skipped ? "skipped" : RunStatusWord(outcome.statusCode));
    lines.push_back(line);
    if (outcome.statusCode == RUNSTATUS_INFEASIBLE && !outcome.skipped)
    {
        const CString number(std::to_string(outcome.caseNumber));
        outcome.infeasibleRows = OutsideTheirLimits(m_run.folder.Path(runfiles::kSolution));
        if (!outcome.infeasibleRows.IsEmpty())
            lines.push_back("Case " + number +
                            " is infeasible: outside their limits where the solver ended: " + outcome.infeasibleRows);
        outcome.unmetLimits = UnmetLimits(m_run.folder.Path(runfiles::kUnmetLimits));
        if (!outcome.unmetLimits.IsEmpty())
            lines.push_back("Case " + number +
                            " is infeasible: the table limits it cannot meet (without any one of them it can be "
                            "met): " +
                            outcome.unmetLimits);
    }
    return lines;
}

std::vector<int> CaseOutput::WithAnalysisCases(const std::vector<int>& cases) const
{
    return MergeRunCases(m_analysisCases, cases);
}

std::vector<CString> CaseOutput::AppendedListings(const CModelSettingValues& s)
{
    std::vector<CString> names;
    for (const CSettingStr* setting :
         {&s.m_SummarySolutionReport, &s.m_FullSolutionReport, &s.m_DownReport, &s.m_AcrossReport})
    {
        const CString name = setting->GetValue();
        if (!name.IsEmpty() && name.Find('#') < 0)
            names.push_back(name + ".lst");
    }
    return names;
}

void CaseOutput::RemoveEarlierListings(const std::vector<int>& cases)
{
    const CModelSettingValues& s = m_run.model.m_settings;
    // A case's results export takes the '#' out of the report names and,
    // with a case stack or the results database, gives each case a listing
    // of its own (the case number after the name): those are removed for
    // the run's cases too.
    const bool perCase = s.m_CaseStackOn != 0 || s.m_WriteDatabase != 0;
    const auto remove = [&](const RunFolder& folder, const CSettingStr& setting)
    {
        CString name = setting.GetValue();
        name.Remove('#');
        if (name.IsEmpty())
            return;
        folder.Remove(name + ".lst");
        if (perCase)
            for (const int number : cases)
                folder.Remove(MakeCaseListingFileName(name + "#.lst", number));
    };
    // The run's cases append to these listings: each run starts them afresh.
    for (const CSettingStr* name :
         {&s.m_SummarySolutionReport, &s.m_FullSolutionReport, &s.m_DownReport, &s.m_AcrossReport})
        remove(m_run.folder, *name);
    // The plants' listings in their own folders.
    for (const auto& plant : m_kind.Plants())
        for (const CSettingStr* name : {&s.m_LocalSummarySolutionReport, &s.m_LocalFullSolutionReport,
                                        &s.m_LocalDownReport, &s.m_LocalAcrossReport})
            remove(RunFolder(plant.second), *name);
}

bool CaseOutput::WriteFlowMap()
{
    // Asked for by a REPORT row keyed FLMAP... with 1 in its WK1 column (a
    // column after the key and text columns); written into the down listing.
    const CString down = m_run.model.m_settings.m_DownReport.GetValue();
    const bool requested = !down.IsEmpty() && FlowMapRequested(m_run.model, m_flowMapReader);
    KeepFlowMapReaderIfSmall(m_run.model, m_flowMapReader);
    if (!requested)
        return true;
    m_control.Step("listing");
    const CString listing = down + ".lst";
    const EngineCallResult r = runengine::Report(m_run.name, listing.GetString(), "FLOWMAP");
    if (r.aborted || (r.result != 0 && r.result != 1))
        m_control.CheckEngine(r, runengine::EntryName("RW1").c_str());
    const CString path = m_run.folder.Path(listing);
    if (r.result == 0 && m_run.folder.Exists(listing) &&
        std::find(m_run.report.listings.begin(), m_run.report.listings.end(), path) == m_run.report.listings.end())
        m_run.report.listings.push_back(path);
    return r.result == 0;
}

CString CaseOutput::PrimalDualListing() const
{
    const CModelSettingValues& s = m_run.model.m_settings;
    const CString name = s.m_PrimalDualReportOn != 0 ? s.m_PrimalDualReport.GetValue() : CString();
    return name.IsEmpty() ? CString() : name + ".lst";
}

void CaseOutput::WriteListings()
{
    const CModelSettingValues& s = m_run.model.m_settings;
    const auto named = [](const CSettingInt& on, const CSettingStr& name)
    { return on != 0 ? name.GetValue() : CString(); };
    // One listing of the report writer of the run's model (plant empty) or
    // of a plant, in that model's folder. A name with the case number's
    // place ('#', a case stack's report names) names one listing per case,
    // as the primal/dual listing does.
    const auto write = [&](const CString& plant, const CString& folder, const CString& name, const char* kind,
                           const std::string& firstText = {})
    {
        const CString listing = name.Find('#') >= 0
                                    ? MakeCaseListingFileName(name + ".lst", m_run.services.session.CurrentCaseNumber())
                                    : name + ".lst";
        m_control.Step("listing");
        const EngineCallResult r =
            plant.IsEmpty() ? runengine::Report(m_run.name, listing.GetString(), kind, firstText)
                            : runengine::ReportPlant(plant.GetString(), listing.GetString(), kind, firstText);
        if (r.aborted || (r.result != 0 && r.result != 1))
            m_control.CheckEngine(
                r, plant.IsEmpty()
                       ? runengine::EntryName("RW1").c_str()
                       : (runengine::RunEdition() == EngineEdition::GlobalPeriodic ? "PQRSRW1" : "QUORRW1"));
        const RunFolder where(folder);
        const CString path = where.Path(listing);
        if (where.Exists(listing) &&
            std::find(m_run.report.listings.begin(), m_run.report.listings.end(), path) == m_run.report.listings.end())
            m_run.report.listings.push_back(path);
        return r.result == 0;
    };
    // The listings of a standard (or periodic) model: both in one listing
    // when the summary and full names are the same.
    const auto modelListings = [&](const CString& plant, const CString& folder, bool periodic, const CString& summary,
                                   const CString& full, const CString& down, const CString& across, int downPeriod)
    {
        if (!summary.IsEmpty() && summary == full)
        {
            if (!write(plant, folder, summary, "BOTH"))
                return false;
        }
        else
        {
            if (!summary.IsEmpty() && s.m_UseLstReportsOn != 0 && !write(plant, folder, summary, "SUMMARY"))
                return false;
            if (!periodic && !full.IsEmpty() && !write(plant, folder, full, "FULL"))
                return false;
        }
        // A periodic model's period listings: down the page (the period
        // asked for, or all) and across the periods.
        if (periodic && !down.IsEmpty() && !write(plant, folder, down, "DOWN", std::to_string(downPeriod)))
            return false;
        if (periodic && !across.IsEmpty() && !write(plant, folder, across, "ACROSS", "RFORMAT"))
            return false;
        return true;
    };
    // The primal/dual listing of a model: every row and column of its solution.
    const auto primalDual = [&](const CQuorModelFile& model, const CString& name)
    {
        if (name.IsEmpty())
            return true;
        m_control.Step("listing");
        const CString listing = name + ".lst";
        const int r = WriteFullSolutionListing(model, listing);
        if (r != 0 && r != 1)
            m_control.Abort("Execution aborted: the primal/dual listing " + listing + " could not be written");
        // With a case stack each case's listing has the case number in its name.
        const CString written = s.m_CaseStackOn != 0
                                    ? MakeCaseListingFileName(listing, m_run.services.session.CurrentCaseNumber())
                                    : listing;
        const CString path = RunFolder(model.GetModelDirectory()).Path(written);
        if (r == 0 &&
            std::find(m_run.report.listings.begin(), m_run.report.listings.end(), path) == m_run.report.listings.end())
            m_run.report.listings.push_back(path);
        return r == 0;
    };

    const CString summary = named(s.m_SummarySolutionReportOn, s.m_SummarySolutionReport);
    const CString full = named(s.m_FullSolutionReportOn, s.m_FullSolutionReport);
    const int type = s.m_ModelType.GetValue();
    const CString folder = m_run.folder.Folder();
    if (type == MODELTYPE_GLOBAL)
    {
        if (!summary.IsEmpty() && s.m_UseLstReportsOn != 0 && !write(CString(), folder, summary, "SUMMARY"))
            return;
        if (!full.IsEmpty() && !write(CString(), folder, full, "FULL"))
            return;
    }
    else if (type == MODELTYPE_GLOBAL_PERIODIC)
    {
        if (!full.IsEmpty() && !write(CString(), folder, full, "FULL"))
            return;
    }
    else if (!modelListings(CString(), folder, m_kind.Periodic(), summary, full,
                            named(s.m_DownReportOn, s.m_DownReport), named(s.m_AcrossReportOn, s.m_AcrossReport),
                            m_run.request.downReportPeriod))
        return;
    if (!primalDual(m_run.model, named(s.m_PrimalDualReportOn, s.m_PrimalDualReport)))
        return;

    // Each plant's own listings from its part of the solution, in its own
    // folder: the plants the run generates (all of them when none were chosen).
    const CLocalModelLists* locals = m_run.services.session.LocalModels();
    if (!m_kind.Global() || locals == nullptr)
        return;
    const CLocalModelLists& lists = *locals;
    for (INT_PTR i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
    {
        const CQuorModelFile* local = lists.m_localModelFiles.GetAt(i);
        if (local == nullptr ||
            (lists.m_bLocalModelsChosen && lists.m_lstLocalModelsToGenerate.Find(local->m_strModelName) == nullptr))
            continue;
        if (!primalDual(*local, named(s.m_LocalPrimalDualReportOn, s.m_LocalPrimalDualReport)))
            return;
        const bool periodic = local->m_settings.m_ModelType.GetValue() == MODELTYPE_PERIODIC;
        if (!modelListings(local->m_strModelName, local->GetModelDirectory(), periodic,
                           named(s.m_LocalSummarySolutionReportOn, s.m_LocalSummarySolutionReport),
                           named(s.m_LocalFullSolutionReportOn, s.m_LocalFullSolutionReport),
                           named(s.m_LocalDownReportOn, s.m_LocalDownReport),
                           named(s.m_LocalAcrossReportOn, s.m_LocalAcrossReport), m_run.request.localDownReportPeriod))
            return;
    }
}

CRunOutputContext CaseOutput::OutputContext(const CRunCaseOutcome& outcome) const
{
    CRunOutputContext context;
    context.modelName = m_run.model.m_strModelName;
    context.modelDirectory = m_run.folder.Folder();
    context.homeDirectory = GetProgramOptions().HomeDirectory;
    context.caseNumber = outcome.caseNumber;
    context.caseTitle = outcome.title;
    context.firstCase = (m_run.report.cases.empty() && !m_analysisSolvesStored) || m_outputTablesDropped ? TRUE : FALSE;
    context.logWritten = TRUE;
    context.runLogPath = m_run.report.runLogPath;
    context.runStart = m_run.services.progress.RunStart();
    context.objective = outcome.objective;
    context.statusCode = outcome.statusCode;
    context.recursionPasses = outcome.passes;
    if (outcome.nonlinear)
        context.multiStartObjectives = NonlinearRuns().MultiStartObjectives();
    context.engineParameters = &GetHostArea().parameters;
    context.outputDatabase[0] = m_run.services.progress.OutputDatabaseText(0);
    context.outputDatabase[1] = m_run.services.progress.OutputDatabaseText(1);
    const CEngineMessageList& messages = GetEngineMessages();
    const int count = m_engineMessageLimit >= 0
                          ? std::min<int>(m_engineMessageLimit, static_cast<int>(messages.GetSize()))
                          : static_cast<int>(messages.GetSize());
    for (int i = 0; i < count; ++i)
    {
        const CErrorMessage& m = messages.GetAt(i);
        context.engineMessages.push_back({m.m_strCode, m.m_strMessage, m.m_strModel});
    }
    return context;
}

BOOL CaseOutput::StoreAnalysisSolve(const CRunCaseOutcome& outcome, int caseNumber, const CString& title,
                                    double objective, CString& message)
{
    ICaseResultsExport& exporter = Services::Get().caseExport();
    if (!exporter.IsAvailable())
    {
        message = FormatResultsNotStoredMessage();
        return FALSE;
    }
    CRunCaseOutcome solve = outcome;
    solve.caseNumber = caseNumber;
    solve.title = title;
    solve.objective = objective;
    solve.statusCode = RUNSTATUS_OPTIMAL;
    solve.seconds = SecondsSince(m_caseStart);
    const CRunOutputContext context = OutputContext(solve);
    m_outputTablesDropped = false;
    const BOOL stored = exporter.ExportCase(context, message);
    if (stored)
    {
        m_analysisSolvesStored = true;
        m_resultsStored = true;
        AddUniqueCaseNumber(m_analysisCases, caseNumber);
    }
    // Written while the analysis goes on; a write that fails stops the run
    // after the case, named as any case whose results were refused.
    TakeCaseWriteFailures(false);
    exporter.StartCaseWrite();
    return stored;
}

void CaseOutput::NoteResultsNotStored(const CString& message)
{
    if (m_resultsNoteWritten)
        return;
    // Said once per run; the run goes on.
    WriteRunMessage(message, RUNMSG_WARNING);
    m_resultsNoteWritten = true;
}

void CaseOutput::ResultsNotStored(CRunCaseOutcome& outcome, const CString& message, bool stopRun, int nStopsAfter)
{
    outcome.resultsNotStored = true;
    const CString reason = message.IsEmpty() ? CString("no reason was given") : message;
    // The reason is said once: a later case refused for the same reason
    // says so without it.
    CString line;
    if (!m_run.report.resultsFailure.IsEmpty() && m_run.report.resultsFailure == reason)
        line.Format("Case %d: its results were not stored in the results database either, for the same reason.",
                    outcome.caseNumber);
    else
        line.Format("Case %d: its results were not stored in the results database: %s", outcome.caseNumber,
                    reason.GetString());
    if (stopRun && (nStopsAfter == 0 || nStopsAfter == outcome.caseNumber))
        line += " The run stops after this case.";
    else if (stopRun)
    {
        CString stops;
        stops.Format(" The run stops after case %d, which was solved meanwhile.", nStopsAfter);
        line += stops;
    }
    WriteRunMessage(line, RUNMSG_ERROR);
    if (m_run.report.resultsFailure.IsEmpty())
    {
        m_run.report.resultsFailure = reason;
        m_run.report.resultsFailureCase = outcome.caseNumber;
    }
    if (stopRun)
        m_stopAfterCase = true;
}

void CaseOutput::TakeCaseWriteFailures(bool bAll, int nCaseEnding)
{
    ICaseResultsExport& exporter = Services::Get().caseExport();
    // The last case goes to the writer: no case is collected after it.
    if (bAll && m_reportsAhead)
        m_reportsAhead->EndCasesAhead();
    if (bAll)
        exporter.StartCaseWrite();
    for (const CCaseWriteFailure& failure : exporter.TakeCaseWriteFailures())
    {
        auto it = std::find_if(m_run.report.cases.rbegin(), m_run.report.cases.rend(),
                               [&](const CRunCaseOutcome& c) { return c.caseNumber == failure.caseNumber; });
        CRunCaseOutcome unlisted;
        unlisted.caseNumber = failure.caseNumber;
        ResultsNotStored(it != m_run.report.cases.rend() ? *it : unlisted, failure.message, true, nCaseEnding);
    }
}

void CaseOutput::WriteReportsAhead(const CRunCaseOutcome& outcome, bool exported, bool caseEnd)
{
    // A case stored again (or recorded as unsolved) after its reports were
    // written ahead is reported from what the results file holds at the end.
    if (m_reportsAhead && m_casesReportedAhead.count(outcome.caseNumber) != 0)
        m_reportsAhead->WriteCaseAhead(outcome.caseNumber);
    std::vector<int> stored;
    stored.swap(m_casesToReportAhead);
    if (exported && caseEnd)
        m_casesToReportAhead.push_back(outcome.caseNumber);
    if (m_stopAfterCase)
        return;
    // The earlier cases' writes have ended: range tables held for one of
    // them are stored before its reports are written.
    if (!stored.empty())
        StorePendingRangeOutput();
    for (const int number : stored)
    {
        // The case stored again just now waits for that store's write.
        if (number == outcome.caseNumber)
            continue;
        auto it = std::find_if(m_run.report.cases.rbegin(), m_run.report.cases.rend(),
                               [&](const CRunCaseOutcome& c) { return c.caseNumber == number; });
        if (it == m_run.report.cases.rend() || it->resultsNotStored || it->truncated || it->skipped)
            continue;
        if (!m_reportsAheadTried)
        {
            m_reportsAheadTried = true;
            m_reportsAhead =
                StartRunReportsAhead(m_run.model, GetApplicationRunSolutionId(), GetProgramOptions().HomeDirectory);
        }
        if (!m_reportsAhead)
            return;
        m_reportsAhead->WriteCaseAhead(number);
        m_casesReportedAhead.insert(number);
    }
}

void CaseOutput::WriteCaseMatrixOutputs(const CRunCaseOutcome& outcome)
{
    const bool tables =
        m_run.model.m_settings.m_OutputMpsDatabaseTables.GetValue() != 0 && m_run.services.session.ResultsDatabaseOn();
    CString error;
    if (WriteMpsBcdFile(m_run.model, outcome.caseNumber, tables, error, &m_run.services.Cases().m_arrAssembledCases) !=
        MPSBCD_DONE)
        m_control.Abort("Execution aborted: " + error);
    // Its outcome is in the run log; the run goes on either way.
    ExportSolutionToScheduler(m_run.model);
}

void CaseOutput::SetStoredCaseStatus(const CRunCaseOutcome& outcome)
{
    ICaseResultsExport& exporter = Services::Get().caseExport();
    if (!exporter.IsAvailable())
        return;
    CRunOutputContext context = OutputContext(outcome);
    context.firstCase = FALSE;
    CString message;
    if (!exporter.SetStoredCaseStatus(context, message))
        WriteRunMessage(message, RUNMSG_WARNING);
}

void CaseOutput::FinishCase(CRunCaseOutcome& outcome, Clock::time_point start, bool caseEnd)
{
    outcome.seconds = SecondsSince(start);
    CRunOutputContext context = OutputContext(outcome);
    m_outputTablesDropped = false;
    ICaseResultsExport& exporter = Services::Get().caseExport();
    CString message;
    // A case that never reached a solve has no solution to store: its record
    // says it ran and failed, and no earlier case's solution is taken for its own.
    const bool unsolved = outcome.skipped || outcome.notExported || (outcome.passes == 0 && !outcome.fromSolutionFile);
    CCaseState& state = m_run.services.Cases();
    if (!unsolved)
        ExportNonlinearTrancolFile(m_run.model, state.m_pCurrentCase, m_run.services.session.ResultsDatabaseOn());
    // How a case that did not end Optimal ended, in the run log's words, is
    // stored with its results: its reports say it at their head.
    const std::vector<CString> ending = EndingLines(outcome);
    if (!unsolved && outcome.statusCode != RUNSTATUS_OPTIMAL)
        for (const CString& line : ending)
            context.engineMessages.push_back({kCaseEndingMessageCode, line, m_run.model.m_strModelName});
    const BOOL stored = unsolved ? RecordCaseForResults(context, state, state.m_pCurrentCase, false, message)
                                 : exporter.ExportCase(context, message);
    if (stored && !unsolved)
        m_resultsStored = true;
    else if (!stored && !exporter.IsAvailable())
        NoteResultsNotStored(message);
    else if (!stored)
        ResultsNotStored(outcome, message, !unsolved);
    m_baseFiles.SetCaseSolved(!unsolved && !outcome.fromSolutionFile);
    // A run that only generates the matrix has no solution of its own to list.
    const CModelSettingValues& s = m_run.model.m_settings;
    const bool generateOnly = s.m_GenerateOn != 0 && s.m_SolveOn == 0;
    if (!outcome.skipped && outcome.statusCode != RUNSTATUS_ERROR && !generateOnly)
    {
        // The listings are the report writer's: they are written when the
        // listing reports are on, and never for a nonlinear run.
        // A periodic case's flow map comes first; a refused one skips the listings.
        const bool flowMapWritten = s.m_UseQlavOn != 0 || !m_kind.Periodic() || WriteFlowMap();
        if (s.m_UseQlavOn == 0 && s.m_UseLstReportsOn != 0 && flowMapWritten)
            WriteListings();
        WriteCaseMatrixOutputs(outcome);
        m_run.services.session.WriteExtendedTagMatrixCopies(m_run.folder.Folder());
        m_run.services.session.WriteExtendedTagFlowsheets(m_run.folder.Folder(), outcome.caseNumber);
    }
    // The case's run-log records; a failure is said and the run goes on.
    if (!CompleteCaseOutput(outcome))
    {
        CString line;
        line.Format("Case %d: its run log record could not be written to the results database", outcome.caseNumber);
        WriteRunMessage(line, RUNMSG_WARNING);
    }
    // Earlier cases' writes have ended by now; this case's is handed over
    // and runs while the next case is generated and solved.
    TakeCaseWriteFailures(false, outcome.caseNumber);
    WriteReportsAhead(outcome, stored && !unsolved, caseEnd);
    exporter.StartCaseWrite();
    if (!caseEnd)
        return;
    m_run.services.progress.MarkCaseEnd();
    m_run.services.session.WriteCaseStatusXml(TRUE, FALSE, 100);

    for (size_t i = 0; i < ending.size(); ++i)
        WriteRunMessage(ending[i], i == 0 && !outcome.Failed() ? RUNMSG_INFO : RUNMSG_WARNING);
    Services::Get().status().SetCaseStatus(outcome.caseNumber, outcome.statusCode);
    Services::Get().status().SetCaseObjective(outcome.caseNumber, outcome.objective);
    EndCase(outcome);
}

bool CaseOutput::FinishWithoutSolving()
{
    SolutionFileData solution;
    CString error;
    if (!m_run.folder.Exists(runfiles::kSolution) ||
        !ReadSolutionFile(m_run.folder.Path(runfiles::kSolution), solution, error))
        return false;
    const SolutionHeader& header = solution.header;
    CRunCaseOutcome outcome;
    BeginCase(0);
    outcome.fromSolutionFile = true;
    if (header.statusCode == "OP")
    {
        outcome.statusCode = RUNSTATUS_OPTIMAL;
        outcome.objective = header.objective;
    }
    else if (header.statusCode == "UN")
        outcome.statusCode = RUNSTATUS_UNBOUNDED;
    else if (header.statusText.find("INFEASIBLE") != std::string::npos)
        outcome.statusCode = RUNSTATUS_INFEASIBLE;
    else
        outcome.statusCode = RUNSTATUS_ERROR;
    WriteRunMessage("The run does not solve: the solution in " + m_run.folder.Path(runfiles::kSolution) +
                        " is reported",
                    RUNMSG_INFO);
    FinishCase(outcome, m_caseStart);
    return true;
}

} // namespace standardrun
