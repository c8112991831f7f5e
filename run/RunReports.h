// After a run: the HTML, text and spreadsheet reports of the run's cases,
// made by the reporting component (reports/ReportGenerator.h) from the
// results database, and the hand-over of a SQL Server results database to the
// outside analytics component, which is not part of this build: without it
// the run log says that it is not available.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <string>
#include <vector>

class CQuorModelFile;
class IReportGenerator;

// The accumulated case list of a run whose analyses stored further solves
// as cases: each number once, in the order of recording.
void AddUniqueCaseNumber(std::vector<int>& accumulated, int caseNumber);
// The cases the end of a run covers (its reports, the results-database
// maintenance): the accumulated numbers, then each of the run's own cases
// not among them.
std::vector<int> MergeRunCases(const std::vector<int>& accumulated, const std::vector<int>& runCases);

// The run's report selection file, written into the model folder for the
// component: "AllPlants" holding the model's report selection, marked with
// PlantType "Global" for global models and "Local" otherwise.
constexpr const char* kRunReportSelectionFile = "QuorReports.xml";

// The model's report selection text: its stored copy brought in line with
// the default (LoadReportSelectionXml), or the default when it has none.
std::string ModelReportSelectionXml(CQuorModelFile& model);
// Writes the run's selection file; FALSE (with the reason) when the model's
// selection cannot be parsed or the file cannot be written. `earlier`, when
// given, is a selection file the run wrote before (the one its reports
// written ahead were chosen by): when it holds the same text it is moved into
// place instead of a new file being made.
BOOL WriteRunReportSelectionFile(CQuorModelFile& model, const CString& path, CString& error,
                                 const CString& earlier = CString());

// The reports of the run's cases when reports are asked for (HTML or text
// reports on) and the run stored its results. The tables the scenario tool
// added are taken out of the model first. FALSE when nothing was generated.
// `written`, when given, receives the files the component wrote.
// With automatic penalties re-running only the infeasible cases
// (AutomaticPenaltiesMode on, ApplyPenalties off), the `infeasible` cases are
// left out of the reports.
// `ahead`, when given, is the generator StartRunReportsAhead gave the run:
// the reports it wrote ahead are taken where they still hold. `failure`, when
// given, receives the run log's error when reports were asked for and some
// could not be written (empty otherwise).
BOOL GenerateRunReports(CQuorModelFile& model, const std::vector<int>& caseNumbers, bool resultsStored,
                        const CString& homeDirectory, std::vector<CString>* written = nullptr,
                        const std::vector<int>& infeasible = {}, std::unique_ptr<IReportGenerator> ahead = nullptr,
                        CString* failure = nullptr);

// The folder in the model folder where a run keeps the reports it writes
// ahead until it completes.
constexpr const char* kHeldReportsFolder = "HeldReports.tmp";

// A generator that writes each case's reports as soon as the case is stored
// (IReportGenerator::WriteCaseAhead), holding them in kHeldReportsFolder
// until GenerateRunReports takes them; null when the run's reports are not
// written ahead (no reports asked for, a server store, no component that
// writes ahead). Called once the run's first case is stored.
std::unique_ptr<IReportGenerator> StartRunReportsAhead(CQuorModelFile& model, long long solutionId,
                                                       const CString& homeDirectory);

// A report-only run: the reports of the cases stored in the model's results
// database by its last run (or of `cases`, when not empty), nothing generated
// or solved and no setting changed. FALSE with the reason (message 2694 when
// the results database holds no solution) and no report file written.
BOOL GenerateStoredResultsReports(CQuorModelFile& model, const CString& homeDirectory, const std::vector<int>& cases,
                                  std::vector<CString>& written, CString& failure);

// The reports a successful run opens when OpenReportOn is on, in order: for
// each case (base name: the report's name and the case "%06d") the
// primal/dual listing and text report, the summary listing and HTML report,
// the full solution listing, HTML and text report, each kind only when its
// setting is on (an HTML report through its frame page with `framePages`),
// a report whose row is off skipped; only files that exist.
std::vector<CString> ProducedReportsToOpen(const CQuorModelFile& model, const CString& folder,
                                           const std::vector<int>& caseNumbers, bool framePages);

// The value of a keyword ("Initial Catalog", "Data Source") of a connection
// text: the trimmed text after the first "=" of the first ";"-separated part
// that holds the keyword and an "="; empty when none does.
CString ConnectionKeywordValue(const CString& connection, const char* keyword);

// The analytics component's request: catalog, server and connection.
struct CAnalyticsRequest
{
    CString catalog;
    CString server;
    CString connection;
};
// FALSE (and nothing sent) unless the results go to SQL Server and
// CreateCubeForSqlServer is on; the request is filled from
// DatabaseOutputConnection. Without the component the run log says so.
BOOL RunAnalyticsExport(CQuorModelFile& model, CAnalyticsRequest* sent = nullptr);
