// What the solution collector makes of one solved case, hung below the
// results core's solution: a model per collected model (main, local or
// global), and per case period the record lists the builders fill.
#pragma once

#include "formats/ModelType.h"
#include "formats/ParametricOverrideFile.h"
#include "results/collector/ResultRecords.h"
#include "results/objects/DbModel.h"
#include "results/objects/DbObjects.h"

#include <map>
#include <memory>
#include <vector>

class CDbPeriod;
class CQualityCollector;

namespace collector
{

// One collected model: the results core's model of its node (m_core),
// which holds the model's definitions, and what only the collector keeps.
class CCollectedModel
{
public:
    explicit CCollectedModel(::CDbModel& core) : m_core(core) {}

    // PrModel (first case only), then the model's lists.
    BOOL Write(const CRecordKeys& keys) const;
    BOOL WriteAlternates(const CRecordKeys& keys) const;

    long m_nId = 0;
    CString m_strName; // empty for the main model
    CString m_strTag;
    CString m_strModelName;
    CString m_strHomeDirectory;
    int m_nModelType = MODELTYPE_STANDARD;
    CString m_strTitles[3];
    int m_nReportFlag = 1;
    int m_nRecInvSp = 0;
    double m_dTransferShare = 0; // percent of a transfer's cost charged to the shipping plant

    ::CDbModel& m_core;
    CDbStreamArray& m_streams = m_core.m_streams;
    CDbArray<::CDbQuality>& m_qualities = m_core.m_qualities;
    CDbArray<::CDbBlend>& m_blends = m_core.m_blends;
    CDbArray<::CDbGroup>& m_groups = m_core.m_groups;
    CDbArray<::CDbDefinition>& m_utilities = m_core.m_utilities;
    CDbArray<::CDbDefinition>& m_units = m_core.m_units;
    CDbArray<::CDbDefinition>& m_capacities = m_core.m_capacities;
    CDbArray<::CDbDefinition>& m_processCapacities = m_core.m_processCapacities;
    CDbArray<::CDbUOM>& m_uoms = m_core.m_uoms;
    // The name of the gas volume unit (GVOL): a gas stream's volume unit.
    CString m_strGasUnit;
    // A periodic model's volume-to-weight factors, before they go to the periods.
    std::vector<std::unique_ptr<::CDbVTW>> m_modelVtw;
    // "LOCTAGS" of a local model: its local stream tag -> the global stream tag.
    std::map<CString, CString>& m_localTags = m_core.m_localTags;
    // The streams that name an alternate stream (PrAlternateStream, by tag)
    // and the utilities that name an alternate utility (PrAlternateUtility);
    // their reverse indexes and the alternate-crude groups are the core
    // model's too.
    CDbArray<::CDbAlternate>& m_alternateStreams = m_core.m_alternateStreams;
    CDbArray<::CDbAlternate>& m_alternateUtilities = m_core.m_alternateUtilities;
    // Further model-level lists, written into the tables they are named after.
    CRecordLists m_records;
};

// The collected objects of one case period.
class CCollectedPeriod
{
public:
    explicit CCollectedPeriod(CDbPeriod* pPeriod) : m_pPeriod(pPeriod) {}

    template <class T>
    std::vector<std::unique_ptr<T>>& List(const CString& strName)
    {
        return m_records.List<T>(strName);
    }
    // Appends a penalty to the case period, which adds its activity to its total.
    void AddPenalty(std::unique_ptr<::CDbPenalty> penalty);
    // The economic summary line of (model, type) in the case period; null
    // when there is none. EcoSumLine makes a missing one in its sorted place.
    ::CDbEcoSum* FindEcoSum(long nModelId, int nType);
    ::CDbEcoSum& EcoSumLine(long nModelId, int nType);
    // The factor of (stream, node); null when there is none.
    ::CDbVTW* FindVtw(long nStreamId, long nNodeId);
    // Inserts the factor in (NodeID, StreamID) order; an existing entry of
    // the pair takes the value.
    ::CDbVTW& SetVtw(long nStreamId, long nNodeId, double dValue);
    // The inventory of (stream or group id, node); null when there is none.
    ::CDbInventory* FindInventory(long nStreamId, long nNodeId);
    // The members of (group, owning node) in the case period, made empty on
    // first need; FindGroupPeriod answers null when there are none.
    ::CDbGroupPeriod& GroupPeriod(long nGroupId, long nGroupNodeId);
    ::CDbGroupPeriod* FindGroupPeriod(long nGroupId, long nGroupNodeId) const;

    CDbPeriod* m_pPeriod;
    // Per process limit, one block per model (each model's block starts at
    // the arrays' size when the model was collected).
    std::vector<double> m_processLimitMin;
    std::vector<double> m_processLimitMax;
    CRecordLists m_records;
};

// The collector's results of the case.
class CCollectedSolution : public CDbCollectedResults
{
public:
    CCollectedSolution();
    ~CCollectedSolution() override;
    BOOL Write(CDbSolution& solution, bool bFirstCase) override;

    // The collected period of a case period, made on first use.
    CCollectedPeriod& Period(CDbPeriod& period);
    CCollectedModel* FindModel(long nId) const;

    std::vector<std::unique_ptr<CCollectedModel>> m_models;
    std::vector<std::unique_ptr<CCollectedPeriod>> m_periods;
    // In DEPOTS row order, each with the streams its own solution balances.
    std::vector<std::unique_ptr<::CDbDepot>> m_depots;

    // Solution-wide state the builders share.
    BYTE m_bLocalResults = 1;  // 0 throughout a multi-plant run
    BYTE m_bReportGroups = 0;  // "GROUPS" has rows
    BYTE m_bSubmodelUnits = 0; // a SUBMODS row named a unit
    BYTE m_bReceiptsSkip = 0;
    BYTE m_bParametricOverrides = 0; // the override file was read
    CParametricOverrides m_overrides;
    std::vector<CString> m_weightBasisQualities;
    int m_nGroupNumber = 0;   // the group number counter of the solution
    BYTE m_bMarketGroups = 0; // MARKTGRP made a group
    BYTE m_bPlantGroups = 0;  // PLANTGRP made a group
    // Sale price overrides of LP columns (0 as read).
    std::map<const CDbPrimal*, double> m_salePriceOverride;
    // Per collected model (by id): its core model (CCollectedModel::m_core),
    // which the quality steps work on, and their working state
    // (QualityStepsBridge.h).
    std::map<long, std::unique_ptr<CDbModel>> m_coreModels;
    std::map<long, std::unique_ptr<CQualityCollector>> m_qualitySteps;
};

} // namespace collector
