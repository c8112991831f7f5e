/*
 * Feeds each libFuzzer input to FuzzParallelFrames, which aborts on inconsistent framing.
 */
#include "tests/lib/slp/fuzz/SlpFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzParallelFrames(data, size);
    return 0;
}
