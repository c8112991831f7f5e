// The result records below the solution: the definitions a model holds
// (streams, qualities, units, blends, groups, indicators and the like) and
// the rows a period holds (purchases, sales, transfers, inventories,
// capacity limits, balances, qualities, blend quantities, unit operations,
// links, penalties). Unset doubles hold 1e30, unset ids -1, report orders
// 9999. Each record writes its own row through the export object's access
// layer in the table's column order; the first refused step answers FALSE.
// Identifiers not held by a record (SolutionID, CaseID, PeriodID and often
// the NodeID or ModelID of the holder) are arguments of its writer.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/afx/NameIndex.h"
#include "results/objects/DbArray.h"
#include "results/objects/DbObjectBase.h"

class CDbPeriod;
class CDbCase;
class CDbModel;

#include <functional>
#include <map>
#include <utility>
#include <vector>

// The unset mark of result values.
constexpr double kDbUnset = 1e30;

// The packed code of a tag of one to three characters (first character + 256
// x second + 65536 x third, characters as signed bytes); -1 for any other length.
long PackTagCode(const CString& strTag);

// The row writers' id of a blend-level record: ids above 10000 stand for
// the stream of id - 10000 while UniversalIdsOn is off.
bool IsStreamOffsetId(const CResultsContext* pExport, long nBlendId);

// A named entity: id (-1 when unset), tag and a single-precision value slot.
class CDbEntity : public CDbObject
{
public:
    explicit CDbEntity(const CString& strTag, CResultsContext* pExport = nullptr) : CDbObject(pExport), m_strTag(strTag)
    {
    }
    explicit CDbEntity(long nId, CResultsContext* pExport = nullptr) : CDbObject(pExport), m_nId(nId) {}
    // From a code: the tag is the code, the id its packed code.
    struct FromCode
    {
    };
    CDbEntity(FromCode, const CString& strCode, CResultsContext* pExport = nullptr)
        : CDbObject(pExport), m_nId(PackTagCode(strCode)), m_strTag(strCode)
    {
    }

    static int CompareTag(const CDbEntity& a, const CDbEntity& b) { return Sign(a.m_strTag.Compare(b.m_strTag)); }
    static int CompareId(const CDbEntity& a, const CDbEntity& b) { return DbCompareValues(a.m_nId, b.m_nId); }
    static int Sign(int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

    long m_nId = -1;
    CString m_strTag;
    float m_fValue = static_cast<float>(kDbUnset);
};

// A numeric row of one entity (id) in one node or model (owner id).
class CDbDataObject : public CDbObject
{
public:
    CDbDataObject(long nId, long nOwnerId, CResultsContext* pExport = nullptr)
        : CDbObject(pExport), m_nId(nId), m_nOwnerId(nOwnerId)
    {
    }
    // Owner id, then id.
    static int CompareOwnerId(const CDbDataObject& a, const CDbDataObject& b)
    {
        const int c = DbCompareValues(a.m_nOwnerId, b.m_nOwnerId);
        return c != 0 ? c : DbCompareValues(a.m_nId, b.m_nId);
    }

    long m_nId;
    long m_nOwnerId;

protected:
    // Starts a period row: the table opened for the main model, a record
    // added, SolutionID, CaseID and PeriodID set, then the owner id and the id
    // in the columns the table names them; null at the first refused step.
    COpenResultsTable* StartPeriodRow(const char* pszTable, long nSolutionId, long nCaseId, long nPeriodId,
                                      const char* pszOwnerColumn, const char* pszIdColumn);
};

// A value row of one quality of an entity (id) in one node or model (owner id).
class CDbQualityRecord : public CDbDataObject
{
public:
    CDbQualityRecord(long nId, long nOwnerId, long nQualityId, CResultsContext* pExport = nullptr)
        : CDbDataObject(nId, nOwnerId, pExport), m_nQualityID(nQualityId)
    {
    }
    // Owner id, id, then quality id.
    static int Compare(const CDbQualityRecord& a, const CDbQualityRecord& b)
    {
        const int c = CompareOwnerId(a, b);
        return c != 0 ? c : DbCompareValues(a.m_nQualityID, b.m_nQualityID);
    }

    long m_nQualityID;
};

// One matrix row or column of the solution file.
class CDbPrimal
{
public:
    CString m_strBaseName;
    CString m_strReportedName;
    int m_nSequence = 0;
    CString m_strStatus;
    // Rows: activity, slack, lower and upper right-hand side, marginal value.
    // Columns: activity, cost, lower and upper bound, marginal value.
    double m_values[5] = {0, 0, 0, 0, 0};
    BYTE m_bConverted = 0;
    // A column of a model with period money rows whose cost is its
    // coefficient in the objective itself, where the period's present-value
    // factor is already applied (the global model's own columns), not its
    // coefficient in the period's money row.
    bool m_bObjectiveCost = false;
    // The sale price override of the collector (0 as read).
    double m_dSalePriceOverride = 0;

    double Activity() const { return m_values[0]; }
    double Cost() const { return m_values[1]; } // a row's slack
    double Slack() const { return m_values[1]; }
    double LoBound() const { return m_values[2]; }
    double HiBound() const { return m_values[3]; }
    double MarginalValue() const { return m_values[4]; }
};

// --- Definitions held by models.

class CDbUnitQuality : public CDbEntity
{
public:
    explicit CDbUnitQuality(long nQualityId, CResultsContext* pExport = nullptr) : CDbEntity(nQualityId, pExport) {}
    // PrUnitQuality with the unit's id.
    BOOL Write(long nSolutionId, long nCaseId, long nModelId, long nUnitId);

    CString m_strText;
    double m_dMultiplierValue = 0;
    BYTE m_bQualityFlag = 1;
    long m_nReportOrder = 9999;
};

// A defined entity with report attributes: utilities, capacities, units and
// process capacities as they are, and the base of streams and blender capacities.
class CDbDefinition : public CDbEntity
{
public:
    using CDbEntity::CDbEntity;

    enum Kind
    {
        KIND_NONE = 0,
        KIND_UTILITY = 1,         // PrUtility
        KIND_CAPACITY = 2,        // PrCapacity
        KIND_UNIT = 3,            // PrUnit
        KIND_PROCESS_CAPACITY = 4 // PrProcessCapacity
    };
    // The row of its kind; kind 0 writes nothing and answers TRUE.
    BOOL Write(long nSolutionId, long nCaseId, long nModelId, int nKind);

    CString m_strReportTag;
    CString m_strDescription;
    long m_nReportOrder = 9999;
    long m_nReportFlag = 1;
    BYTE m_bPurchased = 0;
    BYTE m_bSold = 0;
    BYTE m_bMarginal = 0;
    BYTE m_bSpecialUnit = 0;
    BYTE m_bCrudeUnit = 0;
    long m_nAuxValue = 0;
    float m_fPenaltyWeight = 0;
    CDbArray<CDbUnitQuality> m_unitQualities{&CDbEntity::CompareId};
    // A unit's operations in first-seen order: (item id, operation kind).
    std::vector<std::pair<long, int>> m_reportItems;
    // A utility's report group (the GROUP column of UTILBUY and UTILSEL).
    long m_nReportGroup = 9999;
};

class CDbStream;

// A local stream that a stream of the multi-plant model stands for.
class CDbStreamLookup : public CDbObject
{
public:
    explicit CDbStreamLookup(long nModelId, CDbStream* pStream = nullptr, CResultsContext* pExport = nullptr)
        : CDbObject(pExport), m_nModelId(nModelId), m_pStream(pStream)
    {
    }
    static int Compare(const CDbStreamLookup& a, const CDbStreamLookup& b)
    {
        return DbCompareValues(a.m_nModelId, b.m_nModelId);
    }
    long m_nModelId;
    CDbStream* m_pStream; // not owned
};

class CDbStream : public CDbDefinition
{
public:
    using CDbDefinition::CDbDefinition;

    // Every value field of the source; not its arrays, item lists or export object.
    void CopyFrom(const CDbStream& source);
    // PrStream with the node (or model or depot) id.
    BOOL Write(long nSolutionId, long nCaseId, long nNodeId);
    // The stream made for an alternate tag that names no stream.
    void MakeMissingAlternate();

    long m_nVolumeFlag = 0; // 1 or more: balances by volume (VBAL)
    long m_nVolumeUOM = -1;
    long m_nWeightUOM = -1;
    long m_nGlobalReportOrder = 0;
    long m_nUserReportOrder = -1;
    float m_fLiquidConversion = static_cast<float>(kDbUnset);
    float m_fSaleFactor = 0;
    float m_fPurchaseFactor = 0;
    BYTE m_bDummy = 0;
    BYTE m_bFlagH = 0;
    BYTE m_bFlagI = 0;
    // Standard group bits: 1 #PURC, 2 #SELL, 4 #BLND, 8 #CRUD, 16 #SUBM, 32 #INVT.
    long m_nGroupFlags = 0;
    BYTE m_bBuy = 0;
    BYTE m_bSell = 0;
    float m_fNegIPrice = 0; // minus the BUY table's IPRICE
    float m_fICost = 0;     // the SELL table's ICOST
    CString m_strMessageName;
    CString m_strDomainTag;
    CString m_strLocalTag;
    // A multi-plant model's stream: per model (the local models and the
    // multi-plant model itself) the stream of that model it stands for.
    CDbArray<CDbStreamLookup> m_globalLookups{&CDbStreamLookup::Compare};
    // The look-up of a model, searched in index order; null when there is none.
    const CDbStreamLookup* FindLookup(long nModelId) const;
    // PrGlobalStreamLookup: one row per look-up with a stream, except the
    // look-up of nSkipModelId (the stream's own model; -1 skips none).
    BOOL WriteGlobalLookups(long nSolutionId, long nCaseId, long nSkipModelId = -1);
};

// The streams of a model or depot: an owning array ordered by tag, with an
// index by tag kept beside it, so that FindTag needs no walk of the array.
// The index names the first stream of each tag in array order (a stable sort
// keeps that one first); a stream's tag changes through Retag.
class CDbStreamArray : private CDbArray<CDbStream>
{
    using Base = CDbArray<CDbStream>;

public:
    CDbStreamArray() : Base(&CDbEntity::CompareTag) {}

    using Base::begin;
    using Base::end;
    using Base::Find;
    using Base::FindIndex;
    using Base::FindLinear;
    using Base::GetAt;
    using Base::GetLast;
    using Base::GetSize;
    using Base::IsEmpty;
    using Base::operator[];

    template <class U>
    U* Add(std::unique_ptr<U> p)
    {
        U* raw = Base::Add(std::move(p));
        if (raw)
            Index(raw);
        return raw;
    }
    // Stable: the index stays right.
    void Sort() { Base::Sort(); }
    void RemoveAt(int nIndex)
    {
        Base::RemoveAt(nIndex);
        Reindex();
    }
    void Clear()
    {
        Base::Clear();
        m_indexed.clear();
        m_index.Clear();
    }
    // The first stream of the tag in array order; null when there is none.
    CDbStream* FindTag(const CString& strTag) const;
    // Gives the stream (one of this array) another tag.
    void Retag(CDbStream& stream, const CString& strTag);
    // An id no stream has: the stream count when it is free (ids 0 to n - 1),
    // else one past the largest id, so a made stream never takes a real one's id.
    long NextFreeId() const;

private:
    void Reindex();
    void Index(CDbStream* stream);
    // The streams in the order they were indexed, and their places by tag
    // (the first of a tag kept): a sort leaves both right.
    std::vector<CDbStream*> m_indexed;
    CNameIndex m_index;
};

class CDbQuality : public CDbEntity
{
public:
    using CDbEntity::CDbEntity;
    BOOL Write(long nSolutionId, long nCaseId, long nModelId);

    CString m_strReportTag;
    CString m_strDescription;
    double m_dLowerLimit = kDbUnset;
    double m_dUpperLimit = kDbUnset;
    long m_nReportOrder = 9999;
    CString m_strTagCopy;
    CString m_strDomainTag;
    long m_nVWBasisID = 0;
    float m_fScale = 1.0f;
    float m_fPenaltyWeight = 0;
    long m_nValueJ = 0;
    BYTE m_bFlagK = 0;
    BYTE m_bNRowDone = 0;
    BYTE m_bXRowDone = 0;
    BYTE m_bPRowSeen = 0;
    CString m_strUtilityTag; // the utility whose susceptibility the quality has
    long m_nLinkedQualityId = 0;
    long m_nInteractionQuality = 0;
    long m_nInteractionStream = 0;
};

class CDbUOM : public CDbEntity
{
public:
    // Tag: the unit of measure's description; id: UOMTypeID.
    using CDbEntity::CDbEntity;
    BOOL Write(long nSolutionId, long nCaseId, long nModelId);
    double m_dSTDCONV = 1.0;
};

class CDbAlternate : public CDbEntity
{
public:
    using CDbEntity::CDbEntity;
    // PrAlternateStream (bStream) or PrAlternateUtility with the node or model id.
    BOOL Write(long nSolutionId, long nCaseId, long nId, bool bStream);

    long m_nAlternateNodeID = -1;
    long m_nAlternateID = -1;
    CString m_strAlternateTag;
};

class CDbAltCrude : public CDbEntity
{
public:
    using CDbEntity::CDbEntity;
    CDbArray<CDbStream> m_members{&CDbEntity::CompareTag};
};

class CDbBlendTarget : public CDbEntity
{
public:
    // Id: the target stream's StreamID; m_fValue the target value.
    using CDbEntity::CDbEntity;
};

class CDbBlend : public CDbEntity
{
public:
    using CDbEntity::CDbEntity;
    BOOL Write(long nSolutionId, long nCaseId, long nNodeId);
    // PrBlendTarget, one row per target.
    BOOL WriteTargets(long nSolutionId, long nCaseId, long nModelId);
    // VolActivity (bVolume) or WgtActivity of the period's blend quantity of
    // (blend, model); 0 when there is none.
    double GetBlendQuantity(long nOwnerId, const CDbPeriod& period, bool bVolume) const;
    double GetQuantity(long nOwnerId, const CDbPeriod& period, bool bVolume) const
    {
        return GetBlendQuantity(nOwnerId, period, bVolume);
    }

    long m_nBlendTypeID = 0; // PrBlendType: 0 Unknown, 1 Formula, 2 Specification
    long m_nReportOrder = 9999;
    CDbArray<CDbBlendTarget> m_targets{&CDbEntity::CompareId};
};

class CDbRFGBlend : public CDbEntity
{
public:
    using CDbEntity::CDbEntity;
    BOOL Write(long nSolutionId, long nCaseId, long nNodeId);

    long m_nRFGBlendTypeID = 0;
    long m_nRFGAreaID = 0;
    long m_nRFGPhaseID = 0;
    long m_nRFGSeasonID = 0;
    long m_nRFGEquationID = 0;
    long m_nPeriodID = 0;
};

class CDbCrdBlend : public CDbEntity
{
public:
    // Id: the crude blend's BlendID.
    using CDbEntity::CDbEntity;
    BOOL Write(long nSolutionId, long nCaseId, long nModelId);

    long m_nStreamID = -1;
    double m_dValue = kDbUnset;
};

class CDbBlenderCapacity : public CDbDefinition
{
public:
    using CDbDefinition::CDbDefinition;
    BOOL Write(long nSolutionId, long nCaseId, long nModelId);
    // PrBlenderCapacityMember, one row per member blend.
    BOOL WriteMembers(long nSolutionId, long nCaseId, long nModelId);

    long m_nValueP = 0;
    float m_fCost = 0;
    CDbArray<CDbBlend> m_members{&CDbEntity::CompareTag, false};
};

class CDbFixedCost : public CDbEntity
{
public:
    // Id: SequenceID.
    using CDbEntity::CDbEntity;
    BOOL Write(long nSolutionId, long nCaseId, long nModelId);

    double m_dValue = kDbUnset;
    CString m_strDescription;
};

class CDbGroup : public CDbEntity
{
public:
    using CDbEntity::CDbEntity;
    // PrGroup, its utility members and one row per spanning flag set.
    BOOL Write(long nSolutionId, long nCaseId, long nNodeId);
    // The quantity blended into the group in the period (volume or weight):
    // each member's blend quantity, a member of another period counted as
    // that period's quantity x its days; plus the group's inventory quantity
    // when anything was blended. 0 without a member list in the period.
    // A member of another node is found in that node's model: through
    // findNodeModel when given (the collector keeps its models apart from
    // the case's nodes), else in the case's nodes.
    using NodeModelLookup = std::function<CDbModel*(long nNodeId)>;
    double SumBlendQuantity(const CDbCase& dbCase, const class CDbModel& model, const CDbPeriod& period, bool bVolume,
                            const NodeModelLookup& findNodeModel = {}) const;
    double GetQuantity(const CDbCase& dbCase, const class CDbModel& model, const CDbPeriod& period, bool bVolume,
                       const NodeModelLookup& findNodeModel = {}) const
    {
        return SumBlendQuantity(dbCase, model, period, bVolume, findNodeModel);
    }

    CString m_strReportTag;
    CString m_strDescription;
    CString m_strTagCopy;
    CString m_strDomainTag;
    long m_nGroupNumber = 0;
    long m_nValueQ = 0;
    BYTE m_bPeriodSpanning = 0;
    BYTE m_bPlantSpanning = 0;
    BYTE m_bPlantPeriodSpanning = 0;
    BYTE m_bDemandMarket = 0;
    BYTE m_bDemandPlant = 0;
    // The UtilityIDs of a utility group's members.
    std::vector<long> m_utilityMembers;
};

class CDbGroupUnit : public CDbGroup
{
public:
    using CDbGroup::CDbGroup;
    BOOL Write(long nSolutionId, long nCaseId, long nModelId);
    BOOL WriteMembers(long nSolutionId, long nCaseId, long nModelId);

    long m_nMemberCount = 0;
    CDbArray<CDbDefinition> m_units{&CDbEntity::CompareTag};
};

class CDbKpi : public CDbObject
{
public:
    explicit CDbKpi(const CString& strTag, CResultsContext* pExport = nullptr) : CDbObject(pExport), m_strTag(strTag) {}
    static int Compare(const CDbKpi& a, const CDbKpi& b) { return CDbEntity::Sign(a.m_strTag.Compare(b.m_strTag)); }
    BOOL Write(long nSolutionId, long nCaseId, long nNodeId);
    BOOL WriteAnchor(long nSolutionId, long nCaseId, long nNodeId);
    // The anchor of the tag: Tag/ReportTag text and Anchor.
    static void MakeAnchor(const CString& strTag, CString& strAnchorTag, CString& strAnchor);

    CString m_strTag;
    CString m_strReportTag;
    CString m_strDescription;
    long m_nKpiID = -1;
    long m_nReportOrder = 9999;
    double m_dYellowValue = kDbUnset;
    double m_dRedValue = kDbUnset;
    BYTE m_bFlag = 0;
    BYTE m_bSkipValue = 0; // valued by the collector itself
};

class CDbRwUnit : public CDbEntity
{
public:
    using CDbEntity::CDbEntity;
    BOOL Write(long nSolutionId, long nCaseId, long nModelId);

    BYTE m_bFlag = 0;
    CString m_strDisplayTag;
    CString m_strDescription;
    long m_nReportOrder = 9999;
    std::vector<long> m_memberIds;
    // As a report-row definition of a period: its pattern is m_strTag. With
    // the wildcard flag a name matches when it is at least as long and equals
    // the pattern at every position the pattern does not hold "*"; else the
    // name must be the pattern.
    bool MatchesReportRow(const CString& strName) const;
    BYTE m_bWildcard = 0;
};

class CDbRwBlend : public CDbEntity
{
public:
    using CDbEntity::CDbEntity;
    // PrRWBlend with the node's id.
    BOOL Write(long nSolutionId, long nCaseId, long nNodeId);
    BYTE m_bFlag = 0;
};

// A stream of the report writer: a model's stream, or the dummy stream of a
// group (m_bDummy) whose members' ids it lists.
class CDbRwStream : public CDbDefinition
{
public:
    using CDbDefinition::CDbDefinition;
    BOOL Write(long nSolutionId, long nCaseId, long nNodeId);

    BYTE m_bDummy = 0;
    CString m_strDomainTag;
    std::vector<long> m_memberIds;
};

// An integer key with the ids that name it (reverse index of alternate tags).
class CDbInt
{
public:
    explicit CDbInt(long nKey = 0) : m_nKey(nKey) {}
    static int Compare(const CDbInt& a, const CDbInt& b) { return DbCompareValues(a.m_nKey, b.m_nKey); }
    long m_nKey;
    std::vector<long> m_values;
};

// --- Rows held by periods.

class CDbGroupTransaction : public CDbDataObject
{
public:
    using CDbDataObject::CDbDataObject;
    enum Kind
    {
        KIND_PURCHASE = 1,         // PrGroupPurchase
        KIND_SALE = 2,             // PrGroupSale
        KIND_INVENTORY = 3,        // PrGroupInventory
        KIND_UTILITY_PURCHASE = 6, // PrGroupUtilityPurchase
        KIND_UTILITY_SALE = 7      // PrGroupUtilitySale
    };
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId, int nKind);

    long m_nReportOrder = 9999;
    double m_dMinValue = kDbUnset;
    double m_dMaxValue = kDbUnset;
    double m_dTarget = kDbUnset;
    double m_dMarginalValue = kDbUnset;
};

// A purchase (id StreamID, owner NodeID).
class CDbTransaction : public CDbGroupTransaction
{
public:
    using CDbGroupTransaction::CDbGroupTransaction;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);

    double m_dActivity = kDbUnset;
    long m_nVWBasisID = 0;
    double m_dCost = kDbUnset;
    long m_nReportGroup = 9999;
    CString m_strDescription;
};

class CDbSale : public CDbTransaction
{
public:
    CDbSale(long nStreamId, long nNodeId, long nMarketId, CResultsContext* pExport = nullptr)
        : CDbTransaction(nStreamId, nNodeId, pExport), m_nMarketID(nMarketId)
    {
    }
    // Node, stream, market.
    static int Compare(const CDbSale& a, const CDbSale& b)
    {
        const int c = CompareOwnerId(a, b);
        return c != 0 ? c : DbCompareValues(a.m_nMarketID, b.m_nMarketID);
    }
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);

    double m_dPrice = kDbUnset;
    double m_dVPRICE = kDbUnset;
    long m_nMarketID;
};

// A transfer (id StreamID, owner ModelID).
class CDbTransfer : public CDbTransaction
{
public:
    using CDbTransaction::CDbTransaction;
    // Node from, then from-stream id only.
    static int Compare(const CDbTransfer& a, const CDbTransfer& b)
    {
        const int c = DbCompareValues(a.m_nNodeFrom, b.m_nNodeFrom);
        return c != 0 ? c : DbCompareValues(a.m_nFromStreamID, b.m_nFromStreamID);
    }
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);
    // PrUpdatedPDist: NodeID (owner), FromStreamID, ToStreamID, Value (activity).
    BOOL WriteUpdatedPDist(long nSolutionId, long nCaseId, long nPeriodId);

    long m_nNodeFrom = -1;
    long m_nFromStreamID = -1;
    long m_nNodeTo = -1;
    long m_nToStreamID = -1;
    long m_nModeID = -1;
    CString m_strFromNodeTag;
    CString m_strToNodeTag;
};

class CDbOpenInventoryQuality : public CDbQualityRecord
{
public:
    // Id StreamID, owner NodeID.
    using CDbQualityRecord::CDbQualityRecord;
    double m_dValue = kDbUnset;
};

class CDbInventory : public CDbGroupTransaction
{
public:
    using CDbGroupTransaction::CDbGroupTransaction;
    // PrInventory, then its opening qualities (their failures passed over).
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);

    double m_dOpening = kDbUnset;
    double m_dClosing = kDbUnset;
    double m_dActualOpeningCost = kDbUnset;
    double m_dOpeningCost = kDbUnset;
    double m_dActualClosingPrice = kDbUnset;
    double m_dClosingPrice = kDbUnset;
    double m_dHoldingCost = kDbUnset;
    double m_dPenaltyCost = kDbUnset;
    long m_nVWBasisID = 0;
    CDbArray<CDbOpenInventoryQuality> m_openQualities{&CDbOpenInventoryQuality::Compare};
};

// A utility purchase or sale (id UtilityID, owner NodeID).
class CDbUtilityTransaction : public CDbGroupTransaction
{
public:
    using CDbGroupTransaction::CDbGroupTransaction;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId, bool bSale);

    double m_dActivity = kDbUnset;
    double m_dCost = kDbUnset; // Price of a sale, Cost of a purchase
    double m_dShadowPrice = kDbUnset;
    long m_nReportGroup = 9999;
};

class CDbBlenderBlendQuantity : public CDbDataObject
{
public:
    // Id BlendID, owner ModelID.
    using CDbDataObject::CDbDataObject;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId, long nBlenderCapacityId);
    double m_dActivity = kDbUnset;
};

// A capacity limit (id: the capacity's id, owner ModelID).
class CDbCapacityLimit : public CDbGroupTransaction
{
public:
    using CDbGroupTransaction::CDbGroupTransaction;
    enum Kind
    {
        KIND_CAPACITY = 1,         // PrCapacityLimit
        KIND_BLENDER_CAPACITY = 2, // PrBlenderCapacityLimit
        KIND_PUMP_CAPACITY = 3,    // PrPumpCapacityLimit
        KIND_PROCESS_CAPACITY = 4  // PrProcessCapacityLimit
    };
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId, int nKind);

    double m_dActivity = kDbUnset;
    CDbArray<CDbBlenderBlendQuantity> m_blendQuantities{&CDbDataObject::CompareOwnerId};
};

class CDbBound : public CDbCapacityLimit
{
public:
    // Id SequenceID, owner ModelID.
    using CDbCapacityLimit::CDbCapacityLimit;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);

    CString m_strLPColumnName;
    CString m_strDescription;
};

// A material or utility balance row (id StreamID or UtilityID, owner ModelID).
class CDbMaterialBalance : public CDbDataObject
{
public:
    using CDbDataObject::CDbDataObject;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId, bool bMaterial);

    double m_dActivity = kDbUnset;
    double m_dSlack = kDbUnset;
    double m_dMarginalValue = kDbUnset;
    long m_nVWBasisID = 0;
    long m_nOutofBalanceFlag = 0;
    BYTE m_bConverted = 0;
};

class CDbLocalCostPrice : public CDbDataObject
{
public:
    // Id StreamID, owner ModelID.
    using CDbDataObject::CDbDataObject;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);
    double m_dLocalCost = 0;
    double m_dLocalPrice = 0;
};

class CDbEcoSum : public CDbDataObject
{
public:
    // Id EconomicSummaryTypeID (1 to 17), owner ModelID.
    using CDbDataObject::CDbDataObject;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);
    double m_dActivity = 0;
};

class CDbStreamQuality : public CDbQualityRecord
{
public:
    // Id StreamID, owner NodeID.
    using CDbQualityRecord::CDbQualityRecord;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);
    BOOL WriteUpdatedPGuess(long nSolutionId, long nCaseId, long nPeriodId);
    BOOL WriteUpdatedQuality(long nSolutionId, long nCaseId, long nPeriodId);

    double m_dValue = kDbUnset;
    double m_dInitialValue = kDbUnset;
    long m_nOriginID = 0;
    long m_nUpdatedQualityID = -1;
    CString m_strColumnName;
    // A transferred quality (origin 9): source plant code, source stream and quality tags.
    CString m_strSourcePlant;
    CString m_strSourceStream;
    CString m_strQualityTag;
};

class CDbBonusInteraction : public CDbEntity
{
public:
    // Id: StreamID of the interacting component.
    using CDbEntity::CDbEntity;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId, long nNodeId, long nBlendId, long nQualityId);
    double m_dActivity = kDbUnset;
    long m_nInteractionTypeID = 0;
};

class CDbBlendQuality : public CDbQualityRecord
{
public:
    // Id BlendID (above 10000: a stream's id + 10000), owner NodeID.
    using CDbQualityRecord::CDbQualityRecord;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);
    bool HasAnyValue() const;

    double m_dBlendValue = kDbUnset;
    double m_dValue = kDbUnset;
    double m_dInitialValue = kDbUnset;
    double m_dMinValue = kDbUnset;
    double m_dMaxValue = kDbUnset;
    double m_dMarginalValue = 0;
    long m_nOriginID = 7;
    BYTE m_bAtLimit = 0;
    long m_nReportOrder = 0;
    CDbArray<CDbBonusInteraction> m_bonusInteractions{&CDbEntity::CompareId};
};

class CDbBlendRecipe : public CDbDataObject
{
public:
    // Id StreamID of the component, owner NodeID.
    using CDbDataObject::CDbDataObject;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId, long nBlendId);
    BOOL WriteReportWriter(long nSolutionId, long nCaseId, long nPeriodId, long nBlendId);
    double m_dVolActivity = 0;
    double m_dWgtActivity = 0;
    double m_dVolMarginalValue = 0;
};

class CDbBlendQuantity : public CDbDataObject
{
public:
    // Id BlendID, owner NodeID.
    using CDbDataObject::CDbDataObject;
    // Appends the recipe and adds its activities to the quantity's own.
    CDbBlendRecipe* AddRecipe(std::unique_ptr<CDbBlendRecipe> recipe);
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);
    // PrRWBlendQuantity, then its recipes to PrRWBlendRecipe when the row was stored.
    BOOL WriteReportWriter(long nSolutionId, long nCaseId, long nPeriodId);

    double m_dVolActivity = 0;
    double m_dWgtActivity = 0;
    CDbArray<CDbBlendRecipe> m_recipes{&CDbDataObject::CompareOwnerId};
};

class CDbSusceptibility : public CDbDataObject
{
public:
    // Id BlendID, owner NodeID.
    using CDbDataObject::CDbDataObject;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);
    long m_nQualityID = -1;
    long m_nUtilityID = -1;
    double m_dValue = kDbUnset;
    double m_dInitialValue = kDbUnset;
};

class CDbVTW : public CDbDataObject
{
public:
    // Id StreamID, owner NodeID.
    using CDbDataObject::CDbDataObject;
    // PrRWVTW (bReportWriter) or PrVTW; an unset or zero value is written as 1.
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId, bool bReportWriter = false);
    double m_dValue = kDbUnset;
};

class CDbPRow : public CDbDataObject
{
public:
    // Id PRowID, owner ModelID.
    CDbPRow(long nRowId, long nModelId, long nUnitId, CResultsContext* pExport = nullptr)
        : CDbDataObject(nRowId, nModelId, pExport), m_nUnitID(nUnitId)
    {
    }
    // Model, unit, row id.
    static int Compare(const CDbPRow& a, const CDbPRow& b)
    {
        int c = DbCompareValues(a.m_nOwnerId, b.m_nOwnerId);
        if (c == 0)
            c = DbCompareValues(a.m_nUnitID, b.m_nUnitID);
        return c != 0 ? c : DbCompareValues(a.m_nId, b.m_nId);
    }
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);

    long m_nUnitID;
    long m_nPRowTypeID = -1;
    long m_nDecimals = -1;
    double m_dActivity = kDbUnset;
    CString m_strPRowText;
    CString m_strTag;
};

class CDbPenalty : public CDbDataObject
{
public:
    // Id PenaltyTypeID, owner ModelID.
    using CDbDataObject::CDbDataObject;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);
    double m_dActivity = 0;
    CString m_strTag1;
    CString m_strTag2;
};

class CDbGeneralRecursion : public CDbDataObject
{
public:
    // Id SequenceID, owner ModelID.
    using CDbDataObject::CDbDataObject;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);
    CString m_strIndependentVar;
    CString m_strDependentVar;
    double m_dCoefficientValue = kDbUnset;
    double m_dInitialValue = kDbUnset;
};

// A link between units (id StreamID or UtilityID, owner ModelID).
class CDbLinkData : public CDbDataObject
{
public:
    using CDbDataObject::CDbDataObject;
    // PrLink (bStream) or PrUtilityLink; rates written x 1000.
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId, bool bStream);
    // QRLINKS (only with UseQlavOn and CreateResultFlowsheetsOn, without UseOldOutputDatabaseFormatOn).
    BOOL WriteLegacyLink(long nSolutionId, long nCaseId, const CString& strPeriod);

    long m_nSourceID = 0;
    long m_nSourceUnitTypeID = 0;
    long m_nDestinationID = 0;
    long m_nDestinationUnitTypeID = 0;
    double m_dFromValue = kDbUnset;
    double m_dToValue = kDbUnset;
    CString m_strNodeFrom;
    CString m_strNodeTo;
    CString m_strStreamText;
};

// Flow-link unit types (PrUnitType).
enum LinkUnitType
{
    kUnitBuy = 0,
    kUnitSubmod = 1,
    kUnitBlend = 2,
    kUnitSell = 3,
    kUnitTank = 4,
};

// A working link end of the collector (not written): unit type as id, owner
// the stream or utility, the unit's id (m_nThird) and the quantity.
class CDbLink : public CDbDataObject
{
public:
    explicit CDbLink(long nOwnerId = 0) : CDbDataObject(0, nOwnerId) {}
    // Appends an end to a period's link list; the links step orders the ends
    // by item, then unit type, keeping the order they came in.
    static void AddEnd(CDbArray<CDbLink>& list, LinkUnitType nUnitType, long nItem, long nUnit, double dValue);

    long m_nThird = 0;
    double m_dValue = kDbUnset;
};

class CDbKpiValue : public CDbDataObject
{
public:
    // Id KpiID, owner NodeID.
    using CDbDataObject::CDbDataObject;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);
    double m_dValue = kDbUnset;
    double m_dSecondValue = kDbUnset; // not written
};

class CDbGroupQuality : public CDbQualityRecord
{
public:
    // Id GroupID, owner NodeID.
    using CDbQualityRecord::CDbQualityRecord;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);

    double m_dValue = kDbUnset;
    double m_dMinValue = kDbUnset;
    double m_dMaxValue = kDbUnset;
    double m_dMarginalValue = 0;
    BYTE m_bAtLimit = 0;
};

class CDbGroupInventoryQuantity : public CDbDataObject
{
public:
    // Id GroupID, owner NodeID.
    using CDbDataObject::CDbDataObject;
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId);
    double m_dVolActivity = 0;
    double m_dWgtActivity = 0;
};

class CDbGroupMember : public CDbDataObject
{
public:
    // Id MemberID, owner MemberNodeID.
    using CDbDataObject::CDbDataObject;
    BOOL Write(long nSolutionId, long nCaseId, long nGroupPeriodId, long nGroupNodeId, long nGroupId);
    long m_nMarketID = 0;
    long m_nMemberPeriodID = 0;
};

// The members of one group in one period (id GroupID, owner the group's NodeID).
class CDbGroupPeriod : public CDbDataObject
{
public:
    using CDbDataObject::CDbDataObject;
    // Appends the member (id, node) of the period; with bOnce only when the
    // group does not hold (node, id) yet.
    void AddMember(long nMemberId, long nMemberNodeId, long nMemberPeriodId, bool bOnce, long nMarketId = 0);
    CDbArray<CDbGroupMember> m_members{&CDbDataObject::CompareOwnerId};
};

// A unit operation (id UnitID or GroupUnitID, owner ModelID).
class CDbUnitOp : public CDbDataObject
{
public:
    enum Kind
    {
        KIND_NONE = 0,
        KIND_MATERIAL = 1,
        KIND_CAPACITY = 2,
        KIND_UTILITY = 3,
        KIND_PROCESS_LIMIT = 4
    };
    CDbUnitOp(long nUnitId, long nModelId, long nItemId, int nKind, CResultsContext* pExport = nullptr)
        : CDbDataObject(nUnitId, nModelId, pExport), m_nItemID(nItemId), m_nKind(nKind)
    {
    }
    // Owner, id, item id, kind.
    static int Compare(const CDbUnitOp& a, const CDbUnitOp& b)
    {
        int c = CompareOwnerId(a, b);
        if (c == 0)
            c = DbCompareValues(a.m_nItemID, b.m_nItemID);
        return c != 0 ? c : DbCompareValues(a.m_nKind, b.m_nKind);
    }
    // The activity as reported; sets the feed flag as the rows show it.
    double GetReportedActivity();
    // |activity| when it passes SubmodelReportValueFilter (the feed flag then
    // follows its sign), else 0 with the feed flag left alone.
    double GetFilteredActivity();
    // A unit row (bGroup false) or a group-unit row.
    BOOL Write(long nSolutionId, long nCaseId, long nPeriodId, bool bGroup);
    BOOL WriteReportWriter(long nSolutionId, long nCaseId, long nPeriodId);

    long m_nItemID;
    long m_nFeedFlag = 0;
    double m_dActivity = 0;
    double m_dMarginalValue = 0;
    int m_nKind;
    BYTE m_bLoss = 0;           // the loss stream "LOS": written negated with feed flag 0
    BYTE m_bMixedDirection = 0; // a group record whose members had different feed flags
    BYTE m_bOpenDirection = 0;
    long m_nValueR = 1;
    long m_nReportOrder = 9999;
};

// The stream-to-report-row cross reference of a period (collector's working list).
class CStreamToPRowCrossReference : public CDbDataObject
{
public:
    // Id StreamID, owner ModelID.
    using CDbDataObject::CDbDataObject;
    struct CPRowInfo
    {
        long m_nUnitID = -1;
        long m_nPRowID = -1;
        CString m_strUnitName;
        long m_nRowIndex = -1;
    };
    std::vector<CPRowInfo> m_rows; // by PRowID
};
