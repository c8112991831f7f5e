// The input cells behind the matrix entries that are out of scale: a
// coefficient, bound or row limit so large or so small that the solver may
// not use it, with the table cells of the tables the generation read whose
// value it was made from, so that a solve that fails on it names the cell the
// planner typed ("table PBONUS, row NC4PGS, column RON") beside the matrix
// row and column. The engine writes the entries of the matrix it generates
// (only the few out of scale: a matrix in scale has none); the solver's
// reason for a failed solve names the entry, and the run adds its cells.
//
// One entry a line, fields separated by tabs:
//   A|L|U|R  matrix row  matrix column  value  cells
// A a coefficient (row OBJFN: the objective's), L and U a column's lower
// and upper bound (no row), R a row's limit (no column); cells as
// EntrySource::cells says.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <vector>

namespace formats
{

struct EntrySource
{
    char kind = 'A';
    std::string row, column; // the matrix's names
    double value = 0;
    // The cells it may come from, the likeliest first, each as its value
    // and place: "-1e+30 (table PBONUS, row NC4PGS, column RON)", joined by
    // " or " when more than one cell is as likely.
    std::string cells;
};

bool WriteEntrySources(const CString& path, const std::vector<EntrySource>& sources, CString& error);
// False with `error` set when the file cannot be read or a line is not an entry.
bool ReadEntrySources(const CString& path, std::vector<EntrySource>& sources, CString& error);

// `text` (a solver's reason for a failed solve) with the cells of each entry
// it names: after "(row R, column C)" of a coefficient, "of column C" of an
// objective coefficient or a bound, "of row R" of a limit comes ", from the
// input CELLS,". Entries the text does not name add nothing.
std::string NameEntrySources(const std::string& text, const std::vector<EntrySource>& sources);

// NameEntrySources with the entries of the file at `path`; `text` as it is
// when the file is missing or cannot be read.
std::string NameEntrySourcesOfFile(const std::string& text, const CString& path);

} // namespace formats
