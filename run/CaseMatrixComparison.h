// Whether a case's matrix, generated again for the case, solves exactly as
// the base case's matrix does. The case may hold rows and columns the base
// lacks (a CASE change to a stream no table holds adds its purchase column
// and balance row); they change nothing when they form an island of their
// own: the added columns appear only in added rows and free rows, each has
// the lower bound 0 and no gain in the objective (every solve maximises), and
// zero meets every added row. Everything the two matrices share must agree:
// row types, right-hand sides and ranges, column types, bounds and
// coefficients, and the special ordered sets (type, priority, members and
// their weights). The matrix names (they carry the time of generation) are
// not compared.
#pragma once

#include <string>

// False (with `error` set) when either file cannot be read; `alike` tells
// whether the case's matrix solves as the base's.
bool CaseMatrixSolvesAsBase(const std::string& baseMatrixPath, const std::string& caseMatrixPath, bool& alike,
                            std::string& error);
