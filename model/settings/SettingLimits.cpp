/*
 * Decides whether a value may be stored in a setting and, if not, says why in words. The checks
 * return a text that is empty when the value is taken, so a caller tests it with IsEmpty and can
 * pass it on. SettingValueProblem parses by the item's type and hands numbers to
 * NumericSettingProblem, which looks the name up among the size limits first and then in
 * kValueRanges; texts go to TextSettingProblem. The tables are constant, so the checks share no
 * changing state. SizeSettingCapacity differs in that it forces a size into bounds instead of
 * refusing it.
 */
#include "model/settings/SettingLimits.h"

#include "platform/afx/NameLists.h"
#include "model/settings/ModelSettingValues.h"
#include "model/settings/SettingItem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

const std::vector<SizeSettingLimit>& SizeSettingLimits()
{
    // The numbers are the least, the usual largest and, where a third is given, the most a table
    // may hold. TableRows thus runs from 800 to 24000 unasked and up to 1000000 once the planner
    // has answered.
    static const std::vector<SizeSettingLimit> limits = {
        {"ModelTables", 500, 500},
        {"TableRows", 800, 2400, 1000000},
        {"TableColumns", 200, 1500, 100000},
        {"TableRowColumns", 30000, 100000, 50000000},
        {"LPMatrixRows", 1000, 16000},
        {"LPMatrixColumns", 2000, 32000},
        {"LPNonZeros", 50000, 240000},
        {"RecursedItems", 1500, 6000},
        {"RecursedCoefficients", 9000, 36000},
    };
    return limits;
}

// The pointer leads into the static vector, which does not change once built, so it stays valid
// and must not be freed.
const SizeSettingLimit* FindSizeSettingLimit(const CString& name)
{
    for (const SizeSettingLimit& limit : SizeSettingLimits())
        if (name == limit.name)
            return &limit;
    return nullptr;
}

int SizeSettingCapacity(int value, const char* name)
{
    const SizeSettingLimit* limit = FindSizeSettingLimit(name);
    const long long most = limit && limit->tableMaximum > 0 ? limit->tableMaximum : value;
    // The inner max keeps the upper bound from falling below 1, as std::clamp requires: -5 without
    // a table bound gives 1, while 2147483647 for TableColumns gives 100000.
    return static_cast<int>(std::clamp<long long>(value, 1, std::max(1LL, most)));
}

CString TableSizeSettingsProblem(const CModelSettingValues& settings)
{
    const std::pair<const char*, int> values[] = {{"TableRows", settings.m_TableRows.GetValue()},
                                                  {"TableColumns", settings.m_TableColumns.GetValue()},
                                                  {"TableRowColumns", settings.m_TableRowColumns.GetValue()}};
    for (const auto& [name, value] : values)
    {
        const SizeSettingLimit* limit = FindSizeSettingLimit(name);
        // Only the table bound counts here: 30000 for TableRows passes, though
        // NumericSettingProblem refuses it while the planner has not been asked.
        if (limit && limit->tableMaximum > 0 && value > limit->tableMaximum)
        {
            CString text;
            text.Format("the setting %s is %d; a table may have at most %lld", name, value, limit->tableMaximum);
            return text;
        }
    }
    return CString();
}

namespace
{
// The range of a number setting. A range the engine checks in its SETUP and
// RECURSE tables is the same here, so that a value the engine would refuse
// is refused where it is stored.
struct ValueRange
{
    const char* name;
    double low, high;
    bool lowIncluded, highIncluded;
    bool whole;       // a whole number (the setting may be kept as a double)
    const char* said; // the range in words when it is not "low to high"
};

// A name belongs here only if it has no size limit, since those are looked up first and end the
// check. Rows with an excluded bound need their own words, because the default "low to high" reads
// as including both ends.
const ValueRange kValueRanges[] = {
    {"MAXSTEP", 0, 2, true, true, true, nullptr},
    {"PrintNthNode", 1, 2147483647.0, true, true, true, nullptr},
    {"RestPeriods", 0, 36, true, true, true, nullptr},
    {"MaxValidationSummaryLineLength", 80, 500, true, true, true, nullptr},
    {"MaxValidationTagDisplayWidth", 10, 500, true, true, true, nullptr},
    // The recursion's pass limits: at least one pass, and never so many
    // that a count of passes could leave the 32-bit range.
    {"MAXPASS", 1, 1e6, true, true, true, nullptr},
    {"MAXPASS1", 1, 1e6, true, true, true, nullptr},
    {"MAXPASS2", 1, 1e6, true, true, true, nullptr},
    {"MAXIPASS", 1, 1e6, true, true, true, nullptr},
    {"MAXSTEPM", 0, 1, true, true, true, nullptr},
    // -1: the model is kept in no model database.
    {"DatabaseModelID", -1, 2147483647.0, true, true, true, nullptr},
    {"ARANGE", 1, 600, true, true, true, nullptr},
    {"P2", 0, 1, true, true, false, nullptr},
    {"P3", 0, 1, true, true, false, nullptr},
    {"ADSMALL", 0, 1, true, false, false, "at least 0 and below 1"},
    {"FSMALL", 0, 1e30, true, false, false, "at least 0 and below 1e30"},
    {"WSMALL", 0, 1e30, true, false, false, "at least 0 and below 1e30"},
    {"WLARGE", 0, 1e30, false, true, false, "above 0 and at most 1e30"},
    {"DAMP", 0, 1, false, true, false, "above 0 and at most 1"},
    {"PDSMALL", 0, 1e30, true, true, false, "at least 0 and at most 1e30 (1e30: not set)"},
};

CString RangeProblem(const CString& name, long long minimum, long long maximum)
{
    CString text;
    text.Format("%s may be %lld to %lld", name.GetString(), minimum, maximum);
    return text;
}

CString RangeProblem(const ValueRange& range)
{
    if (range.said)
        return CString(range.name) + " may be " + range.said;
    CString text;
    // %.0f writes 2147483647 in full, where %g would give 2.14748e+09.
    if (range.whole)
        text.Format("%s may be %.0f to %.0f", range.name, range.low, range.high);
    else
        text.Format("%s may be %g to %g", range.name, range.low, range.high);
    return text;
}
} // namespace

namespace
{
// The range of the setting in words ("ARANGE may be 1 to 600"); empty when
// it has none.
CString RangeText(const CString& name)
{
    if (const SizeSettingLimit* limit = FindSizeSettingLimit(name))
        return RangeProblem(name, limit->minimum, limit->Maximum());
    for (const ValueRange& range : kValueRanges)
        if (name == range.name)
            return RangeProblem(range);
    return CString();
}
} // namespace

CString NumericSettingProblem(const CString& name, double value, bool largeSizeAnswered)
{
    // NaN must be stopped here: it fails every ordered comparison, so the size test below would
    // let it through.
    if (!std::isfinite(value))
        return name + " takes a finite number";
    if (const SizeSettingLimit* limit = FindSizeSettingLimit(name))
    {
        // Above ten times the usual largest the planner is asked; once
        // answered, a value up to what a table may hold stands.
        const double most = largeSizeAnswered
                                ? (limit->tableMaximum > 0 ? static_cast<double>(limit->tableMaximum) : 2147483647.0)
                                : static_cast<double>(limit->Maximum());
        // TableRows 50000 is refused against 24000 but taken against 1000000 once answered;
        // LPMatrixRows, with no table bound, may then go up to 2147483647.
        if (value < limit->minimum || value > most)
            return RangeProblem(name, limit->minimum, static_cast<long long>(most));
        return CString();
    }
    for (const ValueRange& range : kValueRanges)
    {
        if (name != range.name)
            continue;
        const bool inside = (range.lowIncluded ? value >= range.low : value > range.low) &&
                            (range.highIncluded ? value <= range.high : value < range.high);
        if (!inside)
            return RangeProblem(range);
        // Coming after the range test, this gives MAXPASS 2.5 the whole-number text, while 0.5 has
        // already been refused for its range.
        if (range.whole && value != std::floor(value))
            return name + " takes a whole number";
    }
    return CString();
}

namespace
{
// NOTE1 to NOTE20, TITLE1 to TITLE3.
bool IsNumbered(const CString& name, const char* stem, int last)
{
    const int n = static_cast<int>(std::strlen(stem));
    // The name must be longer than the stem, so digits has at least one character and digits[0]
    // below is valid.
    if (name.GetLength() <= n || name.Left(n) != stem)
        return false;
    const CString digits = name.Mid(n);
    for (int i = 0; i < digits.GetLength(); ++i)
        if (digits[i] < '0' || digits[i] > '9')
            return false;
    const int number = std::atoi(digits.GetString());
    // A leading zero is refused: NOTE1 and NOTE20 pass, NOTE01, NOTE0 and NOTE21 do not.
    return digits[0] != '0' && number >= 1 && number <= last;
}

CString LengthProblem(const CString& value, int most)
{
    CString text;
    text.Format("the value has %d characters; it may have at most %d", value.GetLength(), most);
    return text;
}
} // namespace

CString TextSettingProblem(const CString& name, const CString& value)
{
    // WGT is listed here but not in the next test, so it may not be empty, yet its length is
    // bounded only by kLongestSettingText at the end.
    if (OneOf(name, {"VOL", "GVOL", "WGT", "TIME", "MONEY", "MSCALETEXT"}) && value.IsEmpty())
        return "the value may not be empty";
    if (OneOf(name, {"VOL", "GVOL", "TIME", "MONEY", "MSCALETEXT"}))
        return value.GetLength() > 24 ? LengthProblem(value, 24) : CString();
    if (name == "DatabaseOutputFormat")
    {
        if (value == "Access" || value == "SQL Server")
            return CString();
        return "the value must be \"Access\" or \"SQL Server\"";
    }
    // NOTE21 is not a numbered name here and falls through to the general bound; an empty note or
    // title is taken.
    if (IsNumbered(name, "NOTE", 20) || IsNumbered(name, "TITLE", 3))
        return value.GetLength() > 24 ? LengthProblem(value, 24) : CString();
    if (OneOf(name, {"DatabaseSharedDir", "DatabaseOutputFile"}))
        return value.GetLength() > 256 ? LengthProblem(value, 256) : CString();
    if (name == "CaseStack")
        return value.GetLength() > 4000 ? LengthProblem(value, 4000) : CString();
    return value.GetLength() > kLongestSettingText ? LengthProblem(value, kLongestSettingText) : CString();
}

CString SettingValueProblem(const CSettingItem& item, const CString& text, bool largeSizeAnswered)
{
    const CString& name = item.GetName();
    switch (item.GetValueType())
    {
    case SETTING_TYPE_INT:
    {
        int value = 0;
        if (!TryParseSettingInt(text, value))
        {
            // The range, if there is one, joins the refusal: "MAXPASS takes a whole number
            // (MAXPASS may be 1 to 1000000)".
            const CString range = RangeText(name);
            return name + " takes a whole number" +
                   (range.IsEmpty() ? CString(" from -2147483648 to 2147483647") : " (" + range + ")");
        }
        return NumericSettingProblem(name, value, largeSizeAnswered);
    }
    case SETTING_TYPE_DOUBLE:
    {
        double value = 0;
        if (!TryParseSettingDouble(text, value))
        {
            const CString range = RangeText(name);
            return name + " takes a number" + (range.IsEmpty() ? CString() : " (" + range + ")");
        }
        return NumericSettingProblem(name, value, largeSizeAnswered);
    }
    case SETTING_TYPE_DATETIME: return item.IsValidValueText(text) ? CString() : name + " takes a date and time";
    default:
    {
        // Types without a case of their own are checked as text. TextSettingProblem does not name
        // the setting, so the name goes in front: "TITLE1: the value has 30 characters; it may
        // have at most 24".
        const CString why = TextSettingProblem(name, text);
        return why.IsEmpty() ? why : name + ": " + why;
    }
    }
}
