// A solver process's work in the parallel case solver: its arguments, its
// one connection back to the workstation, and the solve of one case (or one
// multistart start) into the framed result message it sends. Kept apart
// from the MPI of solvfarm.cpp, which only hands the tasks out.
#pragma once

#include <string>
#include <vector>

// The nine arguments the workstation starts the program with, and a tenth
// for processes started ahead of their tasks.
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
    // Started ahead of the tasks: the name of the file in the work folder
    // whose coming says the task list and options are written; empty when
    // they were written before the start.
    std::string goFile;
    // False with the reason for a wrong count, a number that is no number,
    // or an address other than the loopback one.
    bool Parse(int argc, char** argv, std::string& error);
};

// The connection to the workstation's listener (blocking sends; the stop
// message is looked for without waiting).
class CFarmConnection
{
public:
    ~CFarmConnection();
    // Connects and sends the run token's hello first.
    bool Connect(const std::string& address, int port, const std::string& token, std::string& error);
    bool Send(const std::string& bytes);
    // Whether the workstation's stop message has arrived.
    bool StopReceived();

private:
    int m_socket = -1;
    std::string m_received;
    bool m_stopped = false;
};

// Waits, polling without spinning, until the go file of `args` is there
// holding the run's token (at once without one): a go file of any other
// content (one planted, or of another run) is no go. A worker's wait also
// ends at the workstation's stop (or its going away): false then.
bool WaitForGo(const FarmArguments& args, const std::string& token, CFarmConnection* connection);

// The tasks of a case list: its case numbers, in file order; false with
// the reason.
bool FarmCaseTasks(const FarmArguments& args, std::vector<int>& tasks, std::string& error);
// The tasks of a multistart: the starts 1..MS_MAXSOLVE of the options file.
bool FarmStartTasks(const FarmArguments& args, std::vector<int>& tasks, std::string& error);

// Ends this process (exit status 3) as soon as the workstation whose id
// QUOR_WORKSTATION_PID holds has gone, or the process that started this one
// has: a killed run leaves no solver process working on its own. Watched by
// a thread of its own; nothing is watched without the variable.
void WatchWorkstation();

// The framed message a solver process sends before it ends normally.
std::string FarmWorkerDone(const std::string& token);

// Solves a task and answers its framed result (status -999 with the
// messages when it could not be solved). `stop` is polled by the solver.
std::string SolveFarmTask(const FarmArguments& args, int task, int rank, const std::string& token,
                          CFarmConnection* connection);
