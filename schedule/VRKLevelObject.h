// A level point of a material's time axis: the inventory at one moment, the
// movements that meet there and the quality-tracking values at that moment.
// Other objects use level points as plain (time, value) points.
#pragma once

#include "schedule/VRKArchive.h"

class CVRKLevelObject : public CObject
{
public:
    CVRKLevelObject() = default;
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    void CopyFrom(const CVRKLevelObject& other);
    bool IsInPoint() const { return m_arrInIds.GetSize() > 0; }
    bool IsOutPoint() const { return m_arrOutIds.GetSize() > 0; }
    bool IsSettlePoint() const { return m_arrSettleIds.GetSize() > 0; }
    // Ordered by time.
    bool operator<(const CVRKLevelObject& o) const { return m_dTime < o.m_dTime; }
    bool operator==(const CVRKLevelObject& o) const { return m_dTime == o.m_dTime; }

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    double m_dTime = 0.0;
    double m_dLevel = 0.0;
    CVRKIntArray m_arrInIds;
    CVRKIntArray m_arrOutIds;
    CVRKIntArray m_arrSettleIds;
    CVRKDoubleArray m_arrRecursed;
    CVRKDoubleArray m_arrCut;
    CVRKDoubleArray m_arrCutProperty;
};
