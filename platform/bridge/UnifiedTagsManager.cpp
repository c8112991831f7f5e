/*
 * Keeps one process-wide factory behind a mutex and builds managers from it, each handed out as a
 * raw pointer that the caller gives back through Destroy.
 */
#include "platform/bridge/UnifiedTagsManager.h"

#include <mutex>
#include <utility>

namespace
{

std::mutex g_factoryMutex;
UnifiedTagsFactory g_factory;

} // namespace

void SetUnifiedTagsFactory(UnifiedTagsFactory factory)
{
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    g_factory = std::move(factory);
}

IUnifiedTagsManagerWrapper* IUnifiedTagsManagerWrapper::CreateInstance()
{
    // The factory is copied under the lock and called outside it, so a factory that itself calls
    // SetUnifiedTagsFactory does not deadlock.
    UnifiedTagsFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_factoryMutex);
        factory = g_factory;
    }
    return factory ? factory().release() : nullptr;
}

void IUnifiedTagsManagerWrapper::Destroy(IUnifiedTagsManagerWrapper* pManager)
{
    delete pManager;
}
