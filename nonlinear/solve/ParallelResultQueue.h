// The results of a parallel solve on their way from the listener thread,
// which appends each one as it arrives, to the result thread, which takes
// them in order of arrival. Every operation holds the queue's lock; the lock
// is never held while a result is handled.
#pragma once

#include "lib/slp/QLAVParallelSolveData.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class ParallelResultQueue
{
public:
    void Append(std::unique_ptr<CQLAVParallelSolveData> result);
    // The first result, taken out of the queue, waiting up to `milliseconds`
    // for one (or for Wake); null when the queue is still empty.
    std::unique_ptr<CQLAVParallelSolveData> TakeFirst(int milliseconds = 0);
    // Ends the waits of TakeFirst now (the listener has ended).
    void Wake();
    bool IsEmpty() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_added;
    bool m_woken = false;
    std::deque<std::unique_ptr<CQLAVParallelSolveData>> m_results;
};
