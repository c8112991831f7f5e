/*
 * Passes each libFuzzer input to the shared expression body.
 */
#include "tests/util/fuzz/UtilFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzExpression(data, size);
    return 0;
}
