/*
 * Keeps the one installed results writer, starting with one that logs an error and returns handle
 * 0 for a table.
 */
#include "app/core/ResultTableWriter.h"

#include "app/core/RunLog.h"

namespace {

std::unique_ptr<IResultTableWriter>& Installed()
{
    static std::unique_ptr<IResultTableWriter> writer = std::make_unique<CUnavailableResultTableWriter>();
    return writer;
}

}  // namespace

ResultTableHandle CUnavailableResultTableWriter::OpenTable(const CString& table, const CString& /*model*/)
{
    WriteRunMessage("Failed to open table: " + table + " (no results database is available on this platform)",
                    RUNMSG_ERROR);
    return 0;
}

IResultTableWriter& GetResultTableWriter()
{
    return *Installed();
}

void SetResultTableWriter(std::unique_ptr<IResultTableWriter> writer)
{
    // Null brings the unavailable writer back, so there is always one to return; the former writer
    // is destroyed, which ends references to it.
    Installed() = writer ? std::move(writer) : std::make_unique<CUnavailableResultTableWriter>();
}
