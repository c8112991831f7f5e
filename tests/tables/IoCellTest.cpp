#include "tables/ColumnArray.h"
#include "tables/IoCell.h"
#include "tables/IoRowArray.h"

#include "FakeTableReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

TEST(IoCell, TextCellsConvertTheirLeadingInteger)
{
    struct Case
    {
        const char* text;
        int expected;
    } cases[] = {{"12abc", 12}, {"abc", 0}, {"-3.9", -3}, {"3.7", 3}, {" 42", 42}};
    for (const Case& c : cases)
    {
        CIoStrCell cell(c.text, FALSE, FALSE);
        EXPECT_EQ(cell.GetAsInt(), c.expected) << c.text;
        EXPECT_EQ(cell.GetAsLong(), c.expected) << c.text;
        EXPECT_EQ(cell.GetAsDouble(), c.expected) << c.text;
    }
}

TEST(IoCell, AccessorsForAnotherTypeAnswerFixedValues)
{
    CIoStrCell text("x", FALSE, FALSE);
    EXPECT_DOUBLE_EQ(text.GetDouble(), -999.99);
    EXPECT_EQ(text.GetBit(), '!');
    EXPECT_EQ(text.GetLong(), -999);
    CIoDateCell date(0.0, FALSE, FALSE);
    EXPECT_EQ(date.GetAsInt(), -999);
    EXPECT_EQ(date.GetAsLong(), 0);
    EXPECT_DOUBLE_EQ(date.GetAsDouble(), -999.99);
    CIoDoubleCell d(2.5, FALSE, FALSE);
    EXPECT_STREQ(d.GetStr(), "!");
}

TEST(IoCell, NumbersTruncateTowardZeroAndKeepTheirWidth)
{
    CIoDoubleCell plus(2.9, FALSE, FALSE), minus(-2.9, FALSE, FALSE);
    EXPECT_EQ(plus.GetAsLong(), 2);
    EXPECT_EQ(plus.GetAsInt(), 2);
    EXPECT_EQ(minus.GetAsLong(), -2);
    // Far outside the 32-bit range: clamped, never undefined.
    CIoDoubleCell huge(1e300, FALSE, FALSE);
    EXPECT_EQ(huge.GetAsLong(), INT32_MAX);

    CIoShortCell s(0, FALSE, FALSE);
    s.SetNumber(1.0e9);
    EXPECT_EQ(s.GetShort(), static_cast<short>(1000000000 & 0xFFFF));
    CIoStrCell text("a", FALSE, FALSE);
    text.SetNumber(5);
    EXPECT_STREQ(text.GetStr(), "a");
    CIoDateCell date(1.0, FALSE, FALSE);
    date.SetNumber(7);
    EXPECT_DOUBLE_EQ(static_cast<double>(date.GetDateTimeValue()), 1.0);
}

TEST(IoCell, FlagsOfNewCellsAndSettersLeaveThemAlone)
{
    EXPECT_EQ(CIoDoubleCell(1, FALSE, FALSE).cellFlags, 0x100u);
    EXPECT_EQ(CIoDoubleCell(1, TRUE, FALSE).cellFlags, 0x110u);
    EXPECT_EQ(CIoDoubleCell(1, FALSE, TRUE).cellFlags, 0x120u);
    EXPECT_EQ(CIoDoubleCell(1, TRUE, TRUE).cellFlags, 0x130u);
    CIoDoubleCell def;
    EXPECT_EQ(def.cellFlags, 0x110u);
    EXPECT_EQ(def.sheetRow, -1);
    def.SetNumber(3);
    EXPECT_TRUE(def.IsNull());
}

TEST(IoCell, DateTimeCellsFromTextFormatAndValidate)
{
    CIoDateCell bad("2024-13-01", FALSE, FALSE);
    EXPECT_EQ(bad.GetDateTimeValue().GetStatus(), COleDateTime::invalid);
    EXPECT_STREQ(bad.GetValueText(), "-001--1--1");

    CIoDateCell leap("2024-02-29", FALSE, FALSE);
    EXPECT_EQ(leap.GetDateTimeValue().GetStatus(), COleDateTime::valid);
    EXPECT_STREQ(leap.GetValueText(), "2024-02-29");
    EXPECT_EQ(CIoDateCell("2023-02-30", FALSE, FALSE).GetDateTimeValue().GetStatus(), COleDateTime::invalid);

    CIoTimeCell time("07:05:09", FALSE, FALSE);
    EXPECT_STREQ(time.GetValueText(), "07:05:09");
    EXPECT_NEAR(static_cast<double>(time.GetDateTimeValue()), 7.0 / 24 + 5.0 / 1440 + 9.0 / 86400, 1e-9);

    CIoTimeStampCell stamp("2024-05-06 10:11:12", FALSE, FALSE);
    EXPECT_STREQ(stamp.GetValueText(), "2024-05-06 10:11:12");

    CIoDateCell nullDate("2024-05-06", TRUE, FALSE);
    EXPECT_STREQ(nullDate.GetValueText(), "1899-12-30");
}

// Dates and times are written without the C library's formatting; the texts
// stay those of "%04d-%02d-%02d %02d:%02d:%02d" across the whole range.
TEST(IoCell, DateTimeTextsAreThoseOfTheCFormat)
{
    for (const double days : {-693593.0, -36522.25, 0.0, 1.0 / 86400, 45657.999988, 2958465.99998, 1e9})
    {
        CIoTimeStampCell stamp(days, FALSE, FALSE);
        int y, mo, d, h, mi, s;
        GetIoDateTimeParts(stamp.GetDateTimeValue(), y, mo, d, h, mi, s);
        char expected[96];
        std::snprintf(expected, sizeof expected, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
        EXPECT_STREQ(stamp.GetValueText(), expected) << days;
        std::snprintf(expected, sizeof expected, "%04d-%02d-%02d", y, mo, d);
        EXPECT_STREQ(CIoDateCell(days, FALSE, FALSE).GetValueText(), expected) << days;
        std::snprintf(expected, sizeof expected, "%02d:%02d:%02d", h, mi, s);
        EXPECT_STREQ(CIoTimeCell(days, FALSE, FALSE).GetValueText(), expected) << days;
    }
}

TEST(IoCell, ClassBufferIsSharedPerClass)
{
    CIoDoubleCell a(1.5, FALSE, FALSE), b(2.5, FALSE, FALSE);
    CString first;
    a.FormatValue(first);
    const char* p = a.GetValueText();
    b.GetValueText();
    EXPECT_STREQ(p, "2.500000"); // the pointer now shows the later formatting
    EXPECT_EQ(first, "1.500000");
}

TEST(ColumnsAndRows, TypesAndDefaultTypesByName)
{
    CColumnArray columns;
    columns.AddDecimalColumn("D");
    columns.AddDoubleColumn("X");
    EXPECT_FALSE(columns.GetAt(0)->IsNumericType());
    EXPECT_TRUE(columns.GetAt(1)->IsNumericType());
    EXPECT_EQ(columns.FindName("X"), 1);
    EXPECT_EQ(columns.FindName("x"), -1);

    EXPECT_EQ(ColumnTypeForName("starttime"), 10);
    EXPECT_EQ(ColumnTypeForName("StopDate"), 9);
    EXPECT_EQ(ColumnTypeForName("datetimeid"), 2);
    EXPECT_EQ(ColumnTypeForName("DATETIMEID"), 11);
    EXPECT_EQ(ColumnTypeForName("PRICE"), 2);
    EXPECT_EQ(ColumnTypeForNameWithPrices("PRICE"), 3);
    EXPECT_EQ(ColumnTypeForNameWithPrices("price"), 2);
}

TEST(ColumnsAndRows, CheckedCellAccess)
{
    CIoRowArray rows;
    for (int i = 0; i < 5; ++i)
        rows.AddRow(i);
    EXPECT_TRUE(ThrowsInvalidArg([&] { rows.AppendDoubleCell(5, 1.0, FALSE); }));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rows.GetAt(i)->dataCells.GetSize(), 0);
    EXPECT_TRUE(rows.IsRowDataNull(0));

    for (int i = 0; i < 3; ++i)
        rows.AppendDoubleCell(0, i, FALSE);
    EXPECT_DOUBLE_EQ(rows.GetDataDouble(0, 2), 2.0);
    EXPECT_TRUE(ThrowsInvalidArg([&] { rows.GetDataDouble(0, 3); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { rows.GetDataDouble(0, -1); }));
    EXPECT_FALSE(rows.IsRowDataNull(0));

    rows.AppendEmptyCell(1);
    EXPECT_EQ(rows.DataCell(1, 0)->cellFlags, 0x150u);

    int s = rows.AddStringRow("R1", FALSE);
    EXPECT_EQ(rows.GetAt(s)->rowSheetRow, -2);
    EXPECT_EQ(rows.GetAt(s)->keyCells.GetSize(), 1);
    EXPECT_EQ(rows.GetAt(s)->dataCells.GetSize(), 0);
}
