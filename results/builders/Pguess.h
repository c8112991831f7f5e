// PGUESS, the starting guesses of the pool qualities of a nonlinear model:
// applied to the solver's variables before a solve, and written back from a
// solution as a model input workbook in the PGUESS layout.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringList.h"
#include "platform/afx/Types.h"

#include <vector>

class CResultsContext;
class CQuorModelFile;
class CTableFilTable;

// One solver variable: its name and its current (or solved) value.
struct CPguessVariable
{
    CString m_strName;
    double m_dValue = 0;
};

// A variable's position in the solver's bound arrays; the index is sorted by name.
struct CPguessNameIndex
{
    CString m_strName;
    int m_nIndex = 0;
};

// The pool and quality of a PGUESS variable name: characters 2 to 4 and 5 to
// 7, or with bLongNames and a name longer than 9 characters 2 to 7 and 8 to
// 10; the period code is the character after the quality.
void SplitPguessName(const CString& strName, bool bLongNames, CString& strPool, CString& strQuality,
                     CString& strPeriod);

// Starts each listed variable that sits at (or beside) one of its bounds from
// its PGUESS value (the quality + period row first in a periodic model),
// when that value lies strictly inside the bounds. Cells left empty and the
// value 999 leave the variable alone. TRUE.
BOOL ApplyPguessInitialValues(std::vector<CPguessVariable>& variables, const CTableFilTable& pguess,
                              const CQuorModelFile& model, const CStringList& pguessNames,
                              const std::vector<CPguessNameIndex>& nameIndex, const double* pLower,
                              const double* pUpper, BOOL bLongNames);

// Writes the solved pool qualities in the PGUESS layout: qualities down the
// first column (and, for a periodic model, quality + period below them),
// pools across row 5, the cached PGUESS table's pools first. More pools than
// a worksheet holds go to further workbooks named with 1, 2, ... 9, then a,
// b, ... before the extension's dot. FALSE (after message 11007 naming the
// file) when a workbook cannot be created, or when the solution holds more
// distinct qualities or pools than nCapacity.
BOOL ExportPguessWorkbook(const CString& strPath, int nCapacity, const CString& strModelName,
                          const std::vector<CPguessVariable>& solution, CQuorModelFile& model,
                          const CStringList& pguessNames, CResultsContext& exportObject);
