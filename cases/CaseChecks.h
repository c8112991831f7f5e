// Case bound checks: changes of CAPS, PROCLIM, PINV, SELL and BUY that alter
// the matrix's structure are recorded as generation reasons in the raw cases.
#pragma once

#include "cases/RawCase.h"

class CQuorIoTable;

// Reads the model's table and checks every raw case's changes of it.
// TRUE when the checks ran or the table has no source; FALSE after a warning.
BOOL CheckCaseBoundChanges(const CQuorModelFile& model, const CString& strTable, CRawCaseArray& cases);
// The checks over a base table already read.
void CheckCaseBoundChangesOn(const CQuorIoTable& base, const CString& strTable, CRawCaseArray& cases);
