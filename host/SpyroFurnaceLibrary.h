// The furnace-model library that servers of kind 4 call (entry "SPSL"): a
// closed outside library with no build for this platform, so the headless
// implementation answers that it is not available.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>

class ISpyroFurnaceLibrary
{
public:
    virtual ~ISpyroFurnaceLibrary() = default;
    // Loads the library once per program run; FALSE after its own message.
    virtual BOOL Load() = 0;
    // The furnace routine, run in the model folder `folder` (the library
    // reads its model file from there): the model file title blank-padded to
    // 20 characters, 300 input values, 300 deltas, 300 results and the
    // 300 x 300 sensitivities (result k, input j at (k - 1) * 300 + j - 1),
    // which it fills. The return code, 0 on success.
    virtual int Call(const char* title20, const CString& folder, const float* inputs, const float* deltas,
                     float* results, float* sensitivities)
    {
        (void)title20, (void)folder, (void)inputs, (void)deltas, (void)results, (void)sensitivities;
        return -1;
    }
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
