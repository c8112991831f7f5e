/*
 * Checks the settings store, which keeps a tree of keys and typed values per hive in a text file,
 * and the registry and profile calls that work on top of it. Changes stay in memory until `Flush`
 * or the end of the store, so most tests write in one store and read through a second one on the
 * same folder, which sees only what reached the file. A save merges pending changes with what the
 * file holds by then; forked children play the other program. The registry fixture points the
 * process-wide store at a temporary folder and resets it before and after each test.
 */
#include "platform/os/AppProfile.h"
#include "platform/os/Registry.h"
#include "platform/os/SettingsStore.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <sstream>
#include <thread>

namespace
{

const SettingsHive HKCU = SettingsHive::CurrentUser;

std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The temporary stream closes at the end of the statement, so the whole text is in the file before
// a store opens it.
void WriteAll(const std::string& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

// Goes by the marker inside the name, whatever follows it. A folder is listed in no fixed order,
// so callers should count the copies before picking one.
std::vector<std::string> DamagedCopies(const std::string& dir)
{
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().find(".damaged-") != std::string::npos)
            found.push_back(e.path().string());
    return found;
}

// Runs `body` in a forked child process; its return value is the exit code.
template <class F>
int InChildProcess(F body)
{
    // The child has a copy of the parent's memory, open stores included. `_exit` skips
    // destructors, so the child can't save the parent's pending changes as its own.
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 100 stands for a child that did not end normally; the bodies here return only 0, 1 or 2. A
    // result must fit in 0 to 255 to come through.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

std::string AllBytesButZero()
{
    std::string s;
    // The counter is an int because a char could never reach 256 and the loop would not end. The
    // result has 255 bytes, among them quotes, backslashes, line breaks and control characters,
    // which all need care in a text file.
    for (int c = 1; c < 256; ++c)
        s += static_cast<char>(c);
    return s;
}

} // namespace

TEST(SettingsStore, ValuesOfEveryKindSurviveSaveAndLoad)
{
    testsupport::TempFolder dir;
    const std::string bytes = AllBytesButZero();
    {
        // The block ends this store before the next one opens, so what is read further down can
        // only come from the file.
        CSettingsStore store(dir.str());
        ASSERT_TRUE(store.SetString(HKCU, "Software\\Maker\\Product\\Options", "HomeDirectory", CString(bytes)));
        ASSERT_TRUE(store.SetDword(HKCU, "Software\\Maker\\Product\\Options", "Beep", 0xDEADBEEF));
        ASSERT_TRUE(store.SetBinary(HKCU, "Software\\Maker\\Product\\Layout", "State", {0, 1, 0x7F, 0xFF}));
        // The empty name stands for the key's default value. `SetValue` keeps the given type and
        // bytes, so `%HOME%` is stored as it is, not expanded.
        ASSERT_TRUE(store.SetValue(HKCU, "Software\\Maker\\Product\\Layout", "", REG_EXPAND_SZ, "%HOME%\\x"));
        // The length is given because the text contains zeros: a, 0, b, 0, 0 make five bytes.
        // Without it the string would stop after the "a".
        ASSERT_TRUE(store.SetValue(HKCU, "Software\\Maker", "Multi", REG_MULTI_SZ, std::string("a\0b\0\0", 5)));
        ASSERT_TRUE(
            store.SetString(HKCU, "Software\\Maker\\Caf\xE9 \"quoted\" [x]", "Name \\ with = signs", "\xE9t\xE9"));
        // A key without values or sub-keys must still be written, or it would be lost on loading.
        ASSERT_TRUE(store.CreateKey(HKCU, "Software\\Maker\\Empty"));
        ASSERT_TRUE(
            store.SetString(SettingsHive::LocalMachine, "Software\\Maker\\Common", "Common Files", "/opt/common"));
        ASSERT_TRUE(store.Flush());
    }
    // The file is UTF-8 text: the e-acute is written as two bytes.
    std::string text = ReadAll(dir / "HKEY_CURRENT_USER.settings");
    EXPECT_NE(text.find("Caf\xC3\xA9"), std::string::npos) << text;

    CSettingsStore again(dir.str());
    EXPECT_EQ(again.GetLoadStatus(HKCU).code, SettingsLoadStatus::Ok);
    CString s;
    // Keys and values are looked up in another case than the one they were stored in, here and in
    // the calls below.
    ASSERT_TRUE(again.GetString(HKCU, "software\\MAKER\\product\\options", "homedirectory", s));
    EXPECT_EQ(s.str(), bytes);
    DWORD d = 0;
    ASSERT_TRUE(again.GetDword(HKCU, "Software\\Maker\\Product\\Options", "BEEP", d));
    EXPECT_EQ(d, 0xDEADBEEFu);
    std::vector<BYTE> bin;
    ASSERT_TRUE(again.GetBinary(HKCU, "Software\\Maker\\Product\\Layout", "State", bin));
    EXPECT_EQ(bin, (std::vector<BYTE>{0, 1, 0x7F, 0xFF}));
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(again.GetValue(HKCU, "Software\\Maker\\Product\\Layout", "", type, data));
    EXPECT_EQ(type, REG_EXPAND_SZ);
    EXPECT_EQ(data, "%HOME%\\x");
    ASSERT_TRUE(again.GetValue(HKCU, "Software\\Maker", "multi", type, data));
    EXPECT_EQ(type, REG_MULTI_SZ);
    EXPECT_EQ(data, std::string("a\0b\0\0", 5));
    // C9 and E9 are the capital and small e-acute of the code page, so folding has to reach beyond
    // ASCII.
    ASSERT_TRUE(again.GetString(HKCU, "Software\\Maker\\CAF\xC9 \"quoted\" [X]", "name \\ with = SIGNS", s));
    EXPECT_EQ(s, "\xE9t\xE9");
    EXPECT_TRUE(again.KeyExists(HKCU, "Software\\Maker\\Empty"));
    ASSERT_TRUE(again.GetString(SettingsHive::LocalMachine, "Software\\Maker\\Common", "Common Files", s));
    EXPECT_EQ(s, "/opt/common");

    // Stored spellings are kept; a value of another type is not read as text.
    std::vector<CString> names;
    // Sub-keys come in name order, not in order of creation, which was Product, Caf\xE9, Empty.
    // Only direct children are listed: Options and Layout lie one level deeper.
    ASSERT_TRUE(again.EnumSubKeys(HKCU, "SOFTWARE\\maker", names));
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Caf\xE9 \"quoted\" [x]");
    EXPECT_EQ(names[1], "Empty");
    EXPECT_EQ(names[2], "Product");
    // The number is not turned into text, nor the text into a number: a read with the wrong type
    // fails as if the value were absent.
    EXPECT_FALSE(again.GetString(HKCU, "Software\\Maker\\Product\\Options", "Beep", s));
    EXPECT_FALSE(again.GetDword(HKCU, "Software\\Maker\\Product\\Options", "HomeDirectory", d));
}

TEST(SettingsStore, NamesKeepFirstSpellingAndValueOrder)
{
    testsupport::TempFolder dir;
    CSettingsStore store(dir.str());
    store.SetDword(HKCU, "A\\Key", "Zeta", 1);
    store.SetDword(HKCU, "a\\KEY", "alpha", 2);
    store.SetDword(HKCU, "A\\key", "ZETA", 3); // replaces, keeps the name "Zeta"
    std::vector<CString> names;
    // Unlike sub-keys, values keep the order in which they were first set, so "Zeta" stays before
    // "alpha" even after it was replaced.
    ASSERT_TRUE(store.EnumValues(HKCU, "a\\key", names));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "Zeta");
    EXPECT_EQ(names[1], "alpha");
    DWORD d = 0;
    store.GetDword(HKCU, "A\\Key", "zeta", d);
    EXPECT_EQ(d, 3u);
    // The empty path means the root of the hive. The three spellings above made one key, under the
    // name used first.
    ASSERT_TRUE(store.EnumSubKeys(HKCU, "", names));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "A");
    // Accented letters of the code page fold too.
    store.SetDword(HKCU, "\xC9T\xC9", "x", 1);
    EXPECT_TRUE(store.KeyExists(HKCU, "\xE9t\xE9"));
    // Key names with control characters are refused.
    EXPECT_FALSE(store.CreateKey(HKCU, "bad\nname"));
    EXPECT_FALSE(store.SetDword(HKCU, "bad\x01", "x", 1));
}

TEST(SettingsStore, DeleteKeyRemovesEverythingBelowAndPersists)
{
    testsupport::TempFolder dir;
    {
        CSettingsStore store(dir.str());
        // Setting a value creates the missing keys on its path, here Top, Mid and Leaf.
        store.SetDword(HKCU, "Top\\Mid\\Leaf", "v", 1);
        store.SetDword(HKCU, "Top\\Other", "v", 2);
        EXPECT_FALSE(store.DeleteKey(HKCU, "Top\\Missing"));
        EXPECT_FALSE(store.DeleteKey(HKCU, "")); // never the hive root
        EXPECT_TRUE(store.DeleteKey(HKCU, "TOP\\mid"));
        EXPECT_FALSE(store.KeyExists(HKCU, "Top\\Mid\\Leaf"));
        EXPECT_TRUE(store.DeleteValue(HKCU, "Top\\Other", "V"));
        // The second delete finds nothing and says so; "V" had already matched the stored "v".
        EXPECT_FALSE(store.DeleteValue(HKCU, "Top\\Other", "V"));
    }
    CSettingsStore again(dir.str());
    EXPECT_FALSE(again.KeyExists(HKCU, "Top\\Mid"));
    // A key outlives its last value: Other is still there, only empty.
    EXPECT_TRUE(again.KeyExists(HKCU, "Top\\Other"));
    std::vector<CString> names;
    again.EnumValues(HKCU, "Top\\Other", names);
    EXPECT_TRUE(names.empty());
}

TEST(SettingsStore, SecondProcessSeesSavedValuesAndUpdatesMerge)
{
    testsupport::TempFolder dir;
    CSettingsStore store(dir.str());
    store.SetString(HKCU, "Software\\Maker", "FromParent", "parent \xE9");
    ASSERT_TRUE(store.Flush());

    // A second process reads what the first saved, and saves its own value.
    int rc = InChildProcess(
        [&]
        {
            // The child opens a store of its own, so it has to find the value in the file and not
            // in the memory copied by the fork. Its exit code tells the failures apart: 1 for a
            // value not read, 2 for a failed save.
            CSettingsStore child(dir.str());
            CString s;
            if (!child.GetString(HKCU, "software\\maker", "FromParent", s) || s != "parent \xE9")
                return 1;
            child.SetDword(HKCU, "Software\\Maker", "FromChild", 42);
            return child.Flush() ? 0 : 2;
        });
    ASSERT_EQ(rc, 0);

    // Our pending change and the child's saved one both survive our save.
    store.SetDword(HKCU, "Software\\Maker", "Pending", 7);
    // `store` was loaded before the child saved. The save reads the newer file, puts the pending
    // change on top and keeps the result in memory, so FromChild can be read next without opening
    // a new store.
    ASSERT_TRUE(store.Flush());
    DWORD d = 0;
    EXPECT_TRUE(store.GetDword(HKCU, "Software\\Maker", "FromChild", d));
    EXPECT_EQ(d, 42u);

    rc = InChildProcess(
        [&]
        {
            // Looks from outside once more, since the check above could pass from the parent's
            // memory alone.
            CSettingsStore child(dir.str());
            DWORD a = 0, b = 0;
            return child.GetDword(HKCU, "Software\\Maker", "Pending", a) && a == 7 &&
                           child.GetDword(HKCU, "Software\\Maker", "FromChild", b) && b == 42
                       ? 0
                       : 1;
        });
    EXPECT_EQ(rc, 0);
}

TEST(SettingsStore, ThreadsWritingAndFlushingLoseNothing)
{
    testsupport::TempFolder dir;
    {
        CSettingsStore store(dir.str());
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(
                [&store, t]
                {
                    // Each thread fills its own key with 50 values and saves at 0, 10, 20, 30 and
                    // 40, so saves run into the writes of the other threads. Nobody saves after
                    // setting 41 to 49; the store does that when it ends.
                    for (int i = 0; i < 50; ++i)
                    {
                        store.SetDword(HKCU, CString("T") + CString(std::to_string(t)), CString(std::to_string(i)),
                                       static_cast<DWORD>(i));
                        if (i % 10 == 0)
                            store.Flush();
                    }
                });
        // The threads hold a reference to `store`, so all must have ended before the block
        // destroys it.
        for (auto& th : threads)
            th.join();
    }
    CSettingsStore again(dir.str());
    for (int t = 0; t < 4; ++t)
    {
        std::vector<CString> names;
        ASSERT_TRUE(again.EnumValues(HKCU, CString("t") + CString(std::to_string(t)), names));
        EXPECT_EQ(names.size(), 50u);
    }
}

TEST(SettingsStore, DamagedFileGivesDefaultsAndIsKeptAside)
{
    struct Case
    {
        const char* text;
        int line;
    } cases[] = {
        {"; header\n\"Orphan\"=dword:1\n", 2},
        {"[Key]\n\"v\"=dword:xyz\n", 2},
        {"[Key]\n\"v\"=sz:\"unterminated\n", 2},
        {"[Key]\n\n\"v\"=float:1.5\n", 3},
        {"[Key\n", 1},
        {"[Key]\n\"v\"=hex:0,1\n", 2},
        {"[Key]\n\"v\"=sz:\"bad \\q escape\"\n", 2},
        {"[Key]\n\"v\"=sz:\"\xFF\xFE not utf-8\"\n", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A fresh folder for each case, as the check for exactly one damaged copy would otherwise
        // count those of earlier cases.
        testsupport::TempFolder dir;
        const std::string file = dir / "HKEY_CURRENT_USER.settings";
        WriteAll(file, c.text);
        {
            CSettingsStore store(dir.str());
            SettingsLoadStatus st = store.GetLoadStatus(HKCU);
            EXPECT_EQ(st.code, SettingsLoadStatus::Damaged);
            EXPECT_EQ(st.line, c.line);
            EXPECT_NE(st.Describe().Find("HKEY_CURRENT_USER.settings: line"), -1) << st.Describe().GetString();
            // The `[Key]` line itself is good in most cases, yet nothing of a damaged file is
            // taken over: the hive starts empty.
            EXPECT_FALSE(store.KeyExists(HKCU, "Key"));
            // Reading alone never touches the file.
            EXPECT_EQ(ReadAll(file), c.text);
            // The damaged file is moved aside only by a save that has something to write, so a
            // change is needed first.
            store.SetDword(HKCU, "Fresh", "v", 1);
            ASSERT_TRUE(store.Flush());
        }
        auto aside = DamagedCopies(dir.str());
        ASSERT_EQ(aside.size(), 1u);
        // The copy holds the old text byte for byte, so a user can still repair it by hand.
        EXPECT_EQ(ReadAll(aside[0]), c.text);
        CSettingsStore again(dir.str());
        EXPECT_EQ(again.GetLoadStatus(HKCU).code, SettingsLoadStatus::Ok);
        EXPECT_TRUE(again.KeyExists(HKCU, "Fresh"));
    }
}

TEST(SettingsStore, MissingFileAndHandEditedFileLoad)
{
    testsupport::TempFolder dir;
    {
        CSettingsStore store(dir.str());
        // A missing file is the normal first start and has its own status, apart from damage.
        EXPECT_EQ(store.GetLoadStatus(HKCU).code, SettingsLoadStatus::Missing);
        EXPECT_FALSE(store.HasUnsavedChanges());
        EXPECT_TRUE(store.Flush()); // nothing to write, no file made
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "HKEY_CURRENT_USER.settings"));
    // What an editor may leave behind is accepted: a byte order mark, CR LF line ends, `#`
    // comments and blanks around the header. `@` names the default value, and the file holds `\t`
    // as two characters, which are read as one tab.
    WriteAll(dir / "HKEY_CURRENT_USER.settings",
             "\xEF\xBB\xBF# comment\r\n  [Software\\X]  \r\n\"a\"=dword:A\r\n@=sz:\"tab\\there\"\r\n");
    CSettingsStore store(dir.str());
    EXPECT_EQ(store.GetLoadStatus(HKCU).code, SettingsLoadStatus::Ok);
    DWORD d = 0;
    EXPECT_TRUE(store.GetDword(HKCU, "Software\\X", "A", d));
    // Numbers are written in hexadecimal, so `dword:A` is 10.
    EXPECT_EQ(d, 10u);
    CString s;
    EXPECT_TRUE(store.GetString(HKCU, "Software\\X", "", s));
    EXPECT_EQ(s, "tab\there");
}

// A save whose changes leave the file as it stands writes nothing; one
// that changes a value writes it.
TEST(SettingsStore, ValuesSetAgainToWhatTheyHoldLeaveTheFileAlone)
{
    testsupport::TempFolder dir;
    const std::string file = dir / "HKEY_CURRENT_USER.settings";
    {
        CSettingsStore store(dir.str());
        store.SetDword(HKCU, "Software\\X", "v", 1);
        store.SetString(HKCU, "Software\\X", "s", "text");
        ASSERT_TRUE(store.Flush());
    }
    struct stat before
    {
    };
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    {
        CSettingsStore store(dir.str());
        store.SetDword(HKCU, "Software\\X", "v", 1);
        store.SetString(HKCU, "Software\\X", "s", "text");
        // Setting a value counts as a change even if it is the same as before. Only the save
        // compares the outcome with the file, skips the writing and clears the mark.
        EXPECT_TRUE(store.HasUnsavedChanges());
        EXPECT_TRUE(store.Flush());
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
    struct stat after
    {
    };
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A real save puts a new file in place of the old one, so the inode number changes. The same
    // number means that nothing was written, and this doesn't depend on the resolution of time
    // stamps.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written again";
    {
        CSettingsStore store(dir.str());
        store.SetDword(HKCU, "Software\\X", "v", 2);
        EXPECT_TRUE(store.Flush());
    }
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    CSettingsStore store(dir.str());
    DWORD v = 0;
    EXPECT_TRUE(store.GetDword(HKCU, "Software\\X", "v", v));
    EXPECT_EQ(v, 2u);
}

// Values asked for in any order, around a deleted one and in another
// spelling, are found: the look-up that tries the next stored value first
// never takes a neighbour for the value asked.
TEST(SettingsStore, ValuesFoundInAnyOrderAroundDeletes)
{
    testsupport::TempFolder dir;
    CSettingsStore store(dir.str());
    // A few values, and a key of as many as the program's options.
    for (const DWORD count : {5u, 40u})
    {
        SCOPED_TRACE(count);
        // Each count gets its own key, Software\X5 and Software\X40, so the second round starts
        // without values from the first.
        const CString key = CString("Software\\X") + CString(std::to_string(count));
        for (DWORD i = 0; i < count; ++i)
            store.SetDword(HKCU, key, CString("v") + CString(std::to_string(i)), i);
        // With five values, v2 leaves a gap in the middle and v4 shortens the end; with 40, both
        // are gaps.
        ASSERT_TRUE(store.DeleteValue(HKCU, key, "v2"));
        ASSERT_TRUE(store.DeleteValue(HKCU, key, "v4"));
        // The order jumps back and forth, repeats names and asks for deleted ones in between, so a
        // guess at the next position is often wrong. "v40", "v" and "v1 " are near misses: with 40
        // values the last is v39, and neither a shared beginning nor a trailing blank may count as
        // a match.
        const struct
        {
            const char* name;
            bool present;
            DWORD value;
        } asks[] = {{"v3", true, 3},   {"v4", false, 0}, {"v1", true, 1},   {"V2", false, 0},
                    {"v3", true, 3},   {"V0", true, 0},  {"v1", true, 1},   {"v3", true, 3},
                    {"v0", true, 0},   {"V4", false, 0}, {"v40", false, 0}, {"v", false, 0},
                    {"v1 ", false, 0}, {"V3", true, 3},  {"v0", true, 0},   {"v1", true, 1}};
        for (const auto& a : asks)
        {
            // 99 is not stored under any name asked for here, so a look-up that reports success
            // without filling `d` is noticed.
            DWORD d = 99;
            EXPECT_EQ(a.present, store.GetDword(HKCU, key, a.name, d) != FALSE) << a.name;
            if (a.present)
            {
                EXPECT_EQ(a.value, d) << a.name;
            }
        }
        // Every value left, asked for from the last to the first, in the other case.
        for (DWORD i = count; i-- > 0;)
        {
            // Walking backwards makes the next stored value the wrong guess each time. `i` is
            // unsigned, so the loop tests before it counts down; `i >= 0` would always be true.
            DWORD d = 99;
            const bool present = store.GetDword(HKCU, key, CString("V") + CString(std::to_string(i)), d) != FALSE;
            EXPECT_EQ(present, i != 2 && i != 4) << i;
            if (present)
            {
                EXPECT_EQ(i, d);
            }
        }
        // V3 still exists and is changed where it stands, under its old name. v2 was deleted, so
        // it comes back as a new value at the end.
        store.SetDword(HKCU, key, "V3", 30);
        store.SetDword(HKCU, key, "v2", 20);
        DWORD d = 0;
        EXPECT_TRUE(store.GetDword(HKCU, key, "v3", d));
        EXPECT_EQ(30u, d);
        EXPECT_TRUE(store.GetDword(HKCU, key, "v2", d));
        EXPECT_EQ(20u, d);
        std::vector<CString> names;
        ASSERT_TRUE(store.EnumValues(HKCU, key, names));
        // For five values this gives v0, v1, v3, v2. For 40, v5 to v39 come before v2, 39 names in
        // all.
        std::vector<CString> expected{"v0", "v1", "v3"};
        for (DWORD i = 5; i < count; ++i)
            expected.push_back(CString("v") + CString(std::to_string(i)));
        expected.push_back("v2");
        EXPECT_EQ(expected, names);
    }
}

// A file written over in place (same file, same size) after the store read
// it is read again at the save: the store's tree is not taken for the file's.
TEST(SettingsStore, FileWrittenOverInPlaceIsMergedAtTheSave)
{
    testsupport::TempFolder dir;
    const std::string file = dir / "HKEY_CURRENT_USER.settings";
    {
        CSettingsStore store(dir.str());
        store.SetString(HKCU, "Software\\X", "s", "aaaa");
        ASSERT_TRUE(store.Flush());
    }
    CSettingsStore store(dir.str());
    CString s;
    // Reading makes the store load the file now, with "aaaa", before the text is changed behind
    // its back.
    ASSERT_TRUE(store.GetString(HKCU, "Software\\X", "s", s));
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const auto at = text.find("aaaa");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 4, "bbbb");
    {
        // Opening for both reading and writing does not truncate the file or make a new one, so
        // inode and size stay as they were. The block closes the stream, so the bytes are in the
        // file before the save.
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    store.SetDword(HKCU, "Software\\X", "v", 3);
    ASSERT_TRUE(store.Flush());
    CSettingsStore again(dir.str());
    DWORD v = 0;
    EXPECT_TRUE(again.GetDword(HKCU, "Software\\X", "v", v));
    EXPECT_EQ(v, 3u);
    EXPECT_TRUE(again.GetString(HKCU, "Software\\X", "s", s));
    // The changed text comes from the file and `v` from the store. Had the store written its own
    // tree, "aaaa" would be back.
    EXPECT_EQ(s, "bbbb");
}

// Values read and written one after another under one key: the key found
// for one is never taken for the next once it has gone, whether deleted
// (itself or a key above it) or read again from the file by a save.
TEST(SettingsStore, KeyLookedUpByTheSamePathFollowsDeletesAndSaves)
{
    testsupport::TempFolder dir;
    CSettingsStore store(dir.str());
    DWORD d = 0;
    ASSERT_TRUE(store.SetDword(HKCU, "Software\\Maker\\Options", "A", 1));
    // Reads by the same path that is used after the delete, so a key remembered from this look-up
    // would be out of date by then.
    ASSERT_TRUE(store.GetDword(HKCU, "Software\\Maker\\Options", "A", d));
    ASSERT_TRUE(store.DeleteKey(HKCU, "Software\\Maker"));
    EXPECT_FALSE(store.KeyExists(HKCU, "Software\\Maker\\Options"));
    EXPECT_FALSE(store.GetDword(HKCU, "Software\\Maker\\Options", "A", d));
    BOOL created = FALSE;
    ASSERT_TRUE(store.CreateKey(HKCU, "Software\\Maker\\Options", &created));
    // `created` proves that the key is made anew and that the deleted one isn't found again.
    EXPECT_TRUE(created);
    ASSERT_TRUE(store.SetDword(HKCU, "Software\\Maker\\Options", "A", 2));
    ASSERT_TRUE(store.Flush());
    ASSERT_TRUE(store.GetDword(HKCU, "Software\\Maker\\Options", "A", d));
    EXPECT_EQ(d, 2u);

    // Another process changes the value; our save reads the file again.
    const int rc = InChildProcess(
        [&]
        {
            CSettingsStore child(dir.str());
            child.SetDword(HKCU, "Software\\Maker\\Options", "A", 3);
            return child.Flush() ? 0 : 1;
        });
    ASSERT_EQ(rc, 0);
    // The change is under another key, so the 3 read below can only have come from the file; the
    // store itself last set A to 2.
    ASSERT_TRUE(store.SetDword(HKCU, "Software\\Other", "B", 4));
    ASSERT_TRUE(store.Flush());
    ASSERT_TRUE(store.GetDword(HKCU, "Software\\Maker\\Options", "A", d));
    EXPECT_EQ(d, 3u);
    // Writes by the old path after the save has read the file again. If the value went into a key
    // of the replaced tree, C would be missing from the file.
    ASSERT_TRUE(store.SetDword(HKCU, "Software\\Maker\\Options", "C", 5));
    ASSERT_TRUE(store.Flush());
    CSettingsStore again(dir.str());
    EXPECT_TRUE(again.GetDword(HKCU, "Software\\Maker\\Options", "C", d));
    EXPECT_EQ(d, 5u);
    EXPECT_TRUE(again.GetDword(HKCU, "Software\\Maker\\Options", "A", d));
    EXPECT_EQ(d, 3u);
}

TEST(SettingsStore, FailedSaveReportsAndKeepsChanges)
{
    testsupport::TempFolder dir;
    // The settings folder cannot be made: a file stands where its parent should be.
    WriteAll(dir / "blocker", "x");
    // No folder can be made below a plain file, so the save fails even for a user with full
    // rights.
    CSettingsStore store(dir / "blocker/sub");
    store.SetDword(HKCU, "K", "v", 1);
    CString err;
    EXPECT_FALSE(store.Flush(&err));
    EXPECT_NE(err.Find("blocker/sub"), -1) << err.GetString();
    // The failed save keeps the change pending. Once the blocker is gone, the same store can save
    // without the value being set again, and it makes both missing folders.
    EXPECT_TRUE(store.HasUnsavedChanges());
    std::filesystem::remove(dir / "blocker");
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.HasUnsavedChanges());
    CSettingsStore again(dir / "blocker/sub");
    EXPECT_TRUE(again.KeyExists(HKCU, "K"));
}

// Gives each test an empty settings folder of its own, so the `Reg...` calls never touch the
// user's settings.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("QUOR_SETTINGS_DIR", m_dir.str().c_str(), 1);
        // Comes after the variable is set: the process-wide store made from now on has to take the
        // new folder, not one chosen earlier.
        CSettingsStore::ResetGlobal();
    }
    void TearDown() override
    {
        // Resetting saves what is pending, so it comes first, while the variable still names the
        // test's folder.
        CSettingsStore::ResetGlobal();
        ::unsetenv("QUOR_SETTINGS_DIR");
    }
    testsupport::TempFolder m_dir;
};

TEST_F(RegistryTest, CreateSetQueryEnumerateAndDelete)
{
    HKEY h = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Maker\\Product", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    DWORD disp = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Maker\\Product", 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &h, &disp),
              ERROR_SUCCESS);
    EXPECT_EQ(disp, REG_CREATED_NEW_KEY);
    // An array and not a pointer, so `sizeof` counts the text with its closing zero: nine
    // characters and the zero make 10 bytes.
    const char text[] = "C:\\Models";
    ASSERT_EQ(RegSetValueEx(h, "Home", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
    DWORD one = 1;
    ASSERT_EQ(RegSetValueEx(h, "Beep", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);

    // Size query, too-small buffer, then the read; the text comes with its zero.
    DWORD type = 0, cb = 0;
    ASSERT_EQ(RegQueryValueEx(h, "HOME", nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(cb, sizeof text);
    char buf[64] = {};
    DWORD small = 3;
    // A buffer that is too small gets the needed size back, 10 here in place of 3, so the caller
    // can make room and try again.
    EXPECT_EQ(RegQueryValueEx(h, "Home", nullptr, &type, reinterpret_cast<BYTE*>(buf), &small), ERROR_MORE_DATA);
    EXPECT_EQ(small, sizeof text);
    // The size is both input and output, so it must be set to the buffer's size before every call.
    cb = sizeof buf;
    ASSERT_EQ(RegQueryValueEx(h, "Home", nullptr, &type, reinterpret_cast<BYTE*>(buf), &cb), ERROR_SUCCESS);
    EXPECT_STREQ(buf, text);
    EXPECT_EQ(RegQueryValueEx(h, "Nope", nullptr, &type, nullptr, &cb), ERROR_FILE_NOT_FOUND);
    // A DWORD value must be exactly four bytes long; two are refused before anything is stored.
    EXPECT_EQ(RegSetValueEx(h, "Bad", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 2), ERROR_INVALID_PARAMETER);

    // Enumeration with the buffer sizes in characters.
    char name[80];
    DWORD cch = sizeof name;
    // Indexes start at 0 in the order of setting: Home is 0 and Beep is 1. The length given back
    // leaves out the closing zero, hence 4.
    ASSERT_EQ(RegEnumValue(h, 1, name, &cch, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Beep");
    EXPECT_EQ(cch, 4u);
    EXPECT_EQ(type, REG_DWORD);
    cch = sizeof name;
    EXPECT_EQ(RegEnumValue(h, 2, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyEx(h, "Options\\Deep", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
    cch = 4; // "Options" needs 8
    EXPECT_EQ(RegEnumKeyEx(h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    cch = sizeof name;
    ASSERT_EQ(RegEnumKeyEx(h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Options");
    DWORD nKeys = 0, nValues = 0;
    ASSERT_EQ(RegQueryInfoKey(h, nullptr, nullptr, nullptr, &nKeys, nullptr, nullptr, &nValues, nullptr, nullptr,
                              nullptr, nullptr),
              ERROR_SUCCESS);
    // Only direct sub-keys count: Options does, Deep below it does not.
    EXPECT_EQ(nKeys, 1u);
    EXPECT_EQ(nValues, 2u);

    // A key with sub-keys is deleted only as a tree; a handle to it then fails.
    EXPECT_EQ(RegDeleteKey(h, "Options"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTree(h, "options"), ERROR_SUCCESS);
    // `sub` stands for Options\Deep, which went with the tree. The handle stays open and reports
    // the deletion; it does not bring the key back.
    EXPECT_EQ(RegSetValueEx(sub, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteValue(h, "Beep"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(h, "Beep"), ERROR_FILE_NOT_FOUND);
    // A handle to a deleted key must still be closed. Only after that is it an invalid one.
    EXPECT_EQ(RegCloseKey(sub), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(sub), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(h, "Home", nullptr, &type, nullptr, &cb), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, ReadHandleRefusesWritesAndClassesRootIsMachineClasses)
{
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\{1234}", 0, nullptr, 0, KEY_ALL_ACCESS,
                             nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(h);
    // The key was made under the machine's `SOFTWARE\Classes` and is found here through the other
    // root, so both lead to the same place.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID\\{1234}", 0, KEY_READ, &h), ERROR_SUCCESS);
    DWORD v = 5;
    EXPECT_EQ(RegSetValueEx(h, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_ACCESS_DENIED);
    // No value "x" exists, yet the answer is "access denied" and not "file not found": the rights
    // of the handle are checked before the value is looked for.
    EXPECT_EQ(RegDeleteValue(h, "x"), ERROR_ACCESS_DENIED);
    RegCloseKey(h);
}

TEST_F(RegistryTest, ProfileFunctions)
{
    CAppProfile app("Product");
    app.SetRegistryKey("Maker");
    EXPECT_EQ(app.GetAppRegistryKeyPath(), "Software\\Maker\\Product");
    // Nothing has been written yet, so each read gives back the caller's default.
    EXPECT_EQ(app.GetProfileInt("Settings", "PreviewPages", 3), 3u);
    EXPECT_EQ(app.GetProfileString("Quor Recent File List", "File1", "none"), "none");
    ASSERT_TRUE(app.WriteProfileInt("Settings", "PreviewPages", 2));
    ASSERT_TRUE(app.WriteProfileString("Quor Recent File List", "File1", "C:\\a.qorx"));
    std::vector<BYTE> blob{9, 8, 7}, back;
    ASSERT_TRUE(app.WriteProfileBinary("Settings", "Placement", blob.data(), 3));
    EXPECT_EQ(app.GetProfileInt("settings", "previewpages", 3), 2u);
    EXPECT_EQ(app.GetProfileString("Quor Recent File List", "file1"), "C:\\a.qorx");
    EXPECT_TRUE(app.GetProfileBinary("Settings", "Placement", back));
    EXPECT_EQ(back, blob);
    // A value of another type reads as the default.
    EXPECT_EQ(app.GetProfileString("Settings", "PreviewPages", "dflt"), "dflt");
    // The default passes through an unsigned result, so -1 comes back as 0xFFFFFFFF.
    EXPECT_EQ(app.GetProfileInt("Quor Recent File List", "File1", -1), static_cast<UINT>(-1));
    // Null value deletes the entry, null entry the section.
    ASSERT_TRUE(app.WriteProfileString("Quor Recent File List", "File1", nullptr));
    EXPECT_EQ(app.GetProfileString("Quor Recent File List", "File1"), "");
    ASSERT_TRUE(app.WriteProfileString("Settings", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileInt("Settings", "PreviewPages", 3), 3u);

    // The values reach the file through the process-wide store at reset.
    app.WriteProfileInt("Settings", "Saved", 11);
    CSettingsStore::ResetGlobal();
    // A store apart from the process-wide one, so the value must come from the file. The path also
    // shows the layout: a section is a sub-key of the program's key, and an entry is a value in
    // it.
    CSettingsStore reread(m_dir.str());
    DWORD d = 0;
    EXPECT_TRUE(reread.GetDword(HKCU, "Software\\Maker\\Product\\Settings", "Saved", d));
    EXPECT_EQ(d, 11u);
}
