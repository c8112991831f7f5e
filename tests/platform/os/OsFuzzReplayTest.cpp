// Replays the committed settings store fuzz corpus through the same code as
// the fuzz target, so that every input a fuzz run kept stays harmless here too.
#include "tests/platform/os/fuzz/OsFuzzBodies.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(OsFuzzReplay, SettingsFileRoundTrips)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quor-settings-fuzz-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = std::filesystem::path(QUOR_TEST_DATA_DIR) / "os" / "fuzz" / "settings";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        EXPECT_TRUE(FuzzSettingsRoundTrip(pattern, bytes.data(), bytes.size()));
        ++count;
    }
    EXPECT_GT(count, 0);
    std::filesystem::remove_all(pattern);
}
