#include "tests/support/FuzzReplay.h"

#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace testsupport
{

void ReplayFuzzCorpus(const std::string& folder, void (*body)(const uint8_t*, size_t))
{
    const std::filesystem::path dir = TestDataFile(folder);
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
    EXPECT_GT(count, 0) << dir;
}

} // namespace testsupport
