/*
 * Hands the fuzzer's raw bytes to FuzzLocalNexfFile, which does the checking.
 */
#include "tests/formats/fuzz/FormatsFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzLocalNexfFile(data, size);
    return 0;
}
