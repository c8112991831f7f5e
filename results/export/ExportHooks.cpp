/*
 * Holds the process-wide server store and legacy table writer behind replaceable pointers. Until a
 * setter installs another object, defaults answer: they refuse the connection and the legacy case
 * tables with a reason, and merely log that the run's table sources are left out.
 */
#include "results/export/ExportHooks.h"

#include "results/ResultsContext.h"

namespace
{

class CNotAvailableStore : public IDbSqlSvrStore
{
public:
    BOOL Connect(const CString&, int, CString& strWhy) override
    {
        strWhy = "SQL Server results store: not available in this build.";
        return FALSE;
    }
};

class CNotAvailableLegacyWriter : public ILegacyTablesWriter
{
public:
    BOOL WriteCase(CResultsContext&, bool, CString& strWhy) override
    {
        strWhy = "Legacy result tables (setting UseOldOutputDatabaseFormatOn): not available in this build.";
        return FALSE;
    }
    void ReadSpreadsheetTables(CResultsContext&) override {}
    // Without the run-record writers the run's table sources are not
    // recorded; the export log says so and the case's results still go in.
    BOOL WriteSpreadsheetTables(CResultsContext& e, CString&) override
    {
        e.LogExport(
            "The table sources of the run (PrSpreadsheetTables) are not written: not available in this build.\n");
        // Success is returned because the case export rolls the whole case back on a failure here.
        return TRUE;
    }
};

// Returns the owning pointer itself by reference, so that the setter can replace the object; it is
// made on first use.
std::unique_ptr<IDbSqlSvrStore>& Store()
{
    static std::unique_ptr<IDbSqlSvrStore> store = std::make_unique<CNotAvailableStore>();
    return store;
}

std::unique_ptr<ILegacyTablesWriter>& Legacy()
{
    static std::unique_ptr<ILegacyTablesWriter> writer = std::make_unique<CNotAvailableLegacyWriter>();
    return writer;
}

} // namespace

IDbSqlSvrStore& GetSqlServerStore()
{
    return *Store();
}

// Destroys the previous store, so references obtained earlier must no longer be used. A null
// pointer brings back the default, which keeps the getter's dereference valid.
void SetSqlServerStore(std::unique_ptr<IDbSqlSvrStore> store)
{
    Store() = store ? std::move(store) : std::make_unique<CNotAvailableStore>();
}

ILegacyTablesWriter& GetLegacyTablesWriter()
{
    return *Legacy();
}

void SetLegacyTablesWriter(std::unique_ptr<ILegacyTablesWriter> writer)
{
    Legacy() = writer ? std::move(writer) : std::make_unique<CNotAvailableLegacyWriter>();
}
