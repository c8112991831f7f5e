/*
 * Holds one unowned global pointer, which the setter replaces without deleting anything.
 */
#include "results/ServerRowStore.h"

namespace
{
IServerRowStore* g_pServerRowStore = nullptr;
}

IServerRowStore* GetServerRowStore()
{
    return g_pServerRowStore;
}

void SetServerRowStore(IServerRowStore* pStore)
{
    g_pServerRowStore = pStore;
}
