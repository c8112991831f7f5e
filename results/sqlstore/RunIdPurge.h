// Purging stored runs by id (the headless part of the purge dialog): the
// list of every case of every stored run, and the deletion of chosen cases
// from the Pr* tables of a results database in one transaction. A run whose
// last case goes loses its run-level rows as well.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <utility>
#include <vector>

class CDbConnection;

struct CStoredRunCase
{
    long solutionId = 0;
    double dateTime = 0; // OLE date
    CString description;
    CString modelName;
    long caseId = 0;
    CString caseName;
    CString status;
    double objective = 0;
};

// Every case of every stored run, by run and case; runs without PrCase or
// PrModel rows, and cases whose status PrSolutionStatus lacks, are not listed.
// Failures throw CDbException*.
std::vector<CStoredRunCase> ListStoredRunCases(CDbConnection& db);

// Deletes the (run, case) pairs from every table whose name begins with "Pr"
// and that has both SolutionID and CaseID columns; then every run left
// without a PrCase row leaves every "Pr" table with a SolutionID column and
// no CaseID column. All in one transaction: on a failure nothing is deleted
// and FALSE comes with the reason, naming the table.
BOOL PurgeRunCases(CDbConnection& db, const std::vector<std::pair<long, long>>& cases, CString& strWhy);
