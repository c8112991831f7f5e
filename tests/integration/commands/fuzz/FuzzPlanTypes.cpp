/*
 * Passes the fuzzer's bytes to FuzzPlanTypes, which aborts when its limit breaks.
 */
#include "tests/integration/commands/fuzz/IntegrationFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzPlanTypes(data, size);
    return 0;
}
