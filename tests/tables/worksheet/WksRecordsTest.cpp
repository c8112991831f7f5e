/*
 * Checks the decoding steps beneath the worksheet readers with small inputs built by hand: RK
 * numbers, column widths, a merged sheet stream, number and date formats, and file name
 * extensions. No workbook is read from disk. The stream test assembles its book record by record,
 * so the offsets it uses follow from the lengths of the records before them.
 */
#include "tables/worksheet/WksCellValues.h"
#include "tables/worksheet/WksFile.h"
#include "tables/worksheet/WksRecords.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace WksRec;

// The two low bits of an RK say how to read the rest: bit 0 divides by 100, bit 1 marks an
// integer. 0x0B is binary 1011, so the shift leaves 2 and the result is 0.02. With bit 1 clear the
// rest is the top of a double.
TEST(WksRecords, RkValues)
{
    struct Case
    {
        uint32_t rk;
        double value;
    } cases[] = {
        {0x00000002, 0},   {0x0000000A, 2},    {0x0000000B, 0.02},
        {0x3FF00000, 1.0}, {0x3FF00001, 0.01}, {0xFFFFFFFE, -1}, // a negative 30-bit integer keeps its sign
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DecodeRk(c.rk), c.value) << std::hex << c.rk;
}

// 2633 and 2634 are neighbours that pin the rounding point; truncating after a division by 256
// would give 10 for both.
TEST(WksRecords, ColumnWidthInCharacters)
{
    EXPECT_EQ(WidthToCharacters(0x0A4A), 11);
    EXPECT_EQ(WidthToCharacters(0x0A49), 10);
}

namespace
{
std::vector<unsigned char> Rec(uint16_t type, std::vector<unsigned char> body)
{
    return MakeRecord(type, body.data(), body.size());
}
void Append(std::vector<unsigned char>& out, const std::vector<unsigned char>& rec)
{
    out.insert(out.end(), rec.begin(), rec.end());
}
} // namespace

TEST(WksRecords, MergedSheetStreamExpandsMulRkAndDropsMulBlank)
{
    std::vector<unsigned char> book;
    Append(book, Rec(Bof5, {0, 5, 5, 0}));
    // BOUNDSHEET: offset filled in below, visibility, type, name "S".
    Append(book, Rec(BoundSheet, {0, 0, 0, 0, 0, 0, 1, 'S'}));
    Append(book, Rec(Eof, {}));
    uint32_t sheetOffset = static_cast<uint32_t>(book.size());
    // Records of 8, 12 and 4 bytes come first, so the offset is 24 and fits the low byte.
    book[12] = static_cast<unsigned char>(sheetOffset); // the BOUNDSHEET body starts at 12
    Append(book, Rec(Bof5, {0, 5, 0x10, 0}));
    // MULRK: row 3, first column 1, two (xf, rk) pairs, last column 2.
    Append(book, Rec(MulRk, {3, 0, 1, 0, 15, 0, 0x0A, 0, 0, 0, 16, 0, 0x0B, 0, 0, 0, 2, 0}));
    Append(book, Rec(MulBlank, {3, 0, 4, 0, 15, 0, 15, 0, 5, 0}));
    Append(book, Rec(Eof, {}));

    std::vector<BookSheet> sheets;
    ASSERT_TRUE(ReadBookSheets(book.data(), book.size(), sheets));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].name, "S");

    std::vector<unsigned char> merged;
    ASSERT_TRUE(BuildMergedSheetStream(book.data(), book.size(), sheets[0].offset, merged));
    // globals without EOF (8 + 12), two RK records (14 each), EOF (4)
    ASSERT_EQ(merged.size(), 8u + 12u + 28u + 4u);
    // An RK record is a 4-byte header and 10 bytes of body: row at 4, column at 6, format index at
    // 8, value at 10.
    const unsigned char* rk1 = merged.data() + 20;
    const unsigned char* rk2 = rk1 + 14;
    EXPECT_EQ(U16(rk1), Rk);
    EXPECT_EQ(U16(rk1 + 2), 10);
    EXPECT_EQ(U16(rk1 + 6), 1);
    EXPECT_EQ(U16(rk1 + 8), 15);
    EXPECT_DOUBLE_EQ(DecodeRk(U32(rk1 + 10)), 2);
    EXPECT_EQ(U16(rk2 + 6), 2);
    EXPECT_EQ(U16(rk2 + 8), 16);
    EXPECT_DOUBLE_EQ(DecodeRk(U32(rk2 + 10)), 0.02);
    EXPECT_EQ(U16(rk2 + 14), Eof);

    // A sheet without its EOF is refused.
    std::vector<unsigned char> cut(book.begin(), book.end() - 4);
    EXPECT_FALSE(BuildMergedSheetStream(cut.data(), cut.size(), sheets[0].offset, merged));
}

// -0.4 rounds to 0 and must lose its minus sign; width 4 shortens 3.14159 to 3.1.
TEST(WksCellValues, NumberFormats)
{
    struct Case
    {
        const char* format;
        double value;
        int width;
        const char* text;
    } cases[] = {
        {"0.00", 3.14159, 64, "3.14"},
        {"0", 3.14159, 64, "3"},
        {"G", 3.14159, 4, "3.1"},
        {"0", -2.5, 64, "-3"},
        {"#,##", 0, 64, "0"},
        {"General", 1234.5, 64, "1234.5"},
        {"0.0;[Red]0.0", -1.25, 64, "-1.2"},
        {"0", -0.4, 64, "0"},
    };
    for (const auto& c : cases)
    {
        char buffer[64];
        WksFormatNumber(c.format, static_cast<int>(std::strlen(c.format)), c.value, c.width, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.text) << c.format << " " << c.value;
    }
}

// The d in [Red] must not count as a day, and date 0x100 and time 0x200 combine to 0x300.
TEST(WksCellValues, FormatClasses)
{
    struct Case
    {
        const char* format;
        int flags;
    } cases[] = {
        {"[Red]0.00", 0}, {"d-mmm-yy", 0x100}, {"h:mm", 0x200}, {"mmm", 0}, {"m/d/yy h:mm", 0x300}, {"General", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyFormatText(static_cast<int>(std::strlen(c.format)), c.format), c.flags) << c.format;
}

// Serial 60 is 29 February 1900, a day the real calendar lacks, so 1900 takes 366 serials and 367
// starts 1901. The fraction .75 leaves the date alone.
TEST(WksCellValues, SerialDays)
{
    struct Case
    {
        double serial;
        int year, month, day;
    } cases[] = {
        {1, 1900, 1, 1},     {60, 1900, 2, 29},      {61, 1900, 3, 1},
        {43831, 2020, 1, 1}, {44259.75, 2021, 3, 4}, {367, 1901, 1, 1},
    };
    for (const auto& c : cases)
    {
        int y, m, d;
        SerialDayToDate(c.serial, y, m, d);
        EXPECT_EQ(y, c.year) << c.serial;
        EXPECT_EQ(m, c.month) << c.serial;
        EXPECT_EQ(d, c.day) << c.serial;
    }
    // Far outside the calendar: no overflow, clamped.
    int y, m, d;
    SerialDayToDate(1e30, y, m, d);
    EXPECT_EQ(y, 9999);
    EXPECT_EQ(ExcelSerialToTime(1e30), 0);
}

// A dot in a folder name is no extension, with either kind of separator.
TEST(WksFile, ReplaceFileExtension)
{
    EXPECT_EQ(ReplaceFileExtension("C:\\Data\\plan.xls", "BAK"), "C:\\Data\\plan.BAK");
    EXPECT_EQ(ReplaceFileExtension("C:\\Work.old\\plan", "$$$"), "C:\\Work.old\\plan.$$$");
    EXPECT_EQ(ReplaceFileExtension("/tmp/a.b/plan", "$$$"), "/tmp/a.b/plan.$$$");
}
