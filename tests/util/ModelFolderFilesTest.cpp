#include "util/ModelFolderFiles.h"

#include "platform/afx/StringList.h"
#include "platform/os/Clock.h"
#include "platform/os/Path.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"
#include "util/PathUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

// The application object writes the current model folder in the program; the
// tests of this library, which sit below it, write it directly.
struct CurrentModelFolderTestAccess
{
    static void Set(const CString& home, const CString& model) { CCurrentModelFolder::Set(home, model); }
};

namespace
{
// Sets the home directory and the current model for one test and restores them.
class ModelFolderFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldHome = GetHomeDirectory();
        m_oldModel = GetCurrentModelName();
        CurrentModelFolderTestAccess::Set("C:\\Quor", "Demo");
    }
    void TearDown() override { CurrentModelFolderTestAccess::Set(m_oldHome, m_oldModel); }
    CString m_oldHome, m_oldModel;
};

TEST_F(ModelFolderFilesTest, RunFileNames)
{
    const struct
    {
        const char* name;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"tables.fil", nullptr, "C:\\Quor\\Demo\\tables.fil"},     {"C:\\x\\y.dat", nullptr, "C:\\x\\y.dat"},
        {"\\\\srv\\s\\y.dat", nullptr, "\\\\srv\\s\\y.dat"},       {"/tmp/y.dat", nullptr, "/tmp/y.dat"},
        {"\\rooted.dat", nullptr, "C:\\Quor\\Demo\\\\rooted.dat"}, {"solution", "dat", "C:\\Quor\\Demo\\solution.dat"},
        {"solution", ".dat", "C:\\Quor\\Demo\\solution.dat"},      {"solution", "", "C:\\Quor\\Demo\\solution."},
        {"MpsBcd???", "Mps", "C:\\Quor\\Demo\\MpsBcd???.Mps"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetModelFilePath(c.name, c.ext), c.expected);
    }
    EXPECT_EQ(GetCurrentModelDirectory(), "C:\\Quor\\Demo");
    EXPECT_EQ(GetModelFilePathIn("Other", "a.lst"), "C:\\Quor\\Other\\a.lst");
    EXPECT_EQ(ResolveHomeFilePath("QuorProfile", "log"), "C:\\Quor\\QuorProfile.log");
    EXPECT_EQ(GetHomeDirectoryPath("Demo"), "C:\\Quor\\Demo");
    EXPECT_EQ(ResolveFilePath("C:\\Quor\\", "x.dat"), "C:\\Quor\\x.dat");

    CString dir;
    GetCurrentModelOrHomeDirectory(dir);
    EXPECT_EQ(dir, "C:\\Quor\\Demo");
    CurrentModelFolderTestAccess::Set(GetHomeDirectory(), "");
    GetCurrentModelOrHomeDirectory(dir);
    EXPECT_EQ(dir, "C:\\Quor");
}

TEST_F(ModelFolderFilesTest, PosixHomeDirectory)
{
    CurrentModelFolderTestAccess::Set("/home/u/quor/", "Caf\xE9");
    EXPECT_EQ(GetCurrentModelDirectory(), "/home/u/quor/Caf\xE9");
    EXPECT_EQ(GetModelFilePath("mpsprob.mps"), "/home/u/quor/Caf\xE9/mpsprob.mps");
}

TEST(ModelFolderNames, JoinDirectoryAndFile)
{
    EXPECT_EQ(JoinDirectoryAndFile("C:\\Data\\", "plan.txt"), "C:\\Data\\plan.txt");
    EXPECT_EQ(JoinDirectoryAndFile("C:\\Data", "plan.txt"), "C:\\Data\\plan.txt");
    EXPECT_EQ(JoinDirectoryAndFile("C:\\Data", "LPT1"), "LPT1");
    EXPECT_EQ(JoinDirectoryAndFile("C:\\Data", "com3"), "com3");
    EXPECT_EQ(JoinDirectoryAndFile("C:\\Data", "COM10"), "C:\\Data\\COM10");
    EXPECT_EQ(JoinDirectoryAndFile("", "plan.txt"), "plan.txt");
}

TEST(ModelFolderNames, SplitParentDirectoryAndTrim)
{
    CString dir, name;
    SplitParentDirectory("C:\\m\\a\\f.txt", dir, name);
    EXPECT_EQ(dir, "C:\\m\\a");
    EXPECT_EQ(name, "f.txt");
    SplitParentDirectory("bare", dir, name);
    EXPECT_EQ(dir, "bare\\");
    EXPECT_EQ(name, "");

    char text[] = "abc \t\r\n";
    TrimRightInPlace(text);
    EXPECT_STREQ(text, "abc");
    char blank[] = "   ";
    TrimRightInPlace(blank);
    EXPECT_STREQ(blank, "");
}

TEST(ModelFolderNames, SpecialTablesAndMenus)
{
    EXPECT_EQ(GetTableKeyColumnName("SHIP"), "Code");
    EXPECT_EQ(GetTableKeyColumnName("ZBL_Config"), "ComponentBreaker");
    EXPECT_EQ(GetTableKeyColumnName("ship"), "");
    EXPECT_EQ(GetTableKeyColumnName("BUY"), "");
    EXPECT_EQ(GetTableKeyColumnName(nullptr), "");
    CStringList names;
    names.AddTail(CString("stale"));
    GetSpecialTableNames(names);
    ASSERT_EQ(names.GetCount(), 18);
    EXPECT_EQ(names.GetHead(), "ZBL_Products");
    EXPECT_EQ(names.GetTail(), "STATTANK");
    EXPECT_TRUE(IsSpecialTableName("STATTANK"));
    EXPECT_FALSE(IsSpecialTableName("Stattank"));

    EXPECT_EQ(GetModelMenuName(0), "QUORMENU");
    EXPECT_EQ(GetModelMenuName(1), "PQRSMENU");
    EXPECT_EQ(GetModelMenuName(2), "MQRSMENU");
    EXPECT_EQ(GetModelMenuName(7), "XQRSMENU");
    EXPECT_EQ(GetModelMenuName(-1), "XQRSMENU");
}

TEST(ModelFolderNames, ProgramFolder)
{
    CString program = GetProgramFilePath();
    ASSERT_FALSE(program.IsEmpty());
    EXPECT_EQ(program[0], '/');
    EXPECT_FALSE(GetPathFileName(program).IsEmpty());
    EXPECT_EQ(GetProgramDirectoryFilePath("QuorWin", "chm"), GetPathDirectory(program) + "QuorWin.chm");
    CString out;
    GetProgramDirectoryFilePath(out, "whatsNew", ".html");
    EXPECT_EQ(out, GetPathDirectory(program) + "whatsNew.html");
}
// A temporary model folder under a temporary home directory.
class ModelFolderDiskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = fs::temp_directory_path() / ("quor-modelfolder-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_home);
        fs::create_directories(m_home / "Demo");
        m_oldHome = GetHomeDirectory();
        m_oldModel = GetCurrentModelName();
        CurrentModelFolderTestAccess::Set(PathFromUtf8(m_home.string()), "Demo");
        m_oldPresenter = SetMessagePresenter(&m_presenter);
        m_presenter.SetLogSink([](const CString&) {});
    }
    void TearDown() override
    {
        SetMessagePresenter(m_oldPresenter);
        CurrentModelFolderTestAccess::Set(m_oldHome, m_oldModel);
        fs::remove_all(m_home);
    }
    fs::path m_home;
    CString m_oldHome, m_oldModel;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_oldPresenter = nullptr;
};

TEST_F(ModelFolderDiskTest, AnyFileMatches)
{
    EXPECT_FALSE(AnyFileMatches(GetModelFilePath("MpsBcd???", "Mps")));
    std::ofstream(m_home / "Demo" / "MPSBCD001.MPS") << "x";
    EXPECT_TRUE(AnyFileMatches(GetModelFilePath("MpsBcd???", "Mps")));
    EXPECT_FALSE(AnyFileMatches(GetModelFilePath("MpsBcd??", "Mps")));
    EXPECT_FALSE(AnyFileMatches(GetModelFilePathIn("NoModel", "*.*")));
}

TEST_F(ModelFolderDiskTest, ShellStartsProgramWithParametersInFolder)
{
    // A program that writes its arguments and working folder into a file.
    const fs::path script = m_home / "Demo" / "echo args.sh";
    const fs::path out = m_home / "Demo" / "out.txt";
    std::ofstream(script)
        << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > \"out.tmp\"\npwd >> out.tmp\nmv out.tmp out.txt\n";
    fs::permissions(script, fs::perms::owner_all);

    ASSERT_TRUE(ShellOpenFileWithParameters(GetModelFilePath("ECHO ARGS.sh"), "\"a b\" c\\\"d $HOME", nullptr));
    for (int i = 0; i < 200 && !fs::exists(out); ++i)
        Sleep(20);
    std::ifstream in(out);
    std::string all, line;
    while (std::getline(in, line))
        all += line + "|";
    EXPECT_EQ(all, "[a b]|[c\"d]|[$HOME]|" + fs::canonical(m_home / "Demo").string() + "|");
    EXPECT_TRUE(m_presenter.GetMessages().empty());
}

TEST_F(ModelFolderDiskTest, ShellFailureIsReported)
{
    const CString missing = GetModelFilePath("missing.txt");
    EXPECT_FALSE(ShellOpenFile(missing));
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_EQ(m_presenter.GetMessages()[0].text, "ShellExecute failure=2 launching " + missing);
}
} // namespace
