#include "model/settings/SettingLimits.h"

#include "platform/afx/NameLists.h"
#include "model/settings/ModelSettingValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

const std::vector<SizeSettingLimit>& SizeSettingLimits()
{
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
struct IntegerRange
{
    const char* name;
    long long minimum;
    long long maximum;
};

const IntegerRange kIntegerRanges[] = {
    {"MAXSTEP", 0, 2},
    {"PrintNthNode", 1, 2147483647LL},
    {"RestPeriods", 0, 36},
    {"MaxValidationSummaryLineLength", 80, 500},
    {"MaxValidationTagDisplayWidth", 10, 500},
};

CString RangeProblem(const CString& name, long long minimum, long long maximum)
{
    CString text;
    text.Format("%s may be %lld to %lld", name.GetString(), minimum, maximum);
    return text;
}
} // namespace

CString NumericSettingProblem(const CString& name, double value)
{
    if (!std::isfinite(value))
        return name + " takes a finite number";
    if (const SizeSettingLimit* limit = FindSizeSettingLimit(name))
    {
        if (value < limit->minimum || value > static_cast<double>(limit->Maximum()))
            return RangeProblem(name, limit->minimum, limit->Maximum());
        return CString();
    }
    for (const IntegerRange& range : kIntegerRanges)
        if (name == range.name &&
            (value < static_cast<double>(range.minimum) || value > static_cast<double>(range.maximum)))
            return RangeProblem(name, range.minimum, range.maximum);
    return CString();
}

namespace
{
// NOTE1 to NOTE20, TITLE1 to TITLE3.
bool IsNumbered(const CString& name, const char* stem, int last)
{
    const int n = static_cast<int>(std::strlen(stem));
    if (name.GetLength() <= n || name.Left(n) != stem)
        return false;
    const CString digits = name.Mid(n);
    for (int i = 0; i < digits.GetLength(); ++i)
        if (digits[i] < '0' || digits[i] > '9')
            return false;
    const int number = std::atoi(digits.GetString());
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
    if (IsNumbered(name, "NOTE", 20) || IsNumbered(name, "TITLE", 3))
        return value.GetLength() > 24 ? LengthProblem(value, 24) : CString();
    if (OneOf(name, {"DatabaseSharedDir", "DatabaseOutputFile"}))
        return value.GetLength() > 256 ? LengthProblem(value, 256) : CString();
    if (name == "CaseStack")
        return value.GetLength() > 4000 ? LengthProblem(value, 4000) : CString();
    return value.GetLength() > kLongestSettingText ? LengthProblem(value, kLongestSettingText) : CString();
}
