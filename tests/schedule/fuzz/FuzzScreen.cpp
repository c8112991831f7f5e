/*
 * Hands each fuzzer input to FuzzScreenRecord, which loads it from memory.
 */
#include "tests/schedule/fuzz/ScheduleFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzScreenRecord(data, size);
    return 0;
}
