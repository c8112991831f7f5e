/*
 * Checks how COleDateTime and COleDateTimeSpan turn day counts into calendar parts and text and
 * back, and how status, parsing, comparison and arithmetic behave. A DATE is a double counting
 * days from 1899-12-30; its whole part names the day and the size of its fraction gives the time
 * forward from midnight, even when the value is negative. Raw doubles before the origin are
 * therefore not in time order, and comparisons and differences have to work on a linear scale.
 * Parts and text come from the value rounded to whole seconds, and a null or invalid status
 * decides the outcome before the value does.
 */
#include "platform/afx/OleDateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

std::string Text(const CString& s)
{
    return s.str();
}

// One DATE with the parts the getters must give and the text of Format() without arguments.
struct PartsCase
{
    DATE dt;
    int y, mo, d, h, mi, s;
    const char* text;
};

} // namespace

TEST(OleDateTime, PartsAndDefaultTextAtTheEdges)
{
    // The default text leaves out the time at midnight and the date on day zero, so 0.0 shows only
    // "12:00:00 AM" and 1.0 only "12/31/1899". For -1.75 the day is -1 and the fraction 0.75 gives
    // 18:00. The rows for -657434 and 2958465 are the first and last days of the range, years 100
    // and 9999.
    const PartsCase cases[] = {
        {0.0, 1899, 12, 30, 0, 0, 0, "12:00:00 AM"},
        {0.25, 1899, 12, 30, 6, 0, 0, "6:00:00 AM"},
        {1.0, 1899, 12, 31, 0, 0, 0, "12/31/1899"},
        {-1.0, 1899, 12, 29, 0, 0, 0, "12/29/1899"},
        {-1.25, 1899, 12, 29, 6, 0, 0, "12/29/1899 6:00:00 AM"},
        {-1.75, 1899, 12, 29, 18, 0, 0, "12/29/1899 6:00:00 PM"},
        {-0.5, 1899, 12, 30, 12, 0, 0, "12:00:00 PM"},
        {36526.0, 2000, 1, 1, 0, 0, 0, "1/1/2000"},
        {36526.999988425926, 2000, 1, 1, 23, 59, 59, "1/1/2000 11:59:59 PM"},
        {-657434.0, 100, 1, 1, 0, 0, 0, "1/1/100"},
        {2958465.999988426, 9999, 12, 31, 23, 59, 59, "12/31/9999 11:59:59 PM"},
        {60.0, 1900, 2, 28, 0, 0, 0, "2/28/1900"},
        {61.0, 1900, 3, 1, 0, 0, 0, "3/1/1900"}, // 1900 is not a leap year
        {36585.0, 2000, 2, 29, 0, 0, 0, "2/29/2000"},
        {73109.0, 2100, 2, 28, 0, 0, 0, "2/28/2100"},
        {73110.0, 2100, 3, 1, 0, 0, 0, "3/1/2100"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dt);
        COleDateTime dt(c.dt);
        EXPECT_EQ(dt.GetYear(), c.y);
        EXPECT_EQ(dt.GetMonth(), c.mo);
        EXPECT_EQ(dt.GetDay(), c.d);
        EXPECT_EQ(dt.GetHour(), c.h);
        EXPECT_EQ(dt.GetMinute(), c.mi);
        EXPECT_EQ(dt.GetSecond(), c.s);
        EXPECT_EQ(Text(dt.Format()), c.text);
        // Building the value back from its parts gives the same DATE.
        COleDateTime back(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(back.GetStatus(), COleDateTime::valid);
        // -0.5 and 0.5 both mean noon on day zero, so the parts cannot tell which of the two they
        // came from.
        if (c.dt != -0.5)
        {
            EXPECT_NEAR(back.m_dt, c.dt, 1e-9);
        }
    }
}

TEST(OleDateTime, RoundsToTheNearestSecondAcrossDayBoundaries)
{
    // 1999-12-31 23:59:59.6 rounds up into the new year.
    const double second = 1.0 / 86400.0;
    // 36526 is 2000-01-01, so this lies 0.4 seconds before the new year, and rounding has to carry
    // through day, month and year.
    COleDateTime late(36526.0 - 0.4 * second);
    EXPECT_EQ(late.GetYear(), 2000);
    EXPECT_EQ(late.GetDayOfYear(), 1);
    EXPECT_EQ(Text(late.Format()), "1/1/2000");
    COleDateTime early(36526.0 - 0.6 * second);
    EXPECT_EQ(Text(early.Format()), "12/31/1999 11:59:59 PM");

    // Before the origin the fraction counts forward: 1899-12-29 23:59:59.6
    // is -1.99999537 and rounds to 1899-12-30 00:00:00.
    COleDateTime neg(-2.0 + 0.4 * second);
    EXPECT_EQ(neg.GetYear(), 1899);
    EXPECT_EQ(neg.GetMonth(), 12);
    EXPECT_EQ(neg.GetDay(), 30);
    EXPECT_EQ(neg.GetHour(), 0);
}

TEST(OleDateTime, StatusAndRangeErrors)
{
    COleDateTime dt;
    EXPECT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(dt.SetDate(2000, 2, 29), 0);
    // SetDate returns 0 for success and 1 for failure. 1900 divides by 100 but not by 400, so it
    // has no 29 February, and the failed call also turns the status invalid.
    EXPECT_EQ(dt.SetDate(1900, 2, 29), 1);
    EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(dt.GetYear(), AFX_OLE_DATETIME_ERROR);
    EXPECT_EQ(Text(dt.Format()), "Invalid DateTime");
    EXPECT_EQ(Text(dt.Format("%d.%m.%Y")), "Invalid DateTime");
    // Each row breaks one limit: year 99 and 10000, month 0 and 13, 31 April, hour 24, minute 60
    // and second -1.
    const int bad[][6] = {{99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0}, {2000, 0, 1, 0, 0, 0},
                          {2000, 13, 1, 0, 0, 0}, {2000, 4, 31, 0, 0, 0}, {2000, 1, 1, 24, 0, 0},
                          {2000, 1, 1, 0, 60, 0}, {2000, 1, 1, 0, 0, -1}};
    for (const auto& b : bad)
        EXPECT_EQ(dt.SetDateTime(b[0], b[1], b[2], b[3], b[4], b[5]), 1) << b[0] << "-" << b[1] << "-" << b[2];

    COleDateTime nul;
    // Null differs from invalid in its text, which is empty, yet the part getters report the same
    // error value for both.
    nul.SetStatus(COleDateTime::null);
    EXPECT_EQ(Text(nul.Format()), "");
    EXPECT_EQ(nul.GetDay(), AFX_OLE_DATETIME_ERROR);

    // A valid status with a value outside the range cannot be shown.
    COleDateTime far(1e30);
    // 1e30 does not fit an integer day count, and converting such a double to an int is undefined
    // in C++, so the range has to be tested on the double first.
    EXPECT_EQ(far.GetYear(), AFX_OLE_DATETIME_ERROR);
    EXPECT_EQ(Text(far.Format()), "");
    EXPECT_FALSE(far.IsValidDate());
    // Every ordered comparison with NaN is false, so a check that only asks whether the value is
    // below the minimum or above the maximum would let it pass.
    EXPECT_FALSE(COleDateTime(NAN).IsValidDate());
}

TEST(OleDateTime, FormatCodes)
{
    const COleDateTime dt(2000, 1, 5, 15, 4, 9); // a Wednesday
    EXPECT_EQ(Text(dt.Format("%d.%m.%Y %H:%M:%S")), "05.01.2000 15:04:09");
    EXPECT_EQ(Text(dt.Format("%a %A %b %B %j %y %I %p %w %%")), "Wed Wednesday Jan January 005 00 03 PM 3 %");
    EXPECT_EQ(Text(dt.Format("%c|%x|%X")), "01/05/00 15:04:09|01/05/00|15:04:09");
    // The # flag asks for the long form with %c, and in the next check drops leading zeros from
    // numbers.
    EXPECT_EQ(Text(dt.Format("%#c")), "Wednesday, January 05, 2000 15:04:09");
    EXPECT_EQ(Text(dt.Format("%#d/%#m %#H")), "5/1 15");
    // An unknown code is copied through with its percent sign.
    EXPECT_EQ(Text(dt.Format("%Q")), "%Q");
    EXPECT_EQ(Text(dt.Format(VAR_DATEVALUEONLY)), "1/5/2000");
    EXPECT_EQ(Text(dt.Format(VAR_TIMEVALUEONLY)), "3:04:09 PM");
    EXPECT_EQ(dt.GetDayOfWeek(), 4);
    // %Y is not padded to four digits, which is why year 100 also reads "100-01-01" in the parsing
    // table.
    EXPECT_EQ(Text(COleDateTime(100, 1, 1, 0, 0, 0).Format("%Y-%m-%d")), "100-01-01");
}

TEST(OleDateTime, ParseCommonForms)
{
    // Two-digit years get a century: 99 becomes 1999 and 29 becomes 2029. A time without a date
    // falls on day zero, 1899-12-30, and 12:30 AM is half past midnight.
    struct
    {
        const char* text;
        const char* expect; // as "%Y-%m-%d %H:%M:%S"
    } cases[] = {
        {"12/31/1999", "1999-12-31 00:00:00"},
        {"12/31/1999 23:59:59", "1999-12-31 23:59:59"},
        {"12/31/1999 11:59 PM", "1999-12-31 23:59:00"},
        {"1/5/2000 12:30:00 AM", "2000-01-05 00:30:00"},
        {"12/31/99", "1999-12-31 00:00:00"},
        {"1/1/29", "2029-01-01 00:00:00"},
        {"1999-12-31", "1999-12-31 00:00:00"},
        {"1999-12-31 23:59:59", "1999-12-31 23:59:59"},
        {"1999-12-31T23:59:59", "1999-12-31 23:59:59"},
        {"31-Dec-1999", "1999-12-31 00:00:00"},
        {"31 December 1999 06:00", "1999-12-31 06:00:00"},
        {"December 31, 1999", "1999-12-31 00:00:00"},
        {"Friday, December 31, 1999 23:59:59", "1999-12-31 23:59:59"},
        {"  11:59:59 PM ", "1899-12-30 23:59:59"},
        {"23:59", "1899-12-30 23:59:00"},
        {"12/29/1899 06:00", "1899-12-29 06:00:00"},
        {"1/1/100", "100-01-01 00:00:00"},
        {"12/31/9999 23:59:59", "9999-12-31 23:59:59"},
    };
    for (const auto& c : cases)
    {
        COleDateTime dt;
        EXPECT_TRUE(dt.ParseDateTime(c.text)) << c.text;
        EXPECT_EQ(Text(dt.Format("%Y-%m-%d %H:%M:%S")), c.expect) << c.text;
    }
    COleDateTime dt;
    ASSERT_TRUE(dt.ParseDateTime("12/29/1899 06:00"));
    // Day -1 with 06:00 is stored as -1 - 0.25. Adding the fraction instead would give -0.75,
    // which is 18:00 on day zero.
    EXPECT_DOUBLE_EQ(dt.m_dt, -1.25);
    ASSERT_TRUE(dt.ParseDateTime("12/31/1999 23:59:59", VAR_DATEVALUEONLY));
    EXPECT_EQ(Text(dt.Format()), "12/31/1999");
    // Keeping only the time puts the value on day zero, so the default text shows no date.
    ASSERT_TRUE(dt.ParseDateTime("12/31/1999 23:59:59", VAR_TIMEVALUEONLY));
    EXPECT_EQ(Text(dt.Format()), "11:59:59 PM");
}

TEST(OleDateTime, ParseFailuresLeaveInvalidStatus)
{
    // "13/1/2000" is refused rather than read with the day first. "12/31/0099" means the year 99,
    // below the range, although "12/31/99" is accepted as 1999.
    const char* bad[] = {"",
                         "   ",
                         "hello",
                         "2/30/2000",
                         "2/29/1900",
                         "13/1/2000",
                         "12/31/1999 24:00",
                         "12:60",
                         "13:00 PM",
                         "1/1/99999",
                         "12/31",
                         "31-Foo-1999",
                         "1999-12-31 23:59:59 extra",
                         "1,5",
                         "12/31/1999 10:00 11:00",
                         "1/1/10000",
                         "12/31/0099"};
    for (const char* text : bad)
    {
        // Starting from a valid date shows that the invalid status comes from the failed parse.
        COleDateTime dt(36525.0);
        EXPECT_FALSE(dt.ParseDateTime(text)) << text;
        EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid) << text;
    }
    COleDateTime dt;
    EXPECT_FALSE(dt.ParseDateTime(nullptr));
}

TEST(OleDateTime, ComparisonsToleranceAndOrderAcrossTheOrigin)
{
    const double halfSecond = AFX_OLE_DATETIME_HALFSECOND;
    // On a linear scale a is -0.75, b is -0.25, and c and d are both 0.5. That is the order the
    // checks expect, though the raw value of b is below that of a.
    const COleDateTime a(-1.25), b(-1.75), c(0.5), d(-0.5);
    // -1.25 (06:00) is earlier than -1.75 (18:00) on 1899-12-29.
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(b < c);
    EXPECT_TRUE(c == d); // both 1899-12-30 12:00
    // Values less than half a second apart count as equal, so < must be false for them and <=
    // true. Such equality is not transitive: two values can each equal a third and still differ.
    EXPECT_TRUE(COleDateTime(1.0) == COleDateTime(1.0 + 0.9 * halfSecond));
    EXPECT_FALSE(COleDateTime(1.0) < COleDateTime(1.0 + 0.9 * halfSecond));
    EXPECT_TRUE(COleDateTime(1.0) < COleDateTime(1.0 + 1.1 * halfSecond));
    EXPECT_TRUE(COleDateTime(1.0) <= COleDateTime(1.0 + 0.9 * halfSecond));

    COleDateTime n1, n2, inv1, inv2;
    n1.SetStatus(COleDateTime::null);
    n2.SetStatus(COleDateTime::null);
    inv1.SetStatus(COleDateTime::invalid);
    inv2.SetStatus(COleDateTime::invalid);
    // Two nulls are equal, but an invalid date equals nothing, not even another invalid one, and
    // is neither before nor after a valid date.
    EXPECT_TRUE(n1 == n2);
    EXPECT_FALSE(inv1 == inv2);
    EXPECT_FALSE(inv1 < COleDateTime(1.0));
    EXPECT_FALSE(COleDateTime(1.0) < inv1);
    EXPECT_TRUE(n1 != COleDateTime(0.0));
}

TEST(OleDateTime, SpanArithmeticAcrossTheOrigin)
{
    // 1899-12-29 18:00 plus 12 hours is 1899-12-30 06:00.
    COleDateTime dt = COleDateTime(-1.75) + COleDateTimeSpan(0, 12, 0, 0);
    EXPECT_NEAR(dt.m_dt, 0.25, 1e-12);
    // 1899-12-30 06:00 minus 12 hours is 1899-12-29 18:00, not -0.25.
    dt = COleDateTime(0.25) - COleDateTimeSpan(0, 12, 0, 0);
    EXPECT_NEAR(dt.m_dt, -1.75, 1e-12);
    EXPECT_EQ(Text(dt.Format()), "12/29/1899 6:00:00 PM");
    // Two days back from 1899-12-31 06:00 is 1899-12-29 06:00.
    dt = COleDateTime(1.25);
    // 1.25 - 2 is -0.75 on the linear scale: day -1 with a quarter day gone, stored as -1.25.
    dt -= COleDateTimeSpan(2.0);
    EXPECT_NEAR(dt.m_dt, -1.25, 1e-12);

    // Subtracting the raw doubles would give 2.0 days here, and +0.5 instead of -0.5 in the check
    // with -1.25 and -1.75.
    const COleDateTimeSpan diff = COleDateTime(0.25) - COleDateTime(-1.75);
    EXPECT_NEAR(diff.m_span, 0.5, 1e-12);
    EXPECT_EQ(diff.GetHours(), 12);
    EXPECT_NEAR((COleDateTime(-1.25) - COleDateTime(-1.75)).m_span, -0.5, 1e-12);

    // Leaving the range gives an invalid date; null and invalid operands carry over.
    COleDateTime last(9999, 12, 31, 23, 59, 59);
    EXPECT_EQ((last + COleDateTimeSpan(0, 0, 0, 1)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((COleDateTime(100, 1, 1, 0, 0, 0) - COleDateTimeSpan(0, 0, 0, 1)).GetStatus(), COleDateTime::invalid);
    COleDateTime nul;
    nul.SetStatus(COleDateTime::null);
    EXPECT_EQ((nul + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
    EXPECT_EQ((COleDateTime(1.0) - nul).GetStatus(), COleDateTimeSpan::null);
}

TEST(OleDateTimeSpan, PartsRoundAndFormat)
{
    COleDateTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    // 86400 + 7200 + 180 + 4 seconds.
    EXPECT_DOUBLE_EQ(span.GetTotalSeconds(), 93784.0);
    EXPECT_DOUBLE_EQ(span.GetTotalHours(), 93784.0 / 3600.0);
    EXPECT_EQ(Text(span.Format("%D:%H:%M:%S")), "1:02:03:04");

    // 23:59:59.6 is one whole day.
    const COleDateTimeSpan almost((86400.0 - 0.4) / 86400.0);
    // The total of 86399.6 seconds is rounded to 86400 before it is split. Splitting first would
    // leave day 0 and hour 23.
    EXPECT_EQ(almost.GetDays(), 1);
    EXPECT_EQ(almost.GetHours(), 0);

    // Each part carries the sign of the whole: -5400 seconds are -1 hour and -30 minutes.
    const COleDateTimeSpan neg = -COleDateTimeSpan(0, 1, 30, 0);
    EXPECT_EQ(neg.GetHours(), -1);
    EXPECT_EQ(neg.GetMinutes(), -30);
    EXPECT_TRUE(neg < COleDateTimeSpan(0.0));

    COleDateTimeSpan inv;
    inv.SetStatus(COleDateTimeSpan::invalid);
    EXPECT_EQ((inv + span).GetStatus(), COleDateTimeSpan::invalid);
    EXPECT_EQ(Text(inv.Format("%H")), "Invalid DateTimeSpan");
}
