/*
 * Turns cell numbers into text and serial day numbers into dates and times, with no state kept
 * between calls. Formatting picks a notation from the format text, prints into a local buffer
 * through Print and copies out what fits. Dates go from serial number to calendar day by whole
 * four-year cycles, and ExcelSerialToTime adds the time of day from the fraction.
 */
#include "tables/worksheet/WksCellValues.h"

#include "platform/afx/Time.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
void CopyOut(const char* text, size_t length, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    size_t n = std::min(length, static_cast<size_t>(size - 1));
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

// to_chars writes no terminating zero and ignores the locale, so callers go by the returned
// length. A number that does not fit gives 0, which ends as an empty text.
size_t Print(char* out, size_t capacity, double value, std::chars_format fmt, int precision)
{
    auto res = std::to_chars(out, out + capacity, value, fmt, precision);
    if (res.ec != std::errc())
        return 0;
    return static_cast<size_t>(res.ptr - out);
}
} // namespace

void WksFormatNumber(const char* format, int length, double value, int width, char* buffer, int size)
{
    if (!format)
        length = 0;
    int precision = width > 1 ? width - 1 : 6;
    char text[512];
    size_t n = 0;

    if (length > 0 && format[0] == 'G')
    {
        n = Print(text, 40, value, std::chars_format::general, 6);
        // The cut is by characters, not by rounding: 1234567 prints as "1.23457e+06", and a width
        // of 8 leaves "1.23457".
        if (width > 1 && width < 40 && n > static_cast<size_t>(width - 1))
            n = static_cast<size_t>(width - 1);
        CopyOut(text, n, buffer, size);
        return;
    }

    bool zeroSeen = false;
    bool pointSeen = false;
    int decimals = 0;
    for (int i = 0; i < length; ++i)
    {
        char c = format[i];
        if (c == '0')
            zeroSeen = true;
        if (c == '.' && !pointSeen)
        {
            pointSeen = true;
            // Only the first section counts: "0.00;(0.000)" gives 2 decimals.
            for (int j = i + 1; j < length && format[j] != ';'; ++j)
                if (format[j] == '0')
                    ++decimals;
        }
    }

    // Infinity and NaN are printed as words, whatever decimals the format asks for.
    if (!std::isfinite(value))
    {
        n = Print(text, sizeof text, value, std::chars_format::general, 6);
        CopyOut(text, n, buffer, size);
        return;
    }
    if (pointSeen || zeroSeen)
    {
        if (decimals == 0)
        {
            // Rounded beforehand because printing with no decimals would take 2.5 to the even 2;
            // this gives 3, and -3 for -2.5.
            double rounded = std::round(value); // half away from zero
            if (rounded == 0)
                rounded = 0; // no "-0"
            n = Print(text, sizeof text, rounded, std::chars_format::fixed, 0);
        }
        else
        {
            // The cap keeps the longest result within the buffer: a sign, 309 digits, the point
            // and 100 decimals make 411 characters.
            n = Print(text, sizeof text, value, std::chars_format::fixed, std::min(decimals, 100));
        }
    }
    else if (value == 0)
    {
        text[0] = '0';
        n = 1;
    }
    else
    {
        n = Print(text, sizeof text, value, std::chars_format::fixed, std::min(precision, 100));
    }
    CopyOut(text, n, buffer, size);
}

CString WksGeneralNumberText(double value)
{
    char text[64];
    size_t n = Print(text, sizeof text, value, std::chars_format::general, 6);
    return CString(text, static_cast<int>(n));
}

int ClassifyFormatText(int length, const char* text)
{
    int flags = 0;
    int nesting = 0;
    for (int i = 0; i < length && text; ++i)
    {
        char c = text[i];
        // Bracketed parts are passed over, so the d in "[Red]0" marks no date; "dd/mm hh:mm" gives
        // 0x300.
        if (c == '[')
            ++nesting;
        else if (c == ']')
            --nesting;
        else if (nesting <= 0)
        {
            if (c == 'D' || c == 'd' || c == 'Y' || c == 'y')
                flags |= 0x100;
            else if (c == 'H' || c == 'h' || c == 'S' || c == 's')
                flags |= 0x200;
        }
    }
    return flags;
}

void SerialDayToDate(double value, int& year, int& month, int& day)
{
    // Serial numbers outside 1 .. 31 December 9999 are taken at the nearest end.
    double whole = std::floor(value);
    // Written as a negated comparison so that NaN also becomes 1.
    if (!(whole >= 1))
        whole = 1;
    if (whole > 2958465)
        whole = 2958465;
    // Days are counted from 0 in cycles of 1461, a leap year followed by three common ones. For
    // serial 45000, a is 44999, q is 30 and r is 1169; the last branch gives 2023 with day 73 of
    // the year, counted from 0, and the month loop ends at 15 March.
    long long a = static_cast<long long>(whole) - 1;
    long long q = a / 1461;
    long long r = a % 1461;
    long long dayOfYear;
    bool leap;
    if (r < 366)
    {
        year = static_cast<int>(1900 + 4 * q);
        dayOfYear = r;
        leap = true;
    }
    else if (r <= 730)
    {
        year = static_cast<int>(1900 + 4 * q + 1);
        dayOfYear = r - 366;
        leap = false;
    }
    else
    {
        year = static_cast<int>(1900 + 4 * q + 1 + (r - 366) / 365);
        dayOfYear = (r - 366) % 365;
        leap = false;
    }
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    month = 1;
    for (int m = 0; m < 12; ++m)
    {
        int len = lengths[m] + ((m == 1 && leap) ? 1 : 0);
        if (dayOfYear < len || m == 11)
        {
            month = m + 1;
            day = static_cast<int>(dayOfYear) + 1;
            return;
        }
        dayOfYear -= len;
    }
}

long long ExcelSerialToTime(double serial)
{
    if (serial == 1e30 || !std::isfinite(serial))
        return 0;
    int year, month, day;
    if (serial <= 0)
    {
        // Serials of 0 or less share this fixed day but keep their time: -0.25 has the fraction
        // 0.75, hence 18:00.
        year = 1970;
        month = 1;
        day = 2;
    }
    else
    {
        SerialDayToDate(serial, year, month, day);
    }
    double fraction = serial - std::floor(serial);
    // Rounded to the nearest second; 45000.75 gives 64800 seconds, or 18:00:00.
    long long seconds = static_cast<long long>(fraction * 86400 + 0.5);
    int hour = static_cast<int>(seconds / 3600);
    int minute = static_cast<int>((seconds % 3600) / 60);
    int second = static_cast<int>(seconds % 60);
    // The -1 leaves it to the C library to decide whether daylight saving time applies on that
    // date.
    return CTime(year, month, day, hour, minute, second, -1).GetTime();
}
