// Working records of the schedule document: the TRNSTIME entries of a unit
// (its required transition times between modes), a unit's transition
// conflicts handed to the engine, the material movements of a batch, and the
// entries of the sorted unit list with the batches of one unit and period
// grouped by mode in the order the batch sequencing works through them. None
// of them is archived.
#pragma once

#include "schedule/VRKArchive.h"
#include "util/OwningContainers.h"

#include "platform/afx/Array.h"
#include "platform/afx/List.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/PtrArray.h"
#include "platform/afx/StringList.h"

#include <vector>

class CVRKBatchObject;
class CVRKUnitObject;

// One TRNSTIME row: from one mode letter to another takes so many days.
class CTransitionMode : public CObject
{
public:
    CTransitionMode(char chFrom, char chTo, double dDays) : m_chFrom(chFrom), m_chTo(chTo), m_dDays(dDays) {}
    bool operator<(const CTransitionMode& o) const
    {
        return m_chFrom != o.m_chFrom ? m_chFrom < o.m_chFrom : m_chTo < o.m_chTo;
    }
    bool operator==(const CTransitionMode& o) const { return m_chFrom == o.m_chFrom && m_chTo == o.m_chTo; }

    char m_chFrom;
    char m_chTo;
    double m_dDays;
};

// The TRNSTIME entry of one unit.
class CTransitionTime : public CObject
{
public:
    explicit CTransitionTime(LPCTSTR pszName) : m_strName(pszName) {}
    VRK_ORDERED_BY_TEXT(CTransitionTime, m_strName)
    // The required time from one mode letter to another; 0 when none is given.
    double GetDays(char chFrom, char chTo) const
    {
        for (int i = 0; i < m_aModes.GetSize(); ++i)
            if (m_aModes[i]->m_chFrom == chFrom && m_aModes[i]->m_chTo == chTo)
                return m_aModes[i]->m_dDays;
        return 0.0;
    }

    CString m_strName;
    CAutoDestructArray<CPtrArray, CTransitionMode*> m_aModes;
};

// One movement of material caused by one batch: ordered by the scale's tag
// head (its first seven characters), then its tag suffix; times, amount and
// batch play no part in the order.
class CMaterialEvent : public CObject
{
public:
    CMaterialEvent(const CString& strTagHead, const CString& strTagSuffix, int nMode, double dStart, double dEnd,
                   double dAmount, CVRKBatchObject* pBatch)
        : m_strTagHead(strTagHead), m_strTagSuffix(strTagSuffix), m_nMode(nMode), m_dStart(dStart), m_dEnd(dEnd),
          m_dAmount(dAmount), m_pBatch(pBatch)
    {
    }
    bool operator==(const CMaterialEvent& o) const
    {
        return m_strTagHead.Compare(o.m_strTagHead) == 0 && m_strTagSuffix.Compare(o.m_strTagSuffix) == 0;
    }
    bool operator<(const CMaterialEvent& o) const
    {
        const int head = m_strTagHead.Compare(o.m_strTagHead);
        return head != 0 ? head < 0 : m_strTagSuffix.Compare(o.m_strTagSuffix) < 0;
    }

    CString m_strTagHead;
    CString m_strTagSuffix;
    int m_nMode;
    double m_dStart;
    double m_dEnd;
    double m_dAmount;
    CVRKBatchObject* m_pBatch; // not owned
};

// The conflicts of one unit: a code and a value per period.
class CTransitionConflict : public CObject
{
public:
    explicit CTransitionConflict(int nPeriods) { m_adValues.SetSize(nPeriods); }

    CString m_strCode;
    CArray<double, double> m_adValues;
};

// The batches of one mode of one unit in one period, by start time.
class CModeBatch : public CObject
{
public:
    explicit CModeBatch(int nMode);

    int m_nMode;
    bool m_bAtFront = false;
    bool m_bAtBack = false;
    double m_dThroughput = 0.0;
    CSortableTypedPtrArray<CPtrArray, CVRKBatchObject*> m_aBatches; // not owned, start ascending
};

// Throughput descending.
int CompareModeBatchesByThroughput(const void* p1, const void* p2);
// Tag descending; a find answers the unit of the key's tag.
int CompareUnitsByTagDescending(const void* p1, const void* p2);

// One entry of the sorted unit list: one unit in one period.
class CSortedUnitObjectPtr : public CObject
{
public:
    CSortedUnitObjectPtr(CVRKUnitObject* pUnit, int nPeriod);

    // Groups the unit's batches of the period by mode and orders the groups:
    // the one that must run first, the others by falling throughput (a
    // locked unit keeps the order its modes first appear in), the one that
    // must run last.
    void BuildModeBatches(int nPeriod, int nLastScheduledPeriod);

    CVRKUnitObject* m_pUnit; // not owned
    CSortableTypedPtrArray<CPtrArray, CVRKUnitObject*> m_aSynchronizedUnits{FALSE, &CompareUnitsByTagDescending};
    CList<int, int> m_lstSyncGroups{10};
    CSortableTypedPtrArray<CPtrArray, CModeBatch*> m_aModeBatches{TRUE, &CompareModeBatchesByThroughput};
    int m_nPeriod;
    bool m_bDone = false;
};

// ---- Records of the scheduling table readers ----

// One tank's part of one receipt, per period (index 0 = period 1).
class CPeriodReceipt : public CObject
{
public:
    CPeriodReceipt() = default;
    explicit CPeriodReceipt(LPCTSTR pszTank) : m_tank(pszTank) {}
    VRK_ORDERED_BY_TEXT(CPeriodReceipt, m_tank)
    // One zeroed slot per period in every per-period array.
    void SizePeriods(int nPeriods);

    CString m_tank;
    double m_tankAmount = 1e30;
    std::vector<COleDateTime> m_windowStart;
    std::vector<COleDateTime> m_windowEnd;
    CArray<double, double> m_plannedAmount;
    CArray<double, double> m_purchaseActivity;
    CArray<double, double> m_shareAmount;
    CArray<double, double> m_allocatedAmount;
};

// One delivery of a receipt into one tank in one period.
class CReceiptEvent : public CObject
{
public:
    CReceiptEvent(LPCTSTR pszMaterialKey, LPCTSTR pszStream, int nPeriod, double dStart, double dEnd, double dAmount)
        : m_period(nPeriod), m_startTime(dStart), m_endTime(dEnd), m_amount(dAmount), m_materialKey(pszMaterialKey),
          m_stream(pszStream)
    {
    }
    bool operator<(const CReceiptEvent& o) const
    {
        const int c = m_materialKey.Compare(o.m_materialKey);
        return c != 0 ? c < 0 : m_period < o.m_period;
    }
    bool operator==(const CReceiptEvent& o) const { return m_materialKey == o.m_materialKey && m_period == o.m_period; }

    int m_period;
    double m_startTime;
    double m_endTime;
    double m_amount;
    CString m_materialKey;
    CString m_stream;
};

// Model period windows counted from the model's start date with the period
// lengths as they stand (without PERIODTIME).
struct CPeriodWindows
{
    COleDateTime start;
    std::vector<double> lengths;
    int Count() const { return static_cast<int>(lengths.size()); }
    // Start and end of the window of period k (0-based), as day numbers.
    double WindowStart(int k) const;
    double WindowEnd(int k) const { return WindowStart(k) + lengths[static_cast<size_t>(k)]; }
};

// One receipt of RECEIVE.
class CReceipt : public CObject
{
public:
    CReceipt() = default;
    bool operator<(const CReceipt& o) const
    {
        const int c = m_material.Compare(o.m_material);
        return c != 0 ? c < 0 : m_start.m_dt < o.m_start.m_dt;
    }
    bool operator==(const CReceipt& o) const { return m_material == o.m_material && m_start.m_dt == o.m_start.m_dt; }

    // The part of the period window (0-based) the receipt lies in; false
    // (outputs unchanged) when it misses the window.
    bool GetPeriodWindow(const CPeriodWindows& windows, int k, COleDateTime& start, COleDateTime& end) const;
    // Orders the tank parts of every scheduled period, largest allocation
    // first, and lays their windows end to end.
    BOOL SplitPeriodsAmongTanks();
    // Two consecutive events in one period.
    bool HasRepeatedPeriod() const;
    int CountEventsInPeriod(int nPeriod) const;
    CPeriodReceipt* FindTankReceipt(const CString& tank) const;

    int m_batchId = -1;
    int m_scheduledPeriods = -1;
    double m_cost = 1e30;
    double m_ratePerDay = 1e30;
    double m_amount = 1e30;
    CString m_material;
    COleDateTime m_start;
    COleDateTime m_end;
    CArray<double, double> m_periodAmount;
    CArray<double, double> m_periodFraction;
    CAutoDestructArray<CPtrArray, CPeriodReceipt*> m_tankReceipts;
    CAutoDestructArray<CPtrArray, CReceiptEvent*> m_events;
    CSortableTypedPtrArray<CPtrArray, CPeriodReceipt*> m_tankSequence{FALSE, nullptr};
};

// One shipment of SHIP.
class CShipment : public CObject
{
public:
    bool operator<(const CShipment& o) const
    {
        const int c = m_material.Compare(o.m_material);
        return c != 0 ? c < 0 : m_start.m_dt < o.m_start.m_dt;
    }
    bool operator==(const CShipment& o) const { return m_material == o.m_material && m_start.m_dt == o.m_start.m_dt; }

    double m_price = 1e30;
    double m_ratePerDay = 0.0;
    double m_amount = 0.0;
    CString m_line;
    CString m_material;
    COleDateTime m_start;
    COleDateTime m_end;
    CArray<double, double> m_periodAmount;
    CArray<double, double> m_periodStartOffset;
    CArray<double, double> m_periodEndOffset;
};

// A material's balance factor and total per period (RECEIVE and SHIP readers).
class CMaterialAmount : public CObject
{
public:
    explicit CMaterialAmount(LPCTSTR pszMaterial) : m_material(pszMaterial) {}
    VRK_ORDERED_BY_TEXT(CMaterialAmount, m_material)

    CString m_material;
    CArray<double, double> m_factor;
    CArray<double, double> m_total;
};

// A material with the RECEIVE tank columns that receive it.
class CMaterialTanks : public CObject
{
public:
    explicit CMaterialTanks(LPCTSTR pszMaterial) : m_material(pszMaterial) {}
    VRK_ORDERED_BY_TEXT(CMaterialTanks, m_material)

    CString m_material;
    CStringList m_tanks{10};
};

// The per-period minimum and maximum of one BLNCAP row (index = period, 0 all).
class CBlnCap : public CObject
{
public:
    CBlnCap(LPCTSTR pszRow, int nSlots);
    VRK_ORDERED_BY_TEXT(CBlnCap, m_rowName)

    CString m_rowName;
    CArray<double, double> m_minimum;
    CArray<double, double> m_maximum;
};

// A tank transfer column of the schedule matrix and the two tanks it joins.
class CTankTransferMpsBcd : public CObject
{
public:
    explicit CTankTransferMpsBcd(LPCTSTR pszColumn) : m_column(pszColumn) {}
    VRK_ORDERED_BY_TEXT(CTankTransferMpsBcd, m_column)

    CString m_column;
    CString m_fromTank;
    CString m_toTank;
};

// A tank part with its allocation in one period; larger amounts first.
struct CPeriodReceiptAmount
{
    CPeriodReceipt* m_tankReceipt;
    double m_amount;
};

// One flow of a static tank in a period; an amount above 0 flows in.
class CInOutFlowAmount : public CObject
{
public:
    CInOutFlowAmount(LPCTSTR pszName, int nPeriod, double dAmount, double dStart, double dEnd)
        : m_name(pszName), m_period(nPeriod), m_amount(dAmount), m_startTime(dStart), m_endTime(dEnd)
    {
    }
    bool operator<(const CInOutFlowAmount& o) const { return m_startTime < o.m_startTime; }
    bool operator==(const CInOutFlowAmount& o) const { return m_startTime == o.m_startTime; }

    CString m_name;
    int m_period;
    double m_amount;
    double m_startTime;
    double m_endTime;
};

// The flows of a static tank that start together.
struct CStaticInOutAmount
{
    double m_inAmount = 0.0;
    double m_outAmount = 0.0;
    double m_startTime = 0.0;
    double m_endTime = 0.0;
};

// ---- Link tables read before the result tables are written ----

// One SKEDLINK row: the display text of a planning row name.
class CSkedLink : public CObject
{
public:
    VRK_ORDERED_BY_TEXT(CSkedLink, m_rowName)

    CString m_rowName;
    CString m_text;
    int m_combine = -1000000;
    bool m_exclude = false;
};

// One SXSKDLNK code and mode with what its rows say about them.
class CSxSkdLnk : public CObject
{
public:
    CSxSkdLnk(LPCTSTR pszCode, LPCTSTR pszMode) : m_code(pszCode), m_mode(pszMode) {}
    bool operator<(const CSxSkdLnk& o) const
    {
        const int c = m_code.Compare(o.m_code);
        return c != 0 ? c < 0 : m_mode.Compare(o.m_mode) < 0;
    }
    bool operator==(const CSxSkdLnk& o) const { return m_code == o.m_code && m_mode == o.m_mode; }

    CString m_timeSlice;
    CString m_code;
    CString m_mode;
    CString m_description;
    CStringList m_combineUnits{10};
};

// One SXSKDSRE row: a planning code and the scheduler's code and mode for it.
class CSxSkdSRe : public CObject
{
public:
    CSxSkdSRe() = default;
    explicit CSxSkdSRe(LPCTSTR pszPlanningCode) : m_planningCode(pszPlanningCode) {}
    VRK_ORDERED_BY_TEXT(CSxSkdSRe, m_planningCode)

    CString m_planningCode;
    CString m_schedulerCode;
    CString m_mode;
};

// One SLICEMAP row: the time-slice column that applies to a row name.
class CSliceMap : public CObject
{
public:
    VRK_ORDERED_BY_TEXT(CSliceMap, m_rowName)

    CString m_rowName;
    CString m_sliceColumn;
};

// ---- Result records of the SX tables ----

// One SXLINKS row: a stream's flow between two nodes over a time span.
class CSxLink : public CObject
{
public:
    CSxLink() = default;
    CSxLink(LPCTSTR pszFrom, LPCTSTR pszTo) : m_nodeTo(pszTo), m_nodeFrom(pszFrom) {}
    void CopyFrom(const CSxLink& o) { *this = o; }
    bool operator<(const CSxLink& o) const
    {
        const int c = m_nodeFrom.Compare(o.m_nodeFrom);
        return c != 0 ? c < 0 : m_nodeTo.Compare(o.m_nodeTo) < 0;
    }
    bool operator==(const CSxLink& o) const { return m_nodeFrom == o.m_nodeFrom && m_nodeTo == o.m_nodeTo; }

    int m_caseNumber = 0;
    int m_period = 0;
    int m_batchNumber = 0;
    CString m_periodName;
    CString m_nodeTo;
    CString m_nodeFrom;
    CString m_streamId;
    double m_startTime = 0.0;
    double m_endTime = 0.0;
    double m_amountTo = 0.0;
    double m_amountFrom = 0.0;
    COleDateTime m_startDateTime;
    COleDateTime m_stopDateTime;
};

// One SXSKDOPS row: a unit operation in a time slice.
class CSxSkdOp : public CObject
{
public:
    CSxSkdOp(LPCTSTR pszCode, LPCTSTR pszMode) : m_code(pszCode), m_mode(pszMode) {}
    bool operator<(const CSxSkdOp& o) const
    {
        const int c = m_code.Compare(o.m_code);
        return c != 0 ? c < 0 : m_mode.Compare(o.m_mode) < 0;
    }
    bool operator==(const CSxSkdOp& o) const { return m_code == o.m_code && m_mode == o.m_mode; }

    double m_rate = 0.0;
    double m_hours = 0.0;
    CString m_code;
    CString m_mode;
    CString m_timeText;
    CString m_periodName;
    CString m_timeSlice;
    CString m_description;
    COleDateTime m_startDateTime;
};

// A synchronize group with one start instant and the SyncID given to the pair.
class CSynchronizeIndex : public CObject
{
public:
    CSynchronizeIndex(int nGroup, const COleDateTime& start) : m_group(nGroup), m_startDateTime(start) {}
    bool operator<(const CSynchronizeIndex& o) const
    {
        return m_group != o.m_group ? m_group < o.m_group : m_startDateTime.m_dt < o.m_startDateTime.m_dt;
    }
    bool operator==(const CSynchronizeIndex& o) const
    {
        return m_group == o.m_group && m_startDateTime.m_dt == o.m_startDateTime.m_dt;
    }

    int m_group;
    int m_syncId = -1;
    COleDateTime m_startDateTime;
};

// The amount of one receipt allocated to one tank in one period (or one day of it).
class CSxRecpt : public CObject
{
public:
    CSxRecpt(LPCTSTR pszTank, LPCTSTR pszMaterial) : m_tankName(pszTank), m_material(pszMaterial) {}
    bool operator<(const CSxRecpt& o) const
    {
        const int c = m_material.Compare(o.m_material);
        return c != 0 ? c < 0 : m_tankName.Compare(o.m_tankName) < 0;
    }
    bool operator==(const CSxRecpt& o) const { return m_material == o.m_material && m_tankName == o.m_tankName; }

    int m_period = 0;
    int m_receiptId = 0;
    double m_plannedAmount = 0.0;
    double m_endTime = -1.0;
    double m_startTime = -1.0;
    double m_allocatedAmount = 0.0;
    CString m_tankName;
    CString m_material;
};

// One point of a tank's inventory curve.
class CSxTnkInv : public CObject
{
public:
    VRK_ORDERED_BY_TEXT(CSxTnkInv, m_tankName)

    double m_time = 0.0;
    double m_inventory = 0.0;
    CString m_tankName;
};

// A feed of one unit operation from one tank over a time span.
class CSxUnitFd : public CObject
{
public:
    void CopyFrom(const CSxUnitFd& o) { *this = o; }
    bool operator<(const CSxUnitFd& o) const { return m_unitOpId < o.m_unitOpId; }
    bool operator==(const CSxUnitFd& o) const { return m_unitOpId == o.m_unitOpId; }

    int m_period = 0;
    int m_unitOpId = 0;
    double m_startTime = 0.0;
    double m_endTime = 0.0;
    double m_amount = 0.0;
    CString m_tankName;
};

// The window of the first batch event of a time slice in a period.
class CTimeSlice : public CObject
{
public:
    CTimeSlice(LPCTSTR pszTimeSlice, int nPeriod, double dStart, double dEnd)
        : m_timeSlice(pszTimeSlice), m_period(nPeriod), m_endTime(dEnd), m_startTime(dStart)
    {
    }
    bool operator<(const CTimeSlice& o) const
    {
        const int c = m_timeSlice.Compare(o.m_timeSlice);
        return c != 0 ? c < 0 : m_period < o.m_period;
    }
    bool operator==(const CTimeSlice& o) const { return m_timeSlice == o.m_timeSlice && m_period == o.m_period; }

    CString m_timeSlice;
    int m_period;
    double m_endTime;
    double m_startTime;
};
