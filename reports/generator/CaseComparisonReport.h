// The case comparison reports: for the cases chosen, each chosen section as a
// table with a row per item and a column per case, written as HTML, paged
// text and a workbook, as the comparison's configuration file asks.
#pragma once

#include "reports/ReportGenerator.h"

#include "platform/afx/String.h"

#include <vector>

class CDbConnection;

struct CComparedCase
{
    int caseNumber = 0;
    long long solutionId = 0; // 0: the latest solution holding the case
};

// The cases of a selected-case text ("2:18;5:21;").
std::vector<CComparedCase> ParseComparedCases(const CString& selectedCaseText);

// Writes the reports the configuration file asks for into `folder`; the files
// written are added to `written`. FALSE with the reason.
BOOL WriteCaseComparisonReports(CDbConnection& db, const CString& configurationPath,
                                const std::vector<CComparedCase>& cases, const CString& folder,
                                IReportProgressSink& sink, std::vector<CString>& written, CString& error);

// The case list of a results database: "case:solution;" for every case of a
// solution of the model named by the folder's last part (any solution when
// the database names no model), the latest solution of each case, ascending.
CString QueryCaseSolutionList(CDbConnection& db, const CString& modelFolder);
