/*
 * Gives the byte array its archive form through the shared SerializeArray template.
 */
#include "platform/afx/ByteArray.h"

#include "platform/afx/Array.h"

IMPLEMENT_SERIAL(CByteArray, CObject, 0)

void CByteArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    afx_detail::SerializeArray(ar, *this);
}
