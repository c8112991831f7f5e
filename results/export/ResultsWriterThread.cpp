#include "results/export/ResultsWriterThread.h"

#include "platform/os/MemoryTuning.h"
#include "platform/os/SmallBlocks.h"

#include <algorithm>
#include <exception>

CResultsWriterThread::~CResultsWriterThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    m_free.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CResultsWriterThread::Post(std::function<void()> task)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool writer = std::this_thread::get_id() == m_thread.get_id();
        if (m_nMaxWaiting > 0 && !writer)
            m_room.wait(lock, [this] { return m_tasks.size() < m_nMaxWaiting; });
        m_tasks.push_back(std::move(task));
        if (!writer)
            m_owner = std::this_thread::get_id();
        // Until the one handing over waits, the file is the writer's.
        m_bFree = true;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Loop(); });
    }
    m_wake.notify_one();
    m_free.notify_all();
}

void CResultsWriterThread::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A task that reaches the results file through a path that waits is
    // the writer itself: it goes on.
    if (m_thread.joinable() && std::this_thread::get_id() == m_thread.get_id())
        return;
    // The one waiting uses the file next: readers that come now wait for
    // the next task or loan; those already let in are waited for.
    m_owner = std::this_thread::get_id();
    m_bFree = false;
    m_idle.wait(lock, [this] { return m_tasks.empty() && m_reads.empty() && !m_bRunning; });
}

bool CResultsWriterThread::Busy()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_tasks.empty() || m_bRunning;
}

void CResultsWriterThread::Lend()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_owner = std::this_thread::get_id();
        m_bFree = true;
    }
    m_free.notify_all();
}

bool CResultsWriterThread::ReadBetween(const std::function<void()>& read, std::chrono::milliseconds patience,
                                       const std::atomic<bool>* cancel)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::thread::id self = std::this_thread::get_id();
    if ((m_thread.joinable() && self == m_thread.get_id()) || self == m_owner)
    {
        // The writer's own task, or the one that hands them over once they
        // have run: the file is the caller's.
        lock.unlock();
        Wait();
        read();
        return true;
    }
    // A reader that is let go looks at `cancel` as it waits.
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!m_bFree && !m_bStop)
    {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end || (cancel && cancel->load()))
            return false;
        m_free.wait_for(lock, std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(20)));
    }
    if (m_bStop)
        return false;
    CRead entry{&read};
    m_reads.push_back(&entry);
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Loop(); });
    m_wake.notify_one();
    m_readDone.wait(lock, [&] { return entry.done; });
    if (entry.failure)
        std::rethrow_exception(entry.failure);
    return true;
}

void CResultsWriterThread::Loop()
{
    // The results file's pages, statements and rows fill megabytes of this
    // thread's heap.
    GrowHeapInHugePages();
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_wake.wait(lock, [this] { return m_bStop || !m_tasks.empty() || !m_reads.empty(); });
        // The reads let in go first: they read cases written already, and
        // the one handing tasks over waits for them before it goes on.
        if (!m_reads.empty())
        {
            CRead* entry = m_reads.front();
            m_reads.pop_front();
            m_bRunning = true;
            lock.unlock();
            try
            {
                (*entry->read)();
            }
            catch (...)
            {
                entry->failure = std::current_exception();
            }
            lock.lock();
            m_bRunning = false;
            entry->done = true;
            m_readDone.notify_all();
            if (m_tasks.empty() && m_reads.empty())
                m_idle.notify_all();
            continue;
        }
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
        if (m_tasks.empty() && m_reads.empty())
            m_idle.notify_all();
    }
}
