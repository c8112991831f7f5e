#include "tests/smc/fuzz/SmcFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSmcFile(data, size);
    return 0;
}
