// solvfarm: the parallel case solver. mpiexec starts it as p + 1 processes;
// rank 0 hands the tasks (case numbers of the case list, or multistart
// starts) to ranks 1..p one at a time, as each asks for its next one; each
// worker solves its tasks through the SLP library and sends every result
// to the workstation's listener on 127.0.0.1 over its one connection,
// carrying the run token of QUOR_SOLVE_TOKEN. Started ahead of its tasks
// (with "go"), every worker first waits for the workstation's go message
// over its connection, and rank 0 reads the task list at the first ask, so
// that none spins in MPI while the workstation still makes the problems. A
// stop message from the workstation ends a worker's solve at its next
// iteration, and the workers then take no further task. Each worker beats
// over its connection every second, naming the task it holds and itself:
// a process held or hung falls silent, and the workstation names it and
// hands its task to a live worker (a retry message over that worker's
// connection), or solves it itself when none is left. A worker that has had
// its last task from rank 0 waits for the workstation's finish (every task
// answered) before it ends, solving what is handed to it meanwhile. Every wait on another process (rank 0's for the
// next ask, a worker's for its task, everyone's for the others at the end)
// sleeps between looks instead of spinning in MPI's progress loop, so that a
// waiting process leaves its processor to the ones still solving.
#include "lib/slp/farm/FarmWork.h"

#include "formats/CaseInfoFile.h"

#include <mpi.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int kTagAsk = 1;
constexpr int kTagTask = 2;
constexpr int kNoTask = -1;

// Waits for `request` to complete, looking at once and then at growing
// intervals (from 20 microseconds up to 2 milliseconds): a hand-out takes
// at most a couple of milliseconds longer than a spinning wait, against
// solves of tens of milliseconds and more.
// `meanwhile`, where given, is called between the looks.
void WaitWithoutSpinning(MPI_Request& request, MPI_Status* status, const std::function<void()>& meanwhile = {})
{
    auto pause = std::chrono::microseconds(20);
    int done = 0;
    MPI_Test(&request, &done, status);
    while (done == 0)
    {
        if (meanwhile)
            meanwhile();
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(2000));
        MPI_Test(&request, &done, status);
    }
}

void Send(int* data, int count, int target, int tag)
{
    MPI_Request request;
    MPI_Isend(data, count, MPI_INT, target, tag, MPI_COMM_WORLD, &request);
    WaitWithoutSpinning(request, MPI_STATUS_IGNORE);
}

// Hands the tasks out as the workers ask; the task list is read at the
// first ask that is no stop (a worker asks once the workstation's go says
// the list is written). A list still growing is read again while a worker
// waits with no task left, until the workstation has listed every case:
// the cases are solved as they are made. False when the list could not be
// read.
bool HandOut(int workers, const FarmArguments& args)
{
    bool stopped = false, listed = false, read = true, more = false;
    std::deque<int> tasks;
    std::set<int> known;
    // The list as last read: the workstation replaces it whole (a new file
    // each time), so an unchanged one is not read again.
    struct stat seen
    {
    };
    bool seenOnce = false;
    const std::string listPath = args.workFolder + "/" + kCaseInfoFile;
    const auto readList = [&]
    {
        struct stat now
        {
        };
        if (!args.multiStart && seenOnce && ::stat(listPath.c_str(), &now) == 0 && now.st_ino == seen.st_ino &&
            now.st_size == seen.st_size && now.st_mtim.tv_sec == seen.st_mtim.tv_sec &&
            now.st_mtim.tv_nsec == seen.st_mtim.tv_nsec)
            return true;
        seenOnce = !args.multiStart && ::stat(listPath.c_str(), &seen) == 0;
        std::vector<int> all;
        std::string error;
        bool growing = false;
        const bool ok = args.multiStart ? FarmStartTasks(args, all, error) : FarmCaseTasks(args, all, error, &growing);
        if (!ok)
        {
            std::fprintf(stderr, "solvfarm: %s\n", error.c_str());
            return false;
        }
        more = growing;
        for (const int task : all)
            if (known.insert(task).second)
                tasks.push_back(task);
        return true;
    };
    // The workers waiting for their next task, in the order they asked.
    std::deque<int> waiting;
    int done = 0;
    int asked[2] = {0, 0}; // {stopped, unused}
    MPI_Request ask = MPI_REQUEST_NULL;
    MPI_Status status;
    while (true)
    {
        while (!waiting.empty() && (stopped || !read || !tasks.empty() || !more))
        {
            int task = kNoTask;
            if (!stopped && read && !tasks.empty())
            {
                task = tasks.front();
                tasks.pop_front();
            }
            else
                ++done;
            Send(&task, 1, waiting.front(), kTagTask);
            waiting.pop_front();
        }
        if (done >= workers)
            break;
        if (ask == MPI_REQUEST_NULL)
            MPI_Irecv(asked, 2, MPI_INT, MPI_ANY_SOURCE, kTagAsk, MPI_COMM_WORLD, &ask);
        if (waiting.empty())
            WaitWithoutSpinning(ask, &status);
        else
        {
            // A worker waits for a case not yet listed: the list is looked
            // at again every 2 ms, and any other ask taken meanwhile.
            int got = 0;
            MPI_Test(&ask, &got, &status);
            if (got == 0)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                read = readList();
                continue;
            }
        }
        ask = MPI_REQUEST_NULL;
        stopped = stopped || asked[0] != 0;
        if (!stopped && !listed)
        {
            listed = true;
            read = readList();
        }
        waiting.push_back(status.MPI_SOURCE);
    }
    return read;
}

int Work(const FarmArguments& args, int rank, const std::string& token)
{
    CFarmConnection connection;
    std::string error;
    const bool connected = connection.Connect(args.address, args.port, token, error);
    if (!connected)
        std::fprintf(stderr, "solvfarm %d: %s\n", rank, error.c_str());
    std::optional<CFarmBeat> beat;
    if (connected)
    {
        beat.emplace(connection, token, std::chrono::milliseconds(1000), FarmProcessName(rank));
        WaitForGo(args, connection);
    }
    const auto solve = [&](int task)
    {
        if (beat)
            beat->Hold(task);
        const std::string result = SolveFarmTask(args, task, rank, token, &connection);
        if (!connection.Send(result))
            std::fprintf(stderr, "solvfarm %d: the result of task %d was not sent\n", rank, task);
        if (beat)
            beat->Hold(0);
    };
    // The tasks the workstation hands this process itself (those of a
    // process that fell silent), solved as they come.
    const auto solveRetries = [&]
    {
        for (int task = 0; connected && !connection.StopReceived() && connection.TakeRetry(task);)
            solve(task);
    };
    while (true)
    {
        solveRetries();
        int asked[2] = {connected && !connection.StopReceived() ? 0 : 1, 0};
        Send(asked, 2, 0, kTagAsk);
        int task = kNoTask;
        MPI_Request request;
        MPI_Irecv(&task, 1, MPI_INT, 0, kTagTask, MPI_COMM_WORLD, &request);
        WaitWithoutSpinning(request, MPI_STATUS_IGNORE, solveRetries);
        if (task == kNoTask)
            break;
        solve(task);
    }
    // No task is left to hand out: until the workstation says every task
    // is answered (or stops, or goes away), a task it hands over is solved.
    while (connected && !connection.StopReceived() && !connection.FinishReceived())
    {
        solveRetries();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    beat.reset();
    // Said before the process ends, so that the workstation can tell a
    // normal end from a lost process.
    if (connected)
        connection.Send(FarmWorkerDone(token));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    WatchWorkstation();
    MPI_Init(&argc, &argv);
    int rank = 0, size = 0;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &size);
    FarmArguments args;
    std::string error;
    const char* token = std::getenv("QUOR_SOLVE_TOKEN");
    int answer = 0;
    if (!args.Parse(argc, argv, error) || token == nullptr || size < 2)
    {
        if (rank == 0)
            std::fprintf(stderr, "%s\n",
                         !error.empty()     ? error.c_str()
                         : token == nullptr ? "solvfarm: QUOR_SOLVE_TOKEN is not set"
                                            : "solvfarm: at least one worker process is needed");
        answer = 1;
    }
    else if (rank == 0)
        answer = HandOut(size - 1, args) ? 0 : 1;
    else
        answer = Work(args, rank, token);
    // The processes done first wait here for the others, without spinning,
    // so that the end's own synchronisation finds them all there.
    MPI_Request ended;
    MPI_Ibarrier(MPI_COMM_WORLD, &ended);
    WaitWithoutSpinning(ended, MPI_STATUS_IGNORE);
    MPI_Finalize();
    return answer;
}
