/*
 * Hands a finished run's stored results to two outside components, one for reports and one for
 * analytics. GenerateRunReports gets its component from the factory held in g_reports, so that
 * must be set before the call. RunAnalyticsExport fills a request, taking catalog and server out
 * of the connection text with ConnectionKeywordValue.
 */
#include "engine/run/RunReports.h"

#include "app/core/NotAvailable.h"
#include "engine/run/ScenarioToolBridge.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"

namespace
{
RunReportGeneratorFactory g_reports;
} // namespace

void SetRunReportGeneratorFactory(RunReportGeneratorFactory factory)
{
    g_reports = std::move(factory);
}

BOOL GenerateRunReports(CQuorModelFile& model, const std::vector<int>& caseNumbers, bool resultsStored,
                        const CString& homeDirectory)
{
    CModelSettingValues& s = model.m_settings;
    // Done ahead of the checks below, so the tables leave the model even when no report is made.
    RemoveSetCreatedTablesFromModelTree(model);
    const bool asked = s.m_UseHtmlReportsOn.GetValue() != 0 || s.m_UseTxtReportsOn.GetValue() != 0;
    // The reports read the stored results: without them there is nothing to report.
    if (!asked || !resultsStored || caseNumbers.empty())
        return FALSE;
    // Calling an empty std::function would throw std::bad_function_call, hence the test; a factory
    // that returns null ends in the same branch.
    std::unique_ptr<IRunReportGenerator> generator = g_reports ? g_reports() : nullptr;
    if (!generator)
    {
        // The results are stored and the listings written: the reports are
        // the one thing missing, which the run log notes.
        NoteNotAvailable("The reporting component", "generating the HTML and text reports");
        return FALSE;
    }
    CRunReportRequest request;
    request.resultsDatabasePath = GetDatabaseOutputPath(model, homeDirectory);
    request.resultsConnection = s.m_DatabaseOutputConnection.GetValue();
    request.uniqueCases = s.m_CaseStackOn.GetValue() != 0 || s.m_WriteDatabase.GetValue() != 0;
    request.caseNumbers = caseNumbers;
    request.reportSelectionXml = model.m_reportSelectionXml;
    request.volumeBasis = s.m_VOLBASIS.GetValue() != 0;
    CString message;
    return generator->Generate(request, message);
}

CString ConnectionKeywordValue(const CString& connection, const char* keyword)
{
    int start = 0;
    // With "Data Source=SRV;Initial Catalog=Plan" and the keyword "Initial Catalog", the first
    // part ends at 15 and the next starts at 16, giving "Plan". After the last part start is the
    // length plus one, which ends the loop.
    while (start <= connection.GetLength())
    {
        int end = connection.Find(';', start);
        if (end < 0)
            end = connection.GetLength();
        const CString part = connection.Mid(start, end - start);
        const int equals = part.Find('=');
        if (equals >= 0 && part.Find(keyword) >= 0)
        {
            CString value = part.Mid(equals + 1);
            value.Trim();
            return value;
        }
        start = end + 1;
    }
    return CString();
}

BOOL RunAnalyticsExport(CQuorModelFile& model, CAnalyticsRequest* sent)
{
    CModelSettingValues& s = model.m_settings;
    if (!s.IsSqlServerOutput() || s.m_CreateCubeForSqlServer.GetValue() == 0)
        return FALSE;
    CAnalyticsRequest request;
    request.connection = s.m_DatabaseOutputConnection.GetValue();
    request.catalog = ConnectionKeywordValue(request.connection, "Initial Catalog");
    request.server = ConnectionKeywordValue(request.connection, "Data Source");
    // Copied out before the return, so the caller has the request although the result is FALSE;
    // the early return above leaves it untouched.
    if (sent != nullptr)
        *sent = request;
    ReportNotAvailable("The analytics component", "the results cube was not built");
    return FALSE;
}
