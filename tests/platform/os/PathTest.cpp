#include "platform/os/Path.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/NoFollowFile.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace
{

void Touch(const std::string& file)
{
    std::ofstream(file) << "x";
}

// How many folders this process's change-notice queues watch (from the
// kernel's account of each queue's descriptor).
std::size_t WatchedFolders()
{
    std::size_t watches = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        std::error_code ec;
        if (std::filesystem::read_symlink(fd.path(), ec).string() != "anon_inode:inotify")
            continue;
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        for (std::string line; std::getline(info, line);)
            watches += line.rfind("inotify wd:", 0) == 0 ? 1 : 0;
    }
    return watches;
}

// Whether the folder's file system sends change notices (ext4, tmpfs), so
// that the kept listings are watched there; a failed look at it fails the test.
bool SendsChangeNotices(const std::string& folder)
{
    struct statfs fs
    {
    };
    EXPECT_EQ(::statfs(folder.c_str(), &fs), 0);
    return fs.f_type == 0xEF53 || fs.f_type == 0x01021994;
}

} // namespace

TEST(Path, WindowsStylePathsMapToTheFileSystem)
{
    ::unsetenv("QUOR_DRIVE_C");
    ::unsetenv("QUOR_UNC_ROOT");
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\Models\\Crude.qorx", "/Models/Crude.qorx"},
        {"c:Models\\x", "/Models/x"},
        {"C:\\", "/"},
        {"\\\\server\\share\\dir\\f.txt", "/net/server/share/dir/f.txt"},
        {"\\\\?\\C:\\long\\path", "/long/path"},
        {"\\\\?\\UNC\\srv\\sh\\a", "/net/srv/sh/a"},
        {"Tables\\\\Sub/\\File.XLS", "Tables/Sub/File.XLS"},
        {"/home/user/model", "/home/user/model"},
        {"/home//user/model/", "/home/user/model/"},
        {"//server/share/f.txt", "/net/server/share/f.txt"},
        {"x:/data/f.txt", "/data/f.txt"},
        {"/data/a:b", "/data/a:b"},
        {"relative", "relative"},
        {"Caf\xE9\\\x80 r\xE9sum\xE9.txt", "Caf\xC3\xA9/\xE2\x82\xAC r\xC3\xA9sum\xC3\xA9.txt"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathToUtf8(c.in), c.out) << c.in;

    testsupport::ScopedEnv drive("QUOR_DRIVE_D", "/mnt/d/");
    testsupport::ScopedEnv unc("QUOR_UNC_ROOT", "/srv/unc");
    EXPECT_EQ(PathToUtf8("d:\\Data\\x"), "/mnt/d/Data/x");
    EXPECT_EQ(PathToUtf8("\\\\host\\share"), "/srv/unc/host/share");

    bool lossy = true;
    EXPECT_EQ(PathFromUtf8("/tmp/Caf\xC3\xA9/\xE2\x82\xAC", &lossy), "/tmp/Caf\xE9/\x80");
    EXPECT_FALSE(lossy);
    // A character outside the code page is kept (escaped), not lost.
    EXPECT_EQ(PathToUtf8(PathFromUtf8("/tmp/\xE4\xB8\xAD", &lossy)), "/tmp/\xE4\xB8\xAD");
    EXPECT_FALSE(lossy);
}

TEST(Path, FindsFilesWithoutRegardToCase)
{
    testsupport::TempFolder dir;
    const CString folder = PathFromUtf8(dir.str());
    ASSERT_TRUE(MakeDirectories(folder + "\\Tables\\Crude Assays"));
    Touch(dir / "Tables/Crude Assays/BUY.xls");
    Touch(dir / "\xC3\x89T\xC3\x89.txt"); // "ÉTÉ.txt" on disk
    Touch(dir / "foo.lst");
    Touch(dir / "FOO.lst");
    Touch(dir / "Foo.lst");

    struct Case
    {
        const char* name;
        BOOL found;
        const char* actual;
    } cases[] = {
        {"tables\\crude assays\\buy.XLS", TRUE, "Tables/Crude Assays/BUY.xls"},
        {"TABLES/./Crude Assays/Buy.xls", TRUE, "Tables/Crude Assays/BUY.xls"},
        {"\xE9t\xE9.TXT", TRUE, "\xC9T\xC9.txt"},
        {"ete.txt", FALSE, ""},       // no accent matches its plain letter
        {"Foo.lst", TRUE, "Foo.lst"}, // exact spelling wins
        {"fOO.LST", TRUE, "FOO.lst"}, // else the first in byte order
        {"tables\\missing.xls", FALSE, ""},
        {"", FALSE, ""},
    };
    for (const auto& c : cases)
    {
        CString actual;
        EXPECT_EQ(FindFileInFolder(folder, c.name, actual), c.found) << c.name;
        if (c.found)
        {
            EXPECT_EQ(actual, c.actual) << c.name;
        }
    }

    CString resolved;
    EXPECT_TRUE(ResolvePathNoCase(folder + "\\TABLES\\crude ASSAYS\\buy.xls", resolved));
    EXPECT_EQ(resolved, folder + "/Tables/Crude Assays/BUY.xls");
    EXPECT_FALSE(ResolvePathNoCase(folder + "\\tables\\New\\x.txt", resolved));
    EXPECT_EQ(resolved, folder + "/Tables/New/x.txt");
}

// Bare names looked up in turn in several folders, and in a drive-letter
// folder whose mapping changes between two look-ups: each answer is the
// folder's as given at the time of the look-up.
TEST(Path, EachLookUpAnswersForTheFolderItIsGiven)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(MakeDirectories(PathFromUtf8(dir.str()) + "/a"));
    ASSERT_TRUE(MakeDirectories(PathFromUtf8(dir.str()) + "/b"));
    Touch(dir / "a/Only-A.dat");
    Touch(dir / "b/ONLY-B.DAT");
    const CString a = PathFromUtf8(dir.str() + "/a");
    const CString b = PathFromUtf8(dir.str() + "/b/");
    struct Look
    {
        const CString* folder;
        const char* name;
        const char* found; // nullptr: absent
    } looks[] = {
        {&a, "only-a.dat", "Only-A.dat"}, {&a, "only-b.dat", nullptr},      {&b, "only-b.dat", "ONLY-B.DAT"},
        {&b, "only-a.dat", nullptr},      {&a, "ONLY-A.DAT", "Only-A.dat"}, {&b, "Only-B.dat", "ONLY-B.DAT"},
    };
    for (const Look& look : looks)
    {
        CString actual;
        EXPECT_EQ(FindFileInFolder(*look.folder, look.name, actual) != FALSE, look.found != nullptr) << look.name;
        if (look.found != nullptr)
        {
            EXPECT_EQ(actual, look.found) << look.name;
        }
    }

    // More folders in turn than the look-ups keep converted: each still
    // answers with its own file's spelling.
    std::vector<CString> folders;
    for (int i = 0; i < 6; ++i)
    {
        const std::string sub = "/f" + std::to_string(i);
        ASSERT_TRUE(MakeDirectories(PathFromUtf8(dir.str() + sub)));
        Touch(dir / (sub.substr(1) + "/Own-" + std::to_string(i) + ".DAT"));
        folders.push_back(PathFromUtf8(dir.str() + sub));
    }
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 6; ++i)
        {
            CString actual;
            const std::string own = "own-" + std::to_string(i) + ".dat";
            const std::string other = "own-" + std::to_string((i + 1) % 6) + ".dat";
            ASSERT_TRUE(FindFileInFolder(folders[i], own.c_str(), actual)) << i;
            EXPECT_EQ(actual, CString(("Own-" + std::to_string(i) + ".DAT").c_str()));
            EXPECT_FALSE(FindFileInFolder(folders[i], other.c_str(), actual)) << i;
        }

    CString actual;
    {
        testsupport::ScopedEnv drive("QUOR_DRIVE_Q", (dir.str() + "/a").c_str());
        EXPECT_FALSE(FindFileInFolder("Q:\\", "only-b.dat", actual));
    }
    testsupport::ScopedEnv drive("QUOR_DRIVE_Q", (dir.str() + "/b").c_str());
    ASSERT_TRUE(FindFileInFolder("Q:\\", "only-b.dat", actual));
    EXPECT_EQ(actual, "ONLY-B.DAT");
}

// The case-blind look-up keeps a folder's names while the folder stays
// unchanged: a change is always seen, even one that leaves the folder's
// modification time as it was (a change within one tick of its clock) while
// that time is recent.
TEST(Path, CaseBlindLookUpSeesEveryChangeOfTheFolder)
{
    testsupport::TempFolder dir;
    const CString folder = PathFromUtf8(dir.str());
    const auto setModified = [&](const struct timespec& when)
    {
        const struct timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, dir.str().c_str(), times, 0), 0);
    };
    const auto modified = [&]
    {
        struct stat st
        {
        };
        EXPECT_EQ(::stat(dir.str().c_str(), &st), 0);
        return st.st_mtim;
    };
    CString actual;

    // A settled folder: its listing is kept, and a new entry changes the time.
    setModified({std::time(nullptr) - 3600, 0});
    EXPECT_FALSE(FindFileInFolder(folder, "work.dat", actual));
    Touch(dir.File("WORK.DAT"));
    EXPECT_TRUE(FindFileInFolder(folder, "work.dat", actual));
    EXPECT_EQ(actual, "WORK.DAT");

    // A folder changed just now (stamped a little ahead, so that however
    // long the look-up takes the change is recent): a second change stamped
    // with the same time is seen too.
    const struct timespec recent = {modified().tv_sec + 2, 0};
    setModified(recent);
    EXPECT_FALSE(FindFileInFolder(folder, "next.dat", actual));
    Touch(dir.File("NEXT.DAT"));
    setModified(recent);
    EXPECT_TRUE(FindFileInFolder(folder, "next.dat", actual));
    EXPECT_EQ(actual, "NEXT.DAT");
}

// The run's own changes of its folder keep the folder's listing right: the
// look-ups after each change see it without the folder being read again
// (on a local file system; elsewhere the folder is read again).
TEST(Path, CaseBlindLookUpFollowsTheFoldersChangesWithoutReadingItAgain)
{
    testsupport::TempFolder dir;
    const CString folder = PathFromUtf8(dir.str());
    Touch(dir.File("Mix.dat"));
    Touch(dir.File("old.txt"));
    CString actual;
    EXPECT_FALSE(FindFileInFolder(folder, "absent.dat", actual));
    const std::size_t reads = FolderReadsForLookUps();
    const struct
    {
        std::function<void()> change;
        const char* name;
        const char* found; // null: not found
    } steps[] = {
        {[&] { Touch(dir.File("WORK.DAT")); }, "work.dat", "WORK.DAT"},
        {[&] { std::remove(dir.File("WORK.DAT").c_str()); }, "work.dat", nullptr},
        {[&] { Touch(dir.File("MIX.DAT")); }, "mix.dat", "MIX.DAT"}, // the first in byte order
        {[] {}, "Mix.dat", "Mix.dat"},                               // the exact spelling first
        {[&] { std::remove(dir.File("MIX.DAT").c_str()); }, "mix.dat", "Mix.dat"},
        {[&] { std::rename(dir.File("old.txt").c_str(), dir.File("New.TXT").c_str()); }, "new.txt", "New.TXT"},
        {[] {}, "old.txt", nullptr},
    };
    for (const auto& step : steps)
    {
        step.change();
        EXPECT_EQ(FindFileInFolder(folder, step.name, actual) != FALSE, step.found != nullptr) << step.name;
        if (step.found)
        {
            EXPECT_EQ(actual, step.found);
        }
    }
    if (SendsChangeNotices(dir.str()))
    {
        EXPECT_EQ(FolderReadsForLookUps(), reads);
    }
}

// A listing kept ahead of the look-ups answers the first look for a name
// the folder lacks: it is known absent without a look at it.
TEST(Path, AListingKeptAheadAnswersTheFirstLook)
{
    testsupport::TempFolder dir;
    if (!SendsChangeNotices(dir.str()))
        GTEST_SKIP() << "the folder's changes are not noticed on this file system";
    Touch(dir.File("Here.dat"));
    EXPECT_EQ(KnownInFolderListing(dir.File("absent.dat")), -1);
    KeepFolderListing(PathFromUtf8(dir.str() + "/"));
    EXPECT_EQ(KnownInFolderListing(dir.File("absent.dat")), 0);
    EXPECT_EQ(KnownInFolderListing(dir.File("HERE.DAT")), 1);
}

// A folder looked at once (a neighbour's) answers as a kept listing would:
// the exact spelling first, else the first in byte order without regard to
// case; it reads the folder at most once and keeps no listing of it.
TEST(Path, AFolderLookedAtOnceKeepsNoListing)
{
    testsupport::TempFolder dir;
    Touch(dir.File("model.QORX"));
    Touch(dir.File("Model.qorx"));
    const CString folder = PathFromUtf8(dir.str());
    const std::size_t reads = FolderReadsForLookUps();
    const struct
    {
        const char* name;
        const char* found; // null: not found
    } looks[] = {{"model.QORX", "model.QORX"}, {"MODEL.QORX", "Model.qorx"}, {"other.qorx", nullptr}};
    for (const auto& look : looks)
    {
        CString actual;
        EXPECT_EQ(FindFileInFolderOnce(folder, look.name, actual) != FALSE, look.found != nullptr) << look.name;
        if (look.found)
        {
            EXPECT_EQ(actual, look.found) << look.name;
        }
    }
    EXPECT_EQ(FolderReadsForLookUps(), reads);
    EXPECT_EQ(KnownInFolderListing(dir.File("other.qorx")), -1);
}

// Each look-up reads the change notices queued for the kept listings once
// when they fit in one read (none to find the queue empty), and on until
// they are all read when more are queued than one read takes.
TEST(Path, TheKeptListingsNoticesAreReadOnceWhenOneReadTakesThemAll)
{
    testsupport::TempFolder dir;
    if (!SendsChangeNotices(dir.str()))
        GTEST_SKIP() << "the folder's file system sends no change notices";
    const CString folder = PathFromUtf8(dir.str());
    CString actual;
    EXPECT_FALSE(FindFileInFolder(folder, "absent.dat", actual));
    Touch(dir.File("One.dat"));
    const std::size_t reads = FolderNoticeReadsForLookUps();
    EXPECT_TRUE(FindFileInFolder(folder, "one.dat", actual));
    EXPECT_EQ(FolderNoticeReadsForLookUps(), reads + 1);

    // 200 names of 120 characters: more notices than one read takes.
    for (int i = 0; i < 200; ++i)
        Touch(dir.File(std::string(116, 'n') + std::to_string(1000 + i)));
    const std::string last = std::string(116, 'n') + "1199";
    EXPECT_TRUE(FindFileInFolder(folder, CString(last.c_str()), actual));
    EXPECT_EQ(actual, CString(last.c_str()));
}

// A hint about a name this process has not changed since the notices were
// last read answers from the listing as it stands, without reading them
// (the files of a case linked in one by one cost no read each); one about a
// name the process has just saved, renamed, removed or made by an open
// reads them first, so it is right about the process's own changes.
TEST(Path, AHintReadsTheNoticesOnlyForANameTheProcessChanged)
{
    testsupport::TempFolder dir;
    if (!SendsChangeNotices(dir.str()))
        GTEST_SKIP() << "the folder's file system sends no change notices";
    CString actual;
    EXPECT_FALSE(FindFileInFolder(PathFromUtf8(dir.str()), "absent.dat", actual));
    const std::size_t reads = FolderNoticeReadsForLookUps();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(HintFromFolderListing(dir.File("Report" + std::to_string(i) + ".htm")), 0);
    EXPECT_EQ(FolderNoticeReadsForLookUps(), reads);

    std::string err;
    const std::string saved = dir.File("Saved.htm");
    const std::string moved = dir.File("Moved.htm");
    ASSERT_TRUE(WriteOutputFileAtomically(saved, "x", err)) << err;
    EXPECT_EQ(HintFromFolderListing(saved), 1) << "saved";
    ASSERT_TRUE(RenamePath(PathFromUtf8(saved), PathFromUtf8(moved), FALSE));
    EXPECT_EQ(HintFromFolderListing(saved), 0) << "renamed away";
    EXPECT_EQ(HintFromFolderListing(dir.File("MOVED.htm")), 1) << "renamed to, in another case";
    ASSERT_TRUE(RemovePath(PathFromUtf8(moved)));
    EXPECT_EQ(HintFromFolderListing(moved), 0) << "removed";
    const int fd = OpenDescriptorNoFollow(dir.File("Log.lst"), true);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(HintFromFolderListing(dir.File("Log.lst")), 1) << "made by an open";
}

// A folder's listing kept by its change notices answers for a name it does
// not hold without a look at the file (KnownInFolderListing, and the
// case-blind resolution of a whole path), and a file another program makes
// there afterwards is seen at once, in any case, as is its removal.
TEST(Path, TheKeptListingAnswersForAbsentNamesAndSeesOtherProgramsFiles)
{
    testsupport::TempFolder dir;
    if (!SendsChangeNotices(dir.str()))
        GTEST_SKIP() << "the folder's file system sends no change notices";
    const std::string lock = dir.File(".~lock.Book.xlsx#");
    EXPECT_EQ(KnownInFolderListing(lock), -1) << "no listing is kept before a look-up reads one";
    CString actual, resolved;
    EXPECT_FALSE(FindFileInFolder(PathFromUtf8(dir.str()), "absent.dat", actual));
    EXPECT_EQ(KnownInFolderListing(lock), 0);
    EXPECT_FALSE(ResolvePathNoCase(PathFromUtf8(dir.File("Hbaldef.xls")), resolved));
    EXPECT_EQ(resolved, PathFromUtf8(dir.File("Hbaldef.xls")));

    ASSERT_EQ(std::system(("touch '" + lock + "' '" + dir.File("HBALDEF.Xls") + "'").c_str()), 0);
    EXPECT_EQ(KnownInFolderListing(lock), 1);
    EXPECT_EQ(KnownInFolderListing(dir.File(".~LOCK.book.XLSX#")), 1) << "without regard to case";
    EXPECT_TRUE(ResolvePathNoCase(PathFromUtf8(dir.File("Hbaldef.xls")), resolved));
    EXPECT_EQ(resolved, PathFromUtf8(dir.File("HBALDEF.Xls")));

    ASSERT_EQ(std::system(("rm '" + lock + "'").c_str()), 0);
    EXPECT_EQ(KnownInFolderListing(lock), 0);
}

// A listing whose path's folders are all watched answers without a look at
// its folder; a move of any folder on the path (the listed folder, its
// parent, a folder above) is seen, so a folder that takes the path's place
// is never answered for by the old one's listing.
TEST(Path, AKeptListingsPathIsWatchedInsteadOfLookedAt)
{
    testsupport::TempFolder top;
    if (!SendsChangeNotices(top.str()))
        GTEST_SKIP() << "the folder's file system sends no change notices";
    const std::string dir = top.File("Plant/Model/Run");
    const std::string saved = dir + "/Saved.htm";
    const char* const moved[] = {"Plant/Model/Run", "Plant/Model", "Plant"};
    for (const char* folder : moved)
    {
        std::filesystem::create_directories(dir);
        CString actual;
        ASSERT_FALSE(FindFileInFolder(PathFromUtf8(dir), "absent.dat", actual)) << folder;
        const std::size_t looks = FolderLooksForLookUps();
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(KnownInFolderListing(saved), 0) << folder;
            EXPECT_TRUE(KnownAbsentInFolderListing(saved)) << folder;
        }
        EXPECT_EQ(FolderLooksForLookUps(), looks) << folder;

        // The folder moved away and another made in its place, holding the file.
        const std::string from = top.File(folder);
        std::filesystem::rename(from, from + ".old");
        std::filesystem::create_directories(dir);
        Touch(saved);
        EXPECT_NE(KnownInFolderListing(saved), 0) << folder;
        EXPECT_NE(HintFromFolderListing(saved), 0) << folder;
        EXPECT_FALSE(KnownAbsentInFolderListing(saved)) << folder;
        EXPECT_TRUE(FindFileInFolder(PathFromUtf8(dir), "SAVED.HTM", actual)) << folder;
        std::filesystem::remove_all(top.File("Plant"));
        std::filesystem::remove_all(from + ".old");
    }

    // The watches of listings dropped are let go: of many folders listed one
    // after the other, the eight listings kept watch their folders and
    // parents, and the folder above the parents; nothing of those dropped.
    std::filesystem::remove_all(top.File("Plant"));
    const std::size_t watched = WatchedFolders();
    for (int i = 0; i < 20; ++i)
    {
        const std::string folder = top.File("Many" + std::to_string(i) + "/Run");
        std::filesystem::create_directories(folder);
        CString actual;
        EXPECT_FALSE(FindFileInFolder(PathFromUtf8(folder), "absent.dat", actual));
    }
    EXPECT_EQ(KnownInFolderListing(top.File("Many0/Run/absent.dat")), -1) << "dropped";
    EXPECT_EQ(KnownInFolderListing(top.File("Many19/Run/absent.dat")), 0);
    EXPECT_LE(WatchedFolders(), watched + 2 * 8 + 1);
    for (int i = 0; i < 20; ++i)
        std::filesystem::remove_all(top.File("Many" + std::to_string(i)));

    // Removed, or an empty folder moved over it, while something holds it
    // open (its own notice of that comes only when it is let go); made again
    // with the file.
    const std::string other = top.File("Other");
    const std::function<void()> replacements[] = {[&] { std::filesystem::remove_all(dir); },
                                                  [&] { std::filesystem::rename(other, dir); }};
    for (const auto& replace : replacements)
    {
        std::filesystem::create_directories(dir);
        std::filesystem::create_directories(other);
        CString actual;
        ASSERT_FALSE(FindFileInFolder(PathFromUtf8(dir), "absent.dat", actual));
        const int held = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        replace();
        std::filesystem::create_directories(dir);
        Touch(saved);
        EXPECT_NE(KnownInFolderListing(saved), 0);
        EXPECT_FALSE(KnownAbsentInFolderListing(saved));
        EXPECT_TRUE(FindFileInFolder(PathFromUtf8(dir), "SAVED.HTM", actual));
        ::close(held);
        std::filesystem::remove_all(top.File("Plant"));
        std::filesystem::remove_all(other);
    }
}

// A folder listed while the oldest kept listing, one below it, gives way
// keeps its own watch: its listing answers from then on without being read
// again.
TEST(Path, AListingBeingReadKeepsItsWatchWhenOneBelowItGivesWay)
{
    testsupport::TempFolder top;
    if (!SendsChangeNotices(top.str()))
        GTEST_SKIP() << "the folder's file system sends no change notices";
    const auto list = [](const std::string& folder)
    {
        std::filesystem::create_directories(folder);
        CString actual;
        EXPECT_FALSE(FindFileInFolder(PathFromUtf8(folder), "absent.dat", actual)) << folder;
    };
    list(top.File("A/Sub"));
    for (int i = 0; i < 7; ++i)
        list(top.File("Other" + std::to_string(i)));
    list(top.File("A")); // the eighth kept before it, A/Sub, gives way
    EXPECT_EQ(KnownInFolderListing(top.File("A/Sub/absent.dat")), -1);
    const std::size_t reads = FolderReadsForLookUps();
    Touch(top.File("A/New.dat"));
    EXPECT_EQ(KnownInFolderListing(top.File("A/new.dat")), 1);
    EXPECT_EQ(KnownInFolderListing(top.File("A/absent.dat")), 0);
    EXPECT_EQ(FolderReadsForLookUps(), reads);
}

TEST(Path, FileOperations)
{
    testsupport::TempFolder dir;
    const CString folder = PathFromUtf8(dir.str());
    const CString sub = folder + "\\a\\b\\R\xE9sultats";
    EXPECT_FALSE(PathExists(sub));
    ASSERT_TRUE(MakeDirectories(sub));
    EXPECT_TRUE(MakeDirectories(sub)); // already there
    EXPECT_TRUE(IsDirectoryPath(sub));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/R\xC3\xA9sultats"));

    Touch(dir / "one.txt");
    Touch(dir / "two.txt");
    EXPECT_TRUE(IsFilePath(folder + "\\one.txt"));
    EXPECT_FALSE(IsFilePath(sub));
    EXPECT_FALSE(RenamePath(folder + "\\one.txt", folder + "\\two.txt")); // target exists
    EXPECT_TRUE(PathExists(folder + "\\one.txt"));
    EXPECT_TRUE(RenamePath(folder + "\\one.txt", folder + "\\two.txt", TRUE));
    EXPECT_FALSE(PathExists(folder + "\\one.txt"));
    EXPECT_TRUE(RenamePath(folder + "\\two.txt", sub + "\\three.txt"));
    EXPECT_FALSE(RenamePath(folder + "\\missing.txt", folder + "\\x.txt"));

    EXPECT_FALSE(RemovePath(folder + "\\a")); // not empty
    EXPECT_FALSE(RemovePath(folder + "\\missing"));
    EXPECT_TRUE(RemovePathTree(folder + "\\a"));
    EXPECT_FALSE(PathExists(folder + "\\a"));
    EXPECT_FALSE(RemovePathTree(folder + "\\a"));
}

TEST(Path, JoinAddsOneSeparatorInTheFoldersStyle)
{
    struct Case
    {
        const char* folder;
        const char* name;
        const char* joined;
    };
    const Case cases[] = {
        {"C:\\Quor\\Demo", "mpsprob.mps", "C:\\Quor\\Demo\\mpsprob.mps"},
        {"C:\\Quor\\Demo\\", "mpsprob.mps", "C:\\Quor\\Demo\\mpsprob.mps"},
        {"/home/u/quor/", "Demo", "/home/u/quor/Demo"},
        {"/home/u/quor", "Demo", "/home/u/quor/Demo"},
        {"Results", "Demo", "Results/Demo"},
        {"/home/u\\quor", "Demo", "/home/u\\quor\\Demo"},
        {"", "Demo", "Demo"},
        {"C:\\Quor", "", "C:\\Quor\\"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined);
    }
    EXPECT_EQ(WithTrailingSeparator(""), "");
    EXPECT_EQ(WithTrailingSeparator("C:\\Quor"), "C:\\Quor\\");
    EXPECT_EQ(WithTrailingSeparator("/tmp/"), "/tmp/");
    // A joined path reaches the same file whichever separators it mixes.
    EXPECT_EQ(PathToUtf8(JoinPath("/home/u/quor", "Demo")), "/home/u/quor/Demo");
}
