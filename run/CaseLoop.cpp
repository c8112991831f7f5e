// The loop over a run's cases: the base solve, each case's entry with its
// changes, settings and matrix, its solves, and how it ends.
#include "run/StandardRunSteps.h"

#include "appcore/ResultsDatabase.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "cases/CaseAssembly.h"
#include "cases/ResultsDbScenarioResults.h"
#include "host/EngineMessages.h"
#include "run/CaseMatrixComparison.h"
#include "run/CaseScenarios.h"
#include "run/CaseSettings.h"
#include "run/ConfigLpsWriter.h"
#include "run/MipDetection.h"
#include "run/RunFolderGuard.h"
#include "run/RunMessages.h"
#include "run/StandardEngineCalls.h"
#include "run/UnreadTables.h"
#include "model/ProgramSettings.h"
#include "formats/ModifyFile.h"
#include "model/AppRunServices.h"
#include "model/ModelOpenLists.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "solvers/SolveLp.h"
#include "solvers/SolverChannel.h"
#include "solvers/tags/ExtendedTagRunCalls.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace standardrun
{

namespace
{
// The recursion log and the volume-to-weight factors of the case just
// solved wait here while the engine looks for another case: when none
// follows they go back, so that the run leaves the last case's (what the
// checks after a run read).
constexpr std::pair<const char*, const char*> kLastCaseRecursionFiles[] = {{runfiles::kRecursion, kLastCaseRecursion},
                                                                           {runfiles::kPvtw, kLastCasePvtw}};
} // namespace

void CaseLoop::RemoveTempFilesBeforeCase(bool first)
{
    std::vector<CString> names{"BLNSPEC.Dat",     runfiles::kPvtw,    runfiles::kRecursion,
                               "solutionfil.fil", runfiles::kRecurse, "SI_Updates_Out.txt"};
    if (first)
        names.emplace_back(runfiles::kPenalty);
    m_run.folder.Remove(names);
    // Each plant's blend specifications of the last case go as well, and its
    // penalties of an earlier run.
    for (const auto& plant : m_kind.Plants())
    {
        RunFolder(plant.second).Remove("BLNSPEC.Dat");
        if (first)
            RunFolder(plant.second).Remove(runfiles::kPenalty);
    }
    if (m_kind.Periodic())
    {
        if (first)
            for (const char* name : {"Target_Out.Txt", "Target_user.old", "SxUpdates.Txt", "SxUpdates.Old"})
                m_run.folder.Remove(name);
        m_run.folder.Remove("TankPrev.dat");
    }
}

void CaseLoop::RemoveServerOutputFiles()
{
    // The model's servers, then each plant's in the plant's folder.
    const auto remove = [](const CQuorModelFile& model, const RunFolder& folder)
    {
        for (int i = 0; i < model.m_servers.GetSize(); ++i)
        {
            const CServer* server = model.m_servers[i];
            if (server == nullptr || server->m_nEnabled == 0)
                continue;
            // A name only: the file is the model folder's, never one elsewhere.
            const CString name = server->GetOutputFileName();
            if (!name.IsEmpty() && name.FindOneOf("/\\") < 0 && name != "." && name != "..")
                folder.Remove(name);
        }
    };
    remove(m_run.model, m_run.folder);
    const CLocalModelLists* locals = m_run.services.session.LocalModels();
    if (!m_kind.Global() || locals == nullptr)
        return;
    const CLocalModelLists& lists = *locals;
    for (INT_PTR i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
        if (const CQuorModelFile* local = lists.m_localModelFiles.GetAt(i))
            remove(*local, RunFolder(local->GetModelDirectory()));
}

namespace
{

CString CaseChangesText(const CAssembledCase& current)
{
    // The changes found without effect, the first few by table, row and column.
    constexpr int kNamed = 5;
    CString text;
    int named = 0, total = 0;
    for (INT_PTR t = 0; t < current.m_arrTables.GetSize(); ++t)
    {
        const CCaseTable& table = *current.m_arrTables[t];
        for (INT_PTR v = 0; v < table.m_arrValues.GetSize(); ++v)
        {
            const CCaseValue& value = *table.m_arrValues[v];
            if (value.m_strColumn == "DUMMY")
                continue;
            ++total;
            if (named == kNamed)
                continue;
            CString one;
            one.Format("%stable %s row %s column %s", named == 0 ? "" : ", ", table.m_strName.GetString(),
                       value.m_strRow.GetString(), value.m_strColumn.GetString());
            text += one;
            ++named;
        }
    }
    if (total > named)
    {
        CString more;
        more.Format(" and %d more", total - named);
        text += more;
    }
    return total == 0 ? CString("no cell changed") : "its changes: " + text;
}

} // namespace

bool CaseLoop::ChangesNothing(const CAssembledCase& current) const
{
    // Only table changes are judged: a setting may change how the same
    // matrix is solved, and a nonlinear case solves more than its matrix.
    if (current.m_arrTables.GetSize() == 0 || current.m_arrSettings.GetSize() > 0 || m_nonlinear.NonlinearCases())
        return false;
    std::vector<ModifyRecord> records;
    CString error;
    if (!ReadModifyFile(m_run.folder.Path(runfiles::kModify), records, error) || !records.empty())
        return false;
    // No change to the base matrix, or a matrix generated again for the case
    // that solves as the base's (what it adds stays out of the solve).
    if (!m_caseRegenerated)
        return true;
    const char* savedMatrix = BaseCaseFiles::SavedMatrix();
    bool alike = false;
    std::string failure;
    return savedMatrix != nullptr &&
           CaseMatrixSolvesAsBase(PathToUtf8(m_run.folder.Path(savedMatrix)),
                                  PathToUtf8(m_run.folder.Path(runfiles::kMatrix)), alike, failure) &&
           alike;
}

bool CaseLoop::TruncatedByScenario(CAssembledCase& current, CRunCaseOutcome& outcome)
{
    CString why;
    if (!EvaluateCaseScenario(m_run.services.Cases(), current, GetScenarioResults(), why))
    {
        if (!why.IsEmpty())
        {
            CString line;
            line.Format("Case %d: its scenario condition was not evaluated (%s); the case is solved.",
                        outcome.caseNumber, why.GetString());
            WriteRunMessage(line, RUNMSG_WARNING);
        }
        return false;
    }
    // A case cut short here leaves the base case's files in the folder.
    m_baseFiles.RestorePending();
    CString number;
    number.Format("%d", outcome.caseNumber);
    WriteRunWarning(RUNMSG_CASE_TRUNCATED, m_run.model.m_strModelName, "CASE", {number, current.m_strText3});
    outcome.title = current.m_strName;
    outcome.truncated = true;
    outcome.seconds = SecondsSince(m_output.CaseStart());
    // The results database lists the case as truncated.
    CString message;
    if (!RecordCaseForResults(m_output.OutputContext(outcome), m_run.services.Cases(), &current, true, message))
        m_output.NoteResultsNotStored(message);
    m_output.EndCase(outcome);
    return true;
}

bool CaseLoop::GenerateMatrix(const CAssembledCase* current)
{
    // The errors of a case's tables (its changes, its EXPERT rules) are the
    // case's: the engine has named them, and the case fails alone.
    const auto caseInputError = [current](const EngineCallResult& r)
    { return current != nullptr && !r.aborted && r.result == qengine::ENGINE_INPUT_ERROR; };
    m_control.Step("generate");
    if (m_kind.Global())
    {
        const bool regeneration = current != nullptr;
        CCaseState& state = m_run.services.Cases();
        for (const auto& [name, folder] : m_kind.Plants())
        {
            const CLocalModelLists& lists = *m_run.services.session.LocalModels();
            if (!regeneration && lists.m_bLocalModelsChosen && lists.m_lstLocalModelsToGenerate.Find(name) == nullptr)
                continue;
            // A case regenerates a plant only when it changes the plant (or
            // the model is kept in a model database).
            if (regeneration && FindAssembledCase(state.m_arrAssembledCases, current->m_nCase, name) == nullptr &&
                !m_run.model.m_dbConnection.IsModelDatabase())
                continue;
            // A plant without its folder is named by the global generation,
            // with the other faults of the global tables.
            std::error_code missing;
            if (!std::filesystem::is_directory(PathToUtf8(folder), missing))
                continue;
            // A plant whose model file could not be read has no tables: its
            // matrix would be empty and the global one without it.
            if (const CString* why = lists.WhyUnreadable(name))
                m_control.Abort("Execution aborted: the model file of the plant " + name + " cannot be read: " + *why);
            RunFolder(folder).Remove(runfiles::kMatrix);
            if (regeneration)
                CheckPauseResume("PAUSE");
            const EngineCallResult plant = runengine::GeneratePlant(name.GetString());
            if (regeneration)
                CheckPauseResume("RESUME");
            if (caseInputError(plant))
                return false;
            if (plant.aborted || plant.result != 0)
                m_control.CheckEngine(plant,
                                      runengine::RunEdition() == EngineEdition::GlobalPeriodic ? "PQRSMG1" : "QUORMG1");
            m_control.Step("generate");
        }
    }
    const EngineCallResult r = runengine::Generate(m_run.name);
    if (caseInputError(r))
        return false;
    if (r.aborted || r.result != 0)
        m_control.CheckEngine(r, runengine::EntryName("MG1").c_str());
    if (!std::exchange(m_unreadTablesNamed, true))
    {
        NameTablesNoRunReads(m_run.model);
        NameTablesNoReaderOfTheModelReads(m_run.model);
        // A global model's plants read their own tables: each is named by
        // the plant whose model file lists it.
        if (m_kind.Global())
            if (const CLocalModelLists* lists = m_run.services.session.LocalModels())
                for (const auto& [name, folder] : m_kind.Plants())
                    if (const CQuorModelFile* plant = lists->FindFile(name, true))
                        NameTablesNoReaderOfThePlantReads(*plant, !m_nonlinear.NonlinearRoad());
        NameSettingsNoRunReads(m_run.model.m_settings);
        NameUnknownModelSettings(m_run.model);
        if (m_kind.Global())
            NamePlantSettings();
        NameProgramOptionsLeft(GetProgramOptions(), m_run.model);
        NameSettingsThePeriodicReportsLeave(m_run.model.m_settings);
        NameSettingsOfUnavailableComponents(m_run.model.m_settings);
        NameSettingsTheMultistartLeaves(m_run.model.m_settings);
        NameSettingsTheEngineLeaves(m_run.model.m_settings);
        NameSettingsOnlyTheWindowShows(m_run.model.m_settings);
        NameSettingsTheNonlinearSolveLeaves(m_run.model.m_settings);
        NameSettingsNoSolverTakes(m_run.model.m_settings);
        // The SLP solver off: the LP recursion alone solves the cases.
        if (!m_nonlinear.NonlinearRoad())
        {
            NameTablesTheLpRoadLeaves(m_run.model);
            NameSettingsTheLpRoadLeaves(m_run.model.m_settings);
            NameSettingsTheLpSolverLeaves(m_run.model.m_settings);
        }
    }
    // The look-ups from matrix names back to long names use the sorted copies.
    m_run.services.session.SortExtendedTagDictionaries();
    return true;
}

void CaseLoop::NamePlantSettings()
{
    // Each plant's model file is checked as the model's is, each finding
    // named once with the plant (the engine names the settings it reads
    // from the plant's SETUP table with the plant too).
    const CLocalModelLists* lists = m_run.services.session.LocalModels();
    if (lists == nullptr)
        return;
    for (const auto& [name, folder] : m_kind.Plants())
    {
        const CQuorModelFile* plant = lists->FindFile(name, true);
        if (plant == nullptr)
            continue;
        CString code = "?";
        for (int i = 0; i < lists->m_localModelList.GetSize(); ++i)
            if (lists->m_localModelList.GetAt(i)->TextString.CompareNoCase(name) == 0)
                code = lists->m_localModelList.GetAt(i)->CodeString;
        const CString who = "plant " + code + " (" + name + "): ";
        const CModelSettingValues& settings = plant->m_settings;
        NameSettingsNoRunReads(settings, who);
        NameUnknownModelSettings(*plant, who);
        NameSettingsOfUnavailableComponents(settings, who);
        NameSettingsTheMultistartLeaves(settings, who);
        NameSettingsTheEngineLeaves(settings, who);
        NameSettingsTheNonlinearSolveLeaves(settings, who);
        if (!m_nonlinear.NonlinearRoad())
        {
            NameSettingsTheLpRoadLeaves(settings, who);
            NameSettingsTheLpSolverLeaves(settings, who);
        }
    }
}

bool CaseLoop::PrepareCase(CAssembledCase& current, CRunCaseOutcome& outcome)
{
    // Every case starts from the run's starting settings.
    m_run.saved.Restore();
    ApplyCaseSettingRows(m_run.model.m_settings, current.m_arrSettings);
    // A case's settings rows may name the run's files too: they must stay in the folder.
    CString refused;
    if (!CheckRunFileSettings(m_run.model.m_settings, refused))
    {
        m_run.saved.Restore();
        CString line;
        line.Format("Case %d: ", outcome.caseNumber);
        WriteRunMessage(line + refused, RUNMSG_ERROR);
        outcome.statusCode = RUNSTATUS_ERROR;
        return false;
    }
    // The periods again, with what the case changes in them.
    m_run.services.session.ReadPeriods();
    // The case's solver options take effect in this case's solves.
    m_windup = WriteConfigLps(m_run.model) != 0;
    CCaseState& state = m_run.services.Cases();
    DetermineMipUse(m_run.model, state, outcome.caseNumber);
    // The engine sees the case's settings in its parameter block.
    PrepareEngineParameterBlock(m_run.model);

    CStringArray reasons;
    if (!CaseNeedsMatrixRegeneration(state, current, reasons))
        return true;
    CString line;
    line.Format("Case %d: the matrix is generated again", outcome.caseNumber);
    for (int i = 0; i < reasons.GetSize(); ++i)
        line += (i == 0 ? " (" : "; ") + reasons[i] + (i + 1 == reasons.GetSize() ? ")" : "");
    WriteRunMessage(line, RUNMSG_INFO);
    // A periodic case's new matrix never meets the old matrix file.
    if (m_kind.Periodic() || m_kind.Global())
        m_run.folder.Remove(runfiles::kMatrix);
    // The generation starts from the base case's files, as every case does.
    m_baseFiles.RestorePending();
    if (!GenerateMatrix(&current))
    {
        line.Format("Case %d: the case's tables hold errors (listed above with their table, row and column): the "
                    "case is not solved",
                    outcome.caseNumber);
        WriteRunMessage(line, RUNMSG_ERROR);
        outcome.statusCode = RUNSTATUS_ERROR;
        return false;
    }
    m_caseRegenerated = true;
    m_run.folder.Remove("lpcommon.sol");
    m_control.Step("solve");
    const int r = m_control.Solve(m_run.services.session.MipModel() ? "MIPLOAD" : "LOAD");
    if (r == SOLVELP_FAILED)
        m_control.Abort("Execution aborted: the solver failed on the case's new matrix");
    if (r < 0 || r > 3)
    {
        outcome.statusCode = RUNSTATUS_ERROR;
        return false;
    }
    return true;
}

namespace
{
// The flowsheet files (".flo" and ".flx", whatever their case) of a folder.
void AddFlowsheetFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& files)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    {
        if (!entry.is_regular_file(ec))
            continue;
        CString extension = entry.path().extension().string().c_str();
        extension.MakeLower();
        if ((extension == ".flo" || extension == ".flx") &&
            std::find(files.begin(), files.end(), entry.path()) == files.end())
            files.push_back(entry.path());
    }
}
} // namespace

std::vector<std::filesystem::path> CollectFlowsheetFiles(const CQuorModelFile& model)
{
    // A global model's flowsheets lie beside its plants' folders.
    std::filesystem::path folder = PathToUtf8(model.GetModelDirectory());
    while (folder.has_relative_path() && folder.filename().empty())
        folder = folder.parent_path();
    if (model.IsGlobal())
        folder = folder.parent_path();
    std::vector<std::filesystem::path> files;
    AddFlowsheetFiles(folder, files);
    std::vector<std::filesystem::path> folders;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_directory(ec))
            folders.push_back(entry.path());
    for (const auto& sub : folders)
        AddFlowsheetFiles(sub, files);
    return files;
}

void CaseLoop::CleanFirstCaseOutputs()
{
    const CModelSettingValues& s = m_run.model.m_settings;
    // The result flowsheets of the run are made again: every flowsheet file
    // that is not a ".flo" (the ".flx" of an earlier run) goes.
    if (s.m_CreateResultFlowsheetsOn.GetValue() != 0)
        for (const auto& file : CollectFlowsheetFiles(m_run.model))
        {
            CString extension = file.extension().string().c_str();
            extension.MakeLower();
            std::error_code ec;
            if (extension != ".flo")
                std::filesystem::remove(file, ec);
        }
    // The solution tracking tables are written again from the run's cases; a
    // results database that is not there (or cannot be opened) is left alone.
    if (s.m_SolutionTrackingDatabaseTables.GetValue() != 0)
    {
        const CString database = m_run.services.session.ResultsDatabasePath(CString());
        std::error_code ec;
        if (!database.IsEmpty() && std::filesystem::exists(PathToUtf8(database), ec))
            Services::Get().resultsDb().DropTables(
                database, {"PrStCaseInfo", "PrStQuality", "PrStDistribution", "PrStPeriodDesc", "PrStModelDesc"});
    }
}

bool CaseLoop::OneCase(int caseIndex, bool first)
{
    const int selected = static_cast<int>(m_cases.size());
    CRunCaseOutcome outcome;
    outcome.caseNumber = caseIndex < selected ? m_cases[static_cast<std::size_t>(caseIndex)] : 0;
    m_output.BeginCase(outcome.caseNumber);
    // An earlier case's failed solve is no reason of this one's.
    ForgetSolveFailure();
    m_schedules.BeginCase();
    m_caseRegenerated = false;
    m_run.services.progress.MarkCaseStart();
    m_run.services.progress.ResetSolveCount();
    SetStatusBarText("Optimizing ...");
    m_windup = WriteConfigLps(m_run.model) != 0;
    if (first)
    {
        const CString log = m_run.model.m_settings.m_IterationLog.GetValue();
        m_control.SetListing(log.IsEmpty() ? "nul" : (log + ".lst").GetString());
        if (!log.IsEmpty())
            m_run.folder.Remove(m_control.Listing().c_str());
        for (const char* name : {runfiles::kProcessLimits, "optwarn.lst", runfiles::kRecurse, "lpcommon.sol",
                                 "schema.ini", kLastCaseSolution})
            m_run.folder.Remove(name);
        CleanFirstCaseOutputs();
    }
    if (caseIndex < selected || selected == 0)
        RemoveServerOutputFiles();
    for (const auto& [working, kept] : kLastCaseRecursionFiles)
    {
        m_run.folder.Remove(kept);
        if (!first && m_run.folder.Exists(working))
            m_run.folder.Move(working, kept);
    }
    RemoveTempFilesBeforeCase(first);

    CCaseState& state = m_run.services.Cases();
    if (!m_runCases)
    {
        m_run.folder.Remove(runfiles::kCaseState);
    }
    else
    {
        if (first)
        {
            m_control.Step("solve");
            const int r = m_control.Solve(m_run.services.session.MipModel() ? "MIPLOAD" : "LOAD");
            if (r == SOLVELP_FAILED)
                m_control.Abort("Execution aborted: the solver failed on the base problem");
            if (r < 0 || r > 3)
            {
                outcome.statusCode = RUNSTATUS_ERROR;
                m_output.FinishCase(outcome, m_output.CaseStart());
                return true;
            }
            m_baseFiles.Save();
            m_nonlinear.BaseSolved();
        }
        else
        {
            // UserCase prepares a case that follows; none after the last.
            if (caseIndex < selected)
                m_control.RunUserExit("UserCase");
            m_baseFiles.Restore();
            m_control.Step("case");
            const EngineCallResult r = runengine::Recurse(m_run.name, m_control.Listing(), "EXIT");
            if (r.result == 1 && !r.aborted)
            {
                m_baseFiles.RestorePending(false);
                return true;
            }
            if (r.aborted || r.result != 0)
            {
                m_baseFiles.RestorePending(false);
                m_control.CheckEngine(r, runengine::EntryName("REC1").c_str());
            }
            m_baseFiles.SetModifyPending();
        }
        state.m_pCurrentCase = nullptr;
        if (caseIndex < selected)
        {
            CAssembledCase* current =
                FindAssembledCase(state.m_arrAssembledCases, outcome.caseNumber, m_run.model.m_strModelName);
            state.m_pCurrentCase = current;
            if (current != nullptr && TruncatedByScenario(*current, outcome))
                return true;
            if (current != nullptr)
            {
                BuildCaseModifications(state, state.m_arrRawCases, state.m_arrLocalRawCases, *current);
                // A global case's changes of its plants: the plants' tables
                // are read with them.
                for (const auto& plant : m_kind.Plants())
                    if (CAssembledCase* local =
                            FindAssembledCase(state.m_arrAssembledCases, outcome.caseNumber, plant.first))
                        BuildCaseModifications(state, state.m_arrRawCases, state.m_arrLocalRawCases, *local);
                outcome.title = current->m_strName;
            }
            CString line;
            line.Format("CASE %d: %s", outcome.caseNumber, outcome.title.GetString());
            WriteRunMessage(line, RUNMSG_INFO);
            m_run.services.progress.SetCurrentCase(outcome.caseNumber, outcome.title);
            if (current != nullptr && !PrepareCase(*current, outcome))
            {
                m_baseFiles.RestorePending();
                m_nonlinear.HandBackFailedCase(outcome);
                m_output.FinishCase(outcome, m_output.CaseStart());
                return true;
            }
            // A nonlinear case keeps its LP matrix too when its problem goes to MPS.
            if (m_run.model.m_settings.m_PRESVMOD != 0 || m_run.model.m_settings.m_SaveCaseMpsOn != 0 ||
                (m_nonlinear.NonlinearCases() && m_run.model.m_settings.m_VENK_NexfToMpsOn != 0))
            {
                CString copy;
                copy.Format("MpsProb%03d.Mps", outcome.caseNumber);
                m_control.CopyOrAbort(runfiles::kMatrix, copy.GetString());
            }
        }
        RemoveTempFilesBeforeCase(false);
        if (m_run.model.m_settings.m_LoadPreviousCaseBasisOn == 0)
            m_run.folder.Remove("Basis.dat");
        m_control.Step("case");
        const EngineCallResult r = runengine::NextCase(m_run.name, m_control.Listing());
        const bool noFurtherCase = !r.aborted && r.result == 0 && !m_run.folder.Exists(runfiles::kModify);
        if (!r.aborted && r.result == 0 && !noFurtherCase)
            m_baseFiles.DropPending(); // the case entry wrote them for its case
        else
            m_baseFiles.RestorePending(!noFurtherCase); // with no further case the entry removed MODIFY.DAT
        for (const auto& [working, kept] : kLastCaseRecursionFiles)
            if (noFurtherCase && m_run.folder.Exists(kept))
                m_run.folder.Move(kept, working);
            else
                m_run.folder.Remove(kept);
        if (r.result == 1 && !r.aborted)
        {
            outcome.skipped = true;
            m_output.FinishCase(outcome, m_output.CaseStart());
            return true;
        }
        if (r.aborted || r.result != 0)
            m_control.CheckEngine(r, runengine::EntryName("CAS1").c_str());
        if (!m_run.folder.Exists(runfiles::kModify))
            return false; // the engine has no further case
        // A case re-run with penalties was judged on its first solve.
        if (const CAssembledCase* current = state.m_pCurrentCase;
            current != nullptr && !m_run.services.session.PenaltyRerun() && ChangesNothing(*current))
        {
            // A change only the results read (an opening cost, a price the
            // reports show) or a value equal to the base's: the case is
            // solved and stored all the same, and the run says that its
            // matrix is the base case's.
            CString line;
            line.Format("Case %d: its changes leave the matrix as the base case's: it solves as the base case "
                        "(%s)",
                        outcome.caseNumber, CaseChangesText(*current).GetString());
            WriteRunMessage(line, RUNMSG_WARNING);
        }
    }

    m_recursion.Recursion(outcome, m_output.CaseStart(), m_runCases);
    if (m_nonlinear.Stacking() && outcome.statusCode != RUNSTATUS_ERROR)
    {
        m_nonlinear.StackCase(outcome);
        return m_runCases;
    }
    // A stacking worker's case whose LP start failed goes back with what the
    // worker said of it, as one whose tables hold errors does.
    if (m_nonlinear.Stacking() && outcome.statusCode == RUNSTATUS_ERROR)
        m_nonlinear.HandBackFailedCase(outcome);
    if (m_nonlinear.NonlinearCases() && outcome.statusCode != RUNSTATUS_ERROR)
        m_nonlinear.SolveNonlinearCase(outcome);
    if (m_windup && outcome.statusCode != RUNSTATUS_ERROR && !m_nonlinear.NonlinearCases())
    {
        m_control.Step("solve");
        const int r = m_control.Solve("WINDUP");
        if (r == SOLVELP_FAILED)
            m_control.Abort("Execution aborted: the closing solve failed");
        if (r < 0 || r > 3)
        {
            // The closing solve failed on this case: it is not finished and
            // the run goes on with the next case.
            outcome.statusCode = RUNSTATUS_ERROR;
            outcome.seconds = SecondsSince(m_output.CaseStart());
            CString line;
            line.Format("Case %d: the closing WINDUP solve failed; the case is not finished", outcome.caseNumber);
            WriteRunMessage(line, RUNMSG_WARNING);
            Services::Get().status().SetCaseStatus(outcome.caseNumber, outcome.statusCode);
            m_output.EndCase(outcome);
            return m_runCases;
        }
    }
    if (m_kind.Global() && !m_kind.SplitCase())
    {
        // The engine ends the case here: it is neither reported nor exported.
        outcome.seconds = SecondsSince(m_output.CaseStart());
        m_output.EndCase(outcome, false);
        return m_runCases;
    }
    if (m_kind.Schedules() && outcome.statusCode != RUNSTATUS_ERROR && !m_nonlinear.NonlinearCases())
        m_schedules.RunPasses(outcome, m_runCases);
    m_output.FinishCase(outcome, m_output.CaseStart());
    if (m_kind.Schedules())
        m_schedules.ScheduleOfCase(outcome);
    return m_runCases;
}

void CaseLoop::Run()
{
    for (int caseIndex = 0;; ++caseIndex)
    {
        if (!OneCase(caseIndex, caseIndex == 0) || m_output.StopAfterCase())
            break;
    }
    // The engine learns that no case is left only after the base case's files
    // were put back for one: what a planner or a later tool finds in
    // SOLUTION.FIL is the last solved case's solution, not the base's.
    m_baseFiles.LeaveLastCaseSolution();
}

} // namespace standardrun
