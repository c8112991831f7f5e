// Replays the committed worksheet fuzz corpus through the same code as the
// fuzz target, so every input a fuzz run kept stays harmless in the ordinary
// build.
#include "tests/tables/worksheet/WksFuzzBody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

TEST(WksFuzzCorpusReplay, WorksheetReaders)
{
    const std::filesystem::path dir = std::filesystem::path(QUOR_TEST_DATA_DIR) / "tables" / "fuzz" / "worksheet";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        FuzzWorksheetBytes(bytes.data(), bytes.size());
        ++count;
    }
    EXPECT_GT(count, 0);
}
