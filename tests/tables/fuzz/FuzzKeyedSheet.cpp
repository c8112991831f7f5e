#include "tests/tables/fuzz/TablesFuzzBodies.h"
#include "tests/support/FuzzTempFolder.h"

namespace
{
std::string g_folder;
}

// The file lives in a folder of the fuzz run's own.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = testsupport::FuzzTempFolder("keyedsheet");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzKeyedSheetFile(g_folder, data, size);
    return 0;
}
