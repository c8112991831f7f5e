/*
 * Exercises how CQuorModelFile loads and saves a model, on real files, using GoogleTest. The
 * ModelFileTest fixture prepares a folder Demo and a settings store with a known installation key;
 * a typical test writes QuorModel.qorx, loads it with LoadPlain, changes a setting, saves, and
 * compares the bytes on disk. The change matters, because a save with nothing to write leaves the
 * file alone. The installation key cache, the message box switch and the hook that runs after the
 * temporary file is written are shared by the whole process, so tests that alter them have to put
 * them back.
 */
#include "model/QuorModelFile.h"

#include "appcore/ProgramVersion.h"
#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFileTable.h"
#include "model/nonlinear/SiOutputValue.h"
#include "model/settings/SettingItem.h"

#include "platform/db/AdoConnection.h"
#include "platform/db/DbConnection.h"
#include "platform/os/SettingsStore.h"
#include "tables/DataSourceLists.h"
#include "tables/DbSourceConnections.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TestData.h"
#include "platform/bridge/TextProtection.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// Two different keys of 64 hexadecimal digits. The fixture installs the first; the second stands
// for another installation, where texts protected under the first do not open.
const char* const kKeyA = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
const char* const kKeyB = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";

// Binary mode keeps line ends as they are, which the byte comparisons need. A missing file reads
// as an empty string, so a comparison with real content fails instead of throwing.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole file, and the stream closes on return, so a load that follows sees all of the
// text. The folder must exist already.
void WriteAll(const fs::path& p, const std::string& text)
{
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// A parent folder with one model folder "Demo", a private settings store with
// a known installation key, and message boxes off.
class ModelFileTest : public ::testing::Test
{
protected:
    // The key is written and flushed first and the caches are dropped after that, so the next
    // reader takes it from the store on disk. The last two calls clear environment variables which
    // a load turns into settings, since a value from the caller's shell would change what the
    // tests see.
    void SetUp() override
    {
        EnableMessageBoxes(FALSE);
        {
            CSettingsStore store(m_settings.SettingsDir().string());
            ASSERT_TRUE(store.SetString(SettingsHive::LocalMachine, GetProtectionKeyPath(), QUOR_INSTALLATION_KEY_VALUE,
                                        kKeyA));
            ASSERT_TRUE(store.Flush());
        }
        // Both resets are needed: the global store and the installation key are each held in
        // memory, and an earlier test may have filled them.
        CSettingsStore::ResetGlobal();
        ResetInstallationKeyCache();
        m_parent = m_settings.SettingsDir() / "models";
        m_dir = m_parent / "Demo";
        fs::create_directories(m_dir);
        ::unsetenv("CONOPT");
        ::unsetenv("LST_REPORT");
    }
    // The hook is static and may refer to locals of the finished test, so it must not stay set for
    // the next one. The key cache goes too, because a test may have installed another key.
    void TearDown() override
    {
        CQuorModelFile::SetAfterTemporaryWriteHook(nullptr);
        ResetInstallationKeyCache();
    }

    fs::path ModelFile() const { return m_dir / "QuorModel.qorx"; }
    CString Parent() const { return CString(m_parent.string()); }

    // Loads Demo into a fresh object set to write the plain form.
    std::unique_ptr<CQuorModelFile> LoadPlain(BOOL expected = TRUE)
    {
        // The model is returned after a failed load as well, so that a test can look at its error
        // text and try to save it.
        auto model = std::make_unique<CQuorModelFile>();
        model->m_bUnattended = true;
        // Comes before Load because a load that corrects the content saves at once, and that save
        // must already use the plain form.
        PlainForm(*model);
        // An EXPECT and not an ASSERT: the ASSERT macros return without a value and cannot stand
        // in a function that returns one.
        EXPECT_EQ(expected, model->Load("Demo", Parent(), "Xls", TRUE, FALSE)) << model->GetLastError().GetString();
        return model;
    }
    // These two values make a save write readable XML even for a model that was read in protected
    // form. The protected tests set both the other way round.
    static void PlainForm(CQuorModelFile& model)
    {
        model.m_bConversionAccepted = false;
        model.m_bArchiveBeforeConversion = true;
    }
    static std::string FixtureText()
    {
        return ReadAll(fs::path(QUOR_TEST_DATA_DIR) / "model" / "handwritten" / "QuorModel.qorx");
    }

    testsupport::AppStateGuard m_settings;
    fs::path m_parent;
    fs::path m_dir;
};

} // namespace

TEST_F(ModelFileTest, HandWrittenFileIsReadAndWrittenBackByteIdentical)
{
    const std::string original = FixtureText();
    WriteAll(ModelFile(), original);
    auto model = LoadPlain();

    // Two "Table" elements of one name make one entry with both sources in order.
    CQuorModelFileTable* buy = model->FindTable("BUY");
    ASSERT_NE(buy, nullptr);
    ASSERT_EQ(buy->GetSourceCount(), 2);
    // This is the lower case text that sources are compared by, not the spelling a save writes.
    EXPECT_STREQ(buy->GetSourceText(0), "data\\buy.xls[buy]");
    EXPECT_STREQ(buy->GetSourceBracketPart(1), "purchases");
    EXPECT_FALSE(buy->IsSourceEnabled(1));
    EXPECT_EQ(model->FindTable("RECEIVE")->m_nKind, TABLEKIND_SUPPLY_DEMAND);
    EXPECT_EQ(model->FindTable("CAPS")->m_nKind, TABLEKIND_SUBMODELS);
    // Standard tables are registered without sources.
    ASSERT_NE(model->FindTable("PERIODS"), nullptr);
    EXPECT_EQ(model->FindTable("PERIODS")->GetSourceCount(), 0);

    EXPECT_STREQ(model->m_settings.m_CaseStack.GetValue(), "Base, High & Low");
    EXPECT_EQ(model->m_settings.m_ModelType.GetValue(), MODELTYPE_PERIODIC);
    EXPECT_DOUBLE_EQ(model->m_settings.m_MSCALE.GetValue(), 2.5);
    ASSERT_EQ(model->m_servers.GetSize(), 1);
    EXPECT_STREQ(model->m_servers[0]->m_strParameters, "-mode \"fast\" -n 3");
    ASSERT_EQ(model->m_tiboTables.GetSize(), 1);
    EXPECT_TRUE(model->m_tiboTables[0]->m_bKeepDatabaseServerAround);
    EXPECT_STREQ(model->m_strVersion, "18.2.0");
    EXPECT_EQ(model->m_userEquations.GetSize(), 2);
    EXPECT_EQ(model->m_userEquationVariables.GetSize(), 1);
    // A section the program does not know is kept as raw text, so that a save can put it back.
    // Calling rfind with position 0 tests only whether the text starts with the tag.
    ASSERT_EQ(model->m_unknownSections.size(), 1u);
    EXPECT_EQ(model->m_unknownSections[0].rfind("<FutureSection", 0), 0u);
    EXPECT_EQ(model->GetLoadWarnings().GetSize(), 0);

    ASSERT_TRUE(model->Save(model->m_strVersion, "", FALSE)) << model->GetLastError().GetString();
    EXPECT_EQ(ReadAll(ModelFile()), original);
}

// A save of a model nobody changed leaves its file byte for byte as it was,
// and makes no backup: the example's own file (its header, the order of its
// settings, the start time the load fills in are not rewritten). A changed
// model is written; so is one whose file someone else changed since.
TEST_F(ModelFileTest, SavingAnUnchangedModelLeavesItsFileAsItWas)
{
    fs::remove_all(m_dir);
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", m_dir));
    const std::string original = ReadAll(ModelFile());
    auto model = LoadPlain();
    // Nothing is written, so nothing is replaced and no backup is due, even in the round that asks
    // for one.
    for (BOOL backups : {FALSE, TRUE})
    {
        ASSERT_TRUE(model->Save(kProgramVersionNumbers, "", backups)) << model->GetLastError().GetString();
        EXPECT_EQ(ReadAll(ModelFile()), original);
        EXPECT_FALSE(fs::exists(m_dir / "QuorModel.Bak"));
    }
    // A setting set to what it already holds is no change.
    model->m_settings.m_MAXPASS.SetValue(model->m_settings.m_MAXPASS.GetValue());
    ASSERT_TRUE(model->Save(kProgramVersionNumbers, "", TRUE));
    EXPECT_EQ(ReadAll(ModelFile()), original);

    // Adding to the current value makes a real change whatever the example holds; a fixed number
    // might equal it, and then the save would write nothing.
    model->m_settings.m_MAXPASS.SetValue(model->m_settings.m_MAXPASS.GetValue() + 1);
    EXPECT_TRUE(model->HasUnsavedChanges());
    ASSERT_TRUE(model->Save(kProgramVersionNumbers, "", TRUE));
    EXPECT_FALSE(model->HasUnsavedChanges());
    const std::string changed = ReadAll(ModelFile());
    EXPECT_NE(changed, original);
    EXPECT_EQ(ReadAll(m_dir / "QuorModel.Bak"), original);
    // Saved again unchanged: the file stays as that save wrote it.
    fs::remove(m_dir / "QuorModel.Bak");
    ASSERT_TRUE(model->Save(kProgramVersionNumbers, "", TRUE));
    EXPECT_EQ(ReadAll(ModelFile()), changed);
    EXPECT_FALSE(fs::exists(m_dir / "QuorModel.Bak"));
}

// Every save that writes keeps the file it replaces, whatever the backups
// flag says, and the session's first dated copy (the file as it was opened)
// stays beside QuorModel.Bak, which each later save replaces.
TEST_F(ModelFileTest, EverySaveKeepsTheFileItReplacesAndTheFirstCopyOfTheSession)
{
    fs::remove_all(m_dir);
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", m_dir));
    const std::string opened = ReadAll(ModelFile());
    auto model = LoadPlain();
    // Returns the contents, not the names, of the dated backups. The prefix with the first two
    // digits of the year leaves out QuorModel.Bak itself.
    const auto datedCopies = [&]
    {
        std::vector<std::string> texts;
        for (const auto& e : fs::directory_iterator(m_dir))
        {
            const std::string name = e.path().filename().string();
            if (name.rfind("QuorModel.20", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".Bak")
                texts.push_back(ReadAll(e.path()));
        }
        return texts;
    };
    model->m_settings.m_MAXPASS.SetValue(model->m_settings.m_MAXPASS.GetValue() + 1);
    ASSERT_TRUE(model->Save(kProgramVersionNumbers, "", FALSE)) << model->GetLastError().GetString();
    const std::string first = ReadAll(ModelFile());
    EXPECT_EQ(ReadAll(m_dir / "QuorModel.Bak"), opened) << "a save without the backups flag keeps one too";
    EXPECT_EQ(datedCopies(), std::vector<std::string>{opened});

    // A second save within the same second keeps the session's first copy.
    model->m_settings.m_MAXPASS.SetValue(model->m_settings.m_MAXPASS.GetValue() + 1);
    ASSERT_TRUE(model->Save(kProgramVersionNumbers, "", FALSE));
    // QuorModel.Bak has moved on to the file as the first save wrote it, so the opened file now
    // survives only in a dated copy.
    EXPECT_EQ(ReadAll(m_dir / "QuorModel.Bak"), first);
    const std::vector<std::string> copies = datedCopies();
    // A search and not a comparison of lists: one dated copy exists if both saves fell in the same
    // second, two if they did not, and a directory is listed in no fixed order.
    EXPECT_NE(std::find(copies.begin(), copies.end(), opened), copies.end()) << "the file as opened is kept";
}

// A model file another program changed since it was read: the model as it
// was read writes nothing over it; a changed model is not saved over it
// (naming the file) until the overwrite is allowed, and then the other
// program's file is the backup.
TEST_F(ModelFileTest, AFileChangedOnDiskIsOverwrittenOnlyWhenAllowed)
{
    fs::remove_all(m_dir);
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", m_dir));
    const std::string original = ReadAll(ModelFile());
    auto model = LoadPlain();
    EXPECT_FALSE(model->ModelFileChangedOnDisk());
    std::string theirs = original;
    // 10 is the length of <Settings>, so the new setting goes in directly after the opening tag
    // and the file stays a model that can be read.
    theirs.insert(theirs.find("<Settings>") + 10, "<Setting><Name>MAXPASS</Name><Value>77</Value></Setting>");
    WriteAll(ModelFile(), theirs);
    EXPECT_TRUE(model->ModelFileChangedOnDisk());

    // Save succeeds here without writing: the session has no change of its own, so the other
    // program's text is not a conflict.
    ASSERT_TRUE(model->Save(kProgramVersionNumbers, "", TRUE));
    EXPECT_EQ(ReadAll(ModelFile()), theirs) << "nothing of the session's to save";
    EXPECT_FALSE(fs::exists(m_dir / "QuorModel.Bak"));

    model->m_settings.m_MAXPASS.SetValue(5);
    // Now both sides have changed. The save is refused and the message names the file, so the user
    // can tell which one is meant.
    EXPECT_FALSE(model->Save(kProgramVersionNumbers, "", TRUE));
    EXPECT_NE(model->GetLastError().Find("was changed by another program"), -1) << model->GetLastError().GetString();
    EXPECT_NE(model->GetLastError().Find(ModelFile().string().c_str()), -1);
    EXPECT_EQ(ReadAll(ModelFile()), theirs);

    model->AllowOverwriteOfChangedFile();
    ASSERT_TRUE(model->Save(kProgramVersionNumbers, "", TRUE)) << model->GetLastError().GetString();
    EXPECT_NE(ReadAll(ModelFile()), theirs);
    // The backup holds what was on disk just before the write, the other program's text, and not
    // what this model once read.
    EXPECT_EQ(ReadAll(m_dir / "QuorModel.Bak"), theirs);
    // After its own save the model takes the new file as the one it knows, so the next save needs
    // no permission.
    EXPECT_FALSE(model->ModelFileChangedOnDisk());

    // Dropped changes write nothing.
    model->m_settings.m_MAXPASS.SetValue(6);
    model->DropUnsavedChanges();
    const std::string saved = ReadAll(ModelFile());
    ASSERT_TRUE(model->Save(kProgramVersionNumbers, "", TRUE));
    EXPECT_EQ(ReadAll(ModelFile()), saved);
}

TEST_F(ModelFileTest, ProjectWrittenModelRoundTripsAndWritesOnlyNonDefaultSettings)
{
    {
        CQuorModelFile model;
        PlainForm(model);
        // No file exists yet. With FALSE as the fourth argument that is accepted, and the model
        // starts from the defaults with its standard tables.
        ASSERT_TRUE(model.Load("Demo", Parent(), "Xlsx", FALSE, FALSE));
        CQuorModelFileTable* sell = model.FindTable("SELL");
        ASSERT_NE(sell, nullptr);
        // The full path is shortened by the model folder, so the file will hold
        // Data\Sell.xlsx[SELL]. The name keeps its capitals although sources are compared in lower
        // case.
        sell->AddSource(CString(m_dir.string().c_str()) + "\\Data\\Sell.xlsx", "SELL", model.GetModelDirectory(), true,
                        COleDateTime());
        auto* server = new CServer("sim.xls");
        // Quotes are stored as @@@, so this text becomes say @@@hi@@@ in the file and is turned
        // back on loading.
        server->m_strParameters = "say \"hi\"";
        model.m_servers.Add(server);
        // Only values away from their default are written, so the test moves this one by 7 from
        // wherever the default stands.
        model.m_settings.m_MAXPASS.SetValue(model.m_settings.m_MAXPASS.GetValue() + 7);
        model.m_settings.m_RECINVSP.SetValueText("5");        // never written
        model.m_settings.m_DbInfoPassword.SetValue("s3cret"); // written protected
        model.m_dbConnection.m_strPassword = "s3cret";
        model.m_reportSelectionXml = "<ReportConfiguration><Report name=\"x\" /></ReportConfiguration>";
        ASSERT_TRUE(model.Save("18.2.0", "", TRUE));
    }
    const std::string first = ReadAll(ModelFile());
    EXPECT_EQ(first.find("RECINVSP"), std::string::npos);
    // The search runs over the whole text, so it covers the setting and the connection, both of
    // which were given the password.
    EXPECT_EQ(first.find("s3cret"), std::string::npos) << "a password is never written in the clear";
    EXPECT_NE(first.find("<Name>DbInfoPassword</Name>"), std::string::npos);
    EXPECT_NE(first.find("<Name>ModelExt</Name>"), std::string::npos) << "Xlsx differs from the default";
    EXPECT_NE(first.find("say @@@hi@@@"), std::string::npos);
    EXPECT_NE(first.find("<File>Data\\Sell.xlsx[SELL]</File>"), std::string::npos) << "the planner's spelling";
    EXPECT_EQ(first.find("<Name>BUY</Name>"), std::string::npos) << "entries without sources are not written";
    EXPECT_FALSE(fs::exists(m_dir / "QuorModel.Bak")) << "no backup without an earlier file";

    auto model = LoadPlain();
    EXPECT_STREQ(model->m_settings.m_DbInfoPassword.GetValue(), "s3cret");
    EXPECT_STREQ(model->m_dbConnection.m_strPassword, "s3cret");
    EXPECT_STREQ(model->m_servers[0]->m_strParameters, "say \"hi\"");
    EXPECT_EQ(model->m_settings.m_MAXPASS.GetValue(), GetDefaultModelSettings().m_MAXPASS.GetValue() + 7);

    // A setting set back to its default leaves the file.
    model->m_settings.m_MAXPASS.SetValue(GetDefaultModelSettings().m_MAXPASS.GetValue());
    ASSERT_TRUE(model->Save("18.2.0", "", FALSE));
    const std::string second = ReadAll(ModelFile());
    EXPECT_EQ(second.find("<Name>MAXPASS</Name>"), std::string::npos);

    // Read and written again, unchanged.
    auto again = LoadPlain();
    ASSERT_TRUE(again->Save("18.2.0", "", FALSE));
    const std::string third = ReadAll(ModelFile());
    // The protected password differs from save to save (a new nonce); the rest is identical.
    auto stripValues = [](std::string s)
    {
        // Cuts each protected value from its prefix up to the next tag. The prefix goes with it,
        // so searching again from the start finds the next value and the loop ends.
        size_t p = s.find("QPT1:");
        while (p != std::string::npos)
        {
            size_t e = s.find('<', p);
            s.erase(p, e - p);
            p = s.find("QPT1:");
        }
        return s;
    };
    EXPECT_EQ(stripValues(third), stripValues(second));
}

// A file the programs wrote is read as current: no setting is converted as
// if an older version had written it.
TEST_F(ModelFileTest, AFileWrittenWithTheProgramsVersionIsNotConverted)
{
    {
        CQuorModelFile model;
        PlainForm(model);
        ASSERT_TRUE(model.Load("Demo", Parent(), "Xlsx", FALSE, FALSE));
        // A load of a file older than 17.9.0 may set this option to 1. Finding 0 again after the
        // reload shows that the version just saved was not taken for an older one.
        ASSERT_EQ(model.m_settings.m_QLAV_InfeasibilityBreakersOption.GetValue(), 0);
        ASSERT_TRUE(model.Save(kProgramVersionNumbers, "", FALSE));
    }
    auto model = LoadPlain();
    EXPECT_STREQ(model->m_strVersion, kProgramVersionNumbers);
    EXPECT_EQ(model->m_settings.m_QLAV_InfeasibilityBreakersOption.GetValue(), 0);
}

TEST_F(ModelFileTest, SaveInterruptedAfterTheTemporaryFileLeavesTheOldFileIntact)
{
    WriteAll(ModelFile(), FixtureText());
    auto model = LoadPlain();
    model->m_settings.m_MAXPASS.SetValue(99);

    CString tempSeen;
    // The hook runs when the temporary file is complete but the model file is not yet replaced;
    // returning FALSE makes the save fail at that point. The lambda refers to a local, so it must
    // not stay set after the test.
    CQuorModelFile::SetAfterTemporaryWriteHook(
        [&](const CString& temp)
        {
            tempSeen = temp;
            return FALSE;
        });
    EXPECT_FALSE(model->Save("18.2.0", "", TRUE));
    EXPECT_NE(model->GetLastError().Find("unchanged"), -1) << model->GetLastError().GetString();
    EXPECT_FALSE(tempSeen.IsEmpty());
    EXPECT_EQ(ReadAll(ModelFile()), FixtureText());
    // Counts everything in the folder, so a leftover under any name would show up, not only the
    // names a save is known to use.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_dir))
        ++files;
    EXPECT_EQ(files, 1) << "neither the temporary file nor a backup is left behind";

    // Without the failure the save goes through and keeps the old file as backups.
    CQuorModelFile::SetAfterTemporaryWriteHook(nullptr);
    ASSERT_TRUE(model->Save("18.2.0", "", TRUE));
    EXPECT_NE(ReadAll(ModelFile()).find("<Name>MAXPASS</Name>"), std::string::npos);
    EXPECT_EQ(ReadAll(m_dir / "QuorModel.Bak"), FixtureText());
    int stamped = 0;
    for (const auto& e : fs::directory_iterator(m_dir))
    {
        std::string name = e.path().filename().string();
        // A dated backup is recognised by the length of its name, 33 characters, along with prefix
        // and ending. Only the length of the sample name counts, not its date.
        if (name != "QuorModel.Bak" && name.size() == std::string("QuorModel.2026.01.01.00.00.00.Bak").size() &&
            name.rfind("QuorModel.", 0) == 0 && name.substr(name.size() - 4) == ".Bak")
        {
            ++stamped;
            EXPECT_EQ(ReadAll(e.path()), FixtureText());
        }
    }
    EXPECT_EQ(stamped, 1);
}

TEST_F(ModelFileTest, SaveNeverWritesThroughALinkPlantedAtATemporaryName)
{
    // Someone who may write to a shared model folder plants links to a file of
    // the saving user at every temporary name a save could be expected to use.
    WriteAll(ModelFile(), FixtureText());
    auto model = LoadPlain();
    // The target lies outside the model folder, so the save has no business with it, and a changed
    // content could only come through one of the links.
    const fs::path victim = m_parent / "victim.txt";
    WriteAll(victim, "precious");
    // The save runs in this process, so the names with this process id are the ones it would be
    // expected to pick.
    const std::string pid = std::to_string(::getpid());
    std::vector<fs::path> links;
    for (int n = 0; n < 64; ++n)
        links.push_back(m_dir / ("QuorModel.qorx.tmp-" + pid + "-" + std::to_string(n)));
    links.push_back(m_dir / ("QuorModel.Bak.tmp-" + pid));
    links.push_back(m_dir / ("QuorModel.qorx.tmp-" + pid));
    for (const fs::path& link : links)
        fs::create_symlink(victim, link);

    model->m_settings.m_MAXPASS.SetValue(99);
    ASSERT_TRUE(model->Save("18.2.0", "", TRUE)) << model->GetLastError().GetString();
    // An unchanged target shows that the save created its temporary file afresh instead of opening
    // a name that already existed.
    EXPECT_EQ(ReadAll(victim), "precious");
    EXPECT_NE(ReadAll(ModelFile()).find("<Name>MAXPASS</Name>"), std::string::npos);
    EXPECT_EQ(ReadAll(m_dir / "QuorModel.Bak"), FixtureText());
    for (const fs::path& link : links)
        EXPECT_TRUE(fs::is_symlink(link)) << link << ": what the save did not create stays";
}

TEST_F(ModelFileTest, SaveKeepsTheModeOfAPrivateModelFileAndItsBackups)
{
    WriteAll(ModelFile(), FixtureText());
    // Reading and writing for the owner only, mode 600. Setting it with replace drops whatever
    // other bits the umask had left on the new file.
    const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(ModelFile(), privateMode, fs::perm_options::replace);
    auto model = LoadPlain();
    model->m_settings.m_MAXPASS.SetValue(99);
    ASSERT_TRUE(model->Save("18.2.0", "", TRUE)) << model->GetLastError().GetString();
    int files = 0;
    // Goes through every file in the folder, because a backup with a wider mode would let others
    // read the content of a private model.
    for (const auto& e : fs::directory_iterator(m_dir))
    {
        ++files;
        EXPECT_EQ(e.status().permissions(), privateMode) << e.path();
    }
    EXPECT_EQ(files, 3) << "the model file, QuorModel.Bak and the timestamped backup";

    // A backup that is replaced keeps its own mode, never wider than the model file's.
    fs::permissions(m_dir / "QuorModel.Bak", fs::perms::owner_read, fs::perm_options::replace);
    ASSERT_TRUE(model->Save("18.2.0", "", TRUE)) << model->GetLastError().GetString();
    EXPECT_EQ(fs::status(m_dir / "QuorModel.Bak").permissions(), fs::perms::owner_read);
    EXPECT_EQ(fs::status(ModelFile()).permissions(), privateMode);
}

TEST_F(ModelFileTest, SaveKilledMidwayIsCleanedUpByTheNextSave)
{
    WriteAll(ModelFile(), FixtureText());
    // The pipe lets the child report that it has reached the hook, so the parent does not have to
    // guess how long the save takes.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The save runs in a child process because it has to be killed outright: no destructor or
    // error path of the program gets the chance to clean up.
    const pid_t killed = ::fork();
    if (killed == 0)
    {
        auto model = LoadPlain();
        // Sends one byte and then sleeps, which holds the child between the finished temporary
        // file and the replacing of the model file until it is killed.
        CQuorModelFile::SetAfterTemporaryWriteHook(
            [&](const CString&)
            {
                (void)!::write(ready[1], "x", 1);
                ::pause();
                return TRUE;
            });
        model->m_settings.m_MAXPASS.SetValue(98); // a change, so that the save writes
        model->Save("18.2.0", "", TRUE);
        ::_exit(0);
    }
    char byte = 0;
    // Blocks until the byte arrives, so the kill comes after the temporary file was written and
    // not before.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // Counts the names that contain the temporary marker; each comparison adds 0 or 1.
    auto temporaries = [&]
    {
        int n = 0;
        for (const auto& e : fs::directory_iterator(m_dir))
            n += e.path().filename().string().find(".tmp-") != std::string::npos;
        return n;
    };
    EXPECT_EQ(temporaries(), 1);
    // The model file is replaced only after the hook, so a save stopped there has not touched it.
    EXPECT_EQ(ReadAll(ModelFile()), FixtureText());

    // The next save, in a process started later, removes the leftover.
    ::usleep(50 * 1000);
    // The result comes back as the exit code, 0 for a successful save, because a failed
    // expectation inside a child would not reach the parent. Leaving with _exit keeps the child
    // from running the rest of the test program.
    const pid_t next = ::fork();
    if (next == 0)
    {
        auto model = LoadPlain();
        model->m_settings.m_MAXPASS.SetValue(99);
        ::_exit(model->Save("18.2.0", "", TRUE) ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(next, &status, 0), next);
    // The exit code has a meaning only if the child ended by itself, so WIFEXITED is asked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(ReadAll(ModelFile()).find("<Name>MAXPASS</Name>"), std::string::npos);
    EXPECT_EQ(temporaries(), 0);
}

TEST_F(ModelFileTest, ProtectedFileRoundTripsUnderTheKeyAndFailsClearlyUnderAnother)
{
    WriteAll(ModelFile(), FixtureText());
    auto plain = LoadPlain();
    // The opposite of what PlainForm sets. These two flags alone do not turn a plain file into a
    // protected one, as the save below shows.
    plain->m_bConversionAccepted = true;
    plain->m_bArchiveBeforeConversion = false;
    // A plain file keeps its form: it is written protected only when asked.
    ASSERT_TRUE(plain->Save("18.2.0", "", FALSE));
    EXPECT_EQ(ReadAll(ModelFile()), FixtureText());
    // Asking for the other form is enough to make the save write, although no setting has changed.
    plain->m_bProtectedForm = true;
    ASSERT_TRUE(plain->Save("18.2.0", "", FALSE));
    const std::string protectedText = ReadAll(ModelFile());
    EXPECT_EQ(protectedText.rfind(QUOR_PROTECTED_TEXT_PREFIX, 0), 0u);
    EXPECT_TRUE(CQuorModelFile::IsModelFileTextProtected(CString(ModelFile().string())));

    // Loaded without PlainForm, so that the form comes from the file and not from the test.
    CQuorModelFile back;
    back.m_bUnattended = true;
    ASSERT_TRUE(back.Load("Demo", Parent(), "Xls", TRUE, FALSE)) << back.GetLastError().GetString();
    EXPECT_STREQ(back.m_settings.m_CaseStack.GetValue(), "Base, High & Low");
    EXPECT_EQ(back.m_unknownSections.size(), 1u);
    // Read protected, it is saved protected again.
    EXPECT_TRUE(back.m_bProtectedForm);
    ASSERT_TRUE(back.Save("18.2.0", "", FALSE));
    EXPECT_EQ(ReadAll(ModelFile()).rfind(QUOR_PROTECTED_TEXT_PREFIX, 0), 0u);
    // Sets the model back to the plain form, so the next save really writes. That its result
    // equals the hand-written file shows that the writer gives the same layout, order and unknown
    // section.
    PlainForm(back);
    ASSERT_TRUE(back.Save("18.2.0", "", FALSE));
    EXPECT_EQ(ReadAll(ModelFile()), FixtureText());

    // The same protected file under another installation key.
    WriteAll(ModelFile(), protectedText);
    {
        // Puts the second key in place of the first. The caches have to be dropped after the
        // flush, or the load below would still use the first key and succeed.
        CSettingsStore store(m_settings.SettingsDir().string());
        ASSERT_TRUE(
            store.SetString(SettingsHive::LocalMachine, GetProtectionKeyPath(), QUOR_INSTALLATION_KEY_VALUE, kKeyB));
        ASSERT_TRUE(store.Flush());
    }
    CSettingsStore::ResetGlobal();
    ResetInstallationKeyCache();
    CQuorModelFile wrong;
    wrong.m_bUnattended = true;
    EXPECT_FALSE(wrong.Load("Demo", Parent(), "Xls", TRUE, FALSE));
    // The message has to name the stored value that holds the key, since the file is intact and
    // only the key does not fit.
    EXPECT_NE(wrong.GetLastError().Find(QUOR_INSTALLATION_KEY_VALUE), -1) << wrong.GetLastError().GetString();
    EXPECT_FALSE(wrong.Save("18.2.0", "", TRUE)) << "a model that failed to load is never saved over its file";
    EXPECT_EQ(ReadAll(ModelFile()), protectedText);
}

TEST_F(ModelFileTest, BadFilesFailWithAMessageAndAreNeverOverwritten)
{
    const std::string fixture = FixtureText();
    struct Case
    {
        const char* what;
        std::string text;
        const char* messagePart;
    };
    // The message depends on how far reading gets: half a file still looks like XML and is
    // reported as broken XML, plain words are neither XML nor protected, and an empty file has its
    // own message.
    const Case cases[] = {
        {"not XML", "<this is not xml", "not a valid XML document"},
        {"truncated", fixture.substr(0, fixture.size() / 2), "not a valid XML document"},
        {"neither XML nor protected", "hello", "neither an XML document nor a protected model file"},
        {"empty", "", "empty"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteAll(ModelFile(), c.text);
        auto model = LoadPlain(FALSE);
        EXPECT_NE(model->GetLastError().Find(c.messagePart), -1) << model->GetLastError().GetString();
        // A model that did not load would write defaults over the user's file. The save is
        // therefore refused, and it leaves no backup either.
        EXPECT_FALSE(model->Save("18.2.0", "", TRUE));
        EXPECT_EQ(ReadAll(ModelFile()), c.text);
        EXPECT_FALSE(fs::exists(m_dir / "QuorModel.Bak"));
    }
}

TEST_F(ModelFileTest, AnyVersionTextOpensAndComparesAsText)
{
    // A version with words after the numbers opens; the settings conversion
    // compares it with "17.9.0" as text.
    struct Case
    {
        const char* version;
        int include; // QLAV_IncludeInfeasibilityBreakers after loading
        int option;  // QLAV_InfeasibilityBreakersOption after loading
    };
    // Text is compared character by character. 17.8.5 SP1 is settled at its fourth character, 8
    // before 9, while 17.9.0 SP1 contains all of 17.9.0 and more, and so sorts after it.
    const Case cases[] = {
        {"17.9.0 SP1", 4, 0}, // not older than 17.9.0: stored as it stands
        {"17.8.5 SP1", 1, 1}, // older: the old value 4 becomes option 1
        {"Release 9", 4, 0},  // "R" sorts after "1": later
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        WriteAll(ModelFile(), std::string(R"(<?xml version="1.0"?>
<QuorConfiguration>
  <Version>)") + c.version + R"(</Version>
  <Settings>
    <Setting><Name>QLAV_IncludeInfeasibilityBreakers</Name><Value>4</Value></Setting>
  </Settings>
</QuorConfiguration>
)");
        auto model = LoadPlain();
        EXPECT_STREQ(model->m_strVersion, c.version);
        EXPECT_EQ(model->m_settings.m_QLAV_IncludeInfeasibilityBreakers.GetValue(), c.include);
        EXPECT_EQ(model->m_settings.m_QLAV_InfeasibilityBreakersOption.GetValue(), c.option);
    }
}

TEST_F(ModelFileTest, ReceiveAndShipAreSupplyAndDemandTablesWhateverTheFileSays)
{
    // The file gives RECEIVE and SHIP two different types, so at most one could be right by
    // chance. Both ending up as supply and demand shows that the load sets the kind.
    WriteAll(ModelFile(), R"(<?xml version="1.0"?>
<QuorConfiguration>
  <Version>18.2.0</Version>
  <Tables>
    <Table><Name>RECEIVE</Name><File>r.xls</File><Enabled>1</Enabled><TableType>5</TableType></Table>
    <Table><Name>SHIP</Name><File>s.xls</File><Enabled>1</Enabled><TableType>0</TableType></Table>
    <Table><Name>BUY</Name><File>b.xls</File><Enabled>1</Enabled><TableType>5</TableType></Table>
  </Tables>
</QuorConfiguration>
)");
    auto model = LoadPlain();
    for (const char* name : {"RECEIVE", "SHIP"})
    {
        ASSERT_NE(model->FindTable(name), nullptr) << name;
        EXPECT_EQ(model->FindTable(name)->m_nKind, TABLEKIND_SUPPLY_DEMAND) << name;
    }
    EXPECT_EQ(model->FindTable("BUY")->m_nKind, 5) << "other tables keep the kind the file gives";
}

TEST_F(ModelFileTest, WrongValueTypesAndSourcelessTablesAreReportedAndLoadingGoesOn)
{
    // Mixes entries that call for a warning with others that are silently adjusted or ignored, so
    // that the exact number of warnings can be checked.
    WriteAll(ModelFile(), R"(<?xml version="1.0"?>
<QuorConfiguration>
  <Version>18.2.0</Version>
  <Tables>
    <Table><Name>BUY</Name><File>buy.xls</File><Enabled>1</Enabled><TableType>8</TableType></Table>
    <Table><Name>LOST</Name><Enabled>1</Enabled><TableType>5</TableType></Table>
    <Table><Name>ADDITIVE</Name><File>a.xls</File><Enabled>1</Enabled><TableType>5</TableType></Table>
  </Tables>
  <Settings>
    <Setting><Name>MAXPASS</Name><Value>abc</Value></Setting>
    <Setting><Name>MSCALE</Name><Value>0.0</Value></Setting>
    <Setting><Name>SkedDate</Name><Value>1/1/2020</Value></Setting>
    <Setting><Name>VENK_UseGOCRInitialization</Name><Value>1</Value></Setting>
    <Setting><Name>LaterVersionSetting</Name><Value>7</Value></Setting>
  </Settings>
</QuorConfiguration>
)");
    auto model = LoadPlain();
    const CStringArray& warnings = model->GetLoadWarnings();
    // Only the table without a file and the value that is not a number are reported. The MSCALE of
    // 0.0 becomes 1.0, the two settings after it stay at their defaults and the unknown one is
    // kept, all without a warning.
    ASSERT_EQ(warnings.GetSize(), 2);
    EXPECT_NE(warnings[0].Find("LOST"), -1) << warnings[0].GetString();
    EXPECT_NE(warnings[1].Find("MAXPASS"), -1) << warnings[1].GetString();
    EXPECT_EQ(model->m_settings.m_MAXPASS.GetValue(), GetDefaultModelSettings().m_MAXPASS.GetValue());
    EXPECT_DOUBLE_EQ(model->m_settings.m_MSCALE.GetValue(), 1.0);
    EXPECT_EQ(model->m_settings.m_VENK_UseGOCRInitialization.GetValue(), 0);
    EXPECT_STREQ(model->m_settings.m_SkedDate.GetValueText(), GetDefaultModelSettings().m_SkedDate.GetValueText());
    // The table without a file is still entered; it just has no sources.
    ASSERT_NE(model->FindTable("LOST"), nullptr);
    EXPECT_EQ(model->FindTable("LOST")->GetSourceCount(), 0);
    EXPECT_EQ(model->FindTable("ADDITIVE")->m_nKind, TABLEKIND_BLENDING) << "forced after loading";

    // Attended, the problems are shown once, together.
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    // The previous presenter is kept because this one is a local and must be taken out again
    // before it goes out of scope.
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    EnableMessageBoxes(TRUE);
    CQuorModelFile attended;
    PlainForm(attended);
    EXPECT_TRUE(attended.Load("Demo", Parent(), "Xls", TRUE, FALSE));
    EnableMessageBoxes(FALSE);
    SetMessagePresenter(previous);
    // The load has two warnings but gives one message that holds both, so the user has one box to
    // close.
    ASSERT_EQ(presenter.GetMessages().size(), 1u);
    EXPECT_NE(presenter.GetMessages()[0].text.Find("MAXPASS"), -1);

    // A setting this program does not know changes nothing but is written back
    // with a change that is saved.
    model->m_settings.m_MAXPASS.SetValue(12);
    ASSERT_TRUE(model->Save("18.2.0", "", FALSE));
    EXPECT_NE(ReadAll(ModelFile()).find("<Name>LaterVersionSetting</Name>\n      <Value>7</Value>"), std::string::npos);
}

TEST_F(ModelFileTest, MissingModelFileGivesAnEmptyModelAtDefaults)
{
    CQuorModelFile model;
    ASSERT_TRUE(model.Load("Demo", Parent(), "xlsx", FALSE, FALSE));
    EXPECT_STREQ(model.GetWorkbookExtension(), "Xlsx") << "a new model takes the extension it is given";
    // For a file that does not exist the answer is TRUE.
    EXPECT_TRUE(CQuorModelFile::IsModelFileTextProtected(CString(ModelFile().string())));
    // Unlike the Load call above, this one needs the file and fails without it.
    EXPECT_FALSE(CQuorModelFile().LoadFromDirectory("Demo", CString(m_dir.string())));
    // Sorted, with every standard table once.
    for (int i = 1; i < model.m_tables.GetSize(); ++i)
        EXPECT_LT(model.m_tables[i - 1]->m_strName.Compare(model.m_tables[i]->m_strName), 0);
    EXPECT_EQ(model.FindTable("GBLNPER"), nullptr) << "only for global periodic models";
}

TEST_F(ModelFileTest, EnvironmentAndFlagsAfterLoading)
{
    ::setenv("CONOPT", "1", 1);
    ::setenv("LST_REPORT", "2", 1);
    CQuorModelFile model;
    ASSERT_TRUE(model.Load("Demo", Parent(), "Xls", FALSE, FALSE));
    EXPECT_EQ(model.m_settings.m_VENK_Solver.GetValue(), 1);
    // The variable holds 2 but the setting becomes 1: it is an on or off flag, not a number passed
    // through.
    EXPECT_EQ(model.m_settings.m_UseLstReportsOn.GetValue(), 1);
    ::setenv("LST_REPORT", "0", 1);
    // Reads the variable again on a model that is already loaded, and can switch the setting off
    // as well as on.
    model.ApplyListingReportEnvironment();
    EXPECT_EQ(model.m_settings.m_UseLstReportsOn.GetValue(), 0);
    ::unsetenv("CONOPT");
    ::unsetenv("LST_REPORT");

    // The return value tells whether the type really changed; setting the current type leaves the
    // changed flag alone.
    EXPECT_FALSE(model.SetModelType(model.m_settings.m_ModelType.GetValue()));
    EXPECT_FALSE(model.m_bModelTypeChanged);
    EXPECT_TRUE(model.SetModelType(MODELTYPE_GLOBAL));
    EXPECT_TRUE(model.m_bModelTypeChanged);
    EXPECT_TRUE(model.IsGlobal());
}

TEST(ApplicationModel, MadeOnceAndOwnsItself)
{
    CQUOR32App app;
    CQuorModelFile& model = CreateApplicationModel(app);
    // The second call hands back the first object and does not make another. The application holds
    // it, so the reference is good for as long as app lives.
    EXPECT_EQ(&CreateApplicationModel(app), &model);
    EXPECT_EQ(model.m_pOwnerModel, &model);
    EXPECT_EQ(app.m_model.get(), &model);
}

TEST_F(ModelFileTest, CorrectedFormulaRangeIsSavedAtOnceKeepingTheConnection)
{
    // Shows the input: ModelExt
    WriteAll(ModelFile(), R"(<?xml version="1.0" encoding="UTF-8"?>
<QuorConfiguration>
  <Version>18.2.0</Version>
  <Tables />
  <Settings>
    <Setting>
      <Name>ModelExt</Name>
      <Value>Xlsx</Value>
    </Setting>
    <Setting>
      <Name>DbInfoDatabaseType</Name>
      <Value>5</Value>
    </Setting>
    <Setting>
      <Name>DbInfoDataSource</Name>
      <Value>dbserver</Value>
    </Setting>
  </Settings>
  <Formulas>
    <Formula>
      <PropertyName>P</PropertyName>
      <Expression>ln(X)</Expression>
      <Ranges>
        <StartingRanges>
          <StartingRange>-2.5</StartingRange>
        </StartingRanges>
        <EndingRanges>
          <EndingRange>10</EndingRange>
        </EndingRanges>
      </Ranges>
    </Formula>
  </Formulas>
</QuorConfiguration>
)");
    // The range starts at -2.5, where ln is not defined. The load replaces the start with 1e+30
    // and writes the file itself, which is why no Save call comes before the file is read below.
    auto model = LoadPlain();
    EXPECT_EQ(model->m_dbConnection.GetKind(), 5);
    EXPECT_STREQ(model->GetWorkbookExtension(), "Xlsx");
    const std::string saved = ReadAll(ModelFile());
    EXPECT_NE(saved.find("<StartingRange>1e+30</StartingRange>"), std::string::npos) << saved;
    // The save inside the load has to come after the connection settings were taken over, or it
    // would write the file without them.
    EXPECT_NE(saved.find("<Value>dbserver</Value>"), std::string::npos) << "the connection read survives the save";
    EXPECT_NE(saved.find("<Value>Xlsx</Value>"), std::string::npos);
    EXPECT_TRUE(fs::exists(m_dir / "QuorModel.Bak"));
}

TEST_F(ModelFileTest, ProtectedFormKeepsTheTimestampedCopyOnlyWhenTheFileShrank)
{
    WriteAll(ModelFile(), FixtureText());
    auto model = LoadPlain();
    model->m_bConversionAccepted = true;
    model->m_bArchiveBeforeConversion = false;
    model->m_bProtectedForm = true;
    ASSERT_TRUE(model->Save("18.2.0", "", FALSE));
    // Measured once and used below to choose old files that lie just on either side of the size
    // limit.
    const size_t newSize = ReadAll(ModelFile()).size(); // the same for every save of this content

    auto stampedCopies = [&]
    {
        // The paths are collected first, so the caller can delete the files without disturbing a
        // directory listing still in progress.
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(m_dir))
        {
            std::string name = e.path().filename().string();
            if (name.rfind("QuorModel.20", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".Bak")
                found.push_back(e.path());
        }
        return found;
    };
    struct Case
    {
        size_t oldSize;
        bool kept;
    };
    // With a new size of 910 the old sizes are 910 * 100 / 90 + 1 = 1012 and 910 * 100 / 91 =
    // 1000. The new file is then 89.9 percent of the old one, and the dated copy is kept, or
    // exactly 91 percent, and it is not.
    const Case cases[] = {
        {newSize * 100 / 90 + 1, true}, // at most 90 percent of the old size
        {newSize * 100 / 91, false},    // 91 percent or more
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.oldSize);
        for (const fs::path& p : stampedCopies())
            fs::remove(p);
        // Only the size of the old file matters here, so filler will do as content.
        WriteAll(ModelFile(), std::string(c.oldSize, 'x'));
        // The filler is not the file the model knows, so the save would not replace it without
        // this permission. With it the save writes, although the model itself has not changed.
        model->AllowOverwriteOfChangedFile();
        ASSERT_TRUE(model->Save("18.2.0", "", TRUE));
        EXPECT_EQ(stampedCopies().size(), c.kept ? 1u : 0u);
        // QuorModel.Bak is made in both cases; the shrink rule decides only about the dated copy.
        EXPECT_EQ(ReadAll(m_dir / "QuorModel.Bak"), std::string(c.oldSize, 'x'));
    }
}

TEST_F(ModelFileTest, VersionAndSettingsFromTextInMemory)
{
    CQuorModelFile model;
    model.m_bUnattended = true;
    ASSERT_TRUE(model.ReadVersionAndSettings(FixtureText()));
    EXPECT_STREQ(model.m_strVersion, "18.2.0");
    EXPECT_EQ(model.m_settings.m_ModelType.GetValue(), MODELTYPE_PERIODIC);
    EXPECT_EQ(model.m_tables.GetSize(), 0) << "only the version and the settings are read";
    // The root element is not closed, so the text is not valid XML and the call answers FALSE.
    EXPECT_FALSE(model.ReadVersionAndSettings("<QuorConfiguration>"));
}

// The recursion settings the run reads under their XDR_ names take, at load,
// the advanced optimisation twin (QLAV_...) when UseQlavOn is set and the
// legacy name otherwise, each only when away from its default.
TEST_F(ModelFileTest, TheXdrRecursionSettingsTakeTheQlavTwinsOfAnAdvancedModel)
{
    // Shows the input: VPENALTY, QLAV_PGuessOptions, QLAV_InventorySpecBlendsInRecursedPools
    // Shows the input: QLAV_PeriodSpanningBlendRecipePenalty, QLAV_VirtualPoolingPenalty, QLAV_PropertyRecursionPenalty
    // Shows the input: QLAV_InitialPeriod2PeriodErrorDistributionFactor, QLAV_InitialModel2ModelErrorDistributionFactor
    struct Twin
    {
        const char *xdr, *qlav, *legacy, *qlavValue, *legacyValue;
    };
    // The two values of a pair differ, so the result shows which name was used: XDR_PGuessOptions
    // has to be 2 with UseQlavOn set and 1 without.
    const Twin twins[] = {
        {"XDR_PGuessOptions", "QLAV_PGuessOptions", "PGuessMethod", "2", "1"},
        {"XDR_InventorySpecBlendsInRecursedPools", "QLAV_InventorySpecBlendsInRecursedPools", "RECINVSP", "1", "2"},
        {"XDR_PeriodSpanningBlendRecipePenalty", "QLAV_PeriodSpanningBlendRecipePenalty", "XPENALTY", "150", "120"},
        {"XDR_VirtualPoolingPenalty", "QLAV_VirtualPoolingPenalty", "VPENALTY", "25", "30"},
        {"XDR_PropertyRecursionPenalty", "QLAV_PropertyRecursionPenalty", "RPENALTY", "5", "7"},
        {"XDR_InitialPeriod2PeriodErrorDistributionFactor", "QLAV_InitialPeriod2PeriodErrorDistributionFactor", "P2P",
         "0.05", "0.02"},
        {"XDR_InitialModel2ModelErrorDistributionFactor", "QLAV_InitialModel2ModelErrorDistributionFactor", "M2M",
         "0.04", "0.03"},
    };
    // Builds one setting without escaping, so name and value must not contain characters that are
    // special in XML.
    auto setting = [](const std::string& name, const std::string& value)
    { return "<Setting><Name>" + name + "</Name><Value>" + value + "</Value></Setting>"; };
    for (const int qlav : {1, 0})
    {
        SCOPED_TRACE(qlav);
        std::string text = "<?xml version=\"1.0\"?>\n<QuorConfiguration><Version>18.2.0</Version><Settings>" +
                           setting("UseQlavOn", std::to_string(qlav));
        // Both names of each pair are written in both rounds, so that UseQlavOn alone decides
        // between them.
        for (const Twin& t : twins)
            text += setting(t.qlav, t.qlavValue) + setting(t.legacy, t.legacyValue);
        text += "</Settings></QuorConfiguration>\n";
        // A new model for each round, so that no value of the first is still there in the second.
        CQuorModelFile model;
        model.m_bUnattended = true;
        ASSERT_TRUE(model.ReadVersionAndSettings(text));
        for (const Twin& t : twins)
        {
            const CSettingItem* xdr = model.m_settings.m_list.FindByName(t.xdr);
            ASSERT_NE(xdr, nullptr) << t.xdr;
            // Compared as numbers, because the setting may format its text differently from the
            // text in the file.
            EXPECT_DOUBLE_EQ(std::atof(xdr->GetValueText()), std::atof(qlav ? t.qlavValue : t.legacyValue)) << t.xdr;
        }
    }
}

// A model kept on a database server is reached with the server's own login
// when DbInfoTrustedConnectionOn is set (the stored user name is not sent),
// else with the stored user name. The server is stood in for by an SQLite
// file through its ODBC driver.
TEST_F(ModelFileTest, TheTrustedConnectionSettingChoosesHowTheModelDatabaseIsReached)
{
    // Shows the input: DbInfoUsername, DbInfoPassword, DbInfoDataSource, DbInfoDatabase, DbInfoTrustedConnectionOn
    const fs::path database = m_dir / "models.db";
    {
        // The block closes the database before the test connects to it. Its one table gives the
        // check at the end something to find, which proves that the connection reached this very
        // file.
        CDbConnection db;
        db.OpenFile(CString(database.string().c_str()), false, true);
        db.Execute("CREATE TABLE Models (Name TEXT)");
    }
    const char* before = std::getenv("QUOR_SQLSERVER_ODBC_DRIVER");
    // Copied into a string because a later setenv may make the pointer from getenv invalid. After
    // this the pointer is used only to tell whether the variable was set.
    const std::string kept = before != nullptr ? before : "";
    ::setenv("QUOR_SQLSERVER_ODBC_DRIVER", "SQLite3", 1);
    for (const int trusted : {0, 1})
    {
        SCOPED_TRACE(trusted);
        WriteAll(ModelFile(), "<?xml version=\"1.0\"?>\n<QuorConfiguration><Version>18.2.0</Version><Settings>"
                              "<Setting><Name>DbInfoDatabaseType</Name><Value>8</Value></Setting>"
                              "<Setting><Name>DbInfoDataSource</Name><Value>planning-server</Value></Setting>"
                              "<Setting><Name>DbInfoDatabase</Name><Value>" +
                                  database.string() +
                                  "</Value></Setting>"
                                  "<Setting><Name>DbInfoUsername</Name><Value>planner</Value></Setting>"
                                  "<Setting><Name>DbInfoPassword</Name><Value>pw-of-planner</Value></Setting>"
                                  "<Setting><Name>DbInfoTrustedConnectionOn</Name><Value>" +
                                  std::to_string(trusted) + "</Value></Setting></Settings></QuorConfiguration>\n");
        auto model = LoadPlain();
        CAdoConnection* connection = nullptr;
        OpenDbSourceConnection(connection, model->m_dbConnection, TRUE, CString());
        ASSERT_NE(connection, nullptr);
        const std::string text = connection->GetConnectionString().str();
        // Comparing two truth values checks both directions: the text must contain the phrase when
        // the setting is 1 and must lack it when it is 0.
        EXPECT_EQ(text.find("Integrated Security=SSPI") != std::string::npos, trusted != 0) << text;
        // The server name planning-server does not contain planner, so a hit can only be the user
        // name or the password.
        EXPECT_EQ(text.find("planner") != std::string::npos, trusted == 0) << text;
        // The password reaches the connection, never its shown text.
        EXPECT_EQ(model->m_dbConnection.m_strPassword, "pw-of-planner");
        EXPECT_EQ(text.find("pw-of-planner"), std::string::npos) << text;
        EXPECT_NE(text.find("planning-server"), std::string::npos) << text;
        EXPECT_TRUE(TableExists(connection, "Models"));
        // The connection is a plain pointer, so each round has to release its own.
        connection->Release();
    }
    // A variable that was not set has to be removed again; setting it to an empty text would be a
    // different state.
    if (before != nullptr)
        ::setenv("QUOR_SQLSERVER_ODBC_DRIVER", kept.c_str(), 1);
    else
        ::unsetenv("QUOR_SQLSERVER_ODBC_DRIVER");
}

TEST_F(ModelFileTest, ExternalModelsReadWithoutTheirEngineTravelAsAKeptSection)
{
    WriteAll(ModelFile(), FixtureText());
    CQuorModelFile model;
    model.m_bUnattended = true;
    PlainForm(model);
    // The last argument is TRUE here, unlike in LoadPlain, and the external models are then kept
    // as raw text. This gives two kept sections where the same file otherwise gives one.
    ASSERT_TRUE(model.Load("Demo", Parent(), "Xls", TRUE, TRUE));
    ASSERT_EQ(model.m_unknownSections.size(), 2u);
    EXPECT_EQ(model.m_unknownSections[0].rfind("<ExternalModels>", 0), 0u);
    model.m_settings.m_MAXPASS.SetValue(12); // a change, so that the save writes
    ASSERT_TRUE(model.Save("18.2.0", "", FALSE));
    const std::string text = ReadAll(ModelFile());
    const size_t report = text.find("<ReportConfiguration>");
    const size_t external = text.find("<ExternalModels>");
    ASSERT_NE(external, std::string::npos);
    EXPECT_GT(external, report) << "kept sections follow the report selection";
    EXPECT_LT(external, text.find("<FutureSection"));
}

TEST_F(ModelFileTest, ProtectedValueThatDoesNotOpenIsKeptUnchangedOnSave)
{
    // A password protected under another installation's key.
    CString foreign, error;
    // Protected under the second key while the fixture has installed the first, so the value is
    // well formed but cannot be opened here.
    ASSERT_TRUE(ProtectTextWithKey("secret", kKeyB, foreign, error)) << error.GetString();
    std::string text = FixtureText();
    const std::string anchor = "<Value>1/5/2026</Value>\n    </Setting>\n";
    const size_t at = text.find(anchor);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + anchor.size(), std::string("    <Setting>\n      <Name>DbInfoPassword</Name>\n      <Value>") +
                                        foreign.GetString() + "</Value>\n    </Setting>\n");
    WriteAll(ModelFile(), text);

    auto model = LoadPlain();
    // The load still succeeds, because a password that does not open is no reason to refuse the
    // model; in memory it is simply empty.
    EXPECT_STREQ(model->m_settings.m_DbInfoPassword.GetValue(), "");
    // An empty password in memory must not replace the stored value, which may still open once the
    // right key is back.
    ASSERT_TRUE(model->Save("18.2.0", "", FALSE)) << model->GetLastError().GetString();
    EXPECT_EQ(ReadAll(ModelFile()), text) << "the stored value must survive a key problem";
}

TEST(ModelFileLists, AssayTablesBlendPropertyEntriesAndTagsAfterTheColon)
{
    CQuorModelFile model;
    model.m_tables.Add(new CQuorModelFileTable("ASSAYS", 2));
    model.m_tables.Add(new CQuorModelFileTable("BUY", 5));
    model.m_tables.Add(new CQuorModelFileTable("CRUDES", 2));
    auto* blnprop = new CQuorModelFileTable("BLNPROP", 4);
    blnprop->AddSourceText("Blending.xlsx[BLNPROP]", true, COleDateTime());
    blnprop->AddSourceText("More.xlsx[BLNPROP]", true, COleDateTime());
    model.m_tables.Add(blnprop);
    CStringArray names;
    // Put in so that the test notices if the call adds to the array instead of clearing it first.
    names.Add("left over");
    // Tables are chosen by their kind, 2 here, and not by name: CRUDES is included and BUY is not.
    model.GetAssayTableNames(names);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[0], "ASSAYS");
    EXPECT_EQ(names[1], "CRUDES");
    // The table held in two sources is two entries.
    model.GetBlnpropEntries(names);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[0], "BLNPROP");

    // Only the first colon separates, and only if something stands before it: SERVER:TAG1 gives
    // TAG1, A:B:C gives B:C, and :TAG1 stays whole.
    const struct
    {
        const char* tag;
        const char* after;
    } tags[] = {{"SERVER:TAG1", "TAG1"}, {"TAG1", "TAG1"}, {":TAG1", ":TAG1"}, {"A:B:C", "B:C"}, {"", ""}};
    for (const auto& t : tags)
    {
        CSiOutputValue value;
        value.m_strText1 = t.tag;
        EXPECT_EQ(value.GetTagAfterColon(), t.after) << t.tag;
    }
}

TEST_F(ModelFileTest, ALoadStartsFromTheDefaultsAsTheirTextsGiveThem)
{
    CQuorModelFile model;
    ASSERT_TRUE(model.Load("Demo", Parent(), "xlsx", FALSE, FALSE));
    // A second object that is loaded once and never changed gives the values to compare with.
    CQuorModelFile reference;
    ASSERT_TRUE(reference.Load("Demo", Parent(), "xlsx", FALSE, FALSE));
    // Changed in memory, then loaded again: every value is the first load's.
    model.m_settings.m_MAXPASS.SetValue(model.m_settings.m_MAXPASS.GetValue() + 5);
    // A third has no exact short decimal form, so a value left over from before the second load
    // could not pass for a default.
    model.m_settings.m_SMALL.SetValue(1.0 / 3.0);
    model.m_settings.m_StartDate.SetValue(COleDateTime(2001, 2, 3, 4, 5, 6));
    model.m_settings.m_DatabaseOutputFormat.SetValue("changed");
    ASSERT_TRUE(model.Load("Demo", Parent(), "xlsx", FALSE, FALSE));
    POSITION mine = model.m_settings.m_list.GetHeadPosition();
    POSITION theirs = reference.m_settings.m_list.GetHeadPosition();
    // Both lists belong to the same type of settings object, so walking them in step pairs equal
    // settings. GetNext moves its position on, which is why it is called once per list in each
    // round.
    while (mine && theirs)
    {
        const CSettingItem* item = model.m_settings.m_list.GetNext(mine);
        EXPECT_TRUE(item->HoldsValueOf(*reference.m_settings.m_list.GetNext(theirs))) << item->GetName();
    }
    // The defaults as their texts give them: a time to the second.
    const double seconds = model.m_settings.m_StartDate.GetValue().m_dt * 86400.0;
    EXPECT_NEAR(seconds, std::round(seconds), 1e-3);
}
