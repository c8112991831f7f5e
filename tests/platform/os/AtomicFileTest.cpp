#include "platform/os/AtomicFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

TEST(AtomicFile, ReplacesOrLeavesTheOldFileWhole)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    const std::string file = (dir / "QuorModel.qorx").string();
    std::string err;

    ASSERT_TRUE(WriteFileAtomically(file, "old", err)) << err;
    EXPECT_EQ(ReadAll(file), "old");

    // A failure after the temporary file is written keeps the old content and
    // leaves no temporary file behind.
    SetAtomicWriteFailureForTesting(true);
    EXPECT_FALSE(WriteFileAtomically(file, "new", err));
    SetAtomicWriteFailureForTesting(false);
    EXPECT_NE(err.find("QuorModel.qorx"), std::string::npos);
    EXPECT_EQ(ReadAll(file), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

    ASSERT_TRUE(WriteFileAtomically(file, "new", err)) << err;
    EXPECT_EQ(ReadAll(file), "new");

    // A folder that does not exist is reported, not created.
    EXPECT_FALSE(WriteFileAtomically((dir / "missing" / "x").string(), "x", err));
    EXPECT_FALSE(err.empty());

    // Devices and folders are never replaced.
    EXPECT_FALSE(WriteFileAtomically("/dev/null", "x", err));
    EXPECT_FALSE(WriteFileAtomically(dir.string(), "x", err));
    std::filesystem::remove_all(dir);
}
