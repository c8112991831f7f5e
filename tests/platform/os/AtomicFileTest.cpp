#include "platform/os/AtomicFile.h"
#include "platform/os/NoFollowFile.h"
#include "platform/os/Path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Runs `body` in a child process and waits for it; true when it ended with 0.
template <typename Body>
bool InChildProcess(Body body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body() ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ReadAll(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

// Each save's temporary file has a name of its own, within the process and
// across a fork: the child does not repeat the names its parent goes on making.
TEST(AtomicFile, TemporaryNamesAreNotRepeatedByAForkedChild)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    const std::string target = (dir / "Report.htm").string();
    const auto temporaryName = [&]
    {
        std::string err, name;
        CAtomicFile file;
        if (file.Open(target, err) && file.Write("x", err))
            file.Commit(err,
                        [&](const std::string& tmp, std::string&)
                        {
                            name = std::filesystem::path(tmp).filename().string();
                            return true;
                        });
        return name;
    };
    const std::string first = temporaryName();
    EXPECT_TRUE(InChildProcess(
        [&]
        {
            std::ofstream(dir / "child.txt") << temporaryName();
            return true;
        }));
    const std::string second = temporaryName();
    const std::string child = ReadAll(dir / "child.txt");
    for (const std::string& name : {first, second, child})
        EXPECT_TRUE(IsAtomicTemporaryName("Report.htm", name)) << name;
    EXPECT_NE(first, second);
    EXPECT_NE(child, second);
    EXPECT_NE(child, first);
    std::filesystem::remove_all(dir);
}

TEST(AtomicFile, ReplacesOrLeavesTheOldFileWhole)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    const std::string file = (dir / "QuorModel.qorx").string();
    std::string err;

    ASSERT_TRUE(WriteFileAtomically(file, "old", err)) << err;
    EXPECT_EQ(ReadAll(file), "old");

    // A failure after the temporary file is written keeps the old content and
    // leaves no temporary file behind.
    SetAtomicWriteFailureForTesting(true);
    EXPECT_FALSE(WriteFileAtomically(file, "new", err));
    SetAtomicWriteFailureForTesting(false);
    EXPECT_NE(err.find("QuorModel.qorx"), std::string::npos);
    EXPECT_EQ(ReadAll(file), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);

    ASSERT_TRUE(WriteFileAtomically(file, "new", err)) << err;
    EXPECT_EQ(ReadAll(file), "new");

    // A folder that does not exist is reported, not created.
    EXPECT_FALSE(WriteFileAtomically((dir / "missing" / "x").string(), "x", err));
    EXPECT_FALSE(err.empty());

    // Devices and folders are never replaced.
    EXPECT_FALSE(WriteFileAtomically("/dev/null", "x", err));
    EXPECT_FALSE(WriteFileAtomically(dir.string(), "x", err));
    std::filesystem::remove_all(dir);
}

TEST(AtomicFile, TemporaryFileIsNewUnpredictableAndNeverALink)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    const std::string file = (dir / "QuorModel.qorx").string();
    const std::regex pattern(R"(QuorModel\.qorx\.tmp-[0-9a-f]{16})");
    std::set<std::string> names;
    for (int i = 0; i < 4; ++i)
    {
        std::string err;
        const std::string content = "v" + std::to_string(i);
        ASSERT_TRUE(WriteFileAtomically(file, content, err, 0644,
                                        [&](const std::string& tmp, std::string&)
                                        {
                                            const std::filesystem::path p(tmp);
                                            EXPECT_EQ(p.parent_path(), dir);
                                            EXPECT_TRUE(std::regex_match(p.filename().string(), pattern)) << tmp;
                                            EXPECT_EQ(std::filesystem::symlink_status(p).type(),
                                                      std::filesystem::file_type::regular);
                                            EXPECT_EQ(ReadAll(p), content);
                                            names.insert(p.filename().string());
                                            return true;
                                        }))
            << err;
        EXPECT_EQ(ReadAll(file), content);
    }
    EXPECT_EQ(names.size(), 4u) << "every save draws a new name";

    // A step that refuses leaves the old file and removes only its own temporary file.
    std::string err;
    EXPECT_FALSE(WriteFileAtomically(file, "late", err, 0644,
                                     [](const std::string&, std::string& why)
                                     {
                                         why = "refused";
                                         return false;
                                     }));
    EXPECT_EQ(err, "refused");
    EXPECT_EQ(ReadAll(file), "v3");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(dir);
}

TEST(AtomicFile, ReplacedFileKeepsItsModeNewFileGetsTheOneAskedForCopyTakesItsSources)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    const mode_t oldMask = ::umask(022);
    auto modeOf = [](const std::filesystem::path& p)
    {
        struct stat st
        {
        };
        ::stat(p.c_str(), &st);
        return static_cast<unsigned>(st.st_mode & 07777);
    };
    std::string err;
    const struct
    {
        const char* what;
        unsigned existing; // 0: no file before
        unsigned asked;
        unsigned expected;
    } writes[] = {
        {"replaced private", 0600, 0644, 0600},
        {"replaced group-readable", 0640, 0600, 0640},
        {"replaced executable", 0755, 0644, 0755},
        {"new, within the umask", 0, 0666, 0644},
        {"new private", 0, 0600, 0600},
    };
    for (const auto& c : writes)
    {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir / "w";
        std::filesystem::remove(file);
        if (c.existing)
        {
            ASSERT_TRUE(WriteFileAtomically(file.string(), "old", err)) << err;
            ASSERT_EQ(::chmod(file.c_str(), c.existing), 0);
        }
        ASSERT_TRUE(WriteFileAtomically(file.string(), "new", err, c.asked)) << err;
        EXPECT_EQ(modeOf(file), c.expected);
        EXPECT_EQ(ReadAll(file), "new");
    }
    const struct
    {
        const char* what;
        unsigned source;
        unsigned existing;
        unsigned expected;
    } copies[] = {
        {"new copy of a private file", 0600, 0, 0600},
        {"new copy of a group-readable file", 0640, 0, 0640},
        {"copy over a wider file", 0600, 0644, 0600},
        {"copy over a narrower file", 0644, 0600, 0600},
    };
    for (const auto& c : copies)
    {
        SCOPED_TRACE(c.what);
        const std::filesystem::path from = dir / "from", to = dir / "to";
        std::filesystem::remove(to);
        ASSERT_TRUE(WriteFileAtomically(from.string(), "content", err)) << err;
        ASSERT_EQ(::chmod(from.c_str(), c.source), 0);
        if (c.existing)
        {
            ASSERT_TRUE(WriteFileAtomically(to.string(), "old", err)) << err;
            ASSERT_EQ(::chmod(to.c_str(), c.existing), 0);
        }
        ASSERT_TRUE(CopyFileAtomically(from.string(), to.string(), err)) << err;
        EXPECT_EQ(modeOf(to), c.expected);
        EXPECT_EQ(ReadAll(to), "content");
    }
    ::umask(oldMask);
    std::filesystem::remove_all(dir);
}

// A target known to be absent gets a file without a name, linked in whole
// at the commit: the folder holds no entry of the save until then, nor after
// a save that fails; a file that turned up there meanwhile is replaced whole,
// keeping its mode, and one at a name that is a folder is refused.
TEST(AtomicFile, ATargetKnownAbsentIsLinkedInWholeWithNoTemporaryName)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    const auto names = [&]
    {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            found.insert(entry.path().filename().string());
        return found;
    };
    const mode_t mask = ::umask(027);
    const struct
    {
        const char* what;
        const char* name;
        const char* before; // what another program put there while the save was written
        unsigned beforeMode;
        bool fails; // the last step refuses
        bool saved;
        const char* after; // the file's content afterwards, empty when absent
        unsigned mode;
    } saves[] = {
        {"new", "New.dat", nullptr, 0, false, true, "body", 0640},
        {"refused", "Refused.dat", nullptr, 0, true, false, "", 0},
        {"a file turned up", "Turned.dat", "other", 0600, false, true, "body", 0600},
        {"refused over a file that turned up", "Kept.dat", "other", 0644, true, false, "other", 0644},
    };
    for (const auto& c : saves)
    {
        SCOPED_TRACE(c.what);
        const std::filesystem::path target = dir / c.name;
        const std::set<std::string> listed = names();
        std::string err;
        CAtomicFile file;
        ASSERT_TRUE(file.Open(target.string(), err, 0666, true)) << err;
        ASSERT_TRUE(file.Write("bo", err) && file.Write("dy", err)) << err;
        EXPECT_EQ(names(), listed) << "the save has no name in the folder before its commit";
        if (c.before)
        {
            std::ofstream(target) << c.before;
            ASSERT_EQ(::chmod(target.c_str(), c.beforeMode), 0);
        }
        const bool saved = file.Commit(err,
                                       [&](const std::string& tmp, std::string& why)
                                       {
                                           EXPECT_EQ(ReadAll(tmp), "body");
                                           why = "refused";
                                           return !c.fails;
                                       });
        EXPECT_EQ(saved, c.saved) << err;
        std::set<std::string> expected = listed;
        if (*c.after)
            expected.insert(c.name);
        EXPECT_EQ(names(), expected);
        if (*c.after)
        {
            EXPECT_EQ(ReadAll(target), c.after);
            EXPECT_EQ(std::filesystem::status(target).permissions(), static_cast<std::filesystem::perms>(c.mode));
        }
    }
    // A folder at the name is never replaced, and the save leaves nothing.
    std::filesystem::create_directory(dir / "Folder");
    const std::set<std::string> listed = names();
    std::string err;
    CAtomicFile file;
    ASSERT_TRUE(file.Open((dir / "Folder").string(), err, 0644, true)) << err;
    ASSERT_TRUE(file.Write("x", err)) << err;
    EXPECT_FALSE(file.Commit(err));
    EXPECT_EQ(names(), listed);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Folder"));
    ::umask(mask);
    std::filesystem::remove_all(dir);
}

TEST(AtomicFile, LaterSaveRemovesWhatAKilledSaveLeftBehind)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    const std::string file = (dir / "QuorModel.qorx").string();

    // A save killed once its temporary file is complete.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t killed = ::fork();
    if (killed == 0)
    {
        std::string err;
        WriteFileAtomically(file, "half", err, 0644,
                            [&](const std::string&, std::string&)
                            {
                                (void)!::write(ready[1], "x", 1);
                                ::pause();
                                return true;
                            });
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(killed, SIGKILL);
    ::waitpid(killed, nullptr, 0);
    std::filesystem::path leftover;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        leftover = e.path();
    ASSERT_TRUE(IsAtomicTemporaryName("QuorModel.qorx", leftover.filename().string())) << leftover;

    // Beside it: a temporary file written after the next save's process
    // started (a save still running elsewhere), a file of another pattern,
    // a link of the pattern, and a leftover of another file.
    const std::filesystem::path running = dir / "QuorModel.qorx.tmp-00000000000000aa";
    const std::filesystem::path other = dir / "QuorModel.qorx.tmp-123-4";
    const std::filesystem::path link = dir / "QuorModel.qorx.tmp-00000000000000bb";
    const std::filesystem::path otherFile = dir / "QuorModel.Bak.tmp-00000000000000cc";
    std::ofstream(running) << "running";
    std::ofstream(other) << "other";
    std::ofstream(otherFile) << "other file";
    std::filesystem::create_symlink(other, link);
    const timespec later[2] = {{::time(nullptr) + 3600, 0}, {::time(nullptr) + 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, running.c_str(), later, 0), 0);

    // The next save, by a process started after the killed one's write.
    ::usleep(50 * 1000);
    EXPECT_TRUE(InChildProcess(
        [&]
        {
            std::string err;
            return WriteFileAtomically(file, "whole", err);
        }));
    EXPECT_EQ(ReadAll(file), "whole");
    EXPECT_FALSE(std::filesystem::exists(leftover));
    for (const auto& kept : {running, other, link, otherFile})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(kept))) << kept;
    ::close(ready[0]);
    ::close(ready[1]);
    std::filesystem::remove_all(dir);
}

// The folder is listed for leftovers once per process: a leftover of a file
// found by an earlier save into the folder is removed when its own file is
// saved, and only then.
TEST(AtomicFile, LeftoversFoundByAnEarlierSaveGoWithTheirOwnFile)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    const std::filesystem::path leftover = dir / "Cases.xlsx.tmp-00000000000000dd";
    std::ofstream(leftover) << "killed";
    const timespec earlier[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), earlier, 0), 0);

    std::string err;
    ASSERT_TRUE(WriteFileAtomically((dir / "Refinery.xlsx").string(), "one", err)) << err;
    EXPECT_TRUE(std::filesystem::exists(leftover)) << "another file's leftover stays";
    ASSERT_TRUE(WriteFileAtomically((dir / "Cases.xlsx").string(), "two", err)) << err;
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(ReadAll(dir / "Cases.xlsx"), "two");
    std::filesystem::remove_all(dir);
}

TEST(AtomicFile, TemporaryNamePattern)
{
    EXPECT_TRUE(IsAtomicTemporaryName("a.qorx", "a.qorx.tmp-0123456789abcdef"));
    for (const char* name :
         {"a.qorx.tmp-0123456789abcde", "a.qorx.tmp-0123456789abcdef0", "a.qorx.tmp-0123456789ABCDEF",
          "b.qorx.tmp-0123456789abcdef", "a.qorx.tmp-123-4", "a.qorx"})
        EXPECT_FALSE(IsAtomicTemporaryName("a.qorx", name)) << name;
}

namespace
{
size_t OpenDescriptors()
{
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

// Waits up to five seconds for the process's open descriptors to fall to `count`.
bool DescriptorsFallTo(size_t count)
{
    for (int i = 0; i < 500 && OpenDescriptors() > count; ++i)
        ::usleep(10000);
    return OpenDescriptors() <= count;
}
} // namespace

// The files a save replaces and the files removed are let go of on another
// thread: each is gone by its name at once, and no descriptor is kept for
// long, nor at all in a forked child (which has no such thread).
TEST(AtomicFile, ReplacedAndRemovedFilesAreGoneAtOnceAndNoDescriptorStays)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    const std::string file = (dir / "SOLUTION.FIL").string();
    const std::string content(100000, 'x');
    std::string err;
    ASSERT_TRUE(WriteFileAtomically(file, content, err)) << err;
    const size_t before = OpenDescriptors();
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(WriteFileAtomically(file, content + std::to_string(i), err)) << err;
    EXPECT_EQ(ReadAll(file), content + "299");
    EXPECT_TRUE(DescriptorsFallTo(before));

    EXPECT_EQ(RemoveFileReleasingLater(file), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(RemoveFileReleasingLater(file), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(RemoveFileReleasingLater(dir.string()), -1);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_TRUE(DescriptorsFallTo(before));

    EXPECT_TRUE(InChildProcess(
        [&]
        {
            const size_t open = OpenDescriptors();
            std::string why;
            for (int i = 0; i < 3; ++i)
                if (!WriteFileAtomically(file, content, why))
                    return false;
            return RemoveFileReleasingLater(file) == 0 && OpenDescriptors() == open && !std::filesystem::exists(file);
        }));
    std::filesystem::remove_all(dir);
}

TEST(AtomicFile, InsertMovesWhatFollowsAndLaterWritesGoOnAtTheEnd)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    const std::string file = (dir / "Report.htm").string();
    // A tail of several of the pieces the insertion moves at a time, one not whole.
    std::string large;
    for (int i = 0; large.size() < (5u << 20) / 2; ++i)
        large += "line " + std::to_string(i) + "\n";
    const struct
    {
        std::string written;
        size_t at;
        std::string inserted;
    } cases[] = {{"headtail", 4, "[contents]"},
                 {"tail", 0, "head"},
                 {"head", 4, "tail"},
                 {"", 0, "only"},
                 {"ab", 1, ""},
                 {"<a>" + large, 3, "[contents]"},
                 {large, large.size() / 3, std::string(3u << 20, 'x')}};
    for (const auto& c : cases)
    {
        std::string err;
        {
            CAtomicFile out;
            ASSERT_TRUE(out.Open(file, err)) << err;
            ASSERT_TRUE(out.Write(c.written, err)) << err;
            ASSERT_TRUE(out.InsertAt(c.at, c.inserted, err)) << err;
            ASSERT_TRUE(out.Write("!", err)) << err;
            ASSERT_TRUE(out.Commit(err)) << err;
        }
        std::string expected = c.written;
        expected.insert(c.at, c.inserted);
        EXPECT_EQ(ReadAll(file), expected + "!") << c.written.substr(0, 20) << " at " << c.at;
    }
    // A place past the end is refused and the file is left to be discarded.
    std::string err;
    CAtomicFile out;
    ASSERT_TRUE(out.Open(file, err)) << err;
    ASSERT_TRUE(out.Write("abc", err)) << err;
    EXPECT_FALSE(out.InsertAt(4, "x", err));
    EXPECT_NE(err.find("past its end"), std::string::npos) << err;
    out.Discard();
    std::filesystem::remove_all(dir);
}

// A move replaces a link at its target (the link's file keeps its bytes) and
// refuses a link at its source: what it moves is the program's own file.
TEST(AtomicFile, MoveReplacesALinkAtTheTargetAndRefusesOneAtTheSource)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("atomic-move-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "outside") << "keep me";
    std::ofstream(dir / "work") << "new";
    fs::create_symlink(dir / "outside", dir / "target");
    std::string err;
    ASSERT_TRUE(MoveFileReplacing((dir / "work").string(), (dir / "target").string(), err)) << err;
    EXPECT_FALSE(fs::is_symlink(dir / "target"));
    EXPECT_EQ(ReadAll(dir / "target"), "new");
    EXPECT_EQ(ReadAll(dir / "outside"), "keep me");
    EXPECT_FALSE(fs::exists(dir / "work"));

    fs::create_symlink(dir / "outside", dir / "linked");
    EXPECT_FALSE(MoveFileReplacing((dir / "linked").string(), (dir / "target").string(), err));
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
    EXPECT_EQ(ReadAll(dir / "target"), "new");
    EXPECT_FALSE(MoveFileReplacing((dir / "missing").string(), (dir / "target").string(), err));
    EXPECT_EQ(ReadAll(dir / "target"), "new");
    fs::remove_all(dir);
}

// A name never saved in a folder of the process's own is written under that
// name, owner-only until complete, with no temporary file beside it; a save
// that fails leaves nothing there, and one whose file was removed or replaced
// meanwhile fails without removing what stands at the name.
TEST(AtomicFile, ANewNameInAFolderOfTheProcessesOwnIsWrittenUnderItsName)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    const std::filesystem::path own = dir / "Held.tmp";
    ASSERT_TRUE(MakeOwnFolder(CString(own.string().c_str())));
    const auto names = [&]
    {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(own))
            found.insert(entry.path().filename().string());
        return found;
    };
    const mode_t mask = ::umask(022);
    ::umask(mask);
    std::string err;
    {
        CAtomicFile file;
        ASSERT_TRUE(file.Open((own / "Report1.htm").string(), err, 0644)) << err;
        ASSERT_TRUE(file.Write("body", err)) << err;
        EXPECT_EQ(names(), std::set<std::string>{"Report1.htm"});
        EXPECT_EQ(std::filesystem::status(own / "Report1.htm").permissions(), std::filesystem::perms(0600));
        ASSERT_TRUE(file.Commit(err)) << err;
    }
    EXPECT_EQ(ReadAll(own / "Report1.htm"), "body");
    EXPECT_EQ(std::filesystem::status(own / "Report1.htm").permissions(),
              static_cast<std::filesystem::perms>(0644 & ~mask));

    // Saved again: through a temporary file beside it, which replaces it.
    {
        CAtomicFile file;
        ASSERT_TRUE(file.Open((own / "Report1.htm").string(), err)) << err;
        ASSERT_TRUE(file.Write("again", err)) << err;
        EXPECT_EQ(names().size(), 2u);
        ASSERT_TRUE(file.Commit(err)) << err;
    }
    EXPECT_EQ(ReadAll(own / "Report1.htm"), "again");

    // Abandoned, or failing just before it would be in place: nothing left.
    {
        CAtomicFile file;
        ASSERT_TRUE(file.Open((own / "Report2.htm").string(), err)) << err;
        ASSERT_TRUE(file.Write("half", err)) << err;
    }
    SetAtomicWriteFailureForTesting(true);
    EXPECT_FALSE(WriteOutputFileAtomically((own / "Report3.htm").string(), "lost", err));
    SetAtomicWriteFailureForTesting(false);
    EXPECT_EQ(names(), std::set<std::string>{"Report1.htm"});

    // Removed while written: the save fails. Replaced while written: the
    // save fails and the file that replaced it stays.
    {
        CAtomicFile file;
        ASSERT_TRUE(file.Open((own / "Report4.htm").string(), err)) << err;
        std::filesystem::remove(own / "Report4.htm");
        EXPECT_FALSE(file.Commit(err));
        EXPECT_NE(err.find("removed or replaced"), std::string::npos) << err;
    }
    {
        CAtomicFile file;
        ASSERT_TRUE(file.Open((own / "Report5.htm").string(), err)) << err;
        std::ofstream(dir / "other") << "other";
        std::filesystem::rename(dir / "other", own / "Report5.htm");
        EXPECT_FALSE(file.Commit(err));
    }
    EXPECT_EQ(ReadAll(own / "Report5.htm"), "other");
    EXPECT_EQ(names(), (std::set<std::string>{"Report1.htm", "Report5.htm"}));
    ASSERT_TRUE(RemovePathTree(CString(own.string().c_str())));
    std::filesystem::remove_all(dir);
}

// A held folder whose files go to another folder: its new files are made
// there without a name, appear only when moved (linked in, or renamed over a
// file there within the folder), and leave nothing when never moved, even
// when the process ends without letting the folder go.
TEST(AtomicFile, AHeldFoldersNewFilesAreMadeWithoutANameWhereTheyGo)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    const std::filesystem::path own = dir / "Held.tmp";
    const auto names = [](const std::filesystem::path& folder)
    {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    };
    const auto held = [&](const char* name) { return CString((own / name).string().c_str()); };
    const auto placed = [&](const char* name) { return CString((dir / name).string().c_str()); };
    std::ofstream(dir / "Old.htm") << "older report";
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_TRUE(MakeOwnFolder(CString(own.string().c_str())));
    ASSERT_TRUE(SetOwnFolderDestination(own.string(), dir.string()));
    std::string err;
    for (const char* name : {"New.htm", "Old.htm", "Again.htm", "Dropped.htm", "Left.htm"})
        ASSERT_TRUE(WriteOutputFileAtomically((own / name).string(), std::string("body of ") + name, err)) << err;
    EXPECT_TRUE(names(own).empty());
    EXPECT_EQ(names(dir), (std::set<std::string>{"Held.tmp", "Old.htm"}));
    EXPECT_EQ(ReadAll(dir / "Old.htm"), "older report");

    // Moved to a name that is free, and over a file there: whole, with the
    // mode of a new file; refused over a file there, and kept to move again.
    EXPECT_TRUE(RenamePath(held("New.htm"), placed("New.htm"), TRUE));
    EXPECT_FALSE(RenamePath(held("Old.htm"), placed("Old.htm"), FALSE));
    EXPECT_EQ(ReadAll(dir / "Old.htm"), "older report");
    EXPECT_TRUE(RenamePath(held("Old.htm"), placed("Old.htm"), TRUE));
    EXPECT_EQ(ReadAll(dir / "New.htm"), "body of New.htm");
    EXPECT_EQ(ReadAll(dir / "Old.htm"), "body of Old.htm");
    EXPECT_EQ(std::filesystem::status(dir / "New.htm").permissions(),
              static_cast<std::filesystem::perms>(0644 & ~mask));
    // Saved again before its move: the later save is the one moved.
    ASSERT_TRUE(WriteOutputFileAtomically((own / "Again.htm").string(), "saved again", err)) << err;
    EXPECT_TRUE(RenamePath(held("Again.htm"), placed("Again.htm"), TRUE));
    EXPECT_EQ(ReadAll(dir / "Again.htm"), "saved again");
    // Removed, or left when the folder goes: nothing of it anywhere.
    EXPECT_TRUE(RemovePath(held("Dropped.htm")));
    EXPECT_FALSE(RenamePath(held("Dropped.htm"), placed("Dropped.htm"), TRUE));
    ASSERT_TRUE(RemovePathTree(CString(own.string().c_str())));
    EXPECT_FALSE(RenamePath(held("Left.htm"), placed("Left.htm"), TRUE));
    EXPECT_EQ(names(dir), (std::set<std::string>{"Again.htm", "New.htm", "Old.htm"}));

    // Beyond the files kept open at once, new files are written in the held
    // folder under their names, and move as any other.
    ASSERT_TRUE(MakeOwnFolder(CString(own.string().c_str())));
    ASSERT_TRUE(SetOwnFolderDestination(own.string(), dir.string()));
    const int many = 300;
    for (int i = 0; i < many; ++i)
        ASSERT_TRUE(WriteOutputFileAtomically((own / ("Case" + std::to_string(i))).string(), std::to_string(i), err))
            << err;
    EXPECT_FALSE(names(own).empty());
    EXPECT_LT(names(own).size(), static_cast<std::size_t>(many));
    for (int i = 0; i < many; ++i)
    {
        const std::string name = "Case" + std::to_string(i);
        EXPECT_TRUE(RenamePath(held(name.c_str()), placed(name.c_str()), TRUE)) << name;
        EXPECT_EQ(ReadAll(dir / name), std::to_string(i));
        std::filesystem::remove(dir / name);
    }
    EXPECT_TRUE(names(own).empty());
    ASSERT_TRUE(RemovePathTree(CString(own.string().c_str())));

    // A process that ends with its held files not moved (stopped, killed)
    // leaves nothing of them.
    EXPECT_TRUE(InChildProcess(
        [&]
        {
            std::string why;
            return MakeOwnFolder(CString(own.string().c_str())) &&
                   SetOwnFolderDestination(own.string(), dir.string()) &&
                   WriteOutputFileAtomically((own / "Report.htm").string(), "never moved", why) && names(own).empty() &&
                   names(dir).size() == 4;
        }));
    std::filesystem::remove(own);
    EXPECT_EQ(names(dir), (std::set<std::string>{"Again.htm", "New.htm", "Old.htm"}));
    std::filesystem::remove_all(dir);
}

// A held folder made when needed stands only once a file is written there
// under its name: its files kept without a name are read and moved by their
// held paths with no folder made, and a second save of a name makes it.
TEST(AtomicFile, AHeldFolderMadeWhenNeededIsMadeOnlyForAFileWrittenThereUnderItsName)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    const std::filesystem::path own = dir / "Held.tmp";
    const CString ownPath(own.string().c_str());
    ASSERT_TRUE(HoldOwnFolderMadeWhenNeeded(ownPath));
    ASSERT_TRUE(SetOwnFolderDestination(own.string(), dir.string()));
    std::string err, bytes;
    ASSERT_TRUE(WriteOutputFileAtomically((own / "Selection.xml").string(), "first", err)) << err;
    ASSERT_TRUE(WriteOutputFileAtomically((own / "Report.htm").string(), "report", err)) << err;
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_TRUE(ReadHeldUnnamedFile((own / "Selection.xml").string(), bytes));
    EXPECT_EQ(bytes, "first");
    EXPECT_FALSE(ReadHeldUnnamedFile((own / "Other.xml").string(), bytes));
    ASSERT_TRUE(MoveFileReplacing((own / "Report.htm").string(), (dir / "Report.htm").string(), err)) << err;
    EXPECT_EQ(ReadAll(dir / "Report.htm"), "report");
    EXPECT_FALSE(ReadHeldUnnamedFile((own / "Report.htm").string(), bytes));
    EXPECT_FALSE(std::filesystem::exists(own));

    // Saved again, the name goes through a temporary file in the folder, which is made for it.
    ASSERT_TRUE(WriteOutputFileAtomically((own / "Selection.xml").string(), "second", err)) << err;
    EXPECT_TRUE(std::filesystem::is_directory(own));
    EXPECT_EQ(ReadAll(own / "Selection.xml"), "second");
    EXPECT_FALSE(ReadHeldUnnamedFile((own / "Selection.xml").string(), bytes));
    ASSERT_TRUE(RemovePathTree(ownPath));

    // Something at the name already: not held.
    std::filesystem::create_directory(own);
    EXPECT_FALSE(HoldOwnFolderMadeWhenNeeded(ownPath));
    std::filesystem::remove_all(dir);
}

// A folder the process made new for its own files: saves into it look at no
// target, and what is found there after all (made some other way) is still
// replaced only as a regular file and keeps its mode.
TEST(AtomicFile, SavesIntoAFolderOfTheProcessesOwnLookAtNoTarget)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    const std::filesystem::path own = dir / "Held.tmp";
    ASSERT_TRUE(MakeOwnFolder(CString(own.string().c_str())));
    EXPECT_FALSE(MakeOwnFolder(CString(own.string().c_str()))); // made new, or not at all
    std::string err;

    const size_t looks = AtomicTargetLooks();
    ASSERT_TRUE(WriteOutputFileAtomically((own / "Report1.htm").string(), "first", err)) << err;
    ASSERT_TRUE(WriteFileAtomically((own / "Report1.xlsx").string(), "book", err, 0640)) << err;
    EXPECT_EQ(AtomicTargetLooks(), looks);
    EXPECT_EQ(ReadAll(own / "Report1.htm"), "first");
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(std::filesystem::status(own / "Report1.xlsx").permissions(),
              static_cast<std::filesystem::perms>(0640 & ~mask));
    EXPECT_TRUE(IsKnownAbsent((own / "Report2.htm").string()));
    EXPECT_FALSE(IsKnownAbsent((own / "Report1.htm").string()));

    // Saved again: the file it saved is there, looked at and replaced.
    ASSERT_TRUE(WriteOutputFileAtomically((own / "Report1.htm").string(), "second", err)) << err;
    EXPECT_EQ(AtomicTargetLooks(), looks + 1);
    EXPECT_EQ(ReadAll(own / "Report1.htm"), "second");

    // Made there some other way: found by the rename, replaced keeping its
    // mode; a folder found there is refused and left.
    std::ofstream(own / "Planted.htm") << "planted";
    std::filesystem::permissions(own / "Planted.htm", std::filesystem::perms(0600));
    ASSERT_TRUE(WriteOutputFileAtomically((own / "Planted.htm").string(), "saved", err)) << err;
    EXPECT_EQ(ReadAll(own / "Planted.htm"), "saved");
    EXPECT_EQ(std::filesystem::status(own / "Planted.htm").permissions(), std::filesystem::perms(0600));
    std::filesystem::create_directory(own / "Folder.htm");
    EXPECT_FALSE(WriteOutputFileAtomically((own / "Folder.htm").string(), "x", err));
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::is_directory(own / "Folder.htm"));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(own))
        ++entries;
    EXPECT_EQ(entries, 4u) << "no temporary file is left";

    // Removed, the folder is let go: one made again by other means is looked at.
    ASSERT_TRUE(RemovePathTree(CString(own.string().c_str())));
    std::filesystem::create_directory(own);
    EXPECT_FALSE(IsKnownAbsent((own / "Report1.htm").string()));
    const size_t before = AtomicTargetLooks();
    ASSERT_TRUE(WriteOutputFileAtomically((own / "Report1.htm").string(), "third", err)) << err;
    EXPECT_EQ(AtomicTargetLooks(), before + 1);
    std::filesystem::remove_all(dir);
}

// In a folder whose listing is kept by its change notices, a save, a move and
// an open that makes a file look at no target the listing does not hold, and
// a removal of such a name touches nothing; what another program made there
// after the listing was read is still found and handled as before: a file
// replaced keeping its mode, appended to, removed, a folder refused, a link
// replaced and never written through.
TEST(AtomicFile, TheFoldersKeptListingSparesLooksAndStillSeesOtherProgramsFiles)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir(tmpl);
    struct statfs fs
    {
    };
    ASSERT_EQ(::statfs(tmpl, &fs), 0);
    if (fs.f_type != 0xEF53 && fs.f_type != 0x01021994)
    {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "the folder's file system sends no change notices";
    }
    CString actual;
    ASSERT_FALSE(FindFileInFolder(CString(tmpl), "absent.dat", actual)); // the listing is read and kept
    ASSERT_EQ(KnownInFolderListing((dir / "Report.htm").string()), 0);
    const auto other = [&](const std::string& command)
    { ASSERT_EQ(std::system(("cd '" + dir.string() + "' && " + command).c_str()), 0) << command; };
    std::string err;

    // Saves: a new name is not looked at; a name saved before is.
    size_t looks = AtomicTargetLooks();
    ASSERT_TRUE(WriteOutputFileAtomically((dir / "Report.htm").string(), "first", err)) << err;
    EXPECT_EQ(AtomicTargetLooks(), looks);
    ASSERT_TRUE(WriteOutputFileAtomically((dir / "Report.htm").string(), "second", err)) << err;
    EXPECT_EQ(AtomicTargetLooks(), looks + 1);
    EXPECT_EQ(ReadAll(dir / "Report.htm"), "second");

    other("echo planted > Planted.htm && chmod 600 Planted.htm && mkdir Folder.htm && echo keep > outside && "
          "ln -s outside Linked.htm");
    ASSERT_TRUE(WriteOutputFileAtomically((dir / "Planted.htm").string(), "saved", err)) << err;
    EXPECT_EQ(ReadAll(dir / "Planted.htm"), "saved");
    EXPECT_EQ(std::filesystem::status(dir / "Planted.htm").permissions(), std::filesystem::perms(0600));
    EXPECT_FALSE(WriteOutputFileAtomically((dir / "Folder.htm").string(), "x", err));
    EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Folder.htm"));

    // Moves: onto a new name, onto another program's file (replaced), onto its folder (refused).
    std::ofstream(dir / "a.tmp") << "a";
    ASSERT_TRUE(MoveFileReplacing((dir / "a.tmp").string(), (dir / "Moved.lst").string(), err)) << err;
    EXPECT_EQ(ReadAll(dir / "Moved.lst"), "a");
    other("echo theirs > Theirs.lst");
    std::ofstream(dir / "b.tmp") << "b";
    ASSERT_TRUE(MoveFileReplacing((dir / "b.tmp").string(), (dir / "Theirs.lst").string(), err)) << err;
    EXPECT_EQ(ReadAll(dir / "Theirs.lst"), "b");
    std::ofstream(dir / "c.tmp") << "c";
    EXPECT_FALSE(MoveFileReplacing((dir / "c.tmp").string(), (dir / "Folder.htm").string(), err));
    EXPECT_NE(err.find("it is a folder"), std::string::npos) << err;

    // Opens that make the file: a new name, another program's file appended
    // to, and its link replaced by a file of ours.
    const auto write = [](const std::string& path, bool append, const std::string& text)
    {
        const int fd = OpenDescriptorNoFollow(path, append);
        EXPECT_GE(fd, 0) << path;
        if (fd >= 0)
        {
            EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
            ::close(fd);
        }
    };
    write((dir / "IterationLog.lst").string(), true, "one\n");
    EXPECT_EQ(ReadAll(dir / "IterationLog.lst"), "one\n");
    other("printf 'theirs\\n' > Log.lst");
    write((dir / "Log.lst").string(), true, "ours\n");
    EXPECT_EQ(ReadAll(dir / "Log.lst"), "theirs\nours\n");
    write((dir / "Linked.htm").string(), false, "ours");
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "Linked.htm"));
    EXPECT_EQ(ReadAll(dir / "Linked.htm"), "ours");
    EXPECT_EQ(ReadAll(dir / "outside"), "keep\n");

    // Removals: a name the listing does not hold, and another program's file.
    EXPECT_FALSE(RemovePath(CString((dir / "Never.csv").string().c_str())));
    other("touch Profile.csv");
    EXPECT_TRUE(RemovePath(CString((dir / "Profile.csv").string().c_str())));
    EXPECT_FALSE(std::filesystem::exists(dir / "Profile.csv"));
    other("mkdir -p Held.tmp/sub && touch Held.tmp/sub/x");
    EXPECT_TRUE(RemovePathTree(CString((dir / "Held.tmp").string().c_str())));
    EXPECT_FALSE(std::filesystem::exists(dir / "Held.tmp"));
    std::filesystem::remove_all(dir);
}

// The listing kept for a folder whose path another program has since given
// to another folder (an enclosing folder renamed, a new one made in its
// place) says nothing of the new one's files: each of them is still found,
// and replaced, appended to, moved onto or removed as it is.
TEST(AtomicFile, AListingOfAFolderThePathNoLongerNamesMisleadsNothing)
{
    char tmpl[] = "/tmp/quor-atomic-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path top(tmpl);
    struct statfs fs
    {
    };
    ASSERT_EQ(::statfs(tmpl, &fs), 0);
    if (fs.f_type != 0xEF53 && fs.f_type != 0x01021994)
    {
        std::filesystem::remove_all(top);
        GTEST_SKIP() << "the folder's file system sends no change notices";
    }
    const std::filesystem::path dir = top / "Model" / "Run";
    std::filesystem::create_directories(dir);
    CString actual;
    ASSERT_FALSE(FindFileInFolder(CString(dir.string().c_str()), "absent.dat", actual));
    ASSERT_EQ(std::system(("cd '" + top.string() + "' && mv Model Old && mkdir -p Model/Run && cd Model/Run && " +
                           "echo old > Saved.htm && chmod 600 Saved.htm && echo old > Log.lst && " +
                           "echo old > Moved.lst && echo old > Profile.csv")
                              .c_str()),
              0);
    // A hint may still answer from the old folder's listing here (its
    // callers cope with that): the save's rename refuses to replace the
    // file it was told is absent, and the file is then replaced as any other.
    std::string err;
    ASSERT_TRUE(WriteOutputFileAtomically((dir / "Saved.htm").string(), "new", err)) << err;
    EXPECT_EQ(ReadAll(dir / "Saved.htm"), "new");
    EXPECT_EQ(std::filesystem::status(dir / "Saved.htm").permissions(), std::filesystem::perms(0600));
    EXPECT_NE(HintFromFolderListing((dir / "Saved.htm").string()), 0)
        << "the old folder's listing is dropped once the notices are read";
    const int fd = OpenDescriptorNoFollow((dir / "Log.lst").string(), true);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "new\n", 4), 4);
    ::close(fd);
    EXPECT_EQ(ReadAll(dir / "Log.lst"), "old\nnew\n");
    std::ofstream(dir / "m.tmp") << "new";
    ASSERT_TRUE(MoveFileReplacing((dir / "m.tmp").string(), (dir / "Moved.lst").string(), err)) << err;
    EXPECT_EQ(ReadAll(dir / "Moved.lst"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "m.tmp"));
    EXPECT_FALSE(KnownAbsentInFolderListing((dir / "Profile.csv").string()));
    EXPECT_TRUE(RemovePath(CString((dir / "Profile.csv").string().c_str())));
    EXPECT_FALSE(std::filesystem::exists(dir / "Profile.csv"));
    std::filesystem::remove_all(top);
}
