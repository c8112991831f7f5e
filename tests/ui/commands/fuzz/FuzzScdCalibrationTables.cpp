/*
 * Hands each libFuzzer input to the shared calibration table check.
 */
#include "tests/ui/commands/fuzz/CommandsFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzScdCalibrationTables(data, size);
    return 0;
}
