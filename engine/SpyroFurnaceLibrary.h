// The furnace-model library that servers of kind 4 call (entry "SPSL"): a
// closed outside library with no build for this platform, so the headless
// implementation answers that it is not available.
#pragma once

#include "platform/afx/Types.h"

#include <memory>

class ISpyroFurnaceLibrary
{
public:
    virtual ~ISpyroFurnaceLibrary() = default;
    // Loads the library once per program run; FALSE after its own message.
    virtual BOOL Load() = 0;
};

class CUnavailableSpyroFurnaceLibrary : public ISpyroFurnaceLibrary
{
public:
    // Writes the not-available message to the run log and answers FALSE.
    BOOL Load() override;
};

ISpyroFurnaceLibrary& GetSpyroFurnaceLibrary();
// Installing null puts the headless implementation back.
void SetSpyroFurnaceLibrary(std::unique_ptr<ISpyroFurnaceLibrary> library);
