// Points the settings store at a temporary folder for the life of a test and
// removes the folder afterwards.
#pragma once

#include "platform/os/SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class SettingsDirGuard
{
public:
    SettingsDirGuard()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-model-test-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        m_dir = made ? made : "";
        ::setenv("QUOR_SETTINGS_DIR", m_dir.c_str(), 1);
        CSettingsStore::ResetGlobal();
    }
    ~SettingsDirGuard()
    {
        CSettingsStore::ResetGlobal();
        ::unsetenv("QUOR_SETTINGS_DIR");
        std::error_code ec;
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ec);
    }
    SettingsDirGuard(const SettingsDirGuard&) = delete;
    SettingsDirGuard& operator=(const SettingsDirGuard&) = delete;

    const std::string& path() const { return m_dir; }
    // Saves the process-wide store and drops it, as the end of a process
    // would; the next use reads the files again.
    static void Restart() { CSettingsStore::ResetGlobal(); }

private:
    std::string m_dir;
};
