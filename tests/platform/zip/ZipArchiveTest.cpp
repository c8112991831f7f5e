/*
 * Packs, reads and unpacks real zip files on disk and checks both the status that comes back and
 * what is left in the folders. Archives come from a small sample folder, from fixtures in the test
 * data, or from bytes patched by the test itself. A typical path runs from WriteZipArchive to an
 * opened CZipReader, which then serves single reads or is handed to ExtractZipArchive with a
 * request holding the allowed roots and a function that maps entry names to target paths. Tests
 * that write do so in a temporary folder of their own, so none depends on another's output.
 */
#include "platform/zip/ZipArchive.h"

#include "tests/support/PeerRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{

void WriteText(const fs::path& path, const std::string& text)
{
    // An ofstream does not create folders: without this the open would fail silently and no file
    // would appear.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a comparison with expected text
    // fails instead of throwing.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under the folder, relative, in order.
std::vector<std::string> Tree(const fs::path& root)
{
    std::vector<std::string> names;
    // Folders are listed too, with a trailing slash, so even an empty folder left behind shows up
    // in a comparison.
    for (const auto& e : fs::recursive_directory_iterator(root))
        names.push_back(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
    // Directory iteration has no specified order; sorting makes the list comparable with a fixed
    // one.
    std::sort(names.begin(), names.end());
    return names;
}

// A model folder Models/Refinery with two files, in a temporary folder.
struct Sample
{
    // Must stay declared before the model path: members are initialised in declaration order, and
    // that path is built from this folder.
    testsupport::TempFolder dir{"zip"};
    fs::path model = dir.path() / "src" / "Models" / "Refinery";
    std::vector<ZipWriteItem> items;

    Sample()
    {
        WriteText(model / "QuorModel.qorx", "<QuorModel/>\n");
        // The repeated letter compresses well, and the known length of 5000 is what the size caps
        // in the tests are set against.
        WriteText(model / "Crudes.txt", std::string(5000, 'c'));
        // This order becomes the order of the entries: tests rely on QuorModel.qorx being entry 0.
        for (const char* name : {"QuorModel.qorx", "Crudes.txt"})
        {
            const std::string path = (model / name).string();
            items.push_back({path, "Models/Refinery/" + std::string(name)});
        }
    }
    std::string Archive() const { return (dir.path() / "out.zip").string(); }
};

std::string TargetUnder(const fs::path& root, const std::string& name)
{
    // The join checks nothing: ".." stays in the path and an absolute name replaces the root, so a
    // refusal has to come from ExtractZipArchive itself.
    return (root / name).string();
}

} // namespace

TEST(ZipArchive, EntryNamesDropTheRootAndJoinWithSlash)
{
    EXPECT_EQ("home/p/Models/Refinery/QuorModel.qorx", ZipEntryNameOfPath("/home/p/Models/Refinery/QuorModel.qorx"));
    EXPECT_EQ("a/b", ZipEntryNameOfPath("//a//b"));
}

TEST(ZipArchive, EntryNameChecks)
{
    // ".." is refused as a whole path component, with either kind of slash, while "..x" is an
    // ordinary name. Control bytes such as 0x1b and 0x7f are refused, but the two UTF-8 bytes of
    // an accented letter pass.
    const struct
    {
        // A std::string with an explicit length keeps the null inside "a\0b"; as a C string it
        // would end after "a" and test a harmless name.
        std::string name;
        bool ok;
    } cases[] = {
        {"Models/Refinery/QuorModel.qorx", true},
        {"Models/..x/y", true},
        {"", false},
        {"/etc/passwd", false},
        {"\\etc\\passwd", false},
        {"C:/Models/x", false},
        {"Models/../../x", false},
        {"Models\\..\\x", false},
        {"..", false},
        {std::string("a\0b", 3), false},
        {"Models/Refinery/a\nb.txt", false},
        {"Models/\x1b[31mred", false},
        {"Models/x\x7f", false},
        {"Models/Caf\xc3\xa9.xlsx", true},
        {std::string(300, 'a'), false},
        {"a/" + std::string(5000, 'b'), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name.substr(0, 40));
        // The check answers with a text, and an empty one means the name is accepted.
        EXPECT_EQ(c.ok, CheckZipEntryName(c.name).empty());
    }
}

TEST(ZipArchive, WritesDeflatedEntriesThatPeersAcceptAndReadsThemBack)
{
    Sample s;
    ASSERT_TRUE(WriteZipArchive(s.Archive(), s.items, "").Ok());
    ASSERT_TRUE(testsupport::HasProgram("unzip", "unzip"));
    std::string error;
    EXPECT_NE(std::string(), lptest::RunPeer("unzip", {"-tq", s.Archive()}, s.dir.str(), error)) << error;
    const std::string listing = lptest::RunPeer("zipinfo", {s.Archive()}, s.dir.str(), error);
    // zipinfo prints "defN" for a normally deflated entry; one stored without compression would
    // show "stor".
    EXPECT_NE(std::string::npos, listing.find("defN")) << listing;

    CZipReader reader;
    ASSERT_TRUE(reader.Open(s.Archive()).Ok());
    ASSERT_EQ(2u, reader.Entries().size());
    EXPECT_EQ("Models/Refinery/QuorModel.qorx", reader.Entries()[0].name);
    std::string data;
    // The cap counts uncompressed bytes: this 5000-byte entry passes at 10000 and is refused below
    // at 4999, one byte short.
    ASSERT_TRUE(reader.ReadEntry(reader.Find("Models/Refinery/Crudes.txt"), "", 10000, data).Ok());
    EXPECT_EQ(std::string(5000, 'c'), data);
    // The size cap refuses by name before reading.
    const ZipStatus capped = reader.ReadEntry(reader.Find("Models/Refinery/Crudes.txt"), "", 4999, data);
    EXPECT_EQ(ZIP_RESULT_TOO_LARGE, capped.code);
    EXPECT_EQ("Models/Refinery/Crudes.txt", capped.name);
    EXPECT_TRUE(reader.Verify("").Ok());

    // An archive is never added to.
    EXPECT_EQ(ZIP_RESULT_EXISTS, WriteZipArchive(s.Archive(), s.items, "").code);
}

TEST(ZipArchive, PasswordWritesAesThatBsdtarReadsAndAWrongPasswordIsAnswered49)
{
    Sample s;
    // The space and the quote in the password also have to survive being passed to bsdtar as an
    // argument further down.
    ASSERT_TRUE(WriteZipArchive(s.Archive(), s.items, "pa ss\"word").Ok());
    CZipReader reader;
    ASSERT_TRUE(reader.Open(s.Archive()).Ok());
    EXPECT_TRUE(reader.Entries()[0].encrypted);
    std::string data;
    // A missing and a wrong password give the same code, and neither spoils the reader: the right
    // password then works without opening the archive again.
    EXPECT_EQ(ZIP_RESULT_PASSWORD, reader.ReadEntry(0, "", 1000, data).code);
    EXPECT_EQ(ZIP_RESULT_PASSWORD, reader.ReadEntry(0, "wrong", 1000, data).code);
    ASSERT_TRUE(reader.ReadEntry(0, "pa ss\"word", 1000, data).Ok());
    EXPECT_EQ("<QuorModel/>\n", data);

    ASSERT_TRUE(testsupport::HasProgram("bsdtar", "libarchive-tools"));
    const fs::path out = s.dir.path() / "bsdtar";
    // bsdtar extracts into its working directory, so the folder has to exist before it is started
    // there.
    fs::create_directories(out);
    std::string error;
    EXPECT_NE(std::string(),
              lptest::RunPeer("bsdtar", {"-x", "--passphrase", "pa ss\"word", "-f", s.Archive()}, out.string(), error))
        << error;
    EXPECT_EQ(std::string(5000, 'c'), ReadText(out / "Models/Refinery/Crudes.txt"));
}

TEST(ZipArchive, ReadsTraditionalEncryptionOfZip)
{
    CZipReader reader;
    ASSERT_TRUE(reader.Open(testsupport::TestDataFile("zip/traditional.zip").string()).Ok());
    const long model = reader.Find("Models/Refinery/QuorModel.qorx");
    // A negative index means the name was not found; stopping here keeps it from reaching
    // ReadEntry.
    ASSERT_GE(model, 0);
    std::string data;
    EXPECT_EQ(ZIP_RESULT_PASSWORD, reader.ReadEntry(model, "", 1000, data).code);
    EXPECT_EQ(ZIP_RESULT_PASSWORD, reader.ReadEntry(model, "not the secret", 1000, data).code);
    ASSERT_TRUE(reader.ReadEntry(model, "secret", 1000, data).Ok());
    EXPECT_EQ("<QuorModel/>\n", data);
}

// The traditional encryption checks one byte of the key, so about one wrong
// password in 256 gets past it and the entry's compressed data decrypts to
// noise: that too is a wrong password, to be asked for again, not a damaged
// archive.
TEST(ZipArchive, EveryWrongPasswordOfTraditionalEncryptionIsAskedForAgain)
{
    CZipReader reader;
    ASSERT_TRUE(reader.Open(testsupport::TestDataFile("zip/traditional-deflated.zip").string()).Ok());
    const long crudes = reader.Find("Models/Refinery/Crudes.txt");
    ASSERT_GE(crudes, 0);
    std::string data;
    // With one chance in 256 per password, 4096 tries should get past the one-byte check about 16
    // times, so the noise case is really reached.
    for (int i = 0; i < 4096; ++i)
    {
        const std::string wrong = "wrong " + std::to_string(i);
        const ZipStatus status = reader.ReadEntry(crudes, wrong, 10000, data);
        ASSERT_EQ(ZIP_RESULT_PASSWORD, status.code) << wrong << ": " << status.Text();
    }
    ASSERT_TRUE(reader.ReadEntry(crudes, "secret", 10000, data).Ok());
    EXPECT_EQ(3800u, data.size());
    // Searching backwards from position 0 can only match at the start, so this tests that the data
    // begins with CRUDE000.
    EXPECT_EQ(0u, data.rfind("CRUDE000", 0));
}

TEST(ZipArchive, AFailedWriteLeavesNoArchive)
{
    Sample s;
    std::vector<ZipWriteItem> items = s.items;
    // The missing file comes last, after two that can be packed, so the archive must be absent
    // even though part of its content was available.
    items.push_back({(s.model / "Missing.xlsx").string(), "Models/Refinery/Missing.xlsx"});
    const ZipStatus missing = WriteZipArchive(s.Archive(), items, "");
    EXPECT_EQ(ZIP_RESULT_MISSING, missing.code);
    EXPECT_NE(std::string::npos, missing.name.find("Missing.xlsx"));
    EXPECT_FALSE(fs::exists(s.Archive()));

    const ZipStatus unwritable = WriteZipArchive((s.dir.path() / "no" / "such" / "out.zip").string(), s.items, "");
    EXPECT_EQ(ZIP_RESULT_WRITE, unwritable.code);
    // Compared after both failures, the full listing would also reveal a leftover partial file or
    // a created "no" folder.
    const std::vector<std::string> untouched = {"src/", "src/Models/", "src/Models/Refinery/",
                                                "src/Models/Refinery/Crudes.txt", "src/Models/Refinery/QuorModel.qorx"};
    EXPECT_EQ(untouched, Tree(s.dir.path()));
}

TEST(ZipArchive, BadArchivesAreNamed)
{
    for (const char* name : {"notzip.zip", "truncated.zip"})
    {
        SCOPED_TRACE(name);
        CZipReader reader;
        EXPECT_EQ(ZIP_RESULT_OPEN, reader.Open(testsupport::TestDataFile(std::string("zip/") + name).string()).code);
    }
    CZipReader reader;
    // Unlike the two files above, this archive opens normally; the damage shows only when Verify
    // checks the entry's data.
    ASSERT_TRUE(reader.Open(testsupport::TestDataFile("zip/badcrc.zip").string()).Ok());
    const ZipStatus verify = reader.Verify("");
    EXPECT_EQ(ZIP_RESULT_CRC, verify.code);
    EXPECT_EQ("Models/Refinery/Crudes.txt", verify.name);
}

TEST(ZipArchive, ExtractRewritesPathsAndRefusesHostileEntriesWritingNothing)
{
    Sample s;
    ASSERT_TRUE(WriteZipArchive(s.Archive(), s.items, "pw").Ok());
    const fs::path dest = s.dir.path() / "dest";
    fs::create_directories(dest);
    CZipReader reader;
    ASSERT_TRUE(reader.Open(s.Archive()).Ok());
    ZipExtractRequest request;
    request.password = "pw";
    request.roots = {dest.string()};
    // Cuts the 16 characters of "Models/Refinery/" and puts the rest under a new folder:
    // "Models/Refinery/Crudes.txt" goes to "Refinery2/Crudes.txt" in dest.
    request.targetOf = [&](const std::string& name)
    { return TargetUnder(dest, "Refinery2/" + name.substr(std::string("Models/Refinery/").size())); };
    std::vector<std::string> written;
    ASSERT_TRUE(ExtractZipArchive(reader, request, &written).Ok());
    EXPECT_EQ(2u, written.size());
    EXPECT_EQ(std::string(5000, 'c'), ReadText(dest / "Refinery2/Crudes.txt"));

    // Existing files are replaced only when the caller allows it.
    WriteText(dest / "Refinery2/Crudes.txt", "mine");
    // With no mayReplace set, an existing target counts as not replaceable.
    EXPECT_EQ(ZIP_RESULT_EXISTS, ExtractZipArchive(reader, request).code);
    EXPECT_EQ("mine", ReadText(dest / "Refinery2/Crudes.txt"));
    request.mayReplace = [](const std::string&) { return true; };
    ASSERT_TRUE(ExtractZipArchive(reader, request).Ok());
    EXPECT_EQ(std::string(5000, 'c'), ReadText(dest / "Refinery2/Crudes.txt"));

    // A target outside the roots is refused.
    request.targetOf = [&](const std::string& name) { return (s.dir.path() / "elsewhere" / name).string(); };
    // mayReplace still agrees to everything here, so permission to replace does not widen the
    // roots.
    EXPECT_EQ(ZIP_RESULT_REFUSED, ExtractZipArchive(reader, request).code);
    EXPECT_FALSE(fs::exists(s.dir.path() / "elsewhere"));

    // Hostile archives: "..", a symbolic link; nothing is written.
    for (const char* fixture : {"zip/hostile.zip", "zip/symlink.zip"})
    {
        SCOPED_TRACE(fixture);
        // Both fixtures use this same folder, so the second round also relies on the first having
        // left it empty.
        const fs::path fresh = s.dir.path() / "fresh";
        fs::create_directories(fresh);
        CZipReader hostile;
        ASSERT_TRUE(hostile.Open(testsupport::TestDataFile(fixture).string()).Ok());
        ZipExtractRequest r;
        r.roots = {fresh.string()};
        r.targetOf = [&](const std::string& name) { return TargetUnder(fresh, name); };
        const ZipStatus refused = ExtractZipArchive(hostile, r);
        EXPECT_EQ(ZIP_RESULT_REFUSED, refused.code);
        EXPECT_TRUE(refused.name == "Models/../../escape.txt" || refused.name == "link") << refused.name;
        EXPECT_TRUE(fs::is_empty(fresh));
        // From the folder "fresh", "Models/../../escape.txt" resolves to one level above it, which
        // is where an escaped file would land.
        EXPECT_FALSE(fs::exists(s.dir.path() / "escape.txt"));
    }
}

TEST(ZipArchive, AFailingExtractionRemovesWhatItMade)
{
    testsupport::TempFolder dir("zip");
    CZipReader reader;
    ASSERT_TRUE(reader.Open(testsupport::TestDataFile("zip/badcrc.zip").string()).Ok());
    ZipExtractRequest r;
    r.roots = {dir.str()};
    r.targetOf = [&](const std::string& name) { return TargetUnder(dir.path(), name); };
    const ZipStatus failed = ExtractZipArchive(reader, r);
    EXPECT_EQ(ZIP_RESULT_CRC, failed.code);
    EXPECT_EQ("Models/Refinery/Crudes.txt", failed.name);
    // The subfolders made for the entries must go as well, but not the root, which existed before:
    // is_empty would throw if it were gone.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// An archive that declares more than the destination's free space (4096
// entries of 4 GB each, the sizes written into its directory) is refused
// before anything is written, naming the destination.
TEST(ZipArchive, AnArchiveLargerThanTheFreeSpaceIsRefusedWritingNothing)
{
    testsupport::TempFolder dir("zip");
    WriteText(dir.path() / "small.txt", "x");
    std::vector<ZipWriteItem> items;
    for (int i = 0; i < 4096; ++i)
        items.push_back({(dir.path() / "small.txt").string(), "Models/Big/part" + std::to_string(i) + ".txt"});
    const std::string archive = (dir.path() / "big.zip").string();
    ASSERT_TRUE(WriteZipArchive(archive, items, "").Ok());
    std::string bytes = ReadText(archive);
    // The uncompressed size of each entry, in its local header (offset 22)
    // and in the central directory (offset 24), alike: the archive stays
    // consistent, only larger than it is.
    const auto patch = [&](const char* signature, std::size_t offset)
    {
        int patched = 0;
        for (std::size_t at = bytes.find(signature, 0, 4); at != std::string::npos;
             at = bytes.find(signature, at + 4, 4))
        {
            // Just below 0xFFFFFFFF, which the zip format reserves to say that the real size is in
            // a zip64 field. Written low byte first as F0 FF FF FF; 4096 such entries claim about
            // 16 TiB.
            const std::uint32_t size = 0xFFFFFFF0u;
            for (int b = 0; b < 4; ++b)
                bytes[at + offset + static_cast<std::size_t>(b)] = static_cast<char>((size >> (8 * b)) & 0xff);
            ++patched;
        }
        return patched;
    };
    // The exact count shows that every header was patched and that the signature did not turn up
    // anywhere else in the file.
    ASSERT_EQ(patch("PK\x03\x04", 22), 4096);
    ASSERT_EQ(patch("PK\x01\x02", 24), 4096);
    // The bytes were overwritten in place, so the length is unchanged and the offsets in the
    // central directory still hold.
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;

    const fs::path dest = dir.path() / "dest";
    fs::create_directories(dest);
    CZipReader reader;
    ASSERT_TRUE(reader.Open(archive).Ok());
    ZipExtractRequest request;
    request.roots = {dest.string()};
    request.targetOf = [&](const std::string& name) { return TargetUnder(dest, name); };
    const ZipStatus refused = ExtractZipArchive(reader, request);
    EXPECT_EQ(ZIP_RESULT_TOO_LARGE, refused.code);
    // A size cap on a single read gives the same code, so the text is needed to tell that free
    // space was the reason.
    EXPECT_NE(refused.Text().find("bytes free at its destination"), std::string::npos) << refused.Text();
    EXPECT_TRUE(fs::is_empty(dest));
}
