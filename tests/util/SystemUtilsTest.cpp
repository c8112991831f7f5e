/*
 * Exercises the system helpers and the indexed string list against real files, environment
 * variables and caller-owned buffers. Tests that need files build them in a temporary folder which
 * is deleted when its object leaves scope. Buffer tests pass sizes at the edge, so that cutting,
 * refusal and the room for the terminator show in the result. The program version, the environment
 * and the message presenter are process-wide state, which is why each test sets what it reads.
 */
#include "util/SystemUtils.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/IndexedStringList.h"
#include "util/MessageBoxes.h"
#include "util/SharedResString.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Owns a folder on disk for the lifetime of the object. The path depends only on process and test
// name, so two instances alive in one test would share it, and the first to go would delete the
// other's files.
class TempFolder
{
public:
    TempFolder()
    {
        // The process id keeps parallel runs apart. The test name comes from the running test, so
        // an instance can only be built while a test runs.
        m_path = fs::temp_directory_path() / ("quor-sysutil-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left; a stray file would
        // change the search results.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempFolder() { fs::remove_all(m_path); }
    void Touch(const std::string& rel, size_t size = 0) const
    {
        // Parent folders come first because an output stream does not create them.
        fs::create_directories((m_path / rel).parent_path());
        std::ofstream(m_path / rel) << std::string(size, 'x');
    }
    // The folder as a program path ending with a separator.
    std::string Folder() const { return m_path.string() + "/"; }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};
} // namespace

// The default extension wins if its file exists, or if several others make the choice unclear; a
// single other candidate replaces it. "setup" files count only when no usable "tablib" file is
// found.
TEST(SystemUtils, TablibExtension)
{
    struct Case
    {
        std::vector<std::string> files;
        const char* expected;
    };
    const Case cases[] = {
        {{"tablib.xls", "tablib.xlsx"}, "xls"},  // the default exists
        {{"TABLIB.XLSX"}, "xlsx"},               // one other: lower case, no dot
        {{"tablib.xlsx", "tablib.ods"}, "xls"},  // two others: the default
        {{"tablib.fil", "tablib.xlsm"}, "xlsm"}, // "f..." never counts
        {{"tablib.fil", "setup.xlsx"}, "xlsx"},  // then "setup"
        {{"other.xlsx"}, "xls"},
    };
    // Each pass gets an empty folder: the destructor removes the last one before the same path is
    // created again.
    for (const Case& c : cases)
    {
        TempFolder dir;
        for (const std::string& f : c.files)
            dir.Touch(f);
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FindTablibFileExtension(dir.Folder().c_str(), "xls"), c.expected);
    }
    TempFolder dir;
    fs::create_directories(dir.Path() / "tablib.xlsx"); // a folder does not count
    EXPECT_EQ(FindTablibFileExtension(dir.Path().string().c_str(), "xls"), "xls");
    dir.Touch("tablib.xlsb"); // and a folder without separator gets one
    EXPECT_EQ(FindTablibFileExtension(dir.Path().string().c_str(), "xls"), "xlsb");
}

TEST(SystemUtils, ResolveTableSourcePath)
{
    char path[260];
    char table[64];
    // A bare file name replaces only the last part of the default path, and the text in brackets
    // becomes the table name.
    std::strcpy(path, "C:\\Models\\Ref\\Tables\\buy.xls");
    EXPECT_TRUE(ResolveTableSourcePath("crude.xls[Crudes]", path, sizeof(path), table, sizeof(table)));
    EXPECT_STREQ(path, "C:\\Models\\Ref\\Tables\\crude.xls");
    EXPECT_STREQ(table, "Crudes");

    // A name with a folder is resolved from the parent of the default's folder, so "Other"
    // replaces "Tables". Empty brackets give the default file's name without extension, "buy".
    std::strcpy(path, "C:\\Models\\Ref\\Tables\\buy.xls");
    ResolveTableSourcePath("Other\\sell.xls[]", path, sizeof(path), table, sizeof(table));
    EXPECT_STREQ(path, "C:\\Models\\Ref\\Other\\sell.xls");
    EXPECT_STREQ(table, "buy");

    // A full path replaces the default entirely, and a missing closing bracket still yields the
    // table name.
    std::strcpy(path, "C:\\Models\\Ref\\Tables\\buy.xls");
    ResolveTableSourcePath("D:\\Data\\x.xls[T", path, sizeof(path), table, sizeof(table));
    EXPECT_STREQ(path, "D:\\Data\\x.xls");
    EXPECT_STREQ(table, "T");

    // A drive letter without a backslash is also taken as it stands. Without brackets the table
    // name is empty, unlike with "[]".
    std::strcpy(path, "C:\\Models\\Ref\\Tables\\buy.xls");
    ResolveTableSourcePath("D:sales.xls", path, sizeof(path), table, sizeof(table));
    EXPECT_STREQ(path, "D:sales.xls");
    EXPECT_STREQ(table, "");

    // A source that is an existing folder gets the default file name.
    TempFolder dir;
    fs::create_directories(dir.Path() / "Tables");
    fs::create_directories(dir.Path() / "Alt");
    const std::string def = dir.Folder() + "Tables/buy.xls";
    std::strcpy(path, def.c_str());
    ResolveTableSourcePath("Alt", path, sizeof(path), table, sizeof(table));
    EXPECT_EQ(std::string(path), dir.Folder() + "Alt/buy.xls");
    std::strcpy(path, def.c_str());
    ResolveTableSourcePath("new.xls", path, sizeof(path), table, sizeof(table));
    EXPECT_EQ(std::string(path), dir.Folder() + "Tables/new.xls");

    // Eight bytes hold seven characters and the terminator: "a\longname.xls" is cut to "a\longn"
    // and the call reports failure.
    char small[8];
    std::strcpy(small, "a\\b.x");
    EXPECT_FALSE(ResolveTableSourcePath("longname.xls[T]", small, sizeof(small), table, sizeof(table)));
    EXPECT_STREQ(small, "a\\longn");

    EXPECT_TRUE(BuildTableSourcePath("buy", "crude.xls[C]", "C:\\M", "Tables", ".xls", path, sizeof(path), table,
                                     sizeof(table)));
    EXPECT_STREQ(path, "C:\\M\\Tables\\crude.xls");
}

TEST(SystemUtils, VersionTexts)
{
    EXPECT_EQ(FormatVersionText(4, 2, 1, 0), "4.2.1");
    EXPECT_EQ(FormatVersionText(4, 2, 1, 7), "4.2.1.7");
    CString text("x");
    WORD v[4];
    EXPECT_FALSE(GetFileVersion("/etc/hostname", v));
    // The version set here is what the running executable then reports as its file version, so
    // this must come before the queries below.
    SetProgramVersion(4, 2, 1, 0);
    EXPECT_TRUE(GetProgramVersionText(text));
    EXPECT_EQ(text, "4.2.1");
    ASSERT_TRUE(GetFileVersion("/proc/self/exe", v));
    EXPECT_EQ(v[2], 1);
    // The file version string keeps a fourth part of 0, which the shorter program version text
    // drops.
    EXPECT_TRUE(GetProgramFileVersionString(text));
    EXPECT_EQ(text, "4.2.1.0");
}

TEST(SystemUtils, ExpandEnvironmentReferences)
{
    ::setenv("QUOR_TEST_HOME", "/opt/quor", 1);
    ::unsetenv("QUOR_TEST_MISSING");
    // Names match regardless of case, and a percent sign without a partner stays in the text.
    char buf[64] = "%quor_test_home%\\bin %QUOR_TEST_HOME% 50% done";
    EXPECT_TRUE(ExpandEnvironmentReferencesEx(buf, sizeof(buf), nullptr));
    EXPECT_STREQ(buf, "/opt/quor\\bin /opt/quor 50% done");

    // An unknown name does not stop the work: the known reference is replaced, the unknown one
    // stays, and the result is FALSE with the name in the error text.
    std::strcpy(buf, "%QUOR_TEST_HOME%\\%QUOR_TEST_MISSING%\\x");
    CString error;
    EXPECT_FALSE(ExpandEnvironmentReferencesEx(buf, sizeof(buf), &error));
    EXPECT_STREQ(buf, "/opt/quor\\%QUOR_TEST_MISSING%\\x");
    EXPECT_NE(error.Find("QUOR_TEST_MISSING"), -1);

    // The size limits the result, not the input: "/opt/quor" needs 9 characters plus the
    // terminator, so 10 is enough although the reference itself has 16. With 9 the text stays
    // unchanged.
    char small[32] = "%QUOR_TEST_HOME%"; // 9 characters fit
    EXPECT_TRUE(ExpandEnvironmentReferencesEx(small, 10, nullptr));
    std::strcpy(small, "%QUOR_TEST_HOME%");
    EXPECT_FALSE(ExpandEnvironmentReferencesEx(small, 9, &error)); // would reach the size
    EXPECT_STREQ(small, "%QUOR_TEST_HOME%");
    EXPECT_NE(error.Find("%QUOR_TEST_HOME%"), -1);

    // The caption form shows the text in a warning box.
    CHeadlessMessagePresenter presenter;
    // Declared after the presenter and so destroyed before it, which keeps the installed pointer
    // from outliving its object.
    testsupport::AppStateGuard state; // uninstalls the presenter however the test ends
    SetMessagePresenter(&presenter);
    EnableMessageBoxes(TRUE);
    std::strcpy(buf, "%QUOR_TEST_MISSING%");
    EXPECT_FALSE(ExpandEnvironmentReferences(buf, sizeof(buf), "Run Tool"));
    ASSERT_EQ(presenter.GetMessages().size(), 1u);
    EXPECT_EQ(presenter.GetMessages()[0].caption, "Run Tool");
    // Without a caption the failure is only returned; the message count stays at 1.
    EXPECT_FALSE(ExpandEnvironmentReferences(buf, sizeof(buf), nullptr));
    EXPECT_EQ(presenter.GetMessages().size(), 1u);
}

TEST(SystemUtils, TextBuffers)
{
    char buf[16];
    std::memset(buf, 'z', sizeof(buf));
    std::strcpy(buf, "AB  zz");
    // A count of -1 fills up to the existing terminator, here 6 characters, whereas a count of 2
    // writes two and ends the text there.
    FillChars(buf, '-', -1);
    EXPECT_STREQ(buf, "------");
    FillChars(buf, '=', 2);
    EXPECT_STREQ(buf, "==");
    std::strcpy(buf, "  \t x y");
    TrimLeadingBlanks(buf);
    EXPECT_STREQ(buf, "x y");
}

TEST(SystemUtils, HeapTextsArraysAndFileSizes)
{
    std::unique_ptr<char[]> text;
    ReplaceHeapString(text, "abc");
    EXPECT_STREQ(text.get(), "abc");
    ReplaceHeapString(text, nullptr);
    EXPECT_EQ(text, nullptr);

    std::unique_ptr<std::int32_t[]> arr;
    int count = 0;
    // The third argument is the number of elements to add, not the new size: 0 + 2, then 2 + 3 =
    // 5. Old values are kept and new ones are 0.
    GrowIntArray(arr, count, 2);
    arr[1] = 7;
    GrowIntArray(arr, count, 3);
    ASSERT_EQ(count, 5);
    EXPECT_EQ(arr[1], 7);
    EXPECT_EQ(arr[4], 0);

    TempFolder dir;
    // Both names match "*.dat" whatever their case, yet the result is the 3 bytes of a.DAT, not
    // the sum of 8. No match gives 0.
    dir.Touch("b.dat", 5);
    dir.Touch("a.DAT", 3);
    EXPECT_EQ(GetFileSizeByName((dir.Folder() + "*.dat").c_str()), 3u);
    EXPECT_EQ(GetFileSizeByName((dir.Folder() + "B.DAT").c_str()), 5u);
    EXPECT_EQ(GetFileSizeByName((dir.Folder() + "?.txt").c_str()), 0u);
}

TEST(IndexedStringList, AddSeekAndClear)
{
    CIndexedStringList list;
    list.Add("one");
    list.Add("three");
    list.Add("twenty");
    EXPECT_EQ(list.GetLength(2), 6);
    EXPECT_EQ(list.GetLength(3), 0);
    EXPECT_EQ(list.GetLongest(), 6);
    // Room for three characters and the terminator: "three" is cut to "thr", and the call still
    // succeeds.
    char buf[4];
    EXPECT_TRUE(list.GetText(buf, sizeof(buf), 1));
    EXPECT_STREQ(buf, "thr");
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    // An index out of range is refused, and the list stays usable afterwards.
    EXPECT_FALSE(list.GetText(buf, sizeof(buf), -1));
    EXPECT_EQ(list.GetLength(0), 3);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurrentIndex(), -1);
    EXPECT_EQ(list.GetLongest(), 0);
    EXPECT_FALSE(list.Seek(0));
}
