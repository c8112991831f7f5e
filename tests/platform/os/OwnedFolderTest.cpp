// Folders of a process's own outside the model folder: a later process
// removes those whose owner has gone, never one in use, a link or another
// name.
#include "platform/os/OwnedFolder.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(OwnedFolder, OnlyTheFoldersWhoseOwnerHasGoneAreRemoved)
{
    testsupport::TempFolder base("owned");
    const std::string prefix = "quor-test-";
    std::string error;

    // Held by this process.
    COwnedFolder live;
    ASSERT_TRUE(live.Make(base.str(), prefix, error)) << error;
    std::ofstream(live.Path() + "/segment") << "in use";

    // Made by a process killed since (a child that made it and was ended
    // without a word).
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    if (child == 0)
    {
        COwnedFolder* made = new COwnedFolder;
        std::string why;
        const bool ok = made->Make(base.str(), prefix, why);
        const std::string path = ok ? made->Path() : std::string();
        (void)!write(report[1], path.data(), path.size());
        close(report[1]);
        pause();
        _exit(0);
    }
    close(report[1]);
    char text[512] = {};
    const ssize_t got = read(report[0], text, sizeof text - 1);
    close(report[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_GT(got, 0);
    const std::string killed(text, static_cast<std::size_t>(got));
    std::ofstream(killed + "/vader_segment.0") << "left";

    // A link of such a name to a folder outside, a folder of another name,
    // one without a lock file just made (still being made).
    const fs::path outside = base.path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "kept") << "kept";
    fs::create_directory_symlink(outside, base.path() / (prefix + "linked"));
    fs::create_directories(base.path() / "quor-other-abcdef");
    fs::create_directories(base.path() / (prefix + "making"));

    EXPECT_EQ(RemoveOrphanedFolders(base.str(), prefix), 1);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(live.Path() + "/segment"));
    EXPECT_TRUE(fs::exists(outside / "kept"));
    EXPECT_TRUE(fs::is_symlink(base.path() / (prefix + "linked")));
    EXPECT_TRUE(fs::exists(base.path() / "quor-other-abcdef"));
    EXPECT_TRUE(fs::exists(base.path() / (prefix + "making")));

    // A folder without a lock file counts as gone once it is old, unless its
    // user says it is still in use.
    const fs::path old = base.path() / (prefix + "oldone");
    fs::create_directories(old);
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(RemoveOrphanedFolders(base.str(), prefix, [](const std::string&) { return true; }), 0);
    EXPECT_EQ(RemoveOrphanedFolders(base.str(), prefix), 1);
    EXPECT_FALSE(fs::exists(old));

    const std::string path = live.Path();
    live.Remove();
    EXPECT_FALSE(fs::exists(path));
}
