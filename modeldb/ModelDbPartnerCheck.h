// Records whose ids find no partner. The readers join each record of an EE_
// table to the tables that give its ids their tags (a material, a market,
// a plant with its node, a submodel row), so a record whose id finds no row
// there would be left out of its table unseen and the run would plan
// without it. The check finds such records first, so the read can refuse
// the table with the record named, as a workbook's row of an unknown
// material, market or plant is. Periods have their own check
// (ModelDbPeriodCheck.h).
#pragma once

#include "platform/afx/String.h"

#include <vector>

struct CModelDbReadContext;

struct CUnmatchedRecord
{
    CString source; // the EE_ table holding the record
    CString row;    // the row the record fills as far as its ids are known ("?" for the rest)
    CString column; // the column whose id finds no partner
    CString value;  // the id as stored ("NULL" when it has none)
    CString holder; // what should hold the id ("EE_MARKETS")
};

// The records of the EE_ tables behind the table (for a submodel table,
// those of the submodel `submodelId`) whose ids find no partner; false
// after a database error (its text in ctx.error).
bool FindUnmatchedRecords(CModelDbReadContext& ctx, const CString& tableName, long submodelId,
                          std::vector<CUnmatchedRecord>& found);

// The EE_ table and column of each join that the check covers for the
// table, "TABLE.COLUMN", in the order checked (for the tests and listings).
std::vector<CString> CheckedJoinsOf(const CString& tableName, bool global);
