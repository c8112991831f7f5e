// The ranges of the settings that a client may set without the settings
// sheet's questions: the size limits of the Size Limits page (a value below
// the least is refused there; one above ten times the usual largest asks the
// planner, and so is refused where no one can be asked) and the texts whose
// length or words the sheet bounds.
#pragma once

#include "platform/afx/String.h"

#include <vector>

class CModelSettingValues;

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
// above; MAXSTEP is one of its three choices (0 to 2); PrintNthNode,
// RestPeriods, MaxValidationSummaryLineLength and
// MaxValidationTagDisplayWidth the ranges of their fields on the sheet; a
// double setting any finite number.
CString NumericSettingProblem(const CString& name, double value);

// The check of a text setting's value: empty when it is taken, else why not.
// The unit and currency texts are not empty (and, but for WGT, at most 24
// characters, as NOTE1-NOTE20 and TITLE1-TITLE3 are), the output database's
// kind "Access" or "SQL Server", the file and folder names at most 256
// characters, a case selection at most 4000, and every other text at most
// kLongestSettingText.
inline constexpr int kLongestSettingText = 4096;
CString TextSettingProblem(const CString& name, const CString& value);
