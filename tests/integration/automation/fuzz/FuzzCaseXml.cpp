#include "tests/integration/automation/fuzz/AutomationFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCaseXml(data, size);
    return 0;
}
