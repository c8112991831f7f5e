// CArray<TYPE, ARG_TYPE>: the framework's array template (see ArrayCore.h for
// its operations) with serialization: the element count, then the elements
// through SerializeElements<TYPE>.
#pragma once

#include "platform/afx/ArrayCore.h"
#include "platform/afx/SerializeElements.h"

#include <algorithm>

namespace afx_detail
{
// An element count read from an archive, refused when no array could hold it.
int CheckedLoadCount(CArchive& ar, DWORD_PTR nCount);

// Elements are loaded in slices, so a damaged count fails at the end of the
// data instead of allocating room for billions of elements first.
constexpr int kLoadSlice = 4096;

template <class TYPE, class ARG_TYPE>
void SerializeArray(CArchive& ar, CArrayCore<TYPE, ARG_TYPE>& array)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(array.GetSize()));
        SerializeElements<TYPE>(ar, array.GetData(), array.GetSize());
        return;
    }
    int nCount = CheckedLoadCount(ar, ar.ReadCount());
    if constexpr (std::is_default_constructible_v<TYPE>)
    {
        array.RemoveAll();
        for (int nDone = 0; nDone < nCount;)
        {
            int nSlice = std::min(kLoadSlice, nCount - nDone);
            array.SetSize(nDone + nSlice);
            SerializeElements<TYPE>(ar, array.GetData() + nDone, nSlice);
            nDone += nSlice;
        }
    }
    else
    {
        AfxThrowNotSupportedException();
    }
}
} // namespace afx_detail

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CArrayCore<TYPE, ARG_TYPE>
{
public:
    CArray() = default;

    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        afx_detail::SerializeArray(ar, *this);
    }
};
