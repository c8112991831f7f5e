// The two binary files a recursion pass leaves for the solution collector.
// Both are little-endian without a signature; values are 32-bit floats in the
// single-precision layout and 64-bit doubles in the double-precision layout;
// names are fixed-width byte fields without terminator.
//
// PVTW.DAT: int32 P periods, int32 S streams, P period codes (1 byte each),
// S stream tags (4 bytes each), S x P values stream by stream (value (s, p)
// at s * P + p).
//
// Recursion.fil: five int32 section bounds (end of the recursed qualities,
// end of the calculated qualities, end of the general recursion items, end of
// the distributions, start of the susceptibilities), int32 N items, int32 C
// value columns (periods), int32 L passes; N first names and N second names
// (12 bytes each); when L > 0 the L objective values, L status bytes ("O" for
// an optimal pass), L LP iteration counts, L counts of properties and L counts
// of distributions out of tolerance (int32); C column codes (1 byte each);
// C x N values column by column (value (c, k) at c * N + k).
#pragma once

#include "platform/afx/String.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class RecursionPrecision
{
    Single, // floats
    Double, // doubles
};

struct CPvtwFile
{
    std::vector<char> periods;        // one code per period (' ' for a model without periods)
    std::vector<std::string> streams; // tags of at most 4 characters (trailing blanks dropped)
    std::vector<double> values;       // streams x periods

    double Value(std::size_t stream, std::size_t period) const { return values[stream * periods.size() + period]; }
};

struct CRecursionPass
{
    double objective = 0;
    char status = 'O';
    std::int32_t iterations = 0;
    std::int32_t propertiesOut = 0;
    std::int32_t distributionsOut = 0;
};

struct CRecursionFile
{
    std::array<std::int32_t, 5> bounds{}; // the five section bounds
    std::vector<std::string> firstNames;  // 12 bytes each in the file
    std::vector<std::string> secondNames;
    std::vector<CRecursionPass> passes;
    std::vector<char> columns;  // one period code per value column
    std::vector<double> values; // columns x items

    // The value of an item in a column (a period) it does not belong to.
    static constexpr double kNoValue = 1e30;
    static bool HasValue(double v) { return v < 0.5 * kNoValue && v > -0.5 * kNoValue; }

    std::size_t ItemCount() const { return firstNames.size(); }
    double Value(std::size_t column, std::size_t item) const { return values[column * firstNames.size() + item]; }
    // The item of that first name (and second name, when given), or -1.
    int Find(const std::string& firstName, const std::string& secondName = {}) const;
};

// The bytes of each file. Names longer than their field are cut; the value
// and name counts must agree with the period, stream and item counts.
std::string BuildPvtwFile(const CPvtwFile& file, RecursionPrecision precision);
std::string BuildRecursionFile(const CRecursionFile& file, RecursionPrecision precision);

// Reads the bytes back. A negative count, or one that announces more bytes
// than the file holds, is refused with the file name and the byte position of
// the count; so is a file longer than its counts.
bool ParsePvtwFile(const std::string& bytes, const CString& name, RecursionPrecision precision, CPvtwFile& file,
                   CString& error);
bool ParseRecursionFile(const std::string& bytes, const CString& name, RecursionPrecision precision,
                        CRecursionFile& file, CString& error);

// Whole-file read and write (written through a temporary file, so a failed
// write leaves the old file as it was).
bool ReadPvtwFile(const CString& path, RecursionPrecision precision, CPvtwFile& file, CString& error);
bool WritePvtwFile(const CString& path, const CPvtwFile& file, RecursionPrecision precision, CString& error);
bool ReadRecursionFile(const CString& path, RecursionPrecision precision, CRecursionFile& file, CString& error);
bool WriteRecursionFile(const CString& path, const CRecursionFile& file, RecursionPrecision precision, CString& error);
