/*
 * Writes summaries of models and checks what they list, what they leave out and what they leave
 * alone on disk. Most tests put a model folder below the guarded settings folder, ask for the
 * summary and search its text for expected or forbidden pieces. The last test first installs a
 * protection key and saves a model with passwords, because masking has to hold for values that are
 * sealed in the file and opened again on loading.
 */
#include "model/ModelSummary.h"

#include "model/QuorModelFile.h"
#include "model/settings/ModelSettings.h"
#include "platform/bridge/TextProtection.h"
#include "platform/os/SettingsStore.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Binary mode keeps line ends as they are, so two reads can be compared byte for byte.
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
    // Taken before the summary is written, since a rewrite with the same bytes would show only in
    // the file's time.
    const auto stamp = fs::last_write_time(file);

    CString text, error;
    ASSERT_TRUE(WriteModelSummary(folder.string().c_str(), text, error)) << error.GetString();
    const std::string s = text.str();
    // The pieces cover the heading, a table with an enabled and a disabled source, and changed
    // settings with a value. They are searched for one by one, so the layout between them is free
    // to change.
    for (const char* expected : {"Model:      Gulf", "version 18.2.0", "BUY", "[on]  data\\buy.xls[buy]",
                                 "[off] ..\\shared\\buy2.xlsx[purchases]", "MSCALE", "2.5", "ModelType"})
        EXPECT_NE(s.find(expected), std::string::npos) << expected << "\n" << s;
    // The space after the name keeps a longer name that begins with MAXPASS from matching.
    EXPECT_EQ(s.find("MAXPASS "), std::string::npos) << "settings at their defaults are not listed";

    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(fs::last_write_time(file), stamp);
    // Only the copied model file may be in the folder, so a backup, lock or temporary file left
    // behind makes the count 2 or more.
    int nFiles = 0;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        (void)entry;
        ++nFiles;
    }
    EXPECT_EQ(nFiles, 1) << "no backup or other file is made";
}

// The report mask PAS at its default, as a model holds it once opened, is
// not listed as changed, nor is the default shown with its internal mark.
TEST(ModelSummary, ReportMaskAtItsDefaultIsNotListed)
{
    testsupport::AppStateGuard settings;
    const fs::path folder = settings.SettingsDir() / "PoolingAO";
    ASSERT_TRUE(testsupport::CopyExampleModel("PoolingAO", folder));
    CString text, error;
    // As quor info opens it: the model opened, its RFORMAT taken over.
    ASSERT_TRUE(OpenModelAndWriteSummary(folder.string().c_str(), text, error)) << error.GetString();
    const std::string s = text.str();
    EXPECT_EQ(s.find("?1111111"), std::string::npos) << s;
    // The spaces around the name match a row for PAS itself and not a longer word that contains
    // it.
    EXPECT_EQ(s.find("  PAS "), std::string::npos) << s;
}

TEST(ModelSummary, FolderWithoutModelFileOrWithBadFileIsAnError)
{
    testsupport::AppStateGuard settings;
    const fs::path folder = settings.SettingsDir() / "Empty";
    fs::create_directories(folder);
    CString text, error;
    // The folder exists but is empty: the call must fail and also say why.
    EXPECT_FALSE(WriteModelSummary(folder.string().c_str(), text, error));
    EXPECT_FALSE(error.IsEmpty());

    // The stream is a temporary, closed at the end of the statement, so the whole text is on disk
    // before the summary reads it. The open tags make it malformed XML.
    std::ofstream(folder / "QuorModel.qorx") << "<QuorConfiguration><Tables>";
    EXPECT_FALSE(WriteModelSummary(folder.string().c_str(), text, error));
    EXPECT_FALSE(error.IsEmpty());
    // A file that can't be read stays as it was and is not replaced by an empty model.
    EXPECT_EQ(ReadBytes(folder / "QuorModel.qorx"), "<QuorConfiguration><Tables>");
}

TEST(ModelSummary, ArgumentNamingTheModelFileGivesItsFolder)
{
    struct Case
    {
        const char* arg;
        const char* folder;
    };
    // Only a last part that is the model file's name is cut off, in any letter case and after
    // either kind of slash. A bare file name has no folder in front of it and gives the current
    // one, ".".
    const Case cases[] = {
        {"/m/Gulf", "/m/Gulf"},  {"/m/Gulf/QuorModel.qorx", "/m/Gulf"},          {"/m/Gulf/quormodel.QORX", "/m/Gulf"},
        {"QuorModel.qorx", "."}, {"C:\\m\\Gulf\\QuorModel.qorx", "C:\\m\\Gulf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelFolderOfArgument(c.arg).str(), c.folder) << c.arg;
}

TEST(ModelSummary, SecretsAreMaskedEvenWhenTheFileHoldsThemSealed)
{
    testsupport::AppStateGuard settings;
    {
        // The key is written through a store of its own, in a block, so that this store is gone
        // before the global one is used again.
        CSettingsStore store(settings.SettingsDir().string());
        ASSERT_TRUE(store.SetString(SettingsHive::LocalMachine, GetProtectionKeyPath(), QUOR_INSTALLATION_KEY_VALUE,
                                    "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"));
        ASSERT_TRUE(store.Flush());
    }
    // The global store and the cached key may date from before the key was written. Both are
    // dropped, so that the next use reads the new key.
    CSettingsStore::ResetGlobal();
    ResetInstallationKeyCache();
    const fs::path parent = settings.SettingsDir() / "models";
    fs::create_directories(parent / "Gulf");
    fs::copy_file(fs::path(QUOR_TEST_DATA_DIR) / "model/handwritten/QuorModel.qorx",
                  parent / "Gulf" / "QuorModel.qorx");
    {
        CQuorModelFile model;
        model.m_bUnattended = true;
        model.m_bConversionAccepted = false;
        model.m_bArchiveBeforeConversion = true;
        ASSERT_TRUE(model.Load("Gulf", CString(parent.string()), "Xls", TRUE, TRUE));
        // Three different places for a secret: the connection's own password, a PWD part inside a
        // longer connection string, and a password setting.
        model.m_dbConnection.m_strPassword = "Info-secret";
        model.m_settings.m_DatabaseOutputConnection.SetValue("DSN=results;UID=planner;PWD=Conn-secret");
        model.m_settings.m_DatabaseOutputPassword.SetValue("Out-secret");
        ASSERT_TRUE(model.Save("18.2.0", "", FALSE)) << model.GetLastError().GetString();
    }
    // Shows that the values were sealed on disk. The summary loads the model, which opens them, so
    // the masking has to happen when the text is written.
    const std::string file = ReadBytes(parent / "Gulf" / "QuorModel.qorx");
    ASSERT_EQ(file.find("Info-secret"), std::string::npos) << "the file holds it sealed";
    ASSERT_EQ(file.find("Conn-secret"), std::string::npos) << "the file holds it sealed";

    CString text, error;
    ASSERT_TRUE(WriteModelSummary((parent / "Gulf").string().c_str(), text, error)) << error.GetString();
    const std::string summary = text.str();
    for (const char* secret : {"Info-secret", "Conn-secret", "Out-secret"})
        EXPECT_EQ(summary.find(secret), std::string::npos) << secret << "\n" << summary;
    for (const char* name : {"DbInfoPassword", "DatabaseOutputConnection", "DatabaseOutputPassword"})
    {
        // It isn't enough that the secret is missing: the setting must still be listed, with the
        // stars on the same row. The piece searched runs from the name to the end of its line, so
        // stars in another row don't count.
        const size_t at = summary.find(name);
        ASSERT_NE(at, std::string::npos) << name << "\n" << summary;
        EXPECT_NE(summary.substr(at, summary.find('\n', at) - at).find("********"), std::string::npos) << name;
    }

    // The printable page of the non-default settings masks them too.
    CQuorModelFile model;
    model.m_bUnattended = true;
    ASSERT_TRUE(model.LoadFromDirectory("Gulf", CString((parent / "Gulf").string())));
    // The page compares the loaded settings with the defaults. The passwords differ from them, so
    // they belong on the page and must be masked there.
    CModelSettings page(model.m_settings, GetDefaultModelSettings(), "");
    const std::string xml = page.GetNonDefaultSettingsXml().str();
    for (const char* secret : {"Info-secret", "Conn-secret", "Out-secret"})
        EXPECT_EQ(xml.find(secret), std::string::npos) << secret << "\n" << xml;
    // Keeps the key of this test from being used by later ones in the same process.
    ResetInstallationKeyCache();
}
