// The thread that writes a run's filled cases into the results file while
// the run generates and solves the next case. Tasks run one at a time, in the
// order they were handed over; the thread starts with the first task and ends
// with the object. Whoever else needs the results file first waits until the
// thread is idle (Wait), so the file is never used from two threads at once.
// A bound on the tasks waiting keeps a run that fills cases faster than they
// are written from holding every filled case in memory: the one handing a
// task over waits for room.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class CResultsWriterThread
{
public:
    // maxWaiting: how many tasks may wait besides the one running (0: no bound).
    explicit CResultsWriterThread(std::size_t maxWaiting = 0) : m_nMaxWaiting(maxWaiting) {}
    // Runs what is still handed over, then ends the thread.
    ~CResultsWriterThread();
    CResultsWriterThread(const CResultsWriterThread&) = delete;
    CResultsWriterThread& operator=(const CResultsWriterThread&) = delete;

    // Hands a task over; it runs after every task handed over before it.
    // With the bound reached it returns once a waiting task has started
    // (at once on the writer's own thread).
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
    std::condition_variable m_room;
    const std::size_t m_nMaxWaiting;
    std::deque<std::function<void()>> m_tasks;
    bool m_bRunning = false;
    bool m_bStop = false;
    std::thread m_thread;
};
