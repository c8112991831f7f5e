// The workstation's end of a parallel solve: a listening socket on
// 127.0.0.1 (never another interface: the solver processes run on this
// machine), the one made in the solver processes' own network when given,
// else at the first free port from 11150 below 32000, served by one thread
// with poll. A connection proves the run's token first (the hello of
// QLAVParallelSolveData.h, within 2 s of its accept): one that sends other
// bytes, or not all of them in time, is closed, and at most 64 connections
// wait for their hello at once (the oldest goes for a newer one). The
// connections that proved it (at most 64 at once; the solver processes')
// carry result messages, each framed by its 4-byte little-endian total
// length (4 B to 256 MiB, else the connection is closed); a message's
// buffer grows with the bytes that arrive, and a connection whose bytes
// would take what all connections hold beyond 512 MiB is closed. A message
// of another run's token closes its connection, one of a case the run did
// not hand out is dropped; the others go to the result queue. On a stop
// every proven connection gets the 32-byte stop message and the listener
// ends. Once the run's go is given (its task list written) every proven
// connection gets the 32-byte go message, which sends processes started
// ahead of their tasks to work. From the go on a solver process beats every
// second naming the task it holds: one silent for the silence limit is
// held or hung: its task (and any handed to it) is handed, by a retry
// message, to a live process (one holding no task first) and the run is
// warned, naming the silent process as its beats named it; when no process
// has said anything of a task not yet answered for the limit, every such
// task is handed out so. A task no live process can take fails by name,
// marked unanswered (kParallelUnanswered), for the solve that gave it out
// to solve again (a result for it later is dropped). Once every task of
// the solve is known and answered, every proven connection gets the finish
// message. Once the solve has completed (mpiexec ended) no connection is
// accepted, and the listener ends when a pass finds nothing to read from
// the proven connections, or 5 s after the completion whatever they send.
// The log is VENKParallelSolve.log in the model folder: errors always,
// progress with trace level 2 or 3.
#pragma once

#include "lib/slp/ParallelFrames.h"
#include "nonlinear/solve/ParallelResultQueue.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

inline constexpr int kParallelFirstPort = 11150;
inline constexpr int kParallelPortLimit = 32000;
inline constexpr std::size_t kParallelMaxConnections = 64;
inline constexpr std::size_t kParallelMaxPending = 64;
inline constexpr int kParallelHelloMilliseconds = 2000;
inline constexpr int kParallelDrainMilliseconds = 5000;
inline constexpr std::size_t kParallelHeldLimit = 512u * 1024u * 1024u;
inline constexpr std::chrono::milliseconds kParallelSilenceLimit{60000};

struct SolveThreadParams
{
    std::atomic<bool>* completed = nullptr;     // set when mpiexec has ended
    std::atomic<bool>* stopRequested = nullptr; // set on the user's stop
    // -1 failed, 0 starting, 1 listening (then `port` is the bound one).
    std::atomic<int> initialized{0};
    std::atomic<int> port{kParallelFirstPort};
    ParallelResultQueue* queue = nullptr;
    std::string token; // the run token the messages must carry
    // The cases (or starts) handed out; a run that lists its cases as they
    // are made adds them while the listener runs (under knownLock).
    std::set<int> knownCases;
    mutable std::mutex knownLock;
    void AddKnownCase(int task)
    {
        const std::lock_guard<std::mutex> hold(knownLock);
        knownCases.insert(task);
    }
    // A case listed as it was made and then not taken by the run after all.
    void RemoveKnownCase(int task)
    {
        const std::lock_guard<std::mutex> hold(knownLock);
        knownCases.erase(task);
    }
    bool Known(int task) const
    {
        const std::lock_guard<std::mutex> hold(knownLock);
        return knownCases.count(task) != 0;
    }
    std::set<int> KnownCases() const
    {
        const std::lock_guard<std::mutex> hold(knownLock);
        return knownCases;
    }
    std::string modelFolder; // where VENKParallelSolve.log goes
    int traceLevel = 0;
    // A bind failure other than an occupied port, as a run message.
    std::function<void(const std::string&)> runMessage;
    // A task handed to another process for the silence of its own, as a
    // run warning.
    std::function<void(const std::string&)> runWarning;
    // Set once every task of the solve is known: when all are answered the
    // processes get the finish message.
    std::atomic<bool> allKnown{false};
    // Connections of solver processes that ended without their last
    // message (killed or crashed processes), before any stop.
    std::atomic<int> lostConnections{0};
    // Solver processes that said they take no further task.
    std::atomic<int> doneProcesses{0};
    // What all connections may hold of unfinished messages together.
    std::size_t heldLimit = kParallelHeldLimit;
    // A socket already listening (in the solver processes' own network), at
    // `port`, that the listener takes in place of binding one; -1: none.
    int listenSocket = -1;
    // Set once the task list and options are written: the go goes to every
    // proven connection, and the silence limit counts from then on. Null:
    // no go is sent (the processes were started after the list was
    // written), and the limit counts from the start.
    std::atomic<bool>* go = nullptr;
    std::chrono::milliseconds silenceLimit = kParallelSilenceLimit;
    // Solver processes found silent for the limit (and the whole farm's
    // silence over a task not yet answered): the job cannot end by itself.
    std::atomic<int> silentProcesses{0};
};

class QuorServerSocket
{
public:
    QuorServerSocket();
    ~QuorServerSocket();
    QuorServerSocket(const QuorServerSocket&) = delete;
    QuorServerSocket& operator=(const QuorServerSocket&) = delete;

    void SetTraceLevel(int level);
    void SetLogFile(const std::string& path);
    // Writes the line when `level` is -1 or the trace level reaches it.
    void WriteLog(int level, const std::string& text);

    // Binds and listens from params.port upward; 0 or -1.
    int InitializeSocket(SolveThreadParams& params);
    // Serves the connections until stopped or completed; 0 or -1.
    int ProcessMessages(SolveThreadParams& params);
    int Shutdown();
    std::size_t ConnectionCount() const { return m_Connections.size(); }

private:
    struct SocketInformation
    {
        int socket = -1;
        CParallelFrameAssembler frames;
        bool done = false;       // the process said it takes no further task
        bool proven = false;     // its hello carried the run's token
        std::size_t greeted = 0; // bytes of the hello received so far
        std::chrono::steady_clock::time_point accepted;
        std::chrono::steady_clock::time_point lastSign; // its last bytes (or its proof)
        int task = 0;                                   // the task its last beat named, while unanswered
        bool goSent = false;                            // the go went to it
        bool silent = false;                            // found silent for the limit
        std::string name;                               // the process's name its beats give ("": none)
        std::vector<int> handed;                        // tasks handed to it for the silence of others
        bool finishSent = false;                        // the finish went to it
    };
    bool CreateSocketInformation(int socket);
    // Reads what is there of the hello; false when the connection is to be
    // closed (other bytes, the peer gone, or no slot for it).
    bool ReadHello(SolveThreadParams& params, std::size_t index);
    std::size_t Count(bool proven) const;
    std::size_t HeldByAll() const;
    void CloseConnection(std::size_t index);
    // Closes a connection its peer ended; one that ended without its
    // process's last message, before a stop, counts as lost.
    void PeerEnded(SolveThreadParams& params, std::size_t index);
    void HandleMessage(SolveThreadParams& params, std::size_t index, const std::string& message, bool& close);
    bool SendStop(std::size_t index);
    // Sends one of the workstation's 32-byte messages, waiting at most a
    // second for the peer to take it.
    bool SendMessage(std::size_t index, const std::string& message);
    // Gives the go to the proven connections that have not had it.
    void SendGo();
    // Fails the tasks of the connections (and of the farm) silent for the
    // limit since the go.
    void FailSilentTasks(SolveThreadParams& params, std::chrono::steady_clock::time_point goAt);
    // Answers the task as failed; `unanswered`: for the silence of its
    // process (or of the farm), to be solved again by whoever gave it out.
    void FailTask(SolveThreadParams& params, int task, const std::string& message, bool unanswered = false);
    // Hands `task` to a live process other than `from` (a retry message),
    // one that holds no task first; false when none takes it. `to` names
    // the process.
    bool HandToLiveProcess(int task, const SocketInformation* from, std::string& to);
    // The finish to every proven connection once every task is answered.
    void SendFinishWhenAnswered(const SolveThreadParams& params);
    // A task of a silent process (or of none): handed to a live process,
    // else answered as unanswered, `why` saying why on both roads.
    void TaskOfSilence(SolveThreadParams& params, int task, const SocketInformation* from, const std::string& why);

    std::vector<std::unique_ptr<SocketInformation>> m_Connections;
    int m_nListen = -1;
    int m_nTraceLevel = 0;
    std::string m_strLogPath;
    std::ofstream m_log;
    bool m_bLogOpen = false;
    bool m_bStopSent = false;
    // The tasks answered (by a result, or failed for a silence).
    std::set<int> m_answered;
    std::chrono::steady_clock::time_point m_lastProgress{};
    bool m_bFarmSilent = false;
    bool m_bAnyProven = false; // a solver process's connection proved the token
    bool m_bNoGo = false;      // no go is sent: every proven connection may take a task
};

// The listener thread's routine: 0 when it ended normally, -1 when its
// start-up or its loop failed (then params.initialized is -1 if it never
// listened).
int QLAVSolveThread(SolveThreadParams* params);
