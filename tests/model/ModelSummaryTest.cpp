#include "model/ModelSummary.h"

#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

TEST(ModelSummary, ListsTablesSourcesAndNonDefaultSettingsWithoutTouchingTheFolder)
{
    testsupport::AppStateGuard settings;
    const fs::path folder = settings.SettingsDir() / "Gulf";
    fs::create_directories(folder);
    const fs::path file = folder / "QuorModel.qorx";
    fs::copy_file(fs::path(QUOR_TEST_DATA_DIR) / "model/handwritten/QuorModel.qorx", file);
    const std::string before = ReadBytes(file);
    const auto stamp = fs::last_write_time(file);

    CString text, error;
    ASSERT_TRUE(WriteModelSummary(folder.string().c_str(), text, error)) << error.GetString();
    const std::string s = text.str();
    for (const char* expected : {"Model:      Gulf", "version 18.2.0", "BUY", "[on]  data\\buy.xls[buy]",
                                 "[off] ..\\shared\\buy2.xlsx[purchases]", "MSCALE", "2.5", "ModelType"})
        EXPECT_NE(s.find(expected), std::string::npos) << expected << "\n" << s;
    EXPECT_EQ(s.find("MAXPASS "), std::string::npos) << "settings at their defaults are not listed";

    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(fs::last_write_time(file), stamp);
    int nFiles = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++nFiles;
    }
    EXPECT_EQ(nFiles, 1) << "no backup or other file is made";
}

TEST(ModelSummary, FolderWithoutModelFileOrWithBadFileIsAnError)
{
    testsupport::AppStateGuard settings;
    const fs::path folder = settings.SettingsDir() / "Empty";
    fs::create_directories(folder);
    CString text, error;
    EXPECT_FALSE(WriteModelSummary(folder.string().c_str(), text, error));
    EXPECT_FALSE(error.IsEmpty());

    std::ofstream(folder / "QuorModel.qorx") << "<QuorConfiguration><Tables>";
    EXPECT_FALSE(WriteModelSummary(folder.string().c_str(), text, error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(ReadBytes(folder / "QuorModel.qorx"), "<QuorConfiguration><Tables>");
}

TEST(ModelSummary, ArgumentNamingTheModelFileGivesItsFolder)
{
    struct Case { const char* arg; const char* folder; };
    const Case cases[] = {
        {"/m/Gulf", "/m/Gulf"},
        {"/m/Gulf/QuorModel.qorx", "/m/Gulf"},
        {"/m/Gulf/quormodel.QORX", "/m/Gulf"},
        {"QuorModel.qorx", "."},
        {"C:\\m\\Gulf\\QuorModel.qorx", "C:\\m\\Gulf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelFolderOfArgument(c.arg).str(), c.folder) << c.arg;
}
