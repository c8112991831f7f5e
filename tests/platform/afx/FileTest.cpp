/*
 * Runs the file classes against real files and checks contents, names, search results and the
 * cause given for each failure. The fixture gives each of its tests an empty folder; WriteFile and
 * ReadFile use the standard streams, so that what a class wrote is judged by other code. FileCause
 * turns a thrown CFileException into a number that can be compared. The last tests need no folder:
 * they cover pattern matching, the memory file and the exception classes.
 */
#include "platform/afx/File.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"
#include "platform/afx/FileFind.h"
#include "platform/afx/MemFile.h"
#include "platform/afx/StdioFile.h"

namespace fs = std::filesystem;

namespace
{
// Gives each test an empty folder and removes it with everything in it afterwards.
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep test processes that run at the same time out of
        // each other's folders.
        m_dir = fs::temp_directory_path() / ("quor-afx-file-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that was broken off may have left a folder of the same name, and its
        // files would disturb the searches.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    CString Path(const char* name) const { return CString(m_dir.string() + "/" + name); }
    void WriteFile(const std::string& name, const std::string& content) const
    {
        // The temporary stream closes at the end of the statement, so the content is on disk when
        // the function returns. Binary mode keeps CR and LF as given.
        std::ofstream(m_dir / name, std::ios::binary) << content;
    }
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_dir;
};

// The cause of the CFileException that `fn` throws; -1 when it throws none.
template <class F>
int FileCause(F fn)
{
    try
    {
        fn();
    }
    catch (CFileException* e)
    {
        // The guard deletes the exception on leaving the handler, after the return value has been
        // copied from it.
        auto guard = AfxDeleteOnExit(e);
        return e->m_cause;
    }
    return -1;
}
} // namespace

TEST_F(FileTest, WriteSeekReadAndLength)
{
    CFile f;
    ASSERT_TRUE(f.Open(Path("a.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.Seek(6, CFile::begin), 6u);
    char buf[16] = {};
    // 16 bytes are asked for, but only 5 lie between position 6 and the end at 11. A short read is
    // no error, and a read at the end gives 0.
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(std::string(buf, 5), "world");
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
    f.SetLength(5);
    EXPECT_EQ(f.GetLength(), 5u);
    // SetLength has cut the file to "hello", so 2 before the end is position 3.
    EXPECT_EQ(f.Seek(-2, CFile::end), 3u);
    // The target would lie before the start of the file.
    EXPECT_EQ(FileCause([&] { f.Seek(-10, CFile::begin); }), CFileException::badSeek);
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(ReadFile("a.bin"), "hello");

    // modeNoTruncate keeps the contents; plain modeCreate empties the file.
    ASSERT_TRUE(f.Open(Path("a.bin"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    EXPECT_EQ(f.GetLength(), 5u);
    f.Close();
    ASSERT_TRUE(f.Open(Path("a.bin"), CFile::modeCreate | CFile::modeWrite));
    EXPECT_EQ(f.GetLength(), 0u);
}

TEST_F(FileTest, NamesAreWindows1252AndBackslashesSeparate)
{
    fs::create_directories(m_dir / "sub");
    // CString holds Windows-1252, so E9 is one character; the name also mixes the slashes of the
    // folder with backslashes.
    const CString name = CString(m_dir.string()) + "\\sub\\Caf\xE9.Report.txt";
    {
        CFile f(name, CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(f.GetFilePath(), name);
        EXPECT_EQ(f.GetFileName(), "Caf\xE9.Report.txt");
        // The title loses only the last extension; the dot before "Report" belongs to the name.
        EXPECT_EQ(f.GetFileTitle(), "Caf\xE9.Report");
        // The file closes at the end of this block, so the size of 1 read below is final.
        f.Write("x", 1);
    }
    // On disk the same character is the UTF-8 pair C3 A9, and both backslashes have become folder
    // separators.
    EXPECT_TRUE(fs::exists(m_dir / "sub" / "Caf\xC3\xA9.Report.txt"));

    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(name, st));
    EXPECT_EQ(st.m_size, 1u);
    EXPECT_EQ(st.m_attribute & CFile::directory, 0);
    EXPECT_GT(st.m_mtime.GetTime(), 0);
    EXPECT_FALSE(CFile::GetStatus(Path("missing"), st));
}

TEST_F(FileTest, OpenFailuresGiveTheCause)
{
    struct Case
    {
        const char* what;
        CString path;
        UINT flags;
        int cause;
    };
    WriteFile("plain", "x");
    // A missing folder gives fileNotFound like a missing file, since the system reports ENOENT for
    // both; a file in the middle of a path is ENOTDIR and gives badPath. POSIX lets a folder be
    // opened for reading, so accessDenied for it takes a check beyond the open call.
    const Case cases[] = {
        {"missing file", Path("missing.txt"), CFile::modeRead, CFileException::fileNotFound},
        {"missing folder", Path("nowhere/file.txt"), CFile::modeCreate | CFile::modeWrite,
         CFileException::fileNotFound},
        {"file used as folder", Path("plain/file.txt"), CFile::modeRead, CFileException::badPath},
        {"folder opened as file", CString(m_dir.string()), CFile::modeRead, CFileException::accessDenied},
        {"empty name", CString(""), CFile::modeRead, CFileException::fileNotFound},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CFile f;
        CFileException e;
        // With an exception object passed in, Open reports through it and returns FALSE instead of
        // throwing; the constructor below has no such way and throws.
        EXPECT_FALSE(f.Open(c.path, c.flags, &e));
        EXPECT_EQ(e.m_cause, c.cause);
        // The name is kept as the caller gave it, not in a converted form.
        EXPECT_EQ(e.m_strFileName, c.path);
        EXPECT_FALSE(f.IsOpen());
    }
    EXPECT_EQ(FileCause([&] { CFile f(Path("missing.txt"), CFile::modeRead); }), CFileException::fileNotFound);

    // Writing through a read-only handle is refused, not silently ignored.
    CFile f(Path("plain"), CFile::modeRead);
    // The system's write reports EBADF for such a handle, which the table in the exception test
    // maps to invalidFile; the caller still has to see accessDenied.
    EXPECT_EQ(FileCause([&] { f.Write("y", 1); }), CFileException::accessDenied);
}

TEST_F(FileTest, RemoveAndRenameNeverReplaceSilently)
{
    WriteFile("one", "1");
    WriteFile("two", "2");
    // POSIX rename replaces an existing target without a word, so the refusal has to come from the
    // class.
    EXPECT_EQ(FileCause([&] { CFile::Rename(Path("one"), Path("two")); }), CFileException::accessDenied);
    EXPECT_EQ(ReadFile("two"), "2");
    CFile::Rename(Path("one"), Path("three"));
    EXPECT_EQ(ReadFile("three"), "1");
    CFile::Remove(Path("three"));
    EXPECT_FALSE(fs::exists(m_dir / "three"));
    EXPECT_EQ(FileCause([&] { CFile::Remove(Path("three")); }), CFileException::fileNotFound);
}

TEST_F(FileTest, ArchiveOverADiskFile)
{
    {
        // The file is declared before the archive, so it is destroyed after it and is still open
        // for the last flush.
        CFile f(Path("data.bin"), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        // 300 characters do not fit a one-byte length, so the string needs the longer length form.
        ar << CString('q', 300) << 42;
        // 5000 doubles are 40,000 bytes, enough to fill and empty a buffer of a few kilobytes many
        // times.
        for (int i = 0; i < 5000; ++i)
            ar << static_cast<double>(i);
    } // the archive's destructor flushes before the file closes
    CFile f(Path("data.bin"), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    // The archive takes over the name of its file, so that its exceptions can say which file
    // failed.
    EXPECT_EQ(ar.m_strFileName, Path("data.bin"));
    CString s;
    int n;
    ar >> s >> n;
    EXPECT_EQ(s.GetLength(), 300);
    EXPECT_EQ(n, 42);
    double d = 0;
    for (int i = 0; i < 5000; ++i)
        ar >> d;
    EXPECT_EQ(d, 4999.0);
    try
    {
        // The loop has read exactly to the end, so one more value has nothing left and must throw.
        ar >> d;
        ADD_FAILURE() << "read past the end";
    }
    catch (CArchiveException* e)
    {
        auto guard = AfxDeleteOnExit(e);
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        EXPECT_EQ(e->m_strFileName, Path("data.bin"));
    }
}

TEST_F(FileTest, StdioFileReadsLinesWithCrLf)
{
    // Five lines: one ended by CR LF, one by LF, an empty one of each kind, and a last one with no
    // line end.
    WriteFile("lines.txt", "first\r\nsecond\n\r\n\nlast");
    std::vector<std::string> text, binary;
    {
        CStdioFile f(Path("lines.txt"), CFile::modeRead | CFile::typeText);
        CString line;
        // The loop ends only when nothing at all was read, so empty lines and the unfinished
        // "last" are still delivered.
        while (f.ReadString(line))
            text.push_back(line.str());
        EXPECT_FALSE(f.ReadString(line));
        EXPECT_TRUE(line.IsEmpty());
    }
    {
        CStdioFile f(Path("lines.txt"), CFile::modeRead | CFile::typeBinary);
        CString line;
        while (f.ReadString(line))
            binary.push_back(line.str());
    }
    EXPECT_EQ(text, (std::vector<std::string>{"first", "second", "", "", "last"}));
    // Binary mode drops the LF but keeps the CR as part of the line.
    EXPECT_EQ(binary, (std::vector<std::string>{"first\r", "second", "\r", "", "last"}));

    // The buffer form keeps the newline, as "\n".
    CStdioFile f(Path("lines.txt"), CFile::modeRead);
    // Just enough for "first", the newline and the closing null.
    char buf[7];
    ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "first\n");
    // Room for 4 means 3 characters and the null; the line is cut to "sec".
    ASSERT_NE(f.ReadString(buf, 4), nullptr);
    EXPECT_STREQ(buf, "sec");
}

TEST_F(FileTest, StdioFileWritesAndAppends)
{
    {
        CStdioFile f(Path("out.txt"), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        f.WriteString("alpha\n");
        f.WriteString("beta\n");
    }
    {
        // No seek is needed: text written through this mode lands behind the existing lines.
        CStdioFile f(Path("out.txt"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        f.WriteString("gamma\n");
        // 6 + 5 + 6 characters. The length is asked for right after writing, so text still in a
        // buffer has to count too.
        EXPECT_EQ(f.GetLength(), 17u);
    }
    EXPECT_EQ(ReadFile("out.txt"), "alpha\nbeta\ngamma\n");

    CStdioFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(Path("missing.txt"), CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
}

TEST_F(FileTest, FileFindMatchesWildcardsIgnoringCase)
{
    for (const char* name : {"Alpha.TXT", "beta.txt", "gamma.dat", "Delta.Txt.bak", "noext"})
        WriteFile(name, "abc");
    fs::create_directories(m_dir / "Sub");

    auto find = [&](const CString& pattern)
    {
        std::vector<std::string> names;
        CFileFind ff;
        BOOL more = ff.FindFile(pattern);
        while (more)
        {
            // FindNextFile makes the next match current and returns whether another one follows.
            // The name is therefore taken after the call, even when it returned FALSE, or the last
            // match would be lost.
            more = ff.FindNextFile();
            names.push_back(ff.GetFileName().str());
        }
        return names;
    };
    using Names = std::vector<std::string>;
    const CString root(m_dir.string());
    EXPECT_EQ(find(root + "/*.txt"), (Names{"Alpha.TXT", "beta.txt"}));
    EXPECT_EQ(find(root + "\\*.TXT"), (Names{"Alpha.TXT", "beta.txt"}));
    // A question mark stands for exactly one character, so "beta" fits and "Delta" does not.
    EXPECT_EQ(find(root + "/?ETA.*"), (Names{"beta.txt"}));
    EXPECT_EQ(find(root + "/*a*.t?t*"), (Names{"Alpha.TXT", "beta.txt", "Delta.Txt.bak"}));
    EXPECT_EQ(find(root + "/ALPHA.txt"), (Names{"Alpha.TXT"}));
    // "*.*" also finds names without a dot. The order is part of the expectation: the dot entries
    // first, then by name without regard to case.
    EXPECT_EQ(find(root + "/*.*"),
              (Names{".", "..", "Alpha.TXT", "beta.txt", "Delta.Txt.bak", "gamma.dat", "noext", "Sub"}));
    EXPECT_EQ(find(root + "/*.xls"), Names{});
    EXPECT_EQ(find(root + "/missing/*.*"), Names{});

    CFileFind ff;
    ASSERT_TRUE(ff.FindFile(root + "\\*.dat"));
    EXPECT_EQ(ff.GetFileName(), ""); // nothing current before the first FindNextFile
    EXPECT_FALSE(ff.FindNextFile()); // the only match is also the last one
    EXPECT_EQ(ff.GetFileName(), "gamma.dat");
    EXPECT_EQ(ff.GetFileTitle(), "gamma");
    EXPECT_EQ(ff.GetRoot(), root);
    // The path is put together with the separator used in the pattern: a backslash here, a slash
    // for "Sub" below.
    EXPECT_EQ(ff.GetFilePath(), root + "\\gamma.dat");
    EXPECT_EQ(ff.GetLength(), 3u);
    EXPECT_FALSE(ff.IsDirectory());
    CTime t;
    EXPECT_TRUE(ff.GetLastWriteTime(t));
    EXPECT_GT(t.GetTime(), 0);

    // The same object starts a new search; its earlier match is forgotten.
    ASSERT_TRUE(ff.FindFile(root + "/s*"));
    ff.FindNextFile();
    EXPECT_TRUE(ff.IsDirectory());
    EXPECT_FALSE(ff.IsDots());
    EXPECT_EQ(ff.GetFilePath(), root + "/Sub");
}

TEST(FileFindPattern, WildcardTable)
{
    struct Case
    {
        const char* name;
        const char* pattern;
        bool match;
    };
    // The pattern has to cover the whole name, so "*.txt" does not fit "x.txt.bak", and a star may
    // stand for nothing, as in "ab*" and "ab". Case is also ignored for accented Windows-1252
    // letters such as C9 and E9.
    const Case cases[] = {
        {"abc", "*", true},           {"abc", "*.*", true},          {"a.b", "?.?", true},       {"ab", "?", false},
        {"abc", "a*c", true},         {"abc", "a*b", false},         {"aXbXc", "a*b*c", true},   {"", "*", true},
        {"CAF\xC9", "caf\xE9", true}, {"x.txt.bak", "*.txt", false}, {"readme", "READ?E", true}, {"ab", "ab*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileFind::MatchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(MemFile, GrowsSeeksAndDetaches)
{
    // The buffer grows in steps of 4, so the first write of 6 already needs more than one step.
    CMemFile f(4);
    f.Write("abcdef", 6);
    // Seeking past the end is allowed. The write at position 10 then makes the length 11 and
    // leaves bytes 6 to 9 as a gap.
    f.Seek(10, CFile::begin);
    f.Write("z", 1);
    EXPECT_EQ(f.GetLength(), 11u);
    const std::vector<BYTE> bytes = f.GetBytes();
    EXPECT_EQ(bytes[8], 0); // the gap is zero-filled
    f.SeekToBegin();
    char buf[3];
    EXPECT_EQ(f.Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_EQ(FileCause([&] { f.Seek(-1, CFile::begin); }), CFileException::badSeek);

    // Detach hands the buffer to the caller and leaves the file empty. The memory comes from
    // malloc, hence free and not delete.
    BYTE* p = f.Detach();
    EXPECT_EQ(f.GetLength(), 0u);
    std::free(p);

    // A fixed buffer does not grow.
    BYTE fixed[2] = {1, 2};
    // A buffer passed in from outside, with no step to grow by, limits the file to its 2 bytes.
    CMemFile small(fixed, 2);
    small.SeekToEnd();
    try
    {
        small.Write("x", 1);
        ADD_FAILURE() << "wrote past a fixed buffer";
    }
    catch (CMemoryException* e)
    {
        e->Delete();
    }
}

TEST(Exceptions, CausesMessagesAndOwnership)
{
    struct Case
    {
        int err;
        int cause;
    };
    // EPROTO stands for the errors without a cause of their own, which fall back to
    // genericException.
    const Case cases[] = {{ENOENT, CFileException::fileNotFound},     {ENOTDIR, CFileException::badPath},
                          {EMFILE, CFileException::tooManyOpenFiles}, {EACCES, CFileException::accessDenied},
                          {EBADF, CFileException::invalidFile},       {EIO, CFileException::hardIO},
                          {ENOSPC, CFileException::diskFull},         {EPROTO, CFileException::genericException}};
    for (const Case& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.err), c.cause) << c.err;
    // Compared as plain numbers, so that a changed order of the enumerators is noticed.
    EXPECT_EQ(CFileException::endOfFile, 14);
    EXPECT_EQ(CArchiveException::badSchema, 7);

    CFileException fe(CFileException::fileNotFound, ENOENT, "C:\\data\\model.xml");
    char buf[256];
    ASSERT_TRUE(fe.GetErrorMessage(buf, sizeof buf));
    EXPECT_NE(std::string(buf).find("C:\\data\\model.xml"), std::string::npos);
    // A message that is too long is cut to 4 characters and the closing null, and the call still
    // succeeds.
    char tiny[5];
    ASSERT_TRUE(fe.GetErrorMessage(tiny, sizeof tiny));
    EXPECT_EQ(std::string(tiny).size(), 4u);
    // A user exception carries no message, so there is nothing to show and the result is FALSE.
    EXPECT_FALSE(CUserException().GetErrorMessage(buf, sizeof buf));
    EXPECT_FALSE(CArchiveException(CArchiveException::endOfFile).GetErrorText().IsEmpty());

    try
    {
        AfxThrowUserException();
    }
    catch (CException* e)
    {
        // From here the pointer owns the exception and deletes it at the end of the handler; e may
        // be used only until then.
        CExceptionPtr owned(e);
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CUserException)));
        EXPECT_FALSE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
    }
}
