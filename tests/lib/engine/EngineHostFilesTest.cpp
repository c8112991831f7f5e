// The engine's run files in the model folder: several removed at once,
// whatever their spelling, with one look at the folder's kept listing for the names
// it does not hold.
#include "lib/engine/EngineHost.h"
#include "platform/os/Path.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using qengine::EngineHost;

TEST(EngineHostFiles, SeveralRunFilesAreRemovedWithOneLookAtTheListing)
{
    testsupport::TempFolder dir;
    std::ofstream(dir.File("MpsProb.Mps")) << "matrix";
    std::ofstream(dir.File("keep.fil")) << "kept";
    QuorHostCallbackTable callbacks{};
    QuorEngineParameterBlock parameters{};
    const std::string folder = dir.str();
    const EngineHost host(&callbacks, &parameters, folder.c_str(), static_cast<int>(folder.size()));
    EXPECT_FALSE(host.RunFileExists("absent.fil")); // the folder's listing is kept from here
    const std::size_t reads = FolderNoticeReadsForLookUps();
    host.RemoveRunFiles({"absent.fil", "TABLES.FIL", "modify.dat"});
    EXPECT_EQ(FolderNoticeReadsForLookUps(), reads + 1);
    host.RemoveRunFiles({"absent.fil", "MPSPROB.MPS"});
    EXPECT_FALSE(std::filesystem::exists(dir.File("MpsProb.Mps")));
    EXPECT_FALSE(host.RunFileExists("mpsprob.mps"));
    EXPECT_TRUE(host.RunFileExists("KEEP.FIL"));
}

// The folder a host makes from the home directory and the model name is kept
// for the next host of the same pair; another home gives another folder, and
// a name taken against the working directory follows the directory.
TEST(EngineHostFiles, TheFolderFollowsTheHomeAndTheWorkingDirectory)
{
    testsupport::TempFolder first, second;
    QuorHostCallbackTable callbacks{};
    QuorEngineParameterBlock parameters{};
    const auto hostIn = [&](const std::string& home)
    {
        std::memset(parameters.homeDirectory, ' ', sizeof parameters.homeDirectory);
        std::memcpy(parameters.homeDirectory, home.data(), std::min(home.size(), sizeof parameters.homeDirectory));
        return EngineHost(&callbacks, &parameters, "Plant", 5).Folder();
    };
    const std::filesystem::path one = first.str(), two = second.str();
    EXPECT_EQ(hostIn(first.str()), (one / "Plant").string());
    EXPECT_EQ(hostIn(first.str()), (one / "Plant").string());
    EXPECT_EQ(hostIn(second.str()), (two / "Plant").string());
    EXPECT_EQ(hostIn(first.str()), (one / "Plant").string());

    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(one);
    const std::string inFirst = hostIn("");
    std::filesystem::current_path(two);
    const std::string inSecond = hostIn("");
    std::filesystem::current_path(before);
    EXPECT_EQ(std::filesystem::path(inFirst), std::filesystem::canonical(one) / "Plant");
    EXPECT_EQ(std::filesystem::path(inSecond), std::filesystem::canonical(two) / "Plant");
}
