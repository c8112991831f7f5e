// The run records of the application: the output databases around a run
// (table catalogues, drops, closing, compaction), the run log and solution
// header after each case, and the end-of-run tables (tag mapping, merged global tables, completion of the
// older tables). Each works on the application object and its one
// results-export object (GetApplicationExport, DbExportTableWriter.h).
//
// The run calls them in this order:
//   after each case's listings    WriteCaseRunRecords (QRSOLUTN; QRLOG11 and PrLog held)
//   at the end of a run           WriteTagMappingTables; for a global model with
//                                 the older format MergeQrCapIdTable,
//                                 WriteQrDayDemandTable, WriteQrDaySupplyTable;
//                                 CompleteLegacyTables (main model);
//                                 CloseOutputFiles; CompactOutputDatabase;
//                                 UpdateRunLogTotalTime
#pragma once

#include "platform/afx/Array.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/Types.h"

class CQUOR32App;
class CQuorModelFile;

// ---- Table catalogues ----
// The names of the results tables by family, in the order they are shown and
// deleted: the Pr* tables with the groups the main model's settings ask for
// (extended tags, MPS tables, solution tracking, parametric analysis), the
// analysis tables, the shortcut distillation tables.
void GetOutputTableNames(CQUOR32App& app, CStringArray& names);
void GetAnalysisTableNames(CQUOR32App& app, CStringArray& names);
void GetCrudeModelTableNames(CQUOR32App& app, CStringArray& names);

// ---- Output databases ----
// Delete families of tables from the model's results database (null: the
// main model), ignoring tables that are missing; then close the output files
// and compact. FALSE after a warning when the database cannot be opened.
BOOL DropOutputTables(CQUOR32App& app, CQuorModelFile* pModel);
BOOL DropAnalysisTables(CQUOR32App& app, CQuorModelFile* pModel);
BOOL DropCrudeModelTables(CQUOR32App& app, CQuorModelFile* pModel);
// Deletes the schedule result tables (SX*) from the model's results database.
BOOL DropScheduleTables(CQUOR32App& app, CQuorModelFile* pModel);
// Renames the table whose name is exactly the old one; always TRUE.
BOOL RenameOutputTable(CQUOR32App& app, CQuorModelFile* pModel, const CString& strOldName, const CString& strNewName);
// Stores and closes every results database the run has open (the run-log
// database, the main model's, the local models').
void CloseOutputDatabases(CQUOR32App& app);
// Closes everything a run left open: the results databases (their rows are
// stored), the cached solver records; writes SolvingModel 0 and the main
// model's DatabaseDirectory into the program's options; raises the export's
// table-replacement flag again (a table opened with DatabasePurgeOn is then
// made anew). Always TRUE.
BOOL CloseOutputFiles(CQUOR32App& app);
// Compacts the main model's results database file when CompactDatabase is
// on, a run is active (the idle flag is down) and the output is Access: a
// compacted copy is written beside it and renamed over it only when whole;
// a failure is reported (warning "Error compacting database") and the
// database stays as it was. TRUE except when the database cannot be opened.
BOOL CompactOutputDatabase(CQUOR32App& app);

// ---- Run log and solution header ----
// The run log (PrLog and QRLOG11 in the run-log database QRLOG11.Mdb) and the
// solution header (QRSOLUTN in each model's results database) record the
// application's run state (m_nSolutionId, m_runIdText, m_dtRunStart,
// m_dtRunEnd, m_nCurrentCaseNumber, m_nStatusPassCount, m_dObjective,
// m_strRunStatus, m_strVersion, m_firstConditionNumber,
// m_lastConditionNumber, m_optimizerVersionText) and these values, which the
// run sets:
struct CRunLogState
{
    COleDateTime solveStart; // start and end of the case's solve
    COleDateTime solveEnd;
    int iotCount = 0;
    // DOT, ErrorsAtBound, DistrGr1, PoolsLessFSMALL, CoeffSetZero of the recursion.
    int recursionDiagnostics[5] = {0, 0, 0, 0, 0};
    // "QUOZ", "PQRZ", "MQRZ" or "XQRZ"; any other text is replaced by the main
    // model's type when a case's PrLog record is taken.
    CString systemCode;
};
CRunLogState& GetRunLogState();

// The model's QRSOLUTN record: TRUE when written or nothing was wanted
// (program option CreateLogDatabase or the main model's SolveOn off, no
// results asked for), FALSE when the table could not be opened or a value not
// written.
BOOL WriteSolutionHeader(CQUOR32App& app, CQuorModelFile* pModel);
// The run-log records of a finished case: the run end is now; with
// UseOldOutputDatabaseFormatOn QRSOLUTN is written for the main model and
// each local model reported on (the first failure answers FALSE). The case's
// PrLog record (and QRLOG11 with the older format) is held for the run's end
// unless CreateLogDatabase or SolveOn is off.
BOOL WriteCaseRunRecords(CQUOR32App& app);
// At the end of a run, also a stopped or failed one: the run's held run-log
// records are written in the order their cases ended, in one transaction of
// the run-log database, the last with the run's total time; the output files
// are closed. FALSE when a record could not be written (the run log says
// which). A run that is killed leaves no run-log record.
BOOL UpdateRunLogTotalTime(CQUOR32App& app);
// The run id of the model's last QRLOG11 record in the run-log database;
// empty when CreateLogDatabase is off, the database or table is missing, it
// holds no record of the model or cannot be read. The database is read over
// a connection of its own.
CString ReadLastRunId(CQUOR32App& app);
// The time between two OLE dates as "HH:MM:SS". Hours past a day are kept (a
// 26-hour run is "26:00:00"); a span of 100 hours or more is "99:59:59", the
// widest the eight-character columns hold; a negative span is "00:00:00".
CString FormatRunSpan(double dStart, double dEnd);

// ---- End of a run ----
// The tag-mapping tables of an extended-tag model (PrTagMapping*, from the
// extended-tag processor's dictionaries); the merged tables of a global model
// with the older result format (QRCAPID of the reported local models,
// QRDAYDEM and QRDAYSUP day by day); the completion of the older tables:
// their key indexes, the demand merge of a global model and one report-writer
// sort order per stream. Each answers TRUE when done or nothing was wanted,
// FALSE on a failure.
BOOL WriteTagMappingTables(CQUOR32App& app, CQuorModelFile* pModel);
BOOL MergeQrCapIdTable(CQUOR32App& app);
BOOL WriteQrDayDemandTable(CQUOR32App& app);
BOOL WriteQrDaySupplyTable(CQUOR32App& app);
BOOL CompleteLegacyTables(CQUOR32App& app, CQuorModelFile* pModel);
BOOL CreateLegacyTableIndexes(CQUOR32App& app, CQuorModelFile* pModel);
