// The thread that writes a run's filled cases into the results file while
// the run generates and solves the next case. Tasks run one at a time, in the
// order they were handed over; the thread starts with the first task and ends
// with the object. Whoever else needs the results file first waits until the
// thread is idle (Wait), so the file is never used from two threads at once.
// A bound on the tasks waiting keeps a run that fills cases faster than they
// are written from holding every filled case in memory: the one handing a
// task over waits for room.
//
// Other threads may read the results file between the tasks (ReadBetween):
// the file is the writer's from the moment a task is handed over until the
// thread that hands them over next waits (that thread then uses the file
// itself), and while that thread lends it (Lend). A read outside those
// times waits for the next of them.
#pragma once

#include <atomic>
#include <chrono>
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

    // Runs `read` where the results file is the caller's alone: on the
    // thread that hands the tasks over, once the writer is idle (at once on
    // the writer's own thread); on any other thread, on the writer's thread
    // before its next task, once the file is the writer's or lent, waiting
    // up to `patience` for that. False, without running it, when the file
    // did not become free in time or `cancel` was set meanwhile. What
    // `read` throws reaches the caller.
    bool ReadBetween(const std::function<void()>& read, std::chrono::milliseconds patience,
                     const std::atomic<bool>* cancel = nullptr);
    // The thread that hands the tasks over lends the file to the readers of
    // other threads until it next waits (it waits for them then).
    void Lend();

private:
    void Loop();

    struct CRead
    {
        const std::function<void()>* read;
        bool done = false;
        std::exception_ptr failure;
    };

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::condition_variable m_room;
    // The file became the writer's or lent; a read ended.
    std::condition_variable m_free;
    std::condition_variable m_readDone;
    const std::size_t m_nMaxWaiting;
    std::deque<std::function<void()>> m_tasks;
    std::deque<CRead*> m_reads;
    bool m_bRunning = false;
    bool m_bStop = false;
    // The file is the writer's or lent: readers of other threads may go.
    bool m_bFree = false;
    // The thread that hands tasks over and waits for them.
    std::thread::id m_owner;
    std::thread m_thread;
};
