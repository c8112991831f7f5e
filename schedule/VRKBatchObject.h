// A batch: one run of a unit in one mode over a stretch of time, with the
// material movements (events) it causes. Times are days on the schedule's
// axis; amounts are tonnes.
#pragma once

#include "schedule/VRKModeObject.h"

// One material movement caused by a batch.
class CVRKBatchEvent : public CObject
{
public:
    CVRKBatchEvent() = default;
    CVRKBatchEvent(LPCTSTR pszMaterial, LPCTSTR pszVariable, double dStartTime, double dEndTime, double dAmount)
        : m_strMaterial(pszMaterial), m_strVariable(pszVariable), m_dEndTime(dEndTime), m_dStartTime(dStartTime),
          m_dAmount(dAmount)
    {
    }
    void Serialize(CArchive& ar) override;
    // Ordered by start time.
    bool operator<(const CVRKBatchEvent& o) const { return m_dStartTime < o.m_dStartTime; }
    bool operator==(const CVRKBatchEvent& o) const { return m_dStartTime == o.m_dStartTime; }

    CString m_strMaterial;
    CString m_strVariable;
    double m_dEndTime = 0.0;
    double m_dStartTime = 0.0;
    double m_dAmount = 0.0;
};

// A shutdown attached to a batch.
class CVRKBatchShutdownObject : public CObject
{
public:
    CVRKBatchShutdownObject() = default;
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    bool operator<(const CVRKBatchShutdownObject& o) const { return m_strText.Compare(o.m_strText) < 0; }
    bool operator==(const CVRKBatchShutdownObject& o) const { return m_strText.Compare(o.m_strText) == 0; }

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strText;
    double m_dValue1 = 0.0;
    double m_dValue2 = 0.0;
    double m_dValue3 = 0.0;
};

class CVRKBatchObject : public CObject
{
public:
    CVRKBatchObject() = default;
    // Takes the counter's value as its identifier and advances the counter.
    explicit CVRKBatchObject(int& nCounter) : m_nBatchID(nCounter++) {}
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    // Makes this batch a copy of the other for the batch sequencing; the
    // generic lists, m_bAux3, the Aux arrays and the fixed batches stay.
    void CopyFrom(const CVRKBatchObject& other);
    bool IsIdle() const { return m_strSubMode == "Idle"; }
    // Ordered by start time.
    bool operator<(const CVRKBatchObject& o) const { return m_dStartTime < o.m_dStartTime; }
    bool operator==(const CVRKBatchObject& o) const { return m_dStartTime == o.m_dStartTime; }

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    int m_nBatchID = 0;
    int m_nAux1 = 0;
    int m_nAux2 = 0;
    int m_nAux3 = 0;
    int m_nAux4 = 0;
    int m_nMode = -1;
    int m_nBatchType = 0; // 0 ordinary, 1 start, 2 last, 3 or 4 overlapping
    int m_nPeriod = -1;
    int m_nSubmode = -1;
    int m_nModeIndex = -1;
    int m_nBatchNumber = -1;
    int m_nBatchNumber2 = -1;
    double m_dStartTime = 0.0;
    double m_dEndTime = 0.0;
    double m_dAmount = 0.0;
    double m_dRateOfAffectedStaticTank = 0.0;
    bool m_bAux1 = false;
    bool m_bFixed = false;
    bool m_bAux2 = false;
    CString m_strUnit;
    CString m_strSubMode;
    CAutoDestructArray<CPtrArray, CVRKBatchEvent*> m_aEvents;
    double m_dAux1 = 0.0;
    double m_dAux2 = 0.0;
    double m_dAux3 = 0.0;
    double m_dAux4 = 0.0;
    double m_dModeMinBatch = 0.0;
    double m_dShouldBeFrom = 0.0;
    double m_dShouldBeTo = 0.0;
    double m_dShouldBeValue = 0.0;
    // Not archived.
    CAutoDestructList<CPtrList, CVRKFixedBatchObject*> m_lstFixedBatches1;
    CAutoDestructList<CPtrList, CVRKFixedBatchObject*> m_lstFixedBatches2;
    CAutoDestructList<CPtrList, CVRKFixedBatchObject*> m_lstFixedBatches3;
    bool m_bTabu1AtStart = false;
    bool m_bTabu1AtEnd = false;
    bool m_bTabu2 = false;
    CString m_strAux1;
    double m_dAux5 = 0.0;
    double m_dAux6 = 0.0;
    int m_nAux5 = 0;
    int m_nAux6 = 0;
    // Not archived.
    CAutoDestructList<CPtrList, CVRKBatchShutdownObject*> m_lstShutdowns;
    double m_dAux7 = 0.0;
    double m_dAux8 = 0.0;
    double m_dAux9 = 0.0;
    bool m_bAux3 = false;
    CVRKDoubleArray m_adAux1;
    CVRKDoubleArray m_adAux2;
    CVRKDoubleArray m_adAux3;
    int m_nAux7 = 0;
    int m_nAux8 = 0;
    int m_nAux9 = 0;
    double m_dMaxBatchSize = 0.0;
    double m_dAux10 = 0.0;
    double m_dAux11 = 0.0;
    bool m_bAux4 = false;
    bool m_bAux5 = false;
    bool m_bAux6 = false;
    CString m_strDestinationTank;
    CString m_strAux2;
    CString m_strAux3;
};
