/*
 * Checks that section numbers are written so that reading gives back exactly the same double, and
 * that reading takes the leading number of a text and ignores the rest.
 */
#include "model/nonlinear/SectionValues.h"

#include <gtest/gtest.h>

TEST(SectionValues, NumbersKeepThePrintfFormAndEveryDigit)
{
    struct Case
    {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {1500.0, "1500"},
        {100000.0, "100000"},
        {1e-5, "1e-05"},
        {1e30, "1e+30"},
        {-1.25, "-1.25"},
        {0.1 + 0.2, "0.30000000000000004"}, // "%g" would give 0.3
        {123456789.0, "123456789"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FormatSectionDouble(c.value), CString(c.text)) << c.text;
        EXPECT_EQ(ParseSectionDouble(c.text), c.value) << c.text;
    }
}

TEST(SectionValues, ReadingIsLenientLikeTheCLibrary)
{
    struct Case
    {
        const char* text;
        double dValue;
        int nValue;
    };
    // For "-3.5e2x" the double takes the exponent and gives -350, while the integer stops at the
    // point and gives -3. A second sign ends the number before any digit, giving 0, and an integer
    // too large for int stays at 2147483647.
    const Case cases[] = {
        {" 12abc", 12.0, 12},
        {"abc", 0.0, 0},
        {"", 0.0, 0},
        {"-3.5e2x", -350.0, -3},
        {"+7", 7.0, 7},
        {"+-1", 0.0, 0},
        {"99999999999", 99999999999.0, 2147483647},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ParseSectionDouble(c.text), c.dValue) << c.text;
        EXPECT_EQ(ParseSectionInt(c.text), c.nValue) << c.text;
    }
}
