/*
 * Takes a model through one run on the matrix generator: the tables are reused or loaded, the
 * selected cases stacked, the case information file read back to learn what was generated, and the
 * cases passed to the nonlinear driver. Settings the run changes for its own ends are kept in
 * locals and put back on the way out, through the hooks as well where there are any. The
 * infeasible cases come back through the shared lists of GetVenkCaseLists(), and when the
 * automatic penalties ask for it the function calls itself once more with `rerun` set, which keeps
 * that second pass from starting a third.
 */
#include "nonlinear/matrixgen/TableLoadRun.h"

#include "appcore/MatrixGenerator.h"
#include "appcore/AppSession.h"
#include "appcore/NonlinearAppState.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "cases/CaseState.h"
#include "host/TableBufferFill.h"
#include "run/FileOpening.h"
#include "formats/CaseInfoFile.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "nonlinear/matrixgen/MatrixGeneratorApp.h"
#include "nonlinear/matrixgen/QvtMatrixGenerator.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/QlavParallel.h"
#include "nonlinear/solve/Venk.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr const char* kTableLoadLog = "TableLoadLog.lst";

// While the run generates, the cells the table load named are read as
// empty without a word; one that appeared since is said once.
class RunBadCellHandler
{
public:
    RunBadCellHandler()
    {
        // The handler is one program-wide slot and the lambda holds `this`, so the object has to
        // stay where it is while it is installed; the destructor empties the slot before the
        // address goes stale.
        SetBadTableCellHandler(
            [this](const CBadTableCell& cell)
            {
                // Looked up again at each bad cell, not held from the start. An empty hold or
                // another implementation of the interface gives null here, and the cell then goes
                // on to be reported.
                const CQvtMatrixGenerator* component =
                    dynamic_cast<const CQvtMatrixGenerator*>(MatrixGeneratorHold().m_pMatrixGenerator.get());
                if (component != nullptr && component->IsKnownIssue(cell.table, cell.rowKey, cell.columnKey))
                    return true;
                const std::string key = TableLoadIssueKey(cell.table, cell.rowKey, cell.columnKey);
                // insert() answers true for a new key only, so a cell that the generation reads
                // many times gives one line in the log. The set lives as long as the handler, so a
                // later run says the cell again.
                if (m_said.insert(key).second)
                {
                    CString line;
                    line.Format("*** Invalid data ignored: workbook %s, sheet [%s], table %s, row %s, column %s (%s): "
                                "\"%s\"",
                                cell.workbook.GetString(), cell.sheet.GetString(), cell.table.GetString(),
                                cell.rowKey.GetString(), cell.columnKey.GetString(), cell.cell.GetString(),
                                cell.value.GetString());
                    WriteRunMessage(line, RUNMSG_WARNING);
                }
                return true;
            });
    }
    ~RunBadCellHandler() { SetBadTableCellHandler(nullptr); }
    // A copy's destructor would empty the handler slot while the first object still relies on it.
    RunBadCellHandler(const RunBadCellHandler&) = delete;
    RunBadCellHandler& operator=(const RunBadCellHandler&) = delete;

private:
    std::set<std::string> m_said;
};

CString SettingText(int value)
{
    return CString(std::to_string(value).c_str());
}

void ReportCurrentCaseError()
{
    Services::Get().status().SetCaseStatus(AppSession().CurrentCaseNumber(), 8);
}

} // namespace

// The driver's result may be a nonzero number other than 1; each such number becomes TRUE here.
BOOL CTableLoadNonlinearRuns::RunWithTableLoad(CQuorModelFile& model)
{
    return RunWithTableLoad(model, false) != 0 ? TRUE : FALSE;
}

int CTableLoadNonlinearRuns::RunWithTableLoad(CQuorModelFile& model, bool rerun)
{
    IMatrixGeneratorOperations& mg = MatrixGeneratorOperations();
    CModelSettingValues& s = model.m_settings;
    const CTableLoadRunHooks* hooks = CurrentTableLoadRunHooks();
    // With no hooks, or hooks without this function, the live settings alone are changed.
    auto setSaved = [hooks](const char* name, int value)
    {
        if (hooks != nullptr && hooks->setSavedSetting)
            hooks->setSavedSetting(name, SettingText(value));
    };
    // Stands when no solve replaces it, so a run that only generates returns 1.
    int result = 1;
    bool loadedHere = false;
    MatrixGeneratorHold().m_mgEventSink.m_bErrorReported = false;
    NonlinearApp().ClearInternalTables();
    // Emptied for the first pass, so that the infeasible cases looked at near the end come from
    // this run and not from an earlier one.
    if (!rerun)
        GetVenkCaseLists() = VenkCaseLists();

    const bool disableOnErrors = s.m_AO_DisableSolveIfTableLoadHasErrors.GetValue() != 0;
    const bool reportErrors = CMatrixGeneratorApp::ReportTableLoadErrors();
    if (disableOnErrors)
    {
        // Silenced for the load, since this run writes its own message and stops further down; the
        // former value is put back as soon as the load is over.
        CMatrixGeneratorApp::ReportTableLoadErrors() = false;
        // Tables whose last load had errors must not be reused: with the loaded flag down, the
        // test below takes the branch that loads them again.
        if (AppSession().TableLoadErrors())
            NonlinearApp().SetModelLoaded(false);
    }
    CStringArray names;
    // The names handed to the stacking: a global model G with local models A and B gives G, A, B.
    // With generation off the list stays empty.
    if (s.m_GenerateOn.GetValue() != 0)
    {
        names.Add(model.m_strModelName);
        if (model.IsGlobal())
        {
            const CLocalModelLists& lists = GetLocalModelLists();
            for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
                if (const CQuorModelFile* local = lists.m_localModelFiles[i])
                    names.Add(local->m_strModelName);
        }
    }
    // A solve that proves global optimality while m_VENK_MS_On is 0 needs this setting at 1. The
    // user's value is held here, and a new exit below has to put it back as the present ones do.
    const int saveCaseMps = s.m_SaveCaseMpsOn.GetValue();
    if (s.m_SolveOn.GetValue() != 0 && s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 &&
        s.m_VENK_MS_On.GetValue() == 0)
        s.m_SaveCaseMpsOn.SetValue(1);

    // The tables: kept from the last load, or loaded now.
    if (NonlinearApp().ModelLoaded() && MatrixGeneratorHold().m_pMatrixGenerator)
    {
        // The generator reads the model as the program holds it: the run
        // leaves the model file as it is (the planner saves it).
        if (s.m_GenerateOn.GetValue() != 0)
            mg.ResetModelData();
    }
    else
    {
        mg.ReleaseMatrixGenerator();
        loadedHere = true;
        mg.LoadModelIntoMatrixGenerator(FALSE);
        if (NonlinearApp().ModelLoaded())
            mg.ConnectTableGrid();
    }
    if (disableOnErrors)
        CMatrixGeneratorApp::ReportTableLoadErrors() = reportErrors;
    // The load hands back no result, so the flag and the component together tell whether it
    // worked. Past this point both are present.
    if (!NonlinearApp().ModelLoaded() || !MatrixGeneratorHold().m_pMatrixGenerator)
    {
        s.m_SaveCaseMpsOn.SetValue(saveCaseMps);
        WriteRunMessage("*** The tables could not be loaded into the matrix generator", RUNMSG_ERROR);
        return 0;
    }
    if (disableOnErrors && AppSession().TableLoadErrors())
    {
        mg.ReloadTableGrid();
        // The message points to the log that names the bad cells: the load log after a load made
        // here, else the execution log, where a setting of "RUN1" gives "RUN1.lst".
        const CString where = loadedHere ? CString(kTableLoadLog) : s.m_ExecutionLog.GetValue() + ".lst";
        WriteRunMessage("*** " + FormatResourceString(IDS_TABLE_LOAD_NO_SOLVE, where.GetString()), RUNMSG_ERROR);
        s.m_SaveCaseMpsOn.SetValue(saveCaseMps);
        return 0;
    }
    // Bad cells the load named are read as empty by the generation too.
    const RunBadCellHandler badCells;

    if (s.m_SolveOn.GetValue() == 0 && s.m_GenerateOn.GetValue() == 0)
    {
        // Nothing to generate or solve: the results are finished.
        if (hooks == nullptr || !hooks->finishWithoutSolving || !hooks->finishWithoutSolving())
            return 0;
    }
    else
    {
        mg.LoadCasesForMatrixGenerator(TRUE);
        // Cases bound for the parallel solve: its processes start while the
        // cases are stacked, so that their start-up is not waited for after.
        const CCaseState& state = GetCaseState();
        // Declared at this level so that it outlives both the stacking and the solve. It is gone
        // at the end of the block, before a penalty re-run may start one of its own.
        std::optional<CSolverFarmHeadStart> headStart;
        if (s.m_SolveOn.GetValue() != 0 && AppSession().RunsCases())
        {
            const auto selected = static_cast<std::size_t>(state.m_arrSelectedCases.GetSize());
            if (CasesSolveInParallel(s, selected))
                headStart.emplace(model, static_cast<int>(selected));
            else if (const CString why = ParallelRoadDeclined(s, selected); !why.IsEmpty())
                WriteRunMessage(why, RUNMSG_INFO);
        }
        const BOOL stacked = mg.StackCasesInMatrixGenerator(names, s.m_QLAV_BasisIn.GetValue());
        if (s.m_SolveOn.GetValue() != 0)
        {
            const CString folder = model.GetModelDirectory();
            std::vector<CaseInfoLine> lines;
            CString error;
            CString actual;
            const bool present = FindFileInFolder(folder, kCaseInfoFile, actual) != FALSE;
            std::error_code ec;
            // A size query that fails sets `ec` and counts as not empty, so the file is then read
            // and the reader's own error text gets reported.
            const bool empty =
                present && std::filesystem::file_size(PathToUtf8(MakeAbsolutePath(folder, actual)), ec) == 0 && !ec;
            if (!present || AppSession().StopRequested() || (!empty && !ReadCaseInfoFile(folder, lines, error)))
            {
                WriteRunMessage("*** " + LoadResourceString(IDS_CASE_NOT_GENERATED), RUNMSG_ERROR);
                if (!error.IsEmpty())
                    WriteRunMessage("*** " + error, RUNMSG_ERROR);
                setSaved("SaveCaseMpsOn", saveCaseMps);
                s.m_SaveCaseMpsOn.SetValue(saveCaseMps);
                ReportCurrentCaseError();
                return 0;
            }
            // An empty file leaves nothing to solve. The run stops with the same restoring and the
            // same case status as above, but without a message.
            if (empty)
            {
                setSaved("SaveCaseMpsOn", saveCaseMps);
                s.m_SaveCaseMpsOn.SetValue(saveCaseMps);
                ReportCurrentCaseError();
                return 0;
            }
            // Stacking can report failure and still leave cases in the file: their status is set
            // to 0 and they go on to the solve.
            if (!stacked)
                for (const CaseInfoLine& line : lines)
                    Services::Get().status().SetCaseStatus(line.caseNumber, 0);
            const int penaltiesOnLarge = s.m_PenaltiesOnLargeMarginals.GetValue();
            if (rerun)
                s.m_PenaltiesOnLargeMarginals.SetValue(0);
            // In the automatic penalties mode a case that comes out infeasible
            // is stored by the re-run with the penalties only: this run leaves
            // its results, so that each case is stored once.
            CTableLoadRunHooks penaltyHooks;
            // Declared after penaltyHooks and so destroyed before it: the scope ends while the
            // hooks it was given still exist.
            std::optional<CTableLoadRunScope> penaltyScope;
            if (!rerun && hooks != nullptr && hooks->finishCase && s.m_AutomaticPenaltiesMode.GetValue() != 0 &&
                s.m_ApplyPenalties.GetValue() == 0)
            {
                penaltyHooks = *hooks;
                penaltyHooks.finishCase = [finish = hooks->finishCase](const NonlinearCaseResult& end)
                {
                    // Read when a case ends, not when the hook is made, so cases added to the list
                    // during the solve are seen.
                    const std::vector<int>& infeasible = GetVenkCaseLists().infeasibleCases;
                    if (std::find(infeasible.begin(), infeasible.end(), end.caseNumber) != infeasible.end())
                        return TRUE;
                    return finish(end);
                };
                penaltyScope.emplace(penaltyHooks);
            }
            SetStatusBarText("Optimizing ...");
            result = RunVenkModel(model, s.m_ModelType.GetValue(), [&model] { return RunVenkCasesParallel(model); });
            mg.EndMatrixGeneration();
            setSaved("SaveCaseMpsOn", saveCaseMps);
            s.m_SaveCaseMpsOn.SetValue(saveCaseMps);
            s.m_PenaltiesOnLargeMarginals.SetValue(penaltiesOnLarge);
            setSaved("PenaltiesOnLargeMarginals", penaltiesOnLarge);
        }
        else
            s.m_SaveCaseMpsOn.SetValue(saveCaseMps);
    }

    // The automatic penalties: the cases that came out infeasible again,
    // with the penalties applied, their results added to the run's.
    const VenkCaseLists& lists = GetVenkCaseLists();
    if (!rerun && result != 0 && s.m_AutomaticPenaltiesMode.GetValue() != 0 && s.m_ApplyPenalties.GetValue() == 0 &&
        !lists.infeasibleCases.empty())
    {
        AppSession().SetPenaltyRerun(true);
        RemovePath(MakeAbsolutePath(model.GetModelDirectory(), "QuorDbExportData.xml"));
        const int purge = s.m_DatabasePurgeOn.GetValue();
        // Off during the second pass, whose results are to join those of the first and not replace
        // them; put back after it.
        s.m_DatabasePurgeOn.SetValue(0);
        // A copy, because `lists` refers to the shared lists that the second solve works with too.
        // Sorted and made unique, 7, 3, 7 becomes 3, 7, and these replace the selection of cases.
        std::vector<int> cases = lists.infeasibleCases;
        std::sort(cases.begin(), cases.end());
        cases.erase(std::unique(cases.begin(), cases.end()), cases.end());
        CCaseState& state = GetCaseState();
        state.m_arrSelectedCases.RemoveAll();
        for (int number : cases)
            state.m_arrSelectedCases.Add(number);
        CString text;
        for (int number : cases)
            text += (text.IsEmpty() ? "" : ", ") + CString(std::to_string(number).c_str());
        WriteRunMessage("Re-running the infeasible cases with penalties applied: " + text, RUNMSG_INFO);
        s.m_ApplyPenalties.SetValue(1);
        setSaved("ApplyPenalties", 1);
        RunWithTableLoad(model, true);
        s.m_DatabasePurgeOn.SetValue(purge);
        AppSession().SetPenaltyRerun(false);
    }

    mg.SendTextToTableGrid(AppSession().SelectedModel());
    if (AppSession().AnalysisMode() == 0 && NonlinearApp().TableGridConnected())
        mg.ReloadTableGrid();
    return result;
}
