// solvfarm: the parallel case solver. mpiexec starts it as p + 1 processes;
// rank 0 hands the tasks (case numbers of the case list, or multistart
// starts) to ranks 1..p one at a time, as each asks for its next one; each
// worker solves its tasks through the SLP library and sends every result
// to the workstation's listener on 127.0.0.1 over its one connection,
// carrying the run token of QUOR_SOLVE_TOKEN. Started ahead of its tasks
// (with a go file), every process first waits for the go file, so that
// none spins in MPI while the workstation still makes the problems. A stop message from the
// workstation ends a worker's solve at its next iteration, and the workers
// then take no further task.
#include "lib/slp/farm/FarmWork.h"

#include <mpi.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace
{

constexpr int kTagAsk = 1;
constexpr int kTagTask = 2;
constexpr int kNoTask = -1;

int HandOut(int workers, std::deque<int> tasks)
{
    bool stopped = false;
    int done = 0;
    while (done < workers)
    {
        int asked[2] = {0, 0}; // {stopped, unused}
        MPI_Status status;
        MPI_Recv(asked, 2, MPI_INT, MPI_ANY_SOURCE, kTagAsk, MPI_COMM_WORLD, &status);
        stopped = stopped || asked[0] != 0;
        int task = kNoTask;
        if (!stopped && !tasks.empty())
        {
            task = tasks.front();
            tasks.pop_front();
        }
        else
            ++done;
        MPI_Send(&task, 1, MPI_INT, status.MPI_SOURCE, kTagTask, MPI_COMM_WORLD);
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
        MPI_Send(asked, 2, MPI_INT, 0, kTagAsk, MPI_COMM_WORLD);
        int task = kNoTask;
        MPI_Recv(&task, 1, MPI_INT, 0, kTagTask, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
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
    MPI_Finalize();
    return answer;
}
