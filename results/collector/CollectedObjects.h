// The result objects the solution collector makes: the model with its
// streams, qualities, blends and definitions, and the per-period objects of
// purchases, sales, penalties, bounds and the economic summary. Each writes
// its own row (ResultRecords.h); values of 1e30 are unset and written as null
// where the table allows it.
#pragma once

#include "results/collector/ResultRecords.h"
#include "results/objects/DbRecords.h"

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace collector
{

// An owning list of named objects (T has m_strName) with a name index; the
// first object of a name wins, as a search from the front would find it.
template <class T>
class CNamedList
{
public:
    T* Add(std::unique_ptr<T> item)
    {
        T* p = item.get();
        m_items.push_back(std::move(item));
        m_index.emplace(p->m_strName, p);
        return p;
    }
    T* Find(const CString& strName) const
    {
        auto it = m_index.find(strName);
        return it == m_index.end() ? nullptr : it->second;
    }
    // Renames an object keeping the index right.
    void Rename(T* p, const CString& strName)
    {
        p->m_strName = strName;
        Reindex();
    }
    // Sorts by name (stable).
    void SortByName()
    {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b)
                         { return a->m_strName < b->m_strName; });
        Reindex();
    }
    int GetSize() const { return static_cast<int>(m_items.size()); }
    T* At(int i) const { return m_items.at(static_cast<size_t>(i)).get(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    BOOL WriteAll(const CRecordKeys& keys, const CString& strTable) const
    {
        for (const auto& item : m_items)
            if (!item->Write(keys, strTable))
                return FALSE;
        return TRUE;
    }

private:
    void Reindex()
    {
        m_index.clear();
        for (const auto& item : m_items)
            m_index.emplace(item->m_strName, item.get());
    }
    std::vector<std::unique_ptr<T>> m_items;
    std::multimap<CString, T*> m_index;
};

// ---------------------------------------------------------------------------
// Model-level objects (written with the model's id as NodeID or ModelID)

class CDbStream : public CDbRecord
{
public:
    BOOL Write(const CRecordKeys& keys, const CString& strTable) const override;

    long m_nModelId = 0;
    long m_nId = 0;
    CString m_strName; // the tag
    CString m_strReportTag;
    CString m_strDescription;
    CString m_strLocalTag;
    CString m_strDomainTag;
    int m_nReportOrder = 9999;
    int m_nGlobalReportOrder = 0;
    int m_nUserDefinedReportOrder = -1;
    double m_dLiquidConversion = 0;
    BYTE m_bDummy = 0;
    short m_nVolumeFlag = 0;
    short m_nGroupFlags = 0; // 1 #PURC, 2 #SELL, 4 #BLND, 8 #CRUD, 16 #SUBM, 32 #INVT
    int m_nVolumeUom = 1;
    int m_nWeightUom = 0;
    BYTE m_bBuy = 0;
    BYTE m_bSell = 0;
    float m_fNegIPrice = 0; // minus the BUY table's IPRICE
    float m_fICost = 0;     // the SELL table's ICOST
    // A global model's stream: per model (local models and itself) the
    // stream of that model it stands for, as (ModelID, StreamID).
    std::vector<std::pair<long, long>> m_lookups;
    // The lookup entry of a model; null when there is none.
    const std::pair<long, long>* FindLookup(long nModelId) const
    {
        for (const auto& e : m_lookups)
            if (e.first == nModelId)
                return &e;
        return nullptr;
    }
};

// A depot of a global model (PrDepot); its id is its node's NodeID.
class CDbDepot : public CDbRecord
{
public:
    BOOL Write(const CRecordKeys& keys, const CString& strTable) const override;

    long m_nId = 0;
    CString m_strName;
    CString m_strTag;
    CString m_strDescription;
};

// ---------------------------------------------------------------------------
// Per-period objects

struct CDbGroupMember
{
    long m_nMemberId = 0;
    long m_nMemberNodeId = 0;
    long m_nMarketId = 0;
    long m_nMemberPeriodId = 0;
};

// The members of a group in a period (PrGroupMember, one row per member).
class CDbGroupPeriod : public CDbRecord
{
public:
    BOOL Write(const CRecordKeys& keys, const CString& strTable) const override;
    // Appends the member; with bOnce only when (node, id) is not there yet.
    void AddMember(long nMemberId, long nNodeId, long nPeriodId, bool bOnce);

    long m_nGroupId = 0;
    long m_nGroupNodeId = 0;
    std::vector<CDbGroupMember> m_members;
};

// A report-row definition of the REPORT table (not written itself: the
// period's report rows that match it are, into PrReportRow).
class CDbRwUnit : public CDbWorkingRecord
{
public:
    // A wildcard Tag matches a name at least as long whose characters equal
    // the Tag's at every position the Tag does not hold "*".
    bool Matches(const CString& strName) const;

    long m_nUnitId = -1;
    CString m_strTag;
    BYTE m_bWildcard = 0;
    CString m_strDescription;
    int m_nReportOrder = 9999;
};

// One end of a flow link (paired into PrLink rows later); not written.
class CDbLink : public CDbWorkingRecord
{
public:
    int m_nUnitType = 0; // 0 BUY, 1 Submod, 2 Blend, 3 SELL, 4 Tank
    long m_nStream = 0;
    long m_nUnit = 0;
    double m_dValue = kDbUnset;
};

// The names of the period lists the collector's own builders fill.
namespace PeriodLists
{
inline const char* const GroupMember = "PrGroupMember";
inline const char* const ReportRow = "PrReportRow";
inline const char* const ReportRowDefinitions = "report row definitions";
// Working lists (not written).
inline const char* const InflowLinks = "inflow links";
inline const char* const OutflowLinks = "outflow links";
inline const char* const UtilityInflowLinks = "utility inflow links";
inline const char* const UtilityOutflowLinks = "utility outflow links";
} // namespace PeriodLists

} // namespace collector
