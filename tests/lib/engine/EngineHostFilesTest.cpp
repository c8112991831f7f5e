// The engine's run files in the model folder: several removed at once,
// whatever their spelling, with one look at the folder's kept listing for the names
// it does not hold.
#include "lib/engine/EngineHost.h"
#include "platform/os/Path.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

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
