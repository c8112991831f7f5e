/*
 * Stores or loads a string list through the shared list helper.
 */
#include "platform/afx/StringList.h"

#include "platform/afx/List.h"

IMPLEMENT_SERIAL(CStringList, CObject, 0)

void CStringList::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    afx_detail::SerializeList(ar, *this);
}
