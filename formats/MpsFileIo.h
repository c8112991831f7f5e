// The system's own MPS files on the in-memory matrix (CMpsFile): the reader
// that keeps one name/value pair per record and sorts the lists by name, the
// writer of the fixed layout, the number format of the matrix files, and the
// conversion of an extended-MPS (NEXF) nonlinear model into a linear matrix.
//
// The solver reads its matrix with its own reader (platform/lp), which keeps
// the file order; this one serves the nonlinear model generation, the
// recursion checks and the MPS simplification.
#pragma once

#include "formats/MpsFile.h"
#include "formats/NexfFile.h"
#include "formats/NlpRecords.h"

#include <string>
#include <vector>

// Reads an MPS file into the matrix: the name becomes the path, the lists are
// cleared, then ROWS (type, name), COLUMNS (column, row, value; a second pair
// on the line is ignored; marker lines hold no coefficient), RHS and RANGES
// (set, row, value) and BOUNDS (type, set, column, value; FR and BV may omit
// the value) are read, each record numbered in its list; the columns between
// an 'INTORG' and an 'INTEND' marker are marked integer. Sections other than
// these (NAME, ENDATA, SETS and unknown ones) are skipped, with a note for an
// unknown one. Comment lines ("*") leave the current section as it is. At the end rows and columns are sorted by name, right-hand
// sides and ranges by row name, bounds by type and column; the coefficients of
// a column keep the file order; a column whose records are not adjacent
// becomes two columns.
// FALSE with "<path>(<line>): ..." for a record with missing fields, a number
// that is not a number, an unknown bound type or a field longer than 255
// characters; FALSE with the reason when the file cannot be opened.
BOOL ReadMpsFile(const CString& path, CMpsFile& matrix, CString& error, std::vector<CString>* notes = nullptr);
BOOL ParseMpsText(const std::string& text, const CString& path, CMpsFile& matrix, CString& error,
                  std::vector<CString>* notes = nullptr);

// The matrix's bounds in the form a NEXF file gives them (the matrix's own
// MPS form is the LP solvers'). With `discrete` (the run solves the model's
// integer part): a semi-continuous column's SC bound, whose value is its
// upper bound with the minimum on its LO bound, becomes an UP bound and an SC
// bound at the minimum (a NEXF SC line holds the minimum); and, with
// `integerBounds`, each column read between integer markers gets LI at its
// lower bound and, when it has one, UI at its upper bound (0 and no upper
// bound unless its LO, UP, FX, FR or MI bounds say otherwise), which make it
// integer; binary and semi-continuous columns keep their own bounds. Without
// `discrete` the columns are relaxed as the LP solvers relax them: a binary
// column to [0, 1], a semi-continuous one to [0, its upper bound]. The
// bounds are sorted again.
void PrepareNexfBounds(CMpsFile& matrix, bool discrete, bool integerBounds);

// Writes the matrix in the fixed layout under the name "NexfToMps": every
// section line (also of an empty section), rows " %c  %-9s", coefficients
// "    %-9s %-9s %s" (rounded to single precision first), "RHS1" right-hand
// sides, "BND1" ranges and bounds " %2s %-9s %-9s %s", "ENDATA"; values in
// FormatNexfValue's form. The file is replaced only when it was written whole.
BOOL WriteNexfAsMps(const CString& path, const CMpsFile& matrix, CString& error);
std::string FormatMpsText(const CMpsFile& matrix, const char* name = "NexfToMps");

// Converts a NEXF file into the linear matrix, which the caller passes empty
// (the lists are added to, not cleared). Every tied term is evaluated at its
// factors' values (the initial values, which the initial-values file may
// override, else an FX bound on a "Q" factor); rows whose names begin with "Q"
// and have at least 10 characters are left out with their right-hand sides,
// bounds of "Q" columns serve only as factor values, and "SOFTBND" rows and
// terms are left out. Columns come out sorted by name and unique. Comment
// lines ("$") leave the current section as it is.
// `initialValuesPath` may be empty. FALSE when the NEXF file cannot be opened
// (the matrix untouched) or a record is damaged ("<path>(<line>): ...").
// How an empty line is taken: the conversion to MPS passes over it; the
// results export's reading of a case's matrix takes it, like any line that
// does not begin with a blank, as a line that selects no section, so the data
// lines after it are ignored until the next section line.
struct NexfReadOptions
{
    bool emptyLineEndsSection = false;
};
BOOL ReadNexfFile(const CString& path, CMpsFile& matrix, const CString& initialValuesPath, CString& error,
                  const NexfReadOptions& options = {});
// The same on text already in memory; `path` names it in messages.
BOOL ParseNexfText(const std::string& text, const CString& path, CMpsFile& matrix, const CString& initialValuesPath,
                   CString& error, const NexfReadOptions& options = {});

// The values of a nonlinear solution file over the value list (sorted by
// name): two header lines, then "name value" lines ("*" and "$" lines are
// comments); a name the list does not hold is passed over. FALSE when the
// file cannot be read.
BOOL ReadNexfSolutionValues(const CString& path, CRecordArray<CNLPCol>& values);
