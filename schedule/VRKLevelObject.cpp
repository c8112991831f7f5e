#include "schedule/VRKLevelObject.h"

#include <algorithm>
#include <cstring>

using namespace vrk;

namespace
{
template <class T>
BYTE* Put(BYTE* out, T value)
{
    std::memcpy(out, &value, sizeof(T));
    return out + sizeof(T);
}

// The room a list takes at most: its count, then its numbers, or all of the
// point's own storage (copied whole, see PutList).
template <class ARRAY>
size_t Room(const ARRAY& a)
{
    return kIntBytes + sizeof(*a.GetData()) * static_cast<size_t>(std::max(a.GetSize(), ARRAY::kInline));
}

// A list's count and numbers. A list held in the point is copied as the
// point's whole storage (one copy of a fixed size); what lies past its count
// is overwritten by the next field or left past the record's end.
template <class ARRAY>
BYTE* PutList(BYTE* out, const ARRAY& a)
{
    const int n = a.GetSize();
    out = Put(out, n);
    const size_t bytes = sizeof(*a.GetData()) * static_cast<size_t>(n);
    if (a.IsInline())
        std::memcpy(out, a.GetData(), sizeof(*a.GetData()) * ARRAY::kInline);
    else
        std::memcpy(out, a.GetData(), bytes);
    return out + bytes;
}

// The bytes a point's record takes at most: the schema, the two generic
// counts, time and level, and each list at the larger of its numbers and the
// point's own storage (see PutList).
size_t RecordRoom(const CVRKLevelObject& p)
{
    return 3 * kIntBytes + 2 * kDoubleBytes + Room(p.m_arrInIds) + Room(p.m_arrOutIds) + Room(p.m_arrSettleIds) +
           Room(p.m_arrRecursed) + Room(p.m_arrCut) + Room(p.m_arrCutProperty);
}

// Lays out the record of a point without generic values or objects.
BYTE* PutRecord(BYTE* out, const CVRKLevelObject& p)
{
    out = Put(out, 0); // schema
    out = Put(out, 0); // no generic values
    out = Put(out, 0); // no generic objects
    out = Put(out, p.m_dTime);
    out = Put(out, p.m_dLevel);
    out = PutList(out, p.m_arrInIds);
    out = PutList(out, p.m_arrOutIds);
    out = PutList(out, p.m_arrSettleIds);
    out = PutList(out, p.m_arrRecursed);
    out = PutList(out, p.m_arrCut);
    return PutList(out, p.m_arrCutProperty);
}

// The block written at a time.
constexpr size_t kBlockBytes = 64 * 1024;
} // namespace

void CVRKLevelObject::CBlockStore::Add(CVRKLevelObject& point)
{
    if (point.m_arrVariants.GetSize() != 0 || point.m_arrObjects.GetSize() != 0)
    {
        Flush();
        point.Serialize(m_ar);
        return;
    }
    const size_t room = RecordRoom(point);
    if (m_nSize - m_nUsed < room)
    {
        Flush();
        if (m_nSize < room)
        {
            m_nSize = std::max(room, kBlockBytes);
            m_pBuffer = std::make_unique_for_overwrite<BYTE[]>(m_nSize);
        }
    }
    m_nUsed = static_cast<size_t>(PutRecord(m_pBuffer.get() + m_nUsed, point) - m_pBuffer.get());
}

void CVRKLevelObject::CBlockStore::Flush()
{
    if (m_nUsed == 0)
        return;
    const UINT n = static_cast<UINT>(m_nUsed);
    m_nUsed = 0;
    m_ar.Write(m_pBuffer.get(), n);
}

void CVRKLevelObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_dTime);
    Io(ar, m_dLevel);
    Io(ar, m_arrInIds);
    Io(ar, m_arrOutIds);
    Io(ar, m_arrSettleIds);
    Io(ar, m_arrRecursed);
    Io(ar, m_arrCut);
    Io(ar, m_arrCutProperty);
    CheckSchema(ar, nSchema, 0, "CVRKLevelObject");
}

void CVRKLevelObject::CopyFrom(const CVRKLevelObject& other)
{
    CopyVariants(m_arrVariants, other.m_arrVariants);
    m_dTime = other.m_dTime;
    m_dLevel = other.m_dLevel;
    CopyValues(m_arrInIds, other.m_arrInIds);
    CopyValues(m_arrOutIds, other.m_arrOutIds);
    CopyValues(m_arrSettleIds, other.m_arrSettleIds);
    CopyValues(m_arrRecursed, other.m_arrRecursed);
    CopyValues(m_arrCut, other.m_arrCut);
    CopyValues(m_arrCutProperty, other.m_arrCutProperty);
}
