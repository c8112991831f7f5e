#include "results/export/ResultsWriterThread.h"

#include "platform/os/SmallBlocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

// Tasks run one at a time on a thread of their own, in the order handed
// over; Wait returns when all have run, and the end of the writer still runs
// what was handed over (a filled case is never dropped).
TEST(ResultsWriterThread, RunsTasksInOrderOffTheCallersThreadAndFinishesThemAtTheEnd)
{
    std::vector<int> order;
    std::atomic<bool> release{false};
    std::thread::id ran;
    {
        CResultsWriterThread writer;
        writer.Post(
            [&]
            {
                ran = std::this_thread::get_id();
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                order.push_back(1);
            });
        for (int i = 2; i <= 4; ++i)
            writer.Post([&order, i] { order.push_back(i); });
        // The caller goes on while the first task holds the writer.
        EXPECT_TRUE(writer.Busy());
        release = true;
        writer.Wait();
        EXPECT_FALSE(writer.Busy());
        EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_NE(ran, std::this_thread::get_id());

        writer.Post(
            [&]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                order.push_back(5);
            });
        writer.Post([&] { order.push_back(6); });
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// With a bound of one waiting task, handing over a third task while one runs
// and one waits returns only once the waiting one has started.
TEST(ResultsWriterThread, BoundedWriterHoldsTheOneHandingOverUntilThereIsRoom)
{
    std::atomic<bool> release{false};
    std::atomic<bool> third{false};
    std::vector<int> order;
    {
        CResultsWriterThread writer(1);
        writer.Post(
            [&]
            {
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                order.push_back(1);
            });
        writer.Post([&] { order.push_back(2); });
        std::thread handing(
            [&]
            {
                writer.Post([&] { order.push_back(3); });
                third = true;
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(third);
        release = true;
        handing.join();
        EXPECT_TRUE(third);
        writer.Wait();

        // A task hands one over from the writer's own thread while another
        // waits: it goes on rather than waiting for itself.
        std::atomic<bool> go{false};
        writer.Post(
            [&]
            {
                while (!go)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                writer.Post([&] { order.push_back(6); });
                order.push_back(4);
            });
        writer.Post([&] { order.push_back(5); });
        go = true;
        writer.Wait();
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// Other threads read the results file between the writer's tasks: from a
// hand-over until the thread that hands tasks over next waits, on the
// writer's thread after the task running, and while that thread lends the
// file; outside those times a reader waits, and is let go unread once its
// patience ends or it is cancelled. The thread that hands tasks over reads
// on its own thread once the writer is idle.
TEST(ResultsWriterThread, ReadersOfOtherThreadsReadOnlyBetweenTheTasksWhileTheFileIsTheWriters)
{
    using namespace std::chrono_literals;
    CResultsWriterThread writer;
    std::atomic<bool> release{false};
    std::vector<std::string> order;
    std::mutex orderMutex;
    const auto note = [&](const std::string& what)
    {
        std::lock_guard<std::mutex> lock(orderMutex);
        order.push_back(what);
    };
    std::thread::id writerThread;
    std::atomic<bool> started{false};
    writer.Post(
        [&]
        {
            writerThread = std::this_thread::get_id();
            started = true;
            while (!release)
                std::this_thread::sleep_for(1ms);
            note("task");
        });
    // The reader comes while the task runs, not before the writer's thread
    // has taken it up.
    while (!started)
        std::this_thread::sleep_for(1ms);
    std::thread::id readOn;
    bool read = false;
    std::thread reader(
        [&]
        {
            read = writer.ReadBetween(
                [&]
                {
                    readOn = std::this_thread::get_id();
                    note("read");
                },
                5000ms);
        });
    std::this_thread::sleep_for(30ms);
    release = true;
    reader.join();
    writer.Wait();
    EXPECT_TRUE(read);
    EXPECT_EQ(readOn, writerThread);
    EXPECT_EQ(order, (std::vector<std::string>{"task", "read"}));

    // Once the thread handing over has waited, the file is its own: a reader
    // waits, and goes unread when its patience ends or it is cancelled.
    const auto readElsewhere = [&](std::chrono::milliseconds patience, const std::atomic<bool>* cancel)
    {
        bool ran = false;
        bool answered = true;
        std::thread other([&] { answered = writer.ReadBetween([&] { ran = true; }, patience, cancel); });
        other.join();
        return std::make_pair(answered, ran);
    };
    EXPECT_EQ(readElsewhere(30ms, nullptr), std::make_pair(false, false));
    std::atomic<bool> cancel{true};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(readElsewhere(10000ms, &cancel), std::make_pair(false, false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5000ms);

    // The thread that hands tasks over reads on its own thread.
    std::thread::id ownRead;
    EXPECT_TRUE(writer.ReadBetween([&] { ownRead = std::this_thread::get_id(); }, 0ms));
    EXPECT_EQ(ownRead, std::this_thread::get_id());

    // Lent, the file is the readers' until the lender waits; what a read
    // throws reaches its reader.
    writer.Lend();
    EXPECT_EQ(readElsewhere(0ms, nullptr), std::make_pair(true, true));
    bool thrown = false;
    std::thread failing(
        [&]
        {
            try
            {
                writer.ReadBetween([] { throw 7; }, 0ms);
            }
            catch (int)
            {
                thrown = true;
            }
        });
    failing.join();
    EXPECT_TRUE(thrown);
    writer.Wait();
    EXPECT_EQ(readElsewhere(0ms, nullptr), std::make_pair(false, false));
}

// The small blocks a task freed wait for the next task handed over while it
// ran, and go back to the heap once the writer has no task left.
TEST(ResultsWriterThread, AnIdleWriterHandsItsKeptBlocksBack)
{
    if (!SmallBlocks::Keeping())
        GTEST_SKIP() << "this build goes to the C library on every call";
    const auto keepSome = []
    {
        std::vector<void*> blocks(200);
        for (void*& p : blocks)
            p = SmallBlocks::Allocate(200);
        for (void* p : blocks)
            SmallBlocks::Free(p);
        return SmallBlocks::ThreadKeptBytes();
    };
    std::atomic<bool> release{false};
    std::size_t keptByFirst = 0;
    std::size_t keptAtSecond = 0;
    std::size_t keptAtThird = 0;
    CResultsWriterThread writer;
    writer.Post(
        [&]
        {
            keptByFirst = keepSome();
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    writer.Post([&] { keptAtSecond = SmallBlocks::ThreadKeptBytes(); });
    release = true;
    writer.Wait();
    writer.Post([&] { keptAtThird = SmallBlocks::ThreadKeptBytes(); });
    writer.Wait();
    EXPECT_GE(keptByFirst, 200 * (SmallBlocks::RoundUp(200) + 8));
    EXPECT_GE(keptAtSecond, keptByFirst);
    // At most a block of the writer's own queue, freed as the task was taken.
    EXPECT_LT(keptAtThird, std::size_t{2} << 10);
}
