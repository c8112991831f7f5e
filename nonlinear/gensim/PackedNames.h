// Packed name lists: names of one fixed width back to back, without
// separators, as the solver's by-name fetches and the blend-correlation
// calls take them. Position i is the name at characters i × width to
// (i + 1) × width - 1.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <vector>

// The names padded with blanks to the longest one, back to back; `width`
// receives that width (at least 1).
std::string PackNames(const std::vector<std::string>& names, int& width);
// The name at `position`, trailing blanks kept; `width` blanks when the
// position is outside the list.
CString GetPackedName(const CString& list, int position, int width);
// The value of the first position whose name equals `name` (compared over
// `width` characters); 1e30 when none does.
double LookupPackedValue(const CString& name, const CString& list, const double* values, int width);
// Sets `value` at every position whose name equals `name`; 0 when one was
// set, 1 when none.
int SetPackedValues(const CString& name, const CString& list, double value, double* values, int width);
// The entry (row r, column c) of a matrix stored column-major with `stride`
// rows, r and c the positions of the two names in their lists (`hint`, when
// not negative, tried first for the column); 0.0 when a name is absent.
double LookupPackedMatrixValue(int stride, const CString& column, const CString& columns, const CString& row,
                               const CString& rows, const double* matrix, int hint, int width);
// The derivatives of one output over the distinct input names, in the order
// of their first occurrence, from the derivative entries and their group
// numbers; 0, or 1 when the output is absent or owns no entry.
int ExtractOutputDerivatives(const CString& inputs, const CString& output, const CString& outputs,
                             const double* derivatives, const int* groups, double* result, int width);
