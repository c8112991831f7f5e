// The matrix tables of a case: the relational PrMps* tables, and the older
// family MPSROWS, MPSCOLS, MPSRHS, MPSRANGE and MPSBOUND, keyed by the run
// identifier (RUNID) and the case number (CASE), written beside them when
// the model asks for the older output database format.
#pragma once

class CQuorDbExport;
class CMpsFile;

// Writes the five tables from the matrix in order; each table that cannot
// be written ends that table only. True when all five were written whole.
bool WriteOlderMatrixTables(CQuorDbExport& exporter, const CMpsFile& matrix);
// The PrMps* tables of the case from the matrix; true when all were written.
bool WriteMatrixTables(CQuorDbExport& exporter, const CMpsFile& matrix);
