#include "util/FileUtils.h"

#include "platform/os/Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// A temporary folder with a few files; its program path uses backslashes.
class FileUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("quor-fileutils-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "Sub");
        Write("t.xls", "workbook");
        Write("Report.LST", "listing");
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    // The program path of a name in the folder, written Windows-style.
    CString P(const char* name) const
    {
        CString path = PathFromUtf8(m_dir.string());
        path.Replace('/', '\\');
        return path + "\\" + name;
    }
    fs::path m_dir;
};

TEST_F(FileUtilsTest, ExistenceTests)
{
    EXPECT_TRUE(FileExists(P("t.xls")));
    EXPECT_TRUE(FileExists(P("T.XLS"), TRUE)); // found without regard to case
    EXPECT_TRUE(FileExists(P("report.lst"), TRUE));
    EXPECT_FALSE(FileExists(P("missing.xls")));
    EXPECT_FALSE(FileExists(""));

    EXPECT_TRUE(FileExists(P("Sub")));
    EXPECT_FALSE(FileExists(P("Sub"), TRUE));
    EXPECT_TRUE(DirectoryExists(P("sub")));
    EXPECT_FALSE(DirectoryExists(P("t.xls")));
    EXPECT_FALSE(DirectoryExists(P("none")));
}

TEST_F(FileUtilsTest, ReadOnlyFiles)
{
    EXPECT_FALSE(IsFileReadOnly(P("t.xls")));
    fs::permissions(m_dir / "t.xls", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(IsFileReadOnly(P("t.xls")));
    EXPECT_FALSE(IsFileReadOnly(P("missing.xls")));

    // The read-only attribute on every match of a pattern, and back.
    EXPECT_EQ(SetAttributesOfMatchingFiles(P("*.LST"), FILE_ATTRIBUTE_READONLY), 1);
    EXPECT_TRUE(IsFileReadOnly(P("Report.LST")));
    EXPECT_EQ(SetAttributesOfMatchingFiles(P("*.*"), FILE_ATTRIBUTE_NORMAL), 3);
    EXPECT_FALSE(IsFileReadOnly(P("Report.LST")));
    EXPECT_FALSE(IsFileReadOnly(P("t.xls")));
    EXPECT_EQ(SetAttributesOfMatchingFiles(P("*.none"), FILE_ATTRIBUTE_READONLY), 0);
}

TEST_F(FileUtilsTest, BackupNamesAndCopies)
{
    EXPECT_EQ(MakeBackupFileName(P("t.xls"), "bak"), P("t_bak.xls"));
    CString backup;
    ASSERT_TRUE(CopyToBackupFile(P("t.xls"), "bak", backup));
    EXPECT_EQ(backup, P("t_bak.xls"));
    ASSERT_TRUE(CopyToBackupFile(P("T.xls"), "bak", backup));
    EXPECT_EQ(backup, P("T_bak00001.xls"));
    std::ifstream copy(m_dir / "T_bak00001.xls");
    std::string text;
    std::getline(copy, text);
    EXPECT_EQ(text, "workbook");
    // A directory of the candidate's name counts as taken.
    fs::create_directory(m_dir / "t_bak00002.xls");
    EXPECT_EQ(MakeBackupFileName(P("t.xls"), "bak"), P("t_bak00003.xls"));

    EXPECT_EQ(MakeBackupFileName(P("noext"), "old"), P("noext_old."));
    EXPECT_EQ(MakeBackupFileName("t.xls", "bak"), ""); // no directory part
    backup = "stale";
    EXPECT_FALSE(CopyToBackupFile("t.xls", "bak", backup));
    EXPECT_EQ(backup, "");
    EXPECT_FALSE(CopyToBackupFile(P("missing.xls"), "bak", backup));
    EXPECT_EQ(backup, P("missing_bak.xls"));
    EXPECT_FALSE(fs::exists(m_dir / "missing_bak.xls"));
}

TEST(FileNamePatterns, Wildcards)
{
    const struct
    {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"MpsBcd001.Mps", "MpsBcd???.Mps", true},
        {"mpsbcd001.MPS", "MpsBcd???.Mps", true},
        {"MpsBcd01.Mps", "MpsBcd???.Mps", false},
        {"menu.htm", "*.htm", true},
        {"menu.html", "*.htm", false},
        {"a.b.c", "*.c", true},
        {"noext", "*.*", true},
        {"\xC9t\xE9.txt", "\xE9T\xC9*", true},
        {"abc", "a*b*c*", true},
        {"abd", "a*c", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
        EXPECT_EQ(MatchFileNamePattern(c.name, c.pattern), c.match);
    }
}

TEST(FolderPicker, NotAvailableWithoutDialogAndOutputUntouched)
{
    CString path = "keep";
    EXPECT_FALSE(BrowseForFolder(path, "Choose", nullptr, nullptr));
    EXPECT_EQ(path, "keep");

    SetBrowseForFolderHook([](CString&, LPCTSTR, LPCTSTR, CWnd*) -> BOOL { return FALSE; }); // cancelled
    EXPECT_FALSE(BrowseForFolder(path, "Choose", "/tmp", nullptr));
    EXPECT_EQ(path, "keep");

    SetBrowseForFolderHook(
        [](CString& out, LPCTSTR, LPCTSTR initial, CWnd*) -> BOOL
        {
            out = CString(initial) + "/chosen";
            return TRUE;
        });
    EXPECT_TRUE(BrowseForFolder(path, "Choose", "/tmp", nullptr));
    EXPECT_EQ(path, "/tmp/chosen");
    SetBrowseForFolderHook(nullptr);
}
} // namespace
