// The folder services see the work files a run holds in memory as the files
// of the folder they stand for: look-ups, copies, moves and removals, a
// program started on the folder, and another copy of the layer (the engine
// library's) forwarding to this one.
#include "platform/os/AtomicFile.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace
{

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class HeldWorkFilesTest : public ::testing::Test
{
protected:
    std::string At(const std::string& name) const { return (m_dir.path() / name).string(); }
    CString Folder() const { return CString(m_dir.str().c_str()); }

    testsupport::TempFolder m_dir{"held-files"};
};

// A name the folder's kept listing does not hold is put in place at the end
// without a look at it first; a file another program made at a held name
// after the listing was read is replaced as any other, never left as it is.
TEST_F(HeldWorkFilesTest, TheEndsWritesReplaceWhatAnotherProgramMadeMeanwhile)
{
    CString actual;
    EXPECT_FALSE(FindFileInFolder(Folder(), "absent.fil", actual)); // the folder's listing is kept from here
    {
        heldfiles::CHeldWorkFiles held(m_dir.str(), {"new.fil", "taken.fil"});
        ASSERT_TRUE(heldfiles::Write(At("new.fil"), "first"));
        ASSERT_TRUE(heldfiles::Write(At("taken.fil"), "second"));
        ASSERT_EQ(std::system(("echo other > '" + At("taken.fil") + "'").c_str()), 0);
    }
    EXPECT_EQ(Slurp(At("new.fil")), "first");
    EXPECT_EQ(Slurp(At("taken.fil")), "second");
    EXPECT_TRUE(heldfiles::PendingNames().empty());

    // A target taken to be absent that another program made after all.
    CAtomicFile out;
    std::string err;
    ASSERT_TRUE(out.Open(At("late.fil"), err)) << err;
    out.SetTargetKnownAbsent();
    ASSERT_EQ(std::system(("echo other > '" + At("late.fil") + "'").c_str()), 0);
    ASSERT_TRUE(out.Write("mine", err) && out.Commit(err)) << err;
    EXPECT_EQ(Slurp(At("late.fil")), "mine");
}

TEST_F(HeldWorkFilesTest, TheFolderServicesSeeAHeldFileWhereItStands)
{
    std::ofstream(At("stale.fil")) << "earlier run";
    heldfiles::CHeldWorkFiles held(m_dir.str(), {"work.fil", "stale.fil", "other.fil"});
    ASSERT_TRUE(heldfiles::Write(At("work.fil"), "in memory"));
    ASSERT_TRUE(heldfiles::Write(At("stale.fil"), "this run"));

    // Looked up, whatever the case of the name, though the folder has no such file.
    CString actual;
    ASSERT_TRUE(FindFileInFolder(Folder(), "WORK.FIL", actual));
    EXPECT_EQ(actual, CString("WORK.FIL"));
    EXPECT_TRUE(IsFilePath(CString(At("work.fil").c_str())));
    EXPECT_EQ(Slurp(At("work.fil")), "<missing>");

    // A copy from memory: into memory under a held name, into the folder under another.
    std::string err;
    ASSERT_TRUE(CopyFileAtomically(At("work.fil"), At("other.fil"), err, false)) << err;
    ASSERT_TRUE(CopyFileAtomically(At("work.fil"), At("copy.txt"), err, false)) << err;
    EXPECT_EQ(Slurp(At("other.fil")), "<missing>");
    EXPECT_EQ(*heldfiles::Read(At("other.fil")), "in memory");
    EXPECT_EQ(Slurp(At("copy.txt")), "in memory");

    // A file moved or copied from the folder onto a held name takes the place of the memory's copy.
    std::ofstream(At("moved.txt")) << "moved";
    ASSERT_TRUE(RenamePath(CString(At("moved.txt").c_str()), CString(At("other.fil").c_str()), TRUE));
    EXPECT_FALSE(heldfiles::InMemory(At("other.fil")));
    ASSERT_TRUE(MoveFileReplacing(At("copy.txt"), At("work.fil"), err)) << err;
    EXPECT_FALSE(heldfiles::InMemory(At("work.fil")));
    EXPECT_EQ(Slurp(At("work.fil")), "in memory");

    // A removal takes the memory's copy and the folder's stale one.
    EXPECT_TRUE(RemovePath(CString(At("stale.fil").c_str())));
    EXPECT_FALSE(heldfiles::InMemory(At("stale.fil")));
    EXPECT_FALSE(fs::exists(At("stale.fil")));
    EXPECT_FALSE(FindFileInFolder(Folder(), "stale.fil", actual));
}

// A held file is the same file under every spelling of its folder: the
// folder's parts "." and "..", doubled separators and the name's case; a
// file of the same name in another folder is not held.
TEST_F(HeldWorkFilesTest, AHeldFileIsFoundUnderEverySpellingOfItsFolder)
{
    fs::create_directory(m_dir.path() / "sub");
    heldfiles::CHeldWorkFiles held(m_dir.str(), {"work.fil"});
    ASSERT_TRUE(heldfiles::Write(At("work.fil"), "in memory"));
    for (const std::string& spelling : {At("WORK.FIL"), m_dir.str() + "/./work.fil", m_dir.str() + "//work.fil",
                                        m_dir.str() + "/sub/../work.fil", m_dir.str() + "/sub/./../Work.fil"})
    {
        SCOPED_TRACE(spelling);
        EXPECT_TRUE(heldfiles::InMemory(spelling));
        const auto bytes = heldfiles::Read(spelling);
        ASSERT_TRUE(bytes != nullptr);
        EXPECT_EQ(*bytes, "in memory");
    }
    for (const std::string& elsewhere : {At("sub/work.fil"), m_dir.str() + "/sub/./work.fil", At("work.fil/")})
    {
        SCOPED_TRACE(elsewhere);
        EXPECT_FALSE(heldfiles::InMemory(elsewhere));
    }
}

// A name is held when it is one of the held names but for the case of its
// letters, a '?' of a held name standing for any one character; a name one
// character longer or shorter, or with another character where the held
// name has a letter, is not.
TEST_F(HeldWorkFilesTest, ANameIsHeldByItsLettersAndTheHeldNamesWildcards)
{
    heldfiles::CHeldWorkFiles held(m_dir.str(), {"work.fil", "Resul???.flo", "a.b"});
    const std::map<std::string, bool> cases = {
        {"work.fil", true},      {"WORK.FIL", true},     {"Work.Fil", true},       {"resul001.flo", true},
        {"RESULxyz.FLO", true},  {"A.B", true},          {"work.fi", false},       {"xwork.fil", false},
        {"work.fil.", false},    {"resul01.flo", false}, {"resul0001.flo", false}, {"result01.flo", true},
        {"resul001.flx", false}, {"wor?.fil", false},    {"a.c", false},           {"", false},
    };
    for (const auto& [name, isHeld] : cases)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(heldfiles::IsHeld(At(name)), isHeld);
        EXPECT_EQ(heldfiles::Write(At(name), "bytes"), isHeld);
    }
    EXPECT_FALSE(heldfiles::IsHeld(m_dir.str() + "/sub/work.fil"));
    EXPECT_FALSE(heldfiles::IsHeld("work.fil"));
}

// The files in memory stay within their total limit however many a run
// writes (a flowsheet a case): past it the one written longest ago goes to
// the folder, and the files written again since stay in memory.
TEST_F(HeldWorkFilesTest, TheFileWrittenLongestAgoGoesToTheFolderPastTheTotalLimit)
{
    heldfiles::CHeldWorkFiles held(m_dir.str(), {"case??.flo", "work.fil"});
    const std::string quarter(heldfiles::kHeldTotalLimit / 4 - 16, 'x');
    ASSERT_TRUE(heldfiles::Write(At("case01.flo"), "1" + quarter));
    ASSERT_TRUE(heldfiles::Write(At("work.fil"), "w" + quarter));
    ASSERT_TRUE(heldfiles::Write(At("case02.flo"), "2" + quarter));
    EXPECT_TRUE(heldfiles::InMemory(At("case01.flo")));
    ASSERT_TRUE(heldfiles::Write(At("work.fil"), "W" + quarter)); // written again: the newest
    ASSERT_TRUE(heldfiles::Write(At("case03.flo"), "3" + quarter));
    ASSERT_TRUE(heldfiles::Write(At("case04.flo"), "4" + quarter));
    EXPECT_FALSE(heldfiles::InMemory(At("case01.flo")));
    EXPECT_EQ(Slurp(At("case01.flo")), "1" + quarter);
    for (const char* name : {"work.fil", "case03.flo", "case04.flo"})
    {
        EXPECT_TRUE(heldfiles::InMemory(At(name))) << name;
        EXPECT_FALSE(fs::exists(At(name))) << name;
    }
    // The one sent to the folder is found there.
    CString actual;
    EXPECT_TRUE(FindFileInFolder(Folder(), "case01.flo", actual));
    EXPECT_EQ(heldfiles::Read(At("case01.flo")), nullptr);
}

// A copy made in memory (the base case's copy of the matrix) shares its
// bytes with its source and counts once within the total limit.
TEST_F(HeldWorkFilesTest, ACopyInMemoryCountsOnceWithinTheTotalLimit)
{
    heldfiles::CHeldWorkFiles held(m_dir.str(), {"matrix.mps", "matrix.tps", "work.fil"});
    const std::string third(heldfiles::kHeldTotalLimit / 3, 'x');
    ASSERT_TRUE(heldfiles::Write(At("work.fil"), "w" + third));
    ASSERT_TRUE(heldfiles::Write(At("matrix.mps"), "m" + third));
    ASSERT_TRUE(heldfiles::Copy(At("matrix.mps"), At("matrix.tps")));
    for (const char* name : {"work.fil", "matrix.mps", "matrix.tps"})
    {
        EXPECT_TRUE(heldfiles::InMemory(At(name))) << name;
        EXPECT_FALSE(fs::exists(At(name))) << name;
    }
}

// A file written again (the table cache of every case) takes its new bytes
// in the room of its earlier ones while nothing else holds them; a reader's
// bytes and those of a copy under another name stay as they were.
TEST_F(HeldWorkFilesTest, AFileWrittenAgainTakesTheRoomOfItsEarlierBytesUnlessTheyAreHeld)
{
    heldfiles::CHeldWorkFiles held(m_dir.str(), {"tables.fil", "copy.fil"});
    const std::string first(100000, 'a'), second(100000, 'b'), third(90000, 'c'), fourth(100000, 'd');
    ASSERT_TRUE(heldfiles::WriteCopy(At("tables.fil"), first));
    const char* room = heldfiles::Read(At("tables.fil"))->data();
    // The engine library's copy of the layer writes through the bridge.
    const std::string path = At("tables.fil");
    ASSERT_EQ(heldfiles::Bridge()->write(path.data(), path.size(), second.data(), second.size()), 1);
    std::shared_ptr<const std::string> reader = heldfiles::Read(path);
    EXPECT_TRUE(*reader == second);
    EXPECT_EQ(reader->data(), room);
    // Held by a reader: new room, the reader's bytes unchanged.
    ASSERT_TRUE(heldfiles::WriteCopy(path, third));
    EXPECT_TRUE(*reader == second);
    EXPECT_TRUE(*heldfiles::Read(path) == third);
    reader.reset();
    // Shared with a copy under another name: the copy keeps its bytes.
    ASSERT_TRUE(heldfiles::Copy(path, At("copy.fil")));
    ASSERT_TRUE(heldfiles::WriteCopy(path, fourth));
    EXPECT_TRUE(*heldfiles::Read(At("copy.fil")) == third);
    EXPECT_TRUE(*heldfiles::Read(path) == fourth);
}

// A program handed the folder finds the held files there, and what it writes
// there is what the run reads afterwards.
TEST_F(HeldWorkFilesTest, AProgramStartedOnTheFolderFindsTheHeldFilesThere)
{
    heldfiles::CHeldWorkFiles held(m_dir.str(), {"work.fil"});
    ASSERT_TRUE(heldfiles::Write(At("work.fil"), "handed over"));
    ProcessOptions options;
    options.workingDirectory = Folder();
    CProcess child;
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "cat work.fil > seen.txt; echo changed > work.fil"}, options));
    ASSERT_EQ(child.Wait(60000), CProcess::Exited);
    EXPECT_EQ(Slurp(At("seen.txt")), "handed over");
    EXPECT_TRUE(heldfiles::PendingNames().empty());
    EXPECT_FALSE(heldfiles::InMemory(At("work.fil")));
    CString actual;
    EXPECT_TRUE(FindFileInFolder(Folder(), "work.fil", actual));
    EXPECT_EQ(Slurp(At("work.fil")), "changed\n");
}

// Another copy of the layer forwards every question to the one it is handed:
// here a stand-in that keeps the files in a map.
std::map<std::string, std::string>& OtherCopysFiles()
{
    static std::map<std::string, std::string> files;
    return files;
}

TEST_F(HeldWorkFilesTest, AForwardingCopyAsksTheLayerItIsHanded)
{
    static const QuorHeldWorkFilesBridge other = {
        [](const char* path, std::size_t n) { return std::string(path, n).ends_with(".fil") ? 1 : 0; },
        [](const char* path, std::size_t n, const char* bytes, std::size_t size)
        {
            OtherCopysFiles()[std::string(path, n)] = std::string(bytes, size);
            return 1;
        },
        [](const char* path, std::size_t n, void* sink, void (*put)(void*, const char*, std::size_t))
        {
            const auto it = OtherCopysFiles().find(std::string(path, n));
            if (it == OtherCopysFiles().end())
                return 0;
            put(sink, it->second.data(), it->second.size());
            return 1;
        },
        [](const char* path, std::size_t n) { return OtherCopysFiles().erase(std::string(path, n)) > 0 ? 1 : 0; },
        [](const char* path, std::size_t n) { return OtherCopysFiles().count(std::string(path, n)) > 0 ? 1 : 0; }};
    OtherCopysFiles().clear();
    heldfiles::ForwardTo(&other);
    EXPECT_TRUE(heldfiles::IsHeld(At("a.fil")));
    EXPECT_FALSE(heldfiles::IsHeld(At("a.txt")));
    EXPECT_TRUE(heldfiles::Write(At("a.fil"), "forwarded"));
    EXPECT_TRUE(heldfiles::InMemory(At("a.fil")));
    EXPECT_EQ(*heldfiles::Read(At("a.fil")), "forwarded");
    EXPECT_TRUE(heldfiles::Copy(At("a.fil"), At("b.fil")));
    EXPECT_TRUE(heldfiles::Move(At("b.fil"), At("c.fil")));
    EXPECT_FALSE(heldfiles::InMemory(At("b.fil")));
    EXPECT_EQ(OtherCopysFiles()[At("c.fil")], "forwarded");
    EXPECT_TRUE(heldfiles::Remove(At("a.fil")));
    EXPECT_EQ(heldfiles::Read(At("a.fil")), nullptr);
    // Its own bridge, or none, makes the copy its own layer again.
    heldfiles::ForwardTo(heldfiles::Bridge());
    EXPECT_FALSE(heldfiles::IsHeld(At("c.fil")));
    heldfiles::ForwardTo(nullptr);
    EXPECT_FALSE(heldfiles::InMemory(At("c.fil")));
}

} // namespace
