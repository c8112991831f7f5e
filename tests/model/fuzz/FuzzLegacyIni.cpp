#include "tests/model/fuzz/ModelFuzzBodies.h"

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
    std::string pattern = (std::filesystem::temp_directory_path() / "quor-fuzz-legacy-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    g_folder = pattern;
    ::setenv("QUOR_SETTINGS_DIR", pattern.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzLegacyModelIni(g_folder, data, size);
    return 0;
}
