/*
 * Hands solve results from one thread to another through a locked queue, with a condition variable
 * that lets the taker sleep until a result or the final wake-up comes.
 */
#include "nonlinear/solve/ParallelResultQueue.h"

#include <chrono>

void ParallelResultQueue::Append(std::unique_ptr<CQLAVParallelSolveData> result)
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_results.push_back(std::move(result));
    }
    m_added.notify_all();
}

std::unique_ptr<CQLAVParallelSolveData> ParallelResultQueue::TakeFirst(int milliseconds)
{
    std::unique_lock<std::mutex> hold(m_lock);
    // With no time to wait, the queue is looked at once.
    m_added.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return m_woken || !m_results.empty(); });
    // Tested apart from m_woken, so results still queued after Wake are handed out before null is
    // returned.
    if (m_results.empty())
        return nullptr;
    std::unique_ptr<CQLAVParallelSolveData> first = std::move(m_results.front());
    m_results.pop_front();
    return first;
}

void ParallelResultQueue::Wake()
{
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        // Never set back, so each later TakeFirst returns without waiting.
        m_woken = true;
    }
    m_added.notify_all();
}

bool ParallelResultQueue::IsEmpty() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_results.empty();
}
