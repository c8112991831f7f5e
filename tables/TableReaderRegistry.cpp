// The readers built into the table library, installed in the reader
// registry on its first use.
#include "tables/Excel5Tbl.h"
#include "tables/TableReaderFactory.h"
#include "tables/WksTbl.h"

void InstallDatabaseTableReaders();

void InstallBuiltinTableReaders()
{
    InstallWorksheetTableReaders();
    InstallDatabaseTableReaders();
    InstallExcel5TableReader();
}
