#include "appcore/MatrixGenerator.h"
#include "appcore/AppSession.h"
#include "appcore/NotAvailable.h"
#include "appcore/ParallelRoad.h"
#include "appcore/SolutionAnalyses.h"
#include "appcore/RunLog.h"
#include "appcore/StatusDisplay.h"
#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "formats/CaseInfoFile.h"
#include "formats/RunFiles.h"
#include "formats/TableCacheFile.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/CaseProblem.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/Venk.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/NoFollowFile.h"
#include "platform/os/Path.h"
#include "lib/slp/QLAVParallelSolveData.h"
#include "lib/slp/QLAV_Control.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace
{

std::string FsPath(const CString& path)
{
    std::string p = path.str();
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

// The run's settings put back at every exit of the driver.
class RememberedSettings
{
public:
    explicit RememberedSettings(CModelSettingValues& s)
        : m_settings(s), m_solveOn(s.m_SolveOn.GetValue()),
          m_smallestPool(s.m_QLAV_SmallestNzPoolColActivity.GetValue())
    {
    }
    ~RememberedSettings()
    {
        m_settings.m_SolveOn.SetValue(m_solveOn);
        m_settings.m_QLAV_SmallestNzPoolColActivity.SetValue(m_smallestPool);
    }
    RememberedSettings(const RememberedSettings&) = delete;
    RememberedSettings& operator=(const RememberedSettings&) = delete;

private:
    CModelSettingValues& m_settings;
    int m_solveOn;
    double m_smallestPool;
};

void RemoveIfPresent(const CString& folder, const CString& name)
{
    CString path;
    if (ResolvePathNoCase(MakeAbsolutePath(folder, name), path))
        RemovePath(path);
}

// Removes the work files the nonlinear matrix generation and the solves left
// (setting DeleteMapFil): in the model folder, and in each local model's
// folder of a global model, the case tables of case 0 and of every case of
// the model folder's case list, and the solution and recursion exchange
// files. The case list itself stays; a missing file is no failure.
void RemoveNonlinearWorkFiles(const CQuorModelFile& model, bool global)
{
    const CString folder = model.GetModelDirectory();
    std::vector<int> cases{0};
    std::vector<CaseInfoLine> lines;
    CString error;
    if (ReadCaseInfoFile(folder, lines, error))
        for (const CaseInfoLine& line : lines)
            cases.push_back(std::max(line.caseNumber, 0));
    std::vector<CString> folders{folder};
    if (global)
        for (const CQuorModelFile* local : GetCaseState().m_arrLocalModelFiles)
            if (local != nullptr)
                folders.push_back(local->GetModelDirectory());
    for (const CString& in : folders)
    {
        for (const int number : cases)
            for (const formats::CaseTableFileRole role :
                 {formats::CaseTableFileRole::Data, formats::CaseTableFileRole::Index,
                  formats::CaseTableFileRole::RecordData, formats::CaseTableFileRole::RecordIndex})
                RemoveIfPresent(in, formats::CaseTableFileName(role, number));
        RemoveIfPresent(in, "solutionfil.fil");
        RemoveIfPresent(in, runfiles::kRecursion);
    }
}

// The case's numbered copy of its problem file (nexf000005.Qvt for case 5)
// when VENK_CaseSpecificNexfFilesOn or SaveCaseMpsOn asks for it; false,
// said on the run log, when the copy fails (the run then ends).
bool KeepNumberedProblemFile(const CString& folder, int caseNumber, const CModelSettingValues& s)
{
    if (s.m_VENK_CaseSpecificNexfFilesOn.GetValue() == 0 && s.m_SaveCaseMpsOn.GetValue() == 0)
        return true;
    CString stem;
    stem.Format("nexf%06d", caseNumber);
    std::string error;
    if (CopyFileAtomically(FsPath(MakeAbsolutePath(folder, "nexf.qvt")),
                           FsPath(MakeAbsolutePath(folder, stem + ".Qvt")), error, false))
        return true;
    CString line;
    line.Format(" Cannot copy %s to %s - Check if file is open", "nexf.qvt", stem.GetString());
    WriteRunMessage(line, RUNMSG_ERROR);
    return false;
}

const CaseInfoLine* FindCaseLine(const std::vector<CaseInfoLine>& lines, int caseNumber)
{
    for (const CaseInfoLine& line : lines)
        if (line.caseNumber == caseNumber)
            return &line;
    return nullptr;
}

} // namespace

bool CasesMaySolveInParallel(const CModelSettingValues& s, std::size_t cases)
{
    return s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() == 0 && cases > 1 && AppSession().AnalysisMode() <= 0;
}

bool CasesSolveInParallel(const CModelSettingValues& s, std::size_t cases)
{
    return CasesMaySolveInParallel(s, cases) &&
           EstimateParallelRoadOfLoadedModel(cases, s.m_VENK_CaseStackNumberOfProcessors.GetValue()).Wins();
}

CString ParallelRoadDeclined(const CModelSettingValues& s, std::size_t cases)
{
    if (!CasesMaySolveInParallel(s, cases))
        return {};
    const ParallelRoadEstimate e =
        EstimateParallelRoadOfLoadedModel(cases, s.m_VENK_CaseStackNumberOfProcessors.GetValue());
    if (e.Wins())
        return {};
    CString why;
    if (e.processes < 2)
        why.Format("The %d cases are stacked and solved in turn in this process: one processor is set "
                   "(VENK_CaseStackNumberOfProcessors)",
                   static_cast<int>(cases));
    else
        why.Format("The %d cases are stacked and solved in turn in this process: the parallel road's start-up "
                   "(about %.2f s) outweighs the %.2f s its %d processes would save",
                   static_cast<int>(cases), e.startSeconds, e.serialSeconds - (e.parallelSeconds - e.startSeconds),
                   e.processes);
    return why;
}

int RunVenkCasesParallel(CQuorModelFile& model)
{
    CVENK* run = CurrentVenkRun();
    const CTableLoadRunHooks* hooks = CurrentTableLoadRunHooks();
    if (run == nullptr || hooks == nullptr || !hooks->finishCase)
    {
        WriteRunMessage("The cases of the matrix generator cannot be solved outside a run", RUNMSG_ERROR);
        return 0;
    }
    CModelSettingValues& s = model.m_settings;
    CCaseState& state = GetCaseState();
    std::vector<int> cases;
    for (int i = 0; i < state.m_arrSelectedCases.GetSize(); ++i)
        cases.push_back(state.m_arrSelectedCases[i]);
    const bool withCases = AppSession().RunsCases() && !cases.empty();

    // The parallel road for several cases (a single case on the solver farm
    // is not offered: the model settings have no such switch).
    const bool parallel = CasesSolveInParallel(s, cases.size());
    const RememberedSettings remembered(s);
    s.m_SolveOn.SetValue(1);
    if (s.m_QLAV_SmallestNzPoolColActivity.GetValue() == 0 && s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 &&
        s.m_VENK_MS_On.GetValue() != 0 && s.m_VENK_MS_RandomVar.GetValue() != 1)
        s.m_QLAV_SmallestNzPoolColActivity.SetValue(1e-8);
    // A case run with a basket reduction case: the reduction's choices
    // before the first case (the dialog, or the stored settings when
    // automated); Cancel ends the run before any case. The parallel road's
    // solver processes do no reductions.
    if (withCases && !parallel && s.m_CaseFBR.GetValue() != 0 && SolutionAnalyses().HasFeedstockBasketCase(-1))
    {
        FeedstockBasketSelection selection;
        if (!SolutionAnalyses().ShowFeedstockBasketDialog(selection))
            return 0;
        SolutionAnalyses().SetFeedstockBasketSelection(selection);
    }
    CQlav& qlav = *run->m_pQlav;
    const CString folder = model.GetModelDirectory();
    std::vector<CaseInfoLine> lines;
    CString error;
    if (!ReadCaseInfoFile(folder, lines, error))
    {
        WriteRunMessage("*** Please generate the matrix.", RUNMSG_ERROR);
        WriteRunMessage("*** " + error, RUNMSG_ERROR);
        return 0;
    }
    struct KeptFiles
    {
        CString folder;
        ~KeptFiles() { RemoveKeptCaseRunFiles(folder); }
    } kept{folder};
    // At the end of the cases (not when the run is abandoned by an
    // exception), with DeleteMapFil on, the work files go; an analysis
    // re-solving the model keeps them for its next solve.
    struct WorkFilesAtEnd
    {
        CQuorModelFile& model;
        bool global;
        int exceptions = std::uncaught_exceptions();
        ~WorkFilesAtEnd()
        {
            if (std::uncaught_exceptions() == exceptions && model.m_settings.m_DeleteMapFil.GetValue() != 0 &&
                AppSession().AnalysisMode() == 0)
                RemoveNonlinearWorkFiles(model, global);
        }
    } workFiles{model, IsGlobalModelType(run->m_nModelType)};

    // Solves one case (or, with `solved`, takes the end a solver process
    // sent for it) and finishes it: 1 go on, 0 end the run, -1 the case
    // was skipped.
    int solvedCount = 0;
    auto solveCase = [&](int caseNumber, const CQLAVParallelSolveData* solved) -> int
    {
        CAssembledCase* current =
            withCases ? FindAssembledCase(state.m_arrAssembledCases, caseNumber, model.m_strModelName) : nullptr;
        state.m_pCurrentCase = current;
        AppSession().SetCurrentCaseNumber(caseNumber);
        SetStatusBarText("Optimizing ...");
        const CaseInfoLine* line = FindCaseLine(lines, caseNumber);
        if (line == nullptr)
        {
            // A case whose problem was not generated (its LP road failed,
            // or its workbook was missing) is not solved.
            WriteRunMessage("*** Errors in case.  Matrix not generated.", RUNMSG_ERROR);
            return AppSession().AnalysisMode() > 0 ? 0 : -1;
        }
        if (solved != nullptr && solved->m_nStatus == kParallelSolveFailed &&
            solved->m_nSolverStatus == kParallelUnanswered)
        {
            // No solver process answered for the case (its process fell
            // silent, or the one handing the cases out): it is solved here.
            CString again;
            again.Format("Case %d: no solver process answered for it; the case is solved again in this process",
                         caseNumber);
            WriteRunMessage(again, RUNMSG_WARNING);
            solved = nullptr;
        }
        if (solved != nullptr && solved->m_nStatus == kParallelSolveFailed)
        {
            // Said by the result thread: its messages name the case.
            NonlinearCaseResult failed;
            failed.caseNumber = caseNumber;
            failed.status = NonlinearStatus::Failed;
            return hooks->finishCase(failed) ? 1 : 0;
        }
        if (!RestoreCaseRunFiles(folder, caseNumber, error))
        {
            WriteRunMessage("*** " + error, RUNMSG_ERROR);
            NonlinearCaseResult failed;
            failed.caseNumber = caseNumber;
            failed.status = NonlinearStatus::Failed;
            return hooks->finishCase(failed) ? 1 : 0;
        }
        CString label;
        label.Format("CASE %d: %s", caseNumber, current != nullptr ? current->m_strName.GetString() : "BASE CASE");
        WriteRunMessage(label, RUNMSG_INFO);
        const auto start = std::chrono::steady_clock::now();
        const std::string logPath = FsPath(qlav.m_strDetailsPath);
        std::ofstream log;
        OpenStreamNoFollow(log, logPath, true);
        if (solvedCount++ > 0)
        {
            // Every case after the first starts the solver afresh.
            const CString details = qlav.m_strDetailsPath;
            run->ReleaseSolver();
            qlav.m_pModel = &model;
            qlav.m_strDetailsPath = details;
            if (run->Initialize(log))
                run->PostInitialize(nullptr);
        }
        if (solved != nullptr && qlav.m_pControl != nullptr)
            qlav.m_pControl->AdoptSolveResult(*solved);
        model.m_bCanProveGlobalOptimality = line->globalOptimalityProvable ? TRUE : FALSE;
        qlav.m_strProblemFile = line->problemFile;
        // A case that fails leaves no solution file behind that reads as its own.
        RemovePath(MakeAbsolutePath(folder, "solutionfil.fil"));
        const int zero = 0;
        const NonlinearStatus status = qlav.Solve(log, &zero, &zero, &label, &zero);
        qlav.m_strProblemFile = "";
        log.close();
        AppendCaseSolverLogs(model, qlav.m_strDetailsPath);
        // A serial case keeps its problem file under its number when asked.
        if (solved == nullptr && current != nullptr && !KeepNumberedProblemFile(folder, caseNumber, s))
        {
            RemovePath(MakeAbsolutePath(folder, "solutionfil.fil"));
            return 0;
        }
        if (status == NonlinearStatus::None)
        {
            CString why;
            why.Format("The nonlinear solve of case %d did not finish", caseNumber);
            WriteRunMessage(why, RUNMSG_ERROR);
            return 0;
        }
        if (!IsExported(status))
            RemovePath(MakeAbsolutePath(folder, "solutionfil.fil"));
        // The analysis under way, or the case's basket reduction, takes its
        // solves on the problem the solver holds now, as on the road without
        // the matrix generator; the case then stores what the analysis left.
        const bool basketCase = current != nullptr && current->m_bFbr != 0 && s.m_CaseFBR.GetValue() != 0;
        if (AppSession().AnalysisMode() > 0 || basketCase)
            SolutionAnalyses().AfterNonlinearCaseSolve(model, caseNumber, status);
        const CSlpSolver* solver = qlav.m_pControl != nullptr ? qlav.m_pControl->Solver() : nullptr;
        CString said;
        said.Format("Case %d: nonlinear solve %s after %d major iterations, objective %.6f", caseNumber,
                    solver != nullptr ? SlpStatusText(qlav.m_pControl->LastStatus()) : NonlinearStatusText(status),
                    solver != nullptr ? solver->Iterations() : 0, qlav.m_dObjective);
        WriteRunMessage(said, status == NonlinearStatus::Converged ? RUNMSG_INFO : RUNMSG_WARNING);
        if (AppSession().StopRequested() || AppSession().RunStatus() == "USER EXIT")
            return 0;
        NonlinearCaseResult result;
        result.caseNumber = caseNumber;
        result.objective = IsExported(status) ? qlav.m_dObjective : 1e30;
        result.status = status;
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.m_pCurrentCase = current;
        if (!hooks->finishCase(result))
            return 0;
        if (AppSession().AnalysisMode() > 0 && status != NonlinearStatus::Converged &&
            status != NonlinearStatus::ActivePenalties)
            return 0;
        return 1;
    };

    if (parallel)
    {
        // Every case at once on the solver processes; each is finished here
        // as its result arrives, in the order they arrive.
        NonlinearStatus status = NonlinearStatus::None;
        bool ended = false;
        const BOOL ran = qlav.SolveCasesParallel(status, cases,
                                                 [&](const CQLAVParallelSolveData& solved)
                                                 {
                                                     if (ended)
                                                         return false;
                                                     ended = solveCase(solved.m_nCase, &solved) == 0 &&
                                                             !AppSession().StopRequested();
                                                     return !ended;
                                                 });
        if (!ran || ended || status == NonlinearStatus::None)
            return 0;
        return 1;
    }

    const std::size_t count = withCases ? cases.size() : 1;
    for (std::size_t index = 0; index < count; ++index)
    {
        if (AppSession().StopRequested())
            return 0;
        const int caseNumber = withCases ? cases[index] : 0;
        if (solveCase(caseNumber, nullptr) == 0)
            return 0;
    }
    return 1;
}
