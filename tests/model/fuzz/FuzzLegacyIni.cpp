#include "tests/model/fuzz/ModelFuzzBodies.h"
#include "tests/support/FuzzTempFolder.h"

#include <filesystem>
#include <unistd.h>

namespace
{
std::string g_folder;
}

// The ini file and the settings store live in a folder of the fuzz run's own,
// never in the user's.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = testsupport::FuzzTempFolder("legacy");
    ::setenv("QUOR_SETTINGS_DIR", g_folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzLegacyModelIni(g_folder, data, size);
    return 0;
}
