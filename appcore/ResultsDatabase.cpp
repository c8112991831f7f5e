/*
 * Refuses requests to the results database by reporting the attempted action and returning FALSE.
 * Requests with an output parameter reset it first, so a caller never finds its earlier contents
 * there after the failure.
 */
#include "appcore/ResultsDatabase.h"

#include "appcore/NotAvailable.h"

namespace
{
const char kService[] = "The results database";
}

BOOL CUnavailableResultsDatabase::WriteTable(const CString&, const CResultsTable& table, BOOL)
{
    ReportNotAvailable(kService, CString("writing table " + table.m_strName).GetString());
    return FALSE;
}

BOOL CUnavailableResultsDatabase::AppendRows(const CString&, const CResultsTable& table)
{
    // The text is the same as for WriteTable, so the report does not tell an append from a write.
    ReportNotAvailable(kService, CString("writing table " + table.m_strName).GetString());
    return FALSE;
}

BOOL CUnavailableResultsDatabase::ReadTable(const CString&, const CResultsQuery& query, CResultsTable& out)
{
    // Assigning a fresh table drops old columns and rows together; the name is set afterwards
    // because this would wipe it.
    out = CResultsTable();
    out.m_strName = query.table;
    ReportNotAvailable(kService, CString("reading table " + query.table).GetString());
    return FALSE;
}

BOOL CUnavailableResultsDatabase::ListTables(const CString&, std::vector<CString>& tables)
{
    tables.clear();
    ReportNotAvailable(kService, "listing its tables");
    return FALSE;
}

BOOL CUnavailableResultsDatabase::DropTables(const CString&, const std::vector<CString>&)
{
    ReportNotAvailable(kService, "deleting tables");
    return FALSE;
}

BOOL CUnavailableResultsDatabase::RenameTable(const CString&, const CString& oldName, const CString&)
{
    ReportNotAvailable(kService, CString("renaming table " + oldName).GetString());
    return FALSE;
}

BOOL CUnavailableResultsDatabase::CompactDatabase(const CString&)
{
    ReportNotAvailable(kService, "compacting");
    return FALSE;
}

BOOL CUnavailableResultsDatabase::GetNextSolutionId(const CString&, long& solutionId)
{
    // Zero replaces the caller's value, so an earlier id cannot pass for a newly assigned one.
    solutionId = 0;
    ReportNotAvailable(kService, "assigning a solution id");
    return FALSE;
}
