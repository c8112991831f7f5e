// Every query of the generic reader and of the load-time readers runs on the
// empty schema in a PostgreSQL server the test starts (skipped where
// PostgreSQL or its ODBC driver is not installed).
#include "ModelDbFixture.h"
#include "PostgresModelDb.h"

#include "modeldb/GenericQueries.h"
#include "modeldb/ModelDbReceipts.h"

#include "tables/DatabaseSubmodel.h"

#include <gtest/gtest.h>

namespace
{

// A passing call here only has to return true: no row content is compared, so the test catches
// statements the server rejects, not wrong results. Table reads run first, once per model type,
// before the explicit open. The load-time readers then share the connection opened under TBLMODEL
// until it is closed at the end.
class EmptySchemaOnPostgres : public modeldbtest::ModelDbFixture
{
};

} // namespace

TEST_F(EmptySchemaOnPostgres, EveryQueryRuns)
{
    CPostgresServer server;
    if (!server.IsRunning())
        GTEST_SKIP() << "PostgreSQL or its ODBC driver is not available";
    ASSERT_TRUE(modeldbtest::LoadPostgres(server, false));
    Model().m_dbConnection.SetDbSourceKind(DBSOURCE_QUOREE);
    Model().m_dbConnection.SetDbSourceName(modeldbtest::PostgresSource(server));
    Model().m_settings.m_DatabaseModelID.SetValue(1);
    // An empty schema has no submodel rows to read, so SREF is added by hand with id 2, and it
    // must be in the model before the table loop runs.
    auto* reformer = new CDatabaseSubmodel("2", "SREF", "Reformer");
    reformer->m_nSubmodelId = 2;
    Model().m_databaseSubmodels.Add(reformer);
    for (int type : {MODELTYPE_STANDARD, MODELTYPE_GLOBAL_PERIODIC})
    {
        Model().m_settings.m_ModelType.SetValue(type);
        std::vector<CString> names = GenericTableNames();
        for (const CString& name : modeldbtest::OtherTableNames(false))
            names.push_back(name);
        for (const CString& table : names)
        {
            // The expectation below does not stop the loop, so one run can report several failing
            // tables; the trace tells which table and the fresh error text belongs to it alone.
            SCOPED_TRACE(table.GetString());
            CResultsTable out;
            CString error;
            EXPECT_TRUE(Db().ReadTable("TBLMODEL", table, out, error)) << error.GetString();
        }
    }
    CString error, guid;
    std::vector<ModelDbLocalModel> models;
    std::vector<ModelDbPeriod> periods;
    std::vector<CString> tags;
    ModelDbCrudePools pools, extended;
    CResultsTable cases;
    // Asserted rather than expected, because the calls below name this connection and their
    // failures would only repeat this one.
    ASSERT_TRUE(Db().OpenModelDatabase("TBLMODEL", error));
    EXPECT_TRUE(Db().ReadModelsList("TBLMODEL", 1, models, error)) << error.GetString();
    EXPECT_TRUE(Db().ReadModelGuid("TBLMODEL", 1, guid, error)) << error.GetString();
    EXPECT_TRUE(Db().ReadPeriods("TBLMODEL", 1, periods, error)) << error.GetString();
    EXPECT_TRUE(Db().ReadCrudeUnitTags("TBLMODEL", 1, tags, error)) << error.GetString();
    EXPECT_TRUE(Db().ReadCrudePools("TBLMODEL", 1, FALSE, pools, error)) << error.GetString();
    EXPECT_TRUE(Db().ReadCrudePools("TBLMODEL", 1, TRUE, extended, error)) << error.GetString();
    EXPECT_TRUE(Db().ReadTable("TBLMODEL", "EE_CASES", cases, error)) << error.GetString();
    EXPECT_TRUE(Db().ReadTable("TBLMODEL", "EE_CASEMODIFIES", cases, error)) << error.GetString();
    EXPECT_TRUE(Db().ReadSettingsFromModelDatabase("TBLMODEL", 1, error)) << error.GetString();
    // This call takes no error argument, so a failure here shows without a database message.
    EXPECT_TRUE(Db().SaveSettingsToModelDatabase("TBLMODEL"));
    // Kept after the table loop, so whatever it does to the submodel list cannot remove SREF from
    // those reads.
    EXPECT_TRUE(Db().ReadSubmods(Model(), error)) << error.GetString();
    CModelDbReceiptsAndShipments readers;
    std::vector<RawReceipt> receipts;
    std::vector<RawShipment> shipments;
    EXPECT_TRUE(readers.ReadReceipts("TBLMODEL", receipts, error)) << error.GetString();
    EXPECT_TRUE(readers.ReadShipments("TBLMODEL", shipments, error)) << error.GetString();
    Db().CloseModelDatabase("TBLMODEL");
}
