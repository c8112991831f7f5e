// A solver process started ahead of its tasks: it waits for the run's own go
// file, and a go file planted before it (or of another run) sends it nowhere.
#include "lib/slp/farm/FarmWork.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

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

} // namespace

TEST(FarmWork, AWorkerStartsOnlyOnTheRunsOwnGoFile)
{
    testsupport::TempFolder folder("farm-go");
    FarmArguments args;
    args.workFolder = folder.path().string();
    args.goFile = "MPI_SOLVE_GO";
    const fs::path go = folder.path() / args.goFile;
    const std::string token = "0123456789abcdef0123456789abcdef";

    Workstation workstation;
    ASSERT_NE(workstation.port, 0);
    CFarmConnection connection;
    std::string error;
    ASSERT_TRUE(connection.Connect("127.0.0.1", workstation.port, token, error)) << error;
    workstation.Accept();
    auto waited = std::async(std::launch::async, [&] { return WaitForGo(args, token, &connection); });
    const auto stillWaiting = [&]
    { return waited.wait_for(std::chrono::milliseconds(150)) == std::future_status::timeout; };

    EXPECT_TRUE(stillWaiting()) << "no go file yet";
    // Planted go files: empty, of another run, the token with more after it,
    // a link to a file that holds the token.
    for (const std::string& planted : {std::string(), std::string("fedcba9876543210fedcba9876543210"), token + "\n"})
    {
        WriteGo(go, planted);
        EXPECT_TRUE(stillWaiting()) << "a go file holding \"" << planted << "\"";
    }
    fs::remove(go);
    WriteGo(folder.path() / "elsewhere", token);
    fs::create_symlink(folder.path() / "elsewhere", go);
    EXPECT_TRUE(stillWaiting()) << "a link to the token";
    if (stillWaiting())
    {
        fs::remove(go);
        WriteGo(go, token);
        ASSERT_EQ(waited.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the run's own go file";
        EXPECT_TRUE(waited.get());
    }
    else
        workstation.Leave();

    // Without the go, the workstation's going away ends the wait, unsent.
    fs::remove(go);
    auto left = std::async(std::launch::async, [&] { return WaitForGo(args, token, &connection); });
    workstation.Leave();
    ASSERT_EQ(left.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(left.get());
}
