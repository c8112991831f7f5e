#include "tests/nonlinear/scd/fuzz/ScdFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzScdConfiguration(data, size);
    return 0;
}
