// The rule that moves a case's entries of submodel tables into the case's
// ROWS table, shared by the raw and the assembled cases: which entries move,
// the names their ROWS keys take, and the conflict with a ROWS entry that is
// already there. The two kinds of case differ only in how a period code is
// added to the keys, which the caller supplies.
#pragma once

#include "cases/CaseTable.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"

#include <functional>

// Adds the period code to the 7-character keys of `copy`, the ROWS entry made
// from `value` of the submodel table `table`; `rows` is the ROWS table it
// goes into. FALSE when no period applies: then a 7-character row key gets
// the last character of the column key.
using SubmodelPeriodRule =
    std::function<bool(const CCaseTable& table, const CCaseValue& value, const CCaseTable& rows, CCaseValue& copy)>;

// Moves every entry of the named submodel tables whose column is not "DUMMY"
// and has 4 characters (any length when the case has a period) into the ROWS
// table of `tables` (made for case `nCase` when missing): the column key is
// the table name followed by the entry's column, a row "OBJFN" becomes
// "OBJFN00", then the period rule. An entry whose keys the ROWS table holds
// already stops the move with the conflict warning (naming the case by
// `strCaseNumber`); FALSE then.
BOOL MoveSubmodelEntriesToRows(CCaseTableArray& tables, int nCase, const CString& strCaseNumber,
                               const CStringArray& submodelTables, bool bCasePeriod,
                               const SubmodelPeriodRule& addPeriod);
