/*
 * Runs the worker side of a solver farm: it takes task numbers from the work folder, solves them
 * one at a time and hands each outcome back as a packed message for the workstation. One TCP
 * connection carries both directions: results and periodic beats go out under a lock, while
 * control messages are read without blocking whenever the code polls for them. A stop therefore
 * travels from the socket through the polling methods into the solver's callback, which ends the
 * running solve. The connection must outlive the beat thread and a solve that uses it. A separate
 * watch ends the whole process once its parent or the workstation is gone.
 */
#include "lib/slp/farm/FarmWork.h"

#include "formats/CaseInfoFile.h"
#include "lib/nlmodel/QVT_Exception.h"
#include "lib/nlmodel/QvtText.h"
#include "lib/slp/QLAVParallelSolveData.h"
#include "lib/slp/QLAV_Control.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{

// Accepts only text that is a number from end to end: "12" passes, while "", "12x", "+5" and
// values beyond int fail. On "12x" value has already become 12, so use it only after true.
bool Number(const char* text, int& value)
{
    const char* end = text + std::strlen(text);
    const auto [p, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && p == end;
}

// Reads the stop message while the solver runs.
class StopCallBack : public IQLAV_ControlCallBack
{
public:
    // The connection is borrowed and may be null; the solve then runs to its end, since the result
    // stays 0 rather than -1.
    explicit StopCallBack(CFarmConnection* connection) : m_connection(connection) {}
    int OnIteration(int* result, const IterationData&, IQLAV_OptionTarget*) override
    {
        *result = m_connection != nullptr && m_connection->StopReceived() ? -1 : 0;
        return 0;
    }
    int OnMultiStartEvent(int* result, int, double) override
    {
        *result = m_connection != nullptr && m_connection->StopReceived() ? -1 : 0;
        return 0;
    }

private:
    CFarmConnection* m_connection;
};

// Wraps an error as an ordinary result message, so the workstation can match it to its task by
// token and case number.
std::string Failed(int task, const std::string& token, const std::string& message)
{
    CQLAVParallelSolveData d;
    d.m_strToken = token;
    d.m_nCase = task;
    d.m_nStatus = kParallelSolveFailed;
    d.m_Messages = {message};
    return d.Pack();
}

} // namespace

// Does nothing when the variable is unset, not a number, or at most 1. Otherwise a detached thread
// polls about five times a second for the rest of the process's life.
void WatchWorkstation()
{
    const char* text = std::getenv("QUOR_WORKSTATION_PID");
    int workstation = 0;
    if (text == nullptr || !Number(text, workstation) || workstation <= 1)
        return;
    // Taken before the thread starts, as the value to compare with: when a parent dies the kernel
    // gives the child another one, so a changed getppid() means that the parent has ended.
    const pid_t parent = getppid();
    // A descriptor of the process itself, where the kernel has them: it
    // cannot be taken by a later process of the same id.
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(workstation), 0));
    std::thread(
        [workstation, parent, handle]
        {
            while (true)
            {
                bool gone = getppid() != parent;
                if (handle >= 0)
                {
                    // A process descriptor becomes readable when its process ends. The 200 ms
                    // timeout is also this branch's pause between rounds, so no sleep is needed
                    // here.
                    pollfd p{handle, POLLIN, 0};
                    gone = gone || poll(&p, 1, 200) > 0;
                }
                else
                {
                    // Signal 0 delivers nothing and only tests for existence. ESRCH alone counts
                    // as gone, because EPERM would mean that the process exists but belongs to
                    // another user.
                    gone = gone || (kill(workstation, 0) != 0 && errno == ESRCH);
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
                if (gone)
                {
                    std::fprintf(stderr, "solvfarm: the workstation has gone: this process ends\n");
                    // Leaves at once without running destructors or exit handlers, which could
                    // otherwise wait on a solve still running in another thread.
                    _exit(3);
                }
            }
        })
        .detach();
}

std::string FarmWorkerDone(const std::string& token)
{
    CQLAVParallelSolveData d;
    d.m_strToken = token;
    d.m_nStatus = kParallelWorkerDone;
    return d.Pack();
}

std::string FarmProcessName(int rank)
{
    return "rank " + std::to_string(rank) + ", process id " + std::to_string(getpid());
}

// Fields are filled as the checks proceed, so after false some of them may already hold new
// values. argv[0] counts too: nine arguments give argc 10, and the optional "go" makes it 11.
bool FarmArguments::Parse(int argc, char** argv, std::string& error)
{
    if (argc != 10 && argc != 11)
    {
        error = "solvfarm takes nine arguments: program folder, work folder, task list, trace level, periods, "
                "address, port, start solution, penalty mode (and \"go\" when started ahead of its tasks)";
        return false;
    }
    waitForGo = argc == 11;
    if (waitForGo && std::string_view(argv[10]) != "go")
    {
        error = std::string("solvfarm: the tenth argument must be \"go\", not \"") + argv[10] + "\"";
        return false;
    }
    programFolder = argv[1];
    workFolder = argv[2];
    taskList = argv[3];
    address = argv[6];
    if (!Number(argv[4], traceLevel) || !Number(argv[5], periods) || !Number(argv[7], port) ||
        !Number(argv[8], basisIn) || !Number(argv[9], penalty))
    {
        error = "solvfarm: the trace level, periods, port, start solution and penalty mode must be numbers";
        return false;
    }
    // The solver processes run on the workstation's own machine.
    if (address != "127.0.0.1")
    {
        error = "solvfarm: the workstation's address must be 127.0.0.1, not " + address;
        return false;
    }
    if (port <= 0 || port > 65535)
    {
        error = "solvfarm: port " + std::to_string(port) + " is no TCP port";
        return false;
    }
    // The extension alone chooses the mode: "plan.qvt" is one problem solved from many starts,
    // other names mean a case list. A bare ".qvt" has only four characters and does not count, nor
    // does mixed case such as ".Qvt".
    const std::string ext = taskList.size() > 4 ? taskList.substr(taskList.size() - 4) : std::string();
    multiStart = ext == ".qvt" || ext == ".QVT";
    return true;
}

CFarmConnection::~CFarmConnection()
{
    if (m_socket >= 0)
        close(m_socket);
}

// Takes a dotted IPv4 address, as inet_pton resolves no host names. The greeting with the token is
// the first thing sent. After a failure the socket stays in m_socket until the destructor closes
// it.
bool CFarmConnection::Connect(const std::string& address, int port, const std::string& token, std::string& error)
{
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    if (m_socket < 0 || inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1 ||
        connect(m_socket, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
    {
        error = "cannot connect to " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    if (!Send(ParallelHelloMessage(token)))
    {
        error = "cannot greet " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool CFarmConnection::Send(const std::string& bytes)
{
    // Held until the whole message is out: the beat thread sends on this socket too, and a beat in
    // the middle of a partly sent result would corrupt both.
    const std::lock_guard<std::mutex> one(m_sending);
    std::size_t sent = 0;
    while (sent < bytes.size())
    {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return; without it SIGPIPE would by default kill the process.
        const ssize_t n = send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Drains what has arrived and returns without waiting. It takes no lock, so the methods that call
// it belong on one thread; the beat thread only sends. Once stopped, nothing more is read.
void CFarmConnection::Receive()
{
    if (m_stopped || m_socket < 0)
        return;
    char buffer[64];
    while (true)
    {
        const ssize_t n = recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0)
        {
            m_received.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // A workstation that went away stops the work too.
        if (n == 0)
            m_stopped = true;
        break;
    }
    // The workstation's messages are of one size: the go, retries, the
    // finish, a stop; anything else is passed over.
    std::size_t at = 0;
    // Only whole messages are consumed. If two and a half have arrived, two are handled and the
    // half stays in m_received until a later call completes it.
    for (; m_received.size() - at >= kParallelStopMessageSize; at += kParallelStopMessageSize)
    {
        const std::string_view message(m_received.data() + at, kParallelStopMessageSize);
        int task = 0;
        if (message == ParallelStopMessage())
            m_stopped = true;
        else if (message == ParallelGoMessage())
            m_go = true;
        else if (message == ParallelFinishMessage())
            m_finish = true;
        else if (ParseParallelRetryMessage(message, task))
            m_retries.push_back(task);
    }
    m_received.erase(0, at);
}

// Stays true once set, whether by a stop message or by the workstation closing the connection.
bool CFarmConnection::StopReceived()
{
    Receive();
    return m_stopped;
}

bool CFarmConnection::GoReceived()
{
    Receive();
    return m_go;
}

bool CFarmConnection::FinishReceived()
{
    Receive();
    return m_finish;
}

// Hands out retries in order of arrival, each once; a task asked for twice is queued twice.
// Retries queued before a stop are still returned after it, and task is untouched on false.
bool CFarmConnection::TakeRetry(int& task)
{
    Receive();
    if (m_retries.empty())
        return false;
    task = m_retries.front();
    m_retries.pop_front();
    return true;
}

// Blocks without a time limit, looking every 2 ms. The stop is tested first, so a go and a stop
// that arrive together give false.
bool WaitForGo(const FarmArguments& args, CFarmConnection& connection)
{
    if (!args.waitForGo)
        return true;
    while (true)
    {
        if (connection.StopReceived())
            return false;
        if (connection.GoReceived())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

CFarmBeat::CFarmBeat(CFarmConnection& connection, std::string token, std::chrono::milliseconds interval,
                     std::string name)
    : m_connection(connection), m_token(std::move(token)), m_interval(interval), m_name(std::move(name))
{
    m_thread = std::thread(
        [this]
        {
            std::unique_lock<std::mutex> hold(m_lock);
            while (!m_ending)
            {
                // Released while sending, so that a slow send does not hold up the destructor's
                // setting of m_ending. The first beat goes out at once, before any interval has
                // passed.
                hold.unlock();
                Beat(m_task.load());
                hold.lock();
                // The predicate is tested before sleeping, so an end requested during the send is
                // seen here instead of after a full interval.
                m_wake.wait_for(hold, m_interval, [this] { return m_ending; });
            }
        });
}

CFarmBeat::~CFarmBeat()
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_ending = true;
    }
    m_wake.notify_all();
    // Waits for a beat in progress to finish; the thread uses members of this object and must be
    // over before they are destroyed.
    m_thread.join();
}

// Stores the task for the background beats, then sends one from the calling thread so that the
// workstation learns of the change without waiting for the interval.
void CFarmBeat::Hold(int task)
{
    m_task = task;
    Beat(task);
}

void CFarmBeat::Beat(int task)
{
    CQLAVParallelSolveData d;
    d.m_strToken = m_token;
    d.m_nCase = task;
    d.m_nStatus = kParallelWorkerBeat;
    if (!m_name.empty())
        d.m_Messages = {m_name};
    m_connection.Send(d.Pack());
}

// Appends the case numbers in file order; tasks is not cleared and repeated numbers are kept.
bool FarmCaseTasks(const FarmArguments& args, std::vector<int>& tasks, std::string& error, bool* more)
{
    std::vector<CaseInfoLine> lines;
    CString why;
    if (!ReadCaseInfoFile(CString(args.workFolder.c_str()), lines, why, more))
    {
        error = why.str();
        return false;
    }
    for (const CaseInfoLine& line : lines)
        tasks.push_back(line.caseNumber);
    return true;
}

bool FarmStartTasks(const FarmArguments& args, std::vector<int>& tasks, std::string& error)
{
    IQLAV_Control control;
    if (control.ReadOptionsFile(args.workFolder + "/QLAV_Options_MPI.dat") != 0)
    {
        control.GetErrorMessage(1, error);
        return false;
    }
    std::string text;
    // Stands when the option cannot be obtained. A fraction is cut off below: 7.9 gives tasks 1 to
    // 7, while zero or a negative number gives no tasks and still returns true.
    double starts = 20;
    if (control.GetOption("MS_MAXSOLVE", text) == 0 && !ParseQvtNumber(text, starts))
    {
        error = "option MS_MAXSOLVE: \"" + text + "\" is not a number";
        return false;
    }
    for (int k = 1; k <= static_cast<int>(starts); ++k)
        tasks.push_back(k);
    return true;
}

// Errors come back as packed messages too, so the caller sends the returned string in either case.
// A null connection means that the solve cannot be stopped from outside.
std::string SolveFarmTask(const FarmArguments& args, int task, int rank, const std::string& token,
                          CFarmConnection* connection)
{
    std::string problemFile;
    if (args.multiStart)
        problemFile = args.workFolder + "/" + args.taskList;
    else
    {
        std::vector<CaseInfoLine> lines;
        CString why;
        if (!ReadCaseInfoFile(CString(args.workFolder.c_str()), lines, why))
            return Failed(task, token, why.str());
        // The search does not end at the first match: if a case number is listed twice, the later
        // line's problem file is used.
        for (const CaseInfoLine& line : lines)
            if (line.caseNumber == task)
                problemFile = args.workFolder + "/" + line.problemFile.str();
        if (problemFile.empty())
            return Failed(task, token, "Case " + std::to_string(task) + " is not in " + args.taskList);
    }
    // Each process keeps its own work files (logs, bases), so that no two
    // processes write one file and no case starts from another's basis.
    const std::string own = args.workFolder + "/solvfarm." + std::to_string(rank);
    std::error_code ignored;
    std::filesystem::create_directories(own, ignored);
    // The folder belongs to the rank, not the task, so an earlier task of this process may have
    // left its basis here. A missing file is no error.
    for (const char* basis : {kXpressWorkingBasis, kCplexWorkingBasis})
        std::filesystem::remove(own + "/" + basis, ignored);

    IQLAV_Control control;
    control.InitializeServer(args.programFolder, own, 0);
    StopCallBack callBack(connection);
    control.RegisterCallBack(&callBack);
    control.CreateProblem();
    IQVTMgr* store = nullptr;
    control.AttachToProblem(store);
    try
    {
        store->RestoreProblem(problemFile);
    }
    catch (const QVT_Exception& e)
    {
        return Failed(task, token, std::string("Case ") + std::to_string(task) + ": " + e.what());
    }
    std::string text;
    if (control.ReadOptionsFile(args.workFolder + "/QLAV_Options_MPI.dat") != 0)
    {
        control.GetErrorMessage(1, text);
        return Failed(task, token, "Case " + std::to_string(task) + ": " + text);
    }
    char name[16];
    // Pads to six digits: task 42 becomes "000042". Sixteen characters hold any 32-bit int with
    // its sign.
    std::snprintf(name, sizeof name, "%06d", task);
    control.SetCaseName(args.multiStart ? std::string() : name);
    CQLAVParallelSolveData data;
    if (args.multiStart)
    {
        double objective = 0;
        // The task number is the number of the start. The objective is not used here; the outcome
        // is collected by GetSolveData below, as for a case.
        control.SolveSeededStart(task, objective);
    }
    else
    {
        control.InitialValueBoundReset();
        control.RunStep(kQlavStepLpInit);
        control.RunStep(kQlavStepSolve);
    }
    if (control.GetSolveData(data) != 0)
    {
        control.GetErrorMessage(1, text);
        return Failed(task, token, "Case " + std::to_string(task) + ": " + text);
    }
    // Unlike Failed, this keeps the collected solve data and replaces only its messages with the
    // library's error text.
    if (control.LastStatus() == kSlpLibraryError)
    {
        control.GetErrorMessage(1, text);
        data.m_Messages = {"Case " + std::to_string(task) + ": " + text};
    }
    // Set after GetSolveData has filled the data, so that the token and task given by the caller
    // are the ones sent.
    data.m_strToken = token;
    data.m_nCase = task;
    return data.Pack();
}
