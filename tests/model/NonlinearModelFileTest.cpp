// The model file's nonlinear content: servers (the password protected),
// Tibo tables, property formulas and a user-equation tree, saved, read and
// saved again; and which tables the model comparison reads.
#include "model/ModelComparisonFilter.h"
#include "model/PeriodicScheduling.h"
#include "model/QuorModelFile.h"

#include "platform/bridge/TextProtection.h"
#include "platform/os/SettingsStore.h"
#include "tests/support/AppStateGuard.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// A fixed key lets a password saved by one model object be opened by the next.
const char* const kKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
const char* const kSecret = "Sovra-s3cret";

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each test gets a settings folder with a protection key and a nearly empty model named Demo.
// Content is added through Fill or by hand, saved, and read back with a fresh Load, so that
// nothing checked can come from the object that was saved.
class NonlinearModelFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnableMessageBoxes(FALSE);
        CSettingsStore store(m_guard.SettingsDir().string());
        ASSERT_TRUE(
            store.SetString(SettingsHive::LocalMachine, GetProtectionKeyPath(), QUOR_INSTALLATION_KEY_VALUE, kKey));
        // The key has to be on disk before the global store is reset, because the store made after
        // it reads the file. The cached key is dropped last for the same reason.
        ASSERT_TRUE(store.Flush());
        CSettingsStore::ResetGlobal();
        ResetInstallationKeyCache();
        m_parent = m_guard.SettingsDir() / "models";
        fs::create_directories(m_parent / "Demo");
        // Just a version: the least that Load is given to start from, so whatever else a saved
        // file holds was put there by the test.
        std::ofstream(ModelFile(), std::ios::binary)
            << "<?xml version=\"1.0\"?>\n<QuorConfiguration>\n  <Version>18.2.0</Version>\n</QuorConfiguration>\n";
    }
    void TearDown() override { ResetInstallationKeyCache(); }

    fs::path ModelFile() const { return m_parent / "Demo" / "QuorModel.qorx"; }

    // Each call reads the file anew into an object of its own. A failed load is recorded as a
    // failure, but the model is still returned, since a function with a result can't use the
    // ASSERT macros.
    std::unique_ptr<CQuorModelFile> Load()
    {
        auto model = std::make_unique<CQuorModelFile>();
        model->m_bUnattended = true;
        model->m_bConversionAccepted = false;
        model->m_bArchiveBeforeConversion = true;
        EXPECT_TRUE(model->Load("Demo", CString(m_parent.string()), "Xls", TRUE, FALSE))
            << model->GetLastError().GetString();
        return model;
    }

    // Every server type that saves, Tibo tables, a formula and a tree of two
    // levels with periodic equations and variables of every type.
    static void Fill(CQuorModelFile& model)
    {
        model.SetModelType(MODELTYPE_PERIODIC);
        const struct
        {
            int type;
            const char* file;
        } servers[] = {{1, "prog.xls[Output]"}, {3, "sim.xls"}, {4, "spyro.xls"}, {5, "sovra.xls"}};
        for (const auto& s : servers)
        {
            // The list is given the raw pointer, and nothing here deletes it.
            auto* server = new CServer(s.file);
            server->m_nServerType = s.type;
            // The quotes check that text with special characters comes back from the XML
            // unchanged.
            server->m_strParameters = "-n \"3\"";
            if (s.type == 5)
            {
                server->m_strUser = "planner";
                server->m_strPassword = kSecret;
                server->m_strMachine = "rto1";
                server->m_strServerVersion = "4.2";
                server->m_strModelFile = "plant.mdl";
            }
            model.m_servers.Add(server);
        }
        // The second server, sim.xls, is switched off so that a 0 is saved as well as the 1 of the
        // others.
        model.m_servers[1]->m_nEnabled = 0;
        auto* tibo = new CQuorTiboTable("CRUDES", "SUPPLY");
        tibo->m_strCaseFile = "case.tib";
        tibo->m_bUseDatabaseServer = true;
        model.m_tiboTables.Add(tibo);
        model.m_tiboTables.Add(new CQuorTiboTable("UNITS", "CAPS"));

        auto* formula = new CPropertyCalculation;
        formula->m_strPropertyName = "RVP";
        formula->SetExpression("exp(RVI/10)");
        formula->m_startingValues.Add(1);
        formula->m_endingValues.Add(30);
        model.m_formulas.Add(formula);

        // Plant comes before Reactor, which names it as its parent. EQ1 goes into Reactor and EQ2
        // into Plant, so there are equations on both levels.
        model.DefineUserEquationGroup("Plant", "the plant", "", false);
        model.DefineUserEquationGroup("Reactor", "", "Plant", true);
        // TEMP appears in this formula but not among the variables defined below, so it has to
        // come into being through the formula. With the four named ones that makes five.
        CUserDefinedEquation* e1 =
            model.FindOrAddUserEquation("EQ1", "yield", "FEED*2 + TEMP/10", "LE", "Reactor", false, true, true, 1500);
        // Two values for single periods, on either side of the general right-hand side of 1500.
        e1->m_periodicRHS.Add(1400);
        e1->m_periodicRHS.Add(1600);
        model.FindOrAddUserEquation("EQ2", "", "sqrt(BIN) + STEPS - LAMBDA", "Free", "Plant", false, false, false, 0);
        const char* types[] = {"", "BV", "INT", "LBD"};
        const char* names[] = {"FEED", "BIN", "STEPS", "LAMBDA"};
        // The flags vary with the index: the first is set for FEED and STEPS, the second for FEED
        // alone. A mix-up between variables or between flags would therefore change the saved
        // file.
        for (int i = 0; i < 4; ++i)
        {
            CUserDefinedEquationVariable* v =
                model.FindOrAddUserEquationVariable(names[i], "var", types[i], i % 2 == 0, i == 0, 0, 100, 1e30, 5);
            if (i == 0)
            {
                v->m_periodicMin.Add(1);
                v->m_periodicMax.Add(90);
            }
        }
        // Done last, when all equations and variables exist, so that each name in a formula can be
        // matched to its variable.
        model.RebindUserEquationVariables();
    }

    testsupport::AppStateGuard m_guard;
    fs::path m_parent;
};
} // namespace

TEST_F(NonlinearModelFileTest, SavedReadAndSavedAgainUnchangedWithThePasswordProtected)
{
    {
        // The block ends the first model's life before the file is examined and loaded again.
        auto model = Load();
        Fill(*model);
        ASSERT_TRUE(model->Save("18.2.0", "", FALSE)) << model->GetLastError().GetString();
    }
    const std::string first = ReadAll(ModelFile());
    EXPECT_EQ(first.find(kSecret), std::string::npos) << "the password is never written in the clear";
    // Protected values start with this mark. Together with the check above it shows that the
    // password was written, and in its protected form.
    EXPECT_NE(first.find("<Password>QPT1:"), std::string::npos);
    // The path is in single quotes so that the shell takes it as one word even with spaces. The
    // xmllint program must be installed, as a command that can't be found also gives a result
    // other than 0.
    const std::string lint = "xmllint --noout '" + ModelFile().string() + "'";
    EXPECT_EQ(std::system(lint.c_str()), 0);

    auto again = Load();
    ASSERT_TRUE(again->Save("18.2.0", "", FALSE)) << again->GetLastError().GetString();
    // The comparison includes the protected password, so its text must come out the same both
    // times, as must the order of all lists.
    EXPECT_EQ(ReadAll(ModelFile()), first) << "a second save writes the same bytes";

    // It reads back equal.
    ASSERT_EQ(again->m_servers.GetSize(), 4);
    // Servers keep the order in which they were added, so index 3 is the last one, the only one
    // with a user and password.
    const CServer& sovra = *again->m_servers[3];
    EXPECT_EQ(sovra.m_nServerType, 5);
    EXPECT_STREQ(sovra.m_strPassword, kSecret);
    EXPECT_STREQ(sovra.m_strParameters, "-n \"3\"");
    EXPECT_EQ(again->m_servers[1]->m_nEnabled, 0);
    ASSERT_EQ(again->m_tiboTables.GetSize(), 2);
    EXPECT_TRUE(again->m_tiboTables[0]->m_bUseDatabaseServer);
    EXPECT_STREQ(again->m_tiboTables[0]->m_strCaseFile, "case.tib");
    ASSERT_EQ(again->m_formulas.GetSize(), 1);
    EXPECT_STREQ(again->m_formulas[0]->GetDisplayText(), "RVP = exp(RVI/10)");
    // The tree holds groups and equations, and a search by name gives their common base, so the
    // cast also proves that EQ1 came back as an equation.
    auto* e1 = dynamic_cast<CUserDefinedEquation*>(again->m_userEquations.FindByName("EQ1"));
    ASSERT_NE(e1, nullptr);
    // Walks up both levels: EQ1 lies in Reactor, and Reactor in Plant.
    EXPECT_STREQ(e1->GetParent()->GetName(), "Reactor");
    EXPECT_STREQ(e1->GetParent()->GetParent()->GetName(), "Plant");
    EXPECT_TRUE(e1->IsSuppressed(true));
    EXPECT_TRUE(e1->m_bIsPeriodic);
    EXPECT_EQ(e1->m_periodicRHS.GetSize(), 2);
    // The stored type LE is shown as <=, followed by the general right-hand side and not the two
    // values for single periods.
    EXPECT_STREQ(e1->GetDisplayText(), "EQ1 : FEED*2 + TEMP/10 <= 1500");
    ASSERT_EQ(again->m_userEquationVariables.GetSize(), 5); // TEMP made by the formula
    EXPECT_STREQ(again->m_userEquationVariables.FindByName("STEPS")->m_strVariableType, "INT");
    EXPECT_EQ(again->m_userEquationVariables.FindByName("FEED")->m_periodicMax.GetSize(), 1);
}

TEST_F(NonlinearModelFileTest, PasswordsOfOlderAndDamagedFiles)
{
    {
        auto model = Load();
        auto* server = new CServer("sovra.xls");
        server->m_nServerType = 5;
        server->m_strPassword = kSecret;
        model->m_servers.Add(server);
        ASSERT_TRUE(model->Save("18.2.0", "", FALSE));
    }
    const std::string text = ReadAll(ModelFile());
    // The tag has 10 characters, so this is the first character of the value, and the position of
    // the closing tag is one past its last. The file holds a single server, so the first match is
    // the right one.
    const size_t at = text.find("<Password>") + 10;
    const size_t end = text.find("</Password>");

    // A value in the clear (written before protection) reads as it stands.
    std::string clear = text;
    clear.replace(at, end - at, "plain-old");
    std::ofstream(ModelFile(), std::ios::binary) << clear;
    // The loaded model is a temporary that lives to the end of the statement, long enough for its
    // password to be compared.
    EXPECT_STREQ(Load()->m_servers[0]->m_strPassword, "plain-old");

    // A damaged protected value reads empty, with a warning.
    std::string damaged = text;
    // A character in the middle: every one of its bits is part of the text
    // (near the end, base64's padding bits may not be).
    const size_t middle = at + (end - at) / 2;
    // Choosing B where an A stands, and A everywhere else, makes sure that the character really
    // changes.
    damaged[middle] = damaged[middle] == 'A' ? 'B' : 'A';
    std::ofstream(ModelFile(), std::ios::binary) << damaged;
    auto model = Load();
    EXPECT_STREQ(model->m_servers[0]->m_strPassword, "");
    // The load itself still succeeds. Exactly one warning is expected, and it must name the
    // server, so that the user knows which password to enter again.
    ASSERT_EQ(model->GetLoadWarnings().GetSize(), 1);
    EXPECT_NE(model->GetLoadWarnings()[0].Find("password of the server sovra.xls"), -1);

    // Missing type and flag read as 0: no type, and disabled.
    std::string bare = text;
    // Cuts from the opening tag through the closing one, whose 13 characters are added to its
    // position. The copy is made from the undamaged text, so only the missing elements can matter.
    bare.erase(bare.find("<ServerType>"), bare.find("</ServerType>") + 13 - bare.find("<ServerType>"));
    // The search starts at the server element, so an Enabled of something earlier in the file is
    // not removed by mistake. The whole element has 20 characters.
    bare.erase(bare.find("<Enabled>1</Enabled>", bare.find("<Server>")), 20);
    std::ofstream(ModelFile(), std::ios::binary) << bare;
    auto read = Load();
    EXPECT_EQ(read->m_servers[0]->m_nServerType, 0);
    EXPECT_EQ(read->m_servers[0]->m_nEnabled, 0);
}

TEST(ModelComparisonFilter, TablesComparedByModelKind)
{
    struct Case
    {
        const char* table;
        int type;
        bool scheduling;
        bool compared;
    };
    // USER is left out but user is compared, so the name is matched with its letter case. SEQUENCE
    // needs both a periodic model and the scheduling flag: either one alone is not enough. PERIODS
    // is compared for the global periodic type but not for the global or the standard one.
    const Case cases[] = {
        {"USER", MODELTYPE_STANDARD, false, false},   {"RWXLTS", MODELTYPE_GLOBAL, false, false},
        {"user", MODELTYPE_STANDARD, false, true},    {"SEQUENCE", MODELTYPE_PERIODIC, false, false},
        {"SEQUENCE", MODELTYPE_PERIODIC, true, true}, {"SEQUENCE", MODELTYPE_STANDARD, true, false},
        {"RECEIVE", MODELTYPE_PERIODIC, false, true}, {"RECEIVE", MODELTYPE_STANDARD, false, false},
        {"SUPPLY", MODELTYPE_GLOBAL, false, true},    {"SUPPLY", MODELTYPE_PERIODIC, false, false},
        {"CASE", MODELTYPE_STANDARD, false, true},    {"CASE", MODELTYPE_GLOBAL, false, true},
        {"PERIODS", MODELTYPE_GLOBAL, false, false},  {"PERIODS", MODELTYPE_GLOBAL_PERIODIC, false, true},
        {"BUY", MODELTYPE_STANDARD, false, true},     {"BUY", MODELTYPE_GLOBAL_PERIODIC, false, false},
        {"SHUTDOWN", MODELTYPE_GLOBAL, false, false}, {"PERIODS", MODELTYPE_STANDARD, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.table) + " in type " + std::to_string(c.type));
        CQuorModelFile model;
        model.SetModelType(c.type);
        // The flag is not part of the model but shared, so it is set for every case, also when it
        // is to be off. Otherwise the value of the case before would still apply.
        SetPeriodicSchedulingFlag(c.scheduling ? TRUE : FALSE);
        EXPECT_EQ(IsTableComparedForModel(model, c.table), c.compared);
    }
    // Leaves the shared flag off for the tests that run afterwards.
    SetPeriodicSchedulingFlag(FALSE);
}
