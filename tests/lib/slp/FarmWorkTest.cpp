// A solver process started ahead of its tasks waits for the workstation's go
// over its own connection (nothing else sends it to work, a go file planted
// in the folder included), and beats over it naming the task it holds.
#include "lib/slp/farm/FarmWork.h"
#include "lib/slp/QLAVParallelSolveData.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

namespace
{

namespace fs = std::filesystem;

// A loopback listener standing for the workstation: closing the accepted
// connection ends a worker's wait.
struct Workstation
{
    int listener = -1;
    int accepted = -1;
    int port = 0;
    Workstation()
    {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(listener, 1) == 0 &&
            getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            port = ntohs(a.sin_port);
    }
    void Accept() { accepted = accept(listener, nullptr, nullptr); }
    void Leave()
    {
        if (accepted >= 0)
            close(accepted);
        accepted = -1;
    }
    ~Workstation()
    {
        Leave();
        close(listener);
    }
};

void WriteGo(const fs::path& path, const std::string& text)
{
    fs::remove(path);
    std::ofstream(path, std::ios::binary) << text;
}

void SendAll(int socket, const std::string& bytes)
{
    ASSERT_EQ(send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Reads one framed message (its 4-byte length first) from `socket`, waiting
// at most `seconds`.
std::string ReadFrame(int socket, int seconds)
{
    timeval limit{seconds, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string bytes;
    const auto take = [&](std::size_t count)
    {
        while (bytes.size() < count)
        {
            char buffer[4096];
            const ssize_t n = recv(socket, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
            if (n <= 0)
                return false;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    };
    if (!take(4))
        return {};
    std::uint32_t length = 0;
    for (int k = 0; k < 4; ++k)
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[static_cast<std::size_t>(k)])) << (8 * k);
    return take(length) ? bytes : std::string();
}

} // namespace

TEST(FarmWork, AWorkerStartsOnlyOnTheGoOverItsOwnConnection)
{
    testsupport::TempFolder folder("farm-go");
    FarmArguments args;
    args.workFolder = folder.path().string();
    args.waitForGo = true;
    const std::string token = "0123456789abcdef0123456789abcdef";

    Workstation workstation;
    ASSERT_NE(workstation.port, 0);
    CFarmConnection connection;
    std::string error;
    ASSERT_TRUE(connection.Connect("127.0.0.1", workstation.port, token, error)) << error;
    workstation.Accept();
    auto waited = std::async(std::launch::async, [&] { return WaitForGo(args, connection); });
    const auto stillWaiting = [&]
    { return waited.wait_for(std::chrono::milliseconds(150)) == std::future_status::timeout; };

    EXPECT_TRUE(stillWaiting()) << "no go yet";
    // What the folder holds is no go, nor bytes of the message's size that
    // are not the go, nor a part of it.
    WriteGo(folder.path() / "MPI_SOLVE_GO", token);
    EXPECT_TRUE(stillWaiting()) << "a go file holding the token";
    std::string other = "Went";
    other.resize(kParallelStopMessageSize, '\0');
    SendAll(workstation.accepted, other);
    EXPECT_TRUE(stillWaiting()) << "another message";
    const std::string go = ParallelGoMessage();
    SendAll(workstation.accepted, go.substr(0, 10));
    EXPECT_TRUE(stillWaiting()) << "the go's first bytes";
    SendAll(workstation.accepted, go.substr(10));
    ASSERT_EQ(waited.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the go";
    EXPECT_TRUE(waited.get());
    EXPECT_FALSE(connection.StopReceived()) << "the go is no stop";

    // Without the go, the workstation's going away ends the wait, unsent.
    CFarmConnection second;
    ASSERT_TRUE(second.Connect("127.0.0.1", workstation.port, token, error)) << error;
    workstation.Leave();
    workstation.Accept();
    auto left = std::async(std::launch::async, [&] { return WaitForGo(args, second); });
    EXPECT_EQ(left.wait_for(std::chrono::milliseconds(150)), std::future_status::timeout);
    workstation.Leave();
    ASSERT_EQ(left.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(left.get());
}

// The workstation hands tasks to a worker over its connection (retry
// messages, taken in the order they came, also when their bytes come in
// pieces) and says when every task is answered (the finish); messages of
// the size that are none of these, or a retry of no task, are passed over.
TEST(FarmWork, RetriesAndTheFinishComeOverTheWorkersConnection)
{
    Workstation workstation;
    ASSERT_NE(workstation.port, 0);
    const std::string token = "0123456789abcdef0123456789abcdef";
    CFarmConnection connection;
    std::string error;
    ASSERT_TRUE(connection.Connect("127.0.0.1", workstation.port, token, error)) << error;
    workstation.Accept();
    int task = 0;
    EXPECT_FALSE(connection.TakeRetry(task));
    std::string noTask = "Retry 0", junk = "Retry 7x";
    noTask.resize(kParallelStopMessageSize, '\0');
    junk.resize(kParallelStopMessageSize, '\0');
    const std::string nine = ParallelRetryMessage(9);
    SendAll(workstation.accepted, ParallelRetryMessage(7) + noTask + junk + nine.substr(0, 7));
    const auto next = [&]
    {
        int got = 0;
        for (int k = 0; k < 500; ++k)
        {
            if (connection.TakeRetry(got))
                return got;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return 0;
    };
    EXPECT_EQ(next(), 7);
    EXPECT_FALSE(connection.TakeRetry(task)) << "half a message";
    SendAll(workstation.accepted, nine.substr(7));
    EXPECT_EQ(next(), 9);
    EXPECT_FALSE(connection.FinishReceived());
    SendAll(workstation.accepted, ParallelFinishMessage());
    bool finished = false;
    for (int k = 0; k < 500 && !(finished = connection.FinishReceived()); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(finished);
    EXPECT_FALSE(connection.StopReceived()) << "the finish is no stop";
    EXPECT_FALSE(connection.TakeRetry(task));
}

// The beat names the task held and the process: said at once when a task
// is taken, and again every interval from a thread of its own, and it ends
// with the beat.
TEST(FarmWork, TheBeatNamesTheTaskHeldAtOnceAndEveryInterval)
{
    Workstation workstation;
    ASSERT_NE(workstation.port, 0);
    const std::string token = "0123456789abcdef0123456789abcdef";
    CFarmConnection connection;
    std::string error;
    ASSERT_TRUE(connection.Connect("127.0.0.1", workstation.port, token, error)) << error;
    workstation.Accept();
    char hello[64];
    ASSERT_EQ(recv(workstation.accepted, hello, ParallelHelloMessage(token).size(), MSG_WAITALL),
              static_cast<ssize_t>(ParallelHelloMessage(token).size()));
    const std::string name = FarmProcessName(3);
    EXPECT_EQ(name, "rank 3, process id " + std::to_string(getpid()));
    const auto beat = [&](int seconds)
    {
        CQLAVParallelSolveData d;
        std::string why;
        const std::string frame = ReadFrame(workstation.accepted, seconds);
        return !frame.empty() && d.Unpack(frame, why) && d.m_strToken == token && d.m_nStatus == kParallelWorkerBeat &&
                       d.m_Messages == std::vector<std::string>{name}
                   ? d.m_nCase
                   : -1;
    };
    {
        CFarmBeat beats(connection, token, std::chrono::milliseconds(300), name);
        EXPECT_EQ(beat(10), 0) << "the first beat holds no task";
        const auto held = std::chrono::steady_clock::now();
        beats.Hold(7);
        EXPECT_EQ(beat(10), 7);
        EXPECT_LT(std::chrono::steady_clock::now() - held, std::chrono::milliseconds(250)) << "said at once";
        EXPECT_EQ(beat(10), 7) << "said again by the beat's thread";
        beats.Hold(0);
        int last = beat(10);
        while (last == 7)
            last = beat(10);
        EXPECT_EQ(last, 0);
    }
    // Ended with its scope: nothing more comes.
    EXPECT_EQ(beat(1), -1);
}
