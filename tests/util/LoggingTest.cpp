#include "util/Logging.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class LoggingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("quor-logging-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Folder() const { return m_dir.string(); }
    // The folder written Windows-style, as model folders are stored.
    std::string BackslashFolder() const
    {
        std::string s = m_dir.string();
        for (char& c : s)
            if (c == '/')
                c = '\\';
        return s;
    }
    fs::path LogPath() const { return m_dir / "run.log"; }
    std::string Contents() const
    {
        std::ifstream in(LogPath(), std::ios::binary);
        std::ostringstream os;
        os << in.rdbuf();
        return os.str();
    }
    uintmax_t Size() const { return fs::exists(LogPath()) ? fs::file_size(LogPath()) : 0; }

    fs::path m_dir;
};
} // namespace

TEST_F(LoggingTest, LineFormatAndAppend)
{
    {
        Logging log;
        log.SetLevel(TRUE);
        log.SetDirectory(BackslashFolder().c_str());
        EXPECT_EQ(log.GetDirectory(), CString((BackslashFolder() + "\\").c_str()));
        log.SetFileName("run.log");
        log.Write("Initialize SQL Server connection\n");
        EXPECT_EQ(log.GetState(), Logging::StateOpened);
        log.Flush();
        EXPECT_EQ(log.GetState(), Logging::StateClosed);
        log.Write("second\n"); // reopens and appends
    }                          // the destructor flushes
    const std::string text = Contents();
    // "%c" of the C locale: "Sun May 17 10:30:00 2020".
    const std::regex line(R"([A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}   )");
    std::istringstream lines(text);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    ASSERT_GE(first.size(), 27u);
    EXPECT_TRUE(std::regex_match(first.substr(0, 27), line)) << first;
    EXPECT_EQ(first.substr(27), "Initialize SQL Server connection");
    EXPECT_EQ(second.substr(27), "second");
}

TEST_F(LoggingTest, NothingWithoutSwitchOrNames)
{
    Logging log;
    log.SetDirectory(Folder().c_str());
    log.SetFileName("run.log");
    log.Write("off\n");
    EXPECT_EQ(log.GetState(), Logging::StateClosed);
    EXPECT_FALSE(fs::exists(LogPath()));

    log.SetLevel(1);
    log.SetFileName("");
    log.Write("no name\n");
    EXPECT_EQ(log.GetState(), Logging::StateClosed);
    log.SetFileName("run.log");
    log.Write("named\n");
    log.Flush();
    EXPECT_NE(Contents().find("named\n"), std::string::npos);
    EXPECT_EQ(Contents().find("no name"), std::string::npos);
}

TEST_F(LoggingTest, FlushedAfterMoreThanThreshold)
{
    Logging log;
    log.SetLevel(1);
    log.SetDirectory(Folder().c_str());
    log.SetFileName("run.log");
    log.Write(std::string(10000, 'a').c_str());
    log.Write(std::string(240, 'b').c_str());
    EXPECT_EQ(Size(), 0u); // 10240 characters: still buffered
    log.Write("c");
    EXPECT_GT(Size(), 10241u);
    EXPECT_EQ(log.GetPendingCount(), 0);

    Logging big;
    big.SetLevel(1);
    big.SetDirectory(Folder().c_str());
    big.SetFileName("big.log");
    big.Write(std::string(10241, 'x').c_str());
    EXPECT_GT(fs::file_size(m_dir / "big.log"), 10241u);
}

TEST_F(LoggingTest, TwoWritersAppendToOneFile)
{
    Logging a, b;
    for (Logging* log : {&a, &b})
    {
        log->SetLevel(1);
        log->SetDirectory(Folder().c_str());
        log->SetFileName("run.log");
    }
    a.Write("from a\n");
    b.Write("from b\n");
    a.Flush();
    b.Flush();
    const std::string text = Contents();
    EXPECT_NE(text.find("from a\n"), std::string::npos);
    EXPECT_NE(text.find("from b\n"), std::string::npos);
}

TEST_F(LoggingTest, UnopenableFileLosesWritesUntilFlush)
{
    Logging log;
    log.SetLevel(1);
    log.SetDirectory((Folder() + "/missing").c_str());
    log.SetFileName("run.log");
    log.Write("lost\n");
    EXPECT_EQ(log.GetState(), Logging::StateOpened); // an opening was attempted
    fs::create_directories(m_dir / "missing");
    log.Write("still lost\n");
    log.Flush();
    log.Write("kept\n");
    log.Flush();
    std::ifstream in(m_dir / "missing" / "run.log");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.substr(27), "kept");
}
