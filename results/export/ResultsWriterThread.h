// The thread that writes a run's filled cases into the results file while
// the run generates and solves the next case. Tasks run one at a time, in the
// order they were handed over; the thread starts with the first task and ends
// with the object. Whoever else needs the results file first waits until the
// thread is idle (Wait), so the file is never used from two threads at once.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class CResultsWriterThread
{
public:
    CResultsWriterThread() = default;
    // Runs what is still handed over, then ends the thread.
    ~CResultsWriterThread();
    CResultsWriterThread(const CResultsWriterThread&) = delete;
    CResultsWriterThread& operator=(const CResultsWriterThread&) = delete;

    // Hands a task over; it runs after every task handed over before it.
    void Post(std::function<void()> task);
    // Returns once every task handed over has run (at once on the writer's
    // own thread).
    void Wait();
    // True while a task is waiting or running.
    bool Busy();

private:
    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_tasks;
    bool m_bRunning = false;
    bool m_bStop = false;
    std::thread m_thread;
};
