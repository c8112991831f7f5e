// Installs the dBase and database table readers in the reader registry.
#include "tables/AdoTbl.h"
#include "tables/DbfTbl.h"
#include "tables/MfcOdbcTbl.h"
#include "tables/OdbcTbl.h"
#include "tables/TableReaderFactory.h"

void InstallDatabaseTableReaders()
{
    SetTableReaderFactory(SourceDbf, &MakeDbfTbl);
    SetTableReaderFactory(SourceDao, &MakeMfcOdbcTbl);
    SetTableReaderFactory(SourceAdo, &MakeAdoTbl);
    SetTableReaderFactory(SourceOdbc, &MakeOdbcTbl);
}
