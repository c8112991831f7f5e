/*
 * Formats calendar fields as text from a strftime-like pattern, and converts between dates and day
 * numbers counted from 1970-01-01. CompleteParts derives the weekday and day of the year from the
 * date, and Format reads both for names and week numbers, so they must be filled in before
 * formatting. Compound codes call Format again with a fixed pattern.
 */
#include "platform/afx/DateTimeText.h"

#include <charconv>

namespace afxdt
{

// Indexed by dayOfWeek, 0 being Sunday; the short names are the first three letters.
const char* const kWeekdayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    // Rounds down for negative years too: -1 gives era -1 and year 399 within it.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days before the month, counted from March: April is month 1, and (153 + 2) / 5 = 31.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days; the offset makes 1970-01-01 day 0 (584388 + 135080 - 719468).
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing. The last term matters on day 146096, the era's
    // final one: without it the result would be 400 instead of 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Back from March-based months: 0..9 are March to December, 10 and 11 are January and February
    // of the next calendar year.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeapYear(std::int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

void CompleteParts(Parts& p)
{
    const std::int64_t days = DaysFromCivil(p.year, p.month, p.day);
    // The remainder is negative before 1970, hence the added 7: day -1 gives (-1 + 7 + 4) % 7 = 3,
    // Wednesday.
    p.dayOfWeek = static_cast<int>(((days % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
    p.dayOfYear = static_cast<int>(days - DaysFromCivil(p.year, 1, 1) + 1);
}

namespace
{

void AppendNumber(std::string& out, long long value, int width, bool dropZeros)
{
    char buf[32];
    // Digits are made without the sign so that zeros go between the two: -5 at width 3 gives
    // "-005".
    auto res = std::to_chars(buf, buf + sizeof buf, value < 0 ? -value : value);
    const int len = static_cast<int>(res.ptr - buf);
    if (value < 0)
        out += '-';
    if (!dropZeros)
        for (int i = len; i < width; ++i)
            out += '0';
    out.append(buf, res.ptr);
}

// ISO 8601 week number and week-based year.
void IsoWeek(const Parts& p, int& week, int& isoYear)
{
    const int wdayMon = (p.dayOfWeek + 6) % 7; // 0 = Monday
    const int yday = p.dayOfYear - 1;
    // 1 January 2021, a Friday, gives (0 - 4 + 10) / 7 = 0, so it belongs to 2020: (0 + 366 - 4 +
    // 10) / 7 = week 53.
    int w = (yday - wdayMon + 10) / 7;
    isoYear = p.year;
    if (w < 1)
    {
        isoYear = p.year - 1;
        const int prevDays = IsLeapYear(isoYear) ? 366 : 365;
        w = (yday + prevDays - wdayMon + 10) / 7;
    }
    else
    {
        const int daysInYear = IsLeapYear(p.year) ? 366 : 365;
        // 31 December 2024, a Tuesday: 365 - 1 + 3 = 367 reaches 366, so it is in week 1 of 2025.
        if (yday - wdayMon + 3 >= daysInYear) // the Thursday of this week is next year
        {
            w = 1;
            isoYear = p.year + 1;
        }
    }
    week = w;
}

} // namespace

// The month must be 1..12 and dayOfWeek 0..6, as they index the name tables unchecked.
std::string Format(std::string_view fmt, const Parts& p, std::string_view tzName)
{
    std::string out;
    out.reserve(fmt.size() + 16);
    const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    for (size_t i = 0; i < fmt.size(); ++i)
    {
        const char c = fmt[i];
        // A '%' that ends the pattern is copied as it stands.
        if (c != '%' || i + 1 >= fmt.size())
        {
            out += c;
            continue;
        }
        size_t j = i + 1;
        bool alt = false;
        // '#' drops leading zeros from numbers and selects the long form of %c and %x.
        if (fmt[j] == '#')
        {
            alt = true;
            if (++j >= fmt.size())
            {
                out.append(fmt.substr(i));
                break;
            }
        }
        const char code = fmt[j];
        switch (code)
        {
        case 'a': out.append(kWeekdayNames[p.dayOfWeek], 3); break;
        case 'A': out += kWeekdayNames[p.dayOfWeek]; break;
        case 'b':
        case 'h': out.append(kMonthNames[p.month - 1], 3); break;
        case 'B': out += kMonthNames[p.month - 1]; break;
        // The nested patterns contain no zone code, so tzName need not be passed on.
        case 'c': out += alt ? Format("%A, %B %d, %Y %H:%M:%S", p) : Format("%m/%d/%y %H:%M:%S", p); break;
        case 'C': AppendNumber(out, p.year / 100, 2, alt); break;
        case 'd': AppendNumber(out, p.day, 2, alt); break;
        case 'D': out += Format("%m/%d/%y", p); break;
        case 'e':
            if (p.day < 10 && !alt)
                out += ' ';
            AppendNumber(out, p.day, 1, true);
            break;
        case 'F': out += Format("%Y-%m-%d", p); break;
        case 'g':
        case 'G':
        case 'V':
        {
            int week = 0, isoYear = 0;
            IsoWeek(p, week, isoYear);
            if (code == 'V')
                AppendNumber(out, week, 2, alt);
            else if (code == 'G')
                AppendNumber(out, isoYear, 1, alt);
            else
                AppendNumber(out, isoYear % 100, 2, alt);
            break;
        }
        case 'H': AppendNumber(out, p.hour, 2, alt); break;
        case 'I': AppendNumber(out, hour12, 2, alt); break;
        case 'j': AppendNumber(out, p.dayOfYear, 3, alt); break;
        case 'm': AppendNumber(out, p.month, 2, alt); break;
        case 'M': AppendNumber(out, p.minute, 2, alt); break;
        case 'n': out += '\n'; break;
        case 'p': out += p.hour < 12 ? "AM" : "PM"; break;
        case 'r': out += Format("%I:%M:%S %p", p); break;
        case 'R': out += Format("%H:%M", p); break;
        case 'S': AppendNumber(out, p.second, 2, alt); break;
        case 't': out += '\t'; break;
        case 'T': out += Format("%H:%M:%S", p); break;
        case 'u': AppendNumber(out, p.dayOfWeek == 0 ? 7 : p.dayOfWeek, 1, alt); break;
        // Weeks start on Sunday, and days before the first one are week 0: with 1 January a
        // Friday, it gives (0 + 7 - 5) / 7 = 0 and 3 January gives 1. %W does the same from
        // Monday.
        case 'U': AppendNumber(out, (p.dayOfYear - 1 + 7 - p.dayOfWeek) / 7, 2, alt); break;
        case 'w': AppendNumber(out, p.dayOfWeek, 1, alt); break;
        case 'W': AppendNumber(out, (p.dayOfYear - 1 + 7 - (p.dayOfWeek + 6) % 7) / 7, 2, alt); break;
        case 'x': out += alt ? Format("%A, %B %d, %Y", p) : Format("%m/%d/%y", p); break;
        case 'X': out += Format("%H:%M:%S", p); break;
        case 'y': AppendNumber(out, p.year % 100, 2, alt); break;
        case 'Y': AppendNumber(out, p.year, 1, alt); break;
        case 'z':
        case 'Z': out += tzName; break;
        case '%': out += '%'; break;
        // An unknown code is copied whole, with its '%' and any '#'.
        default: out.append(fmt.substr(i, j - i + 1)); break;
        }
        // Moves to the code letter; the loop's own step then passes it.
        i = j;
    }
    return out;
}

} // namespace afxdt
