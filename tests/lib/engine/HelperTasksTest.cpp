// Work run at once on helper threads: every task ends before the call
// returns, whatever the others do, and a task's exception reaches the caller.
#include "lib/engine/HelperTasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace
{

TEST(HelperTasks, EveryTaskEndsBeforeTheCallReturnsAndTheFirstExceptionReachesTheCaller)
{
    std::atomic<int> ended{0};
    auto slow = [&]
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ++ended;
    };
    qengine::RunTogether({slow, slow, slow});
    EXPECT_EQ(ended.load(), 3);

    ended = 0;
    try
    {
        qengine::RunTogether(
            {slow, [] { throw std::runtime_error("first"); }, slow, [] { throw std::runtime_error("last"); }});
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(ended.load(), 2); // the slow tasks were waited for
}

} // namespace
