// The matrix file the engine hands the solver (MPSPROB.MPS), written from a
// neutral description of the matrix. The layout serves both of its readers:
// the solver's own MPS reader, which refuses a file whose NAME line does not
// carry byte 0xFF at offset 67 and sizes its arrays from the file size, and
// the system's MPS reader, which keeps only the first name/value pair of a
// record. So: the NAME line "NAME      %20s %29s       %c" with the two
// generation stamps and byte 255; the objective row OBJFN first (type N);
// every column's coefficients together, one per record
// "    %-9s %-9s %s" with the value at least 12 characters wide and 9
// significant digits (single-precision table values round-trip); explicit
// zeros kept, since later updates may change them; then RHS ("RHS1"),
// RANGES and BOUNDS ("BND1"), the special ordered sets (SOS) and ENDATA.
// Integer and binary columns stand between MARKER records ('INTORG' and
// 'INTEND'); an integer column always gets an explicit upper bound (PL when
// it has none), since some readers take an integer column without one as
// binary. A semi-continuous column carries its upper bound as an SC bound.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <utility>
#include <vector>

namespace formats
{

struct EngineMatrixRow
{
    std::string name;
    char type = 'N'; // N, E, L or G
    double rhs = 0;
    bool hasRange = false;
    double range = 0; // MPS range value of the row
};

struct EngineMatrixColumn
{
    std::string name;
    std::vector<std::pair<int, double>> entries; // row index, coefficient (zeros kept)
    double lower = 0;
    double upper = 1e30; // 1e30: no upper bound; lower -1e30: no lower bound
    // C continuous, I integer, B binary (0 or 1), S semi-continuous (0, or
    // between lower and upper).
    char kind = 'C';
};

// A special ordered set: type 1 (at most one member non-zero) or 2 (at most
// two, adjacent in the order of their weights).
struct EngineMatrixSos
{
    std::string name;
    int type = 1;
    int priority = 0;
    std::vector<std::pair<int, double>> members; // column index, weight
};

struct EngineMatrix
{
    std::string stamp1;                // up to 20 characters
    std::string stamp2;                // up to 29 characters
    std::vector<EngineMatrixRow> rows; // row 0 is the objective
    std::vector<EngineMatrixColumn> columns;
    std::vector<EngineMatrixSos> sos;
};

// A value with 9 significant digits, right-aligned in at least 12 characters,
// locale-free ("1", "-2.5", "1.23456789e+15").
std::string FormatEngineMatrixValue(double value);
// The whole file as bytes.
std::string FormatEngineMatrix(const EngineMatrix& matrix);
// Writes it under a temporary name and renames it over the target, so that no
// reader ever sees a half-written matrix. FALSE with `error` when it fails.
bool WriteEngineMatrix(const CString& path, const EngineMatrix& matrix, CString& error);
// The same from the parts of a matrix, formatted and written a chunk at a time.
bool WriteEngineMatrix(const CString& path, const std::string& stamp1, const std::string& stamp2,
                       const std::vector<EngineMatrixRow>& rows, const std::vector<EngineMatrixColumn>& columns,
                       CString& error, const std::vector<EngineMatrixSos>& sos = {});

} // namespace formats
