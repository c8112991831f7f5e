/*
 * Supplies the fallback writer, whose open logs an error and returns handle 0, and passes the
 * installed writer to and from the services registry.
 */
#include "appcore/ResultTableWriter.h"

#include "appcore/RunLog.h"
#include "appcore/Services.h"

ResultTableHandle CUnavailableResultTableWriter::OpenTable(const CString& table, const CString& /*model*/,
                                                           int /*openMode*/, int* /*alreadyOpen*/)
{
    WriteRunMessage("Failed to open table: " + table + " (no results database is available on this platform)",
                    RUNMSG_ERROR);
    // alreadyOpen stays untouched, as the interface promises for a failed open.
    return 0;
}

IResultTableWriter& GetResultTableWriter()
{
    return Services::Get().resultTables();
}

void SetResultTableWriter(std::unique_ptr<IResultTableWriter> writer)
{
    Services::Get().SetResultTables(std::move(writer));
}
