/*
 * Checks the case list file by writing it and reading it back, and by feeding the reader hand-made
 * text. Each test works in its own temporary folder, which also gets problem files named in the
 * list, because the reader looks for them there. The last two tests cover a list that is still
 * growing and the texts that are refused with a reason.
 */
#include "formats/CaseInfoFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

CString Folder(const testsupport::TempFolder& folder)
{
    return CString(folder.path().string().c_str());
}

void Write(const testsupport::TempFolder& folder, const char* name, const std::string& text)
{
    // Binary mode keeps the line ends exactly as the tests spell them, and the stream closes with
    // the statement, so the file is complete when the reader opens it.
    std::ofstream(folder.path() / name, std::ios::binary) << text;
}

} // namespace

TEST(CaseInfoFile, WrittenListReadsBackWithItsFields)
{
    testsupport::TempFolder folder("caseinfo");
    Write(folder, "MGCase000003.qvt", "x");
    Write(folder, "MGCase000012.qvt", "x");
    std::vector<CaseInfoLine> lines(2);
    // The order is case number, problem file, columns, rows and the optimality flag; in the
    // written line the number is padded to four places and a true flag becomes 1.
    lines[0] = {3, "MGCase000003.qvt", 16, 14, true};
    lines[1] = {12, "MGCase000012.qvt", 20, 18, false};
    CString error;
    ASSERT_TRUE(WriteCaseInfoFile(Folder(folder) + "/" + kCaseInfoFile, lines, error)) << error.GetString();
    EXPECT_EQ(FormatCaseInfoLine(lines[0]), "   3 MGCase000003.qvt 16 14 1");
    std::vector<CaseInfoLine> read;
    ASSERT_TRUE(ReadCaseInfoFile(Folder(folder), read, error)) << error.GetString();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].caseNumber, 12);
    EXPECT_EQ(read[1].problemFile, "MGCase000012.qvt");
    EXPECT_EQ(read[1].columns, 20);
    EXPECT_EQ(read[1].rows, 18);
    EXPECT_TRUE(read[0].globalOptimalityProvable);
    EXPECT_FALSE(read[1].globalOptimalityProvable);
}

TEST(CaseInfoFile, ReadingStopsAtTheFirstEmptyLine)
{
    testsupport::TempFolder folder("caseinfo");
    Write(folder, "MGCase000001.qvt", "x");
    // The line after the empty one has no valid case number and would be refused if it were read,
    // so success shows that reading ended before it.
    Write(folder, kCaseInfoFile, "   1 MGCase000001.qvt 1 1 0\r\n\r\n   x whatever\n");
    std::vector<CaseInfoLine> read;
    CString error;
    ASSERT_TRUE(ReadCaseInfoFile(Folder(folder), read, error)) << error.GetString();
    EXPECT_EQ(read.size(), 1u);
}

TEST(CaseInfoFile, AGrowingListSaysSoAndReadsAsItsCasesToOldReaders)
{
    testsupport::TempFolder folder("caseinfo");
    Write(folder, "MGCase000002.qvt", "x");
    const std::vector<CaseInfoLine> one{{2, "MGCase000002.qvt", 4, 3, false}};
    const struct
    {
        std::vector<CaseInfoLine> lines;
        bool more;
        bool readable; // by a reader that does not ask whether it grows
    } rows[] = {{one, true, true}, {one, false, true}, {{}, true, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.lines.size() * 10 + (row.more ? 1 : 0));
        CString error;
        ASSERT_TRUE(WriteCaseInfoFile(Folder(folder) + "/" + kCaseInfoFile, row.lines, error, row.more));
        std::vector<CaseInfoLine> read;
        // Starts as the opposite of the expected answer, so the check fails unless the reader sets
        // it.
        bool more = !row.more;
        ASSERT_TRUE(ReadCaseInfoFile(Folder(folder), read, error, &more)) << error.GetString();
        EXPECT_EQ(more, row.more);
        EXPECT_EQ(read.size(), row.lines.size());
        // A reader that passes no flag accepts a growing list with cases but not one without any.
        // The vector is reused, and its size shows that a read replaces the old lines.
        EXPECT_EQ(ReadCaseInfoFile(Folder(folder), read, error), row.readable);
        EXPECT_EQ(read.size(), row.lines.size());
    }
}

TEST(CaseInfoFile, AListTheDriverCannotUseIsRefusedWithTheReason)
{
    const struct
    {
        const char* text; // nullptr: no file
        const char* reason;
    } rows[] = {
        {nullptr, "cannot be read"},
        {"", "is empty"},
        {"  1x MGCase000001.qvt 1 1 0\n", "is no number"},
        {"   1 ../MGCase000001.qvt 1 1 0\n", "with a folder"},
        {"   1 sub\\MGCase000001.qvt 1 1 0\n", "with a folder"},
        {"   1 Missing.qvt 1 1 0\n", "no file of the model folder"},
        {"   1\n", "names no problem file"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.reason);
        testsupport::TempFolder folder("caseinfo");
        Write(folder, "MGCase000001.qvt", "x");
        // A null text leaves the list absent, which is reported differently from a list that
        // exists but is empty.
        if (row.text != nullptr)
            Write(folder, kCaseInfoFile, row.text);
        std::vector<CaseInfoLine> read;
        CString error;
        EXPECT_FALSE(ReadCaseInfoFile(Folder(folder), read, error));
        EXPECT_NE(error.Find(row.reason), -1) << error.GetString();
        EXPECT_NE(error.Find(kCaseInfoFile), -1) << error.GetString();
    }
}
