// The older result tables of a case (QR*), written by the export sequence
// after the case's Pr* tables into the results database of the model they
// describe. Each answers TRUE when it wrote its rows or had nothing to
// write (the model's output is not Access and CreateAccessDbAlso is off, or
// its own Create... setting is off), FALSE on a failure that the export has
// already reported.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "results/ResultsContext.h"

#include <functional>
#include <memory>

class CQuorModelFile;

// Run tables, written at the first case of a run.
BOOL WriteQrRunIdTable(CResultsContext& e, CQuorModelFile& model);
BOOL WriteQrModelsTable(CResultsContext& e, CQuorModelFile& model);
BOOL WriteQrTablesTable(CResultsContext& e, CQuorModelFile& model);
// The sources of the model's input tables, under nModelId; and the rows of
// one model's sources in PrSpreadsheetTables of the main model's database.
CResultsContext::CModelTableSources ReadTableSources(const CResultsContext& e, CQuorModelFile& model, long nModelId);
BOOL WriteSpreadsheetTablesTable(CResultsContext& e, const CResultsContext::CModelTableSources& model);
BOOL WriteQrEcoIdTable(CResultsContext& e, CQuorModelFile& model);
// Dropped and written anew (QRFILTER), dropped and created empty (QRVTWSRT).
BOOL WriteQrFilterTable(CResultsContext& e, CQuorModelFile& model);
BOOL CreateQrVtwSortTable(CResultsContext& e, CQuorModelFile& model);
// The report-writer queries over the older tables, as views of the model's
// SQLite results database (each replaces the view of its name; a view whose
// tables the database lacks is not made). FALSE, with the export's error,
// when a view could not be created.
BOOL CreateReportWriterQueries(CResultsContext& e, CQuorModelFile& model);

// The report-writer grouping flag of a model: set by the report-writer table
// export when one of its groupings has rows, read by QRFILTER (RWGRPON).
BOOL IsReportWriterGroupingOn(const CQuorModelFile& model);
void SetReportWriterGroupingOn(const CQuorModelFile& model, BOOL bOn);

// The report-writer tables of a case (RWSTRMID, RWUNITID, RWSDSUM, RWRECIPE,
// RWUNITOP) from the engine's QR* rows of the run and case, rolled up into the
// groupings of the main model (RWGRPBLN, RWGRPSTR, RWGRPUNT); sets the
// model's grouping flag. Global models and models without any grouping row
// write nothing. The run id is cut to its four characters first.
BOOL WriteReportWriterTables(CResultsContext& e, CQuorModelFile& model);

// Case tables.
BOOL WriteQrCaseTable(CResultsContext& e, CQuorModelFile& model);
BOOL WriteQrPeriodTable(CResultsContext& e, CQuorModelFile& model);
BOOL WriteQrSettingsTable(CResultsContext& e, CQuorModelFile& model);
// The depots of a global model (its DEPOTS table: row name and TEXT); other
// models and a global model without DEPOTS write nothing. A DEPOTS table that
// cannot be read, or has no TEXT column, is reported and answers FALSE.
BOOL WriteQrDepotsTable(CResultsContext& e, CQuorModelFile& model);
// Stream links (QRLINKS) or utility links (QRULINKS) from the case's flow
// file Resul%03d.flo (Result.flo without a case) in the model folder.
BOOL WriteQrLinksTables(CResultsContext& e, CQuorModelFile& model, BOOL bUtilities);
// QRPRIMLR and QRPRIMLC from the model folder's Solution.Fil; a missing,
// damaged or short file is reported through the host message writer with
// its path and answers FALSE, writing no row from bytes it did not read.
BOOL WriteQrPrimalTables(CResultsContext& e, CQuorModelFile& model);
// The two-character basis status text of a solution-file status code.
CString BasisStatusText(int nCode);

// The engine's own older tables of a model: DODBLOCAL (bGlobal FALSE) or
// DODBGLOBAL with the model's name; the engine's answer, 0 or 1 for success,
// -1 when no engine is loaded (then skipped with a line in the export log).
using EngineTablesEntry = std::function<int(const CString& strModelName, BOOL bGlobal)>;

// Installs the export sequence of the older tables (run by the per-case
// export with UseOldOutputDatabaseFormatOn); entry: the engine's table
// entries (none: the engine's tables are skipped).
void InstallLegacyTablesWriter(EngineTablesEntry entry);
