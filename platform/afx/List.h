// CList<TYPE, ARG_TYPE>: the framework's list template (see ListCore.h for its
// operations) with serialization: the element count, then the elements from
// head to tail through SerializeElements<TYPE>. Loading appends at the tail.
#pragma once

#include "platform/afx/Array.h"
#include "platform/afx/ListCore.h"
#include "platform/afx/SerializeElements.h"

namespace afx_detail
{
template <class TYPE, class ARG_TYPE>
void SerializeList(CArchive& ar, CListCore<TYPE, ARG_TYPE>& list)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(list.GetCount()));
        for (POSITION pos = list.GetHeadPosition(); pos;)
            SerializeElements<TYPE>(ar, &list.GetNext(pos), 1);
        return;
    }
    int nCount = CheckedLoadCount(ar, ar.ReadCount());
    if constexpr (std::is_default_constructible_v<TYPE>)
    {
        while (nCount-- > 0)
        {
            TYPE newData{};
            SerializeElements<TYPE>(ar, &newData, 1);
            list.AddTail(newData);
        }
    }
    else
    {
        AfxThrowNotSupportedException();
    }
}
} // namespace afx_detail

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CListCore<TYPE, ARG_TYPE>
{
public:
    explicit CList(int nBlockSize = 10) : CListCore<TYPE, ARG_TYPE>(nBlockSize) {}

    void Serialize(CArchive& ar) override
    {
        CObject::Serialize(ar);
        afx_detail::SerializeList(ar, *this);
    }
};
