// One row of a period query on the results database, read into a record by
// column position: SolutionID, CaseID, Description, Days, ReportFlag,
// PeriodID and Tag, in that order (the columns of RN_Period, and of PrPeriod
// when a query names those seven in this order). Nothing is matched by name:
// a query whose columns stand in another order fills the wrong members.
//
// Every column has a status beside its value: BINDSTATUS_OK when the value
// member holds the column of the current row, else why it does not (null,
// too long for its buffer, or not convertible to the member's type); the
// other columns of the row stay usable. Texts hold at most 80 characters; a
// longer one keeps its first 80 and is marked truncated.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CAdoRecordset;

// The status of a bound column (the record-binding status codes).
enum BindingStatus
{
    BINDSTATUS_OK = 0,
    BINDSTATUS_CANT_CONVERT = 2,
    BINDSTATUS_NULL = 3,
    BINDSTATUS_TRUNCATED = 4,
};

constexpr int kPeriodTextWidth = 80;

class CPeriodBinding
{
public:
    // Reads the recordset's current row; FALSE (and nothing read) when the
    // recordset has fewer than the seven columns or stands at its end.
    BOOL Read(const CAdoRecordset& rs);

    long SolutionID = 0;
    long CaseID = 0;
    CString Description;
    double Days = 0;
    long ReportFlag = 0;
    long PeriodID = 0;
    CString Tag;

    int SolutionIDStatus = BINDSTATUS_NULL;
    int CaseIDStatus = BINDSTATUS_NULL;
    int DescriptionStatus = BINDSTATUS_NULL;
    int DaysStatus = BINDSTATUS_NULL;
    int ReportFlagStatus = BINDSTATUS_NULL;
    int PeriodIDStatus = BINDSTATUS_NULL;
    int TagStatus = BINDSTATUS_NULL;
};

// The rows of the recordset, from its current row to its end, one record
// each; the period lists are keyed by PeriodID, so a row without one is left
// out.
std::vector<CPeriodBinding> ReadPeriodRows(CAdoRecordset& rs);
