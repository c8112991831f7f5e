/*
 * Hands the fuzzer's bytes unchanged to the shared layout body and returns 0.
 */
#include "tests/ui/flowsheet/fuzz/FlowsheetFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzFlowsheetLayoutText(data, size);
    return 0;
}
