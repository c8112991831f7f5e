#pragma once

// A temporary folder under the system temp dir, removed with its files.

#include <filesystem>
#include <random>
#include <string>

class CDbTestFolder
{
public:
    CDbTestFolder()
    {
        std::random_device rd;
        m_path = std::filesystem::temp_directory_path() / ("quor-db-" + std::to_string(rd()));
        std::filesystem::create_directories(m_path);
    }
    ~CDbTestFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};
