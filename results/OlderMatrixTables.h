// The older family of a case's matrix tables, MPSROWS, MPSCOLS, MPSRHS,
// MPSRANGE and MPSBOUND, keyed by the run identifier (RUNID) and the case
// number (CASE): written beside the relational PrMps* tables when the model
// asks for the older output database format.
#pragma once

class CQuorDbExport;
class CMpsFile;

// Writes the five tables from the matrix in order; each table that cannot
// be written ends that table only. True when all five were written whole.
bool WriteOlderMatrixTables(CQuorDbExport& exporter, const CMpsFile& matrix);
