// Case bound checks: changes of CAPS, PROCLIM, PINV, SELL and BUY that alter
// the matrix's structure are recorded as generation reasons in the raw cases.
#pragma once

#include "cases/RawCase.h"

class CQuorIoTable;

// The cells of a base table that the checks look at.
class CBoundCheckTable
{
public:
    virtual ~CBoundCheckTable() = default;
    virtual int GetColumnCount() const = 0;
    virtual CString GetColumnName(int column) const = 0;
    // The row that FindRowName of the table answers for the name, or -1.
    virtual int FindRow(const CString& name) const = 0;
    // The first row from `from` on whose name is the name, or -1.
    virtual int NextRowNamed(const CString& name, int from) const = 0;
    // The cell's number; 1e30 when the cell is empty.
    virtual double Cell(int row, int column) const = 0;
};

// Reads the model's table and checks every raw case's changes of it.
// TRUE when the checks ran or the table has no source; FALSE after a warning.
BOOL CheckCaseBoundChanges(const CQuorModelFile& model, const CString& strTable, CRawCaseArray& cases);
// The checks over a base table already read.
void CheckCaseBoundChangesOn(const CQuorIoTable& base, const CString& strTable, CRawCaseArray& cases);
void CheckCaseBoundChangesOn(const CBoundCheckTable& base, const CString& strTable, CRawCaseArray& cases);
