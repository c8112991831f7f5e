/*
 * Holds the one furnace library of the process and swaps it on request, with the unavailable one
 * as default.
 */
#include "host/SpyroFurnaceLibrary.h"

#include "appcore/NotAvailable.h"

namespace
{
std::unique_ptr<ISpyroFurnaceLibrary>& Installed()
{
    static std::unique_ptr<ISpyroFurnaceLibrary> library = std::make_unique<CUnavailableSpyroFurnaceLibrary>();
    return library;
}
} // namespace

BOOL CUnavailableSpyroFurnaceLibrary::Load()
{
    ReportNotAvailable("The furnace-model library", "running the furnace-model server");
    return FALSE;
}

ISpyroFurnaceLibrary& GetSpyroFurnaceLibrary()
{
    return *Installed();
}

void SetSpyroFurnaceLibrary(std::unique_ptr<ISpyroFurnaceLibrary> library)
{
    // The replaced library is destroyed here, so references obtained earlier from
    // GetSpyroFurnaceLibrary become invalid.
    Installed() = library ? std::move(library) : std::make_unique<CUnavailableSpyroFurnaceLibrary>();
}
