// The TRANCOL report of the closing WINDUP step: for the non-basic variables
// that the column masks choose, their column of the optimal simplex tableau
// (B^-1 a), read at the basis positions whose variables the row masks
// choose, with the costs of those basic variables and the reduced costs of
// the chosen non-basic ones. One computation serves the paged listing
// "Solution TRANCOL Report" (TRANCOLnnn.lst), the workbook TRANCOLnnn, the
// older table QRTRNCOL and the results tables PrTrancolBasis and
// PrTrancolNonBasis (through the export the results subsystem installs).
//
// Variables are the problem's columns, then the slacks of its rows (the
// slack of row i is the column +e_i, named after the row). A variable that
// two column masks choose is reported once, under the first, so that every
// report row holds exactly one value per heading after "COST"; a tableau
// column the solver cannot give keeps its heading with 1e30 (no value) in
// every row.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/lp/LpTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace lp
{
class LpSolver;
}
class CLPColIndex;

// One report row: the basic variable's name ("DJ" for the reduced costs);
// value 0 its cost (1e30 for a slack and for "DJ"), value h the entry under
// heading h.
struct CTrancolRow
{
    CString name;
    std::vector<double> values;
};

struct CTrancolReport
{
    std::vector<CTrancolRow> rows; // "DJ" first when there is any row
    std::vector<CString> headings; // "COST", then the entering variables
    std::string listing;           // the paged listing's text (no page: empty)
};

// The optimal LP as the report reads it; the tableau comes from `solver`.
struct CTrancolProblem
{
    std::vector<CString> colNames, rowNames;
    std::vector<double> cost;        // per column, the cost the listing shows
    std::vector<double> reducedCost; // per column
    std::vector<double> slackDj;     // per row: the reduced cost of its slack
    std::vector<lp::BasisStatus> colStatus, rowStatus;
    lp::LpSolver* solver = nullptr;
};

struct CTrancolListingHeader
{
    const char* date = "";
    CString version;
    CString modelDirectory;
};

// The report for the masks (blank-separated texts of up to ten masks). FALSE
// when the solver has no basis to report on.
BOOL ComputeTrancolReport(const CTrancolProblem& problem, const CString& columnMasks, const CString& rowMasks,
                          const CTrancolListingHeader& header, CTrancolReport& report);

// "TRANCOL" + the case number as "%03d" (none without a case) + extension.
CString TrancolFileName(int caseNumber, const char* extension);

// The workbook of the report (nothing without rows): ROWNAMES and the
// headings on the first row, then each row's name and values (1e30 left
// empty), at most 254 headings and 16000 rows. FALSE with `error` when it
// cannot be written.
BOOL WriteTrancolWorkbook(const CTrancolReport& report, const CString& path, bool xlsx, CString& error);

// QRTRNCOL of the current model through the host table writer: one record
// per heading after "COST" and report row. FALSE at the first call that fails.
BOOL WriteQrTrancolTable(const CTrancolReport& report, const CString& runId, int caseNumber, const CString& modelName);

// The results subsystem's store of the report (PrTrancolBasis and
// PrTrancolNonBasis); the index is the sorted column name index when the
// model uses extended tags, else null.
using TrancolTablesExport = std::function<BOOL(const CTrancolReport& report, const CLPColIndex* index)>;
void SetTrancolTablesExport(TrancolTablesExport exporter);

// What the WINDUP step writes for the current model and case: the listing
// (LstTranColReportOn with UseLstReportsOn, without extended tags) with the
// workbook (TRNCLXLS) and QRTRNCOL (older output format) it brings, and the
// results tables (TranColReportOn or TRNCLXLS). `listingFailed` is set when
// the listing cannot be written (the caller aborts); workbook and table
// failures end that output only, with a warning through `warn`.
struct CTrancolOutputs
{
    bool listing = false, tables = false;
};
CTrancolOutputs TrancolOutputsWanted();
void WriteTrancolOutputs(const CTrancolProblem& problem, const CString& columnMasks, const CString& rowMasks,
                         const CTrancolListingHeader& header, const std::function<void(const CString&)>& warn,
                         CString& listingFailed);
