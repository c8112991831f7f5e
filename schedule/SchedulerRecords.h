// The scheduler's small records of the schedule file: blend recipe
// components, the relaxation counters of each tank per period, and named
// quality value lists. Unlike the object family they carry no version and no
// generic lists.
#pragma once

#include "schedule/VRKArchive.h"
#include "util/OwningContainers.h"

#include "platform/afx/PtrArray.h"

// One component of a blend recipe in one period.
class CRecipeStruct : public CObject
{
public:
    void Serialize(CArchive& ar) override;

    int m_nPeriod = 0;
    double m_dVolumeFraction = 0.0;
    double m_dWeightFraction = 0.0;
    CString m_strProduct;
    CString m_strComponent;
};

// The relaxation counters of a tank's limits in one period; -1 when none.
class CPeriodMinMaxCount : public CObject
{
public:
    void Serialize(CArchive& ar) override;
    VRK_ORDERED_BY_VALUE(CPeriodMinMaxCount, m_nPeriod)

    int m_nPeriod = 0;
    int m_nMinCount = -1;
    int m_nMaxCount = -1;
};

class CTankRelaxCount : public CObject
{
public:
    void Serialize(CArchive& ar) override;

    int m_nTank = 0;
    CAutoDestructArray<CPtrArray, CPeriodMinMaxCount*> m_aPeriodCounts;
};

// A quality's name with a list of values (1e30 unset).
class CQrQuality : public CObject
{
public:
    CQrQuality(LPCTSTR pszName, int nCount);
    // Reading replaces the values.
    void Serialize(CArchive& ar) override;

    CString m_strName;
    CVRKDoubleArray m_adValues;
};
