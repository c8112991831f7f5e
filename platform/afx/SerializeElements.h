// SerializeElements: how CArray, CList and CMap write and read their elements.
// The default writes the bytes of each element as they lie in memory (the
// framework's format for plain types); a program specialises it for its own
// element types:
//   template <> void SerializeElements<CMyRow>(CArchive& ar, CMyRow* pElements, INT_PTR nCount);
// Built in: CString (the archive's string form); long and unsigned long as
// 4 bytes, the width they have in the framework's files; pointers to CObject
// classes as archive objects. Elements that are neither plain nor specialised
// (a struct holding a CString, other pointers) throw CNotSupportedException
// rather than write their memory.
#pragma once

#include "platform/afx/Archive.h"
#include "platform/afx/CollectionHelpers.h"
#include "platform/afx/Exception.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace afx_detail
{
// Raw bytes in pieces small enough for the archive's UINT sizes; a short read throws endOfFile.
void SerializeRawBytes(CArchive& ar, void* pData, size_t nBytes);
} // namespace afx_detail

template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    if (nCount <= 0)
        return;
    if constexpr (std::is_pointer_v<TYPE> && std::is_base_of_v<CObject, std::remove_cv_t<std::remove_pointer_t<TYPE>>>)
    {
        for (INT_PTR i = 0; i < nCount; ++i)
        {
            if (ar.IsStoring())
                ar.WriteObject(pElements[i]);
            else
            {
                std::unique_ptr<CObject> pOb(ar.ReadObject(nullptr));
                TYPE pTyped = dynamic_cast<TYPE>(pOb.get());
                if (pOb && !pTyped)
                    AfxThrowArchiveException(CArchiveException::badClass, ar.GetArchiveName());
                pElements[i] = pTyped;
                pOb.release();
            }
        }
    }
    else if constexpr (std::is_trivially_copyable_v<TYPE> && !std::is_pointer_v<TYPE> &&
                       !std::is_member_pointer_v<TYPE>)
    {
        afx_detail::SerializeRawBytes(ar, pElements, static_cast<size_t>(nCount) * sizeof(TYPE));
    }
    else
    {
        AfxThrowNotSupportedException();
    }
}

template <>
inline void SerializeElements<CString>(CArchive& ar, CString* pElements, INT_PTR nCount)
{
    for (INT_PTR i = 0; i < nCount; ++i)
    {
        if (ar.IsStoring())
            ar << pElements[i];
        else
            ar >> pElements[i];
    }
}

namespace afx_detail
{
// long is 4 bytes in the framework's files; a value that does not fit is refused, not cut.
template <class LONGTYPE, class FILETYPE>
void SerializeLongs(CArchive& ar, LONGTYPE* pElements, INT_PTR nCount)
{
    for (INT_PTR i = 0; i < nCount; ++i)
    {
        FILETYPE v;
        if (ar.IsStoring())
        {
            if (!std::in_range<FILETYPE>(pElements[i]))
                AfxThrowInvalidArgException();
            v = static_cast<FILETYPE>(pElements[i]);
            ar.Write(&v, sizeof v);
        }
        else
        {
            SerializeRawBytes(ar, &v, sizeof v);
            pElements[i] = static_cast<LONGTYPE>(v);
        }
    }
}
} // namespace afx_detail

template <>
inline void SerializeElements<long>(CArchive& ar, long* pElements, INT_PTR nCount)
{
    afx_detail::SerializeLongs<long, std::int32_t>(ar, pElements, nCount);
}

template <>
inline void SerializeElements<unsigned long>(CArchive& ar, unsigned long* pElements, INT_PTR nCount)
{
    afx_detail::SerializeLongs<unsigned long, std::uint32_t>(ar, pElements, nCount);
}
