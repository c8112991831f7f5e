#include "tests/run/fuzz/RunFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStackedCase(data, size);
    return 0;
}
