#include "tests/lib/nlmodel/fuzz/NlmodelFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQvtProblem(data, size);
    return 0;
}
