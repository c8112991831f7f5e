#include "tests/nonlinear/externalmodels/fuzz/RigorousFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzRigorousModel(data, size);
    return 0;
}
