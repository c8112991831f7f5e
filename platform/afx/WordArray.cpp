/*
 * Stores and loads the array: base class data, then its elements.
 */
#include "platform/afx/WordArray.h"

#include "platform/afx/Array.h"

IMPLEMENT_SERIAL(CWordArray, CObject, 0)

void CWordArray::Serialize(CArchive& ar)
{
    // Base data comes first in the archive, so both directions must keep this order.
    CObject::Serialize(ar);
    afx_detail::SerializeArray(ar, *this);
}
