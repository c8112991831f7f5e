/*
 * Registers CObArray by name and archives its elements through SerializeArray.
 */
#include "platform/afx/ObArray.h"

#include "platform/afx/Array.h"

IMPLEMENT_SERIAL(CObArray, CObject, 0)

void CObArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    afx_detail::SerializeArray(ar, *this);
}
