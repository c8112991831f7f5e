/*
 * Stores or loads a UINT array through the shared array helper.
 */
#include "platform/afx/UIntArray.h"

#include "platform/afx/Array.h"

IMPLEMENT_SERIAL(CUIntArray, CObject, 0)

void CUIntArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    afx_detail::SerializeArray(ar, *this);
}
