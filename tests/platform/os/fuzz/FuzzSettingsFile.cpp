#include "tests/platform/os/fuzz/OsFuzzBodies.h"
#include "tests/support/FuzzTempFolder.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
std::string g_folder;
}

// The hive files live in a folder of the fuzz run's own, never in the user's.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder = testsupport::FuzzTempFolder("settings");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzSettingsRoundTrip(g_folder, data, size))
        std::abort(); // what was saved does not read back as itself
    return 0;
}
