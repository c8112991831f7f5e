/*
 * Passes each libFuzzer input, unchanged, to the shared worksheet exercise.
 */
#include "tests/tables/worksheet/WksFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorksheetBytes(data, size);
    return 0;
}
