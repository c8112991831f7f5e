// A case as matrix modifications: the case's model, built from the tables as
// the host merges the case into them, compared with the base matrix. Every
// difference of a bound, right-hand side, range, objective or existing
// coefficient becomes a MODIFY.DAT record with absolute values, numbered in
// matrix-file order (rows 0..R-1, columns R..R+C-1). A difference that needs
// structure the base lacks (a new row, column or coefficient, a changed row
// type) cannot be a modification: it is listed with the table, row and
// column it came from.
#pragma once

#include "formats/ModifyFile.h"
#include "lib/engine/EngineHost.h"
#include "lib/engine/LpMatrix.h"

#include <vector>

namespace qengine
{

struct CaseDifferences
{
    std::vector<ModifyRecord> records;
    std::vector<EngineIssue> structure;
};

CaseDifferences CompareWithBase(const LpMatrix& base, const LpMatrix& current);

} // namespace qengine
