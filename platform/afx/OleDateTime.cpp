/*
 * Implements date-times and spans held as a double count of days, with a status of valid, invalid
 * or null beside it. A DATE before the origin is not linear in time, so arithmetic and comparisons
 * go through ToLinear and FromLinear, and calendar parts are taken from whole seconds since
 * 1899-12-30. Parsing splits the text into tokens, removes the time, matches what is left against
 * a few date forms and lets SetDateTime check the ranges. Accessors and formatting share
 * PartsFromDate, which refuses whatever is not a valid date in range.
 */
#include "platform/afx/OleDateTime.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/afx/Archive.h"
#include "platform/afx/DateTimeText.h"
#include "platform/afx/Time.h"

namespace
{

constexpr double kSecondsPerDay = 86400.0;
// Days from 1970-01-01 to the automation date origin 1899-12-30.
constexpr std::int64_t kOriginDays = -25569;
// Both limits count linear seconds from 1899-12-30, the scale SecondsFromDate produces, and both
// are inclusive.
constexpr std::int64_t kMinSeconds = static_cast<std::int64_t>(-657434) * 86400;     // 100-01-01 00:00:00
constexpr std::int64_t kMaxSeconds = static_cast<std::int64_t>(2958466) * 86400 - 1; // 9999-12-31 23:59:59

// A DATE as a day count that increases monotonically with time.
double ToLinear(DATE dt)
{
    // In a negative DATE the whole part is the day and the size of the fraction is the time of
    // day, still running forward. So -1.25 is 06:00 on 1899-12-29, and its linear value is -1 +
    // 0.25 = -0.75.
    if (dt >= 0.0)
        return dt;
    const double whole = std::trunc(dt);
    return whole + (whole - dt);
}

// The inverse of ToLinear: -0.75 has floor -1 and fraction 0.25, which gives -1.25 again. Values
// between -1 and 0 never come out, since floor moves them to day -1 or earlier.
DATE FromLinear(double lin)
{
    if (lin >= 0.0)
        return lin;
    const double day = std::floor(lin);
    const double frac = lin - day;
    return frac == 0.0 ? day : day - frac;
}

// Seconds since 1899-12-30 00:00, rounded to the nearest second; false when
// not a number or outside the date range.
bool SecondsFromDate(DATE dt, std::int64_t& seconds)
{
    if (!std::isfinite(dt))
        return false;
    // Rounding absorbs the error of dividing by 86400, which would otherwise turn a time such as
    // 12:00:00 into 11:59:59.
    const double s = std::round(ToLinear(dt) * kSecondsPerDay);
    // The range is checked while the value is still a double, because converting one that does not
    // fit an int64 is undefined. On false, `seconds` is left as it was.
    if (s < static_cast<double>(kMinSeconds) || s > static_cast<double>(kMaxSeconds))
        return false;
    seconds = static_cast<std::int64_t>(s);
    return true;
}

// Takes linear seconds, not a DATE multiplied out: -64800 becomes -0.75 and then the DATE -1.25.
DATE DateFromSeconds(std::int64_t seconds)
{
    return FromLinear(static_cast<double>(seconds) / kSecondsPerDay);
}

// Division rounding down, where C++ rounds toward zero. For -64800 / 86400 the plain quotient is
// 0, and the differing signs lower it to -1, so times before the origin fall on the right day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Splits a date into calendar and clock parts. It returns false, with the outputs untouched, for a
// null or invalid status and for a value out of range. The optional outputs are the day number
// counted from 1899-12-30 and the second within that day, 0 to 86399.
bool PartsFromDate(const COleDateTime& dt, afxdt::Parts& p, std::int64_t* dayNumber = nullptr,
                   int* secondOfDay = nullptr)
{
    std::int64_t s = 0;
    if (dt.m_status != COleDateTime::valid || !SecondsFromDate(dt.m_dt, s))
        return false;
    const std::int64_t day = FloorDiv(s, 86400);
    // Flooring the day keeps this remainder non-negative: for -64800 seconds, day -1 leaves 21600,
    // which is 06:00.
    const int sod = static_cast<int>(s - day * 86400);
    // CivilFromDays counts from 1970-01-01, so day 0 is passed as -25569.
    afxdt::CivilFromDays(day + kOriginDays, p.year, p.month, p.day);
    p.hour = sod / 3600;
    p.minute = sod / 60 % 60;
    p.second = sod % 60;
    afxdt::CompleteParts(p);
    if (dayNumber)
        *dayNumber = day;
    if (secondOfDay)
        *secondOfDay = sod;
    return true;
}

bool ValidParts(int y, int mo, int d, int h, int mi, int s)
{
    // The month is tested before DaysInMonth is called, so that function is asked only about
    // months 1 to 12. Hour 24 and second 60 are refused. The year limits match kMinSeconds and
    // kMaxSeconds.
    return y >= 100 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= afxdt::DaysInMonth(y, mo) && h >= 0 &&
           h <= 23 && mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
}

// Expects parts that passed ValidParts. For 1899-12-29 06:00 the day is -25570 + 25569 = -1, the
// sum is -86400 + 21600 = -64800 seconds, and the result is -1.25.
DATE DateFromParts(int y, int mo, int d, int h, int mi, int s)
{
    const std::int64_t day = afxdt::DaysFromCivil(y, mo, d) - kOriginDays;
    return DateFromSeconds(day * 86400 + h * 3600 + mi * 60 + s);
}

// The span getters all start from this whole number of seconds, so days, hours, minutes and
// seconds agree with each other. A span that is not finite counts as 0.
std::int64_t RoundedSpanSeconds(double span)
{
    if (!std::isfinite(span))
        return 0;
    return static_cast<std::int64_t>(std::round(span * kSecondsPerDay));
}

// ---- parsing ---------------------------------------------------------------

struct Token
{
    enum Kind
    {
        Number,
        Word,
        Punct
    } kind;
    // Words are stored in lower case. For a number the digits are kept beside the value, because
    // their count tells a short year or a day from a four-digit year.
    std::string text;
    // Set for numbers only.
    int value = 0;
};

bool Tokenize(const char* s, std::vector<Token>& tokens)
{
    while (*s)
    {
        const unsigned char c = static_cast<unsigned char>(*s);
        if (std::isspace(c))
        {
            ++s;
        }
        else if (std::isdigit(c))
        {
            Token t{Token::Number, {}};
            while (std::isdigit(static_cast<unsigned char>(*s)))
                t.text += *s++;
            // Four digits are enough for a year, and the limit keeps std::stoi within range so
            // that it cannot throw. An unseparated date such as 19991231 is therefore refused.
            if (t.text.size() > 4)
                return false;
            t.value = std::stoi(t.text);
            tokens.push_back(t);
        }
        else if (std::isalpha(c))
        {
            Token t{Token::Word, {}};
            while (std::isalpha(static_cast<unsigned char>(*s)))
                t.text += static_cast<char>(std::tolower(static_cast<unsigned char>(*s++)));
            tokens.push_back(t);
        }
        else if (std::strchr("/-.:,", c))
        {
            // The loop condition has already excluded the terminator, which strchr would otherwise
            // have matched as part of its list.
            tokens.push_back(Token{Token::Punct, std::string(1, *s++)});
        }
        else
        {
            return false;
        }
    }
    return true;
}

// Expects lower case, as Tokenize delivers it. It accepts the full name, its first three letters,
// or "sept"; 0 means that the word is not a month.
int MonthFromWord(const std::string& w)
{
    for (int i = 0; i < 12; ++i)
    {
        const std::string full = afxdt::kMonthNames[i];
        std::string lower;
        for (char c : full)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (w == lower || (w.size() == 3 && lower.compare(0, 3, w) == 0) || (i == 8 && w == "sept"))
            return i + 1;
    }
    return 0;
}

// Accepts the full name or its first three letters in lower case: "tue" matches, "tues" does not.
bool IsWeekdayWord(const std::string& w)
{
    for (const char* name : afxdt::kWeekdayNames)
    {
        std::string lower;
        for (const char* p = name; *p; ++p)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        if (w == lower || (w.size() == 3 && lower.compare(0, 3, w) == 0))
            return true;
    }
    return false;
}

// One or two digits are placed between 1930 and 2029: 29 becomes 2029 and 30 becomes 1930. Longer
// numbers are taken literally, so "0029" stays 29, which SetDateTime later rejects.
int ExpandYear(const Token& t)
{
    if (t.text.size() <= 2)
        return t.value < 30 ? 2000 + t.value : 1900 + t.value;
    return t.value;
}

// Finds and removes the time part: H:MM[:SS] [AM|PM] or H AM|PM.
// Returns false on a malformed time; `found` tells whether there was one.
bool ExtractTime(std::vector<Token>& tk, bool& found, int& hour, int& minute, int& second)
{
    found = false;
    int h = 0, mi = 0, s = 0;
    // The first number followed by a colon and another number, or by an AM/PM word, starts the
    // time. In "12/31/1999 11:59 PM" the first three numbers are passed over and 11 is taken. A
    // second time would stay in the list and make ParseDate fail.
    for (size_t i = 0; i < tk.size(); ++i)
    {
        if (tk[i].kind != Token::Number)
            continue;
        // `end` stays one past the last token of the time and serves as the end of the range
        // erased below.
        size_t end = i + 1;
        h = tk[i].value;
        mi = s = 0;
        bool colon = false;
        if (end + 1 < tk.size() && tk[end].text == ":" && tk[end + 1].kind == Token::Number)
        {
            colon = true;
            mi = tk[end + 1].value;
            end += 2;
            if (end + 1 < tk.size() && tk[end].text == ":" && tk[end + 1].kind == Token::Number)
            {
                s = tk[end + 1].value;
                end += 2;
            }
        }
        int ampm = 0;
        if (end < tk.size() && tk[end].kind == Token::Word)
        {
            const std::string& w = tk[end].text;
            if (w == "am" || w == "a")
                ampm = 1;
            else if (w == "pm" || w == "p")
                ampm = 2;
            if (ampm)
                ++end;
        }
        // Neither mark is present, so this number belongs to the date.
        if (!colon && !ampm)
            continue;
        if (tk[i].text.size() > 2)
            return false;
        if (ampm)
        {
            if (h > 12)
                return false;
            // On the 12-hour clock 12 stands for 0 before the afternoon shift: 12 AM gives 0, 12
            // PM gives 12 and 11 PM gives 23.
            if (h == 12)
                h = 0;
            if (ampm == 2)
                h += 12;
        }
        if (h > 23 || mi > 59 || s > 59)
            return false;
        // A "T" between an ISO date and the time is a separator.
        size_t begin = i;
        // Without this, the "t" of "1999-12-31T08:30" would be left behind and the date would
        // match no form.
        if (begin > 0 && tk[begin - 1].kind == Token::Word && tk[begin - 1].text == "t")
            --begin;
        tk.erase(tk.begin() + static_cast<std::ptrdiff_t>(begin), tk.begin() + static_cast<std::ptrdiff_t>(end));
        hour = h;
        minute = mi;
        second = s;
        found = true;
        return true;
    }
    return true;
}

bool IsPunct(const Token& t, const char* chars)
{
    return t.kind == Token::Punct && std::strchr(chars, t.text[0]);
}

// Takes its own copy of the tokens because it strips some of them. It matches only the form; day
// and month ranges are left to SetDateTime, so 31/12/1999 passes here with month 31 and fails
// there. A weekday is dropped without being compared with the date.
bool ParseDate(std::vector<Token> tk, bool& found, int& y, int& mo, int& d)
{
    found = false;
    // Leading weekday ("Friday, December 31, 1999").
    if (!tk.empty() && tk[0].kind == Token::Word && IsWeekdayWord(tk[0].text))
    {
        tk.erase(tk.begin());
        if (!tk.empty() && IsPunct(tk[0], ","))
            tk.erase(tk.begin());
    }
    // A trailing comma left between the date and a removed time.
    if (!tk.empty() && IsPunct(tk.back(), ","))
        tk.pop_back();
    // Nothing left is not an error: the text held only a time, and `found` stays false.
    if (tk.empty())
        return true;
    found = true;
    const auto num = [&](size_t i) { return i < tk.size() && tk[i].kind == Token::Number; };
    const auto word = [&](size_t i) { return i < tk.size() && tk[i].kind == Token::Word; };
    const auto punct = [&](size_t i, const char* chars) { return i < tk.size() && IsPunct(tk[i], chars); };

    // Both separators must be the same, and nothing may follow the third number.
    if (tk.size() == 5 && num(0) && num(2) && num(4) && punct(1, "/-.") && tk[3].text == tk[1].text)
    {
        if (tk[0].text.size() == 4) // 1999-12-31
        {
            y = tk[0].value;
            mo = tk[2].value;
            d = tk[4].value;
        }
        else // 12/31/1999
        {
            // With a short first number the order is month, day, year for all three separators, so
            // 12.31.99 is December 31, 1999.
            if (tk[0].text.size() > 2 || tk[2].text.size() > 2)
                return false;
            mo = tk[0].value;
            d = tk[2].value;
            y = ExpandYear(tk[4]);
        }
        return true;
    }
    // 31-Dec-1999, 31 Dec 1999, 31 December 1999
    {
        size_t i = 0;
        if (num(i) && tk[i].text.size() <= 2)
        {
            const Token& day = tk[i++];
            const bool sep = punct(i, "-/.");
            if (sep)
                ++i;
            if (word(i) && MonthFromWord(tk[i].text))
            {
                const int month = MonthFromWord(tk[i].text);
                ++i;
                // At this point i is just past the month, so i - 2 is the first separator, and the
                // second must equal it: "31-Dec/1999" is refused. Without a first separator the
                // year must follow directly.
                if (sep ? punct(i, tk[i - 2].text.c_str()) : true)
                {
                    if (sep)
                        ++i;
                    // The year must be the last token, so trailing text makes the form fail.
                    if (num(i) && i + 1 == tk.size())
                    {
                        d = day.value;
                        mo = month;
                        y = ExpandYear(tk[i]);
                        return true;
                    }
                }
            }
        }
    }
    // December 31, 1999; Dec 31 1999
    if (word(0) && MonthFromWord(tk[0].text) && num(1) && tk[1].text.size() <= 2)
    {
        size_t i = 2;
        if (punct(i, ","))
            ++i;
        if (num(i) && i + 1 == tk.size())
        {
            mo = MonthFromWord(tk[0].text);
            d = tk[1].value;
            y = ExpandYear(tk[i]);
            return true;
        }
    }
    // Reached also when the year is missing, as in "Dec 31".
    return false;
}

} // namespace

// ---- COleDateTime ------------------------------------------------------------

COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(std::time(nullptr));
}

// The cast selects the time_t assignment, which converts to local time, and not the DATE one,
// which would take the number as days.
COleDateTime::COleDateTime(const CTime& timeSrc) noexcept
{
    *this = static_cast<std::time_t>(timeSrc.GetTime());
}

// Stores the number unchecked and marks it valid even when it is out of range; IsValidDate and the
// part accessors do the range check.
COleDateTime& COleDateTime::operator=(DATE dtSrc) noexcept
{
    m_dt = dtSrc;
    m_status = valid;
    return *this;
}

COleDateTime& COleDateTime::operator=(std::time_t timeSrc) noexcept
{
    // The result is the local wall-clock time. tm counts years from 1900 and months from 0, hence
    // the offsets in the SetDateTime call.
    struct tm t;
    if (!localtime_r(&timeSrc, &t))
    {
        m_dt = 0.0;
        m_status = invalid;
        return *this;
    }
    SetDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return *this;
}

bool COleDateTime::IsValidDate() const noexcept
{
    std::int64_t s = 0;
    return m_status == valid && SecondsFromDate(m_dt, s);
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept
{
    if (!ValidParts(nYear, nMonth, nDay, nHour, nMin, nSec))
    {
        m_dt = 0.0;
        m_status = invalid;
        return invalid;
    }
    m_dt = DateFromParts(nYear, nMonth, nDay, nHour, nMin, nSec);
    m_status = valid;
    return valid;
}

// Leaves all six outputs untouched when it returns false.
bool COleDateTime::GetAsParts(int& nYear, int& nMonth, int& nDay, int& nHour, int& nMin, int& nSec) const noexcept
{
    afxdt::Parts p;
    if (!PartsFromDate(*this, p))
        return false;
    nYear = p.year;
    nMonth = p.month;
    nDay = p.day;
    nHour = p.hour;
    nMin = p.minute;
    nSec = p.second;
    return true;
}

// Expands to a whole function body: it declares p, which the argument refers to, and returns
// AFX_OLE_DATETIME_ERROR when there is no usable date. It can therefore stand only once in a
// function.
#define OLEDT_PART(expr)                                                                                               \
    afxdt::Parts p;                                                                                                    \
    if (!PartsFromDate(*this, p))                                                                                      \
        return AFX_OLE_DATETIME_ERROR;                                                                                 \
    return (expr)

int COleDateTime::GetYear() const noexcept
{
    OLEDT_PART(p.year);
}
int COleDateTime::GetMonth() const noexcept
{
    OLEDT_PART(p.month);
}
int COleDateTime::GetDay() const noexcept
{
    OLEDT_PART(p.day);
}
int COleDateTime::GetHour() const noexcept
{
    OLEDT_PART(p.hour);
}
int COleDateTime::GetMinute() const noexcept
{
    OLEDT_PART(p.minute);
}
int COleDateTime::GetSecond() const noexcept
{
    OLEDT_PART(p.second);
}
int COleDateTime::GetDayOfWeek() const noexcept
{
    OLEDT_PART(p.dayOfWeek + 1);
}
int COleDateTime::GetDayOfYear() const noexcept
{
    OLEDT_PART(p.dayOfYear);
}

#undef OLEDT_PART

// Two null dates are equal, but an invalid date equals nothing, not even itself. Valid ones are
// equal when less than half a second apart, which hides rounding error but means that equality
// does not carry over a chain of close values.
bool COleDateTime::operator==(const COleDateTime& date) const noexcept
{
    if (m_status == null && date.m_status == null)
        return true;
    if (m_status != valid || date.m_status != valid)
        return false;
    return std::fabs(ToLinear(m_dt) - ToLinear(date.m_dt)) < AFX_OLE_DATETIME_HALFSECOND;
}

bool COleDateTime::operator<(const COleDateTime& date) const noexcept
{
    if (m_status != valid || date.m_status != valid)
        return false;
    // Uses the same limit as operator==, so values too close to differ are not ordered either.
    // Comparing raw DATEs would put 18:00 on 1899-12-29 (-1.75) before 06:00 (-1.25); the linear
    // values -0.25 and -0.75 order them correctly.
    return ToLinear(date.m_dt) - ToLinear(m_dt) >= AFX_OLE_DATETIME_HALFSECOND;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& dateSpan) const noexcept
{
    COleDateTime result;
    // Invalid is tested first, so it outranks null when the operands have one of each.
    if (m_status == invalid || dateSpan.m_status == COleDateTimeSpan::invalid)
    {
        result.m_status = invalid;
        return result;
    }
    if (m_status == null || dateSpan.m_status == COleDateTimeSpan::null)
    {
        result.m_status = null;
        return result;
    }
    // Adding half a day to -1.25 gives -0.75 + 0.5 = -0.25 in linear days, hence -1.75, 18:00 on
    // the same day. Adding to the DATE itself would give -0.75, which is a day later.
    result.m_dt = FromLinear(ToLinear(m_dt) + dateSpan.m_span);
    if (!result.IsValidDate())
    {
        result.m_dt = 0.0;
        result.m_status = invalid;
    }
    return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& dateSpan) const noexcept
{
    // Negation keeps the span's status, so null and invalid spans act as they do in operator+.
    return *this + (-dateSpan);
}

// The difference is in linear days: from -1.25 to 0.25 is 0.25 + 0.75 = 1 day, not the 1.5 that
// the raw values suggest. The status follows the same precedence as in operator+.
COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const noexcept
{
    COleDateTimeSpan span;
    if (m_status == invalid || date.m_status == invalid)
        span.m_status = COleDateTimeSpan::invalid;
    else if (m_status == null || date.m_status == null)
        span.m_status = COleDateTimeSpan::null;
    else
        span.m_span = ToLinear(m_dt) - ToLinear(date.m_dt);
    return span;
}

CString COleDateTime::Format(DWORD dwFlags, LCID) const
{
    if (m_status == null)
        return CString();
    if (m_status == invalid)
        return CString("Invalid DateTime");
    afxdt::Parts p;
    std::int64_t day = 0;
    int sod = 0;
    if (!PartsFromDate(*this, p, &day, &sod))
        return CString();
    // Without a flag, day 0 is taken as "no date" and midnight as "no time", so 0.25 prints as
    // 6:00:00 AM. Day 0 is tested first, which lets 0.0 print as 12:00:00 AM and not as an empty
    // string. If both flags are given, the date flag wins.
    bool showDate = true, showTime = true;
    if (dwFlags & VAR_DATEVALUEONLY)
        showTime = false;
    else if (dwFlags & VAR_TIMEVALUEONLY)
        showDate = false;
    else if (day == 0)
        showDate = false;
    else if (sod == 0)
        showTime = false;
    char buf[64];
    std::string out;
    if (showDate)
    {
        std::snprintf(buf, sizeof buf, "%d/%d/%d", p.month, p.day, p.year);
        out = buf;
    }
    if (showTime)
    {
        // Hours 0 and 12 both print as 12, and 13 prints as 1.
        const int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
        std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", hour12, p.minute, p.second, p.hour < 12 ? "AM" : "PM");
        if (!out.empty())
            out += ' ';
        out += buf;
    }
    return CString(out.c_str());
}

CString COleDateTime::Format(LPCTSTR lpszFormat) const
{
    if (m_status == null)
        return CString();
    if (m_status == invalid)
        return CString("Invalid DateTime");
    afxdt::Parts p;
    // The status was tested first, so an invalid date gives its text even with a null format. A
    // value marked valid but out of range gives an empty string.
    if (!lpszFormat || !PartsFromDate(*this, p))
        return CString();
    return CString(afxdt::Format(lpszFormat, p).c_str());
}

bool COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID) noexcept
{
    // Marked invalid up front, so that each early return leaves the object in that state.
    m_dt = 0.0;
    m_status = invalid;
    std::vector<Token> tokens;
    if (!lpszDate || !Tokenize(lpszDate, tokens) || tokens.empty())
        return false;
    bool hasTime = false, hasDate = false;
    // The default date is day 0, so a time alone gives just the fraction: "6:00 AM" becomes 0.25.
    int h = 0, mi = 0, s = 0, y = 1899, mo = 12, d = 30;
    // The time goes first, because the date forms require that no other tokens remain.
    if (!ExtractTime(tokens, hasTime, h, mi, s))
        return false;
    if (!ParseDate(tokens, hasDate, y, mo, d))
        return false;
    // A lone weekday such as "Friday" arrives here with neither part.
    if (!hasDate && !hasTime)
        return false;
    // The flags act only after parsing, so a malformed date fails the call even when only the time
    // is wanted.
    if (!hasDate || (dwFlags & VAR_TIMEVALUEONLY))
    {
        y = 1899;
        mo = 12;
        d = 30;
    }
    if (dwFlags & VAR_DATEVALUEONLY)
        h = mi = s = 0;
    return SetDateTime(y, mo, d, h, mi, s) == valid;
}

// ---- COleDateTimeSpan ----------------------------------------------------------

void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
{
    // Parts may be negative or beyond their usual range and simply add up: 25 hours make 1 day and
    // 1 hour. Summing as doubles avoids integer overflow for large day counts.
    const double seconds = static_cast<double>(lDays) * kSecondsPerDay + nHours * 3600.0 + nMins * 60.0 + nSecs;
    m_span = seconds / kSecondsPerDay;
    m_status = valid;
}

// Division truncates toward zero, so each part of a negative span carries the sign: -1.5 days
// gives -1 day and -12 hours.
LONG COleDateTimeSpan::GetDays() const noexcept
{
    return static_cast<LONG>(RoundedSpanSeconds(m_span) / 86400);
}

// The hours left after whole days. A span of 93784 seconds is 1 day, 7384 / 3600 = 2 hours, 184 /
// 60 = 3 minutes and 4 seconds.
LONG COleDateTimeSpan::GetHours() const noexcept
{
    return static_cast<LONG>(RoundedSpanSeconds(m_span) % 86400 / 3600);
}

LONG COleDateTimeSpan::GetMinutes() const noexcept
{
    return static_cast<LONG>(RoundedSpanSeconds(m_span) % 3600 / 60);
}

LONG COleDateTimeSpan::GetSeconds() const noexcept
{
    return static_cast<LONG>(RoundedSpanSeconds(m_span) % 60);
}

// The whole span in hours with its fraction, unlike GetHours: 1.5 days gives 36.0.
double COleDateTimeSpan::GetTotalHours() const noexcept
{
    return static_cast<double>(RoundedSpanSeconds(m_span)) / 3600.0;
}

double COleDateTimeSpan::GetTotalMinutes() const noexcept
{
    return static_cast<double>(RoundedSpanSeconds(m_span)) / 60.0;
}

double COleDateTimeSpan::GetTotalSeconds() const noexcept
{
    return static_cast<double>(RoundedSpanSeconds(m_span));
}

// The comparison is exact, without the half-second tolerance of dates, and two invalid spans are
// equal.
bool COleDateTimeSpan::operator==(const COleDateTimeSpan& span) const noexcept
{
    if (m_status != span.m_status)
        return false;
    return m_status != valid || m_span == span.m_span;
}

bool COleDateTimeSpan::operator<(const COleDateTimeSpan& span) const noexcept
{
    return m_status == valid && span.m_status == valid && m_span < span.m_span;
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& span) const noexcept
{
    COleDateTimeSpan result;
    if (m_status == invalid || span.m_status == invalid)
        result.m_status = invalid;
    else if (m_status == null || span.m_status == null)
        result.m_status = null;
    else
        result.m_span = m_span + span.m_span;
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& span) const noexcept
{
    return *this + (-span);
}

COleDateTimeSpan COleDateTimeSpan::operator-() const noexcept
{
    // The copy carries the status over, which operator- relies on.
    COleDateTimeSpan result(*this);
    result.m_span = -m_span;
    return result;
}

CString COleDateTimeSpan::Format(LPCTSTR pFormat) const
{
    if (m_status == null || !pFormat)
        return CString();
    if (m_status == invalid)
        return CString("Invalid DateTimeSpan");
    std::string out;
    char buf[32];
    for (const char* s = pFormat; *s; ++s)
    {
        // A '%' at the very end is copied as it is; testing s[1] keeps the switch below from
        // stepping onto the terminator and the loop from running past it.
        if (*s != '%' || !s[1])
        {
            out += *s;
            continue;
        }
        // Steps onto the letter after '%'. With "%D %H:%M:%S", 93784 seconds print as "1
        // 02:03:04"; an unknown letter is copied together with its '%'.
        switch (*++s)
        {
        case 'D':
            std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(GetDays()));
            out += buf;
            break;
        case 'H':
            std::snprintf(buf, sizeof buf, "%02ld", static_cast<long>(GetHours()));
            out += buf;
            break;
        case 'M':
            std::snprintf(buf, sizeof buf, "%02ld", static_cast<long>(GetMinutes()));
            out += buf;
            break;
        case 'S':
            std::snprintf(buf, sizeof buf, "%02ld", static_cast<long>(GetSeconds()));
            out += buf;
            break;
        case '%': out += '%'; break;
        default:
            out += '%';
            out += *s;
            break;
        }
    }
    return CString(out.c_str());
}

// ---- archive forms ---------------------------------------------------------------

CArchive& operator<<(CArchive& ar, const COleDateTime& dateSrc)
{
    // The status goes first as an int, then the day count, which is written even for null or
    // invalid dates. The loading operator reads in the same order, so the two must change
    // together.
    ar << static_cast<int>(dateSrc.m_status);
    return ar << dateSrc.m_dt;
}

CArchive& operator>>(CArchive& ar, COleDateTime& dateSrc)
{
    int status = 0;
    ar >> status;
    // The number is taken as stored, without a check that it names one of the statuses.
    dateSrc.m_status = static_cast<COleDateTime::DateTimeStatus>(status);
    return ar >> dateSrc.m_dt;
}

CArchive& operator<<(CArchive& ar, const COleDateTimeSpan& dateSpanSrc)
{
    // Spans use the same layout as dates: the status as an int, then the double.
    ar << static_cast<int>(dateSpanSrc.m_status);
    return ar << dateSpanSrc.m_span;
}

CArchive& operator>>(CArchive& ar, COleDateTimeSpan& dateSpanSrc)
{
    int status = 0;
    ar >> status;
    dateSpanSrc.m_status = static_cast<COleDateTimeSpan::DateTimeSpanStatus>(status);
    return ar >> dateSpanSrc.m_span;
}
