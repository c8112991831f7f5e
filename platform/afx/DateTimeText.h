// Calendar arithmetic and strftime-style formatting shared by CTime and
// COleDateTime. The texts are the US-English ("C" locale) forms of the
// framework's run-time library, independent of the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace afxdt
{

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
void CivilFromDays(std::int64_t days, int& year, int& month, int& day);
bool IsLeapYear(std::int64_t year);
int DaysInMonth(std::int64_t year, int month);

struct Parts
{
    int year = 1970;
    int month = 1; // 1-12
    int day = 1;   // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfWeek = 4; // 0 = Sunday
    int dayOfYear = 1; // 1-366
};

// Fills dayOfWeek and dayOfYear from year, month and day.
void CompleteParts(Parts& parts);

// Expands strftime conversions (%a %A %b %B %c %C %d %D %e %F %g %G %h %H %I
// %j %m %M %n %p %r %R %S %t %T %u %U %V %w %W %x %X %y %Y %z %Z %%), with
// the '#' flag of the framework's library: %#c and %#x give the long date
// form, %#d %#H %#I %#j %#m %#M %#S %#U %#w %#W %#y %#Y drop leading zeros.
// An unknown conversion is copied as it stands.
std::string Format(std::string_view fmt, const Parts& parts, std::string_view tzName = {});

extern const char* const kWeekdayNames[7];
extern const char* const kMonthNames[12];

} // namespace afxdt
