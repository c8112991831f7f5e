// solvfarm: the parallel case solver. mpiexec starts it as p + 1 processes;
// rank 0 hands the tasks (case numbers of the case list, or multistart
// starts) to ranks 1..p one at a time, as each asks for its next one; each
// worker solves its tasks through the SLP library and sends every result
// to the workstation's listener on 127.0.0.1 over its one connection,
// carrying the run token of QUOR_SOLVE_TOKEN. Started ahead of its tasks
// (with a go file), every process first waits for the go file, so that
// none spins in MPI while the workstation still makes the problems. A stop message from the
// workstation ends a worker's solve at its next iteration, and the workers
// then take no further task. Every wait on another process (rank 0's for the
// next ask, a worker's for its task, everyone's for the others at the end)
// sleeps between looks instead of spinning in MPI's progress loop, so that a
// waiting process leaves its processor to the ones still solving.
#include "lib/slp/farm/FarmWork.h"

#include <mpi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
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
void WaitWithoutSpinning(MPI_Request& request, MPI_Status* status)
{
    auto pause = std::chrono::microseconds(20);
    int done = 0;
    MPI_Test(&request, &done, status);
    while (done == 0)
    {
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(2000));
        MPI_Test(&request, &done, status);
    }
}

void Receive(int* data, int count, int source, int tag, MPI_Status* status)
{
    MPI_Request request;
    MPI_Irecv(data, count, MPI_INT, source, tag, MPI_COMM_WORLD, &request);
    WaitWithoutSpinning(request, status);
}

void Send(int* data, int count, int target, int tag)
{
    MPI_Request request;
    MPI_Isend(data, count, MPI_INT, target, tag, MPI_COMM_WORLD, &request);
    WaitWithoutSpinning(request, MPI_STATUS_IGNORE);
}

int HandOut(int workers, std::deque<int> tasks)
{
    bool stopped = false;
    int done = 0;
    while (done < workers)
    {
        int asked[2] = {0, 0}; // {stopped, unused}
        MPI_Status status;
        Receive(asked, 2, MPI_ANY_SOURCE, kTagAsk, &status);
        stopped = stopped || asked[0] != 0;
        int task = kNoTask;
        if (!stopped && !tasks.empty())
        {
            task = tasks.front();
            tasks.pop_front();
        }
        else
            ++done;
        Send(&task, 1, status.MPI_SOURCE, kTagTask);
    }
    return 0;
}

int Work(const FarmArguments& args, int rank, const std::string& token)
{
    CFarmConnection connection;
    std::string error;
    const bool connected = connection.Connect(args.address, args.port, token, error);
    if (!connected)
        std::fprintf(stderr, "solvfarm %d: %s\n", rank, error.c_str());
    if (connected)
        WaitForGo(args, token, &connection);
    while (true)
    {
        int asked[2] = {connected && !connection.StopReceived() ? 0 : 1, 0};
        Send(asked, 2, 0, kTagAsk);
        int task = kNoTask;
        Receive(&task, 1, 0, kTagTask, MPI_STATUS_IGNORE);
        if (task == kNoTask)
        {
            // Said before the process ends, so that the workstation can tell
            // a normal end from a lost process.
            if (connected)
                connection.Send(FarmWorkerDone(token));
            return 0;
        }
        const std::string result = SolveFarmTask(args, task, rank, token, &connection);
        if (!connection.Send(result))
            std::fprintf(stderr, "solvfarm %d: the result of task %d was not sent\n", rank, task);
    }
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
    {
        WaitForGo(args, token, nullptr);
        std::vector<int> tasks;
        const bool listed = args.multiStart ? FarmStartTasks(args, tasks, error) : FarmCaseTasks(args, tasks, error);
        if (!listed)
        {
            std::fprintf(stderr, "solvfarm: %s\n", error.c_str());
            tasks.clear();
            answer = 1;
        }
        HandOut(size - 1, std::deque<int>(tasks.begin(), tasks.end()));
    }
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
