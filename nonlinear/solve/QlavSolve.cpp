// One nonlinear solve of a case through the solve driver: set-up, the
// problem loaded from NEXF or the case started on the problem in the solver,
// the solve passes, and the end of the solve with its solution files.
#include "appcore/EventPump.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "appcore/StatusDisplay.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "formats/EntrySources.h"
#include "formats/FixedFields.h"
#include "formats/MinMaxLimits.h"
#include "formats/PenaltyFile.h"
#include "formats/RunFiles.h"
#include "formats/SolutionFile.h"
#include "host/HostCallbackTable.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/VenkEqn.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/QlavControlCallBack.h"
#include "nonlinear/solve/QlavOptionsFile.h"
#include "nonlinear/solve/QlavTrancol.h"
#include "nonlinear/solve/Venk.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "nonlinear/solve/VenkSolutionNumbers.h"
#include "nonlinear/solve/VrkMpsFile.h"
#include "platform/bridge/CaseFileNames.h"
#include "lib/nlmodel/QVT_Exception.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/NoFollowFile.h"
#include "platform/os/Path.h"
#include "lib/slp/QLAV_Control.h"
#include "util/PathUtils.h"
#include "util/RegistryHelpers.h"
#include "util/ProfileLog.h"
#include "util/TimingTrace.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>

namespace fs = std::filesystem;

namespace
{

// Whether a MIN or MAX bound of the case's tables holds the nonlinear
// solution: the word of the parameter block the engine sets after an LP,
// from the same bounds (kept by the engine's last pass of the case) and the
// same rule. Without those bounds nothing is said.
void NoteLimitedByMinMax(const CString& folder, const CString& solutionFile)
{
    std::vector<MinMaxLimit> limits;
    SolutionFileData solution;
    CString error;
    CString name;
    if (!FindFileInFolder(folder, runfiles::kMinMaxLimits, name) ||
        !ReadMinMaxLimitsFile(MakeAbsolutePath(folder, name), limits, error) ||
        !ReadSolutionFile(solutionFile, solution, error, SolutionLayout::Wide))
        return;
    GetHostArea().parameters.limitedByMinMax = LimitedByMinMax(limits, solution) ? 1 : 0;
}

} // namespace

namespace
{

const char kBaseProblem[] = "baseVenk.qvt";
const char kBaseLists[] = "baseVenk.fil";
const char kPassProblem[] = "nexf.qvt";
const char kNexfFile[] = "nexf.mps";
const char kLastSolution[] = "VENK_Solution.dat";

// The run's case lists of the solve statuses.
VenkCaseLists g_caseLists;

std::string FsPath(const CString& path)
{
    std::string p = path.str();
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

// A work file of the run: replaced whole (a link at `to` is replaced, never
// written through), not synced.
bool CopyOver(const std::string& from, const std::string& to)
{
    std::string err;
    return CopyFileAtomically(from, to, err, false);
}

void Remove(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

// The solver's report log and the LP sub-solver's log of every pass of a
// re-solved case, gathered into one file each while the passes run
// ("QLAV_Report_Temp.log", and "Cplex_Temp.log" or "XpressX_Temp.log"). At
// the end of the solve the gathered files take the logs' own names; a solve
// that ended in its first pass drops them. The solver appends to its logs
// over a run, so each gathering takes what a log gained since the one before.
class CPassLogs
{
public:
    CPassLogs() = default;
    CPassLogs(const CPassLogs&) = delete;
    CPassLogs& operator=(const CPassLogs&) = delete;
    ~CPassLogs() { Drop(); }

    void Begin(const std::string& folder, bool cplex)
    {
        Drop();
        m_logs[0].path = folder + "/QLAV_Report.log";
        m_logs[0].gathered = folder + "/QLAV_Report_Temp.log";
        m_logs[1].path = folder + (cplex ? "/Cplex.log" : "/Xpress.log");
        m_logs[1].gathered = folder + (cplex ? "/Cplex_Temp.log" : "/XpressX_Temp.log");
        m_otherLpLog = folder + (cplex ? "/Xpress.log" : "/Cplex.log");
        for (Log& log : m_logs)
        {
            std::error_code ec;
            const auto size = fs::file_size(log.path, ec);
            log.from = ec ? 0 : size;
            OpenStreamNoFollow(log.out, log.gathered, false);
        }
        m_active = true;
    }

    // What each log gained, under the log's header unless `header` is false.
    void Gather(bool header)
    {
        if (!m_active)
            return;
        for (Log& log : m_logs)
        {
            std::ifstream in(log.path, std::ios::binary);
            if (!in)
                continue;
            in.seekg(0, std::ios::end);
            const std::streamoff size = in.tellg();
            if (size < 0)
                continue;
            // A log the solver started anew is taken from its beginning.
            if (static_cast<std::uintmax_t>(size) < log.from)
                log.from = 0;
            in.seekg(static_cast<std::streamoff>(log.from));
            if (header)
                log.out << "\n\n --> Log File: " << log.path << " \n\n";
            if (static_cast<std::uintmax_t>(size) > log.from)
                log.out << in.rdbuf();
            log.from = static_cast<std::uintmax_t>(size);
        }
    }

    // The last pass gathered; the gathered files become the logs.
    void Finish(IQLAV_Control& control)
    {
        if (!m_active)
            return;
        Gather(true);
        control.RunStep(kQlavStepAfterLogs);
        Remove(m_otherLpLog);
        for (Log& log : m_logs)
        {
            log.out.close();
            std::string error;
            MoveFileReplacing(log.gathered, log.path, error);
            // The run's solver log takes the new file from its beginning.
            ForgetCopiedSolverLog(log.path);
        }
        m_active = false;
    }

    // The gathered files are not kept.
    void Drop()
    {
        if (!m_active)
            return;
        for (Log& log : m_logs)
        {
            log.out.close();
            Remove(log.gathered);
        }
        m_active = false;
    }

private:
    struct Log
    {
        std::string path, gathered;
        std::uintmax_t from = 0;
        std::ofstream out;
    };
    Log m_logs[2];
    std::string m_otherLpLog;
    bool m_active = false;
};

// A work file of the run put in the place of another, the same way, where it
// is not needed under its own name after: renamed (a new file and a copy
// spared), else copied and removed.
void MoveOver(const std::string& from, const std::string& to)
{
    std::string err;
    if (!MoveFileReplacing(from, to, err))
        CopyOver(from, to);
    Remove(from);
}

// The working basis of the LP sub-solver the settings choose, and the
// copies kept beside the saved solutions: Xpress's "xpress.bss.007" for
// solution 7, CPLEX's "cplex.bas000007"; the first pass of a solve without a
// start solution starts from copy 0 when there is one ("cplex.bas.000" on
// the CPLEX road).
bool CplexRoad(const CModelSettingValues& s)
{
    return s.m_UseCplex.GetValue() != 0;
}

std::string WorkingBasis(const CModelSettingValues& s)
{
    return CplexRoad(s) ? kCplexWorkingBasis : kXpressWorkingBasis;
}

std::string SavedBasis(const CModelSettingValues& s, int number)
{
    char name[64];
    if (CplexRoad(s))
        std::snprintf(name, sizeof name, "%s%06d", kCplexWorkingBasis, number);
    else
        std::snprintf(name, sizeof name, "%s.%03d", kXpressWorkingBasis, number);
    return name;
}

std::string FirstPassBasis(const CModelSettingValues& s)
{
    return CplexRoad(s) ? std::string(kCplexWorkingBasis) + ".000" : SavedBasis(s, 0);
}

// The saved copy becomes the working basis; without one the working basis
// goes, so that the solve does not start from another case's.
void PutBasisInPlace(const std::string& folder, const std::string& saved, const std::string& working)
{
    Remove(folder + "/" + working);
    if (Exists(folder + "/" + saved))
        CopyOver(folder + "/" + saved, folder + "/" + working);
}

const CAssembledCase* CurrentCase()
{
    return GetCaseState().m_pCurrentCase;
}

int CurrentCaseNumber()
{
    const CAssembledCase* c = CurrentCase();
    return c != nullptr ? c->m_nCase : 0;
}

void Message(const CString& text, int severity = RUNMSG_INFO)
{
    WriteRunMessage(text, severity);
}

// "   %s" for a short server text, else a pointer to the iteration log.
void ServerTextMessage(const std::string& text, std::size_t limit)
{
    if (text.size() >= limit)
        Message("   See the iteration log for details");
    else
        Message(CString("   ") + text.c_str());
}

} // namespace

VenkCaseLists& GetVenkCaseLists()
{
    return g_caseLists;
}

struct CQlav::SolveState
{
    NonlinearStatus status = NonlinearStatus::None;
    int startPoints = 0;
    CString solutionFile;
    CString caseNumberText;
    int pass = 0;
    int passes = 1;
    double absoluteDifference = 0;
    double relativeDifference = 0;
    bool scheduleUpdates = false; // the scheduling side's matrix updates apply to the case
    CPassLogs passLogs;           // the logs of a re-solved case's passes
};

void CQlav::PostRunMessage(const char* text)
{
    // The run log is line by line: line feeds alone make no line.
    CString line(text);
    line.Trim("\r\n");
    if (!line.IsEmpty())
        Message(line);
}

void CQlav::PostTimedRunMessage(const char* text)
{
    char when[64] = {0};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%c", &local);
    CString line;
    line.Format("%s --> %s", text, when);
    PostRunMessage(line.GetString());
}

void CQlav::BuildModelList()
{
    CollectModelFiles();
    m_NameModels.clear();
    const bool global = m_pModel != nullptr && m_pModel->IsGlobal();
    for (std::size_t i = 0; i < m_ModelFiles.size(); ++i)
    {
        const CQuorModelFile* file = m_ModelFiles[i];
        // A model of the solve: the main model (no name, index -1) or one
        // local model of a global model (its name, its place in the list).
        CNameModel record(global ? file->m_strModelName : CString());
        record.m_nModelIndex = global ? static_cast<int>(i) : -1;
        record.m_strModelName = file->m_strModelName;
        record.m_fVTW = static_cast<float>(file->m_settings.m_VTW.GetValue());
        m_NameModels.push_back(record);
    }
    std::stable_sort(m_NameModels.begin(), m_NameModels.end(),
                     [](const CNameModel& a, const CNameModel& b) { return a.m_strName.Compare(b.m_strName) < 0; });
}

NonlinearStatus CQlav::Solve(std::ostream& log, const int* saveBase, const int* loadProblem, const CString* logName,
                             const int* scheduleUpdates)
{
    if (m_pControl == nullptr || m_pProblem == nullptr || m_pModel == nullptr)
    {
        log << "The nonlinear solver has not been started\n";
        return NonlinearStatus::None;
    }
    const CModelSettingValues& s = m_pModel->m_settings;
    const std::string folder = FsPath(m_pModel->GetModelDirectory());
    // The solve's profile log, when QUOR_PROFILE asks for it ("SOLVE_VENK"):
    // a new QuorProfile.log with an entry per timed step. Another activity's
    // log stays as it is.
    CProfileLog profile;
    const char* profiled = std::getenv("QUOR_PROFILE");
    if (profiled != nullptr && std::string(profiled) == "SOLVE_VENK")
    {
        const CString path = JoinPath(m_pModel->GetModelDirectory(), "QuorProfile.log");
        RemovePath(path);
        profile.Open(PathFromUtf8(PathToUtf8(path)), 99); // the log opens a file-system path
    }
    CTimingTrace timing("Solve NLP");
    SolveState state;
    m_strLogName = logName != nullptr ? *logName : CString();
    m_IncludeList.clear();
    m_ExcludeList.clear();
    if (m_bHasScdModel)
    {
        m_bXBoundsOn = ReadXBoundsSelection();
        AddExcludedVariableSets();
    }

    // The case the solver reports on.
    const CAssembledCase* current = CurrentCase();
    if (current != nullptr)
    {
        CString id;
        id.Format("%06d", current->m_nCase);
        m_pControl->SetCaseName(id.str());
        m_pControl->SetCaseDescription(current->m_strName.str());
    }
    else
    {
        m_pControl->SetCaseName("base");
        m_pControl->SetCaseDescription("BASE CASE");
    }
    PostRunMessage("\n\n");
    PostTimedRunMessage(s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() == 0 ? "Start Optimization     "
                        : s.m_VENK_MS_On.GetValue() != 0                    ? "Using Multi Start     "
                                                                            : "Prove Global Optimization ");
    PostRunMessage("\n\n");
    SetStatusBarText("Optimizing ...");
    SetTrancolOptions(*m_pControl, *m_pModel);

    // Options: the settings' file, then the user's own options over it.
    QlavRunFacts facts;
    facts.startSolutionNumber = GetVenkStartSolutionNumber();
    WriteQlavOptionsFile(*m_pControl, s, facts);
    const std::string userOptions = folder + "/QLAV_Options_STD.dat";
    if (Exists(userOptions) && m_pControl->ReadOptionsFile(userOptions, true) != 0)
    {
        // Solved without the options the model asks for, the case would
        // answer for another solve: it fails, naming the file and its line.
        std::string why;
        m_pControl->GetErrorMessage(1, why);
        const CString text = CString("The nonlinear solve is not run: the options file ") + why.c_str();
        log << text.GetString() << "\n";
        WriteRunMessage(text, RUNMSG_ERROR);
        RecordSolveStatus(NonlinearStatus::Failed);
        return NonlinearStatus::Failed;
    }
    if (s.m_VENK_ShortcutDistlOn.GetValue() != 0)
        m_pControl->SetOption("FEASREDUCTION", "NO");

    BuildModelList();
    // A case that starts on the problem already in the solver keeps the
    // crude model's part of it.
    m_bScdGenerateMatrix = (loadProblem != nullptr && *loadProblem != 0) || m_bReloadBase;
    state.scheduleUpdates = scheduleUpdates != nullptr && *scheduleUpdates != 0;
    m_bProblemFromCaseFile = !m_strProblemFile.IsEmpty();
    if (m_bProblemFromCaseFile)
    {
        // The case's own problem, its changes and its start in it.
        if (!RestoreCaseProblem(log) || !StartCase(log, state))
        {
            if (state.status == NonlinearStatus::None)
                state.status = NonlinearStatus::Failed;
            RecordSolveStatus(state.status);
            return state.status;
        }
    }
    else if (loadProblem != nullptr && *loadProblem != 0)
    {
        if (!LoadFromNexf(log, saveBase != nullptr && *saveBase != 0))
            return NonlinearStatus::None;
        // A first case starts from the saved solution it names (its LOADSOL
        // or the run's), as every later case does.
        bool fromCase = false;
        const int start = GetVenkStartSolutionNumber(&fromCase);
        state.startPoints = 0;
        state.solutionFile = start != 0 ? VenkSolutionFileName(start) : CString(kLastSolution);
        if (start > 0 && !ReadStartSolution(log, state, start, fromCase))
        {
            RecordSolveStatus(state.status);
            return state.status;
        }
    }
    else if (!StartCase(log, state))
    {
        if (state.status != NonlinearStatus::None)
            RecordSolveStatus(state.status);
        return state.status;
    }
    SaveCaseProblem(log, state);
    if (!DefineInputLists(log))
        return NonlinearStatus::None;
    if (m_pModel != nullptr && !m_pModel->GetExternalModelFailures().empty())
    {
        // Without the blocks the case would answer for another problem.
        for (const CString& failure : m_pModel->GetExternalModelFailures())
        {
            log << failure.str() << "\n";
            WriteRunMessage(failure, RUNMSG_ERROR);
        }
        log << "The nonlinear solve is not run: the model's external models could not be loaded.\n";
        WriteRunMessage("The nonlinear solve is not run: the model's external models could not be loaded.",
                        RUNMSG_ERROR);
        RecordSolveStatus(NonlinearStatus::Failed);
        return NonlinearStatus::Failed;
    }
    if (m_bHasScdModel && !m_bScdModelOk)
    {
        // Without the crude model's rows the cut streams are free of the
        // crude feeds: a solve of what is left would answer for another
        // problem (unbounded, as a rule). The case fails, named in the log.
        log << "The nonlinear solve is not run: the Shortcut Distillation model could not join the problem.\n";
        WriteRunMessage("The nonlinear solve is not run: the Shortcut Distillation model could not join the problem.",
                        RUNMSG_ERROR);
        RecordSolveStatus(NonlinearStatus::Failed);
        return NonlinearStatus::Failed;
    }
    PrepareGenSim();
    if (!RunSolvePasses(log, state))
        return state.status;
    return FinishSolve(log, state);
}

bool CQlav::ReadLpSolution(CString& error)
{
    m_LpStartNames.clear();
    m_LpStartValues.clear();
    if (m_pModel == nullptr)
    {
        error = "No model to read the LP solution of";
        return false;
    }
    SolutionFileData data;
    const CString path = MakeAbsolutePath(m_pModel->GetModelDirectory(), runfiles::kSolution);
    if (!ReadSolutionFileWithDoubles(path, data, error))
    {
        error = "The LP solution does not start the nonlinear case: " + error;
        return false;
    }
    for (std::size_t k = static_cast<std::size_t>(std::max(0, data.RowCount())); k < data.records.size(); ++k)
    {
        CString name = data.records[k].name;
        name.TrimRight();
        m_LpStartNames.push_back(name.str());
        m_LpStartValues.push_back(data.records[k].values[0]);
    }
    // The qualities the recursion converged to, which its last LP was
    // solved with: the start of the quality columns.
    std::vector<std::pair<std::string, double>> qualities;
    CString ignored;
    if (ReadRecursedQualities(m_pModel->GetModelDirectory(), qualities, ignored))
        for (const auto& [column, value] : qualities)
        {
            m_LpStartNames.push_back(column);
            m_LpStartValues.push_back(value);
        }
    return true;
}

void CQlav::ApplyLpStart()
{
    if (m_LpStartNames.empty())
        return;
    m_pControl->SetInitialPoint(m_LpStartNames, m_LpStartValues);
    m_LpStartNames.clear();
    m_LpStartValues.clear();
}

bool CQlav::LoadFromNexf(std::ostream& log, bool saveBase)
{
    const std::string folder = FsPath(m_pModel->GetModelDirectory());
    const std::string nexf = folder + "/" + kNexfFile;
    log << "Loading Problem from NEXF : " << nexf << " ...\n";
    // A problem replaced by a new one has nothing of the previous case to put back.
    m_ModifyRecords.Forget();
    if (m_pControl->LoadProblem(nexf) != 0)
    {
        std::string text;
        m_pControl->GetErrorMessage(1, text);
        log << "Failure Loading Problem from NEXF\n"
            << "Error Msg from server: " << text << "\n"
            << "\n Stopping VENK Server\n";
        Message("Cannot load Problem from NEXF.");
        Message("  See " + m_strDetailsPath + " for details.");
        return false;
    }
    log << "Loading Completed.\n\n";
    // The case starts where its LP road ended.
    ApplyLpStart();
    if (saveBase)
    {
        std::string error;
        if (!m_pProblem->SaveProblem(folder + "/" + kBaseProblem, error))
            log << "The base problem was not saved: " << error << "\n";
        CString why;
        if (!SaveBaseVars(JoinPath(m_pModel->GetModelDirectory(), kBaseLists), why))
            log << why.str() << "\n";
        m_bReloadBase = false;
        ApplyCaseModifications(log);
    }
    return true;
}

bool CQlav::RestoreCaseProblem(std::ostream& log)
{
    const std::string path = FsPath(MakeAbsolutePath(m_pModel->GetModelDirectory(), m_strProblemFile));
    log << "Loading Problem from QVT : " << path << " ...\n";
    // The restored problem holds none of an earlier case's changes.
    m_ModifyRecords.Forget();
    try
    {
        m_pProblem->RestoreProblem(path);
    }
    catch (const QVT_Exception& e)
    {
        // The reader's reason goes beside the problem file: "<name>_err.log"
        // for "<name>.qvt".
        log << "Failure Loading Problem from QVT: " << e.what() << "\n";
        const fs::path file(path);
        const std::string errorLog = (file.parent_path() / (file.stem().string() + "_err.log")).string();
        std::ofstream out;
        OpenStreamNoFollow(out, errorLog, false);
        out << "The problem file " << e.File() << " could not be read.\n"
            << "Section: " << e.Section() << "\nOffset: " << e.Offset() << "\nReason: " << e.what() << "\n";
        out.close();
        Message(" ");
        if (out)
            Message(CString("Failed to load QVT file.  Look at the error log file ") + errorLog.c_str() + ".",
                    RUNMSG_ERROR);
        else
            Message(CString("Failed to load QVT file (the error log file ") + errorLog.c_str() +
                        " could not be written): " + e.what(),
                    RUNMSG_ERROR);
        Message(" ");
        return false;
    }
    // The problem's values are the case's start: no earlier solve's point.
    m_LpStartNames.clear();
    m_LpStartValues.clear();
    m_pControl->SetInitialPoint({}, {});
    m_bReloadBase = false;
    log << "Loading Completed.\n\n";
    return true;
}

bool CQlav::ReadStartSolution(std::ostream& log, SolveState& state, int start, bool fromCase)
{
    const CModelSettingValues& s = m_pModel->m_settings;
    const std::string folder = FsPath(m_pModel->GetModelDirectory());
    if (start != 0 && (fromCase || IsLoadPreviousCaseBasisOn() == 0))
    {
        const std::string path = folder + "/" + state.solutionFile.str();
        const int read = m_pControl->ReadSolutionFile(path);
        if (read == 0)
        {
            Message(" ");
            Message(" Read solution file " + state.solutionFile);
            ++state.startPoints;
        }
        else if (read == IQLAV_Control::kSolutionOfAnotherModel)
        {
            // The case cannot start where it was asked to: it fails, and
            // the run goes on with the next case.
            std::string text;
            m_pControl->GetErrorMessage(1, text);
            log << text << "\n";
            Message("The start solution " + state.solutionFile + " of the case is not this model's: " + text.c_str(),
                    RUNMSG_ERROR);
            state.status = NonlinearStatus::Failed;
            return false;
        }
    }
    // The start solution's basis starts the LP steps.
    if (state.startPoints > 0 && start > 0)
        PutBasisInPlace(folder, SavedBasis(s, start), WorkingBasis(s));
    return true;
}

bool CQlav::StartCase(std::ostream& log, SolveState& state)
{
    const CModelSettingValues& s = m_pModel->m_settings;
    const std::string folder = FsPath(m_pModel->GetModelDirectory());
    bool fromCase = false;
    const int start = GetVenkStartSolutionNumber(&fromCase);
    state.startPoints = 0;
    state.solutionFile = start != 0 ? VenkSolutionFileName(start) : CString(kLastSolution);
    if (s.m_VENK_UseGOCRInitialization.GetValue() != 0 && start < 1)
    {
        // The GOCR start point is the global-optimisation server's, which
        // is not available: the case starts from the point it has.
        log << "The global-optimisation server is not available: no GOCR start point\n";
        Message("The global-optimisation server is not available: the case starts without a GOCR start point",
                RUNMSG_WARNING);
        state.solutionFile = "GOCR_Solution";
        state.startPoints = -2;
    }
    if (m_bReloadBase)
    {
        CTimingTrace loading("Load Base Case");
        log << "Loading Base Case and applying Case update...\n\n";
        CString why;
        if (!LoadBaseVars(JoinPath(m_pModel->GetModelDirectory(), kBaseLists), why))
            log << why.str() << "\n";
        try
        {
            m_pProblem->RestoreProblem(folder + "/" + kBaseProblem);
        }
        catch (const QVT_Exception& e)
        {
            log << "The base problem could not be restored: " << e.what() << "\n";
            Message(CString("The base problem of the nonlinear run could not be restored: ") + e.what(), RUNMSG_ERROR);
            return false;
        }
        // The restored problem holds none of the earlier case's changes.
        m_ModifyRecords.Forget();
    }
    if (!m_bProblemFromCaseFile)
        ApplyCaseModifications(log);
    ApplyLpStart();
    if (!ReadStartSolution(log, state, start, fromCase))
        return false;
    // The scheduling side's extract of the case's problem.
    if (std::getenv("KRL_VRK") != nullptr && s.m_GenerateOn.GetValue() != 0)
        WriteVrkMpsFile();
    if (state.scheduleUpdates)
        ApplySxUpdates(true, log);
    m_bReloadBase = false;
    return true;
}

int CQlav::WriteVrkMpsFile()
{
    const CString path = JoinPath(m_pModel->GetModelDirectory(), kVrkMpsFile);
    CString error;
    if (!formats::WriteWholeFile(path, BuildVrkMpsText(*m_pProblem), error))
        Message("Error opening '" + path + "'", RUNMSG_WARNING);
    return 0;
}

void CQlav::SaveCaseProblem(std::ostream& log, SolveState& state)
{
    const CAssembledCase* current = CurrentCase();
    state.caseNumberText = "";
    if (current != nullptr && current->m_nSaveSol >= 0)
    {
        state.caseNumberText.Format("%06d", current->m_nSaveSol);
        const CString name = "Venk" + state.caseNumberText + ".qvt";
        Message(" ");
        Message(" Save QVT file " + name);
        std::string error;
        if (!m_pProblem->SaveProblem(FsPath(m_pModel->GetModelDirectory()) + "/" + name.str(), error))
            log << "The case problem was not saved: " << error << "\n";
        CString why;
        if (!SaveBaseVars(JoinPath(m_pModel->GetModelDirectory(), "Venk" + state.caseNumberText + ".fil"), why))
            log << why.str() << "\n";
    }
}

bool CQlav::DefineInputLists(std::ostream& log)
{
    PrepareScdModels(log);
    m_TempBoundListIds.clear();
    m_InputListIds.assign(m_NameModels.size(), {0, 0});
    for (std::size_t i = 0; i < m_NameModels.size(); ++i)
    {
        const CNameModel& record = m_NameModels[i];
        CQuorModelFile* model =
            m_ModelFiles.empty()
                ? nullptr
                : m_ModelFiles[record.m_nModelIndex < 0 ? 0u : static_cast<std::size_t>(record.m_nModelIndex)];
        if (model == nullptr)
            continue;
        bool failed = false;
        // The variables of a model's equations once each, every equation
        // pointing at its own in the list.
        auto define = [&](CQLAV_Vars::ItemKind kind, const char* failure)
        {
            std::vector<std::string> names;
            CQlavOwningArray<CObject>& items = model->m_nonlinearVars.Items(kind);
            for (int e = 0; e < items.GetSize(); ++e)
            {
                auto* equation = dynamic_cast<CVenkEqn*>(items[e]);
                if (equation == nullptr)
                    continue;
                equation->m_inputIndexes.clear();
                for (int k = 0; k < equation->m_ColumnNames.GetSize(); ++k)
                {
                    const std::string name = equation->m_ColumnNames[k].str();
                    auto at = std::find(names.begin(), names.end(), name);
                    if (at == names.end())
                        at = names.insert(names.end(), name);
                    equation->m_inputIndexes.push_back(static_cast<int>(at - names.begin()));
                }
            }
            int id = 0;
            if (!names.empty() && m_pControl->DefineInputList(names, id) != 0)
            {
                std::string text;
                m_pControl->GetErrorMessage(1, text);
                log << failure << "Error Msg from server: " << text << "\n";
                failed = true;
            }
            return id;
        };
        m_InputListIds[i].first =
            define(CQLAV_Vars::ItemUsrEqn, "\n Failure during VENK User Defined Equations Input List Definition\n");
        m_InputListIds[i].second =
            define(CQLAV_Vars::ItemZeqaEqn, "\n Failure during VENK ZEQA Equations Input List Definition\n");
        if (failed)
        {
            Message("There is a problem with the input list definition.");
            Message("  See " + m_strDetailsPath + " for details.");
            PostRunMessage("\n\n");
            return false;
        }
    }
    return true;
}

bool CQlav::RunSolvePasses(std::ostream& log, SolveState& state)
{
    const CModelSettingValues& s = m_pModel->m_settings;
    const std::string folder = FsPath(m_pModel->GetModelDirectory());
    m_pProblem->SetModelDirectory(folder);
    m_pProblem->SetTraceLevel(s.m_QLAV_TraceLevel.GetValue());
    if (s.m_UseVenkMGOn.GetValue() > 0 && s.m_QLAV_TraceLevel.GetValue() > 1)
    {
        std::string error;
        if (!m_pProblem->OpenEquationLogs(folder + "/QLAV_Dorf.log", folder + "/QLAV_Eqns.log", CurrentCaseNumber(),
                                          error))
            log << error << "\n";
    }
    PostRunMessage("\n\n");
    PostTimedRunMessage("Start solve            ");
    PostRunMessage("\n\n");

    // Scripts for the solver beside the model: our solver runs no scripts,
    // so each one present is named rather than passed over.
    for (const char* script : {"presolve.ebs", "postsolve.ebs"})
        if (Exists(folder + "/" + script))
            Message(CString(script) + " in the model folder is not run: solver scripts are not available on this "
                                      "platform",
                    RUNMSG_WARNING);

    state.pass = 0;
    state.passes = 1;
    if (s.m_VENK_ResolveOn.GetValue() != 0 && s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() == 0)
        state.passes = std::max(1, s.m_VENK_MaxResolvePasses.GetValue());
    const double relativeTolerance = s.m_RelativeResolveTolerance.GetValue();
    const double objectiveTolerance = s.m_QLAV_ObjectiveConvergenceTolerance.GetValue();
    m_dPreviousObjective = 1e30;
    m_strKeptSolution = m_strKeptProblem = "";
    m_nKeptPass = -1;
    if (state.passes > 1 && s.m_VENK_Solver.GetValue() == 0)
        state.passLogs.Begin(folder, CplexRoad(s));
    std::string text;
    while (state.pass < state.passes)
    {
        CTimingTrace initializing("Initialize Problem");
        // The table's bounds, then what an analysis asked for (applied once).
        ApplyXBounds();
        ApplyAnalysisBoundOverrides();
        QlavRunFacts facts;
        facts.startSolutionNumber = GetVenkStartSolutionNumber();
        WriteQlavOptionsFile(*m_pControl, s, facts);
        const std::string userOptions = m_pControl->GetWorkDirectory() + "/QLAV_Options_STD.dat";
        if (Exists(userOptions))
            m_pControl->ReadOptionsFile(userOptions, true);
        // The breakers the solver may choose by the problem's size.
        std::string feas;
        m_pControl->GetOption("FEASREDUCTION", feas);
        const int equations = static_cast<int>(m_pProblem->Rows().size());
        if (equations > 0 && feas == "10")
            m_pControl->SetOption("FEASREDUCTION", equations < 15000 ? "NO" : equations < 30000 ? "YES" : "ADD");
        if (s.m_VENK_ShortcutDistlOn.GetValue() != 0)
            m_pControl->SetOption("FEASREDUCTION", "NO");
        // The logs of the pass before, the first of them without a header.
        if (state.pass > 0)
            state.passLogs.Gather(state.pass != 1);
        if (m_pControl->InitialValueBoundReset() != 0)
        {
            m_pControl->GetErrorMessage(1, text);
            log << "\n Failure during VENK InitialValueBoundReset\n"
                << "Error Msg from server: " << text << "\n";
            Message("Failure during VENK InitialValueBoundReset");
            m_pProblem->CloseEquationLogs();
            return false;
        }
        // The finite box only where a multistart or the global-optimisation
        // bounding works in it: a local solve keeps its problem (and its
        // nexf files) as generated.
        if (s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 ||
            s.m_VENK_GO_UseGlobalOptimizationBounding.GetValue() != 0)
            ApplyGlobalOptimizationBounds(log);
        if (m_pControl->Initialize() != 0)
        {
            m_pControl->GetErrorMessage(1, text);
            log << "\n Failure during VENK Initialization\n"
                << "Error Msg from server: " << text << "\n";
            Message("Failure during VENK Initialization");
            ServerTextMessage(text, 98);
            m_pProblem->CloseEquationLogs();
            return false;
        }
        CString passText;
        if (state.pass > 0)
            passText.Format("Solving again: %d", state.pass + 1);
        else
        {
            if (GetVenkStartSolutionNumber() < 1)
                PutBasisInPlace(folder, FirstPassBasis(s), WorkingBasis(s));
            m_pControl->SetTolerance(1e-6);
            if (m_pControl->RunStep(kQlavStepLpInit) != 0)
            {
                m_pControl->GetErrorMessage(1, text);
                Message("LP failure during VENK Initialization");
                ServerTextMessage(text.empty() ? std::string("the frozen LP has no solution") : text, 98);
            }
            m_pProblem->GetProblemSize(m_nVariables, m_nEquations, m_nNonZeros);
            Message("The Full NonLinear Model has:");
            passText.Format("     %10d Variables, %10d Equations, %10d Non Zeros", m_nVariables, m_nEquations,
                            m_nNonZeros);
        }
        Message(passText);
        m_pControl->SetTolerance(1e-6);
        state.status = SolveQlav(log);
        std::string error;
        if (!m_pProblem->SaveProblem(folder + "/" + kPassProblem, error))
            log << "The pass problem was not saved: " << error << "\n";
        state.absoluteDifference = std::fabs(m_dObjective - m_dPreviousObjective);
        state.relativeDifference = m_dPreviousObjective != 0
                                       ? state.absoluteDifference / std::fabs(m_dPreviousObjective)
                                       : state.absoluteDifference / (std::fabs(m_dPreviousObjective) + 1);
        const bool stop = PumpMessages() != FALSE || AppSession().StopRequested() ||
                          relativeTolerance >= state.relativeDifference ||
                          objectiveTolerance >= state.absoluteDifference;
        KeepBestSolution(log, m_dObjective, state.pass, stop || state.pass == state.passes - 1);
        if (stop)
            break;
        m_dPreviousObjective = m_dObjective;
        ++state.pass;
    }
    if (state.passes > 1 && state.pass == state.passes)
    {
        CString line;
        line.Format("Re-solve did not converge in %d passes", state.passes);
        Message(line);
        line.Format("   Absolute Obj Fn diff = %g, Relative Obj Fn diff = %g", state.absoluteDifference,
                    state.relativeDifference);
        Message(line);
        Message("  Try increasing Maximum Resolve Passes");
    }
    return true;
}

void CQlav::KeepBestSolution(std::ostream&, double objective, int pass, bool last)
{
    // Without the equation-oriented generator only the last pass is kept.
    if (m_pModel->m_settings.m_UseVenkMGOn.GetValue() == 0 && !last)
        return;
    if (m_nKeptPass >= 0 && m_dKeptObjective >= objective)
        return;
    const std::string folder = FsPath(m_pModel->GetModelDirectory());
    // A better pass takes the place of the one kept before, whose files go.
    if (!m_strKeptProblem.IsEmpty())
        Remove(folder + "/" + m_strKeptProblem.str());
    if (!m_strKeptSolution.IsEmpty())
        Remove(folder + "/" + m_strKeptSolution.str());
    const CString suffix = "." + CString(std::to_string(pass).c_str());
    m_strKeptProblem = CString(kPassProblem) + suffix;
    if (!CopyOver(folder + "/" + kPassProblem, folder + "/" + m_strKeptProblem.str()))
        m_strKeptProblem = "";
    const int save = GetVenkSaveSolutionNumber();
    m_strKeptSolution = (save != 0 ? VenkSolutionFileName(save) : CString(kLastSolution)) + suffix;
    if (m_pControl->WriteSolutionFile(folder + "/" + m_strKeptSolution.str()) != 0)
        m_strKeptSolution = "";
    m_dKeptObjective = objective;
    m_nKeptPass = pass;
}

void CQlav::WriteCaseRvqFile(const std::string& folder)
{
    // "<model>_case<N>.rvq" (N 0 for a run without a case list), read by the
    // AO execution report.
    const CAssembledCase* current = CurrentCase();
    const std::string name =
        m_pModel->m_strModelName.str() + "_case" + std::to_string(current != nullptr ? current->m_nCase : 0) + ".rvq";
    if (m_pControl->WriteRvqFile(folder + "/" + name) != 0)
    {
        std::string text;
        m_pControl->GetErrorMessage(1, text);
        Message(CString(("The RVQ file " + name + " was not written: " + text).c_str()), RUNMSG_WARNING);
    }
}

NonlinearStatus CQlav::FinishSolve(std::ostream& log, SolveState& state)
{
    const CModelSettingValues& s = m_pModel->m_settings;
    const std::string folder = FsPath(m_pModel->GetModelDirectory());
    PostRunMessage("\n");
    PostTimedRunMessage("End optimization       ");
    PostRunMessage("\n\n");
    const bool stopped = m_pHostCallBack != nullptr && m_pHostCallBack->m_bStopped;
    const bool optimal = state.status == NonlinearStatus::Converged || state.status == NonlinearStatus::ActivePenalties;
    WriteCaseRvqFile(folder);
    if (!(state.passes > 1 && state.pass == state.passes) && optimal && !stopped && TrancolReportWanted(s) &&
        s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() == 0)
        WriteTrancolReport(*m_pControl, CurrentCase());
    FinishScdModel(log);

    const int save = GetVenkSaveSolutionNumber();
    state.solutionFile = save != 0 ? VenkSolutionFileName(save) : CString(kLastSolution);
    const std::string solution = folder + "/" + state.solutionFile.str();
    if (!m_strKeptProblem.IsEmpty())
    {
        MoveOver(folder + "/" + m_strKeptProblem.str(), folder + "/" + kPassProblem);
        m_strKeptProblem = "";
    }
    if (!m_strKeptSolution.IsEmpty())
    {
        const std::string copy = folder + "/" + m_strKeptSolution.str();
        // A saved solution is a start a later case may take for a good one:
        // a solve that did not reach a solution keeps only the last one.
        const bool numbered = state.solutionFile != kLastSolution;
        if (optimal || !numbered)
        {
            if (numbered)
                CopyOver(copy, solution);
            else
                MoveOver(copy, solution);
            PostTimedRunMessage(" Wrote solution file " + state.solutionFile);
            PostRunMessage("\n\n");
            // The basis goes with a numbered solution: a case starting from
            // it starts its LP steps there too.
            if (numbered)
                CopyOver(folder + "/" + WorkingBasis(s), folder + "/" + SavedBasis(s, save));
        }
        if (numbered)
            MoveOver(copy, folder + "/" + kLastSolution);
        Remove(copy);
        m_strKeptSolution = "";
    }
    else
    {
        std::string text;
        m_pControl->GetErrorMessage(1, text);
        log << "Failure writing solution information to file\n"
            << "Error Msg from server: " << text << "\n";
        Remove(solution);
    }
    m_nKeptPass = -1;
    m_pProblem->CloseEquationLogs();

    ExportParallelSolution(log, nullptr);
    if (state.pass > 0)
        state.passLogs.Finish(*m_pControl);
    else
        state.passLogs.Drop();
    return state.status;
}

namespace
{
// The rows and columns an infeasible or unbounded end blames are the LP
// subproblem's of the solve's last iteration, not the rows the case's end
// finds outside their limits: the message says whose they are.
constexpr const char* kBlamedBySubproblem = ", as the LP subproblem of the nonlinear solve's last iteration found it";
} // namespace

bool CQlav::ExportParallelSolution(std::ostream& log, const CQLAVParallelSolveData* data)
{
    const std::string folder = FsPath(m_pModel->GetModelDirectory());
    if (data != nullptr)
    {
        // The control takes the end solved elsewhere as its own solve.
        m_pControl->AdoptSolveResult(*data);
        m_pControl->RunStep(kQlavStepSolve);
        if (data->m_nStatus == kParallelSolveFailed || m_pControl->LastStatus() != data->m_nSolverStatus ||
            m_pControl->Solver() == nullptr)
        {
            std::string text;
            m_pControl->GetErrorMessage(1, text);
            CString line;
            line.Format("The solution of case %d was not exported: ", data->m_nCase);
            Message(line + text.c_str(), RUNMSG_ERROR);
            return false;
        }
        m_nSolveStatus = static_cast<NonlinearStatus>(data->m_nStatus);
        m_dObjective = data->m_dObjective;
        // The rows the solver named for an infeasible or unbounded end. The
        // positions an earlier solve blamed belong to that solve: none are
        // marked in the solution file.
        if (m_nSolveStatus == NonlinearStatus::Infeasible || m_nSolveStatus == NonlinearStatus::Unbounded)
            for (const std::string& row : data->m_Messages)
                Message(CString(m_nSolveStatus == NonlinearStatus::Unbounded ? "*** Unbounded problem due to row "
                                                                             : "*** Infeasible problem due to row ") +
                            row.c_str() + kBlamedBySubproblem,
                        RUNMSG_WARNING);
    }
    // The engine's files of the solution: the wide solution file, duals
    // from the final LP, and the recursion files with the solved qualities.
    // The rows and columns the LP sub-solver blamed for an infeasible or
    // unbounded end: said in the run log, and marked in the solution file.
    std::vector<int> blamedRows, blamedColumns;
    if (data == nullptr &&
        (m_nSolveStatus == NonlinearStatus::Infeasible || m_nSolveStatus == NonlinearStatus::Unbounded))
    {
        const char* why = m_nSolveStatus == NonlinearStatus::Unbounded ? "Unbounded" : "Infeasible";
        auto blame =
            [why](const std::vector<int>& numbers, const auto& items, const char* kind, std::vector<int>& blamed)
        {
            CString line;
            for (const int n : numbers)
                if (n >= 1 && n <= static_cast<int>(items.size()))
                {
                    blamed.push_back(n - 1);
                    line.Format("*** %s problem due to %s %s%s", why, kind,
                                items[static_cast<std::size_t>(n - 1)].m_strName.c_str(), kBlamedBySubproblem);
                    Message(line, RUNMSG_WARNING);
                }
        };
        blame(m_ProblemRows, m_pProblem->Rows(), "row", blamedRows);
        blame(m_ProblemColumns, m_pProblem->Columns(), "column", blamedColumns);
    }
    WriteSolutionDiagnostics();
    CString error;
    const CString solutionFile = CString((folder + "/solutionfil.fil").c_str());
    GetHostArea().parameters.limitedByMinMax = 0;
    if (!WriteNonlinearSolutionFile(*m_pControl, m_pControl->LastStatus(), solutionFile, error, blamedRows,
                                    blamedColumns))
    {
        Message(error, RUNMSG_ERROR);
        RemovePath(solutionFile);
    }
    else
    {
        NoteLimitedByMinMax(CString(folder.c_str()), solutionFile);
        // On the table-load road (and for a case solved elsewhere) with
        // penalties on large marginals, each case keeps a copy of its
        // solution file under the case's own name; a copy that fails leaves
        // the run as it is.
        const CModelSettingValues& s = m_pModel->m_settings;
        if ((data != nullptr || s.m_UseVenkMGOn.GetValue() != 0) && s.m_PenaltiesOnLargeMarginals.GetValue() != 0)
        {
            const CAssembledCase* current = GetCaseState().m_pCurrentCase;
            CopyOver(FsPath(solutionFile),
                     folder + "/" + CCaseFileNames::Solution(current != nullptr ? current->m_nCase : 0).str());
        }
        if (!WriteNonlinearRecursionFiles(*m_pControl, CString(folder.c_str()), error))
            Message("The recursion files of the nonlinear solution were not written: " + error, RUNMSG_WARNING);
    }
    WritePguessAoWorkbook(data != nullptr ? std::max(data->m_nCase, 0) : -1);
    return true;
}

NonlinearStatus CQlav::SolveQlav(std::ostream& log)
{
    const CModelSettingValues& s = m_pModel->m_settings;
    if (m_pHostCallBack != nullptr)
    {
        m_pHostCallBack->m_bDisplayIterations = true;
        m_pHostCallBack->m_bStopped = false;
    }
    m_nSolveStatus = NonlinearStatus::Converged;
    AppSession().SetRunStatus("CONVERGED SOLUTION");
    m_ProblemRows.clear();
    m_ProblemColumns.clear();
    m_MultiStartObjectives.clear();
    const bool multiStart = s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 && s.m_VENK_MS_On.GetValue() != 0;
    int status = kSlpConverged;
    if (multiStart)
    {
        if (m_pHostCallBack != nullptr)
            m_pHostCallBack->m_bMultiStartBegun = false;
        m_pControl->SetWarmStart(1);
        CString mpiFolder;
        ReadRegistryString(mpiFolder, "SOFTWARE\\TarvoTech\\TarvoQuor", "MPIExecDirectory", "", HKEY_LOCAL_MACHINE);
        m_pControl->SetMpiExecDirectory(mpiFolder.str());
        // The starts go to the solver processes when the run asks for them
        // and the problem has no nonlinearities only this process evaluates.
        std::string external;
        m_pControl->GetOption("EXTERNALNLS", external);
        if (s.m_VENK_GO_MultiProcess_On.GetValue() > 0 && s.m_VENK_GO_NumberOfProcessors.GetValue() > 1 &&
            external != "YES")
            m_pControl->solveStartsElsewhere =
                [this](const std::vector<int>& indices, std::vector<IQLAV_Control::MultiStartEnd>& ends,
                       std::string& error) { return SolveStartsOnFarm(indices, ends, error); };
        status = m_pControl->RunStep(kQlavStepMultiStartMpi);
        m_pControl->solveStartsElsewhere = nullptr;
        m_MultiStartObjectives = m_pControl->MultiStartObjectives();
        if (!TakeMultiStartBest(log, status))
        {
            RecordSolveStatus(NonlinearStatus::Failed);
            return NonlinearStatus::Failed;
        }
    }
    else
    {
        if (s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0)
        {
            Message("The global-optimality server is not available: the case is solved from its start point",
                    RUNMSG_WARNING);
            log << "The global-optimality server is not available\n";
        }
        const CAssembledCase* current = CurrentCase();
        if (s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0 || s.m_VENK_ResolveOn.GetValue() > 0 ||
            AppSession().AnalysisMode() > 0 || (current != nullptr && current->m_bFbr != 0))
            m_pControl->SetWarmStart(1);
        status = m_pControl->RunStep(kQlavStepSolve);
    }
    if (const CSlpSolver* solver = m_pControl->Solver(); solver != nullptr && !solver->StartNote().empty())
        Message(solver->StartNote().c_str());
    const bool stopped = m_pHostCallBack != nullptr && m_pHostCallBack->m_bStopped;
    NonlinearStatus result = NonlinearStatus::Converged;
    if (status == kSlpConverged)
    {
        if (s.m_ApplyPenalties.GetValue() != 0 && PenaltiesActive())
            result = NonlinearStatus::ActivePenalties;
    }
    else if (!stopped)
    {
        std::string text;
        m_pControl->GetErrorMessage(1, text);
        result = NonlinearStatusOfSlp(status);
        if (status == kSlpLibraryError)
        {
            // An entry out of scale the LP solver names is named with the
            // input cell the generation made it from.
            text = formats::NameEntrySourcesOfFile(
                text, MakeAbsolutePath(m_pModel->GetModelDirectory(), runfiles::kEntrySources));
            log << "Error Msg from server: " << text << "\n";
            Message(CString("Error Msg from server: ") + text.c_str(), RUNMSG_ERROR);
        }
        else
        {
            if (text.empty())
                text = SlpStatusText(status);
            log << "\n Failure during Solve\n"
                << "Error Msg from server: " << text << "\n";
            Message("Failed to find solution.");
            ServerTextMessage(text, 106);
            if (multiStart && m_pHostCallBack != nullptr && !m_pHostCallBack->m_bMultiStartBegun)
                Message("Failed to run Multi Start: Cannot solve the given initial point.");
            if (result == NonlinearStatus::Unbounded || result == NonlinearStatus::Infeasible)
                ReadLpSolverDiagnosis();
        }
    }
    RecordSolveStatus(result);
    return result;
}

bool CQlav::TakeMultiStartBest(std::ostream& log, int status)
{
    // Only an end with a point leaves a best one.
    static const int kWithPoint[] = {kSlpConverged,      kSlpUnbounded,    kSlpBreakersLeft,
                                     kSlpIterationLimit, kSlpLpInfeasible, kSlpStepReductionsExhausted,
                                     kSlpTimeLimit};
    if (std::find(std::begin(kWithPoint), std::end(kWithPoint), status) == std::end(kWithPoint))
        return true;
    const CModelSettingValues& s = m_pModel->m_settings;
    const std::string folder = FsPath(m_pModel->GetModelDirectory());
    const std::string best = folder + "/MS_Best.qvt";
    if (status == kSlpConverged || std::filesystem::exists(best))
    {
        try
        {
            m_pProblem->RestoreProblem(best);
        }
        catch (const QVT_Exception& e)
        {
            // A best point that cannot be read is no solution of the case.
            log << "Failure Loading Problem from QVT: " << e.what() << "\n";
            Message(CString("The best point of the multistart could not be read: ") + e.what(), RUNMSG_ERROR);
            Remove(best);
            return false;
        }
        Remove(best);
    }
    if (s.m_VENK_NonlinearPresolve.GetValue() == 1)
        m_pControl->SetPresolveProblem(m_pProblem, 1, 1);
    m_pControl->SetStartPointFlag(1);
    m_pControl->SetMultiStartFlag(0);
    std::string trancol, external;
    m_pControl->GetOption("TRANCOLREPORT", trancol);
    m_pControl->GetOption("EXTERNALNLS", external);
    if (trancol == "1" && external != "YES" && s.m_VENK_GO_MultiProcess_On.GetValue() > 0 &&
        s.m_VENK_GO_NumberOfProcessors.GetValue() > 1)
    {
        const CString label = TrancolLabel(CurrentCase());
        CopyOver(folder + "/MS_Best.qvttc", folder + "/tr" + label.str() + ".qvttc");
        CopyOver(folder + "/MS_Best.dat", folder + "/TrancolReport" + label.str() + ".dat");
    }
    Remove(folder + "/MS_Best.qvttc");
    Remove(folder + "/MS_Best.dat");
    return true;
}

bool CQlav::ReadLpSolverDiagnosis()
{
    m_ProblemRows.clear();
    m_ProblemColumns.clear();
    const CModelSettingValues& s = m_pModel->m_settings;
    // The parallel multistart road names the first process's diagnosis; the
    // SLP library solves in this process and writes its own there too, and
    // removes it after any other end, so that one is always the last solve's.
    CString path = JoinPath(m_pModel->GetModelDirectory(), kLpDiagnosisFile);
    if (s.m_VENK_MS_On.GetValue() != 0 && s.m_VENK_GO_MultiProcess_On.GetValue() != 0 &&
        !std::filesystem::exists(std::filesystem::path(PathToUtf8(path))))
        path = JoinPath(m_pModel->GetModelDirectory(), "lpsolver_0.inf");
    std::string text;
    CString error;
    if (!formats::ReadWholeFile(path, text, error))
    {
        Message("The LP sub-solver's diagnosis was not read: " + error, RUNMSG_WARNING);
        return true;
    }
    std::vector<int> rows, columns;
    int number = 0;
    for (const std::string_view raw : formats::SplitLines(text))
    {
        ++number;
        const std::string_view line = formats::TrimRightBlanks(raw);
        if (line.empty() || (line[0] != 'R' && line[0] != 'C'))
            continue;
        int n = 0;
        const char* first = line.data() + 1;
        const char* last = line.data() + line.size();
        const auto [at, ec] = std::from_chars(first, last, n);
        if (ec != std::errc() || at != last || first == last)
        {
            Message(formats::FileLineMessage(path, number,
                                             "\"" + std::string(line) +
                                                 "\" names no row or column number; nothing of the file is used"),
                    RUNMSG_WARNING);
            return true;
        }
        std::vector<int>& list = line[0] == 'R' ? rows : columns;
        if (std::find(list.begin(), list.end(), n) == list.end())
            list.push_back(n);
    }
    m_ProblemRows = std::move(rows);
    m_ProblemColumns = std::move(columns);
    return true;
}

bool CQlav::PenaltiesActive() const
{
    const int number = CurrentCaseNumber();
    CString name;
    if (number == 0)
        name = runfiles::kPenalty;
    else
        name = CasePenaltyFileName(std::to_string(number)).c_str();
    const std::string path = m_pControl->GetWorkDirectory() + "/" + name.str();
    if (!Exists(path))
        return false;
    std::vector<PenaltyEntry> entries;
    CString error;
    if (!ReadPenaltyFile(CString(path.c_str()), entries, error))
    {
        Message("The penalty columns were not checked: " + error, RUNMSG_WARNING);
        return false;
    }
    std::vector<double> x;
    m_pControl->GetColumnValues(x);
    std::map<std::string, double> collected;
    auto starts = [](const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; };
    for (const PenaltyEntry& e : entries)
    {
        const std::string row = e.rowName.str(), column = e.columnName.str();
        const int j = m_pProblem->FindColumn(column);
        if (j < 0)
            continue;
        const bool penaltyRow = starts(row, "Epenrow") && (starts(column, "d") || starts(column, "u") ||
                                                           starts(column, "x") || starts(column, "n"));
        const bool objectiveRow = starts(row, "OBJFN") && (starts(column, "SEL") || starts(column, "PURC") ||
                                                           starts(column, "ICST") || starts(column, "IPRC"));
        if (penaltyRow || objectiveRow)
            collected.emplace(column, x[static_cast<std::size_t>(j)]);
    }
    // A purchase and a sale of one stream both active, or any other penalty
    // column active, is an active penalty.
    for (const auto& [column, value] : collected)
    {
        const bool purchase = starts(column, "PURC"), sale = starts(column, "SELL");
        if ((purchase || sale) && std::fabs(value) > 1e-8)
        {
            const auto other = collected.find((purchase ? "SELL" : "PURC") + column.substr(4));
            if (other != collected.end() && std::fabs(other->second) > 1e-6)
                return true;
            continue;
        }
        if (!purchase && !sale && std::fabs(value) > 1e-8)
            return true;
    }
    return false;
}

void CQlav::RecordSolveStatus(NonlinearStatus status)
{
    double objective = 0;
    m_pControl->GetObjectiveValue(objective);
    m_dObjective = objective;
    const bool stopped = m_pHostCallBack != nullptr && m_pHostCallBack->m_bStopped;
    const int number = CurrentCaseNumber();
    if (stopped)
    {
        m_nSolveStatus = NonlinearStatus::Converged;
        AppSession().SetRunStatus("USER EXIT");
        Message("User stopped before convergence.");
        return;
    }
    VenkCaseLists& lists = GetVenkCaseLists();
    m_nSolveStatus = status;
    switch (status)
    {
    case NonlinearStatus::Failed:
        AppSession().SetRunStatus("FAILED TO INITIALIZE");
        Message("Initialization Failed.");
        break;
    case NonlinearStatus::IterationLimit:
        AppSession().SetRunStatus("MAXPASS EXCEEDED");
        Message("Maximum Iteration Exceeded.");
        lists.infeasibleCases.push_back(number);
        break;
    case NonlinearStatus::Unbounded:
        AppSession().SetRunStatus("UNBOUNDED SOLUTION");
        Message("Unbounded Problem");
        break;
    case NonlinearStatus::Infeasible:
        AppSession().SetRunStatus("INFEASIBLE SOLUTN");
        Message("Infeasible Problem.");
        lists.infeasibleCases.push_back(number);
        break;
    case NonlinearStatus::TimeLimit: AppSession().SetRunStatus("MAX TIME"); break;
    case NonlinearStatus::ActivePenalties: AppSession().SetRunStatus("ACTIVE PENALTIES"); break;
    default:
        AppSession().SetRunStatus("CONVERGED SOLUTION");
        Message("Successful Solution.");
        if (m_pModel->m_settings.m_AutomaticPenaltiesMode.GetValue() != 0 &&
            m_pModel->m_settings.m_ApplyPenalties.GetValue() == 0)
        {
            lists.convergedCases.push_back(number);
            lists.caseResults.emplace(number, std::make_pair(AppSession().RunStatus(), m_dObjective));
        }
        break;
    }
}
