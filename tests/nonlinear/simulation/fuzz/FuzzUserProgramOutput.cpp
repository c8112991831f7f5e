#include "tests/nonlinear/simulation/fuzz/SimulationFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzUserProgramOutput(data, size);
    return 0;
}
