/*
 * Feeds literal texts to the helpers of the tables layer and compares the exact results: list
 * splitting, padding, dates, source specifications, file paths and font descriptions. The tests
 * share no state and can run in any order. Calls that fill an output argument are checked twice
 * over, by their return value and by what they leave in the argument. For the source description,
 * a counting connection shows how references are taken and given back, and a round trip through a
 * memory file shows which fields are stored.
 */
#include "tables/FixedWidthText.h"
#include "tables/IoTableDescription.h"
#include "tables/TableText.h"

#include "platform/afx/Archive.h"
#include "platform/afx/MemFile.h"
#include "platform/afx/Variant.h"

#include <gtest/gtest.h>

TEST(TableText, SplitCommaListKeepsEmptyPieces)
{
    // The one array serves three calls, so the sizes 3, 2 and 0 also show that a call replaces the
    // earlier contents instead of appending to them.
    CStringArray parts;
    EXPECT_TRUE(SplitCommaList(parts, "a , , b"));
    ASSERT_EQ(parts.GetSize(), 3);
    EXPECT_EQ(parts[0], "a");
    EXPECT_EQ(parts[1], "");
    EXPECT_EQ(parts[2], "b");
    // A lone comma separates two empty pieces and counts as a list of 2, while an empty text has
    // no piece at all and gives FALSE.
    EXPECT_TRUE(SplitCommaList(parts, ","));
    EXPECT_EQ(parts.GetSize(), 2);
    EXPECT_FALSE(SplitCommaList(parts, ""));
    EXPECT_EQ(parts.GetSize(), 0);
}

TEST(TableText, PaddingTrimmingAndQualifiers)
{
    CString s("abc");
    EXPECT_EQ(PadStringRight(s, 5), "abc  ");
    CString t("abc");
    // A width below the text's length leaves the text uncut.
    EXPECT_EQ(PadStringRight(t, 2), "abc");
    CString u("7");
    EXPECT_EQ(PadStringLeftWith(u, 3, '0'), "007");
    char buffer[] = "ab \t  ";
    // Trimming takes spaces off the end and stops at the tab, so the tab and the space before it
    // stay.
    EXPECT_STREQ(TrimTrailingBlanks(buffer), "ab \t");
    CString name, qualifier;
    // The qualifier is what stands between the parentheses; the "x" after them goes into neither
    // result.
    SplitNameAndQualifier(name, qualifier, "BOOK(Sheet1)x");
    EXPECT_EQ(name, "BOOK");
    EXPECT_EQ(qualifier, "Sheet1");
}

TEST(TableText, DateTexts)
{
    EXPECT_TRUE(IsDateText("2024-02-31")); // the day is only tested to be at most 31
    COleDateTime dt;
    // Passing IsDateText does not make a date usable: 31 February has the right form, but parsing
    // it gives the status invalid.
    ParseDateText(dt, "2024-02-31");
    EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
    EXPECT_FALSE(IsDateText("2024-2-3"));
    EXPECT_FALSE(IsTimeText("24:00:00"));
    EXPECT_TRUE(IsTimeText("23:59:59"));
    EXPECT_TRUE(IsTimeStampText("2024-01-02T03:04:05"));
    COleDateTime bad, time, both;
    ParseDateText(bad, "2024-13-01");
    ParseTimeText(time, "10:00:00");
    // An invalid date makes the combination invalid even though the time is good.
    CombineDateAndTime(bad, time, both);
    EXPECT_EQ(both.GetStatus(), COleDateTime::invalid);
    COleDateTime date;
    ParseDateText(date, "2024-03-01");
    CombineDateAndTime(date, time, both);
    EXPECT_EQ(both, COleDateTime(2024, 3, 1, 10, 0, 0));
}

TEST(SourceSpec, Decoding)
{
    // A value of -1 in parts means that the size is not checked. The source name is matched by
    // case, so "odbc" ends as kind 6 like an empty text, but "excel5" inside the parentheses is
    // accepted in lower case.
    struct Case
    {
        const char* spec;
        int kind;
        BOOL complete;
        int parts;
    } cases[] = {
        {"WKS", 0, TRUE, -1},
        {"WKS(C:\\m\\a.xls)", 0, TRUE, -1},
        {"DBF(x)", 7, TRUE, -1},
        {"ODBC(dsn, user ,pw)", 2, TRUE, 3},
        {"ODBC(dsn,user)", 2, FALSE, 2},
        {"ODBC", 2, FALSE, -1},
        {"ODBC(a,b,c", 2, FALSE, -1},
        {"odbc(a,b,c)", 6, FALSE, -1},
        {"OLE2(excel5,book.xls)", 4, TRUE, 2},
        {"OLE2(Excel,book.xls)", 9, TRUE, 2},
        {"OLE2(Lotus,book)", 3, FALSE, 2},
        {"OLE2(Excel8,a,b)", 3, FALSE, 3},
        {"", 6, FALSE, -1},
    };
    for (const Case& c : cases)
    {
        CStringArray parts;
        // No case expects -5, so a call that left kind unset would fail the comparison.
        int kind = -5;
        EXPECT_EQ(DecodeSourceSpec(c.spec, parts, kind), c.complete) << c.spec;
        EXPECT_EQ(kind, c.kind) << c.spec;
        if (c.parts >= 0)
        {
            EXPECT_EQ(parts.GetSize(), c.parts) << c.spec;
        }
    }
    CStringArray parts;
    int kind;
    DecodeSourceSpec("ODBC(dsn, user ,pw)", parts, kind);
    // The table compares sizes, so the trimming of " user " needs this look at the piece itself.
    EXPECT_EQ(parts[1], "user");
}

namespace
{
// The count starts at 1 for the local object itself. Release never deletes, so the object may live
// on the stack.
struct CountedConnection : IUnknown
{
    ULONG refs = 1;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
};
} // namespace

TEST(SourceDescription, CopyKeepsReadResultsAndCountsConnections)
{
    CountedConnection connection;
    CIoTableDescription source, target;
    source.SetWksSource("C:\\m\\a.xls", "BOUNDS", "label");
    source.sheetRowCount = 40;
    // A value other than the source's 40 makes an overwrite by Copy visible.
    target.sheetRowCount = 7;
    source.SetAdoConnection(&connection);
    target.SetAdoConnection(&connection);
    // One reference of the object itself and one for each description make 3.
    EXPECT_EQ(connection.refs, 3u);
    target.Copy(source); // the same connection: the count stays
    EXPECT_EQ(connection.refs, 3u);
    EXPECT_EQ(target.sheetRowCount, 7);
    EXPECT_EQ(target.tableName, "BOUNDS");
    target.SetAdoConnection(nullptr);
    source.SetAdoConnection(nullptr);
    EXPECT_EQ(connection.refs, 1u);
}

TEST(SourceDescription, ArchiveRoundTripWithoutReadResults)
{
    CIoTableDescription out;
    out.SetWksSource("C:\\m\\a.xls", "BOUNDS", "label");
    out.passwordText = "pw";
    out.openReadOnly = 1;
    out.tableLayout = 2;
    out.saveFileFormat = 51;
    out.sheetRowCount = 12;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        out.Serialize(ar);
    }
    // Eight strings of one length byte each, the date (8 + 4 bytes), six integers.
    const ULONGLONG expected = (1 + 10) + (1 + 6) + 1 + 1 + (1 + 2) + 1 + 1 + (1 + 5) + 12 + 24;
    // The sum is 31 + 12 + 24 = 67 bytes, so a field added to the stored form or dropped from it
    // shows here. The inner block has ended the archive by now, as it may buffer what it writes.
    EXPECT_EQ(file.GetLength(), expected);
    file.SeekToBegin();
    CIoTableDescription in;
    {
        CArchive ar(&file, CArchive::load);
        in.Serialize(ar);
    }
    EXPECT_EQ(in.sourceText, "C:\\m\\a.xls");
    EXPECT_EQ(in.passwordText, "pw");
    EXPECT_EQ(in.sourceType, 0);
    EXPECT_EQ(in.tableLayout, 2);
    EXPECT_EQ(in.saveFileFormat, 51);
    // The row count of 12 was not stored, so the loaded description still has the -1 of a new one.
    EXPECT_EQ(in.sheetRowCount, -1);
}

TEST(FixedWidthText, Paths)
{
    char path[64];
    BuildFilePath(path, sizeof path, "C:\\Data\\", "plan", "txt");
    EXPECT_STREQ(path, "C:\\Data\\plan.txt");
    BuildFilePath(path, sizeof path, "C:\\Data", "plan", "txt");
    EXPECT_STREQ(path, "C:\\Data\\plan.txt");
    // A device name comes back alone, without folder and extension.
    BuildFilePath(path, sizeof path, "C:\\Data", "LPT1", "txt");
    EXPECT_STREQ(path, "LPT1");
    EXPECT_FALSE(IsDosDeviceName("LPT12"));

    PathComponentList list;
    SplitPathComponents(list, "C:\\Models\\Base\\", '\\');
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.pieces[2], "Base");
    // A piece counts once a separator follows it: "C:" and "Models" make 2 here, and the trailing
    // backslash above made "Base" the third.
    SplitPathComponents(list, "C:\\Models\\Base", '\\');
    EXPECT_EQ(list.count(), 2);
}

#include "tables/TableFonts.h"

TEST(TableFonts, Descriptions)
{
    LOGFONT bold = BoldSerifLogFont(-12);
    EXPECT_STREQ(bold.lfFaceName, "Times New Roman");
    EXPECT_EQ(bold.lfWeight, 700);
    // VARIABLE_PITCH (2) combined with FF_ROMAN (0x10).
    EXPECT_EQ(bold.lfPitchAndFamily, 0x12);
    LOGFONT noFace = FaceLogFont(nullptr, 10, 400);
    EXPECT_STREQ(noFace.lfFaceName, " ");
    EXPECT_EQ(noFace.lfCharSet, 1);
    EXPECT_EQ(FaceLogFont("Arial", 10, 400).lfCharSet, 0);
    LOGFONT sized = LogFontFromDescriptionSized("-13 7 0 0 400 0 0 0 0 3 2 1 34 Arial", 20, 700);
    // The height and weight passed in replace the -13 and 400 of the description, and the width 7
    // becomes 0, which leaves the width to the font mapper.
    EXPECT_EQ(sized.lfHeight, 20);
    EXPECT_EQ(sized.lfWidth, 0);
    EXPECT_EQ(sized.lfWeight, 700);
    EXPECT_STREQ(sized.lfFaceName, "Arial");
}
