// After a run: the HTML, text and spreadsheet reports of the run's cases,
// made by the outside reporting component from the results database, and
// the hand-over of a SQL Server results database to the outside analytics
// component. Neither component is part of this build: their
// implementations are installed by the programs that have them; without one
// the run log says that they are not available.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <memory>
#include <vector>

class CQuorModelFile;

// What the reporting component is given.
struct CRunReportRequest
{
    CString resultsDatabasePath; // the Access results file
    CString resultsConnection;   // the SQL Server results database
    bool uniqueCases = false;    // CaseStackOn or WriteDatabase
    long long solutionId = 0;
    std::vector<int> caseNumbers; // the run's cases
    std::string reportSelectionXml;
    bool volumeBasis = false; // VOLBASIS
};

class IRunReportGenerator
{
public:
    virtual ~IRunReportGenerator() = default;
    // FALSE when the component stopped (the message says why).
    virtual BOOL Generate(const CRunReportRequest& request, CString& message) = 0;
};
using RunReportGeneratorFactory = std::function<std::unique_ptr<IRunReportGenerator>()>;
void SetRunReportGeneratorFactory(RunReportGeneratorFactory factory);

// The reports of the run's cases when reports are asked for (HTML or text
// reports on) and the run stored its results. The tables the scenario tool
// added are taken out of the model first. FALSE when nothing was generated.
BOOL GenerateRunReports(CQuorModelFile& model, const std::vector<int>& caseNumbers, bool resultsStored,
                        const CString& homeDirectory);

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
