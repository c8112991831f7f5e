#include "results/export/ResultsWriterThread.h"

#include "platform/os/SmallBlocks.h"

CResultsWriterThread::~CResultsWriterThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CResultsWriterThread::Post(std::function<void()> task)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_nMaxWaiting > 0 && std::this_thread::get_id() != m_thread.get_id())
            m_room.wait(lock, [this] { return m_tasks.size() < m_nMaxWaiting; });
        m_tasks.push_back(std::move(task));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Loop(); });
    }
    m_wake.notify_one();
}

void CResultsWriterThread::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A task that reaches the results file through a path that waits is
    // the writer itself: it goes on.
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    m_idle.wait(lock, [this] { return m_tasks.empty() && !m_bRunning; });
}

bool CResultsWriterThread::Busy()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_tasks.empty() || m_bRunning;
}

void CResultsWriterThread::Loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_bStop || !m_tasks.empty(); });
        // Tasks handed over before the end still run: a case filled is written.
        if (m_tasks.empty())
            return;
        {
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            m_bRunning = true;
            m_room.notify_all();
            lock.unlock();
            task();
        }
        lock.lock();
        // A task run with none to follow yet: the small blocks it freed go
        // back to the heap rather than wait beside the next case's work
        // (before the thread counts as idle).
        if (m_tasks.empty() && SmallBlocks::ThreadKeptBytes() != 0)
        {
            lock.unlock();
            SmallBlocks::ReleaseThreadBlocks();
            lock.lock();
        }
        m_bRunning = false;
        if (m_tasks.empty())
            m_idle.notify_all();
    }
}
