// SOLUTION.FIL: the binary solution file of every LP or MIP step. Two header
// records, then one record per row (the objective first, then the matrix rows
// in matrix order) and one per column. Integers are 32-bit little-endian;
// values are 4-byte floats (narrow layout) or 8-byte doubles (the wide layout
// "solutionfil.fil" of nonlinear models, with 61-byte names).
//
// Narrow layout, header record 1 (72 bytes):
//    0 int32 row records (objective included)   4 int32 records in the file
//    8 int32 nonzero coefficients              12 int32 simplex iterations
//   16 float objective value                    20 char[2] "OP", "UN", "NO"
//   22 char[16] " Problem Status:"              38 char[5] blanks
//   43 char[29] status text, blank-padded
// Header record 2 (32 bytes): float optimality tolerance, 28 blanks.
// Record (41 bytes): int32 index, char[9] name, int32 status, 6 floats.
// The wide layout has an 8-byte objective and 4 bytes more (80), an 8-byte
// tolerance and 32 blanks (40), and records of 4 + 61 + 4 + 6 x 8 = 117 bytes.
#pragma once

#include "platform/afx/String.h"

#include <cstdint>
#include <string>
#include <vector>

enum SolutionStatus
{
    SOLSTAT_FREE = 1,       // free row (objective and other N rows)   "FR"
    SOLSTAT_BASIC = 2,      //                                          "BS"
    SOLSTAT_FIXED = 3,      // equality row or column with equal bounds "EQ"
    SOLSTAT_UPPER = 4,      // at its upper limit                       "UL"
    SOLSTAT_LOWER = 5,      // at its lower limit                       "LL"
    SOLSTAT_INFEASIBLE = 6, // outside its limits                       "**"
    SOLSTAT_UNKNOWN = 7,    //                                          "  "
    SOLSTAT_UNBOUNDED = 8,  // carries the direction of unboundedness   "++"
};

// The two-letter code the primal/dual listing prints for a status (7's for
// any code outside 1..8).
const char* SolutionStatusListingCode(int status);

enum class SolutionLayout
{
    Narrow, // SOLUTION.FIL
    Wide,   // solutionfil.fil of the nonlinear solve driver
};

// The problem status a solve ends with, as the header records it.
enum class SolutionProblemStatus
{
    NotStarted, // empty code (two NUL bytes), "NON-OPTIMAL Solution"
    Optimal,    // "OP", "Unique OPTIMAL Basic Solution"
    Infeasible, // "NO", "INFEASIBLE Problem"
    Unbounded,  // "UN", "UNBOUNDED Objective Function"
    Other,      // "NO", "NON-OPTIMAL Solution"
};

struct SolutionHeader
{
    std::int32_t rowRecords = 0;
    std::int32_t totalRecords = 0;
    std::int32_t nonzeros = 0;
    std::int32_t iterations = 0;
    double objective = 0;
    std::string statusCode = std::string(2, '\0'); // exactly 2 bytes
    std::string statusLabel = " Problem Status:";  // 16 bytes
    std::string statusGap = "     ";               // 5 bytes
    std::string statusText;                        // 29 bytes, blank-padded when written
    double tolerance = 0;                          // header record 2

    // Sets the code and the text for the status.
    void SetProblemStatus(SolutionProblemStatus status);
    // What the listing reports: "OPTIMAL Basic Solution" for "OP"; with the
    // gap blank "UNBOUNDED Solution" for "UN" and "NON-OPTIMAL Solution" for
    // "NO"; otherwise the stored status text.
    CString ListingStatusText() const;
    int ColumnRecords() const { return totalRecords - rowRecords; }
};

struct SolutionRecord
{
    std::int32_t index = 0;
    CString name;
    std::int32_t status = SOLSTAT_UNKNOWN;
    // Rows: activity, slack, lower limit, upper limit, dual value, 0.
    // Columns: activity, cost, lower bound, upper bound, reduced cost,
    // coefficient in the OBJFN00 row.
    double values[6] = {0, 0, 0, 0, 0, 0};
};

// Infinite limits as stored: 1e30 in the narrow layout reads back as the
// float nearest to 1e30 (1.0000000150474662e30), in the wide layout as 1e30.
bool IsSolutionPlusInfinity(double value);
bool IsSolutionMinusInfinity(double value);

std::size_t SolutionHeaderBytes(SolutionLayout layout); // both header records: 104 or 120
std::size_t SolutionRecordBytes(SolutionLayout layout); // 41 or 117

// The narrow layout keeps 4-byte floats, which is what its readers rely on;
// the listings and the results database want the solver's own doubles. Next
// to a narrow file its writer therefore keeps a doubles file (the name with
// the extension ".DBL"): a tag, a digest of the narrow file's bytes, then the
// objective, the tolerance and every record's six values as 8-byte doubles.
// The digest ties it to those very bytes, so a narrow file written or copied
// by anything else never takes another solution's doubles.
CString SolutionDoublesPath(const CString& solutionPath);

// Builds the file in memory and saves it in one go (through a temporary file,
// so that a failed write leaves the previous file as it was).
class CSolutionFileWriter
{
public:
    explicit CSolutionFileWriter(SolutionLayout layout = SolutionLayout::Narrow);

    // Writes both header records; must come first.
    void WriteSolutionHeader(const SolutionHeader& header);
    // Appends one record. Infinite limits are handed as -1e20 / 1e20 and
    // stored as -1e30 / 1e30: an activity (value 1) of -1e20 or less or 1e20
    // or more, a lower limit (value 3) of -1e10 or less, an upper limit
    // (value 4) of 1e10 or more; every other value is stored as the nearest
    // float (narrow) or unchanged (wide).
    void WriteSoln(int index, const char* name, int status, double v1, double v2, double v3, double v4, double v5,
                   double v6);
    void WriteRecord(const SolutionRecord& record);

    std::size_t RecordCount() const { return m_records; }
    const std::string& Bytes() const { return m_bytes; }
    // The doubles file's bytes for the narrow file's bytes (narrow layout only).
    std::string DoublesBytes() const;
    // FALSE with `error` ("Error writing "<path>": ...") when the file cannot
    // be written. A narrow file gets its doubles file too; when that cannot
    // be written the narrow file alone stands (its readers fall back to it).
    bool Save(const CString& path, CString& error) const;

private:
    SolutionLayout m_layout;
    std::string m_bytes;
    std::string m_doubles; // narrow layout: objective, tolerance, the records' values
    std::size_t m_records = 0;
};

// The null solution of a loaded but not optimized problem: the header with
// the given counts, then for every name (the objective record's name first,
// then the matrix rows, then the columns) a record with status 1 and six zeros.
bool WriteNullSolutionFile(const CString& path, const SolutionHeader& header, const std::vector<std::string>& rowNames,
                           const std::vector<std::string>& colNames, CString& error);

struct SolutionFileData
{
    SolutionHeader header;
    std::vector<SolutionRecord> records; // rows first (header.rowRecords of them), then columns
    std::vector<CString> notes;          // "<name> ISTAT= <code>" for codes read as 7

    int RowCount() const { return header.rowRecords; }
    int ColumnCount() const { return header.totalRecords - header.rowRecords; }
};

// Reads a solution file. A file whose row count is negative, whose total is
// below the row count or whose size does not match its counts is refused
// with a message naming the file. A record status outside 1..8 reads as 7
// and leaves a note.
bool ReadSolutionFile(const CString& path, SolutionFileData& data, CString& error,
                      SolutionLayout layout = SolutionLayout::Narrow);
bool ParseSolutionFile(const std::string& bytes, const CString& displayName, SolutionFileData& data, CString& error,
                       SolutionLayout layout = SolutionLayout::Narrow);
// Reads a narrow solution file with the values of its doubles file when it
// has one that belongs to its bytes (else the floats, as ReadSolutionFile).
bool ReadSolutionFileWithDoubles(const CString& path, SolutionFileData& data, CString& error);
// Puts the doubles of `doubles` (a doubles file's bytes) into `data`, read
// from the narrow file's `narrowBytes`; false (data untouched) when they do
// not belong together.
bool ApplySolutionDoubles(const std::string& narrowBytes, const std::string& doubles, SolutionFileData& data);
