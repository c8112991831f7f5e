// The window guard: another thread has it only while the window thread waits
// in its event loop, and the window thread does not go on while it is held.
#include "integration/automation/gui/WindowIdleGuard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using namespace std::chrono_literals;

// Tries the guard from another thread until it is had or `patience` passes.
bool EnterFromAnotherThread(std::chrono::milliseconds patience)
{
    bool held = false;
    std::thread other(
        [&]()
        {
            const auto end = std::chrono::steady_clock::now() + patience;
            while (!held && std::chrono::steady_clock::now() < end)
                if (windowidle::TryEnter())
                {
                    held = true;
                    windowidle::Leave();
                }
                else
                    std::this_thread::sleep_for(1ms);
        });
    other.join();
    return held;
}

TEST(WindowIdleGuard, HadOnlyWhileTheWindowThreadWaitsAndHoldsItBack)
{
    ASSERT_TRUE(windowidle::Install());
    EXPECT_FALSE(windowidle::TryEnter()) << "the window thread itself never takes it";

    // The window thread at work (here: waiting in a join, not in its poll).
    EXPECT_FALSE(EnterFromAnotherThread(200ms));

    // The window thread waiting in its event loop: another thread has it,
    // and the window thread's next event waits until it is let go.
    QEventLoop loop;
    int seenByTheWindow = -1;
    int written = 0;
    std::atomic<bool> entered{false};
    std::thread other(
        [&]()
        {
            const auto end = std::chrono::steady_clock::now() + 10s;
            while (!windowidle::TryEnter())
            {
                if (std::chrono::steady_clock::now() > end)
                {
                    QMetaObject::invokeMethod(
                        &loop, [&loop]() { loop.quit(); }, Qt::QueuedConnection);
                    return;
                }
                std::this_thread::sleep_for(1ms);
            }
            entered = true;
            QMetaObject::invokeMethod(
                &loop,
                [&]()
                {
                    seenByTheWindow = written; // a plain value, ordered by the guard alone
                    loop.quit();
                },
                Qt::QueuedConnection);
            std::this_thread::sleep_for(100ms);
            written = 1;
            windowidle::Leave();
        });
    QTimer::singleShot(20s, &loop, &QEventLoop::quit);
    loop.exec();
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(seenByTheWindow, 1);
}
} // namespace
