// MODIFY.DAT, the matrix update file the engine writes between recursion
// passes, and its side files QUORNEG.DAT (row codes whose coefficients may
// change sign) and BLNSPEC.DAT (a log of blend-specification updates).
//
// A record line has fixed columns (counted from 1):
//    1-7  row number or bound code        9-15  column number or RHS/range code
//   16-28 value                           32-40 row name       42-50 column name
// Lines beginning with "*" or ";" are comments ("*END" included: reading goes on).
// Rows are numbered 0..R-1 in matrix-file order (0: the objective); columns
// continue the count from R to R+C-1.
#pragma once

#include "platform/afx/String.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

// Row-field codes of the bound records.
enum ModifyRowCode : long
{
    MODIFY_FIX = 999999,              // lower and upper bound := value
    MODIFY_UPPER = 999998,            // upper bound := value
    MODIFY_LOWER = 999997,            // lower bound := value
    MODIFY_BINARY = 999996,           // column type := 'B'
    MODIFY_FIXED_CONTINUOUS = 999995, // type 'C', both bounds := value
    MODIFY_CONTINUOUS_UPPER = 999994, // type 'C', upper bound := value
    MODIFY_CONTINUOUS_LOWER = 999993, // type 'C', lower bound := value
};
// Column-field codes.
enum ModifyColumnCode : long
{
    MODIFY_RHS = 999998,
    MODIFY_RANGE = 999999,
};

struct ModifyRecord
{
    int line = 0; // line in the file, from 1
    long row = 0;
    long column = 0;
    double value = 0;
    CString rowName;
    CString columnName;
};

// Reads MODIFY.DAT. A number field that cannot be read is refused with
// "<path>(<line>): ..."; a field beyond the end of a short line is blank
// (number 0, empty name). `missing` tells that the file does not exist.
bool ReadModifyFile(const CString& path, std::vector<ModifyRecord>& records, CString& error, bool* missing = nullptr);
bool ParseModifyText(const std::string& text, const CString& displayName, std::vector<ModifyRecord>& records,
                     CString& error);
// One record line in the fixed columns (without the line end). The value
// takes the shortest form that reads back exactly when it fits 13 columns.
std::string FormatModifyRecord(long row, long column, double value, const char* rowName, const char* columnName);
bool WriteModifyFile(const CString& path, const std::vector<ModifyRecord>& records, CString& error);

// QUORNEG.DAT: the first three characters of each line are a code (a shorter
// line gives what it holds, its line end included); at most 1800 lines.
class CNegativeCodeList
{
public:
    static constexpr int kMaxCodes = 1800;
    // A missing file leaves the list empty and is no error.
    void Read(const CString& path);
    void Parse(const std::string& text);
    // TRUE when characters 2 to 4 of the row name are one of the codes.
    bool ContainsRowCode(const CString& rowName) const;
    const std::vector<std::string>& Codes() const { return m_codes; }

private:
    std::vector<std::string> m_codes;
};

// The loaded problem that the updates change: spans over the LP driver's
// arrays. Rows of the problem may differ from the rows of the matrix file
// (free rows dropped): `rowMap` gives, for every record row number 0..R-1,
// its problem row or -1 for a free row (the objective always -1).
struct ModifyTarget
{
    enum class Convention
    {
        Cplex,  // ranges stored negated; "Run aborting"; R-1 in the column message
        Xpress, // ranges stored as given; "run aborting"; R in the column message
    };
    Convention convention = Convention::Cplex;
    int fileRowCount = 0;                     // R, the objective row counted
    std::span<const int> rowMap;              // size R
    std::span<const std::string> rowNames;    // by problem row
    std::span<const std::string> columnNames; // by column (C of them)
    std::span<const int> colStart;            // per column
    std::span<const int> colCount;            // per column
    std::span<const int> rowIndex;            // per entry: problem row
    std::span<double> values;                 // per entry
    std::span<double> objective;              // per column
    std::span<double> lower;                  // per column
    std::span<double> upper;                  // per column
    std::span<char> colType;                  // per column, 'C' or 'B'; may be empty
    std::span<double> rhs;                    // per problem row
    std::span<double> range;                  // per problem row
    // Told of every new right-hand side, range and coefficient with the
    // record's names; the value is stored only when it answers true.
    std::function<bool(const CString& rowName, const CString& columnName, double value)> updateCoefficient;

    int ColumnCount() const { return static_cast<int>(columnNames.size()); }
    int ProblemRowCount() const { return static_cast<int>(rowNames.size()); }
};

struct ModifySettings
{
    double rsmall = 0;  // recursed-quality tolerance (raised to 1e-8 when smaller)
    double edsmall = 0; // error-distribution tolerance
};

struct ModifyOutcome
{
    std::vector<CString> warnings;                 // for the solver's warning operation ("*** %s\n")
    std::vector<CString> logLines;                 // for the solver's log, each ending in "\n"
    std::vector<std::string> blnspecLines;         // to append to BLNSPEC.DAT
    std::vector<std::pair<int, char>> typeChanges; // column and new type, in record order
    bool nonExistentCoefficient = false;           // write "Attempt to modify non-existent matrix coefficients"
    CString abortMessage;                          // the reason the update was refused
    int abortLine = 0;                             // its line in the file
};

// Applies the records to the problem. Every record is checked against the
// problem first: a record outside it (a row or column number that does not
// exist, a bound, objective or right-hand side beyond the arrays) refuses the
// whole update with `abortMessage` and `abortLine`, and nothing is changed.
// Name mismatches, free rows, tiny or sign-changing coefficients and missing
// coefficients are warnings and the update goes on.
bool ApplyModifyRecords(const std::vector<ModifyRecord>& records, ModifyTarget& target,
                        const CNegativeCodeList& negativeCodes, const ModifySettings& settings, ModifyOutcome& outcome);

// "BLNSPEC Update: %-9s%-9s%16.5e\n"
std::string FormatBlnspecLine(const CString& columnName, const CString& rowName, double value);
