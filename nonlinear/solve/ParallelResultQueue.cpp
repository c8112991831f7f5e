#include "nonlinear/solve/ParallelResultQueue.h"

void ParallelResultQueue::Append(std::unique_ptr<CQLAVParallelSolveData> result)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    m_results.push_back(std::move(result));
}

std::unique_ptr<CQLAVParallelSolveData> ParallelResultQueue::TakeFirst()
{
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_results.empty())
        return nullptr;
    std::unique_ptr<CQLAVParallelSolveData> first = std::move(m_results.front());
    m_results.pop_front();
    return first;
}

bool ParallelResultQueue::IsEmpty() const
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_results.empty();
}
