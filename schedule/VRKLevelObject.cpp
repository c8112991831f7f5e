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
} // namespace

bool CVRKLevelObject::StoreInPlace(CArchive& ar) const
{
    if (m_arrVariants.GetSize() != 0 || m_arrObjects.GetSize() != 0)
        return false;
    const size_t room = 3 * kIntBytes + 2 * kDoubleBytes + Room(m_arrInIds) + Room(m_arrOutIds) +
                        Room(m_arrSettleIds) + Room(m_arrRecursed) + Room(m_arrCut) + Room(m_arrCutProperty);
    // Long lists go field by field (their blocks are copied whole either way).
    if (room > 4096)
        return false;
    BYTE* const start = ar.GetWriteSpace(static_cast<UINT>(room));
    if (start == nullptr)
        return false;
    BYTE* out = Put(start, 0); // schema
    out = Put(out, 0);         // no generic values
    out = Put(out, 0);         // no generic objects
    out = Put(out, m_dTime);
    out = Put(out, m_dLevel);
    out = PutList(out, m_arrInIds);
    out = PutList(out, m_arrOutIds);
    out = PutList(out, m_arrSettleIds);
    out = PutList(out, m_arrRecursed);
    out = PutList(out, m_arrCut);
    out = PutList(out, m_arrCutProperty);
    ar.CommitWrite(static_cast<UINT>(out - start));
    return true;
}

void CVRKLevelObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring() && StoreInPlace(ar))
        return;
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
