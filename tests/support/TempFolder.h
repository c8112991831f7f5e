// A temporary folder for one test: a new, uniquely named folder under the
// system temp dir, removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport
{

class TempFolder
{
public:
    // The folder's name starts with "quor-<prefix>-"; throws
    // std::filesystem::filesystem_error when it cannot be made.
    explicit TempFolder(const std::string& prefix = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The folder's path as text.
    std::string str() const { return m_path.string(); }
    // The path of a file or folder inside, as text.
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    std::string operator/(const std::string& name) const { return File(name); }

private:
    std::filesystem::path m_path;
};

} // namespace testsupport
