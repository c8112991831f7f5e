// The saved-problem container written into a model folder that may hold
// planted links: the save must never write through one.
#include "platform/lp/LpBinaryFile.h"
#include "platform/os/HeldWorkFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace
{

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LpBinaryFileTest, SaveNeverWritesThroughALinkPlantedInTheFolder)
{
    testsupport::TempFolder folder("lpbinary");
    const fs::path outside = folder.path() / "outside";
    fs::create_directory(outside);
    const fs::path model = folder.path() / "model";
    fs::create_directory(model);
    struct Planting
    {
        const char* link; // name of the link in the model folder
    };
    // A link at the old fixed temporary name, and a link at the target itself.
    const Planting plantings[] = {{"lpcommon.sol.tmp"}, {"lpcommon.sol"}};
    for (const Planting& p : plantings)
    {
        SCOPED_TRACE(p.link);
        const fs::path victim = outside / "victim.txt";
        std::ofstream(victim, std::ios::binary) << "keep me";
        fs::remove(model / "lpcommon.sol");
        fs::remove(model / "lpcommon.sol.tmp");
        fs::create_symlink(victim, model / p.link);

        lp::LpBinaryWriter w;
        w.Str("saved problem");
        w.F64(1.5);
        std::string error;
        ASSERT_TRUE(w.Save((model / "lpcommon.sol").string(), 7, 1, error)) << error;

        EXPECT_EQ(Slurp(victim), "keep me");
        EXPECT_FALSE(fs::is_symlink(model / "lpcommon.sol"));
        lp::LpBinaryReader r;
        std::uint32_t version = 0;
        ASSERT_TRUE(r.Open((model / "lpcommon.sol").string(), 7, 1, version, error)) << error;
        std::string s;
        double d = 0;
        EXPECT_TRUE(r.Str(s) && r.F64(d) && r.AtEnd());
        EXPECT_EQ(s, "saved problem");
        EXPECT_EQ(d, 1.5);
    }
}

// While a run holds the saved problem, saves and reads stay in memory; the
// folder gets the file once, at the holding's end, byte for byte what a save
// to the folder writes. A folder that is not held is written as before.
TEST(LpBinaryFileTest, AHeldSavedProblemPassesInMemoryAndReachesTheFolderOnce)
{
    testsupport::TempFolder folder("lpbinary-held");
    const fs::path model = folder.path() / "model", other = folder.path() / "other";
    fs::create_directory(model);
    fs::create_directory(other);
    const auto save = [](const fs::path& path, double value)
    {
        lp::LpBinaryWriter w;
        w.Str("saved problem");
        w.F64(value);
        std::string error;
        EXPECT_TRUE(w.Save(path.string(), 7, 1, error)) << error;
    };
    const auto read = [](const fs::path& path, double& value)
    {
        lp::LpBinaryReader r;
        std::uint32_t version = 0;
        std::string error, s;
        return r.Open(path.string(), 7, 1, version, error) && r.Str(s) && r.F64(value) && r.AtEnd();
    };
    save(other / "expected.sol", 3.0);
    // An earlier run's file in the folder, which the held saves replace.
    std::ofstream(model / "LPCOMMON.SOL", std::ios::binary) << "earlier run";
    {
        heldfiles::CHeldWorkFiles held(model.string(), {"lpcommon.sol"});
        save(model / "LPCOMMON.SOL", 2.0);
        save(model / "LPCOMMON.SOL", 3.0);
        save(other / "lpcommon.sol", 4.0); // another folder: not held
        EXPECT_EQ(Slurp(model / "LPCOMMON.SOL"), "earlier run");
        EXPECT_TRUE(fs::exists(other / "lpcommon.sol"));
        double value = 0;
        EXPECT_TRUE(read(model / "lpcommon.sol", value));
        EXPECT_EQ(value, 3.0);
        // A held file that fails its checks is refused as one read from the folder is.
        heldfiles::Write((model / "lpcommon.sol").string(), Slurp(other / "expected.sol").substr(0, 30));
        EXPECT_FALSE(read(model / "lpcommon.sol", value));
        // A saved problem larger than a held file may be goes to the folder
        // at once, and the memory's older copy with it.
        lp::LpBinaryWriter large;
        large.Str(std::string(heldfiles::kHeldFileLimit, 'x'));
        std::string error, s;
        ASSERT_TRUE(large.Save((model / "LPCOMMON.SOL").string(), 7, 1, error)) << error;
        EXPECT_GT(fs::file_size(model / "LPCOMMON.SOL"), heldfiles::kHeldFileLimit);
        EXPECT_TRUE(heldfiles::PendingNames().empty());
        lp::LpBinaryReader r;
        std::uint32_t version = 0;
        EXPECT_TRUE(r.Open((model / "LPCOMMON.SOL").string(), 7, 1, version, error) && r.Str(s) && r.AtEnd());
        EXPECT_EQ(s.size(), heldfiles::kHeldFileLimit);
        save(model / "LPCOMMON.SOL", 3.0);
    }
    EXPECT_EQ(Slurp(model / "LPCOMMON.SOL"), Slurp(other / "expected.sol"));
    EXPECT_EQ(std::distance(fs::directory_iterator(model), fs::directory_iterator()), 1);
    EXPECT_TRUE(heldfiles::PendingNames().empty());
}

// A held saved problem this process saved is read back without a second
// checksum of its payload; the same bytes put into memory by any other hand
// are checked, and refused when their checksum is wrong.
TEST(LpBinaryFileTest, OnlyHeldBytesSavedHereSkipTheChecksum)
{
    testsupport::TempFolder folder("lpbinary-checksum");
    const fs::path model = folder.path() / "model";
    fs::create_directory(model);
    heldfiles::CHeldWorkFiles held(model.string(), {"lpcommon.sol"});
    const std::string path = (model / "lpcommon.sol").string();
    const auto read = [&](double& value)
    {
        lp::LpBinaryReader r;
        std::uint32_t version = 0;
        std::string error, s;
        return r.Open(path, 7, 1, version, error) && r.Str(s) && r.F64(value) && r.AtEnd();
    };
    lp::LpBinaryWriter w;
    w.Str("saved problem");
    w.F64(2.5);
    std::string error;
    ASSERT_TRUE(w.Save(path, 7, 1, error)) << error;
    const long before = lp::LpBinaryReader::ChecksumsRead();
    double value = 0;
    EXPECT_TRUE(read(value));
    EXPECT_TRUE(read(value));
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(lp::LpBinaryReader::ChecksumsRead(), before);

    const std::string bytes = *heldfiles::Read(path);
    heldfiles::Write(path, bytes);
    EXPECT_TRUE(read(value));
    EXPECT_EQ(lp::LpBinaryReader::ChecksumsRead(), before + 1);
    std::string damaged = bytes;
    damaged[damaged.size() - 5] ^= 1; // the payload's last byte
    heldfiles::Write(path, damaged);
    EXPECT_FALSE(read(value));
    EXPECT_EQ(lp::LpBinaryReader::ChecksumsRead(), before + 2);
    // Saved here again: taken as saved once more.
    ASSERT_TRUE(w.Save(path, 7, 1, error)) << error;
    EXPECT_TRUE(read(value));
    EXPECT_EQ(lp::LpBinaryReader::ChecksumsRead(), before + 2);
    heldfiles::Remove(path);
}

} // namespace
