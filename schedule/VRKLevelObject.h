// A level point of a material's time axis: the inventory at one moment, the
// movements that meet there and the quality-tracking values at that moment.
// Other objects use level points as plain (time, value) points.
#pragma once

#include "schedule/VRKArchive.h"
#include "schedule/VRKShortArray.h"

#include <cstddef>
#include <memory>

class CVRKLevelObject : public CObject
{
public:
    CVRKLevelObject() = default;
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    void CopyFrom(const CVRKLevelObject& other);

    // Stores points one after another a block at a time: the record of a
    // point without generic values or objects is laid out in one reused
    // buffer (the same bytes as the point's own Serialize writes), and the
    // buffer goes to the archive in one call when it is full and before a
    // point that writes itself field by field. Flush before the archive's
    // next other use.
    class CBlockStore
    {
    public:
        explicit CBlockStore(CArchive& ar) : m_ar(ar) {}
        CBlockStore(const CBlockStore&) = delete;
        CBlockStore& operator=(const CBlockStore&) = delete;
        void Add(CVRKLevelObject& point);
        void Flush();

    private:
        CArchive& m_ar;
        std::unique_ptr<BYTE[]> m_pBuffer;
        size_t m_nSize = 0;
        size_t m_nUsed = 0;
    };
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
