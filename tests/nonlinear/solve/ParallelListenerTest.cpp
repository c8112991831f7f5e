// The workstation's end of a parallel solve: the frames of a result
// connection, the listener on 127.0.0.1 against a python3 peer (split,
// merged and one-byte chunks, bad lengths, a wrong token, an unknown case, a
// 65th connection, the first port taken, connections that never prove the
// token, a peer that trickles, frames that announce more than they send),
// the stop message, and the solve results' own bytes.
#include "nonlinear/solve/QuorServerSocket.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef QUOR_PARALLEL_CLIENT
#error "QUOR_PARALLEL_CLIENT names the python peer"
#endif

namespace
{

CQLAVParallelSolveData Result(int caseNumber, const std::string& token, double objective)
{
    CQLAVParallelSolveData d;
    d.m_strToken = token;
    d.m_nCase = caseNumber;
    d.m_nStatus = 1;
    d.m_dObjective = objective;
    d.m_ColumnNames = {"F1", "Q1"};
    d.m_ColumnValues = {1.5, 2.25};
    d.m_RowNames = {"OBJ", "B1"};
    d.m_RowTypes = {'N', 'E'};
    d.m_RowDuals = {0, -3.5};
    return d;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds a port on 127.0.0.1 while it lives (-1 when it was not free).
struct HeldPort
{
    int socket = -1;
    explicit HeldPort(int port)
    {
        socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        if (bind(socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(socket, 1) != 0)
        {
            close(socket);
            socket = -1;
        }
    }
    ~HeldPort()
    {
        if (socket >= 0)
            close(socket);
    }
};

// A listener thread over `folder` for the run token `token`; the peer's
// answers are in client.txt.
struct Listener
{
    ParallelResultQueue queue;
    std::atomic<bool> completed{false}, stop{false};
    SolveThreadParams params;
    int answer = 1;
    std::thread thread;
    Listener(const testsupport::TempFolder& folder, const std::string& token, std::set<int> cases)
    {
        params.completed = &completed;
        params.stopRequested = &stop;
        params.queue = &queue;
        params.token = token;
        params.knownCases = std::move(cases);
        params.modelFolder = folder.str();
        params.traceLevel = 2;
    }
    bool Start()
    {
        thread = std::thread([this] { answer = QLAVSolveThread(&params); });
        for (int k = 0; k < 500 && params.initialized == 0; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return params.initialized == 1;
    }
    ~Listener()
    {
        completed = true;
        if (thread.joinable())
            thread.join();
    }
};

std::string ClientCommand(const testsupport::TempFolder& folder, int port, const std::string& token,
                          const std::string& mode)
{
    return std::string("python3 ") + QUOR_PARALLEL_CLIENT + " " + std::to_string(port) + " " + folder.str() + " " +
           token + " " + mode + " > " + folder.str() + "/client.txt 2>&1";
}

} // namespace

TEST(ParallelSolveData, PackAndUnpackKeepEveryMemberAndRefuseDamage)
{
    CQLAVParallelSolveData d = Result(7, "token", 123.5);
    d.m_Messages = {"row R1"};
    d.m_PassObjectives = {1, 2};
    const std::string bytes = d.Pack();
    CQLAVParallelSolveData back;
    std::string error;
    ASSERT_TRUE(back.Unpack(bytes, error)) << error;
    EXPECT_EQ(back.m_nCase, 7);
    EXPECT_EQ(back.m_strToken, "token");
    EXPECT_EQ(back.m_dObjective, 123.5);
    EXPECT_EQ(back.m_ColumnValues, d.m_ColumnValues);
    EXPECT_EQ(back.m_RowTypes, d.m_RowTypes);
    EXPECT_EQ(back.m_Messages, d.m_Messages);
    EXPECT_EQ(back.m_PassObjectives, d.m_PassObjectives);

    struct Case
    {
        const char* what;
        std::string bytes;
    };
    std::string badMagic = bytes;
    badMagic[4] = 'X';
    std::string hugeCount = bytes;
    // The message count follows length, magic, version, token, the six
    // ints and the objective.
    const std::size_t messages = 4 + 4 + 4 + 4 + 5 + 24 + 8;
    hugeCount[messages + 3] = '\x7f';
    const Case cases[] = {
        {"truncated", bytes.substr(0, bytes.size() - 3)},
        {"a foreign message", badMagic},
        {"a count beyond the message", hugeCount},
        {"too short for its length", std::string("\x04\x00\x00\x00", 4)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CQLAVParallelSolveData kept = Result(3, "t", 1);
        EXPECT_FALSE(kept.Unpack(c.bytes, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(kept.m_nCase, 3);
    }
}

TEST(ParallelFrames, MessagesComeWholeHoweverTheBytesArrive)
{
    const std::string a = Result(1, "t", 1).Pack(), b = Result(2, "t", 2).Pack();
    const std::string stream = a + b;
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{7}, stream.size()})
    {
        SCOPED_TRACE(chunk);
        CParallelFrameAssembler frames;
        std::vector<std::string> messages;
        std::string error;
        for (std::size_t at = 0; at < stream.size(); at += chunk)
        {
            ASSERT_TRUE(frames.Feed(stream.data() + at, std::min(chunk, stream.size() - at), messages, error));
        }
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0], a);
        EXPECT_EQ(messages[1], b);
        EXPECT_EQ(frames.Held(), 0u);
    }
    // A length field alone reserves nothing: the buffer grows with the bytes.
    {
        CParallelFrameAssembler frames;
        std::vector<std::string> messages;
        std::string error;
        const std::uint32_t length = kParallelMaxMessage - 1;
        const char field[4] = {static_cast<char>(length & 0xFF), static_cast<char>((length >> 8) & 0xFF),
                               static_cast<char>((length >> 16) & 0xFF), static_cast<char>(length >> 24)};
        ASSERT_TRUE(frames.Feed(field, 4, messages, error));
        const std::string some(1000, 'x');
        ASSERT_TRUE(frames.Feed(some.data(), some.size(), messages, error));
        EXPECT_LT(frames.Capacity(), 64u * 1024u);
    }
    for (std::uint32_t length : {0u, 3u, kParallelMaxMessage + 1})
    {
        SCOPED_TRACE(length);
        CParallelFrameAssembler frames;
        std::vector<std::string> messages;
        std::string error;
        const char field[4] = {static_cast<char>(length & 0xFF), static_cast<char>((length >> 8) & 0xFF),
                               static_cast<char>((length >> 16) & 0xFF), static_cast<char>(length >> 24)};
        EXPECT_FALSE(frames.Feed(field, 4, messages, error));
        EXPECT_NE(error.find(std::to_string(length)), std::string::npos) << error;
    }
}

TEST(ParallelListener, APythonPeerIsServedOnLoopbackAndItsBadFramesAreRefused)
{
    testsupport::TempFolder folder("listener");
    const std::string token = "0123456789abcdef0123456789abcdef";
    for (int k = 1; k <= 4; ++k)
        WriteBytes(folder.path() / ("good" + std::to_string(k) + ".bin"), Result(k, token, 100.0 + k).Pack());
    WriteBytes(folder.path() / "wrongtoken.bin", Result(2, "another run", 5).Pack());
    WriteBytes(folder.path() / "unknowncase.bin", Result(99, token, 5).Pack());

    // The first port taken: the listener takes the next.
    const HeldPort taken(kParallelFirstPort);
    ParallelResultQueue queue;
    std::atomic<bool> completed{false}, stop{false};
    SolveThreadParams params;
    params.completed = &completed;
    params.stopRequested = &stop;
    params.queue = &queue;
    params.token = token;
    params.knownCases = {1, 2, 3, 4};
    params.modelFolder = folder.str();
    params.traceLevel = 2;
    int answer = 1;
    std::thread listener([&] { answer = QLAVSolveThread(&params); });
    for (int k = 0; k < 500 && params.initialized == 0; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(params.initialized.load(), 1);
    // Another run on the machine may hold the next ports too.
    if (taken.socket >= 0)
    {
        EXPECT_GT(params.port.load(), kParallelFirstPort);
    }

    const std::string command = ClientCommand(folder, params.port.load(), token, "");
    const int rc = std::system(command.c_str());
    completed = true;
    listener.join();
    EXPECT_EQ(rc, 0) << ReadText(folder.path() / "client.txt");
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(ReadText(folder.path() / "client.txt"), "unknown case: open\n"
                                                      "wrong token: closed\n"
                                                      "connections without the hello: closed\n"
                                                      "wrong hello: closed\n"
                                                      "length 3: closed\n"
                                                      "length above 256 MiB: closed\n"
                                                      "65th connection: closed\n"
                                                      "64th connection: open\n");
    for (int k = 1; k <= 4; ++k)
    {
        SCOPED_TRACE(k);
        std::unique_ptr<CQLAVParallelSolveData> result = queue.TakeFirst();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->m_nCase, k);
        EXPECT_EQ(result->m_dObjective, 100.0 + k);
    }
    EXPECT_EQ(queue.TakeFirst(), nullptr);
    // Lost: the 64 proven connections the peer closed without a process's
    // last message; those that ended before they proved the token are none.
    EXPECT_EQ(params.lostConnections.load(), 64);
    const std::string log = ReadText(folder.path() / "VENKParallelSolve.log");
    for (const char* line :
         {"QuorServerSocket Initialized", "Whole solved data received for Case: 4",
          "case 99, which this run did not hand out", "another run's token", "announces 3 bytes",
          "announces 268435457 bytes", "beyond the 64", "did not prove the run's token in time",
          "did not prove the run's token: closed", "closed for a newer one", "QuorServerSocket Closed"})
    {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    }
}

TEST(ParallelListener, AStopSendsEveryConnectionTheStopMessageAndEndsTheListener)
{
    testsupport::TempFolder folder("listener-stop");
    ParallelResultQueue queue;
    std::atomic<bool> completed{false}, stop{false};
    SolveThreadParams params;
    params.completed = &completed;
    params.stopRequested = &stop;
    params.queue = &queue;
    params.modelFolder = folder.str();
    int answer = 1;
    std::thread listener([&] { answer = QLAVSolveThread(&params); });
    for (int k = 0; k < 500 && params.initialized == 0; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(params.initialized.load(), 1);
    std::vector<int> peers;
    for (int k = 0; k < 2; ++k)
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(params.port.load()));
        ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        const std::string hello = ParallelHelloMessage(params.token);
        ASSERT_EQ(send(s, hello.data(), hello.size(), 0), static_cast<ssize_t>(hello.size()));
        peers.push_back(s);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = true;
    listener.join();
    EXPECT_EQ(answer, 0);
    for (int s : peers)
    {
        char got[kParallelStopMessageSize] = {};
        std::size_t have = 0;
        while (have < sizeof got)
        {
            const ssize_t n = recv(s, got + have, sizeof got - have, 0);
            if (n <= 0)
                break;
            have += static_cast<std::size_t>(n);
        }
        EXPECT_EQ(std::string(got, have), ParallelStopMessage());
        close(s);
    }
}

TEST(ParallelListener, ACompletedSolveEndsTheListenerWhateverAPeerKeepsSending)
{
    testsupport::TempFolder folder("listener-trickle");
    const std::string token = "0123456789abcdef0123456789abcdef";
    WriteBytes(folder.path() / "good1.bin", Result(1, token, 101).Pack());
    Listener listener(folder, token, {1});
    ASSERT_TRUE(listener.Start());
    // The solve completes while the peer trickles; the peer gives up after 20 s.
    // A completed solve with no connection open ends the listener at once, so
    // the solve completes only once the peer (a slow start under load) is in.
    std::thread completes(
        [&]
        {
            const auto connected = folder.path() / "trickling";
            for (int waited = 0; waited < 2000 && !std::filesystem::exists(connected); ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            listener.completed = true;
        });
    const int rc = std::system(ClientCommand(folder, listener.params.port.load(), token, "trickle").c_str());
    completes.join();
    listener.thread.join();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(listener.answer, 0);
    EXPECT_EQ(ReadText(folder.path() / "client.txt"), "trickler: closed\n");
}

TEST(ParallelListener, WhatAllConnectionsHoldOfUnfinishedMessagesIsBounded)
{
    testsupport::TempFolder folder("listener-held");
    const std::string token = "0123456789abcdef0123456789abcdef";
    Listener listener(folder, token, {1});
    listener.params.heldLimit = 1024 * 1024;
    ASSERT_TRUE(listener.Start());
    const int rc = std::system(ClientCommand(folder, listener.params.port.load(), token, "bigframes").c_str());
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadText(folder.path() / "client.txt"), "first big frame: open\n"
                                                      "second big frame: closed\n");
    EXPECT_NE(ReadText(folder.path() / "VENKParallelSolve.log").find("would hold more than 1048576 bytes"),
              std::string::npos);
}

// The slots of connections yet to prove the token are few: a newer one takes
// the oldest's at once, so that a flood of them cannot keep a solver process
// out, and the process's result still comes through.
TEST(ParallelListener, ANewerConnectionTakesTheOldestPendingOnesSlot)
{
    testsupport::TempFolder folder("listener-pending");
    const std::string token = "0123456789abcdef0123456789abcdef";
    WriteBytes(folder.path() / "good1.bin", Result(1, token, 101).Pack());
    Listener listener(folder, token, {1});
    ASSERT_TRUE(listener.Start());
    const int rc = std::system(ClientCommand(folder, listener.params.port.load(), token, "pending").c_str());
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadText(folder.path() / "client.txt"), "64 waiting: oldest open\n"
                                                      "a 65th: oldest closed second open newest open\n"
                                                      "a process with the hello: open\n");
    std::unique_ptr<CQLAVParallelSolveData> result;
    for (int k = 0; k < 200 && !(result = listener.queue.TakeFirst()); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->m_nCase, 1);
}

namespace
{

// A solver process's end of a connection, on this thread.
struct Peer
{
    int socket = -1;
    Peer(int port, const std::string& token)
    {
        socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        if (connect(socket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            Send(ParallelHelloMessage(token));
        timeval limit{10, 0};
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~Peer() { close(socket); }
    void Send(const std::string& bytes) const { send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void Say(const std::string& token, int task, int status, const std::string& name = {}) const
    {
        CQLAVParallelSolveData d;
        d.m_strToken = token;
        d.m_nCase = task;
        d.m_nStatus = status;
        if (!name.empty())
            d.m_Messages = {name};
        Send(d.Pack());
    }
    // What the workstation sent, up to 32 bytes (none when nothing is there).
    std::string Received(bool wait) const
    {
        char got[kParallelStopMessageSize] = {};
        std::size_t have = 0;
        while (have < sizeof got)
        {
            const ssize_t n = recv(socket, got + have, sizeof got - have, wait ? 0 : MSG_DONTWAIT);
            if (n <= 0)
                break;
            have += static_cast<std::size_t>(n);
        }
        return std::string(got, have);
    }
};

} // namespace

// The go reaches every proven connection once it is given, and nothing is
// counted as silence before it; from then on the task of a process that
// falls silent is handed to a live process (a retry message), the run
// warned naming both by the names their beats gave, a late result of the
// silent one is dropped; a task no process has said anything of is handed
// out once the farm has been silent for the limit; once every task is
// known and answered the live processes get the finish.
TEST(ParallelListener, TheGoReachesEveryProcessAndASilentProcessesTaskGoesToALiveOne)
{
    testsupport::TempFolder folder("listener-silence");
    const std::string token = "0123456789abcdef0123456789abcdef";
    Listener listener(folder, token, {1, 2, 3});
    std::atomic<bool> go{false};
    listener.params.go = &go;
    listener.params.silenceLimit = std::chrono::milliseconds(1000);
    std::mutex lock;
    std::vector<std::string> warned;
    listener.params.runWarning = [&](const std::string& text)
    {
        const std::lock_guard<std::mutex> hold(lock);
        warned.push_back(text);
    };
    ASSERT_TRUE(listener.Start());
    Peer held(listener.params.port.load(), token), beating(listener.params.port.load(), token);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(held.Received(false), "") << "no go before it is given";
    EXPECT_EQ(listener.queue.TakeFirst(), nullptr) << "no silence counts before the go";

    go = true;
    EXPECT_EQ(held.Received(true), ParallelGoMessage());
    EXPECT_EQ(beating.Received(true), ParallelGoMessage());
    const auto began = std::chrono::steady_clock::now();
    held.Say(token, 1, kParallelWorkerBeat, "rank 1, process id 4321\n");
    std::string retry;
    while (retry.empty() && std::chrono::steady_clock::now() - began < std::chrono::seconds(10))
    {
        beating.Say(token, 2, kParallelWorkerBeat, "rank 2, process id 4322");
        retry = beating.Received(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(retry, ParallelRetryMessage(1)) << "the silent process's case goes to the live one";
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(1000));
    EXPECT_EQ(listener.queue.TakeFirst(100), nullptr) << "nothing fails";
    {
        const std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(warned, (std::vector<std::string>{"Case 1: its solver process (rank 1, process id 4321?) said "
                                                    "nothing for 1 s (held or hung): the case is handed to the "
                                                    "solver process of rank 2, process id 4322"}));
    }
    // The live process answers both; the silent one's late result is dropped.
    beating.Send(Result(2, token, 202).Pack());
    beating.Send(Result(1, token, 101).Pack());
    std::map<int, double> answered;
    for (int k = 0; k < 100 && answered.size() < 2; ++k)
        if (const std::unique_ptr<CQLAVParallelSolveData> r = listener.queue.TakeFirst(100))
            answered[r->m_nCase] = r->m_dObjective;
    EXPECT_EQ(answered, (std::map<int, double>{{1, 101}, {2, 202}}));
    held.Send(Result(1, token, 999).Pack());
    // Case 3, which no process said anything of, goes to the live process
    // once the farm has been silent for the limit.
    const auto answeredAt = std::chrono::steady_clock::now();
    retry.clear();
    while (retry.empty() && std::chrono::steady_clock::now() - answeredAt < std::chrono::seconds(10))
    {
        beating.Say(token, 0, kParallelWorkerBeat, "rank 2, process id 4322");
        retry = beating.Received(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(retry, ParallelRetryMessage(3));
    EXPECT_GE(std::chrono::steady_clock::now() - answeredAt, std::chrono::milliseconds(900));
    beating.Send(Result(3, token, 303).Pack());
    std::unique_ptr<CQLAVParallelSolveData> third;
    for (int k = 0; k < 100 && !(third = listener.queue.TakeFirst(100)); ++k)
        ;
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->m_nCase, 3);
    EXPECT_EQ(third->m_dObjective, 303);
    // Every task answered, and the list whole: the finish.
    EXPECT_EQ(beating.Received(false), "") << "no finish while more tasks may come";
    listener.params.allKnown = true;
    EXPECT_EQ(beating.Received(true), ParallelFinishMessage());
    EXPECT_EQ(listener.params.silentProcesses.load(), 2);
    EXPECT_EQ(listener.queue.TakeFirst(200), nullptr);
    EXPECT_NE(ReadText(folder.path() / "VENKParallelSolve.log").find("which was answered already"), std::string::npos);
}

// With no live process left to take it, a silent process's task fails by
// name, marked to be solved again by the solve that gave it out.
TEST(ParallelListener, ASilentProcessesTaskWithNoLiveProcessLeftIsAnsweredAsUnanswered)
{
    testsupport::TempFolder folder("listener-alone");
    const std::string token = "0123456789abcdef0123456789abcdef";
    Listener listener(folder, token, {1});
    listener.params.silenceLimit = std::chrono::milliseconds(500);
    ASSERT_TRUE(listener.Start());
    Peer held(listener.params.port.load(), token);
    held.Say(token, 1, kParallelWorkerBeat, "rank 1, process id 4321");
    std::unique_ptr<CQLAVParallelSolveData> failed;
    for (int k = 0; k < 100 && !(failed = listener.queue.TakeFirst(100)); ++k)
        ;
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->m_nCase, 1);
    EXPECT_EQ(failed->m_nStatus, kParallelSolveFailed);
    EXPECT_EQ(failed->m_nSolverStatus, kParallelUnanswered);
    EXPECT_EQ(failed->m_Messages, (std::vector<std::string>{"Case 1: its solver process (rank 1, process id 4321) "
                                                            "said nothing for 0.5 s (held or hung): no live solver "
                                                            "process is left to take it"}));
}

// Tasks no solver process came for (none connected: their start is held)
// fail as unanswered, and the reason says that none connected rather than
// that the live ones were lost.
TEST(ParallelListener, TasksOfAFarmThatNeverConnectedFailSayingNoneConnected)
{
    testsupport::TempFolder folder("listener-none");
    const std::string token = "0123456789abcdef0123456789abcdef";
    Listener listener(folder, token, {1, 2});
    listener.params.silenceLimit = std::chrono::milliseconds(300);
    ASSERT_TRUE(listener.Start());
    std::map<int, std::vector<std::string>> failed;
    for (int k = 0; k < 100 && failed.size() < 2; ++k)
        if (const std::unique_ptr<CQLAVParallelSolveData> r = listener.queue.TakeFirst(100))
        {
            EXPECT_EQ(r->m_nStatus, kParallelSolveFailed);
            EXPECT_EQ(r->m_nSolverStatus, kParallelUnanswered);
            failed[r->m_nCase] = r->m_Messages;
        }
    EXPECT_EQ(failed, (std::map<int, std::vector<std::string>>{
                          {1,
                           {"Case 1: no solver process took it up or said anything of it for 0.3 s: no solver "
                            "process has connected to the run to take it"}},
                          {2,
                           {"Case 2: no solver process took it up or said anything of it for 0.3 s: no solver "
                            "process has connected to the run to take it"}}}));
}
