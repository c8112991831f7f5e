// A solver process's work in the parallel case solver: its arguments, its
// one connection back to the workstation, and the solve of one case (or one
// multistart start) into the framed result message it sends. Kept apart
// from the MPI of solvfarm.cpp, which only hands the tasks out.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The nine arguments the workstation starts the program with, and a tenth,
// "go", for processes started ahead of their tasks.
struct FarmArguments
{
    std::string programFolder;
    std::string workFolder;
    // The case list ("MPI_CASE_INFO.DAT"), or a problem file (".qvt") whose
    // multistart starts are the tasks.
    std::string taskList;
    int traceLevel = 0;
    int periods = 0;
    std::string address;
    int port = 0;
    int basisIn = 0;
    int penalty = 0;
    bool multiStart = false;
    // Started ahead of the tasks: the workers wait for the workstation's go
    // message, which says the task list and options are written (rank 0
    // reads them at the first worker's ask); false when they were written
    // before the start.
    bool waitForGo = false;
    // False with the reason for a wrong count, a number that is no number,
    // or an address other than the loopback one.
    bool Parse(int argc, char** argv, std::string& error);
};

// The connection to the workstation's listener (blocking sends, one at a
// time whatever the thread; the go, stop, finish and retry messages are
// looked for without waiting, on one thread).
class CFarmConnection
{
public:
    ~CFarmConnection();
    // Connects and sends the run token's hello first.
    bool Connect(const std::string& address, int port, const std::string& token, std::string& error);
    bool Send(const std::string& bytes);
    // Whether the workstation's stop message has arrived (or the
    // workstation has gone).
    bool StopReceived();
    // Whether the workstation's go message has arrived.
    bool GoReceived();
    // Whether the workstation's finish message has arrived: no task will be
    // handed to this process directly again.
    bool FinishReceived();
    // The next task the workstation handed this process directly (a retry
    // message), in the order they came; false when none waits.
    bool TakeRetry(int& task);

private:
    void Receive();

    int m_socket = -1;
    std::mutex m_sending;
    std::string m_received;
    bool m_stopped = false;
    bool m_go = false;
    bool m_finish = false;
    std::deque<int> m_retries;
};

// Waits, polling without spinning, for the workstation's go message over
// `connection` (at once when `args` asks for no wait). The go comes only
// from the workstation the connection proved the token to; the wait ends
// at its stop (or its going away) too: false then.
bool WaitForGo(const FarmArguments& args, CFarmConnection& connection);

// A solver process's beat: from its start to its end a thread of its own
// sends the workstation a beat every `interval`, naming the task the
// process holds, so that a process held (stopped) or hung says nothing
// and the workstation hands its task on after its silence limit. The first
// beat of a task goes at once. Each beat names the process (`name`: its
// rank and process id), so that the workstation can say which one fell
// silent.
class CFarmBeat
{
public:
    CFarmBeat(CFarmConnection& connection, std::string token,
              std::chrono::milliseconds interval = std::chrono::milliseconds(1000), std::string name = {});
    ~CFarmBeat();
    CFarmBeat(const CFarmBeat&) = delete;
    CFarmBeat& operator=(const CFarmBeat&) = delete;
    // The task now held (0: none), said at once.
    void Hold(int task);

private:
    void Beat(int task);

    CFarmConnection& m_connection;
    std::string m_token;
    std::chrono::milliseconds m_interval;
    std::string m_name;
    std::atomic<int> m_task{0};
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_ending = false;
    std::thread m_thread;
};

// The tasks of a case list: its case numbers, in file order; false with
// the reason. `more`, where given, says whether the list is still growing
// (the workstation lists each case as its problem is made).
bool FarmCaseTasks(const FarmArguments& args, std::vector<int>& tasks, std::string& error, bool* more = nullptr);
// The tasks of a multistart: the starts 1..MS_MAXSOLVE of the options file.
bool FarmStartTasks(const FarmArguments& args, std::vector<int>& tasks, std::string& error);

// Ends this process (exit status 3) as soon as the workstation whose id
// QUOR_WORKSTATION_PID holds has gone, or the process that started this one
// has: a killed run leaves no solver process working on its own. Watched by
// a thread of its own; nothing is watched without the variable.
void WatchWorkstation();

// The framed message a solver process sends before it ends normally.
std::string FarmWorkerDone(const std::string& token);
// How a solver process of `rank` is named in its beats.
std::string FarmProcessName(int rank);

// Solves a task and answers its framed result (status -999 with the
// messages when it could not be solved). `stop` is polled by the solver.
std::string SolveFarmTask(const FarmArguments& args, int task, int rank, const std::string& token,
                          CFarmConnection* connection);
