/*
 * Runs each libFuzzer input through the shared check, which signals failure by aborting.
 */
#include "tests/platform/db/fuzz/DbFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSqliteImage(data, size);
    return 0;
}
