// The NEXF number formats and line layouts, column by column, and lines read
// back by the system's NEXF reader.
#include "formats/MpsFileIo.h"
#include "formats/NexfFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The name may have at most 16 characters: for a longer one the unsigned difference wraps round
// and the string constructor throws. ARG10 gets 11 blanks.
std::string PadArg(const std::string& name)
{
    return name + std::string(16 - name.size(), ' ');
}
} // namespace

// The mantissa lies between 0.1 and 1, so 1.5 is written as 0.15 times ten. A negative number
// gives up the zero before its point for the sign, which keeps the short form at 12 characters and
// the long form at 16.
TEST(NexfFile, NumberFormats)
{
    struct Case
    {
        double value;
        const char* shortForm;
        const char* longForm;
    };
    // Rounding can carry into the exponent: 0.9999999 becomes 0.100000E+01. The long form also
    // takes values this close to 1 as exactly 1, although ten digits could hold 0.999995 or
    // 1.000004, while 0.99998 and 123456789 keep all their digits.
    const Case cases[] = {
        {1.5, "0.150000E+01", "0.1500000000E+01"},       {-2.0, "-.200000E+01", "-.2000000000E+01"},
        {0.0, "0.000000E+00", "0.0000000000E+00"},       {0.9999999, "0.100000E+01", "0.1000000000E+01"},
        {0.999995, "0.100000E+01", "0.1000000000E+01"},  {0.99998, "0.999980E+00", "0.9999800000E+00"},
        {-1.000004, "-.100000E+01", "-.1000000000E+01"}, {-2.5, "-.250000E+01", "-.2500000000E+01"},
        {1e30, "0.100000E+31", "0.1000000000E+31"},      {123456789.0, "0.123457E+09", "0.1234567890E+09"},
        {-3e-7, "-.300000E-06", "-.3000000000E-06"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatNexfValue(c.value), c.shortForm);
        EXPECT_EQ(FormatNexfValueLong(c.value), c.longForm);
    }
}

TEST(NexfFile, LinesPutEveryFieldInItsColumns)
{
    // The empty second factor is still filled with blanks, so the line reaches column 89 before
    // its line end. substr counts from 0, so column 5 is position 4.
    const std::string term = NexfTermLine('E', "RSULPOL", FormatNexfValue(-3), "SPOLHSA", "QSULPOL", "");
    // type col 2, row 5-20, coefficient right-aligned 23-35, column 38-53, factors 56-71 and 74-89.
    EXPECT_EQ(term.substr(0, 4), " E  ");
    EXPECT_EQ(term.substr(4, 16), "RSULPOL         ");
    EXPECT_EQ(term.substr(22, 13), " -.300000E+01");
    EXPECT_EQ(term.substr(37, 16), "SPOLHSA         ");
    EXPECT_EQ(term.substr(55, 16), "QSULPOL         ");
    EXPECT_EQ(term.size(), 89u + 2u);
    EXPECT_EQ(term.substr(89), "\r\n");

    const std::string entry = NexfEntryLine("UP", "BND1", "QSULPOL", FormatNexfValueLong(3.03));
    EXPECT_EQ(entry.substr(0, 4), " UP ");
    EXPECT_EQ(entry.substr(4, 16), "BND1            ");
    EXPECT_EQ(entry.substr(22, 16), "QSULPOL         ");
    // The 16 characters of the long form stand right-aligned in a field of 17, hence the one
    // blank.
    EXPECT_EQ(entry.substr(40, 17), " 0.3030000000E+01");
    EXPECT_EQ(entry.substr(57), "\r\n");

    // A name longer than its field shifts the rest of the line.
    const std::string wide = NexfEntryLine(" ", "RHS1", "AVERYLONGROWNAME12", FormatNexfValue(1));
    // The 18-character name is not cut, so the value moves two columns to the right. The seven
    // blanks are the usual gap of two and the five that right-align 12 characters in 17.
    EXPECT_NE(wide.find("AVERYLONGROWNAME12       0.100000E+01"), std::string::npos);
}

TEST(NexfFile, NonlinearityLinesContinueThreeArgumentsAtATime)
{
    struct Case
    {
        int count;
        int lines;
    };
    // The counts lie on both sides of each step of three: 3 arguments fit one line and 4 need two.
    // No arguments still give one line.
    for (const Case& c : {Case{0, 1}, Case{3, 1}, Case{4, 2}, Case{6, 2}, Case{7, 3}, Case{9, 3}, Case{10, 4}})
    {
        SCOPED_TRACE(c.count);
        std::vector<std::string> args;
        for (int i = 0; i < c.count; ++i)
            args.push_back("ARG" + std::to_string(i + 1));
        const std::string text = NexfNonLinearityLines('E', "QSULGS1", "NLEQ:1", 1, args);
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < text.size();)
        {
            const std::size_t end = text.find("\r\n", at);
            // The last line needs its line end too. Stopping here also keeps the next step from
            // adding 2 to npos.
            ASSERT_NE(end, std::string::npos);
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        EXPECT_EQ(lines[0].substr(0, 4), " E  ");
        EXPECT_EQ(lines[0].substr(22, 8), "NLEQ:1  ");
        EXPECT_EQ(lines[0].substr(32, 2), "1 ");
        // The first three arguments in fields of 16 at 35, 53 and 71 (1-based).
        for (int i = 0; i < 3 && i < c.count; ++i)
            EXPECT_EQ(lines[0].substr(34 + 18 * i, 16), PadArg("ARG" + std::to_string(i + 1)));
        if (c.count > 3)
        {
            // Position 88 is 34 plus three argument fields of 18.
            EXPECT_EQ(lines[0].substr(88, 1), "\\");
        }
        // Continuation lines: 34 blanks, then " %-16s " per argument, " \ " when more follow.
        int next = 4;
        for (std::size_t l = 1; l < lines.size(); ++l)
        {
            EXPECT_EQ(lines[l].substr(0, 34), std::string(34, ' '));
            // With 7 arguments the second line starts at argument 4 and holds three, and the third
            // starts at 7 and holds one.
            const int onLine = std::min(3, c.count - next + 1);
            for (int k = 0; k < onLine; ++k, ++next)
                EXPECT_EQ(lines[l].substr(34 + 18 * k, 18), " " + PadArg("ARG" + std::to_string(next)) + " ");
            const bool more = l + 1 < lines.size();
            // For 7 arguments the second line has 34 + 54 + 3 = 91 characters and the last has 34
            // + 18 = 52, with no blanks after it.
            EXPECT_EQ(lines[l].size(), 34u + 18u * onLine + (more ? 3u : 0u));
            if (more)
            {
                EXPECT_EQ(lines[l].substr(lines[l].size() - 3), " \\ ");
            }
        }
    }
}
