// The TRANCOL report of a WINDUP solve stored in the results database: the
// solver step hands its report to the export installed here, which writes
// PrTrancolBasis and PrTrancolNonBasis through the application's export.
#pragma once

void InstallTrancolTablesExport();
