#include "nonlinear/solve/QuorServerSocket.h"

#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{

inline constexpr std::size_t kReceiveBuffer = 524288;
inline constexpr int kPollMilliseconds = 50;
// With no connection open (before the processes connect, and once each has
// closed at its end) nothing but the solve's end is waited for: looked at
// often, so that the run goes on as soon as mpiexec has gone.
inline constexpr int kIdlePollMilliseconds = 2;

bool MakeNonBlocking(int socket)
{
    const int flags = fcntl(socket, F_GETFL, 0);
    return flags >= 0 && fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

void Pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

QuorServerSocket::QuorServerSocket() = default;

QuorServerSocket::~QuorServerSocket()
{
    while (!m_Connections.empty())
        CloseConnection(0);
    if (m_nListen >= 0)
        close(m_nListen);
}

void QuorServerSocket::SetTraceLevel(int level)
{
    if (level >= 0 && level <= 3)
        m_nTraceLevel = level;
}

void QuorServerSocket::SetLogFile(const std::string& path)
{
    m_strLogPath = path;
}

void QuorServerSocket::WriteLog(int level, const std::string& text)
{
    if (level != -1 && m_nTraceLevel < level)
        return;
    if (!m_bLogOpen && !m_strLogPath.empty())
    {
        OpenStreamNoFollow(m_log, m_strLogPath, false);
        m_bLogOpen = true;
    }
    if (!m_log)
    {
        std::cout << "Exception occurred: the log cannot be written\nLogfilename: " << m_strLogPath
                  << " szMessage: " << text << "\n";
        return;
    }
    m_log << text << '\n';
    m_log.flush();
}

int QuorServerSocket::InitializeSocket(SolveThreadParams& params)
{
    if (params.listenSocket >= 0)
    {
        m_nListen = params.listenSocket;
        params.listenSocket = -1;
        if (!MakeNonBlocking(m_nListen))
        {
            WriteLog(-1, "ioctlsocket() failed with error " + std::to_string(errno));
            return -1;
        }
        WriteLog(2, "QuorServerSocket Initialized");
        return 0;
    }
    m_nListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nListen < 0)
    {
        WriteLog(-1, "socket() failed with error " + std::to_string(errno));
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int port = params.port.load();
    bool bound = false;
    for (; port < kParallelPortLimit; ++port)
    {
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (bind(m_nListen, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        {
            bound = true;
            break;
        }
        if (errno != EADDRINUSE)
        {
            const std::string text = "Binding failed with error " + std::to_string(errno);
            WriteLog(-1, text);
            if (params.runMessage)
                params.runMessage(text);
            return -1;
        }
    }
    if (!bound)
    {
        WriteLog(-1, "Binding failed: every port from " + std::to_string(params.port.load()) + " below " +
                         std::to_string(kParallelPortLimit) + " is in use");
        return -1;
    }
    params.port = port;
    if (listen(m_nListen, SOMAXCONN) != 0)
    {
        WriteLog(-1, "listen failed with error " + std::to_string(errno));
        return -1;
    }
    if (!MakeNonBlocking(m_nListen))
    {
        WriteLog(-1, "ioctlsocket() failed with error " + std::to_string(errno));
        return -1;
    }
    WriteLog(2, "QuorServerSocket Initialized");
    return 0;
}

bool QuorServerSocket::CreateSocketInformation(int socket)
{
    WriteLog(2, "Accepted socket");
    auto info = std::make_unique<SocketInformation>();
    info->socket = socket;
    info->accepted = std::chrono::steady_clock::now();
    m_Connections.push_back(std::move(info));
    return true;
}

std::size_t QuorServerSocket::Count(bool proven) const
{
    return static_cast<std::size_t>(std::count_if(m_Connections.begin(), m_Connections.end(),
                                                  [proven](const auto& c) { return c->proven == proven; }));
}

std::size_t QuorServerSocket::HeldByAll() const
{
    std::size_t held = 0;
    for (const auto& c : m_Connections)
        held += c->frames.Held();
    return held;
}

bool QuorServerSocket::ReadHello(SolveThreadParams& params, std::size_t index)
{
    SocketInformation& c = *m_Connections[index];
    const std::string hello = ParallelHelloMessage(params.token);
    char got[kParallelMaxToken + 8];
    // Only the hello's own bytes: what follows is the first result's.
    const ssize_t n = recv(c.socket, got, hello.size() - c.greeted, 0);
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (n == 0 || hello.compare(c.greeted, static_cast<std::size_t>(n), got, static_cast<std::size_t>(n)) != 0)
    {
        WriteLog(-1, n == 0 ? "A connection ended before it proved the run's token: closed"
                            : "A connection did not prove the run's token: closed");
        return false;
    }
    c.greeted += static_cast<std::size_t>(n);
    if (c.greeted < hello.size())
        return true;
    if (Count(true) >= kParallelMaxConnections)
    {
        WriteLog(-1,
                 "A connection beyond the " + std::to_string(kParallelMaxConnections) + " served at once was closed");
        return false;
    }
    c.proven = true;
    m_bAnyProven = true;
    c.lastSign = std::chrono::steady_clock::now();
    WriteLog(2, "A solver process's connection proved the run's token");
    return true;
}

void QuorServerSocket::PeerEnded(SolveThreadParams& params, std::size_t index)
{
    // Only a connection of the run's own processes can be lost.
    if (index < m_Connections.size() && m_Connections[index]->proven && !m_Connections[index]->done && !m_bStopSent)
    {
        ++params.lostConnections;
        WriteLog(-1, "A solver process's connection ended before its process said it was done");
    }
    CloseConnection(index);
}

void QuorServerSocket::CloseConnection(std::size_t index)
{
    if (index >= m_Connections.size())
        return;
    close(m_Connections[index]->socket);
    WriteLog(2, "Closing socket");
    m_Connections.erase(m_Connections.begin() + static_cast<std::ptrdiff_t>(index));
}

bool QuorServerSocket::SendStop(std::size_t index)
{
    return SendMessage(index, ParallelStopMessage());
}

bool QuorServerSocket::SendMessage(std::size_t index, const std::string& message)
{
    std::size_t sent = 0;
    // A bounded wait: a peer that takes nothing within a second is closed.
    for (int tries = 0; sent < message.size() && tries < 50; ++tries)
    {
        const ssize_t n = send(m_Connections[index]->socket, message.data() + sent, message.size() - sent,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            break;
        else
            Pause(20);
    }
    return sent == message.size();
}

void QuorServerSocket::SendGo()
{
    const std::string go = ParallelGoMessage();
    for (std::size_t k = 0; k < m_Connections.size();)
    {
        SocketInformation& c = *m_Connections[k];
        if (!c.proven || c.goSent)
        {
            ++k;
            continue;
        }
        c.goSent = true;
        if (!SendMessage(k, go))
        {
            WriteLog(-1, "The go could not be sent to a solver process: its connection was closed");
            CloseConnection(k);
            continue;
        }
        WriteLog(2, "Sent the go for socket: " + std::to_string(k));
        ++k;
    }
}

void QuorServerSocket::FailTask(SolveThreadParams& params, int task, const std::string& message, bool unanswered)
{
    m_answered.insert(task);
    WriteLog(-1, message);
    auto failed = std::make_unique<CQLAVParallelSolveData>();
    failed->m_strToken = params.token;
    failed->m_nCase = task;
    failed->m_nStatus = kParallelSolveFailed;
    if (unanswered)
        failed->m_nSolverStatus = kParallelUnanswered;
    failed->m_Messages = {message};
    params.queue->Append(std::move(failed));
}

void QuorServerSocket::FailSilentTasks(SolveThreadParams& params, std::chrono::steady_clock::time_point goAt)
{
    const auto now = std::chrono::steady_clock::now();
    const auto limit = params.silenceLimit;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g",
                  std::chrono::duration_cast<std::chrono::duration<double>>(limit).count());
    for (const auto& c : m_Connections)
    {
        if (!c->proven || c->done || c->silent || now - std::max(c->lastSign, goAt) <= limit)
            continue;
        c->silent = true;
        ++params.silentProcesses;
        const std::string process = c->name.empty() ? std::string() : " (" + c->name + ")";
        std::vector<int> held = c->handed;
        if (c->task != 0)
            held.insert(held.begin(), c->task);
        c->task = 0;
        c->handed.clear();
        bool any = false;
        for (const int task : held)
            if (m_answered.count(task) == 0)
            {
                any = true;
                TaskOfSilence(params, task, c.get(),
                              "Case " + std::to_string(task) + ": its solver process" + process + " said nothing for " +
                                  seconds + " s (held or hung)");
            }
        if (!any)
            WriteLog(-1, "A solver process" + process + " holding no case said nothing for " + seconds + " s");
    }
    if (m_bFarmSilent || now - std::max(m_lastProgress, goAt) <= limit)
        return;
    std::vector<int> open;
    for (const int task : params.KnownCases())
        if (m_answered.count(task) == 0 && std::none_of(m_Connections.begin(), m_Connections.end(),
                                                        [task](const auto& c) {
                                                            return !c->silent &&
                                                                   std::find(c->handed.begin(), c->handed.end(),
                                                                             task) != c->handed.end();
                                                        }))
            open.push_back(task);
    if (open.empty())
        return;
    // Not one process said anything of these: none is solving them, and
    // none will (the process handing them out is held, or every worker).
    m_bFarmSilent = true;
    ++params.silentProcesses;
    for (const int task : open)
        TaskOfSilence(params, task, nullptr,
                      "Case " + std::to_string(task) + ": no solver process took it up or said anything of it for " +
                          seconds + " s");
}

bool QuorServerSocket::HandToLiveProcess(int task, const SocketInformation* from, std::string& to)
{
    // The live processes, those holding no task first, then those handed fewest.
    std::vector<std::size_t> live;
    for (std::size_t k = 0; k < m_Connections.size(); ++k)
    {
        const SocketInformation& c = *m_Connections[k];
        if (&c != from && c.proven && (c.goSent || m_bNoGo) && !c.done && !c.silent && !c.finishSent)
            live.push_back(k);
    }
    std::stable_sort(live.begin(), live.end(),
                     [this](std::size_t a, std::size_t b)
                     {
                         const SocketInformation &x = *m_Connections[a], &y = *m_Connections[b];
                         return std::make_pair(x.task != 0, x.handed.size()) <
                                std::make_pair(y.task != 0, y.handed.size());
                     });
    for (const std::size_t k : live)
        if (SendMessage(k, ParallelRetryMessage(task)))
        {
            SocketInformation& c = *m_Connections[k];
            c.handed.push_back(task);
            to = c.name.empty() ? std::string("another solver process") : "the solver process of " + c.name;
            return true;
        }
    return false;
}

void QuorServerSocket::TaskOfSilence(SolveThreadParams& params, int task, const SocketInformation* from,
                                     const std::string& why)
{
    std::string to;
    if (HandToLiveProcess(task, from, to))
    {
        // Handing a task on is progress: the farm is not silent over it.
        m_lastProgress = std::chrono::steady_clock::now();
        const std::string text = why + ": the case is handed to " + to;
        WriteLog(-1, text);
        if (params.runWarning)
            params.runWarning(text);
        return;
    }
    // Before any solver process has connected there is none to call live or
    // lost: their start is held as a whole (one held process holds the others).
    FailTask(params, task,
             why + (m_bAnyProven ? ": no live solver process is left to take it"
                                 : ": no solver process has connected to the run to take it"),
             true);
}

void QuorServerSocket::SendFinishWhenAnswered(const SolveThreadParams& params)
{
    if (!params.allKnown.load())
        return;
    for (const int task : params.KnownCases())
        if (m_answered.count(task) == 0)
            return;
    const std::string finish = ParallelFinishMessage();
    for (std::size_t k = 0; k < m_Connections.size(); ++k)
    {
        SocketInformation& c = *m_Connections[k];
        if (!c.proven || c.finishSent)
            continue;
        c.finishSent = true;
        if (SendMessage(k, finish))
            WriteLog(2, "Sent the finish for socket: " + std::to_string(k));
    }
}

void QuorServerSocket::HandleMessage(SolveThreadParams& params, std::size_t index, const std::string& message,
                                     bool& close)
{
    auto result = std::make_unique<CQLAVParallelSolveData>();
    result->SetLog(m_nTraceLevel, nullptr);
    std::string error;
    if (!result->Unpack(message, error))
    {
        WriteLog(-1, "A connection sent a message that is no solve result (" + error + "): closed");
        close = true;
        return;
    }
    if (result->m_strToken != params.token)
    {
        WriteLog(-1, "A connection sent a result with another run's token: closed");
        close = true;
        return;
    }
    if (result->m_nStatus == kParallelWorkerBeat)
    {
        SocketInformation& c = *m_Connections[index];
        c.task = params.Known(result->m_nCase) && m_answered.count(result->m_nCase) == 0 ? result->m_nCase : 0;
        // The name the process gives itself, kept short and printable for the run log.
        if (c.name.empty() && !result->m_Messages.empty())
        {
            for (const char ch : result->m_Messages.front().substr(0, 64))
                c.name += ch >= ' ' && ch <= '~' ? ch : '?';
        }
        if (c.task != 0)
            m_lastProgress = std::chrono::steady_clock::now();
        return;
    }
    if (result->m_nStatus == kParallelWorkerDone)
    {
        if (!m_Connections[index]->done)
            ++params.doneProcesses;
        m_Connections[index]->done = true;
        WriteLog(2, "A solver process is done");
        return;
    }
    if (!params.Known(result->m_nCase))
    {
        WriteLog(-1, "A result for case " + std::to_string(result->m_nCase) +
                         ", which this run did not hand out, was dropped");
        return;
    }
    if (m_answered.count(result->m_nCase) != 0)
    {
        WriteLog(-1, "A result for case " + std::to_string(result->m_nCase) +
                         ", which was answered already (by the process it was handed to, or as failed for its "
                         "process's silence), was dropped");
        return;
    }
    m_answered.insert(result->m_nCase);
    m_lastProgress = std::chrono::steady_clock::now();
    for (const auto& c : m_Connections)
        c->handed.erase(std::remove(c->handed.begin(), c->handed.end(), result->m_nCase), c->handed.end());
    if (m_Connections[index]->task == result->m_nCase)
        m_Connections[index]->task = 0;
    if (result->m_nStatus == kParallelSolveFailed)
        WriteLog(-1, result->m_Messages.empty() ? "Case " + std::to_string(result->m_nCase) + " failed"
                                                : result->m_Messages.front());
    else
        WriteLog(2, "Whole solved data received for Case: " + std::to_string(result->m_nCase));
    params.queue->Append(std::move(result));
}

int QuorServerSocket::ProcessMessages(SolveThreadParams& params)
{
    using Clock = std::chrono::steady_clock;
    std::vector<char> buffer(kReceiveBuffer);
    bool lastPassIdle = false;
    bool completedSeen = false;
    Clock::time_point completedAt{};
    bool goGiven = false;
    m_bNoGo = params.go == nullptr;
    Clock::time_point goAt{}, lastPass = Clock::now();
    while (true)
    {
        if (m_bStopSent)
            return 0;
        // A listener held itself (the workstation stopped, or starved of a
        // processor) has not read what the processes said meanwhile: their
        // silence counts from now.
        if (Clock::now() - lastPass > std::chrono::seconds(2))
        {
            for (const auto& c : m_Connections)
                c->lastSign = Clock::now();
            m_lastProgress = Clock::now();
        }
        lastPass = Clock::now();
        if (!goGiven && (params.go == nullptr || params.go->load()))
        {
            goGiven = true;
            goAt = Clock::now();
        }
        if (goGiven && !completedSeen)
        {
            if (params.go != nullptr)
                SendGo();
            FailSilentTasks(params, goAt);
            SendFinishWhenAnswered(params);
        }
        const bool completed = params.completed != nullptr && params.completed->load();
        if (completed && !completedSeen)
        {
            completedSeen = true;
            completedAt = Clock::now();
            lastPassIdle = false;
            // The processes have ended: a connection yet to prove the token
            // is none of theirs.
            for (std::size_t k = 0; k < m_Connections.size();)
                if (!m_Connections[k]->proven)
                    CloseConnection(k);
                else
                    ++k;
        }
        // Once the processes have ended, a listener with no connection left
        // (each closed at its end of file) has nothing more to read.
        if (completedSeen && (lastPassIdle || m_Connections.empty() ||
                              Clock::now() - completedAt > std::chrono::milliseconds(kParallelDrainMilliseconds)))
            return 0;
        // A connection that has not proved the token in time is closed.
        const Clock::time_point now = Clock::now();
        for (std::size_t k = 0; k < m_Connections.size();)
        {
            if (!m_Connections[k]->proven &&
                now - m_Connections[k]->accepted > std::chrono::milliseconds(kParallelHelloMilliseconds))
            {
                WriteLog(-1, "A connection did not prove the run's token in time: closed");
                CloseConnection(k);
            }
            else
                ++k;
        }
        std::vector<pollfd> fds;
        // No connection is taken once the solve has completed.
        fds.push_back({completedSeen ? -1 : m_nListen, POLLIN, 0});
        for (const auto& c : m_Connections)
            fds.push_back({c->socket, POLLIN, 0});
        // Until the go is given it is looked for often, so that the
        // processes waiting for it start at once.
        const bool goAwaited = params.go != nullptr && !goGiven;
        const int ready = poll(fds.data(), fds.size(),
                               m_Connections.empty() || goAwaited ? kIdlePollMilliseconds : kPollMilliseconds);
        if (ready < 0)
        {
            if (errno == EINTR)
                continue;
            WriteLog(-1, "select function returned with error " + std::to_string(errno));
            return -1;
        }
        const bool stop = params.stopRequested != nullptr && params.stopRequested->load();
        if (stop)
        {
            for (std::size_t k = 0; k < m_Connections.size();)
            {
                if (!m_Connections[k]->proven)
                {
                    CloseConnection(k);
                    continue;
                }
                if (!SendStop(k))
                {
                    WriteLog(-1, "Send failed with error");
                    CloseConnection(k);
                    continue;
                }
                WriteLog(2, "Sent User Stopped message for socket: " + std::to_string(k));
                ++k;
            }
            m_bStopSent = true;
            continue;
        }
        // Idle: nothing came from the run's own processes.
        lastPassIdle = true;
        if (ready == 0)
            continue;
        // Connections first, in table order, then new ones.
        for (std::size_t k = 0, f = 1; k < m_Connections.size(); ++f)
        {
            if (f >= fds.size() || (fds[f].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            {
                ++k;
                continue;
            }
            if (!m_Connections[k]->proven)
            {
                if (ReadHello(params, k))
                    ++k;
                else
                    CloseConnection(k);
                continue;
            }
            lastPassIdle = false;
            const ssize_t n = recv(m_Connections[k]->socket, buffer.data(), buffer.size(), 0);
            if (n > 0)
                m_Connections[k]->lastSign = Clock::now();
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            {
                ++k;
                continue;
            }
            if (n <= 0)
            {
                if (n < 0)
                    WriteLog(-1, "QUOR receive failed with error " + std::to_string(errno));
                PeerEnded(params, k);
                continue;
            }
            if (HeldByAll() + static_cast<std::size_t>(n) > params.heldLimit)
            {
                WriteLog(-1, "A connection was closed: the unfinished messages of all connections would hold more "
                             "than " +
                                 std::to_string(params.heldLimit) + " bytes");
                PeerEnded(params, k);
                continue;
            }
            std::vector<std::string> messages;
            std::string error;
            bool close = !m_Connections[k]->frames.Feed(buffer.data(), static_cast<std::size_t>(n), messages, error);
            if (close)
                WriteLog(-1, "A connection was closed: " + error);
            for (const std::string& message : messages)
                if (!close)
                    HandleMessage(params, k, message, close);
            if (close)
                CloseConnection(k);
            else
                ++k;
        }
        if ((fds[0].revents & POLLIN) != 0)
        {
            while (true)
            {
                const int accepted = accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (accepted < 0)
                {
                    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
                        break;
                    WriteLog(-1, "accept() failed with error " + std::to_string(errno));
                    return -1;
                }
                // Slots of connections yet to prove the token are few: the
                // oldest of them goes for a newer one, so that a flood of
                // connections cannot keep a solver process out.
                if (Count(false) >= kParallelMaxPending)
                {
                    const auto oldest = std::find_if(m_Connections.begin(), m_Connections.end(),
                                                     [](const auto& c) { return !c->proven; });
                    WriteLog(-1, "A connection waiting for its hello was closed for a newer one");
                    CloseConnection(static_cast<std::size_t>(oldest - m_Connections.begin()));
                }
                CreateSocketInformation(accepted);
                // A solver process sends its hello as it connects.
                if (!ReadHello(params, m_Connections.size() - 1))
                    CloseConnection(m_Connections.size() - 1);
            }
        }
        // A process that proved the token after the go has it at once.
        if (goGiven && !completedSeen && params.go != nullptr)
            SendGo();
    }
}

int QuorServerSocket::Shutdown()
{
    if (m_nListen >= 0)
        close(m_nListen);
    m_nListen = -1;
    WriteLog(2, "QuorServerSocket Closed");
    return 0;
}

int QLAVSolveThread(SolveThreadParams* params)
{
    QuorServerSocket server;
    server.SetTraceLevel(params->traceLevel);
    server.SetLogFile(params->modelFolder + "/VENKParallelSolve.log");
    if (server.InitializeSocket(*params) != 0)
    {
        server.WriteLog(-1, "InitializeSocket failed in QLAVSolveThread");
        params->initialized = -1;
        return -1;
    }
    params->initialized = 1;
    if (server.ProcessMessages(*params) != 0)
    {
        server.WriteLog(-1, "ProcessMessages failed in QLAVSolveThread");
        return -1;
    }
    server.Shutdown();
    return 0;
}
