// CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>: the framework's hash map template (see
// MapCore.h for its operations) with serialization: the entry count, then
// each key and value through SerializeElements. Loading adds to the entries
// already present (SetAt), as the framework does.
#pragma once

#include "platform/afx/Array.h"
#include "platform/afx/MapCore.h"
#include "platform/afx/SerializeElements.h"

namespace afx_detail
{
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void SerializeMap(CArchive& ar, CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>& map)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(map.GetCount()));
        for (auto* pPair = map.PGetFirstAssoc(); pPair; pPair = map.PGetNextAssoc(pPair))
        {
            SerializeElements<KEY>(ar, const_cast<KEY*>(&pPair->key), 1);
            SerializeElements<VALUE>(ar, &pPair->value, 1);
        }
        return;
    }
    int nCount = CheckedLoadCount(ar, ar.ReadCount());
    if constexpr (std::is_default_constructible_v<KEY> && std::is_default_constructible_v<VALUE>)
    {
        while (nCount-- > 0)
        {
            KEY newKey{};
            VALUE newValue{};
            SerializeElements<KEY>(ar, &newKey, 1);
            SerializeElements<VALUE>(ar, &newValue, 1);
            map.SetAt(newKey, newValue);
        }
    }
    else
    {
        AfxThrowNotSupportedException();
    }
}
} // namespace afx_detail

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>
{
public:
    explicit CMap(int nBlockSize = 10) : CMapCore<KEY, ARG_KEY, VALUE, ARG_VALUE>(nBlockSize) {}

    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        afx_detail::SerializeMap(ar, *this);
    }
};
