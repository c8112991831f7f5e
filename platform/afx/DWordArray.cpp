/*
 * Gives the DWORD array its archive form through the shared SerializeArray template.
 */
#include "platform/afx/DWordArray.h"

#include "platform/afx/Array.h"

IMPLEMENT_SERIAL(CDWordArray, CObject, 0)

void CDWordArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    afx_detail::SerializeArray(ar, *this);
}
