#include "results/export/ResultsWriterThread.h"

#include <gtest/gtest.h>

#include <atomic>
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
