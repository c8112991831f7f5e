#include "tests/ui/settings/fuzz/BoundWizardFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBoundWizardRecords(data, size);
    return 0;
}
