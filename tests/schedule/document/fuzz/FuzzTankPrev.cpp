/*
 * Passes each fuzzer input straight to the shared body FuzzTankPrev.
 */
#include "tests/schedule/document/fuzz/DocumentFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzTankPrev(data, size);
    return 0;
}
