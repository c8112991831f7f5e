// Records that name a period the model's database does not hold. The
// readers join each record to EE_PERIODS for its period's tag, so a record
// whose PERIODID has no EE_PERIODS row of the model would be left out of its
// table unseen; the check finds them first, so the read can refuse the table
// with the record named, as a workbook's column of an unknown period is.
#pragma once

#include "platform/afx/String.h"

#include <vector>

struct CModelDbReadContext;

struct CUnknownPeriodRecord
{
    CString source; // the EE_ table holding the record
    CString row;    // the row the record fills: its material, utility, capacity or name
    long long periodId = 0;
};

// The records of the EE_ tables behind the table that name an unknown
// period; false after a database error (its text in ctx.error).
bool FindUnknownPeriodRecords(CModelDbReadContext& ctx, const CString& tableName,
                              std::vector<CUnknownPeriodRecord>& found);
