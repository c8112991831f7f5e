// A settings folder of its own for each test, under the system temp dir.
#pragma once

#include "platform/os/SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

// Points QUOR_SETTINGS_DIR at a fresh folder for the object's lifetime. The global settings store
// is reset once the variable has changed, and again before it is put back.
class ScopedSettingsDir
{
public:
    ScopedSettingsDir()
    {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("quor-appcore-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        const char* old = std::getenv("QUOR_SETTINGS_DIR");
        // Kept apart from m_old because unset and set to empty text are different states for the
        // destructor to restore.
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        setenv("QUOR_SETTINGS_DIR", m_dir.c_str(), 1);
        CSettingsStore::ResetGlobal();
    }
    ~ScopedSettingsDir()
    {
        CSettingsStore::ResetGlobal();
        if (m_hadOld)
            setenv("QUOR_SETTINGS_DIR", m_old.c_str(), 1);
        else
            unsetenv("QUOR_SETTINGS_DIR");
        std::error_code ec;
        // With ec, a failed removal is reported there instead of thrown from the destructor.
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::filesystem::path& path() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    std::string m_old;
    bool m_hadOld = false;
};
