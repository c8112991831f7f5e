/*
 * Passes each libFuzzer input to FuzzXlsxParts and reports it as done.
 */
#include "tests/platform/workbook/fuzz/WorkbookFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzXlsxParts(data, size);
    return 0;
}
