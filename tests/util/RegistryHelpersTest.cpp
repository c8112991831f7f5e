/*
 * Checks the registry-style helpers that read and write typed values in a settings store kept in
 * files. A key path is built from program and section words, values are kept apart by hive, and a
 * read reports failure and hands back the caller's default when the value is absent or of another
 * type. The tests write through the helpers, read back, and in places call ResetGlobal so that the
 * next read loads the files anew.
 */
#include "util/RegistryHelpers.h"

#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// Points the settings store at a fresh temporary folder for one test.
class RegistryHelpersTest : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture object for each test, so each one gets its own guard and no
    // value carries over.
    testsupport::AppStateGuard m_state;
};

TEST(RegistryKeys, MakeSoftwareRegistryKey)
{
    EXPECT_STREQ(GetMakerRegistryWord(), "TarvoTech");
    // Null and empty words are left out along with their backslash, so no doubled or trailing
    // separator appears.
    EXPECT_EQ(MakeSoftwareRegistryKey(nullptr, nullptr), "Software\\TarvoTech");
    EXPECT_EQ(MakeSoftwareRegistryKey("", ""), "Software\\TarvoTech");
    EXPECT_EQ(MakeSoftwareRegistryKey("QuorWin", ""), "Software\\TarvoTech\\QuorWin");
    EXPECT_EQ(MakeSoftwareRegistryKey("QuorWin", "Adapter"), "Software\\TarvoTech\\QuorWin\\Adapter");
    EXPECT_EQ(MakeSoftwareRegistryKey(nullptr, "Adapter"), "Software\\TarvoTech\\Adapter");
}

TEST(RegistryKeys, UnquotePath)
{
    EXPECT_EQ(UnquotePath("\"C:\\P\\x.exe\""), "C:\\P\\x.exe");
    EXPECT_EQ(UnquotePath("C:\\P\\x.exe"), "C:\\P\\x.exe");
    EXPECT_EQ(UnquotePath("\"C:\\P\\x.exe\" /a \"b\""), "C:\\P\\x.exe\" /a \"b");
    EXPECT_EQ(UnquotePath("\""), "");
}

TEST_F(RegistryHelpersTest, WritesCreateKeysAndReadBackTypedValues)
{
    DWORD dw = 0;
    // A failed read still writes the default to the output, so the caller can use it without
    // testing the result.
    EXPECT_FALSE(ReadUserRegistryDword(dw, "QuorWin", "Flowsheet", "Grid", 7));
    EXPECT_EQ(dw, 7u);

    EXPECT_TRUE(WriteUserRegistryDword(0xFFFFFFFEu, "QuorWin", "Flowsheet", "Grid"));
    EXPECT_TRUE(WriteUserRegistryString("Caf\xE9 \"x\"", "QuorWin", "Flowsheet", "Font"));
    EXPECT_TRUE(ReadUserRegistryDword(dw, "QuorWin", "Flowsheet", "Grid", 7));
    EXPECT_EQ(dw, 0xFFFFFFFEu);
    CString text;
    EXPECT_TRUE(ReadUserRegistryString(text, "QuorWin", "Flowsheet", "Font", "dflt"));
    EXPECT_EQ(text, "Caf\xE9 \"x\"");

    // Values are stored under the exact key path in the current-user hive.
    EXPECT_TRUE(ReadRegistryDword(dw, "Software\\TarvoTech\\QuorWin\\Flowsheet", "Grid", 0, HKEY_CURRENT_USER));
    // The same path in the other hive finds nothing, and dw changes from the value just read to
    // the default 3.
    EXPECT_FALSE(ReadRegistryDword(dw, "Software\\TarvoTech\\QuorWin\\Flowsheet", "Grid", 3, HKEY_LOCAL_MACHINE));
    EXPECT_EQ(dw, 3u);

    // Values survive a reload of the store from its files.
    CSettingsStore::ResetGlobal();
    EXPECT_TRUE(ReadUserRegistryString(text, "QuorWin", "Flowsheet", "Font", "dflt"));
    EXPECT_EQ(text, "Caf\xE9 \"x\"");
}

TEST_F(RegistryHelpersTest, WrongTypesGiveTheDefault)
{
    const CString key = MakeSoftwareRegistryKey("QuorWin", "Adapter");
    ASSERT_TRUE(WriteRegistryString("True", key, "Logging", HKEY_CURRENT_USER));
    // This goes to the store directly because the value needs the expandable type;
    // ReadRegistryString refuses it even though it holds text.
    ASSERT_TRUE(CSettingsStore::Global().SetValue(SettingsHive::CurrentUser, key, "Expand", REG_EXPAND_SZ,
                                                  std::string("%HOME%\\x")));
    ASSERT_TRUE(WriteRegistryDword(5, key, "Count", HKEY_CURRENT_USER));

    DWORD dw = 1;
    EXPECT_FALSE(ReadRegistryDword(dw, key, "Logging", 9, HKEY_CURRENT_USER));
    EXPECT_EQ(dw, 9u);
    CString text;
    EXPECT_FALSE(ReadRegistryString(text, key, "Expand", "dflt", HKEY_CURRENT_USER));
    EXPECT_EQ(text, "dflt");
    EXPECT_FALSE(ReadRegistryString(text, key, "Count", "dflt2", HKEY_CURRENT_USER));
    EXPECT_EQ(text, "dflt2");
    // A null default counts as empty text, and it replaces the "dflt2" left by the read before.
    EXPECT_FALSE(ReadRegistryString(text, "Software\\Missing", "Logging", nullptr, HKEY_CURRENT_USER));
    EXPECT_EQ(text, "");
}

TEST_F(RegistryHelpersTest, DeleteRegistryValue)
{
    const CString key = MakeSoftwareRegistryKey("QuorWin", "Tools");
    EXPECT_FALSE(DeleteRegistryValue(key, "Folder", HKEY_CURRENT_USER)); // no key
    ASSERT_TRUE(WriteRegistryString("/opt/x", key, "Folder", HKEY_CURRENT_USER));
    EXPECT_FALSE(DeleteRegistryValue(key, "Other", HKEY_CURRENT_USER)); // no value
    EXPECT_TRUE(DeleteRegistryValue(key, "Folder", HKEY_CURRENT_USER));
    EXPECT_FALSE(DeleteRegistryValue(key, "Folder", HKEY_CURRENT_USER));
    CString text;
    EXPECT_FALSE(ReadRegistryString(text, key, "Folder", "", HKEY_CURRENT_USER));
}

TEST_F(RegistryHelpersTest, KeyWriterWritesManyValuesUnderOneKey)
{
    const CString path = MakeSoftwareRegistryKey("QuorWin", "Batch");
    {
        CRegistryKeyWriter key(path, HKEY_CURRENT_USER); // the key is made here
        EXPECT_TRUE(key.WriteDword("Count", 0x01020304u));
        EXPECT_TRUE(key.WriteString("Name", "Caf\xE9"));
        // A value deleted while the writer is open is written again.
        EXPECT_TRUE(DeleteRegistryValue(path, "Count", HKEY_CURRENT_USER));
        EXPECT_TRUE(key.WriteDword("Count", 9));
        // Null is stored as an empty text, which is a value of its own: the read further down
        // succeeds with "" and does not give "dflt".
        EXPECT_TRUE(key.WriteString("Empty", nullptr));
    }
    CSettingsStore::ResetGlobal();
    DWORD dw = 0;
    EXPECT_TRUE(ReadRegistryDword(dw, path, "Count", 0, HKEY_CURRENT_USER));
    EXPECT_EQ(dw, 9u);
    CString text;
    EXPECT_TRUE(ReadRegistryString(text, path, "Name", "", HKEY_CURRENT_USER));
    EXPECT_EQ(text, "Caf\xE9");
    EXPECT_TRUE(ReadRegistryString(text, path, "Empty", "dflt", HKEY_CURRENT_USER));
    EXPECT_EQ(text, "");

    // A key that cannot be made refuses every write.
    CRegistryKeyWriter bad("Software\\Bad\x01Name", HKEY_CURRENT_USER);
    // The control character makes the key name unusable. Construction does not throw, so the
    // refusal shows only in the results of the writes.
    EXPECT_FALSE(bad.WriteDword("Count", 1));
    EXPECT_FALSE(bad.WriteString("Name", "x"));
}

TEST_F(RegistryHelpersTest, MachineWideLookups)
{
    EXPECT_EQ(GetCommonFilesFolder(), "");
    ASSERT_TRUE(
        WriteRegistryString("/opt/tarvo/common", "Software\\TarvoTech\\Common", "Common Files", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(GetCommonFilesFolder(), "/opt/tarvo/common");

    CString path = "untouched";
    // An unknown program leaves path as it was, while a known one whose lookup fails empties it.
    EXPECT_FALSE(GetDocumentServerPath("NoSuchProgram", path));
    EXPECT_EQ(path, "untouched");
    EXPECT_FALSE(GetDocumentServerPath(QUOR_MATRIX_COMPARE_PROGRAM_KEY, path));
    EXPECT_EQ(path, "");

    const char* clsid = "{12345678-1234-1234-1234-123456789ABC}";
    // The lookup takes two steps: the CLSID key of the program gives a class id, and the
    // LocalServer32 key under that id gives the server command. The empty value name addresses the
    // default value of a key. With only the first step in place the call still fails.
    ASSERT_TRUE(
        WriteRegistryString(clsid, "SOFTWARE\\Classes\\QuorMatrixCompare.Document\\CLSID", "", HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(GetDocumentServerPath(QUOR_MATRIX_COMPARE_PROGRAM_KEY, path));
    ASSERT_TRUE(WriteRegistryString("\"/opt/tarvo/compare\" -embedding",
                                    CString("SOFTWARE\\Classes\\CLSID\\") + clsid + "\\LocalServer32", "",
                                    HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(GetDocumentServerPath(QUOR_MATRIX_COMPARE_PROGRAM_KEY, path));
    EXPECT_EQ(path, "/opt/tarvo/compare\" -embedding");
}
} // namespace
