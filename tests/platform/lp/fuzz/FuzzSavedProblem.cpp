/*
 * Passes each libFuzzer input to FuzzSavedProblem, which aborts on a broken round trip.
 */
#include "tests/platform/lp/fuzz/LpFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSavedProblem(data, size);
    return 0;
}
