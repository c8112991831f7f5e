// Replays the committed fuzz corpora of CArchive through the same code
// as the fuzz targets, so that every input a fuzz run kept stays harmless here too.
#include "tests/platform/afx/fuzz/AfxFuzzBodies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
void Replay(const char* folder, void (*body)(const uint8_t*, size_t))
{
    const std::filesystem::path dir = std::filesystem::path(QUOR_TEST_DATA_DIR) / "afx" / "fuzz" / folder;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        body(bytes.data(), bytes.size());
        ++count;
    }
    EXPECT_GT(count, 0);
}

TEST(AfxFuzzReplay, Archive) { Replay("archive", FuzzArchiveBytes); }
} // namespace
