#include "tests/modeldb/fuzz/ModelDbFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    modeldbfuzz::FuzzModelDbTables(data, size);
    return 0;
}
