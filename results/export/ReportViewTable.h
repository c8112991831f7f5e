// The report views of an SQLite results database, built from one table of
// view definitions: each view names its source (a results table, whose key
// columns are joined with the tables that describe them, or another view),
// an optional condition and its sort keys.
#pragma once

#include "platform/afx/String.h"

#include <cstddef>
#include <string>
#include <vector>

struct CReportViewText
{
    CString name;
    CString sql; // the SELECT the view stands for
    // The results table the view reads first hand; empty when it reads views.
    CString sourceTable;
};

// The RN_ and VN_ views in creation order (RN_Settings excepted: it is made
// with the report-writer views, since the program reads it itself).
const std::vector<CReportViewText>& GetNewReportViews();
// The same views one by one, each text made when it is first asked for (from
// any thread): their number, the name of each and its text.
std::size_t GetNewReportViewCount();
const CString& GetNewReportViewName(std::size_t at);
const CReportViewText& GetNewReportView(std::size_t at);
// The report-writer (RW_) views not written out by hand, in creation order.
const std::vector<CReportViewText>& GetReportWriterViews();

// The views a results database holds, in creation order: the node,
// settings and solution-value views, the RW_ set, then, when `newViews`
// (NewHtmlReportViewsWanted), the RN_ and VN_ set. The SQLite file and the
// server store make the same set.
std::vector<CReportViewText> GetReportViewsToCreate(bool newViews);
// What names that set among the sets the program makes.
std::string ReportViewsKey(bool newViews);

// Every stored report query, whether or not the database holds it as a
// view: the node, settings and solution-value queries, the RW_ set, then the
// RN_ and VN_ set. Report writers run them as they stand (as common table
// expressions), so they need no view in the database.
std::vector<CReportViewText> GetStoredReportQueries();
// The stored report queries' names, in the order GetStoredReportQueries
// gives them, and the query of each place in that list, its text made when it
// is first asked for (from any thread): a report reads a few of them.
const std::vector<CString>& GetStoredReportQueryNames();
const CReportViewText& GetStoredReportQuery(std::size_t at);
// The stored report query of a name, whatever the case of its letters (of
// two names that differ only so, the first GetStoredReportQueryNames
// lists); null when none has the name. Only the queries asked for have
// their texts made: the report-writer views' all at once, for a name of
// theirs ("RW_...") or a query that reads one.
const CReportViewText* FindStoredReportQuery(const CString& name);
// Whether a stored report query has the name (as FindStoredReportQuery
// finds it), told without making its text.
bool IsStoredReportQueryName(const CString& name);
// Whether the report-writer views' texts have been made in this process.
bool ReportWriterViewsMade();

// TRUE when the environment variable NEW_HTML_REPORT_ON asks for the RN_ and
// VN_ views: it is set, not empty, and reads as the number 0 (a value not
// beginning with a digit reads as 0; the leading digits count).
bool NewHtmlReportViewsWanted();

// The cases of a model's results, one row per case with the latest solution
// holding it, ascending by case: parameter $1 the model's name (compared
// without case). The same text serves the server store and the SQLite file.
extern const char* const kCaseSolutionListQuery;
