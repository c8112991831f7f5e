// The range tables of the closing WINDUP step: PrRangeRHS (one record per
// constrained row) and PrRangeCost (one per column), handed to the results
// database of the application.
#pragma once

#include "platform/afx/String.h"

#include <vector>

struct CRangeRow
{
    int sequence = 0;
    CString name;
    double activity = 0, lower = 0, upper = 0, dual = 0, lowRange = 0, highRange = 0;
};

struct CRangeColumn
{
    int sequence = 0;
    CString name;
    double activity = 0, cost = 0, lower = 0, upper = 0, dj = 0, lowCost = 0, highCost = 0;
};

// The results database of the current model: its folder and the output file
// setting.
CString CurrentResultsDatabase(const CString& modelDirectory);

// Appends the records (infinite limits as -1e20 and 1e20). FALSE when the
// database refused a table; the caller goes on.
BOOL StoreRangeRows(const CString& database, const std::vector<CRangeRow>& rows);
BOOL StoreRangeColumns(const CString& database, const std::vector<CRangeColumn>& columns);
