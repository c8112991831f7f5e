// A folder of a fuzz run's own in the temporary folder, removed when the run
// ends (a crash keeps it, with what the input left there).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace testsupport
{

// Makes <temp>/quor-fuzz-<name>-XXXXXX (aborts when it cannot) and removes
// it at the program's exit.
inline const std::string& FuzzTempFolder(const char* name)
{
    static std::string folder;
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("quor-fuzz-" + std::string(name) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    folder = pattern;
    std::atexit(
        []
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    return folder;
}

} // namespace testsupport
