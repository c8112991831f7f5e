/*
 * Holds the process-wide factory for integrator components, the event queue between threads, and
 * the list clean-up helpers. SetFactory must run before CreateInstance can answer an object, and
 * what CreateInstance hands out goes back through Destroy.
 */
#include "integration/assay/IntegratorWrapper.h"

#include <chrono>

namespace assay
{

namespace
{

IQuorIntegratorWrapper::Factory& InstalledFactory()
{
    // Built on first use, so a factory can be installed even during static initialization.
    static IQuorIntegratorWrapper::Factory factory;
    return factory;
}

} // namespace

void CAssayEventQueue::Post(int event)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
    }
    // Notified after the lock is released, so the woken thread does not at once block on the
    // mutex.
    m_ready.notify_one();
}

bool CAssayEventQueue::TryTake(int& event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_events.empty())
        return false;
    event = m_events.front();
    m_events.pop_front();
    return true;
}

bool CAssayEventQueue::WaitTake(int& event, int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate sees events posted before the wait and ignores spurious wake-ups; on a timeout
    // `event` is left untouched.
    if (!m_ready.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_events.empty(); }))
        return false;
    event = m_events.front();
    m_events.pop_front();
    return true;
}

IQuorIntegratorWrapper* IQuorIntegratorWrapper::CreateInstance()
{
    const Factory& factory = InstalledFactory();
    if (!factory)
        return nullptr;
    return factory().release();
}

void IQuorIntegratorWrapper::Destroy(IQuorIntegratorWrapper* wrapper)
{
    // What CreateInstance released from the factory's owning pointer goes
    // back into one, which deletes it.
    const std::unique_ptr<IQuorIntegratorWrapper> released(wrapper);
}

void IQuorIntegratorWrapper::SetFactory(Factory factory)
{
    InstalledFactory() = std::move(factory);
}

bool IQuorIntegratorWrapper::IsAvailable()
{
    return static_cast<bool>(InstalledFactory());
}

// Deletes the records but not the vector, which stays with its owner.
void FreeCaseList(AssayCaseList* list)
{
    if (list)
        list->clear();
}

void FreeFormulaList(AssayFormulaList* list)
{
    if (list)
        list->clear();
}

void FreeWorkbookList(AssayWorkbookList* list)
{
    if (list)
        list->clear();
}

} // namespace assay
