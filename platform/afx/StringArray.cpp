/*
 * Stores or loads a string array through the shared array helper.
 */
#include "platform/afx/StringArray.h"

#include "platform/afx/Array.h"

IMPLEMENT_SERIAL(CStringArray, CObject, 0)

void CStringArray::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    afx_detail::SerializeArray(ar, *this);
}
