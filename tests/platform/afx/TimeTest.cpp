#include "platform/afx/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/afx/Exception.h"
#include "platform/afx/OleDateTime.h"

namespace
{

// Runs the tests in a fixed time zone with daylight saving, restoring the old one.
class TimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz)
            m_oldTz = tz;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool m_hadTz = false;
    std::string m_oldTz;
};

} // namespace

TEST_F(TimeTest, LocalPartsRoundTripAndFormat)
{
    const CTime winter(2021, 1, 15, 10, 30, 45);
    EXPECT_EQ(winter.GetTime(), 1610703045); // 09:30:45 UTC
    EXPECT_EQ(winter.GetYear(), 2021);
    EXPECT_EQ(winter.GetMonth(), 1);
    EXPECT_EQ(winter.GetDay(), 15);
    EXPECT_EQ(winter.GetHour(), 10);
    EXPECT_EQ(winter.GetMinute(), 30);
    EXPECT_EQ(winter.GetSecond(), 45);
    EXPECT_EQ(winter.GetDayOfWeek(), 6); // Friday
    EXPECT_EQ(winter.Format("%A, %d. %B %Y %H:%M:%S").str(), "Friday, 15. January 2021 10:30:45");
    EXPECT_EQ(winter.FormatGmt("%H:%M %Z").str(), "09:30 GMT");
    EXPECT_EQ(winter.Format("%Z").str(), "CET");

    const CTime summer(2021, 7, 1, 12, 0, 0);
    EXPECT_EQ(summer.GetHour(), 12);
    EXPECT_EQ(summer.FormatGmt("%H").str(), "10");

    // A day past the month's end rolls over, as the C library does.
    EXPECT_EQ(CTime(2021, 2, 30, 0, 0, 0).GetMonth(), 3);
    // Parts outside their ranges are refused.
    const int bad[][6] = {{2021, 13, 1, 0, 0, 0}, {1899, 1, 1, 0, 0, 0}, {2021, 1, 0, 0, 0, 0}, {2021, 1, 1, 24, 0, 0}};
    for (const auto& b : bad)
    {
        bool thrown = false;
        try
        {
            CTime(b[0], b[1], b[2], b[3], b[4], b[5]);
        }
        catch (CInvalidArgException* e)
        {
            thrown = true;
            e->Delete();
        }
        EXPECT_TRUE(thrown) << b[0] << "-" << b[1] << "-" << b[2] << " " << b[3];
    }

    // The automation date of a CTime is in local time.
    const COleDateTime ole(winter);
    EXPECT_EQ(ole.Format("%Y-%m-%d %H:%M:%S").str(), "2021-01-15 10:30:45");
}

TEST_F(TimeTest, SpansAndArithmetic)
{
    const CTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 2);
    EXPECT_EQ(span.GetMinutes(), 3);
    EXPECT_EQ(span.GetSeconds(), 4);
    EXPECT_EQ(span.GetTotalHours(), 26);
    EXPECT_EQ(span.Format("%D:%H:%M:%S %%").str(), "1:02:03:04 %");

    const CTime t(2021, 3, 27, 12, 0, 0);
    const CTime later = t + CTimeSpan(1, 0, 0, 0);
    EXPECT_EQ((later - t).GetTotalHours(), 24);
    // Over the change to summer time the local hour moves on by one.
    EXPECT_EQ(later.GetHour(), 13);
    EXPECT_LT(t, later);
    EXPECT_EQ(later - CTimeSpan(86400), t);
}
