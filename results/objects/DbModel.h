// The model level of the result tree: a model of a node with every
// definition it holds (streams, qualities, groups, blends, utilities, units,
// capacities, KPIs, ...), the depots of a node, and the helper records the
// collector keeps for a model. The model writes PrModel (on a run's first
// case) and every model-level table in a fixed order.
#pragma once

#include "appcore/ReceiptsAndShipments.h"
#include "formats/ModelType.h"
#include "formats/TableFilTable.h"
#include "results/objects/DbRecords.h"

class CDbNode;
class CDbPrimalNode;
class CQuorModelFile;

#include <functional>
#include <map>
#include <utility>
#include <vector>

class CDbDepot : public CDbEntity
{
public:
    using CDbEntity::CDbEntity;
    // PrDepot when bWriteRow, then the depot's streams with the depot as node.
    BOOL Write(long nSolutionId, long nCaseId, bool bWriteRow);

    CString m_strDescription;
    CString m_strDisplayTag;
    CDbStreamArray m_streams;
};

// Pooled-property calculations (PCALC, PCALCB): per pool, per quality, the
// source streams with their coefficient and PCALCB value.
struct CDbPcalcSource
{
    CString m_strSource;
    double m_dCoefficient = 0;
    double m_dPcalcb = 0;
};
struct CDbPcalcQuality
{
    CString m_strName;
    std::vector<CDbPcalcSource> m_sources;
};
struct CDbPcalcPool
{
    CString m_strName;
    std::vector<CDbPcalcQuality> m_qualities; // by name
    CDbPcalcQuality* Find(const CString& strName);
};

// A matrix tag of a local model and the stream tag it stands for (LOCTAGS).
struct CDbLocalTag
{
    CString m_strMatrixTag;
    CString m_strStreamTag;
};

class CDbModel : public CDbEntity
{
public:
    using CDbEntity::CDbEntity;

    // PrModel on a run's first case, then the model-level tables.
    BOOL WriteToDatabase(long nSolutionId, const CDbCase& dbCase, bool bFirstCase);
    // The three titles joined, trailing blanks removed, cut to 72 characters.
    CString MakeDescription() const;

    // Look-ups by tag (streams through their tag index, the others by a
    // binary search of the sorted arrays); null when absent.
    CDbStream* FindStream(const CString& strTag) const;
    CDbQuality* FindQuality(const CString& strTag) const;
    CDbBlend* FindBlend(const CString& strTag) const;
    CDbGroup* FindGroup(const CString& strTag) const;
    CDbDefinition* FindUtility(const CString& strTag) const;
    CDbDefinition* FindUnit(const CString& strTag) const;
    CDbDefinition* FindCapacity(const CString& strTag) const;
    CDbDefinition* FindProcessCapacity(const CString& strTag) const;
    CDbKpi* FindKpi(const CString& strTag) const;
    // By id, searched in index order.
    CDbStream* FindStreamById(long nId) const;
    CDbBlend* FindBlendById(long nId) const;
    CDbQuality* FindQualityById(long nId) const;

    // --- Builders (results/builders) the collector calls while it fills the model.

    // Alternate streams and utilities with their reverse indexes (per
    // alternate, the bases naming it), missing base streams (dummies with a
    // factor of 1.0 in every real period), alternate-crude groups (a pair of
    // two #CRUD streams) from the (base tag, alternate tag) pairs of the
    // table cache.
    void BuildAlternateTags(const std::vector<std::pair<CString, CString>>& streamPairs,
                            const std::vector<std::pair<CString, CString>>& utilityPairs, CDbCase& dbCase);
    // Relabels the one base crude bought instead of each group's alternate crude.
    void BuildAlternateCrudes(const std::vector<CString>& periodNames, CDbCase& dbCase);
    // PrFixedCost records from REPORT's VAL column.
    void BuildFixedCosts(CQuorModelFile* pModel);
    // Crude blends from CRDBLEND, each blend's shares normalised to add up to 1.
    void BuildCrdBlends(CQuorModelFile* pModel);
    // Each stream's report order becomes its index; answers the stream count.
    int NumberStreamsInOrder();
    // Copies each alternate's volume-to-weight value onto its base stream.
    void CopyAlternateVTW(CDbCase& dbCase);
    // VPOOL: row name -> the three-character stream tag of its row text.
    void ReadVirtualPools(CQuorModelFile* pModel, std::map<CString, CString>& pools);
    // Material and utility balances of the primal periods for the target
    // (this model or a depot of it), with their out-of-balance reports.
    void BuildMaterialBalances(const CDbPrimalNode& primal, CDbCase& dbCase, CDbEntity& target, long& nUtilityBasis);
    // TRUE with the alternate copied when the utility's tag has an alternate utility.
    bool FindAlternateUtility(const CDbDefinition& utility, CDbAlternate& alternate) const;
    // Blend volume-to-weight values from the BVBL and BWBL columns.
    void BuildBlendVTW(const CDbPrimalNode* pPrimal, CDbCase& dbCase);
    // Economic-summary lines 7, 8, 15 and 16 of the period (from purchases,
    // sales and transfers; the share is m_dTransferCostShare).
    void ComputeEconomicSummary(CDbPeriod& period);
    void ComputeTransferEconomics(CDbPeriod& period) { ComputeEconomicSummary(period); }
    // LOCTAGS rows of this local model: the location map and location primals.
    void ReadLocalTags();
    // The look-ups of the multi-plant model's streams to the local streams.
    // The models of a case's node are its own list, or what modelsOf answers
    // for a caller that keeps the models apart from the nodes.
    using NodeModels = std::function<std::vector<CDbModel*>(const CDbNode&)>;
    void BuildGlobalStreamLookups(CQuorModelFile* pModel, CDbCase& dbCase);
    void BuildGlobalStreamLookups(CQuorModelFile* pModel, CDbCase& dbCase, const NodeModels& modelsOf);
    // PCALC and PCALCB into the pool list; TRUE when PCALC gave a pool.
    BOOL ReadPooledPropertyCalculations(CQuorModelFile* pModel, bool bPoolFirst = true);
    CDbPcalcPool* FindPcalcPool(const CString& strName);
    // Dummy streams for the PCALC pools and the recursed pools (RBAL, RVBL rows).
    void AddPcalcPoolStreams();
    void AddRecursedPoolStreams(const CDbPrimalNode& primal, const CDbCase& dbCase);
    // The stream dictionary's alias of the tag with UseExtendedTagsOn, else the tag.
    CString StreamAlias(const CString& strTag) const;
    // Keeps the INDEX table as the model's curve table and registers each
    // curve's Y row (rows 1, 3, 5, ...) by name with its row index.
    void SetIndexCurves(const CTableFilTable& index);
    // The row index of the curve whose Y row has that name; -1 when none.
    int FindIndexCurve(const CString& strQualityTag) const;
    // KPI values of every period from the solved rows and columns.
    void BuildKpiValues(CDbPrimalNode& primal, CDbCase& dbCase);

    // PrErrorMessage rows of the run's engine messages of this model.
    BOOL WriteErrorMessages(long nSolutionId, long nCaseId);
    // PrReceive and PrShip rows of the model's receipts and shipments.
    BOOL WriteReceipts(long nSolutionId, long nCaseId);
    BOOL WriteShipments(long nSolutionId, long nCaseId);
    // PrUnitofMeasure: two rows per stream, its weight then its volume unit;
    // a gas stream's volume is measured in the unit named strGasUnit when
    // the model has it (else in its weight unit).
    BOOL WriteStreamUnits(long nSolutionId, long nCaseId, const CString& strGasUnit);
    // PrHydrogenStream, PrHydrogenQuality, PrGasStream and PrCrdBlend rows.
    BOOL WriteReferenceLists(long nSolutionId, long nCaseId);

    // Each stream's ReportOrder becomes its index in the stream array.
    void RenumberStreamReportOrder();
    // Appends a dummy stream for a tag that names none (recursed or PCALC
    // pools, missing alternates) and sorts the array again.
    CDbStream* AddDummyStream(const CString& strTag, const CString& strDescription, bool bUniversalIds,
                              const CString& strReportTag);

    CString m_strDisplayTag;
    CString m_strModelName;
    CString m_strHomeDirectory;
    long m_nModelTypeID = MODELTYPE_STANDARD; // QuorModelType
    CString m_strDescription;
    CString m_strTitle1;
    CString m_strTitle2;
    CString m_strTitle3;
    long m_nValueA = 0;
    double m_dValueB = 0; // kept for the collector; the transfer share is m_dTransferCostShare
    long m_nValueC = 0;
    long m_nReportFlag = 1;
    long m_nRECINVSP = 0;
    double m_dTransferCostShare = 0; // percent of a transfer's cost charged to the shipping plant
    BYTE m_bPcalc = 0;
    CTableFilTable m_cacheTable;

    // Generic entries: the INDEX curves' Y rows (tag: row name, id: row index).
    CDbArray<CDbEntity> m_entries{&CDbEntity::CompareTag};
    std::vector<RawReceipt> m_receipts;
    std::vector<RawShipment> m_shipments;
    CDbStreamArray m_streams;
    CDbArray<CDbQuality> m_qualities{&CDbEntity::CompareTag};
    CDbArray<CDbGroup> m_groups{&CDbEntity::CompareTag};
    CDbArray<CDbBlend> m_blends{&CDbEntity::CompareTag};
    CDbArray<CDbRFGBlend> m_rfgBlends{&CDbEntity::CompareTag};
    CDbArray<CDbDefinition> m_utilities{&CDbEntity::CompareTag};
    CDbArray<CDbDefinition> m_units{&CDbEntity::CompareTag};
    CDbArray<CDbDefinition> m_capacities{&CDbEntity::CompareTag};
    CDbArray<CDbBlenderCapacity> m_blenderCapacities{&CDbEntity::CompareTag};
    CDbArray<CDbStream> m_blenderCapacityStreams{&CDbEntity::CompareTag, false};
    CDbArray<CDbAlternate> m_alternateStreams{&CDbEntity::CompareTag};
    CDbArray<CDbAlternate> m_alternateUtilities{&CDbEntity::CompareTag};
    CDbArray<CDbAltCrude> m_altCrudes{&CDbEntity::CompareTag};
    CDbArray<CDbGroupUnit> m_groupUnits{&CDbEntity::CompareTag};
    CDbArray<CDbUOM> m_uoms{&CDbEntity::CompareTag};
    CDbArray<CDbFixedCost> m_fixedCosts{&CDbEntity::CompareId};
    CDbArray<CDbStream> m_hydrogenStreams{&CDbEntity::CompareTag, false};
    CDbArray<CDbQuality> m_hydrogenQualities{&CDbEntity::CompareTag, false};
    CDbArray<CDbRwStream> m_rwStreams{&CDbEntity::CompareTag};
    CDbArray<CDbRwUnit> m_rwUnits{&CDbEntity::CompareTag};
    CDbArray<CDbRwBlend> m_rwBlends{&CDbEntity::CompareTag};
    CDbArray<CDbDefinition> m_processCapacities{&CDbEntity::CompareTag};
    CDbArray<CDbUnitOp> m_unitOps{&CDbUnitOp::Compare};
    CDbArray<CDbKpi> m_kpis{&CDbKpi::Compare};
    CDbArray<CDbVTW> m_vtws{&CDbDataObject::CompareOwnerId};
    CDbArray<CDbStream> m_gasStreams{&CDbEntity::CompareTag, false};
    CDbArray<CDbCrdBlend> m_crdBlends{&CDbEntity::CompareId};
    CDbArray<CDbStream> m_pumpCapacityStreams{&CDbEntity::CompareTag, false};
    CDbArray<CDbInt> m_alternateStreamIndex{&CDbInt::Compare};
    CDbArray<CDbInt> m_alternateUtilityIndex{&CDbInt::Compare};
    // LOCTAGS: matrix tag -> stream tag, and the local-to-global tag map.
    std::map<CString, CString> m_localTags;
    std::map<CString, CString> m_localToGlobalTags;
    // The PCALC pools of the model (ReadPooledPropertyCalculations).
    std::vector<CDbPcalcPool> m_pcalcPools;
    // One record per LOCTAGS row of this model: name the global tag, reported name the local tag.
    std::vector<std::unique_ptr<CDbPrimal>> m_locationPrimals;
};

// The crude-unit data of the collector.
class CDbSpecialSubs
{
public:
    long m_nValue1 = 0;
    long m_nValue2 = 0;
    long m_nValue3 = 0;
    BYTE m_bFlag = 0;
    std::vector<long> m_ids[5];
    std::vector<CString> m_texts[2];
};
