#include "tests/modeldb/fuzz/ModelDbFuzzBody.h"

#include "run/AppSessionAdapter.h"

// The application session is installed as the program installs it at its
// start, and the fixture's database made before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InstallAppSession(theApp);
    modeldbfuzz::TheFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    modeldbfuzz::FuzzModelDbTables(data, size);
    return 0;
}
