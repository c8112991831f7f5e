// Replays the committed fuzz corpora of the tables layer (dBase files, keyed
// sheets) through the same code as the fuzz targets, so every input a fuzz
// run kept stays harmless in the ordinary build.
#include "tests/tables/fuzz/TablesFuzzBodies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

TEST(TablesFuzzReplay, DbfFiles)
{
    std::string folder = (std::filesystem::temp_directory_path() / "quor-dbf-fuzz-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::filesystem::path dir = std::filesystem::path(QUOR_TEST_DATA_DIR) / "tables" / "fuzz" / "dbf";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        FuzzDbfFile(folder, bytes.data(), bytes.size());
        ++count;
    }
    EXPECT_GT(count, 0);
    std::filesystem::remove_all(folder);
}

TEST(TablesFuzzReplay, KeyedSheetFiles)
{
    std::string folder = (std::filesystem::temp_directory_path() / "quor-keyed-fuzz-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::filesystem::path dir = std::filesystem::path(QUOR_TEST_DATA_DIR) / "tables" / "fuzz" / "keyedsheet";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        FuzzKeyedSheetFile(folder, bytes.data(), bytes.size());
        ++count;
    }
    EXPECT_GT(count, 0);
    std::filesystem::remove_all(folder);
}
