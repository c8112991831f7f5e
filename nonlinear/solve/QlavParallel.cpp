// The parallel road of a nonlinear run: solvfarm under mpiexec solves the
// tasks (cases, or multistart starts) in a network of its own with only the
// loopback interface, the listener thread receives their results on
// 127.0.0.1 of that network, the result thread turns them into hand-overs, and
// this thread (the user interface's) copies mpiexec's output into the
// solver log, runs the hand-overs (run messages, chart values, each case's
// finish), passes a stop on and ends mpiexec by its id when it has not
// ended half a second after the stop, at once when every result arrived
// (or failed) with a solver process silent for its limit, or 10 s after a
// solver process was lost or every result arrived without mpiexec ending
// the job; then the processes mpiexec leaves behind are ended by their
// ids. A solver process found stopped (held) is named on the run log by
// its rank and id. Every wait is bounded.
#include "nonlinear/solve/QlavParallel.h"

#include "appcore/EventPump.h"
#include "appcore/AppSession.h"
#include "appcore/NonlinearAppState.h"
#include "appcore/RunLog.h"
#include "appcore/StatusDisplay.h"
#include "formats/CaseInfoFile.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/QlavControlCallBack.h"
#include "nonlinear/solve/QlavOptionsFile.h"
#include "nonlinear/solve/QlavTrancol.h"
#include "nonlinear/solve/QuorServerSocket.h"
#include "nonlinear/solve/Venk.h"
#include "platform/os/OwnedFolder.h"
#include "platform/os/Process.h"
#include "lib/slp/QLAV_Control.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"
#include "util/RegistryHelpers.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;
// A stopped run ends within a second whatever a solver process does.
inline constexpr auto kStopGrace = std::chrono::milliseconds(500);
inline constexpr auto kListenerStart = std::chrono::seconds(10);
inline constexpr auto kLostProcessGrace = std::chrono::seconds(10);

std::string FsPath(const CString& path)
{
    std::string p = path.str();
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

bool IsProgramFile(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && access(path.c_str(), X_OK) == 0;
}

// What the result thread hands the user interface's loop, in order.
struct HandOver
{
    enum Kind
    {
        RunMessage, // the text becomes a run message
        Chart,      // the case's objective for the case chart
        Finish,     // the case is finished on the user interface's thread
    } kind = RunMessage;
    std::string text;
    int severity = RUNMSG_INFO;
    int caseNumber = 0;
    double value = 0;
    std::unique_ptr<CQLAVParallelSolveData> result;
};

class HandOvers
{
public:
    void Add(HandOver h)
    {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_items.push_back(std::move(h));
        }
        m_added.notify_all();
    }
    // Waits up to `milliseconds` for a hand-over, or for Wake.
    void Wait(int milliseconds)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_added.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return m_woken || !m_items.empty(); });
    }
    // Ends the waits now (the result thread has ended).
    void Wake()
    {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_woken = true;
        }
        m_added.notify_all();
    }
    bool Empty()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_items.empty();
    }
    std::deque<HandOver> TakeAll()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        std::deque<HandOver> all;
        all.swap(m_items);
        return all;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_added;
    bool m_woken = false;
    std::deque<HandOver> m_items;
};

struct ResultThreadParams
{
    std::atomic<bool>* listenerDone = nullptr;
    ParallelResultQueue* queue = nullptr;
    HandOvers* handOvers = nullptr;
    std::string modelFolder;
    int traceLevel = 0;
};

// The result thread: reports each result and hands its finish over; ends
// when the listener has ended and the queue is empty.
int QLAVResultThread(ResultThreadParams* p)
{
    std::ofstream log;
    OpenStreamNoFollow(log, p->modelFolder + "/VENKParallelResults.log", false);
    while (true)
    {
        std::unique_ptr<CQLAVParallelSolveData> result = p->queue->TakeFirst(20);
        if (!result)
        {
            if (p->listenerDone->load() && p->queue->IsEmpty())
                return 0;
            continue;
        }
        result->SetLog(p->traceLevel, &log);
        char text[320];
        if (result->m_nStatus == kParallelSolveFailed)
        {
            // A task no process answered is solved again: a warning, not the task's failure.
            const int severity = result->m_nSolverStatus == kParallelUnanswered ? RUNMSG_WARNING : RUNMSG_ERROR;
            for (const std::string& message : result->m_Messages)
                p->handOvers->Add({HandOver::RunMessage, message.substr(0, 305), severity, result->m_nCase, 0, {}});
        }
        else if (result->m_nStatus == 1 || result->m_nStatus == 10)
        {
            std::snprintf(text, sizeof text, "Solve succeeded for Case %d -- ObjFn: %g ", result->m_nCase,
                          result->m_dObjective);
            p->handOvers->Add({HandOver::RunMessage, text, RUNMSG_INFO, result->m_nCase, 0, {}});
        }
        else
        {
            std::snprintf(text, sizeof text, "Solve failed for Case %d ", result->m_nCase);
            p->handOvers->Add({HandOver::RunMessage, text, RUNMSG_INFO, result->m_nCase, 0, {}});
        }
        if (result->m_dObjective != 1e30)
            p->handOvers->Add({HandOver::Chart, {}, 0, result->m_nCase, result->m_dObjective, {}});
        log << "Case " << result->m_nCase << " status " << result->m_nStatus << " objective " << result->m_dObjective
            << "\n";
        const int caseNumber = result->m_nCase;
        p->handOvers->Add({HandOver::Finish, {}, 0, caseNumber, 0, std::move(result)});
    }
}

// The solver processes' own folders ("solvfarm.<rank>" in the work folder)
// hold only what their solves wrote for themselves: a run starts without
// them and takes them away when its processes have ended. A link of such a
// name goes, never what it points to.
void RemoveWorkerFolders(const std::string& workFolder)
{
    std::error_code ec;
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(workFolder, ec))
    {
        const std::string name = entry.path().filename().string();
        if (name.size() > 9 && name.compare(0, 9, "solvfarm.") == 0 &&
            name.find_first_not_of("0123456789", 9) == std::string::npos)
            found.push_back(entry.path());
    }
    for (const auto& path : found)
        std::filesystem::remove_all(path, ec);
}

// The live solver processes among `pids`; `dead` gets the killed ones that
// mpiexec has not collected yet (a held mpiexec never does).
std::set<int> LiveSolverProcesses(const std::vector<int>& pids, std::set<int>& dead)
{
    std::set<int> live;
    for (const int pid : pids)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        const std::size_t open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 2 >= text.size())
            continue;
        if (text.compare(open + 1, close - open - 1, "solvfarm") == 0)
            (text[close + 2] != 'Z' ? live : dead).insert(pid);
    }
    return live;
}

// The solver processes among `pids` that are stopped (held by a signal),
// each as "rank R, process id P" (the rank from OpenMPI's environment).
std::vector<std::pair<int, std::string>> StoppedSolverProcesses(const std::vector<int>& pids)
{
    std::vector<std::pair<int, std::string>> stopped;
    for (const int pid : pids)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        const std::size_t open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 2 >= text.size() ||
            text.compare(open + 1, close - open - 1, "solvfarm") != 0 ||
            (text[close + 2] != 'T' && text[close + 2] != 't'))
            continue;
        std::ifstream environ("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
        std::string rank;
        for (std::string item; std::getline(environ, item, '\0');)
            if (item.rfind("OMPI_COMM_WORLD_RANK=", 0) == 0)
                rank = item.substr(21, 6);
        stopped.emplace_back(pid, (rank.empty() ? std::string() : "rank " + rank + ", ") + "process id " +
                                      std::to_string(pid));
    }
    return stopped;
}

// Where the folder of this process's mpiexec calls is made (else in the
// temporary folder), and its name's start.
inline constexpr const char* kMpiSessionBase = "/dev/shm";
inline constexpr const char* kMpiSessionPrefix = "quor-mpi-";

// How long a solver process may say nothing before its task fails
// (QUOR_FARM_SILENCE_SECONDS replaces it, for the checks that hold one).
std::chrono::milliseconds FarmSilenceLimit()
{
    if (const char* given = std::getenv("QUOR_FARM_SILENCE_SECONDS"); given != nullptr && *given != '\0')
    {
        char* end = nullptr;
        const double value = std::strtod(given, &end);
        if (end != given && *end == '\0' && value > 0 && value < 86400)
            return std::chrono::milliseconds(static_cast<long long>(value * 1000));
    }
    return kParallelSilenceLimit;
}

// The folder of this process's mpiexec calls: OpenMPI's session folder and
// its shared-memory segments go there rather than in /tmp and /dev/shm,
// where a killed run would leave them for good. Made at the first call,
// after the folders of runs that have gone are removed; removed when this
// process ends (else by the next parallel run).
const std::string& MpiSessionFolder(std::string& error)
{
    static COwnedFolder folder;
    if (folder.Path().empty())
    {
        std::error_code ec;
        // QUOR_MPI_SESSION_BASE gives the checks that kill runs a base of
        // their own, which no other parallel run on the machine clears.
        const char* chosen = std::getenv("QUOR_MPI_SESSION_BASE");
        const std::string base =
            chosen != nullptr && *chosen != '\0' ? std::string(chosen)
            : std::filesystem::is_directory(kMpiSessionBase, ec) && access(kMpiSessionBase, W_OK | X_OK) == 0
                ? std::string(kMpiSessionBase)
                : std::filesystem::temp_directory_path(ec).string();
        RemoveOrphanedFolders(base, kMpiSessionPrefix);
        folder.Make(base, kMpiSessionPrefix, error);
    }
    return folder.Path();
}

// mpiexec of `launch`, started in `folder`, in a session and a network of
// its own; FALSE with the reason.
bool StartMpiExec(const MpiLaunch& launch, const std::string& folder, CProcess& process, std::string& why)
{
    const std::string& session = MpiSessionFolder(why);
    if (session.empty())
        return false;
    ProcessOptions options;
    options.environment = {{"OMPI_MCA_orte_tmpdir_base", CString(session.c_str())},
                           {"OMPI_MCA_btl_vader_backing_directory", CString(session.c_str())}};
    options.outputPipe = TRUE;
    options.stdinFromNull = TRUE;
    // Its own session: the solver processes mpiexec starts (each in a
    // process group of its own) stay findable after mpiexec has gone.
    options.ownSession = TRUE;
    options.workingDirectory = CString(folder.c_str());
    options.privateNetwork = TRUE;
    options.privateListenPort = kParallelFirstPort;
    // A killed workstation takes mpiexec with it (and the solver processes
    // then end by their own watch).
    options.endWithParent = TRUE;
    for (const auto& [name, value] : launch.environment)
        options.environment.emplace_back(CString(name.c_str()), CString(value.c_str()));
    if (process.StartUtf8(launch.program, launch.args, options))
        return true;
    why = process.GetLastError().str();
    return false;
}

// The facts of a launch over the case list or a problem in `workFolder`.
MpiLaunchFacts FarmFacts(const std::string& workFolder, const std::string& taskList, int cases, int workers,
                         int basisIn)
{
    CString mpiFolder;
    ReadRegistryString(mpiFolder, "SOFTWARE\\TarvoTech\\TarvoQuor", "MPIExecDirectory", "", HKEY_LOCAL_MACHINE);
    MpiLaunchFacts facts;
    facts.mpiExecDirectory = FsPath(mpiFolder);
    facts.solvfarm = FsPath(GetProgramDirectoryFilePath("solvfarm"));
    if (!IsProgramFile(facts.solvfarm))
        facts.solvfarm = FindProgram("", "solvfarm");
    facts.programFolder = FsPath(GetPathDirectory(GetProgramFilePath()));
    facts.workFolder = workFolder;
    facts.taskList = taskList;
    facts.cases = cases;
    facts.workers = workers;
    facts.periods = 0; // the solver processes read the periods from the problems
    // mpiexec and the solver processes run in a network of their own with
    // only the loopback interface (mpiexec's runtime listens on every
    // interface it has, whatever its switches say): the listener's socket is
    // made there, at the first port, which nothing else of a fresh network holds.
    facts.port = kParallelFirstPort;
    facts.basisIn = basisIn;
    return facts;
}

// The listener and result threads of a parallel solve and what they share:
// started with the solve, or with the processes started ahead of their
// tasks, so that results are taken from the first listed case on.
struct FarmChannels
{
    ParallelResultQueue queue;
    HandOvers handOvers;
    std::atomic<bool> completed{false}, stop{false}, listenerDone{false}, resultsDone{false}, go{false};
    SolveThreadParams params;
    ResultThreadParams resultParams;
    std::thread listener, results;

    // `params` is filled in first (token, folder, socket, limits).
    void Start()
    {
        params.completed = &completed;
        params.stopRequested = &stop;
        params.queue = &queue;
        params.go = &go;
        params.runMessage = [this](const std::string& text) {
            handOvers.Add({HandOver::RunMessage, text, RUNMSG_INFO, 0, 0, {}});
        };
        params.runWarning = [this](const std::string& text) {
            handOvers.Add({HandOver::RunMessage, text, RUNMSG_WARNING, 0, 0, {}});
        };
        resultParams = {&listenerDone, &queue, &handOvers, params.modelFolder, params.traceLevel};
        listener = std::thread(
            [this]
            {
                QLAVSolveThread(&params);
                listenerDone = true;
                queue.Wake();
            });
        results = std::thread(
            [this]
            {
                QLAVResultThread(&resultParams);
                resultsDone = true;
                handOvers.Wake();
            });
    }
    // Both threads end on every way out: the solve is complete for them.
    ~FarmChannels()
    {
        completed = true;
        if (listener.joinable())
            listener.join();
        if (results.joinable())
            results.join();
    }
};

// Solver processes started ahead of their tasks, waiting for their go; the
// stacked cases are listed for them as their problems are made (the list
// "still growing" until the stacking has ended), and the go is given with
// the first case the run lists itself, once the solver options are written.
struct StartedFarm
{
    std::unique_ptr<CProcess> process = std::make_unique<CProcess>();
    MpiLaunch launch;
    std::string token;
    std::string workFolder;
    const CQuorModelFile* model = nullptr;
    std::unique_ptr<FarmChannels> channels;
    std::mutex listing; // the cases listed, from the run's thread and the stacking workers' watch
    std::vector<CaseInfoLine> listed;
    bool listingFailed = false;
    // The options the processes were given with the go ("" until then).
    std::string options;
    // The problem files of cases listed and then dropped: a process may
    // still read a list that names one, so each goes only with the farm.
    std::vector<std::string> dropped;
    StartedFarm() = default;
    StartedFarm(const StartedFarm&) = delete;
    StartedFarm& operator=(const StartedFarm&) = delete;
    ~StartedFarm()
    {
        std::error_code ignored;
        for (const std::string& file : dropped)
            std::filesystem::remove(file, ignored);
    }
};

// The run's head start, not yet taken by its solve (created, taken and
// ended on the user interface's thread only; the watch of the stacking
// workers lists cases while the stacking runs, within its lifetime).
std::unique_ptr<StartedFarm> g_headStart;

void EndStartedFarm(StartedFarm& farm)
{
    farm.process->Kill();
    farm.process->EndSession();
    farm.channels.reset();
    RemoveWorkerFolders(farm.workFolder);
}

// The solver processes' options, as the serial road sets them before its
// solve, with FEASREDUCTION chosen by the largest case's rows where the
// options leave it to them (`byRows` says so); false with the reason.
bool PrepareParallelOptions(IQLAV_Control& control, const CQuorModelFile& model, int rows, std::string& error,
                            bool* byRows = nullptr)
{
    const CModelSettingValues& s = model.m_settings;
    SetTrancolOptions(control, model);
    QlavRunFacts facts;
    facts.startSolutionNumber = GetVenkStartSolutionNumber();
    WriteQlavOptionsFile(control, s, facts);
    const std::string workFolder = control.GetWorkDirectory();
    if (std::filesystem::exists(workFolder + "/QLAV_Options_STD.dat") &&
        control.ReadOptionsFile(workFolder + "/QLAV_Options_STD.dat", true) != 0)
    {
        // No case is solved without the options the model asks for.
        control.GetErrorMessage(1, error);
        error = "The parallel solve is not run: the options file " + error;
        return false;
    }
    std::string feas;
    control.GetOption("FEASREDUCTION", feas);
    if (byRows != nullptr)
        *byRows = feas == "10" && s.m_VENK_ShortcutDistlOn.GetValue() == 0;
    if (feas == "10")
        control.SetOption("FEASREDUCTION", rows < 15000 ? "NO" : rows < 30000 ? "YES" : "ADD");
    if (s.m_VENK_ShortcutDistlOn.GetValue() != 0)
        control.SetOption("FEASREDUCTION", "NO");
    control.SetTolerance(1e-6);
    control.SetOption("ONCLUSTER", "NO");
    control.SetOption("CREATEMPS", s.m_OutputMpsDatabaseTables.GetValue() != 0 ||
                                           s.m_VENK_CaseSpecificNexfFilesOn.GetValue() != 0 ||
                                           s.m_SaveCaseMpsOn.GetValue() != 0
                                       ? "YES"
                                       : "NO");
    return true;
}

// Writes the options of the processes started ahead for cases of `rows`
// rows; false (nothing written) where they could not be made, or where
// `byRows` is given and they hang on the cases' rows.
bool WriteFarmOptions(StartedFarm& farm, int rows, bool* byRows)
{
    if (farm.model == nullptr)
        return false;
    IQLAV_Control control;
    control.InitializeServer(farm.workFolder, farm.workFolder, 0);
    static const char* const kTrace[] = {"NONE", "LOW", "MEDIUM", "HIGH"};
    const int trace = farm.model->m_settings.m_QLAV_TraceLevel.GetValue();
    control.SetOption("TRACELEVEL", trace >= 0 && trace <= 3 ? kTrace[trace] : "NONE");
    std::string error;
    bool hang = false;
    if (!PrepareParallelOptions(control, *farm.model, rows, error, &hang) || (byRows != nullptr && (*byRows = hang)) ||
        control.WriteOptionsFile(farm.workFolder + "/QLAV_Options_MPI.dat") != 0)
        return false; // the solve writes them, and says why it cannot
    farm.options = control.OptionsText();
    return true;
}

// Lists `line` for the processes started ahead; `giveGo`: on the run's
// thread, which writes the options and gives the go with its first case.
void ListForHeadStart(const CaseInfoLine& line, bool giveGo)
{
    StartedFarm* farm = g_headStart.get();
    if (farm == nullptr || !farm->channels)
        return;
    const std::lock_guard<std::mutex> hold(farm->listing);
    if (farm->listingFailed)
        return;
    const bool known = std::any_of(farm->listed.begin(), farm->listed.end(),
                                   [&line](const CaseInfoLine& l) { return l.caseNumber == line.caseNumber; });
    if (!known)
    {
        farm->listed.push_back(line);
        CString error;
        if (!WriteCaseInfoFile(CString((farm->workFolder + "/" + kCaseInfoFile).c_str()), farm->listed, error, true))
        {
            // The rest waits for the whole list at the end of the stacking.
            farm->listingFailed = true;
            return;
        }
        farm->channels->params.AddKnownCase(line.caseNumber);
    }
    // Options that hang on the cases' rows wait for the run's first case.
    if (farm->options.empty() && (!giveGo || !WriteFarmOptions(*farm, line.rows, nullptr)))
        return;
    farm->channels->go = true;
}

} // namespace

CSolverFarmHeadStart::CSolverFarmHeadStart(const CQuorModelFile& model, int cases)
{
    const CModelSettingValues& s = model.m_settings;
    // The work folder of the run's solver, which the solve compares.
    const std::string modelFolder = FsPath(model.GetModelDirectory());
    if (g_headStart)
    {
        EndStartedFarm(*g_headStart);
        g_headStart.reset();
    }
    auto farm = std::make_unique<StartedFarm>();
    farm->workFolder = modelFolder;
    farm->token = NewRunToken();
    MpiLaunchFacts facts = FarmFacts(modelFolder, kCaseInfoFile, cases, 0, s.m_QLAV_BasisIn.GetValue());
    facts.token = farm->token;
    facts.waitForGo = true;
    std::string error;
    std::error_code ec;
    // Nothing of an earlier run sends these to work; where they cannot be
    // started the solve starts its own and says why.
    RemoveWorkerFolders(modelFolder);
    if (!BuildMpiLaunch(s, facts, farm->launch, error) ||
        !StartMpiExec(farm->launch, modelFolder, *farm->process, error))
        return;
    // The listener runs from now on, so that the cases listed as they are
    // stacked are solved (and their results kept) while later ones are made.
    std::filesystem::remove(modelFolder + "/VENKParallelSolve.log", ec);
    farm->model = &model;
    farm->channels = std::make_unique<FarmChannels>();
    SolveThreadParams& params = farm->channels->params;
    params.token = farm->token;
    params.modelFolder = modelFolder;
    params.traceLevel = s.m_QLAV_TraceLevel.GetValue();
    params.silenceLimit = FarmSilenceLimit();
    params.listenSocket = farm->process->TakeListenSocket();
    params.port = kParallelFirstPort;
    farm->channels->Start();
    // The options, from the run's settings before its cases; the go is
    // given with the first case listed.
    bool byRows = false;
    WriteFarmOptions(*farm, 0, &byRows);
    g_headStart = std::move(farm);
}

void ListStackedCaseForSolvers(const CaseInfoLine& line)
{
    ListForHeadStart(line, true);
}

void ListWorkerCaseForSolvers(const CaseInfoLine& line)
{
    ListForHeadStart(line, false);
}

bool DropWorkerCaseForSolvers(int caseNumber)
{
    StartedFarm* farm = g_headStart.get();
    if (farm == nullptr || !farm->channels)
        return false;
    const std::lock_guard<std::mutex> hold(farm->listing);
    const auto listed = std::find_if(farm->listed.begin(), farm->listed.end(),
                                     [caseNumber](const CaseInfoLine& l) { return l.caseNumber == caseNumber; });
    if (listed == farm->listed.end())
        return false;
    farm->dropped.push_back(farm->workFolder + "/" + listed->problemFile.str());
    farm->listed.erase(listed);
    // The processes are no longer waited for on the case: one that took it
    // already solves it from the file kept, and its answer is dropped.
    farm->channels->params.RemoveKnownCase(caseNumber);
    CString error;
    if (!farm->listingFailed &&
        !WriteCaseInfoFile(CString((farm->workFolder + "/" + kCaseInfoFile).c_str()), farm->listed, error, true))
        farm->listingFailed = true;
    return true;
}

bool SolversTakeStackedCases()
{
    return g_headStart != nullptr && g_headStart->channels != nullptr;
}

CSolverFarmHeadStart::~CSolverFarmHeadStart()
{
    if (g_headStart)
    {
        EndStartedFarm(*g_headStart);
        g_headStart.reset();
    }
}

std::string NewRunToken()
{
    std::random_device device;
    std::string token;
    static const char kHex[] = "0123456789abcdef";
    for (int k = 0; k < 32; ++k)
        token += kHex[device() & 0xF];
    return token;
}

std::string FindProgram(const std::string& folder, const std::string& name)
{
    if (!folder.empty())
    {
        std::string f = folder;
        std::replace(f.begin(), f.end(), '\\', '/');
        const std::filesystem::path candidate = std::filesystem::path(f) / name;
        if (IsProgramFile(candidate))
            return candidate.string();
    }
    const char* path = std::getenv("PATH");
    std::istringstream parts(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(parts, dir, ':'))
        if (!dir.empty() && IsProgramFile(std::filesystem::path(dir) / name))
            return (std::filesystem::path(dir) / name).string();
    return {};
}

bool BuildMpiLaunch(const CModelSettingValues& s, const MpiLaunchFacts& f, MpiLaunch& launch, std::string& error)
{
    if (s.m_VENK_UseCluster.GetValue() != 0)
    {
        error = "Parallel solves on a cluster (VENK_UseCluster) are not available on this platform: the solver "
                "processes run on this machine only; switch the cluster off to solve the cases in parallel here";
        return false;
    }
    launch.program = FindProgram(f.mpiExecDirectory, "mpiexec");
    if (launch.program.empty())
    {
        error = "The program mpiexec was not found (" +
                (f.mpiExecDirectory.empty() ? std::string("on PATH") : "in " + f.mpiExecDirectory) +
                "); install openmpi-bin to solve the cases in parallel";
        return false;
    }
    if (f.solvfarm.empty() || !IsProgramFile(f.solvfarm))
    {
        error =
            "The program solvfarm was not found (" + (f.solvfarm.empty() ? std::string("solvfarm") : f.solvfarm) + ")";
        return false;
    }
    launch.processes =
        f.workers > 0 ? f.workers
                      : std::max(1, std::min(s.m_VENK_CaseStackNumberOfProcessors.GetValue(), std::max(f.cases, 1)));
    const int penalty = s.m_AutomaticPenaltiesMode.GetValue() != 0 && s.m_ApplyPenalties.GetValue() == 0 ? 1 : 0;
    // mpi_yield_when_idle: a process waiting inside MPI (its start and end)
    // gives its processor up instead of spinning on it. pml ob1: the one
    // messaging layer the btl list below serves; without it each process's
    // MPI_Init opens and probes every other one (their network libraries
    // and devices), 0.2-0.3 s of a loaded machine before its first case.
    launch.args = {"-n",
                   std::to_string(launch.processes + 1),
                   "--oversubscribe",
                   "--mca",
                   "pml",
                   "ob1",
                   "--mca",
                   "btl",
                   "self,vader",
                   "--mca",
                   "oob_tcp_if_include",
                   "lo",
                   "--mca",
                   "mpi_yield_when_idle",
                   "1",
                   "-x",
                   "QUOR_SOLVE_TOKEN",
                   "-x",
                   "QUOR_WORKSTATION_PID",
                   f.solvfarm,
                   f.programFolder,
                   f.workFolder,
                   f.taskList,
                   std::to_string(s.m_QLAV_TraceLevel.GetValue()),
                   std::to_string(f.periods),
                   "127.0.0.1",
                   std::to_string(f.port),
                   std::to_string(f.basisIn),
                   std::to_string(penalty)};
    if (f.waitForGo)
        launch.args.push_back("go");
    // The solver processes end when this process has gone (a killed run).
    launch.environment = {{"QUOR_SOLVE_TOKEN", f.token}, {"QUOR_WORKSTATION_PID", std::to_string(getpid())}};
    if (geteuid() == 0)
    {
        launch.environment.emplace_back("OMPI_ALLOW_RUN_AS_ROOT", "1");
        launch.environment.emplace_back("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1");
    }
    return true;
}

BOOL CQlav::RunSolverFarm(const std::string& taskList, const std::set<int>& tasks, int cases, int workers,
                          const std::function<bool(std::unique_ptr<CQLAVParallelSolveData>)>& onResult,
                          std::string& error, bool& stopped)
{
    stopped = false;
    const CModelSettingValues& s = m_pModel->m_settings;
    const std::string folder = FsPath(m_pModel->GetModelDirectory());
    const std::string workFolder = m_pControl->GetWorkDirectory();
    const CVENK* run = CurrentVenkRun();
    MpiLaunchFacts facts = FarmFacts(workFolder, taskList, cases, workers, run != nullptr ? run->m_nBasisIn : 0);
    facts.token = NewRunToken();
    MpiLaunch launch;
    // The processes started ahead of the cases are taken where they are the
    // ones this solve would start and still run.
    std::unique_ptr<StartedFarm> started = std::move(g_headStart);
    if (started)
    {
        facts.waitForGo = true;
        const bool same = BuildMpiLaunch(s, facts, launch, error) && launch.program == started->launch.program &&
                          launch.args == started->launch.args && started->workFolder == workFolder &&
                          started->process->Wait(0) == CProcess::TimedOut;
        if (same)
            facts.token = started->token;
        else
        {
            EndStartedFarm(*started);
            started.reset();
            facts.waitForGo = false;
            error.clear();
        }
    }
    if (!started && !BuildMpiLaunch(s, facts, launch, error))
        return FALSE;
    const std::string& token = facts.token;
    // Processes started ahead come with their listener running (it may hold
    // results of cases listed while they were stacked already).
    std::unique_ptr<FarmChannels> channels = started ? std::move(started->channels) : nullptr;
    const bool listening = channels != nullptr;
    if (!listening)
        channels = std::make_unique<FarmChannels>();
    HandOvers& handOvers = channels->handOvers;
    std::atomic<bool>& completed = channels->completed;
    std::atomic<bool>& stop = channels->stop;
    std::atomic<bool>& resultsDone = channels->resultsDone;
    std::atomic<bool>& go = channels->go;
    SolveThreadParams& params = channels->params;
    for (const int task : tasks)
        params.AddKnownCase(task);
    // Every task is known: once all are answered the processes are told.
    params.allKnown = true;
    if (!listening)
    {
        params.token = token;
        params.modelFolder = folder;
        params.traceLevel = s.m_QLAV_TraceLevel.GetValue();
        params.silenceLimit = FarmSilenceLimit();
        // The listener's log and the processes' folders of an earlier run
        // do not pass for this one's (processes started ahead without a
        // listener have made none yet: they have had no task).
        std::error_code ignored;
        std::filesystem::remove(folder + "/VENKParallelSolve.log", ignored);
        RemoveWorkerFolders(workFolder);
    }
    struct WorkerFolders
    {
        const std::string& folder;
        ~WorkerFolders() { RemoveWorkerFolders(folder); }
    } workerFolders{workFolder};
    std::string line = launch.program;
    for (const std::string& a : launch.args)
        line += " " + a;
    m_pControl->WriteLogMessage("MPI Command Line: " + line);
    const std::unique_ptr<CProcess> owned = started ? std::move(started->process) : std::make_unique<CProcess>();
    CProcess& process = *owned;
    std::string notStarted;
    if (!started && !StartMpiExec(launch, folder, process, notStarted))
    {
        error = "Error in CreateMPIProcess: " + notStarted +
                " (the solver processes run in a network of their own, with only the loopback interface, so that "
                "nothing of the run listens beyond this machine; solve the cases one after another where the "
                "system allows no such network)";
        m_pControl->WriteLogMessage(error);
        return FALSE;
    }
    if (!listening)
    {
        params.listenSocket = process.TakeListenSocket();
        params.port = kParallelFirstPort;
        channels->Start();
    }
    // Both threads end on every way out: the solve is complete for them.
    struct Threads
    {
        std::unique_ptr<FarmChannels>& channels;
        ~Threads() { channels.reset(); }
    } threads{channels};

    const auto began = Clock::now();
    while (params.initialized == 0 && Clock::now() - began < kListenerStart)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (params.initialized != 1)
    {
        error = "The listener of the parallel solve could not start (see VENKParallelSolve.log)";
        process.Kill();
        process.EndSession();
        return FALSE;
    }
    // The task list and options are written: processes started ahead of
    // them go to work (the listener sends each its go).
    go = true;
    m_pControl->WriteLogMessage("*** MpiExec output: **** ");
    std::string pending;
    auto copyOutput = [&](bool all)
    {
        process.ReadOutput(pending);
        std::size_t at = 0;
        for (std::size_t nl; (nl = pending.find('\n', at)) != std::string::npos; at = nl + 1)
            m_pControl->WriteLogMessage(pending.substr(at, nl - at));
        pending.erase(0, at);
        if (all && !pending.empty())
        {
            m_pControl->WriteLogMessage(pending);
            pending.clear();
        }
    };
    bool ended = false;
    Clock::time_point stoppedAt{}, lostAt{}, lookedAt{};
    bool lost = false;
    std::string why;
    std::set<int> received;
    // The solver processes seen so far and those gone: one gone without
    // saying it was done (beyond rank 0, which ends last) was lost.
    std::set<int> seen, gone;
    bool finishFailed = false;
    // Silences the listener has found so far, and the stopped processes named.
    int silences = 0;
    std::set<int> namedStopped;
    // Which process fell silent, or holds the job's end: one held by a
    // signal is named by its rank and id (a worker's beats named it too).
    const auto nameStopped = [&]
    {
        for (const auto& [pid, name] : StoppedSolverProcesses(process.SessionMembers()))
            if (namedStopped.insert(pid).second)
                WriteRunMessage(CString(("The solver process of " + name + " is stopped (held)").c_str()),
                                RUNMSG_WARNING);
    };
    // Every case is answered: a solver process stopped (held) holds the
    // job's end (looked at every 100 ms).
    Clock::time_point stoppedLookedAt{};
    const auto stoppedAfterEnd = [&]
    {
        if (Clock::now() - stoppedLookedAt > std::chrono::milliseconds(100))
        {
            stoppedLookedAt = Clock::now();
            nameStopped();
        }
        return !namedStopped.empty();
    };
    while (true)
    {
        if (PumpMessages() != FALSE || AppSession().StopRequested())
        {
            if (!stop)
            {
                stop = true;
                stopped = true;
                stoppedAt = Clock::now();
            }
        }
        if (!ended)
        {
            // Hand-overs waiting are run first, without waiting for mpiexec;
            // the wait for mpiexec is short, so that a result that comes
            // meanwhile is not held (the wait for hand-overs below wakes at
            // once on one, and looks at mpiexec again within a few
            // milliseconds).
            const CProcess::WaitResult waited = process.Wait(handOvers.Empty() ? 1 : 0);
            if (waited != CProcess::TimedOut)
            {
                // Ended, or no longer ours to wait for: either way the run's
                // processes are done with.
                if (waited == CProcess::WaitFailed)
                    m_pControl->WriteLogMessage("mpiexec could not be waited for: " + process.GetLastError().str());
                ended = true;
                completed = true;
                copyOutput(true);
                m_pControl->WriteLogMessage("*** MpiExec output completed **** ");
                const int left = process.EndSession();
                if (left > 0)
                    m_pControl->WriteLogMessage(std::to_string(left) +
                                                " solver processes outlived mpiexec: ended by their ids");
            }
            else
            {
                copyOutput(false);
                if (!lost && !stop && Clock::now() - lookedAt > std::chrono::milliseconds(100))
                {
                    lookedAt = Clock::now();
                    std::set<int> dead;
                    const std::set<int> live = LiveSolverProcesses(process.SessionMembers(), dead);
                    seen.insert(live.begin(), live.end());
                    seen.insert(dead.begin(), dead.end());
                    for (const int pid : seen)
                        if (live.count(pid) == 0)
                            gone.insert(pid);
                    if (static_cast<int>(gone.size()) > params.doneProcesses.load() + (live.empty() ? 1 : 0))
                        params.lostConnections++;
                }
                if (params.silentProcesses.load() > silences)
                {
                    silences = params.silentProcesses.load();
                    nameStopped();
                }
                if (!lost && (params.lostConnections.load() > 0 || received.size() >= tasks.size()))
                {
                    lost = true;
                    lostAt = Clock::now();
                    why = params.lostConnections.load() > 0 ? "A solver process was lost" : "Every result arrived";
                }
                if (stop && Clock::now() - stoppedAt > kStopGrace)
                {
                    m_pControl->WriteLogMessage("mpiexec did not end within half a second of the stop: ended by its "
                                                "id " +
                                                std::to_string(process.GetPid()));
                    process.Kill();
                }
                else if (!stop && received.size() >= tasks.size() &&
                         (params.silentProcesses.load() > 0 || stoppedAfterEnd()))
                {
                    // A process held or hung (one stopped before it said
                    // anything too) holds the job's end for ever.
                    nameStopped();
                    m_pControl->WriteLogMessage("Every case is answered and a solver process is silent: mpiexec "
                                                "ended by its id " +
                                                std::to_string(process.GetPid()));
                    process.Kill();
                }
                else if (!stop && lost && Clock::now() - lostAt > kLostProcessGrace)
                {
                    // OpenMPI ends the job of a lost process itself; a job
                    // that goes on without it would wait for it for ever.
                    nameStopped();
                    m_pControl->WriteLogMessage(why + " and mpiexec did not end the job within 10 s: ended by its id " +
                                                std::to_string(process.GetPid()));
                    process.Kill();
                }
            }
        }
        for (HandOver& h : handOvers.TakeAll())
        {
            if (h.kind == HandOver::RunMessage)
                WriteRunMessage(CString(h.text.c_str()), h.severity);
            else if (h.kind == HandOver::Chart)
                NonlinearApp().SetObjective(h.value);
            else if (tasks.count(h.caseNumber) != 0)
            {
                // (A case listed while stacked whose problem the run did
                // not take in the end is none of the solve's.)
                received.insert(h.caseNumber);
                if (!finishFailed && !onResult(std::move(h.result)))
                {
                    // A case whose results cannot be stored ends the run.
                    finishFailed = true;
                    stop = true;
                    stoppedAt = Clock::now();
                }
            }
        }
        if (ended && resultsDone)
        {
            if (!handOvers.Empty())
                continue;
            break;
        }
        handOvers.Wait(ended ? 20 : 5);
    }
    if (finishFailed)
    {
        error = "The results of a case could not be stored: the parallel solve was ended";
        return FALSE;
    }
    return TRUE;
}

BOOL CQlav::SolveCasesParallel(NonlinearStatus& status, const std::vector<int>& cases,
                               const std::function<bool(const CQLAVParallelSolveData&)>& finish)
{
    status = NonlinearStatus::None;
    if (m_pControl == nullptr || m_pModel == nullptr)
    {
        WriteRunMessage("The parallel solve needs a started nonlinear solver", RUNMSG_ERROR);
        return FALSE;
    }
    const CString folder = m_pModel->GetModelDirectory();
    std::vector<CaseInfoLine> lines;
    CString why;
    if (!ReadCaseInfoFile(folder, lines, why))
    {
        WriteRunMessage("*** Please generate the matrix.", RUNMSG_ERROR);
        WriteRunMessage("*** " + why, RUNMSG_ERROR);
        return FALSE;
    }
    std::set<int> tasks;
    int rows = 0;
    for (const CaseInfoLine& line : lines)
    {
        tasks.insert(line.caseNumber);
        rows = std::max(rows, line.rows);
    }

    // The solver processes' options: the run's, as the serial road sets
    // them before its solve.
    SetStatusBarText("Starting Parallel Solve ...");
    PostRunMessage("\n\n");
    PostTimedRunMessage("Start Parallel solve            ");
    PostRunMessage("\n\n");
    std::string optionsError;
    if (!PrepareParallelOptions(*m_pControl, *m_pModel, rows, optionsError))
    {
        WriteRunMessage(CString(optionsError.c_str()), RUNMSG_ERROR);
        return FALSE;
    }
    // Processes started ahead that were given options already keep them
    // only where they are these (the cases they solved meanwhile were
    // solved as this solve would solve them); otherwise they are ended and
    // the cases solved by processes of this solve.
    const std::string workFolder = m_pControl->GetWorkDirectory();
    const std::string options = m_pControl->OptionsText();
    bool optionsGiven = false;
    if (g_headStart && !g_headStart->options.empty())
    {
        optionsGiven = g_headStart->options == options && g_headStart->workFolder == workFolder;
        // Processes that have had no go have read no options: they take these.
        if (!optionsGiven && g_headStart->channels && g_headStart->channels->go)
        {
            EndStartedFarm(*g_headStart);
            g_headStart.reset();
        }
    }
    if (!optionsGiven && m_pControl->WriteOptionsFile(workFolder + "/QLAV_Options_MPI.dat") != 0)
    {
        std::string text;
        m_pControl->GetErrorMessage(1, text);
        WriteRunMessage(CString("The options of the parallel solve were not written: ") + text.c_str(), RUNMSG_ERROR);
        return FALSE;
    }

    // The cases are finished in the run's order as their results arrive:
    // a result that overtakes an earlier case's waits for it, so that the
    // stored results (and the cases a penalty run solves again) do not
    // depend on which process was quicker.
    std::vector<int> order;
    for (const int c : cases)
        if (tasks.count(c) != 0 && std::find(order.begin(), order.end(), c) == order.end())
            order.push_back(c);
    for (const int t : tasks)
        if (std::find(order.begin(), order.end(), t) == order.end())
            order.push_back(t);
    std::map<int, std::unique_ptr<CQLAVParallelSolveData>> waiting;
    std::size_t next = 0;
    bool finishing = true;
    auto release = [&]
    {
        while (finishing && next < order.size())
        {
            const auto it = waiting.find(order[next]);
            if (it == waiting.end())
                return;
            finishing = finish(*it->second);
            waiting.erase(it);
            ++next;
        }
    };
    std::string error;
    bool stopped = false;
    const BOOL ran = RunSolverFarm(
        kCaseInfoFile, tasks, static_cast<int>(std::max<std::size_t>(cases.size(), 1)), 0,
        [&](std::unique_ptr<CQLAVParallelSolveData> result)
        {
            const int caseNumber = result->m_nCase;
            waiting[caseNumber] = std::move(result);
            release();
            return finishing;
        },
        error, stopped);
    if (!ran)
    {
        WriteRunMessage(CString(error.c_str()), RUNMSG_ERROR);
        return FALSE;
    }
    if (stopped)
    {
        AppSession().SetStopRequested(true);
        if (m_pHostCallBack != nullptr)
            m_pHostCallBack->m_bStopped = true;
        RecordSolveStatus(NonlinearStatus::Converged);
        AppSession().SetRunStatus("USER EXIT");
        return TRUE;
    }
    // A case whose process ended before it sent a result failed.
    for (; finishing && next < order.size(); ++next)
    {
        const int task = order[next];
        if (waiting.count(task) == 0)
        {
            auto failed = std::make_unique<CQLAVParallelSolveData>();
            failed->m_nCase = task;
            failed->m_nStatus = kParallelSolveFailed;
            failed->m_Messages = {"Case " + std::to_string(task) +
                                  ": the parallel case solver sent no result (its solver process ended early)"};
            WriteRunMessage(CString(failed->m_Messages.front().c_str()), RUNMSG_ERROR);
            waiting[task] = std::move(failed);
        }
        finishing = finish(*waiting[task]);
        waiting.erase(task);
    }
    if (!finishing)
        return TRUE;
    status = NonlinearStatus::Converged;
    return TRUE;
}

bool CQlav::SolveStartsOnFarm(const std::vector<int>& indices, std::vector<IQLAV_Control::MultiStartEnd>& ends,
                              std::string& error)
{
    // The problem and options the processes solve the starts of: this one's.
    const std::string workFolder = m_pControl->GetWorkDirectory();
    if (!m_pProblem->SaveProblem(workFolder + "/MPI_QVT.qvt", error))
        return false;
    if (m_pControl->WriteOptionsFile(workFolder + "/QLAV_Options_MPI.dat") != 0)
    {
        m_pControl->GetErrorMessage(1, error);
        return false;
    }
    const int workers = std::max(
        1, std::min(m_pModel->m_settings.m_VENK_GO_NumberOfProcessors.GetValue(), static_cast<int>(indices.size())));
    bool stopped = false;
    const BOOL ran = RunSolverFarm(
        "MPI_QVT.qvt", std::set<int>(indices.begin(), indices.end()), static_cast<int>(indices.size()), workers,
        [&ends](std::unique_ptr<CQLAVParallelSolveData> result)
        {
            IQLAV_Control::MultiStartEnd end;
            end.index = result->m_nCase;
            // A start no process answered for keeps that mark: the
            // multistart solves it here.
            end.status = result->m_nStatus != kParallelSolveFailed        ? result->m_nSolverStatus
                         : result->m_nSolverStatus == kParallelUnanswered ? kParallelUnanswered
                                                                          : kSlpLibraryError;
            end.objective = end.status == kSlpConverged ? result->m_dObjective : 1e30;
            end.x = std::move(result->m_ColumnValues);
            end.duals = std::move(result->m_RowDuals);
            end.reducedCosts = std::move(result->m_ReducedCosts);
            end.iterations = result->m_nIterations;
            end.lpIterations = result->m_nLpIterations;
            ends.push_back(std::move(end));
            return true;
        },
        error, stopped);
    std::error_code ignored;
    std::filesystem::remove(workFolder + "/MPI_QVT.qvt", ignored);
    if (stopped && m_pHostCallBack != nullptr)
        m_pHostCallBack->m_bStopped = true;
    return ran != FALSE;
}
