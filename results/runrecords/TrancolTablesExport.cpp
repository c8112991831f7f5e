/*
 * Installs a function that copies the name and values of each TRANCOL report row into the export's
 * own row type and writes them with the headings, answering FALSE when no case export has been
 * prepared.
 */
#include "results/runrecords/TrancolTablesExport.h"

#include "results/QuorDbExport.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "solvers/TrancolReport.h"

void InstallTrancolTablesExport()
{
    SetTrancolTablesExport(
        [](const CTrancolReport& report, const CLPColIndex*) -> BOOL
        {
            CQuorDbExport* e = GetPreparedCaseExport();
            if (e == nullptr)
                return FALSE;
            std::vector<CQuorDbExport::CTranColRow> rows;
            rows.reserve(report.rows.size());
            for (const CTrancolRow& r : report.rows)
                rows.push_back({r.name, r.values});
            return e->WriteTrancolTables(rows, report.headings);
        });
}
