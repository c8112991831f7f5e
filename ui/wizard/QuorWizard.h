// The wizard core that every task wizard derives from: it reads the model's
// input tables into typed record lists (through the table library, formulas
// kept as the flag of each value), knows from the records' flags what the
// planner changed, and writes back only the changed cells of the changed
// rows through the workbook editor: every other row, cell, formula, comment
// row and format of the sheet stays as it was.
//
// Readers report their own failures (warning boxes built from the string
// table) and return FALSE; a table missing from the model clears its found
// flag. A table read from a read-only workbook or combined from several
// sources sets m_bReadOnly; a workbook that another program holds open
// clears m_bWritable. Either refuses every save (ConfirmTableUpdate).
#pragma once

#include "platform/afx/StringArray.h"
#include "platform/afx/StringList.h"
#include "ui/wizard/BaseWizard.h"
#include "ui/wizard/ResultRecords.h"
#include "ui/wizard/RowCol.h"
#include "ui/wizard/SupplyDemandRow.h"

#include <functional>
#include <vector>

class CQuorModelFile;
class CQuorWinGlobalOptions;
class CQuorIoTable;
class CIoTable;
class CDatabase;

// The program options the results readers use (the results folders).
struct CWizardProgramOptions
{
    CString HomeDirectory;
    CString DatabaseLogDir;
    CString DatabaseOutputFormat;
};

// The model-tree groups given to a table the writer has to create.
enum WizardTableGroup
{
    WIZ_GROUP_ASSAYS = 2,
    WIZ_GROUP_BLENDING = 3,
    WIZ_GROUP_DISTILLATION = 4,
    WIZ_GROUP_MISCELLANEOUS = 5,
    WIZ_GROUP_RECURSION = 6,
    WIZ_GROUP_SUBMODEL_TABLES = 7,
    WIZ_GROUP_SUPPLY_DEMAND = 8,
    WIZ_GROUP_SUBMODELS = 9,
    WIZ_GROUP_PERIODIC = 10,
    WIZ_GROUP_GLOBAL = 11,
};

// Results of CQuorWizard::UpdateTable.
enum WizardUpdateResult
{
    WIZ_UPDATE_OK = 0,
    WIZ_UPDATE_OPEN_FAILED = 1,
    WIZ_UPDATE_ROWS_FAILED = 3,
    WIZ_UPDATE_SAVE_FAILED = 4,
    WIZ_UPDATE_ATTACH_FAILED = 5,
    WIZ_UPDATE_CLOSE_FAILED = 6,
    WIZ_UPDATE_CREATE_FAILED = 7,
    WIZ_UPDATE_NOT_EDITABLE = 8,
    WIZ_UPDATE_RENAME_FAILED = 9,
};

// The supply and demand tables: one reader shape, one writer shape.
enum SupplyDemandTable
{
    SDT_BUY,
    SDT_SELL,
    SDT_UTILBUY,
    SDT_UTILSEL,
    SDT_SUPPLY,
    SDT_GSUPPLY,
    SDT_DEMAND,
    SDT_DEMALLOC,
    SDT_COUNT
};

const char* SupplyDemandTableName(SupplyDemandTable table);

// What the format dialog answers when a table must be created: TRUE with the
// format name chosen ("Excel5" and the others), FALSE when cancelled. The
// dialogs install it; without one no table is created.
void SetWizardFormatChooser(std::function<BOOL(const CWizardOptions&, CString&)> chooser);

// What shows a document to the planner: the desktop's handler
// (ShellOpenDocument) unless a test installs another; FALSE with the reason.
void SetWizardDocumentOpener(std::function<BOOL(const CString& path, CString* pError)> opener);

class CQuorWizard : public CBaseWizard
{
public:
    CQuorWizard(CWizardOptions* pOptions, CQuorModelFile* pModel);
    ~CQuorWizard() override;

    CString GetBackupExtension() const override;
    CString GetModelName() const override;
    CString GetSpreadSheetExt() const override;
    CString GetModelDirectory() const override;

    // Takes the results folders from the program options (none: left empty).
    void SetProgramOptions(const CQuorWinGlobalOptions* pProgramOptions);
    // Reads the tables (CheckTables); a failure sets m_bFailed, a success
    // shows the opening notices.
    void Initialize();
    void ShowOpeningNotices();
    // FALSE (after a notice) when a table is read-only or combined, the
    // method is read-only, or a workbook is open elsewhere; else the question
    // "Update Table(s)?" (No while message boxes are off).
    BOOL ConfirmTableUpdate();
    // Warning: the text of nID, an empty line, the text, "[source]".
    BOOL ShowTableWarning(UINT nID, const CString& strText, const CString& strSource);
    BOOL ShowColumnMissing(const CString& strColumn, const CString& strText, const CString& strSource);

    // ---- readers --------------------------------------------------------------
    BOOL ReadPeriodsTable();
    BOOL ReadSupplyDemandTable(SupplyDemandTable table, BOOL bReferenceOnly);
    BOOL ReadBuyTable(BOOL bReferenceOnly) { return ReadSupplyDemandTable(SDT_BUY, bReferenceOnly); }
    BOOL ReadSellTable(BOOL bReferenceOnly) { return ReadSupplyDemandTable(SDT_SELL, bReferenceOnly); }
    BOOL ReadUtilBuyTable(BOOL bReferenceOnly) { return ReadSupplyDemandTable(SDT_UTILBUY, bReferenceOnly); }
    BOOL ReadUtilSelTable(BOOL bReferenceOnly) { return ReadSupplyDemandTable(SDT_UTILSEL, bReferenceOnly); }
    BOOL ReadSupplyTable(BOOL bReferenceOnly) { return ReadSupplyDemandTable(SDT_SUPPLY, bReferenceOnly); }
    BOOL ReadGSupplyTable(BOOL bReferenceOnly) { return ReadSupplyDemandTable(SDT_GSUPPLY, bReferenceOnly); }
    BOOL ReadDemandTable(BOOL bReferenceOnly) { return ReadSupplyDemandTable(SDT_DEMAND, bReferenceOnly); }
    BOOL ReadDemAllocTable(BOOL bReferenceOnly) { return ReadSupplyDemandTable(SDT_DEMALLOC, bReferenceOnly); }
    BOOL ReadAltTagsTable(BOOL bReferenceOnly);
    BOOL ReadMarketsTable(BOOL bReferenceOnly);
    BOOL ReadModelsTable(BOOL bReferenceOnly);
    BOOL ReadLocTagsTable(BOOL bReferenceOnly);
    BOOL ReadGroupsTable(BOOL bReferenceOnly);
    BOOL ReadBlendsTable(BOOL bReferenceOnly);
    BOOL ReadBlnMixTable(BOOL bReferenceOnly);
    BOOL ReadBlnSpecTable(BOOL bReferenceOnly);
    BOOL ReadPCalcTable(BOOL bReferenceOnly);
    BOOL ReadNamedTable(const CString& strTable, BOOL bReferenceOnly);
    BOOL ReadScaleTable(BOOL bReferenceOnly);
    BOOL ReadSubModsTable(BOOL bReferenceOnly);
    BOOL ReadPInvTable(BOOL bReferenceOnly);
    BOOL ReadBlnTargTable(BOOL bReferenceOnly);
    BOOL ReadBlnPropTable(BOOL bReferenceOnly);
    // bWithRows FALSE: the column names only.
    BOOL ReadPGuessTable(BOOL bReferenceOnly, BOOL bWithRows);
    BOOL ReadAssayLibTable(BOOL bReferenceOnly);
    // The tables ASSAYLIB names (ASSAYS without ASSAYLIB): their columns.
    BOOL ReadAssayTables(BOOL bReferenceOnly);
    BOOL ReadCrdCutsTable(BOOL bReferenceOnly);
    BOOL ReadCrdPoolsTable(BOOL bReferenceOnly);
    BOOL ReadCrdDistlTable(BOOL bReferenceOnly);
    // CRDPOOLS only when CRDCUTS gave no crude-unit columns (else not found).
    BOOL ReadCrdPoolsUnlessCutUnits(BOOL bReferenceOnly);
    // The GROUPS of each local model of m_models, each key followed by the
    // local model's code; stops at the first local model without GROUPS.
    BOOL ReadLocalGroupsTables(BOOL bReferenceOnly);
    // Loads the local model of a MODELS row (its TEXT names the folder under
    // the home folder); FALSE when its model file cannot be read.
    BOOL LoadLocalModel(const CCodeText& entry, CQuorModelFile& model) const;

    // ---- writers --------------------------------------------------------------
    // Writes m_rowsToDelete, m_rowsToUpdate and m_columnRenames into the
    // table's first enabled source (every source with m_bWriteAllParts), or
    // creates the table when the model lists none. A WizardUpdateResult.
    int UpdateTable(const CString& strTable, const CString& strFormat, const CString& strRowSelection,
                    const CString& strColumnSelection, BOOL bReport, BOOL bCloseExcel, int nGroup);
    int CreateTable(const CString& strTable, BOOL bReport, BOOL bCloseExcel, int nGroup);
    CString GetNewTablePath(const CString& strTable) const;
    void AddKeyColumn(const CString& strName, int nWidth);
    void AddTextColumn(const CString& strName, int nWidth);
    void AddDoubleColumn(const CString& strName, int nWidth);
    void AddDecimalColumn(const CString& strName, int nWidth);
    BOOL EnsureExcel();
    BOOL CloseOleProgram();
    // Shows the workbook to the planner with the desktop's handler. The
    // handler opens the workbook but cannot bring a given sheet forward: the
    // sheet is only checked to be there (an empty name is the first sheet).
    // FALSE (warning 10005 naming the file when the handler fails) when the
    // file is missing, the sheet is not in it or the handler refuses.
    BOOL OpenWorkbookSheetInExcel(const CString& strFile, const CString& strSheet);

    // The rows to update and delete of a supply/demand table; always 1.
    int BuildSupplyDemandRows(SupplyDemandTable table);
    int BuildSupplyDemandRemovedRows(SupplyDemandTable table);
    // TRUE when nothing changed or the write succeeded.
    BOOL UpdateSupplyDemandTable(SupplyDemandTable table);
    BOOL UpdateBuyTable() { return UpdateSupplyDemandTable(SDT_BUY); }
    BOOL UpdateSellTable() { return UpdateSupplyDemandTable(SDT_SELL); }
    BOOL UpdateUtilBuyTable() { return UpdateSupplyDemandTable(SDT_UTILBUY); }
    BOOL UpdateUtilSelTable() { return UpdateSupplyDemandTable(SDT_UTILSEL); }
    BOOL UpdateSupplyTable() { return UpdateSupplyDemandTable(SDT_SUPPLY); }
    BOOL UpdateGSupplyTable() { return UpdateSupplyDemandTable(SDT_GSUPPLY); }
    BOOL UpdateDemandTable() { return UpdateSupplyDemandTable(SDT_DEMAND); }
    BOOL UpdateDemAllocTable() { return UpdateSupplyDemandTable(SDT_DEMALLOC); }

    // SCALE and SUBMODS: the rows to update (always 1), and the updates.
    int BuildScaleRows();
    // m_rowsToDelete: the loaded codes of the deleted SCALE rows.
    void BuildScaleRemovedRows();
    int BuildSubModsRows();
    BOOL UpdateScaleTable();
    BOOL UpdateSubModsTable();
    // The loaded codes of the rows the planner deleted.
    CStringArray m_deletedScaleNames;
    CStringArray m_deletedSubModNames;
    CStringArray m_deletedCrdDistlNames;
    CStringArray m_deletedNamedTableNames;

    // The tables whose columns are named after blends, crude units and
    // properties: the rows to update (always 1), the rows to delete, the
    // columns to rename, and the updates (TRUE: nothing to write or written).
    int BuildCrdDistlRows();
    int BuildCrdDistlRemovedRows();
    BOOL UpdateCrdDistlTable();
    int BuildNamedTableRows();
    int BuildNamedTableRemovedRows();
    BOOL UpdateNamedTable();
    int BuildBlnMixRows();
    int BuildBlnSpecRows();
    int ClearBlnSpecRemovedRows();
    int BuildBlnTargRows();
    int BuildBlnMixColumnRenames();
    int BuildBlnSpecColumnRenames();
    int BuildBlnTargColumnRenames();
    BOOL UpdateBlnSpecTable();
    int BuildBlnPropRows(int nTable);
    int BuildBlnPropRemovedRows(int nTable);
    int BuildBlnPropColumnRenames(int nTable);
    BOOL UpdateBlnPropTables();
    int BuildRecursionTableRows(int nTable);
    int BuildRecursionTableRemovedRows(int nTable);
    BOOL UpdateRecursionTables();
    // BLENDS: the rows to update (the deleted blends are the blending
    // wizard's).
    int BuildBlendsRows();

    // The save sequences: the updates in order, stopping at the first that
    // fails; the editor is let go when all succeeded.
    BOOL SaveCrudeTables();
    BOOL SaveRecursionTables();
    BOOL SaveSupplyDemandTables();
    BOOL SaveGlobalSupplyDemandTables();
    BOOL SaveScaleTable();

    // ---- blend record operations -----------------------------------------------
    // A copy of the blend at nIndex under a new code (its cells, targets and
    // SELL row copied as changes); FALSE for an index outside the list.
    BOOL CopyBlend(int nIndex, const CString& strCode, const CString& strText);
    void RemoveBlendSpecValue(const CString& strRow, const CString& strBlend);
    // On the first BLNPROP table: the row (made when missing) gets the value.
    int AddBlendPropertyValue(const CString& strUnused, const CString& strRow, const CString& strText,
                              const CString& strColumn, double dValue);
    void DeleteBlendPropertyRow(const CString& strRow);
    BOOL RemoveBlendPropertyValue(const CString& strRow, const CString& strColumn);
    void RenameSpecProperty(const CString& strNew, const CString& strOld);
    void RenameBlendPropertyRow(const CString& strNew, const CString& strOld);
    void RenameBlendPropertyColumn(const CString& strNew, const CString& strOld);
    void SetBlendPropertyRowText(const CString& strRow, const CString& strText);

    // The pool's row in every recursion table with an estimate 999 for each
    // property (taken out of the list as placed); what PGUESS has no room for
    // (248 property columns) goes to a new continuation table.
    BOOL AddPoolToPguess(const CString& strPool, CStringArray& properties);

    // ---- results readers (the run's solution) ---------------------------------
    BOOL OpenResultsDatabase();
    BOOL CloseResultsConnection();
    BOOL ReadRunId();
    BOOL ReadRunCases();
    BOOL ReadRunLog();
    BOOL ReadRunMessages();
    BOOL ReadRunColumns() { return ReadPrimals("QRPRIMLC", FALSE, FALSE, FALSE); }
    BOOL ReadRunRows() { return ReadPrimals("QRPRIMLR", TRUE, FALSE, FALSE); }
    BOOL ReadRunInfeasibleColumns() { return ReadPrimals("QRPRIMLC", FALSE, TRUE, FALSE); }
    BOOL ReadRunInfeasibleRows() { return ReadPrimals("QRPRIMLR", TRUE, TRUE, FALSE); }
    BOOL ReadSolutionId();
    BOOL ReadSolutionStatuses();
    BOOL ReadSolutionPeriods();
    BOOL ReadSolutionCases();
    BOOL ReadSolutionMessages();
    BOOL ReadSolutionColumns() { return ReadPrimals("PrPrimalColumn", FALSE, FALSE, TRUE); }
    BOOL ReadSolutionRows() { return ReadPrimals("PrPrimalRow", TRUE, FALSE, TRUE); }
    BOOL ReadSolutionInfeasibleColumns() { return ReadPrimals("PrPrimalColumn", FALSE, TRUE, TRUE); }
    BOOL ReadSolutionInfeasibleRows() { return ReadPrimals("PrPrimalRow", TRUE, TRUE, TRUE); }
    // The activities of a purchase or sale results table (QRBUY, QRSELL,
    // QRUTLBUY, QRUTLSEL) of the run.
    BOOL ReadActivities(const char* pszTable, CActivityArray& list);
    // The same from a purchase or sale table of the newer results (PrPurchase,
    // PrSale, PrUtilityPurchase, PrUtilitySale) of the last solution, the
    // stream, utility and period ids turned into their tags.
    BOOL ReadSolutionActivities(const char* pszTable, CActivityArray& list);
    // The path of the results file the settings name.
    CString GetResultsFilePath() const;

    // ---- small helpers --------------------------------------------------------
    BOOL IsRowMarkedForDeletion(const CString& strText, int nKey) const;
    int FindInRecordList1(const CString& strName) const; // BLNMIX
    int FindInRecordList2(const CString& strName) const; // BLNSPEC
    int FindInRecordList3(const CString& strName) const; // BLNTARG
    // A name that names a blend by its loaded code, mapped to its current code.
    CString MapRenamedBlendName(const CString& strName) const;
    BOOL IsCodeListed(const CString& strCode) const;
    BOOL IsExtendedTagModel() const;
    BOOL FindAltTag(const CString& strCode, CString& strText) const;

    CSupplyDemandArray& SupplyDemandRows(SupplyDemandTable table) { return *m_sdRows[table]; }
    CStringArray& DeletedNames(SupplyDemandTable table) { return m_sdDeleted[table]; }

    // ---- members --------------------------------------------------------------
    int m_nSolutionId = -1;
    CString m_strSolutionId;
    CString m_strRunId;
    CValueArray m_cases;
    CActivityArray m_buyActivities, m_sellActivities, m_utilBuyActivities, m_utilSellActivities;
    CQuorLogArray m_caseResults;
    CPrimalArray m_primalColumns, m_primalRows;
    CPrimalArray m_infeasibleColumns, m_infeasibleRows, m_unbalancedRows;
    CPrPeriodArray m_solutionPeriods;
    CPrSolutionStatusArray m_solutionStatuses;
    // The results database of the solution readers, open only while they read.
    std::unique_ptr<CDatabase> m_database;
    CWizardProgramOptions m_programOptions;
    CPeriodArray m_periods;
    CSupplyDemandArray m_buyRows, m_sellRows, m_utilBuyRows, m_utilSelRows;
    CSupplyDemandArray m_supplyRows, m_gsupplyRows, m_demandRows, m_demAllocRows;
    CCodeTextArray m_altTags, m_markets, m_models, m_locTags;
    CBlendArray m_blends;
    CSortedRowColArray m_blnMixRows;
    CWizRowColArray m_blnSpecRows;
    CBlnTargArray m_blnTargRows;
    CBlnXXXXArray m_blnPropTables, m_pguessTables;
    CStringList m_groups, m_localGroups;
    CWizRowColArray m_pcalcRows, m_crdCutsRows, m_crdPoolsRows, m_crdDistlRows, m_assayLibRows;
    CAssayArray m_assayTables;
    CWizRowColArray m_namedTableRows;
    CPInvArray m_pinvRows;
    CScaleArray m_scaleRows;
    CSubModArray m_subMods;
    CStringArray m_crudeUnitColumns;
    CStringArray m_blnMixColumns, m_blnSpecColumns, m_blnTargColumns, m_namedTableColumns, m_assayLibColumns;
    CQuorMsgArray m_messages;
    CQuorModelFile* m_pModel;

    BOOL m_bPeriodsFound = FALSE;
    BOOL m_bFound[SDT_COUNT] = {};
    BOOL m_bAltTagsFound = FALSE, m_bMarketsFound = FALSE, m_bModelsFound = FALSE, m_bLocTagsFound = FALSE;
    BOOL m_bGroupsFound = FALSE, m_bBlendsFound = FALSE, m_bBlnMixFound = FALSE, m_bBlnSpecFound = FALSE;
    BOOL m_bPcalcFound = FALSE, m_bNamedTableFound = FALSE, m_bScaleFound = FALSE, m_bSubModsFound = FALSE;
    BOOL m_bPinvFound = FALSE;
    BOOL m_bBlnTargFound = FALSE, m_bAssayLibFound = FALSE, m_bCrdCutsFound = FALSE, m_bCrdPoolsFound = FALSE;
    BOOL m_bCrdDistlFound = FALSE;
    CString m_strBlnTargFormat, m_strCrdDistlFormat, m_strNamedTableName;
    CStringArray m_blnPropFormats, m_pguessFormats, m_pguessTableNames;
    CString m_strPeriodsFormat;
    CString m_strFormat[SDT_COUNT];
    CString m_strAltTagsFormat, m_strMarketsFormat, m_strModelsFormat, m_strLocTagsFormat, m_strGroupsFormat;
    CString m_strBlendsFormat, m_strBlnMixFormat, m_strBlnSpecFormat, m_strPcalcFormat, m_strNamedTableFormat;
    CString m_strScaleFormat, m_strSubModsFormat, m_strPinvFormat;
    // Write every source of a table, not only the first.
    BOOL m_bWriteAllParts = FALSE;
    // The workbooks written by the last UpdateTable, in order.
    CStringArray m_writtenWorkbooks;
    // The workbooks backed up before this wizard's first write into each
    // (the options' "Backup tables before saving"): a later write keeps the
    // backup of the workbook as it was before the planner's save.
    std::vector<CString> m_backedUpWorkbooks;
    // Formula cells left with old results by the saves (no recalculation),
    // for the caller's log.
    CString m_strSaveNotes;

protected:
    // One step of a solution assistant's reading: the reader, and the results
    // table named by 15277 when it fails (none: the reader said why).
    struct ResultsStepDef
    {
        const char* pszTable;
        std::function<BOOL()> read;
    };
    BOOL RunSaveSequence(std::initializer_list<std::function<BOOL()>> updates);
    // Opens the results database (15283 naming the output format when it
    // cannot), runs the steps up to the first that fails, closes it again.
    BOOL ReadSolutionSequence(const std::vector<ResultsStepDef>& steps);
    // 15281 when the run's case count differs from its case results.
    BOOL CheckRunLogLength();
    // Opens the table and answers the common read statuses; null after a
    // message (bFailed TRUE) or when the table is missing (bFound FALSE).
    std::unique_ptr<CQuorIoTable> OpenTable(const CString& strTable, BOOL bReferenceOnly, BOOL& bFound,
                                            CString* pFormat, BOOL& bFailed);
    // The read statuses only (no column check, no access flags), on the
    // wizard's model or another.
    std::unique_ptr<CQuorIoTable> OpenTableStatus(const CString& strTable, BOOL& bFound, CString* pFormat,
                                                  BOOL& bFailed, const CQuorModelFile* pModel = nullptr);
    // A table the model must have: as OpenTable, but a missing one is a
    // failure, nMissingId followed by the workbook the model names for it
    // (or the table's name). Null after a message.
    std::unique_ptr<CQuorIoTable> OpenRequiredTable(const CString& strTable, UINT nMissingId, BOOL bReferenceOnly,
                                                    CString* pFormat);
    // 15355 for a table of one data column or none.
    BOOL CheckTableColumns(const CQuorIoTable& table);
    // Clears m_bWritable for a workbook open elsewhere; sets m_bReadOnly for a
    // read-only or combined table that may be written back.
    void NoteTableAccess(const CQuorIoTable& table, BOOL bReferenceOnly);
    BOOL ReadCodeTextList(const CString& strTable, CCodeTextArray& list, BOOL& bFound, CString& strFormat,
                          BOOL bReferenceOnly);
    BOOL ReadRowsWithValues(const CString& strTable, CWizRowColArray& list, CStringArray* pColumns, BOOL& bFound,
                            CString* pFormat, BOOL bReferenceOnly);
    std::unique_ptr<CIoTable> OpenResultsTable(CDatabase* pDatabase, const CString& strTable, const CString& strKey,
                                               const CString& strKeyValue, const CString& strColumns);
    BOOL ReadPrimals(const char* pszTable, BOOL bRows, BOOL bInfeasible, BOOL bSolution);
    // Copies the workbook beside itself under the options' backup extension
    // before its first write, when the options ask for backups; FALSE
    // (after a warning) when the copy failed and nothing may be written.
    BOOL BackUpWorkbook(const CString& strPath);
    int WriteSource(const CString& strTable, const CString& strFormat, const CString& strPath, const CString& strSheet,
                    const CString& strRowSelection, const CString& strColumnSelection, BOOL bReport);

private:
    CSupplyDemandArray* m_sdRows[SDT_COUNT];
    CStringArray m_sdDeleted[SDT_COUNT];
};
