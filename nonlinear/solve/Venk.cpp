#include "nonlinear/solve/Venk.h"

#include "appcore/AppSession.h"
#include "appcore/NonlinearAppState.h"
#include "appcore/RunLog.h"
#include "appcore/SolutionAnalyses.h"
#include "cases/CaseState.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "nonlinear/solve/VenkSolutionNumbers.h"
#include "model/ModelOpenLists.h"
#include "model/ModelOutputFlags.h"
#include "platform/os/Path.h"
#include "util/PathUtils.h"
#include "platform/os/NoFollowFile.h"

#include <filesystem>

#include <fstream>

namespace
{

CVENK* g_current = nullptr;

// The run object is current for its lifetime within the session.
class CurrentRun
{
public:
    explicit CurrentRun(CVENK& run) { g_current = &run; }
    ~CurrentRun()
    {
        g_current->ReleaseSolver();
        g_current = nullptr;
    }
    CurrentRun(const CurrentRun&) = delete;
    CurrentRun& operator=(const CurrentRun&) = delete;
};

// Names and opens the solver log, starts the solver and runs the cases.
int StartAndRun(CVENK& run, CQuorModelFile& model, const std::function<int()>& runCases)
{
    ClearVenkRunFiles(model.GetModelDirectory(), NonlinearApp().UsePreviousSolution());
    run.m_strLogName =
        AppSession().ListingBaseName().IsEmpty() ? CString("nul") : AppSession().ListingBaseName() + ".lst";
    run.m_pQlav->m_strDetailsPath = VenkSolverLogPath(model.GetModelDirectory(), run.m_strLogName);
    std::string path = run.m_pQlav->m_strDetailsPath.str();
    for (char& c : path)
        if (c == '\\')
            c = '/';
    BOOL started = FALSE;
    {
        std::ofstream log;
        OpenStreamNoFollow(log, path, true);
        started = run.Initialize(log);
        if (started)
            run.PostInitialize(nullptr);
    }
    if (!started)
    {
        WriteRunMessage("The nonlinear solver did not start: see " + run.m_pQlav->m_strDetailsPath + " for details",
                        RUNMSG_ERROR);
        return 0;
    }
    return runCases();
}

} // namespace

CVENK::CVENK(CQuorModelFile& model) : m_pQlav(std::make_unique<CQlav>()), m_model(model)
{
    CModelSettingValues& s = model.m_settings;
    m_nLoadPreviousCaseBasis = s.m_QLAV_LoadPreviousCaseBasisOn.GetValue();
    m_nBasisIn = s.m_QLAV_BasisIn.GetValue();
    m_nBasisOut = s.m_QLAV_BasisOut.GetValue();
    m_nSavedStartWithExistingLpBasis = s.m_QLAV_StartWithExistingLpBasisOn.GetValue();
    m_nSavedResolve = s.m_VENK_ResolveOn.GetValue();
    m_nSavedUseSxDll = s.m_UseQuorSxDllOn.GetValue();
    m_nSavedSolveOn = s.m_SolveOn.GetValue();
    m_dSavedSmallestPoolActivity = s.m_QLAV_SmallestNzPoolColActivity.GetValue();
    ApplyRunSettings(s);
}

void CVENK::ApplyRunSettings(CModelSettingValues& s) const
{
    // Proving global optimality, or an analysis, solves each case once; the
    // analysis is the application's mode as it stands when the case starts.
    if (s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 || AppSession().AnalysisMode() > 0)
        s.m_VENK_ResolveOn.SetValue(0);
    s.m_UseQuorSxDllOn.SetValue(1);
    s.m_SolveOn.SetValue(1);
    // A multistart that is to prove global optimality keeps every pool
    // flow it can: the least flow of a used pool column is almost none.
    if (s.m_QLAV_SmallestNzPoolColActivity.GetValue() == 0 && s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 &&
        s.m_VENK_MS_On.GetValue() != 0 && s.m_VENK_MS_RandomVar.GetValue() != 1)
        s.m_QLAV_SmallestNzPoolColActivity.SetValue(1e-8);
    if (m_bSwitchedToMultiStart)
        s.m_VENK_MS_On.SetValue(1);
}

CVENK::~CVENK()
{
    CModelSettingValues& s = m_model.m_settings;
    s.m_QLAV_StartWithExistingLpBasisOn.SetValue(m_nSavedStartWithExistingLpBasis);
    s.m_VENK_ResolveOn.SetValue(m_nSavedResolve);
    s.m_UseQuorSxDllOn.SetValue(m_nSavedUseSxDll);
    s.m_SolveOn.SetValue(m_nSavedSolveOn);
    s.m_QLAV_SmallestNzPoolColActivity.SetValue(m_dSavedSmallestPoolActivity);
}

BOOL CVENK::Initialize(std::ostream& log)
{
    return m_pQlav->StartSolver(log) == kQlavStarted ? TRUE : FALSE;
}

void CVENK::ReleaseSolver()
{
    m_pQlav->Release();
}

CVENK* CurrentVenkRun()
{
    return g_current;
}

void ClearVenkRunFiles(const CString& modelFolder, bool keepLastSolution)
{
    static const char* const kLeftBehind[] = {
        "QLAV_Control.log", "Conopt.log", "QLAV_Report.log", "QLAV_History.log",  "QLAV_Dorf.log", "QLAV_Eqns.log",
        "QLAV_SCD.log",     "Xpress.log", "Cplex.log",       "VENK_Solution.dat", "MS_Best.qvt"};
    ForgetCopiedSolverLogs();
    for (const char* name : kLeftBehind)
        if (!keepLastSolution || std::string(name) != "VENK_Solution.dat")
            RemovePath(JoinPath(modelFolder, name));
}

CString VenkSolverLogPath(const CString& modelFolder, const CString& logName)
{
    // The run without a listing writes its solver log nowhere.
    if (logName.CompareNoCase("nul") == 0)
        return "/dev/null";
    return MakeAbsolutePath(modelFolder, logName);
}

int RunVenkSession(CQuorModelFile& model, int modelType, const std::function<int()>& runCases)
{
    CVENK run(model);
    CurrentRun current(run);
    run.m_pQlav->m_pModel = &model;
    run.m_nModelType = modelType;
    return StartAndRun(run, model, runCases);
}

int RunVenkModel(CQuorModelFile& model, int modelType, const std::function<int()>& runCases)
{
    CModelSettingValues& s = model.m_settings;
    const int linearInitialization = s.m_VENK_UseLinearInitialization.GetValue();
    // The setting is the run's only: back at every exit.
    struct PutBack
    {
        CSettingInt& setting;
        int value;
        ~PutBack() { setting.SetValue(value); }
    } putBack{s.m_VENK_UseLinearInitialization, linearInitialization};
    CVENK run(model);
    CurrentRun current(run);
    run.m_pQlav->m_pModel = &model;
    run.m_nModelType = modelType;
    model.m_nonlinearVars.RemoveAll();
    const CLocalModelLists& lists = GetLocalModelLists();
    if (model.IsGlobal())
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
            if (CQuorModelFile* local = lists.m_localModelFiles[i])
                local->m_nonlinearVars.RemoveAll();
    // The run works in the model folder; the process's own folder is back afterwards.
    std::error_code ec;
    const std::filesystem::path before = std::filesystem::current_path(ec);
    struct BackTo
    {
        std::filesystem::path folder;
        ~BackTo()
        {
            std::error_code ignored;
            if (!folder.empty())
                std::filesystem::current_path(folder, ignored);
        }
    } backTo{ec ? std::filesystem::path() : before};
    std::filesystem::current_path(PathToUtf8(model.GetModelDirectory()), ec);
    if (ec)
    {
        WriteRunMessage("The model folder " + model.GetModelDirectory() + " cannot be entered: the run ends",
                        RUNMSG_ERROR);
        return 0;
    }
    RefreshModelOutputFlags();
    // The stacked cases start, as on the serial road, from their LP
    // solutions with the model's linear initialisation, so that a case ends
    // at the same solution on either road; goal programming alone solves
    // without it.
    if (AppSession().AnalysisMode() == kAnalysisGoalProgramming)
        s.m_VENK_UseLinearInitialization.SetValue(0);
    RemovePath(MakeAbsolutePath(model.GetModelDirectory(), "QuorDbExportData.xml"));
    return StartAndRun(run, model, runCases);
}

int GetVenkStartSolutionNumber(bool* fromCase)
{
    const CVENK* run = CurrentVenkRun();
    const CString folder = run && run->m_pQlav->m_pModel ? run->m_pQlav->m_pModel->GetModelDirectory() : CString();
    return GetStartSolutionNumber(GetCaseState().m_pCurrentCase, run ? run->m_nBasisIn : 0, folder, fromCase);
}

int GetVenkSaveSolutionNumber()
{
    const CVENK* run = CurrentVenkRun();
    return GetSaveSolutionNumber(GetCaseState().m_pCurrentCase, run ? run->m_nBasisOut : 0);
}

int IsLoadPreviousCaseBasisOn()
{
    const CVENK* run = CurrentVenkRun();
    return run ? run->m_nLoadPreviousCaseBasis : 0;
}
