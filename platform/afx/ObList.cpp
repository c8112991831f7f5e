/*
 * Registers CObList by name and archives its elements through SerializeList.
 */
#include "platform/afx/ObList.h"

#include "platform/afx/List.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)

void CObList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    afx_detail::SerializeList(ar, *this);
}
