/*
 * Checks the path helpers, which mostly work on the text of a path: taking it apart, putting new
 * pieces in, turning relative paths absolute and back, comparing spellings and handling
 * "file[sheet]" source text. Both kinds of slash separate folders, and letters beyond ASCII are
 * written as single-byte escapes. Many tests run a table of inputs and expected texts under
 * SCOPED_TRACE, which names the failing row. The UNC and file system tests also depend on the host
 * name and the current directory of the machine.
 */
#include "util/PathUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <unistd.h>

namespace
{
// One path and its expected pieces; directory includes the drive and the closing separator, and
// extension has no dot.
struct PieceCase
{
    const char* path;
    const char* drive;
    const char* directory;
    const char* name;
    const char* title;
    const char* extension;
};

TEST(PathPieces, SplitsWindowsStylePaths)
{
    // "D:file.txt" has the directory "D:", since a drive without a separator still belongs to it;
    // "a.b\c" has no extension, because the dot is in a folder; and "f.tar.gz" splits at its last
    // dot only.
    const PieceCase cases[] = {
        {"C:\\m\\a\\t.xls", "C:", "C:\\m\\a\\", "t.xls", "t", "xls"},
        {"c:\\Models\\Base\\", "c:", "c:\\Models\\Base\\", "", "", ""},
        {"t.xls", "", "", "t.xls", "t", "xls"},
        {"plan", "", "", "plan", "plan", ""},
        {"\\\\srv\\share\\f.tar.gz", "", "\\\\srv\\share\\", "f.tar.gz", "f.tar", "gz"},
        {"D:file.txt", "D:", "D:", "file.txt", "file", "txt"},
        {"a.b\\c", "", "a.b\\", "c", "c", ""},
        {"/home/u/quor\\Demo\\x.dat", "", "/home/u/quor\\Demo\\", "x.dat", "x", "dat"},
        {"C:\\R\xE9sum\xE9\\F\xFC.dat", "C:", "C:\\R\xE9sum\xE9\\", "F\xFC.dat", "F\xFC", "dat"},
        {"", "", "", "", "", ""},
    };
    for (const PieceCase& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetPathDrive(c.path), c.drive);
        EXPECT_EQ(GetPathDirectory(c.path), c.directory);
        EXPECT_EQ(GetPathFileName(c.path), c.name);
        EXPECT_EQ(GetPathFileTitle(c.path), c.title);
        EXPECT_EQ(GetPathExtension(c.path), c.extension);
        CString dir, name;
        SplitPathDirectoryAndName(c.path, dir, name);
        EXPECT_EQ(dir, c.directory);
        EXPECT_EQ(name, c.name);
    }
    // The old content shows that a path without an extension empties the output instead of leaving
    // it alone.
    CString ext = "old";
    GetPathExtensionInto("C:\\m\\noext", ext);
    EXPECT_TRUE(ext.IsEmpty());
}

TEST(PathPieces, ChangesExtensionAndTitle)
{
    CString a, b;
    ChangePathExtensionInto("C:\\m\\t.txt", "xls", a);
    ChangePathExtensionInto("C:\\m\\t.txt", ".xls", b);
    EXPECT_EQ(a, "C:\\m\\t.xls");
    EXPECT_EQ(b, a);
    EXPECT_EQ(GetPathWithExtension("t", "dat"), "t.dat");
    EXPECT_EQ(GetPathWithFileTitle("C:\\m\\t.txt", "u"), "C:\\m\\u.txt");
    ChangePathFileTitleInto("D:x.y", "z", a);
    EXPECT_EQ(a, "D:z.y");
}

TEST(PathRelative, MakeAbsolutePath)
{
    // Leading climbs remove folders from the base: from C:\m\a, "..\..\x" gives C:\x, and a third
    // climb is dropped at the drive. A relative base has no such stop: with "M", the first climb
    // of "../../data/Refinery.xlsx" removes M and the second is kept. A base "../M" keeps its own
    // climb too, so "../../x" comes out as "../../x". Rooted paths and paths with a drive come
    // back unchanged, and a "." is left in place.
    const struct
    {
        const char* base;
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\m\\a", "..\\..\\x", "C:\\x"},
        {"C:\\m\\a", "..\\..\\..\\x", "C:\\x"},
        {"C:\\m\\a\\", "..\\b\\f.txt", "C:\\m\\b\\f.txt"},
        {"C:\\m\\a", "\\data\\x", "\\data\\x"},
        {"C:\\m\\a", "D:\\x", "D:\\x"},
        {"C:\\m\\a", "\\\\srv\\s\\x", "\\\\srv\\s\\x"},
        {"C:\\m\\a", ".\\x", "C:\\m\\a\\.\\x"},
        {"C:\\m\\a", "", "C:\\m\\a\\"},
        {"/home/u/quor\\Demo", "..\\Other\\t.xls", "/home/u/quor\\Other\\t.xls"},
        {"/home/u/quor", "..\\x", "/home/u/x"},
        {"C:\\m", "/abs/x", "/abs/x"},
        // Climbs above a relative base stay in the path.
        {"M", "../../data/Refinery.xlsx", "../data/Refinery.xlsx"},
        {"M", "..\\x", "x"},
        {"a/M", "../../../x", "../x"},
        {"../M", "../../x", "../../x"},
        {"./M", "../../x", "../x"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.base) + " + " + c.path);
        EXPECT_EQ(MakeAbsolutePath(c.base, c.path), c.expected);
    }
}

TEST(PathRelative, MakeRelativePath)
{
    const struct
    {
        const char* base;
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\m\\a", "C:\\m\\b\\f.txt", "..\\b\\f.txt"},
        {"C:\\m\\a", "C:\\m\\a\\s\\f.txt", "s\\f.txt"},
        {"C:\\m\\a\\", "C:\\m\\a\\f.txt", "f.txt"},
        {"C:\\m\\a", "D:\\f.txt", "D:\\f.txt"},
        {"c:\\M\\A", "C:\\m\\a\\s\\f.txt", "s\\f.txt"},
        {"C:\\\xC9t\xE9", "C:\\\xE9T\xC9\\f.txt", "f.txt"},
        {"C:\\m\\a\\b", "C:\\x.txt", "..\\..\\..\\x.txt"},
        {"", "C:\\m\\f.txt", "C:\\m\\f.txt"},
        {"\\\\srv\\share\\m", "\\\\srv\\share\\n\\f.txt", "..\\n\\f.txt"},
        {"\\\\srv\\share\\m", "\\\\other\\share\\m\\f.txt", "\\\\other\\share\\m\\f.txt"},
        {"\\\\SRV\\share\\m", "\\\\srv\\share\\m\\f.txt", "f.txt"},
        {"\\m\\a", "\\\\srv\\m\\a\\f.txt", "\\\\srv\\m\\a\\f.txt"},
        {"/home/u/quor\\Demo", "/home/u/quor\\Demo\\sub\\x.dat", "sub\\x.dat"},
        {"m\\a", "x\\a\\f.txt", "..\\..\\x\\a\\f.txt"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.base) + " -> " + c.path);
        EXPECT_EQ(MakeRelativePath(c.base, c.path), c.expected);
    }
}

TEST(PathRelative, RelativeAndAbsoluteSpellingsOfABaseGiveTheSameFile)
{
    // The current directory is /w/x/y; the model folder is M in it.
    const std::string cwd = "/w/x/y";
    auto onDisk = [&](const CString& p)
    {
        std::string s = p.GetString();
        // On a POSIX system std::filesystem takes a backslash as an ordinary character, so it has
        // to become a slash before the path is normalized.
        std::replace(s.begin(), s.end(), '\\', '/');
        // lexically_normal folds the climbs by text alone, so the folders need not exist:
        // "../data/f" under /w/x/y becomes /w/x/data/f.
        return std::filesystem::path(s.front() == '/' ? s : cwd + "/" + s).lexically_normal().string();
    };
    for (const char* path : {"t.xls", "../t.xls", "../../data/Refinery.xlsx", "..\\..\\..\\t.xls", "../M/t.xls"})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(onDisk(MakeAbsolutePath("M", path)), onDisk(MakeAbsolutePath((cwd + "/M").c_str(), path)));
        EXPECT_EQ(onDisk(MakeAbsolutePath("./M/", path)), onDisk(MakeAbsolutePath((cwd + "/M").c_str(), path)));
    }
}

TEST(PathRelative, RelativeAndAbsoluteRoundTrip)
{
    const char* base = "C:\\Models\\Base";
    for (const char* path : {"C:\\Models\\Base\\in\\t.xls", "C:\\Models\\Other\\t.xls", "C:\\t.xls"})
        EXPECT_EQ(MakeAbsolutePath(base, MakeRelativePath(base, path)), path);
}

TEST(PathRelative, ReduceToRootRelativePath)
{
    // The base has two folders below the drive. Two climbs use up both and give a path from the
    // root; with one climb the path stays as given.
    EXPECT_EQ(ReduceToRootRelativePath("C:\\m\\a", "..\\..\\d\\x.xls"), "\\d\\x.xls");
    EXPECT_EQ(ReduceToRootRelativePath("C:\\m\\a", "..\\d\\x.xls"), "..\\d\\x.xls");
    EXPECT_EQ(ReduceToRootRelativePath("C:\\m\\a", "d\\x.xls"), "d\\x.xls");
    EXPECT_EQ(CountSubstrings("..\\..\\x", "..\\"), 2);
    EXPECT_EQ(CountSubstrings("aaa", "aa"), 2); // the search goes on at the match's last character
    EXPECT_EQ(CountCharacter("C:\\m\\a", '\\'), 2);
}

TEST(PathUnc, MakeUncPathAndServerName)
{
    // gethostname need not terminate a truncated name; the zeroed array and the spared last byte
    // keep a terminator in place.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(MakeUncPath("C:\\m"), CString("\\\\") + host + "\\C\\m");
    EXPECT_EQ(MakeUncPath("\\\\srv\\s\\f"), "\\\\srv\\s\\f");
    EXPECT_EQ(MakeUncPath(nullptr), "");
    EXPECT_EQ(MakeUncPath(""), "");

    EXPECT_EQ(GetUncServerName("\\\\srv\\share\\x"), "\\\\srv");
    EXPECT_EQ(GetUncServerName("\\\\srv"), "");
    EXPECT_EQ(GetUncServerName("C:\\srv\\x"), "");
}

TEST(PathSource, MakeAndSplitSourceText)
{
    const struct
    {
        const char* text;
        const char* file;
        const char* sheet;
    } cases[] = {
        {"Book.xls[Sheet1]", "Book.xls", "Sheet1"},
        {"Book.xls[Sheet1", "Book.xls", ""},
        {"C:\\m\\Book.xls", "C:\\m\\Book.xls", ""},
        {"db.mdb[T 1]x", "db.mdb", "T 1"},
        {"", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // sheet starts with old text, so the rows without a complete "[...]" also prove that it is
        // cleared.
        CString file, sheet = "stale";
        SplitSourceText(c.text, file, sheet);
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(sheet, c.sheet);
    }
    CString source;
    MakeSourceText("Book.xls", "", source);
    EXPECT_EQ(source, "Book.xls");
    MakeSourceText("Book.xls", "S", source);
    EXPECT_EQ(source, "Book.xls[S]");
}

TEST(PathFileSystem, CurrentDirectoryAndFullPath)
{
    CString cwd = GetCurrentDirectoryPath();
    ASSERT_FALSE(cwd.IsEmpty());
    CString full = GetFullPath("sub\\..\\x.dat");
    EXPECT_EQ(full.Left(cwd.GetLength()), cwd);
    EXPECT_EQ(GetPathFileName(full), "x.dat");
    EXPECT_EQ(GetPathDirectory(full).GetLength(), cwd.GetLength() + 1);
    EXPECT_EQ(GetFullPath("C:\\m\\a\\..\\.\\b\\f.txt"), "C:\\m\\b\\f.txt");
    // Server and share act as the root of a UNC path, so the climb stops there.
    EXPECT_EQ(GetFullPath("\\\\srv\\share\\..\\x"), "\\\\srv\\share\\x");
}

TEST(PathCompare, IsSamePathComparesAsTheFileSystemFindsFiles)
{
    const struct
    {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"C:\\Models\\Book.xls", "c:/models/BOOK.XLS", true},
        {"C:\\Models\\", "C:\\Models", true},
        {"C:\\Models\\\\Book.xls", "C:\\Models\\Book.xls", true},
        {"\xC9t\xE9\\a.xls", "\xE9T\xC9\\A.XLS", true},
        {"Models\\a.xls", "Models/a.xls", true},
        {"Models\\a.xls", "C:\\Models\\a.xls", false},
        {"C:\\Models\\a.xls", "C:\\Models\\b.xls", false},
        {"C:\\Models\\a.xls", "C:\\Models\\a.xlsx", false},
        {"\\", "/", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
        EXPECT_EQ(IsSamePath(c.a, c.b), c.same);
        EXPECT_EQ(IsSamePath(c.b, c.a), c.same);
    }
}

TEST(PathPieces, FolderHasNoClosingSeparator)
{
    EXPECT_EQ(GetPathFolder("C:\\Models\\a.xls"), "C:\\Models");
    EXPECT_EQ(GetPathFolder("/home/u/a.xls"), "/home/u");
    EXPECT_EQ(GetPathFolder("a.xls"), "");
    // A file in the root of a drive gives "C:" with no backslash, which Windows reads as the
    // current directory on that drive, not its root.
    EXPECT_EQ(GetPathFolder("C:\\a.xls"), "C:");
}
} // namespace
