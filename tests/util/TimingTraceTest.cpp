/*
 * Checks the profile log by running nested timing entries and matching the written lines, and
 * checks the print buffer kept for each thread. A timing entry works through its scope: the
 * constructor begins it and the destructor ends it, reporting to whichever log is active. The log
 * is therefore opened before the entries and closed before its file is read.
 */
#include "util/PrintBuffer.h"
#include "util/ProfileLog.h"
#include "util/TimingTrace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// Gives each test a folder that is deleted afterwards, so no log is continued from an earlier
// test.
class TimingTraceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("quor_timing_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string PathOf(const char* name) const { return (m_dir / name).string(); }

    static std::vector<std::string> ReadLines(const std::string& path)
    {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Locals are destroyed in reverse order, so B ends before A.
    static void RunNested()
    {
        CTimingTrace outer("A");
        CTimingTrace inner("B");
    }

    fs::path m_dir;
};

} // namespace

TEST_F(TimingTraceTest, WithoutAnActiveLogEntriesDoNothing)
{
    // Precondition: a log left active by another test would receive the entries below.
    ASSERT_EQ(CProfileLog::GetActive(), nullptr);
    RunNested();
    CProfileLog log;
    ASSERT_TRUE(log.Open(PathOf("QuorProfile.log").c_str(), 1));
    // The counter still stands at 1, so the entries run before opening used up no numbers.
    EXPECT_EQ(log.GetCounter(), 1);
    EXPECT_EQ(log.GetDepth(), 0);
    log.Close();
    EXPECT_EQ(CProfileLog::GetActive(), nullptr);
}

TEST_F(TimingTraceTest, TextLogInterleavesNestedEntries)
{
    std::string path = PathOf("QuorProfile.log");
    {
        CProfileLog log;
        ASSERT_TRUE(log.Open(path.c_str(), 0));
        EXPECT_FALSE(log.IsCsv());
        RunNested();
        EXPECT_EQ(log.GetDepth(), 0);
        // A took number 1 and B number 2, which leaves 3 as the next.
        EXPECT_EQ(log.GetCounter(), 3);
        log.Close();
    }
    std::vector<std::string> lines = ReadLines(path);
    // Start, two BEGIN lines, an END and a result line for each entry, the end line and a final
    // empty line make 9.
    ASSERT_EQ(lines.size(), 9u);
    const char* patterns[] = {
        R"(.+ -- Start log\.\.\.)", R"(    BEGIN A: .+)",     R"(    BEGIN B: .+)",
        R"(    END   B: .+)",       R"( 2\. B: \d+ msec)",    R"(    END   A: .+)",
        R"( 1\. A: \d+ msec)",      R"(.+ -- End log\.\.\.)", R"()",
    };
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(patterns[i]))) << i << ": " << lines[i];
}

TEST_F(TimingTraceTest, CsvLogWritesInnerEntriesFirstAndReopeningRestartsTheCounter)
{
    // The upper-case extension selects the CSV form too.
    std::string path = PathOf("QuorProfile.CSV");
    CProfileLog log;
    for (int run = 0; run < 2; ++run)
    {
        ASSERT_TRUE(log.Open(path.c_str(), 0));
        EXPECT_TRUE(log.IsCsv());
        RunNested();
        log.Close();
    }
    std::vector<std::string> lines = ReadLines(path);
    // Two runs of four lines: reopening appends to the file and writes a new heading.
    ASSERT_EQ(lines.size(), 8u);
    for (int run = 0; run < 2; ++run)
    {
        const std::string* l = &lines[static_cast<size_t>(run) * 4];
        EXPECT_TRUE(std::regex_match(l[0], std::regex(R"(Order,Level,Profile Message-.+,msec)"))) << l[0];
        // A row is written when its entry ends, so B comes first although its order number is 2.
        // The closing row takes the next number, 3, at level 0.
        EXPECT_TRUE(std::regex_match(l[1], std::regex(R"(2,2,B,\d+)"))) << l[1];
        EXPECT_TRUE(std::regex_match(l[2], std::regex(R"(1,1,A,\d+)"))) << l[2];
        EXPECT_TRUE(std::regex_match(l[3], std::regex(R"(3,0,.+,0)"))) << l[3];
    }
}

TEST_F(TimingTraceTest, EntryBegunBeforeTheLogOpenedWritesNothing)
{
    std::string path = PathOf("late.log");
    CProfileLog log;
    {
        // Begins without a log but ends while one is open. Its end must not lower the depth, which
        // would otherwise fall below 0.
        CTimingTrace early("early");
        ASSERT_TRUE(log.Open(path.c_str(), 0));
    }
    EXPECT_EQ(log.GetDepth(), 0);
    log.Close();
    std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u); // start, end, empty line
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("early"), std::string::npos);
}

TEST(ProfileLog, UnopenableFileLeavesNoActiveLog)
{
    CProfileLog log;
    // The folder does not exist, so opening fails and the log must not register itself as active.
    EXPECT_FALSE(log.Open("/nonexistent-dir-for-quor/QuorProfile.log", 0));
    EXPECT_EQ(CProfileLog::GetActive(), nullptr);
    EXPECT_FALSE(log.IsEnabled());
}

TEST(PrintBuffer, OneBufferPerThread)
{
    char* mine = CPrintBuffer::GetThreadBuffer();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(CPrintBuffer::GetThreadBuffer(), mine);
    char* theirs = nullptr;
    char* theirsAgain = nullptr;
    std::thread t(
        [&]
        {
            theirs = CPrintBuffer::GetThreadBuffer();
            theirsAgain = CPrintBuffer::GetThreadBuffer();
        });
    // Joining first makes the thread's two pointers readable here without a race. They are only
    // compared, never followed, as their thread has ended.
    t.join();
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs, theirsAgain);
    EXPECT_NE(theirs, mine);
}
