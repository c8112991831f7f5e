// A level point of a material's time axis: the inventory at one moment, the
// movements that meet there and the quality-tracking values at that moment.
// Other objects use level points as plain (time, value) points.
#pragma once

#include "schedule/VRKArchive.h"
#include "schedule/VRKShortArray.h"

class CVRKLevelObject : public CObject
{
public:
    CVRKLevelObject() = default;
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    void CopyFrom(const CVRKLevelObject& other);
    // Lays the whole record out in the archive's buffer in one go, the same
    // bytes as the field-by-field record; false (nothing written) for a point
    // with generic values or objects, or too long for the buffer.
    bool StoreInPlace(CArchive& ar) const;
    bool IsInPoint() const { return m_arrInIds.GetSize() > 0; }
    bool IsOutPoint() const { return m_arrOutIds.GetSize() > 0; }
    bool IsSettlePoint() const { return m_arrSettleIds.GetSize() > 0; }
    // Ordered by time.
    bool operator<(const CVRKLevelObject& o) const { return m_dTime < o.m_dTime; }
    bool operator==(const CVRKLevelObject& o) const { return m_dTime == o.m_dTime; }

    // The point's number lists are short: held in the point itself.
    typedef CVRKShortArray<int> Ids;
    typedef CVRKShortArray<double> Values;

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    double m_dTime = 0.0;
    double m_dLevel = 0.0;
    Ids m_arrInIds;
    Ids m_arrOutIds;
    Ids m_arrSettleIds;
    Values m_arrRecursed;
    Values m_arrCut;
    Values m_arrCutProperty;
};
