// The curves of a nonlinear model from the engine's table cache: "NONLIN"
// places curve numbers at (row, column) positions of the model; "CURVE"
// holds two rows per curve (row 2n-2 the x values of curve n, row 2n-1 its
// y values), one point per column where both are present.
#pragma once

#include "model/Curve.h"
#include "platform/afx/Types.h"

class CResultsContext;
class CQuorModelFile;
class CTableFilTable;

// Reads both tables of the model through the export's table-cache reader
// (a missing table reported as the reader does) and applies them.
BOOL ReadCurveTables(CResultsContext& e, CQuorModelFile* pModel, CCurveList& curves);

// The same on tables already read; a null table stands for one that could
// not be read. FALSE when NONLIN was read but is empty, or when no curve is
// known after it; TRUE otherwise. Curves without their two CURVE rows, or
// with fewer than two points, leave the list; curves numbered below 1 are
// not touched by CURVE.
BOOL ApplyCurveTables(const CTableFilTable* pNonlin, const CTableFilTable* pCurve, CCurveList& curves);
