/*
 * Hands the fuzzer's raw bytes to FuzzTableLoadLog, which does the checking.
 */
#include "tests/formats/fuzz/FormatsFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzTableLoadLog(data, size);
    return 0;
}
