// Working records of the schedule checks: the TRNSTIME entries of a unit
// (its required transition times between modes) and a unit's transition
// conflicts handed to the engine.
#pragma once

#include "schedule/VRKArchive.h"
#include "util/OwningContainers.h"

#include "platform/afx/PtrArray.h"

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
