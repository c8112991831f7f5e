#include "platform/workbook/SheetPrefetcher.h"

#include "platform/os/ProcessId.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace
{
std::atomic<size_t> g_helperThreadsStarted{0};

// The helper threads every prefetcher of the process shares. A job runs on
// an idle thread, else on a new one up to kMostThreads; threads stay for
// the process. A job calls the `leave` it is handed as its last step, so
// that its thread counts as idle before whoever waits for the job goes on
// (a prefetcher made next then finds it idle instead of starting another).
// A forked child, which has none of its parent's threads, starts its own.
class CHelperThreads
{
public:
    static CHelperThreads& Get()
    {
        static CHelperThreads* const threads = new CHelperThreads; // never destroyed: its threads outlive exit
        return *threads;
    }

    // False when no thread runs it (none could be started, and none is idle).
    using Job = std::function<void(const std::function<void()>& leave)>;

    bool Post(Job job)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_owner != CurrentProcessId())
        {
            m_owner = CurrentProcessId();
            m_jobs.clear();
            m_threads = 0;
            m_idle = 0;
        }
        if (m_idle > static_cast<int>(m_jobs.size()))
        {
            m_jobs.push_back(std::move(job));
            m_wake.notify_one();
            return true;
        }
        if (m_threads < kMostThreads)
        {
            try
            {
                std::thread([this] { Run(); }).detach();
                ++m_threads;
                ++m_idle; // counted from now: it takes a job queued before it runs
                g_helperThreadsStarted.fetch_add(1, std::memory_order_relaxed);
            }
            catch (const std::system_error&)
            {
                if (m_threads == 0)
                    return false;
            }
        }
        m_jobs.push_back(std::move(job));
        m_wake.notify_one();
        return true;
    }

private:
    static constexpr int kMostThreads = 16;

    [[noreturn]] void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            m_wake.wait(lock, [this] { return !m_jobs.empty(); });
            --m_idle;
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            lock.unlock();
            bool left = false;
            job(
                [this, &left]
                {
                    std::lock_guard<std::mutex> leaving(m_mutex);
                    ++m_idle;
                    left = true;
                });
            job = nullptr;
            lock.lock();
            if (!left)
                ++m_idle;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    int m_threads = 0;
    int m_idle = 0;
    pid_t m_owner = CurrentProcessId();
};
} // namespace

CSheetPrefetcher::CSheetPrefetcher(CWorkbookSource& source, const CString& path, const std::vector<CString>& names,
                                   int helpers)
    : m_source(source), m_strPath(path), m_names(names), m_nHelpers(std::max(helpers, 0))
{
}

CSheetPrefetcher::~CSheetPrefetcher()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_bStop = true;
    m_queue.clear();
    m_idle.wait(lock, [this] { return m_nEngaged == 0; });
}

int CSheetPrefetcher::HelperCount()
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

size_t CSheetPrefetcher::HelperThreadsStarted()
{
    return g_helperThreadsStarted.load(std::memory_order_relaxed);
}

void CSheetPrefetcher::EngageHelperLocked()
{
    if (m_bStop || m_nEngaged >= m_nHelpers || m_queue.empty())
        return;
    ++m_nEngaged;
    if (!CHelperThreads::Get().Post([this](const std::function<void()>& leave) { Help(leave); }))
    {
        // No thread to be had: the queued sheets are read by the caller.
        --m_nEngaged;
        m_nHelpers = m_nEngaged;
    }
}

size_t CSheetPrefetcher::GetHeldCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_entries.size();
}

void CSheetPrefetcher::Help(const std::function<void()>& leave)
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_bStop && !m_queue.empty())
    {
        const int index = m_queue.front();
        m_queue.pop_front();
        m_entries[index].state = State::Running;
        // More to read: another helper is engaged here, not by the caller
        // (waking a thread costs the caller dearly), and only then: helpers
        // engaged at once for a short queue would read sheets side by side
        // that one reads in turn for less.
        if (!m_queue.empty())
            EngageHelperLocked();
        lock.unlock();

        Read read;
        std::exception_ptr error;
        try
        {
            read.sheet = std::make_unique<CSheetCells>(m_strPath, m_names[static_cast<size_t>(index)]);
            read.result = m_source.ReadSheet(index, *read.sheet, read.warnings);
            if (read.result.status == WorkbookStatus::Ok)
                read.sheet->Finish();
        }
        catch (...)
        {
            error = std::current_exception();
        }

        lock.lock();
        auto it = m_entries.find(index);
        if (it->second.wanted)
        {
            it->second.state = State::Done;
            it->second.read = std::move(read);
            it->second.error = error;
            m_ready.notify_all();
        }
        else
        {
            m_entries.erase(it);
            // The dropped sheet is freed outside the lock.
            lock.unlock();
            read = Read();
            error = nullptr;
            lock.lock();
        }
    }
    // The last one out lets a prefetcher that goes finish: nothing of it is
    // touched after this but the lock.
    leave();
    if (--m_nEngaged == 0)
        m_idle.notify_all();
}

BOOL CSheetPrefetcher::Take(int index, Read& read)
{
    std::unique_lock<std::mutex> lock(m_lock);
    auto it = m_entries.find(index);
    if (it == m_entries.end())
        return FALSE;
    if (it->second.state == State::Queued)
    {
        m_queue.erase(std::find(m_queue.begin(), m_queue.end(), index));
        m_entries.erase(it);
        return FALSE;
    }
    it->second.wanted = true;
    m_ready.wait(lock, [&] { return it->second.state == State::Done; });
    read = std::move(it->second.read);
    std::exception_ptr error = it->second.error;
    m_entries.erase(it);
    lock.unlock();
    if (error)
        std::rethrow_exception(error);
    return TRUE;
}

void CSheetPrefetcher::Plan(const std::vector<int>& sheets)
{
    if (m_nHelpers == 0)
        return;
    std::vector<Read> dropped; // freed outside the lock
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end();)
        {
            if (std::find(sheets.begin(), sheets.end(), it->first) != sheets.end())
            {
                ++it;
                continue;
            }
            if (it->second.state == State::Running)
            {
                it->second.wanted = false;
                ++it;
                continue;
            }
            if (it->second.state == State::Done)
                dropped.push_back(std::move(it->second.read));
            it = m_entries.erase(it);
        }
        m_queue.clear();
        for (int index : sheets)
        {
            auto [it, added] = m_entries.try_emplace(index);
            if (it->second.state == State::Queued)
                m_queue.push_back(index);
            else
                it->second.wanted = true;
        }
        // A helper engaged already takes the queue on when done with its
        // sheet (and engages others while there is more): one is engaged
        // here only when none is.
        if (m_nEngaged == 0)
            EngageHelperLocked();
    }
}
