// The result objects of one case export: the solution with its case, the
// case's nodes, markets, modes, periods and solution states, and the primal
// results read from the solution file, grouped by node and period. Every
// object writes its own rows through the export object's access layer: open
// the table for the main model, add a record, set the columns in the table's
// order, store; the first refused step answers FALSE.
#pragma once

#include "formats/ModelType.h"
#include "formats/RecursionFiles.h"
#include "platform/afx/NameIndex.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "results/objects/DbModel.h"
#include "results/objects/DbObjectBase.h"
#include "results/objects/DbRecords.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CAssembledCase;
class CResultsContext;
class COpenResultsTable;
class CModelSettingValues;
class CQuorModelFile;
class CPropertyCalculation;

// The places of a list of rows or columns by name, built at the first
// look-up: a slot of a place and a part of the name's hash for each name,
// with twice as many slots as names, so that a case's 600,000 rows and
// columns take 10 MB instead of a map node each.
class CPrimalNameIndex
{
public:
    // The first of `list` named `strName` (file order), null when none.
    CDbPrimal* Find(const std::vector<std::unique_ptr<CDbPrimal>>& list, const CString& strName);
    void Clear() { m_index.Clear(); }

private:
    CNameIndex m_index;
};

// Orders rows or columns by name as a stable sort by CString order would
// (bytes unsigned, up to a NUL; equal names in their order), comparing the
// first eight bytes of each name held in one array of keys and reading the
// names themselves only where those are equal and a name is longer: a
// comparison of the records themselves reads two of a case's 600,000
// scattered objects.
void SortPrimalsByName(std::vector<std::unique_ptr<CDbPrimal>>& list);

class CDbPrimalPeriod
{
public:
    CString m_strName;
    long m_nId = 0;
    std::vector<std::unique_ptr<CDbPrimal>> m_rows;
    std::vector<std::unique_ptr<CDbPrimal>> m_columns;
    std::vector<CDbPrimal*> m_activeColumns; // columns with a cost and an activity, in file order

    // The row or column of that exact matrix name (the name without period
    // letter as the solution reader files it); null when absent.
    CDbPrimal* FindRow(const CString& strName) const;
    CDbPrimal* FindColumn(const CString& strName) const;
    // Drops the name indexes (after rows or columns were added).
    void ResetIndex()
    {
        m_rowIndex.Clear();
        m_columnIndex.Clear();
    }

private:
    mutable CPrimalNameIndex m_rowIndex;
    mutable CPrimalNameIndex m_columnIndex;
};

class CDbCase;

class CDbPrimalNode : public CDbObject
{
public:
    CDbPrimalNode(const CString& strName, CResultsContext* pExport) : CDbObject(pExport), m_strName(strName) {}

    CDbPrimalPeriod* FindPeriod(const CString& strName) const;
    CDbPrimalPeriod* AddPeriod(const CString& strName, long nId);
    // PrPrimalRow and PrPrimalColumn rows of every period of the node.
    BOOL Write(long nSolutionId, const CDbCase& dbCase);
    // Lets every period's rows and columns go (the periods stay, empty):
    // once stored they are the largest part of a case that nothing else
    // written reads, and the rest of the case's write runs beside the next
    // case's solve.
    void ReleaseRowsAndColumns();

    CString m_strName;
    long m_nMargValKpiId = -1;
    long m_nDjKpiId = -1;
    long m_nPiKpiId = -1;
    std::vector<std::unique_ptr<CDbPrimalPeriod>> m_periods;
};

// A node, market or mode of the case: id, name, reported tag, description, dummy flag.
class CDbNamedEntity : public CDbObject
{
public:
    using CDbObject::CDbObject;
    long m_nId = 0;
    CString m_strName;
    CString m_strTag;
    CString m_strDescription;
    BYTE m_bDummy = 0;
};

class CDbNode : public CDbNamedEntity
{
public:
    using CDbNamedEntity::CDbNamedEntity;
    // The PrNode row on a run's first case.
    // Then its depots and models.
    BOOL WriteToDatabase(long nSolutionId, const CDbCase& dbCase, bool bFirstCase);
    CDbModel* FindModel(const CString& strName) const;
    CDbDepot* FindDepot(const CString& strName) const;
    // The node of the multi-plant model itself (a model of the node's empty name).
    bool IsGlobalNode() const;
    bool IsDepotNode() const;
    // Builders (results/builders): the model's gas streams (GASES), with the
    // gases' volume-to-weight values corrected by GVTW / VTW under UseQlavOn;
    // the units of measure of the streams (UNITS, STDCONV).
    BOOL BuildGasStreams(CQuorModelFile* pModel, CDbCase& dbCase, CDbModel& model);
    void BuildUnitsOfMeasure(CQuorModelFile* pModel, CDbModel& model);
    // The hydrogen reports' streams and qualities from the HBALDEF workbook of
    // the model folder (none: TRUE, nothing listed); FALSE after a warning
    // when it cannot be read or lacks the TAG or QUALITY column or a TAG.
    BOOL ReadBalanceDefinitions(CQuorModelFile* pModel, CDbModel& model);

    short m_nVWBasis = 1;
    // The models of the node, searched from the front by model name (m_strTag).
    CDbArray<CDbModel> m_models{&CDbEntity::CompareTag};
    CDbArray<CDbDepot> m_depots{&CDbEntity::CompareTag};
};

class CDbMarket : public CDbNamedEntity
{
public:
    using CDbNamedEntity::CDbNamedEntity;
    BOOL Write(long nSolutionId, long nCaseId);
};

class CDbMode : public CDbNamedEntity
{
public:
    using CDbNamedEntity::CDbNamedEntity;
    BOOL Write(long nSolutionId, long nCaseId);
};

class CDbPeriod : public CDbObject
{
public:
    using CDbObject::CDbObject;
    // The PrPeriod row and, when it was stored, every child row (their
    // failures are reported by the access layer and passed over). With
    // bReleaseRows each list of child rows is let go once its rows are
    // stored (the period stays, its lists empty): nothing written after the
    // period reads them, and the rest of the case's write runs beside the
    // next case's solve. The report-row definitions stay (the primal rows'
    // write reads them).
    BOOL Write(long nSolutionId, long nCaseId, bool bReleaseRows = false);

    long m_nId = 0;
    CString m_strName;
    CString m_strTag;
    CString m_strDescription;
    double m_dDays = 0;
    double m_dStart = 0; // OLE dates; 0: none
    double m_dStop = 0;
    double m_dPresentValueFactor = 1;
    BYTE m_bRecurse = 0;
    BYTE m_bMip = 0;
    BYTE m_bReport = 0;
    double m_dObjective = 1e30;
    // The model type of the main model (QRLINKS period texts of periodic models).
    long m_nModelType = MODELTYPE_STANDARD;

    // --- Filled by the collector and the builders; written by WriteRows.

    // Appends the penalty and adds its activity to the penalty total.
    CDbPenalty* AddPenalty(std::unique_ptr<CDbPenalty> penalty);
    // Every child row of the period, in the fixed order of the period writer.
    void WriteRows(long nSolutionId, long nCaseId, long nModelType, bool bReleaseRows = false);
    // The PrReportRow rows of a matrix row that match this period's
    // report-row definitions; FALSE when a row was refused.
    BOOL WriteReportRows(long nSolutionId, long nCaseId, long nNodeId, const CDbPrimal& row);

    double m_dPenaltyTotal = 0;
    long m_nMaterialImbalances = 0;
    long m_nUtilityImbalances = 0;
    std::vector<double> m_processLimitMin;
    std::vector<double> m_processLimitMax;
    CDbUnitOp* m_pCurrentOperation = nullptr;

    CDbArray<CDbTransaction> m_purchases{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbSale> m_sales{&CDbSale::Compare};
    CDbArray<CDbInventory> m_inventories{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbGroupTransaction> m_groupPurchases{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbGroupTransaction> m_groupSales{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbGroupTransaction> m_groupInventories{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbGroupTransaction> m_groupUtilityPurchases{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbGroupTransaction> m_groupUtilitySales{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbGroupPeriod> m_groupMembers{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbUtilityTransaction> m_utilityPurchases{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbUtilityTransaction> m_utilitySales{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbCapacityLimit> m_capacityLimits{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbCapacityLimit> m_processCapacityLimits{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbCapacityLimit> m_blenderCapacityLimits{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbCapacityLimit> m_pumpCapacityLimits{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbBlendQuality> m_blendQualities{&CDbBlendQuality::Compare};
    CDbArray<CDbStreamQuality> m_streamQualities{&CDbStreamQuality::Compare};
    CDbArray<CDbGroupQuality> m_groupQualities{&CDbGroupQuality::Compare};
    CDbArray<CDbBlendQuantity> m_blendQuantities{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbUnitOp> m_unitOpsMaterial{&CDbUnitOp::Compare};
    CDbArray<CDbUnitOp> m_unitOpsCapacity{&CDbUnitOp::Compare};
    CDbArray<CDbUnitOp> m_unitOpsUtility{&CDbUnitOp::Compare};
    CDbArray<CDbUnitOp> m_groupUnitOps{&CDbUnitOp::Compare};
    CDbArray<CDbSusceptibility> m_susceptibilities{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbGeneralRecursion> m_generalRecursions{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbPRow> m_pRows{&CDbPRow::Compare};
    // Report-row definitions: pattern (m_strTag), wildcard flag, description, report order.
    CDbArray<CDbRwUnit> m_reportRows{&CDbEntity::CompareTag};
    CDbArray<CDbVTW> m_vtws{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbEcoSum> m_economicSummary{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbPenalty> m_penalties{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbBound> m_bounds{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbTransfer> m_transfers{&CDbTransfer::Compare};
    CDbArray<CDbMaterialBalance> m_materialBalances{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbMaterialBalance> m_utilityBalances{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbLocalCostPrice> m_localCostPrices{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbStreamQuality> m_updatedPGuesses{&CDbStreamQuality::Compare};
    CDbArray<CDbStreamQuality> m_updatedQualities{&CDbStreamQuality::Compare};
    CDbArray<CDbTransfer> m_updatedPDists{&CDbTransfer::Compare};
    CDbArray<CDbLinkData> m_links{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbLinkData> m_utilityLinks{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbKpiValue> m_kpiValues{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbGroupInventoryQuantity> m_groupInventoryQuantities{&CDbDataObject::CompareOwnerId};
    // Report-writer rows.
    CDbArray<CDbUnitOp> m_rwUnitOps{&CDbUnitOp::Compare};
    CDbArray<CDbBlendQuantity> m_rwBlendQuantities{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbVTW> m_rwVtws{&CDbDataObject::CompareOwnerId};
    // Working lists of the collector (not written).
    CDbArray<CDbLink> m_inflows{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbLink> m_outflows{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbLink> m_utilityInflows{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbLink> m_utilityOutflows{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbStreamQuality> m_transferredQualities{&CDbStreamQuality::Compare};
    CDbArray<CStreamToPRowCrossReference> m_crossReferences{&CDbDataObject::CompareOwnerId};
};

// "005-01": the case and period label of report-writer queries.
CString MakeRWCasePeriod(long nCaseId, long nPeriodId);

// One model's tolerance counts of a recursion pass.
struct CDbOutofTol
{
    long m_nModelId = 0;
    long m_nProperties = 0;
    long m_nDistributions = 0;
};

// The case's state after a recursion pass; the first one summarises the case.
class CDbSolutionState : public CDbObject
{
public:
    using CDbObject::CDbObject;
    long m_nId = 0;
    double m_dObjective = 1e30;
    short m_nStatus = 0;
    short m_nRecursionType = 0;
    short m_nPasses = 0;
    // The totals over all models first, then one entry per model.
    std::vector<CDbOutofTol> m_outOfTol;

    // The PrRecursionLog row; the closing state (id 0) is stored as pass
    // nCurrentPass + 1 with recursion type 1 and no iterations.
    BOOL Write(long nSolutionId, long nCaseId, long nCurrentPass);
    // The PrRecursionLogModel row of one entry.
    BOOL WriteOutOfTol(long nSolutionId, long nCaseId, const CDbOutofTol& entry);
};

// A case's membership in a case set (PrCaseSet).
class CDbCaseSet : public CDbObject
{
public:
    CDbCaseSet(long nCaseId, CResultsContext* pExport) : CDbObject(pExport), m_nCaseId(nCaseId) {}
    BOOL Write(long nSolutionId);
    // Takes the description, the selection formula, the formula with its
    // values put in, the parent case and whether the condition held (the
    // case was truncated) from the assembled case; nothing when it is null.
    void SetFromAssembledCase(const CAssembledCase* pCase);

    long m_nCaseId = 0;
    CString m_strDescription;
    CString m_strSelFormula;
    CString m_strSelModifiedFormula;
    long m_nSetParentCase = 0; // the parent case's number, -1 when none
    BYTE m_bTruncated = 0;
};

class CDbCase : public CDbObject
{
public:
    CDbCase(long nCase, CResultsContext* pExport) : CDbObject(pExport), m_nId(nCase) {}

    // The PrCase row, then markets, modes, nodes, periods, the recursion
    // log, case sets and the settings of the main and local models. With
    // bReleasePeriodRows each period lets its child rows go as they are
    // stored (CDbPeriod::Write).
    BOOL Write(long nSolutionId, bool bFirstCase, bool bReleasePeriodRows = false);
    CDbNode* FindNode(const CString& strName) const;
    CDbNode* FindNodeById(long nNodeId) const;
    CDbPeriod* FindPeriod(const CString& strName) const;
    void SortPeriods();
    // The model of the node with that NodeID (the node's model of its own name).
    CDbModel* FindNodeModel(long nNodeId) const;
    // The real periods: from index m_nMultiPeriod on.
    int FirstRealPeriod() const { return m_nMultiPeriod; }
    // Seventeen economic-summary lines (types 1 to 17, Activity 0) of the
    // model in every real period, each period's list then sorted.
    void CreateEcoSums(long nModelId);
    void AddEconomicSummaryLines(long nModelId) { CreateEcoSums(nModelId); }
    // PrSetting rows of one model's settings.
    BOOL WriteSettings(const CModelSettingValues& settings, long nSolutionId, long nModelId);
    // The recursion passes of Recursion.fil as solution states of the case
    // (one out-of-tolerance record per model after each pass's totals).
    void BuildRecursionLog(long nModelId, const CRecursionFile& recursion);
    // PrMSSolutions rows of the multi-start objective values.
    BOOL WriteMultiStartSolutions(const std::vector<double>& values, long nSolutionId, long nNodeId);

    long m_nId;
    CString m_strDescription;
    long m_nSolveTime = 0;
    long m_nTotalTime = 0;
    CString m_strOptimizer;
    CString m_strOptimizerVersion;
    CString m_notes[20];
    CString m_strModifies;
    BYTE m_bLimitedByMinMax = 0;
    std::vector<std::unique_ptr<CDbNode>> m_nodes;
    std::vector<std::unique_ptr<CDbMarket>> m_markets;
    std::vector<std::unique_ptr<CDbMode>> m_modes;
    std::vector<std::unique_ptr<CDbPeriod>> m_periods; // sorted by name
    std::vector<std::unique_ptr<CDbSolutionState>> m_states;
    std::vector<std::unique_ptr<CDbCaseSet>> m_caseSets;
    // 1 when the periods come from the period table (index 0 is then the
    // all-periods entry "." with PeriodID -999), 0 for the single period.
    int m_nMultiPeriod = 0;
};

class CDbSolution;

// The result objects that a collector hangs below the solution (models,
// streams, purchases, sales, ...): written after the case and the primal rows.
class CDbCollectedResults
{
public:
    virtual ~CDbCollectedResults() = default;
    // FALSE when a row was refused (the access layer has reported it).
    virtual BOOL Write(CDbSolution& solution, bool bFirstCase) = 0;
};

class CDbSolution : public CDbObject
{
public:
    using CDbObject::CDbObject;

    // PrSolutionID, PrSolution (once per run), the schema, the case and the
    // primal rows and columns.
    BOOL WriteToDatabase(bool bFirstCase, bool bScenarioBatch);
    CDbPrimalNode* FindPrimalNode(const CString& strName) const;
    // The collector's progress text, shown while the fill runs.
    void PostStatusText(const CString& strText) const;

    long m_nId = 1;
    long m_nModelId = 0;
    CString m_strSystemVersion;
    CString m_strDescription;
    short m_nVolumeBasis = 1;
    BYTE m_bVolumeConversion = 0;
    double m_dRunStart = 0;
    CString m_strCompanyName;
    CString m_strUserName;
    CString m_strMachineName;
    // From the solution file's header.
    long m_nRowCount = 0;
    long m_nColumnCount = 0;
    long m_nNonzeros = 0;
    double m_dObjective = 0;
    CString m_strStatusText;

    std::vector<std::unique_ptr<CDbCase>> m_cases; // one case per solution
    std::vector<std::unique_ptr<CDbPrimalNode>> m_primalNodes;
    // What the installed collector made of the case; null without one.
    std::unique_ptr<CDbCollectedResults> m_pCollected;

    // --- Kept by the collector while it fills the tree.

    // The case the collector works on; throws invalid-argument when there is none.
    CDbCase& FirstCase() const;
    // PVTW.DAT and Recursion.fil of the case into m_pvtw and m_recursion; FALSE
    // when the file is absent (no message) or cannot be read (reported).
    BOOL ReadPvtwFile(CQuorModelFile* pModel, const CDbCase& dbCase);
    BOOL ReadRecursionFile(CQuorModelFile* pModel, const CDbCase& dbCase);
    CPvtwFile m_pvtw;
    CRecursionFile m_recursion;
    // TRUE when the quality blends by weight (its tag is in m_weightBasisQualities).
    bool IsWeightBasisQuality(const CString& strTag) const;

    // --- Derived qualities (results/builders/DerivedQualities.cpp). A
    // related quality X follows from a quality Y through the model's property
    // formulas of one input (X) or, when none applies, its INDEX curve.

    // The blend's quality in the period as the recipe-weighted average of
    // its components' stream qualities, then converted on to X.
    void BuildBlendQualityFromRecipe(CQuorModelFile* pModel, CDbPeriod& period, CDbModel& model, const CDbBlend& blend,
                                     const CDbQuality& quality);
    // From the blend's values of Y (blend value, value, initial, min, max,
    // marginal value) its values of X. A BLNSPEC N or X row of X with a cell
    // in the blend's column (other than -1000) stops the conversion.
    void ConvertBlendQuality(CQuorModelFile* pModel, CDbPeriod& period, CDbModel& model, const CDbQuality& qualityY,
                             CDbBlendQuality& blendQuality, const CTableFilTable& blnspec, const CDbBlend& blend);
    // A new report row of X from a report row of Y; TRUE when handled (a row
    // was added, or a formula applied without one). nCounter is left as it is.
    BOOL ConvertPRowValue(CQuorModelFile* pModel, CDbPeriod& period, CDbModel& model, const CString& strQualityY,
                          const CDbPRow& source, long& nCounter);
    // The formula through which the engine generates a blend's limit on X:
    // the first that is not suppressed and yields a property from X alone,
    // with a range of X. Null when the limit was generated as written.
    CPropertyCalculation* LimitFormula(CQuorModelFile* pModel, const CDbModel& model, const CString& xTag) const;
    // The stream qualities of the period's model that follow from the others.
    void DeriveStreamQualities(CQuorModelFile* pModel, CDbPeriod& period, CDbModel& model);

    BYTE m_bLocalResults = 1; // 0 for the whole of a global run
    BYTE m_bWriteFlag = 0;
    BYTE m_bSubmodelExport = 0; // the submodel calculator's export (kind 2)
    BYTE m_bReportGroups = 0;
    BYTE m_bSubmodelUnits = 0;
    BYTE m_bPeriodSpanning = 0;
    BYTE m_bPlantSpanning = 0;
    BYTE m_bMarketGroups = 0;
    BYTE m_bPlantGroups = 0;
    BYTE m_bSkipReceipts = 0;
    BYTE m_bSolutionFile = 1;
    BYTE m_bParametricOverrides = 0;
    long m_nVOLBASIS = 0;
    long m_nGroupCounter = 0;
    long m_nCurrentNode = 0;
    long m_nNodeCount = 0;
    double m_dObjectiveScale = 1;
    CString m_strText3;
    CString m_strText4;
    std::vector<CString> m_textLists[5];
    std::vector<CString> m_weightBasisQualities;
    CDbSpecialSubs m_specialSubs;
};
