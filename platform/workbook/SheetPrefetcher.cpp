#include "platform/workbook/SheetPrefetcher.h"

#include <algorithm>
#include <system_error>

CSheetPrefetcher::CSheetPrefetcher(CWorkbookSource& source, const CString& path, const std::vector<CString>& names,
                                   int helpers)
    : m_source(source), m_strPath(path), m_names(names)
{
    for (int i = 0; i < helpers; ++i)
    {
        try
        {
            m_helpers.emplace_back([this] { Help(); });
        }
        catch (const std::system_error&)
        {
            break; // no more threads to be had: fewer helpers, or the caller reads alone
        }
    }
}

CSheetPrefetcher::~CSheetPrefetcher()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bStop = true;
        m_queue.clear();
    }
    m_work.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
}

int CSheetPrefetcher::HelperCount()
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

size_t CSheetPrefetcher::GetHeldCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_entries.size();
}

void CSheetPrefetcher::Help()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;)
    {
        if (!m_bStop && m_queue.empty())
        {
            ++m_nSleeping;
            m_work.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
            --m_nSleeping;
        }
        if (m_bStop)
            return;
        const int index = m_queue.front();
        m_queue.pop_front();
        m_entries[index].state = State::Running;
        // More to read: another helper is woken here, not by the caller.
        const bool wakeOther = !m_queue.empty() && m_nSleeping > 0;
        lock.unlock();
        if (wakeOther)
            m_work.notify_one();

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
    if (m_helpers.empty())
        return;
    std::vector<Read> dropped; // freed outside the lock
    bool wake = false;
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
        // Waking a thread costs the caller dearly (tens of microseconds on
        // some machines): a helper awake takes the queue on when done with
        // its sheet, and wakes the others while there is more.
        wake = !m_queue.empty() && m_nSleeping == static_cast<int>(m_helpers.size());
    }
    if (wake)
        m_work.notify_one();
}
