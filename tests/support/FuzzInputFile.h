// The input of a fuzz target as a file, for the readers that take a path: a
// folder of the process's own under the temporary folder (removed when the
// process ends), the file rewritten for each input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace testsupport
{

inline const std::filesystem::path& FuzzFolder()
{
    struct Folder
    {
        std::filesystem::path path;
        Folder()
        {
            path = std::filesystem::temp_directory_path() / ("quor-fuzz-" + std::to_string(getpid()));
            std::filesystem::create_directories(path);
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Writes the bytes as `name` in the fuzz folder and answers its path.
inline std::string FuzzInputFile(const uint8_t* data, size_t size, const std::string& name)
{
    const std::filesystem::path path = FuzzFolder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

} // namespace testsupport
