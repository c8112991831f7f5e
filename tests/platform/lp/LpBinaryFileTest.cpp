// The saved-problem container written into a model folder that may hold
// planted links: the save must never write through one.
#include "platform/lp/LpBinaryFile.h"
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

} // namespace
