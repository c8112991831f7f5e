// The range report of the closing WINDUP step: the tables PrRangeRHS (one
// record per constrained row) and PrRangeCost (one per column), handed to
// the results database of the application, and the paged listing "Solution
// Range Report" (RANGEnnn.lst) with the same figures.
#pragma once

#include "platform/afx/String.h"

#include <string>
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

// The listing's text: a row section (when rows is set) and a column section
// (when columns is set), each starting a new page of 55 lines under the
// page header (date, version, page number, title, model directory).
std::string FormatRangeReport(const char* dateText, const CString& version, const CString& modelDirectory,
                              const std::vector<CRangeRow>* rows, const std::vector<CRangeColumn>* columns);
// "RANGE" + the case number as "%03d" (none without a current case) + ".lst".
CString RangeReportFileName(int caseNumber);

// What a WINDUP step's ranging gave: the row section (when row ranging ran)
// and the column section (when cost ranging ran).
struct RangeOutput
{
    bool hasRows = false, hasColumns = false;
    std::vector<CRangeRow> rows;
    std::vector<CRangeColumn> columns;
};

// The listing is written when the model's LstRangeReportOn and
// UseLstReportsOn are on.
bool RangeListingWanted();
// The listing's name for the current case.
CString RangeListingName();
// Writes the listing in the model directory (whole, through a temporary
// file); false when it cannot be written.
bool WriteRangeListing(const RangeOutput& out, const CString& modelDirectory, const CString& version);
// The tables of the sections that ran, in the model's results database. A
// case solved before the run's solution is recorded (the run's first case,
// whose closing solve comes before its results are stored and the results
// file is written anew) has them held until the next case's are stored or
// StorePendingRangeOutput is called once the case's results are written.
void StoreRangeOutput(const RangeOutput& out, const CString& modelDirectory);
// Stores the held range output under the run's solution and its own case
// (nothing held, or no solution yet: nothing happens); DropPendingRangeOutput
// forgets it (a new run).
void StorePendingRangeOutput();
void DropPendingRangeOutput();
// The listing (when wanted), then the tables (when the results database is
// in use); false when the listing could not be written.
bool FinishRangeOutput(const RangeOutput& out, bool listing, bool tables, const CString& modelDirectory,
                       const CString& version);
