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

class CQuorModelFile;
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

class CQuorWizard : public CBaseWizard
{
public:
    CQuorWizard(CWizardOptions* pOptions, CQuorModelFile* pModel);
    ~CQuorWizard() override;

    CString GetBackupExtension() const override;
    CString GetModelName() const override;
    CString GetSpreadSheetExt() const override;
    CString GetModelDirectory() const override;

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
    int BuildSubModsRows();
    BOOL UpdateScaleTable();
    BOOL UpdateSubModsTable();
    // The loaded codes of the rows the planner deleted.
    CStringArray m_deletedScaleNames;
    CStringArray m_deletedSubModNames;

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
    CString m_strPeriodsFormat;
    CString m_strFormat[SDT_COUNT];
    CString m_strAltTagsFormat, m_strMarketsFormat, m_strModelsFormat, m_strLocTagsFormat, m_strGroupsFormat;
    CString m_strBlendsFormat, m_strBlnMixFormat, m_strBlnSpecFormat, m_strPcalcFormat, m_strNamedTableFormat;
    CString m_strScaleFormat, m_strSubModsFormat, m_strPinvFormat;
    // Write every source of a table, not only the first.
    BOOL m_bWriteAllParts = FALSE;
    // The workbooks written by the last UpdateTable, in order.
    CStringArray m_writtenWorkbooks;
    // Formula cells left with old results by the saves (no recalculation),
    // for the caller's log.
    CString m_strSaveNotes;

private:
    // Opens the table and answers the common read statuses; null after a
    // message (bFailed TRUE) or when the table is missing (bFound FALSE).
    std::unique_ptr<CQuorIoTable> OpenTable(const CString& strTable, BOOL bReferenceOnly, BOOL& bFound,
                                            CString* pFormat, BOOL& bFailed);
    BOOL ReadCodeTextList(const CString& strTable, CCodeTextArray& list, BOOL& bFound, CString& strFormat,
                          BOOL bReferenceOnly);
    BOOL ReadRowsWithValues(const CString& strTable, CWizRowColArray& list, CStringArray* pColumns, BOOL& bFound,
                            CString* pFormat, BOOL bReferenceOnly);
    std::unique_ptr<CIoTable> OpenResultsTable(CDatabase* pDatabase, const CString& strTable, const CString& strKey,
                                               const CString& strKeyValue, const CString& strColumns);
    BOOL ReadPrimals(const char* pszTable, BOOL bRows, BOOL bInfeasible, BOOL bSolution);
    int WriteSource(const CString& strTable, const CString& strFormat, const CString& strPath, const CString& strSheet,
                    const CString& strRowSelection, const CString& strColumnSelection, BOOL bReport);

    CSupplyDemandArray* m_sdRows[SDT_COUNT];
    CStringArray m_sdDeleted[SDT_COUNT];
};
