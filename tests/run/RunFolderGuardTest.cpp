// What a run makes sure of before it touches a model folder: the settings
// naming its files stay in the folder, no second run of the folder starts,
// and a run's listings are its own and never written through a planted link.
#include "run/DataValidationRun.h"
#include "run/RunFolderGuard.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/FolderLock.h"
#include "tests/run/RefineryRunFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace
{

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(RunFolderGuardNames, OnlyPlainFileNamesStayInTheFolder)
{
    const struct
    {
        const char* name;
        bool inFolder;
    } rows[] = {
        {"ExecutionLog", true},
        {"", true},
        {"Summary Solution.v2", true},
        {"..x", true},
        {"../x", false},
        {"..\\x", false},
        {"/tmp/x", false},
        {"\\\\server\\share\\x", false},
        {"C:x", false},
        {"c:\\x", false},
        {"sub/x", false},
        {"..", false},
        {".", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsFileNameInFolder(row.name) != FALSE, row.inFolder);
    }
}

// Every text setting of the record either names a file, and the guard checks
// it, or is known to name none: a new setting naming a file cannot be left
// out of the guard unnoticed.
TEST(RunFolderGuardNames, EveryFileNameSettingIsGuarded)
{
    // Shows the input: RecursionValidationReport, LocalPrimalDualReport, LocalDownReport, LocalAcrossReport
    // Texts that name no file of a folder: units, masks, case lists, tables
    // of a database, connections, folders and paths chosen outside the model
    // (the shared results folder, an outside tool's configuration, the path
    // the program sets for a remote case list when the model opens).
    const std::set<std::string> notFileNames = {
        "CaseStack",
        "CaseRemoteXml",
        "ModelExt",
        "SelectedFeedstocks",
        "AllFeedstocks",
        "PeriodToAnalyze",
        "SelectedProducts",
        "SelectedCapacities",
        "AdditionalArchiveDirectories",
        "SolCompNameMask",
        "RemoteServers",
        "DatabaseModelGUID",
        "SetFile",
        "VOL",
        "GVOL",
        "WGT",
        "MONEY",
        "TIME",
        "POOLCHAR",
        "MSCALETEXT",
        "PAS",
        "UTL",
        "ECO",
        "CAP",
        "REC",
        "INV",
        "SPC",
        "FRM",
        "SUB",
        "MBR",
        "PEN",
        "GLOBAL",
        "SkedPath",
        "GP_SecondaryCol",
        "GP_TertiaryCol",
        "DbInfoUsername",
        "DbInfoPassword",
        "DbInfoDataSource",
        "DbInfoDatabase",
        "VENK_EM_PerturbationSize",
        "VENK_Parallel_NodeConfig",
        "DatabaseOutputFormat",
        "DatabaseOutputUserName",
        "DatabaseOutputPassword",
        "DatabaseOutputDataSource",
        "DatabaseOutputConnection",
        "DatabaseOutputConnectionType",
        "AccessVersion",
        "DatabaseSharedDir",
        "CaseComparisonCaseStack",
        // Report names no part of the program writes a file under.
        "FormatReport",
        "LocalFormatReport",
    };
    const CModelSettingValues settings;
    std::set<std::string> guarded;
    for (const CSettingStr* setting : RunFileSettings(settings))
        guarded.insert(setting->GetName().str());
    int texts = 0;
    for (POSITION pos = settings.m_list.GetHeadPosition(); pos != nullptr;)
    {
        const CSettingItem* item = settings.m_list.GetNext(pos);
        if (dynamic_cast<const CSettingStr*>(item) == nullptr)
            continue;
        ++texts;
        const std::string name = item->GetName().str();
        if (name.rfind("TITLE", 0) == 0 || name.rfind("NOTE", 0) == 0)
            continue;
        SCOPED_TRACE(name);
        EXPECT_TRUE(guarded.count(name) == 1 || notFileNames.count(name) == 1)
            << "a text setting neither guarded nor known to name no file";
        EXPECT_FALSE(guarded.count(name) == 1 && notFileNames.count(name) == 1);
    }
    EXPECT_GT(texts, 100);
    // The names the guard once missed.
    for (const char* name :
         {"DownReport", "AcrossReport", "LocalSummarySolutionReport", "LocalFullSolutionReport", "LocalDownReport",
          "LocalAcrossReport", "LocalPrimalDualReport", "RecursionValidationReport"})
        EXPECT_EQ(guarded.count(name), 1u) << name;
}

class RunFolderGuardTest : public RefineryRunFixture
{
protected:
    void SetUp() override
    {
        RefineryRunFixture::SetUp();
        fs::create_directory(Outside());
    }
    fs::path Outside() const { return m_home.path() / "outside"; }
    void Open()
    {
        RefineryRunFixture::Open();
        theApp.m_model->m_settings.m_UseLstReportsOn.SetValue(1); // as quor run asks
    }
};

// A model folder from someone else names files outside it in its settings:
// the run and the validation refuse before anything is written or removed,
// naming the setting.
TEST_F(RunFolderGuardTest, SettingsNamingFilesOutsideTheFolderAreRefused)
{
    Open();
    const std::string up = "../outside/victim";
    const std::string absolute = (Outside() / "victim").string();
    struct Row
    {
        CSettingStr CModelSettingValues::*setting;
        const char* name;
        std::string value;
    };
    const Row rows[] = {
        {&CModelSettingValues::m_ExecutionLog, "ExecutionLog", up},
        {&CModelSettingValues::m_IterationLog, "IterationLog", up},
        {&CModelSettingValues::m_IterationLog, "IterationLog", absolute},
        {&CModelSettingValues::m_SummarySolutionReport, "SummarySolutionReport", absolute},
        {&CModelSettingValues::m_SummarySolutionReport, "SummarySolutionReport", "..\\outside\\victim"},
        {&CModelSettingValues::m_DatabaseOutputFile, "DatabaseOutputFile", "../outside/victim.lst"},
        {&CModelSettingValues::m_Validation, "Validation", up},
        {&CModelSettingValues::m_DownReport, "DownReport", up},
        {&CModelSettingValues::m_LocalSummarySolutionReport, "LocalSummarySolutionReport", up},
        {&CModelSettingValues::m_RecursionValidationReport, "RecursionValidationReport", absolute},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.name) + " = " + row.value);
        // The file the run would append to or remove before its cases.
        std::ofstream(Outside() / "victim.lst") << "keep me";
        CModelSettingValues& s = theApp.m_model->m_settings;
        CSettingStr& setting = s.*(row.setting);
        const CString before = setting.GetValue();
        setting.SetValue(row.value.c_str());

        CRunReport report;
        EXPECT_FALSE(Run(report));
        EXPECT_NE(report.failure.str().find(row.name), std::string::npos) << report.failure.str();
        CValidationReport validation;
        EXPECT_FALSE(RunDataValidation(validation));
        EXPECT_NE(validation.failure.str().find(row.name), std::string::npos) << validation.failure.str();

        EXPECT_EQ(Slurp(Outside() / "victim.lst"), "keep me");
        EXPECT_EQ(std::distance(fs::directory_iterator(Outside()), fs::directory_iterator()), 1);
        EXPECT_FALSE(fs::exists(Folder() / "MPSPROB.MPS"));
        setting.SetValue(before);
    }
}

// Two runs of one folder: the second refuses while the first holds the
// folder, and says which process holds it.
TEST_F(RunFolderGuardTest, ASecondRunOfALockedFolderRefusesNamingTheHolder)
{
    Open();
    CFolderLock other;
    std::string holder, error;
    ASSERT_EQ(other.Lock(Folder().string(), holder, error), CFolderLock::Result::Locked) << error;

    CRunReport report;
    EXPECT_FALSE(Run(report, {1}));
    EXPECT_NE(report.failure.str().find("in use by another run (process " + std::to_string(::getpid())),
              std::string::npos)
        << report.failure.str();
    EXPECT_NE(report.failure.str().find(", started "), std::string::npos) << report.failure.str();
    EXPECT_FALSE(fs::exists(Folder() / "MPSPROB.MPS"));
    CValidationReport validation;
    EXPECT_FALSE(RunDataValidation(validation));
    EXPECT_NE(validation.failure.str().find("in use by another run"), std::string::npos);

    // Let go, the folder runs; and the run lets go of it at its end.
    other.Unlock();
    ASSERT_TRUE(Run(report, {1})) << report.failure.str();
    EXPECT_FALSE(fs::exists(Folder() / CFolderLock::FileName()));
    ASSERT_EQ(other.Lock(Folder().string(), holder, error), CFolderLock::Result::Locked) << error;
}

// A lock file left by a killed run is taken over; one planted as a link is refused.
TEST_F(RunFolderGuardTest, StaleLockFileIsTakenOverAndALinkedOneRefused)
{
    Open();
    std::ofstream(Folder() / CFolderLock::FileName()) << "pid 999999\nhost gone\nstarted 2001-01-01 00:00:00\n";
    CRunReport report;
    EXPECT_TRUE(Run(report, {1})) << report.failure.str();

    std::ofstream(Outside() / "victim") << "keep me";
    fs::create_symlink(Outside() / "victim", Folder() / CFolderLock::FileName());
    EXPECT_FALSE(Run(report, {1}));
    EXPECT_NE(report.failure.str().find("could not be locked"), std::string::npos) << report.failure.str();
    EXPECT_EQ(Slurp(Outside() / "victim"), "keep me");
}

// Each run writes its summary listing afresh: three runs leave one run's
// reports, and a link planted at the listing is replaced, not written through.
TEST_F(RunFolderGuardTest, EachRunWritesItsListingAfreshNeverThroughALink)
{
    Open();
    for (int run = 0; run < 3; ++run)
    {
        CRunReport report;
        ASSERT_TRUE(Run(report, {1, 2})) << report.failure.str();
    }
    EXPECT_EQ(Count(Slurp(Folder() / "SummarySolution.lst"), "SUMMARY REPORT"), 2u);

    std::ofstream(Outside() / "victim") << "keep me";
    struct Planting
    {
        const char* name;
    };
    for (const Planting& p : {Planting{"SummarySolution.lst"}, Planting{"lpcommon.sol.tmp"}})
    {
        SCOPED_TRACE(p.name);
        fs::remove(Folder() / p.name);
        fs::create_symlink(Outside() / "victim", Folder() / p.name);
        CRunReport report;
        ASSERT_TRUE(Run(report, {1, 2})) << report.failure.str();
        EXPECT_EQ(Slurp(Outside() / "victim"), "keep me");
    }
    EXPECT_FALSE(fs::is_symlink(Folder() / "SummarySolution.lst"));
    EXPECT_EQ(Count(Slurp(Folder() / "SummarySolution.lst"), "SUMMARY REPORT"), 2u);
}

} // namespace
