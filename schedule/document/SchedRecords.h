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
#include "platform/afx/PtrArray.h"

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
