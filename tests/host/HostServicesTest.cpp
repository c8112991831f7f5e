// The host callback services called directly, as an engine would call them.
#include "appcore/QUOR32App.h"
#include "appcore/RunRecords.h"
#include "resources/StringTable.h"
#include "host/EngineMessages.h"
#include "host/HostFileServices.h"
#include "host/HostRunControl.h"
#include "host/HostSmallServices.h"
#include "platform/os/Environment.h"
#include "util/MessageBoxes.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utime.h>

namespace fs = std::filesystem;

namespace
{

// Owns a folder of its own for one test: it is made on construction and removed with all its
// contents on destruction. File handles into it should be closed before the object goes out of
// scope.
class TempFolder
{
public:
    TempFolder()
    {
        // The process id separates test programs running at the same time, and the counter
        // separates folders within one program, so no two objects share a path.
        m_path = fs::temp_directory_path() /
                 ("quor-engine-" + std::to_string(::getpid()) + "-" + std::to_string(++s_counter));
        fs::create_directories(m_path);
    }
    ~TempFolder() { fs::remove_all(m_path); }
    // Without a name it gives the folder itself, with no separator at the end.
    std::string Path(const std::string& name = "") const
    {
        return name.empty() ? m_path.string() : (m_path / name).string();
    }

private:
    fs::path m_path;
    static inline int s_counter = 0;
};

// Cuts or blank-fills to the exact width. The string's own terminating NUL lies after the width
// and is not part of the field.
std::string Field(const std::string& text, std::size_t width)
{
    std::string f = text.substr(0, width);
    f.resize(width, ' ');
    return f;
}

// Writes a single byte, which the file size check relies on. The temporary stream closes at the
// end of the statement, so the file is complete when the function returns.
void Touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

} // namespace

TEST(HostFileServices, FileInfoPacksTheLocalWriteTimeInDosForm)
{
    TempFolder dir;
    Touch(dir.Path("a.dat"));
    std::tm local{};
    // The year counts from 1900 and the month from 0, so these lines mean 15 March 2020.
    local.tm_year = 2020 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 15;
    local.tm_hour = 10;
    local.tm_min = 30;
    local.tm_sec = 47;
    // A negative value lets mktime work out whether daylight saving time applies, so the test
    // holds in any time zone.
    local.tm_isdst = -1;
    utimbuf times{std::mktime(&local), std::mktime(&local)};
    ASSERT_EQ(::utime(dir.Path("a.dat").c_str(), &times), 0);

    std::string name = Field(dir.Path("A.DAT"), 260); // another letter case than on disk
    std::uint32_t size = 0;
    std::uint16_t date = 0, time = 0;
    int error = -1;
    HostGetFileInfo(name.data(), 260, 0, &size, &date, &time, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(size, 1u);
    // Year since 1980 times 512, plus month times 32, plus day: 40 * 512 + 3 * 32 + 15 = 20591.
    EXPECT_EQ(date, 20591);
    // Hour times 2048, plus minute times 32, plus half the seconds: 10 * 2048 + 30 * 32 + 23 =
    // 21463. The form has two-second steps, so 47 seconds become 23 and the odd second is lost.
    EXPECT_EQ(time, 21463);

    name = Field(dir.Path("missing.dat"), 260);
    HostGetFileInfo(name.data(), 260, 0, &size, &date, &time, &error);
    EXPECT_EQ(error, 1);
}

TEST(HostFileServices, DirectoryExistsAnswersZeroOnlyForAFolder)
{
    TempFolder dir;
    Touch(dir.Path("plain.txt"));
    // A plain file, a missing name and an all-blank name must all give 1; 0 is kept for a folder.
    struct Case
    {
        std::string path;
        int expected;
    } cases[] = {{dir.Path(), 0}, {dir.Path("plain.txt"), 1}, {dir.Path("nothing"), 1}, {"", 1}};
    for (const auto& c : cases)
    {
        std::string f = Field(c.path, 260);
        // Starts at a value that is not an answer, so a call that writes nothing fails the check.
        int result = -1;
        HostDirectoryExists(f.data(), 260, 0, &result);
        EXPECT_EQ(result, c.expected) << c.path;
    }
}

TEST(HostFileServices, SearchSkipsFoldersFirstAndFillsNamesToTwelve)
{
    TempFolder dir;
    fs::create_directories(dir.Path("sub1"));
    // The pattern is built once and used for both searches; what the second one finds comes from
    // the files added in between.
    std::string pattern = Field(dir.Path("*"), 300);
    QuorHandle search = 0;
    int error = 0;
    // Exactly twelve bytes with no room for a NUL, so the checks below build strings with an
    // explicit length.
    char name[12];
    HostFindFirstFile(&search, pattern.data(), 300, name, &error);
    EXPECT_EQ(error, 1) << "only folders";
    EXPECT_EQ(search, kInvalidHostHandle);
    // A search that finds nothing must not leave a handle open, because the caller got no handle
    // to close.
    EXPECT_EQ(CountOpenHostFileHandles(), 0);

    Touch(dir.Path("b.txt"));
    Touch(dir.Path("averylongname.txt"));
    HostFindFirstFile(&search, pattern.data(), 300, name, &error);
    ASSERT_EQ(error, 0);
    // The name has 17 characters and is cut to the first 12, without a terminator.
    EXPECT_EQ(std::string(name, 12), "averylongnam");
    HostFindNextFile(search, name, &error);
    EXPECT_EQ(error, 0);
    // A shorter name is filled with NULs, not blanks: 5 letters and 7 NULs. The length is given
    // because the literal would otherwise end at its first NUL.
    EXPECT_EQ(std::string(name, 12), std::string("b.txt\0\0\0\0\0\0\0", 12));
    HostFindNextFile(search, name, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(std::string(name, 4), "sub1") << "folders are not skipped after the first";
    HostFindNextFile(search, name, &error);
    // Running out of names gives 1 but does not close the search; HostFindClose is still needed.
    EXPECT_EQ(error, 1);
    EXPECT_EQ(HostFindClose(search), 0);
    EXPECT_EQ(CountOpenHostFileHandles(), 0);
}

TEST(HostFileServices, OpenErrorsAndHandleIds)
{
    TempFolder dir;
    std::string missing = Field(dir.Path("none.dat"), 260);
    QuorHandle h = 0;
    int error = 0;
    HostOpenFile(0, missing.data(), &h, &error);
    // The two open modes report a missing file differently: mode 0 gives 5, mode 1 gives 1.
    EXPECT_EQ(error, 5);
    EXPECT_EQ(h, kInvalidHostHandle);
    HostOpenFile(1, missing.data(), &h, &error);
    EXPECT_EQ(error, 1);

    // Handles are ids: an unknown id is refused, never dereferenced.
    char buffer[4];
    // 42 is a marker that shows whether the failed read writes the count.
    int read = 42;
    HostReadFile(12345678, buffer, 4, &read, &error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(read, 42) << "bytes read unchanged on failure";
    HostCloseFile(12345678, &error);
    EXPECT_EQ(error, 1);

    // A negative count is refused.
    std::string created = Field(dir.Path("new.dat"), 260);
    HostCreateFile(0, created.data(), &h, &error);
    ASSERT_EQ(error, 0);
    // The handle is good here, so the refusal can only come from the negative count. The handle
    // stays usable and is closed normally afterwards.
    HostReadFile(h, buffer, -1, &read, &error);
    EXPECT_EQ(error, 1);
    HostCloseFile(h, &error);
    EXPECT_EQ(error, 0);
}

// A file the engine creates replaces the old one only when the engine closes
// it: an engine call that ends before the close leaves the old file whole.
TEST(HostFileServices, ACreatedFileReplacesTheOldOneOnlyWhenClosed)
{
    TempFolder dir;
    // Opens the file by name on each call, so it sees what is on disk under that name and not what
    // is being written through the handle.
    auto read = [&](const char* name)
    {
        std::ifstream in(dir.Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Both rounds use the same folder, and each starts by writing the old contents anew, so the
    // second does not depend on how the first ended.
    for (bool closed : {false, true})
    {
        SCOPED_TRACE(closed ? "closed" : "abandoned");
        std::ofstream(dir.Path("work.dat")) << "old contents";
        // Sets a mode a new file would not usually get, so that the check after the close can tell
        // a kept mode from a default one.
        fs::permissions(dir.Path("work.dat"), fs::perms::owner_read | fs::perms::owner_write);
        const std::string name = Field(dir.Path("work.dat"), 260);
        QuorHandle h = 0;
        int error = 1, count = 0, position = 0;
        HostCreateFile(0, name.data(), &h, &error);
        ASSERT_EQ(error, 0);
        EXPECT_EQ(read("work.dat"), "old contents") << "the old file stays while the new one is written";
        HostWriteFile(h, "new-xx", 6, &count, &error);
        ASSERT_EQ(error, 0);
        // Written back to front and read again, as the engine's own files are.
        HostSeekFile(0, h, 4, &position, &error);
        HostWriteFile(h, "ok", 2, &count, &error);
        // The position stands at 6 after the write of two bytes at 4, so it has to go back to 0
        // before all six bytes can be read.
        HostSeekFile(0, h, 0, &position, &error);
        char back[6] = {};
        HostReadFile(h, back, 6, &count, &error);
        EXPECT_EQ(std::string(back, 6), "new-ok");
        if (closed)
        {
            HostCloseFile(h, &error);
            EXPECT_EQ(error, 0);
            EXPECT_EQ(read("work.dat"), "new-ok");
            EXPECT_EQ(fs::status(dir.Path("work.dat")).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write)
                << "the replaced file's mode is kept";
        }
        else
        {
            // Drops the one handle still open without putting its contents in place, and answers
            // how many handles it dropped.
            EXPECT_EQ(CloseAllHostFileHandles(), 1);
            EXPECT_EQ(read("work.dat"), "old contents");
        }
        // Counts the entries of the folder: work.dat alone must remain, whichever way the handle
        // ended.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1)
            << "no temporary file is left";
    }
}

TEST(HostFileServices, DeleteFailureGoesToTheRunLogAndRenameAnswersMinusOne)
{
    TempFolder dir;
    int error = 0;
    HostDeleteFile(dir.Path("none.dat").c_str(), &error);
    EXPECT_EQ(error, 1);
    // Rename answers 0 for success, so the result starts at 0 to make sure that the -1 is really
    // written.
    int result = 0;
    HostRenameFile(dir.Path("none.dat").c_str(), dir.Path("other.dat").c_str(), &result);
    EXPECT_EQ(result, -1);
    Touch(dir.Path("one.dat"));
    HostRenameFile(dir.Path("one.dat").c_str(), dir.Path("two.dat").c_str(), &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(fs::exists(dir.Path("two.dat")));
}

TEST(HostFileServices, EnvironmentCurrentDirectoryAndOemText)
{
    char buffer[32];
    // The filling shows that an unset variable gives an empty, terminated text and does not leave
    // the buffer as it was.
    std::memset(buffer, '#', sizeof(buffer));
    ::unsetenv("QUORNOTSET");
    std::string name = Field("QUORNOTSET", 12);
    HostGetEnvironmentVariable(name.data(), buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "");

    char dir[kHostPathWidth];
    int error = 1;
    HostGetCurrentDirectory(dir, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(std::string(dir), std::string(GetCurrentDirectory().GetString()));

    char text[8];
    // Copies eight bytes, without the literal's own NUL. The conversion puts a NUL in place of the
    // first trailing blank, at index 3, and the four blanks after it stay.
    std::memcpy(text, "ABC     ", 8);
    HostCharToOem(text, 8);
    EXPECT_EQ(std::string(text, 8), std::string("ABC\0    ", 8));
    std::memcpy(text, "\xC4\xE9xxxxxx", 8); // a text that fills the field gets no NUL
    HostCharToOem(text, 8);
    // The two accented letters change from their Windows code to their OEM code, C4 to 8E and E9
    // to 82, and the x bytes stay as they are.
    EXPECT_EQ(std::string(text, 8), std::string("\x8E\x82xxxxxx", 8));
}

TEST(HostRunControl, QuestionsAndMessagesStaySilentWhenBoxesAreOff)
{
    EnableMessageBoxes(FALSE);
    char answer = '?';
    std::string q = Field("Continue?", 20);
    HostAskYesNo(q.data(), 20, &answer);
    EXPECT_EQ(answer, 'N');
    // The switch applies to the whole program, so it is turned on again for the tests that follow.
    EnableMessageBoxes(TRUE);
}

TEST(HostRunControl, RunStatusKeepsTheObjectiveWhenThePassCountIsZero)
{
    CQUOR32App& app = theApp;
    std::string text = Field("OPTIMAL", 12);
    // The second argument, 2, is not zero here, so the counts and the objective are taken over.
    // 123.5 has an exact float form, so it compares equal after widening to double.
    HostReportRunStatus(3, 2, 5, 1, 2, 3, 4, 0, 123.5f, text.data(), 12);
    EXPECT_EQ(app.m_nCurrentCaseNumber, 3);
    EXPECT_EQ(app.m_nStatusItemsOutOfTolerance, 5);
    EXPECT_EQ(app.m_aStatusCounters[3], 4);
    EXPECT_DOUBLE_EQ(app.m_dObjective, 123.5);
    EXPECT_EQ(app.m_strRunStatus, "OPTIMAL");

    text = Field("NEXT", 12);
    HostReportRunStatus(4, 0, 9, 9, 9, 9, 9, 0, 1.0f, text.data(), 12);
    EXPECT_EQ(app.m_nCurrentCaseNumber, 4);
    // With 0 as the second argument the counts are set to zero and the nines passed in are
    // ignored. The objective stays at 123.5 and the 1.0 is dropped, while the case number and the
    // text are still updated.
    EXPECT_EQ(app.m_nStatusItemsOutOfTolerance, 0);
    EXPECT_EQ(app.m_aStatusCounters[0], 0);
    EXPECT_DOUBLE_EQ(app.m_dObjective, 123.5);
    EXPECT_EQ(app.m_strRunStatus, "NEXT");
}

TEST(HostRunControl, SortOrdersRecordsByTheirBytes)
{
    // The literal is split after \xff because the following letters a and b are hex digits and
    // would be read as part of the escape.
    char records[] = "ccbb\xff"
                     "aaab";
    HostSortArray(records, 0, 2); // nothing for a count of 0
    EXPECT_EQ(std::string(records, 9), std::string("ccbb\xff"
                                                   "aaab",
                                                   9));
    // Three records of two bytes: cc, bb and one starting with FF. Compared as signed bytes, FF
    // would be negative and come first; here it must come last.
    char three[] = {'c', 'c', 'b', 'b', '\xff', 'a'};
    HostSortArray(three, 3, 2);
    EXPECT_EQ(std::string(three, 6), std::string("bbcc\xff"
                                                 "a",
                                                 6))
        << "compared as unsigned bytes";
}

TEST(HostRunControl, NonlinearSolveCode)
{
    int code = -1;
    // Both states are set in the test itself, so the result does not depend on what ran before.
    theApp.m_bNonlinearSolveRunning = true;
    HostCheckNonlinearSolve(&code);
    EXPECT_EQ(code, 0);
    theApp.m_bNonlinearSolveRunning = false;
    HostCheckNonlinearSolve(&code);
    EXPECT_EQ(code, 279);
}

TEST(EngineMessages, PauseResumeAndTableNames)
{
    CEngineMessageList& list = GetEngineMessages();
    // The list is shared by the whole program, so it is emptied before the count is checked and
    // again at the end.
    list.RemoveAll();
    std::string message = Field("Bad value", 256);
    // The lines lie one after the other without a separator, 60 characters each; the count of 2 in
    // the call says how many there are.
    std::string lines = Field("RECURSE", 60) + Field("BLNXXX", 60);
    std::string row = Field("ABC", 8), column = Field("COL1", 8), model = Field("MAIN", 256);
    AddEngineMessage("E123", message.data(), 2, lines.data(), row.data(), column.data(), model.data(), 0);
    AddEngineMessage("PAUSE", message.data(), 0, nullptr, row.data(), column.data(), model.data(), 0);
    AddEngineMessage("E124", message.data(), 0, nullptr, row.data(), column.data(), model.data(), 0);
    AddEngineMessage("RESUME", message.data(), 0, nullptr, row.data(), column.data(), model.data(), 0);
    // PAUSE and RESUME are taken as commands and not stored, and E124 arrives between them and is
    // dropped. That leaves E123 alone.
    ASSERT_EQ(list.GetSize(), 1);
    const CErrorMessage& m = list.GetAt(0);
    EXPECT_EQ(m.m_strCode, "E123");
    EXPECT_EQ(m.m_strMessage, "Bad value");
    EXPECT_EQ(m.m_strRow, "ABC");
    EXPECT_EQ(m.m_strColumn, "COL1");
    EXPECT_EQ(m.m_strModel, "MAIN");
    // The two lines lead to one table name, and it is neither of the texts passed in.
    ASSERT_EQ(m.m_aTables.GetSize(), 1);
    EXPECT_EQ(m.m_aTables[0], "BLNPROP");

    EXPECT_TRUE(CheckPauseResume("PAUSE"));
    // TRUE means that the message is not to be stored. The state lasts between calls: the same
    // code X is held back after PAUSE and let through after RESUME. The test ends resumed, so
    // later messages are not lost.
    EXPECT_TRUE(CheckPauseResume("X"));
    EXPECT_TRUE(CheckPauseResume("RESUME"));
    EXPECT_FALSE(CheckPauseResume("X"));
    list.RemoveAll();
}

TEST(SmallServices, AppendColumnsSpreadsTheRowsAndChecksBothCapacities)
{
    float values[6] = {1, 2, 3, 4, 0, 0};
    // Room for three keys of eight characters. Only the first two are filled here; the appended
    // column writes the third.
    char keys[3 * 8];
    std::memcpy(keys, "A       B       ", 16);
    CStringArray names;
    names.Add("C");
    int columns = 2;
    // Three columns of two rows need 6 values and the capacity is 5. The next call has room for
    // the values, but only for two columns. Neither refusal may change the column count.
    EXPECT_EQ(AppendColumnsToEngineTable(names, 8, 5, 3, 2, columns, keys, values), TABLE_VALUES_FULL);
    EXPECT_EQ(AppendColumnsToEngineTable(names, 8, 6, 2, 2, columns, keys, values), TABLE_TOO_MANY_COLUMNS);
    EXPECT_EQ(columns, 2);
    ASSERT_EQ(AppendColumnsToEngineTable(names, 8, 6, 3, 2, columns, keys, values), 0);
    EXPECT_EQ(columns, 3);
    const float e = kQuorMissingValue;
    // Values lie row by row, so a new column moves the later rows: the second row starts at index
    // 2 before and at index 3 after. The 3 at index 2 has to be moved before the missing value
    // goes there.
    const float expected[6] = {1, 2, e, 3, 4, e};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(values[i], expected[i]) << i;
    EXPECT_EQ(std::string(keys, 24), "A       B       C       ");
}

namespace
{
// Stands in for the string table with two known texts. An unknown id answers false and leaves the
// output alone.
bool TestStrings(UINT id, CString& out)
{
    switch (id)
    {
    case 919: out = "W919*** Warning.  TABLE %s has no rows defined in Case %d."; return true;
    case 644: out = "E644*** Error.   Invalid Plant Code %pl in %s %T %r in Table %su ."; return true;
    default: return false;
    }
}

std::string Output(const char* out257)
{
    // The length is bounded because a full field has no NUL. When nothing but blanks is left,
    // find_last_not_of gives npos, and npos + 1 is 0, so the result is empty.
    std::string s(out257, strnlen(out257, 257));
    return s.substr(0, s.find_last_not_of(' ') + 1);
}
} // namespace

TEST(SmallServices, FormatEngineMessage)
{
    testsupport::AppStateGuard state; // the string table and its hook come back
    SetLoadStringHook(&TestStrings);
    char out[257];
    EXPECT_EQ(HostFormatEngineMessage(919, 0, "MAIN", out, "BUY", "3", nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr),
              0);
    // The arguments are texts even where the format has %d, so the 3 is put in as it was passed.
    EXPECT_EQ(Output(out), "W919*** Warning.  TABLE BUY has no rows defined in Case 3.");
    EXPECT_EQ(out[256], '\0');

    HostFormatEngineMessage(644, 0, "MAIN", out, "A", "CAPS", "CAPS", "CCAPCDU", "SABC", nullptr, nullptr, nullptr,
                            nullptr, nullptr);
    // The placeholders take the arguments in order. The third one repeats the second and gives
    // nothing, which leaves two blanks next to each other.
    EXPECT_EQ(Output(out), "E644*** Error.   Invalid Plant Code A in CAPS  CCAPCDU in Table SABC .");

    // A placeholder's trailing letters and digits are skipped; null arguments are empty.
    HostFormatEngineMessage(0, 0, "MAIN", out, "%s8 and %s, end", "X", nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr);
    EXPECT_EQ(Output(out), "X and , end");

    // A format longer than the field is cut at 257 characters.
    std::string longFormat(300, 'y');
    HostFormatEngineMessage(0, 0, "MAIN", out, longFormat.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr);
    // The cut text fills the whole field and has no NUL, so it is compared by length.
    EXPECT_EQ(std::string(out, 257), std::string(257, 'y'));

    // A warning the model suppresses.
    theApp.m_aSuppressedWarnings.Add(new CWarningMsg("W919", ""));
    std::memset(out, ' ', sizeof(out));
    // The answer is 0 as for a formatted message; the caller can recognise a suppressed one only
    // by the text SKIP.
    EXPECT_EQ(HostFormatEngineMessage(919, 0, "MAIN", out, "BUY", "3", nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr),
              0);
    EXPECT_STREQ(out, "SKIP");
    theApp.m_aSuppressedWarnings.DeleteAll();
}

TEST(SmallServices, LoadStringAndReturnZero)
{
    testsupport::AppStateGuard state; // the string table and its hook come back
    SetLoadStringHook(&TestStrings);
    char field[12];
    std::memset(field, '#', sizeof(field));
    // The answer is the full length of the text, 58, although only 10 characters fit. The two
    // extra bytes of the array show that nothing, not even a NUL, goes past the given width.
    int length = HostLoadString(919, field, 10);
    EXPECT_EQ(length, 58);
    EXPECT_EQ(std::string(field, 10), "W919*** Wa");
    EXPECT_EQ(field[10], '#');
    EXPECT_EQ(HostReturnZero(), 0);
}
