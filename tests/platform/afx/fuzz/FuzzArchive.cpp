/*
 * Hands each input from libFuzzer to the shared archive-reading body.
 */
#include "tests/platform/afx/fuzz/AfxFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzArchiveBytes(data, size);
    return 0;
}
