/*
 * Checks that protected text opens with its own key and is refused with another key, when damaged,
 * or when it was never protected. The TextProtection tests pass the key explicitly. The fixture
 * tests use the installation key, which lives in the settings store and is cached in the process.
 * For them the fixture supplies an empty settings folder and resets the global store and the key
 * cache before and after, so that no key carries over between tests.
 */
#include "platform/bridge/DotNetUtilWrapper.h"
#include "platform/bridge/TextProtection.h"
#include "platform/os/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace
{
// The second half repeats the digits in upper case, so both cases must be accepted in a key.
const CString kKeyA("00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF");
const CString kKeyB("ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100");

// A settings folder of its own, selected through QUOR_SETTINGS_DIR.
class InstallationKey : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string.
        std::string pattern = (std::filesystem::temp_directory_path() / "quor-bridge-test-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        // Must stop here on failure, as assigning a null pointer to a std::string is undefined.
        ASSERT_NE(made, nullptr);
        m_dir = made;
        ::setenv("QUOR_SETTINGS_DIR", m_dir.c_str(), 1);
        // Done after the variable is set, so that the next use of the global store picks up the
        // new folder and not one opened by an earlier test.
        CSettingsStore::ResetGlobal();
        ResetInstallationKeyCache();
        s_log.clear();
        SetProtectionLogHook(
            [](const char* msg)
            {
                s_log += msg;
                s_log += "\n";
            });
    }
    void TearDown() override
    {
        SetProtectionLogHook(nullptr);
        ResetInstallationKeyCache();
        CSettingsStore::ResetGlobal();
        ::unsetenv("QUOR_SETTINGS_DIR");
        // With an error code remove_all does not throw, so a failed clean-up cannot fail the test.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string ReadAllFiles() const
    {
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            all += ss.str();
        }
        return all;
    }

    std::string m_dir;
    // Static because the hook lambda captures nothing and so cannot reach a member of the fixture.
    // SetUp empties it for each test.
    static std::string s_log;
};
std::string InstallationKey::s_log;
} // namespace

TEST(TextProtection, RoundTripsEveryByteAndNeverStartsWithAngleBracket)
{
    // Includes the zero byte, so lengths must come from the string and not from a terminator; the
    // comparison below uses str() for the same reason.
    std::string allBytes;
    for (int c = 0; c < 256; ++c)
        allBytes += static_cast<char>(c);
    const CString cases[] = {CString(""), CString("<?xml version=\"1.0\"?><QuorModel/>"), CString(allBytes),
                             CString(std::string(100000, 'x'))};
    for (const CString& plain : cases)
    {
        CString prot, back, err;
        ASSERT_TRUE(ProtectTextWithKey(plain, kKeyA, prot, err)) << err.GetString();
        // XML text begins with '<', so the first character is enough to tell it from protected
        // text.
        EXPECT_NE(prot.GetString()[0], '<');
        EXPECT_TRUE(IsProtectedText(prot));
        // The range leaves out spaces, line breaks and control characters as well as bytes above
        // 126.
        for (char c : prot.str())
            EXPECT_TRUE(c > ' ' && c < 127) << "protected text is plain printable ASCII";
        ASSERT_TRUE(UnprotectTextWithKey(prot, kKeyA, back, err)) << err.GetString();
        EXPECT_EQ(back.str(), plain.str());
    }
    // The same text protected twice differs (fresh nonce) and both open.
    CString p1, p2, err;
    ASSERT_TRUE(ProtectTextWithKey("same", kKeyA, p1, err));
    ASSERT_TRUE(ProtectTextWithKey("same", kKeyA, p2, err));
    // Equal results would show that equal plain texts can be recognised from their protected form.
    EXPECT_NE(p1.str(), p2.str());
}

TEST(TextProtection, WrongKeyOrDamagedTextIsRefusedClearly)
{
    CString prot, back, err;
    ASSERT_TRUE(ProtectTextWithKey("Server=db;Password=secret", kKeyA, prot, err));

    EXPECT_FALSE(UnprotectTextWithKey(prot, kKeyB, back, err));
    // The output stays empty on refusal, so a caller that ignores the result gets no partial text.
    EXPECT_TRUE(back.IsEmpty());
    EXPECT_NE(err.Find("another key"), -1) << err.GetString();

    std::string damaged = prot.str();
    // Swaps 'A' for 'B' and any other character for 'A', so the middle character is certain to
    // change.
    damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(UnprotectTextWithKey(CString(damaged), kKeyA, back, err));
    // Drops the last eight characters, as if the text had been cut off in storage.
    EXPECT_FALSE(UnprotectTextWithKey(CString(prot.str().substr(0, prot.GetLength() - 8)), kKeyA, back, err));
    // The prefix is right but what follows is not valid content, so recognising the prefix alone
    // is not enough.
    EXPECT_FALSE(UnprotectTextWithKey(CString(QUOR_PROTECTED_TEXT_PREFIX "!!!!"), kKeyA, back, err));

    // Plain text is not a protected text; keys must be 64 hex digits.
    EXPECT_FALSE(UnprotectTextWithKey("<QuorModel/>", kKeyA, back, err));
    EXPECT_NE(err.Find("not a protected text"), -1);
    // The last entry is a good 64-digit key with one digit added, so an overlong key is refused
    // and not cut to length.
    for (const char* bad : {"", "abc", "0011223344556677889900112233445566778899001122334455667788990g",
                            "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff0"})
    {
        EXPECT_FALSE(IsValidProtectionKey(bad)) << bad;
        EXPECT_FALSE(ProtectTextWithKey("x", bad, prot, err)) << bad;
        EXPECT_NE(err.Find("64 hexadecimal"), -1);
    }
}

TEST_F(InstallationKey, FirstUseGeneratesKeyStoresItPrivatelyAndNeverLogsIt)
{
    CString key, err;
    ASSERT_TRUE(GetInstallationKey(key, err)) << err.GetString();
    EXPECT_TRUE(IsValidProtectionKey(key));

    // Saved at once, in an owner-only file, and read back by a fresh store.
    CSettingsStore store(m_dir);
    CString stored;
    ASSERT_TRUE(
        store.GetString(SettingsHive::LocalMachine, GetProtectionKeyPath(), QUOR_INSTALLATION_KEY_VALUE, stored));
    EXPECT_EQ(stored.str(), key.str());
    struct stat st
    {
    };
    ASSERT_EQ(::stat(store.GetHiveFilePath(SettingsHive::LocalMachine).c_str(), &st), 0);
    // The mask covers the permission bits of group and others. Mode 0600 gives 0 here, while 0644
    // would give 044.
    EXPECT_EQ(st.st_mode & 0077, 0u);

    // The log must say that a key was made and under which setting, but not its value; the
    // upper-case search below catches the key in its other spelling.
    EXPECT_NE(s_log.find("generated"), std::string::npos);
    EXPECT_NE(s_log.find(QUOR_INSTALLATION_KEY_VALUE), std::string::npos);
    EXPECT_EQ(s_log.find(key.str()), std::string::npos);
    CString upper = key;
    upper.MakeUpper();
    EXPECT_EQ(s_log.find(upper.str()), std::string::npos);

    // Later uses (also after the cache is dropped) keep the same key and log nothing more.
    s_log.clear();
    // Without the cache the key has to come from the store again; a newly generated one would
    // differ and be logged.
    ResetInstallationKeyCache();
    CString again;
    ASSERT_TRUE(GetInstallationKey(again, err));
    EXPECT_EQ(again.str(), key.str());
    EXPECT_TRUE(s_log.empty());

    CString prot, back;
    ASSERT_TRUE(ProtectText("secret", prot, err));
    ASSERT_TRUE(UnprotectText(prot, back, err));
    EXPECT_EQ(back.str(), "secret");
}

TEST_F(InstallationKey, ConfiguredKeyIsUsedAndAWrongOneNamesTheSetting)
{
    {
        CSettingsStore store(m_dir);
        ASSERT_TRUE(
            store.SetString(SettingsHive::LocalMachine, GetProtectionKeyPath(), QUOR_INSTALLATION_KEY_VALUE, kKeyA));
        // The key must be on disk before the first ProtectText below, which would otherwise find
        // none and generate its own.
        ASSERT_TRUE(store.Flush());
    }
    CString prot, back, err;
    ASSERT_TRUE(ProtectText("plain text", prot, err));
    // Opening with kKeyA given explicitly proves which key ProtectText took.
    ASSERT_TRUE(UnprotectTextWithKey(prot, kKeyA, back, err)) << "the configured key was used";
    EXPECT_TRUE(s_log.empty());

    CString other;
    ASSERT_TRUE(ProtectTextWithKey("made elsewhere", kKeyB, other, err));
    EXPECT_FALSE(UnprotectText(other, back, err));
    // The message names the setting, which tells the user where the right key belongs.
    EXPECT_NE(err.Find(QUOR_INSTALLATION_KEY_VALUE), -1) << err.GetString();

    // The bridge object gives the same answers.
    IDotNetUtilWrapper* wrapper = IDotNetUtilWrapper::CreateInstance();
    ASSERT_TRUE(wrapper->Initialize());
    // A null key, like the empty one below, means the installation key; a given key such as kKeyB
    // is used instead of it.
    EXPECT_TRUE(wrapper->UnprotectText(prot, nullptr, back));
    EXPECT_EQ(back.str(), "plain text");
    EXPECT_FALSE(wrapper->UnprotectText(other, "", back));
    EXPECT_NE(wrapper->GetLastError().Find(QUOR_INSTALLATION_KEY_VALUE), -1);
    EXPECT_TRUE(wrapper->UnprotectText(other, kKeyB, back));
    IDotNetUtilWrapper::Destroy(wrapper);
}

TEST_F(InstallationKey, InvalidConfiguredKeyIsAnErrorNotReplaced)
{
    {
        CSettingsStore store(m_dir);
        ASSERT_TRUE(
            store.SetString(SettingsHive::LocalMachine, GetProtectionKeyPath(), QUOR_INSTALLATION_KEY_VALUE, "1234"));
        ASSERT_TRUE(store.Flush());
    }
    CString key, err, prot;
    // Replacing the bad value would hide the mistake and leave texts made with the intended key
    // impossible to open.
    EXPECT_FALSE(GetInstallationKey(key, err));
    EXPECT_NE(err.Find(QUOR_INSTALLATION_KEY_VALUE), -1);
    EXPECT_FALSE(ProtectText("x", prot, err));
    CSettingsStore store(m_dir);
    CString stored;
    ASSERT_TRUE(
        store.GetString(SettingsHive::LocalMachine, GetProtectionKeyPath(), QUOR_INSTALLATION_KEY_VALUE, stored));
    // Read through a fresh store after both failed calls, showing that neither touched the saved
    // value.
    EXPECT_EQ(stored.str(), "1234");
    EXPECT_TRUE(s_log.empty());
}

TEST_F(InstallationKey, OpeningWithoutAConfiguredKeyFailsAndMakesNoKey)
{
    CString prot, back, err;
    ASSERT_TRUE(ProtectTextWithKey("made elsewhere", kKeyA, prot, err));
    // Unlike protecting, opening does not generate a key: a fresh random one could not open an
    // existing text.
    EXPECT_FALSE(UnprotectText(prot, back, err));
    EXPECT_NE(err.Find("No text protection key"), -1) << err.GetString();
    EXPECT_NE(err.Find(QUOR_INSTALLATION_KEY_VALUE), -1);
    EXPECT_TRUE(s_log.empty());
    CSettingsStore store(m_dir);
    CString stored;
    // The failed attempt has saved nothing, so a key can still be configured afterwards.
    EXPECT_FALSE(
        store.GetString(SettingsHive::LocalMachine, GetProtectionKeyPath(), QUOR_INSTALLATION_KEY_VALUE, stored));
}
