// The main of every GUI test program: Qt's offscreen platform (unless another
// is asked for), the settings and the XDG folders in a temporary folder, one
// QApplication for all tests.
#include "tests/support/TempFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testsupport::TempFolder home("gui");
    for (const char* name : {"settings", "config", "data", "cache", "runtime"})
        std::filesystem::create_directories(home.path() / name);
    std::filesystem::permissions(home.path() / "runtime", std::filesystem::perms::owner_all);
    setenv("QUOR_SETTINGS_DIR", home.File("settings").c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
    setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", home.File("cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.File("runtime").c_str(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
