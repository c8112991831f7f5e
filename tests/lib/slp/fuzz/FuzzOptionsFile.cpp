/*
 * Feeds each libFuzzer input to FuzzOptionsFile, which aborts on a broken rule.
 */
#include "tests/lib/slp/fuzz/SlpFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzOptionsFile(data, size);
    return 0;
}
