// Replays the committed model file fuzz corpus through the same code as the
// fuzz target, so that every input a fuzz run kept stays harmless here too.
#include "tests/model/fuzz/ModelFuzzBodies.h"

#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(ModelFuzzReplay, ModelFileRoundTrips)
{
    // Gives the round trip a settings folder of its own to work in.
    testsupport::AppStateGuard settings;
    const std::filesystem::path dir = std::filesystem::path(QUOR_TEST_DATA_DIR) / "model" / "fuzz" / "modelfile";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        // Stream buffer iterators keep white space and zero bytes, so the body gets the exact
        // input that was stored.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        std::string saved, again;
        // Both saved texts are printed on failure, so the difference can be seen without running
        // the input again.
        EXPECT_TRUE(FuzzModelFileRoundTrip(settings.SettingsDir().string(), bytes.data(), bytes.size(), saved, again))
            << saved << "\n----\n"
            << again;
        ++count;
    }
    // An empty corpus folder would otherwise pass without testing anything.
    EXPECT_GT(count, 0);
}

TEST(ModelFuzzReplay, LegacyModelIni)
{
    testsupport::AppStateGuard settings;
    const std::filesystem::path dir = std::filesystem::path(QUOR_TEST_DATA_DIR) / "model" / "fuzz" / "legacyini";
    int count = 0;
    // The iterator throws if the folder is missing, which fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        // There is no result to compare: the input passes when the call comes back without a crash
        // or an exception.
        FuzzLegacyModelIni(settings.SettingsDir().string(), bytes.data(), bytes.size());
        ++count;
    }
    EXPECT_GT(count, 0);
}
