#include "tables/worksheet/KeptWorkbooks.h"

#include "platform/workbook/XlsxEditor.h"
#include "tables/WksTbl.h"
#include "tables/worksheet/WksCellValues.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>

namespace fs = std::filesystem;

namespace
{
// The bytes of a one-sheet workbook whose A1 holds the text.
std::string WorkbookBytes(const testsupport::TempFolder& folder, const char* text)
{
    const std::string made = folder / "made.xlsx";
    CXlsxEditor editor;
    EXPECT_TRUE(editor.CreateNew("S"));
    EXPECT_TRUE(editor.SetText(0, 0, 0, text));
    EXPECT_TRUE(editor.SaveAs(made.c_str()));
    std::ifstream in(made, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteInPlace(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The file's modification time put `seconds` back from now (forward for a
// negative count: a file that stays just written however slow the test).
void Age(const std::string& path, int seconds)
{
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string A1(const std::string& path)
{
    auto file = OpenWksFile(path.c_str(), "S");
    EXPECT_EQ(file->error, 0) << file->GetErrorText().GetString();
    CString text;
    file->WksGetCellString(0, 0, text);
    return text.GetString();
}
} // namespace

// A model's workbook opened again unchanged (for each of its tables) is not
// read again; a settled one is not even compared with its file. Whatever
// happened to the file since, an open reads what it holds now.
TEST(KeptWorkbooks, AnUnchangedWorkbookIsReadOnceAndAChangedOneAgain)
{
    InstallWorksheetTableReaders();
    testsupport::TempFolder folder("kept-workbooks");
    const std::string path = folder / "Model.xlsx";
    // Two workbooks of the same size, told apart by their text alone.
    const std::string firstText = "AAAA", first = WorkbookBytes(folder, firstText.c_str());
    std::string second, secondText;
    for (char c = 'B'; c <= 'Z' && second.size() != first.size(); ++c)
    {
        secondText = std::string(4, c);
        second = WorkbookBytes(folder, secondText.c_str());
    }
    ASSERT_EQ(first.size(), second.size());

    WriteInPlace(path, first);
    Age(path, -60);
    std::size_t readings = KeptWorkbookReadings();
    EXPECT_EQ(A1(path), "AAAA");
    EXPECT_EQ(KeptWorkbookReadings(), readings + 1);
    // Just written: compared with the file's bytes at each open, not read into a workbook.
    std::size_t comparisons = KeptWorkbookComparisons();
    EXPECT_EQ(A1(path), "AAAA");
    EXPECT_EQ(A1(path), "AAAA");
    EXPECT_EQ(KeptWorkbookReadings(), readings + 1);
    EXPECT_EQ(KeptWorkbookComparisons(), comparisons + 2);

    const struct
    {
        const char* what;
        bool replaced; // renamed over the file rather than written into it
        const std::string& bytes;
        const std::string& text;
    } changes[] = {{"written in place, the same size", false, second, secondText},
                   {"replaced", true, first, firstText},
                   {"written back", false, second, secondText}};
    for (const auto& change : changes)
    {
        // Settled before the change: kept without a comparison until then.
        Age(path, 60);
        A1(path);
        comparisons = KeptWorkbookComparisons();
        readings = KeptWorkbookReadings();
        EXPECT_EQ(A1(path), &change.bytes == &first ? secondText : firstText) << change.what;
        EXPECT_EQ(KeptWorkbookComparisons(), comparisons) << change.what;
        EXPECT_EQ(KeptWorkbookReadings(), readings) << change.what;

        if (change.replaced)
        {
            WriteInPlace(folder / "other.xlsx", change.bytes);
            fs::rename(folder / "other.xlsx", path);
        }
        else
            WriteInPlace(path, change.bytes);
        EXPECT_EQ(A1(path), change.text) << change.what;
        EXPECT_EQ(KeptWorkbookReadings(), readings + 1) << change.what;
    }

    // A workbook that is gone is refused as before, naming the file.
    fs::remove(path);
    auto gone = OpenWksFile(path.c_str(), "S");
    EXPECT_NE(gone->error, 0);
    EXPECT_NE(gone->GetErrorText().Find("Model.xlsx"), -1) << gone->GetErrorText().GetString();
}

// On a local file system that keeps file times to the nanosecond, a
// workbook written a second before it was read is settled (a model copied
// just before its run is read once, not compared again for each table); one
// whose time holds whole seconds (a coarse clock) is still compared with its
// file at each open, as is any file written within two seconds elsewhere.
TEST(KeptWorkbooks, AWorkbookWrittenJustBeforeOnAFineClockIsKeptWithoutComparing)
{
    InstallWorksheetTableReaders();
    testsupport::TempFolder folder("kept-workbooks");
    struct statfs fsInfo
    {
    };
    ASSERT_EQ(::statfs(folder.str().c_str(), &fsInfo), 0);
    if (fsInfo.f_type != 0xEF53 && fsInfo.f_type != 0x01021994)
        GTEST_SKIP() << "not a local file system that keeps nanosecond times";
    const std::string bytes = WorkbookBytes(folder, "AAAA");
    const struct
    {
        const char* what;
        long nanoseconds; // of the file's modification time, a second back
        std::size_t comparisons;
    } cases[] = {{"a time to the nanosecond", 123456789, 0}, {"a time of whole seconds", 0, 2}};
    for (const auto& c : cases)
    {
        const std::string path = folder / (std::string("Model") + std::to_string(c.nanoseconds) + ".xlsx");
        WriteInPlace(path, bytes);
        struct timespec times[2];
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 1;
        times[0].tv_nsec = c.nanoseconds;
        times[1] = times[0];
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        const std::size_t readings = KeptWorkbookReadings();
        EXPECT_EQ(A1(path), "AAAA") << c.what;
        const std::size_t comparisons = KeptWorkbookComparisons();
        EXPECT_EQ(A1(path), "AAAA") << c.what;
        EXPECT_EQ(A1(path), "AAAA") << c.what;
        EXPECT_EQ(KeptWorkbookReadings(), readings + 1) << c.what;
        EXPECT_EQ(KeptWorkbookComparisons(), comparisons + c.comparisons) << c.what;
    }
}

// A large workbook is not kept past its open: its cells would weigh on the
// run's memory to its end.
TEST(KeptWorkbooks, ALargeWorkbookIsNotKept)
{
    InstallWorksheetTableReaders();
    testsupport::TempFolder folder("kept-workbooks");
    const std::string path = folder / "Large.xlsx";
    {
        // Texts that do not compress, enough to pass the size kept.
        CXlsxEditor editor;
        ASSERT_TRUE(editor.CreateNew("S"));
        ASSERT_TRUE(editor.SetText(0, 0, 0, "AAAA"));
        std::uint64_t seed = 12345;
        for (int r = 1; r <= 2 * static_cast<int>(kKeptWorkbookBytes / 30000) + 8; ++r)
        {
            std::string text(30000, ' ');
            for (char& c : text)
            {
                seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                c = static_cast<char>('!' + (seed >> 33) % 94);
            }
            ASSERT_TRUE(editor.SetText(0, r, 0, text.c_str()));
        }
        ASSERT_TRUE(editor.SaveAs(path.c_str()));
    }
    ASSERT_GT(static_cast<std::int64_t>(fs::file_size(path)), kKeptWorkbookBytes);
    Age(path, 60);
    const std::size_t readings = KeptWorkbookReadings();
    EXPECT_EQ(A1(path), "AAAA");
    EXPECT_EQ(A1(path), "AAAA");
    EXPECT_EQ(KeptWorkbookReadings(), readings + 2);
}
