// The ranges of the settings that a client may set without the settings
// sheet's questions: the size limits of the Size Limits page (a value below
// the least is refused there; one above ten times the usual largest asks the
// planner, and so is refused where no one can be asked) and the texts whose
// length or words the sheet bounds.
#pragma once

#include "platform/afx/String.h"

#include <vector>

class CModelSettingValues;
class CSettingItem;

struct SizeSettingLimit
{
    const char* name;
    int minimum;
    int normalMaximum;
    // What a table may hold at most, whatever the planner answered (0: no
    // bound of its own): the buffers of a table read stay within it.
    long long tableMaximum = 0;
    // The largest value taken without asking the planner.
    long long Maximum() const { return 10LL * normalMaximum; }
};

// ModelTables, TableRows, TableColumns, TableRowColumns, LPMatrixRows, LPMatrixColumns,
// LPNonZeros, RecursedItems and RecursedCoefficients, in the page's order.
const std::vector<SizeSettingLimit>& SizeSettingLimits();
// The limit of a size setting by name (exact); null for any other name.
const SizeSettingLimit* FindSizeSettingLimit(const CString& name);

// A table size setting's value as a capacity to allocate: at least 1, at
// most the limit's tableMaximum (TableRows 1000000, TableColumns 100000,
// TableRowColumns 50000000: tens of megabytes, never gigabytes).
int SizeSettingCapacity(int value, const char* name);
// The first of TableRows, TableColumns and TableRowColumns whose value lies
// above what a table may hold, as "the setting TableColumns is 2147483647;
// a table may have at most 100000"; empty when all fit.
CString TableSizeSettingsProblem(const CModelSettingValues& settings);

// The check of a numeric setting's value: empty when it is taken, else why
// not ("TableColumns may be 200 to 15000"). A size setting takes its range
// above (with `largeSizeAnswered`, the planner has been asked about a value
// above ten times the usual largest: up to what a table may hold); MAXSTEP
// is one of its three choices (0 to 2); the pass limits MAXPASS, MAXPASS1,
// MAXPASS2 and MAXIPASS 1 to 1000000; MAXSTEPM 0 or 1; ARANGE 1 to 600;
// DatabaseModelID -1 (none) or a model database's number; P2 and P3 0 to 1;
// the tolerances ADSMALL, FSMALL, WSMALL, WLARGE, DAMP and PDSMALL the ranges
// the engine gives them; PrintNthNode, RestPeriods,
// MaxValidationSummaryLineLength and MaxValidationTagDisplayWidth the ranges
// of their fields on the sheet; any other number setting any finite number.
CString NumericSettingProblem(const CString& name, double value, bool largeSizeAnswered = false);

// The check of a text setting's value: empty when it is taken, else why not.
// The unit and currency texts are not empty (and, but for WGT, at most 24
// characters, as NOTE1-NOTE20 and TITLE1-TITLE3 are), the output database's
// kind "Access" or "SQL Server", the file and folder names at most 256
// characters, a case selection at most 4000, and every other text at most
// kLongestSettingText.
inline constexpr int kLongestSettingText = 4096;
CString TextSettingProblem(const CString& name, const CString& value);

// The one check of a value that any road stores into a setting (the
// automation's setters, the model file's reader, the settings sheets): the
// text read strictly as the setting's type (a whole number, a number, a date
// or a text), then the value's range above. Empty when it is taken, else why
// not, naming the setting ("MAXPASS may be 1 to 1000000").
CString SettingValueProblem(const CSettingItem& item, const CString& text, bool largeSizeAnswered = false);
